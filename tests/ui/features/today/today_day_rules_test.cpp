/*
 * Checks the rules that turn a day's entries and materials into labels, colours, margin marks and
 * checklist rows. The functions are called directly on rows built in memory, with just the fields
 * a case needs, so neither a window nor a database takes part.
 */
#include "ui/features/today/view_models/today_day_model.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The id doubles as the material's text. The kind is plain text, which lets a case pass an unknown
// one such as "basteln".
MaterialItemRow material(const QString& id, std::optional<QString> art, bool done = false) {
    MaterialItemRow m;
    m.id = id;
    m.material = id;
    m.art = std::move(art);
    m.erledigt = done;
    return m;
}

}  // namespace

TEST(TodayDayRulesTest, PeriodLabelsAndAccents) {
    EXPECT_EQ(todayDay::periodLabel({.period = 0, .span = 1, .entries = {}}), u"1"_s);
    // Periods count from zero: period 2 with a span of 2 covers the third and fourth.
    EXPECT_EQ(todayDay::periodLabel({.period = 2, .span = 2, .entries = {}}), u"3–4"_s);

    const PlannerColors colors;
    struct Case {
        std::optional<qint64> subject, special, own;
        QColor expected;
    };
    // Each row drops the first colour the row above still had, which shows the order of
    // precedence: subject, special period, the entry's own colour, then the palette's fallback.
    const Case cases[] = {
        {0xFF112233, 0xFF445566, 0xFF778899, QColor(0x11, 0x22, 0x33)},
        {std::nullopt, 0xFF445566, 0xFF778899, QColor(0x44, 0x55, 0x66)},
        {std::nullopt, std::nullopt, 0xFF778899, QColor(0x77, 0x88, 0x99)},
        {std::nullopt, std::nullopt, std::nullopt, colors.unnamedSubject()},
    };
    for (const auto& c : cases) {
        WeekEntry e;
        FachRow subject;  // a subject without colour falls through, as does a special period
        subject.color = c.subject;
        e.subject = subject;
        SonderstundeRow special;
        special.color = c.special;
        e.special = special;
        e.item.color = c.own;
        EXPECT_EQ(todayDay::accentOf(e, colors), c.expected) << c.expected.name().toStdString();
    }
}

TEST(TodayDayRulesTest, MarginMarksAndMarkableEntries) {
    WeekEntry plain;
    plain.item.fachId = u"mathe"_s;
    EXPECT_EQ(todayDay::marginMarksOf(plain), todayDay::MarginMarks{});

    WeekEntry marked = plain;
    marked.item.hausaufgabeText = u"  AH S. 4 "_s;
    marked.item.nichtFertig = true;  // not continued yet, still the redo mark
    marked.material = {material(u"a"_s, std::nullopt, true), material(u"b"_s, std::nullopt, true)};
    // Done items stay in the total but not in the open count, so two done items give 0 of 2.
    EXPECT_EQ(todayDay::marginMarksOf(marked), (todayDay::MarginMarks{.homework = true, .materialOpen = 0, .materialTotal = 2, .redo = true}));
    WeekEntry blankHomework = plain;
    blankHomework.item.hausaufgabeText = u"   "_s;
    EXPECT_FALSE(todayDay::marginMarksOf(blankHomework).homework);

    WeekEntry special = plain;
    special.item.sonderstundeId = u"ag"_s;
    WeekEntry freeText;
    freeText.item.eigenerStundeTitle = u"Ausflug"_s;
    WeekEntry library;
    library.item.stundeId = u"st1"_s;
    // A special period is left out even though it has a subject, and so is an entry with just a
    // title of its own. A lesson id suffices without a subject.
    const auto offered = todayDay::markable({plain, special, freeText, library});
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered.at(0).item.fachId, u"mathe"_s);
    EXPECT_EQ(offered.at(1).item.stundeId, u"st1"_s);
}

// Open items by pile in pile order (an unknown or missing kind is packed), done items last.
TEST(TodayDayRulesTest, ChecklistPiles) {
    WeekEntry e;
    // The input is out of pile order on purpose. "done" is of the copying kind and comes second,
    // yet must end up last.
    const QList<DayMaterial> day = {{material(u"pack"_s, std::nullopt), e},        {material(u"done"_s, u"kopieren"_s, true), e},
                                    {material(u"copy"_s, u"kopieren"_s), e},       {material(u"odd"_s, u"basteln"_s), e},
                                    {material(u"make"_s, u"erstellen"_s), e},      {material(u"buy"_s, u"besorgen"_s), e}};
    QStringList order, piles;
    for (const auto& row : todayDay::checklist(day)) {
        order << row.item.material.id;
        piles << row.pile;
    }
    EXPECT_EQ(order, (QStringList{u"make"_s, u"copy"_s, u"buy"_s, u"pack"_s, u"odd"_s, u"done"_s}));
    // A pile's name stands on its first row alone: "odd" follows "pack" in the same pile and gets
    // none, nor does the done item.
    EXPECT_EQ(piles, (QStringList{u"Erstellen"_s, u"Kopieren"_s, u"Besorgen"_s, u"Einpacken"_s, QString(), QString()}));
}
