// The SDK's text conversions on any text: an HString never holds more than 255 bytes and a
// zero, zero-filled after them; a cut never splits a UTF-8 character; valid UTF-8 of up to
// 255 bytes (no zero in it) comes back exactly, longer text as a prefix of itself; and
// reading any 256 bytes gives the bytes up to the first zero.
//   first byte: 0 the rest as text, 1 the rest as an HString's bytes, 2 the rest as code
//   points (3 bytes each), so that long valid UTF-8 with many-byte characters is common.
#include "generator/Utf8.h"
#include "halvex/HalvexAddinManagerShared.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void require(bool condition, const char *what) {
    if (!condition) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

std::string fromCodePoints(const std::uint8_t *data, std::size_t size) {
    std::string text;
    for (std::size_t i = 0; i + 3 <= size; i += 3) {
        std::uint32_t c = (data[i] | data[i + 1] << 8 | data[i + 2] << 16) % 0x110000;
        if (c >= 0xD800 && c <= 0xDFFF)
            c -= 0x800; // no surrogates in UTF-8
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            text += static_cast<char>(0xC0 | c >> 6);
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            text += static_cast<char>(0xE0 | c >> 12);
            text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | c >> 18);
            text += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

void toHString(const std::string &text) {
    const HString h = StringToHString(text);
    const std::string_view all(h.Chars, sizeof(h.Chars));
    require(all.back() == '\0', "the last byte is always the closing zero");
    // The HString holds a prefix of the text, then only zeros.
    std::size_t copied = 0;
    while (copied < text.size() && copied < 255 && all[copied] == text[copied])
        ++copied;
    require(all.find_first_not_of('\0', copied) == std::string_view::npos,
            "a prefix of the text, then zeros");
    if (text.size() <= 255)
        require(copied == text.size(), "a text that fits is copied whole");

    if (text.find('\0') != std::string::npos || !halvex::isValidUtf8(text))
        return;
    const std::string back = HStringToString(h);
    require(halvex::isValidUtf8(back), "valid UTF-8 stays valid");
    if (text.size() <= 255) {
        require(back == text, "short valid text comes back exactly");
    } else {
        require(text.compare(0, back.size(), back) == 0, "long text comes back as its prefix");
        require((static_cast<unsigned char>(text[back.size()]) & 0xC0) != 0x80,
                "the cut never splits a character");
        // The longest prefix that fits: only the bytes of one character are given up.
        require(back.size() > 255 - 4, "no more than one character is given up");
    }
}

void fromHString(const std::uint8_t *data, std::size_t size) {
    HString h{};
    for (std::size_t i = 0; i < sizeof(h.Chars); ++i)
        h.Chars[i] = static_cast<char>(i < size ? data[i] : 0);
    const std::string text = HStringToString(h);
    const std::string_view all(h.Chars, sizeof(h.Chars));
    require(text == all.substr(0, all.find('\0')), "the bytes up to the first zero, or all 256");
    if (text.size() <= 255 && halvex::isValidUtf8(text))
        require(HStringToString(StringToHString(text)) == text, "what was read reads back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::uint8_t mode = data[0] % 3;
    ++data;
    --size;
    if (mode == 0)
        toHString(std::string(reinterpret_cast<const char *>(data), size));
    else if (mode == 1)
        fromHString(data, size);
    else
        toHString(fromCodePoints(data, size));
    return 0;
}
