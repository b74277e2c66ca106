#pragma once

#include "domain/bundesland.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

// The curricula (Lehrpläne) of the states as shipped data: per subject a plan cut into areas
// (first level: Lernbereich, Kompetenzbereich, Leitidee ...) and parts (second level).

struct CurriculumPlan;

struct CurriculumPart {
    QString title;  // may be empty
    QStringList contents;
    bool verified = true;  // compared with the published curriculum
    QString scope;
    QString time;    // time guideline
    QString source;  // where the text comes from
    QSet<int> stufen;  // empty: every grade level
};

struct CurriculumArea {
    QString title;
    QList<CurriculumPart> parts;
    bool crossCutting = false;  // runs across the others: no number, never matched or suggested
    QSet<int> stufen;           // empty: every grade level of the plan

    // The first part's own source, else the plan's first source.
    std::optional<QString> sourceIn(const CurriculumPlan& plan) const;
};

struct CurriculumPlan {
    QString subject;
    QString name;
    QString label;  // display name of the subject; "" when the file gives none
    QStringList names;  // further names of the subject
    bool numbered = false;
    QList<Bundesland> states;  // in file order, each once
    QSet<int> stufen;
    QList<CurriculumArea> areas;
    QStringList sources;

    // The areas and parts valid at one grade level; in a numbered plan with running numbers
    // ("3 Title", parts "3.2 Title").
    QList<CurriculumArea> areasAt(int stufe) const;
};

// A curriculum asset file that does not have the expected form.
class CurriculumFormatException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Strict: a missing required key, a value of the wrong type or an unknown state fails the whole file.
QList<CurriculumPlan> curriculumPlansFromJson(const QString& text);

// The plan of the state and grade level whose subject name (or a further name) stands for the subject.
std::optional<CurriculumPlan> curriculumFor(const QList<CurriculumPlan>& plans, Bundesland state,
                                            std::optional<int> stufe, const QString& subjectName);

// Whether a Lernbereich title of the library corresponds to the area (numbering ignored).
bool coversArea(const QString& title, const CurriculumArea& area);
std::optional<CurriculumArea> areaFor(const CurriculumPlan& plan, int stufe, const QString& title);
// The areas at the grade level that none of the titles covers, in order.
QList<CurriculumArea> missingAreas(const CurriculumPlan& plan, int stufe, const QStringList& titles);
// Display names of the subjects with areas at the grade level, each once.
QStringList subjectsTaughtAt(const QList<CurriculumPlan>& plans, Bundesland state, int stufe);

// The state whose enumeration name the text is ("badenWuerttemberg"); none for any other text.
std::optional<Bundesland> bundeslandByEnumName(const QString& name);
