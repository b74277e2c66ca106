/*
 * Drives the erase card from the press to the result. The press starts a coroutine that shows the
 * confirmation and, after a yes, runs the sync controller's erasing; its future is then delivered
 * to a callback that tells the import controller, the page's messenger and the card. The card may
 * be destroyed while the dialog is open or the erasing runs, so each step reaches it through a
 * guarded pointer.
 */
#include "ui/features/settings/view_models/erase_data_card_model.h"

#include "platform/async/coroutine.h"
#include "platform/sql/deliver.h"
#include "ui/core/app_scope.h"
#include "ui/core/components/dialogs.h"
#include "ui/core/snack_bar/write_feedback.h"
#include "ui/features/settings/view_models/import_controller.h"

#include <QDebug>
#include <QPointer>
#include <QQuickItem>

using namespace Qt::StringLiterals;

// In the first three phases the data is loaded again from the account, so the text warns of what
// does not come back. Any other phase gets the text of a final loss.
QString eraseCard::confirmationText(SyncPhase phase) {
    switch (phase) {
    case SyncPhase::idle:
    case SyncPhase::syncing:
    case SyncPhase::failed:
        return u"Alle Daten auf diesem Gerät werden gelöscht und danach aus deinem Konto neu geladen. Verloren gehen "
               u"dabei die Schülerbeobachtungen und alles, was noch nicht abgeglichen war. Leg vorher eine Sicherung an, "
               u"wenn du diese noch brauchst."_s;
    default:
        return u"Alle Wochenpläne, Stunden, der Stundenplan, die Klassen und die Einstellungen auf diesem Gerät werden "
               u"gelöscht. Das lässt sich nicht rückgängig machen. Leg vorher eine Sicherung an, wenn du die Daten noch "
               u"brauchst."_s;
    }
}

EraseDataCardModel::EraseDataCardModel(QObject* parent) : QObject(parent) {}

void EraseDataCardModel::classBegin() {
    // Without a scope container_ stays null and erase() does nothing.
    if (auto* c = AppScope::of(this)) attach(*c);
}

void EraseDataCardModel::attach(state::ProviderContainer& container) { container_ = &container; }

namespace {

// Asks, then erases; true when the erasing ran and succeeded, false when the teacher declined or the
// card went before the answer. Busy is set through `started`.
QFuture<bool> askAndErase(QPointer<EraseDataCardModel> card, QPointer<QQuickItem> context,
                          std::shared_ptr<SyncController> controller, std::function<void()> started) {
    // The parameters are taken by value because the coroutine outlives the call; the shared
    // controller stays alive across both waits.
    const QString title = u"Alle Daten auf diesem Gerät löschen?"_s;
    const QString text = eraseCard::confirmationText(controller->status().phase);
    const QString verb = u"Endgültig löschen"_s;
    const QFuture<bool> asked = showDestructiveConfirmation(context.data(), title, text, verb);
    const bool confirmed = co_await asked;
    // The card is checked after the wait, since it can go while the dialog is open; nothing is
    // erased then.
    if (!confirmed || !card) co_return false;
    // Called only after the yes, so a declined dialog never shows the card as busy.
    started();
    const QFuture<void> erased = controller->eraseDeviceData();
    co_await erased;
    co_return true;
}

}  // namespace

void EraseDataCardModel::erase(QQuickItem* context) {
    if (!container_ || busy_) return;
    const QPointer<SnackBarController> messenger = writeFeedback::messengerOf(this);
    const QPointer<EraseDataCardModel> self(this);
    // Fetched now and held by the callback, which may run when the card and its container_ member
    // are gone.
    const std::shared_ptr<ImportController> importer = container_->read(importControllerProvider);
    const auto done = askAndErase(this, context, container_->read(syncControllerProvider), [self] {
        if (!self) return;
        self->busy_ = true;
        self->failure_.clear();
        emit self->changed();
    });
    // Told through the page's messenger also when the card has gone meanwhile.
    auto* receiver = messenger ? static_cast<QObject*>(messenger.data()) : static_cast<QObject*>(this);
    sql::deliver(done, receiver, [self, messenger, importer](QFuture<bool> f) {
        QString failure;
        bool erased = false;
        try {
            // Rethrows what the coroutine threw, so a failed erasing lands in the catch and leaves
            // erased false.
            erased = f.result();
        } catch (...) {
            qWarning().noquote() << "Löschen der Daten fehlgeschlagen:" << writeFeedback::errorText(std::current_exception());
            failure = eraseCard::kFailed;
        }
        // Before the check of self, because the import state is outdated even if the card has
        // gone.
        if (erased) importer->dataErased();
        if (erased && messenger) messenger->replaceCurrent({eraseCard::kDone, {}, {}, 4000});
        if (!self) return;
        // A declined dialog comes here too, with an empty failure, and so clears the message of an
        // earlier attempt.
        self->busy_ = false;
        self->failure_ = failure;
        emit self->changed();
    });
}
