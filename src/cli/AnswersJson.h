#pragma once

#include "generator/PluginDescription.h"

#include <string>
#include <string_view>

namespace halvex {

// The description as answers JSON, every key present, in the order of the wizard's pages:
// what --print-defaults prints.
std::string answersJson(const PluginDescription &d);

// text as a JSON string literal, quotes included; control characters are escaped, so the
// result is also safe to print in a message.
std::string jsonQuoted(std::string_view text);

} // namespace halvex
