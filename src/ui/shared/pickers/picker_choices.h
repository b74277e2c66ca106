#pragma once

// What the subject and lesson pickers hand back to their callers, in C++ and as maps for QML.

#include "data/repositories/content_repository.h"
#include "data/services/database/tables.h"
#include "platform/time/date_time.h"

#include <QString>
#include <QVariantMap>

#include <optional>
#include <variant>

// A class, one of its subjects and, when one was picked, a library lesson of it.
struct LessonChoice {
    ContentNode klasse{};
    ContentNode fach{};
    std::optional<ContentNode> stunde{};

    // The grade-level part of a combined class that the choice fills: the subject's grade when the class
    // has several and this is one of them; none otherwise.
    std::optional<int> part() const;

    friend bool operator==(const LessonChoice&, const LessonChoice&) = default;
};

struct SubjectChoice {
    LessonChoice choice{};
    friend bool operator==(const SubjectChoice&, const SubjectChoice&) = default;
};
struct SpecialChoice {
    SonderstundeRow row{};
    friend bool operator==(const SpecialChoice& a, const SpecialChoice& b) { return a.row.id == b.row.id; }
};
struct PasteChoice {
    friend bool operator==(const PasteChoice&, const PasteChoice&) = default;
};
using SlotChoice = std::variant<SubjectChoice, SpecialChoice, PasteChoice>;

// Fill the part of grade `stufe` in a period of class `klasseId`.
struct PartTarget {
    QString klasseId{};
    int stufe = 0;
    friend bool operator==(const PartTarget&, const PartTarget&) = default;
};

// QML forms. A node: {id, title, detail, color (number or null), stufen}. A lesson choice:
// {klasse, fach, stunde (node or null), part (number or null)}. A slot choice: {kind: "subject" with
// choice, "special" with id, title, color, or "paste"}.
QVariantMap nodeMap(const ContentNode& node);
ContentNode nodeOf(const QVariantMap& map);
QVariantMap lessonChoiceMap(const LessonChoice& choice);
std::optional<LessonChoice> lessonChoiceOf(const QVariant& value);
QVariantMap slotChoiceMap(const SlotChoice& choice);

// "–" for an empty title, as every picker row shows it.
QString titleOrDash(const QString& title);
// The grade a subject's detail text names (whole numbers only: a class of several grades lists them).
std::optional<int> gradeOfDetail(const QString& detail);
