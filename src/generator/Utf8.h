#pragma once

#include <cstddef>
#include <string_view>

namespace halvex {

// Text is UTF-8 bytes. Where a name is cut by characters, a character is one whole sequence;
// a byte that belongs to no valid sequence counts as a character of its own, so cutting never
// stalls on bad input.

// Whether text is well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// UTF-16 surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);

// Bytes of the character that starts at text[at] (at least 1).
std::size_t characterLength(std::string_view text, std::size_t at);

// The number of characters in text.
std::size_t characterCount(std::string_view text);

// text without its first count characters; empty when it has no more than count.
std::string_view dropFirstCharacters(std::string_view text, std::size_t count);

// text without its last count characters; empty when it has no more than count.
std::string_view dropLastCharacters(std::string_view text, std::size_t count);

// The longest prefix of text of at most maxBytes bytes that ends on a character boundary.
std::string_view cutUtf8(std::string_view text, std::size_t maxBytes);

} // namespace halvex
