#pragma once

// Stream providers over live queries: a repository's watch operation makes an sql::LiveQuery, and
// liveStream turns it into the provider's AsyncValue, delivered with ref.setSelf on the UI thread.
//
//   const state::Provider<AsyncValue<EinstellungenRow>> settingsProvider{u"settingsProvider"_s, [](state::Ref& ref) {
//       auto repo = ref.watch(settingsRepositoryProvider);
//       return repo::liveStream<EinstellungenRow>(ref, [repo](auto onData, auto onError) {
//           return repo->watch(std::move(onData), std::move(onError)); }, repo::StreamErrors::endStream);
//   }};

#include "platform/sql/deliver.h"
#include "platform/sql/live_query.h"
#include "platform/state/async_value.h"
#include "platform/state/provider.h"

#include <QFuture>
#include <QObject>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace repo {

// What a failed run does to the stream: it shows as an error and the query goes on listening, so the
// next reported write tries again; or it shows as an error and the stream ends there.
enum class StreamErrors { keepListening, endStream };

// The text of a failure, for AsyncValue::error.
QString errorMessage(std::exception_ptr error);

// Starts a live query that delivers to the two callbacks (a repository's watch operation).
template <class T>
using StartLiveQuery = std::function<std::unique_ptr<sql::LiveQuery<T>>(std::function<void(const T&)> onData,
                                                                        std::function<void(std::exception_ptr)> onError)>;

namespace detail {
struct LiveStreamState {
    std::unique_ptr<sql::LiveQueryBase> query;
    QObject context;  // receives the completion of `first` on the UI thread; goes with the stream
    bool ended = false;
};
}  // namespace detail

// The body of a stream provider: returns loading, starts the query (once `first` has completed, when
// given; its failure is the stream's error) and delivers every result as data or error. The query ends
// when the provider's value is disposed.
template <class T>
AsyncValue<T> liveStream(state::Ref& ref, StartLiveQuery<T> start, StreamErrors errors,
                         std::optional<QFuture<void>> first = std::nullopt) {
    auto shared = std::make_shared<detail::LiveStreamState>();
    ref.onDispose([shared] {
        shared->ended = true;
        shared->query.reset();
    });
    const std::shared_ptr<bool> alive = ref.aliveFlag();
    state::Ref* self = &ref;
    const std::weak_ptr<detail::LiveStreamState> weak = shared;

    auto fail = [self, alive, weak, errors](std::exception_ptr error) {
        auto s = weak.lock();
        if (!s || s->ended || !*alive) return;
        if (errors == StreamErrors::endStream) {
            s->ended = true;
            // Not deleted here: this runs inside the query's own callback.
            if (s->query) s->query.release()->deleteLater();
        }
        self->setSelf(AsyncValue<T>::error(errorMessage(error), error));
    };
    auto open = [start = std::move(start), self, alive, weak, fail] {
        auto s = weak.lock();
        if (!s || s->ended || !*alive) return;
        s->query = start(
            [self, alive, weak](const T& value) {
                auto s = weak.lock();
                if (!s || s->ended || !*alive) return;
                self->setSelf(AsyncValue<T>::data(value));
            },
            fail);
    };
    if (first) {
        sql::deliver(*first, &shared->context, [open, fail](QFuture<void> done) {
            try {
                done.waitForFinished();  // rethrows the failure
            } catch (...) {
                fail(std::current_exception());
                return;
            }
            open();
        });
    } else {
        open();
    }
    return AsyncValue<T>::loading();
}

// The body of a future provider: returns loading and delivers the job's outcome once, as data or error.
// A value disposed before then gets nothing.
template <class T>
AsyncValue<T> futureValue(state::Ref& ref, QFuture<T> future) {
    auto context = std::make_shared<QObject>();
    ref.onDispose([context]() mutable { context.reset(); });
    const std::shared_ptr<bool> alive = ref.aliveFlag();
    state::Ref* self = &ref;
    sql::deliver(future, context.get(), [self, alive](QFuture<T> done) {
        if (!*alive) return;
        std::optional<T> value;
        std::exception_ptr error;
        try {
            value.emplace(done.result());
        } catch (...) {
            error = std::current_exception();
        }
        self->setSelf(error ? AsyncValue<T>::error(errorMessage(error), error) : AsyncValue<T>::data(std::move(*value)));
    });
    return AsyncValue<T>::loading();
}

}  // namespace repo
