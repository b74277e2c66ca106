#pragma once

// One day page of the today screen: the day's view (from todayViewProvider) turned into the rows its
// QML draws, and the page's writes (material ticks, the "not finished" chips) and navigation.

#include "platform/state/provider.h"
#include "ui/core/models/keyed_list_model.h"
#include "ui/core/theme/planner_colors.h"
#include "ui/features/today/view_models/today_view_model.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace todayDay {

// "3" for a single period, "3–4" for a double one (periods counted from 0).
QString periodLabel(const AgendaLesson& lesson);
// The subject's colour, else the special period's, else the entry's own, else the unnamed-subject colour.
QColor accentOf(const WeekEntry& entry, const PlannerColors& colors);

struct MarginMarks {
    bool homework = false;
    std::optional<int> materialOpen;  // none without material
    int materialTotal = 0;
    bool redo = false;
    friend bool operator==(const MarginMarks&, const MarginMarks&) = default;
};
MarginMarks marginMarksOf(const WeekEntry& entry);

// The entries a teacher can mark as not finished: no special period, and a subject or a library lesson.
QList<WeekEntry> markable(const QList<WeekEntry>& entries);

// The checklist in display order: each pile's open items (Erstellen, Kopieren, Besorgen, Einpacken),
// then every done item. `pile` is the pile's label on the first item of a pile, else empty.
struct ChecklistRow {
    QString pile;
    DayMaterial item;
};
QList<ChecklistRow> checklist(const QList<DayMaterial>& material);

}  // namespace todayDay

class TodayDayModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // the day as "yyyy-MM-dd"
    Q_PROPERTY(QString date READ date WRITE setDate NOTIFY dateChanged)
    // Whether the day follows its week's stream (the default). A day kept out of sight stops following it,
    // so a write does not load its week again, and keeps its last view until it follows again.
    Q_PROPERTY(bool live READ live WRITE setLive NOTIFY liveChanged)
    Q_PROPERTY(PlannerColors colors READ colors WRITE setColors NOTIFY changed)
    // "loading", "error" or "ready"
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString monday READ monday NOTIFY dateChanged)
    Q_PROPERTY(int weekday READ weekday NOTIFY dateChanged)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    // the empty state's message, "" when the day has entries
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY changed)
    // [{kind: "lesson", id, label, title, subtitle, badge, continues, accent, seed, homework, materialOpen
    //   (-1: none), materialTotal, materialTip, redo} | {kind: "break", place}]
    Q_PROPERTY(QVariantList lessons READ lessons NOTIFY changed)
    // [{pile, id, text, done, art, accent, meta}]
    Q_PROPERTY(QVariantList material READ material NOTIFY changed)
    Q_PROPERTY(int openCount READ openCount NOTIFY changed)
    Q_PROPERTY(bool showUnfinished READ showUnfinished NOTIFY changed)
    // [{id, label, selected, accent}]
    Q_PROPERTY(QVariantList chips READ chips NOTIFY changed)
    // the items and entries whose write has not come back yet
    Q_PROPERTY(QStringList pendingIds READ pendingIds NOTIFY changed)
    // The same rows as lessons, material and chips, each as {key, row}: a write changes the rows it
    // touched in place, and the page keeps the delegates of all the others.
    Q_PROPERTY(KeyedListModel* lessonRows READ lessonRows CONSTANT)
    Q_PROPERTY(KeyedListModel* materialRows READ materialRows CONSTANT)
    Q_PROPERTY(KeyedListModel* chipRows READ chipRows CONSTANT)

public:
    explicit TodayDayModel(QObject* parent = nullptr);
    void classBegin() override {}
    void componentComplete() override;
    void attach(state::ProviderContainer& container);

    QString date() const { return date_.toString(Qt::ISODate); }
    void setDate(const QString& date);
    bool live() const { return live_; }
    void setLive(bool live);
    PlannerColors colors() const { return colors_; }
    void setColors(const PlannerColors& colors);
    QString status() const;
    QString errorText() const { return view_.hasError() ? view_.errorMessage() : QString(); }
    QString monday() const;
    int weekday() const { return date_.isValid() ? date_.dayOfWeek() : 1; }
    QString note() const;
    QString emptyMessage() const;
    QVariantList lessons() const;
    QVariantList material() const;
    int openCount() const;
    bool showUnfinished() const;
    QVariantList chips() const;
    QStringList pendingIds() const { return pending_.values(); }
    KeyedListModel* lessonRows() const { return lessonRows_; }
    KeyedListModel* materialRows() const { return materialRows_; }
    KeyedListModel* chipRows() const { return chipRows_; }

    // A lesson line: its lesson page on top of the today screen.
    Q_INVOKABLE void openLesson(const QString& entryId);
    // The empty state: the week plan at the day's ISO week.
    Q_INVOKABLE void openWeekPlan();
    // Until a write has come back through the stream (or failed), further taps on the same control do
    // nothing: they would act on the stale value.
    Q_INVOKABLE void tick(QQuickItem* context, const QString& itemId, bool done);
    Q_INVOKABLE void toggleUnfinished(QQuickItem* context, const QString& entryId);
    Q_INVOKABLE bool isPending(const QString& id) const { return pending_.contains(id); }

signals:
    void dateChanged();
    void liveChanged();
    void changed();

private:
    void watch();
    void finish(const QString& id);
    void updateRows();
    std::optional<TodayView> view() const { return view_.valueOrNull(); }

    state::ProviderContainer* container_ = nullptr;
    QDate date_;
    bool live_ = true;
    PlannerColors colors_;
    AsyncValue<TodayView> view_ = AsyncValue<TodayView>::loading();
    state::Subscription subscription_;
    QSet<QString> pending_;  // item or entry ids whose write has not come back yet
    QSet<QString> written_;  // of those, the ones whose write has completed
    KeyedListModel* lessonRows_;
    KeyedListModel* materialRows_;
    KeyedListModel* chipRows_;
};
