/*
 * Checks the calculations behind a weekly planner page against numbers worked out by hand: toolbar
 * placement, row heights and columns, card texts, the entry menu, drops, background paper and day
 * headers. Row and column tests build a small plan from entryAt and dayOf and replace text
 * measuring with byContent, so their results don't depend on fonts. Card tests use the real fonts
 * and therefore compare two ways of getting the same height or pixel instead of fixed values. The
 * image and height caches behind cardTextsImage and keptCardHeight outlive a single call, so those
 * tests also check when a cached result may be reused. Sizes are logical pixels unless a device
 * pixel ratio is multiplied in.
 */
#include "domain/iso_week.h"
#include "domain/planner_palette.h"
#include "ui/features/week_plan/view_models/centred_toolbar.h"
#include "ui/features/week_plan/view_models/day_header.h"
#include "ui/features/week_plan/view_models/entry_card_model.h"
#include "ui/features/week_plan/view_models/planner_paper.h"
#include "ui/core/components/week_card_text.h"
#include "ui/features/week_plan/view_models/week_grid_layout.h"
#include "ui/features/week_plan/view_models/week_plan_page_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Positions count from 0 while the tests speak of periods from 1, so position 3 is period 4. A
// double at position 1 covers periods 2 and 3. Tests set further fields on the returned entry.
WeekEntry entryAt(const QString& id, int position, bool isDouble = false) {
    WeekEntry e;
    e.item.id = id;
    e.item.position = position;
    e.item.isDoppelstunde = isDouble;
    e.item.title = u"Mathe"_s;
    return e;
}

// Weekdays count from 1 for Monday. The entries are taken by value and moved in, so a caller can
// pass a braced list.
WeekDay dayOf(int weekday, QList<WeekEntry> entries) {
    WeekDay d;
    d.weekday = weekday;
    d.entries = std::move(entries);
    return d;
}

// A measure that asks for as many pixels as the entry's content has characters.
const CardHeight byContent = [](const WeekEntry& e, const WeekCardFields&, double) {
    // Leaving the fields and the width out of the result makes the wanted height exact: 120
    // characters ask for 120 pixels. An entry without content asks for 0, so the minimum row
    // height of 70 decides.
    return double(e.item.eigenerInhaltText.size());
};

}  // namespace

TEST(CentredToolbarArrange, TheExamples) {
    // The part ignores the width it is offered and reports the same size each time. That lets a
    // part want more than it gets, as the leading part does below with 500 wanted and at most 234
    // granted.
    const auto part = [](double w, double h = 40) -> MeasurePart {
        return [w, h](double) { return QSizeF(w, h); };
    };
    struct Case {
        double W;
        MeasurePart leading, middle, trailing;
        double middleX, leadingMax, middleMax;
    };
    // First row: the middle starts at (800 - 300) / 2 = 250, the leading part ends a gap of 16
    // earlier at 234, and the middle may take 800 - 200 - 16 = 584. Second row: centred, the
    // middle would run from 150 to 450, but the trailing part allows it only up to 600 - 250 - 16
    // = 334, so it starts at 334 - 300 = 34. In the last row 334 - 400 is negative and the start
    // stops at 0.
    const Case cases[] = {
        {800, part(500), part(300), part(200), 250, 234, 584},  // centred
        {600, part(500), part(300), part(250), 34, 18, 334},    // pushed left by the trailing part
        {800, part(500), part(300), std::nullopt, 250, 234, 784},  // no trailing part: centred, gap still left out
        {600, part(500), part(400), part(250), 0, 0, 334},      // too wide: starts at 0, leading gets nothing
    };
    for (const auto& c : cases) {
        const auto a = CentredToolbar::arrange(c.W, 1000, 16, c.leading, c.middle, c.trailing);
        EXPECT_DOUBLE_EQ(a.middleX, c.middleX) << c.W;
        EXPECT_DOUBLE_EQ(a.leadingMaxWidth, c.leadingMax) << c.W;
        EXPECT_DOUBLE_EQ(a.middleMaxWidth, c.middleMax) << c.W;
    }
    // Parts of different heights: the toolbar is as high as the tallest.
    const auto a = CentredToolbar::arrange(800, 1000, 16, part(100, 20), part(100, 56), part(100, 30));
    EXPECT_DOUBLE_EQ(a.size.height(), 56);
}

TEST(WeekGridHeights, SixPeriodsWithBreaksAfterTwoAndFour) {
    const QList<int> breaks{2, 4};
    const auto heights = periodHeightsFor(breaks, {std::nullopt}, {}, 6, 190, 70, byContent);
    EXPECT_EQ(heights, QList<double>(6, 70));
    // The 36 is a gap of 6 for each of the six periods, and the 52 is two break bars of 20 with a
    // gap of 6 each. The flag adds 14 and changes nothing else.
    EXPECT_DOUBLE_EQ(expectedHeight(2, false, heights, 6), 6 * 70 + 36 + 52 + 120);
    EXPECT_DOUBLE_EQ(expectedHeight(2, true, heights, 6), 6 * 70 + 36 + 52 + 120 + 14);

    // The column: block, block, bar, block, block, bar, block, block.
    const auto pieces = columnPieces(std::nullopt, 6, breaks, {{2, u"Pausenhof"_s}}, 70, heights);
    // An assertion that ends the test, because the lines below index into the list up to piece 5.
    ASSERT_EQ(pieces.size(), 8);
    EXPECT_EQ(pieces[2].kind, ColumnPiece::breakBar);
    EXPECT_EQ(pieces[2].afterPeriod, 2);
    EXPECT_EQ(pieces[2].place, u"Pausenhof"_s);
    // A block of 70 and its gap make 76, so the bar after two periods starts at 152. The bar takes
    // 20 + 6 = 26, which puts the third period's block at 178.
    EXPECT_DOUBLE_EQ(pieces[2].y, 2 * 76);
    EXPECT_DOUBLE_EQ(pieces[3].y, 2 * 76 + 26);
    EXPECT_EQ(pieces[5].afterPeriod, 4);
    // The duty list names a place for the break after period 2 only, so the second bar exists but
    // has no place.
    EXPECT_FALSE(pieces[5].place.has_value());
}

TEST(WeekGridHeights, ADoubleGrowsOnlyItsSecondRowAndLongTextRaisesEveryDay) {
    const QList<int> breaks{2, 4};
    auto tall = entryAt(u"a"_s, 3);
    tall.item.eigenerInhaltText = QString(120, u'x');  // needs 120 on Tuesday
    auto dbl = entryAt(u"b"_s, 1, true);               // periods 2 and 3, a break between them
    dbl.item.eigenerInhaltText = QString(200, u'x');
    // The list holds optionals: a weekday without a value takes part as an empty day and raises no
    // row.
    const QList<std::optional<WeekDay>> days{dayOf(1, {dbl}), dayOf(2, {tall}), std::nullopt};
    const auto heights = periodHeightsFor(breaks, days, {}, 6, 190, 70, byContent);
    // Tuesday's period 4 raises row 4 for the whole week.
    EXPECT_DOUBLE_EQ(heights[3], 120);
    // The double block (70 + 6 + 20 + 6 + 70 = 172) needs 200: its second row takes the 28.
    EXPECT_DOUBLE_EQ(heights[1], 70);
    EXPECT_DOUBLE_EQ(heights[2], 98);
    // Its inner break bar lies at h2 + 6 and carries the duty after period 2.
    const auto pieces = columnPieces(days[0], 6, breaks, {{2, u"Halle"_s}}, 70, heights);
    // Piece 0 is period 1, so the double is piece 1. The break between its two periods gives no
    // piece of its own. It becomes an inner bar measured from the top of the block, 70 + 6 = 76,
    // and the whole block comes to the 200 that its text asked for.
    EXPECT_EQ(pieces[1].slot.span, 2);
    EXPECT_EQ(pieces[1].innerBreakTops, QList<double>{76});
    EXPECT_EQ(pieces[1].place, u"Halle"_s);
    EXPECT_DOUBLE_EQ(pieces[1].height, 70 + 6 + 20 + 6 + 98);
}

TEST(WeekGridBlocks, DoublePeriodReasonsAndTheLastPeriod) {
    // Free periods get blocks too, hence six blocks from three entries. The first entry can't
    // become a double because period 2 is occupied, while the second can because period 3 is free.
    // In the last period there is no following row to extend into, and this holds even for an
    // entry already marked as a double.
    const auto blocks = dayBlocks(dayOf(1, {entryAt(u"a"_s, 0), entryAt(u"b"_s, 1), entryAt(u"c"_s, 5, true)}), 6);
    ASSERT_EQ(blocks.size(), 6);
    EXPECT_EQ(blocks[0].doubleBlock, DoubleBlock::nextTaken);
    EXPECT_FALSE(blocks[1].doubleBlock.has_value());
    EXPECT_EQ(blocks[5].doubleBlock, DoubleBlock::lastPeriod);
    EXPECT_EQ(blocks[5].span, 1);  // a double in the last period spans only that period
}

TEST(WeekGridPlan, ColumnWidthAndHorizontalScroll) {
    WeekPlan plan;
    plan.id = u"wochenplan-2025-07"_s;
    plan.year = 2025;
    plan.week = 7;
    EinstellungenRow settings;
    settings.stundenProTag = 6;
    settings.pausenNachStunden = u"2,4"_s;
    // Plan and settings are captured by reference, so turning Saturday on further down takes
    // effect at the next call.
    const auto at = [&](double width) { return planGrid(plan, settings, width, byContent); };
    // The grid gets 16 less than the width passed in. 966 leaves 950, exactly five columns of the
    // minimum 190. 965 leaves 949, or 189.8 a column, so the columns stay at 190 and the grid
    // scrolls sideways. 1216 leaves 1200, or 240 each.
    EXPECT_DOUBLE_EQ(at(966).columnWidth, 190);
    EXPECT_FALSE(at(966).scrollsHorizontally);
    EXPECT_DOUBLE_EQ(at(965).columnWidth, 190);
    EXPECT_TRUE(at(965).scrollsHorizontally);
    EXPECT_DOUBLE_EQ(at(1216).columnWidth, 240);
    EXPECT_DOUBLE_EQ(at(966).gridSize.width(), 950);
    settings.zeigeSamstag = true;
    const auto six = at(1216);
    EXPECT_EQ(six.columns.size(), 6);
    EXPECT_EQ(six.columns.last().weekday, 6);
    EXPECT_EQ(six.columns.first().date, mondayOfIsoWeek(2025, 7));
}

TEST(WeekGridPlan, HolidayLineAndBanner) {
    WeekPlan plan;
    plan.year = 2025;
    plan.week = 22;
    plan.holidays = {{4, u"Christi Himmelfahrt"_s}};
    EinstellungenRow settings;
    settings.stundenProTag = 6;
    const auto g = planGrid(plan, settings, 1200, byContent);
    EXPECT_TRUE(g.weekHasHolidayLine);
    EXPECT_FALSE(g.banner.has_value());
    // Columns are indexed from 0 and weekdays from 1, so holiday key 4 (Thursday) is column 3.
    EXPECT_TRUE(g.columns[3].isHoliday);
    EXPECT_EQ(g.columns[3].holidayName, u"Christi Himmelfahrt"_s);
    EXPECT_FALSE(g.columns[2].isHoliday);

    // A school holiday over the whole week makes a banner and no holiday line; every day counts as a holiday.
    for (int d = 1; d <= 7; ++d) plan.holidays[d] = plan.schoolHolidays[d] = u"Pfingstferien"_s;
    const auto h = planGrid(plan, settings, 1200, byContent);
    EXPECT_EQ(h.banner, u"Pfingstferien"_s);
    EXPECT_FALSE(h.weekHasHolidayLine);
    EXPECT_TRUE(h.columns[0].isHoliday);
    // The day still counts as a holiday, but its column carries no name, since the same name
    // already stands in the banner.
    EXPECT_FALSE(h.columns[0].holidayName.has_value());
}

TEST(CardExtras, LinesInOrderAndTheirConditions) {
    const PlacementLabel label = [](const LessonPlacement& p) { return u"KW "_s + QString::number(p.week); };
    LessonPlacement earlier;
    earlier.week = 6;
    LessonPlacement later;
    later.week = 8;
    WeekEntry e = entryAt(u"a"_s, 0);
    e.continuesFrom = earlier;
    e.item.fortsetzungNotiz = u"ab S. 12"_s;
    e.continuedIn = later;
    // Set together with continuedIn on purpose: a lesson that already has a continuation shows
    // where it goes on, and the line for an unfinished lesson stays away. That line appears only
    // once continuedIn is reset below.
    e.item.nichtFertig = true;
    e.item.hausaufgabeText = u"AH S. 4"_s;
    MaterialItemRow m1, m2;
    m1.material = u"Lineal"_s;
    m2.material = u"Schere"_s;
    e.material = {m1, m2};
    WeekCardFields fields;
    fields.material = true;
    const auto lines = cardExtras(e, fields, label);
    // The number closing each line is its limit of text lines. The continuation note is joined to
    // the placement with a middle dot, and the material names are joined with commas in the order
    // of the list.
    const QList<CardExtra> expected{{u"Fortsetzung von"_s, u"KW 6 · ab S. 12"_s, 2},
                                    {u"Weiter in"_s, u"KW 8"_s, 1},
                                    {u"HA"_s, u"AH S. 4"_s, 2},
                                    {u"Mat"_s, u"Lineal, Schere"_s, 1}};
    EXPECT_EQ(lines, expected);
    // Not continued but unfinished; homework switched off.
    e.continuedIn.reset();
    // The continuation note is still set on the entry, but without an earlier placement it
    // produces no line.
    e.continuesFrom.reset();
    fields.homework = false;
    fields.material = false;
    const auto unfinished = cardExtras(e, fields, label);
    EXPECT_EQ(unfinished, (QList<CardExtra>{{u"Nicht fertig"_s, u"wird fortgesetzt"_s, 2}}));
    // It shows whole on a card of the narrowest lane: the measure gives it as much room as it needs.
    ASSERT_EQ(unfinished.size(), 1);
    const CardExtra& line = unfinished.first();
    const QFont body = WeekCardFonts::of(PlannerTheme::classic()).body;
    const double x = laneWidthOf(WeekGridMetrics::minColumnWidth, 1) - WeekCardLayout::textInset;
    const QString text = line.label + u" "_s + line.text;
    // The same text is measured with its limit of 2 lines and again with 0, which sets no limit,
    // so equal heights mean that nothing is cut off. The last argument is the length of the label
    // plus the space after it, here 12 + 1 = 13.
    EXPECT_DOUBLE_EQ(textHeight(text, body, x, line.maxLines, int(line.label.size()) + 1),
                     textHeight(text, body, x, 0, int(line.label.size()) + 1));
}

// The drawn texts take the heights the rows were measured with, and no ink leaves the card's text insets:
// long words, line breaks, umlauts, elided titles, badges and extra lines cut at their line limit.
TEST(CardTextsDrawing, HeightsEqualTheMeasureAndInkStaysInside) {
    const PlacementLabel label = [](const LessonPlacement& p) { return u"KW "_s + QString::number(p.week); };
    WeekCardFields fields;
    // With all these fields on, an extra line is missing only when its text is empty, so the three
    // cases range from a bare title to a full card.
    fields.content = fields.homework = fields.material = fields.differentiation = fields.observation = true;
    const WeekCardFonts fonts = WeekCardFonts::of(PlannerTheme::classic());
    const CardInks inks{Qt::black, Qt::black, Qt::darkGray, Qt::black, Qt::white};
    struct Case {
        QString title, badge, subtitle, content, homework;
        QStringList material;
    };
    const QString longWord = u"Donaudampfschifffahrtsgesellschaftskapitänsmütze"_s;
    const QList<Case> cases{
        {u"Mathe"_s, {}, {}, {}, {}, {}},
        {u"Sachunterricht und Naturwissenschaften"_s, u"Kl. 3"_s, u"Frühblüher im Schulgarten"_s,
         u"Zwiebelpflanzen untersuchen:\nSchneeglöckchen, Märzenbecher und Krokusse zeichnen. "_s + longWord, {}, {}},
        {u"Deutsch"_s, u"4a"_s, longWord, u"Diktat"_s,
         u"Übungsheft S. 14–15 vollständig bearbeiten, außerdem die Wörter der Woche dreimal abschreiben"_s,
         {u"Wortkarten"_s, u"Lineal"_s, u"Schere"_s, u"Kleber"_s, u"Buntstifte"_s, u"Arbeitsblatt Wortarten"_s}},
    };
    // At a ratio of 2 each logical pixel is two image pixels wide and high. Image coordinates are
    // therefore divided by dpr before they are compared with the logical rectangles.
    constexpr double width = 174, dpr = 2;
    for (const Case& c : cases) {
        WeekEntry e = entryAt(u"e"_s, 0);
        e.item.title = c.title;
        e.item.eigenerStundeTitle = c.subtitle;
        e.item.eigenerInhaltText = c.content;
        e.item.hausaufgabeText = c.homework;
        for (const QString& name : c.material) {
            MaterialItemRow m;
            m.material = name;
            e.material << m;
        }
        // The texts come from the same entry that cardHeightFor measures below, so drawing and
        // measuring see the same content. The badge is passed to the drawing only, so the equal
        // heights also show that it doesn't make the title line taller.
        const CardTexts texts{e.title(), c.badge, e.subtitle(), e.content(), cardExtras(e, fields, label)};
        const CardTextsImage drawn = paintedCardTexts(fonts, texts, inks, width, dpr);
        // The card: 4 above the strip, the title line with its insets of 3, the body, 2 of slack.
        EXPECT_NEAR(4 + drawn.titleHeight + 6 + drawn.bodyHeight + 2, cardHeightFor(fonts, e, fields, width, label), 0.01)
            << c.title.toStdString();
        ASSERT_FALSE(drawn.image.isNull());
        EXPECT_LE(drawn.image.height() / dpr, cardHeightFor(fonts, e, fields, width, label) + 1);
        // Only the inked parts are drawn: they hold every inked pixel, and none lies in two of them.
        int inked = 0, outside = 0, undrawn = 0, twice = 0;
        for (int y = 0; y < drawn.image.height(); ++y)
            for (int x = 0; x < drawn.image.width(); ++x) {
                // The centre of the pixel is tested, not its corner. QRectF::contains counts
                // points on the edge as inside, so a corner on an edge shared by two parts would
                // be counted in both.
                const QPointF at((x + 0.5) / dpr, (y + 0.5) / dpr);
                const auto parts = std::count_if(drawn.inked.begin(), drawn.inked.end(), [&](const QRectF& r) { return r.contains(at); });
                if (parts > 1) ++twice;
                if (qAlpha(drawn.image.pixel(x, y)) > 0) {
                    ++inked;
                    // The text inset is 8 on each side, with 1 allowed for glyphs that reach
                    // slightly over it. In image pixels, ink must stay at or right of 7 × 2 = 14
                    // and left of (174 - 7) × 2 = 334.
                    if (x < (8 - 1) * dpr || x >= (width - 8 + 1) * dpr) ++outside;
                    if (parts == 0) ++undrawn;
                }
            }
        EXPECT_GT(inked, 0) << c.title.toStdString();
        EXPECT_EQ(outside, 0) << c.title.toStdString();
        EXPECT_EQ(undrawn, 0) << c.title.toStdString();
        EXPECT_EQ(twice, 0) << c.title.toStdString();
        // Packed, every pixel of an inked part samples the pixel it did in the card-sized image, in fewer bytes.
        const CardTextsImage packed = cardTextsImage(fonts, texts, inks, width, dpr);
        // The packed rectangles are matched to the drawn ones by index below, so a different
        // number of parts must end the test here.
        ASSERT_EQ(packed.inked, drawn.inked);
        ASSERT_EQ(packed.inImage.size(), drawn.inked.size());
        EXPECT_EQ(packed.size, drawn.size);
        EXPECT_EQ(packed.imageSize, packed.image.deviceIndependentSize());
        EXPECT_LT(packed.image.sizeInBytes(), drawn.image.sizeInBytes()) << c.title.toStdString();
        int differing = 0;
        for (qsizetype i = 0; i < drawn.inked.size(); ++i) {
            const QRectF& r = drawn.inked[i];
            // The distance from the part's place on the card to its place in the packed image, in
            // logical pixels. One shift serves the whole part, because parts are moved and not
            // scaled.
            const QPointF shift = packed.inImage[i] - r.topLeft();
            for (int y = int(r.top() * dpr); y < r.bottom() * dpr; ++y)
                for (int x = int(r.left() * dpr); x < r.right() * dpr; ++x) {
                    const QPointF at((x + 0.5) / dpr, (y + 0.5) / dpr);
                    if (!r.contains(at)) continue;
                    // For example, with a shift of -3 pixel 20 has its centre at 10.25, moves to
                    // 7.25 and falls on 14.5, so texel 14, which is 20 - 3 × 2. Using centres
                    // keeps floor away from whole numbers, where a rounding error could pick the
                    // neighbour.
                    const QPoint texel(int(std::floor((at.x() + shift.x()) * dpr)), int(std::floor((at.y() + shift.y()) * dpr)));
                    if (!packed.image.rect().contains(texel) || packed.image.pixel(texel) != drawn.image.pixel(x, y)) ++differing;
                }
        }
        EXPECT_EQ(differing, 0) << c.title.toStdString();
        // Equal arguments: the one cached image, nothing painted again.
        EXPECT_EQ(cardTextsImage(fonts, texts, inks, width, dpr).image.cacheKey(), packed.image.cacheKey());
    }
}

// A height kept from an earlier measure (here one made ahead on another thread) is used only for the same
// fonts, width and texts: any of them changed, the card is measured again.
TEST(KeptCardHeights, MeasuredAheadOnAnotherThreadAndNeverStale) {
    const WeekCardFonts fonts = WeekCardFonts::of(PlannerTheme::classic());
    const CardTexts texts{u"Deutsch"_s, {}, u"Wortarten"_s, u"Nomen, Verben und Adjektive in einem kurzen Text finden"_s,
                          {{u"HA"_s, u"AH S. 4"_s, 2}}};
    constexpr double width = 174;
    double ahead = 0;
    // The join comes before ahead is read, so the value written by the thread is visible here and
    // the captured references are still alive while it runs.
    std::thread([&] { ahead = keptCardHeight(fonts, texts, width); }).join();
    EXPECT_DOUBLE_EQ(ahead, cardHeightFor(fonts, texts, width));
    EXPECT_DOUBLE_EQ(keptCardHeight(fonts, texts, width), ahead);

    // Each variant differs from the original in one thing only, so a failure names the part of the
    // key that was overlooked.
    WeekCardFonts larger = fonts;
    larger.body.setPixelSize(16);
    CardTexts longer = texts;
    longer.content += u" und die Wortart jedes Wortes über das Wort schreiben"_s;
    CardTexts moreLines = texts;
    moreLines.extras << CardExtra{u"Mat"_s, u"Wortkarten"_s, 1};
    CardTexts noSubtitle = texts;
    noSubtitle.subtitle.clear();
    const struct {
        const char* change;
        WeekCardFonts fonts;
        CardTexts texts;
        double width;
    } changed[]{{"narrower", fonts, texts, 110}, {"larger body font", larger, texts, width},
                {"longer content", fonts, longer, width}, {"another extra line", fonts, moreLines, width},
                {"no subtitle", fonts, noSubtitle, width}};
    for (const auto& c : changed) {
        const double measured = cardHeightFor(c.fonts, c.texts, c.width);
        // Without this check a stale height could pass unnoticed: if the change left the height
        // the same, the kept value and a fresh one would agree anyway.
        EXPECT_NE(measured, ahead) << c.change;  // the change shows in the height
        EXPECT_DOUBLE_EQ(keptCardHeight(c.fonts, c.texts, c.width), measured) << c.change;
    }
}

TEST(EntryMenu, ItemsForEachKindOfEntry) {
    // Turns a menu into one line of action keys in order. An item without an action, which is a
    // separator, becomes a dash, so its position is compared too.
    const auto actionsOf = [](const QList<EntryMenuItem>& items) {
        QStringList out;
        for (const auto& i : items) out << (i.action ? entryActionKey(*i.action) : u"—"_s);
        return out.join(u' ');
    };
    WeekEntry subjectOnly = entryAt(u"e1"_s, 0);
    KlasseRow klasse;
    klasse.title = u"5a"_s;
    klasse.stufen = u"3,4"_s;
    subjectOnly.klasse = klasse;
    const WeekClip clip{u"other"_s, u"Brüche · Mathe 5a"_s};
    struct Case {
        const char* name;
        WeekEntry entry;
        std::optional<DoubleBlock> block;
        std::optional<WeekClip> clip;
        std::optional<QString> swap;
        QString actions;
    };
    WeekEntry lesson = subjectOnly;
    lesson.item.id = u"e2"_s;
    lesson.item.eigenerStundeTitle = u"Diktat"_s;
    WeekEntry continued = lesson;
    continued.continuedIn = LessonPlacement{};
    WeekEntry special = entryAt(u"e3"_s, 0);
    special.item.sonderstundeId = u"ag"_s;
    WeekEntry part = lesson;
    part.item.stufe = 3;
    // A pure subject entry ends in remove, an entry with a lesson in clear. An existing
    // continuation replaces continueLater with finished, and a grade part offers together in place
    // of split. Paste needs a clip from another entry: the clip with id e2 brings none on the
    // entry e2 itself, and a special lesson gets none at all.
    const Case cases[] = {
        {"subject only", subjectOnly, std::nullopt, std::nullopt, std::nullopt, u"assign toggleDouble split — remove"_s},
        {"subject only, clip", subjectOnly, std::nullopt, clip, std::nullopt, u"assign toggleDouble split paste — remove"_s},
        {"lesson", lesson, std::nullopt, clip, u"Stattdessen Deutsch (B-Woche)"_s,
         u"assign toggleDouble split swapWeek continueLater copy paste — clear"_s},
        {"continued", continued, std::nullopt, std::nullopt, std::nullopt, u"assign toggleDouble split finished copy — clear"_s},
        {"special", special, std::nullopt, clip, std::nullopt, u"toggleDouble — remove"_s},
        {"grade part", part, std::nullopt, std::nullopt, std::nullopt, u"assign toggleDouble together continueLater copy — clear"_s},
        {"the copied entry", lesson, std::nullopt, WeekClip{u"e2"_s, u"x"_s}, std::nullopt,
         u"assign toggleDouble split continueLater copy — clear"_s},
    };
    for (const auto& c : cases) EXPECT_EQ(actionsOf(entryMenu(c.entry, c.block, c.clip, c.swap)), c.actions) << c.name;

    // The double-period tick: blocked with its reason, unless already a double period.
    const auto blocked = entryMenu(lesson, DoubleBlock::lastPeriod, std::nullopt, std::nullopt)[1];
    EXPECT_FALSE(blocked.enabled);
    EXPECT_EQ(blocked.reason, u"Die letzte Stunde des Tages kann keine Doppelstunde sein."_s);
    WeekEntry dbl = lesson;
    dbl.item.isDoppelstunde = true;
    // The last period blocks only making a double. An entry that is one already must stay
    // switchable, or the mark could not be removed.
    const auto undo = entryMenu(dbl, DoubleBlock::lastPeriod, std::nullopt, std::nullopt)[1];
    EXPECT_TRUE(undo.enabled);
    EXPECT_TRUE(undo.checked);
    EXPECT_TRUE(undo.reason.isEmpty());
    // Index 5 is paste because no week swap is passed: assign, toggleDouble, split, continueLater,
    // copy, paste. A swap text would add an item before it and move it to 6.
    EXPECT_EQ(entryMenu(lesson, std::nullopt, clip, std::nullopt)[5].label, u"Einfügen: Brüche · Mathe 5a"_s);
    EXPECT_EQ(entryMenu(part, DoubleBlock::nextTaken, std::nullopt, std::nullopt)[1].reason,
              u"Die folgende Stunde ist schon belegt."_s);
}

TEST(EntryCardFactsTest, HoldsAndBadge) {
    WeekEntry e = entryAt(u"a"_s, 0);
    EXPECT_EQ(entryCardFacts(e, std::nullopt).holds, QString());
    e.item.eigenerInhaltText = u"  Erste Zeile \nzweite"_s;
    // The first line of the content, trimmed, stands in while there is no lesson title. As soon as
    // a title is set, it wins.
    EXPECT_EQ(entryCardFacts(e, std::nullopt).holds, u"Erste Zeile"_s);
    e.item.eigenerStundeTitle = u"Diktat"_s;
    EXPECT_EQ(entryCardFacts(e, std::nullopt).holds, u"Diktat"_s);
    e.item.stufe = 4;
    EXPECT_EQ(entryCardFacts(e, std::nullopt).badge, u"Kl. 4"_s);
}

TEST(DropCheckTest, SwapsThatWouldHideEntriesAreRefused) {
    WeekPlan plan;
    // Monday holds a single in period 1 and a double in periods 2 and 3. Tuesday holds a double in
    // periods 1 and 2 and a single in period 5. Wednesday is absent from the list and counts as
    // free.
    plan.days = {dayOf(1, {entryAt(u"single"_s, 0), entryAt(u"dbl"_s, 1, true)}),
                 dayOf(2, {entryAt(u"dbl2"_s, 0, true), entryAt(u"taken"_s, 4)})};
    const QString refused = u"Hier ist kein Platz für die Doppelstunde: Die folgende Stunde ist schon belegt."_s;
    struct Case {
        const char* name;
        QString id;
        int weekday, position;
        DropCheck expected;
    };
    // A default DropCheck means there is nothing to drop, without a reason to show. Tuesday's
    // double dropped at position 3 would need position 4, which is taken. Swapping Monday's single
    // with the double below it would start the double at position 0, where its second half would
    // cover the single now at position 1.
    const Case cases[] = {
        {"own block", u"dbl"_s, 1, 1, {}},
        {"gone from the week", u"elsewhere"_s, 2, 2, {}},
        {"into a free period", u"single"_s, 2, 2, {true, {}}},
        {"double where the next period is taken", u"dbl2"_s, 2, 3, {false, refused}},
        {"single directly above a double onto it", u"single"_s, 1, 1, {false, refused}},
        {"double into free rows", u"dbl2"_s, 3, 2, {true, {}}},
    };
    for (const auto& c : cases) EXPECT_EQ(checkDrop(plan, 6, c.id, c.weekday, c.position), c.expected) << c.name;
}

TEST(PlannerPaperGeometry, RulingAndColumnTiles) {
    const auto lines = rulingLines(19, 100, 50);
    // The next horizontal line would be at 57, beyond the height of 50. A line exactly on the far
    // edge is left out as well, as the 20 by 20 area with a step of 20 shows.
    EXPECT_EQ(lines.horizontal, (QList<double>{19, 38}));
    EXPECT_EQ(lines.vertical, (QList<double>{19, 38, 57, 76, 95}));
    EXPECT_TRUE(rulingLines(20, 20, 20).horizontal.isEmpty());
    // A 200 × 100 motif in a column 100 wide makes tiles 50 high; Wednesday starts 5.5 above the top.
    EXPECT_NEAR(columnTilesStart(3, 50), -5.5, 1e-9);
    // Both values fit a step of 18.5 per weekday, wrapped at the tile height: three steps are
    // 55.5, and less one tile of 50 that leaves 5.5. Starting at or above the top leaves no bare
    // strip there.
    EXPECT_NEAR(columnTilesStart(1, 50), -18.5, 1e-9);
}

// The paper is one opaque picture: the page colour under the theme's picture, stretched; the plain
// colour for anything that is not a bundled picture.
TEST(PlannerPaperGeometry, PaperPictureIsOpaqueOverThePageColour) {
    const QColor page(u"#FAF6F0"_s);
    const QImage classic = PaperPicture::paint(u"qrc:/assets/backgrounds/classic.svg"_s, page, {400, 300}, 1);
    ASSERT_EQ(classic.size(), QSize(400, 300));
    EXPECT_FALSE(classic.hasAlphaChannel());
    // The vignette darkens the corners, not the middle.
    const QColor middle = classic.pixelColor(200, 135), corner = classic.pixelColor(1, 298);
    EXPECT_LE(std::abs(middle.lightness() - page.lightness()), 2);
    EXPECT_LT(corner.lightness(), page.lightness() - 3);

    // At twice the pixel ratio the same picture fills twice the pixels.
    const QImage sharp = PaperPicture::paint(u"qrc:/assets/backgrounds/classic.svg"_s, page, {800, 600}, 2);
    // Pixel (2, 597) at twice the ratio is the same bottom left corner as (1, 298) above, so it
    // must be darkened in the same way.
    EXPECT_LT(sharp.pixelColor(2, 597).lightness(), page.lightness() - 3);

    for (const QString& source : {u"qrc:/assets/backgrounds/none.svg"_s, u"/tmp/classic.svg"_s, QString()}) {
        const QImage plain = PaperPicture::paint(source, page, {40, 30}, 1);
        EXPECT_EQ(plain.pixelColor(0, 0), page) << source.toStdString();
        EXPECT_EQ(plain.pixelColor(39, 29), page) << source.toStdString();
    }
}

// The ruling is drawn into the picture: its lines one logical pixel wide where rulingLines puts them, in
// the ruling's colour over the picture, and nothing between them or at the edges.
TEST(PlannerPaperGeometry, PaperPictureCarriesTheRuling) {
    const QColor page(u"#FAF6F0"_s), ruling(u"#E1E5EC"_s);
    struct Case {
        const char* what;
        QString source;
        QSize pixels;
        qreal dpr;
    };
    const Case cases[] = {
        {"plain page", QString(), {100, 60}, 1},
        {"classic picture", u"qrc:/assets/backgrounds/classic.svg"_s, {100, 60}, 1},
        {"twice the pixel ratio", u"qrc:/assets/backgrounds/classic.svg"_s, {200, 120}, 2},
    };
    for (const Case& c : cases) {
        const QImage image = PaperPicture::paint(c.source, page, c.pixels, c.dpr, 19, ruling);
        ASSERT_EQ(image.size(), c.pixels) << c.what;
        EXPECT_FALSE(image.hasAlphaChannel()) << c.what;
        const int d = int(c.dpr);
        const RulingLines lines = rulingLines(19, c.pixels.width() / c.dpr, c.pixels.height() / c.dpr);
        // Both counts are fixed because the logical size is 100 by 60 in each case. They also keep
        // the loops below from passing on empty lists.
        ASSERT_EQ(lines.vertical.size(), 5) << c.what;
        ASSERT_EQ(lines.horizontal.size(), 3) << c.what;
        const int row = 10 * d;  // between the horizontal lines
        for (double x : lines.vertical) {
            for (int i = 0; i < d; ++i) EXPECT_EQ(image.pixelColor(int(x) * d + i, row), ruling) << c.what << " at " << x;
            // At a ratio of 2 the line at 19 covers pixels 38 and 39, so 37 and 40 must show the
            // paper. The casts to int lose nothing, since the lines lie at whole multiples of 19.
            EXPECT_NE(image.pixelColor(int(x) * d - 1, row), ruling) << c.what << " left of " << x;
            EXPECT_NE(image.pixelColor(int(x) * d + d, row), ruling) << c.what << " right of " << x;
        }
        const int column = 10 * d;
        for (double y : lines.horizontal) {
            for (int i = 0; i < d; ++i) EXPECT_EQ(image.pixelColor(column, int(y) * d + i), ruling) << c.what << " at " << y;
            EXPECT_NE(image.pixelColor(column, int(y) * d + d), ruling) << c.what << " below " << y;
        }
        EXPECT_NE(image.pixelColor(0, 0), ruling) << c.what;
    }
    // Without a step, no line.
    const QImage none = PaperPicture::paint(QString(), page, {100, 60}, 1, 0, ruling);
    // With a step of 19 this pixel would lie on the first vertical line, so finding the page
    // colour here shows that the ruling is gone.
    EXPECT_EQ(none.pixelColor(19, 10), page);
}

TEST(DayHeaderLookTest, StylesTodayMarksAndNoteMarks) {
    const ThemeData classic = AppTheme::forPlanner(PlannerTheme::classic());
    const ThemeData klar = AppTheme::forPlanner(PlannerTheme::klar());
    const ThemeData halloween = AppTheme::forPlanner(PlannerTheme::halloween());
    // The theme is held by reference, so the three themes above have to outlive the table.
    struct Case {
        const char* what;
        const ThemeData& theme;
        bool holiday, today, note;
        bool heavier, inverted, glow;
        double factor, left, right;
    };
    // Each theme marks today in its own way: a heavier frame, inverted colours or a glow. A
    // holiday suppresses the inversion in klar. A note widens the right inset, from 12 to 50 in
    // classic and from 12 to 22 in klar, while halloween has 36 on both sides for today with a
    // note.
    const Case cases[] = {
        {"classic, today with a note", classic, false, true, true, true, false, false, 1, 12, 50},
        {"classic, another day", classic, false, false, false, false, false, false, 1, 12, 12},
        {"klar, today", klar, false, true, false, false, true, false, 1, 12, 12},
        {"klar, today on a holiday", klar, true, true, true, false, false, false, 1, 12, 22},
        {"halloween, today with a note", halloween, false, true, true, false, false, true, 1.35, 36, 36},
        {"halloween, another day", halloween, false, false, false, false, false, false, 1.35, 12, 12},
    };
    for (const Case& c : cases) {
        const DayHeaderLook l = dayHeaderLook(c.theme, 3, c.holiday, c.today, c.note);
        EXPECT_EQ(l.heavier, c.heavier) << c.what;
        EXPECT_EQ(l.inverted, c.inverted) << c.what;
        EXPECT_EQ(l.glow, c.glow) << c.what;
        EXPECT_EQ(l.factor, c.factor) << c.what;
        EXPECT_EQ(l.left, c.left) << c.what;
        EXPECT_EQ(l.right, c.right) << c.what;
    }
    // Today's heavier frame is drawn in the sticky-note colour, thicker; other days in the deepened fill.
    const DayHeaderLook today = dayHeaderLook(classic, 3, false, true, false);
    EXPECT_EQ(today.frame, classic.notebook.stickyPaper);
    EXPECT_EQ(today.frameStroke, 2.4);
    const DayHeaderLook plain = dayHeaderLook(classic, 3, false, false, false);
    // The expected frame is derived from the fill the look returned, so the check holds for
    // whatever tint the weekday has.
    EXPECT_EQ(plain.frame.rgba(), PlannerPalette::deepen(plain.fill.rgba(), 0.4));
    EXPECT_EQ(plain.frameStroke, 1.2);
    // Inverted: the ink as fill and its contrast colour as text; the weekday's tint stays as the base.
    const DayHeaderLook inverted = dayHeaderLook(klar, 3, false, true, false);
    EXPECT_EQ(inverted.fill, klar.planner.ink());
    EXPECT_EQ(inverted.text.rgba(), PlannerTheme::inkOn(klar.planner.ink().rgba()));
    EXPECT_EQ(inverted.base, klar.planner.weekdayTint(3));
    // A holiday takes the scheme's highest surface container; the gravestone's text is fixed.
    EXPECT_EQ(dayHeaderLook(classic, 3, true, false, false).fill, classic.colors.surfaceContainerHighest);
    EXPECT_EQ(dayHeaderLook(halloween, 2, false, false, false).text.rgba(), 0xFF221F28u);
}
