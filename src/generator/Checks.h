#pragma once

#include "generator/PluginDescription.h"

#include <optional>
#include <string>

namespace halvex {

// The page checks: each stops at the first thing missing and returns its message, or nothing
// when the page may be left. They only read.
std::optional<std::string> ValidateButtons(const PluginDescription &d);
std::optional<std::string> ValidateMenus(const PluginDescription &d);
std::optional<std::string> ValidateAdvanced(const PluginDescription &d);
// Finish's own check: only an empty unit file name fails.
std::optional<std::string> CheckUnitFileName(const PluginDescription &d);

} // namespace halvex
