#include "data/repositories/feedback_repository.h"

#include "data/repositories/auth_repository.h"
#include "data/services/firebase/firebase_available.h"
#include "data/services/firebase/firebase_setup.h"
#include "data/services/firebase/remote_store.h"
#include "platform/async/coroutine.h"
#include "platform/firebase/firebase_error.h"
#include "platform/sql/deliver.h"

#include <QCoreApplication>
#include <QTimer>

#include <type_traits>

namespace {

// Gives the enumerator as the text toString prints. The empty string at the end is reached only by
// a value outside the enumeration.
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
    // A QPromise must be started before it takes a result and finished before waiters go on; here
    // all of it happens before the future is handed out.
    QPromise<T> p;
    p.start();
    p.addResult(std::move(value));
    p.finish();
    return p.future();
}

// Every co_await below waits on a named future: GCC 12 destroys a temporary of a co_await expression
// twice when the wait throws.

// A read or commit that did not answer in time (the store may still complete it later).
class TimedOut : public std::runtime_error {
public:
    TimedOut() : std::runtime_error("Zeitüberschreitung") {}
};

// The future's outcome, or TimedOut after `limit`; continues on the UI thread.
template <class T>
QFuture<T> within(QFuture<T> future, std::chrono::milliseconds limit) {
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    // Shared by the timer and the future's callback: whichever comes first finds false, sets it
    // and settles the promise, and the other returns. Both run on the UI thread, so a plain bool
    // needs no lock.
    auto settled = std::make_shared<bool>(false);
    QTimer::singleShot(limit, QCoreApplication::instance(), [promise, settled] {
        if (std::exchange(*settled, true)) return;
        promise->setException(std::make_exception_ptr(TimedOut()));
        promise->finish();
    });
    sql::deliver(future, QCoreApplication::instance(), [promise, settled](QFuture<T> done) {
        if (std::exchange(*settled, true)) return;
        try {
            // A QFuture<void> has no result to add, but waitForFinished rethrows a stored
            // exception just as result() does for the other types, so both branches lead failures
            // into the catch.
            if constexpr (std::is_void_v<T>)
                done.waitForFinished();
            else
                promise->addResult(done.result());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return promise->future();
}

const QString kPermissionDenied = QStringLiteral("permission-denied");

}  // namespace

QString feedbackName(const QString& name) {
    if (name.size() <= FirestoreFeedbackRepository::kMaxName) return name;
    qsizetype cut = FirestoreFeedbackRepository::kMaxName;
    // With a long name whose 120th unit is the first half of an emoji, cut goes from 120 to 119
    // and the whole emoji is dropped; half a pair would not convert to valid UTF-8.
    if (name.at(cut - 1).isHighSurrogate()) --cut;
    return name.left(cut);
}

// what_ is built by toString, which reads reason_, so reason_ has to stay declared before it. The
// bytes are kept in a member because what() returns a pointer into them.
FeedbackFailure::FeedbackFailure(FeedbackFailureReason reason, std::optional<std::chrono::microseconds> remaining)
    : reason_(reason), remaining_(remaining), what_(toString().toUtf8()) {}

QString FeedbackFailure::toString() const {
    return QStringLiteral("FeedbackFailure(FeedbackFailureReason.") + reasonName(reason_) + QLatin1Char(')');
}

QFuture<bool> OfflineFeedbackRepository::isEnabled() { return ready(false); }

QFuture<FeedbackState> OfflineFeedbackRepository::check(const QString&) { return ready(FeedbackState(FeedbackSwitchedOff{})); }

// The failure is delivered through the returned future, not thrown at the call, so callers handle
// it in the same place as a failure of the store.
QFuture<void> OfflineFeedbackRepository::send(const QString&, const FeedbackMessage&) {
    return async::failed<void>(std::make_exception_ptr(FeedbackFailure(FeedbackFailureReason::unknown)));
}

QFuture<void> OfflineFeedbackRepository::forget(const QString&) { return async::done(); }

std::shared_ptr<OfflineFeedbackRepository> OfflineFeedbackRepository::instance() {
    static const auto offline = std::make_shared<OfflineFeedbackRepository>();
    return offline;
}

FirestoreFeedbackRepository::FirestoreFeedbackRepository(std::shared_ptr<FirestoreClient> client, std::shared_ptr<AuthRepository> auth,
                                                         Clock clock, std::chrono::milliseconds timeout)
    : client_(std::move(client)), auth_(std::move(auth)), clock_(std::move(clock)), timeout_(timeout) {}

QString FirestoreFeedbackRepository::_throttle(const QString& uid) { return QStringLiteral("feedbackThrottle/") + uid; }

// Only the two codes for an unreachable or too slow store count as network trouble. Permission and
// "already taken" codes are handled in send before it asks here.
FeedbackFailureReason FirestoreFeedbackRepository::_reasonOf(const QString& code) {
    if (code == QLatin1String("unavailable") || code == QLatin1String("deadline-exceeded")) return FeedbackFailureReason::network;
    return FeedbackFailureReason::unknown;
}

// On only when the document exists and "enabled" is the JSON value true; a missing field, the
// number 1 or the text "true" reads as off. A failed read is thrown on, since isEnabled and check
// treat it differently.
QFuture<bool> FirestoreFeedbackRepository::_readSwitch() {
    // Keeps the repository alive while the coroutine is suspended, which is why it has to be owned
    // by a shared_ptr. The coroutines below do the same.
    const auto self = shared_from_this();
    const QString path = QStringLiteral("config/feedback");
    QFuture<std::optional<FirestoreDocument>> reading = within(self->client_->get(path), self->timeout_);
    const std::optional<FirestoreDocument> doc = co_await reading;
    if (!doc) co_return false;
    const auto enabled = doc->fields.values.find("enabled");
    co_return enabled != doc->fields.values.end() && enabled->is_boolean() && enabled->get<bool>();
}

QFuture<bool> FirestoreFeedbackRepository::isEnabled() {
    const auto self = shared_from_this();
    try {
        co_return co_await self->_readSwitch();
    } catch (...) {
        // A read that fails or times out counts as switched off, which keeps the promise that this
        // call never fails.
        co_return false;
    }
}

// Asks for the switch before the throttle, so switched off wins over a running pause. Timeouts and
// store errors come out as FeedbackFailure; other exceptions pass through unchanged.
QFuture<FeedbackState> FirestoreFeedbackRepository::check(const QString& forUid) {
    const auto self = shared_from_this();
    // The parameter is a reference and the caller's string may be gone after the first suspension,
    // so the coroutine works on its own copy.
    const QString uid = forUid;
    try {
        co_await self->auth_->ensureFreshToken(false);
        const bool on = co_await self->_readSwitch();
        if (!on) co_return FeedbackState(FeedbackSwitchedOff{});
        QFuture<std::optional<FirestoreDocument>> reading = within(self->client_->get(_throttle(uid)), self->timeout_);
        const std::optional<FirestoreDocument> doc = co_await reading;
        // Without a throttle document or a "last" time there is no pause to wait for, and the
        // state is open.
        if (doc && doc->fields.timestamps.contains(QStringLiteral("last"))) {
            const qint64 last = doc->fields.timestamps.value(QStringLiteral("last")).micros;
            const qint64 pause = std::chrono::duration_cast<std::chrono::microseconds>(kPause).count();
            // In microseconds throughout. With the last message at second 1000 and the clock at
            // 1400, 1000 + 600 - 1400 leaves 200 seconds; from second 1600 on the result is no
            // longer positive and feedback is open.
            const qint64 remaining = last + pause - self->clock_().microsecondsSinceEpoch();
            if (remaining > 0) co_return FeedbackState(FeedbackTooSoon{std::chrono::microseconds(remaining)});
        }
        co_return FeedbackState(FeedbackOpen{});
    } catch (const TimedOut&) {
        throw FeedbackFailure(FeedbackFailureReason::network);
    } catch (const FirebaseError& e) {
        throw FeedbackFailure(_reasonOf(e.code()));
    }
}

// A missing document or an unusable count starts at 1, while a failed read gives none, so that
// send can tell a known number from a guess.
QFuture<std::optional<int>> FirestoreFeedbackRepository::_nextFeedbackCount(const QString& forUid) {
    const auto self = shared_from_this();
    const QString uid = forUid;
    try {
        QFuture<std::optional<FirestoreDocument>> reading = within(self->client_->get(_throttle(uid)), self->timeout_);
        const std::optional<FirestoreDocument> doc = co_await reading;
        if (!doc) co_return 1;
        const auto count = doc->fields.values.find("count");
        if (count == doc->fields.values.end() || !count->is_number_integer()) co_return 1;
        // A stored 4 gives 5 and a negative count gives 1. The upper bound is applied before the
        // addition, so the result fits an int whatever is stored.
        co_return int(std::clamp<qint64>(count->get<qint64>(), 0, 1'000'000'000) + 1);
    } catch (...) {
        co_return std::nullopt;
    }
}

// Builds the two writes that belong in one commit: the message, whose document id ends in `count`,
// and the throttle, which records the same `count` for the next message to build on.
QList<FirestoreWrite> FirestoreFeedbackRepository::batch(const QString& uid, const FeedbackMessage& message, int count) const {
    Json fields = Json::object();
    fields["text"] = message.text.toStdString();
    fields["appVersion"] = message.appVersion.toStdString();
    fields["platform"] = message.platform.toStdString();
    // An absent or empty name leaves the field out altogether instead of storing an empty text.
    if (message.name && !message.name->isEmpty()) fields["name"] = feedbackName(*message.name).toStdString();
    FirestoreWrite text = FirestoreWrite::update(QStringLiteral("feedback/%1_%2").arg(uid).arg(count), fields);
    text.merge = false;
    text.serverTimeFields = {QStringLiteral("createdAt")};
    // Never over an earlier message: a stale count must fail, not replace it.
    text.exists = false;
    Json throttleFields = Json::object();
    throttleFields["count"] = count;
    FirestoreWrite throttle = FirestoreWrite::update(_throttle(uid), throttleFields);
    throttle.merge = false;
    throttle.serverTimeFields = {QStringLiteral("last")};
    return {text, throttle};
}

// Makes at most two attempts: the second pass of the loop either returns or throws. If the
// throttle says 4, the message goes out as 5; if another device has already used 5, the refusal
// leads to a fresh read and a second try with 6.
QFuture<void> FirestoreFeedbackRepository::send(const QString& forUid, const FeedbackMessage& given) {
    const auto self = shared_from_this();
    const QString uid = forUid;
    const FeedbackMessage message = given;
    co_await self->auth_->ensureFreshToken(false);
    std::optional<int> next = co_await self->_nextFeedbackCount(uid);
    for (int attempt = 0;; ++attempt) {
        // After a failed read of the count the number is a guess: the store refuses it if it was wrong.
        const bool guessed = !next.has_value();
        const QList<FirestoreWrite> writes = self->batch(uid, message, next.value_or(1));
        // Carries the error code out of the handler, because C++ allows no co_await inside a catch
        // block and the steps after a refusal have to wait for the store.
        QString refusal;
        try {
            QFuture<FirestoreCommitResult> committing = within(self->client_->commit(writes), self->timeout_);
            co_await committing;
            co_return;
        } catch (const TimedOut&) {
            // Not tried again: the commit may still go through, and a second one under a new
            // number could store the message twice.
            throw FeedbackFailure(FeedbackFailureReason::network);
        } catch (const FirebaseError& e) {
            refusal = e.code();
        }
        const bool taken = refusal == QLatin1String("already-exists") || refusal == QLatin1String("failed-precondition");
        // A denied permission is worth a second try only when the number was guessed, as the wrong
        // number may be the cause. With a number that was read, the cause is looked for further
        // down.
        if (attempt == 0 && (taken || (guessed && refusal == kPermissionDenied))) {
            next = co_await self->_nextFeedbackCount(uid);
            continue;
        }
        if (taken) throw FeedbackFailure(FeedbackFailureReason::unknown);
        if (refusal != kPermissionDenied) throw FeedbackFailure(_reasonOf(refusal));
        // The denial does not say whether the switch or the pause caused it, so the state is read
        // once more. If that read fails, its own FeedbackFailure goes to the caller; if it finds
        // feedback open, the reason stays unknown.
        const FeedbackState why = co_await self->check(uid);
        if (std::holds_alternative<FeedbackSwitchedOff>(why)) throw FeedbackFailure(FeedbackFailureReason::switchedOff);
        if (const auto* soon = std::get_if<FeedbackTooSoon>(&why)) throw FeedbackFailure(FeedbackFailureReason::tooSoon, soon->remaining);
        throw FeedbackFailure(FeedbackFailureReason::unknown);
    }
}

// Deletes only the throttle document; messages already sent stay in the store. Errors and timeouts
// are swallowed, so the future also completes normally when nothing was deleted.
QFuture<void> FirestoreFeedbackRepository::forget(const QString& forUid) {
    const auto self = shared_from_this();
    const QString uid = forUid;
    try {
        QFuture<void> deleting = within(self->client_->deleteDocument(_throttle(uid)), self->timeout_);
        co_await deleting;
    } catch (...) {
    }
}

const state::Provider<std::shared_ptr<FeedbackRepository>> feedbackRepositoryProvider{
    QStringLiteral("feedbackRepositoryProvider"), [](state::Ref& ref) -> std::shared_ptr<FeedbackRepository> {
        if (!ref.watch(firebaseAvailableProvider)) return OfflineFeedbackRepository::instance();
        // The store's settings are in force before the first read.
        ref.watch(remoteStoreProvider);
        const auto auth = ref.watch(authRepositoryProvider);
        const auto tokens = ref.watch(idTokenSourceProvider);
        auto client = std::make_shared<FirestoreClient>(ref.watch(firebaseEndpointsProvider), std::make_shared<FirebaseHttp>(tokens));
        return std::make_shared<FirestoreFeedbackRepository>(client, auth, ref.watch(clockProvider));
    }};

const state::Provider<AsyncValue<bool>> feedbackEnabledProvider{
    QStringLiteral("feedbackEnabledProvider"),
    [](state::Ref& ref) {
        const auto repository = ref.watch(feedbackRepositoryProvider);
        const auto alive = ref.aliveFlag();
        // A plain pointer that does not keep the Ref alive; the callback may use it only after
        // `alive` has been found true.
        state::Ref* self = &ref;
        // Goes with the value: an answer after disposal is dropped.
        auto context = std::make_shared<QObject>();
        // The empty callback matters for its capture: it goes on holding the context after this
        // function returns, and without it the answer would have no receiver left.
        ref.onDispose([context] {});
        // result() would rethrow a failure, but isEnabled turns its failures into false, so no
        // error case is needed here.
        sql::deliver(repository->isEnabled(), context.get(), [self, alive](QFuture<bool> done) {
            if (*alive) self->setSelf(AsyncValue<bool>::data(done.result()));
        });
        return AsyncValue<bool>::loading();
    },
    state::Lifetime::autoDispose};
