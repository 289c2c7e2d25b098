#include "platform/LineFields.h"

#include <gtest/gtest.h>
#include <string>

using halvex::escapeLineField;
using halvex::unescapeLineField;

namespace {

struct FieldCase {
    const char *label;
    std::string text;
    std::string field;
};

// Each text escapes to one field with no tab or line break in it, and reads back whole.
TEST(LineFields, EscapeKeepsAnyTextInItsFieldAndReadsItBack) {
    const FieldCase cases[] = {
        {"plain", "/usr/lib/halvex/addins/libtools.so", "/usr/lib/halvex/addins/libtools.so"},
        {"empty", "", ""},
        {"separators", "a\tb\nc\rd", "a\\tb\\nc\\rd"},
        {"backslashes", "C:\\n\\", "C:\\\\n\\\\"},
        {"escape-like text", "\\t", "\\\\t"},
        {"non-ASCII", "/home/zoë/läd.so", "/home/zoë/läd.so"},
    };
    for (const FieldCase &c : cases) {
        SCOPED_TRACE(c.label);
        const std::string field = escapeLineField(c.text);
        EXPECT_EQ(field, c.field);
        EXPECT_EQ(field.find_first_of("\t\n\r"), std::string::npos);
        EXPECT_EQ(unescapeLineField(field), c.text);
    }
}

// What a hand-edited file may hold: an unknown escape stands for its character, a lone
// backslash at the end for itself.
TEST(LineFields, UnescapeTakesWhatAHandEditedFileHolds) {
    EXPECT_EQ(unescapeLineField("a\\qb"), "aqb");
    EXPECT_EQ(unescapeLineField("end\\"), "end\\");
}

} // namespace
