#pragma once

// The generator's and the checks' harnesses read a description from raw bytes in a small
// format of their own, so that the fuzzer reaches every text, including bytes that are no
// UTF-8 and texts longer than a menu field, which the answers reader would refuse.
//
//   flags (1 byte: Interactive, create shared unit, name support, version support), version
//   (4 bytes), the seven texts of the Advanced and Settings pages, then a count of menus and
//   their name, caption, position, hint and parent, then a count of buttons and their toolbar,
//   name, position and hint. A text is a 2-byte length and its bytes; a number is 4 bytes,
//   little-endian. Missing bytes read as zero, so every input is some description.

#include "generator/PluginDescription.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace halvex::fuzz {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t *data, std::size_t size) : at_(data), end_(data + size) {}

    std::uint8_t byte() { return at_ < end_ ? *at_++ : 0; }
    std::int32_t number() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<std::uint32_t>(byte()) << (8 * i);
        return static_cast<std::int32_t>(value);
    }
    std::string text() {
        std::size_t length = byte();
        length |= static_cast<std::size_t>(byte()) << 8;
        length = std::min(length, static_cast<std::size_t>(end_ - at_));
        std::string s(reinterpret_cast<const char *>(at_), length);
        at_ += length;
        return s;
    }

private:
    const std::uint8_t *at_;
    const std::uint8_t *end_;
};

inline constexpr int kMaxItems = 24;

inline PluginDescription readDescription(FuzzInput &in) {
    PluginDescription d;
    const std::uint8_t flags = in.byte();
    d.style = flags & 1 ? PluginStyle::Interactive : PluginStyle::Simple;
    d.cbCreateShare = flags & 2;
    d.cgbName = flags & 4;
    d.cgbVersion = flags & 8;
    d.SpinEdit3 = in.number();
    for (std::string *text : {&d.edtSharedUnit, &d.edtSharedClientClass, &d.edtSharedServer,
                              &d.edtPluginName, &d.edtClassName, &d.edtFileName, &d.edtProjName})
        *text = in.text();
    const int menus = in.byte() % (kMaxItems + 1);
    for (int i = 0; i < menus; ++i) {
        MenuDefinition &menu = d.lstMenus.emplace_back();
        menu.Name = in.text();
        menu.Caption = in.text();
        menu.Position = in.number();
        menu.Hint = in.text();
        menu.ParentName = in.text();
    }
    const int buttons = in.byte() % (kMaxItems + 1);
    for (int i = 0; i < buttons; ++i) {
        ButtonDefinition &button = d.lstButtons.emplace_back();
        button.toolbarName = in.text();
        button.Name = in.text();
        button.Position = in.number();
        button.Hint = in.text();
    }
    return d;
}

// The bytes readDescription turns back into d (texts longer than 65535 bytes are cut).
inline std::string writeDescription(const PluginDescription &d) {
    std::string out;
    const auto number = [&](std::int32_t value) {
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
    };
    const auto text = [&](const std::string &s) {
        const std::size_t length = std::min<std::size_t>(s.size(), 0xFFFF);
        out += static_cast<char>(length & 0xFF);
        out += static_cast<char>(length >> 8);
        out.append(s, 0, length);
    };
    out += static_cast<char>((d.isInteractive() ? 1 : 0) | (d.cbCreateShare ? 2 : 0) |
                             (d.cgbName ? 4 : 0) | (d.cgbVersion ? 8 : 0));
    number(d.SpinEdit3);
    for (const std::string *s : {&d.edtSharedUnit, &d.edtSharedClientClass, &d.edtSharedServer,
                                 &d.edtPluginName, &d.edtClassName, &d.edtFileName, &d.edtProjName})
        text(*s);
    out += static_cast<char>(std::min<std::size_t>(d.lstMenus.size(), kMaxItems));
    for (std::size_t i = 0; i < d.lstMenus.size() && i < kMaxItems; ++i) {
        const MenuDefinition &m = d.lstMenus[i];
        text(m.Name);
        text(m.Caption);
        number(m.Position);
        text(m.Hint);
        text(m.ParentName);
    }
    out += static_cast<char>(std::min<std::size_t>(d.lstButtons.size(), kMaxItems));
    for (std::size_t i = 0; i < d.lstButtons.size() && i < kMaxItems; ++i) {
        const ButtonDefinition &b = d.lstButtons[i];
        text(b.toolbarName);
        text(b.Name);
        number(b.Position);
        text(b.Hint);
    }
    return out;
}

} // namespace halvex::fuzz
