/*
 * Tests up to four leading bytes, byte-order marks before bare zero bytes, and returns the first
 * match.
 */
#include "cli/AnswersEncoding.h"

namespace halvex {

std::optional<std::string> foreignEncodingOf(std::string_view head) {
    // Past the end this gives 0x100, so a missing byte matches no test.
    const auto at = [&](std::size_t i) {
        return i < head.size() ? static_cast<unsigned char>(head[i]) : 0x100u;
    };
    // UTF-32's mark FF FE 00 00 begins with UTF-16's FF FE, so the next two bytes decide.
    if (at(0) == 0xFF && at(1) == 0xFE)
        return at(2) == 0 && at(3) == 0 ? "UTF-32 (little-endian)" : "UTF-16 (little-endian)";
    if (at(0) == 0xFE && at(1) == 0xFF)
        return "UTF-16 (big-endian)";
    if (at(0) == 0 && at(1) == 0 && at(2) == 0xFE && at(3) == 0xFF)
        return "UTF-32 (big-endian)";
    // JSON begins with an ASCII character; in UTF-16 its other byte is zero.
    if (at(0) != 0 && at(0) < 0x80 && at(1) == 0)
        return "UTF-16 (little-endian)";
    if (at(0) == 0 && at(1) != 0 && at(1) < 0x80)
        return "UTF-16 (big-endian)";
    return std::nullopt;
}

} // namespace halvex
