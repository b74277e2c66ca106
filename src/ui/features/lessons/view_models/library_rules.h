#pragma once

// The content library's rules that need no window: labels by level, the binder's tabs and columns,
// the grade input, the node menu, the clipboard's hints and paste offer, the name dialog's chips,
// the margin of a lesson line and the reorder of a sheet's lines.

#include "data/repositories/content_repository.h"
#include "domain/curriculum_terms.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A copied or cut node of the library. The node is a snapshot; pasting uses only its id and the level.
struct ContentClip {
    ContentLevel level = ContentLevel::stunde;
    ContentNode node{};
    QString parentId{};  // where the node hung when it was copied or cut
    bool cut = false;

    friend bool operator==(const ContentClip&, const ContentClip&) = default;
};

namespace library {

// "–" for an empty title.
QString shownTitle(const QString& title);

// "ohne Klasse" for 0, else "Klasse 7".
QString stufeLabel(int grade);

// The grades in use and the ones added in this binder, ascending, once each, then 0 ("ohne Klasse").
// A stored grade of 0 or below is no tab of its own.
QList<int> binderTabs(const QList<int>& inUse, const QList<int>& added);
// The page's grade when it is a tab, else the first tab.
int selectedTab(std::optional<int> stufe, const QList<int>& tabs);
// floor((w + 28) / 288) clamped to 1..4.
int binderColumns(double width);
// A typed grade: a whole number from 1 to 13, blanks around it allowed.
std::optional<int> parseGrade(const QString& text);
// The tilt of the i-th subject card in degrees, and the angle of its tape.
double cardTilt(int index);
double cardTapeAngle(double tilt);

// The level a node's sheet lists below it; none for a Stunde.
std::optional<ContentLevel> childLevelOf(ContentLevel level);
// What a sheet lists and may add or paste: Einheiten and Stunden in a Sequenz, else the child level.
QList<ContentLevel> sheetLevels(ContentLevel opened);
// The sheet's corner label.
QString listedLabel(ContentLevel opened, const LevelTerm& term);
// "Stunde hinzufügen", "Lernbereich hinzufügen" (the term's singular) ...
QString addLabel(ContentLevel level, const LevelTerm& term);
// The heading of the sibling cards.
QString moreLabel(ContentLevel opened, const LevelTerm& term);

// The items of a node's "Mehr" menu, in order: keys "rename", "recolor", "copy", "cut", "earlier",
// "later", "delete".
struct MenuItem {
    QString key;
    QString label;
    QString glyph;  // in the Material icon font
};
QList<MenuItem> nodeMenuItems(ContentLevel level, bool hasParent, bool hasEarlier, bool hasLater);

// Whether a clip of `clip` level may go under a node of `target` level.
bool clipFits(ContentLevel clip, ContentLevel target);
// The strip's text: "„Titel“ ausgeschnitten · In eine Sequenz einfügen".
QString clipStripTitle(const ContentClip& clip);
QString clipStripHint(ContentLevel clip, const LevelTerm& term);
// Whether the sheet of `openedId` listing `levels` offers to paste the clip.
bool pasteOffered(const std::optional<ContentClip>& clip, const QList<ContentLevel>& levels, const QString& openedId);

// The name dialog's chips for the typed text: the suggestions in order without the one equal to the
// trimmed text, and only those holding every search word.
QStringList visibleSuggestions(const QStringList& suggestions, const QString& text);
// A name as stored: line breaks become one blank each, blanks around it go.
QString cleanName(const QString& text);

// The margin of a lesson line at `now`.
struct LessonMargin {
    bool taught = false;
    QString placement;      // "KW 43" or "noch frei"
    bool placed = false;
    QString chip;           // "Material 2/3"; empty without items
    bool chipDone = false;  // every item done: faint ink
};
LessonMargin lessonMargin(const LessonStatus& status, const DateTime& now);

// The entries after moving the one at `from` to `to`, counted without the moved line (a move onto its
// own place changes nothing).
QList<ContentEntry> reordered(QList<ContentEntry> entries, int from, int to);

// The teacher's term for a subject's areas in the stored state (none while the settings load).
LevelTerm areaTermOfState(const std::optional<QString>& stateLabel, const QString& subject);

}  // namespace library
