#include "ui/core/app/mirvo_app_model.h"

#include "data/services/links/file_links.h"
#include "data/services/sync/sync_controller.h"
#include "data/services/update/update_check.h"
#include "l10n/app_localizations.h"
#include "platform/desktop/system_launcher.h"
#include "platform/desktop/system_preferences.h"
#include "ui/core/app_scope.h"
#include "ui/core/routing/app_routes.h"
#include "ui/core/theme/theme_mode.h"

const state::Provider<bool> reducedMotionProvider{QStringLiteral("reducedMotionProvider"),
                                                  [](state::Ref&) { return systemPrefersReducedMotion(); }};

MirvoAppModel::MirvoAppModel(QObject* parent) : QObject(parent), messenger_(new SnackBarController(this)) {}

MirvoAppModel::~MirvoAppModel() = default;

void MirvoAppModel::classBegin() {
    if (auto* c = AppScope::of(this)) attach(*c);
}

void MirvoAppModel::attach(state::ProviderContainer& container) {
    if (container_) return;
    container_ = &container;
    container.read(routerProvider);
    // The sync controller lives as long as the program; it decides itself when to sync.
    subscriptions_.push_back(container.listen<std::shared_ptr<SyncController>>(syncControllerProvider, [](const auto&) {}));

    subscriptions_.push_back(container.listen<QString>(
        themeModeProvider, [this](const QString& mode) { setDark(usesDarkTheme(mode, systemPrefersDark())); }, true));

    subscriptions_.push_back(container.listen<UpdateCheckState>(
        availableUpdateProvider,
        [this](const UpdateCheckState& state) {
            const auto carried = state.valueOrNull();
            if (!carried || !*carried) return;
            if (!messenger_->mounted()) return;
            const AvailableUpdate update = **carried;
            auto launcher = container_->read(systemLauncherProvider);
            messenger_->show({AppLocalizations::of().updateAvailable(update.version), QStringLiteral("Herunterladen"),
                              [launcher, page = update.page] { openWebAddress(*launcher, page); }, 12'000});
        },
        true));
    emit attachedChanged();
}

bool MirvoAppModel::reducedMotion() const { return container_ ? container_->read(reducedMotionProvider) : false; }

void MirvoAppModel::setDark(bool dark) {
    if (dark == dark_) return;
    dark_ = dark;
    emit themeChanged();
}
