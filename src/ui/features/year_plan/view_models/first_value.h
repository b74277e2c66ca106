#pragma once

#include "platform/state/async_value.h"
#include "platform/state/provider.h"

#include <QFuture>
#include <QPromise>

#include <memory>
#include <stdexcept>

namespace yearPlanFlow {

// The provider's first value (now, when it has one), or its error: what an action awaits before it reads the
// settings or the plan, so that a press while they still load waits instead of reading nothing.
template <class T>
struct FirstValue {
    std::shared_ptr<QPromise<T>> promise = std::make_shared<QPromise<T>>();
    state::Subscription subscription;

    FirstValue(state::ProviderContainer& container, const state::Provider<AsyncValue<T>>& provider) {
        promise->start();
        subscription = container.listen<AsyncValue<T>>(
            provider,
            [promise = promise](const AsyncValue<T>& v) {
                if (promise->future().isFinished()) return;
                if (v.hasValue()) {
                    promise->addResult(v.value());
                    promise->finish();
                } else if (v.hasError()) {
                    promise->setException(v.errorCause() ? v.errorCause()
                                                         : std::make_exception_ptr(
                                                               std::runtime_error(v.errorMessage().toStdString())));
                    promise->finish();
                }
            },
            true);
    }
    QFuture<T> future() const { return promise->future(); }
};

}  // namespace yearPlanFlow
