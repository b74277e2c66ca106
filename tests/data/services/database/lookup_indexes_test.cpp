#include "database_fixture.h"

using namespace Qt::StringLiterals;

// The week plan's lookups by day, continuation, lesson and material owner, and the library's by parent, go
// through indexes that every open makes when missing, whatever version created the file.
TEST_F(DatabaseFixture, OpenMakesTheLookupIndexesAndTheWeekQueriesUseThem) {
    const auto indexes = job([](sql::Session& s) {
        QStringList out;
        for (const auto& r : s.select(u"SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE '%_idx' ORDER BY name"_s))
            out << r.text(u"name");
        return out;
    });
    EXPECT_EQ(indexes, (QStringList{u"einheiten_sequenz_id_idx"_s, u"hefteintraege_element_id_idx"_s,
                                    u"lernbereiche_fach_id_idx"_s, u"material_items_stunde_id_idx"_s,
                                    u"material_items_wochenplan_item_id_idx"_s, u"sequenzen_lernbereich_id_idx"_s,
                                    u"stunden_einheit_id_idx"_s, u"stunden_links_stunde_id_idx"_s,
                                    u"stunden_sequenz_id_idx"_s, u"wochenplan_items_fortsetzung_von_idx"_s,
                                    u"wochenplan_items_stunde_id_idx"_s, u"wochenplan_items_tag_id_idx"_s,
                                    u"wochenplan_tage_wochenplan_id_idx"_s}));

    // Dropped (as a file from another program version would lack them): back after the next open.
    job([](sql::Session& s) { s.exec(u"DROP INDEX wochenplan_items_tag_id_idx"_s); });
    db.reset();
    db = std::make_unique<AppDatabase>(dir.file(u"test.sqlite"_s));
    const auto plan = job([](sql::Session& s) {
        QStringList out;
        for (const auto& r : s.select(u"EXPLAIN QUERY PLAN SELECT * FROM wochenplan_items WHERE tag_id IN "
                                      u"(SELECT value FROM json_each(?)) AND deleted_at IS NULL"_s,
                                      {u"[\"a\"]"_s}))
            out << r.text(u"detail");
        return out.join(u'\n');
    });
    EXPECT_NE(plan.indexOf(u"wochenplan_items_tag_id_idx"_s), -1) << plan.toStdString();
}
