/*
 * Backs the account card: it reads the user and the account service from the state container and
 * runs the account operations. attach() must come first; until then the getters report nothing and
 * the operations return early. An operation starts a future and sql::deliver hands its outcome to
 * a callback, which catches the failure and turns it into a snack-bar text. The flags checking_
 * and deleting_ mark a running operation, and changed() tells QML to read all properties again.
 */
#include "account_card_model.h"

#include "data/repositories/auth_repository.h"
#include "data/services/sync/sync_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/auth_failure_message.h"
#include "platform/desktop/app_lifecycle.h"
#include "platform/sql/deliver.h"
#include "ui/core/app_scope.h"
#include "ui/core/components/dialogs.h"
#include "ui/core/snack_bar/write_feedback.h"
#include "ui/features/account/view_models/sign_in_dialog_model.h"

#include <QDebug>
#include <QQuickItem>

using namespace Qt::StringLiterals;

namespace {

// Flattens two layers of "nothing": a user still loading or failed to load and a user who is
// signed out both come back as nullopt.
std::optional<AppUser> currentUser(state::ProviderContainer* c) {
    return c ? c->read(currentUserProvider).valueOrNull().value_or(std::nullopt) : std::nullopt;
}

}  // namespace

// Rethrows the error to sort it by type. It must hold an exception, as std::rethrow_exception has
// undefined behaviour for a null pointer.
std::optional<QString> accountFailureText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const AuthFailure& failure) {
        return authFailureMessage(AppLocalizations::of(), failure.reason());
    } catch (...) {
        return authFailureMessage(AppLocalizations::of(), AuthFailureReason::unknown);
    }
}

AccountCardModel::AccountCardModel(QObject* parent) : QObject(parent) {}

// Without a scope the model stays detached, and attach() can still be called directly.
void AccountCardModel::classBegin() {
    if (auto* c = AppScope::of(this)) attach(*c);
}

// Keeps a plain pointer, so the container must outlive the model. The user and the repository are
// both listened to because the getters read them afresh instead of caching them.
void AccountCardModel::attach(state::ProviderContainer& container) {
    container_ = &container;
    user_ = container.listen<AsyncValue<std::optional<AppUser>>>(currentUserProvider, [this](const auto&) { emit changed(); });
    auth_ = container.listen<std::shared_ptr<AuthRepository>>(authRepositoryProvider, [this](const auto&) { emit changed(); });
    lifecycle_ = container.read(appLifecycleProvider)->listen([this](LifecycleEvent e) {
        if (e == LifecycleEvent::resumed) checkIfUnconfirmed();
    });
    // Bindings evaluated before the container was set hold the detached answers; this makes them
    // read again.
    emit changed();
}

bool AccountCardModel::available() const {
    return container_ && !container_->read(authRepositoryProvider)->methods().isEmpty();
}

bool AccountCardModel::signedIn() const { return currentUser(container_).has_value(); }

QString AccountCardModel::account() const {
    const auto user = currentUser(container_);
    if (!user) return {};
    return user->email ? *user->email : user->label();
}

// False when signed out, so checkIfUnconfirmed() starts no check without a user.
bool AccountCardModel::unconfirmed() const {
    const auto user = currentUser(container_);
    return user && !user->emailVerified;
}

// No text means there is nothing to tell, as for a sign-in the user cancelled. Without a messenger
// the text is dropped.
void AccountCardModel::show(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return;
    if (auto* messenger = writeFeedback::messengerOf(this)) messenger->showMessage(*text);
}

void AccountCardModel::tellFailure(std::exception_ptr error) { show(accountFailureText(error)); }

void AccountCardModel::signIn(QQuickItem* context) {
    // The card follows the current user; the dialog's answer is not needed here.
    if (context) showSignInDialog(context);
}

// The flag is set before the call starts, so a press and a resume that come together lead to one
// check. A confirmed address reaches the card through the user subscription, not through this
// callback.
void AccountCardModel::refresh() {
    if (checking_ || !container_) return;
    checking_ = true;
    emit changed();
    sql::deliver(container_->read(authRepositoryProvider)->refreshUser(), this, [this](QFuture<void> f) {
        try {
            // The future is already finished here; the call serves to rethrow a stored exception
            // into the catch blocks.
            f.waitForFinished();
        } catch (const AuthFailure&) {
            // A failed check changes nothing; the next resume or press tries again.
        } catch (const std::exception& e) {
            qWarning().noquote() << "Bestätigung prüfen fehlgeschlagen:" << e.what();
            tellFailure(std::current_exception());
        }
        // Reached after a caught failure as well as after success, otherwise refresh() would turn
        // away later checks.
        checking_ = false;
        emit changed();
    });
}

void AccountCardModel::checkIfUnconfirmed() {
    if (unconfirmed()) refresh();
}

// The callback reports both outcomes, since sending the mail changes none of the card's
// properties.
void AccountCardModel::resendConfirmation() {
    if (!container_) return;
    sql::deliver(container_->read(authRepositoryProvider)->sendEmailVerification(), this, [this](QFuture<void> f) {
        try {
            f.waitForFinished();
            show(u"Die Bestätigungs-E-Mail ist unterwegs."_s);
        } catch (...) {
            tellFailure(std::current_exception());
        }
    });
}

// Refused while the account is being deleted. On success nothing is shown; the card follows the
// user subscription.
void AccountCardModel::signOut() {
    if (!container_ || deleting_) return;
    sql::deliver(container_->read(authRepositoryProvider)->signOut(), this, [this](QFuture<void> f) {
        try {
            f.waitForFinished();
        } catch (...) {
            tellFailure(std::current_exception());
        }
    });
}

// Runs in two stages: the dialog's answer arrives first, and the deletion starts from inside that
// callback.
void AccountCardModel::deleteAccount(QQuickItem* context) {
    if (!container_ || deleting_ || !context) return;
    const QFuture<bool> answer = showDestructiveConfirmation(
        context, u"Konto löschen?"_s,
        u"Dein Konto und alle Daten, die in die Cloud abgeglichen wurden, werden endgültig gelöscht. Die Daten auf "
        "diesem Gerät bleiben erhalten; auf anderen Geräten ebenfalls, dort aber ohne Abgleich."_s,
        u"Endgültig löschen"_s);
    sql::deliver(answer, this, [this](QFuture<bool> f) {
        if (!f.result() || !container_) return;
        // Set after the user has agreed, so a cancelled dialog leaves the card as it was. From
        // here until the answer, signOut() and a further deleteAccount() return at once.
        deleting_ = true;
        emit changed();
        sql::deliver(container_->read(syncControllerProvider)->deleteAccount(), this, [this](QFuture<void> done) {
            try {
                done.waitForFinished();
                show(u"Das Konto ist gelöscht. Die Daten auf diesem Gerät sind noch da."_s);
            } catch (const AuthFailure& failure) {
                // A cancelled sign-in yields no text here, and show() then stays silent.
                show(authFailureMessage(AppLocalizations::of(), failure.reason()));
            } catch (const std::exception& e) {
                qDebug().noquote() << u"Konto löschen fehlgeschlagen: "_s + QString::fromUtf8(e.what());
                show(u"Die Anmeldung hat nicht geklappt. Bitte versuche es noch einmal."_s);
            }
            // Cleared on success and on the failures caught above, so that the card can be used
            // again.
            deleting_ = false;
            emit changed();
        });
    });
}

// The callbacks capture the container and the messenger instead of this, because the card may be
// destroyed while the removal is still running.
void AccountCardModel::confirmForget(QQuickItem* context) {
    if (!container_ || !context) return;
    const QFuture<bool> answer = showDestructiveConfirmation(
        context, u"Daten von diesem Gerät entfernen?"_s,
        u"Alle Wochenpläne, Stunden und Einstellungen auf diesem Gerät werden gelöscht. Im anderen Konto bleibt nur, "
        "was dorthin schon abgeglichen wurde; leg im Zweifel vorher eine Sicherung an. Danach werden die Daten dieses "
        "Kontos geladen."_s,
        u"Entfernen"_s);
    // The controller lives for the whole run: the removal goes on, and its failure is told, after the page has gone.
    QPointer<SnackBarController> messenger = writeFeedback::messengerOf(this);
    state::ProviderContainer* container = container_;
    sql::deliver(answer, this, [container, messenger](QFuture<bool> f) {
        if (!f.result()) return;
        // Started before the messenger is checked: the removal the user agreed to runs even where
        // no snack bar can report on it.
        const QFuture<void> forgotten = container->read(syncControllerProvider)->forgetDeviceAndSync();
        if (!messenger) return;
        // The messenger is the receiver in place of the card, which ties the report to the object
        // that shows it. A successful removal shows no text.
        sql::deliver(forgotten, messenger.data(), [messenger](QFuture<void> done) {
            try {
                done.waitForFinished();
            } catch (...) {
                const auto text = accountFailureText(std::current_exception());
                if (messenger && text) messenger->showMessage(*text);
            }
        });
    });
}
