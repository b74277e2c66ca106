#pragma once

#include "platform/state/provider.h"
#include "platform/time/date_time.h"

#include <functional>

// Every "now" of the program goes through this, so tests can fix time.
using Clock = std::function<DateTime()>;

inline const state::Provider<Clock> clockProvider{QStringLiteral("clockProvider"),
                                                   [](state::Ref&) -> Clock { return [] { return DateTime::now(); }; }};
