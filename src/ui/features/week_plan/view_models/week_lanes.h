#pragma once

// The lanes of a period block side by side: the first `count` items (in the order their repeater keeps
// them) share the width, `spacing` apart, at the block's full height; the spare ones after them are
// hidden and keep where they were. A positioner plus a width binding per lane did this in several passes
// whenever another week resized a block; this item places them in one.

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class WeekLanes : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)

public:
    explicit WeekLanes(QQuickItem* parent = nullptr);

    int count() const { return count_; }
    void setCount(int count);
    double spacing() const { return spacing_; }
    void setSpacing(double spacing);

signals:
    void countChanged();
    void spacingChanged();

protected:
    void geometryChange(const QRectF& now, const QRectF& before) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void place();

    int count_ = 0;
    double spacing_ = 0;
};
