/*
 * Checks how a week's material is sorted into piles, counted and labelled with its day, by plain
 * function calls without an app or a database. Small helpers build the items and turn the
 * resulting piles into short strings, so that a table of cases can compare them.
 */
#include "ui/features/teaching_material/view_models/teaching_material_model.h"

#include <gtest/gtest.h>

namespace {

// The id doubles as the material's text, so one letter identifies an item. Day 6 is the Monday of
// that week.
WeekMaterial item(const QString& id, const std::optional<QString>& art, bool done, int day = 6) {
    WeekMaterial m;
    m.item.id = id;
    m.item.material = id;
    m.item.art = art;
    m.item.erledigt = done;
    m.date = DateTime::utc(2025, 10, day);
    return m;
}

// Gives a pile as "key:id,id". The pile of items without a kind has an empty key, written here as
// "einpacken".
QStringList describe(const QList<material::Pile>& piles) {
    QStringList out;
    for (const auto& p : piles) {
        QStringList ids;
        for (const auto& m : p.items) ids << m.item.id;
        out << (p.key.isEmpty() ? QStringLiteral("einpacken") : p.key) + ":" + ids.join(',');
    }
    return out;
}

}  // namespace

TEST(MaterialPiles, OpenItemsByKindInPileOrderThenTheDoneOnes) {
    struct Case {
        const char* name;
        QList<WeekMaterial> items;
        QStringList piles;
        const char* count;
    };
    // In the second case "a" comes before "c" in the week, yet "erstellen" leads because the piles
    // have their own order. "d" is done, so it goes to "erledigt" and no "kopieren" pile appears.
    const std::vector<Case> cases = {
        {"empty", {}, {}, "0 von 0 erledigt"},
        {"five, two done",
         {item("a", "besorgen", false), item("b", std::nullopt, true), item("c", "erstellen", false),
          item("d", "kopieren", true), item("e", std::nullopt, false)},
         {"erstellen:c", "besorgen:a", "einpacken:e", "erledigt:b,d"},
         "2 von 5 erledigt"},
        // an unknown kind packs; order within a pile is the week's
        {"unknown kind", {item("x", "basteln", false), item("y", std::nullopt, false)}, {"einpacken:x,y"}, "0 von 2 erledigt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(material::pilesOf(c.items)), c.piles);
        EXPECT_EQ(material::countLine(c.items), QString::fromUtf8(c.count));
    }
}

// The row's date is a UTC midnight but "now" is local, so calendar days must be compared, not
// instants. Two hours ahead of UTC, 00:10 on the 8th is still 22:10 UTC on the 7th.
TEST(MaterialPiles, TheMarginSaysHeuteOrTheShortWeekday) {
    // Wednesday 8 October 2025; the dates are the day rows' UTC midnights
    const DateTime now = DateTime::local(2025, 10, 8, 23, 30);
    EXPECT_EQ(material::dayLabel(DateTime::utc(2025, 10, 8), now), QStringLiteral("heute"));
    EXPECT_EQ(material::dayLabel(DateTime::utc(2025, 10, 9), now), QStringLiteral("Do"));
    EXPECT_EQ(material::dayLabel(DateTime::utc(2025, 10, 6), now), QStringLiteral("Mo"));
    EXPECT_EQ(material::dayTooltip(DateTime::utc(2025, 10, 9)), QStringLiteral("Donnerstag"));
    // early morning still the same calendar day
    EXPECT_EQ(material::dayLabel(DateTime::utc(2025, 10, 8), DateTime::local(2025, 10, 8, 0, 10)), QStringLiteral("heute"));
}
