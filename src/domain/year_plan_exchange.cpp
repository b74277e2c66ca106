/*
 * Reads and writes year plans as JSON text, matches subject names to known subjects and builds a
 * prompt that asks for a plan in this format. Reading cuts the JSON out of the surrounding text,
 * parses it within limits, checks the version and then goes through topics, tests and dates. Text
 * that cannot be read as a whole throws YearPlanFormatException, while a faulty entry is skipped
 * with a German note in the file's problems. Writer, reader and prompt rely on the same JSON keys,
 * so a change to one concerns all three.
 */
#include "domain/year_plan_exchange.h"

#include "domain/iso_week.h"
#include "platform/json/json.h"

#include <QSet>

#include <cmath>
#include <limits>

namespace {

// The version written and also the highest one the reader accepts; the prompt's example spells it
// out separately.
constexpr int kFormatVersion = 1;

const json::ParseLimits kLimits{kYearPlanFileMaxBytes, 64};

// Null for a missing key, which the readers below accept as "no value". The pointer refers into
// `object` and lives no longer than it does.
const Json* field(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Numbers become text too, so a "lernbereich" of 3 reads as "3". Blank text counts as missing, as
// do null, booleans, arrays and objects.
std::optional<QString> textOf(const Json* value) {
    if (!value) return std::nullopt;
    if (value->is_string()) {
        const QString trimmed = json::qstr(*value).trimmed();
        if (trimmed.isEmpty()) return std::nullopt;
        return trimmed;
    }
    if (value->is_number()) return json::qstr(value->dump());
    return std::nullopt;
}

// Lenient on purpose of hand-written or generated plans: 40, 40.0, "40" and "KW 40" all give 40.
// From text the first run of digits is taken, so "40/41" gives 40 as well.
std::optional<qint64> numberOf(const Json* value) {
    if (!value) return std::nullopt;
    // Must come before the is_number_integer test, which is true for unsigned values too.
    if (value->is_number_unsigned()) {
        const auto u = value->get<std::uint64_t>();
        // A larger value would turn negative in the cast below.
        if (u > std::uint64_t(std::numeric_limits<qint64>::max())) return std::nullopt;
        return qint64(u);
    }
    if (value->is_number_integer()) return value->get<std::int64_t>();
    if (value->is_number_float()) {
        const double d = value->get<double>();
        // Whole numbers beyond 64 bits (and the infinite value) are no week.
        if (!std::isfinite(d) || std::trunc(d) != d || d < -9.2233720368547758e18 || d >= 9.2233720368547758e18) {
            return std::nullopt;
        }
        // The range check keeps this cast defined: -2^63 still fits into qint64, 2^63 no longer
        // does.
        return qint64(d);
    }
    if (value->is_string()) {
        const QString s = json::qstr(*value);
        qsizetype i = 0;
        while (i < s.size() && (s[i] < u'0' || s[i] > u'9')) ++i;
        if (i == s.size()) return std::nullopt;
        qint64 n = 0;
        for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
            const int digit = s[i].unicode() - u'0';
            // Tested before multiplying, since signed overflow is undefined: n * 10 + digit fits
            // exactly when n is at most (max - digit) / 10.
            if (n > (std::numeric_limits<qint64>::max() - digit) / 10) return std::nullopt;
            n = n * 10 + digit;
        }
        return n;
    }
    return std::nullopt;
}

std::optional<WeekRef> calendarWeek(const Json* value) {
    const auto n = numberOf(value);
    // The range is checked on the 64-bit number, before it is narrowed to int. Whether a year
    // really has a week 53 is left to SchoolYearCalendar::mondayOf.
    if (n && *n >= 1 && *n <= 53) return WeekRef::calendar(int(*n));
    return std::nullopt;
}

std::optional<WeekRef> schoolWeek(const Json* value) {
    const auto n = numberOf(value);
    // There is no upper bound here, because the length of the school year is not known while
    // reading; SchoolYearCalendar::mondayOf checks it.
    if (n && *n >= 1) return WeekRef::school(*n);
    return std::nullopt;
}

std::optional<WeekRef> weekOf(const Json& object, const char* calendarKey, const char* schoolKey) {
    // The calendar week wins. The school week is also used when the calendar value is unusable:
    // "von" 60 with "von_schulwoche" 3 gives school week 3.
    if (auto w = calendarWeek(field(object, calendarKey))) return w;
    return schoolWeek(field(object, schoolKey));
}

const Json& list(const Json& object, const char* key) {
    // Static, so that the returned reference stays valid after the call. A missing key and a value
    // that is no array both read as an empty list.
    static const Json empty = Json::array();
    const Json* value = field(object, key);
    return value && value->is_array() ? *value : empty;
}

// Gives, for example, Thema 3 („Wasser“), so that the entry can be found by number and by title.
QString longLabel(const QString& label, const std::optional<QString>& titel) {
    return titel ? label + QStringLiteral(" („") + *titel + QStringLiteral("“)") : label;
}

void readTopics(const Json& items, YearPlanFile& file) {
    int n = 0;
    for (const Json& item : items) {
        // Counts faulty items as well, so the number is the item's place in the file's list.
        const QString label = QStringLiteral("Thema %1").arg(++n);
        if (!item.is_object()) {
            file.problems << label + QStringLiteral(": kein Eintrag mit Fach, Titel und Wochen.");
            continue;
        }
        const auto fach = textOf(field(item, "fach"));
        const auto titel = textOf(field(item, "titel"));
        const auto from = weekOf(item, "von", "von_schulwoche");
        const auto to = weekOf(item, "bis", "bis_schulwoche");
        // The chain reports just the first thing missing in an entry, and such an entry is not
        // added.
        if (!fach) {
            file.problems << longLabel(label, titel) + QStringLiteral(": Es fehlt das Fach.");
        } else if (!titel) {
            file.problems << label + QStringLiteral(": Es fehlt der Titel.");
        } else if (!from) {
            file.problems << longLabel(label, titel) + QStringLiteral(": Es fehlt die Woche.");
        } else {
            // Without a usable end week the topic lasts one week, with no note. Subject id and
            // link stay empty here; carryOverPlan is what fills them.
            file.topics << ExchangeTopic{*fach, *titel, *from, to.value_or(*from), textOf(field(item, "lernbereich")),
                                         std::nullopt, std::nullopt};
        }
    }
}

// Serves tests and other dates alike. With `isTest` a subject is required; otherwise one given in
// the file is dropped.
void readDates(const Json& items, const QString& kind, bool isTest, QList<ExchangeDate>& out, QStringList& problems) {
    int n = 0;
    for (const Json& item : items) {
        const QString label = kind + u' ' + QString::number(++n);
        if (!item.is_object()) {
            problems << label + QStringLiteral(": kein Eintrag mit Titel und Woche.");
            continue;
        }
        const auto fach = textOf(field(item, "fach"));
        const auto titel = textOf(field(item, "titel"));
        const auto week = weekOf(item, "woche", "schulwoche");
        if (!titel) {
            problems << label + QStringLiteral(": Es fehlt der Titel.");
        } else if (!week) {
            problems << longLabel(label, titel) + QStringLiteral(": Es fehlt die Woche.");
        } else if (isTest && !fach) {
            problems << longLabel(label, titel) + QStringLiteral(": Es fehlt das Fach.");
        } else {
            out << ExchangeDate{isTest ? fach : std::nullopt, *titel, *week};
        }
    }
}

// The parser's reason without its library prefix; the limits of the platform parser in German.
QString parserReason(const QString& what) {
    // Compared with the platform parser's exact messages, so these texts must change together with
    // it.
    if (what == u"input too large") return QStringLiteral("Der Text ist zu lang");
    if (what == u"input nested too deeply") return QStringLiteral("Der Text ist zu tief verschachtelt");
    if (what == u"object with too many members") return QStringLiteral("Der Text hat ein Objekt mit zu vielen Einträgen");
    QString reason = what;
    if (reason.startsWith(u"[json.exception.")) {
        // Turns "[json.exception.parse_error.101] parse error" into "parse error". If the closing
        // bracket is not found, the reason stays whole.
        const qsizetype end = reason.indexOf(u"] ");
        if (end >= 0) reason = reason.mid(end + 2);
    }
    return reason;
}

[[noreturn]] void notValidJson(const QString& reason) {
    throw YearPlanFormatException(QStringLiteral("Der Jahresplan ist kein gültiges JSON: ") + reason + u'.');
}

}  // namespace

QString WeekRef::text() const {
    if (calendarWeek) return QStringLiteral("KW %1").arg(*calendarWeek);
    return QStringLiteral("%1. Schulwoche").arg(schoolWeek.value_or(0));
}

// Keeps the order of first appearance, topics before tests, and lists each name once. `dates` is
// not searched, since the code that fills it leaves the subject empty.
QStringList YearPlanFile::subjectNames() const {
    QStringList names;
    for (const ExchangeTopic& t : topics) {
        if (!names.contains(t.fach)) names << t.fach;
    }
    for (const ExchangeDate& d : tests) {
        if (d.fach && !names.contains(*d.fach)) names << *d.fach;
    }
    return names;
}

// Weeks are written as bare ISO week numbers. The year is not stored with them;
// SchoolYearCalendar::mondayOf finds it again from the school year.
QString writeYearPlanFile(const QString& klasse, const QString& schuljahr, const QList<ExportTopic>& topics,
                          const QList<ExportDate>& tests, const QList<ExportDate>& dates) {
    Json root = Json::object();
    root["format"] = "mirvo-jahresplan";
    root["version"] = kFormatVersion;
    root["klasse"] = json::utf8(klasse);
    root["schuljahr"] = json::utf8(schuljahr);
    Json themen = Json::array();
    for (const ExportTopic& t : topics) {
        Json o = Json::object();
        o["fach"] = json::utf8(t.fach);
        o["titel"] = json::utf8(t.titel);
        o["von"] = isoWeekNumber(t.from);
        o["bis"] = isoWeekNumber(t.to);
        if (t.lernbereich) o["lernbereich"] = json::utf8(*t.lernbereich);
        themen.push_back(std::move(o));
    }
    Json proben = Json::array();
    for (const ExportDate& d : tests) {
        Json o = Json::object();
        // Both branches need the type Json. A null subject reads back as missing, so readDates
        // would report such a test instead of taking it.
        o["fach"] = d.fach ? Json(json::utf8(*d.fach)) : Json(nullptr);
        o["titel"] = json::utf8(d.titel);
        o["woche"] = isoWeekNumber(d.week);
        proben.push_back(std::move(o));
    }
    Json termine = Json::array();
    for (const ExportDate& d : dates) {
        Json o = Json::object();
        o["titel"] = json::utf8(d.titel);
        o["woche"] = isoWeekNumber(d.week);
        termine.push_back(std::move(o));
    }
    root["themen"] = std::move(themen);
    root["proben"] = std::move(proben);
    root["termine"] = std::move(termine);
    return json::write(root);
}

YearPlanFile readYearPlanFile(const QString& text) {
    // Takes everything from the first opening to the last closing brace, so a greeting or code
    // fence around the JSON does no harm. Braces in the surrounding text would be included and
    // make parsing fail.
    const qsizetype first = text.indexOf(u'{');
    const qsizetype last = text.lastIndexOf(u'}');
    if (first < 0 || last < first) {
        throw YearPlanFormatException(
            QStringLiteral("Im Text steht kein Jahresplan: Es fehlt das JSON in geschweiften Klammern."));
    }
    // A UTF-16 unit takes at least one byte in UTF-8, so a text with more units than maxBytes is
    // certainly too long and is refused before mid() copies it.
    if (last - first + 1 > kLimits.maxBytes) notValidJson(QStringLiteral("Der Text ist zu lang"));

    Json root;
    try {
        root = json::parseLimited(text.mid(first, last - first + 1), kLimits);
    } catch (const json::ParseError& e) {
        // Turns the parser's exception into the type used for the other format errors.
        // notValidJson does not return, so root is parsed from here on.
        notValidJson(parserReason(QString::fromUtf8(e.what())));
    }
    if (!root.is_object()) throw YearPlanFormatException(QStringLiteral("Der Jahresplan muss ein JSON-Objekt sein."));

    // Checked before any entry is read, so a newer file asks for an app update instead of yielding
    // a list of odd notes. A missing version, or one that is not a number, is accepted.
    const Json* version = field(root, "version");
    if (version && version->is_number()) {
        // Each kind of number is compared in its own type, so a huge value is not cut down first.
        // A version of 1.5 counts as newer than 1.
        const bool newer = version->is_number_unsigned()  ? version->get<std::uint64_t>() > kFormatVersion
                           : version->is_number_integer() ? version->get<std::int64_t>() > kFormatVersion
                                                          : version->get<double>() > kFormatVersion;
        if (newer) {
            throw YearPlanFormatException(QStringLiteral("Der Jahresplan ist im Format %1 geschrieben; diese Version "
                                                         "der App kennt nur Format %2. Bitte die App aktualisieren.")
                                              .arg(json::qstr(version->dump()))
                                              .arg(kFormatVersion));
        }
    }

    YearPlanFile file;
    // The readers append to the same problems list, so the order of these calls is the order of
    // the notes: topics, tests, dates.
    readTopics(list(root, "themen"), file);
    file.klasse = textOf(field(root, "klasse"));
    file.schuljahr = textOf(field(root, "schuljahr"));
    readDates(list(root, "proben"), QStringLiteral("Probe"), true, file.tests, file.problems);
    readDates(list(root, "termine"), QStringLiteral("Termin"), false, file.dates, file.problems);
    return file;
}

namespace {

// Lower case, and only a-z, ä, ö, ü, ß and digits kept.
QString plain(const QString& s) {
    // Makes spellings comparable: "Heimat- und Sachunterricht" becomes "heimatundsachunterricht",
    // which is how the alias list has it.
    QString out;
    for (const QChar c : s.toLower()) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'ä' || u == u'ö' || u == u'ü' || u == u'ß') {
            out += c;
        }
    }
    return out;
}

// The first member of each group is its key.
const QList<QStringList>& aliasGroups() {
    // Compared with the results of plain(), so members must be lower case without spaces or
    // punctuation. A name should stand in one group, because aliasKey takes the first that
    // contains it.
    static const QList<QStringList> groups = {
        {"mathe", "mathematik", "m", "ma"},
        {"deutsch", "d", "de"},
        {"hsu", "su", "sachunterricht", "heimatundsachunterricht", "sachkunde"},
        {"englisch", "english", "e", "en"},
        {"kunst", "ku", "bildendekunst"},
        {"musik", "mu"},
        {"sport", "sp"},
        {"werken", "werkentextilesgestalten", "wg"},
        {"religion", "reli", "rel", "kr", "er"},
    };
    return groups;
}

std::optional<QString> aliasKey(const QString& plainName) {
    for (const QStringList& group : aliasGroups()) {
        if (group.contains(plainName)) return group.first();
    }
    return std::nullopt;
}

// The one id the candidates stand for; none for no candidate or two different subjects.
std::optional<QString> only(const QList<const SubjectRef*>& candidates) {
    std::optional<QString> id;
    for (const SubjectRef* s : candidates) {
        // Repeated candidates with the same id do not count as a conflict.
        if (id && *id != s->id) return std::nullopt;
        id = s->id;
    }
    return id;
}

std::optional<QString> matchOne(const QString& name, const QList<SubjectRef>& subjects) {
    const QString p = plain(name);
    QList<const SubjectRef*> exact;
    for (const SubjectRef& s : subjects) {
        if (plain(s.title) == p) exact << &s;
    }
    // Exact matches settle it: if two subjects with different ids share the title, the result is
    // none and aliases are not tried.
    if (!exact.isEmpty()) return only(exact);

    const auto key = aliasKey(p);
    QList<const SubjectRef*> candidates;
    for (const SubjectRef& s : subjects) {
        const QString t = plain(s.title);
        // "Mathematik" finds "Mathe" through the common key, "Deutsch Lesen" finds "Deutsch" by
        // its beginning. Three characters are required for the latter, or a short name like "m"
        // would match every title that starts with it.
        if (key && aliasKey(t) == key) candidates << &s;
        else if (p.size() >= 3 && t.size() >= 3 && (t.startsWith(p) || p.startsWith(t))) candidates << &s;
    }
    return only(candidates);
}

}  // namespace

QHash<QString, std::optional<QString>> matchSubjects(const QStringList& names, const QList<SubjectRef>& subjects) {
    QHash<QString, std::optional<QString>> result;
    // Names without a clear match stay in the result with an empty value, so a caller can tell
    // them from names not asked for.
    for (const QString& name : names) result.insert(name, matchOne(name, subjects));
    return result;
}

QString yearPlanPrompt(const QString& klasse, const QString& schuljahr, const QList<PromptSubject>& subjects) {
    QStringList lines;
    for (const PromptSubject& s : subjects) {
        QString line = QStringLiteral("- ") + s.title;
        // Names the learning areas next to the subject, which lets the answer use them for
        // "lernbereich".
        if (!s.lernbereiche.isEmpty()) line += QStringLiteral(" (Lernbereiche: ") + s.lernbereiche.join(u"; ") + u')';
        lines << line;
    }
    // Without subjects a placeholder fills the gap, so the rule about the names to use does not
    // end in nothing.
    const QString faecher = lines.isEmpty() ? QStringLiteral("(noch keine angelegt)") : lines.join(u'\n');

    // Filled by concatenation: names go in exactly as they are.
    return QStringLiteral(
               "Wandle meinen Jahresplan (Stoffverteilung) in das folgende JSON-Format um. Antworte nur mit dem JSON.\n"
               "\n"
               "Regeln:\n"
               "- \"von\", \"bis\" und \"woche\" sind Kalenderwochen (KW) als Zahl, z. B. 40.\n"
               "- Ein Thema über mehrere Wochen steht einmal da, mit der ersten Woche in \"von\" und der letzten in "
               "\"bis\".\n"
               "- Hat ein Fach in einer Woche mehrere Themen, steht jedes als eigenes Thema da.\n"
               "- \"lernbereich\" ist optional: die Nummer oder der Buchstabe des Lernbereichs, wenn mein Plan ihn "
               "nennt.\n"
               "- \"proben\" sind Leistungsnachweise mit Fach, \"termine\" alles andere ohne Fach (Wandertag, "
               "Elternabend, probenfrei …).\n"
               "- Ferien gehören nicht hinein; die kennt die App selbst.\n"
               "- Verwende für \"fach\" genau diese Namen, soweit sie passen:\n") +
           faecher +
           QStringLiteral(
               "\n"
               "- Schreibe keine Namen der Schule, von Lehrkräften oder von Kindern in den Plan.\n"
               "\n"
               "Format:\n"
               "{\n"
               "  \"format\": \"mirvo-jahresplan\",\n"
               "  \"version\": 1,\n"
               "  \"klasse\": \"") +
           klasse + QStringLiteral("\",\n  \"schuljahr\": \"") + schuljahr +
           QStringLiteral(
               "\",\n"
               "  \"themen\": [\n"
               "    { \"fach\": \"Deutsch\", \"titel\": \"Unfallbericht schreiben\", \"von\": 40, \"bis\": 41, "
               "\"lernbereich\": \"3\" },\n"
               "    { \"fach\": \"HSU\", \"titel\": \"Wasser\", \"von\": 39, \"bis\": 43 }\n"
               "  ],\n"
               "  \"proben\": [\n"
               "    { \"fach\": \"Mathe\", \"titel\": \"Probe 1\", \"woche\": 41 }\n"
               "  ],\n"
               "  \"termine\": [\n"
               "    { \"titel\": \"Wandertag\", \"woche\": 38 }\n"
               "  ]\n"
               "}\n"
               "\n"
               "Hier ist mein Jahresplan:\n");
}
