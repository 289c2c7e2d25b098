// The packed form of a description, which the command-line generator reads answers into: it
// must hand back every item as it went in, across its blocks, and give the generator and the
// checks exactly what the wizard's form of the same answers gives.
#include "generator/PackedDescription.h"

#include "TestSupport.h"
#include "generator/Checks.h"
#include "generator/Generator.h"

#include <gtest/gtest.h>
#include <string>
#include <tuple>

namespace halvex {
namespace {

// Enough items to fill several blocks, among them empty texts, texts that are not cut to a
// menu field and one larger than any block.
PluginDescription manyItems() {
    // Item numbers in the names keep them distinct, and no value is random, so two calls build
    // equal descriptions. KeepsItsItemsWhenMoved relies on that.
    PluginDescription d = test::toolsDescription();
    for (int i = 0; i < 40000; ++i) {
        const std::string id = std::to_string(i);
        // An odd item names the item before it as its parent: mnu7 hangs under mnu6, while mnu6
        // has an empty parent. A parent thus stands ahead of its child. Positions run down to
        // -39999, so negative numbers are packed too, and each third hint is empty.
        d.lstMenus.push_back(makeMenuDefinition("mnu" + id, "Item " + id, -i, i % 3 ? "hint" : "",
                                                i % 2 ? "mnu" + std::to_string(i - 1) : ""));
        // Hint lengths cycle from 0 to 299, so neighbours differ in size. Item 299 has 299
        // letters; item 300 has none and, being divisible by 5, no toolbar either.
        d.lstButtons.push_back({i % 5 ? "Standard Toolbar" : "", "btn" + id, i * 7,
                                std::string(static_cast<std::size_t>(i % 300), 'h')});
    }
    // The 3 MiB hint comes after the small texts, when blocks are already in use, and an item made
    // only of empty texts follows among the menus.
    d.lstButtons.push_back({"Wide", "btnWide", 1, std::string(3 * 1024 * 1024, 'w')});
    d.lstMenus.push_back(makeMenuDefinition("", "", 0, "", ""));
    return d;
}

// The sizes are asserted before the loops, so indexing b with a's index stays in range. ASSERT
// leaves only this function, not the calling test, which goes on with its own checks.
void expectSameItems(const PluginDescription &a, const PluginDescription &b) {
    ASSERT_EQ(a.lstMenus.size(), b.lstMenus.size());
    for (std::size_t i = 0; i < a.lstMenus.size(); ++i) {
        const MenuDefinition &x = a.lstMenus[i], &y = b.lstMenus[i];
        ASSERT_EQ(std::tie(x.Name, x.Caption, x.Position, x.Hint, x.ParentName),
                  std::tie(y.Name, y.Caption, y.Position, y.Hint, y.ParentName))
            << "menu " << i;
    }
    ASSERT_EQ(a.lstButtons.size(), b.lstButtons.size());
    for (std::size_t i = 0; i < a.lstButtons.size(); ++i) {
        const ButtonDefinition &x = a.lstButtons[i], &y = b.lstButtons[i];
        ASSERT_EQ(std::tie(x.toolbarName, x.Name, x.Position, x.Hint),
                  std::tie(y.toolbarName, y.Name, y.Position, y.Hint))
            << "button " << i;
    }
}

TEST(PackedDescription, HandsBackEveryItemAsItWentIn) {
    const PluginDescription d = manyItems();
    const PackedDescription p = packed(d);
    EXPECT_EQ(p.lstMenus.size(), d.lstMenus.size());
    EXPECT_EQ(p.lstButtons.size(), d.lstButtons.size());
    const PluginDescription back = unpacked(p);
    expectSameItems(back, d);
    EXPECT_EQ(back.edtClassName, d.edtClassName);
    EXPECT_EQ(back.SpinEdit3, d.SpinEdit3);
    EXPECT_EQ(back.style, d.style);

    // A description nothing was added to must still give equal begin and end, so that a loop over
    // it runs zero times.
    const PackedDescription empty;
    EXPECT_TRUE(empty.lstMenus.empty());
    EXPECT_EQ(empty.lstButtons.begin(), empty.lstButtons.end());
}

// The items are read through the new owner only, and compared with a freshly built description, as
// p no longer counts after the move.
TEST(PackedDescription, KeepsItsItemsWhenMoved) {
    PackedDescription p = packed(manyItems());
    const PackedDescription moved = std::move(p);
    expectSameItems(unpacked(moved), manyItems());
}

TEST(PackedDescription, GivesTheGeneratorTheSameBytes) {
    // The loop takes d by value because elements of an initializer list are const and the style is
    // changed below.
    for (PluginDescription d : {test::toolsDescription(), manyItems()}) {
        for (PluginStyle style : {PluginStyle::Simple, PluginStyle::Interactive}) {
            d.style = style;
            UnitBuffer fromPacked;
            // Packing happens after the style is set, so the packed form carries the style under
            // test.
            buildUnit(fromPacked, packed(d));
            EXPECT_EQ(fromPacked.text(), buildUnitText(d));
        }
    }
}

TEST(PackedDescription, GivesTheChecksTheSameVerdict) {
    PluginDescription d = test::toolsDescription();
    d.lstButtons.push_back({"Standard Toolbar", "btnOk", 1, ""});
    d.lstMenus.push_back(makeMenuDefinition("mnuOk", "Ok", 0, "", ""));
    const auto sameVerdicts = [](const PluginDescription &of) {
        const PackedDescription p = packed(of);
        EXPECT_EQ(ValidateButtons(p), ValidateButtons(of));
        EXPECT_EQ(ValidateMenus(p), ValidateMenus(of));
        EXPECT_EQ(ValidateAdvanced(p), ValidateAdvanced(of));
        EXPECT_EQ(CheckUnitFileName(p), CheckUnitFileName(of));
    };
    sameVerdicts(d);
    PluginDescription noToolbar = d;
    noToolbar.lstButtons.back().toolbarName.clear();
    PluginDescription noCaption = d;
    noCaption.lstMenus.back().Caption.clear();
    PluginDescription noName = d;
    noName.lstMenus.back().Name.clear();
    // Each variant clears one field of the item pushed last. The assertion makes sure a check
    // really objects; without it, two passing verdicts could match and the failing path would go
    // unproved.
    for (const PluginDescription &failing : {noToolbar, noCaption, noName}) {
        ASSERT_TRUE(ValidateButtons(failing) || ValidateMenus(failing));
        sameVerdicts(failing);
    }
}

} // namespace
} // namespace halvex
