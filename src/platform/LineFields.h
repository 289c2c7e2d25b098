#pragma once

#include <string>
#include <string_view>

namespace halvex {

// The small text files the host keeps hold one record per line, with fields parted by tabs.
// A field is escaped so that any text (a path holds any byte but NUL) stays in its field:
// backslash, tab, line feed and carriage return become \\, \t, \n and \r.
std::string escapeLineField(std::string_view text);
// The text of an escaped field. A backslash before any other character stands for that
// character, and one at the very end for itself.
std::string unescapeLineField(std::string_view field);

} // namespace halvex
