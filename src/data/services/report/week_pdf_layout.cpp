/*
 * Turns a week report into positioned boxes for one or two printed sheets; no painting happens
 * here. bestLayout runs layOutWeek with one sheet and, if text was cut, with two, then picks
 * between them. layOutWeek divides the periods among the sheets, and for each one sheetBox works
 * out the period height, fills the day columns and places the stickers. A single cut counter is
 * handed down to the slots and collects the text lines that do not fit, which is what bestLayout
 * compares. Periods are zero-based indexes, while a break's number is the count of periods before
 * it, so break 2 lies between indexes 1 and 2.
 */
#include "data/services/report/week_pdf_layout.h"

#include "domain/breaks.h"
#include "domain/hand_drawn.h"
#include "domain/iso_week.h"
#include "domain/planner_palette.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace week_pdf {

using week_print::PrintStyle;
using PlannerPalette::over;

// The lower bound of 1 keeps every sheet non-empty, which sheetBox needs when it calls
// sheet.last() and divides by the number of periods.
int printedPeriods(int periodsPerDay) { return std::clamp(periodsPerDay, 1, 12); }

// Each sheet takes the rounded-up share of what is left, so earlier sheets get the extra period: 7
// periods on 2 sheets give 0 to 3, then ceil(3 / 1) = 3 more, 4 to 6. A single period stays on one
// sheet even when two are asked for.
QList<QList<int>> weekSpreads(int count, int sheets) {
    QList<QList<int>> out;
    if (sheets < 2 || count <= 1) {
        QList<int> all;
        for (int i = 0; i < count; ++i) all.append(i);
        return {all};
    }
    int a = 0;
    for (int i = 0; i < sheets; ++i) {
        const int n = int(std::ceil(double(count - a) / double(sheets - i)));
        if (n <= 0) break;
        QList<int> piece;
        for (int k = 0; k < n; ++k) piece.append(a + k);
        out.append(piece);
        a += n;
    }
    return out;
}

// True for a break that falls exactly between this sheet and the next and has a duty. Such a break
// is kept at the foot of the earlier sheet; without a duty it is dropped, as the fold already
// separates the periods.
bool _dutyAtFold(const WeekReport& report, int last, int b) {
    return b == last + 1 && b < printedPeriods(report.periodsPerDay) && report.breaksAfter.contains(b) &&
           report.hasDutyAfter(b);
}

// Must agree with the breaks _bands produces, because sheetBox reserves height from this count.
// With breaks 2 and 4 on sheet 0 to 3, break 2 counts and break 4 only if it has a duty; the sheet
// starting at 4 never counts break 4. Repeated numbers count once.
int _breakCount(const WeekReport& report, const QList<int>& sheet) {
    if (sheet.isEmpty()) return 0;
    const int first = sheet.first();
    const int last = sheet.last();
    int n = 0;
    QList<int> seen;
    for (int b : report.breaksAfter) {
        if (seen.contains(b)) continue;
        seen.append(b);
        if ((first < b && b <= last) || _dutyAtFold(report, last, b)) ++n;
    }
    return n;
}

// Walks the sheet from top to bottom, giving lesson bands and the break rows between them. A break
// inside a double lesson stays in that lesson's band as an inside break instead of getting a row.
QList<_Band> _bands(const WeekReport& report, const std::optional<WeekDay>& day, const QList<int>& sheet,
                    double periodHeight) {
    QList<_Band> bands;
    if (sheet.isEmpty()) return bands;
    const int last = sheet.last();
    int i = sheet.first();
    while (i <= last) {
        // A double lesson whose second half is on the next sheet is cut to a single here, so no
        // band reaches past the sheet.
        const int count = day && day->isDoubleAt(i) && i + 1 <= last ? 2 : 1;
        const BlockLayout block = layOutBlock(report.breaksAfter, i, count, kBreakHeight, kGap, periodHeight);
        bands.append(_Band{i, count, false, 0, block.breakTops});
        i += count;
        if (!block.breakAfter) continue;
        // By now i is the next period's index and so also the number of the break just passed.
        // After the sheet's last period the row is added only under the same conditions as in
        // _dutyAtFold.
        if (i <= last || (i < printedPeriods(report.periodsPerDay) && report.hasDutyAfter(i)))
            bands.append(_Band{-1, 0, true, i, {}});
    }
    return bands;
}

// A double lesson also covers the gap between its halves, plus 11 for each break inside it, the
// same amount sheetBox takes off per break.
double _bandHeight(const _Band& band, double periodHeight) {
    if (band.isBreak) return kBreakHeight;
    return band.count * periodHeight + (band.count - 1) * kGap + 11.0 * double(band.insideBreaks.size());
}

// No duty and a duty with empty text differ: the first gives only the break word, the second still
// announces the supervision.
QString breakLabel(const std::optional<QString>& duty) {
    if (!duty) return QStringLiteral("PAUSE");
    QString label = QStringLiteral("PAUSE · AUFSICHT");
    if (!duty->isEmpty()) label += QStringLiteral(" · ") + *duty;
    return label;
}

// Estimates the label's width from its characters, with a 10 % reserve and 6 extra. The cap leaves
// at least a fifth of the row free: in a row 100 wide the gap is never more than 80.
double breakLabelGap(const QString& label, double rowWidth) {
    return std::min(0.8 * rowWidth,
                    (week_print::_widthOf(label) * 5.5 + double(label.size()) * 0.8) * 1.1 + 6);
}

namespace {

const QLocale& german() {
    static const QLocale locale(QLocale::German, QLocale::Germany);
    return locale;
}

// The first colour found wins: subject, then special, then the item's own, then the theme's
// fallback. The clean style has no accent, which slotBox also uses to choose the text offset and
// to drop the class label.
std::optional<quint32> accentOf(const PrintStyle& s, const WeekEntry& e) {
    if (s.clean) return std::nullopt;
    if (e.subject && e.subject->color) return quint32(*e.subject->color);
    if (e.special && e.special->color) return quint32(*e.special->color);
    if (e.item.color) return quint32(*e.item.color);
    return s.theme->unnamedSubject;
}

struct SlotInput {
    // Borrowed, not owned: the entry has to live until slotBox returns.
    const std::optional<WeekEntry>* entry;
    int lanes;
    std::optional<int> part;
};

SlotBox slotBox(const PrintStyle& s, const SlotInput& in, int firstPeriod, const QRectF& rect, double columnWidth,
                const std::optional<quint32>& tint, week_print::_Cut& cut) {
    SlotBox box;
    box.rect = rect;
    const double height = rect.height();
    if (!*in.entry) {
        box.empty = true;
        box.label = in.part ? QStringLiteral("Kl. %1").arg(*in.part) : QString::number(firstPeriod);
        return box;
    }
    const WeekEntry& e = **in.entry;
    const WeekReport& r = s.report;
    box.empty = false;
    box.accent = accentOf(s, e);
    if (r.showHomework && !e.homework().isEmpty()) box.fields.append(qMakePair(QStringLiteral("HA"), e.homework()));
    if (r.showDifferentiation && !e.differentiation().isEmpty())
        box.fields.append(qMakePair(QStringLiteral("Diff"), e.differentiation()));
    if (r.showObservation && !e.observation().isEmpty())
        box.fields.append(qMakePair(QStringLiteral("Beob"), e.observation()));
    const QStringList material = r.materialOf(e);
    if (r.showMaterial && !material.isEmpty())
        box.fields.append(qMakePair(QStringLiteral("Mat"), material.join(QStringLiteral(", "))));
    box.subtitle = e.subtitle();
    box.content = r.showContent ? e.content() : QString();
    const double top = (box.accent ? 18.5 : 17.6) + (box.subtitle.isEmpty() ? 0 : kContentLine);
    const double free = height - (top + double(box.fields.size()) * 2 * kFieldLine);
    // Lines left below the title area and the extra fields, each field being reserved two lines. A
    // slot too low for them gives a negative value, which becomes 0.
    box.maxLines = std::clamp(int(std::floor(free / kContentLine)), 0, 12);
    // Same width as the lane's rectangle, less 9 for the insides. For a single lane in a column
    // 150 wide that is 150 - 4 - 4 - 9 = 133, or 137 in the clean style.
    const double textWidth =
        ((columnWidth - 4 - (s.clean ? 0 : 4)) - (in.lanes - 1) * kGap) / in.lanes - 1 - 8;
    if (!box.content.isEmpty()) {
        box.neededLines = week_print::_wrappedLines(box.content, textWidth);
        // Text needing 7 lines where 4 fit adds 3 to the count that decides between one and two
        // sheets.
        if (box.neededLines > box.maxLines) cut.count += box.neededLines - box.maxLines;
    }
    if (tint && !e.isSubjectOnly())
        box.fill = over(s.theme->card, over(*tint, s.pageColour(), s.theme->tintAlpha), 0.85);
    box.title = e.title();
    if (in.part) {
        box.klasseLabel = QStringLiteral("Kl. %1").arg(*in.part);
    } else if (e.klasse && !e.klasse->title.isEmpty()) {
        box.klasseLabel = e.klasse->title;
    }
    if (!box.accent) box.klasseLabel.clear();
    box.seed = e.item.id;
    return box;
}

HeaderBox headerBox(const PrintStyle& s, int weekday, const std::optional<WeekDay>& day, const QRectF& rect) {
    HeaderBox h;
    h.rect = rect;
    // 1 January 2024 was a Monday, so weekday 1 gives Monday's short name and weekday 3 that of
    // Wednesday.
    h.name = german().toString(QDate(2024, 1, 1).addDays(weekday - 1), QStringLiteral("ddd"));
    const DateTime date = s.report.plan.dateOf(weekday);
    h.date = german().toString(date.date(), QStringLiteral("d.M."));
    // Depends on the whole week, not this day, so all headers share the taller height sheetBox
    // sets when there is a holiday.
    h.twoLines = s.report.hasHolidays();
    h.holiday = s.report.holidayOn(weekday).value_or(QString());
    h.tint = s.clean ? 0xFFE0E0E0u : s.theme->weekdayTint(weekday);
    h.style = s.clean ? DayHeaderStyle::sketched : s.theme->dayHeader;
    h.hasNote = !s.clean && day && !day->note.isEmpty();
    h.seed = daySeed(date);
    return h;
}

// Places one day from top to bottom in grid coordinates, with y as the running edge; sheetBox
// moves the result onto the page afterwards.
ColumnBox columnBox(const PrintStyle& s, int weekday, const QList<int>& sheet, bool lastSheet, double x,
                    double columnWidth, double headerHeight, double periodHeight, double gridHeight,
                    week_print::_Cut& cut) {
    const WeekReport& r = s.report;
    ColumnBox c;
    c.weekday = weekday;
    c.area = QRectF(x + 2, 0, std::max(0.0, columnWidth - 4), gridHeight);
    const double pad = s.clean ? 0 : 2;
    c.content = c.area.adjusted(pad, pad, -pad, -pad);
    c.content.setHeight(std::max(0.0, gridHeight - 1 - 2 * pad));
    if (!s.clean) c.tint = r.isHoliday(weekday) ? s.theme->specialTint : s.theme->weekdayTint(weekday);
    const std::optional<WeekDay> day = r.dayOf(weekday);
    double y = c.content.top();
    c.header = headerBox(s, weekday, day, QRectF(c.content.left(), y, c.content.width(), headerHeight));
    y += headerHeight + 4;
    const QMap<int, QString> duties = r.plan.dutiesOn(weekday);
    for (const _Band& band : _bands(r, day, sheet, periodHeight)) {
        BandBox b;
        b.band = band;
        b.rect = QRectF(c.content.left(), y, c.content.width(), _bandHeight(band, periodHeight));
        if (band.isBreak) {
            if (duties.contains(band.breakAfter)) b.duty = duties.value(band.breakAfter);
        } else {
            // The break between the halves of a double lesson has the number start + 1: for one
            // starting at index 2 it is break 3. The duty is stored whether or not the band has a
            // break inside.
            if (duties.contains(band.start + 1)) b.duty = duties.value(band.start + 1);
            const QList<KombiLane<WeekEntry>> lanes =
                day ? day->lanesAt(band.start) : QList<KombiLane<WeekEntry>>();
            if (lanes.size() < 2) {
                const std::optional<WeekEntry> entry = lanes.isEmpty() ? std::nullopt : lanes.first().item;
                b.lanes.append(slotBox(s, {&entry, 1, std::nullopt}, band.start + 1, b.rect, columnWidth, c.tint, cut));
            } else {
                const int n = int(lanes.size());
                const double w = (b.rect.width() - (n - 1) * kGap) / n;
                for (int k = 0; k < n; ++k) {
                    const QRectF rect(b.rect.left() + k * (w + kGap), b.rect.top(), w, b.rect.height());
                    b.lanes.append(slotBox(s, {&lanes.at(k).item, n, lanes.at(k).stufe}, band.start + 1, rect,
                                           columnWidth, c.tint, cut));
                }
            }
        }
        c.bands.append(b);
        y += b.rect.height() + kGap;
    }
    if (lastSheet) {
        c.notes = QRectF(c.content.left(), y, c.content.width(), kNotesHeight);
        c.note = day ? day->note : QString();
    }
    return c;
}

// The sheet must hold at least one period, and index counts from 1 because it is printed.
SheetBox sheetBox(const PrintStyle& s, const PdfPageFormat& format, const QList<int>& sheet, int index, int sheets,
                  const QSet<QString>& artKeys, week_print::_Cut& cut) {
    const WeekReport& r = s.report;
    SheetBox box;
    box.page = QSizeF(format.width, format.height);
    box.content = QRectF(kPageMargin, kPageMargin, format.width - 2 * kPageMargin, format.height - 2 * kPageMargin);
    if (sheets > 1) box.label = QStringLiteral("Blatt %1/%2").arg(index).arg(sheets);
    const QDate monday = mondayOfIsoWeek(r.plan.year, r.plan.week).date();
    const QDate sunday = monday.addDays(6);
    box.monthLine = german().toString(monday, QStringLiteral("MMMM"));
    // A week across two months names both: week 5 of 2024 gives "Januar | Februar" and runs from
    // 29 January to 4 February.
    if (sunday.month() != monday.month())
        box.monthLine += QStringLiteral(" | ") + german().toString(sunday, QStringLiteral("MMMM"));
    box.weekLine = QStringLiteral("KW %1 · %2 – %3")
                       .arg(r.plan.week)
                       .arg(german().toString(monday, QStringLiteral("d. MMMM")),
                            german().toString(sunday, QStringLiteral("d. MMMM yyyy")));
    double y = box.content.top() + kHeaderRow + 10;
    box.banner = r.holidayBanner();
    if (box.banner) {
        box.bannerRect = QRectF(box.content.left() + 2, y, box.content.width() - 4, 17);
        y += 17 + 4;
    }
    box.grid = QRectF(box.content.left(), y, box.content.width(), std::max(0.0, box.content.bottom() - y));
    const double W = box.grid.width();
    const double H = box.grid.height();
    const int days = int(r.weekdays.size());
    box.columnWidth = days == 0 ? 0 : W / days;
    box.headerHeight = 18 + (r.hasHolidays() ? 9 : 0);
    box.breaks = _breakCount(r, sheet);
    box.last = printedPeriods(r.periodsPerDay) == sheet.last() + 1;
    // Everything of fixed height comes off first, and the periods share the rest. A themed grid
    // 500 high with 4 periods, one break, no holidays and no notes leaves 500 - 4 - 18 - 4 - 11 =
    // 463, so each period gets (463 - 8 - 1) / 4 = 113.5.
    const double usable =
        H - (s.clean ? 0 : 4) - box.headerHeight - 4 - 11.0 * box.breaks - (box.last ? kNotesHeight : 0);
    const int n = int(sheet.size());
    box.periodHeight = std::max(0.0, (usable - 2.0 * n - 1) / n);
    for (int k = 0; k < days; ++k) {
        ColumnBox column = columnBox(s, r.weekdays.at(k), sheet, box.last, k * box.columnWidth, box.columnWidth,
                                     box.headerHeight, box.periodHeight, H, cut);
        box.columns.append(column);
    }
    // Columns are laid out in grid coordinates; move them onto the page.
    for (ColumnBox& c : box.columns) {
        const QPointF d = box.grid.topLeft();
        // Every nested rectangle holds its own grid coordinates rather than an offset from its
        // parent, so each has to be moved separately; a rectangle added to these boxes needs the
        // same step.
        c.area.translate(d);
        c.content.translate(d);
        c.header.rect.translate(d);
        for (BandBox& b : c.bands) {
            b.rect.translate(d);
            for (SlotBox& slot : b.lanes) slot.rect.translate(d);
        }
        if (c.notes) c.notes->translate(d);
    }
    box.stickers = _stickers(s, artKeys, box.grid.size(), sheet, box.columnWidth);
    for (PlacedSticker& p : box.stickers) p.rect.translate(box.grid.topLeft());
    return box;
}

}  // namespace

// Sticker positions are fractions of the whole day's grid and are rescaled to the part on this
// sheet. With 7 periods and sheet 4 to 6, y = 0.8 becomes (0.8 - 4/7) / (3/7), about 0.53; on
// sheet 0 to 3 it becomes 1.4 and is skipped.
QList<PlacedSticker> _stickers(const PrintStyle& s, const QSet<QString>& artKeys, QSizeF grid,
                               const QList<int>& sheet, double columnWidth) {
    QList<PlacedSticker> out;
    const WeekReport& r = s.report;
    if (s.clean || sheet.isEmpty()) return out;
    const int P = r.periodsPerDay;
    const double b = P <= 0 ? 0 : double(sheet.first()) / P;
    const double c = P <= 0 ? 1 : double(sheet.size()) / P;
    const bool lastSheet = printedPeriods(P) == sheet.last() + 1;
    QList<StickerRow> rows = r.plan.stickers;
    std::stable_sort(rows.begin(), rows.end(),
                     [](const StickerRow& a, const StickerRow& b) { return a.sortIndex < b.sortIndex; });
    for (const StickerRow& row : rows) {
        if (!artKeys.contains(row.stickerKey)) continue;
        const double y = (row.y - b) / c;
        // The lower edge belongs to the next sheet, so a sticker exactly on the fold is not drawn
        // twice. The last sheet also keeps those at or below its end.
        if (y < 0 || (y >= 1 && !lastSheet)) continue;
        const std::optional<AppSticker> sticker = AppSticker::byKey(row.stickerKey);
        const double aspect = sticker ? sticker->aspect() : 1.0;
        // Sizes follow the column: at scale 1 a column 190 wide gives a sticker 28 wide. The
        // stored position is its centre, hence the half sizes subtracted below.
        const double w = columnWidth * 28 / 190 * row.scale;
        const double h = w / aspect;
        out.append(PlacedSticker{row.stickerKey, QRectF(row.x * grid.width() - w / 2, y * grid.height() - h / 2, w, h),
                    row.rotation, aspect});
    }
    return out;
}

// Scales the motif to the column's width and repeats it downwards. A motif of 200 by 50 in a
// column 100 wide gives tiles 25 high; the first starts above the top edge by the weekday's share
// of a tile.
MotifTiles _columnMotifTiles(double ws, double hs, int weekday, QSizeF area) {
    MotifTiles tiles;
    if (ws <= 0 || area.width() <= 0) return tiles;
    const double t = hs * area.width() / ws;
    // A motif without a readable height would never reach the bottom.
    if (!(t > 0)) return tiles;
    tiles.height = t;
    for (double top = -PlannerPalette::columnMotifStart(weekday) * t; top < area.height(); top += t)
        tiles.tops.append(top);
    return tiles;
}

WeekLayout layOutWeek(const PrintStyle& style, const PdfPageFormat& format, int sheets, const QSet<QString>& artKeys) {
    // Works on a copy so that the limited period count reaches all the helpers, including the
    // stickers' fractions, without changing the caller's style.
    PrintStyle s = style;
    s.report.periodsPerDay = printedPeriods(s.report.periodsPerDay);
    WeekLayout layout;
    week_print::_Cut cut;
    const QList<QList<int>> spreads = weekSpreads(s.report.periodsPerDay, sheets);
    for (qsizetype i = 0; i < spreads.size(); ++i)
        layout.sheets.append(sheetBox(s, format, spreads.at(i), int(i + 1), int(spreads.size()), artKeys, cut));
    layout.cut = cut.count;
    return layout;
}

// Two sheets are used only if they cut strictly fewer lines; on a tie the single sheet stays. The
// second layout is not computed when nothing was cut.
WeekLayout bestLayout(const PrintStyle& style, const PdfPageFormat& format, const QSet<QString>& artKeys) {
    WeekLayout one = layOutWeek(style, format, 1, artKeys);
    if (one.cut == 0) return one;
    WeekLayout two = layOutWeek(style, format, 2, artKeys);
    return two.cut < one.cut ? two : one;
}

}  // namespace week_pdf
