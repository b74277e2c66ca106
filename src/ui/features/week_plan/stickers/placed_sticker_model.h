#pragma once

// The stickers placed on the week: selection, and the writes of moving, turning and resizing and of
// removing with undo. The gestures' maths are free functions so they can be checked without a window.

#include "platform/state/provider.h"

#include <QFuture>
#include <QObject>
#include <QQmlParserStatus>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace placedSticker {

// Art width of a sticker: 28 at the narrowest day column of 190, times its scale.
double artWidth(double columnWidth, double scale);
// The centre after a screen movement by `delta`, clamped to the grid; none while the grid has no size.
std::optional<QPointF> moved(QPointF centre, QPointF delta, QSizeF grid);

// What the turn-and-resize handle holds from its grab.
struct Grab {
    double distance = 0;
    double angle = 0;  // radians
    double scale = 1;
    double rotation = 0;  // degrees
};
// None when the pointer is less than 1 from the centre (no ratio to take).
std::optional<Grab> grab(QPointF pointer, QPointF centre, double scale, double rotation);
struct Shape {
    double scale;
    double rotation;  // degrees, not wrapped
};
std::optional<Shape> turned(const Grab& grab, QPointF pointer, QPointF centre);

}  // namespace placedSticker

class PlacedStickerModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString selectedId READ selectedId NOTIFY selectedChanged)

public:
    explicit PlacedStickerModel(QObject* parent = nullptr);
    void classBegin() override;
    void componentComplete() override {}
    void attach(state::ProviderContainer& container);

    QString selectedId() const { return selected_; }

    Q_INVOKABLE void toggle(const QString& id);
    Q_INVOKABLE void clearSelection();
    Q_INVOKABLE void move(const QString& id, double x, double y);
    // An undefined value stays unchanged.
    Q_INVOKABLE void reshape(const QString& id, const QVariant& rotation, const QVariant& scale);
    Q_INVOKABLE void remove(const QString& id);

    // QML helpers over the maths above.
    Q_INVOKABLE QVariant moved(double x, double y, double dx, double dy, double gridWidth, double gridHeight) const;
    Q_INVOKABLE QVariant grab(double px, double py, double cx, double cy, double scale, double rotation) const;
    Q_INVOKABLE QVariant turned(const QVariant& grab, double px, double py, double cx, double cy) const;

signals:
    void selectedChanged();
    // The write of this sticker failed: its live values go, the stored row shows again.
    void writeFailed(const QString& id);

private:
    void guard(QFuture<void> write, const QString& id);

    state::ProviderContainer* container_ = nullptr;
    std::vector<state::Subscription> subscriptions_;
    QString selected_;
};
