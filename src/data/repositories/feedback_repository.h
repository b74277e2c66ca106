#pragma once

// Feedback messages to the maker through the document store. Without the hosted backend the constant
// OfflineFeedbackRepository stands in; the backend variant comes with the feedback dialog.

#include "platform/state/provider.h"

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

// Watches firebaseAvailableProvider: offline without the backend.
extern const state::Provider<std::shared_ptr<FeedbackRepository>> feedbackRepositoryProvider;
