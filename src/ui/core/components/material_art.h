#pragma once

// What is still to be done about a teaching material: its label and icon, the tick of a material line
// (a made item moves on to copying, with a message), and the art menu's write.

#include "domain/material_art.h"
#include "l10n/app_localizations.h"
#include "platform/state/provider.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <QQuickItem>

// "Erstellen", "Kopieren", "Besorgen", or "Einpacken" for no kind.
QString materialArtLabel(const AppLocalizations& l10n, std::optional<MaterialArt> art);

// Checks or unchecks one material item. Checking an item still to be made leaves it unchecked as one to
// copy and says so for 4 s in the messenger of `context`'s window (taken before the write, so the bar
// shows even when the calling view has gone meanwhile).
QFuture<void> tickMaterial(QQuickItem* context, state::ProviderContainer& container, std::optional<MaterialArt> art,
                           bool done, const QString& id, const QString& title);

// `MaterialArts` in QML; a kind is its key ("erstellen", "kopieren", "besorgen") or "" for none.
class MaterialArts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit MaterialArts(QObject* parent = nullptr) : QObject(parent) {}
    // The menu's kinds in order, "" last.
    Q_INVOKABLE QStringList kinds() const;
    Q_INVOKABLE QString label(const QString& key) const;
    Q_INVOKABLE QString glyph(const QString& key) const;
    // "Was ist noch zu tun? · " and the label.
    Q_INVOKABLE QString tooltip(const QString& key) const;
    // MaterialRepository.setArt for the item, through the providers of `context`'s window.
    Q_INVOKABLE void setArt(QQuickItem* context, const QString& itemId, const QString& key) const;
    Q_INVOKABLE void tick(QQuickItem* context, const QString& key, bool done, const QString& itemId,
                          const QString& title) const;
};
