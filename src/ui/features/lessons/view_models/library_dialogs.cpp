/*
 * Lets QML open the library's dialogs and web addresses and hands it menu entries and colours in
 * types it can use. The object holds no state: the window, the engine and the container are found
 * through the item passed as context, while labels and menu rules come from the library functions.
 */
#include "ui/features/lessons/view_models/library_dialogs.h"

#include "data/services/links/file_links.h"
#include "domain/planner_palette.h"
#include "ui/core/app_scope.h"
#include "ui/core/links/web_page.h"
#include "ui/core/components/overlay_launcher.h"
#include "ui/features/lessons/view_models/content_variant.h"
#include "ui/features/lessons/view_models/library_rules.h"
#include "platform/desktop/system_launcher.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>

void LibraryDialogs::open(QQuickItem* context, const QString& dialog, const QVariantMap& properties, const QJSValue& done) {
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    openOverlay(context, dialog + QStringLiteral(".qml"), properties,
                [engine, done](const QVariant& result) { callBack(engine, done, result); });
}

bool LibraryDialogs::openWebAddress(QQuickItem* context, const QString& url) {
    auto* container = AppScope::of(context);
    // The launcher comes from the container around the context, so without one nothing opens.
    // StrictMode makes a malformed address an invalid QUrl instead of repairing it.
    if (!container) return false;
    return webPage::open(*container->read(systemLauncherProvider), QUrl(url, QUrl::StrictMode), context);
}

QVariantList LibraryDialogs::menuItems(const QString& level, bool hasParent, bool hasEarlier, bool hasLater) const {
    QVariantList out;
    // An unknown level name gives an empty menu.
    const auto l = library::levelFromName(level);
    if (!l) return out;
    for (const auto& item : library::nodeMenuItems(*l, hasParent, hasEarlier, hasLater))
        out << QVariantMap{{QStringLiteral("key"), item.key}, {QStringLiteral("label"), item.label},
                           {QStringLiteral("glyph"), item.glyph}};
    return out;
}

QColor LibraryDialogs::colorOf(const QVariant& argb, const QColor& fallback) const {
    if (!argb.isValid() || argb.isNull()) return fallback;
    // Numbers from QML may arrive as doubles, and an opaque colour exceeds a signed int:
    // 0xFF000000 is 4278190080. Going through qint64 keeps all 32 bits, and fromRgba keeps the
    // alpha.
    return QColor::fromRgba(QRgb(quint32(qint64(argb.toDouble()))));
}

QColor LibraryDialogs::deepened(const QColor& color, double t) const { return QColor::fromRgba(PlannerPalette::deepen(color.rgba(), t)); }
