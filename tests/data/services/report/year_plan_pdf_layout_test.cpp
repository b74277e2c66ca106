/*
 * Checks how a school year is cut into printed sheets and where everything on a sheet lies,
 * without painting anything. The helpers build rows of school and holiday weeks and a small
 * report; yearPlanSheets splits the rows, Year::of reads the whole report, and sheetBox turns one
 * sheet's rows into boxes that the tests compare with hand-computed positions. The rows handed to
 * sheetBox need not come from yearPlanSheets, so a test can lay out a sheet that the cutting would
 * have split.
 */
#include "data/services/report/year_plan_pdf_layout.h"
#include "domain/bundesland.h"
#include "domain/iso_week.h"
#include "time_zone.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Inside the namespace: the folder's test files compile together, and the week PDF's boxes share names.
namespace year_plan_pdf {
namespace {

DateTime kw(int week, int year = 2025) { return mondayOfIsoWeek(year, week); }

// Stretches of school weeks from `start`, each but the last followed by a one-week holiday row.
QList<SchoolYearRow> stretches(const QList<int>& weeks, DateTime start = kw(38)) {
    // The Monday moves on through school and holiday rows alike, so the weeks have no gaps: {5, 6}
    // from KW 38 gives KW 38–42, a holiday row for KW 43, then KW 44–49.
    QList<SchoolYearRow> rows;
    DateTime m = start;
    for (int i = 0; i < weeks.size(); ++i) {
        for (int k = 0; k < weeks[i]; ++k, m = m.addDays(7)) rows.append(SchoolWeek{m});
        if (i + 1 < weeks.size()) {
            rows.append(HolidayWeeks{u"Ferien %1"_s.arg(i + 1), {m}});
            m = m.addDays(7);
        }
    }
    return rows;
}

// "6 | 7+2": school weeks per sheet, holiday rows splitting the counts within a sheet.
QString shape(const QList<QList<SchoolYearRow>>& sheets) {
    // A holiday row closes a count only if weeks came before it, so one at the start of a sheet
    // leaves no empty part. Holiday rows at a sheet's edge therefore don't show in the result.
    QStringList out;
    for (const auto& sheet : sheets) {
        QStringList parts;
        int n = 0;
        for (const SchoolYearRow& r : sheet) {
            if (std::holds_alternative<SchoolWeek>(r)) {
                ++n;
            } else if (n > 0) {
                parts << QString::number(n);
                n = 0;
            }
        }
        if (n > 0) parts << QString::number(n);
        out << parts.join(u'+');
    }
    return out.join(u" | "_s);
}

// A4 landscape in points less 52 each way: 789.89 by 543.28. The expected heights and lane widths
// below are worked out from these two numbers.
constexpr QSizeF kLandscape(841.89 - 52, 595.28 - 52);

YearTopic topic(const QString& id, const QString& fach, DateTime from, DateTime to, const QString& title = {}) {
    YearTopic t;
    t.id = id;
    t.fachId = fach;
    t.from = from;
    t.to = to;
    t.title = title;
    return t;
}

// The second subject has no colour on purpose, so that the tests can see the fallback to
// kNoColour.
YearPlanReport report(QList<SchoolYearRow> rows, YearPlan plan = {}) {
    YearPlanReport r;
    r.classTitle = u"4b"_s;
    r.schoolYear = u"2025/2026"_s;
    r.subjects = {{0xFF1E88E5, u"ma"_s, u"Mathematik"_s}, {std::nullopt, u"su"_s, u"Sachunterricht"_s}};
    r.plan = std::move(plan);
    r.rows = std::move(rows);
    return r;
}

// Returns a pointer into the sheet's own list, so the sheet must outlive it. Null means that the
// topic has no bar on this sheet.
const BarBox* barOf(const SheetBox& sheet, const QString& id) {
    for (const BarBox& b : sheet.bars)
        if (b.topicId == id) return &b;
    return nullptr;
}

}  // namespace

// A stretch over the limit is shared out evenly, the longer sheets first: 23 weeks need three
// sheets, 8, 8 and 7. The total alone does not decide whether two stretches share a sheet: 3 and 8
// do, 5 and 6 stay apart although they also make 11.
TEST(YearPlanSheets, CutsTheYearIntoSheetsOfAtMostElevenWeeks) {
    const struct {
        QList<int> stretches;
        QString sheets;
    } cases[] = {
        {{11}, u"11"_s},
        {{12}, u"6 | 6"_s},
        {{13}, u"7 | 6"_s},
        {{23}, u"8 | 8 | 7"_s},
        {{40}, u"10 | 10 | 10 | 10"_s},
        {{3, 8}, u"3+8"_s},
        {{2, 10}, u"2 | 10"_s},
        {{5, 6}, u"5 | 6"_s},
        {{6, 7, 2, 5, 14, 3, 9}, u"6 | 7+2 | 5 | 7 | 7 | 3 | 9"_s},
        {{}, u""_s},
    };
    for (const auto& c : cases) {
        const auto sheets = yearPlanSheets(stretches(c.stretches));
        EXPECT_EQ(shape(sheets), c.sheets) << shape({stretches(c.stretches)}).toStdString();
        // Counts the holiday rows too, since shape() would not show one lost at a sheet's edge.
        int rows = 0;
        for (const auto& s : sheets) rows += int(s.size());
        EXPECT_EQ(rows, int(stretches(c.stretches).size())) << "every row on exactly one sheet";
    }
    // The real calendar: 2025/2026 in Bayern.
    const auto bayern = yearPlanSheets(schoolYearRows(2025, Bundesland::byName(u"Bayern"_s)));
    EXPECT_EQ(bayern.size(), 6);
    QStringList weeks;
    for (const auto& s : bayern) {
        int n = 0;
        for (const auto& r : s) n += std::holds_alternative<SchoolWeek>(r);
        weeks << QString::number(n);
    }
    EXPECT_EQ(weeks.join(u" | "_s), u"7 | 6 | 6 | 5 | 6 | 8"_s);
}

TEST(YearPlanSheetBox, RowHeightsColumnsAndTitles) {
    // 11 school weeks and one holiday row on A4 landscape; 3 weeks reach the cap of 64.
    const auto eleven = stretches({5, 6});
    const auto r = report(eleven);
    const SheetBox sheet = sheetBox(r, Year::of(r), eleven, kLandscape, u"Blatt 1/6"_s);
    // 56 points lie above the first row and a holiday row takes 13, which leaves 474.28 for the 11
    // school weeks.
    EXPECT_NEAR(sheet.weekHeight, (543.28 - 56 - 13) / 11, 1e-9);
    EXPECT_NEAR(sheet.weekHeight, 43.12, 0.01);
    EXPECT_EQ(sheet.rows[5].holiday, true);
    // The holiday row comes after five weeks, at about 271.58; the next week starts 13 points
    // lower, not a full week height.
    EXPECT_DOUBLE_EQ(sheet.rows[5].top, 56 + 5 * sheet.weekHeight);
    EXPECT_DOUBLE_EQ(sheet.rows[6].top, 56 + 5 * sheet.weekHeight + 13);
    EXPECT_NEAR(sheet.rowsEnd, 56 + 11 * sheet.weekHeight + 13, 1e-9);
    const auto three = stretches({3});
    EXPECT_EQ(sheetBox(r, Year::of(r), three, kLandscape, {}).weekHeight, 64);

    EXPECT_EQ(sheet.titleYear, u"Jahresplanung 2025/26"_s);
    EXPECT_EQ(sheet.classLine, u"   Klasse 4b"_s);
    // The line runs from the first week's Monday to the last week's Friday, hence 5.12. for KW 49,
    // and names the year once.
    EXPECT_EQ(sheet.weeksLine, u"KW 38 – KW 49 · 15.9. – 5.12.2025"_s);
    EXPECT_EQ(shortSchoolYear(u"2009/2010"_s), u"2009/10"_s);
    EXPECT_EQ(shortSchoolYear(u"2024/2025"_s), u"2024/25"_s);
    EXPECT_EQ(shortSchoolYear(u"Sommerkurs"_s), u"Sommerkurs"_s);

    // Columns by lane count: Mathematik has two overlapping topics, Sachunterricht one lane.
    YearPlan plan;
    // The topics share KW 39 and KW 40, so Mathematik needs two lanes. Sachunterricht has no topic
    // but keeps one, which makes three lanes of 238.63 points beside the 74 of the week column.
    plan.topics = {topic(u"a"_s, u"ma"_s, kw(38), kw(40)), topic(u"b"_s, u"ma"_s, kw(39), kw(41))};
    const auto laned = report(eleven, plan);
    const SheetBox columns = sheetBox(laned, Year::of(laned), eleven, kLandscape, {});
    ASSERT_EQ(columns.columns.size(), 2);
    const double lane = (kLandscape.width() - 74) / 3;
    EXPECT_DOUBLE_EQ(columns.columns[0].left, 74);
    EXPECT_DOUBLE_EQ(columns.columns[0].width, 2 * lane);
    EXPECT_DOUBLE_EQ(columns.columns[1].left, 74 + 2 * lane);
    EXPECT_DOUBLE_EQ(columns.columns[1].width, lane);
    EXPECT_EQ(columns.columns[1].colour, kNoColour);
    const BarBox* b = barOf(columns, u"b"_s);
    ASSERT_TRUE(b);
    // The later topic takes the second lane, and a bar stays 2 points clear of its lane on either
    // side.
    EXPECT_DOUBLE_EQ(b->rect.left(), 74 + lane + 2);
    EXPECT_DOUBLE_EQ(b->rect.width(), lane - 4);

    // No subjects: only the week column; no rows: nothing at all.
    YearPlanReport bare = report(eleven);
    bare.subjects.clear();
    EXPECT_TRUE(sheetBox(bare, Year::of(bare), eleven, kLandscape, {}).columns.isEmpty());
    EXPECT_TRUE(yearPlanSheets({}).isEmpty());
}

TEST(YearPlanSheetBox, BarsAcrossSheetsAndHolidays) {
    // Sheets 6 | 6 from one stretch of 12; a stretch after a holiday row on another document.
    const auto rows = stretches({12});
    YearPlan plan;
    plan.topics = {
        topic(u"across"_s, u"ma"_s, kw(42), kw(45), u"Brüche"_s),  // weeks 5–6 on sheet 1, 7–8 on sheet 2
        topic(u"inside"_s, u"su"_s, kw(38), kw(39), u"Wald"_s),
    };
    const auto r = report(rows, plan);
    // One Year, taken from the whole report, serves both sheets; each sheetBox call gets only its
    // own rows.
    const Year year = Year::of(r);
    const auto sheets = yearPlanSheets(rows);
    ASSERT_EQ(sheets.size(), 2);
    const SheetBox one = sheetBox(r, year, sheets[0], kLandscape, u"Blatt 1/2"_s);
    const SheetBox two = sheetBox(r, year, sheets[1], kLandscape, u"Blatt 2/2"_s);
    const BarBox* first = barOf(one, u"across"_s);
    const BarBox* second = barOf(two, u"across"_s);
    ASSERT_TRUE(first && second);
    // The cut falls between KW 43 and KW 44. The rule at the top belongs to the topic's real
    // start, so only the first part has it; the second part is marked by the prefix in its label
    // instead.
    EXPECT_TRUE(first->goesOn);
    EXPECT_FALSE(first->continued);
    EXPECT_TRUE(first->topRule);
    EXPECT_EQ(first->label, u"Brüche"_s);
    EXPECT_TRUE(second->continued);
    EXPECT_FALSE(second->topRule);
    EXPECT_FALSE(second->goesOn);
    EXPECT_EQ(second->label, u"(Forts.) Brüche"_s);
    EXPECT_FALSE(barOf(two, u"inside"_s));
    // The fill is 22 % of the colour over white; no colour is the grey.
    EXPECT_EQ(barOf(one, u"inside"_s)->colour, kNoColour);

    // The shading continues across sheets: the 2nd, 4th … school week of the year.
    EXPECT_FALSE(one.rows[0].shaded);
    EXPECT_TRUE(one.rows[1].shaded);
    EXPECT_FALSE(two.rows[0].shaded);  // the 7th
    EXPECT_TRUE(two.rows[1].shaded);

    // One bar across an inner holiday row; a start inside a holiday row counts as continued, an end in
    // one as going on.
    const auto split = stretches({4, 4, 3});  // KW 38–41, Ferien KW 42, KW 43–46, Ferien KW 47, KW 48–50
    // As rows, KW 38–41 are 0 to 3, the first holiday is 4, KW 43–46 are 5 to 8 and the second
    // holiday is 9.
    YearPlan holiday;
    holiday.topics = {topic(u"over"_s, u"ma"_s, kw(40), kw(44), u"Über die Ferien"_s),
                      topic(u"late"_s, u"su"_s, kw(42), kw(43)), topic(u"early"_s, u"su"_s, kw(45), kw(47))};
    const auto hr = report(split, holiday);
    const SheetBox hs = sheetBox(hr, Year::of(hr), split, kLandscape, {});
    const BarBox* over = barOf(hs, u"over"_s);
    ASSERT_TRUE(over);
    // KW 40 is row 2 and KW 44 is row 6, so the bar runs over holiday row 4 in one piece, 2 points
    // in from the outer edges of both rows.
    EXPECT_DOUBLE_EQ(over->rect.top(), hs.rows[2].top + 2);
    EXPECT_DOUBLE_EQ(over->rect.bottom(), hs.rows[6].top + hs.rows[6].height - 2);
    const BarBox* late = barOf(hs, u"late"_s);
    EXPECT_TRUE(late->continued);
    EXPECT_FALSE(late->topRule);
    // The topic has no title, so a dash stands in for it after the prefix.
    EXPECT_EQ(late->label, u"(Forts.) –"_s);
    EXPECT_TRUE(barOf(hs, u"early"_s)->goesOn);
}

TEST(YearPlanSheetBox, DatesFindTheirWeekAndTestsStayInTheirCell) {
    const auto rows = stretches({6});
    YearPlan plan;
    // The kind follows from the subject: a date with one is a test and goes to that subject's
    // column, a date without one is listed in the week column.
    const auto date = [](const QString& id, std::optional<QString> fach, DateTime week, const QString& title) {
        YearDate d;
        d.id = id;
        d.fachId = std::move(fach);
        d.week = week;
        d.title = title;
        d.kind = d.fachId ? YearDateKind::probe : YearDateKind::termin;
        return d;
    };
    plan.dates = {date(u"e"_s, std::nullopt, kw(40), u"Elternabend"_s), date(u"p1"_s, u"ma"_s, kw(41), u"Addition"_s),
                  date(u"p2"_s, u"ma"_s, kw(41), {})};
    const auto r = report(rows, plan);
    const SheetBox sheet = sheetBox(r, Year::of(r), rows, kLandscape, {});
    ASSERT_EQ(sheet.weekCells.size(), 6);
    EXPECT_FALSE(sheet.weekCells[0].tinted);
    EXPECT_TRUE(sheet.weekCells[2].tinted);
    EXPECT_EQ(sheet.weekCells[2].dates, QStringList{u"Elternabend"_s});
    EXPECT_EQ(sheet.weekCells[2].week, u"KW 40"_s);
    EXPECT_EQ(sheet.weekCells[2].days, u"29.9. – 3.10."_s);
    // Both tests fall in KW 41 for the same subject, so they share one box with two texts. The one
    // without a title reads just "Probe", with no colon.
    ASSERT_EQ(sheet.tests.size(), 1);
    EXPECT_EQ(sheet.tests[0].texts, (QStringList{u"Probe: Addition"_s, u"Probe"_s}));
    const ColumnBox& ma = sheet.columns[0];
    // KW 41 is row 3. Six weeks would get 81.2 points each and are capped at 64, so the cell
    // starts at 56 + 3 * 64 = 248 and is 64 high.
    EXPECT_EQ(sheet.tests[0].cell, QRectF(ma.left + 2, sheet.rows[3].top, ma.width - 4, sheet.weekHeight));

    // A date held as a local midnight lands in its week too.
    ScopedTimeZone berlin("Europe/Berlin");
    // Midnight of 29 September in Berlin is 22:00 UTC on the 28th, a Sunday in KW 39. Taking the
    // UTC day would put the date a week too early. The zone has to be set before DateTime::local
    // is called.
    YearPlan local;
    local.dates = {date(u"l"_s, std::nullopt, DateTime::local(2025, 9, 29), u"Wandertag"_s),
                   date(u"lp"_s, u"ma"_s, DateTime::local(2025, 10, 6), u"Diktat"_s)};
    const auto lr = report(rows, local);
    const SheetBox ls = sheetBox(lr, Year::of(lr), rows, kLandscape, {});
    EXPECT_EQ(ls.weekCells[2].dates, QStringList{u"Wandertag"_s});
    ASSERT_EQ(ls.tests.size(), 1);
    EXPECT_EQ(ls.tests[0].monday, QDate(2025, 10, 6));
}

}  // namespace year_plan_pdf
