/*
 * Runs the sign-in dialog's actions against the auth repository and turns their outcome into busy
 * state, message and the succeeded signal. Email, Google and Apple all pass through run, which
 * marks the method busy, starts the action and handles its answer; resetPassword has its own path
 * and leaves busy untouched. A new action is refused while one of the three is running. attach
 * must come first, since it brings the container and the offered methods. After dismiss, late
 * answers change neither state nor message.
 */
#include "sign_in_dialog_model.h"

#include "data/repositories/auth_repository.h"
#include "domain/password_rules.h"
#include "l10n/app_localizations.h"
#include "l10n/auth_failure_message.h"
#include "platform/sql/deliver.h"
#include "ui/core/app_scope.h"
#include "ui/core/components/overlay_launcher.h"

#include <QDebug>
#include <QQuickItem>

using namespace Qt::StringLiterals;

namespace {

QString methodName(SignInMethod method) {
    switch (method) {
    case SignInMethod::email: return u"email"_s;
    case SignInMethod::google: return u"google"_s;
    case SignInMethod::apple: return u"apple"_s;
    }
    // Reached only for a value outside the enumerators; the log line then has an empty method
    // name.
    return {};
}

// Translates the method into the enum that QML can read, so the dialog can tell which of the
// sign-in actions is running.
SignInDialogModel::Busy busyOf(SignInMethod method) {
    switch (method) {
    case SignInMethod::email: return SignInDialogModel::BusyEmail;
    case SignInMethod::google: return SignInDialogModel::BusyGoogle;
    case SignInMethod::apple: return SignInDialogModel::BusyApple;
    }
    return SignInDialogModel::NotBusy;
}

}  // namespace

QFuture<bool> showSignInDialog(QQuickItem* context) {
    // An empty QVariant converts to false, so a dialog that closes without a result counts as not
    // signed in.
    return openOverlay(context, u"SignInDialog.qml"_s, {}).then([](const QVariant& result) { return result.toBool(); });
}

QString signInFailureLine(SignInMethod method, bool registering, const AuthFailure& failure) {
    // Register mode matters for email alone: a Google attempt made while it is on is still logged
    // as "Anmeldung (SignInMethod.google) fehlgeschlagen: ...".
    const bool registration = registering && method == SignInMethod::email;
    return (registration ? u"Registrierung"_s : u"Anmeldung"_s) + u" (SignInMethod."_s + methodName(method) +
           u") fehlgeschlagen: "_s + failure.toString();
}

SignInDialogModel::SignInDialogModel(QObject* parent) : QObject(parent) {}

void SignInDialogModel::classBegin() {
    if (auto* c = AppScope::of(this)) attach(*c);
}

void SignInDialogModel::attach(state::ProviderContainer& container) {
    container_ = &container;
    // Read once and kept; the offers do not follow later changes unless attach runs again. The
    // signal refreshes bindings that saw the empty list.
    methods_ = container.read(authRepositoryProvider)->methods();
    emit methodsChanged();
}

bool SignInDialogModel::offersEmail() const { return methods_.contains(SignInMethod::email); }
bool SignInDialogModel::offersGoogle() const { return methods_.contains(SignInMethod::google); }
bool SignInDialogModel::offersApple() const { return methods_.contains(SignInMethod::apple); }

void SignInDialogModel::switchMode() {
    registerMode_ = !registerMode_;
    // A message about the other mode's attempt would mislead here. The error flag may stay, as it
    // has no meaning without a text.
    message_.clear();
    emit changed();
}

void SignInDialogModel::togglePasswordShown() {
    passwordShown_ = !passwordShown_;
    emit changed();
}

QStringList SignInDialogModel::ruleLabels() const {
    QStringList labels;
    for (const PasswordRule& rule : PasswordRule::values()) labels << rule.label();
    return labels;
}

QVariantList SignInDialogModel::rulesMet(const QString& password) const {
    QVariantList met;
    for (const PasswordRule& rule : PasswordRule::values()) met << rule.isMetBy(password);
    return met;
}

bool SignInDialogModel::newPasswordReady(const QString& password, const QString& repetition) const {
    // The repetition is compared exactly, without trimming: a trailing space in one of the two
    // fields makes them differ.
    return PasswordRule::unmetBy(password).isEmpty() && repetition == password;
}

void SignInDialogModel::showMessage(const QString& text, bool error) {
    message_ = text;
    messageIsError_ = error;
    emit changed();
}

void SignInDialogModel::submitEmail(const QString& email, const QString& password, const QString& repetition) {
    if (busy_ != NotBusy) return;
    // Only the address is trimmed for this test. Blanks can be part of a password, so a password
    // of spaces counts as entered.
    if (email.trimmed().isEmpty() || password.isEmpty()) {
        showMessage(u"Bitte gib E-Mail-Adresse und Passwort ein."_s, true);
        return;
    }
    // Returns without a message. Signing in skips this check, so an existing password that breaks
    // the rules can still be used.
    if (registerMode_ && !newPasswordReady(password, repetition)) return;
    // The address and the password go into the action by value and nowhere else.
    if (registerMode_)
        run(SignInMethod::email, [email, password](AuthRepository& auth) { return auth.registerWithEmail(email, password); });
    else
        run(SignInMethod::email, [email, password](AuthRepository& auth) { return auth.signInWithEmail(email, password); });
}

void SignInDialogModel::signInWithGoogle() {
    // The offer is checked here as well as in the dialog, because QML can call this at any time.
    if (busy_ == NotBusy && offersGoogle())
        run(SignInMethod::google, [](AuthRepository& auth) { return auth.signInWith(SignInMethod::google); });
}

void SignInDialogModel::signInWithApple() {
    if (busy_ == NotBusy && offersApple())
        run(SignInMethod::apple, [](AuthRepository& auth) { return auth.signInWith(SignInMethod::apple); });
}

// Common path of the three sign-in methods. Callers must have checked that nothing is running,
// since busy is overwritten here without a test.
void SignInDialogModel::run(SignInMethod method, std::function<QFuture<void>(AuthRepository&)> action) {
    if (!container_) return;
    busy_ = busyOf(method);
    message_.clear();
    // Announced before the action starts, so the dialog shows it as running and the old message is
    // gone while the answer is pending.
    emit changed();
    // Copied now because the mode can be switched before the answer arrives; the log must name the
    // mode the action was started in.
    const bool registering = registerMode_;
    QFuture<void> done = action(*container_->read(authRepositoryProvider));
    sql::deliver(done, this, [this, method, registering](QFuture<void> f) {
        try {
            // Rethrows the action's failure, which sorts the outcome into success, a known
            // AuthFailure or an unexpected error.
            f.waitForFinished();
            if (!open_) return;
            // Busy is cleared and announced before succeeded, so a handler that closes the dialog
            // finds the model at rest.
            busy_ = NotBusy;
            emit changed();
            emit succeeded();
            return;
        } catch (const AuthFailure& failure) {
            // Logged before the open check, so a failure that arrives after the dialog has closed
            // still leaves a trace.
            qDebug().noquote() << signInFailureLine(method, registering, failure);
            if (open_) {
                // A reason for which there is no text leaves the message empty instead of showing
                // a placeholder.
                message_ = authFailureMessage(AppLocalizations::of(), failure.reason()).value_or(QString());
                messageIsError_ = true;
            }
        } catch (const std::exception&) {
            // Only the kind: the text of an error from the transport may hold the request's address.
            qWarning().noquote() << (registering && method == SignInMethod::email ? u"Registrierung"_s : u"Anmeldung"_s)
                                 << "fehlgeschlagen: unerwarteter Fehler";
            if (open_) {
                // Dereferenced without a fallback: the unknown reason must keep a text in the
                // localizations.
                message_ = *authFailureMessage(AppLocalizations::of(), AuthFailureReason::unknown);
                messageIsError_ = true;
            }
        }
        // Only the two failure branches get here; success has returned above.
        if (!open_) return;
        busy_ = NotBusy;
        emit changed();
    });
}

void SignInDialogModel::resetPassword(const QString& email) {
    if (busy_ != NotBusy || !container_) return;
    if (email.trimmed().isEmpty()) {
        showMessage(u"Bitte gib zuerst deine E-Mail-Adresse ein."_s, true);
        return;
    }
    // One text for both branches below, so that the two answers cannot drift apart. Being static,
    // it is usable in the lambda without a capture.
    static const QString notice = u"Falls es ein Konto mit dieser Adresse gibt, ist eine E-Mail zum Zurücksetzen unterwegs."_s;
    sql::deliver(container_->read(authRepositoryProvider)->sendPasswordReset(email), this, [this](QFuture<void> f) {
        try {
            f.waitForFinished();
            if (open_) showMessage(notice, false);
        } catch (const AuthFailure& failure) {
            if (!open_) return;
            // The same answer whether or not the address has an account.
            if (failure.reason() == AuthFailureReason::wrongCredentials)
                showMessage(notice, false);
            else
                showMessage(authFailureMessage(AppLocalizations::of(), failure.reason()).value_or(QString()), true);
        } catch (const std::exception&) {
            // The error's own text is left out for the same reason as in run.
            qWarning().noquote() << "Zurücksetzen des Passworts fehlgeschlagen: unerwarteter Fehler";
            if (open_) showMessage(*authFailureMessage(AppLocalizations::of(), AuthFailureReason::unknown), true);
        }
    });
}
