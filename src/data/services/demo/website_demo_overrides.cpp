/*
 * Answers nullopt, so no provider is overridden here.
 */
#include "data/services/demo/website_demo_overrides.h"

std::optional<std::vector<state::Override>> websiteDemoOverrides() { return std::nullopt; }
