#pragma once

// The year-plan strip of a week: one line per class that has tests or appointments in that week, with
// its tests per subject and its appointments; a tap opens the year plan at that class and week. It shows
// no topics. Place it as
//
//     YearPlanStrip { monday: someMonday; width: parent.width }
//
// where `monday` is a QML date (its local calendar date counts) or a "yyyy-MM-dd" text; it takes the
// provider container of the window it is shown in and no height when no class has anything that week.

#include "data/repositories/year_plan_repository.h"
#include "platform/state/provider.h"
#include "ui/core/models/keyed_list_model.h"
#include "ui/core/theme/color_scheme.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

class YearPlanStripModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QVariant monday READ monday WRITE setMonday NOTIFY mondayChanged)
    Q_PROPERTY(ColorScheme colors READ colors WRITE setColors NOTIFY changed)
    // {key (class id), title, tests (rich text of the "Proben:" pill, "" for none), events ("Termine:")}
    Q_PROPERTY(KeyedListModel* lines READ lines CONSTANT)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)

public:
    explicit YearPlanStripModel(QObject* parent = nullptr);
    void classBegin() override {}
    void componentComplete() override;
    void attach(state::ProviderContainer& container);

    QVariant monday() const;
    void setMonday(const QVariant& monday);
    void setMonday(const DateTime& monday);
    ColorScheme colors() const { return colors_; }
    void setColors(const ColorScheme& colors);
    KeyedListModel* lines() const { return lines_; }
    bool empty() const { return lines_->count() == 0; }

    // The classes the strip shows: those with at least one appointment or one test.
    static QList<YearPlanWeek> shownClasses(const QList<YearPlanWeek>& week);
    // The pills' styled texts: titles escaped, so a title is never read as markup.
    static QString testsText(const YearPlanWeek& klasse, const QColor& neutral);
    static QString eventsText(const YearPlanWeek& klasse);

    // Opens the year plan of that class at the strip's week.
    Q_INVOKABLE void open(const QString& klasseId);

signals:
    void mondayChanged();
    void changed();

private:
    void watch();
    void rebuild();

    state::ProviderContainer* container_ = nullptr;
    std::optional<DateTime> monday_;
    ColorScheme colors_ = ColorScheme::seedLight();
    std::vector<state::Subscription> subscriptions_;
    QList<YearPlanWeek> week_;
    KeyedListModel* lines_;
};
