// Every synced table through its codec: JSON form, older JSON, device-local keys and the list order.
#include "data/services/database/table_codecs.h"
#include "database_fixture.h"

#include <map>
#include <type_traits>

using namespace Qt::StringLiterals;
using sql::RowJsonError;
using sql::Session;

namespace {

// An empty type that only carries a list of table types, so that a function can deduce them from
// its argument.
template <class... T>
struct TableList {};
using SyncedTables =
    TableList<KlassenTable, FaecherTable, AufwaermUebungenTable, LehrmittelTable, LernbereicheTable, SequenzenTable,
              EinheitenTable, StundenTable, PsychMassnahmenTable, SonderstundenTable, StundenplanSlotsTable,
              WochenplaeneTable, WochenplanTageTable, WochenplanItemsTable, MaterialItemsTable, StundenLinksTable,
              StickerTable, StundenplanAufsichtenTable, WochenplanAufsichtenTable, WochenplanMerkpunkteTable,
              JahresplanThemenTable, JahresplanTermineTable, HefteintraegeTable, EinstellungenTable, ProfilTable>;

// Calls f once per table, from left to right, through a fold over the comma operator. The table
// type travels inside std::type_identity, so no table object is built for the call.
template <class F, class... T>
void forEachTable(TableList<T...>, F&& f) {
    (f(std::type_identity<T>{}), ...);
}

// The JSON key is the field name, not the SQL name: deletedAt, not deleted_at.
std::string key(const sql::ColumnInfo& c) { return c.fieldName.toString().toStdString(); }

// A row of every column set to a value of its kind that differs from the default. Ids and references are
// "<table>-1", so the rows of all tables, written in list order, satisfy every reference.
Json sampleJson(const sql::TableInfo& table) {
    // Json keeps the order of insertion, so the keys end up in column order. The tests rely on
    // this when they compare dumps.
    Json out = Json::object();
    for (const sql::ColumnInfo& c : table.columns) {
        const std::string k = key(c);
        // Compares addresses, since the primary key is one of the elements of columns.
        if (&c == &table.primaryKey()) {
            out[k] = table.nameAsQString().toStdString() + "-1";
        } else if (c.references) {
            // The reference holds the parent table's name, so fach_id becomes "faecher-1", which
            // is the id that the row of faecher gets above.
            out[k] = std::string(c.references) + "-1";
        } else if (c.fieldName == u"deletedAt") {
            out[k] = "2025-09-09T06:00:00.001Z";  // a UTC stamp stays UTC
        } else {
            // Each text value ends with its own key, so two text columns swapped by a codec would
            // show up. The colour 0xFF6699FF is 4284914175, more than a signed 32-bit integer
            // holds. 0.25 has an exact binary form, so it comes back as the same text.
            switch (c.type) {
            case sql::ColumnType::Text: out[k] = "Brüche „kürzen“ 'it''s' " + k; break;
            case sql::ColumnType::Integer: out[k] = -7; break;
            case sql::ColumnType::Colour: out[k] = 0xFF6699FFLL; break;
            // Takes the opposite of the default: a default of "1" gives false, "0" or no default
            // gives true. The pointer is tested first because a std::string must not be built from
            // null.
            case sql::ColumnType::Bool: out[k] = c.defaultSql && c.defaultSql == std::string("1") ? false : true; break;
            case sql::ColumnType::Real: out[k] = 0.25; break;
            case sql::ColumnType::DateTime: out[k] = "2025-09-08T07:45:12.345678"; break;  // local, with microseconds
            case sql::ColumnType::Date: out[k] = "2025-09-08T00:00:00.000Z"; break;
            }
        }
    }
    // A lesson hangs under a unit or a sequence, never both.
    if (table.name == u"stunden") out["sequenzId"] = nullptr;
    return out;
}

// Lists the keys in their stored order, so comparing two lists checks the order as well as the
// set.
QStringList keysOf(const Json& json) {
    QStringList out;
    for (const auto& [k, v] : json.items()) out << QString::fromStdString(k);
    return out;
}

}  // namespace

// The order is part of the contract: rows are written in list order, and a parent table must come
// before the tables that refer to it.
TEST(TableCodecsTest, TheTwentyFiveSyncedTablesInOrderWithTheirDefaultsAndLocalKeys) {
    AppDatabase db(u":memory:"_s);
    const auto codecs = tableCodecs(db);
    QStringList names;
    for (const auto& codec : codecs) names << codec->name();
    EXPECT_EQ(names, (QStringList{u"klassen"_s, u"faecher"_s, u"aufwaerm_uebungen"_s, u"lehrmittel"_s, u"lernbereiche"_s,
                                  u"sequenzen"_s, u"einheiten"_s, u"stunden"_s, u"psych_massnahmen"_s, u"sonderstunden"_s,
                                  u"stundenplan_slots"_s, u"wochenplaene"_s, u"wochenplan_tage"_s, u"wochenplan_items"_s,
                                  u"material_items"_s, u"stunden_links"_s, u"sticker"_s, u"stundenplan_aufsichten"_s,
                                  u"wochenplan_aufsichten"_s, u"wochenplan_merkpunkte"_s, u"jahresplan_themen"_s,
                                  u"jahresplan_termine"_s, u"hefteintraege"_s, u"einstellungen"_s, u"profil"_s}));

    // stunden and wochenplan_items share these device-local keys.
    const Json observation = {{"schuelerbeobachtungDelta", nullptr}, {"schuelerbeobachtungText", ""}};
    // For each table, first the defaults that complete older JSON, then the device-local keys with
    // their values. A table without an entry is expected to have neither, so adding a default or a
    // local key to any codec makes this test fail until it is entered here.
    const std::map<QString, std::pair<Json, Json>> expected = {
        {u"klassen"_s, {{{"jahresplanOhneFaecher", ""}}, Json::object()}},
        {u"stunden"_s, {Json::object(), observation}},
        {u"stundenplan_slots"_s, {{{"sonderstundeId", nullptr}, {"wochentyp", nullptr}}, Json::object()}},
        {u"wochenplaene"_s, {{{"wochentyp", nullptr}}, Json::object()}},
        {u"wochenplan_items"_s,
         {{{"eigeneFassung", false}, {"fachbegriffe", ""}, {"sonderstundeId", nullptr}, {"wochentyp", nullptr},
           {"fortsetzungVon", nullptr}, {"fortsetzungNotiz", ""}, {"nichtFertig", false}},
          observation}},
        {u"einstellungen"_s,
         {{{"aWocheAb", nullptr}},
          {{"themeMode", "system"},
           {"zeigeHausaufgabe", true},
           {"zeigeMaterial", true},
           {"zeigeDifferenzierung", true},
           {"zeigeSchuelerbeobachtung", true},
           {"zeigeFachbegriffe", false},
           {"zeigeAue", false},
           {"zeigePsy", false},
           {"wocheZeigeInhalt", true},
           {"wocheZeigeHausaufgabe", true},
           {"wocheZeigeMaterial", false},
           {"wocheZeigeDifferenzierung", false},
           {"wocheZeigeSchuelerbeobachtung", false},
           {"dokuZeigeInhalt", true},
           {"dokuZeigeHausaufgabe", true},
           {"dokuZeigeMaterial", true},
           {"dokuZeigeDifferenzierung", true},
           {"dokuZeigeFachbegriffe", true},
           {"dokuZeigeAue", true},
           {"dokuZeigePsy", true},
           {"dokuZeigeHefteintrag", true},
           {"dokuZeigeSchuelerbeobachtung", false},
           {"kastrinoAnsicht", true}}}},
    };
    for (const auto& codec : codecs) {
        SCOPED_TRACE(codec->name().toStdString());
        const auto it = expected.find(codec->name());
        const Json defaults = it == expected.end() ? Json::object() : it->second.first;
        const Json local = it == expected.end() ? Json::object() : it->second.second;
        // Comparing the dumps also checks the order of the keys and the kind of each number, which
        // a plain comparison of the values could let pass.
        EXPECT_EQ(codec->defaults().dump(), defaults.dump());
        EXPECT_EQ(codec->localOnly().dump(), local.dump());
    }
    // Index 23 is einstellungen, the last but one in the list of names above.
    EXPECT_EQ(codecs[23]->localOnly().size(), 23u);

    // A table that is not synced has no codec.
    EXPECT_THROW(TableCodecOf<SyncStateTable>(db.syncState()), std::logic_error);
}

// One pass over every codec: the JSON form and back, older JSON, wrong and unknown keys, device-local keys.
TEST(TableCodecsTest, EveryCodecRoundTripsCompletesOlderJsonAndRefusesMissingValues) {
    // Counts the passes, so that a table dropped from SyncedTables is noticed instead of just
    // being tested no more.
    int tables = 0;
    // The lambda is a template and deduces Table from the type_identity argument, so each table is
    // checked with its own row type.
    forEachTable(SyncedTables{}, [&]<class Table>(std::type_identity<Table>) {
        ++tables;
        // Built from a default table object; no database is opened for this test.
        const TableCodecOf<Table> codec{Table{}};
        SCOPED_TRACE(codec.name().toStdString());
        const Json sample = sampleJson(Table::kInfo);
        const auto row = codec.decode(sample);

        // The JSON form: one key per column in column order, integers as integers, reals as reals.
        const Json encoded = codec.encode(row);
        // The text is compared because the JSON library treats 2 and 2.0 as equal numbers, while
        // their dumps differ.
        EXPECT_EQ(encoded.dump(), sample.dump());
        EXPECT_EQ(codec.decode(encoded), row);

        // Keys that name no column (a remote store's own fields) are ignored.
        Json extra = sample;
        extra["_serverUpdatedAt"] = 17;
        EXPECT_EQ(codec.decode(extra), row);

        // Takes away one key at a time and expects one of three results: the default if the codec
        // has one, else null for a nullable column, else an error. The default is asked first
        // because some defaults belong to nullable columns, such as wochentyp.
        for (const sql::ColumnInfo& c : Table::columns()) {
            const std::string k = key(c);
            SCOPED_TRACE(k);
            Json missing = sample;
            missing.erase(k);
            if (codec.defaults().contains(k)) {
                EXPECT_EQ(codec.encode(codec.decode(missing))[k], codec.defaults()[k]);
            } else if (c.nullable) {
                EXPECT_TRUE(codec.encode(codec.decode(missing))[k].is_null());
            } else {
                // A try block instead of EXPECT_THROW, because the field and the kind of the error
                // are checked too. ADD_FAILURE lets the loop go on to the other columns.
                try {
                    codec.decode(missing);
                    ADD_FAILURE() << "a missing NOT NULL key must fail";
                } catch (const RowJsonError& e) {
                    EXPECT_EQ(e.field(), c.fieldName.toString());
                    EXPECT_EQ(e.kind(), RowJsonError::Kind::Type);
                }
            }
            // A given null replaces a default: a NOT NULL column then fails.
            Json nulled = sample;
            // Example: without nichtFertig a week entry decodes to false, but with nichtFertig set
            // to null it is refused, as the default applies only to an absent key.
            nulled[k] = nullptr;
            if (c.nullable)
                EXPECT_EQ(codec.encode(codec.decode(nulled))[k], nullptr);
            else
                EXPECT_THROW(codec.decode(nulled), RowJsonError);
        }

        // The device-local keys leave, nothing else, and the order stays.
        const Json pushed = codec.withoutLocalOnly(encoded);
        // Starts from all encoded keys and takes the local ones out, so the comparison fails on a
        // key too many, a key too few or a changed order.
        QStringList expectedKeys = keysOf(encoded);
        for (const auto& [k, v] : codec.localOnly().items()) {
            EXPECT_TRUE(encoded.contains(k));
            expectedKeys.removeOne(QString::fromStdString(k));
        }
        EXPECT_EQ(keysOf(pushed), expectedKeys);
        EXPECT_EQ(encoded.dump(), sample.dump());  // not changed
    });
    EXPECT_EQ(tables, 25);
}

// Uses one sticker row to check which JSON value each column kind accepts, and one material row
// for booleans and date-times.
TEST(TableCodecsTest, ValueKindsOfTheJsonForm) {
    const TableCodecOf<StickerTable> stickers{StickerTable{}};
    // Leaves out deletedAt and weekday, both nullable, and gives x and scale as whole numbers
    // although their columns are reals.
    const Json sticker = {{"id", "s"}, {"updatedAt", "2025-09-08T07:45:00.000"}, {"wochenplanId", "w"},
                          {"stickerKey", "super"}, {"x", 0}, {"scale", 2}, {"y", 0.75}, {"rotation", -8.5}, {"sortIndex", 0}};
    const StickerRow s = stickers.decode(sticker);
    EXPECT_EQ(s.x, 0.0);
    EXPECT_EQ(s.scale, 2.0);
    EXPECT_EQ(s.weekday, std::nullopt);
    const Json encoded = stickers.encode(s);
    // The integer 2 went in, but a real column writes a real again, so the dump reads 2.0.
    EXPECT_TRUE(encoded["scale"].is_number_float());
    EXPECT_EQ(encoded["scale"].dump(), "2.0");
    EXPECT_TRUE(encoded["sortIndex"].is_number_integer());
    EXPECT_EQ(encoded["deletedAt"], nullptr);

    // Puts one value into a fresh copy of the sticker and returns the kind of the error, or
    // nullopt if the row was accepted. It also checks that the error names the changed field.
    auto refusal = [&](const char* field, Json value) -> std::optional<RowJsonError::Kind> {
        Json j = sticker;
        j[field] = std::move(value);
        try {
            stickers.decode(j);
        } catch (const RowJsonError& e) {
            EXPECT_EQ(e.field(), QString::fromLatin1(field));
            return e.kind();
        }
        return std::nullopt;
    };
    EXPECT_EQ(refusal("sortIndex", 1.0), RowJsonError::Kind::Type);  // an integer column takes no real
    EXPECT_EQ(refusal("sortIndex", "1"), RowJsonError::Kind::Type);
    // This is 2^64 - 1, beyond a signed 64-bit integer. It must be refused rather than wrap round
    // to -1.
    EXPECT_EQ(refusal("sortIndex", 18446744073709551615ULL), RowJsonError::Kind::Type);
    EXPECT_EQ(refusal("weekday", true), RowJsonError::Kind::Type);
    EXPECT_EQ(refusal("x", "0.5"), RowJsonError::Kind::Type);
    EXPECT_EQ(refusal("stickerKey", 5), RowJsonError::Kind::Type);
    // For date-times even a value of the wrong JSON type, such as true, counts as a format error
    // and not as a type error.
    EXPECT_EQ(refusal("updatedAt", "gestern"), RowJsonError::Kind::Format);
    EXPECT_EQ(refusal("updatedAt", true), RowJsonError::Kind::Format);
    // In microseconds this is 9 * 10^18, which still fits into 64 bits, so the refusal has to come
    // from a range check and not from an overflow. The value in the next case is about 31,700
    // years, which ends near the year 33658.
    EXPECT_EQ(refusal("updatedAt", 9'000'000'000'000'000LL), RowJsonError::Kind::Format);
    // Beyond the years a DateTime holds, as milliseconds or as text: refused, not wrapped into another year.
    EXPECT_EQ(refusal("updatedAt", 1'000'000'000'000'000LL), RowJsonError::Kind::Format);
    EXPECT_EQ(refusal("updatedAt", "+100000-01-01T00:00:00Z"), RowJsonError::Kind::Format);
    // Integer division drops the remainder towards zero, so the quotient is the last whole
    // millisecond inside the limit. One more, or one less at the lower end, is just outside.
    EXPECT_EQ(refusal("updatedAt", DateTime::kMaxMicros / 1000), std::nullopt);
    EXPECT_EQ(refusal("updatedAt", DateTime::kMaxMicros / 1000 + 1), RowJsonError::Kind::Format);
    EXPECT_EQ(refusal("updatedAt", DateTime::kMinMicros / 1000 - 1), RowJsonError::Kind::Format);
    EXPECT_EQ(refusal("updatedAt", "-32767-01-01T00:00:00.000Z"), std::nullopt);
    // Local time before 1893 was Berlin's mean time (+00:53:28), which no stored text can carry.
    EXPECT_EQ(refusal("updatedAt", "1890-06-01T12:00:00.000"), RowJsonError::Kind::Format);
    // Integer milliseconds decode to a local time, so this instant is refused as a number while
    // the same instant written with a Z is accepted in the next line.
    EXPECT_EQ(refusal("updatedAt", DateTime::utc(1890, 6, 1, 12).millisecondsSinceEpoch()), RowJsonError::Kind::Format);
    EXPECT_EQ(refusal("updatedAt", "1890-06-01T12:00:00.000Z"), std::nullopt);
    // From this day on Germany used Central European Time, whose offset is a whole hour.
    EXPECT_EQ(refusal("updatedAt", "1893-04-01T00:00:00.000"), std::nullopt);
    EXPECT_EQ(refusal("sortIndex", 3), std::nullopt);
    EXPECT_THROW(stickers.decode(Json::array()), RowJsonError);

    const TableCodecOf<MaterialItemsTable> material{MaterialItemsTable{}};
    const Json item = {{"id", "m"}, {"updatedAt", 0}, {"material", "Schere"}, {"erledigt", 1}, {"sortIndex", 0}};
    EXPECT_THROW(material.decode(item), RowJsonError);  // a boolean is true or false only

    // Date-times: integer milliseconds give a local time; a zone gives UTC; no zone a local time.
    auto updatedAt = [&](Json value) {
        // Starts from the item above but gives erledigt a proper boolean, so that the date-time
        // alone decides the result.
        Json j = item;
        j["erledigt"] = true;
        j["updatedAt"] = std::move(value);
        return material.decode(j).updatedAt;
    };
    const DateTime epoch = updatedAt(0);
    // Both checks are needed: the value must be in local form and still mean the same instant.
    // Equality would fail here, because it also compares the form.
    EXPECT_FALSE(epoch.isUtc());
    EXPECT_TRUE(epoch.isAtSameMomentAs(DateTime::utc(1970)));
    // The offset is taken off to get UTC: 10:30 at +02:00 is 08:30.
    EXPECT_EQ(updatedAt("2024-09-02T10:30:00.000+02:00"), DateTime::utc(2024, 9, 2, 8, 30));
    EXPECT_EQ(updatedAt("2024-09-02T08:30:00.000Z"), DateTime::utc(2024, 9, 2, 8, 30));
    // 5 milliseconds and 7 microseconds, written as .005007 in the text below. Losing the
    // microseconds would show in both checks.
    const DateTime local = DateTime::local(2024, 9, 2, 10, 30, 0, 5, 7);
    EXPECT_EQ(updatedAt(local.toIso8601().toStdString()), local);
    EXPECT_EQ(material.encode(material.decode({{"id", "m"}, {"updatedAt", local.toIso8601().toStdString()}, {"material", ""},
                                               {"erledigt", false}, {"sortIndex", 0}}))["updatedAt"],
              "2024-09-02T10:30:00.005007");

    // Older week entries: the codec completes what fromJson alone refuses.
    Json entry = {{"id", "e"}, {"updatedAt", "2025-09-08T07:45:00.000"}, {"tagId", "t"}, {"position", 0}};
    // Fills in the NOT NULL keys that have no codec default, as empty texts except for the number
    // and the boolean. Keys with a default, such as nichtFertig, stay out on purpose.
    for (const char* k : {"title", "sortIndex", "eigenerStundeTitle", "eigenerInhaltText", "hausaufgabeText",
                          "schuelerbeobachtungText", "differenzierungText", "aue", "psy", "isDoppelstunde"})
        entry[k] = k == std::string("sortIndex") ? Json(0) : k == std::string("isDoppelstunde") ? Json(false) : Json("");
    EXPECT_THROW(WochenplanItemRow::fromJson(entry), RowJsonError);
    const WochenplanItemRow completed = TableCodecOf<WochenplanItemsTable>{WochenplanItemsTable{}}.decode(entry);
    EXPECT_FALSE(completed.nichtFertig);
    EXPECT_EQ(completed.fortsetzungNotiz, u""_s);
    EXPECT_EQ(completed.wochentyp, std::nullopt);
}

// Fixes which settings travel to other devices and how a pulled row is merged with the local one.
TEST(TableCodecsTest, TheSyncedKeysOfTheSettingsRow) {
    const TableCodecOf<EinstellungenTable> codec{EinstellungenTable{}};
    const EinstellungenRow row{.id = u"einstellungen"_s, .updatedAt = DateTime::utc(1970), .aWocheAb = DateTime::utc(2025, 9, 15)};
    const Json backup = codec.encode(row);
    // 9 synced keys and 23 device-local ones.
    EXPECT_EQ(backup.size(), 32u);
    EXPECT_EQ(keysOf(codec.withoutLocalOnly(backup)),
              (QStringList{u"id"_s, u"updatedAt"_s, u"deletedAt"_s, u"stundenProTag"_s, u"pausenNachStunden"_s,
                           u"zeigeSamstag"_s, u"bundesland"_s, u"zeigeFeiertage"_s, u"aWocheAb"_s}));
    EXPECT_EQ(backup["updatedAt"], "1970-01-01T00:00:00.000Z");
    EXPECT_EQ(backup["aWocheAb"], "2025-09-15T00:00:00.000Z");

    // A pulled row keeps this device's display values: local defaults, then the local row, then the pull.
    EinstellungenRow mine = row;
    mine.themeMode = u"dark"_s;
    mine.zeigeAue = true;
    // aWocheAb is not set here, so it is encoded as null and must clear the local date.
    Json pulled = codec.encode(EinstellungenRow{.id = u"einstellungen"_s, .updatedAt = DateTime::utc(2025, 9, 1), .stundenProTag = 8});
    // Each update overwrites the keys it brings, so the order decides who wins. themeMode goes
    // from "system" to "dark" and stays there, because the pull no longer contains it.
    // stundenProTag ends as 8 and aWocheAb as null, because both come with the pull.
    Json merged = codec.localOnly();
    merged.update(codec.encode(mine));
    merged.update(codec.withoutLocalOnly(pulled));
    const EinstellungenRow result = codec.decode(merged);
    EXPECT_EQ(result.stundenProTag, 8);
    EXPECT_EQ(result.themeMode, u"dark"_s);
    EXPECT_TRUE(result.zeigeAue);
    EXPECT_EQ(result.aWocheAb, std::nullopt);  // synced: the pull cleared it
}

// GoogleTest does not allow TEST and TEST_F in one suite, so the tests that need a database get a
// suite of their own.
class TableCodecsDatabaseTest : public DatabaseFixture {};

// Every table written in list order and read back through its codec; deleting in reverse order works
// with foreign keys on.
TEST_F(TableCodecsDatabaseTest, ListOrderWritesParentsFirstAndReadsBackTheSameJson) {
    const auto codecs = tableCodecs(*db);
    const auto [read, remaining] = job([&](Session& s) {
        // Each row refers to parents by the id "<table>-1", so an insert succeeds only if the
        // parent tables came earlier in the list.
        for (const auto& codec : codecs) codec->write(s, sampleJson(codec->info()), TableCodec::Write::Insert);
        std::vector<Json> read;
        for (const auto& codec : codecs)
            for (const auto& r : s.select(u"SELECT * FROM \""_s + codec->name() + u"\""_s)) read.push_back(codec->encodeResult(r));
        // Children go first, as a parent row cannot be deleted while a row still refers to it.
        for (auto it = codecs.rbegin(); it != codecs.rend(); ++it) s.exec(u"DELETE FROM \""_s + (*it)->name() + u"\""_s);
        qint64 remaining = 0;
        for (const auto& codec : codecs)
            remaining += s.selectFirst(u"SELECT count(*) AS n FROM \""_s + codec->name() + u"\""_s)->integer(u"n");
        return std::pair{read, remaining};
    });
    // Stops the test on a mismatch, because the loop indexes both lists by the same number.
    ASSERT_EQ(read.size(), codecs.size());
    for (std::size_t i = 0; i < codecs.size(); ++i) EXPECT_EQ(read[i].dump(), sampleJson(codecs[i]->info()).dump()) << i;
    // The next check relies on the empty tables: codecs[12] is wochenplan_tage, and its parent row
    // in wochenplaene is gone.
    EXPECT_EQ(remaining, 0);

    // A child before its parent is refused: the order matters.
    EXPECT_THROW(job([&](Session& s) { codecs[12]->write(s, sampleJson(codecs[12]->info()), TableCodec::Write::Insert); }),
                 sql::SqlException);
    // Undecodable JSON is refused before any SQL.
    const quint64 before = db->statementCount();
    // The row has no updatedAt, which is required and has no default. The statement count taken
    // before must be unchanged after both refusals.
    EXPECT_THROW(job([&](Session& s) { codecs[0]->write(s, Json{{"id", "k"}}, TableCodec::Write::Upsert); }), RowJsonError);
    // Complete except for a local time before 1893, which cannot be stored. It shows that the
    // check covers values as well as absent keys.
    Json meanTime = sampleJson(codecs[0]->info());
    meanTime["updatedAt"] = "1880-01-01T08:00:00.000";
    EXPECT_THROW(job([&](Session& s) { codecs[0]->write(s, meanTime, TableCodec::Write::InsertOrUpdate); }), RowJsonError);
    EXPECT_EQ(db->statementCount(), before);
}

TEST_F(TableCodecsDatabaseTest, WritingAPulledRowOverAStoredOne) {
    const auto codecs = tableCodecs(*db);
    const TableCodec& klassen = *codecs[0];
    // A row marked as deleted; restored is the same row with a later change time and the mark
    // cleared. The write modes differ in whether that null reaches the table.
    const Json removed = {{"id", "k1"},    {"updatedAt", "2025-09-08T07:45:00.000"}, {"deletedAt", "2025-09-08T07:45:00.000"},
                          {"title", "5a"}, {"color", nullptr},                        {"sortIndex", 0},
                          {"schuljahr", "2025/2026"}, {"stufen", "5"},                 {"jahresplanOhneFaecher", ""}};
    Json restored = removed;
    restored["updatedAt"] = "2025-09-09T08:00:00.000";
    restored["deletedAt"] = nullptr;
    // Starts each mode from the same state: empties the table, inserts the removed row, writes the
    // restored one over it and returns what is stored.
    auto after = [&](TableCodec::Write mode) {
        return job([&](Session& s) {
            s.exec(u"DELETE FROM klassen"_s);
            klassen.write(s, removed, TableCodec::Write::Insert);
            klassen.write(s, restored, mode);
            return klassen.encodeResult(*s.selectFirst(u"SELECT * FROM klassen"_s));
        });
    };
    // Replaces every column, the null in deletedAt included, so the row is visible again.
    EXPECT_EQ(after(TableCodec::Write::InsertOrUpdate).dump(), restored.dump());
    // Writes only the values that are not null. The new updatedAt arrives, but deletedAt keeps its
    // old value, so this mode cannot bring back a deleted row.
    const Json upserted = after(TableCodec::Write::Upsert);
    EXPECT_EQ(upserted["updatedAt"], restored["updatedAt"]);
    EXPECT_EQ(upserted["deletedAt"], removed["deletedAt"]);  // the null was left out
    // The id is taken, so the new row is dropped without an error; a plain insert throws on the
    // same conflict.
    EXPECT_EQ(after(TableCodec::Write::InsertOrIgnore).dump(), removed.dump());
    EXPECT_THROW(after(TableCodec::Write::Insert), sql::SqlException);
    // The return value is 1 for the one row written into the empty table.
    EXPECT_EQ(job([&](Session& s) {
                  s.exec(u"DELETE FROM klassen"_s);
                  return klassen.write(s, restored, TableCodec::Write::InsertOrUpdate);
              }),
              1);
}
