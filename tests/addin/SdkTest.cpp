// The SDK's own pieces, as both sides compile them: fixed text, pictures, shortcuts, shapes.
#include "platform/Menus.h"

#include <gtest/gtest.h>
#include <halvex/HalvexAddinManagerShared.h>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>

using namespace halvex::sdk;

namespace {

// The shapes other people's add-ins rely on.
static_assert(sizeof(HString) == 256 && std::is_standard_layout_v<HString> &&
              std::is_trivially_copyable_v<HString>);
// The handler's code comes first and its data exactly one pointer later, so with 8-byte pointers
// Data sits at byte 8. Reordering or padding the members would break add-ins that are already
// built.
static_assert(std::is_standard_layout_v<THMenuClickEvent> &&
              offsetof(THMenuClickEvent, Code) == 0 &&
              offsetof(THMenuClickEvent, Data) == sizeof(void *));
static_assert(std::is_standard_layout_v<THButtonClickEvent> &&
              offsetof(THButtonClickEvent, Data) == sizeof(void *));
static_assert(std::is_standard_layout_v<THalvexAddinManagerParams> &&
              offsetof(THalvexAddinManagerParams, Service) == 0);
// A virtual destructor would add entries to the virtual table and shift what both sides agree on.
// Since THMenuItem cannot be destroyed from outside, deleting one does not even compile, and
// lifetimes go through Release.
static_assert(!std::has_virtual_destructor_v<THInterface> &&
              !std::has_virtual_destructor_v<THToolServices> &&
              !std::is_destructible_v<THMenuItem> && std::is_abstract_v<THButtonItem>);
static_assert(sizeof(THalvexButtonStyle) == 1 && hbVSeperator == 0 && hbButton == 2);
static_assert((mbIconExclamation | mbOk) == 48 && idOk == 1);

// Counts its references as a host object does: 1 when made, AddRef and Release.
class TCounted : public THInterface {
public:
    std::int32_t AddRef() override { return ++Count; }
    std::int32_t Release() override { return --Count; }
    std::int32_t GetInterfaceVersion() override { return kHalvexAddinInterfaceVersion; }
    // The test's own reference. Release only counts and never deletes, so these objects can live
    // on the stack.
    std::int32_t Count = 1;
};

TEST(HalvexRef, HoldsOneReferenceForEachHolderAndGivesItBackOnce) {
    TCounted a;
    TCounted b;
    {
        // The holder adds a reference of its own to the one the object started with: 1 becomes 2.
        THalvexRef<TCounted> held(&a);
        EXPECT_EQ(a.Count, 2);
        THalvexRef<TCounted> copy = held;
        EXPECT_EQ(a.Count, 3);
        // A move hands over the reference without AddRef or Release, hence still 3.
        THalvexRef<TCounted> moved = std::move(copy);
        EXPECT_EQ(a.Count, 3);
        EXPECT_FALSE(copy); // NOLINT(bugprone-use-after-move): a moved-from holder is empty
        EXPECT_EQ(moved.get(), &a);

        // The temporary raises b from 1 to 2 and passes that reference on, while the one moved had
        // on a is released, 3 to 2.
        moved = THalvexRef<TCounted>(&b); // lets go of a, takes b
        EXPECT_EQ(a.Count, 2);
        EXPECT_EQ(b.Count, 2);
        const THalvexRef<TCounted> &same = held;
        held = same; // a holder assigned to itself keeps its one reference
        EXPECT_EQ(a.Count, 2);
        held.reset();
        EXPECT_EQ(a.Count, 1);
        EXPECT_FALSE(held);
        THalvexRef<TCounted> none(nullptr);
        EXPECT_EQ(none.get(), nullptr);
    }
    EXPECT_EQ(a.Count, 1);
    EXPECT_EQ(b.Count, 1);
}

struct CutCase {
    const char *label;
    std::string text;
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of CutCase.
// Failures then show the label instead of 255 bytes of text.
void PrintTo(const CutCase &c, std::ostream *os) {
    *os << c.label;
}

class StringToHStringCuts : public ::testing::TestWithParam<CutCase> {};

TEST_P(StringToHStringCuts, AtMost255BytesOnACharacterBoundaryAndZeroFilled) {
    const CutCase &c = GetParam();
    const HString h = StringToHString(c.text);
    EXPECT_EQ(HStringToString(h), c.expected);
    // Checks the whole tail, for "abc" bytes 3 to 255. A full text of 255 bytes still leaves the
    // last byte zero, so the result always has a terminator.
    for (size_t i = c.expected.size(); i < sizeof h.Chars; ++i)
        ASSERT_EQ(h[i], '\0') << "byte " << i;
}

const std::string kEAcute = "\xC3\xA9";   // é, two bytes
const std::string kEuro = "\xE2\x82\xAC"; // €, three bytes

// The cut falls after byte 255. 254 x's and a two-byte letter make 256, so the whole letter goes
// and 254 bytes stay. With 253 x's the letter ends exactly at 255 and only the y is dropped. A
// three-byte sign after 253 x's is dropped whole, and the y behind it does not move up into the
// gap.
INSTANTIATE_TEST_SUITE_P(
    Sdk, StringToHStringCuts,
    ::testing::Values(CutCase{"empty", "", ""}, CutCase{"abc", "abc", "abc"},
                      CutCase{"full", std::string(255, 'x'), std::string(255, 'x')},
                      CutCase{"oneTooMany", std::string(256, 'x'), std::string(255, 'x')},
                      CutCase{"twoByteAcrossTheCut", std::string(254, 'x') + kEAcute,
                              std::string(254, 'x')},
                      CutCase{"twoByteFits", std::string(253, 'x') + kEAcute + "y",
                              std::string(253, 'x') + kEAcute},
                      CutCase{"threeByteAcrossTheCut", std::string(253, 'x') + kEuro + "y",
                              std::string(253, 'x')}),
    [](const ::testing::TestParamInfo<CutCase> &info) { return std::string(info.param.label); });

TEST(Sdk, HStringToStringStopsAtTheFirstZeroOrTakesAll256) {
    HString h{};
    EXPECT_EQ(HStringToString(h), "");
    h[0] = 'a';
    h[1] = 'b';
    // Byte 2 stays zero, so this letter lies behind the end of the text and must not be read.
    h[3] = 'c';
    EXPECT_EQ(HStringToString(h), "ab");
    // With no zero left, only the size of the array can stop the reading.
    for (char &c : h.Chars)
        c = 'z';
    EXPECT_EQ(HStringToString(h), std::string(256, 'z'));
}

TEST(Sdk, PicturesAreOneBlockWithTransparentPixelsAndRefuseBadSizes) {
    HBitmap bitmap = HalvexCreateBitmap(3, 2);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Width, 3);
    EXPECT_EQ(bitmap->Height, 2);
    // The pixels start right behind the header, so one allocation holds both.
    EXPECT_EQ(reinterpret_cast<unsigned char *>(bitmap->Pixels),
              reinterpret_cast<unsigned char *>(bitmap) + sizeof(THalvexBitmap));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bitmap->Pixels[i], 0u);
    HalvexFreeBitmap(bitmap);
    HalvexFreeIcon(nullptr);

    EXPECT_EQ(HalvexCreateIcon(0, 5), nullptr);
    EXPECT_EQ(HalvexCreateIcon(5, -1), nullptr);
    // One past the limit is refused, while the limit itself is accepted below.
    EXPECT_EQ(HalvexCreateBitmap(kHalvexMaxImageSide + 1, 1), nullptr);
    HIcon largest = HalvexCreateIcon(kHalvexMaxImageSide, 1);
    EXPECT_NE(largest, nullptr);
    HalvexFreeIcon(largest);
}

struct ShortCutCase {
    const char *label;
    std::int32_t shortCut;
    QKeySequence expected;
};

void PrintTo(const ShortCutCase &c, std::ostream *os) {
    *os << c.label;
}

class ShortCuts : public ::testing::TestWithParam<ShortCutCase> {};

TEST_P(ShortCuts, MapToQtKeySequences) {
    const ShortCutCase &c = GetParam();
    EXPECT_EQ(halvex::TMenuItem::shortCutToKeySequence(static_cast<std::uint16_t>(c.shortCut)),
              c.expected)
        << c.shortCut;
}

// A numpad digit maps to the plain digit key, with no keypad modifier. A key code without a Qt
// counterpart gives an empty sequence, even with Ctrl held, rather than a shortcut of Ctrl alone.
INSTANTIATE_TEST_SUITE_P(
    Sdk, ShortCuts,
    ::testing::Values(
        ShortCutCase{"none", 0, QKeySequence()},
        ShortCutCase{"ctrlS", HalvexShortCut('S', scCtrl), QKeySequence(Qt::CTRL | Qt::Key_S)},
        ShortCutCase{"shiftF1", HalvexShortCut(vkF1, scShift),
                     QKeySequence(Qt::SHIFT | Qt::Key_F1)},
        ShortCutCase{"ctrlAltDelete", HalvexShortCut(vkDelete, scCtrl | scAlt),
                     QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Delete)},
        ShortCutCase{"f24", vkF1 + 23, QKeySequence(Qt::Key_F24)},
        ShortCutCase{"digit", HalvexShortCut('5', scAlt), QKeySequence(Qt::ALT | Qt::Key_5)},
        ShortCutCase{"numpad", vkNumpad0 + 7, QKeySequence(Qt::Key_7)},
        ShortCutCase{"noSuchKey", HalvexShortCut(0xFF, scCtrl), QKeySequence()}),
    [](const ::testing::TestParamInfo<ShortCutCase> &info) {
        return std::string(info.param.label);
    });

} // namespace
