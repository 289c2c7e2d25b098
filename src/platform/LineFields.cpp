/*
 * Turns any text into a field free of tabs and line breaks and back again, one character at a
 * time, so unescaping an escaped field restores the text.
 */
#include "platform/LineFields.h"

namespace halvex {

std::string escapeLineField(std::string_view text) {
    std::string field;
    field.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\\':
            field += "\\\\";
            break;
        case '\t':
            field += "\\t";
            break;
        case '\n':
            field += "\\n";
            break;
        case '\r':
            field += "\\r";
            break;
        default:
            field += c;
        }
    }
    return field;
}

std::string unescapeLineField(std::string_view field) {
    std::string text;
    text.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\' || i + 1 == field.size()) {
            text += field[i];
            continue;
        }
        // Taking both characters at once keeps pairs apart: two backslashes and a t give a
        // backslash and a t, not a tab.
        const char next = field[++i];
        text += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return text;
}

} // namespace halvex
