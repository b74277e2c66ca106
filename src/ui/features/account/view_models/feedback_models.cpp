/*
 * Drives the feedback entry on the settings page and the dialog behind it. The tile decides from
 * the backend, the feedback switch and the user whether it shows and where a press leads. The
 * dialog asks the repository once, in attach(), whether this user may write now; the answer moves
 * state_ away from Checking, and canSend() requires Open. send() then builds the message and waits
 * for the outcome, while open_ keeps late failures from touching a form that is closing. The free
 * functions at the top prepare the texts and values both stages use.
 */
#include "feedback_models.h"

#include "data/repositories/auth_repository.h"
#include "data/repositories/feedback_repository.h"
#include "data/repositories/profile_repository.h"
#include "data/services/firebase/firebase_available.h"
#include "data/services/update/update_check.h"
#include "l10n/app_localizations.h"
#include "platform/sql/deliver.h"
#include "ui/core/app_scope.h"
#include "ui/core/components/overlay_launcher.h"
#include "ui/core/routing/app_routes.h"
#include "ui/core/snack_bar/write_feedback.h"
#include "ui/shared/account/profile_label.h"

#include <QDebug>
#include <QQuickItem>

using namespace Qt::StringLiterals;

// The cast drops fractions before the rounding up, so 60.9 s counts as 60 s and gives 1 minute.
// For 125 s the sum is 184, and 184 / 60 gives 3. A span of zero or below gives 0.
int feedbackMinutes(std::chrono::microseconds span) {
    const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(span).count();
    if (seconds <= 0) return 0;
    return int((seconds + 59) / 60);
}

// A null error is allowed and gives the general text; attach() uses that when there is no user to
// check for.
QString feedbackErrorText(std::exception_ptr error) {
    if (!error) return u"Das Feedback ließ sich nicht senden. Bitte versuch es später noch einmal."_s;
    try {
        std::rethrow_exception(error);
    } catch (const FeedbackFailure& failure) {
        switch (failure.reason()) {
        case FeedbackFailureReason::switchedOff:
            return u"Feedback ist gerade ausgeschaltet. Bitte versuch es später noch einmal."_s;
        case FeedbackFailureReason::tooSoon:
            // A failure that does not say how long to wait counts as 600 s, which
            // feedbackMinutes() turns into 10 minutes.
            return AppLocalizations::of().feedbackTooSoon(
                feedbackMinutes(failure.remaining().value_or(std::chrono::seconds(600))));
        case FeedbackFailureReason::network:
            return u"Keine Verbindung zum Server. Bitte prüf das Internet und versuch es noch einmal."_s;
        // Leaves the switch for the general text at the end, where exceptions of other types
        // arrive too.
        case FeedbackFailureReason::unknown: break;
        }
    } catch (...) {
    }
    return u"Das Feedback ließ sich nicht senden. Bitte versuch es später noch einmal."_s;
}

QString feedbackVersionOf(const std::optional<AppVersion>& info) {
    if (!info) return u"…"_s;
    return info->version + u'+' + info->buildNumber;
}

QString feedbackPlatform() {
#if defined(Q_OS_WIN)
    return u"windows"_s;
#elif defined(Q_OS_MACOS)
    return u"macos"_s;
#else
    // Any system other than Windows and macOS is reported under this name.
    return u"linux"_s;
#endif
}

// The limit counts UTF-16 units, so a character outside the basic plane takes two of them.
QString feedbackMessageLimited(const QString& typed) {
    if (typed.size() <= FeedbackDialogModel::kMaxMessage) return typed;
    qsizetype end = FeedbackDialogModel::kMaxMessage;
    // The last unit to be kept, at index 1999, may be the first half of a pair whose second half
    // falls beyond the limit. The cut then moves to 1999 units, because half a pair is not valid
    // text.
    if (typed.at(end - 1).isHighSurrogate()) --end;
    return typed.left(end);
}

// --- tile ---

FeedbackTileModel::FeedbackTileModel(QObject* parent) : QObject(parent) {}

void FeedbackTileModel::classBegin() {
    if (auto* c = AppScope::of(this)) attach(*c);
}

// The three subscriptions cover what shown() and subtitle() read, so a change in one of them makes
// QML ask again.
void FeedbackTileModel::attach(state::ProviderContainer& container) {
    container_ = &container;
    available_ = container.listen<bool>(firebaseAvailableProvider, [this](bool) { emit changed(); });
    // Listening keeps the switch's answer while the tile is shown; a new tile reads it again. A backend
    // whose endpoints cannot be read leaves the tile away instead of failing the settings page.
    try {
        enabled_ = container.listen<AsyncValue<bool>>(feedbackEnabledProvider, [this](const auto&) { emit changed(); });
        // Reached when listening did not throw. shown() tests this flag before it reads the same
        // provider.
        switchReadable_ = true;
    } catch (const std::exception& e) {
        qWarning().noquote() << "Feedback-Schalter nicht lesbar:" << e.what();
    }
    // Outside the try block, so the user is followed even if the switch could not be read.
    user_ = container.listen<AsyncValue<std::optional<AppUser>>>(currentUserProvider, [this](const auto&) { emit changed(); });
    emit changed();
}

namespace {

// Still loading, failed to load and signed out all become nullopt.
std::optional<AppUser> currentUser(state::ProviderContainer* c) {
    return c ? c->read(currentUserProvider).valueOrNull().value_or(std::nullopt) : std::nullopt;
}

}  // namespace

// The order matters: the feedback switch is read last, after the container, the flag and the
// backend have been found usable. While its answer is loading or has failed, the tile stays
// hidden.
bool FeedbackTileModel::shown() const {
    if (!container_ || !switchReadable_ || !container_->read(firebaseAvailableProvider)) return false;
    const auto enabled = container_->read(feedbackEnabledProvider);
    return enabled.hasValue() && enabled.value();
}

// The cases match open(): the first two texts go with the way to the profile page, the last one
// with the dialog.
QString FeedbackTileModel::subtitle() const {
    const auto u = currentUser(container_);
    if (!u) return u"Melde dich an, um Feedback zu senden."_s;
    if (!u->emailVerified) return u"Bestätige zuerst deine E-Mail-Adresse, um Feedback zu senden."_s;
    return u"Fehler gefunden oder eine Idee? Schreib es direkt an den Entwickler."_s;
}

void FeedbackTileModel::open(QQuickItem* context) {
    if (!container_) return;
    const auto u = currentUser(container_);
    if (u && u->emailVerified) {
        if (context) openOverlay(context, u"FeedbackDialog.qml"_s, {});
        return;
    }
    container_->read(routerProvider)->go(appRoutePath(AppRoute::settings) + u"/profil"_s);
}

// --- dialog ---

FeedbackDialogModel::FeedbackDialogModel(QObject* parent) : QObject(parent) {}

void FeedbackDialogModel::classBegin() {
    if (auto* c = AppScope::of(this)) attach(*c);
}

// The user's id is taken once, and both the check and send() use it. The dialog does not listen
// for a change of user.
void FeedbackDialogModel::attach(state::ProviderContainer& container) {
    container_ = &container;
    const auto user = currentUser(&container);
    if (user) uid_ = user->uid;
    // Without a user there is nobody to check for, so the dialog goes straight to Failed and no
    // request is made.
    if (!uid_) {
        state_ = Failed;
        stateText_ = feedbackErrorText(nullptr);
        emit changed();
        return;
    }
    // One check per dialog; its answer holds while the dialog is open.
    sql::deliver(container.read(feedbackRepositoryProvider)->check(*uid_), this, [this](QFuture<FeedbackState> f) {
        try {
            // result() rethrows a failure of the check, which ends in the catch block as Failed
            // with a matching text.
            const FeedbackState answer = f.result();
            if (std::holds_alternative<FeedbackOpen>(answer)) {
                state_ = Open;
            } else if (const auto* soon = std::get_if<FeedbackTooSoon>(&answer)) {
                state_ = TooSoon;
                stateText_ = AppLocalizations::of().feedbackTooSoon(feedbackMinutes(soon->remaining));
            } else {
                state_ = SwitchedOff;
                stateText_ = u"Feedback ist gerade ausgeschaltet. Bitte versuch es später noch einmal."_s;
            }
        } catch (...) {
            state_ = Failed;
            stateText_ = feedbackErrorText(std::current_exception());
        }
        emit changed();
    });
}

// Empty without a user. A profile that is missing or not loaded is passed on as nullopt, and
// profileLabel() makes the label from the user.
QString FeedbackDialogModel::label() const {
    const auto user = currentUser(container_);
    if (!user) return {};
    return profileLabel(container_->read(profileProvider).valueOrNull().value_or(std::nullopt), *user);
}

QString FeedbackDialogModel::withNameText() const { return AppLocalizations::of().feedbackWithName(label()); }

QString FeedbackDialogModel::sentAlongText() const {
    const std::optional<AppVersion> info = container_ ? std::optional(container_->read(appVersionProvider)) : std::nullopt;
    return AppLocalizations::of().feedbackSentAlong(feedbackVersionOf(info), feedbackPlatform());
}

// The choice is locked while a message is on its way.
void FeedbackDialogModel::setWithName(bool withName) {
    if (withName_ == withName || sending_) return;
    withName_ = withName;
    emit changed();
}

void FeedbackDialogModel::setMessage(const QString& typed) {
    const QString kept = feedbackMessageLimited(typed);
    // Returning early needs both comparisons. With 2000 units kept and one more typed, the kept
    // text equals message_ but not the typed text; changed() must still fire so that the field
    // drops the extra character.
    if (kept == message_ && kept == typed) return;
    message_ = kept;
    emit changed();
}

// canSend() covers the open state, a send already running and a message of nothing but spaces, so
// a second press during a send does nothing.
void FeedbackDialogModel::send() {
    if (!canSend() || !container_ || !uid_) return;
    sending_ = true;
    errorText_.clear();
    emit changed();
    const AppVersion info = container_->read(appVersionProvider);
    // A snapshot of the form: text typed while the send is running does not alter what goes out.
    // The name is included when the teacher chose to give it.
    const FeedbackMessage message{message_.trimmed(), feedbackVersionOf(info), feedbackPlatform(),
                                  withName_ ? std::optional<QString>(label()) : std::nullopt};
    // Fetched before the request and held as a QPointer, which becomes null if the messenger is
    // destroyed in the meantime.
    QPointer<SnackBarController> messenger = writeFeedback::messengerOf(this);
    sql::deliver(container_->read(feedbackRepositoryProvider)->send(*uid_, message), this,
                 [this, messenger](QFuture<void> f) {
                     std::exception_ptr error;
                     try {
                         f.waitForFinished();
                         if (messenger) messenger->showMessage(u"Danke für dein Feedback!"_s);
                         sending_ = false;
                         // The thanks appear even when the dialog was dismissed during the send,
                         // but the signal that closes it is meant for a dialog still open.
                         if (open_) emit sent();
                         return;
                     } catch (const FeedbackFailure& failure) {
                         qDebug().noquote() << "Feedback senden fehlgeschlagen:" << failure.toString();
                         error = std::current_exception();
                     } catch (const std::exception& e) {
                         qDebug().noquote() << "Feedback senden fehlgeschlagen:" << e.what();
                         error = std::current_exception();
                     } catch (...) {
                         error = std::current_exception();
                     }
                     // After dismiss() a failure is logged at most; the form is no longer there to
                     // show it.
                     if (!open_) return;
                     sending_ = false;
                     // The typed message stays in place, so the teacher can try again after
                     // reading the error.
                     errorText_ = feedbackErrorText(error);
                     emit changed();
                 });
}
