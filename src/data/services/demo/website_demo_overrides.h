#pragma once

#include "platform/state/provider.h"

#include <optional>
#include <vector>

// Provider overrides of a web demonstration build; the desktop build has none.
std::optional<std::vector<state::Override>> websiteDemoOverrides();
