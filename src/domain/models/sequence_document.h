#pragma once

#include "domain/models/lesson_placement.h"
#include "domain/models/value_change.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

struct EinstellungenRow;

// One sequence as printed: its lessons grouped by unit, numbered across the whole document.

struct DocumentUnit {
    QString title;
    QString inhalt;  // the unit's description

    struct Changes {
        Change<QString> title{};
        Change<QString> inhalt{};
    };
    DocumentUnit copyWith(const Changes& changes) const;

    friend bool operator==(const DocumentUnit&, const DocumentUnit&) = default;
};

// Missing texts are empty.
struct DocumentLesson {
    int number = 0;  // running number in the whole document, from 1
    QString title{};
    QString content{};
    QString homework{};
    QString differentiation{};
    QString observation{};
    QString terms{};
    QString warmUp{};
    QString psy{};
    QString notebookEntry{};
    QStringList material{};              // texts of the live material rows by sort index
    std::optional<QString> weekLabel{};  // "KW 12" of the most relevant placement; none without placements

    struct Changes {
        Change<int> number{};
        Change<QString> title{};
        Change<QString> content{};
        Change<QString> homework{};
        Change<QString> differentiation{};
        Change<QString> observation{};
        Change<QString> terms{};
        Change<QString> warmUp{};
        Change<QString> psy{};
        Change<QString> notebookEntry{};
        Change<QStringList> material{};
        Change<std::optional<QString>> weekLabel{};
    };
    DocumentLesson copyWith(const Changes& changes) const;

    friend bool operator==(const DocumentLesson&, const DocumentLesson&) = default;
};

// A unit with its lessons, or (no unit) a run of lessons standing directly under the sequence.
struct DocumentSection {
    std::optional<DocumentUnit> unit;
    QList<DocumentLesson> lessons;

    struct Changes {
        Change<std::optional<DocumentUnit>> unit{};
        Change<QList<DocumentLesson>> lessons{};
    };
    DocumentSection copyWith(const Changes& changes) const;

    friend bool operator==(const DocumentSection&, const DocumentSection&) = default;
};

// The sequence's content in order, as the repository reads it: a unit with its lessons, or one lesson
// directly under the sequence.
struct DocumentPart {
    std::optional<DocumentUnit> unit;  // none: a lesson directly under the sequence
    QList<DocumentLesson> lessons;     // numbers are assigned by sectionsOf
};

struct SequenceDocument {
    QString title;
    QString subjectTitle;  // empty without a subject
    QString areaTitle;     // the learning area's title, empty without one
    std::optional<int> subjectStufe;
    std::optional<qint64> color;  // the subject's colour, 32-bit ARGB
    QList<DocumentSection> sections;

    struct Changes {
        Change<QString> title{};
        Change<QString> subjectTitle{};
        Change<QString> areaTitle{};
        Change<std::optional<int>> subjectStufe{};
        Change<std::optional<qint64>> color{};
        Change<QList<DocumentSection>> sections{};
    };
    SequenceDocument copyWith(const Changes& changes) const;

    int lessonCount() const;

    // Each unit becomes a section; consecutive lessons directly under the sequence share a section
    // without unit. Lessons are numbered from 1 across the whole document.
    static QList<DocumentSection> sectionsOf(const QList<DocumentPart>& parts);

    friend bool operator==(const SequenceDocument&, const SequenceDocument&) = default;
};

// The printable lesson fields in print order.
enum class DocumentField { content, notebookEntry, homework, material, differentiation, terms, warmUp, psy, observation };

// Which fields the sequence print shows.
struct DocumentFields {
    bool content = true;
    bool homework = true;
    bool material = true;
    bool differentiation = true;
    bool terms = true;
    bool warmUp = true;
    bool psy = true;
    bool notebookEntry = true;
    bool observation = false;

    struct Changes {
        Change<bool> content{};
        Change<bool> homework{};
        Change<bool> material{};
        Change<bool> differentiation{};
        Change<bool> terms{};
        Change<bool> warmUp{};
        Change<bool> psy{};
        Change<bool> notebookEntry{};
        Change<bool> observation{};
    };
    DocumentFields copyWith(const Changes& changes) const;

    // From the settings row's doku switches.
    static DocumentFields of(const EinstellungenRow& settings);
    bool isOn(DocumentField field) const;

    friend bool operator==(const DocumentFields&, const DocumentFields&) = default;
};

// The field's name as the field menu lists it ("Inhalt", "Hefteintrag" …).
QString documentFieldLabel(DocumentField field);
// The name in capitals, as sheet and print head a field's text ("AUFWÄRMÜBUNG").
QString documentFieldHeading(DocumentField field);
// Every field in print order, which is also the order of the field menu.
QList<DocumentField> documentFieldsInOrder();

// The text with every line break as one line feed: CR LF, and a lone CR from older data, become "\n".
QString withLineFeeds(const QString& text);

// The fields to print for a lesson, in print order: switched on and not empty. Material is one text,
// its items joined by line breaks; every text with line feeds only.
QList<std::pair<DocumentField, QString>> shown(const DocumentLesson& lesson, const DocumentFields& fields);

// "KW " and the week number of the most relevant placement as of `now`; none without placements.
std::optional<QString> documentWeekLabel(const QList<LessonPlacement>& placements, const DateTime& now);
