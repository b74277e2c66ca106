/*
 * Ties the root view to a provider container: classBegin looks the container up, and attach starts
 * the listeners for sync, theme mode and update state as well as the opening of the database. What
 * they deliver reaches QML as a property change or a snack bar. setDark and the animation share
 * dark_, from_ and shown_, and the view reads only the blended result. Until attach has run there
 * is no container, and the methods QML may call by then answer without one.
 */
#include "ui/core/app/mirvo_app_model.h"

#include "data/services/database/database_provider.h"
#include "data/services/links/file_links.h"
#include "data/services/sync/sync_controller.h"
#include "data/services/update/update_check.h"
#include "l10n/app_localizations.h"
#include "platform/desktop/system_launcher.h"
#include "platform/desktop/system_preferences.h"
#include "ui/core/app/window_fit.h"
#include "ui/core/app_scope.h"
#include "ui/core/routing/app_routes.h"
#include "ui/core/theme/theme_mode.h"

#include <QPointer>
#include <QWindow>
#include <QDebug>
#include <QFutureWatcher>
#include <QQmlEngine>

const state::Provider<bool> reducedMotionProvider{QStringLiteral("reducedMotionProvider"),
                                                  [](state::Ref&) { return systemPrefersReducedMotion(); }};

MirvoAppModel::MirvoAppModel(QObject* parent)
    : QObject(parent), messenger_(new SnackBarController(this)), transition_(new QVariantAnimation(this)) {
    transition_->setDuration(200);
    transition_->setEasingCurve(QEasingCurve::Linear);
    transition_->setStartValue(0.0);
    transition_->setEndValue(1.0);
    // Each tick blends from the fixed from_ towards the theme that dark_ names, so both must be
    // set before the animation starts.
    connect(transition_, &QVariantAnimation::valueChanged, this, [this](const QVariant& t) {
        shown_ = blendThemes(from_, dark_ ? AppTheme::dark() : AppTheme::light(), t.toDouble());
        emit themeChanged();
    });
}

MirvoAppModel::~MirvoAppModel() = default;

void MirvoAppModel::classBegin() {
    if (auto* engine = qmlEngine(this)) messenger_->install(*engine);
    if (auto* c = AppScope::of(this)) attach(*c);
}

void MirvoAppModel::attach(state::ProviderContainer& container) {
    // A second call does nothing: the first container stays and no listener is registered twice.
    if (container_) return;
    container_ = &container;
    container.read(routerProvider);
    watchDatabase();
    // The sync controller lives as long as the program; it decides itself when to sync.
    subscriptions_.push_back(container.listen<std::shared_ptr<SyncController>>(syncControllerProvider, [](const auto&) {}));

    subscriptions_.push_back(container.listen<QString>(
        themeModeProvider, [this](const QString& mode) { setDark(usesDarkTheme(mode, systemPrefersDark())); }, true));

    subscriptions_.push_back(container.listen<UpdateCheckState>(
        availableUpdateProvider,
        [this](const UpdateCheckState& state) {
            // Two layers: the outer one is empty while the state holds no value, the inner one
            // when that value names no update.
            const auto carried = state.valueOrNull();
            if (!carried || !*carried) return;
            if (!messenger_->mounted()) return;
            const AvailableUpdate update = **carried;
            // The launcher and the page are captured by value, since the button may be pressed
            // long after this callback and its state argument are gone.
            auto launcher = container_->read(systemLauncherProvider);
            messenger_->show({AppLocalizations::of().updateAvailable(update.version), QStringLiteral("Herunterladen"),
                              [launcher, page = update.page] { openWebAddress(*launcher, page); }, 12'000});
        },
        true));
    emit attachedChanged();
}

// The first job opens the database; its failure is the opening's. Storage problems of later jobs are
// told in a snack bar.
void MirvoAppModel::watchDatabase() {
    const std::shared_ptr<AppDatabase> db = container_->read(databaseProvider);
    connect(db.get(), &sql::Database::storageProblem, this, [this](sql::StorageProblem problem) {
        messenger_->show({storageProblemText(problem), {}, {}, 8'000});
    });
    auto* opened = new QFutureWatcher<void>(this);  // goes with the model, and with it any late delivery
    // The weak pointer keeps a waiting watcher from prolonging the database's life; if the
    // database is gone by then, the failure is described with an empty path.
    connect(opened, &QFutureWatcher<void>::finished, this, [this, opened, weak = std::weak_ptr<AppDatabase>(db)] {
        opened->deleteLater();
        try {
            opened->future().waitForFinished();  // rethrows the failure
        } catch (...) {
            const auto db = weak.lock();
            databaseFailure_ = describeOpenFailure(std::current_exception(), db ? db->filePath() : QString());
            qCritical().noquote() << "Die Datenbank kann nicht geöffnet werden:" << databaseFailure_->filePath << "–"
                                  << databaseFailure_->cause;
            emit databaseChanged();
        }
    });
    // The future is set only after the connection is made, so a job that ends at once is not
    // missed. The job is empty because only the opening before it matters.
    opened->setFuture(db->run([](sql::Session&) {}));
}

QString MirvoAppModel::databaseProblemTitle() { return ::databaseProblemTitle(); }

QString MirvoAppModel::databaseProblemText() const {
    return databaseFailure_ ? ::databaseProblemText(databaseFailure_->problem) : QString();
}

bool MirvoAppModel::mayClose(QWindow* window) {
    // Without a container there is no router to ask, and after a failed opening the error page
    // must not keep the window from closing.
    if (!container_ || databaseFailed()) return true;
    const QPointer<QWindow> w(window);
    return container_->read(routerProvider)->mayClose([w] {
        // Queued, so the window closes from the event loop and not inside the router's callback;
        // the QPointer covers a window destroyed in the meantime.
        if (w) QMetaObject::invokeMethod(w, &QWindow::close, Qt::QueuedConnection);
    });
}

void MirvoAppModel::fitToScreen(QWindow* window) { ::fitToScreen(window); }

void MirvoAppModel::showDatabaseFolder() {
    if (!databaseFailure_ || databaseFailure_->filePath.isEmpty()) return;
    revealInFolder(*container_->read(systemLauncherProvider), databaseFailure_->filePath);
}

bool MirvoAppModel::reducedMotion() const { return container_ ? container_->read(reducedMotionProvider) : false; }

void MirvoAppModel::setDark(bool dark) {
    // dark_ starts as false, so a first call with false would look like no change; themeKnown_
    // lets it through.
    const bool first = !themeKnown_;
    themeKnown_ = true;
    if (dark == dark_ && !first) return;
    dark_ = dark;
    // start() does nothing on a running animation, so it is stopped first. Switching back 100 ms
    // into a change then takes the half-blended theme as its start and runs the full 200 ms again.
    transition_->stop();
    if (first) {  // the first theme shows at once
        shown_ = dark ? AppTheme::dark() : AppTheme::light();
        emit themeChanged();
        return;
    }
    from_ = shown_;  // a change during a change starts from what is shown
    transition_->start();
    emit themeChanged();  // `dark` is the target's from the start
}
