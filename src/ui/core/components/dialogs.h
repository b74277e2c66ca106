#pragma once

// The shared overlays for views (`Dialogs` in QML) and for C++ callers. Each opens in the caller's
// window with the caller's theme and hands back one result: a JS callback in QML, a future in C++.
//
//   Dialogs.showFlyOut(slot, pickerComponent, Dialogs.emptySlotOrigin(slot, 0.3), result => ...)
//   Dialogs.showConfirmation(page, "Eintrag ersetzen?", "…", "Ersetzen", ok => ...)
//
// Content components of a fly-out or bottom sheet close it with `host.pop(result)`; they get
// `host` when they declare `property var host`.

#include "ui/core/components/fly_out.h"

#include <QFuture>
#include <QJSValue>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <QQmlComponent>
#include <QQuickItem>

// C++ callers. A null (invalid) QVariant means: closed without a result.
QFuture<QVariant> showFlyOut(QQuickItem* context, QQmlComponent* content, const FlyOutOrigin& origin);
// The fallback without an origin: a modal bottom sheet at most `maxHeightFraction` of the window high.
QFuture<QVariant> showBottomSheet(QQuickItem* context, QQmlComponent* content, double maxHeightFraction = 0.9);
// Title, text, "Abbrechen" and a filled verb button; dismissing counts as "Abbrechen" (false).
QFuture<bool> showConfirmation(QQuickItem* context, const QString& title, const QString& text, const QString& verb);
// The same for what cannot be undone: the verb button is filled in the error colour.
QFuture<bool> showDestructiveConfirmation(QQuickItem* context, const QString& title, const QString& text,
                                          const QString& verb);

class Dialogs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Dialogs(QObject* parent = nullptr) : QObject(parent) {}

    // FlyOutOrigin.of and FlyOutOrigin.emptySlot; null when the item cannot be measured.
    Q_INVOKABLE QVariant originOf(QQuickItem* item, const QColor& color, double radius, const QColor& accent = {},
                                  const QColor& outline = {}) const;
    Q_INVOKABLE QVariant emptySlotOrigin(QQuickItem* item, double outlineAlpha = 0.6) const;

    // With a null origin the content opens in a bottom sheet (0.9 of the window at most).
    Q_INVOKABLE void showFlyOut(QQuickItem* context, QQmlComponent* content, const QVariant& origin,
                                const QJSValue& done = {});
    Q_INVOKABLE void showBottomSheet(QQuickItem* context, QQmlComponent* content, double maxHeightFraction,
                                     const QJSValue& done = {});
    // `done` gets true for the verb, false otherwise.
    Q_INVOKABLE void showConfirmation(QQuickItem* context, const QString& title, const QString& text,
                                      const QString& verb, const QJSValue& done = {});
    Q_INVOKABLE void showDestructiveConfirmation(QQuickItem* context, const QString& title, const QString& text,
                                                 const QString& verb, const QJSValue& done = {});

    // `place` null/undefined: no duty yet. `done` gets null (cancelled), {ort: null} ("Keine Aufsicht")
    // or {ort: the trimmed place}.
    Q_INVOKABLE void showBreakDutyDialog(QQuickItem* context, const QVariant& place, int period, const QString& note,
                                         int weekday, const QJSValue& done = {});

    // The fly-out's curves for its QML route.
    Q_INVOKABLE double flyOutProgress(double a, bool closing) const;
    Q_INVOKABLE double flyOutOpacity(double a) const;
};
