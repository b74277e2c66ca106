/*
 * Decides what the library shows and permits, as functions that depend only on their arguments and
 * the localized texts. The level rules build on one another: childLevelOf gives the tree's order,
 * sheetLevels widens it for a Sequenz, and clipFits and pasteOffered must agree with both. A new
 * level or a new allowed parent therefore has to be entered in each of these switches. The
 * remaining functions turn typed text, grades and lesson states into values that can be stored or
 * drawn.
 */
#include "ui/features/lessons/view_models/library_rules.h"

#include "domain/bundesland.h"
#include "domain/text_search.h"
#include "l10n/app_localizations.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace library {

namespace {
const AppLocalizations& l10n() { return AppLocalizations::of(); }
QString glyph(char16_t c) { return QString(QChar(c)); }
}  // namespace

QString shownTitle(const QString& title) { return title.isEmpty() ? QStringLiteral("–") : title; }

QString stufeLabel(int grade) { return grade == 0 ? QStringLiteral("ohne Klasse") : l10n().contentStufe(grade); }

QList<int> binderTabs(const QList<int>& inUse, const QList<int>& added) {
    QList<int> tabs;
    // Both lists go through the same filter, so a grade that is in use and also added appears
    // once: {7, 5, 0} and {5, 9} end as 5, 7, 9, 0.
    for (const QList<int>* list : {&inUse, &added})
        for (int g : *list)
            if (g > 0 && !tabs.contains(g)) tabs << g;
    std::sort(tabs.begin(), tabs.end());
    // Appended after the sort, because sorting would put 0 first. It also means the list is never
    // empty.
    tabs << 0;
    return tabs;
}

int selectedTab(std::optional<int> stufe, const QList<int>& tabs) {
    // A chosen 0 is a real tab and is kept; only an absent grade or one without a tab falls
    // through to the first.
    if (stufe && tabs.contains(*stufe)) return *stufe;
    return tabs.isEmpty() ? 0 : tabs.first();
}

// n columns need 288n - 28 units of width: one from 260, two from 548, four from 1124. A width of
// 900 gives 928 / 288 = 3.2, so 3. Narrower widths would give 0 without the clamp.
int binderColumns(double width) { return std::clamp(int(std::floor((width + 28) / 288)), 1, 4); }

std::optional<int> parseGrade(const QString& text) {
    bool ok = false;
    const QString t = text.trimmed();
    // Digits only: toInt would take "+7" and " 7" inside; a sign is no grade.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(t).hasMatch()) return std::nullopt;
    // A digit string too long for an int passes the pattern but leaves ok false. Leading zeros are
    // accepted, so "07" is 7.
    const int g = t.toInt(&ok);
    if (!ok || g < 1 || g > 13) return std::nullopt;
    return g;
}

double cardTilt(int index) {
    static const double tilts[] = {-0.5, 0.4, -0.3, 0.6, 0.2, -0.4};
    // The remainder of a negative number is negative in C++, so 6 is added before the second
    // modulo: index -1 becomes 5 and takes the last tilt, while index 7 takes the second.
    return tilts[((index % 6) + 6) % 6];
}

double cardTapeAngle(double tilt) { return tilt >= 0 ? 2.5 : -3.0; }

std::optional<ContentLevel> childLevelOf(ContentLevel level) {
    switch (level) {
    case ContentLevel::klasse: return ContentLevel::fach;
    case ContentLevel::fach: return ContentLevel::lernbereich;
    case ContentLevel::lernbereich: return ContentLevel::sequenz;
    case ContentLevel::sequenz: return ContentLevel::einheit;
    case ContentLevel::einheit: return ContentLevel::stunde;
    case ContentLevel::stunde: return std::nullopt;
    }
    return std::nullopt;
}

QList<ContentLevel> sheetLevels(ContentLevel opened) {
    // A Stunde may hang directly under a Sequenz as well as under an Einheit, so this sheet lists
    // two levels, matching what clipFits allows.
    if (opened == ContentLevel::sequenz) return {ContentLevel::einheit, ContentLevel::stunde};
    if (const auto child = childLevelOf(opened)) return {*child};
    return {};
}

QString listedLabel(ContentLevel opened, const LevelTerm& term) {
    switch (opened) {
    case ContentLevel::sequenz: return QStringLiteral("Einheiten und Stunden");
    case ContentLevel::fach: return term.plural;
    case ContentLevel::lernbereich: return QStringLiteral("Sequenzen");
    case ContentLevel::einheit: return QStringLiteral("Stunden");
    default: return {};
    }
}

QString addLabel(ContentLevel level, const LevelTerm& term) {
    switch (level) {
    case ContentLevel::klasse: return QStringLiteral("Klasse hinzufügen");
    case ContentLevel::fach: return QStringLiteral("Fach hinzufügen");
    case ContentLevel::lernbereich: return l10n().contentAddLernbereich(term.singular);
    case ContentLevel::sequenz: return QStringLiteral("Sequenz hinzufügen");
    case ContentLevel::einheit: return QStringLiteral("Einheit hinzufügen");
    case ContentLevel::stunde: return QStringLiteral("Stunde hinzufügen");
    }
    return {};
}

QString moreLabel(ContentLevel opened, const LevelTerm& term) {
    switch (opened) {
    case ContentLevel::fach: return QStringLiteral("Weitere Fächer");
    case ContentLevel::lernbereich: return l10n().contentMoreLernbereiche(term.plural);
    case ContentLevel::sequenz: return QStringLiteral("Weitere Sequenzen");
    case ContentLevel::einheit: return QStringLiteral("Weitere Einheiten");
    default: return {};
    }
}

QList<MenuItem> nodeMenuItems(ContentLevel level, bool hasParent, bool hasEarlier, bool hasLater) {
    // Outlined icons where the icon font has an outlined form (the bin); its pencil and copy icons are
    // line drawings already, and it has no outlined palette.
    QList<MenuItem> items{{QStringLiteral("rename"), QStringLiteral("Umbenennen"), glyph(0xe3c9)}};
    if (level == ContentLevel::fach)
        items << MenuItem{QStringLiteral("recolor"), QStringLiteral("Farbe ändern"), glyph(0xe40a)};
    // Klasse and Fach get no copy or cut because clipFits accepts neither under any target. The
    // other levels need a parent, which a clip records as parentId.
    if (hasParent && level != ContentLevel::klasse && level != ContentLevel::fach) {
        items << MenuItem{QStringLiteral("copy"), QStringLiteral("Kopieren"), glyph(0xe14d)};
        items << MenuItem{QStringLiteral("cut"), QStringLiteral("Ausschneiden"), glyph(0xe14e)};
    }
    if (hasEarlier) items << MenuItem{QStringLiteral("earlier"), QStringLiteral("Nach vorne"), glyph(0xe5c4)};
    if (hasLater) items << MenuItem{QStringLiteral("later"), QStringLiteral("Nach hinten"), glyph(0xe5c8)};
    items << MenuItem{QStringLiteral("delete"), QStringLiteral("Löschen"), glyph(0xe92e)};
    return items;
}

bool clipFits(ContentLevel clip, ContentLevel target) {
    switch (clip) {
    case ContentLevel::lernbereich: return target == ContentLevel::fach;
    case ContentLevel::sequenz: return target == ContentLevel::lernbereich;
    case ContentLevel::einheit: return target == ContentLevel::sequenz;
    // The only level with two possible parents; sheetLevels and clipStripHint reflect the same
    // pair.
    case ContentLevel::stunde: return target == ContentLevel::einheit || target == ContentLevel::sequenz;
    default: return false;
    }
}

QString clipStripTitle(const ContentClip& clip) {
    const QString title = shownTitle(clip.node.title);
    return clip.cut ? l10n().contentClipCut(title) : l10n().contentClipCopied(title);
}

QString clipStripHint(ContentLevel clip, const LevelTerm& term) {
    switch (clip) {
    case ContentLevel::lernbereich: return QStringLiteral("In ein Fach einfügen");
    case ContentLevel::sequenz: return l10n().contentClipIntoLernbereich(genusName(term.genus), term.singular);
    case ContentLevel::einheit: return QStringLiteral("In eine Sequenz einfügen");
    // Stands for the Stunde, the one remaining level that clipFits lets be pasted.
    default: return QStringLiteral("In eine Einheit oder Sequenz einfügen");
    }
}

bool pasteOffered(const std::optional<ContentClip>& clip, const QList<ContentLevel>& levels, const QString& openedId) {
    if (!clip || !levels.contains(clip->level)) return false;
    // A copy may be pasted beside its original, but a cut node is not offered its own parent
    // again, where it already hangs.
    return !clip->cut || clip->parentId != openedId;
}

QStringList visibleSuggestions(const QStringList& suggestions, const QString& text) {
    const QString trimmed = text.trimmed();
    const SearchQuery query(text);
    QStringList out;
    for (const QString& s : suggestions) {
        // The comparison is exact, including case, so a suggestion that differs only in capitals
        // is not dropped here.
        if (s == trimmed) continue;
        if (!query.matchesAll({s})) continue;
        out << s;
    }
    return out;
}

QString cleanName(const QString& text) {
    // The pair \r\n stands first so that it is matched as one break: "A\r\nB" becomes "A B" with a
    // single blank. Two separate breaks still leave two blanks.
    static const QRegularExpression breaks(QStringLiteral("\\r\\n|[\\r\\n\\x{2028}\\x{2029}]"));
    QString t = text;
    t.replace(breaks, QStringLiteral(" "));
    // Trimming comes last so that blanks made from breaks at either end go too; a text of breaks
    // alone ends up empty.
    return t.trimmed();
}

LessonMargin lessonMargin(const LessonStatus& status, const DateTime& now) {
    LessonMargin m;
    m.taught = status.taughtBy(now);
    m.placed = status.placement.has_value();
    m.placement = m.placed ? l10n().weekLabel(status.placement->week) : QStringLiteral("noch frei");
    // Without this check a lesson with no items would count as done, since 0 >= 0. It keeps an
    // empty chip and chipDone false instead.
    if (status.total > 0) {
        m.chip = l10n().contentMaterialChip(status.done, status.total);
        m.chipDone = status.done >= status.total;
    }
    return m;
}

QList<ContentEntry> reordered(QList<ContentEntry> entries, int from, int to) {
    if (from < 0 || from >= entries.size() || from == to) return entries;
    ContentEntry moved = entries.takeAt(from);
    // The target counts in the list after the removal: in A, B, C, moving 0 to 1 gives B, A, C and
    // 0 to 2 gives B, C, A. A target beyond the end is clamped and appends.
    entries.insert(std::clamp(to, 0, int(entries.size())), std::move(moved));
    return entries;
}

LevelTerm areaTermOfState(const std::optional<QString>& stateLabel, const QString& subject) {
    // An unknown state is passed on as none rather than looked up under an empty name.
    if (!stateLabel) return areaTermFor(std::nullopt, subject);
    return areaTermFor(Bundesland::byName(*stateLabel), subject);
}

}  // namespace library
