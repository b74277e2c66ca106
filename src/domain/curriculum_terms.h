#pragma once

#include "domain/bundesland.h"

#include <QString>

#include <optional>

struct CurriculumPlan;

// Grammatical gender of a level term.
enum class Genus { m, f, n };
QString genusName(Genus genus);

// How a state names a curriculum level of a subject ("Leitidee", "Leitideen", f).
struct LevelTerm {
    QString singular;
    QString plural;
    Genus genus = Genus::m;
    std::optional<QString> explicitDativePlural;

    // "Lernbereichen", "Kompetenzen" (a plural in -n or -s stays), or the explicit form.
    QString dativePlural() const;
};

// The first level's name; "Lernbereich" when the table has none for the state and subject.
LevelTerm areaTermFor(std::optional<Bundesland> state, const QString& subject);
// The second level's name, where the state's curriculum has one for the subject.
std::optional<LevelTerm> partTermFor(std::optional<Bundesland> state, const QString& subject);
// As areaTermFor with the state's enumeration name ("badenWuerttemberg"); an unknown name counts as
// Bayern. A caller holding the stored label converts it with Bundesland::byName first.
LevelTerm areaTermIn(const std::optional<QString>& stateName, const QString& subject);
// For the plan's first state and its subject.
LevelTerm areaTermOf(const CurriculumPlan& plan);
std::optional<LevelTerm> partTermOf(const CurriculumPlan& plan);
