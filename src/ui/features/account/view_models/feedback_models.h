#pragma once

// The settings page's feedback entry and its dialog: whether the entry shows and what it says, the one
// check of a dialog, the form, and sending with the version and platform.

#include "platform/state/provider.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <exception>
#include <optional>

class QQuickItem;
struct AppVersion;

// The whole minutes of a span, rounded up: 1 s to 60 s give 1, 61 s 2; less than a second 0.
int feedbackMinutes(std::chrono::microseconds span);
// The German text of a failed check or send.
QString feedbackErrorText(std::exception_ptr error);
// "1.4.0+27", or "…" without version info.
QString feedbackVersionOf(const std::optional<AppVersion>& info);
// The name of the platform the program runs on ("linux", "windows", "macos").
QString feedbackPlatform();
// A typed message as kept: at most 2000 UTF-16 code units, cut before a surrogate pair, never through it.
QString feedbackMessageLimited(const QString& typed);

class FeedbackTileModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)

public:
    explicit FeedbackTileModel(QObject* parent = nullptr);
    void classBegin() override;
    void componentComplete() override {}
    void attach(state::ProviderContainer& container);

    bool shown() const;
    QString subtitle() const;
    // The dialog for a confirmed teacher, otherwise the profile page.
    Q_INVOKABLE void open(QQuickItem* context);

signals:
    void changed();

private:
    state::ProviderContainer* container_ = nullptr;
    state::Subscription available_, enabled_, user_;
    bool switchReadable_ = false;
};

class FeedbackDialogModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(State state READ state NOTIFY changed)
    Q_PROPERTY(QString stateText READ stateText NOTIFY changed)
    Q_PROPERTY(QString withNameText READ withNameText NOTIFY changed)
    Q_PROPERTY(QString sentAlongText READ sentAlongText NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool withName READ withName WRITE setWithName NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool canSend READ canSend NOTIFY changed)
    Q_PROPERTY(int maxLength READ maxLength CONSTANT)

public:
    enum State { Checking, Failed, SwitchedOff, TooSoon, Open };
    Q_ENUM(State)
    static constexpr int kMaxMessage = 2000;

    explicit FeedbackDialogModel(QObject* parent = nullptr);
    void classBegin() override;
    void componentComplete() override {}
    void attach(state::ProviderContainer& container);

    State state() const { return state_; }
    // The text shown instead of the form.
    QString stateText() const { return stateText_; }
    QString withNameText() const;
    QString sentAlongText() const;
    QString message() const { return message_; }
    bool withName() const { return withName_; }
    void setWithName(bool withName);
    bool sending() const { return sending_; }
    QString errorText() const { return errorText_; }
    bool canSend() const { return state_ == Open && !sending_ && !message_.trimmed().isEmpty(); }
    int maxLength() const { return kMaxMessage; }

    // Keeps the typed text within the limit; the field shows `message` again when it was cut.
    Q_INVOKABLE void setMessage(const QString& typed);
    Q_INVOKABLE void send();
    // The dialog is closing: later answers touch nothing.
    Q_INVOKABLE void dismiss() { open_ = false; }

signals:
    void changed();
    // Sent: the dialog closes itself.
    void sent();

private:
    QString label() const;

    state::ProviderContainer* container_ = nullptr;
    std::optional<QString> uid_;
    State state_ = Checking;
    QString stateText_;
    QString message_;
    bool withName_ = false;
    bool sending_ = false;
    QString errorText_;
    bool open_ = true;
};
