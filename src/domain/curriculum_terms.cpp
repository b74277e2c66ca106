#include "domain/curriculum_terms.h"

#include "domain/curriculum.h"
#include "domain/year_plan_exchange.h"

#include <array>

namespace {

struct TermDef {
    const char* singular;
    const char* plural;
    Genus genus;
    const char* dativePlural;  // only where the rule does not give it
};

constexpr TermDef kTerms[] = {
    {"Lernbereich", "Lernbereiche", Genus::m, nullptr},
    {"Teilbereich", "Teilbereiche", Genus::m, nullptr},
    {"Bereich", "Bereiche", Genus::m, nullptr},
    {"Kompetenzbereich", "Kompetenzbereiche", Genus::m, nullptr},
    {"Kompetenz", "Kompetenzen", Genus::f, nullptr},
    {"Teilkompetenz", "Teilkompetenzen", Genus::f, nullptr},
    {"Kompetenzschwerpunkt", "Kompetenzschwerpunkte", Genus::m, nullptr},
    {"Schwerpunkt", "Schwerpunkte", Genus::m, nullptr},
    {"Leitidee", "Leitideen", Genus::f, nullptr},
    {"Thema", "Themen", Genus::n, nullptr},
    {"Themenfeld", "Themenfelder", Genus::n, nullptr},
    {"Themenkomplex", "Themenkomplexe", Genus::m, nullptr},
    {"Inhaltsfeld", "Inhaltsfelder", Genus::n, nullptr},
    {"Inhaltsbereich", "Inhaltsbereiche", Genus::m, nullptr},
    {"Perspektive", "Perspektiven", Genus::f, nullptr},
    {"Bewegungsfeld", "Bewegungsfelder", Genus::n, nullptr},
    {"Gegenstandsfeld", "Gegenstandsfelder", Genus::n, nullptr},
    {"Arbeitsfeld", "Arbeitsfelder", Genus::n, nullptr},
    {"Arbeitsbereich", "Arbeitsbereiche", Genus::m, nullptr},
    {"Ästhetisches Aktionsfeld", "Ästhetische Aktionsfelder", Genus::n, "Ästhetischen Aktionsfeldern"},
    {"Wissens- und Kompetenzbereich", "Wissens- und Kompetenzbereiche", Genus::m, nullptr},
};

std::optional<LevelTerm> term(const char* singular) {
    if (!singular) return std::nullopt;
    for (const TermDef& t : kTerms) {
        if (qstrcmp(t.singular, singular) == 0) {
            return LevelTerm{QString::fromUtf8(t.singular), QString::fromUtf8(t.plural), t.genus,
                             t.dativePlural ? std::optional(QString::fromUtf8(t.dativePlural)) : std::nullopt};
        }
    }
    return std::nullopt;
}

struct Entry {
    const char* area;  // nullptr: none
    const char* part;
};

constexpr const char* kSubjects[] = {"Deutsch", "Mathematik", "Sachunterricht", "Englisch", "Kunst", "Sport"};

constexpr const char* LB = "Lernbereich";
constexpr const char* TB = "Teilbereich";
constexpr const char* KB = "Kompetenzbereich";
constexpr const char* TK = "Teilkompetenz";
constexpr const char* KS = "Kompetenzschwerpunkt";
constexpr const char* BF = "Bewegungsfeld";
constexpr const char* SP = "Schwerpunkt";
constexpr const char* LI = "Leitidee";
constexpr const char* BE = "Bereich";

struct StateRow {
    const char* key;
    std::array<Entry, 6> entries;  // in the order of kSubjects
};

// For Englisch, Kunst and Sport the Saarland row names no term: the defaults apply.
constexpr StateRow kTable[] = {
    {"BY", {{{LB, TB}, {LB, TB}, {LB, TB}, {LB, TB}, {LB, nullptr}, {LB, TB}}}},
    {"BW", {{{BE, TB}, {LI, TB}, {BE, TB}, {BE, TB}, {BE, TB}, {BE, TB}}}},
    {"BE-BB", {{{KB, TB}, {LI, "Thema"}, {"Themenfeld", "Thema"}, {KB, TK}, {KB, "Themenfeld"}, {KB, BF}}}},
    {"HB", {{{KB, TB}, {LI, TB}, {BE, nullptr}, {KB, TK}, {KB, TB}, {BF, nullptr}}}},
    {"HH", {{{KB, TB}, {LI, "Kompetenz"}, {"Themenfeld", nullptr}, {KB, TK}, {KB, "Arbeitsbereich"}, {BF, nullptr}}}},
    {"HE", {{{KB, TB}, {"Inhaltsfeld", nullptr}, {"Inhaltsfeld", nullptr}, {KB, TK}, {KB, "Inhaltsfeld"},
             {"Inhaltsfeld", nullptr}}}},
    {"MV", {{{KB, "Thema"}, {LI, "Thema"}, {"Thema", nullptr}, {KB, TK}, {"Gegenstandsfeld", nullptr},
             {"Themenfeld", "Thema"}}}},
    {"NI", {{{KB, TB}, {LI, TB}, {"Perspektive", KB}, {KB, TK}, {KB, nullptr}, {BF, SP}}}},
    {"NW", {{{BE, SP}, {BE, SP}, {BE, SP}, {BE, SP}, {BE, SP}, {BF, SP}}}},
    {"RP", {{{KB, "Kompetenz"}, {KB, "Kompetenz"}, {"Perspektive", nullptr},
             {"Wissens- und Kompetenzbereich", nullptr}, {"Ästhetisches Aktionsfeld", nullptr}, {BF, nullptr}}}},
    {"SL", {{{KB, TB}, {LI, "Kompetenz"}, {"Themenkomplex", "Thema"}, {nullptr, nullptr}, {nullptr, nullptr},
             {nullptr, nullptr}}}},
    {"SN", {{{LB, nullptr}, {LB, nullptr}, {LB, nullptr}, {LB, nullptr}, {LB, nullptr}, {LB, nullptr}}}},
    {"ST", {{{KB, KS}, {KB, KS}, {KB, KS}, {KB, KS}, {KB, KS}, {BF, nullptr}}}},
    {"SH", {{{KB, TB}, {"Inhaltsbereich", nullptr}, {"Themenfeld", nullptr}, {KB, TB}, {"Arbeitsfeld", nullptr},
             {BF, nullptr}}}},
    {"TH", {{{LB, nullptr}, {LB, TB}, {LB, "Thema"}, {KB, nullptr}, {LB, nullptr}, {LB, nullptr}}}},
};

const char* stateKey(Bundesland state) {
    switch (state) {
    case Bundesland::badenWuerttemberg: return "BW";
    case Bundesland::bayern: return "BY";
    case Bundesland::berlin:
    case Bundesland::brandenburg: return "BE-BB";
    case Bundesland::bremen: return "HB";
    case Bundesland::hamburg: return "HH";
    case Bundesland::hessen: return "HE";
    case Bundesland::mecklenburgVorpommern: return "MV";
    case Bundesland::niedersachsen: return "NI";
    case Bundesland::nordrheinWestfalen: return "NW";
    case Bundesland::rheinlandPfalz: return "RP";
    case Bundesland::saarland: return "SL";
    case Bundesland::sachsen: return "SN";
    case Bundesland::sachsenAnhalt: return "ST";
    case Bundesland::schleswigHolstein: return "SH";
    case Bundesland::thueringen: return "TH";
    }
    return "";
}

// The table's column of a subject title, or -1. Matching a title is far dearer than the table look-up, and
// a page asks for its subject's terms with every label it shows: each thread keeps the titles it matched.
int columnOf(const QString& subject) {
    thread_local QHash<QString, int> known;
    if (const auto it = known.constFind(subject); it != known.cend()) return *it;
    QList<SubjectRef> keys;
    for (const char* key : kSubjects) keys << SubjectRef{QString::fromLatin1(key), QString::fromLatin1(key)};
    const auto match = matchSubjects({subject}, keys).value(subject);
    int column = -1;
    if (match) {
        column = 0;
        while (QString::fromLatin1(kSubjects[column]) != *match) ++column;
    }
    known.insert(subject, column);
    return column;
}

std::optional<Entry> termsFor(const QString& subject, std::optional<Bundesland> state) {
    if (!state) return std::nullopt;
    const int column = columnOf(subject);
    if (column < 0) return std::nullopt;
    const char* key = stateKey(*state);
    for (const StateRow& row : kTable) {
        if (qstrcmp(row.key, key) == 0) return row.entries[column];
    }
    return std::nullopt;
}

}  // namespace

QString genusName(Genus genus) {
    switch (genus) {
    case Genus::m: return QStringLiteral("m");
    case Genus::f: return QStringLiteral("f");
    case Genus::n: return QStringLiteral("n");
    }
    return {};
}

QString LevelTerm::dativePlural() const {
    if (explicitDativePlural) return *explicitDativePlural;
    if (plural.endsWith(u'n') || plural.endsWith(u's')) return plural;
    return plural + u'n';
}

LevelTerm areaTermFor(std::optional<Bundesland> state, const QString& subject) {
    const auto entry = termsFor(subject, state);
    if (entry) {
        if (auto t = term(entry->area)) return *t;
    }
    return *term("Lernbereich");
}

std::optional<LevelTerm> partTermFor(std::optional<Bundesland> state, const QString& subject) {
    const auto entry = termsFor(subject, state);
    return entry ? term(entry->part) : std::nullopt;
}

LevelTerm areaTermIn(const std::optional<QString>& stateName, const QString& subject) {
    if (!stateName) return areaTermFor(std::nullopt, subject);
    return areaTermFor(bundeslandByEnumName(*stateName).value_or(Bundesland::bayern), subject);
}

LevelTerm areaTermOf(const CurriculumPlan& plan) {
    return areaTermFor(plan.states.isEmpty() ? std::nullopt : std::optional(plan.states.first()), plan.subject);
}

std::optional<LevelTerm> partTermOf(const CurriculumPlan& plan) {
    return partTermFor(plan.states.isEmpty() ? std::nullopt : std::optional(plan.states.first()), plan.subject);
}
