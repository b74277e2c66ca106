/*
 * Places a year plan on a vertical axis of pixels and works out what is drawn there. The layout
 * walks the rows of the school year once, gives each a top and a height, and files them under the
 * Monday's date; positions, hit tests and card shapes are then looked up from those tables. Lanes
 * give the subject widths, the widths decide how texts wrap and so the height of the focused week,
 * and that height feeds a layout's constructor. The look functions at the end turn topics, weeks
 * and subject colours into texts and colours and keep no state.
 */
#include "year_plan_layout.h"

#include "domain/iso_week.h"
#include "l10n/app_localizations.h"
#include "l10n/german_dates.h"
#include "ui/core/theme/color_scheme.h"

#include <QGuiApplication>
#include <QSet>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// The key of all week tables here: the date of the week's Monday. A Wednesday and the Friday after
// it give the same key, so callers need not pass a Monday.
QDate weekKeyOf(const DateTime& value) { return mondayOf(value).date(); }

// Works on its own copy, so the caller's plan stays as it was. A topic from Tuesday to Thursday of
// one week ends up with equal from and to.
YearPlan normalizedPlan(YearPlan plan) {
    for (YearTopic& t : plan.topics) {
        t.from = mondayOf(t.from);
        t.to = mondayOf(t.to);
    }
    for (YearDate& d : plan.dates) d.week = mondayOf(d.week);
    return plan;
}

// ---- Fonts and measuring

YearPlanFonts YearPlanFonts::of(double textScale) {
    const QString family = QGuiApplication::font().family();
    const auto font = [&](double px, QFont::Weight weight) {
        QFont f(family);
        // Rounded to whole pixels, so 11 at a scale of 1.3 (14.3) becomes 14. The lower bound of 1
        // is needed because QFont does not accept a pixel size of zero.
        f.setPixelSize(std::max(1, int(std::lround(px * textScale))));
        f.setWeight(weight);
        return f;
    };
    YearPlanFonts out;
    out.labelSmall = font(11, QFont::Medium);
    out.labelSmallBold = font(11, QFont::Bold);
    out.labelMedium = font(12, QFont::Medium);
    out.labelLarge = font(14, QFont::Medium);
    out.labelLargeBold = font(14, QFont::Bold);
    out.bodySmall = font(12, QFont::Normal);
    out.bodyMedium = font(14, QFont::Normal);
    out.titleSmall = font(14, QFont::Medium);
    out.titleMedium = font(16, QFont::Medium);
    // Whole pixels: a Text of fixed line height places its lines at whole pixels.
    out.cardLineHeight = std::round(12 * 1.25 * textScale);
    // At scale 1 this is 17.5 rounded to 18; focusHeight must measure with the same value that the
    // text is drawn with.
    out.focusLineHeight = std::round(14 * 1.25 * textScale);
    return out;
}

// Measures wrapped text without making an item. A lineHeight of 0 or less uses each line's natural
// height, and a maxLines of 0 or less sets no limit. Three lines at a lineHeight of 18, the last
// naturally 17 high, give 2 * 18 + 17 = 53.
double yearPlanText::height(const QString& text, const QFont& font, double width, double lineHeight, int maxLines) {
    // An empty text still takes one line in a QML Text.
    QTextLayout layout(text.isEmpty() ? u" "_s : text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);  // as a Text with the default (Qt) rendering lays out
    layout.setTextOption(option);
    // A Text of fixed line height puts each line that far below the one before; the last one takes its
    // natural height. The whole is rounded up to a pixel, as a Text's implicit height is.
    double top = 0, last = 0;
    int lines = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(std::max(1.0, width));
        // The distance is added only once a further line exists, so `last` still holds the height
        // of the line before.
        if (lines > 0) top += lineHeight > 0 ? lineHeight : last;
        last = line.height();
        if (++lines == maxLines) break;
    }
    layout.endLayout();
    return std::ceil(top + last);
}

// ---- Rows

YearPlanLayout::YearPlanLayout(const QList<SchoolYearRow>& rows, const YearPlan& plan,
                               const QList<ContentNode>& subjects, std::optional<DateTime> focus, double focusHeight)
    : focus_(focus ? std::optional(mondayOf(*focus)) : std::nullopt) {
    // Dates per week: the class-wide ones, and per shown subject.
    QSet<QString> shown;
    // Dates of subjects that are not shown must not make a week taller, so they are filtered by
    // this set below.
    for (const ContentNode& s : subjects) shown.insert(s.id);
    QHash<QDate, int> classWide;
    QHash<QDate, QHash<QString, int>> perSubject;
    for (const YearDate& d : plan.dates) {
        const QDate key = weekKeyOf(d.week);
        if (!d.fachId) ++classWide[key];
        else if (shown.contains(*d.fachId)) ++perSubject[key][*d.fachId];
    }
    const QDate focusKey = focus_ ? focus_->date() : QDate();  // invalid: no focus

    double y = 0;
    for (const SchoolYearRow& r : rows) {
        Row row;
        if (const auto* week = std::get_if<SchoolWeek>(&r)) {
            const QDate key = weekKeyOf(week->monday);
            int busiest = 0;
            for (int n : perSubject.value(key)) busiest = std::max(busiest, n);
            // Subjects stand side by side, so only the one with the most dates counts: 2 dates in
            // one and 3 in another need room for 3, not 5. Class-wide dates are sized separately,
            // and the larger need wins.
            double h = std::max({kWeekHeight, kChipPitch * classWide.value(key) + 48, kChipPitch * busiest + 56});
            // Focus can only raise a week, never shrink it below what its dates need. A focus on a
            // holiday week has no effect, as this branch handles teaching weeks alone.
            if (focusKey.isValid() && focusKey == key) h = std::max(h, focusHeight);
            row.week = SchoolWeek{mondayOf(week->monday)};
            row.mondays = {row.week.monday};
            // Counts teaching weeks only, so it is a place in weeks_ and not in rows_.
            row.index = int(weeks_.size());
            row.top = y;
            row.height = h;
            index_.insert(key, row.index);
            top_.insert(key, y);
            heights_.insert(key, h);
            weeks_.append(row.week);
            y += h;
        } else {
            const auto& block = std::get<HolidayWeeks>(r);
            row.holiday = true;
            row.name = block.name;
            for (const DateTime& m : block.mondays) {
                row.mondays.append(mondayOf(m));
                // Every Monday of the block gets the same top and height, because the whole block
                // is drawn as one row: three weeks of holidays take kHolidayHeight once.
                top_.insert(weekKeyOf(m), y);
                heights_.insert(weekKeyOf(m), kHolidayHeight);
            }
            // A block without Mondays still takes up its row, but gets a default date and no entry
            // in the tables.
            row.week = SchoolWeek{row.mondays.isEmpty() ? DateTime() : row.mondays.first()};
            row.top = y;
            row.height = kHolidayHeight;
            y += kHolidayHeight;
        }
        rows_.append(row);
    }
    total_ = y;
}

std::optional<DateTime> YearPlanLayout::first() const {
    if (rows_.isEmpty() || rows_.first().holiday) return std::nullopt;
    return rows_.first().week.monday;
}

std::optional<DateTime> YearPlanLayout::last() const {
    if (rows_.isEmpty() || rows_.last().holiday) return std::nullopt;
    return rows_.last().week.monday;
}

// A week that is not in the tables is moved to an edge: 0 when it lies before the first week,
// otherwise the total height. A topic reaching beyond the year is thereby cut off at the plan's
// border.
double YearPlanLayout::topOf(const DateTime& monday) const {
    const QDate key = weekKeyOf(monday);
    const auto it = top_.constFind(key);
    if (it != top_.cend()) return *it;
    const auto f = first();
    return f && key < f->date() ? 0 : total_;
}

double YearPlanLayout::bottomOf(const DateTime& monday) const {
    const QDate key = weekKeyOf(monday);
    const auto it = top_.constFind(key);
    // An unknown week has its bottom at its top, so it takes no height.
    if (it == top_.cend()) return topOf(monday);
    return *it + heights_.value(key);
}

double YearPlanLayout::heightOf(const DateTime& monday) const { return heights_.value(weekKeyOf(monday), 0); }

// Holiday weeks have a top and a height but no index, so they give nothing here.
std::optional<int> YearPlanLayout::indexOf(const DateTime& monday) const {
    const auto it = index_.constFind(weekKeyOf(monday));
    return it == index_.cend() ? std::nullopt : std::optional(*it);
}

// Both ends count as inside, and so do holiday weeks between them, although indexOf finds none for
// those.
bool YearPlanLayout::inYear(const DateTime& monday) const {
    const auto f = first(), l = last();
    if (!f || !l) return false;
    const QDate key = weekKeyOf(monday);
    return key >= f->date() && key <= l->date();
}

std::optional<SchoolWeek> YearPlanLayout::weekAt(double y) const {
    for (const Row& row : rows_)
        if (y >= row.top && y < row.top + row.height) return row.holiday ? std::nullopt : std::optional(row.week);
    return std::nullopt;
}

// Compares top edges, not centres, and skips holidays. At equal distance the earlier week stays,
// because only a smaller distance replaces it.
std::optional<SchoolWeek> YearPlanLayout::nearestWeek(double y) const {
    std::optional<SchoolWeek> best;
    double bestDistance = 0;
    for (const SchoolWeek& w : weeks_) {
        const double d = std::abs(topOf(w.monday) - y);
        if (!best || d < bestDistance) {
            best = w;
            bestDistance = d;
        }
    }
    return best;
}

// ---- Lanes, widths, focus height

namespace yearPlanGeometry {

// Lanes are worked out per subject, so topics of different subjects never push each other aside.
// Topics that do not touch first to last are dropped beforehand and cannot widen a column; without
// both bounds no topic takes part.
Lanes lanes(const YearPlan& plan, const QList<ContentNode>& subjects, std::optional<DateTime> first,
            std::optional<DateTime> last) {
    Lanes out;
    for (const ContentNode& subject : subjects) {
        QList<YearTopic> topics;
        if (first && last)
            for (const YearTopic& t : plan.topics)
                if (t.fachId == subject.id && weekKeyOf(t.to) >= weekKeyOf(*first) && weekKeyOf(t.from) <= weekKeyOf(*last))
                    topics.append(t);
        out.insert(subject.id, topicLanes(topics));
    }
    return out;
}

Widths widths(const QList<ContentNode>& subjects, const Lanes& lanes, double available) {
    Widths out;
    QList<int> laneCounts;
    int sum = 0;
    for (const ContentNode& s : subjects) {
        // Starting at 1 keeps a column for a subject without topics.
        int n = 1;
        for (const TopicLane& l : lanes.value(s.id)) n = std::max(n, l.lanes);
        laneCounts.append(n);
        sum += n;
    }
    // All lanes are equally wide. With 600 left beside the week column and subjects of 1 and 2
    // lanes, a lane gets 200 and the subjects 200 and 400. The minimum may make the total wider
    // than `available`. Without subjects the division is skipped.
    if (sum > 0) out.lane = std::max(YearPlanLayout::kMinLaneWidth, (available - YearPlanLayout::kWeekColumnWidth) / sum);
    for (int n : laneCounts) {
        out.lefts.append(out.total);
        out.subjects.append(n * out.lane);
        out.total += n * out.lane;
    }
    return out;
}

// The tallest need decides: the week column with its class-wide dates, or one subject with its
// dates and all its topics of that week. Topics are added up as a stack over the subject's full
// width, not side by side in lanes.
double focusHeight(const YearPlanFonts& fonts, const YearPlan& plan, const QList<ContentNode>& subjects,
                   const QList<double>& subjectWidths, const DateTime& monday) {
    const QDate key = weekKeyOf(monday);
    const double h = yearPlanText::height(u"KW"_s, fonts.labelSmall, 200);
    int classWide = 0;
    QHash<QString, int> dates;
    for (const YearDate& d : plan.dates) {
        if (weekKeyOf(d.week) != key) continue;
        if (d.fachId) ++dates[*d.fachId];
        else ++classWide;
    }
    double need = h + 32 + 8 + YearPlanLayout::kChipPitch * classWide + 32 + 12;
    for (int i = 0; i < subjects.size(); ++i) {
        // The width list may be shorter than the subject list; the narrowest lane then stands in,
        // which wraps more and so errs towards a taller week.
        const double w = i < subjectWidths.size() ? subjectWidths[i] : YearPlanLayout::kMinLaneWidth;
        double subjectNeed = 44 + YearPlanLayout::kChipPitch * dates.value(subjects[i].id);
        for (const YearTopic& t : plan.topics)
            if (t.fachId == subjects[i].id && weekKeyOf(t.from) <= key && weekKeyOf(t.to) >= key)
                subjectNeed += yearPlanText::height(yearPlanLook::shownLabel(t), fonts.bodyMedium,
                                                    std::max(1.0, w - 12 - 12 - 2), fonts.focusLineHeight) +
                               h + 12 + 4;
        need = std::max(need, subjectNeed);
    }
    return std::max(YearPlanLayout::kMinFocusHeight, 8 + need);
}

// A card of height 60 gives (60 - 10) / 16 = 3.1, so 3 lines; even the lowest card keeps one.
int cardLines(double cardHeight) { return std::max(1, int(std::floor((cardHeight - 10) / 16))); }

// Splits the subject's width evenly: 300 wide with 3 lanes puts lane 1 at left + 100, before the
// inset. The height runs over all rows from first to last week, holidays included, and stays at
// least 24 even when the topic's weeks are not in the layout.
Rect cardRect(const YearPlanLayout& layout, const YearTopic& topic, TopicLane lane, double left, double width) {
    const double lw = width / std::max(1, lane.lanes);
    const double top = layout.topOf(topic.from);
    return {left + lane.lane * lw + YearPlanLayout::kCardInset, top + YearPlanLayout::kCardInset,
            lw - 2 * YearPlanLayout::kCardInset, std::max(24.0, layout.bottomOf(topic.to) - top - 6)};
}

// Chips are anchored to the bottom of the week, so they stay there when focus makes it taller. The
// last one, j = n - 1, lies one pitch above the bottom, less 2, and lower j lie higher.
Rect chipRect(const YearPlanLayout& layout, const DateTime& week, int j, int n, double left, double width) {
    return {left + width - 6, layout.bottomOf(week) - (n - j) * YearPlanLayout::kChipPitch - 2, width - 12,
            YearPlanLayout::kChipHeight};
}

// All offsets count from the card's own top edge, not from the layout's, so they can be drawn
// inside the card. With weeks 100 high, the second week's line lies at 100 less the inset.
WeekMarks weekMarks(const YearPlanLayout& layout, const YearTopic& topic) {
    WeekMarks out;
    const double cardTop = layout.topOf(topic.from) + YearPlanLayout::kCardInset;
    const QDate from = weekKeyOf(topic.from), to = weekKeyOf(topic.to);
    for (const YearPlanLayout::Row& row : layout.rows()) {
        if (!row.holiday) {
            const QDate key = row.week.monday.date();
            // The first week is left out, since its top is the card's own edge.
            if (key > from && key <= to) out.lines.append(layout.topOf(row.week.monday) - cardTop);
            continue;
        }
        const bool covered = std::any_of(row.mondays.begin(), row.mondays.end(), [&](const DateTime& m) {
            return m.date() >= from && m.date() <= to;
        });
        // A block that already holds the topic's start gets no band, because the card begins in
        // that very row.
        if (covered && !row.mondays.isEmpty() && row.mondays.first().date() > from)
            out.bands.append({layout.topOf(row.mondays.first()) - cardTop, YearPlanLayout::kHolidayHeight});
    }
    return out;
}

std::optional<TopicMove> landing(const YearPlanLayout& layout, const YearTopic& topic, double feedbackTop) {
    if (layout.weeks().isEmpty()) return std::nullopt;
    // A card sits one inset below its week's top, so the inset is taken off before tops are
    // compared; otherwise the choice would lean to the later week.
    const auto week = layout.nearestWeek(feedbackTop - YearPlanLayout::kCardInset);
    if (!week) return std::nullopt;
    QList<DateTime> mondays;
    // Only teaching weeks are passed on as targets, so holidays are not among the Mondays
    // movedTopic works with.
    for (const SchoolWeek& w : layout.weeks()) mondays.append(w.monday);
    return movedTopic(topic, week->monday, mondays);
}

// `y` is measured from the card's top and is turned back into a layout position first. A tap on a
// holiday band hits no teaching week and counts as the topic's first week.
std::optional<DateTime> weekUnderCardTap(const YearPlanLayout& layout, const YearTopic& topic, double y) {
    const auto week = layout.weekAt(layout.topOf(topic.from) + YearPlanLayout::kCardInset + y);
    return week ? week->monday : mondayOf(topic.from);
}

}  // namespace yearPlanGeometry

// ---- Look

namespace yearPlanLook {

// The dash keeps a topic without a label visible; focusHeight measures this same text, so height
// and display agree.
QString shownLabel(const YearTopic& topic) {
    const QString label = topic.label();
    return label.isEmpty() ? u"–"_s : label;
}

QString topicWeeks(const AppLocalizations& l10n, const YearTopic& topic) {
    QString out = topic.weeks() == 1 ? l10n.weekLabel(isoWeekNumber(topic.from))
                                     : l10n.yearPlanWeekRange(isoWeekNumber(topic.from), isoWeekNumber(topic.to));
    if (topic.link) out += u" · "_s + l10n.yearPlanLb(topic.link->lernbereichTag);
    return out;
}

QString topicTooltip(const AppLocalizations& l10n, const YearTopic& topic) {
    QStringList lines{shownLabel(topic)};
    if (topic.link) lines << l10n.yearPlanLb(topic.link->lernbereichTag) + u": "_s + topic.link->lernbereichTitle;
    lines << l10n.yearPlanWeeks(topic.weeks());
    return lines.join(u'\n');
}

// Multiplies the alpha already there instead of replacing it: 0.5 with 0.4 gives 0.2.
QColor withAlpha(const QColor& c, double alpha) {
    QColor out = c;
    out.setAlphaF(float(c.alphaF() * alpha));
    return out;
}

// Blends alpha as well as the colour channels: t = 0 gives a, t = 1 gives b. t is not clamped, so
// it must stay within 0 to 1.
QColor mix(const QColor& a, const QColor& b, double t) {
    const auto lerp = [t](float x, float y) { return x + (y - x) * float(t); };
    return QColor::fromRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()), lerp(a.blueF(), b.blueF()),
                            lerp(a.alphaF(), b.alphaF()));
}

QColor stripe(const ColorScheme& colors) { return withAlpha(colors.onSurface, 0.04); }

CardColors cardColors(const ColorScheme& colors, std::optional<qint64> subjectColor) {
    // The stored number is read as ARGB, so its top byte is the alpha; a subject without a colour
    // takes the outline colour.
    const QColor c = subjectColor ? QColor::fromRgba(quint32(*subjectColor)) : colors.outline;
    const QColor band = colors.surfaceContainerHighest.isValid() ? colors.surfaceContainerHighest : colors.surface;
    // The first colour is mixed into the surface instead of made transparent, so with opaque
    // inputs nothing behind the card shows through. The dark scheme needs a stronger share of the
    // subject colour.
    return {mix(colors.surface, c, colors.dark ? 0.32 : 0.20), withAlpha(c, 0.8), withAlpha(c, colors.dark ? 0.55 : 0.40),
            withAlpha(band, 0.7)};
}

QString weekOptionLabel(const AppLocalizations& l10n, const SchoolWeek& week) {
    return l10n.yearPlanWeekOption(isoWeekNumber(week.monday), germanDates::dayMonth(week.monday.date()));
}

// Merges the list's weeks with extra dates, such as one outside the list that must stay
// selectable. Dates are moved to their Monday before the comparison, so two days of one week give
// one entry.
QList<DateTime> choosable(const QList<SchoolWeek>& weekList, const QList<DateTime>& extra) {
    QSet<QDate> seen;
    QList<DateTime> out;
    const auto add = [&](const DateTime& d) {
        const DateTime monday = mondayOf(d);
        if (!seen.contains(monday.date())) {
            seen.insert(monday.date());
            out.append(monday);
        }
    };
    for (const SchoolWeek& w : weekList) add(w.monday);
    for (const DateTime& d : extra) add(d);
    // Extras were appended last but may lie earlier, so the order by date is made here.
    std::sort(out.begin(), out.end());
    return out;
}

// Spans Monday to Friday, four days on. The date is not moved to its week's start, so the caller
// must pass a Monday.
QString weekDates(const DateTime& monday) {
    return germanDates::dayMonth(monday.date()) + u"–"_s + germanDates::dayMonth(monday.addDays(4).date());
}

}  // namespace yearPlanLook
