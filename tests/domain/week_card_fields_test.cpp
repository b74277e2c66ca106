/*
 * Covers which optional texts a week card shows and how tall a period must be to hold them.
 * WeekCardFields is built from the settings row, can be copied with single switches changed, and
 * works out a period's height from the entries in it, so the expected heights depend on both the
 * switches and the texts of the fixtures.
 */
#include "domain/week_card_fields.h"

#include "models/week_fixtures.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace fixtures;

namespace {

// The order is content, homework, material, differentiation, observation; the tests below fill the
// struct by position and rely on it.
const WeekCardFields kAllOn{true, true, true, true, true};

// An entry with homework, differentiation, observation and one material.
WeekEntry fullEntry() {
    WeekEntry e = entry(entryRow(u"full"_s, 0));
    e.item.hausaufgabeText = u"S. 4"_s;
    e.item.differenzierungText = u"Tippkarten"_s;
    e.item.schuelerbeobachtungText = u"Lena"_s;
    e.material = {materialRow(u"m"_s, u"Schere"_s)};
    return e;
}

}  // namespace

TEST(WeekCardFields, FromSettingsAndCopy) {
    EinstellungenRow s;
    s.wocheZeigeInhalt = false;
    s.wocheZeigeHausaufgabe = true;
    s.wocheZeigeMaterial = true;
    s.wocheZeigeDifferenzierung = false;
    s.wocheZeigeSchuelerbeobachtung = true;
    const WeekCardFields fields = WeekCardFields::of(s);
    EXPECT_EQ(fields, (WeekCardFields{false, true, true, false, true}));
    EXPECT_EQ(fields.copyWith({.content = true, .observation = false}), (WeekCardFields{true, true, true, false, false}));
    EXPECT_EQ(fields.copyWith({}), fields);
}

TEST(WeekCardFields, PeriodHeights) {
    EXPECT_EQ(kAllOn.periodHeightFor({}), 94);
    EXPECT_EQ(WeekCardFields{}.periodHeightFor({}), 94);
    // The base of 94 grows by 34 each for homework, differentiation and observation and by 18 for
    // material: 94 + 3 * 34 + 18 = 214.
    EXPECT_EQ(kAllOn.periodHeightFor({fullEntry()}), 214);

    // Each field counts when it is shown and some entry fills it.
    const WeekEntry empty = entry(entryRow(u"empty"_s, 0));
    EXPECT_EQ(kAllOn.periodHeightFor({empty}), 94);
    struct Case {
        WeekCardFields fields;
        double height;
    };
    const Case cases[] = {
        {{true, false, false, false, false}, 94},  // content never changes the height
        {{false, true, false, false, false}, 128},
        {{false, false, true, false, false}, 112},
        {{false, false, false, true, false}, 128},
        {{false, false, false, false, true}, 128},
        {{true, true, true, false, false}, 146},
    };
    // One filled entry is enough for the extra height, and the empty one beside it takes nothing
    // away.
    for (const Case& c : cases) EXPECT_EQ(c.fields.periodHeightFor({empty, fullEntry()}), c.height);
}

// The heights use the texts that the card shows: the library lesson's unless the entry has its own version.
TEST(WeekCardFields, PeriodHeightUsesEffectiveTexts) {
    WeekEntry e = entry(entryRow(u"e"_s, 0));
    e.item.stundeId = u"s"_s;
    e.item.hausaufgabeText = u"eigene HA"_s;
    StundeRow lesson = lessonRow(u"s"_s, u"Bruchrechnung"_s);
    lesson.hausaufgabeText = u""_s;
    e.lesson = lesson;
    const WeekCardFields homeworkOnly{false, true, false, false, false};
    // The entry's own homework is ignored while eigeneFassung is off, and the lesson's is empty,
    // so the base height stays.
    EXPECT_EQ(homeworkOnly.periodHeightFor({e}), 94);
    e.item.eigeneFassung = true;
    EXPECT_EQ(homeworkOnly.periodHeightFor({e}), 128);
}
