/*
 * Opens the shared overlays by packing the arguments into a property map and passing it to
 * openOverlay with the name of a QML file. The free functions return a future, which the
 * confirmations reduce to a bool. The Dialogs methods take the engine from the context item first
 * and pass the closing value to callBack together with the JS function. Origins made by originOf
 * and emptySlotOrigin come back in through showFlyOut, which decides between fly-out and bottom
 * sheet.
 */
#include "ui/core/components/dialogs.h"

#include "ui/core/components/break_bar.h"
#include "ui/core/components/fly_out_geometry.h"
#include "ui/core/components/overlay_launcher.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

namespace {

// No origin becomes an invalid QVariant, which fails the conversion test in Dialogs::showFlyOut
// and so leads to the bottom sheet.
QVariant originValue(const std::optional<FlyOutOrigin>& origin) {
    return origin ? QVariant::fromValue(*origin) : QVariant();
}

}  // namespace

// The origin is a plain reference here, so there is no fallback: a C++ caller that has none must
// call showBottomSheet itself.
QFuture<QVariant> showFlyOut(QQuickItem* context, QQmlComponent* content, const FlyOutOrigin& origin) {
    return openOverlay(context, QStringLiteral("FlyOutRoute.qml"),
                       {{QStringLiteral("content"), QVariant::fromValue(content)},
                        {QStringLiteral("origin"), QVariant::fromValue(origin)}});
}

QFuture<QVariant> showBottomSheet(QQuickItem* context, QQmlComponent* content, double maxHeightFraction) {
    return openOverlay(context, QStringLiteral("BottomSheetRoute.qml"),
                       {{QStringLiteral("content"), QVariant::fromValue(content)},
                        {QStringLiteral("maxHeightFraction"), maxHeightFraction}});
}

// An invalid QVariant converts to false, so closing without a result reads as a refusal.
QFuture<bool> showConfirmation(QQuickItem* context, const QString& title, const QString& text, const QString& verb) {
    return openOverlay(context, QStringLiteral("ConfirmationDialog.qml"),
                       {{QStringLiteral("title"), title}, {QStringLiteral("text"), text}, {QStringLiteral("verb"), verb}})
        .then([](const QVariant& result) { return result.toBool(); });
}

// Uses the same QML file as showConfirmation and differs only in the extra "destructive" entry. A
// new property for the dialog has to be added in both, and in the two Dialogs methods as well.
QFuture<bool> showDestructiveConfirmation(QQuickItem* context, const QString& title, const QString& text,
                                          const QString& verb) {
    return openOverlay(context, QStringLiteral("ConfirmationDialog.qml"),
                       {{QStringLiteral("title"), title},
                        {QStringLiteral("text"), text},
                        {QStringLiteral("verb"), verb},
                        {QStringLiteral("destructive"), true}})
        .then([](const QVariant& result) { return result.toBool(); });
}

// Accent and outline left out by the caller arrive as invalid colours and are passed on as such,
// not replaced by a default.
QVariant Dialogs::originOf(QQuickItem* item, const QColor& color, double radius, const QColor& accent,
                           const QColor& outline) const {
    return originValue(FlyOutOrigin::of(item, color, radius, accent, outline));
}

QVariant Dialogs::emptySlotOrigin(QQuickItem* item, double outlineAlpha) const {
    return originValue(FlyOutOrigin::emptySlot(item, outlineAlpha));
}

void Dialogs::showFlyOut(QQuickItem* context, QQmlComponent* content, const QVariant& origin, const QJSValue& done) {
    // Without a context there is no engine to look up, so callBack is given a null one.
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    // Shared by both branches, so the caller's function gets its result the same way whichever
    // overlay opens.
    auto deliver = [engine, done](const QVariant& result) { callBack(engine, done, result); };
    // False for null and undefined, but also for a value of some unrelated type; all of these open
    // the sheet.
    if (!origin.canConvert<FlyOutOrigin>()) {
        // The 0.9 repeats the default argument of the free showBottomSheet; change the two
        // together.
        openOverlay(context, QStringLiteral("BottomSheetRoute.qml"),
                    {{QStringLiteral("content"), QVariant::fromValue(content)}, {QStringLiteral("maxHeightFraction"), 0.9}},
                    deliver);
        return;
    }
    // The origin is still the caller's variant and goes to the route without being unpacked.
    openOverlay(context, QStringLiteral("FlyOutRoute.qml"),
                {{QStringLiteral("content"), QVariant::fromValue(content)}, {QStringLiteral("origin"), origin}}, deliver);
}

// The height fraction has no default here, unlike in the C++ function, so QML callers must pass it
// before the callback.
void Dialogs::showBottomSheet(QQuickItem* context, QQmlComponent* content, double maxHeightFraction,
                              const QJSValue& done) {
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    openOverlay(context, QStringLiteral("BottomSheetRoute.qml"),
                {{QStringLiteral("content"), QVariant::fromValue(content)},
                 {QStringLiteral("maxHeightFraction"), maxHeightFraction}},
                [engine, done](const QVariant& result) { callBack(engine, done, result); });
}

// The result is turned into a bool before callBack, so the JS function gets false, not null, when
// the dialog is dismissed.
void Dialogs::showConfirmation(QQuickItem* context, const QString& title, const QString& text, const QString& verb,
                               const QJSValue& done) {
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    openOverlay(context, QStringLiteral("ConfirmationDialog.qml"),
                {{QStringLiteral("title"), title}, {QStringLiteral("text"), text}, {QStringLiteral("verb"), verb}},
                [engine, done](const QVariant& result) { callBack(engine, done, result.toBool()); });
}

void Dialogs::showDestructiveConfirmation(QQuickItem* context, const QString& title, const QString& text,
                                          const QString& verb, const QJSValue& done) {
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    openOverlay(context, QStringLiteral("ConfirmationDialog.qml"),
                {{QStringLiteral("title"), title},
                 {QStringLiteral("text"), text},
                 {QStringLiteral("verb"), verb},
                 {QStringLiteral("destructive"), true}},
                [engine, done](const QVariant& result) { callBack(engine, done, result.toBool()); });
}

// The result is passed on whole, not reduced as in the confirmations, because cancelling (null)
// and choosing no duty ({ort: null}) must stay distinct.
void Dialogs::showBreakDutyDialog(QQuickItem* context, const QVariant& place, int period, const QString& note,
                                  int weekday, const QJSValue& done) {
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    // Tells no duty from a duty with an empty place: the first is sent to the dialog as null, the
    // second as an empty string.
    const auto p = BreakBars::placeOf(place);
    openOverlay(context, QStringLiteral("BreakDutyDialog.qml"),
                {{QStringLiteral("place"), p ? QVariant(*p) : QVariant::fromValue(nullptr)},
                 {QStringLiteral("period"), period},
                 {QStringLiteral("note"), note},
                 {QStringLiteral("weekday"), weekday}},
                [engine, done](const QVariant& result) { callBack(engine, done, result); });
}

// Forwards to the flyOut functions, so the curves are kept in C++ and not repeated in QML. The
// direction matters only to this one; the opacity takes just the animation value.
double Dialogs::flyOutProgress(double a, bool closing) const { return flyOut::panelProgress(a, closing); }

double Dialogs::flyOutOpacity(double a) const { return flyOut::contentOpacity(a); }
