#pragma once

// The account card: sign-in, the signed-in account and its confirmation, signing out, deleting the
// account and, for another account's data on this device, the way to remove it. The sync status line
// beside it reads SyncStatusModel.

#include "platform/state/provider.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <optional>

class QQuickItem;
class SnackBarController;

// The snack-bar text of a failed account operation: authFailureMessage of an AuthFailure's reason
// (none for a cancelled one), the "unknown" message for any other error.
std::optional<QString> accountFailureText(std::exception_ptr error);

class AccountCardModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(QString account READ account NOTIFY changed)
    Q_PROPERTY(bool unconfirmed READ unconfirmed NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(bool deleting READ deleting NOTIFY changed)

public:
    explicit AccountCardModel(QObject* parent = nullptr);
    void classBegin() override;
    void componentComplete() override {}
    void attach(state::ProviderContainer& container);

    // The account service offers a sign-in method here.
    bool available() const;
    bool signedIn() const;
    // The e-mail address, or the label without one.
    QString account() const;
    bool unconfirmed() const;
    bool checking() const { return checking_; }
    bool deleting() const { return deleting_; }

    Q_INVOKABLE void signIn(QQuickItem* context);
    // One confirmation check at a time.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void resendConfirmation();
    Q_INVOKABLE void signOut();
    Q_INVOKABLE void deleteAccount(QQuickItem* context);
    Q_INVOKABLE void confirmForget(QQuickItem* context);
    // On resume: a check when the address is not confirmed yet.
    void checkIfUnconfirmed();

signals:
    void changed();

private:
    void show(const std::optional<QString>& text);
    void tellFailure(std::exception_ptr error);

    state::ProviderContainer* container_ = nullptr;
    state::Subscription user_, auth_, lifecycle_;
    bool checking_ = false;
    bool deleting_ = false;
};
