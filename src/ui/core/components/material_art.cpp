/*
 * Gives the kinds of work left on a material their label, glyph and tooltip, and passes changes of
 * kind and ticks on to the material repository. QML names a kind by its key, which artOf turns
 * into an optional whose empty state means no kind. Writes need the provider container found from
 * the calling item; without one, setArt and tick do nothing.
 */
#include "ui/core/components/material_art.h"

#include "data/repositories/material_repository.h"
#include "platform/sql/deliver.h"
#include "ui/core/app_scope.h"
#include "ui/core/snack_bar/snack_bar_controller.h"

#include <QDebug>
#include <QPointer>
#include <QQuickItem>

QString materialArtLabel(const AppLocalizations&, std::optional<MaterialArt> art) {
    if (!art) return QStringLiteral("Einpacken");
    switch (art->value()) {
    case MaterialArt::erstellen:
        return QStringLiteral("Erstellen");
    case MaterialArt::kopieren:
        return QStringLiteral("Kopieren");
    case MaterialArt::besorgen:
        return QStringLiteral("Besorgen");
    }
    // The switch has no default, so a value outside its three cases ends here instead of running
    // off the end of the function.
    return QStringLiteral("Einpacken");
}

QFuture<void> tickMaterial(QQuickItem* context, state::ProviderContainer& container, std::optional<MaterialArt> art,
                           bool done, const QString& id, const QString& title) {
    const QPointer<SnackBarController> messenger = SnackBarController::of(context);
    QFuture<void> write = container.read(materialRepositoryProvider)->setDone(done, id);
    // An empty optional never equals a kind, so ticking an item without one shows no message, and
    // neither does unticking.
    const bool movedOn = done && art == MaterialArt(MaterialArt::erstellen);
    if (movedOn && messenger) {
        sql::deliver(write, messenger.data(), [messenger, title](QFuture<void> finished) {
            finished.waitForFinished();  // a failed write shows no message
            messenger->replaceCurrent({AppLocalizations::of().materialMovedToCopy(title), {}, {}, 4000});
        });
    }
    // The caller gets the write's own future, whether or not a messenger was found or a message is
    // due.
    return write;
}

namespace {

// The empty key is answered here and never reaches byKey.
std::optional<MaterialArt> artOf(const QString& key) { return key.isEmpty() ? std::nullopt : MaterialArt::byKey(key); }

state::ProviderContainer* containerOf(QQuickItem* context) { return AppScope::of(context); }

}  // namespace

QStringList MaterialArts::kinds() const {
    // The last entry is a null string, which isEmpty also accepts, so it comes back through artOf
    // as no kind: label "Einpacken", backpack glyph.
    return {QStringLiteral("erstellen"), QStringLiteral("kopieren"), QStringLiteral("besorgen"), QString()};
}

QString MaterialArts::label(const QString& key) const { return materialArtLabel(AppLocalizations::of(), artOf(key)); }

QString MaterialArts::glyph(const QString& key) const {
    const auto art = artOf(key);
    if (!art) return QString(QChar(0xf19c));  // backpack
    switch (art->value()) {
    case MaterialArt::erstellen:
        return QString(QChar(0xe745));  // edit note
    case MaterialArt::kopieren:
        return QString(QChar(0xe8ad));  // printer
    case MaterialArt::besorgen:
        return QString(QChar(0xe8cb));  // shopping basket
    }
    return QString(QChar(0xf19c));
}

QString MaterialArts::tooltip(const QString& key) const {
    return QStringLiteral("Was ist noch zu tun? · ") + label(key);
}

void MaterialArts::setArt(QQuickItem* context, const QString& itemId, const QString& key) const {
    auto* container = containerOf(context);
    if (!container) return;
    // The button shows the new kind when the item's stream delivers it.
    container->read(materialRepositoryProvider)->setArt(artOf(key), itemId);
}

void MaterialArts::tick(QQuickItem* context, const QString& key, bool done, const QString& itemId,
                        const QString& title) const {
    auto* container = containerOf(context);
    if (!container) return;
    // The returned future is dropped, so QML learns nothing here of how the write ended.
    tickMaterial(context, *container, artOf(key), done, itemId, title);
}
