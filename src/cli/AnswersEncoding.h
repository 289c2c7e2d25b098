#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace halvex {

// The name of the encoding the first bytes of the answers show when it is not UTF-8
// ("UTF-16 (little-endian)"), from a byte-order mark or from the zero bytes that UTF-16 and
// UTF-32 put beside JSON's ASCII characters; nothing when they may be UTF-8.
std::optional<std::string> foreignEncodingOf(std::string_view head);

} // namespace halvex
