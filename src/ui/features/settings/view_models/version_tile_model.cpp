/*
 * Supplies the version row with the installed version and, when the update check carries one, the
 * newer version, its notes and its page. attach reads the version once and then follows
 * availableUpdateProvider. Everything about the update is derived from update_, so one changed()
 * refreshes it all.
 */
#include "ui/features/settings/view_models/version_tile_model.h"

#include "data/services/links/file_links.h"
#include "l10n/app_localizations.h"
#include "platform/desktop/system_launcher.h"
#include "ui/core/app_scope.h"
#include "ui/core/links/web_page.h"

using namespace Qt::StringLiterals;

QString versionTile::title(const AppVersion& version) {
    return AppLocalizations::of().aboutVersion(version.version) + u" ("_s + version.buildNumber + u')';
}

QVariantList versionTile::notesOf(const AvailableUpdate& update) {
    QVariantList out;
    // A single entry gets an empty heading; with two or more, each carries its version so that
    // their points can be told apart.
    const bool headings = update.notes.size() >= 2;
    for (const ReleaseNotes& n : update.notes) {
        QStringList points;
        for (const QString& p : n.points) points << u"• "_s + p;
        out << QVariantMap{{u"heading"_s, headings ? n.version : QString()}, {u"points"_s, points}};
    }
    return out;
}

VersionTileModel::VersionTileModel(QObject* parent) : QObject(parent) {}

void VersionTileModel::classBegin() {
    if (auto* c = AppScope::of(this)) attach(*c);
}

void VersionTileModel::attach(state::ProviderContainer& container) {
    if (container_) return;
    container_ = &container;
    // Read before listening, so a changed() from the listener already finds the title complete.
    version_ = container.read(appVersionProvider);
    sub_ = container.listen<UpdateCheckState>(
        availableUpdateProvider,
        [this](const UpdateCheckState& state) {
            // Two layers are flattened here: the state may carry no value, and a carried value may
            // itself say that there is no update. Both leave update_ empty, which hides an update
            // shown earlier.
            const auto carried = state.valueOrNull();
            update_ = carried ? *carried : std::nullopt;
            emit changed();
        },
        true);
}

QString VersionTileModel::title() const { return version_ ? versionTile::title(*version_) : QString(); }

QString VersionTileModel::updateLine() const {
    return update_ ? AppLocalizations::of().updateAvailable(update_->version) : QString();
}

void VersionTileModel::download() {
    if (!container_ || !update_) return;
    webPage::open(*container_->read(systemLauncherProvider), update_->page, this);
}
