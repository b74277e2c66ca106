/*
 * Turns a year plan report into the geometry of its printed sheets, without drawing.
 * yearPlanSheets cuts the report's rows into sheets, Year::of works out lanes and shading once
 * over the whole year, and sheetBox takes one such sheet and that Year and places everything on
 * it. Because lanes and shading come from the whole year, a topic keeps its lane and the stripes
 * keep alternating from one sheet to the next. Inside sheetBox the order matters: rows and columns
 * come first, since week cells, bars and tests take their positions from them.
 */
#include "data/services/report/year_plan_pdf_layout.h"

#include "domain/iso_week.h"
#include "domain/planner_palette.h"
#include "domain/school_year.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace year_plan_pdf {

namespace {

int schoolWeeksIn(const QList<SchoolYearRow>& rows) {
    return int(std::count_if(rows.begin(), rows.end(),
                             [](const SchoolYearRow& r) { return std::holds_alternative<SchoolWeek>(r); }));
}

quint32 colourOf(const YearPlanReportSubject& subject) {
    return subject.color ? quint32(*subject.color) : kNoColour;
}

}  // namespace

// Works in two passes: cut the rows after every holiday, then join short stretches and split long
// ones. A holiday directly after another forms a stretch with no school weeks, which joins the
// open sheet if there is one.
QList<QList<SchoolYearRow>> yearPlanSheets(const QList<SchoolYearRow>& rows) {
    // Stretches: each ends with its holiday row; the rows after the last holiday form the last one.
    QList<QList<SchoolYearRow>> stretches;
    QList<SchoolYearRow> current;
    for (const SchoolYearRow& row : rows) {
        current.append(row);
        if (std::holds_alternative<HolidayWeeks>(row)) {
            stretches.append(current);
            current.clear();
        }
    }
    if (!current.isEmpty()) stretches.append(current);

    QList<QList<SchoolYearRow>> sheets;
    QList<SchoolYearRow> open;
    const auto finishOpen = [&] {
        if (open.isEmpty()) return;
        sheets.append(open);
        open.clear();
    };
    for (const QList<SchoolYearRow>& stretch : stretches) {
        const int n = schoolWeeksIn(stretch);
        if (n <= kMaxWeeksPerSheet) {
            if (!open.isEmpty()) {
                const int s = schoolWeeksIn(open);
                // Two stretches share a sheet only if one has at most 3 weeks and the sum fits: 3
                // + 7 are joined, 4 + 4 are not although 8 would fit, and 3 + 9 = 12 exceeds the
                // limit.
                if ((s > 3 && n > 3) || s + n > kMaxWeeksPerSheet) finishOpen();
            }
            open.append(stretch);
            continue;
        }
        // The collected sheet has to go out before the pieces of this long stretch, or the sheets
        // would be out of calendar order.
        finishOpen();
        const int pieces = (n + kMaxWeeksPerSheet - 1) / kMaxWeeksPerSheet;
        // Both divisions round up, which spreads the weeks instead of filling sheets to the limit:
        // 25 weeks give 3 pieces of at most 9 (9, 9, 7), and 12 weeks give 6 and 6 rather than 11
        // and 1.
        const int k = (n + pieces - 1) / pieces;
        QList<SchoolYearRow> piece;
        int weeks = 0;
        for (const SchoolYearRow& row : stretch) {
            if (std::holds_alternative<SchoolWeek>(row)) {
                // The cut is made only when another school week arrives, so the closing holiday
                // row stays with the last piece.
                if (weeks == k) {
                    sheets.append(piece);
                    piece.clear();
                    weeks = 0;
                }
                ++weeks;
            }
            piece.append(row);
        }
        if (!piece.isEmpty()) sheets.append(piece);
    }
    finishOpen();
    return sheets;
}

QDate weekKey(const DateTime& value) { return mondayOf(value).date(); }

QString dayText(const QDate& date) { return u"%1.%2."_s.arg(date.day()).arg(date.month()); }

QString shortSchoolYear(const QString& schoolYear) {
    const std::optional<int> start = startYearOf(schoolYear);
    if (!start) return schoolYear;
    // Modulo and zero padding matter at a century's end: 1999 gives "1999/00".
    return u"%1/%2"_s.arg(*start).arg((*start + 1) % 100, 2, 10, QChar(u'0'));
}

Year Year::of(const YearPlanReport& report) {
    Year year;
    for (const YearPlanReportSubject& subject : report.subjects) {
        QList<YearTopic> own;
        for (const YearTopic& t : report.plan.topics)
            if (t.fachId == subject.id) own.append(t);
        const QHash<QString, TopicLane> lanes = topicLanes(own);
        // Starting at 1 keeps a column for a subject without topics.
        int count = 1;
        for (const TopicLane& l : lanes) count = std::max(count, l.lanes);
        year.lanes.insert(subject.id, lanes);
        year.laneCount.insert(subject.id, count);
    }
    // Advances on school weeks only, so the weeks on either side of a holiday still differ in
    // shade.
    int index = 0;
    for (const SchoolYearRow& row : report.rows)
        if (const auto* week = std::get_if<SchoolWeek>(&row)) year.shaded.insert(weekKey(week->monday), index++ % 2 == 1);
    return year;
}

SheetBox sheetBox(const YearPlanReport& report, const Year& year, const QList<SchoolYearRow>& sheet, QSizeF area,
                  const QString& label) {
    SheetBox box;
    box.area = area;
    box.label = label;
    box.titleYear = u"Jahresplanung "_s + shortSchoolYear(report.schoolYear);
    box.classLine = u"   Klasse "_s + report.classTitle;

    const int w = schoolWeeksIn(sheet);
    const int h = int(sheet.size()) - w;
    // The weeks share what the header and holiday rows leave: at height 509, ten weeks and one
    // holiday get (509 - 56 - 13) / 10 = 44 each, while three weeks would get 146 and are capped
    // at 64. A sheet of holidays only divides by 1, and a too small area gives 0 instead of a
    // negative height.
    box.weekHeight =
        std::max(0.0, std::min(kMaxWeekHeight, (area.height() - kRowsTop - kHolidayHeight * h) / std::max(1, w)));

    // Rows, and the school weeks' Mondays in sheet order.
    QList<const RowBox*> weeks;
    double y = kRowsTop;
    for (const SchoolYearRow& row : sheet) {
        RowBox r;
        r.top = y;
        if (const auto* week = std::get_if<SchoolWeek>(&row)) {
            r.monday = weekKey(week->monday);
            r.mondays = {r.monday};
            r.height = box.weekHeight;
            r.shaded = year.shaded.value(r.monday, false);
        } else {
            const auto& holiday = std::get<HolidayWeeks>(row);
            r.holiday = true;
            r.name = holiday.name;
            for (const DateTime& m : holiday.mondays) r.mondays.append(weekKey(m));
            r.monday = r.mondays.value(0);
            r.height = kHolidayHeight;
        }
        y += r.height;
        box.rows.append(r);
    }
    box.rowsEnd = y;
    // Pointers are taken only now that box.rows is complete; a later append could move the rows
    // and leave them dangling.
    for (const RowBox& r : box.rows)
        if (!r.holiday) weeks.append(&r);

    if (!weeks.isEmpty()) {
        const QDate first = weeks.first()->monday;
        const QDate friday = weeks.last()->monday.addDays(4);
        box.weeksLine = u"KW %1 – KW %2 · "_s.arg(isoWeekNumber(DateTime::utcMidnight(first)))
                            .arg(isoWeekNumber(DateTime::utcMidnight(weeks.last()->monday))) +
                        dayText(first) + u" – "_s + dayText(friday) + QString::number(friday.year());
    }

    // Columns: the same on every sheet, each as wide as its lanes.
    int lanesTotal = 0;
    for (const YearPlanReportSubject& s : report.subjects) lanesTotal += year.laneCount.value(s.id, 1);
    // With width 774 and 7 lanes in total, a lane is (774 - 74) / 7 = 100 wide, and a subject with
    // 2 lanes gets 200.
    const double lane = (area.width() - kWeekColumn) / std::max(1, lanesTotal);
    double x = kWeekColumn;
    for (const YearPlanReportSubject& s : report.subjects) {
        const double width = lane * year.laneCount.value(s.id, 1);
        box.columns.append({s.id, s.title, colourOf(s), x, width});
        x += width;
    }

    // Week cells with the dates of the whole class.
    for (const RowBox* r : weeks) {
        WeekCellBox cell;
        cell.monday = r->monday;
        cell.rect = QRectF(0, r->top, kWeekColumn, r->height);
        for (const YearDate& d : report.plan.dates)
            if (!d.fachId && weekKey(d.week) == r->monday) cell.dates.append(d.title);
        cell.tinted = !cell.dates.isEmpty();
        cell.week = u"KW "_s + QString::number(isoWeekNumber(DateTime::utcMidnight(r->monday)));
        cell.days = dayText(r->monday) + u" – "_s + dayText(r->monday.addDays(4));
        box.weekCells.append(cell);
    }

    // Topic bars, subject by subject, each in its lane over its school weeks on this sheet.
    for (const ColumnBox& column : box.columns) {
        const QHash<QString, TopicLane> lanes = year.lanes.value(column.id);
        for (const YearTopic& t : report.plan.topics) {
            if (t.fachId != column.id) continue;
            const QDate from = weekKey(t.from);
            const QDate to = weekKey(t.to);
            const RowBox* firstWeek = nullptr;
            const RowBox* lastWeek = nullptr;
            for (const RowBox* r : weeks)
                if (r->monday >= from && r->monday <= to) {
                    if (!firstWeek) firstWeek = r;
                    lastWeek = r;
                }
            // No school week of the topic lies on this sheet, so it gets no bar here.
            if (!firstWeek) continue;
            const TopicLane place = lanes.value(t.id, TopicLane{});
            // Divides by the topic's own lane count, which can be below the column's maximum; a
            // topic with a count of 1 then fills the whole column.
            const double laneWidth = column.width / std::max(1, place.lanes);
            const double top = firstWeek->top;
            // Measured to the end of the last week, so the bar also runs across holiday rows in
            // between.
            const double bottom = lastWeek->top + lastWeek->height;
            BarBox bar;
            bar.topicId = t.id;
            bar.subjectId = column.id;
            bar.rect = QRectF(column.left + place.lane * laneWidth + 2, top + 2, laneWidth - 4, bottom - top - 4);
            bar.colour = column.colour;
            bar.fill = PlannerPalette::over(column.colour, 0xFFFFFFFF, 0.22);
            bar.continued = from < firstWeek->monday;
            bar.goesOn = to > lastWeek->monday;
            bar.topRule = !bar.continued;
            const QString own = t.label().isEmpty() ? u"–"_s : t.label();
            if (t.link) {
                bar.linkLine = u"LB "_s + t.link->lernbereichTag;
                // The node title is left out when the label already says the same; the comparison
                // needs `own` without the "(Forts.) " prefix.
                if (t.link->nodeTitle != own) bar.linkLine += u" · "_s + t.link->nodeTitle;
            }
            bar.label = (bar.continued ? u"(Forts.) "_s : QString()) + own;
            box.bars.append(bar);
        }
    }

    // Tests of each subject, week by week.
    for (const ColumnBox& column : box.columns)
        for (const RowBox* r : weeks) {
            TestsBox tests;
            for (const YearDate& d : report.plan.dates)
                if (d.fachId == column.id && weekKey(d.week) == r->monday)
                    tests.texts.append(d.title.isEmpty() ? u"Probe"_s : u"Probe: "_s + d.title);
            if (tests.texts.isEmpty()) continue;
            tests.subjectId = column.id;
            tests.monday = r->monday;
            tests.cell = QRectF(column.left + 2, r->top, column.width - 4, r->height);
            box.tests.append(tests);
        }
    return box;
}

}  // namespace year_plan_pdf
