#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// Paints the logo mark into its square; it never needs repainting for a change of theme.
class MarkPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit MarkPainter(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;
};
