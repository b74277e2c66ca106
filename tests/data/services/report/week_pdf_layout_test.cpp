/*
 * Checks the geometry that layOutWeek computes for a week report, without drawing a page. A report
 * goes in through styleOf together with a page format and a number of sheets; sheets come back,
 * holding one column per printed day, each with bands for periods and breaks, and the bands hold
 * lanes. Many expectations rest on one sum: header, bands, gaps and notes end 1 point short of the
 * grid, whatever doubles, breaks or folds a column has. The remaining tests call the helpers
 * behind the layout directly: the split into sheets, stickers, motif tiles and break labels.
 */
#include "data/services/report/week_pdf_layout.h"

#include "week_report_fixture.h"

#include <gtest/gtest.h>

using namespace week_pdf;
using namespace week_fixture;
using namespace Qt::StringLiterals;

namespace {

const PdfPageFormat kLandscape = PdfPageFormat::a4().landscape();

week_print::PrintStyle styleOf(const WeekReport& report) { return week_print::PrintStyle::of(report); }

// Weekdays count from 1 and columns from 0, so a day made with weekday 3 is read back from
// columns[2].
WeekDay dayWith(int weekday, QList<WeekEntry> entries, const QString& note = {}) {
    WeekDay day;
    day.weekday = weekday;
    day.entries = std::move(entries);
    day.note = note;
    return day;
}

// Adds up a column from top to bottom, independently of the layout's own arithmetic. Each band
// brings one kGap, the last one too; notes count only where the sheet has them, and the styled
// look costs 4 points more than the clean one.
double columnHeight(const ColumnBox& c, const SheetBox& s, bool clean) {
    double h = s.headerHeight + 4;
    for (const BandBox& b : c.bands) h += b.rect.height() + kGap;
    if (c.notes) h += c.notes->height();
    return h + (clean ? 0 : 4);
}

}  // namespace

// Periods are zero-based indices and an odd one goes to the earlier sheet, so 7 on two sheets give
// 4 and 3. No sheet comes out empty: 2 periods on three sheets give two. A request for 0 sheets
// counts as one.
TEST(WeekPdfLayout, WeekSpreads) {
    using L = QList<QList<int>>;
    EXPECT_EQ(weekSpreads(6, 1), (L{{0, 1, 2, 3, 4, 5}}));
    EXPECT_EQ(weekSpreads(6, 2), (L{{0, 1, 2}, {3, 4, 5}}));
    EXPECT_EQ(weekSpreads(7, 2), (L{{0, 1, 2, 3}, {4, 5, 6}}));
    EXPECT_EQ(weekSpreads(1, 2), (L{{0}}));
    EXPECT_EQ(weekSpreads(2, 3), (L{{0}, {1}}));
    EXPECT_EQ(weekSpreads(5, 0), (L{{0, 1, 2, 3, 4}}));
}

TEST(WeekPdfLayout, SixPeriodsWithTwoBreaksFillEveryColumn) {
    for (const WeekPrintStyle style : {WeekPrintStyle::styled, WeekPrintStyle::clean}) {
        WeekReport r = emptyWeek();
        r.style = style;
        // The only lesson is on weekday 2, which leaves column 0 without a day row for the label
        // checks below.
        r.plan.days = {dayWith(2, {lesson(u"a"_s, 0, u"Deutsch"_s, 0xFF4F7FD4, u"Text"_s)})};
        const WeekLayout layout = layOutWeek(styleOf(r), kLandscape, 1, {});
        ASSERT_EQ(layout.sheets.size(), 1);
        const SheetBox& s = layout.sheets.first();
        const bool clean = style == WeekPrintStyle::clean;
        EXPECT_EQ(s.breaks, 2);
        EXPECT_EQ(s.headerHeight, 18);
        const double H = s.grid.height();
        // What the periods cannot use: the styled look's 4, the header's 18 and the 4 after it,
        // two break rows of 9 with a gap of 2 each (22), and the notes' 26. The 13 taken off next
        // are the six gaps of 2 after the periods plus the 1 point left free.
        const double usable = H - (clean ? 0 : 4) - 18 - 4 - 22 - 26;
        EXPECT_DOUBLE_EQ(s.periodHeight, (usable - 13) / 6);
        EXPECT_TRUE(s.label.isEmpty());
        ASSERT_EQ(s.columns.size(), 5);
        for (const ColumnBox& c : s.columns) {
            EXPECT_EQ(c.bands.size(), 8);  // six periods, two break rows
            EXPECT_NEAR(columnHeight(c, s, clean), H - 1, 1e-9);
            // In the styled look 2 of its 4 extra points lie below the notes; the clean look has
            // none there.
            EXPECT_NEAR(c.notes->bottom() + (clean ? 0 : 2), s.grid.bottom() - 1, 1e-9);
        }
        // Weekday without a day row: empty slots labelled with their period numbers.
        EXPECT_TRUE(s.columns[0].bands[0].lanes[0].empty);
        EXPECT_EQ(s.columns[0].bands[0].lanes[0].label, u"1"_s);
        // Band 2 is the break after period 2, so the third period is band 3, not band 2.
        EXPECT_EQ(s.columns[0].bands[3].lanes[0].label, u"3"_s);
        EXPECT_TRUE(s.columns[0].note.isEmpty());
    }
}

TEST(WeekPdfLayout, DoublePeriodOverABreak) {
    WeekReport r = emptyWeek();
    // Index 1 is the second period, so the double covers periods 2 and 3 and the break after
    // period 2 falls inside it.
    r.plan.days = {dayWith(1, {lesson(u"d"_s, 1, u"Sport"_s, 0xFF22865A, u"Zirkeltraining"_s, true)})};
    r.plan.duties = {duty(1, 2, u"Hof"_s)};
    const SheetBox s = layOutWeek(styleOf(r), kLandscape, 1, {}).sheets.first();
    const double p = s.periodHeight;
    const BandBox& band = s.columns[0].bands[1];
    // The band starts at index 1, spans two periods and is no break row itself. The break it
    // swallows begins after the first period and one gap, at p + 2.
    EXPECT_EQ(band.band, (_Band{1, 2, false, 0, {p + 2}}));
    // The double also takes the height it bridges: a break row of 9 and the gaps of 2 on either
    // side make 13. That keeps it level with the separate bands of the other days.
    EXPECT_DOUBLE_EQ(band.rect.height(), 2 * p + 13);
    EXPECT_EQ(band.duty, u"Hof"_s);  // the duty of the break inside
    // Ticks at the band's edges at p + 5.5 and the cell's stripe at p + 3.5 from the top.
    EXPECT_DOUBLE_EQ(band.band.insideBreaks.first() + 3.5, p + 5.5);
    EXPECT_DOUBLE_EQ(band.band.insideBreaks.first() + 1.5, p + 3.5);
    // Other days show a break row there; all columns end alike.
    EXPECT_TRUE(s.columns[1].bands[2].band.isBreak);
    EXPECT_EQ(s.columns[1].bands[2].band.breakAfter, 2);
    // One double band stands for three bands elsewhere: period, break, period. Hence two fewer.
    EXPECT_EQ(s.columns[0].bands.size() + 2, s.columns[1].bands.size());
    for (const ColumnBox& c : s.columns) EXPECT_NEAR(columnHeight(c, s, false), s.grid.height() - 1, 1e-9);
}

TEST(WeekPdfLayout, SheetEndsSplitDoublesAndShowFoldBreaksOnlyWithADuty) {
    WeekReport r = emptyWeek();
    // Six periods on two sheets split after the third, so this break lies exactly on the fold.
    r.breaksAfter = {3};
    r.plan.days = {dayWith(1, {lesson(u"d"_s, 2, u"Kunst"_s, 0xFFE8772E, u"Malen"_s, true)})};
    // Without a duty the break after the first sheet's last period is not shown.
    QList<SheetBox> sheets = layOutWeek(styleOf(r), kLandscape, 2, {}).sheets;
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[0].label, u"Blatt 1/2"_s);
    EXPECT_EQ(sheets[1].label, u"Blatt 2/2"_s);
    EXPECT_EQ(sheets[0].breaks, 0);
    EXPECT_FALSE(sheets[0].last);
    // The notes field belongs to the last sheet alone.
    EXPECT_FALSE(sheets[0].columns[0].notes.has_value());
    EXPECT_TRUE(sheets[1].columns[0].notes.has_value());
    // The double period at index 2 ends the first sheet: printed single.
    EXPECT_EQ(sheets[0].columns[0].bands.last().band, (_Band{2, 1, false, 0, {}}));
    // The second sheet never starts with that break.
    EXPECT_FALSE(sheets[1].columns[0].bands.first().band.isBreak);

    r.plan.duties = {duty(4, 3, u"Hof"_s)};
    EXPECT_TRUE(_dutyAtFold(r, 2, 3));
    EXPECT_FALSE(_dutyAtFold(r, 1, 3));
    sheets = layOutWeek(styleOf(r), kLandscape, 2, {}).sheets;
    // A single duty on weekday 4 gives the break row to the other columns too, so that the rows
    // stay level; only columns[3] carries the duty's text.
    EXPECT_EQ(sheets[0].breaks, 1);
    EXPECT_TRUE(sheets[0].columns[0].bands.last().band.isBreak);
    EXPECT_FALSE(sheets[0].columns[0].bands.last().duty.has_value());
    EXPECT_EQ(sheets[0].columns[3].bands.last().duty, u"Hof"_s);
    EXPECT_FALSE(sheets[1].columns[0].bands.first().band.isBreak);
    // The first sheet has no notes, yet its columns must reach the same end, so the bands take up
    // that height.
    for (const SheetBox& s : sheets)
        for (const ColumnBox& c : s.columns) EXPECT_NEAR(columnHeight(c, s, false), s.grid.height() - 1, 1e-9);
    // A duty on a weekday that is not printed does not count.
    r.plan.duties = {duty(7, 3, u"Hof"_s)};
    EXPECT_FALSE(_dutyAtFold(r, 2, 3));
}

TEST(WeekPdfLayout, ContentLinesThatDoNotFitAreCut) {
    week_print::PrintFonts::loadText();
    WeekReport r = emptyWeek();
    // Two periods, no breaks, no homework and no material keep the height sum further down short.
    r.periodsPerDay = 2;
    r.breaksAfter = {};
    r.plan.days = {dayWith(1, {lesson(u"a"_s, 0, u"Deutsch"_s, 0xFF4F7FD4, u"x"_s)})};
    r.showHomework = false;
    r.showMaterial = false;
    // On a full page more than three lines fit, so the later limit of three comes from the smaller
    // page.
    const SlotBox probe = layOutWeek(styleOf(r), kLandscape, 1, {}).sheets[0].columns[0].bands[0].lanes[0];
    EXPECT_GT(probe.maxLines, 3);
    // A word as wide as the text column fills exactly one line.
    const double width = (kLandscape.width - 48) / 5 - 8 - 1 - 8;
    // _widthOf gives the width at font size 1, hence the factor 7.5. The word grows until one more
    // letter would overflow, so two of them never share a line and five joined by spaces need five
    // lines.
    QString word;
    while (week_print::_widthOf(word + u"m"_s) * 7.5 <= width) word += u"m"_s;
    const QString fiveLines = QStringList(5, word).join(u' ');
    r.plan.days = {dayWith(1, {lesson(u"a"_s, 0, u"Deutsch"_s, 0xFF4F7FD4, fiveLines, false, u"Stunde"_s)})};
    // Shrink the grid until exactly three lines fit.
    const double top = 18.5 + kContentLine;  // accent and a subtitle
    // Header 18 + 4, styled look 4, notes 26, two periods, their two gaps 4 and the free point 1.
    // Each period gets room for 3.5 content lines: the half line keeps rounding from tipping the
    // result to two or four.
    const double gridHeight = 18 + 4 + 4 + 26 + 2 * (top + 3.5 * kContentLine) + 4 + 1;
    PdfPageFormat small = kLandscape;
    // The 48, 39 and 10 are the height the page spends outside the grid.
    small.height = 48 + 39 + 10 + gridHeight;
    const WeekLayout layout = layOutWeek(styleOf(r), small, 1, {});
    const SlotBox& slot = layout.sheets[0].columns[0].bands[0].lanes[0];
    EXPECT_EQ(slot.neededLines, 5);
    EXPECT_EQ(slot.maxLines, 3);
    // The cut counts the lines that find no room: 5 needed less 3 that fit.
    EXPECT_EQ(layout.cut, 2);
    // Each line of the text takes a line, however short: seven lines (an empty one among them) need seven.
    const QString sevenLines = u"Einstieg: Pizza teilen\nZiele und Aufgaben\nKreise teilen\nRechtecke teilen\n\n"
                               u"Pizzakarton mitbringen\nMesser bereitlegen"_s;
    r.plan.days = {dayWith(1, {lesson(u"a"_s, 0, u"Deutsch"_s, 0xFF4F7FD4, sevenLines, false, u"Stunde"_s)})};
    const WeekLayout broken = layOutWeek(styleOf(r), small, 1, {});
    EXPECT_EQ(broken.sheets[0].columns[0].bands[0].lanes[0].neededLines, 7);
    EXPECT_EQ(broken.cut, 4);
    // Fitting content adds nothing; titles and fields are never counted.
    r.plan.days = {dayWith(1, {lesson(u"a"_s, 0, QString(400, u'T'), 0xFF4F7FD4, word)})};
    EXPECT_EQ(layOutWeek(styleOf(r), small, 1, {}).cut, 0);
}

// bestLayout takes two sheets only if they cut strictly fewer lines than one; a tie goes to one
// sheet.
TEST(WeekPdfLayout, OneOrTwoSheetsByTheCut) {
    week_print::PrintFonts::loadText();
    // Fits: one sheet.
    EXPECT_EQ(bestLayout(styleOf(sampleWeek(PlannerTheme::classic(), 3)), kLandscape, {}).sheets.size(), 1);
    // Crowded: two sheets cut less.
    const WeekLayout crowded = bestLayout(styleOf(sampleWeek(PlannerTheme::classic(), 40)), kLandscape, {});
    EXPECT_EQ(crowded.sheets.size(), 2);
    EXPECT_LT(crowded.cut, layOutWeek(styleOf(sampleWeek(PlannerTheme::classic(), 40)), kLandscape, 1, {}).cut);
    // One period a day: both renderings are the same, the tie keeps one sheet.
    WeekReport single = sampleWeek(PlannerTheme::classic(), 400);
    // A single period cannot be split, so asking for two sheets yields the same one-sheet layout,
    // even with text that is cut.
    single.periodsPerDay = 1;
    const WeekLayout one = bestLayout(styleOf(single), kLandscape, {});
    EXPECT_GT(one.cut, 0);
    EXPECT_EQ(one.sheets.size(), 1);
    // Both cut the same amount: the one-sheet document.
    WeekReport flood = sampleWeek(PlannerTheme::classic(), 4000);
    const int c1 = layOutWeek(styleOf(flood), kLandscape, 1, {}).cut;
    const int c2 = layOutWeek(styleOf(flood), kLandscape, 2, {}).cut;
    // The expected count is worked out from the two measured cuts, so it holds whichever way they
    // compare.
    EXPECT_EQ(bestLayout(styleOf(flood), kLandscape, {}).sheets.size(), c2 < c1 ? 2 : 1);
}

TEST(WeekPdfLayout, StickersGoToTheSheetHoldingTheirHeight) {
    WeekReport r = emptyWeek();
    r.plan.stickers = {sticker(u"star"_s, 0.5, 0.25), sticker(u"heart"_s, 0.5, 0.75), sticker(u"done"_s, 0.5, 1.1),
                       sticker(u"coffee"_s, 0.5, -0.1), sticker(u"nonsense"_s, 0.5, 0.5)};
    // What buildWeekPdf loads: the artwork of the built-in stickers only.
    QSet<QString> art;
    for (const AppSticker s : r.usedStickers()) art.insert(s.key());
    const week_print::PrintStyle style = styleOf(r);
    const QSizeF grid(800, 400);
    // Returns each sticker's centre as a fraction of the grid height, which is 400. QMap sorts its
    // keys, so "done" comes before "heart" below.
    const auto centres = [&](const QList<int>& sheet) {
        QMap<QString, double> out;
        for (const PlacedSticker& p : _stickers(style, art, grid, sheet, 160)) out.insert(p.key, p.rect.center().y() / 400);
        return out;
    };
    const QMap<QString, double> first = centres({0, 1, 2});
    const QMap<QString, double> second = centres({3, 4, 5});
    EXPECT_EQ(first.keys(), QStringList{u"star"_s});
    EXPECT_DOUBLE_EQ(first.value(u"star"_s), 0.5);
    EXPECT_EQ(second.keys(), (QStringList{u"done"_s, u"heart"_s}));
    EXPECT_DOUBLE_EQ(second.value(u"heart"_s), 0.5);
    // Heights are fractions of the whole week and are rescaled to the sheet's periods: 1.1 of six
    // periods is 6.6, less the 3 on the first sheet is 3.6, and over 3 periods that gives 1.2.
    // Below the grid is allowed; above it, as at -0.1, the sticker is dropped.
    EXPECT_NEAR(second.value(u"done"_s), 1.2, 1e-9);
    // One sheet: centred at its fraction, sized from the column width; the unknown key has no artwork.
    const QList<PlacedSticker> all = _stickers(style, art, grid, {0, 1, 2, 3, 4, 5}, 160);
    ASSERT_EQ(all.size(), 3);  // not the one above the grid
    const PlacedSticker star = all.first();
    // A sticker is 28 wide in a column of 190 and scales with the column, here to about 23.6.
    EXPECT_DOUBLE_EQ(star.rect.width(), 160 * 28.0 / 190);
    EXPECT_DOUBLE_EQ(star.rect.center().x(), 400);
    // Nothing in the clean style.
    r.style = WeekPrintStyle::clean;
    EXPECT_TRUE(_stickers(styleOf(r), art, grid, {0, 1, 2, 3, 4, 5}, 160).isEmpty());
}

TEST(WeekPdfLayout, ColumnMotifPhasesAndAMotifWithoutHeight) {
    const QSizeF area(100, 300);
    // The phase is the fraction left of weekday times 0.37, so neighbouring columns do not line
    // up: 3 gives 1.11, thus 0.11.
    for (const auto& [weekday, phase] : {std::pair{1, 0.37}, std::pair{2, 0.74}, std::pair{3, 0.11}}) {
        const MotifTiles tiles = _columnMotifTiles(50, 40, weekday, area);
        // The 50 by 40 motif is scaled to the area's width of 100, which doubles its height to 80.
        EXPECT_DOUBLE_EQ(tiles.height, 80);
        ASSERT_FALSE(tiles.tops.isEmpty());
        // The first tile starts above the area by its phase, for weekday 1 at -29.6. Tiles follow
        // every 80 until the bottom is covered; the last starts at 290.4, still inside the 300.
        EXPECT_NEAR(tiles.tops.first(), -phase * 80, 1e-9);
        EXPECT_LT(tiles.tops.last(), 300);
        EXPECT_GE(tiles.tops.last() + 80, 300);
    }
    // No height or no width: nothing, and no endless loop.
    EXPECT_TRUE(_columnMotifTiles(50, 0, 1, area).tops.isEmpty());
    EXPECT_TRUE(_columnMotifTiles(0, 40, 1, area).tops.isEmpty());
    EXPECT_TRUE(_columnMotifTiles(50, 40, 1, QSizeF(0, 300)).tops.isEmpty());
}

TEST(WeekPdfLayout, BreakLabelsAndTheirGap) {
    EXPECT_EQ(breakLabel(std::nullopt), u"PAUSE"_s);
    // An empty duty text is still a duty and is named as one; only nullopt means there is none.
    EXPECT_EQ(breakLabel(u""_s), u"PAUSE · AUFSICHT"_s);
    EXPECT_EQ(breakLabel(u"Hof"_s), u"PAUSE · AUFSICHT · Hof"_s);
    week_print::PrintFonts::loadText();
    const QString label = breakLabel(u"Hof"_s);
    // Text width at size 5.5 plus 0.8 letter spacing per character, a tenth more, and 6 points of
    // air.
    const double natural = (week_print::_widthOf(label) * 5.5 + label.size() * 0.8) * 1.1 + 6;
    EXPECT_DOUBLE_EQ(breakLabelGap(label, 400), natural);
    EXPECT_DOUBLE_EQ(breakLabelGap(label, 40), 32);  // at most 80 % of a narrow column
}

TEST(WeekPdfLayout, PeriodsPerDayOutOfRangePrintInTheSettingsRange) {
    // Stored values are clamped to 1 to 12: -3 prints one period, 40 prints twelve.
    for (const auto& [stored, printed] : {std::pair{0, 1}, std::pair{-3, 1}, std::pair{40, 12}, std::pair{7, 7}}) {
        WeekReport r = emptyWeek();
        r.periodsPerDay = stored;
        const WeekLayout layout = layOutWeek(styleOf(r), kLandscape, 1, {});
        ASSERT_EQ(layout.sheets.size(), 1);
        const SheetBox& s = layout.sheets.first();
        EXPECT_TRUE(s.last);
        EXPECT_GT(s.periodHeight, 0);
        int periods = 0;
        // Break rows have a count of 0, so the sum is the number of periods alone.
        for (const BandBox& b : s.columns[0].bands) periods += b.band.count;
        EXPECT_EQ(periods, printed) << stored;
    }
}

TEST(WeekPdfLayout, HeaderTextsAndDayHeaders) {
    WeekReport r = emptyWeek();
    r.plan.days = {dayWith(3, {}, u"Ausflug"_s)};
    SheetBox s = layOutWeek(styleOf(r), kLandscape, 1, {}).sheets.first();
    // Week 44 runs from October into November and names both months; week 46 below lies wholly in
    // November and names one.
    EXPECT_EQ(s.monthLine, u"Oktober | November"_s);
    EXPECT_EQ(s.weekLine, u"KW 44 · 28. Oktober – 3. November 2024"_s);
    EXPECT_EQ(s.columns[0].header.name, u"Mo."_s);
    EXPECT_EQ(s.columns[0].header.date, u"28.10."_s);
    EXPECT_EQ(s.columns[4].header.date, u"1.11."_s);
    EXPECT_TRUE(s.columns[2].header.hasNote);
    EXPECT_FALSE(s.columns[1].header.hasNote);
    EXPECT_EQ(s.columns[2].note, u"Ausflug"_s);
    r.plan.week = 46;
    EXPECT_EQ(layOutWeek(styleOf(r), kLandscape, 1, {}).sheets.first().monthLine, u"November"_s);
    // Clean: grey sketched headers without note marks.
    r.style = WeekPrintStyle::clean;
    // A theme is set as well, to show that the clean style's grey does not depend on it.
    r.theme = &PlannerTheme::halloween();
    s = layOutWeek(styleOf(r), kLandscape, 1, {}).sheets.first();
    EXPECT_EQ(s.columns[2].header.tint, 0xFFE0E0E0u);
    EXPECT_EQ(s.columns[2].header.style, DayHeaderStyle::sketched);
    EXPECT_FALSE(s.columns[2].header.hasNote);
}

TEST(WeekPdfLayout, CombinedClassLanesAndSubjectOnlyFill) {
    WeekReport r = emptyWeek();
    WeekEntry part3 = lesson(u"k3"_s, 0, u"Deutsch"_s, 0xFF4F7FD4, u"Lesen"_s);
    part3.item.stufe = 3;
    // The class covers levels 3 and 4 but the entry is for 3 only, so the period splits into two
    // lanes and the one for 4 stays empty with its label.
    part3.klasse->stufen = u"3,4"_s;
    WeekEntry subjectOnly = lesson(u"s"_s, 1, u"Sport"_s, 0xFF22865A, QString());
    // With neither content nor a title the entry has just its subject, and its slot then gets no
    // fill.
    subjectOnly.item.eigenerStundeTitle.clear();
    r.plan.days = {dayWith(1, {part3, subjectOnly})};
    const SheetBox s = layOutWeek(styleOf(r), kLandscape, 1, {}).sheets.first();
    const QList<SlotBox>& lanes = s.columns[0].bands[0].lanes;
    ASSERT_EQ(lanes.size(), 2);
    EXPECT_FALSE(lanes[0].empty);
    EXPECT_EQ(lanes[0].klasseLabel, u"Kl. 3"_s);
    EXPECT_TRUE(lanes[1].empty);
    EXPECT_EQ(lanes[1].label, u"Kl. 4"_s);
    EXPECT_DOUBLE_EQ(lanes[1].rect.left() - lanes[0].rect.right(), 2);
    EXPECT_TRUE(lanes[0].fill.has_value());
    EXPECT_FALSE(s.columns[0].bands[1].lanes[0].fill.has_value());
}
