#pragma once

#include "generator/PluginDescription.h"

#include <optional>
#include <string>

namespace halvex {

// The page checks: each returns the message of its first failing test, or nothing when the
// page is complete. They change nothing.
std::optional<std::string> ValidateButtons(const PluginDescription &d);
std::optional<std::string> ValidateMenus(const PluginDescription &d);
std::optional<std::string> ValidateAdvanced(const PluginDescription &d);
// Finish's own check: only an empty unit file name fails.
std::optional<std::string> CheckUnitFileName(const PluginDescription &d);

} // namespace halvex
