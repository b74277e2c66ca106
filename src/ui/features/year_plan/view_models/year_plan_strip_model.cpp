/*
 * Lists, for one calendar week, the classes that have tests or events, as ready-made rich text.
 * The container and the Monday may come in either order; watch() subscribes once both are there,
 * and its listeners store the week and call rebuild(), which refills the list model. open() leads
 * from a row to the year plan at that class and week.
 */
#include "year_plan_strip_model.h"

#include "domain/iso_week.h"
#include "ui/core/app_scope.h"
#include "ui/core/routing/app_routes.h"
#include "ui/features/year_plan/view_models/year_plan_view_model.h"
#include "ui/shared/week/week_plan_providers.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

// A glyph of the icon font inside the pill's text.
QString icon(const QString& glyph) { return u"<font face=\"Material Icons\">"_s + glyph + u"</font>"_s; }

}  // namespace

YearPlanStripModel::YearPlanStripModel(QObject* parent)
    : QObject(parent), lines_(new KeyedListModel({u"title"_s, u"tests"_s, u"events"_s}, this)) {}

void YearPlanStripModel::componentComplete() {
    if (auto* c = AppScope::of(this)) attach(*c);
}

void YearPlanStripModel::attach(state::ProviderContainer& container) {
    container_ = &container;
    watch();
}

QVariant YearPlanStripModel::monday() const {
    return monday_ ? QVariant(monday_->date()) : QVariant();
}

// Takes a date-time, a date or an ISO string; anything that yields no valid date leaves the
// current week in place.
void YearPlanStripModel::setMonday(const QVariant& monday) {
    QDate date;
    // The local calendar day counts: midnight of 6 October in a UTC+2 zone is 22:00 on 5 October
    // in UTC, which would fall into the week before.
    if (monday.metaType().id() == QMetaType::QDateTime) date = monday.toDateTime().toLocalTime().date();
    else if (monday.metaType().id() == QMetaType::QDate) date = monday.toDate();
    else date = QDate::fromString(monday.toString(), Qt::ISODate);
    if (!date.isValid()) return;
    setMonday(DateTime::utcMidnight(date));
}

// Any day of the week will do: Wednesday, 8 October 2025 becomes Monday, 6 October. Another day of
// the same week changes nothing and keeps the subscriptions.
void YearPlanStripModel::setMonday(const DateTime& monday) {
    const DateTime week = mondayOf(monday);
    if (monday_ && monday_->date() == week.date()) return;
    monday_ = week;
    emit mondayChanged();
    watch();
}

// The neutral dot colour is written into the row texts, so new colours need the rows built again.
void YearPlanStripModel::setColors(const ColorScheme& colors) {
    if (colors == colors_) return;
    colors_ = colors;
    rebuild();
}

void YearPlanStripModel::watch() {
    if (!container_ || !monday_) return;
    subscriptions_.clear();
    // Emptied along with the subscriptions, so a rebuild before the new week's first value cannot
    // show the previous week's classes.
    week_.clear();
    // The selected week of the week plan is not used; a new one rebuilds the strip.
    subscriptions_.push_back(container_->listen<SelectedWeekState>(selectedWeekProvider,
                                                                   [this](const SelectedWeekState&) { rebuild(); }));
    subscriptions_.push_back(container_->listen<AsyncValue<QList<YearPlanWeek>>>(
        yearPlanWeekProvider(*monday_),
        [this](const AsyncValue<QList<YearPlanWeek>>& v) {
            // Loading or failed: nothing shows.
            week_ = v.hasValue() ? v.value() : QList<YearPlanWeek>();
            rebuild();
        },
        true));
}

// A class stays if one of its subjects has a date or the class has one of its own; the order is
// kept.
QList<YearPlanWeek> YearPlanStripModel::shownClasses(const QList<YearPlanWeek>& week) {
    QList<YearPlanWeek> out;
    for (const YearPlanWeek& k : week) {
        const bool tests = std::any_of(k.subjects.begin(), k.subjects.end(),
                                       [](const YearPlanWeekSubject& s) { return !s.dates.isEmpty(); });
        if (tests || !k.dates.isEmpty()) out.append(k);
    }
    return out;
}

QString YearPlanStripModel::testsText(const YearPlanWeek& klasse, const QColor& neutral) {
    QStringList parts;
    for (const YearPlanWeekSubject& s : klasse.subjects) {
        if (s.dates.isEmpty()) continue;
        // The stored number is read as ARGB from its low 32 bits, and name() writes it without
        // alpha: 0xFF2196F3 becomes "#2196f3".
        const QColor dot = s.subject.color ? QColor::fromRgba(quint32(*s.subject.color)) : neutral;
        QStringList titles;
        for (const YearDate& d : s.dates) titles << d.title.toHtmlEscaped();
        // arg() applies to the dot's markup alone, before the titles are appended, so a "%1" in a
        // title stays as typed. Titles are escaped because the result is rich text, where "<"
        // would start a tag.
        parts << u"<font color=\"%1\">●</font> "_s.arg(dot.name()) + s.subject.title.toHtmlEscaped() +
                     u": <b>"_s + titles.join(u", "_s) + u"</b>"_s;
    }
    if (parts.isEmpty()) return {};
    return icon(u"\ue85d"_s) + u" Proben: "_s + parts.join(u"&nbsp;&nbsp;&nbsp;&nbsp;"_s);
}

// Uses the class's own dates, not those of its subjects; without any the text is empty.
QString YearPlanStripModel::eventsText(const YearPlanWeek& klasse) {
    if (klasse.dates.isEmpty()) return {};
    QStringList titles;
    for (const YearDate& d : klasse.dates) titles << d.title.toHtmlEscaped();
    return icon(u"\ue878"_s) + u" Termine: <b>"_s + titles.join(u", "_s) + u"</b>"_s;
}

void YearPlanStripModel::rebuild() {
    QList<QVariantMap> rows;
    for (const YearPlanWeek& k : shownClasses(week_))
        rows << QVariantMap{{u"key"_s, k.klasse.id},
                            {u"title"_s, k.klasse.title.isEmpty() ? u"–"_s : k.klasse.title},
                            {u"tests"_s, testsText(k, colors_.outlineVariant)},
                            {u"events"_s, eventsText(k)}};
    lines_->setRows(rows);
    emit changed();
}

// Looks the id up in the current week, so an id that is no longer there does nothing. The
// selection is set before the route changes, so the page can start with the right class and week.
void YearPlanStripModel::open(const QString& klasseId) {
    if (!container_ || !monday_) return;
    for (const YearPlanWeek& k : week_)
        if (k.klasse.id == klasseId) {
            YearPlanSelection::open(*container_, k.klasse, *monday_);
            container_->read(routerProvider)->go(appRoutePath(AppRoute::yearPlan));
            return;
        }
}
