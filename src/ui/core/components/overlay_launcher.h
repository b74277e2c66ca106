#pragma once

// Opens one of the shared overlays (fly-out route, bottom sheet, dialogs) in the window of `context`
// and hands back what it closed with. The overlay is a QML file of this module whose root takes the
// required properties `overlayParent` (the window's content item) and `callerTheme` (the caller's
// `AppTheme.data`, which the overlay would otherwise lose), emits `resultReady(var)` once and
// `closed()` when it has gone from the screen; it is destroyed then.

#include <QFuture>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

class QQuickItem;
class QJSValue;
class QQmlEngine;

QFuture<QVariant> openOverlay(QQuickItem* context, const QString& qmlFile, QVariantMap properties,
                              std::function<void(const QVariant&)> onResult = {});

// Gives an overlay's model to the window of `context`, kept out of QML's hands: it then goes with the
// window at the latest, before the provider container it listens to.
void keepWithWindow(QObject* model, QQuickItem* context);

template <class Model>
Model* keptWithWindow(Model* model, QQuickItem* context) {
    keepWithWindow(model, context);
    return model;
}

// Deletes an overlay's model once the overlay has gone: it still shows the model while it shrinks or fades
// away, and has gone a second later.
void releaseAfterClosing(QObject* model);

// Calls a JS callback (when it is callable) with the result, null for an empty one.
void callBack(QQmlEngine* engine, QJSValue callback, const QVariant& result);
