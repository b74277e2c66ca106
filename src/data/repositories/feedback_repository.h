#pragma once

// Feedback messages to the maker through the document store: a switch document "config/feedback",
// one throttle document per user ("feedbackThrottle/<uid>": "last" and "count") and the messages
// ("feedback/<uid>_<count>"). The store's rules accept a message only while feedback is on and 600 s
// after the user's last one. Without the hosted backend the constant OfflineFeedbackRepository stands in.

#include "platform/firebase/firestore_client.h"
#include "platform/state/async_value.h"
#include "platform/state/provider.h"
#include "platform/time/clock.h"

#include <QFuture>
#include <QString>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <variant>

struct FeedbackMessage {
    QString text;
    QString appVersion;
    QString platform;
    std::optional<QString> name;
};

struct FeedbackOpen {
    friend bool operator==(const FeedbackOpen&, const FeedbackOpen&) = default;
};
struct FeedbackTooSoon {
    std::chrono::microseconds remaining;
    friend bool operator==(const FeedbackTooSoon&, const FeedbackTooSoon&) = default;
};
struct FeedbackSwitchedOff {
    friend bool operator==(const FeedbackSwitchedOff&, const FeedbackSwitchedOff&) = default;
};
using FeedbackState = std::variant<FeedbackOpen, FeedbackTooSoon, FeedbackSwitchedOff>;

enum class FeedbackFailureReason { network, switchedOff, tooSoon, unknown };

class FeedbackFailure : public std::exception {
public:
    explicit FeedbackFailure(FeedbackFailureReason reason, std::optional<std::chrono::microseconds> remaining = std::nullopt);
    FeedbackFailureReason reason() const { return reason_; }
    const std::optional<std::chrono::microseconds>& remaining() const { return remaining_; }
    // "FeedbackFailure(FeedbackFailureReason.network)".
    QString toString() const;
    const char* what() const noexcept override { return what_.constData(); }

private:
    FeedbackFailureReason reason_;
    std::optional<std::chrono::microseconds> remaining_;
    QByteArray what_;
};

class FeedbackRepository {
public:
    virtual ~FeedbackRepository() = default;
    // Whether feedback is switched on; never fails.
    virtual QFuture<bool> isEnabled() = 0;
    virtual QFuture<FeedbackState> check(const QString& uid) = 0;
    virtual QFuture<void> send(const QString& uid, const FeedbackMessage& message) = 0;
    // Removes the user's throttle bookkeeping; never fails.
    virtual QFuture<void> forget(const QString& uid) = 0;
};

// Switched off: isEnabled false, check FeedbackSwitchedOff, send fails with unknown, forget does nothing.
class OfflineFeedbackRepository final : public FeedbackRepository {
public:
    QFuture<bool> isEnabled() override;
    QFuture<FeedbackState> check(const QString& uid) override;
    QFuture<void> send(const QString& uid, const FeedbackMessage& message) override;
    QFuture<void> forget(const QString& uid) override;

    static std::shared_ptr<OfflineFeedbackRepository> instance();
};

class AuthRepository;

// Over the document store; every read and commit waits at most `timeout`.
class FirestoreFeedbackRepository final : public FeedbackRepository, public std::enable_shared_from_this<FirestoreFeedbackRepository> {
public:
    static constexpr std::chrono::seconds kTimeout{20};
    static constexpr std::chrono::seconds kPause{600};
    static constexpr qsizetype kMaxName = 120;

    FirestoreFeedbackRepository(std::shared_ptr<FirestoreClient> client, std::shared_ptr<AuthRepository> auth, Clock clock,
                                std::chrono::milliseconds timeout = kTimeout);

    QFuture<bool> isEnabled() override;
    QFuture<FeedbackState> check(const QString& uid) override;
    QFuture<void> send(const QString& uid, const FeedbackMessage& message) override;
    QFuture<void> forget(const QString& uid) override;

private:
    QFuture<bool> _readSwitch();
    static QString _throttle(const QString& uid);
    // The next running number; none when the throttle could not be read.
    QFuture<std::optional<int>> _nextFeedbackCount(const QString& uid);
    static FeedbackFailureReason _reasonOf(const QString& code);
    QList<FirestoreWrite> batch(const QString& uid, const FeedbackMessage& message, int count) const;

    std::shared_ptr<FirestoreClient> client_;
    std::shared_ptr<AuthRepository> auth_;
    Clock clock_;
    std::chrono::milliseconds timeout_;
};

// The name as sent: at most 120 UTF-16 code units, cut before a surrogate pair rather than through it.
QString feedbackName(const QString& name);

// Watches firebaseAvailableProvider: offline without the backend.
extern const state::Provider<std::shared_ptr<FeedbackRepository>> feedbackRepositoryProvider;
// Whether feedback is switched on, read again whenever a view that shows it is built anew.
extern const state::Provider<AsyncValue<bool>> feedbackEnabledProvider;
