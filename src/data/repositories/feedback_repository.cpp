#include "data/repositories/feedback_repository.h"

#include "data/services/firebase/firebase_available.h"
#include "platform/async/coroutine.h"

namespace {

QString reasonName(FeedbackFailureReason reason) {
    switch (reason) {
    case FeedbackFailureReason::network: return QStringLiteral("network");
    case FeedbackFailureReason::switchedOff: return QStringLiteral("switchedOff");
    case FeedbackFailureReason::tooSoon: return QStringLiteral("tooSoon");
    case FeedbackFailureReason::unknown: return QStringLiteral("unknown");
    }
    return {};
}

template <class T>
QFuture<T> ready(T value) {
    QPromise<T> p;
    p.start();
    p.addResult(std::move(value));
    p.finish();
    return p.future();
}

}  // namespace

FeedbackFailure::FeedbackFailure(FeedbackFailureReason reason, std::optional<std::chrono::microseconds> remaining)
    : reason_(reason), remaining_(remaining), what_(toString().toUtf8()) {}

QString FeedbackFailure::toString() const {
    return QStringLiteral("FeedbackFailure(FeedbackFailureReason.") + reasonName(reason_) + QLatin1Char(')');
}

QFuture<bool> OfflineFeedbackRepository::isEnabled() { return ready(false); }

QFuture<FeedbackState> OfflineFeedbackRepository::check(const QString&) { return ready(FeedbackState(FeedbackSwitchedOff{})); }

QFuture<void> OfflineFeedbackRepository::send(const QString&, const FeedbackMessage&) {
    return async::failed<void>(std::make_exception_ptr(FeedbackFailure(FeedbackFailureReason::unknown)));
}

QFuture<void> OfflineFeedbackRepository::forget(const QString&) { return async::done(); }

std::shared_ptr<OfflineFeedbackRepository> OfflineFeedbackRepository::instance() {
    static const auto offline = std::make_shared<OfflineFeedbackRepository>();
    return offline;
}

const state::Provider<std::shared_ptr<FeedbackRepository>> feedbackRepositoryProvider{
    QStringLiteral("feedbackRepositoryProvider"), [](state::Ref& ref) -> std::shared_ptr<FeedbackRepository> {
        // The backend's repository comes with the feedback dialog.
        ref.watch(firebaseAvailableProvider);
        return OfflineFeedbackRepository::instance();
    }};
