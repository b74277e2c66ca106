#pragma once

#include "ui/core/routing/app_routes.h"

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Wraps the routed pages and moves through the navigation history with the mouse's back and
// forward side buttons. It sees presses meant for the views inside it without taking them away;
// an overlay above it (the splash) keeps them from it.
class MouseHistoryButtons : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit MouseHistoryButtons(QQuickItem* parent = nullptr);
    void classBegin() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool childMouseEventFilter(QQuickItem* item, QEvent* event) override;

private:
    void pressed(const QSinglePointEvent& event);

    NavigationHistoryPtr history_;
    quint64 lastHandled_ = 0;
};
