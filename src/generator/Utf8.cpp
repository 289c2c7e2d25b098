#include "generator/Utf8.h"

namespace halvex {

namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Length of the valid sequence at text[at], or 0 when none starts there (RFC 3629 table).
std::size_t validSequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const std::size_t left = text.size() - at;
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // overlong below
        else if (lead == 0xED)
            high = 0x9F; // surrogates above
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F; // above U+10FFFF
    } else {
        return 0;
    }
    if (left < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!isContinuation(byte(i)))
            return 0;
    }
    return length;
}

} // namespace

bool isValidUtf8(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        // Plain ASCII runs are the common case; skip them eight bytes at a time.
        while (at + 8 <= text.size()) {
            unsigned char any = 0;
            for (std::size_t i = 0; i < 8; ++i)
                any |= static_cast<unsigned char>(text[at + i]);
            if (any & 0x80)
                break;
            at += 8;
        }
        if (at >= text.size())
            break;
        const std::size_t length = validSequenceLength(text, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

std::size_t characterLength(std::string_view text, std::size_t at) {
    const std::size_t length = validSequenceLength(text, at);
    return length == 0 ? 1 : length;
}

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); at += characterLength(text, at))
        ++count;
    return count;
}

std::string_view dropFirstCharacters(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < count && at < text.size(); ++i)
        at += characterLength(text, at);
    return text.substr(at);
}

std::string_view dropLastCharacters(std::string_view text, std::size_t count) {
    // Walking back is ambiguous in bad input, so the boundary comes from a forward walk.
    const std::size_t total = characterCount(text);
    if (total <= count)
        return {};
    return text.substr(0, text.size() - dropFirstCharacters(text, total - count).size());
}

std::string_view cutUtf8(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes)
        return text;
    // A byte 10xxxxxx continues a sequence; cutting in front of one would split it. A
    // sequence is at most four bytes long, so look back at most three; further back the
    // text is not UTF-8 and any cut is as good as another.
    std::size_t cut = maxBytes;
    for (int back = 0; back < 3 && cut > 0; ++back) {
        if (!isContinuation(static_cast<unsigned char>(text[cut])))
            return text.substr(0, cut);
        --cut;
    }
    if (!isContinuation(static_cast<unsigned char>(text[cut])))
        return text.substr(0, cut);
    return text.substr(0, maxBytes);
}

} // namespace halvex
