/*
 * Presents the state of the backup and import controllers to their settings cards and passes the
 * cards' taps on. Both models work alike: classBegin() looks up the container, attach() takes the
 * controller from it and relays its stateChanged as changed. No state is copied; each getter reads
 * the controller's current variant, so it is up to date whenever QML asks. Before a controller is
 * attached the getters return their idle or empty values and taps do nothing.
 */
#include "ui/features/settings/view_models/backup_cards_model.h"

#include "l10n/app_localizations.h"
#include "ui/core/app_scope.h"
#include "ui/core/components/dialogs.h"
#include "ui/core/snack_bar/write_feedback.h"
#include "ui/features/settings/view_models/backup_controller.h"
#include "ui/features/settings/view_models/import_controller.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

using namespace Qt::StringLiterals;

namespace {
// Joins several lambdas into one overloaded callable for std::visit, which picks the one taking
// the alternative held. A new state without a matching lambda stops the build instead of going
// unnoticed.
template <class... F>
struct Visit : F... {
    using F::operator()...;
};
// Lets Visit{...} take its base types from the lambdas themselves, whose types cannot be written
// out.
template <class... F>
Visit(F...) -> Visit<F...>;
}  // namespace

// ---- Backup

BackupCardModel::BackupCardModel(QObject* parent) : QObject(parent) {}

void BackupCardModel::classBegin() {
    if (auto* c = AppScope::of(this)) attach(*c);
}

// Only the first call counts; a second controller would leave the connection to the first one in
// place. The one changed signal serves all three properties, as they derive from the same state.
void BackupCardModel::attach(state::ProviderContainer& container) {
    if (controller_) return;
    controller_ = container.read(backupControllerProvider);
    connect(controller_.get(), &BackupController::stateChanged, this, &BackupCardModel::changed);
}

bool BackupCardModel::busy() const { return controller_ && controller_->busy(); }

bool BackupCardModel::failed() const { return controller_ && std::holds_alternative<BackupFailed>(controller_->state()); }

// Idle and busy have no line of their own, so the card has to tell them apart through busy.
QString BackupCardModel::message() const {
    if (!controller_) return {};
    const AppLocalizations& t = AppLocalizations::of();
    return std::visit(Visit{[](const BackupIdle&) { return QString(); }, [](const BackupBusy&) { return QString(); },
                            [&t](const BackupWritten& w) {
                                const QString line = t.backupExported(int(w.rows));
                                // The path is filled only when the export went ahead without a
                                // file dialog; the user did not choose that place, so the line
                                // names it.
                                return w.fallbackPath.isEmpty() ? line : line + u" – "_s + w.fallbackPath;
                            },
                            [&t](const BackupRestored& r) { return t.backupRestored(int(r.rows)); },
                            [](const BackupFailed& f) { return f.message; }},
                      controller_->state());
}

void BackupCardModel::exportBackup(QQuickItem* context) {
    if (controller_) controller_->exportBackup(context ? context->window() : nullptr);
}

// The controller asks for confirmation only after the file has been chosen and read, and by then
// the card's item may be destroyed. The guarded pointer notices that.
void BackupCardModel::restore(QQuickItem* context) {
    if (!controller_) return;
    const QPointer<QQuickItem> at(context);
    controller_->restore(
        [at](const BackupSummary& summary) {
            // With no item left to ask over, the answer is no, and the controller returns to idle
            // without restoring.
            if (!at) return QtFuture::makeReadyFuture(false);
            return showConfirmation(at.data(), u"Sicherung einlesen?"_s,
                                    AppLocalizations::of().backupConfirmBody(int(summary.rows())), u"Ersetzen"_s);
        },
        context ? context->window() : nullptr);
}

// ---- Import

ImportCardModel::ImportCardModel(QObject* parent) : QObject(parent) {}

void ImportCardModel::classBegin() {
    if (auto* c = AppScope::of(this)) attach(*c);
}

// Follows BackupCardModel::attach(): one controller for the life of the model.
void ImportCardModel::attach(state::ProviderContainer& container) {
    if (controller_) return;
    controller_ = container.read(importControllerProvider);
    connect(controller_.get(), &ImportController::stateChanged, this, &ImportCardModel::changed);
}

// QML compares these strings, so they are part of the interface. std::visit needs the same return
// type from each lambda, here QString.
QString ImportCardModel::phase() const {
    if (!controller_) return u"idle"_s;
    return std::visit(Visit{[](const ImportIdle&) { return u"idle"_s; }, [](const ImportRunning&) { return u"running"_s; },
                            [](const ImportSucceeded&) { return u"succeeded"_s; },
                            [](const ImportFailed&) { return u"failed"_s; }},
                      controller_->state());
}

// Text exists only for a failure, a cancelled import included; a detail is added after a space
// when there is one.
QString ImportCardModel::message() const {
    const auto* failed = controller_ ? std::get_if<ImportFailed>(&controller_->state()) : nullptr;
    if (!failed) return {};
    const QString text = importFailureText(int(failed->failure));
    return failed->detail.isEmpty() ? text : text + u' ' + failed->detail;
}

// A cancelled import is a failure to the controller, so phase is "failed" while error is false;
// the card can then show its message without marking an error.
bool ImportCardModel::error() const {
    const auto* failed = controller_ ? std::get_if<ImportFailed>(&controller_->state()) : nullptr;
    return failed && failed->failure != ImportFailure::cancelled;
}

// This line, countLines() and warnings() hold content only while the state is ImportSucceeded; the
// next state empties them.
QString ImportCardModel::rowsLine() const {
    const auto* done = controller_ ? std::get_if<ImportSucceeded>(&controller_->state()) : nullptr;
    return done ? AppLocalizations::of().settingsImportDone(done->report.rowsWritten()) : QString();
}

QStringList ImportCardModel::countLines() const {
    QStringList out;
    if (const auto* done = controller_ ? std::get_if<ImportSucceeded>(&controller_->state()) : nullptr)
        for (const auto& [kind, count] : done->report.counts) out << QString::number(count) + u' ' + kind;
    return out;
}

QStringList ImportCardModel::warnings() const {
    const auto* done = controller_ ? std::get_if<ImportSucceeded>(&controller_->state()) : nullptr;
    return done ? done->report.warnings : QStringList();
}

// The item supplies the window that the file dialog belongs to; without an item the dialog gets no
// parent.
void ImportCardModel::pick(QQuickItem* context) {
    if (!controller_) return;
    // The import's own states tell everything but a dialog that cannot open: that goes to the snack bar.
    writeFeedback::watch(controller_->pickAndImport(context ? context->window() : nullptr), this,
                         writeFeedback::messengerOf(this), [] {});
}

void ImportCardModel::dismiss() {
    if (controller_) controller_->dismiss();
}
