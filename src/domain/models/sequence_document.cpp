/*
 * Turns the parts of a sequence into numbered sections and decides which lesson texts are printed.
 * sectionsOf groups and numbers the lessons; shown pairs one lesson's texts with the switches in
 * DocumentFields, which DocumentFields::of fills from a settings row. The print order is written
 * out in the DocumentField enum, in documentFieldsInOrder and in the table in shown, so a new or
 * moved field has to be changed in all three; a new one also needs a case in isOn and
 * documentFieldLabel.
 */
#include "domain/models/sequence_document.h"

#include "data/services/database/tables.h"

#include <QLocale>

using namespace Qt::StringLiterals;

DocumentUnit DocumentUnit::copyWith(const Changes& changes) const {
    DocumentUnit copy = *this;
    changes.title.applyTo(copy.title);
    changes.inhalt.applyTo(copy.inhalt);
    return copy;
}

DocumentLesson DocumentLesson::copyWith(const Changes& changes) const {
    DocumentLesson copy = *this;
    changes.number.applyTo(copy.number);
    changes.title.applyTo(copy.title);
    changes.content.applyTo(copy.content);
    changes.homework.applyTo(copy.homework);
    changes.differentiation.applyTo(copy.differentiation);
    changes.observation.applyTo(copy.observation);
    changes.terms.applyTo(copy.terms);
    changes.warmUp.applyTo(copy.warmUp);
    changes.psy.applyTo(copy.psy);
    changes.notebookEntry.applyTo(copy.notebookEntry);
    changes.material.applyTo(copy.material);
    changes.weekLabel.applyTo(copy.weekLabel);
    return copy;
}

DocumentSection DocumentSection::copyWith(const Changes& changes) const {
    DocumentSection copy = *this;
    changes.unit.applyTo(copy.unit);
    changes.lessons.applyTo(copy.lessons);
    return copy;
}

SequenceDocument SequenceDocument::copyWith(const Changes& changes) const {
    SequenceDocument copy = *this;
    changes.title.applyTo(copy.title);
    changes.subjectTitle.applyTo(copy.subjectTitle);
    changes.areaTitle.applyTo(copy.areaTitle);
    changes.subjectStufe.applyTo(copy.subjectStufe);
    changes.color.applyTo(copy.color);
    changes.sections.applyTo(copy.sections);
    return copy;
}

int SequenceDocument::lessonCount() const {
    int count = 0;
    for (const DocumentSection& section : sections) count += int(section.lessons.size());
    return count;
}

// Walks the parts once. Two loose lessons, a unit with two lessons and another loose lesson give
// three sections, numbered 1 and 2, 3 and 4, and 5. A unit without lessons still gets its own,
// empty section.
QList<DocumentSection> SequenceDocument::sectionsOf(const QList<DocumentPart>& parts) {
    QList<DocumentSection> sections;
    int number = 0;
    bool inLooseRun = false;  // the last section holds lessons directly under the sequence
    for (const DocumentPart& part : parts) {
        // A loose part opens a section only when the previous part was not loose. inLooseRun
        // starts out false, so the first part always appends one and sections.last() below has
        // something to refer to.
        if (part.unit || !inLooseRun) sections.append({part.unit, {}});
        inLooseRun = !part.unit;
        // The counter runs on across sections and replaces whatever number the lesson came with.
        for (const DocumentLesson& lesson : part.lessons)
            sections.last().lessons.append(lesson.copyWith({.number = ++number}));
    }
    return sections;
}

DocumentFields DocumentFields::copyWith(const Changes& changes) const {
    DocumentFields copy = *this;
    changes.content.applyTo(copy.content);
    changes.homework.applyTo(copy.homework);
    changes.material.applyTo(copy.material);
    changes.differentiation.applyTo(copy.differentiation);
    changes.terms.applyTo(copy.terms);
    changes.warmUp.applyTo(copy.warmUp);
    changes.psy.applyTo(copy.psy);
    changes.notebookEntry.applyTo(copy.notebookEntry);
    changes.observation.applyTo(copy.observation);
    return copy;
}

DocumentFields DocumentFields::of(const EinstellungenRow& s) {
    // The values are matched by position to the members of DocumentFields in their declaration
    // order, which differs from the print order. All of them are bool, so a swapped pair would
    // still compile and switch the wrong field.
    return {s.dokuZeigeInhalt, s.dokuZeigeHausaufgabe,  s.dokuZeigeMaterial,    s.dokuZeigeDifferenzierung,
            s.dokuZeigeFachbegriffe, s.dokuZeigeAue, s.dokuZeigePsy, s.dokuZeigeHefteintrag,
            s.dokuZeigeSchuelerbeobachtung};
}

bool DocumentFields::isOn(DocumentField field) const {
    switch (field) {
    case DocumentField::content: return content;
    case DocumentField::notebookEntry: return notebookEntry;
    case DocumentField::homework: return homework;
    case DocumentField::material: return material;
    case DocumentField::differentiation: return differentiation;
    case DocumentField::terms: return terms;
    case DocumentField::warmUp: return warmUp;
    case DocumentField::psy: return psy;
    case DocumentField::observation: return observation;
    }
    // Reached only for a value outside the enum. The switch has no default, so compilers can warn
    // when an enumerator is left out.
    return false;
}

QString documentFieldLabel(DocumentField field) {
    switch (field) {
    case DocumentField::content: return u"Inhalt"_s;
    case DocumentField::notebookEntry: return u"Hefteintrag"_s;
    case DocumentField::homework: return u"Hausaufgabe"_s;
    case DocumentField::material: return u"Material"_s;
    case DocumentField::differentiation: return u"Differenzierung"_s;
    case DocumentField::terms: return u"Fachbegriffe"_s;
    case DocumentField::warmUp: return u"Aufwärmübung"_s;
    case DocumentField::psy: return u"Psychomotorik"_s;
    case DocumentField::observation: return u"Schülerbeobachtung"_s;
    }
    return {};
}

QString documentFieldHeading(DocumentField field) {
    return QLocale(QLocale::German, QLocale::Germany).toUpper(documentFieldLabel(field));
}

QList<DocumentField> documentFieldsInOrder() {
    return {DocumentField::content,         DocumentField::notebookEntry, DocumentField::homework,
            DocumentField::material,        DocumentField::differentiation, DocumentField::terms,
            DocumentField::warmUp,          DocumentField::psy,           DocumentField::observation};
}

QString withLineFeeds(const QString& text) {
    if (!text.contains(u'\r')) return text;
    QString out = text;
    // The pairs must go first. If lone CRs were replaced before them, "a\r\nb" would become
    // "a\n\nb" and gain an empty line.
    out.replace(u"\r\n"_s, u"\n"_s);
    out.replace(u'\r', u'\n');
    return out;
}

QList<std::pair<DocumentField, QString>> shown(const DocumentLesson& lesson, const DocumentFields& fields) {
    // The rows stand in print order, and the result keeps that order because the loop below only
    // leaves rows out.
    const std::pair<bool, std::pair<DocumentField, QString>> candidates[] = {
        {fields.content, {DocumentField::content, lesson.content}},
        {fields.notebookEntry, {DocumentField::notebookEntry, lesson.notebookEntry}},
        {fields.homework, {DocumentField::homework, lesson.homework}},
        {fields.material, {DocumentField::material, lesson.material.join(u'\n')}},
        {fields.differentiation, {DocumentField::differentiation, lesson.differentiation}},
        {fields.terms, {DocumentField::terms, lesson.terms}},
        {fields.warmUp, {DocumentField::warmUp, lesson.warmUp}},
        {fields.psy, {DocumentField::psy, lesson.psy}},
        {fields.observation, {DocumentField::observation, lesson.observation}},
    };
    QList<std::pair<DocumentField, QString>> out;
    for (const auto& [on, pair] : candidates) {
        // Material is judged by its list, not by the joined text: a list with one empty item
        // counts as filled, although its text is empty. The other fields need a text that is not
        // empty.
        const bool filled = pair.first == DocumentField::material ? !lesson.material.isEmpty() : !pair.second.isEmpty();
        // Line breaks are unified after the join, so CRs inside single material items are covered
        // too.
        if (on && filled) out.append({pair.first, withLineFeeds(pair.second)});
    }
    return out;
}

std::optional<QString> documentWeekLabel(const QList<LessonPlacement>& placements, const DateTime& now) {
    const std::optional<LessonPlacement> placement = LessonPlacement::mostRelevant(placements, now);
    if (!placement) return std::nullopt;
    // The week number is not padded and the year is left out, so week 5 gives "KW 5" in any year.
    return u"KW "_s + QString::number(placement->week);
}
