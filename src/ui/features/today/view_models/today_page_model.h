#pragma once

// The today page's frame: the settings state, the pager's page and, for the shown day, the header
// texts and the strip of the week's school days. Page 10000 is today; page p is the school day
// p - 10000 steps from it.

#include "platform/state/provider.h"
#include "ui/features/today/view_models/today_view_model.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

class TodayPageModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY pageChanged)
    // "loading" until the settings row is there, "error" when it failed, else "ready"
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY statusChanged)
    Q_PROPERTY(bool showSaturday READ showSaturday NOTIFY statusChanged)
    Q_PROPERTY(QString title READ title NOTIFY shownChanged)
    Q_PROPERTY(QString dateLine READ dateLine NOTIFY shownChanged)
    Q_PROPERTY(bool isToday READ isToday NOTIFY shownChanged)
    // the shown day as "yyyy-MM-dd"
    Q_PROPERTY(QString shownDate READ shownDate NOTIFY shownChanged)
    // [{key: "day-y-m-d", date: "yyyy-MM-dd", weekday, label, accessibleName, selected, today, holiday}]
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY shownChanged)
    // Changes whenever the pages stand for other dates (a new today, Saturdays switched)
    Q_PROPERTY(int generation READ generation NOTIFY generationChanged)

public:
    static constexpr int todayPage = 10000;

    explicit TodayPageModel(QObject* parent = nullptr);
    void classBegin() override {}
    void componentComplete() override;
    void attach(state::ProviderContainer& container);

    int page() const { return page_; }
    void setPage(int page);
    QString status() const;
    QString errorText() const;
    bool showSaturday() const;
    QString title() const;
    QString dateLine() const;
    bool isToday() const { return navigation().isToday(); }
    QString shownDate() const { return shown().date().toString(Qt::ISODate); }
    QVariantList tabs() const;
    int generation() const { return generation_; }

    DayNavigation navigation() const;
    DateTime shown() const { return dateAt(page_); }
    DateTime dateAt(int page) const;

    // The date of a page as "yyyy-MM-dd", and its object-name key "y-m-d".
    Q_INVOKABLE QString dateOf(int page) const;
    Q_INVOKABLE QString keyOf(int page) const;
    // The weekday of a page's date, 1 (Monday) to 7.
    Q_INVOKABLE int weekdayOf(int page) const;
    // The page of a tab's date, counted from today.
    Q_INVOKABLE int pageOfDate(const QString& isoDate) const;

signals:
    void pageChanged();
    void statusChanged();
    void shownChanged();
    // The pager is to show this page at once, without animation (today moved on to a new date).
    void placeAt(int page);
    void generationChanged();

private:
    void watchSettings();
    void watchShown();
    void todayMoved(const DateTime& newToday);

    state::ProviderContainer* container_ = nullptr;
    int page_ = todayPage;
    int generation_ = 0;
    DateTime today_;
    AsyncValue<EinstellungenRow> settings_ = AsyncValue<EinstellungenRow>::loading();
    std::optional<QString> holiday_;
    std::optional<WeekPlan> plan_;
    std::vector<state::Subscription> frame_;  // settings and today
    std::vector<state::Subscription> day_;    // the shown day and its week
};
