#pragma once

#include <QColor>
#include <QJSValue>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

// Opens the library's dialogs (name, grade, subject, curriculum area) in the caller's window and theme;
// `done` gets what the dialog closed with (null when closed without).
class LibraryDialogs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit LibraryDialogs(QObject* parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE void open(QQuickItem* context, const QString& dialog, const QVariantMap& properties,
                          const QJSValue& done = {});
    // Opens a web address of a curriculum source with the system's handler; only http and https.
    // The node menu's items [{key, label, glyph}] for a node of that level.
    Q_INVOKABLE QVariantList menuItems(const QString& level, bool hasParent, bool hasEarlier, bool hasLater) const;
    // An ARGB number as a colour; the fallback for null.
    Q_INVOKABLE QColor colorOf(const QVariant& argb, const QColor& fallback) const;
    // The colour deepened by t (the line numbers: 0.25).
    Q_INVOKABLE QColor deepened(const QColor& color, double t) const;
    Q_INVOKABLE bool openWebAddress(QQuickItem* context, const QString& url);
};
