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

} // namespace
} // namespace halvex
