#pragma once

#include "domain/models/lesson_continuation.h"
#include "domain/models/lesson_placement.h"
#include "domain/models/value_change.h"
#include "domain/week_rhythm.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class RichTextDocument;

// One rich-text field: the delta JSON of the document (none without formatting) and its plain text.
struct RichFieldValue {
    struct Read;

    std::optional<QString> delta;
    QString text;
    // The document read from this delta and text ahead of time (a loader does it off the UI thread), or none.
    // Not part of the value: it only spares `document()` the reading.
    std::shared_ptr<const Read> read{};

    struct Changes {
        Change<std::optional<QString>> delta{};
        Change<QString> text{};
    };
    RichFieldValue copyWith(const Changes& changes) const;

    // The stored pair of an editor document (writeRichText).
    static RichFieldValue of(const RichTextDocument& document);

    // The document of the value (readRichText), taken from `read` when that was read from this delta and text.
    RichTextDocument document() const;
    // The value with its document read now.
    RichFieldValue withDocument() const;

    friend bool operator==(const RichFieldValue& a, const RichFieldValue& b) {
        return a.delta == b.delta && a.text == b.text;
    }
};

// Where a week-plan entry sits, as the editor shows and changes it.
struct EntrySlot {
    bool notFinished = false;
    std::optional<LessonPlacement> continuesFrom;
    std::optional<LessonPlacement> continuedIn;  // earliest entry (date, then position) continuing this one
    QString continuationNote;
    std::optional<WeekSwap> weekSwap;  // set when the row has a wochentyp
    bool isSpecial = false;
    std::optional<int> subjectStufe;
    bool othersPlanned = false;  // another live entry of the same day and period carries planning
    QString entryId;
    std::optional<QString> klasseId;
    std::optional<QString> fachId;
    std::optional<int> stufe;
    QList<int> classStufen;
    LessonPlacement placement;
    bool isDouble = false;
    std::optional<DoubleBlock> doubleBlock;  // none when it can become a double lesson

    struct Changes {
        Change<bool> notFinished{};
        Change<std::optional<LessonPlacement>> continuesFrom{};
        Change<std::optional<LessonPlacement>> continuedIn{};
        Change<QString> continuationNote{};
        Change<std::optional<WeekSwap>> weekSwap{};
        Change<bool> isSpecial{};
        Change<std::optional<int>> subjectStufe{};
        Change<bool> othersPlanned{};
        Change<QString> entryId{};
        Change<std::optional<QString>> klasseId{};
        Change<std::optional<QString>> fachId{};
        Change<std::optional<int>> stufe{};
        Change<QList<int>> classStufen{};
        Change<LessonPlacement> placement{};
        Change<bool> isDouble{};
        Change<std::optional<DoubleBlock>> doubleBlock{};
    };
    EntrySlot copyWith(const Changes& changes) const;

    friend bool operator==(const EntrySlot&, const EntrySlot&) = default;
};

// Where a lesson stands: subject, unit, its place in the unit and its placements.
struct LessonContext {
    QString klasse{};  // the class title, empty without one
    std::optional<int> subjectStufe{};
    QString subjectTitle{};
    std::optional<qint64> color{};  // the subject's colour, else the lesson's own (32-bit ARGB)
    QString unitTitle{};            // the unit's title, else the sequence's, else empty
    std::optional<int> index{};     // 1-based place among the live lessons of its unit; none outside a unit
    std::optional<int> count{};     // lessons of that unit; none when index is none
    QList<LessonPlacement> placements{};
    std::optional<EntrySlot> slot{};  // when opened from an entry

    struct Changes {
        Change<QString> klasse{};
        Change<std::optional<int>> subjectStufe{};
        Change<QString> subjectTitle{};
        Change<std::optional<qint64>> color{};
        Change<QString> unitTitle{};
        Change<std::optional<int>> index{};
        Change<std::optional<int>> count{};
        Change<QList<LessonPlacement>> placements{};
        Change<std::optional<EntrySlot>> slot{};
    };
    LessonContext copyWith(const Changes& changes) const;

    friend bool operator==(const LessonContext&, const LessonContext&) = default;
};

// What the lesson editor opens: the library lesson, or a week entry's own texts.
struct EditableLesson {
    QString id;                    // the row the editor writes: the entry's or the library lesson's id
    bool isLibraryLesson = false;  // the editor writes table stunden
    std::optional<QString> lessonId;
    std::optional<QString> entryId;  // set when opened from a week-plan entry
    bool isWeekVersion = false;      // the entry keeps its own version of its library lesson
    QString title;
    QString path;  // class and subject (or special period) of an entry joined by " · "; empty from the library
    RichFieldValue content;
    RichFieldValue homework;
    RichFieldValue differentiation;
    RichFieldValue observation;
    QString technicalTerms;
    QString warmUp;
    QString psych;
    std::optional<LessonContext> context;

    struct Changes {
        Change<QString> id{};
        Change<bool> isLibraryLesson{};
        Change<std::optional<QString>> lessonId{};
        Change<std::optional<QString>> entryId{};
        Change<bool> isWeekVersion{};
        Change<QString> title{};
        Change<QString> path{};
        Change<RichFieldValue> content{};
        Change<RichFieldValue> homework{};
        Change<RichFieldValue> differentiation{};
        Change<RichFieldValue> observation{};
        Change<QString> technicalTerms{};
        Change<QString> warmUp{};
        Change<QString> psych{};
        Change<std::optional<LessonContext>> context{};
    };
    EditableLesson copyWith(const Changes& changes) const;
    // The lesson with the documents of its four rich fields read now (RichFieldValue::withDocument).
    EditableLesson withDocuments() const;

    friend bool operator==(const EditableLesson&, const EditableLesson&) = default;
};

// What the editor saves. Build it with `of`, which trims the plain texts.
struct LessonFields {
    QString title;
    RichFieldValue content;
    RichFieldValue homework;
    RichFieldValue differentiation;
    RichFieldValue observation;
    QString technicalTerms;
    QString warmUp;
    QString psych;

    struct Changes {
        Change<QString> title{};
        Change<RichFieldValue> content{};
        Change<RichFieldValue> homework{};
        Change<RichFieldValue> differentiation{};
        Change<RichFieldValue> observation{};
        Change<QString> technicalTerms{};
        Change<QString> warmUp{};
        Change<QString> psych{};
    };
    LessonFields copyWith(const Changes& changes) const;

    static LessonFields of(const QString& title, RichFieldValue content, RichFieldValue homework,
                           RichFieldValue differentiation, RichFieldValue observation, const QString& technicalTerms,
                           const QString& warmUp, const QString& psych);

    friend bool operator==(const LessonFields&, const LessonFields&) = default;
};
