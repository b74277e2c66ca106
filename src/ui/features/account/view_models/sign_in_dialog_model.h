#pragma once

// The state and actions of the sign-in dialog: the offered methods, sign-in or register mode, the one
// action running, and the message under the form. The password is never held here: the dialog's fields
// keep it and hand it to the action that needs it.

#include "platform/state/provider.h"

#include <QFuture>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class AuthFailure;
class AuthRepository;
class QQuickItem;
enum class SignInMethod;

// Opens the sign-in dialog in the window of `context`: true when it closed itself after a successful
// sign-in or registration, false when it was cancelled or dismissed.
QFuture<bool> showSignInDialog(QQuickItem* context);

// "Anmeldung (SignInMethod.email) fehlgeschlagen: AuthFailure(...)"; "Registrierung" for a registration.
QString signInFailureLine(SignInMethod method, bool registering, const AuthFailure& failure);

class SignInDialogModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool offersEmail READ offersEmail NOTIFY methodsChanged)
    Q_PROPERTY(bool offersGoogle READ offersGoogle NOTIFY methodsChanged)
    Q_PROPERTY(bool offersApple READ offersApple NOTIFY methodsChanged)
    Q_PROPERTY(bool registerMode READ registerMode NOTIFY changed)
    Q_PROPERTY(bool passwordShown READ passwordShown NOTIFY changed)
    Q_PROPERTY(Busy busy READ busy NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool messageIsError READ messageIsError NOTIFY changed)
    Q_PROPERTY(QStringList ruleLabels READ ruleLabels CONSTANT)

public:
    enum Busy { NotBusy, BusyEmail, BusyGoogle, BusyApple };
    Q_ENUM(Busy)

    explicit SignInDialogModel(QObject* parent = nullptr);
    void classBegin() override;
    void componentComplete() override {}
    void attach(state::ProviderContainer& container);

    bool offersEmail() const;
    bool offersGoogle() const;
    bool offersApple() const;
    bool registerMode() const { return registerMode_; }
    bool passwordShown() const { return passwordShown_; }
    Busy busy() const { return busy_; }
    QString message() const { return message_; }
    bool messageIsError() const { return messageIsError_; }

    // Flips the mode and clears the message (the dialog empties the repetition field alongside).
    Q_INVOKABLE void switchMode();
    Q_INVOKABLE void togglePasswordShown();
    // The rules of a new password, in the order of rulesMet.
    QStringList ruleLabels() const;
    // Whether each rule (length, letter, digit) holds, in that order.
    Q_INVOKABLE QVariantList rulesMet(const QString& password) const;
    Q_INVOKABLE bool newPasswordReady(const QString& password, const QString& repetition) const;
    Q_INVOKABLE void submitEmail(const QString& email, const QString& password, const QString& repetition);
    Q_INVOKABLE void signInWithGoogle();
    Q_INVOKABLE void signInWithApple();
    Q_INVOKABLE void resetPassword(const QString& email);
    // The dialog is closing: no answer that arrives later touches this state.
    Q_INVOKABLE void dismiss() { open_ = false; }

signals:
    void methodsChanged();
    void changed();
    // An action succeeded while the dialog was open: it closes with true.
    void succeeded();

private:
    void run(SignInMethod method, std::function<QFuture<void>(AuthRepository&)> action);
    void showMessage(const QString& text, bool error);

    state::ProviderContainer* container_ = nullptr;
    QList<SignInMethod> methods_;
    bool registerMode_ = false;
    bool passwordShown_ = false;
    Busy busy_ = NotBusy;
    QString message_;
    bool messageIsError_ = false;
    bool open_ = true;
};
