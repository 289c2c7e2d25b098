/*
 * Drives a button widget through its sizing, painting, clicking, grouping, hint, glyph and
 * reparenting rules. One fixture shows a real window, so that mouse, shortcut and painting tests
 * act on visible children; another sets up a button without a parent beside a two-image list. The
 * layout tests call a static function and need neither. Painting is judged by grabbing a widget
 * into an image and comparing or counting its pixels. Several tests depend on the order of calls,
 * above all on what is set between beginLoading() and Loaded().
 */
#include "controls/HalvexButton.h"

#include "platform/ImageList.h"
#include "support/TestApplication.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using halvex::testing::ensureApplication;

using halvex::Component;
using halvex::hbButton;
using halvex::hbHSeperator;
using halvex::hbVSeperator;
using halvex::ImageList;
using halvex::THalvexButton;
using halvex::THalvexButtonStyle;

namespace {

QImage solid(int w, int h, QColor colour) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Compares each pixel with the one at 0,0. An image without pixels never enters the loop and
// counts as uniform.
bool uniform(const QImage &image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0))
                return false;
    return true;
}

// Adds the comparison result as 0 or 1. QColor equality also compares the colour model, so the
// colour passed in has to be an RGB one, as Qt::red is; the same shade held as HSV would count
// zero.
int countColour(const QImage &image, QColor colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

// Buttons on a shown window, so that mouse input and painting behave as on screen.
class ButtonTest : public ::testing::Test {
protected:
    // The application has to exist before the first QWidget. If the window is never exposed, the
    // fatal assertion here keeps the test body from running.
    void SetUp() override {
        ensureApplication();
        window = std::make_unique<QWidget>();
        window->resize(200, 80);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Gives the button both an owner and a widget parent. The window is already visible, and Qt
    // leaves a child added to a visible parent hidden until it is shown.
    THalvexButton *make() {
        auto *b = new THalvexButton(&owner, window.get());
        b->show();
        return b;
    }

    std::unique_ptr<QWidget> window;
    // Members are destroyed in reverse order, so the owner goes first, while the window that
    // parents the buttons still exists.
    Component owner;
};

struct SizeCase {
    const char *name;
    std::function<void(THalvexButton &)> act;
    QSize expected;
};

TEST_F(ButtonTest, SizesFollowTheStyleAndTheSeparatorRules) {
    const SizeCase cases[] = {
        {"new", [](THalvexButton &) {}, {23, 22}},
        {"horizontal separator", [](THalvexButton &b) { b.SetButtonStyle(hbHSeperator); }, {22, 6}},
        {"vertical separator", [](THalvexButton &b) { b.SetButtonStyle(hbVSeperator); }, {6, 22}},
        {"vertical separator, width 30, height 40",
         [](THalvexButton &b) {
             // The width is fixed across the line, so 30 is ignored and 6 stays; the height runs
             // along the line and takes 40.
             b.SetButtonStyle(hbVSeperator);
             b.SetWidth(30);
             b.SetHeight(40);
         },
         {6, 40}},
        {"horizontal separator, height 40, width 30",
         [](THalvexButton &b) {
             // The mirror image: the height stays at 6 and the width takes 30.
             b.SetButtonStyle(hbHSeperator);
             b.SetHeight(40);
             b.SetWidth(30);
         },
         {30, 6}},
        {"separator and back",
         [](THalvexButton &b) {
             // The first size is not restored. The separator makes it 6 x 22, and going back gives
             // 22 x 22 rather than the 23 x 22 of a new button.
             b.SetButtonStyle(hbVSeperator);
             b.SetButtonStyle(hbButton);
         },
         {22, 22}},
        {"same style keeps the size",
         [](THalvexButton &b) { b.SetButtonStyle(hbButton); },
         {23, 22}},
        {"Qt's resize bypasses the rule",
         [](THalvexButton &b) {
             // The rule sits in SetWidth and SetHeight, so a plain resize gets 30 x 10 even on a
             // separator.
             b.SetButtonStyle(hbVSeperator);
             b.resize(30, 10);
         },
         {30, 10}},
        {"stored separator after a stored size",
         [](THalvexButton &b) {
             // Loading is no exception: a style that arrives after the stored 25 x 40 still
             // replaces both numbers, and the height of 40 is lost.
             b.beginLoading();
             b.SetWidth(25);
             b.SetHeight(40);
             b.SetButtonStyle(hbVSeperator);
             b.Loaded();
         },
         {6, 22}},
    };
    for (const SizeCase &c : cases) {
        THalvexButton b(&owner);
        c.act(b);
        EXPECT_EQ(b.size(), c.expected) << c.name;
        // The getters have to agree with Qt's own size, also after the resize that went round the
        // setters.
        EXPECT_EQ(QSize(b.GetWidth(), b.GetHeight()), c.expected) << c.name;
    }
}

TEST_F(ButtonTest, SeparatorsPaintOnlyTheEtchedLine) {
    struct Case {
        THalvexButtonStyle style;
        QSize size;
    };
    for (const Case &c :
         {Case{hbVSeperator, {6, 22}}, Case{hbVSeperator, {6, 40}}, Case{hbHSeperator, {22, 6}}}) {
        auto *b = make();
        // Caption and glyph are set so that a separator drawing either of them would spoil pixels
        // the loop below expects to be plain.
        b->SetCaption("never shown");
        b->SetGlyph(QPixmap::fromImage(solid(16, 16, Qt::red)));
        b->SetButtonStyle(c.style);
        b->SetHeight(c.size.height());
        ASSERT_EQ(b->size(), c.size);

        const QImage image = b->grab().toImage();
        const QColor face = b->palette().color(QPalette::Button);
        const QColor shadow = b->palette().color(QPalette::Dark);
        const QColor light = b->palette().color(QPalette::Light);
        const bool vertical = c.style == hbVSeperator;
        // Counts every mismatch, but only the first three are reported one by one, which keeps a
        // wholly wrong picture from flooding the log.
        int wrong = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // along: the coordinate the line runs on; across: the one it sits at
                const int along = vertical ? y : x;
                const int across = vertical ? x : y;
                const int length = vertical ? c.size.height() : c.size.width();
                QColor expected = face;
                // The line stops two pixels short of both ends. For 6 x 22 that is rows 2 to 19,
                // dark in column 2 and light in column 3, with the button face everywhere else.
                if (along >= 2 && along <= length - 3 && across == 2)
                    expected = shadow;
                if (along >= 2 && along <= length - 3 && across == 3)
                    expected = light;
                // by value: the palette may hold the colour as HSV rather than RGB
                if (image.pixel(x, y) != expected.rgba() && wrong++ < 3)
                    ADD_FAILURE() << "pixel " << x << "," << y;
            }
        }
        EXPECT_EQ(wrong, 0) << "style " << int(c.style) << " " << c.size.width() << "x"
                            << c.size.height();
        delete b;
    }
}

TEST_F(ButtonTest, OnlyAPushButtonClicks) {
    window->activateWindow(); // for the mnemonic
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    for (THalvexButtonStyle style : {hbButton, hbVSeperator, hbHSeperator}) {
        auto *b = make();
        b->SetButtonStyle(style);
        b->resize(22, 22); // a target of the same size for every style
        QSignalSpy onClick(b, &THalvexButton::OnClick);
        QSignalSpy clicked(b, &QAbstractButton::clicked);
        b->SetCaption("&Go");
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(11, 11));
        // Sent to the window and not to the button, so the click has to come through the shortcut
        // made by the ampersand in the caption.
        QTest::keyClick(window->windowHandle(), Qt::Key_G, Qt::AltModifier); // the mnemonic
        // clicked comes when the animated press is released, about 100 ms later; counting sooner
        // would miss it.
        QTest::qWait(250); // it animates the click
        b->Click();
        // OnClick fires for the mouse, the mnemonic and Click(), which makes 3. Click() does not
        // emit Qt's clicked, so that spy sees only 2. Separators emit neither signal.
        const int expected = style == hbButton ? 3 : 0;
        EXPECT_EQ(onClick.count(), expected) << "style " << int(style);
        EXPECT_EQ(clicked.count(), style == hbButton ? 2 : 0) << "style " << int(style);
        // Left alive, the button would keep its Alt+G in the same window and compete with the next
        // one for the mnemonic.
        delete b;
    }
}

TEST_F(ButtonTest, GroupedButtonsStayDownOneAtATime) {
    auto *a = make();
    auto *b = make();
    auto *ungrouped = make();
    b->move(30, 0);
    ungrouped->move(60, 0);
    a->SetGroupIndex(1);
    b->SetGroupIndex(1);

    QTest::mouseClick(a, Qt::LeftButton);
    EXPECT_TRUE(a->Down());
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_TRUE(b->Down());
    EXPECT_FALSE(a->Down());
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_TRUE(b->Down()) << "the down one stays down unless all may be up";
    // With this set, a click on the button that is down releases it, so the group may have none
    // down.
    b->SetAllowAllUp(true);
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_FALSE(b->Down());

    // This button was never given a group index, so neither SetDown(true) nor a click leaves it
    // down.
    ungrouped->SetDown(true);
    EXPECT_FALSE(ungrouped->Down());
    QTest::mouseClick(ungrouped, Qt::LeftButton);
    EXPECT_FALSE(ungrouped->Down());
}

TEST_F(ButtonTest, HintShowsAsToolTipOnlyWithShowHint) {
    auto *b = make();
    b->SetHint("Open a file");
    EXPECT_TRUE(b->toolTip().isEmpty());
    b->SetShowHint(true);
    EXPECT_EQ(b->toolTip(), "Open a file");
    // While hints are shown, a new text reaches the tool tip at once. Switching them off empties
    // the tool tip but keeps the stored hint.
    b->SetHint("Save");
    EXPECT_EQ(b->toolTip(), "Save");
    b->SetShowHint(false);
    EXPECT_TRUE(b->toolTip().isEmpty());
    EXPECT_EQ(b->Hint(), "Save");

    b->SetName("btnSave");
    EXPECT_EQ(b->objectName(), "btnSave");
}

TEST_F(ButtonTest, FlatButtonsShowAFrameOnlyWhenHotOrDown) {
    window->setAutoFillBackground(true);
    auto *flat = make();
    flat->SetFlat(true);
    auto *raised = make();
    raised->move(30, 0);

    // Grabs the window's area under the button, not the button itself, so a flat button without a
    // frame shows as plain window background.
    EXPECT_TRUE(uniform(window->grab(flat->geometry()).toImage()));
    const QImage raisedIdle = window->grab(raised->geometry()).toImage();
    EXPECT_FALSE(uniform(raisedIdle));

    // Enter and leave are sent by hand, so the hot state does not depend on where the real pointer
    // is.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(flat, &enter);
    EXPECT_FALSE(uniform(window->grab(flat->geometry()).toImage()));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(flat, &leave);
    EXPECT_TRUE(uniform(window->grab(flat->geometry()).toImage()));

    // The group index has to come first: a button without one ignores SetDown(true).
    raised->SetGroupIndex(1);
    raised->SetDown(true);
    EXPECT_NE(window->grab(raised->geometry()).toImage(), raisedIdle) << "down looks sunken";
}

TEST(ButtonLayout, GlyphAndCaptionAreCentredTogether) {
    QRect glyph;
    QRect text;
    // Glyph, a gap of 4 and caption make 16 + 4 + 20 = 40, which leaves (60 - 40) / 2 = 10 on the
    // left. The caption starts at 10 + 16 + 4 = 30. Each part is centred vertically by itself: (22
    // - 16) / 2 = 3 and (22 - 14) / 2 = 4.
    THalvexButton::layoutContent({60, 22}, {16, 16}, {20, 14}, glyph, text);
    EXPECT_EQ(glyph, QRect(10, 3, 16, 16));
    EXPECT_EQ(text, QRect(30, 4, 20, 14));

    // With only one part there is no gap, so the glyph starts at (22 - 16) / 2 = 3. The missing
    // part comes back as a null rectangle, replacing what the last call left there.
    THalvexButton::layoutContent({22, 22}, {16, 16}, {}, glyph, text);
    EXPECT_EQ(glyph, QRect(3, 3, 16, 16));
    EXPECT_TRUE(text.isNull());

    THalvexButton::layoutContent({40, 22}, {}, {20, 14}, glyph, text);
    EXPECT_TRUE(glyph.isNull());
    EXPECT_EQ(text, QRect(10, 4, 20, 14));
}

TEST(ButtonLayout, ContentWiderThanAnyWidgetIsHeldToTheLargestWidgetSize) {
    // Sizes this large used to overflow the sums on the way to the centre.
    QRect glyph;
    QRect text;
    THalvexButton::layoutContent({23, 22}, {INT_MAX, INT_MAX}, {INT_MAX, 14}, glyph, text);
    // Both widths are held to 16777215, so with the gap the content is 33554434 wide. (23 -
    // 33554434) / 2 is cut towards zero to -16777205, and the caption starts at -16777205 +
    // 16777215 + 4 = 14.
    EXPECT_EQ(glyph, QRect(-16777205, -8388596, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    EXPECT_EQ(text, QRect(14, 4, QWIDGETSIZE_MAX, 14));

    // A button of no size (a negative one counts as none) centres on its corner.
    THalvexButton::layoutContent({-5, INT_MIN}, {16, 16}, {}, glyph, text);
    EXPECT_EQ(glyph, QRect(-8, -8, 16, 16));
    EXPECT_TRUE(text.isNull());
}

TEST_F(ButtonTest, GlyphStripPicksTheImageForTheStateAndDropsItsKeyColour) {
    // Two 16 x 16 images without alpha: red normal, blue disabled, magenta around them.
    QImage strip(32, 16, QImage::Format_RGB32);
    strip.fill(Qt::magenta);
    // The painter is a temporary that ends with the statement, so nothing is still painting on the
    // strip when it is turned into a pixmap. The blue square starts at 16 + 4 = 20, the same place
    // within the second image.
    QPainter(&strip).fillRect(4, 4, 8, 8, Qt::red);
    QPainter(&strip).fillRect(20, 4, 8, 8, Qt::blue);
    auto *b = make();
    b->resize(25, 25);
    b->SetGlyph(QPixmap::fromImage(strip));
    b->SetNumGlyphs(2);
    EXPECT_EQ(b->NumGlyphs(), 2);

    QImage image = b->grab().toImage();
    // 64 is the whole 8 x 8 square, so the image is neither scaled nor clipped. No blue means the
    // other half of the strip stays out, and no magenta means the surround became transparent.
    EXPECT_EQ(countColour(image, Qt::red), 64);
    EXPECT_EQ(countColour(image, Qt::blue), 0);
    EXPECT_EQ(countColour(image, Qt::magenta), 0);

    b->setEnabled(false);
    image = b->grab().toImage();
    EXPECT_EQ(countColour(image, Qt::blue), 64);
    EXPECT_EQ(countColour(image, Qt::red), 0);

    // The count is held to the range 1 to 4: 9 becomes 4 and 0 becomes 1.
    b->SetNumGlyphs(9);
    EXPECT_EQ(b->NumGlyphs(), 4);
    b->SetNumGlyphs(0);
    EXPECT_EQ(b->NumGlyphs(), 1);
}

// ---- Glyph from an image list ---------------------------------------------------------------

class ImageListGlyphTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureApplication();
        list = new ImageList(16, 16, &owner);
        list->Add(solid(16, 16, Qt::red));
        list->Add(solid(16, 16, Qt::green));
        button = new THalvexButton(&owner);
    }
    // One pixel is enough because the images are solid. It needs a glyph of more than 8 pixels
    // each way.
    QColor glyphColour() const { return button->Glyph().toImage().pixelColor(8, 8); }

    Component owner;
    ImageList *list = nullptr;
    THalvexButton *button = nullptr;
};

TEST_F(ImageListGlyphTest, WhileLoadingTheIndexWaitsForLoaded) {
    // Gives the button something to lose; without it, a null glyph after SetImageIndex would prove
    // nothing.
    button->SetGlyph(QPixmap::fromImage(solid(16, 16, Qt::black)));
    button->beginLoading();
    button->SetImageIndex(1);
    EXPECT_TRUE(button->Glyph().isNull()) << "cleared, not fetched";
    button->SetImageList(list);
    EXPECT_TRUE(button->Glyph().isNull());
    // Index and list may arrive in either order during loading, since the image is fetched only
    // here, when both are known.
    button->Loaded();
    EXPECT_EQ(button->Glyph().size(), QSize(16, 16));
    EXPECT_EQ(glyphColour(), QColor(Qt::green));
}

TEST_F(ImageListGlyphTest, AtRunTimeTheIndexFetchesAndTheListAloneDoesNot) {
    button->SetImageIndex(0); // no list yet: nothing to fetch
    EXPECT_TRUE(button->Glyph().isNull());
    button->SetImageList(list);
    EXPECT_TRUE(button->Glyph().isNull()) << "assigning the list does not refresh";
    button->UpdateGlyph();
    EXPECT_EQ(glyphColour(), QColor(Qt::red));

    button->SetImageIndex(1);
    EXPECT_EQ(glyphColour(), QColor(Qt::green));
    button->SetImageIndex(1);
    EXPECT_EQ(glyphColour(), QColor(Qt::green)) << "the same index keeps the glyph";
    button->SetImageIndex(-1);
    EXPECT_TRUE(button->Glyph().isNull());
    button->UpdateGlyph();
    EXPECT_TRUE(button->Glyph().isNull());

    // The list holds two images, so 7 yields a fully transparent 16 x 16 glyph and not a null one.
    button->SetImageIndex(7); // outside the list: whatever the list gives, at its size
    EXPECT_EQ(button->Glyph().size(), QSize(16, 16));
    EXPECT_EQ(glyphColour().alpha(), 0);
}

TEST_F(ImageListGlyphTest, DestroyedListLeavesTheLastGlyphAndNoReference) {
    enum class ListOwner { Same, Other, None };
    for (ListOwner which : {ListOwner::Same, ListOwner::Other, ListOwner::None}) {
        Component other;
        Component *listOwner = which == ListOwner::Same    ? &owner
                               : which == ListOwner::Other ? &other
                                                           : nullptr;
        auto *doomed = new ImageList(16, 16, listOwner);
        doomed->Add(solid(16, 16, Qt::blue));
        button->SetImageList(doomed);
        button->SetImageIndex(0);
        ASSERT_EQ(glyphColour(), QColor(Qt::blue));

        // The button hears of the deletion whoever owned the list: its pointer becomes null and
        // its index -1, while the fetched pixmap is its own and stays blue.
        delete doomed;
        EXPECT_EQ(button->ImageList(), nullptr) << int(which);
        EXPECT_EQ(button->ImageIndex(), -1) << int(which);
        EXPECT_EQ(glyphColour(), QColor(Qt::blue)) << int(which);

        button->UpdateGlyph(); // must not touch the freed list (the sanitizer build checks)
        button->SetImageIndex(0);
        EXPECT_TRUE(button->Glyph().isNull());
        // Makes index 0 a real change in the next pass; setting the same index again would keep
        // the glyph as it is.
        button->SetImageIndex(-1);
    }
}

TEST_F(ImageListGlyphTest, SwitchingListsForgetsTheOldOne) {
    // Created without an owner, so the test deletes it itself at the end.
    auto *second = new ImageList(8, 8);
    second->Add(solid(8, 8, Qt::yellow));
    button->SetImageList(list);
    button->SetImageList(second);
    button->SetImageIndex(0);
    // The size tells the lists apart here, as glyphColour() would read outside an 8 x 8 image.
    EXPECT_EQ(button->Glyph().size(), QSize(8, 8));

    delete list; // no longer the button's list: nothing changes
    EXPECT_EQ(button->ImageList(), second);
    EXPECT_EQ(button->ImageIndex(), 0);

    // The button goes before its current list, so that deleting the list would reach a dead button
    // if the link were still there.
    delete button; // the list must not keep a link to the dead button
    button = nullptr;
    delete second;
}

TEST_F(ImageListGlyphTest, ALoadedButtonWithoutIndexKeepsItsStoredGlyph) {
    // The form's help button: its own two-image glyph, Position -1.
    QWidget panel;
    // The panel is local and deletes its child buttons at the end of the test, before the
    // fixture's owner is destroyed.
    auto *help = new THalvexButton(&owner, &panel);
    help->beginLoading();
    help->setGeometry(88, 272, 25, 25);
    help->SetGlyph(QPixmap::fromImage(solid(32, 16, Qt::red)));
    help->SetNumGlyphs(2);
    help->SetPosition(-1);
    // The list is there but no index was set, so Loaded() has to leave the stored 32 x 16 strip
    // alone.
    help->SetImageList(list);
    help->Loaded();
    EXPECT_EQ(help->Glyph().size(), QSize(32, 16));

    auto *other = new THalvexButton(&owner, &panel);
    other->SetAlignTopLeft(true);
    // Placing a neighbour at position 0 must not move the help button, whose position is -1.
    other->SetPosition(0);
    EXPECT_EQ(help->geometry(), QRect(88, 272, 25, 25));
}

TEST_F(ButtonTest, ReparentingShowsAButtonThatNobodyHid) {
    auto *b = new THalvexButton(&owner);
    // Qt hides a widget when its parent changes; this button shows itself again because hide() was
    // never called on it.
    b->setParent(window.get());
    EXPECT_TRUE(b->isVisible());

    auto *hidden = make();
    hidden->hide();
    QWidget other(window.get());
    // The new parent has to be visible, or the button would count as invisible whatever its own
    // state.
    other.show();
    hidden->setParent(&other);
    EXPECT_FALSE(hidden->isVisible());
}

} // namespace
