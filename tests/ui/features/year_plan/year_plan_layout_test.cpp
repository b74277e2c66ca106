#include "domain/iso_week.h"
#include "l10n/app_localizations.h"
#include "time_zone.h"
#include "ui/core/theme/color_scheme.h"
#include "ui/features/year_plan/view_models/year_plan_layout.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

DateTime monday(int y, int m, int d) { return DateTime::utcMidnight(y, m, d); }

// Six school weeks from 15 September 2025 (KW 38), the autumn holidays over two weeks, then three more.
const DateTime w1 = monday(2025, 9, 15), w2 = monday(2025, 9, 22), w3 = monday(2025, 9, 29), w4 = monday(2025, 10, 6),
               w5 = monday(2025, 10, 13), w6 = monday(2025, 10, 20), h1 = monday(2025, 10, 27), h2 = monday(2025, 11, 3),
               w7 = monday(2025, 11, 10), w8 = monday(2025, 11, 17), w9 = monday(2025, 11, 24);

QList<SchoolYearRow> rows() {
    return {SchoolWeek{w1}, SchoolWeek{w2}, SchoolWeek{w3}, SchoolWeek{w4}, SchoolWeek{w5}, SchoolWeek{w6},
            HolidayWeeks{u"Herbstferien"_s, {h1, h2}}, SchoolWeek{w7}, SchoolWeek{w8}, SchoolWeek{w9}};
}

ContentNode subject(const QString& id, std::optional<qint64> color = std::nullopt) {
    return ContentNode{.id = id, .title = id, .color = color};
}

YearTopic topic(const QString& id, const QString& fach, DateTime from, DateTime to, int sortIndex = 0) {
    return YearTopic{.id = id, .klasseId = u"k"_s, .fachId = fach, .title = id, .from = from, .to = to, .sortIndex = sortIndex};
}

YearDate date(const QString& id, DateTime week, std::optional<QString> fach = std::nullopt) {
    return YearDate{.id = id, .klasseId = u"k"_s, .fachId = fach, .week = week, .title = id,
                    .kind = fach ? YearDateKind::probe : YearDateKind::termin};
}

}  // namespace

TEST(YearPlanLayout, RowHeightsTopsAndLookups) {
    YearPlan plan;
    plan.dates = {date(u"a"_s, w2), date(u"b"_s, w2),                                                   // two class-wide
                  date(u"c"_s, w3, u"m"_s), date(u"d"_s, w3, u"m"_s), date(u"e"_s, w3, u"m"_s),         // three of one subject
                  date(u"f"_s, w3), date(u"g"_s, w4, u"hidden"_s), date(u"i"_s, w4, u"hidden"_s),
                  date(u"j"_s, w4, u"hidden"_s)};                                                       // not shown
    const YearPlanLayout layout(rows(), plan, {subject(u"m"_s)}, std::nullopt, 0);

    struct Case {
        DateTime week;
        double top, height;
    };
    for (const auto& c : {Case{w1, 0, 56}, Case{w2, 56, 96}, Case{w3, 152, 128}, Case{w4, 280, 56}, Case{w6, 392, 56},
                          Case{h1, 448, 30}, Case{h2, 448, 30}, Case{w7, 478, 56}}) {
        EXPECT_DOUBLE_EQ(layout.topOf(c.week), c.top) << c.week.toDisplayString().toStdString();
        EXPECT_DOUBLE_EQ(layout.heightOf(c.week), c.height) << c.week.toDisplayString().toStdString();
        EXPECT_DOUBLE_EQ(layout.bottomOf(c.week), c.top + c.height);
    }
    EXPECT_DOUBLE_EQ(layout.height(), 478 + 3 * 56);
    EXPECT_EQ(layout.rows().size(), 10);  // the holiday block is one row
    EXPECT_EQ(layout.weeks().size(), 9);
    EXPECT_EQ(layout.indexOf(w7), 6);
    EXPECT_FALSE(layout.indexOf(h1));

    // Outside the rows: before the first week the top, after the last the bottom; no height.
    for (const auto& [week, top] : {std::pair{monday(2025, 9, 8), 0.0}, std::pair{monday(2026, 1, 5), layout.height()}}) {
        EXPECT_DOUBLE_EQ(layout.topOf(week), top);
        EXPECT_DOUBLE_EQ(layout.bottomOf(week), top);
        EXPECT_DOUBLE_EQ(layout.heightOf(week), 0);
    }
    EXPECT_EQ(layout.first(), w1);
    EXPECT_EQ(layout.last(), w9);

    // weekAt: the exact top is the week's; a holiday row and the outside have none.
    EXPECT_EQ(layout.weekAt(56)->monday, w2);
    EXPECT_EQ(layout.weekAt(55.9)->monday, w1);
    EXPECT_FALSE(layout.weekAt(450));
    EXPECT_FALSE(layout.weekAt(-1));
    EXPECT_FALSE(layout.weekAt(layout.height()));
    // nearestWeek: half-way between two tops gives the earlier; a holiday row the nearest week around it.
    EXPECT_EQ(layout.nearestWeek(28)->monday, w1);
    EXPECT_EQ(layout.nearestWeek(29)->monday, w2);
    EXPECT_EQ(layout.nearestWeek(460)->monday, w7);
    EXPECT_EQ(layout.nearestWeek(-500)->monday, w1);
    EXPECT_FALSE(YearPlanLayout({}, plan, {}, std::nullopt, 0).nearestWeek(0));
}

TEST(YearPlanLayout, WeeksAreCalendarWeeksInAnyZone) {
    // The same Mondays held as local midnights in Berlin (22:00 or 23:00 UTC the day before) find the same
    // rows; a date held so counts in its week, and a week offered twice is listed once.
    const ScopedTimeZone berlin("Europe/Berlin");
    const DateTime localW2 = DateTime::local(2025, 9, 22), localH2 = DateTime::local(2025, 11, 3);
    ASSERT_NE(localW2, w2);
    YearPlan plan;
    plan.dates = {date(u"a"_s, localW2), date(u"b"_s, localW2)};
    plan.topics = {topic(u"t"_s, u"m"_s, localW2, DateTime::local(2025, 11, 10))};
    const YearPlanLayout layout(rows(), plan, {subject(u"m"_s)}, DateTime::local(2025, 9, 15), 200);
    EXPECT_DOUBLE_EQ(layout.topOf(localW2), layout.topOf(w2));
    EXPECT_DOUBLE_EQ(layout.heightOf(w2), 96);
    EXPECT_DOUBLE_EQ(layout.heightOf(w1), 200);  // the focus week, given as a local value
    EXPECT_DOUBLE_EQ(layout.topOf(localH2), layout.topOf(h1));
    const auto lanes = yearPlanGeometry::lanes(plan, {subject(u"m"_s)}, layout.first(), layout.last());
    EXPECT_TRUE(lanes.value(u"m"_s).contains(u"t"_s));
    const auto marks = yearPlanGeometry::weekMarks(layout, plan.topics[0]);
    EXPECT_EQ(marks.lines.size(), 5);  // w3 … w7 begin inside the topic
    EXPECT_EQ(marks.bands.size(), 1);
    const auto options = yearPlanLook::choosable({SchoolWeek{w1}, SchoolWeek{w2}}, {localW2, localH2});
    EXPECT_EQ(options, (QList<DateTime>{w1, w2, h2}));
    EXPECT_EQ(normalizedPlan(plan).dates[0].week, w2);
    EXPECT_EQ(normalizedPlan(plan).topics[0].to, w7);
}

TEST(YearPlanLayout, LanesAndWidths) {
    YearPlan plan;
    plan.topics = {topic(u"a"_s, u"m"_s, w1, w3), topic(u"b"_s, u"m"_s, w1, w2, 1), topic(u"c"_s, u"m"_s, w2, w2, 2),
                   topic(u"d"_s, u"d"_s, w1, w1),
                   // Outside the school year: no lane.
                   topic(u"old"_s, u"m"_s, monday(2025, 6, 2), monday(2025, 7, 7))};
    const QList<ContentNode> subjects{subject(u"d"_s), subject(u"m"_s)};
    const YearPlanLayout layout(rows(), plan, subjects, std::nullopt, 0);
    const auto lanes = yearPlanGeometry::lanes(plan, subjects, layout.first(), layout.last());
    EXPECT_EQ(lanes.value(u"m"_s).size(), 3);
    EXPECT_EQ(lanes.value(u"m"_s).value(u"c"_s).lanes, 3);
    EXPECT_FALSE(lanes.value(u"m"_s).contains(u"old"_s));
    EXPECT_TRUE(yearPlanGeometry::lanes(plan, subjects, std::nullopt, layout.last()).value(u"m"_s).isEmpty());

    struct Case {
        double available, lane;
        QList<double> widths;
        double total;
    };
    for (const auto& c : {Case{800, 171, {171, 513}, 684}, Case{600, 168, {168, 504}, 672}}) {
        const auto w = yearPlanGeometry::widths(subjects, lanes, c.available);
        EXPECT_DOUBLE_EQ(w.lane, c.lane) << c.available;
        EXPECT_EQ(w.subjects, c.widths) << c.available;
        EXPECT_EQ(w.lefts, (QList<double>{0, c.widths[0]}));
        EXPECT_DOUBLE_EQ(w.total, c.total);
    }

    // A card in its lane: insets 3, at least 24 high.
    const auto w = yearPlanGeometry::widths(subjects, lanes, 800);
    const auto card = yearPlanGeometry::cardRect(layout, plan.topics[1], lanes[u"m"_s][u"b"_s], w.lefts[1], w.subjects[1]);
    EXPECT_EQ(card, (yearPlanGeometry::Rect{171.0 + lanes[u"m"_s][u"b"_s].lane * 171.0 + 3, 3, 165, 112 - 6}));
    // Chips stack up from the bottom of their row, the first highest, their right edge 6 inside.
    EXPECT_EQ(yearPlanGeometry::chipRect(layout, w2, 0, 2, 171, 513), (yearPlanGeometry::Rect{171 + 513 - 6, 112 - 48 - 2, 501, 22}));
    EXPECT_EQ(yearPlanGeometry::chipRect(layout, w2, 1, 2, 171, 513).y, 112 - 24 - 2);
}

TEST(YearPlanLayout, FocusHeight) {
    const YearPlanFonts fonts = YearPlanFonts::of();
    const QList<ContentNode> subjects{subject(u"m"_s)};
    // Nothing in the week: at least 112; the other rows keep theirs.
    const double empty = yearPlanGeometry::focusHeight(fonts, {}, subjects, {168}, w2);
    EXPECT_DOUBLE_EQ(empty, 112);
    // A long title in a narrow subject needs more; only the focus week grows.
    YearPlan plan;
    plan.topics = {topic(u"Ein sehr langes Thema über die schriftliche Multiplikation mit Überschlag und Probe"_s, u"m"_s, w1, w3)};
    const double h = yearPlanText::height(u"KW"_s, fonts.labelSmall, 200);
    const double text = yearPlanText::height(plan.topics[0].title, fonts.bodyMedium, 168 - 26, fonts.focusLineHeight);
    ASSERT_GT(text, 3 * fonts.focusLineHeight - 0.01);
    const double grown = yearPlanGeometry::focusHeight(fonts, plan, subjects, {168}, w2);
    EXPECT_DOUBLE_EQ(grown, std::max(112.0, 8 + 44 + text + h + 16));
    const YearPlanLayout layout(rows(), plan, subjects, w2, grown);
    EXPECT_DOUBLE_EQ(layout.heightOf(w2), grown);
    EXPECT_DOUBLE_EQ(layout.heightOf(w1), 56);
    EXPECT_DOUBLE_EQ(layout.heightOf(w3), 56);
    // Class-wide dates make the week column the larger need.
    YearPlan dates;
    for (int i = 0; i < 4; ++i) dates.dates << date(QString::number(i), w2);
    EXPECT_DOUBLE_EQ(yearPlanGeometry::focusHeight(fonts, dates, subjects, {168}, w2), 8 + h + 32 + 8 + 4 * 24 + 32 + 12);
}

TEST(YearPlanCells, CardLinesWeekTextsAndMarks) {
    for (const auto& [height, lines] : {std::pair{24.0, 1}, {41.0, 1}, {42.0, 2}, {58.0, 3}})
        EXPECT_EQ(yearPlanGeometry::cardLines(height), lines) << height;

    const auto& l10n = AppLocalizations::of();
    YearTopic linked = topic(u"Brüche"_s, u"m"_s, mondayOfIsoWeek(2025, 36), mondayOfIsoWeek(2025, 40));
    linked.link = YearTopicLink{.level = YearTopicLevel::sequenz, .nodeId = u"s"_s, .nodeTitle = u"Sequenz"_s,
                                .lernbereichTitle = u"3 Zahlen"_s, .lernbereichTag = u"3"_s};
    EXPECT_EQ(yearPlanLook::topicWeeks(l10n, linked), u"KW 36–40 · LB 3"_s);
    EXPECT_EQ(yearPlanLook::topicWeeks(l10n, topic(u"x"_s, u"m"_s, w4, w4)), u"KW 41"_s);
    EXPECT_EQ(yearPlanLook::topicTooltip(l10n, linked), u"Brüche\nLB 3: 3 Zahlen\n5 Wochen"_s);
    YearTopic untitled = topic(u"y"_s, u"m"_s, w4, w4);
    untitled.title.clear();
    EXPECT_EQ(yearPlanLook::shownLabel(untitled), u"–"_s);
    EXPECT_EQ(yearPlanLook::weekOptionLabel(l10n, SchoolWeek{w4}), u"KW 41 · 6.10."_s);
    EXPECT_EQ(yearPlanLook::weekDates(w4), u"6.10.–10.10."_s);

    // Three school weeks over one holiday block: two dashed lines and one band; one week: none.
    const YearPlanLayout layout(rows(), {}, {}, std::nullopt, 0);
    const auto across = yearPlanGeometry::weekMarks(layout, topic(u"t"_s, u"m"_s, w6, w8));
    const double cardTop = layout.topOf(w6) + 3;
    EXPECT_EQ(across.lines, (QList<double>{layout.topOf(w7) - cardTop, layout.topOf(w8) - cardTop}));
    EXPECT_EQ(across.bands, (QList<std::pair<double, double>>{{layout.topOf(h1) - cardTop, 30}}));
    EXPECT_EQ(yearPlanGeometry::weekMarks(layout, topic(u"o"_s, u"m"_s, w2, w2)), yearPlanGeometry::WeekMarks{});
    // A topic that begins in the holidays has no band for the block it begins in.
    EXPECT_TRUE(yearPlanGeometry::weekMarks(layout, topic(u"h"_s, u"m"_s, h2, w7)).bands.isEmpty());

    // A tap on the card: the week under it; on the holiday band the topic's first week.
    const YearTopic t = topic(u"t"_s, u"m"_s, w6, w8);
    EXPECT_EQ(yearPlanGeometry::weekUnderCardTap(layout, t, 10), w6);
    EXPECT_EQ(yearPlanGeometry::weekUnderCardTap(layout, t, layout.topOf(w7) - cardTop + 1), w7);
    EXPECT_EQ(yearPlanGeometry::weekUnderCardTap(layout, t, layout.topOf(h1) - cardTop + 5), w6);
}

TEST(YearPlanCells, ColoursOfCardsAndStripes) {
    const ColorScheme light = ColorScheme::seedLight(), dark = ColorScheme::seedDark();
    const QColor red = QColor::fromRgba(0xFFE53935);
    const auto l = yearPlanLook::cardColors(light, 0xFFE53935);
    EXPECT_EQ(l.surface, yearPlanLook::mix(light.surface, red, 0.20));
    EXPECT_NEAR(l.border.alphaF(), 0.8, 0.01);
    EXPECT_NEAR(l.line.alphaF(), 0.40, 0.01);
    const auto d = yearPlanLook::cardColors(dark, 0xFFE53935);
    EXPECT_EQ(d.surface, yearPlanLook::mix(dark.surface, red, 0.32));
    EXPECT_NEAR(d.line.alphaF(), 0.55, 0.01);
    EXPECT_EQ(d.band.rgb(), dark.surfaceContainerHighest.rgb());
    EXPECT_NEAR(d.band.alphaF(), 0.7, 0.01);
    // Without a colour: the outline colour.
    const auto none = yearPlanLook::cardColors(light, std::nullopt);
    EXPECT_EQ(none.border.rgb(), light.outline.rgb());
    EXPECT_EQ(none.surface, yearPlanLook::mix(light.surface, light.outline, 0.20));
    // The mix itself: halfway between black and white, and the ends.
    EXPECT_NEAR(yearPlanLook::mix(Qt::black, Qt::white, 0.5).redF(), 0.5, 0.01);
    EXPECT_EQ(yearPlanLook::mix(light.surface, red, 0), light.surface);
    const QColor stripe = yearPlanLook::stripe(light);
    EXPECT_EQ(stripe.rgb(), light.onSurface.rgb());
    EXPECT_NEAR(stripe.alphaF(), 0.04, 0.005);
}

TEST(YearPlanMoves, LandingOfADraggedTopic) {
    const YearPlanLayout layout(rows(), {}, {}, std::nullopt, 0);
    struct Case {
        const char* what;
        YearTopic topic;
        double feedbackTop;  // where the dragged image's top edge is
        DateTime from, to;
    };
    const Case cases[] = {
        // The card's top edge lies 3 below the row's top: dropped where it was, it stays.
        {"in place", topic(u"a"_s, u"m"_s, w2, w2), layout.topOf(w2) + 3, w2, w2},
        {"nearest week's top", topic(u"a"_s, u"m"_s, w2, w2), layout.topOf(w4) + 3 + 27, w4, w4},
        // Three weeks dropped on the second-to-last school week: held at the last one.
        {"held at the end", topic(u"b"_s, u"m"_s, w1, w3), layout.topOf(w8) + 3, w8, w9},
        // Across the holidays: three school weeks stay three.
        {"across holidays", topic(u"c"_s, u"m"_s, w5, w7), layout.topOf(w1) + 3, w1, w3},
        {"into holidays", topic(u"d"_s, u"m"_s, w1, w2), layout.topOf(w6) + 3, w6, w7},
    };
    for (const auto& c : cases) {
        const auto move = yearPlanGeometry::landing(layout, c.topic, c.feedbackTop);
        ASSERT_TRUE(move) << c.what;
        EXPECT_EQ(move->from, c.from) << c.what;
        EXPECT_EQ(move->to, c.to) << c.what;
        EXPECT_EQ(move->id, c.topic.id);
    }
    EXPECT_FALSE(yearPlanGeometry::landing(YearPlanLayout({}, {}, {}, std::nullopt, 0), topic(u"a"_s, u"m"_s, w1, w1), 0));
}
