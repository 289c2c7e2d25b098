/*
 * Checks how text is cut to the editor's fixed-size fields, and the UTF-8 helpers for validity,
 * counting and dropping characters. A field takes 255 bytes of text and a closing zero, and a cut
 * in valid text falls between characters, never inside one. Two tables of cases run through shared
 * test bodies, while the single tests cover small limits, fields without a zero, menus converted
 * to records and back, and fields held as std::string.
 */
#include "generator/PluginDescription.h"
#include "support/CaseNames.h"

#include <cstring>
#include <gtest/gtest.h>

namespace halvex {
namespace {

struct CutCase {
    const char *label;
    std::string text;
    std::size_t kept; // bytes that fit in a fixed text
};

// gtest finds this overload by the argument's type and prints the label; without it a failing case
// would be shown as raw bytes.
void PrintTo(const CutCase &c, std::ostream *os) {
    *os << c.label;
}

class FixedTextTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(FixedTextTest, KeepsWholeUtf8SequencesWithinTheField) {
    const CutCase &c = GetParam();
    EXPECT_EQ(cutUtf8(c.text, kFixedTextSize - 1).size(), c.kept);

    // A field that held a longer text before: everything after the new text is zero again.
    char field[kFixedTextSize];
    // Filled with a visible byte, so that a position setFixedText leaves alone cannot pass for a
    // zero.
    std::memset(field, 'z', sizeof field);
    // The result tells whether the whole text fitted; false means it was cut, not that nothing was
    // stored.
    EXPECT_EQ(setFixedText(field, c.text), c.kept == c.text.size());
    EXPECT_EQ(fixedText(field), c.text.substr(0, c.kept));
    // Starts at the first byte after the text, so the closing zero is checked along with the rest
    // of the field.
    for (std::size_t i = c.kept; i < kFixedTextSize; ++i)
        ASSERT_EQ(field[i], '\0') << "byte " << i;
}

// These runs leave 3, 2 and 1 bytes of the 255, which puts the sequence added behind them just
// inside the limit or across it.
const std::string kA252(252, 'a');
const std::string kA253(253, 'a');
const std::string kA254(254, 'a');

// After 254 letters a two-byte sequence would end at byte 256, so it is dropped whole and 254
// bytes remain; after 253 it ends at 255 and fits. Where the bytes at the limit form no sequence,
// as with 300 continuation bytes, there is nothing to keep whole and the cut stays at 255.
INSTANTIATE_TEST_SUITE_P(
    Cuts, FixedTextTest,
    ::testing::Values(CutCase{"empty", "", 0}, CutCase{"255 bytes fit", std::string(255, 'a'), 255},
                      CutCase{"256 bytes", std::string(256, 'a'), 255},
                      CutCase{"1000 bytes", std::string(1000, 'a'), 255},
                      CutCase{"two-byte sequence fits", kA253 + "\xC3\xA9", 255},
                      CutCase{"two-byte sequence would be split", kA254 + "\xC3\xA9", 254},
                      CutCase{"three-byte sequence would be split", kA253 + "\xE2\x82\xAC", 253},
                      CutCase{"three-byte sequence fits", kA252 + "\xE2\x82\xAC", 255},
                      CutCase{"four-byte sequence would be split", kA252 + "\xF0\x9F\x98\x80", 252},
                      CutCase{"split sequence with text after it", kA252 + "\xF0\x9F\x98\x80xyz",
                              252},
                      CutCase{"not UTF-8, cut at the limit", std::string(300, '\x80'), 255},
                      CutCase{"lead bytes then continuations",
                              std::string(128, '\xC3') + std::string(128, '\xA9'), 255}),
    testing::NamedBy<&CutCase::label>{});

TEST(FixedTextTest, CutUtf8AtSmallLimits) {
    EXPECT_EQ(cutUtf8("\xC3\xA9", 1), "");
    // The text has 1 + 3 bytes. A limit of 3 would split the sequence, so just the letter is left,
    // while 4 takes everything.
    EXPECT_EQ(cutUtf8("a\xE2\x82\xAC", 3), "a");
    EXPECT_EQ(cutUtf8("a\xE2\x82\xAC", 4), "a\xE2\x82\xAC");
    EXPECT_EQ(cutUtf8("abc", 0), "");
}

TEST(FixedTextTest, FieldWithoutZeroIsReadToItsEnd) {
    char field[kFixedTextSize];
    std::memset(field, 'q', sizeof field);
    // Reading is bounded by the array, not by a zero, so all 256 bytes come back, one more than
    // setFixedText would store.
    EXPECT_EQ(fixedText(field), std::string(kFixedTextSize, 'q'));
}

// The description's menus convert to the editor's records and back field for field; a record
// comes out zero-filled behind its texts, as the add-in boundary expects.
TEST(FixedTextTest, MenuConvertsToAZeroFilledRecordAndBack) {
    const MenuDefinition menu = makeMenuDefinition("mnuA", "A", -3, "", std::string(300, 'p'));
    // The cut from 300 to 255 bytes happens when the menu is made, so the conversions below lose
    // nothing more.
    EXPECT_EQ(menu.ParentName, std::string(255, 'p'));
    const TMenuDefinition record = menu;
    EXPECT_EQ(fixedText(record.Name), "mnuA");
    EXPECT_EQ(record.Position, -3);
    // The arrays decay to pointers in this list, so the inner loop takes the size from
    // kFixedTextSize; sizeof would give the size of a pointer.
    for (const char *field : {record.Name, record.Caption, record.Hint})
        for (std::size_t i = std::strlen(field); i < kFixedTextSize; ++i)
            ASSERT_EQ(field[i], '\0');
    const MenuDefinition back = record;
    EXPECT_EQ(back.Name, "mnuA");
    EXPECT_EQ(back.Caption, "A");
    EXPECT_EQ(back.ParentName, menu.ParentName);

    // A record's field without a zero is read to its end and still cut to what it holds.
    TMenuDefinition full;
    // All 256 bytes are set and no zero is left. The text read is 256 bytes long and is then cut
    // to 255.
    std::memset(full.Hint, 'h', sizeof full.Hint);
    EXPECT_EQ(MenuDefinition(full).Hint, std::string(255, 'h'));
}

TEST(FixedTextTest, FieldTextStopsAtAZeroAndAtTheFieldsSize) {
    // The explicit length 5 keeps the zero and "cd" in the string; built from the literal alone it
    // would end at "ab" and prove nothing.
    EXPECT_EQ(fieldText(std::string("ab\0cd", 5)), "ab");
    EXPECT_EQ(fieldText(std::string(254, 'a') + "\xC3\xA9"), std::string(254, 'a'));
    EXPECT_EQ(fieldText("plain"), "plain");
    // A std::string can serve as a field too, and it obeys the same 255-byte limit and gives the
    // same result value.
    std::string field;
    EXPECT_FALSE(setFixedText(field, std::string(256, 'x')));
    EXPECT_EQ(fixedText(field), std::string(255, 'x'));
    EXPECT_TRUE(setFixedText(field, "short"));
    EXPECT_EQ(field, "short");
}

struct Utf8Case {
    const char *label;
    std::string text;
    bool valid;
    // Invalid text has a count as well: each byte that belongs to no valid sequence counts as one
    // character.
    std::size_t characters;
};

void PrintTo(const Utf8Case &c, std::ostream *os) {
    *os << c.label;
}

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, ValidityAndCharacterCount) {
    const Utf8Case &c = GetParam();
    EXPECT_EQ(isValidUtf8(c.text), c.valid);
    EXPECT_EQ(characterCount(c.text), c.characters);
    // Dropping every character from either end leaves nothing, one fewer leaves one.
    EXPECT_EQ(dropFirstCharacters(c.text, c.characters), "");
    EXPECT_EQ(dropLastCharacters(c.text, c.characters), "");
    // For an empty text characters - 1 would wrap round to the largest size_t.
    if (c.characters > 0) {
        EXPECT_EQ(characterCount(dropFirstCharacters(c.text, c.characters - 1)), 1u);
        EXPECT_EQ(characterCount(dropLastCharacters(c.text, c.characters - 1)), 1u);
    }
}

// The invalid cases show the counting rule: "ab" followed by two bytes of an unfinished sequence
// gives 2 + 2 = 4, and 17 letters with one bad byte give 18. F4 8F BF BF is U+10FFFF, the last
// code point; the next value up is refused and counts as four.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8Test,
    ::testing::Values(
        Utf8Case{"empty", "", true, 0}, Utf8Case{"ascii", "abc", true, 3},
        Utf8Case{"two to four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true, 3},
        Utf8Case{"highest code point", "\xF4\x8F\xBF\xBF", true, 1},
        Utf8Case{"above U+10FFFF", "\xF4\x90\x80\x80", false, 4},
        Utf8Case{"encoded surrogate", "a\xED\xA0\x80", false, 4},
        Utf8Case{"overlong slash", "\xC0\xAF", false, 2},
        Utf8Case{"overlong three bytes", "\xE0\x80\xAF", false, 3},
        Utf8Case{"stray continuation", "a\x80z", false, 3},
        Utf8Case{"cut short at the end", "ab\xE2\x82", false, 4},
        Utf8Case{"long ascii run then bad byte", std::string(17, 'a') + "\xFF", false, 18}),
    testing::NamedBy<&Utf8Case::label>{});

} // namespace
} // namespace halvex
