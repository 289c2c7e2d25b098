#include "generator/PluginDescription.h"

#include <cstring>

namespace halvex {

bool setFixedText(char (&field)[kFixedTextSize], std::string_view text) {
    std::memset(field, 0, kFixedTextSize);
    const std::string_view kept = cutUtf8(text, kFixedTextSize - 1);
    std::memcpy(field, kept.data(), kept.size());
    return kept.size() == text.size();
}

std::string fixedText(const char (&field)[kFixedTextSize]) {
    const void *zero = std::memchr(field, 0, kFixedTextSize);
    const std::size_t length =
        zero ? static_cast<std::size_t>(static_cast<const char *>(zero) - field) : kFixedTextSize;
    return std::string(field, length);
}

TMenuDefinition makeMenuDefinition(std::string_view name, std::string_view caption,
                                   std::int32_t position, std::string_view hint,
                                   std::string_view parentName) {
    TMenuDefinition menu;
    setFixedText(menu.Name, name);
    setFixedText(menu.Caption, caption);
    menu.Position = position;
    setFixedText(menu.Hint, hint);
    setFixedText(menu.ParentName, parentName);
    return menu;
}

} // namespace halvex
