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

    // The root context, not the caller's: the caller may be destroyed while the overlay is open.
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Mirvo/") + qmlFile));
    QObject* overlay = component.createWithInitialProperties(properties, engine->rootContext());
    if (!overlay) {
        qWarning().noquote() << "Overlay" << qmlFile << "nicht erstellt:" << component.errorString();
        if (onResult) onResult(QVariant());
        return ready(QVariant());
    }
    QQmlEngine::setObjectOwnership(overlay, QQmlEngine::CppOwnership);
    // Owned by the window's content item: an overlay still open (or still animating shut) when the
    // window goes is deleted with it, not left running its animations and bindings against a gone
    // window and engine. The future then finishes cancelled.
    overlay->setParent(window->contentItem());

    auto promise = std::make_shared<QPromise<QVariant>>();
    promise->start();
    QFuture<QVariant> future = promise->future();
    auto* relay = new OverlayRelay(overlay, [promise, onResult = std::move(onResult)](const QVariant& result) {
        promise->addResult(result);
        promise->finish();
        if (onResult) onResult(result);
    });
    QObject::connect(overlay, SIGNAL(resultReady(QVariant)), relay, SLOT(onResult(QVariant)));
    QObject::connect(overlay, SIGNAL(closed()), relay, SLOT(onClosed()));
    return future;
}

void callBack(QQmlEngine* engine, QJSValue callback, const QVariant& result) {
    if (!engine || !callback.isCallable()) return;
    callback.call({result.isValid() ? engine->toScriptValue(result) : QJSValue(QJSValue::NullValue)});
}

#include "overlay_launcher.moc"
