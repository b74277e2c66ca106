/*
 * Tests the reading half of the import without a database. First come the static readers that take
 * one value out of a JSON object and answer a wrong type with a default or nothing, then a run
 * that collects rows, counts and handed-out ids in memory. A run carries state from call to call
 * (ids in use, a running number per kind, counts), so the order of calls within a test is part of
 * what it expects. Broken JSON is the case that throws; mistyped JSON is read with defaults.
 */
#include "data/services/import/uwp_import_run.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using uwp::ImportRun;

namespace {

// A malformed literal throws here, so a typing error in a test cannot pass for an absent value.
Json object(const char* text) { return Json::parse(text); }

// Six digits get the opaque alpha FF in front, eight are taken as alpha, red, green, blue; blanks
// around them and one leading "#" are dropped. "0x3366CC" and "zz3366cc" are eight characters
// long, so checking the length alone would not refuse them.
TEST(UwpValueReaders, Colour) {
    const std::pair<const char*, std::optional<qint64>> cases[] = {
        {R"({"HexColor": "#3366CC"})", 0xFF3366CC},  {R"({"HexColor": "FF3366CC"})", 0xFF3366CC},
        {R"({"HexColor": " #80FF0000 "})", 0x80FF0000}, {R"({"HexColor": "#ABC"})", std::nullopt},
        {R"({"HexColor": "zz3366cc"})", std::nullopt}, {R"({"HexColor": "##3366CC"})", std::nullopt},
        {R"({"HexColor": "0x3366CC"})", std::nullopt}, {R"({"HexColor": ""})", std::nullopt},
        {R"({"HexColor": 3355647})", std::nullopt},    {R"({})", std::nullopt},
    };
    for (const auto& [json, colour] : cases) EXPECT_EQ(ImportRun::_color(object(json)), colour) << json;
}

// Fractions are cut towards zero, and the result must fit into 32 signed bits. The cut comes
// before the range check: -2147483648.7 becomes -2147483648 and is still taken.
// 18446744073709551615 must be refused as the large number it is, since turned into a signed
// 64-bit value it would be -1 and pass.
TEST(UwpValueReaders, Number) {
    const std::pair<const char*, std::optional<qint64>> cases[] = {
        {R"({"n": 3.9})", 3},
        {R"({"n": -3.9})", -3},
        {R"({"n": 37})", 37},
        {R"({"n": 2147483647})", 2147483647},
        {R"({"n": -2147483648})", -2147483648LL},
        {R"({"n": -2147483648.7})", -2147483648LL},
        {R"({"n": 2147483648})", std::nullopt},
        {R"({"n": 18446744073709551615})", std::nullopt},
        {R"({"n": -9223372036854775808})", std::nullopt},
        {R"({"n": 1e300})", std::nullopt},
        {R"({"n": -1e300})", std::nullopt},
        {R"({"n": "3"})", std::nullopt},
        {R"({"n": true})", std::nullopt},
        {R"({"n": null})", std::nullopt},
        {R"({})", std::nullopt},
    };
    for (const auto& [json, number] : cases) EXPECT_EQ(ImportRun::_number(object(json), "n"), number) << json;
}

TEST(UwpValueReaders, CalendarDayAsWritten) {
    // The result is midnight UTC of the written day. The offset is ignored in both directions:
    // 23:30 at -05:00 is already 04:30 on 12 September in UTC, yet the 11th is expected. 30
    // February is refused instead of rolling over into March.
    const DateTime sept11 = DateTime::utcMidnight(2023, 9, 11);
    const std::pair<const char*, std::optional<DateTime>> cases[] = {
        {R"({"Datum": "2023-09-11"})", sept11},
        {R"({"Datum": "2023-09-11T00:00:00"})", sept11},
        // The date as written, not the UTC instant (which would be 10 September).
        {R"({"Datum": "2023-09-11T00:00:00+02:00"})", sept11},
        {R"({"Datum": "2023-09-11T23:30:00-05:00"})", sept11},
        {R"({"Datum": "2023-09-11T00:00:00Z"})", sept11},
        {R"({"Datum": "11.09.2023"})", std::nullopt},
        {R"({"Datum": "2023-02-30"})", std::nullopt},
        {R"({"Datum": 1694390400000})", std::nullopt},
        {R"({})", std::nullopt},
    };
    for (const auto& [json, day] : cases) {
        const auto read = ImportRun::_dateTime(object(json));
        EXPECT_EQ(read, day) << json;
        // Checked apart from the value: a day kept in UTC does not move with the time zone of the
        // machine.
        if (read) {
            EXPECT_TRUE(read->isUtc());
        }
    }
}

TEST(UwpValueReaders, TextFlagContentAndShapes) {
    // One object with a key for each case: " a b " shows that the outer blanks go and the inner
    // one stays, and 5 stands for a wrong type.
    const Json e = object(R"({"t": " a b ", "n": 5, "f": false, "s": "true", "hier": " Hier Inhalt ",
                               "einheit": "Einheit Inhalt...", "zeilen": "a\r\nb\rc", "l": {"x": 1}, "m": [1]})");
    EXPECT_EQ(ImportRun::_text(e, "t"), u"a b"_s);
    EXPECT_EQ(ImportRun::_text(e, "n"), u""_s);
    EXPECT_EQ(ImportRun::_text(e, "fehlt"), u""_s);
    EXPECT_EQ(ImportRun::_textOrNull(e, "t"), u"a b"_s);
    // Tells "no text" from an empty text, which _text cannot.
    EXPECT_EQ(ImportRun::_textOrNull(e, "n"), std::nullopt);
    // A stored false wins over the default true.
    EXPECT_FALSE(ImportRun::_flag(e, "f", true));
    EXPECT_TRUE(ImportRun::_flag(e, "s", true));  // a string is no flag: the default
    EXPECT_FALSE(ImportRun::_flag(e, "fehlt"));
    // The filler texts of empty fields count as no content, here even with blanks around them.
    EXPECT_EQ(ImportRun::_content(e, "hier"), u""_s);
    EXPECT_EQ(ImportRun::_content(e, "einheit"), u""_s);
    // CR LF becomes one line break, not two, and a lone CR becomes one as well.
    EXPECT_EQ(ImportRun::_content(e, "zeilen"), u"a\nb\nc"_s);
    // A wrong shape gives an empty container of the wanted shape, so callers can loop over it
    // without a check.
    EXPECT_TRUE(ImportRun::_asList(e.at("l")).empty());
    EXPECT_TRUE(ImportRun::_asList(e.at("l")).is_array());
    EXPECT_TRUE(ImportRun::_asMap(e.at("m")).empty());
    EXPECT_TRUE(ImportRun::_asMap(e.at("m")).is_object());
    // Readers on a value that is no object see every key as absent.
    EXPECT_EQ(ImportRun::_text(Json("x"), "t"), u""_s);
}

TEST(UwpImportRun, IdsKeptDerivedAndRetried) {
    // The expected ids below depend on the order of these calls, because the running number is
    // part of the name each derived id is made from.
    ImportRun run(DateTime::local(2025, 10, 1, 14));
    EXPECT_EQ(run._allocateId(u"s-1"_s, u"Stunden"_s), u"s-1"_s);
    // A duplicate: UUID version 5 of "Stunden/s-1/1" in the import's namespace, counted.
    EXPECT_EQ(run._allocateId(u"s-1"_s, u"Stunden"_s), u"a4263475-8787-547e-899c-694a56fd679f"_s);
    // Empty and nil ids are derived silently; the running number goes on per kind.
    EXPECT_EQ(run._allocateId(u""_s, u"Stunden"_s), u"ad771397-35a8-5ad1-b700-7219e9a9bd29"_s);
    EXPECT_EQ(run._allocateId(u"00000000-0000-0000-0000-000000000000"_s, u"Stunden"_s),
              u"87a37956-006e-539f-86fc-f964a296d411"_s);
    // Ids are unique per kind only.
    EXPECT_EQ(run._allocateId(u"s-1"_s, u"Einheiten"_s), u"s-1"_s);
    // Only the repeated "s-1" counts as a duplicate. The two ids derived silently used up the
    // numbers 2 and 3 but are not reported.
    EXPECT_EQ(run.duplicateIds, (QList<std::pair<QString, int>>{{u"Stunden"_s, 1}}));

    // A derived id that the kind has handed out already is passed over.
    run._allocateId(u"c65e6fc6-e361-54d6-99a7-61be70eadc0d"_s, u"Faecher"_s);  // what "Faecher//1" gives
    EXPECT_EQ(run._allocateId(u""_s, u"Faecher"_s), u"30ede3b1-ead3-5890-9161-f5336581677c"_s);
    // One call used two numbers: 1 gave the id that was already taken, 2 gave a free one.
    EXPECT_EQ(run.nameCounters.value(u"Faecher"_s), 2);
}

TEST(UwpImportRun, ReferencesDroppedOrAbsent) {
    ImportRun run(DateTime::local(2025, 10, 1, 14));
    // An id counts as dropped only if it names something and that is not in this set: "b", trimmed
    // from " b ", raises the counter to 1. Empty, missing and mistyped values mean there was no
    // reference, so the counter stays there.
    const QSet<QString> known = {u"a"_s};
    int dropped = 0;
    const Json e = object(R"({"da": "a", "weg": " b ", "leer": "", "nil": "00000000-0000-0000-0000-000000000000", "zahl": 7})");
    EXPECT_EQ(run._reference(e, "da", known, dropped), u"a"_s);
    EXPECT_EQ(run._reference(e, "weg", known, dropped), std::nullopt);
    EXPECT_EQ(dropped, 1);
    for (const char* absent : {"leer", "nil", "zahl", "fehlt"}) EXPECT_EQ(run._reference(e, absent, known, dropped), std::nullopt);
    EXPECT_EQ(dropped, 1);
}

TEST(UwpImportRun, MaterialKeepsItsIndexGaps) {
    ImportRun run(DateTime::local(2025, 10, 1, 14));
    run._readMaterial(Json::parse(R"([{"Id": "m1", "Material": "Schere"}, {"Material": " "}, "kein Objekt",
                                      {"Id": "m1", "Material": "Kleber", "Erledigt": true}])"),
                      u"s"_s, std::nullopt);
    // Stops the test here if the size is wrong, since the lines below index into the list.
    ASSERT_EQ(run.materialItems.size(), 2u);
    EXPECT_EQ(run.materialItems[0].sortIndex.value(), 0);
    EXPECT_EQ(run.materialItems[0].id.value(), u"m1"_s);
    // The entry is the fourth of the array. The blank one and the text before it give no row but
    // keep their places 1 and 2.
    EXPECT_EQ(run.materialItems[1].sortIndex.value(), 3);
    EXPECT_TRUE(run.materialItems[1].erledigt.value());
    // "m1" was used by the first entry, so the second gets a derived id.
    EXPECT_NE(run.materialItems[1].id.value(), u"m1"_s);
    // A material belongs to a lesson or to a week entry; the side that was not passed stays null.
    EXPECT_EQ(run.materialItems[1].stundeId.value(), u"s"_s);
    EXPECT_EQ(run.materialItems[1].wochenplanItemId.value(), std::nullopt);
    EXPECT_EQ(run.counts, (QList<std::pair<QString, int>>{{u"MaterialItems"_s, 2}}));
    // Not an array: nothing.
    run._readMaterial(Json::parse(R"({"Material": "x"})"), u"s"_s, std::nullopt);
    EXPECT_EQ(run.materialItems.size(), 2u);
}

TEST(UwpImportRun, MistypedInputIsReadWithDefaults) {
    ImportRun run(DateTime::local(2025, 10, 1, 14));
    // Three documents whose outer shape is wrong: an object for the list of classes, an array for
    // the timetable, an object for the list of weeks. None throws and none gives a row.
    run.readCollection(u"{\"Title\": \"kein Array\"}"_s);
    run.readTimetable(u"[1, 2]"_s);
    run.readWeekPlans(u"{\"Wochen\": {\"Year\": 2023}}"_s);
    EXPECT_TRUE(run.counts.isEmpty());
    run.readCollection(u"[7, {\"Faecher\": \"x\", \"Title\": 5}]"_s);
    // The 7 gives a class as well, with an empty title and sort index 0; the real object follows
    // at 1.
    ASSERT_EQ(run.klassen.size(), 2u);
    EXPECT_EQ(run.klassen[0].title.value(), u""_s);
    EXPECT_EQ(run.klassen[1].sortIndex.value(), 1);
    EXPECT_EQ(run.klassen[1].schuljahr.value(), std::nullopt);
}

TEST(UwpImportRun, ParseFailuresNameTheFile) {
    ImportRun run(DateTime::local(2025, 10, 1, 14));
    // Returns an empty string when nothing is thrown, which the last check relies on.
    const auto messageOf = [&](auto read) -> QString {
        try {
            read();
        } catch (const UwpImportFileException& e) {
            return e.message();
        }
        return {};
    };
    // Where the text breaks, in German; nothing of the parser's own words.
    EXPECT_EQ(messageOf([&] { run.readCollection(u"[{]"_s); }),
              u"Die Datei „collection.json“ ist kein gültiges JSON (Fehler in Zeile 1, Spalte 3)."_s);
    EXPECT_EQ(messageOf([&] { run.readTimetable(u"{\"Tage\": [\n  {\"Titel\": \"Grüße\" \"Stunden\": []}\n]}"_s); }),
              u"Die Datei „stundenplan.json“ ist kein gültiges JSON (Fehler in Zeile 2, Spalte 29)."_s);
    // 65 levels are one too many, while the 64 at the end of the test pass. Those are still the
    // wrong shape for a timetable, but that is no error.
    EXPECT_EQ(messageOf([&] { run.readWeekPlans(QString(65, u'[') + QString(65, u']')); }),
              u"Die Datei „wochenplaene.json“ ist tiefer als 64 Ebenen verschachtelt."_s);
    QString wide = u"{\"Tage\": [], \"x\": {"_s;
    // The loop includes the limit, so it writes 1001 members, k0 to k1000. The opening part has 19
    // characters and the first 1000 members with the commas between them 8889, which puts the
    // comma before the 1001st at column 8909.
    for (int i = 0; i <= json::ParseLimits::kMaxMembers; ++i) wide += (i ? u",\"k"_s : u"\"k"_s) + QString::number(i) + u"\":0"_s;
    EXPECT_EQ(messageOf([&] { run.readTimetable(wide + u"}}"_s); }),
              u"Die Datei „stundenplan.json“ hat ein Objekt mit mehr als 1000 Einträgen (Zeile 1, Spalte 8909)."_s);
    EXPECT_EQ(messageOf([&] { run.readTimetable(QString(64, u'[') + QString(64, u']')); }), QString());
}

}  // namespace
