#pragma once

// The week's teaching material: the items of the selected week sorted into piles by what is still to
// be done, the done ones apart, with the count line and the day in the margin.

#include "data/repositories/material_repository.h"
#include "platform/state/provider.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace material {

struct Pile {
    QString key;  // "erstellen", "kopieren", "besorgen", "" (Einpacken), "erledigt"
    QList<WeekMaterial> items;
};
// The open items by kind in the fixed order (empty piles left out; an unknown kind packs), then the done ones.
QList<Pile> pilesOf(const QList<WeekMaterial>& items);
// "2 von 5 erledigt"
QString countLine(const QList<WeekMaterial>& items);
// "heute" on the clock's calendar day, else the short weekday without its dot; and the long one.
QString dayLabel(const DateTime& date, const DateTime& now);
QString dayTooltip(const DateTime& date);

}  // namespace material

class TeachingMaterialModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString weekLabel READ weekLabel NOTIFY weekChanged)
    Q_PROPERTY(QString monday READ monday NOTIFY weekChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY itemsChanged)
    Q_PROPERTY(QString error READ error NOTIFY itemsChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY itemsChanged)
    Q_PROPERTY(QString countLine READ countLine NOTIFY itemsChanged)
    // [{key, label, glyph, items: [{id, text, label, art, done, day, dayTooltip, busy}]}]
    Q_PROPERTY(QVariantList piles READ piles NOTIFY itemsChanged)
    // False while the page is hidden: another selected week is then only noted and read once the page
    // shows again, so paging the week plan does not rebuild this page's rows behind it.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
    explicit TeachingMaterialModel(QObject* parent = nullptr);
    ~TeachingMaterialModel() override;
    void classBegin() override;
    void componentComplete() override {}
    void attach(state::ProviderContainer& container);

    QString weekLabel() const;
    QString monday() const;
    bool loading() const { return items_.isLoading(); }
    QString error() const { return items_.hasError() ? items_.errorMessage() : QString(); }
    bool empty() const { return items_.hasValue() && items_.value().isEmpty(); }
    QString countLine() const;
    QVariantList piles() const;
    bool active() const { return active_; }
    void setActive(bool active);

    Q_INVOKABLE void previous();
    Q_INVOKABLE void next();
    // Ticks or unticks an item through the shared tick (a made item moves on to copying with a message).
    // One write per item at a time: a second tap while it runs does nothing.
    Q_INVOKABLE void tick(QQuickItem* context, const QString& id, bool done);

signals:
    void weekChanged();
    void itemsChanged();
    void activeChanged();

private:
    void follow(IsoWeek week);

    state::ProviderContainer* container_ = nullptr;
    IsoWeek week_{};
    AsyncValue<QList<WeekMaterial>> items_ = AsyncValue<QList<WeekMaterial>>::loading();
    QSet<QString> busy_;
    bool following_ = false;
    bool active_ = true;
    std::optional<IsoWeek> pending_;  // the selected week, noted while inactive
    state::Subscription weekSub_;
    state::Subscription itemsSub_;
};
