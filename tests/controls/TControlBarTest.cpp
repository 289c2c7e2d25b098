#include "controls/TControlBar.h"

#include "support/TestApplication.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

using halvex::TBandGeometry;
using halvex::TControlBar;

namespace {

// ---- Where the bands go, on its own ------------------------------------------------------------

struct BandCase {
    const char *name;
    std::vector<QSize> sizes;
    int width;
    std::vector<QPoint> expected;
};

void PrintTo(const BandCase &c, std::ostream *os) {
    *os << c.name;
}

class BandTable : public ::testing::TestWithParam<BandCase> {};

TEST_P(BandTable, LinesBandsUpAndWrapsThemAtTheRightEdge) {
    const BandCase &c = GetParam();
    EXPECT_EQ(TBandGeometry::arrange(c.sizes, c.width), c.expected);
}

// A band takes 11 px before its child and 2 after; the next band starts 2 px further on, a row
// 6 px below the tallest child of the row above (its band's 2, the gap's 2, the next band's 2).
INSTANTIATE_TEST_SUITE_P(
    Cases, BandTable,
    ::testing::Values(
        BandCase{"none", {}, 400, {}},
        BandCase{"oneRow", {{50, 22}, {30, 22}}, 400, {{11, 2}, {74, 2}}},
        BandCase{"exactFitStays", {{50, 22}, {30, 22}}, 108, {{11, 2}, {74, 2}}},
        BandCase{"onePixelLessWraps", {{50, 22}, {30, 22}}, 107, {{11, 2}, {11, 30}}},
        BandCase{"rowHeightIsItsTallest",
                 {{50, 22}, {30, 40}, {60, 22}},
                 120,
                 {{11, 2}, {74, 2}, {11, 48}}},
        BandCase{"tooWideForAnyRowStaysAlone", {{300, 22}, {30, 22}}, 160, {{11, 2}, {11, 30}}},
        BandCase{"zeroWidthBarGivesARowEach", {{50, 22}, {30, 22}}, 0, {{11, 2}, {11, 30}}}),
    [](const ::testing::TestParamInfo<BandCase> &info) { return std::string(info.param.name); });

TEST(BandGeometry, TheBandSurroundsItsChildAndTheBarItsBands) {
    const QRect child(11, 2, 50, 22);
    EXPECT_EQ(TBandGeometry::bandAround(child), QRect(2, 0, 61, 26));
    const std::vector<QRect> rows{child, QRect(11, 30, 30, 22)};
    EXPECT_EQ(TBandGeometry::heightFor(rows), 56);
    const QRect lastBand = TBandGeometry::bandAround(rows.back());
    EXPECT_EQ(lastBand.bottom() + 1 + TBandGeometry::kMargin, TBandGeometry::heightFor(rows));
}

// ---- The widget -----------------------------------------------------------------------------

TEST(ControlBar, WrapsItsChildrenWhenNarrowedAndFitsItsHeightToTheRows) {
    halvex::testing::ensureApplication();
    QWidget window;
    window.resize(400, 200);
    auto *bar = new TControlBar(&window);
    bar->setFitToBands(true);
    EXPECT_TRUE(bar->isHidden()) << "an empty bar takes no room";

    std::vector<QWidget *> panels;
    for (const int width : {80, 60, 40}) {
        auto *panel = new QWidget(bar);
        panel->resize(width, 22);
        panel->show();
        panels.push_back(panel);
    }
    window.show();
    bar->resize(400, bar->height());
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->height(), 28);
    for (const QWidget *panel : panels)
        EXPECT_EQ(panel->y(), 2);

    // Narrower than a row: every band stays inside the bar, one under the other, and the bar
    // grows to hold them.
    bar->resize(100, bar->height());
    for (const QWidget *panel : panels) {
        EXPECT_EQ(panel->x(), 11);
        EXPECT_LE(TBandGeometry::bandAround(panel->geometry()).right(), bar->width());
    }
    EXPECT_EQ(panels[2]->y(), 58);
    EXPECT_EQ(bar->height(), 84);

    // A band that hides gives its room to the next; none left hides the bar.
    panels[0]->hide();
    EXPECT_EQ(panels[1]->pos(), QPoint(11, 2));
    panels[1]->hide();
    panels[2]->hide();
    EXPECT_TRUE(bar->isHidden());
}

} // namespace
