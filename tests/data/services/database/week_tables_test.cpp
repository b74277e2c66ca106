// The week, timetable, year-plan, settings, profile and sync-state tables on a real database file.
#include "data/services/database/table_codecs.h"
#include "database_fixture.h"

#include <sqlite3.h>

#include <type_traits>

using namespace Qt::StringLiterals;
using sql::Session;

namespace {

// Local time, so its stored text has no zone suffix; the UTC stamps used elsewhere end in Z. The
// text constant next to it must spell the same moment, because the expected rows are compared as
// text.
DateTime stamp() { return DateTime::local(2025, 9, 8, 7, 45); }
const char* const kStamp = "2025-09-08T07:45:00.000";
// The key carries the same year and week, 2025 and 37, that seedParents writes into the row's own
// columns. The Monday used with it, 8 September 2025, starts that ISO week.
const char* const kWeek = "wochenplan-2025-37";
const char* const kDay = "wochenplan-2025-37_tag1";
DateTime monday() { return DateTime::utcMidnight(2025, 9, 8); }

// A class, a subject, a week with its Monday and an entry to hang things under.
void seedParents(Session& s) {
    // Parents go in before the rows that name them: the week before its day, the day before its
    // entry. Foreign keys are enforced on this database, so a day inserted ahead of its week would
    // be refused.
    s.insert(KlassenCompanion::insert(u"k1"_s, stamp()));
    s.insert(FaecherCompanion::insert(u"f1"_s, stamp()));
    s.insert(WochenplaeneCompanion::insert(QString::fromLatin1(kWeek), stamp(), 2025, 37));
    s.insert(WochenplanTageCompanion::insert(QString::fromLatin1(kDay), stamp(), QString::fromLatin1(kWeek), 1, monday()));
    s.insert(WochenplanItemsCompanion::insert(u"e1"_s, stamp(), QString::fromLatin1(kDay), 0));
}

// Reads one row back by id and encodes it with the table's codec, so a test sees the database's
// defaults and the codec's output together. It needs a table with an id column; the sync-state
// table is keyed differently and is read with selectRows instead.
template <class Table>
Json stored(Session& s, const Table& table, const QString& id) {
    const auto rows = s.selectRows(table, u"WHERE id = ?"_s, {id});
    // Anything but exactly one match yields a null Json. The comparison with the expected row then
    // fails cleanly, with no read past the end of an empty result.
    return rows.size() == 1 ? TableCodecOf<Table>(table).encode(rows[0]) : Json();
}

// Carries types only and holds no data. Passing an instance to a templated lambda lets the
// compiler deduce the pack of companions.
template <class... T>
struct TableList {};

// Calls f once for each tuple element, in order, with the element's index and the element itself.
// The index arrives as an integral_constant, so it can serve as a compile-time constant as well as
// a plain number.
template <class Tuple, class F>
void forEachMember(Tuple&& members, F&& f) {
    // The comma fold runs left to right, which keeps the calls in column order. remove_cvref_t is
    // needed because Tuple is deduced as a reference when an lvalue is passed, and tuple_size has
    // no definition for references.
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (f(std::integral_constant<std::size_t, I>(), std::get<I>(members)), ...);
    }(std::make_index_sequence<std::tuple_size_v<std::remove_cvref_t<Tuple>>>());
}

// A companion holding a value in every required column except `left`.
template <class Companion>
Companion requiredExcept(std::size_t left) {
    // The companion starts with nothing set. Assigning to a member inside the loop has to change c
    // itself, so this relies on fields() giving out references to its members.
    Companion c;
    forEachMember(c.fields(), [&](auto i, auto& member) {
        // The same index picks the member and its column description, so fields() and kColumns
        // must list the columns in the same order. Optional columns stay unset, which leaves the
        // chosen one as the single gap.
        if (i == left || !Companion::Table::kColumns[i].required()) return;
        using V = std::remove_cvref_t<decltype(member.value())>;
        // if constexpr discards the assignments that don't fit the member's type. V(1) becomes 1,
        // 1.0 or true. A required column of some other type would stay unset and show up as a
        // second failure in the caller. The values only have to be present: the insert is refused
        // before a reference such as "x" could be looked up.
        if constexpr (std::is_same_v<V, QString>) member = u"x"_s;
        else if constexpr (std::is_same_v<V, DateTime>) member = DateTime::utc(2025);
        else if constexpr (std::is_arithmetic_v<V>) member = V(1);
    });
    return c;
}

}  // namespace

class WeekTablesTest : public DatabaseFixture {};

TEST_F(WeekTablesTest, MinimalInsertsReadBackTheStatedDefaults) {
    const auto read = job([&](Session& s) {
        // The rows below hang off k1, f1 and the seeded week, so the seeding has to come first in
        // the same job.
        seedParents(s);
        s.insert(StundenplanSlotsCompanion::insert(u"s1"_s, stamp(), 1, 0));
        s.insert(StundenplanAufsichtenCompanion::insert(u"a1"_s, stamp(), 2, 2));
        s.insert(MaterialItemsCompanion::insert(u"m1"_s, stamp()));
        s.insert(StundenLinksCompanion::insert(u"l1"_s, stamp(), u"web"_s, u"https://example.org"_s));
        s.insert(StickerCompanion::insert(u"st1"_s, stamp(), QString::fromLatin1(kWeek), u"super"_s));
        s.insert(WochenplanAufsichtenCompanion::insert(u"wa1"_s, stamp(), QString::fromLatin1(kWeek), 3, 4));
        s.insert(WochenplanMerkpunkteCompanion::insert(u"mp1"_s, stamp(), QString::fromLatin1(kWeek)));
        s.insert(JahresplanThemenCompanion::insert(u"j1"_s, stamp(), u"k1"_s, u"f1"_s, monday(), monday().addDays(14)));
        s.insert(JahresplanTermineCompanion::insert(u"t1"_s, stamp(), u"k1"_s, monday()));
        // Takes a stamp and no id; the row is nevertheless found under the fixed id
        // "einstellungen" further down. The profile row works the same way with "profil".
        s.insert(EinstellungenCompanion::insert(DateTime::utc(1970)));
        s.insert(ProfilCompanion::insert(DateTime::utc(2025, 9, 8, 5, 45)));
        s.insert(SyncStateCompanion::insert(u"owner"_s, u"uid-1"_s));
        // The order here must match the expected array, since the two are compared by position.
        // The sync-state row is left out and checked separately at the end.
        return std::vector<Json>{
            stored(s, db->stundenplanSlots(), u"s1"_s),
            stored(s, db->stundenplanAufsichten(), u"a1"_s),
            stored(s, db->wochenplaene(), QString::fromLatin1(kWeek)),
            stored(s, db->wochenplanTage(), QString::fromLatin1(kDay)),
            stored(s, db->wochenplanItems(), u"e1"_s),
            stored(s, db->materialItems(), u"m1"_s),
            stored(s, db->stundenLinks(), u"l1"_s),
            stored(s, db->sticker(), u"st1"_s),
            stored(s, db->wochenplanAufsichten(), u"wa1"_s),
            stored(s, db->wochenplanMerkpunkte(), u"mp1"_s),
            stored(s, db->jahresplanThemen(), u"j1"_s),
            stored(s, db->jahresplanTermine(), u"t1"_s),
            stored(s, db->einstellungen(), u"einstellungen"_s),
            stored(s, db->profil(), u"profil"_s),
        };
    });
    const Json synced = {{"updatedAt", kStamp}, {"deletedAt", nullptr}};
    // Starts from the id and the shared stamp pair, then adds the table's own columns; a key given
    // again in rest would replace the earlier value. The settings and profile rows are written out
    // in full because their stamps differ from kStamp.
    auto row = [&](const char* id, std::initializer_list<std::pair<const char*, Json>> rest) {
        Json out = {{"id", id}};
        out.update(synced);
        for (const auto& [k, v] : rest) out[k] = v;
        return out;
    };
    // Add new entries with care: the settings row is also used below as expected[12], so inserting
    // anything before it shifts that index.
    const Json expected[] = {
        row("s1", {{"title", ""}, {"color", nullptr}, {"sortIndex", 0}, {"weekday", 1}, {"position", 0}, {"fachId", nullptr},
                   {"klasseId", nullptr}, {"isDoppelstunde", false}, {"stufe", nullptr}, {"sonderstundeId", nullptr}, {"wochentyp", nullptr}}),
        row("a1", {{"weekday", 2}, {"nachStunde", 2}, {"ort", ""}}),
        row(kWeek, {{"year", 2025}, {"week", 37}, {"plannerTheme", "classic"}, {"wochentyp", nullptr}}),
        row(kDay, {{"wochenplanId", kWeek}, {"weekday", 1}, {"date", "2025-09-08T00:00:00.000Z"}, {"notiz", ""}}),
        row("e1", {{"title", ""}, {"color", nullptr}, {"sortIndex", 0}, {"tagId", kDay}, {"position", 0}, {"stundeId", nullptr},
                   {"fachId", nullptr}, {"klasseId", nullptr}, {"aueId", nullptr}, {"eigenerStundeTitle", ""},
                   {"eigenerInhaltDelta", nullptr}, {"eigenerInhaltText", ""}, {"hausaufgabeDelta", nullptr}, {"hausaufgabeText", ""},
                   {"schuelerbeobachtungDelta", nullptr}, {"schuelerbeobachtungText", ""}, {"differenzierungDelta", nullptr},
                   {"differenzierungText", ""}, {"aue", ""}, {"psy", ""}, {"fachbegriffe", ""}, {"isDoppelstunde", false},
                   {"eigeneFassung", false}, {"stufe", nullptr}, {"sonderstundeId", nullptr}, {"wochentyp", nullptr},
                   {"fortsetzungVon", nullptr}, {"fortsetzungNotiz", ""}, {"nichtFertig", false}}),
        row("m1", {{"stundeId", nullptr}, {"wochenplanItemId", nullptr}, {"material", ""}, {"erledigt", false}, {"art", nullptr},
                   {"sortIndex", 0}}),
        row("l1", {{"stundeId", nullptr}, {"wochenplanItemId", nullptr}, {"art", "web"}, {"ziel", "https://example.org"},
                   {"titel", ""}, {"sortIndex", 0}}),
        row("st1", {{"wochenplanId", kWeek}, {"weekday", nullptr}, {"stickerKey", "super"}, {"x", 0.5}, {"y", 0.5},
                    {"scale", 1.0}, {"rotation", 0.0}, {"sortIndex", 0}}),
        row("wa1", {{"wochenplanId", kWeek}, {"weekday", 3}, {"nachStunde", 4}, {"ort", ""}}),
        row("mp1", {{"wochenplanId", kWeek}, {"inhalt", ""}, {"erledigt", false}, {"sortIndex", 0}}),
        row("j1", {{"klasseId", "k1"}, {"fachId", "f1"}, {"titel", ""}, {"von", "2025-09-08T00:00:00.000Z"},
                   {"bis", "2025-09-22T00:00:00.000Z"}, {"knotenId", nullptr}, {"knotenEbene", nullptr}, {"sortIndex", 0}}),
        row("t1", {{"klasseId", "k1"}, {"fachId", nullptr}, {"woche", "2025-09-08T00:00:00.000Z"}, {"titel", ""}, {"art", "termin"},
                   {"sortIndex", 0}}),
        {{"id", "einstellungen"}, {"updatedAt", "1970-01-01T00:00:00.000Z"}, {"deletedAt", nullptr}, {"stundenProTag", 6},
         {"pausenNachStunden", "2,4"}, {"zeigeSamstag", false}, {"themeMode", "system"}, {"bundesland", "Bayern"},
         {"zeigeFeiertage", true}, {"zeigeHausaufgabe", true}, {"zeigeMaterial", true}, {"zeigeDifferenzierung", true},
         {"zeigeSchuelerbeobachtung", true}, {"zeigeFachbegriffe", false}, {"zeigeAue", false}, {"zeigePsy", false},
         {"wocheZeigeInhalt", true}, {"wocheZeigeHausaufgabe", true}, {"wocheZeigeMaterial", false},
         {"wocheZeigeDifferenzierung", false}, {"wocheZeigeSchuelerbeobachtung", false}, {"dokuZeigeInhalt", true},
         {"dokuZeigeHausaufgabe", true}, {"dokuZeigeMaterial", true}, {"dokuZeigeDifferenzierung", true},
         {"dokuZeigeFachbegriffe", true}, {"dokuZeigeAue", true}, {"dokuZeigePsy", true}, {"dokuZeigeHefteintrag", true},
         {"dokuZeigeSchuelerbeobachtung", false}, {"kastrinoAnsicht", true}, {"aWocheAb", nullptr}},
        {{"id", "profil"}, {"updatedAt", "2025-09-08T05:45:00.000Z"}, {"deletedAt", nullptr}, {"anzeigename", ""}, {"bild", nullptr}},
    };
    // Stops the test on a length mismatch, because the loop indexes both lists with the same
    // counter.
    ASSERT_EQ(read.size(), std::size(expected));
    // Comparing the dumped text is stricter than comparing values: a rotation stored as 0 instead
    // of 0.0 would be noticed, as would a boolean encoded as a number.
    for (std::size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i].dump(), expected[i].dump());

    // A settings row made in code starts at the same defaults.
    EXPECT_EQ(TableCodecOf<EinstellungenTable>(db->einstellungen())
                  .encode(EinstellungenRow{.id = u"einstellungen"_s, .updatedAt = DateTime::utc(1970)})
                  .dump(),
              expected[12].dump());
    const auto bookkeeping = job([&](Session& s) { return s.selectRows(db->syncState()); });
    EXPECT_EQ(bookkeeping, (std::vector<SyncStateRow>{{.key = u"owner"_s, .value = u"uid-1"_s}}));
}

TEST_F(WeekTablesTest, AMissingRequiredValueIsRefusedBeforeAnySqlNamingTheField) {
    // Without this the schema statements would run inside the first case and raise its statement
    // count, making a proper refusal look as if it had reached SQL.
    job([](Session&) {});  // opens the file and creates the schema
    int cases = 0;
    // The type_identity argument carries the companion type into the lambda, so its template
    // parameter can be deduced without building a companion.
    auto check = [&]<class Companion>(std::type_identity<Companion>) {
        const auto& columns = Companion::Table::kColumns;
        for (std::size_t i = 0; i < std::size(columns); ++i) {
            if (!columns[i].required()) continue;
            ++cases;
            const Companion c = requiredExcept<Companion>(i);
            SCOPED_TRACE(c.toString().toStdString());
            // Read just before the attempt. An equal count afterwards shows that the check ran in
            // code and no statement was issued for the refused row.
            const quint64 before = db->statementCount();
            try {
                job([&](Session& s) { s.insert(c); });
                ADD_FAILURE() << "insert must be refused";
            } catch (const sql::InvalidDataException& e) {
                // A fatal assertion inside a lambda only leaves the lambda. A failure here ends
                // the cases for this companion, while the remaining companions are still checked.
                ASSERT_EQ(e.result().failures().size(), 1u);
                // The label is the field's name in code, such as updatedAt, not the column name
                // updated_at.
                EXPECT_EQ(e.result().failures()[0].label, columns[i].fieldName.toString());
                EXPECT_EQ(e.result().failures()[0].reason, sql::VerificationResult::kMissingReason);
                EXPECT_TRUE(e.message().contains(columns[i].fieldName.toString()));
            }
            EXPECT_EQ(db->statementCount(), before);
            EXPECT_TRUE(Companion::Table::validateIntegrity(c).isValid());  // an update needs no column
        }
    };
    // Called on the spot: the pack is deduced from the TableList argument and check runs once per
    // companion. A new table is covered only when its companion is added to this list.
    [&]<class... C>(TableList<C...>) { (check(std::type_identity<C>{}), ...); }(
        TableList<StundenplanSlotsCompanion, StundenplanAufsichtenCompanion, WochenplaeneCompanion, WochenplanTageCompanion,
                  WochenplanItemsCompanion, MaterialItemsCompanion, StundenLinksCompanion, StickerCompanion,
                  WochenplanAufsichtenCompanion, WochenplanMerkpunkteCompanion, JahresplanThemenCompanion,
                  JahresplanTermineCompanion, EinstellungenCompanion, ProfilCompanion, SyncStateCompanion>{});
    // One case per required column, so the slots table, for example, contributes its id, stamp,
    // weekday and position. The total changes when a column becomes required or optional or the
    // list changes, and it also proves that the loops ran at all.
    EXPECT_EQ(cases, 55);
}

TEST_F(WeekTablesTest, TheFixedRowsAndTheForms) {
    // The settings row as first created: id, stamp and breaks only; a second creation changes nothing.
    const auto created = EinstellungenCompanion::insert(DateTime::utc(1970));
    // toColumns lists only the fields that are set, so every other setting is left to the column
    // defaults in the database.
    QStringList columns;
    for (const auto& c : created.toColumns()) columns << c.name.toString();
    EXPECT_EQ(columns, (QStringList{u"id"_s, u"updated_at"_s, u"pausen_nach_stunden"_s}));
    const auto [inserted, settings] = job([&](Session& s) {
        const int first = s.insertOrIgnore(created);
        // Uses a different stamp on purpose. The calls return 1 and 0, which sum to 1, and the
        // 1970 stamp found afterwards shows that the second call did not overwrite the row.
        const int second = s.insertOrIgnore(EinstellungenCompanion::insert(stamp()));
        return std::pair{first + second, s.selectRows(db->einstellungen())};
    });
    EXPECT_EQ(inserted, 1);
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings[0].updatedAt, DateTime::utc(1970));
    EXPECT_TRUE(settings[0].toString().startsWith(u"EinstellungenRow(id: einstellungen, updatedAt: 1970-01-01 00:00:00.000Z, "_s));
    EXPECT_TRUE(settings[0].toString().endsWith(u", kastrinoAnsicht: true, aWocheAb: null)"_s));

    // A shared change stamps the row; a device-only one leaves the stamp.
    const EinstellungenCompanion change{.stundenProTag = 8};
    // An update writes only the fields present in the companion. The first sets the hours and the
    // stamp; the second carries just zeigeMaterial, so updated_at keeps the value from the first.
    // Both rely on the settings row created above.
    const EinstellungenRow changed = job([&](Session& s) {
        s.update(change.copyWith({.updatedAt = stamp()}), u"id = 'einstellungen'"_s);
        s.update(EinstellungenCompanion{.zeigeMaterial = false}, u"id = 'einstellungen'"_s);
        return s.selectRows(db->einstellungen())[0];
    });
    EXPECT_EQ(changed.stundenProTag, 8);
    EXPECT_FALSE(changed.zeigeMaterial);
    EXPECT_EQ(changed.updatedAt, stamp());
    EXPECT_FALSE(change.updatedAt.present());  // copyWith leaves the original alone

    // The profile row, stamped in UTC: insert once, then the caller's change with the same stamp.
    const DateTime now = DateTime::utc(2025, 9, 8, 5, 45, 0, 1);
    // The last insert carries a stamp five seconds later and must be ignored. The stored text is
    // read directly too, to pin the millisecond digits and the Z: 05:45:00.001Z.
    const auto [profile, text] = job([&](Session& s) {
        s.insertOrIgnore(ProfilCompanion::insert(now));
        s.update(ProfilCompanion{.anzeigename = u"Frau Sommer"_s}.copyWith({.updatedAt = now}), u"id = 'profil'"_s);
        s.insertOrIgnore(ProfilCompanion::insert(now.addSeconds(5)));
        return std::pair{s.selectRows(db->profil())[0], s.selectFirst(u"SELECT updated_at FROM profil"_s)->text(u"updated_at")};
    });
    EXPECT_EQ(profile, (ProfilRow{.id = u"profil"_s, .updatedAt = now, .anzeigename = u"Frau Sommer"_s}));
    EXPECT_EQ(text, u"2025-09-08T05:45:00.001Z"_s);
    EXPECT_TRUE(profile.updatedAt.isAtSameMomentAs(now.toLocal()));  // compare instants, not stored texts

    // Bookkeeping: a second write of a key replaces its value.
    const auto keys = job([&](Session& s) {
        // Unlike insertOrIgnore, which keeps the first row, this lets the later write win, leaving
        // one row for the key.
        s.insertOnConflictUpdate(SyncStateCompanion::insert(u"pushed"_s, u"2025-09-01T00:00:00.000Z"_s));
        s.insertOnConflictUpdate(SyncStateCompanion::insert(u"pushed"_s, u"2025-09-08T05:45:00.000Z"_s));
        return s.selectRows(db->syncState());
    });
    EXPECT_EQ(keys, (std::vector<SyncStateRow>{{.key = u"pushed"_s, .value = u"2025-09-08T05:45:00.000Z"_s}}));

    // The narrow copies the week repository uses keep every other value.
    const auto source = WochenplanItemsCompanion{.stundeId = u"s1"_s, .hausaufgabeText = u"S. 12"_s};
    // Setting fortsetzungVon to nullopt makes it present with a null value, so an update would
    // write NULL. deletedAt is not mentioned and stays absent, so an update would leave that
    // column alone.
    const auto placed = source.copyWith({.updatedAt = stamp(), .fortsetzungVon = std::nullopt, .fortsetzungNotiz = u""_s,
                                         .nichtFertig = false});
    EXPECT_EQ(placed.stundeId.value(), u"s1"_s);
    EXPECT_EQ(placed.hausaufgabeText.value(), u"S. 12"_s);
    EXPECT_TRUE(placed.fortsetzungVon.present());
    EXPECT_FALSE(placed.deletedAt.present());
    const StundenLinkRow link{.id = u"l1"_s, .updatedAt = stamp(), .stundeId = u"s1"_s, .art = u"datei"_s, .ziel = u"C:\\a.pdf"_s};
    // The same distinction holds for a row's copyWith: an explicit nullopt clears stundeId, while
    // fields left out, such as ziel, are carried over.
    const StundenLinkRow copy = link.copyWith({.id = u"l2"_s, .updatedAt = stamp().addSeconds(1), .stundeId = std::nullopt,
                                               .wochenplanItemId = u"e1"_s});
    EXPECT_EQ(copy.stundeId, std::nullopt);
    EXPECT_EQ(copy.wochenplanItemId, u"e1"_s);
    EXPECT_EQ(copy.ziel, link.ziel);
}

TEST_F(WeekTablesTest, ConstraintsOfTheWeekAndYearTables) {
    // Seeded in a job of its own, outside the helper's transactions, so these rows survive every
    // rolled-back attempt below.
    job([](Session& s) { seedParents(s); });
    // Runs a write in its own transaction and returns the SQLite code, or SQLITE_OK when it went
    // through. Accepted writes stay in the database and later cases build on them, so the order of
    // the checks matters.
    auto refusedBy = [&](auto&& write) -> int {
        try {
            job([&](Session& s) { s.transaction([&] { write(s); }); });  // a refusal rolls everything back
        } catch (const sql::SqlException& e) {
            // The extended code is needed to tell the constraints apart: foreign key (787) and
            // check (275) failures share the primary code 19.
            return e.extendedCode();
        }
        return SQLITE_OK;
    };
    // References: a day needs its week, a topic its subject; soft-deleted parents still count.
    EXPECT_EQ(refusedBy([](Session& s) { s.insert(WochenplanTageCompanion::insert(u"d"_s, stamp(), u"nirgends"_s, 2, monday())); }),
              SQLITE_CONSTRAINT_FOREIGNKEY);
    // The class k1 exists, so the missing subject is the only reference that can cause the
    // refusal.
    EXPECT_EQ(refusedBy([](Session& s) {
                  s.insert(JahresplanThemenCompanion::insert(u"j"_s, stamp(), u"k1"_s, u"nirgends"_s, monday(), monday()));
              }),
              SQLITE_CONSTRAINT_FOREIGNKEY);
    EXPECT_EQ(refusedBy([](Session& s) {
                  // Soft deletion only fills deleted_at. The row stays in place, so the foreign
                  // keys of the inserts below still find it.
                  s.update(WochenplaeneCompanion{.updatedAt = stamp(), .deletedAt = stamp()}, u"id = ?"_s, {QString::fromLatin1(kWeek)});
                  s.update(FaecherCompanion{.updatedAt = stamp(), .deletedAt = stamp()}, u"id = 'f1'"_s);
                  s.insert(WochenplanTageCompanion::insert(u"d2"_s, stamp(), QString::fromLatin1(kWeek), 2, monday().addDays(1)));
                  s.insert(JahresplanThemenCompanion::insert(u"j"_s, stamp(), u"k1"_s, u"f1"_s, monday(), monday()));
                  // A null subject passes the foreign key, so an appointment can belong to a class
                  // alone.
                  s.insert(JahresplanTermineCompanion::insert(u"t"_s, stamp(), u"k1"_s, monday(), {.fachId = std::nullopt}));
              }),
              SQLITE_OK);
    // No unique key: a twin week is accepted; an item may have both owners or none.
    EXPECT_EQ(refusedBy([](Session& s) {
                  // Same year and week as the seeded row under a different id. This is accepted
                  // and stays, and the boolean checks below use twin as a parent.
                  s.insert(WochenplaeneCompanion::insert(u"twin"_s, stamp(), 2025, 37));
                  s.insert(MaterialItemsCompanion::insert(u"m1"_s, stamp()));
                  s.insert(StundenLinksCompanion::insert(u"l1"_s, stamp(), u"web"_s, u"x"_s, {.wochenplanItemId = u"e1"_s}));
              }),
              SQLITE_OK);
    // Booleans take 0 and 1 only.
    for (const char* update : {"UPDATE wochenplan_items SET nicht_fertig = 2", "UPDATE wochenplan_merkpunkte SET erledigt = -1",
                               "UPDATE material_items SET erledigt = 2", "UPDATE stundenplan_slots SET is_doppelstunde = 2"})
        EXPECT_EQ(refusedBy([&](Session& s) {
                      // SQLite evaluates a CHECK per row written, so an UPDATE that matches
                      // nothing would succeed. These two inserts give their tables a row; the
                      // entry e1 and the material m1 are already there. The refusal rolls the
                      // inserts back, so the same ids work on every pass.
                      s.exec(u"INSERT INTO wochenplan_merkpunkte (id, updated_at, wochenplan_id) VALUES ('mp', 'x', 'twin')"_s);
                      s.exec(u"INSERT INTO stundenplan_slots (id, updated_at, weekday, position) VALUES ('sl', 'x', 1, 0)"_s);
                      s.exec(QString::fromLatin1(update));
                  }),
                  SQLITE_CONSTRAINT_CHECK)
            << update;
    EXPECT_EQ(refusedBy([](Session& s) { s.exec(u"UPDATE einstellungen SET zeige_samstag = 3"_s); }), SQLITE_OK);  // no row
    // The same statement as above, now with a row to hit. The settings row inserted for it
    // disappears again with the rollback.
    EXPECT_EQ(refusedBy([](Session& s) {
                  s.insert(EinstellungenCompanion::insert(stamp()));
                  s.exec(u"UPDATE einstellungen SET zeige_samstag = 3"_s);
              }),
              SQLITE_CONSTRAINT_CHECK);
}
