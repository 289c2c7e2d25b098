/*
 * Checks how buttons with a position are laid out side by side in a row. The first part feeds
 * positions and rectangles straight to THalvexButton::arrangeRow and compares the points it
 * returns. The second part creates real buttons, by default on one panel and under one owner,
 * changes them through their setters or calls ArrangeButtons, and reads their places back. Plain
 * move() puts a button out of place without starting an arrangement, so many tests call it before
 * the step they check. Expected places mostly count in the width of a new button, 23.
 */
#include "controls/HalvexButton.h"
#include "support/TestApplication.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

using halvex::testing::ensureApplication;

using halvex::Component;
using halvex::hbButton;
using halvex::hbHSeperator;
using halvex::hbVSeperator;
using halvex::THalvexButton;

namespace {

// ---- The row computation on its own --------------------------------------------------------

struct RowCase {
    const char *name;
    std::vector<THalvexButton::RowMember> members;
    bool alignTopLeft;
    // One point per member, in the order of members and not in the order of the row.
    std::vector<QPoint> expected;
};

void PrintTo(const RowCase &c, std::ostream *os) {
    *os << c.name;
}

class ArrangeRowTable : public ::testing::TestWithParam<RowCase> {};

TEST_P(ArrangeRowTable, PlacesEachMemberAfterThePreviousOne) {
    const RowCase &c = GetParam();
    EXPECT_EQ(THalvexButton::arrangeRow(c.members, c.alignTopLeft), c.expected);
}

QRect at(int x, int y, int w = 23, int h = 22) {
    return QRect(x, y, w, h);
}

// In ButtonSeparatorButton the positions 5, 0 and 2 order the row as 0, 2, 5: the first goes to 0,
// the next to 0 + 22 = 22, the last to 22 + 6 = 28. A member with a negative position keeps its
// place and never counts as the first, so there 4 stays at 5 and 6 follows at 5 + 23 = 28. Near
// INT_MAX a left edge stops at INT_MAX minus the member's own width, which gives the 6 wide member
// INT_MAX - 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArrangeRowTable,
    ::testing::Values(RowCase{"ButtonSeparatorButton",
                              {{5, at(40, 40, 22)}, {0, at(9, 9, 22)}, {2, at(70, 3, 6)}},
                              true,
                              {{28, 0}, {0, 0}, {22, 0}}},
                      RowCase{"GapsInPositionsLeaveNoGapInTheRow",
                              {{0, at(0, 0)}, {10, at(0, 0)}, {3, at(0, 0)}},
                              true,
                              {{0, 0}, {46, 0}, {23, 0}}},
                      RowCase{"FirstStaysWhereItIsWithoutAlignment",
                              {{0, at(10, 7)}, {1, at(100, 100, 30)}, {2, at(0, 0)}},
                              false,
                              {{10, 7}, {33, 7}, {63, 7}}},
                      RowCase{"FirstGoesToTheCornerWithAlignment",
                              {{0, at(10, 7)}, {1, at(100, 100, 30)}},
                              true,
                              {{0, 0}, {23, 0}}},
                      RowCase{"NegativePositionsAreLeftAlone",
                              {{-1, at(50, 50)}, {4, at(5, 5)}, {-7, at(1, 1)}, {6, at(0, 0)}},
                              false,
                              {{50, 50}, {5, 5}, {1, 1}, {28, 5}}},
                      // The members that no longer fit stop where Qt can still build them.
                      RowCase{"RowRunningPastTheLastCoordinateStopsThere",
                              {{0, at(INT_MAX - 23, 0)}, {1, at(0, 0)}, {2, at(0, 0, 6)}},
                              false,
                              {{INT_MAX - 23, 0}, {INT_MAX - 23, 0}, {INT_MAX - 6, 0}}},
                      RowCase{"NothingToArrange", {{-1, at(50, 50)}}, true, {{50, 50}}},
                      RowCase{"Empty", {}, true, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// The order among equal positions is left open, so their left edges are compared as a set. Two
// members in the same place would leave fewer than three values and fail.
TEST(ArrangeRow, EqualPositionsShareTheRowInSomeOrder) {
    const auto places = THalvexButton::arrangeRow(
        {{1, at(0, 0)}, {1, at(0, 0)}, {0, at(0, 0)}, {1, at(0, 0)}}, true);
    EXPECT_EQ(places[2], QPoint(0, 0));
    const std::set<int> lefts = {places[0].x(), places[1].x(), places[3].x()};
    EXPECT_EQ(lefts, (std::set<int>{23, 46, 69}));
}

// ---- Arrangement driven by the setters -----------------------------------------------------

// Comes first among the fixture's members, so that the application exists before any widget.
struct ApplicationFirst {
    ApplicationFirst() { ensureApplication(); }
};

class ArrangeTest : public ::testing::Test {
protected:
    ApplicationFirst application;

    // Alignment is set before the position because SetPosition arranges the row with the button's
    // own alignment. A null owner or parent means the fixture's, so a button without an owner has
    // to be created directly. The default position of -1 keeps the button out of every row.
    THalvexButton *make(int position = -1, bool alignTopLeft = false, QWidget *parent = nullptr,
                        Component *owner = nullptr) {
        auto *b = new THalvexButton(owner ? owner : &buttonOwner, parent ? parent : &panel);
        b->SetAlignTopLeft(alignTopLeft);
        b->SetPosition(position);
        return b;
    }
    static std::vector<QPoint> places(const std::vector<THalvexButton *> &buttons) {
        std::vector<QPoint> result;
        for (auto *b : buttons)
            result.push_back(b->pos());
        return result;
    }

    QWidget panel;
    Component buttonOwner;
};

TEST_F(ArrangeTest, NewButtonIsOutsideEveryRow) {
    auto *first = make(0);
    first->move(10, 10);
    auto *b = new THalvexButton(&buttonOwner, &panel);
    EXPECT_EQ(b->Position(), -1);
    EXPECT_EQ(b->geometry(), QRect(0, 0, 23, 22));
    EXPECT_EQ(b->ButtonStyle(), hbButton);
    EXPECT_FALSE(b->AlignTopLeft());
    EXPECT_FALSE(b->FArranging);
    EXPECT_EQ(first->pos(), QPoint(10, 10)) << "creating a button arranges nothing";
}

TEST_F(ArrangeTest, ButtonSeparatorButtonRowWhicheverButtonIsRearranged) {
    auto *five = make(-1, true);
    five->SetWidth(22);
    auto *zero = make(-1, true);
    zero->SetWidth(22);
    auto *two = make(-1, true);
    two->SetButtonStyle(hbVSeperator);
    five->SetPosition(5);
    zero->SetPosition(0);
    two->SetPosition(2);

    // All three align, so whichever one triggers takes the row to the corner. The separator is 6
    // wide, which puts five at 22 + 6 = 28.
    for (THalvexButton *trigger : {five, zero, two}) {
        for (auto *b : {five, zero, two})
            b->move(37, 41); // Qt's move: out of place without starting an arrangement
        trigger->ArrangeButtons();
        EXPECT_EQ(places({zero, two, five}), (std::vector<QPoint>{{0, 0}, {22, 0}, {28, 0}}))
            << "rearranged by Position " << trigger->Position();
    }
}

TEST_F(ArrangeTest, NewPositionFitsBetweenSiblingsAtTheFirstOnesTop) {
    auto *zero = make(0);
    auto *five = make(5);
    zero->move(10, 7);
    // The new button does not align, so zero stays at 10, b lands at 10 + 23 = 33 and five moves
    // on to 56.
    auto *b = make(3);
    EXPECT_EQ(places({zero, b, five}), (std::vector<QPoint>{{10, 7}, {33, 7}, {56, 7}}));

    // With the lowest Position and AlignTopLeft it lands in the corner, the rest after it.
    auto *lowest = make(-1, true);
    lowest->SetPosition(-3);
    EXPECT_EQ(lowest->pos(), QPoint(0, 0)) << "a negative position is not a place in the row";
    zero->SetPosition(1);
    lowest->SetPosition(0);
    EXPECT_EQ(places({lowest, zero, b, five}),
              (std::vector<QPoint>{{0, 0}, {23, 0}, {46, 0}, {69, 0}}));
}

TEST_F(ArrangeTest, LeavingTheRowClosesTheGapAndMovesTheNewFirstOnlyWithAlignment) {
    struct Case {
        bool changedAligns;
        QPoint secondAt;
    };
    for (const Case &c : {Case{false, {33, 7}}, Case{true, {0, 0}}}) {
        // A new owner for each case keeps its buttons out of the row of the earlier case on the
        // same panel.
        Component owner;
        auto *p0 = make(0, false, &panel, &owner);
        auto *p1 = make(1, false, &panel, &owner);
        auto *p2 = make(2, false, &panel, &owner);
        auto *p3 = make(3, false, &panel, &owner);
        p0->move(10, 7);
        p3->ArrangeButtons();
        ASSERT_EQ(p1->pos(), QPoint(33, 7));

        p2->SetPosition(-1); // a gap in the middle closes
        EXPECT_EQ(p2->pos(), QPoint(56, 7)) << "the button that left stays put";
        EXPECT_EQ(p3->pos(), QPoint(56, 7));

        // Turning alignment on can itself send the row to the corner, so p0 is moved back
        // afterwards and the row rebuilt from p3.
        p0->SetAlignTopLeft(c.changedAligns);
        p0->move(10, 7);
        p3->ArrangeButtons(); // p3 does not align: the row follows p0 again
        ASSERT_EQ(p1->pos(), QPoint(33, 7));
        // p0 leaves the row, yet its alignment still decides: without it p1 becomes the first and
        // stays at 33, with it p1 goes to the corner. p3 follows 23 further on, at 56 or 23.
        p0->SetPosition(-1);
        EXPECT_EQ(p0->pos(), QPoint(10, 7));
        EXPECT_EQ(p1->pos(), c.secondAt)
            << "AlignTopLeft on the changed button: " << c.changedAligns;
        EXPECT_EQ(p3->pos(), c.secondAt + QPoint(23, 0));
    }
}

TEST_F(ArrangeTest, TheChangedButtonsAlignmentCountsNotTheFirstOnes) {
    auto *first = make(0, true);
    auto *second = make(1, false);
    first->move(10, 7); // bypasses the setters
    // Going from 1 to 2 keeps the order but starts an arrangement, which runs under second's
    // alignment.
    second->SetPosition(2);
    EXPECT_EQ(first->pos(), QPoint(10, 7)) << "first aligns, but the change came from second";
    EXPECT_EQ(second->pos(), QPoint(33, 7));

    second->SetAlignTopLeft(true);
    EXPECT_EQ(first->pos(), QPoint(0, 0));
    EXPECT_EQ(second->pos(), QPoint(23, 0));
}

TEST_F(ArrangeTest, HandMovesOfLeftAndTop) {
    auto *a = make(0);
    auto *b = make(1);
    auto *c = make(2);

    b->SetLeft(200); // not first: undone at once
    b->SetTop(50);
    EXPECT_EQ(places({a, b, c}), (std::vector<QPoint>{{0, 0}, {23, 0}, {46, 0}}));

    a->SetLeft(100); // first, no alignment: the row follows
    a->SetTop(4);
    EXPECT_EQ(places({a, b, c}), (std::vector<QPoint>{{100, 4}, {123, 4}, {146, 4}}));

    a->move(40, 9); // Qt's move keeps the row as it is until the next arrangement
    EXPECT_EQ(b->pos(), QPoint(123, 4));
    // The order stays the same; the changed value is what starts the arrangement, which takes a's
    // moved place as the start of the row.
    c->SetPosition(7);
    EXPECT_EQ(places({a, b, c}), (std::vector<QPoint>{{40, 9}, {63, 9}, {86, 9}}));

    a->SetAlignTopLeft(true); // first with alignment goes straight back to the corner
    a->SetLeft(100);
    EXPECT_EQ(places({a, b, c}), (std::vector<QPoint>{{0, 0}, {23, 0}, {46, 0}}));
}

TEST_F(ArrangeTest, StyleChangeInTheMiddleOfARowShiftsTheRest) {
    auto *a = make(0, true);
    auto *mid = make(1, true);
    auto *c = make(2, true);
    // The separator becomes 6 wide, so c moves from 46 to 23 + 6 = 29. The horizontal one below is
    // 22 wide and puts c at 23 + 22 = 45.
    mid->SetButtonStyle(hbVSeperator);
    EXPECT_EQ(mid->size(), QSize(6, 22));
    EXPECT_EQ(places({a, mid, c}), (std::vector<QPoint>{{0, 0}, {23, 0}, {29, 0}}));

    mid->SetButtonStyle(hbHSeperator);
    EXPECT_EQ(mid->size(), QSize(22, 6));
    EXPECT_EQ(c->pos(), QPoint(45, 0));

    mid->move(300, 300);
    mid->SetButtonStyle(hbHSeperator); // the same style again still rearranges
    EXPECT_EQ(mid->pos(), QPoint(23, 0));
    EXPECT_EQ(mid->size(), QSize(22, 6));

    auto *outside = make(-1);
    outside->move(300, 300);
    outside->SetButtonStyle(hbButton); // same style, no position: nothing moves
    EXPECT_EQ(outside->pos(), QPoint(300, 300));
}

TEST_F(ArrangeTest, OnlyButtonsOfTheSameOwnerAndParentShareARow) {
    QWidget otherPanel;
    Component otherOwner;
    auto *a = make(0, true);
    auto *foreignOwner = make(-1, false, &panel, &otherOwner);
    foreignOwner->move(200, 0);
    // Position 1 falls between a and b, so if this button or foreignParent counted, b would be
    // pushed past 23. Each is moved before it gets its position and, first in its own row without
    // alignment, stays there.
    foreignOwner->SetPosition(1);
    auto *foreignParent = make(-1, false, &otherPanel);
    foreignParent->move(300, 0);
    foreignParent->SetPosition(1);
    auto *b = make(2, true);

    EXPECT_EQ(places({a, b}), (std::vector<QPoint>{{0, 0}, {23, 0}}));
    EXPECT_EQ(foreignOwner->pos(), QPoint(200, 0));
    EXPECT_EQ(foreignParent->pos(), QPoint(300, 0));
}

TEST_F(ArrangeTest, DestroyingOrReparentingLeavesTheGapUntilTheNextArrangement) {
    QWidget otherPanel;
    auto *a = make(0, true);
    auto *b = make(1, true);
    auto *c = make(2, true);
    auto *d = make(3, true);
    delete b;
    EXPECT_EQ(c->pos(), QPoint(46, 0));
    // c keeps its position number but drops out of the row, since a row needs the same parent.
    c->setParent(&otherPanel);
    EXPECT_EQ(c->pos(), QPoint(46, 0));
    EXPECT_EQ(d->pos(), QPoint(69, 0));
    a->SetPosition(0);
    EXPECT_EQ(d->pos(), QPoint(69, 0)) << "an unchanged position starts nothing";
    d->ArrangeButtons();
    EXPECT_EQ(d->pos(), QPoint(23, 0));
    EXPECT_EQ(c->pos(), QPoint(46, 0));
}

// A top-level window that owns components, as a form does.
class FormWindow : public QWidget, public Component {
public:
    FormWindow() : QWidget(nullptr), Component(nullptr) {}
};

TEST_F(ArrangeTest, WithoutOwnerTheActiveWindowsButtonsAreArrangedOrNothing) {
    auto *lone = new THalvexButton(nullptr, &panel);
    lone->move(50, 50);
    lone->SetAlignTopLeft(true);
    // lone aligns, so an arrangement that included it would have moved it to the corner.
    lone->SetPosition(0); // no owner, no active window: nothing happens
    EXPECT_EQ(lone->pos(), QPoint(50, 50));

    FormWindow window;
    auto *a = new THalvexButton(&window, &window);
    auto *b = new THalvexButton(&window, &window);
    a->SetPosition(0);
    b->SetPosition(1);
    // Moved after the positions are set, so b stays out of place until a later arrangement brings
    // it to 5 + 23 = 28.
    a->move(5, 5);
    b->move(90, 90);
    window.show();
    window.activateWindow();
    // Window systems activate a window asynchronously. Without the wait the ownerless button could
    // find no active window and, like lone, arrange nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(QApplication::activeWindow(), &window);

    auto *ownerless = new THalvexButton(nullptr, &window);
    ownerless->move(70, 70);
    // The window is its parent but not its owner, so it stays out of the row it arranges. It does
    // not align either, which leaves a at 5, 5.
    ownerless->SetPosition(0); // arranges the form's buttons, not itself
    EXPECT_EQ(a->pos(), QPoint(5, 5));
    EXPECT_EQ(b->pos(), QPoint(28, 5));
    EXPECT_EQ(ownerless->pos(), QPoint(70, 70));
    delete ownerless;
}

} // namespace
