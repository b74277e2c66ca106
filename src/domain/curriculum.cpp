#include "domain/curriculum.h"
#include "domain/text_search.h"

#include "domain/year_plan_exchange.h"
#include "platform/json/json.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace {

// ---- strict reading --------------------------------------------------------------------------

[[noreturn]] void fail(const QString& where, const char* what) {
    throw CurriculumFormatException(QStringLiteral("Lehrplan-Datei fehlerhaft: %1 %2").arg(where, QString::fromUtf8(what)).toStdString());
}

// A required key: missing or null fails.
const Json& required(const Json& object, const char* key, const QString& where) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) fail(where + u'.' + QString::fromLatin1(key), "fehlt");
    return *it;
}

// An optional key: missing or null gives none.
const Json* optional(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

const Json& object(const Json& value, const QString& where) {
    if (!value.is_object()) fail(where, "ist kein Objekt");
    return value;
}

const Json& array(const Json& value, const QString& where) {
    if (!value.is_array()) fail(where, "ist keine Liste");
    return value;
}

QString text(const Json& value, const QString& where) {
    if (!value.is_string()) fail(where, "ist kein Text");
    return json::qstr(value);
}

bool boolean(const Json& value, const QString& where) {
    if (!value.is_boolean()) fail(where, "ist kein Wahrheitswert");
    return value.get<bool>();
}

QStringList texts(const Json& value, const QString& where) {
    QStringList out;
    int i = 0;
    for (const Json& item : array(value, where)) out << text(item, QStringLiteral("%1[%2]").arg(where).arg(i++));
    return out;
}

QSet<int> integers(const Json& value, const QString& where) {
    QSet<int> out;
    int i = 0;
    for (const Json& item : array(value, where)) {
        const QString at = QStringLiteral("%1[%2]").arg(where).arg(i++);
        if (!item.is_number_integer()) fail(at, "ist keine ganze Zahl");
        if (item.is_number_unsigned() ? item.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max())
                                      : item.get<std::int64_t>() < std::numeric_limits<int>::min() ||
                                            item.get<std::int64_t>() > std::numeric_limits<int>::max()) {
            fail(at, "ist zu groß");
        }
        out.insert(item.get<int>());
    }
    return out;
}

QString optionalText(const Json& o, const char* key, const QString& where) {
    const Json* v = optional(o, key);
    return v ? text(*v, where + u'.' + QString::fromLatin1(key)) : QString();
}

QStringList optionalTexts(const Json& o, const char* key, const QString& where) {
    const Json* v = optional(o, key);
    return v ? texts(*v, where + u'.' + QString::fromLatin1(key)) : QStringList();
}

QSet<int> optionalIntegers(const Json& o, const char* key, const QString& where) {
    const Json* v = optional(o, key);
    return v ? integers(*v, where + u'.' + QString::fromLatin1(key)) : QSet<int>();
}

bool optionalBool(const Json& o, const char* key, const QString& where, bool fallback) {
    const Json* v = optional(o, key);
    return v ? boolean(*v, where + u'.' + QString::fromLatin1(key)) : fallback;
}

CurriculumPart readPart(const Json& value, const QString& where) {
    const Json& o = object(value, where);
    CurriculumPart part;
    part.title = optionalText(o, "title", where);
    part.contents = optionalTexts(o, "contents", where);
    part.verified = optionalBool(o, "verified", where, true);
    part.scope = optionalText(o, "scope", where);
    part.time = optionalText(o, "time", where);
    part.source = optionalText(o, "source", where);
    part.stufen = optionalIntegers(o, "stufen", where);
    return part;
}

CurriculumArea readArea(const Json& value, const QString& where) {
    const Json& o = object(value, where);
    CurriculumArea area;
    area.title = text(required(o, "title", where), where + QStringLiteral(".title"));
    const QString partsAt = where + QStringLiteral(".parts");
    int i = 0;
    for (const Json& p : array(required(o, "parts", where), partsAt)) {
        area.parts << readPart(p, QStringLiteral("%1[%2]").arg(partsAt).arg(i++));
    }
    area.crossCutting = optionalBool(o, "crossCutting", where, false);
    area.stufen = optionalIntegers(o, "stufen", where);
    return area;
}

CurriculumPlan readPlan(const Json& value, const QString& where) {
    const Json& o = object(value, where);
    CurriculumPlan plan;
    plan.subject = text(required(o, "subject", where), where + QStringLiteral(".subject"));
    plan.name = text(required(o, "name", where), where + QStringLiteral(".name"));
    const QString statesAt = where + QStringLiteral(".states");
    int i = 0;
    for (const QString& name : texts(required(o, "states", where), statesAt)) {
        const auto state = bundeslandByEnumName(name);
        if (!state) fail(QStringLiteral("%1[%2]").arg(statesAt).arg(i), "ist kein Bundesland");
        if (!plan.states.contains(*state)) plan.states << *state;
        ++i;
    }
    plan.stufen = integers(required(o, "stufen", where), where + QStringLiteral(".stufen"));
    const QString areasAt = where + QStringLiteral(".areas");
    i = 0;
    for (const Json& a : array(required(o, "areas", where), areasAt)) {
        plan.areas << readArea(a, QStringLiteral("%1[%2]").arg(areasAt).arg(i++));
    }
    plan.label = optionalText(o, "label", where);
    plan.names = optionalTexts(o, "names", where);
    plan.numbered = optionalBool(o, "numbered", where, false);
    plan.sources = optionalTexts(o, "sources", where);
    return plan;
}

// ---- word matching ---------------------------------------------------------------------------

QStringList words(const QString& title) {
    static const QRegularExpression numbering(QStringLiteral(R"(^\s*([0-9]{1,2}|[a-z])[\s.):]+)"),
                                              QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression separators(QStringLiteral("[^a-z0-9]+"));
    QString folded = foldForSearch(title).text;
    folded.remove(numbering);
    return folded.split(separators, Qt::SkipEmptyParts);
}

QStringList significant(const QStringList& ws) {
    static const QStringList stopWords = {"und", "oder", "sowie", "weiteren", "anderen"};
    QStringList out;
    for (const QString& w : ws) {
        if (w.size() >= 4 && !stopWords.contains(w) && !out.contains(w)) out << w;
    }
    return out;
}

bool alike(const QString& x, const QString& y) {
    if (x == y) return true;
    const QString& s = y.size() < x.size() ? y : x;
    const QString& l = y.size() < x.size() ? x : y;
    return s.size() >= 5 && l.size() - s.size() <= 3 && l.startsWith(s);
}

// `longer` begins with all words of `shorter` and has more.
bool wholeWordPrefix(const QStringList& shorter, const QStringList& longer) {
    return longer.size() > shorter.size() && std::equal(shorter.begin(), shorter.end(), longer.begin());
}

bool holds(const QSet<int>& stufen, int stufe) { return stufen.isEmpty() || stufen.contains(stufe); }

}  // namespace

std::optional<Bundesland> bundeslandByEnumName(const QString& name) {
    for (const Bundesland b : Bundesland::values()) {
        if (b.name() == name) return b;
    }
    return std::nullopt;
}

QList<CurriculumPlan> curriculumPlansFromJson(const QString& text) {
    Json root;
    try {
        root = json::parseLimited(text);
    } catch (const json::ParseError& e) {
        throw CurriculumFormatException(std::string("Lehrplan-Datei ist kein gültiges JSON: ") + e.what());
    }
    const QString top = QStringLiteral("Datei");
    QList<CurriculumPlan> plans;
    int i = 0;
    for (const Json& p : array(required(object(root, top), "plans", top), QStringLiteral("plans"))) {
        plans << readPlan(p, QStringLiteral("plans[%1]").arg(i++));
    }
    return plans;
}

QList<CurriculumArea> CurriculumPlan::areasAt(int stufe) const {
    QList<CurriculumArea> out;
    int areaNumber = 0;
    for (const CurriculumArea& area : areas) {
        if (!holds(area.stufen, stufe)) continue;
        const bool numberedArea = numbered && !area.crossCutting;
        CurriculumArea shown;
        shown.crossCutting = area.crossCutting;
        shown.title = area.title;
        if (numberedArea) shown.title = QStringLiteral("%1 %2").arg(++areaNumber).arg(area.title);
        int partNumber = 0;
        for (const CurriculumPart& part : area.parts) {
            if (!holds(part.stufen, stufe)) continue;
            CurriculumPart p = part;
            if (numberedArea && !part.title.isEmpty()) {
                p.title = QStringLiteral("%1.%2 %3").arg(areaNumber).arg(++partNumber).arg(part.title);
            }
            shown.parts << p;
        }
        out << shown;
    }
    return out;
}

std::optional<QString> CurriculumArea::sourceIn(const CurriculumPlan& plan) const {
    for (const CurriculumPart& part : parts) {
        if (!part.source.isEmpty()) return part.source;
    }
    if (!plan.sources.isEmpty()) return plan.sources.first();
    return std::nullopt;
}

std::optional<CurriculumPlan> curriculumFor(const QList<CurriculumPlan>& plans, Bundesland state,
                                            std::optional<int> stufe, const QString& subjectName) {
    if (!stufe) return std::nullopt;
    QList<const CurriculumPlan*> candidates;
    QList<SubjectRef> subjects;
    for (const CurriculumPlan& plan : plans) {
        if (!plan.states.contains(state) || !plan.stufen.contains(*stufe)) continue;
        const QString id = QString::number(candidates.size());
        candidates << &plan;
        QStringList offered;
        for (const QString& name : QStringList{plan.subject} + plan.names) {
            if (!offered.contains(name)) offered << name;
        }
        for (const QString& name : offered) subjects << SubjectRef{id, name};
    }
    const auto match = matchSubjects({subjectName}, subjects).value(subjectName);
    if (!match) return std::nullopt;
    return *candidates[match->toInt()];
}

bool coversArea(const QString& title, const CurriculumArea& area) {
    const QStringList a = words(title);
    const QStringList b = words(area.title);
    if (a.isEmpty() || b.isEmpty()) return false;
    if (a == b || wholeWordPrefix(a, b) || wholeWordPrefix(b, a)) return true;

    const QStringList sa = significant(a);
    const QStringList sb = significant(b);
    if (sa.isEmpty() || sb.isEmpty()) return false;
    const auto shared = std::count_if(sa.begin(), sa.end(), [&](const QString& w) {
        return std::any_of(sb.begin(), sb.end(), [&](const QString& v) { return alike(w, v); });
    });
    return double(shared) / double(sa.size() + sb.size() - shared) >= 0.6;
}

std::optional<CurriculumArea> areaFor(const CurriculumPlan& plan, int stufe, const QString& title) {
    for (const CurriculumArea& area : plan.areasAt(stufe)) {
        if (!area.crossCutting && coversArea(title, area)) return area;
    }
    return std::nullopt;
}

QList<CurriculumArea> missingAreas(const CurriculumPlan& plan, int stufe, const QStringList& titles) {
    QList<CurriculumArea> out;
    for (const CurriculumArea& area : plan.areasAt(stufe)) {
        if (area.crossCutting) continue;
        const bool covered =
            std::any_of(titles.begin(), titles.end(), [&](const QString& t) { return coversArea(t, area); });
        if (!covered) out << area;
    }
    return out;
}

QStringList subjectsTaughtAt(const QList<CurriculumPlan>& plans, Bundesland state, int stufe) {
    QStringList out;
    for (const CurriculumPlan& plan : plans) {
        if (!plan.states.contains(state) || !plan.stufen.contains(stufe) || plan.areasAt(stufe).isEmpty()) continue;
        const QString name = plan.label.isEmpty() ? plan.subject : plan.label;
        if (!out.contains(name)) out << name;
    }
    return out;
}
