#include "TestSupport.h"
#include "generator/Generator.h"

#include <gtest/gtest.h>

namespace halvex {
namespace {

using test::golden;
using test::toolsDescription;

TEST(GoldenTest, DefaultsGiveTheSimpleUnitAndProject) {
    const PluginDescription d;
    EXPECT_EQ(buildUnitText(d), golden("simple_defaults.pas"));
    EXPECT_EQ(buildProjectText(d), golden("project_defaults.dpr"));
}

TEST(GoldenTest, InteractiveExampleGivesUnitProjectAndSharedUnit) {
    const PluginDescription d = toolsDescription();
    EXPECT_EQ(buildUnitText(d), golden("interactive_tools.pas"));
    EXPECT_EQ(buildProjectText(d), golden("project_tools.dpr"));
    EXPECT_EQ(buildSharedUnitText(d), golden("shared_tools.pas"));
}

TEST(GoldenTest, SharedUnitWithoutNameAndVersionHasAnEmptyPublicSection) {
    EXPECT_EQ(buildSharedUnitText(PluginDescription{}), golden("shared_defaults.pas"));
}

TEST(GoldenTest, BuildersReplaceWhatTheBufferHeld) {
    UnitBuffer buffer;
    buffer.replace("left over from an earlier run\r\n");
    buffer.add("and more");
    BuildSimpleUnit(buffer, PluginDescription{});
    EXPECT_EQ(buffer.text(), golden("simple_defaults.pas"));
    BuildInteractiveUnit(buffer, toolsDescription());
    EXPECT_EQ(buffer.text(), golden("interactive_tools.pas"));
}

// An item under the host's Tools menu goes under the item just looked up; one under the add-in's
// own menu under that menu's field.
TEST(GoldenTest, ParentsOfTheHostAndOwnParents) {
    EXPECT_EQ(buildUnitText(test::hostParentDescription()), golden("simple_host_parent.pas"));
}

// A description large enough that its unit passes through the drain many times.
PluginDescription manyItems() {
    PluginDescription d = test::toolsDescription();
    for (int i = 0; i < 3000; ++i) {
        const std::string id = std::to_string(i);
        d.lstMenus.push_back(makeMenuDefinition("mnu" + id, "Item " + id, i, "Hint " + id,
                                                i % 2 ? "mnu" + std::to_string(i - 1) : ""));
        d.lstButtons.push_back({"Bar " + std::to_string(i % 3), "btn" + id, i, "Hint " + id});
    }
    return d;
}

TEST(GoldenTest, DrainedPiecesAddUpToTheWholeText) {
    const PluginDescription d = manyItems();
    std::string drained;
    std::size_t pieces = 0;
    UnitBuffer buffer([&](std::string_view piece) {
        drained.append(piece);
        ++pieces;
    });
    buildUnit(buffer, d);
    buffer.finish();
    EXPECT_GT(pieces, 4u);
    EXPECT_TRUE(buffer.text().empty());
    EXPECT_TRUE(drained == buildUnitText(d)) << "the drained text differs";
    // Once text has left, the head cannot be replaced any more.
    EXPECT_THROW(buildProject(buffer, d), std::logic_error);
}

} // namespace
} // namespace halvex
