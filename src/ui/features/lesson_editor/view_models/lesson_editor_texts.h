#pragma once

// What the lesson editor shows, computed without a window: the breadcrumb, the meta row, the title's
// one-paragraph rule, the term split, the margin marks, the double-lesson chip and the entry-action menu.

#include "data/services/database/tables.h"
#include "domain/models/editable_lesson.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace lessonEditor {

// Splits at every comma, semicolon and line feed, trims, drops empty parts; order and duplicates stay.
QStringList splitTerms(const QString& text);
QString joinTerms(const QStringList& terms);

// Every run of CR, LF, U+2028 and U+2029 becomes one blank.
QString oneParagraph(const QString& text);

// Class (or "Klasse " + grade), subject, unit joined by " · "; the lesson's path when all are empty.
QString breadcrumb(const EditableLesson& lesson);

// "Stunde 3 von 8" when the context knows both; empty otherwise.
QString positionText(const EditableLesson& lesson);

// Why the double-lesson chip is disabled; empty when it is enabled.
QString doubleChipReason(const std::optional<DoubleBlock>& block, bool isDouble);

// The field switches in the order of the menu.
struct FieldSwitch {
    const char* label;
    bool EinstellungenRow::*field;
    sql::Value<bool> EinstellungenCompanion::*column;
};
const QList<FieldSwitch>& fieldSwitches();

struct MarginInput {
    bool homework = true, material = true, terms = false, observation = true;  // switches
    QString homeworkText;
    int materialsOpen = 0;
    int materialsTotal = 0;
    QString termsText;
};
struct MarginMark {
    QString section{};  // "homework", "material", "terms", "observation"
    QString tooltip{};
    QString icon{};     // a Material icon name, empty for a text mark
    QString number{};   // a count mark's number, or "HA"
    QString caption{};  // "offen", "Begr." or empty
    bool faint = false;
    bool filled = false;  // the sticky-note background
    bool tinted = false;  // the light tint of the observation mark
    QVariantMap toMap() const;
    friend bool operator==(const MarginMark&, const MarginMark&) = default;
};
QList<MarginMark> marginMarks(const MarginInput& in);

enum class EntryAction { assignOther, together, split, swapWeek, finished, continueLater, copy, remove };
struct EntryMenuItem {
    EntryAction action;
    QString label;
    QString icon;
    friend bool operator==(const EntryMenuItem&, const EntryMenuItem&) = default;
};
QList<EntryMenuItem> entryMenu(const EntrySlot& slot, bool hasContent);

}  // namespace lessonEditor
