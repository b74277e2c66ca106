#include "ui/core/components/overlay_launcher.h"

#include "ui/core/components/fly_out.h"

#include <QDebug>
#include <QJSValue>
#include <QPointer>
#include <QPromise>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <memory>

namespace {

QFuture<QVariant> ready(const QVariant& value) {
    QPromise<QVariant> promise;
    promise.start();
    promise.addResult(value);
    promise.finish();
    return promise.future();
}

// Relays the overlay's signals (QML signals connect by signature, not to lambdas).
class OverlayRelay : public QObject {
    Q_OBJECT
public:
    OverlayRelay(QObject* overlay, std::function<void(const QVariant&)> deliver)
        : QObject(overlay), overlay_(overlay), deliver_(std::move(deliver)) {}

public slots:
    void onResult(const QVariant& result) {
        if (!deliver_) return;
        auto deliver = std::move(deliver_);
        deliver_ = {};
        deliver(result.canConvert<QJSValue>() ? result.value<QJSValue>().toVariant() : result);
    }
    void onClosed() {
        onResult(QVariant());  // closed without a result: null
        if (overlay_) overlay_->deleteLater();
    }

private:
    QPointer<QObject> overlay_;
    std::function<void(const QVariant&)> deliver_;
};

// Creates the overlay from a ready component and wires its signals to `deliver`; false when it could
// not be made.
bool createOverlay(QQmlComponent& component, QQmlEngine* engine, QQuickWindow* window, const QVariantMap& properties,
                   const QString& qmlFile, std::function<void(const QVariant&)> deliver) {
    // Creating from a component still loading, or one that failed, crashes inside Qt: check it first.
    if (!component.isReady()) {
        qWarning().noquote() << "Overlay" << qmlFile << "nicht geladen:"
                             << (component.isError() ? component.errorString() : QStringLiteral("noch nicht bereit"));
        return false;
    }
    // The root context, not the caller's: the caller may be destroyed while the overlay is open.
    QObject* overlay = component.createWithInitialProperties(properties, engine->rootContext());
    if (!overlay) {
        qWarning().noquote() << "Overlay" << qmlFile << "nicht erstellt:" << component.errorString();
        return false;
    }
    QQmlEngine::setObjectOwnership(overlay, QQmlEngine::CppOwnership);
    // Owned by the window's content item: an overlay still open (or still animating shut) when the
    // window goes is deleted with it, not left running its animations and bindings against a gone
    // window and engine. The future then finishes cancelled.
    overlay->setParent(window->contentItem());
    auto* relay = new OverlayRelay(overlay, std::move(deliver));
    QObject::connect(overlay, SIGNAL(resultReady(QVariant)), relay, SLOT(onResult(QVariant)));
    QObject::connect(overlay, SIGNAL(closed()), relay, SLOT(onClosed()));
    return true;
}

}  // namespace

QFuture<QVariant> openOverlay(QQuickItem* context, const QString& qmlFile, QVariantMap properties,
                              std::function<void(const QVariant&)> onResult) {
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    QQuickWindow* window = context ? context->window() : nullptr;
    if (!engine || !window) {
        if (onResult) onResult(QVariant());
        return ready(QVariant());
    }
    properties.insert(QStringLiteral("overlayParent"), QVariant::fromValue(window->contentItem()));
    properties.insert(QStringLiteral("callerTheme"), QVariant::fromValue(themeOf(context)));

    auto promise = std::make_shared<QPromise<QVariant>>();
    promise->start();
    QFuture<QVariant> future = promise->future();
    auto deliver = [promise, onResult = std::move(onResult)](const QVariant& result) {
        promise->addResult(result);
        promise->finish();
        if (onResult) onResult(result);
    };

    // Loaded at once, unless the engine is loading one of its types for another caller right now: then
    // it is created when the load has finished.
    auto* component = new QQmlComponent(engine, QUrl(QStringLiteral("qrc:/Mirvo/") + qmlFile),
                                        QQmlComponent::PreferSynchronous, window);
    if (!component->isLoading()) {
        if (!createOverlay(*component, engine, window, properties, qmlFile, deliver)) deliver(QVariant());
        delete component;
        return future;
    }
    QObject::connect(component, &QQmlComponent::statusChanged, window,
                     [component, engine, window, properties, qmlFile, deliver](QQmlComponent::Status status) {
                         if (status == QQmlComponent::Loading) return;
                         component->deleteLater();
                         if (!createOverlay(*component, engine, window, properties, qmlFile, deliver))
                             deliver(QVariant());
                     });
    return future;
}

void callBack(QQmlEngine* engine, QJSValue callback, const QVariant& result) {
    if (!engine || !callback.isCallable()) return;
    callback.call({result.isValid() ? engine->toScriptValue(result) : QJSValue(QJSValue::NullValue)});
}

void keepWithWindow(QObject* model, QQuickItem* context) {
    model->setParent(context->window());
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
}

void releaseAfterClosing(QObject* model) {
    if (model) QTimer::singleShot(1500, model, &QObject::deleteLater);
}

#include "overlay_launcher.moc"
