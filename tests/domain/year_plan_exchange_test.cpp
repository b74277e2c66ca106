/*
 * Exercises the year-plan exchange format: writeYearPlanFile turns dates into calendar-week JSON,
 * readYearPlanFile turns text back into a YearPlanFile, matchSubjects maps subject names to ids,
 * and yearPlanPrompt builds the German instructions that ask for such JSON. Reading fails on two
 * levels: a text that cannot be read as a whole throws YearPlanFormatException, while a bad entry
 * is dropped and leaves one line in problems. German messages are compared literally, so new
 * wording in the reader must be repeated here. The tests share only the two helpers below and no
 * state, so they can run in any order.
 */
#include "domain/year_plan_exchange.h"

#include "year_plan_printers.h"

#include <gtest/gtest.h>

namespace {

// Turns both outcomes into a string, so a case can check success and failure with the same
// EXPECT_EQ. Only YearPlanFormatException is caught; another exception type escapes and makes
// GoogleTest fail the test.
QString messageOf(const QString& text) {
    try {
        readYearPlanFile(text);
    } catch (const YearPlanFormatException& e) {
        return e.message();
    }
    return QStringLiteral("(read without error)");
}

// Decodes explicitly as UTF-8, because the literals hold umlauts and German quotation marks.
QString s(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

TEST(YearPlanWriter, WritesTheExchangeFileWithTwoBlankIndentation) {
    // The whole text is compared, so key order, indentation, the unescaped German quotation marks
    // and the lack of a final newline are all fixed. 29 September 2025 lies in ISO week 40 and 6
    // October in week 41. The test on 8 October, a Wednesday, also gives 41, so a date need not be
    // a Monday. An empty list is still written, as [].
    const QString text =
        writeYearPlanFile(s("3a"), s("2025/2026"),
                          {{s("Deutsch"), DateTime::utcMidnight(2025, 9, 29), s("3"), s("Unfallbericht „schreiben“"),
                            DateTime::utcMidnight(2025, 10, 6)}},
                          {{s("Mathe"), s("Probe 1"), DateTime::utcMidnight(2025, 10, 8)}}, {});
    EXPECT_EQ(text, s(R"({
  "format": "mirvo-jahresplan",
  "version": 1,
  "klasse": "3a",
  "schuljahr": "2025/2026",
  "themen": [
    {
      "fach": "Deutsch",
      "titel": "Unfallbericht „schreiben“",
      "von": 40,
      "bis": 41,
      "lernbereich": "3"
    }
  ],
  "proben": [
    {
      "fach": "Mathe",
      "titel": "Probe 1",
      "woche": 41
    }
  ],
  "termine": []
})"));
}

TEST(YearPlanWriter, RoundTripKeepsEntriesAndCalendarWeeks) {
    // The dates straddle the turn of the year: Monday 29 December 2025 already belongs to ISO week
    // 1 of 2026, and 12 January is week 3. The topic therefore comes back as 1 to 3, not as 53 to
    // 3. Days are lost on the way: Friday 19 September returns only as week 38. The quotes in the
    // class name check the escaping.
    const QString text = writeYearPlanFile(
        s("4b \"Füchse\""), QString(),
        {{s("HSU"), DateTime::utcMidnight(2025, 12, 29), std::nullopt, s("Wasser"), DateTime::utcMidnight(2026, 1, 12)},
         {s("Deutsch"), DateTime::utcMidnight(2026, 3, 2), s("B"), s("Gedichte"), DateTime::utcMidnight(2026, 3, 2)}},
        {{s("Mathe"), s("Probe 1"), DateTime::utcMidnight(2026, 2, 4)}},
        {{std::nullopt, s("Wandertag"), DateTime::utcMidnight(2025, 9, 19)}});
    const YearPlanFile file = readYearPlanFile(text);

    EXPECT_EQ(file.klasse, s("4b \"Füchse\""));
    EXPECT_EQ(file.schuljahr, std::nullopt);  // written as "", read as absent
    // ASSERT instead of EXPECT, since the lines below index into the list and must not run when it
    // is shorter.
    ASSERT_EQ(file.topics.size(), 2);
    EXPECT_EQ(file.topics[0].fach, s("HSU"));
    EXPECT_EQ(file.topics[0].titel, s("Wasser"));
    EXPECT_EQ(file.topics[0].from, WeekRef::calendar(1));
    EXPECT_EQ(file.topics[0].to, WeekRef::calendar(3));
    EXPECT_EQ(file.topics[0].lernbereich, std::nullopt);
    EXPECT_EQ(file.topics[1].from, WeekRef::calendar(10));
    EXPECT_EQ(file.topics[1].to, WeekRef::calendar(10));
    EXPECT_EQ(file.topics[1].lernbereich, s("B"));
    ASSERT_EQ(file.tests.size(), 1);
    EXPECT_EQ(file.tests[0].fach, s("Mathe"));
    EXPECT_EQ(file.tests[0].week, WeekRef::calendar(6));
    ASSERT_EQ(file.dates.size(), 1);
    EXPECT_EQ(file.dates[0].fach, std::nullopt);
    EXPECT_EQ(file.dates[0].titel, s("Wandertag"));
    EXPECT_EQ(file.dates[0].week, WeekRef::calendar(38));
    EXPECT_TRUE(file.problems.isEmpty());
    EXPECT_TRUE(file.subjectIds.isEmpty());
}

TEST(YearPlanReader, WholeTextFailuresHaveTheirGermanMessages) {
    const QString noJson = s("Im Text steht kein Jahresplan: Es fehlt das JSON in geschweiften Klammern.");
    const QString syntax = s("Der Jahresplan ist kein gültiges JSON: ");
    const struct {
        const char* text;
        QString message;
        // Set where the parser's own detail follows the fixed German start, so that only the start
        // can be compared.
        bool prefixOnly;
    } cases[] = {
        {"", noJson, false},
        {"Hier ist nichts.", noJson, false},
        {"} und dann {", noJson, false},
        {"{\"themen\": [}", syntax, true},
        {"Erst {\"a\": 1} und dann {\"b\": 2}", syntax, true},
        {"{\"version\": 1e400}", syntax, true},
        {"{\"a\": \"\\ud800\"}", syntax, true},
        {"{\"version\": 2}",
         s("Der Jahresplan ist im Format 2 geschrieben; diese Version der App kennt nur Format 1. Bitte die App "
           "aktualisieren."),
         false},
        {"{\"version\": 2.0}",
         s("Der Jahresplan ist im Format 2.0 geschrieben; diese Version der App kennt nur Format 1. Bitte die App "
           "aktualisieren."),
         false},
        {"{\"version\": 1.5, \"format\": \"mirvo-jahresplan\"}",
         s("Der Jahresplan ist im Format 1.5 geschrieben; diese Version der App kennt nur Format 1. Bitte die App "
           "aktualisieren."),
         false},
    };
    for (const auto& c : cases) {
        const QString message = messageOf(s(c.text));
        if (c.prefixOnly) {
            EXPECT_TRUE(message.startsWith(c.message)) << c.text << " -> " << message.toStdString();
            EXPECT_TRUE(message.endsWith(u'.')) << c.text;
            // The JSON library starts its exception texts with this tag; it must be stripped
            // before the message reaches a user.
            EXPECT_FALSE(message.contains(s("json.exception"))) << message.toStdString();
        } else {
            EXPECT_EQ(message, c.message) << c.text;
        }
    }
    // Whatever stands around the braces is cut off, so the slice read is always an object.
    EXPECT_EQ(messageOf(s("{}")), s("(read without error)"));
    EXPECT_EQ(messageOf(s("[{}]")), s("(read without error)"));
}

TEST(YearPlanReader, RefusesHugeAndDeepInputCleanly) {
    // Apart from its length this is well-formed JSON, and a "themen" that is no list would be
    // tolerated, so only the size limit can refuse it.
    const QString huge = s("{\"themen\": \"") + QString(50 * 1024 * 1024, u'x') + s("\"}");
    EXPECT_EQ(messageOf(huge), s("Der Jahresplan ist kein gültiges JSON: Der Text ist zu lang."));

    // The brackets are balanced, so the nesting depth is the only reason to refuse. Without a
    // depth limit, recursive handling of 10000 levels could exhaust the stack.
    const QString deep = s("{\"themen\": ") + QString(10000, u'[') + QString(10000, u']') + s("}");
    EXPECT_EQ(messageOf(deep), s("Der Jahresplan ist kein gültiges JSON: Der Text ist zu tief verschachtelt."));

    // An object directly inside an object lacks its key, so this text is both too deep and
    // malformed. Which of the two is reported is left open; only the common start is checked.
    const QString deepObjects = QString(10000, u'{') + QString(10000, u'}');
    EXPECT_TRUE(messageOf(deepObjects).startsWith(s("Der Jahresplan ist kein gültiges JSON: ")));
}

TEST(YearPlanReader, ReadsTheJsonInsideAChatAnswer) {
    const QString answer = s("Gern! Hier ist dein Jahresplan:\n\n```json\n"
                             "{\"themen\": [{\"fach\": \"Mathe\", \"titel\": \"Zahlen bis 100\", \"von\": 38}]}\n"
                             "```\n\nSag Bescheid, wenn du Änderungen brauchst {gern}.");
    // The closing sentence's "}" would end the slice too late; without it the prose around the JSON is ignored.
    EXPECT_TRUE(messageOf(answer).startsWith(s("Der Jahresplan ist kein gültiges JSON: ")));

    // Here the last "}" is the one that closes the JSON, so the slice ends in the right place and
    // the code fence falls outside it.
    const QString polite = s("Gern! Hier ist dein Jahresplan:\n\n```json\n"
                             "{\"themen\": [{\"fach\": \"Mathe\", \"titel\": \"Zahlen bis 100\", \"von\": 38}]}\n"
                             "```\n\nSag Bescheid, wenn du Änderungen brauchst.");
    const YearPlanFile file = readYearPlanFile(polite);
    ASSERT_EQ(file.topics.size(), 1);
    EXPECT_EQ(file.topics[0].titel, s("Zahlen bis 100"));
    EXPECT_EQ(file.topics[0].from, WeekRef::calendar(38));
    EXPECT_EQ(file.klasse, std::nullopt);
}

TEST(YearPlanReader, LenientHeaderAndValues) {
    // No format, no version, a version as text, lists that are no lists.
    const YearPlanFile file = readYearPlanFile(s(R"({
      "version": "2",
      "klasse": 5,
      "schuljahr": "  ",
      "themen": {"fach": "Mathe"},
      "proben": null,
      "termine": [
        {"titel": "Elternabend", "fach": "Mathe", "schulwoche": 3},
        {"titel": 40.0, "woche": "KW 40-42"},
        {"titel": "  Fasching ", "woche": 12.0}
      ]
    })"));
    // A number where text is expected is taken as its text. The version "2" given as a string is
    // not refused, unlike the number 2 in the cases further up.
    EXPECT_EQ(file.klasse, s("5"));
    EXPECT_EQ(file.schuljahr, std::nullopt);
    // An object or null in place of a list reads as an empty list and adds no problem line.
    EXPECT_TRUE(file.topics.isEmpty());
    EXPECT_TRUE(file.tests.isEmpty());
    ASSERT_EQ(file.dates.size(), 3);
    EXPECT_EQ(file.dates[0].fach, std::nullopt);  // an event's subject is ignored
    EXPECT_EQ(file.dates[0].week, WeekRef::school(3));
    // A numeric title keeps the spelling of the source, 40.0 and not 40, whereas a week of 12.0 is
    // read as the whole number 12.
    EXPECT_EQ(file.dates[1].titel, s("40.0"));
    // From a range given as text only the first number counts: "KW 40-42" is week 40.
    EXPECT_EQ(file.dates[1].week, WeekRef::calendar(40));
    EXPECT_EQ(file.dates[2].titel, s("Fasching"));
    EXPECT_EQ(file.dates[2].week, WeekRef::calendar(12));
    EXPECT_TRUE(file.problems.isEmpty());
}

TEST(YearPlanReader, WeeksOfTopics) {
    // A calendar week must be a whole number from 1 to 53. If "von" is unusable, "von_schulwoche"
    // steps in: 0 with school week 3 gives school week 3. A missing or unusable end falls back to
    // the start, so 40 with 99 is the single week 40. School weeks are not capped at 53, as
    // 9007199254740992 (2 to the power 53) shows. 1e19 and 18446744073709551615 lie above the
    // signed 64-bit range and must be refused, not wrapped to another number.
    const struct {
        const char* topic;
        // An empty "from" marks a topic that must be dropped; "to" is then not looked at.
        std::optional<WeekRef> from, to;
    } cases[] = {
        {R"("von": "KW 40")", WeekRef::calendar(40), WeekRef::calendar(40)},
        {R"("von": 40, "bis": 42)", WeekRef::calendar(40), WeekRef::calendar(42)},
        {R"("von": 0, "von_schulwoche": 3)", WeekRef::school(3), WeekRef::school(3)},
        {R"("von_schulwoche": "3.", "bis_schulwoche": 5)", WeekRef::school(3), WeekRef::school(5)},
        {R"("von": 44, "bis": 40)", WeekRef::calendar(44), WeekRef::calendar(40)},  // the import orders them
        {R"("von": 40, "bis": 99)", WeekRef::calendar(40), WeekRef::calendar(40)},  // invalid end: one week
        {R"("von": 40, "bis": 41.5)", WeekRef::calendar(40), WeekRef::calendar(40)},
        {R"("von": 53)", WeekRef::calendar(53), WeekRef::calendar(53)},
        {R"("von": "40-42")", WeekRef::calendar(40), WeekRef::calendar(40)},
        {R"("von": "KW 0040")", WeekRef::calendar(40), WeekRef::calendar(40)},
        {R"("von_schulwoche": 9007199254740992.0)", WeekRef::school(9007199254740992), WeekRef::school(9007199254740992)},
        {R"("von": 54)", std::nullopt, std::nullopt},
        {R"("von": -3)", std::nullopt, std::nullopt},
        {R"("von": 1e19)", std::nullopt, std::nullopt},
        {R"("von": 18446744073709551615)", std::nullopt, std::nullopt},
        {R"("von": "KW 99999999999999999999")", std::nullopt, std::nullopt},
        {R"("von": "KW")", std::nullopt, std::nullopt},
        {R"("von": true)", std::nullopt, std::nullopt},
        {R"("von": [40])", std::nullopt, std::nullopt},
        {R"("von_schulwoche": 0)", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const QString text = s(R"({"themen": [{"fach": "Mathe", "titel": "Titel", )") + s(c.topic) + s("}]}");
        const YearPlanFile file = readYearPlanFile(text);
        if (!c.from) {
            EXPECT_TRUE(file.topics.isEmpty()) << c.topic;
            // An unusable week gives the same line as an absent one, and there is exactly one line
            // per dropped topic.
            EXPECT_EQ(file.problems, QStringList{s("Thema 1 („Titel“): Es fehlt die Woche.")}) << c.topic;
            continue;
        }
        ASSERT_EQ(file.topics.size(), 1) << c.topic;
        EXPECT_EQ(file.topics[0].from, *c.from) << c.topic;
        EXPECT_EQ(file.topics[0].to, *c.to) << c.topic;
    }
}

TEST(YearPlanReader, ProblemLinesPerEntry) {
    const YearPlanFile file = readYearPlanFile(s(R"({
      "themen": [
        "Mathe Woche 40",
        {},
        {"titel": "Wasser", "von": 40},
        {"fach": "HSU", "von": 40},
        {"fach": true, "titel": "Wald", "von": 41},
        {"fach": 5, "titel": "Zahlen", "von": 41, "lernbereich": "  "},
        {"fach": "Deutsch", "titel": "Lesen", "lernbereich": 2},
        {"fach": "Deutsch", "titel": "Lesen", "von": 42, "lernbereich": 2}
      ],
      "proben": [
        {},
        {"fach": "Mathe", "woche": 41},
        {"titel": "Diktat", "fach": "Deutsch"},
        {"titel": "Diktat", "woche": 41},
        17,
        {"titel": "Diktat", "fach": "Deutsch", "woche": 41}
      ],
      "termine": [
        [],
        {"woche": 41},
        {"titel": "Wandertag"},
        {"titel": "Wandertag", "woche": 38}
      ]
    })"));
    // Each dropped entry gives one line, for the first thing found missing: an empty topic is
    // reported for its subject, an empty test for its title. Numbers start at 1 in each list and
    // count positions including dropped entries, so the first "Lesen" is topic 7. The title is
    // added once it is known. The extra parentheses keep the macro from splitting the list at its
    // commas.
    EXPECT_EQ(file.problems, (QStringList{
                                 s("Thema 1: kein Eintrag mit Fach, Titel und Wochen."),
                                 s("Thema 2: Es fehlt das Fach."),
                                 s("Thema 3 („Wasser“): Es fehlt das Fach."),
                                 s("Thema 4: Es fehlt der Titel."),
                                 s("Thema 5 („Wald“): Es fehlt das Fach."),
                                 s("Thema 7 („Lesen“): Es fehlt die Woche."),
                                 s("Probe 1: Es fehlt der Titel."),
                                 s("Probe 2: Es fehlt der Titel."),
                                 s("Probe 3 („Diktat“): Es fehlt die Woche."),
                                 s("Probe 4 („Diktat“): Es fehlt das Fach."),
                                 s("Probe 5: kein Eintrag mit Titel und Woche."),
                                 s("Termin 1: kein Eintrag mit Titel und Woche."),
                                 s("Termin 2: Es fehlt der Titel."),
                                 s("Termin 3 („Wandertag“): Es fehlt die Woche."),
                             }));
    ASSERT_EQ(file.topics.size(), 2);
    // Topics 6 and 8 survive. The number 5 is accepted as a subject name while true is treated as
    // missing, and a blank "lernbereich" counts as absent without dropping the topic.
    EXPECT_EQ(file.topics[0].fach, s("5"));
    EXPECT_EQ(file.topics[0].lernbereich, std::nullopt);
    EXPECT_EQ(file.topics[1].lernbereich, s("2"));
    ASSERT_EQ(file.tests.size(), 1);
    EXPECT_EQ(file.tests[0].fach, s("Deutsch"));
    ASSERT_EQ(file.dates.size(), 1);
}

TEST(YearPlanFile, SubjectNamesInOrderOfFirstAppearance) {
    const YearPlanFile file = readYearPlanFile(s(R"({
      "themen": [{"fach": "Mathe", "titel": "a", "von": 1}, {"fach": "Deutsch", "titel": "b", "von": 1},
                 {"fach": "Mathe", "titel": "c", "von": 2}],
      "proben": [{"fach": "Sport", "titel": "d", "woche": 3}, {"fach": "Deutsch", "titel": "e", "woche": 3}],
      "termine": [{"fach": "Musik", "titel": "f", "woche": 3}]
    })"));
    // Topics are walked before tests and repeats are skipped. "Musik" is missing because it stands
    // only on an event.
    EXPECT_EQ(file.subjectNames(), (QStringList{"Mathe", "Deutsch", "Sport"}));
}

TEST(WeekRef, TextForm) {
    EXPECT_EQ(WeekRef::calendar(40).text(), s("KW 40"));
    EXPECT_EQ(WeekRef::school(3).text(), s("3. Schulwoche"));
}

TEST(MatchSubjects, ExactAliasAndPrefix) {
    const QList<SubjectRef> klasse = {{"m", "Mathe"},     {"d", "Deutsch"}, {"h", "HSU"},
                                      {"e", "Englisch"},  {"k", "Kunst"},   {"re", "Religion ev"},
                                      {"rk", "Religion kath"}, {"s", "Sport"}, {"s", "Sport"}};
    const struct {
        const char* name;
        // Empty both when nothing fits and when several different subjects fit; the caller cannot
        // tell the two apart.
        std::optional<QString> id;
    } cases[] = {
        {"Mathematik", "m"},
        {"mathe", "m"},
        {"M", "m"},
        {"Heimat- und Sachunterricht", "h"},
        {"Sachunterricht", "h"},
        {"Engl.", "e"},
        {"English", "e"},
        {"Ku", "k"},
        {"Religion", std::nullopt},  // both religion subjects fit
        {"Religion ev.", "re"},
        {"Sport", "s"},  // the same subject offered twice counts once
        {"Spo", "s"},
        {"Mu", std::nullopt},
        {"Musik", std::nullopt},
        {"De", "d"},
        {"Deu", "d"},
        {"", std::nullopt},
    };
    // The names are all matched in one call, as a list built on the spot from the table.
    const auto result = matchSubjects([&] {
        QStringList names;
        for (const auto& c : cases) names << s(c.name);
        return names;
    }(), klasse);
    for (const auto& c : cases) {
        // Needed before the lookup: on this const Qt container, operator[] gives a default value
        // for a missing key, which would look the same as a name without a match.
        ASSERT_TRUE(result.contains(s(c.name))) << c.name;
        EXPECT_EQ(result[s(c.name)], c.id) << c.name;
    }

    // An exact match decides even when it is ambiguous: aliases and prefixes are not tried.
    EXPECT_EQ(matchSubjects({"Mathe"}, {{"a", "Mathe"}, {"b", "MATHE!"}, {"c", "Mathematik"}})["Mathe"], std::nullopt);
    // "Mathematik" also reaches a subject called "Mathe", as the table above shows, but the single
    // exact match wins before that is considered.
    EXPECT_EQ(matchSubjects({"Mathematik"}, {{"a", "Mathe"}, {"c", "Mathematik"}})["Mathematik"], s("c"));
    // Short names only match by alias, not by prefix.
    EXPECT_EQ(matchSubjects({"Ma"}, {{"x", "Malen"}})["Ma"], std::nullopt);
    // Plain forms that are empty only match each other.
    EXPECT_EQ(matchSubjects({"--"}, {{"x", "Mathe"}, {"y", "..."}})["--"], s("y"));
    // Without subjects to choose from, each name asked for still gets its entry, with an empty id.
    EXPECT_EQ(matchSubjects({"Mathe", "Deutsch"}, {})["Mathe"], std::nullopt);
    EXPECT_EQ(matchSubjects({"Mathe", "Deutsch"}, {}).size(), 2);
}

TEST(YearPlanPrompt, ExactText) {
    const QString expected = s(R"(Wandle meinen Jahresplan (Stoffverteilung) in das folgende JSON-Format um. Antworte nur mit dem JSON.

Regeln:
- "von", "bis" und "woche" sind Kalenderwochen (KW) als Zahl, z. B. 40.
- Ein Thema über mehrere Wochen steht einmal da, mit der ersten Woche in "von" und der letzten in "bis".
- Hat ein Fach in einer Woche mehrere Themen, steht jedes als eigenes Thema da.
- "lernbereich" ist optional: die Nummer oder der Buchstabe des Lernbereichs, wenn mein Plan ihn nennt.
- "proben" sind Leistungsnachweise mit Fach, "termine" alles andere ohne Fach (Wandertag, Elternabend, probenfrei …).
- Ferien gehören nicht hinein; die kennt die App selbst.
- Verwende für "fach" genau diese Namen, soweit sie passen:
- Mathe (Lernbereiche: 1 Zahlen und Operationen; 2 Raum und Form)
- Kunst
- Schreibe keine Namen der Schule, von Lehrkräften oder von Kindern in den Plan.

Format:
{
  "format": "mirvo-jahresplan",
  "version": 1,
  "klasse": "3a "Bären"",
  "schuljahr": "2025/2026",
  "themen": [
    { "fach": "Deutsch", "titel": "Unfallbericht schreiben", "von": 40, "bis": 41, "lernbereich": "3" },
    { "fach": "HSU", "titel": "Wasser", "von": 39, "bis": 43 }
  ],
  "proben": [
    { "fach": "Mathe", "titel": "Probe 1", "woche": 41 }
  ],
  "termine": [
    { "titel": "Wandertag", "woche": 38 }
  ]
}

Hier ist mein Jahresplan:
)");
    // Each subject is given as its list of areas followed by its name. Areas are joined with "; "
    // in parentheses, and a subject without areas appears as the bare name.
    EXPECT_EQ(yearPlanPrompt(s("3a \"Bären\""), s("2025/2026"),
                             {{{"1 Zahlen und Operationen", "2 Raum und Form"}, "Mathe"}, {{}, "Kunst"}}),
              expected);

    // The values look like QString::arg placeholders. If they were filled in by chained arg calls,
    // the second call would replace the "%1" just inserted as class name; they must come out
    // unchanged.
    const QString empty = yearPlanPrompt(s("%1"), s("%2"), {});
    EXPECT_TRUE(empty.contains(s("passen:\n(noch keine angelegt)\n- Schreibe")));
    EXPECT_TRUE(empty.contains(s("\"klasse\": \"%1\",\n  \"schuljahr\": \"%2\",\n")));
}
