/*
 * Drives the check group box through real mouse, key, focus and paint events and checks its state,
 * its signals and the enabled state of its children. The fixture shows a page with a focused edit
 * and two boxes, and the tests either act on these or build a box of their own. Painting matters
 * beyond looks, since it sets the area in which a click toggles, so a box has to be painted before
 * it is clicked with effect. Grouping is tested through siblings on one page, and drawing by
 * comparing grabbed images from before and after a change.
 */
#include "controls/HalvexGroupBox.h"

#include "support/TestApplication.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

using halvex::testing::ensureApplication;

using halvex::ControlMessage;
using halvex::ControlMessageKind;
using halvex::TCustomHalvexGroupBox;
using halvex::THalvexCheckGroupBox;

namespace {

// A page with an edit that holds the focus first and two boxes laid out as on the wizard's
// Advanced page, each with a label and an edit inside and AutoDisable on.
class GroupBoxTest : public ::testing::Test {
protected:
    // The ASSERT lines stop a test early when the window system gives no exposed window or no
    // focus, since the focus and key tests would then fail for reasons that have nothing to do
    // with the box.
    void SetUp() override {
        ensureApplication();
        page = std::make_unique<QWidget>();
        page->resize(420, 240);
        other = new QLineEdit(page.get());
        other->setGeometry(8, 8, 100, 21);
        first = makeBox(QStringLiteral("Plugin Supports Name"), QPoint(8, 136));
        second = makeBox(QStringLiteral("Plugin Supports Versioning"), QPoint(216, 136));
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        // Starting with the focus elsewhere lets the tests see a box gain it, by click or by Tab.
        other->setFocus();
        ASSERT_TRUE(other->hasFocus());
    }

    // The page owns the box and the box owns its label and edit, so nothing here is deleted by
    // hand. Both children are disabled explicitly, which is the state an unchecked box with
    // AutoDisable on is expected to keep them in.
    THalvexCheckGroupBox *makeBox(const QString &caption, QPoint at) {
        auto *box = new THalvexCheckGroupBox(page.get());
        box->setGeometry(QRect(at, QSize(193, 73)));
        box->SetCaption(caption);
        auto *label = new QLabel(QStringLiteral("Label"), box);
        label->move(8, 24);
        label->setEnabled(false);
        auto *edit = new QLineEdit(box);
        edit->setGeometry(8, 40, 177, 21);
        edit->setEnabled(false);
        box->SetAutoDisable(true);
        return box;
    }

    // Looks at direct children only, and is true for a box without children. isEnabled() gives the
    // effective state, so a child also counts as disabled when an ancestor is.
    static bool childrenEnabled(QWidget *box) {
        bool all = true;
        for (QWidget *child : box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            all = all && child->isEnabled();
        return all;
    }
    // Not the opposite of childrenEnabled: with one child enabled and one disabled both return
    // false, so a half-done change fails either check.
    static bool childrenDisabled(QWidget *box) {
        bool none = true;
        for (QWidget *child : box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            none = none && !child->isEnabled();
        return none;
    }

    // Owns the whole widget tree. The plain pointers below are its children and die with it.
    std::unique_ptr<QWidget> page;
    QLineEdit *other = nullptr;
    THalvexCheckGroupBox *first = nullptr;
    THalvexCheckGroupBox *second = nullptr;
};

} // namespace

TEST_F(GroupBoxTest, NewBoxTakesTheFocusByTabAndStartsUnchecked) {
    THalvexCheckGroupBox box;
    EXPECT_FALSE(box.Checked());
    EXPECT_EQ(box.GroupIndex(), 0);
    EXPECT_FALSE(box.AutoDisable());
    EXPECT_FALSE(box.RadioStyle());
    EXPECT_EQ(box.focusPolicy(), Qt::StrongFocus);
    // The hit area stays empty until the first paint.
    EXPECT_TRUE(box.FCheckRect().isEmpty());
}

TEST_F(GroupBoxTest, PaintSetsTheHitAreaFromTheCaptionWidth) {
    const int textWidth = first->captionWidth();
    ASSERT_GT(textWidth, 0);
    // grab() renders at once, so the paint code has run and the hit area is current when the next
    // line reads it.
    first->grab();
    // A QRect built from two points includes both corners. With a text width of 100 it covers
    // columns 5 to 124 and rows 2 to 14.
    EXPECT_EQ(first->FCheckRect(), QRect(QPoint(5, 2), QPoint(textWidth + 24, 14)));

    // An empty caption still has the 13 x 13 box: (5, 2, 25, 15) with right and bottom excluded.
    first->SetCaption(QString());
    first->grab();
    // Columns 5 to 24 and rows 2 to 14, which is the same formula with a text width of 0.
    EXPECT_EQ(first->FCheckRect(), QRect(5, 2, 20, 13));
}

// One click position and its outcome. The caption width depends on the font, so points near the
// right edge are given relative to it rather than as fixed columns.
struct HitCase {
    const char *name;
    bool fromCaptionEnd; // x counts from textWidth + 25, the first column right of the hit area
    int x;
    int y;
    // Every case starts from an unchecked box, so this is also the expected check state and the
    // expected enabled state of the children after the click.
    bool toggles;
};

void PrintTo(const HitCase &c, std::ostream *out) {
    *out << c.name;
}

class GroupBoxHitTest : public GroupBoxTest, public ::testing::WithParamInterface<HitCase> {};

// A click outside the hit area still takes the focus and emits OnClick once; only the toggle
// depends on the position.
TEST_P(GroupBoxHitTest, ClickTogglesOnlyInsideTheHitAreaAndAlwaysFocusesAndReports) {
    const HitCase c = GetParam();
    const int textWidth = first->captionWidth();
    const QPoint at(c.fromCaptionEnd ? textWidth + 25 + c.x : c.x, c.y);
    QSignalSpy clicks(first, &TCustomHalvexGroupBox::OnClick);
    bool checkedWhenClickReported = false;
    // The spy only counts emissions, so this connection samples the check state at the moment of
    // the signal.
    QObject::connect(first, &TCustomHalvexGroupBox::OnClick, first,
                     [&] { checkedWhenClickReported = first->Checked(); });

    QTest::mouseClick(first, Qt::LeftButton, Qt::NoModifier, at);

    EXPECT_EQ(first->Checked(), c.toggles);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(checkedWhenClickReported, c.toggles); // the toggle comes before OnClick
    EXPECT_TRUE(first->hasFocus());
    EXPECT_TRUE(first->FFocused());
    EXPECT_EQ(childrenEnabled(first), c.toggles);
}

// The points sit on both sides of each edge: column 5 toggles and 4 does not, row 14 toggles and
// 15 does not. At the right, x = -1 means column textWidth + 24, the last one inside, and x = 0
// the first one outside.
INSTANTIATE_TEST_SUITE_P(Points, GroupBoxHitTest,
                         ::testing::Values(HitCase{"BoxTopLeft", false, 5, 2, true},
                                           HitCase{"BoxMiddle", false, 11, 8, true},
                                           HitCase{"CaptionText", false, 40, 8, true},
                                           HitCase{"LastColumnAndRowOfHitArea", true, -1, 14, true},
                                           HitCase{"OneRightOfHitArea", true, 0, 8, false},
                                           HitCase{"OneBelowHitArea", false, 11, 15, false},
                                           HitCase{"LeftOfTheBox", false, 4, 8, false},
                                           HitCase{"AboveTheBox", false, 11, 1, false},
                                           HitCase{"InsideTheGroup", false, 90, 50, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(GroupBoxTest, ClickTogglesNothingBeforeTheFirstPaint) {
    THalvexCheckGroupBox box; // never shown, never painted
    box.resize(193, 73);
    box.SetCaption(QStringLiteral("Plugin Supports Name"));
    QSignalSpy clicks(&box, &TCustomHalvexGroupBox::OnClick);

    // With an empty hit area the click is reported but toggles nothing.
    QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(11, 8));
    EXPECT_FALSE(box.Checked());
    EXPECT_EQ(clicks.count(), 1);

    box.grab();
    // The same point now toggles, and the grab is the only thing that happened in between.
    QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(11, 8));
    EXPECT_TRUE(box.Checked());
}

// If the second press toggled as well, the box would end up unchecked again. That press is
// reported through OnDblClick, so OnClick still counts one.
TEST_F(GroupBoxTest, DoubleClickTogglesOnce) {
    QSignalSpy clicks(first, &TCustomHalvexGroupBox::OnClick);
    QSignalSpy doubleClicks(first, &TCustomHalvexGroupBox::OnDblClick);
    // The events of a real double click: press, release, double click, release.
    const QPoint at(11, 8);
    QTest::mouseClick(first, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(first, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(first, Qt::LeftButton, Qt::NoModifier, at);

    EXPECT_TRUE(first->Checked());
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(doubleClicks.count(), 1);
}

TEST_F(GroupBoxTest, TabThenSpaceTogglesWithoutAClick) {
    QSignalSpy clicks(first, &TCustomHalvexGroupBox::OnClick);
    QList<bool> checkedAtKeyPress;
    // Records true only for a space that finds the box already checked, which shows whether the
    // toggle came before or after the signal.
    QObject::connect(first, &TCustomHalvexGroupBox::OnKeyPress, first,
                     [&](QChar &key) { checkedAtKeyPress.append(key == ' ' && first->Checked()); });

    // Tab moves on in order of creation, and the first box was made right after the edit.
    QTest::keyClick(other, Qt::Key_Tab);
    ASSERT_TRUE(first->hasFocus());
    QTest::keyClick(first, Qt::Key_Space);
    EXPECT_TRUE(first->Checked());
    EXPECT_TRUE(childrenEnabled(first));
    QTest::keyClick(first, Qt::Key_A); // other characters only reach OnKeyPress
    EXPECT_TRUE(first->Checked());
    QTest::keyClick(first, Qt::Key_Space);
    EXPECT_FALSE(first->Checked());
    EXPECT_TRUE(childrenDisabled(first));

    // The first space arrives with the box already checked, so the toggle precedes OnKeyPress. The
    // A gives false because it is no space, the last space because the box has just been
    // unchecked.
    EXPECT_EQ(checkedAtKeyPress, (QList<bool>{true, false, false}));
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(GroupBoxTest, CheckingOneBoxOfAGroupUnchecksTheOtherAndDisablesItsChildren) {
    first->SetGroupIndex(1);
    second->SetGroupIndex(1);
    // Same group index but another parent, and another group on the same parent: untouched.
    QWidget elsewhere;
    auto *stranger = new THalvexCheckGroupBox(&elsewhere);
    stranger->SetGroupIndex(1);
    // This box and the one in group 3 are checked before the exchange starts, so a broadcast that
    // reached too far would show as a lost check at the end.
    stranger->SetChecked(true);
    auto *otherGroup = makeBox(QStringLiteral("Other"), QPoint(8, 40));
    otherGroup->SetGroupIndex(3);
    otherGroup->SetChecked(true);

    first->SetChecked(true);
    EXPECT_TRUE(first->Checked());
    EXPECT_TRUE(childrenEnabled(first));
    EXPECT_FALSE(second->Checked());

    // This is the step that shows the exclusion: first is checked at this point and has to give
    // way, and its children have to follow.
    second->SetChecked(true);
    EXPECT_TRUE(second->Checked());
    EXPECT_TRUE(childrenEnabled(second));
    EXPECT_FALSE(first->Checked());
    EXPECT_TRUE(childrenDisabled(first));

    // An unchecked box broadcasts nothing: a group may have no checked box at all.
    second->SetChecked(false);
    EXPECT_FALSE(first->Checked());
    EXPECT_FALSE(second->Checked());

    EXPECT_TRUE(stranger->Checked());
    EXPECT_TRUE(otherGroup->Checked());
    EXPECT_TRUE(childrenEnabled(otherGroup));
}

TEST_F(GroupBoxTest, NewGroupIndexOnACheckedBoxUnchecksThatGroup) {
    second->SetGroupIndex(2);
    second->SetChecked(true);
    auto *groupOne = makeBox(QStringLiteral("Group one"), QPoint(8, 40));
    groupOne->SetGroupIndex(1);
    groupOne->SetChecked(true);

    first->SetChecked(true); // group 0: excludes nothing
    EXPECT_TRUE(second->Checked());

    // Moving a checked box into a group acts like checking it there: the mover keeps its check and
    // the box that held group 2 loses it, while group 1 is left alone.
    first->SetGroupIndex(2);
    EXPECT_TRUE(first->Checked());
    EXPECT_TRUE(childrenEnabled(first));
    EXPECT_FALSE(second->Checked());
    EXPECT_TRUE(childrenDisabled(second));
    EXPECT_TRUE(groupOne->Checked());
}

// Only a wParam of 1 checks the box. A 2 counts as unchecked, even when the box was checked
// before. SetCheck answers 0 in all cases, and GetCheck answers 1 or 0.
TEST_F(GroupBoxTest, CheckMessagesReadAndSetTheState) {
    const struct {
        bool before;
        std::intptr_t wParam;
        bool after;
    } cases[] = {{false, 1, true},  {true, 1, true},  {true, 0, false},
                 {false, 0, false}, {true, 2, false}, {false, 2, false}};
    for (const auto &c : cases) {
        first->SetChecked(c.before);
        ControlMessage set{ControlMessageKind::SetCheck, c.wParam};
        EXPECT_EQ(halvex::sendMessage(first, set), 0);
        ControlMessage get{ControlMessageKind::GetCheck};
        EXPECT_EQ(halvex::sendMessage(first, get), c.after ? 1 : 0)
            << "from " << c.before << " with " << c.wParam;
        EXPECT_EQ(first->Checked(), c.after);
        EXPECT_EQ(childrenEnabled(first), c.after);
    }
}

// The panel is a direct child and the two edits lie one level deeper. The edits differ in their
// own enabled flag, so the test can tell a flag that was changed from one that is merely overruled
// by a disabled parent.
TEST_F(GroupBoxTest, AutoDisableSetsDirectChildrenOnly) {
    auto *panel = new QWidget(first);
    auto *keptDisabled = new QLineEdit(panel);
    keptDisabled->setEnabled(false);
    auto *keptEnabled = new QLineEdit(panel);

    first->SetChecked(true);
    EXPECT_TRUE(panel->isEnabled());
    EXPECT_TRUE(keptEnabled->isEnabled());
    EXPECT_FALSE(keptDisabled->isEnabled()); // its own flag, not touched

    first->SetChecked(false);
    EXPECT_FALSE(panel->isEnabled());
    EXPECT_FALSE(keptEnabled->isEnabled()); // through its disabled parent

    first->SetChecked(true);
    EXPECT_TRUE(keptEnabled->isEnabled());
    EXPECT_FALSE(keptDisabled->isEnabled());

    // Switching AutoDisable off enables every direct child, whatever Checked is.
    first->SetChecked(false);
    first->SetAutoDisable(false);
    EXPECT_TRUE(childrenEnabled(first));
    EXPECT_FALSE(keptDisabled->isEnabled());
    // With AutoDisable off, unchecking no longer reaches the children.
    first->SetChecked(false);
    EXPECT_TRUE(childrenEnabled(first));
}

TEST_F(GroupBoxTest, PaintingShowsTheCheckStateAndTheFocusFrame) {
    const int textWidth = first->captionWidth();
    const QRect box = TCustomHalvexGroupBox::checkBoxRect();
    const QRect focusFrame = TCustomHalvexGroupBox::focusFrameRect(textWidth);

    // The edit on the page still has the focus, so this image and the next differ by the check
    // mark and not by a focus frame.
    const QImage unchecked = first->grab().toImage();
    first->SetChecked(true);
    const QImage checked = first->grab().toImage();
    EXPECT_NE(checked.copy(box), unchecked.copy(box));

    // The focus frame runs along the caption's right end, where no text is drawn.
    const QRect rightEdge(focusFrame.right() - 1, focusFrame.top(), 2, focusFrame.height());
    first->setFocus();
    ASSERT_TRUE(first->FFocused());
    const QImage focused = first->grab().toImage();
    EXPECT_NE(focused.copy(rightEdge), checked.copy(rightEdge));
    // Taking the focus away must restore the same pixels, so the frame leaves no trace.
    other->setFocus();
    ASSERT_FALSE(first->FFocused());
    EXPECT_EQ(first->grab().toImage().copy(rightEdge), checked.copy(rightEdge));

    // Behind the caption the frame line is cleared to the box's colour, right up to textWidth + 26.
    const QColor background = first->palette().color(first->backgroundRole());
    const int frameY = first->frameTop();
    // Column textWidth + 25 is the last one cleared. Column textWidth + 40 lies well past it,
    // where the frame line must show again.
    EXPECT_EQ(QColor(checked.pixel(textWidth + 25, frameY)), background);
    EXPECT_NE(QColor(checked.pixel(textWidth + 40, frameY)), background);
}

// The two captions differ only in the ampersand. Were it taken as an accelerator mark, both would
// measure the same and the width check would fail.
TEST_F(GroupBoxTest, CaptionIsDrawnLiterallyWithoutAccelerator) {
    first->SetCaption(QStringLiteral("A&B"));
    second->SetCaption(QStringLiteral("AB"));
    const QImage withAmpersand = first->grab().toImage();
    const QImage without = second->grab().toImage();
    const int textWidth = first->fontMetrics().horizontalAdvance(QStringLiteral("A&B"));
    EXPECT_GT(textWidth, second->captionWidth());
    // The "&" takes room of its own: the caption line differs between the two.
    const QRect caption(22, 2, textWidth, 13);
    EXPECT_NE(withAmpersand.copy(caption), without.copy(caption));
}

TEST_F(GroupBoxTest, CaptionAcceleratorFocusesTheFirstChildThatTakesFocus) {
    first->SetCaption(QStringLiteral("Plugin &Name"));
    // A disabled widget cannot take the focus, so the box has to be checked first to enable its
    // edit.
    first->SetChecked(true);
    auto *edit = first->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);

    // The key goes to the edit outside the box, as the accelerator must work from anywhere in the
    // window. The label comes first among the children but takes no focus, so the edit gets it.
    QTest::keyClick(other, Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(edit->hasFocus());
}
