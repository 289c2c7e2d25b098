/*
 * Keeps menu texts within what a fixed, zero-terminated field can hold, whether they live in a
 * char array or a string. fieldText sets the limit for both forms, so a MenuDefinition can be
 * converted to a TMenuDefinition record and back without its texts changing again.
 */
#include "generator/PluginDescription.h"

#include <algorithm>
#include <cstring>

namespace halvex {

bool setFixedText(char (&field)[kFixedTextSize], std::string_view text) {
    std::memset(field, 0, kFixedTextSize);
    // One byte is held back for the terminator, which the memset has already put there. The result
    // is false when text was cut.
    const std::string_view kept = cutUtf8(text, kFixedTextSize - 1);
    std::memcpy(field, kept.data(), kept.size());
    return kept.size() == text.size();
}

std::string fixedText(const char (&field)[kFixedTextSize]) {
    const void *zero = std::memchr(field, 0, kFixedTextSize);
    // A field filled to its last byte has no zero, so the whole array counts.
    const std::size_t length =
        zero ? static_cast<std::size_t>(static_cast<const char *>(zero) - field) : kFixedTextSize;
    return std::string(field, length);
}

std::string_view fieldText(std::string_view text) {
    // Without a zero, find gives npos and min takes the full size. "ab", a zero and "cd" give
    // "ab".
    return cutUtf8(text.substr(0, std::min(text.find('\0'), text.size())), kFixedTextSize - 1);
}

bool setFixedText(std::string &field, std::string_view text) {
    const std::string_view kept = fieldText(text);
    field.assign(kept);
    // False also when the text ended early at an embedded zero.
    return kept.size() == text.size();
}

std::string fixedText(const std::string &field) {
    return std::string(fieldText(field));
}

MenuDefinition::MenuDefinition(const TMenuDefinition &record)
    : Name(fieldText(fixedText(record.Name))), Caption(fieldText(fixedText(record.Caption))),
      Position(record.Position), Hint(fieldText(fixedText(record.Hint))),
      ParentName(fieldText(fixedText(record.ParentName))) {}

MenuDefinition::operator TMenuDefinition() const {
    TMenuDefinition record;
    setFixedText(record.Name, fieldText(Name));
    setFixedText(record.Caption, fieldText(Caption));
    record.Position = Position;
    setFixedText(record.Hint, fieldText(Hint));
    setFixedText(record.ParentName, fieldText(ParentName));
    return record;
}

MenuDefinition makeMenuDefinition(std::string_view name, std::string_view caption,
                                  std::int32_t position, std::string_view hint,
                                  std::string_view parentName) {
    MenuDefinition menu;
    menu.Name = fieldText(name);
    menu.Caption = fieldText(caption);
    menu.Position = position;
    menu.Hint = fieldText(hint);
    menu.ParentName = fieldText(parentName);
    return menu;
}

} // namespace halvex
