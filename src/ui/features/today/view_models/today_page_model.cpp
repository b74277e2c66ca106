#include "today_page_model.h"

#include "data/repositories/settings_repository.h"
#include "l10n/app_localizations.h"
#include "l10n/german_dates.h"
#include "ui/core/app_scope.h"

using namespace Qt::StringLiterals;

namespace {

QString keyOfDate(const QDate& d) { return u"%1-%2-%3"_s.arg(d.year()).arg(d.month()).arg(d.day()); }

}  // namespace

TodayPageModel::TodayPageModel(QObject* parent) : QObject(parent) {}

void TodayPageModel::componentComplete() {
    if (auto* c = AppScope::of(this)) attach(*c);
}

void TodayPageModel::attach(state::ProviderContainer& container) {
    container_ = &container;
    today_ = container.read(todayProvider);
    frame_.clear();
    frame_.push_back(container.listen<DateTime>(todayProvider, [this](const DateTime& d) { todayMoved(d); }));
    frame_.push_back(container.listen<AsyncValue<EinstellungenRow>>(
        settingsProvider,
        [this](const AsyncValue<EinstellungenRow>& s) {
            // A rebuild that has not delivered yet keeps the row shown.
            if (s.isLoading() && settings_.hasValue()) return;
            const bool saturday = showSaturday();
            settings_ = s;
            if (showSaturday() != saturday) {
                ++generation_;
                emit generationChanged();
            }
            emit statusChanged();
            watchShown();
        },
        true));
}

void TodayPageModel::todayMoved(const DateTime& newToday) {
    const bool wasToday = navigation().isToday();
    const DateTime shownBefore = shown();
    today_ = newToday;
    // From today to the new today; another day keeps its date.
    const int target = wasToday ? todayPage : todayPage + schoolDayOffset(newToday, shownBefore, showSaturday());
    page_ = target;
    ++generation_;
    emit generationChanged();
    emit pageChanged();
    emit placeAt(target);
    watchShown();
}

void TodayPageModel::setPage(int page) {
    if (page == page_) return;
    page_ = page;
    emit pageChanged();
    watchShown();
}

void TodayPageModel::watchShown() {
    day_.clear();
    holiday_.reset();
    plan_.reset();
    if (container_ && settings_.hasValue()) {
        const auto nav = navigation();
        day_.push_back(container_->listen<AsyncValue<TodayView>>(
            todayViewProvider(nav.date.date()),
            [this](const AsyncValue<TodayView>& v) {
                if (v.isLoading()) return;
                holiday_ = v.hasValue() ? v.value().holiday : std::nullopt;
                emit shownChanged();
            },
            true));
        day_.push_back(container_->listen<AsyncValue<std::optional<WeekPlan>>>(
            dayWeekProvider(nav.week()),
            [this](const AsyncValue<std::optional<WeekPlan>>& v) {
                if (v.isLoading()) return;
                plan_ = v.hasValue() ? v.value() : std::nullopt;
                emit shownChanged();
            },
            true));
    }
    emit shownChanged();
}

QString TodayPageModel::status() const {
    if (settings_.hasValue()) return u"ready"_s;
    return settings_.hasError() ? u"error"_s : u"loading"_s;
}

QString TodayPageModel::errorText() const { return settings_.hasError() ? settings_.errorMessage() : QString(); }

bool TodayPageModel::showSaturday() const { return settings_.hasValue() && settings_.value().zeigeSamstag; }

DateTime TodayPageModel::dateAt(int page) const {
    // Whole weeks first: a week holds the same number of school days from any weekday on, so only
    // the last few steps are counted one by one, however far the page lies from today.
    const int n = page - todayPage;
    const int perWeek = showSaturday() ? 6 : 5;
    const int weeks = std::abs(n) > 2 * perWeek ? (std::abs(n) - perWeek) / perWeek : 0;
    const int sign = n < 0 ? -1 : 1;
    const DateTime from = weeks ? localMidnightOf(today_.date().addDays(qint64(sign) * 7 * weeks)) : today_;
    return schoolDayAt(from, n - sign * weeks * perWeek, showSaturday());
}

DayNavigation TodayPageModel::navigation() const {
    const DateTime date = shown();
    return {date, today_, schoolDaysOfWeek(date, showSaturday())};
}

QString TodayPageModel::title() const {
    const auto nav = navigation();
    if (nav.isToday()) return u"Heute"_s;
    if (nav.isTomorrow()) return u"Morgen"_s;
    if (nav.isYesterday()) return u"Gestern"_s;
    return germanDates::weekdayLong(nav.date.date());
}

QString TodayPageModel::dateLine() const {
    const QDate d = shown().date();
    QString line = germanDates::weekdayDayMonthName(d) + u" · "_s + AppLocalizations::of().weekLabel(isoWeekNumber(shown()));
    if (holiday_) line += u" · "_s + *holiday_;
    return line;
}

QVariantList TodayPageModel::tabs() const {
    const auto nav = navigation();
    QVariantList result;
    for (const DateTime& day : nav.schoolDays) {
        const QDate d = day.date();
        const bool isToday = d == nav.today.date();
        const bool holiday = plan_ && plan_->holidays.contains(day.weekday());
        QString name = germanDates::weekdayDayMonthName(d);
        if (isToday) name += u", Heute"_s;
        result << QVariantMap{{u"key"_s, QVariant(u"day-"_s + keyOfDate(d))},
                              {u"date"_s, d.toString(Qt::ISODate)},
                              {u"weekday"_s, day.weekday()},
                              {u"label"_s, germanDates::weekdayShort(d)},
                              {u"accessibleName"_s, name},
                              {u"selected"_s, d == nav.date.date()},
                              {u"today"_s, isToday},
                              {u"holiday"_s, holiday}};
    }
    return result;
}

QString TodayPageModel::dateOf(int page) const { return dateAt(page).date().toString(Qt::ISODate); }

QString TodayPageModel::keyOf(int page) const { return keyOfDate(dateAt(page).date()); }

int TodayPageModel::weekdayOf(int page) const { return dateAt(page).date().dayOfWeek(); }

int TodayPageModel::pageOfDate(const QString& isoDate) const {
    const QDate d = QDate::fromString(isoDate, Qt::ISODate);
    return todayPage + schoolDayOffset(today_, localMidnightOf(d), showSaturday());
}
