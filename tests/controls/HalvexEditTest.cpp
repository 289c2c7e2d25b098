#include "controls/HalvexEdit.h"

#include "support/TestApplication.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <climits>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

using halvex::testing::ensureApplication;

using halvex::THalvexButtonEdit;

namespace {

// A shown edit, so that focus, mouse and painting behave as on screen.
class ButtonEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureApplication();
        window = std::make_unique<QWidget>();
        window->resize(440, 80);
        edit = new THalvexButtonEdit(window.get());
        edit->setGeometry(8, 24, 401, 21);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // A mouse move as the window system delivers it, with no button held.
    void hover(QPoint pos) {
        QMouseEvent move(QEvent::MouseMove, pos, edit->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(edit, &move);
    }

    std::unique_ptr<QWidget> window;
    THalvexButtonEdit *edit = nullptr;
};

bool isDark(QRgb pixel) {
    return qGray(pixel) < 96;
}

} // namespace

TEST_F(ButtonEditTest, WizardSizedEditHasTheButtonAndHotZoneAtFixedPixels) {
    // 401 x 21 with the two-pixel border: client 397 x 17, margin 17, button at client x 380
    // to 396 (widget x 382 to 398). The hot zone starts at client x 383 (widget x 385).
    EXPECT_EQ(edit->clientRect(), QRect(2, 2, 397, 17));
    EXPECT_EQ(edit->textMargins().right(), 17);
    EXPECT_EQ(edit->buttonRect(), QRect(382, 2, 17, 17));
    EXPECT_FALSE(THalvexButtonEdit::inButtonHotZone(382, 401, 17));
    EXPECT_TRUE(THalvexButtonEdit::inButtonHotZone(383, 401, 17));
    EXPECT_FALSE(edit->isOverButton(QPoint(384, 10)));
    EXPECT_TRUE(edit->isOverButton(QPoint(385, 10)));
    EXPECT_TRUE(edit->isOverButton(QPoint(400, 10)));
}

TEST(ButtonEditGeometry, HotZoneRuleAndSquareHoldOnExtremeNumbers) {
    // A margin set from outside may be any int; these used to wrap round and answer wrongly.
    EXPECT_FALSE(THalvexButtonEdit::inButtonHotZone(5, 100, INT_MIN));
    EXPECT_TRUE(THalvexButtonEdit::inButtonHotZone(0, 0, INT_MAX));

    const int most = QWIDGETSIZE_MAX;
    EXPECT_EQ(THalvexButtonEdit::buttonRectOf({most, 21}), QRect(most - 19, 2, 17, 17));
    EXPECT_EQ(THalvexButtonEdit::buttonRectOf({most, most}), QRect(2, 2, most - 4, most - 4));
    // A negative size is no size: an empty client area and square, where the border starts.
    EXPECT_EQ(THalvexButtonEdit::clientRectOf({-1, INT_MIN}), QRect(2, 2, 0, 0));
    EXPECT_EQ(THalvexButtonEdit::buttonRectOf({INT_MIN, -1}), QRect(2, 2, 0, 0));
}

struct EditSize {
    int width;
    int height;
};

void PrintTo(const EditSize &size, std::ostream *out) {
    *out << size.width << "x" << size.height;
}

class ButtonEditSizeTest : public ButtonEditTest, public ::testing::WithParamInterface<EditSize> {};

TEST_P(ButtonEditSizeTest, ButtonIsTheClientHeightSquareAndTheMarginFollowsHeightChanges) {
    const EditSize size = GetParam();
    edit->resize(size.width, 21);
    edit->SetHeight(size.height);
    const int clientHeight = size.height - 2 * THalvexButtonEdit::kBorder;

    EXPECT_EQ(edit->textMargins().right(), clientHeight);
    const QRect button = edit->buttonRect();
    EXPECT_EQ(button.width(), clientHeight);
    EXPECT_EQ(button.height(), clientHeight);
    EXPECT_EQ(button.right(), edit->clientRect().right());
    EXPECT_EQ(button.top(), edit->clientRect().top());

    // The hot zone begins three pixels inside the drawn button, whatever the size.
    EXPECT_FALSE(edit->isOverButton(QPoint(button.left() + 2, button.center().y())));
    EXPECT_TRUE(edit->isOverButton(QPoint(button.left() + 3, button.center().y())));

    // A plain resize, as a layout does it, keeps the margin too.
    edit->resize(size.width, size.height + 9);
    EXPECT_EQ(edit->textMargins().right(), clientHeight + 9);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ButtonEditSizeTest,
                         ::testing::Values(EditSize{401, 21}, EditSize{120, 30}, EditSize{60, 15},
                                           EditSize{300, 40}),
                         [](const auto &info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

TEST_F(ButtonEditTest, LargerFontInALayoutMakesTheEditTallerAndTheButtonWider) {
    auto *box = new QWidget(window.get());
    auto *layout = new QVBoxLayout(box);
    auto *laidOut = new THalvexButtonEdit(box);
    layout->addWidget(laidOut);
    box->setGeometry(0, 0, 300, 200);
    box->show();
    QApplication::processEvents();
    const int before = laidOut->height();
    ASSERT_EQ(laidOut->textMargins().right(), before - 4);

    QFont big = laidOut->font();
    big.setPointSize(big.pointSize() * 3);
    laidOut->setFont(big);
    layout->activate();
    QApplication::processEvents();

    EXPECT_GT(laidOut->height(), before);
    EXPECT_EQ(laidOut->textMargins().right(), laidOut->height() - 4);
    EXPECT_EQ(laidOut->buttonRect().width(), laidOut->height() - 4);
}

TEST_F(ButtonEditTest, LongTextAndCaretStopBeforeTheButton) {
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    const QImage empty = edit->grab().toImage();
    edit->setText(QString(200, QLatin1Char('W')));
    edit->setCursorPosition(200);
    const QImage full = edit->grab().toImage();

    const QRect button = edit->buttonRect();
    for (int y = button.top(); y <= button.bottom(); ++y)
        for (int x = button.left(); x <= button.right(); ++x)
            ASSERT_EQ(full.pixel(x, y), empty.pixel(x, y))
                << "text drawn over the button at " << x << "," << y;
    // The reported rectangle is padded around the caret line; its middle is the caret.
    const QRect caret = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_LT(caret.center().x(), button.left());
}

struct ClickCase {
    const char *name;
    int pressX;
    int releaseX; // widget x; both at the vertical middle
    int buttonClicks;
    int textClicks;
};

void PrintTo(const ClickCase &c, std::ostream *out) {
    *out << c.name;
}

class ButtonEditClickTest : public ButtonEditTest,
                            public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ButtonEditClickTest, EachClickFiresOnlyItsOwnSignal) {
    const ClickCase c = GetParam();
    QSignalSpy buttonSpy(edit, &THalvexButtonEdit::OnButtonClick);
    QSignalSpy clickSpy(edit, &THalvexButtonEdit::OnClick);

    const int y = 10;
    hover(QPoint(c.pressX, y));
    QTest::mousePress(edit, Qt::LeftButton, Qt::NoModifier, QPoint(c.pressX, y));
    hover(QPoint(c.releaseX, y));
    QTest::mouseRelease(edit, Qt::LeftButton, Qt::NoModifier, QPoint(c.releaseX, y));

    EXPECT_EQ(buttonSpy.count(), c.buttonClicks);
    EXPECT_EQ(clickSpy.count(), c.textClicks);
    EXPECT_FALSE(edit->FButtonDown());
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, ButtonEditClickTest,
    ::testing::Values(ClickCase{"TextArea", 50, 50, 0, 1},
                      ClickCase{"ButtonMiddle", 390, 390, 1, 0},
                      ClickCase{"ButtonRightEdge", 398, 398, 1, 0},
                      // The drawn button's leftmost three columns belong to the text area.
                      ClickCase{"ButtonLeftColumns", 384, 384, 0, 1},
                      ClickCase{"FirstHotColumn", 385, 385, 1, 0},
                      // A text selection dragged onto the button is still a text click.
                      ClickCase{"DragFromTextOntoButton", 50, 390, 0, 1},
                      // Pressed on the button and let go elsewhere: cancelled.
                      ClickCase{"DragOffTheButton", 390, 50, 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ButtonEditTest, DoubleClickOnTheButtonClicksItOnce) {
    QSignalSpy buttonSpy(edit, &THalvexButtonEdit::OnButtonClick);
    QSignalSpy clickSpy(edit, &THalvexButtonEdit::OnClick);
    // The events of a real double click: press, release, double click, release.
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(390, 10));
    QTest::mouseDClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(390, 10));
    QTest::mouseRelease(edit, Qt::LeftButton, Qt::NoModifier, QPoint(390, 10));
    EXPECT_EQ(buttonSpy.count(), 1);
    EXPECT_EQ(clickSpy.count(), 0);
}

TEST_F(ButtonEditTest, ButtonLooksPressedWhileItsHandlerRuns) {
    bool downDuringHandler = false;
    QImage duringHandler;
    QObject::connect(edit, &THalvexButtonEdit::OnButtonClick, edit, [&] {
        downDuringHandler = edit->FButtonDown() && edit->FOverButton();
        duringHandler = edit->grab().toImage();
    });
    const QImage released = edit->grab().toImage();
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(390, 10));

    EXPECT_TRUE(downDuringHandler);
    const QRect r = edit->buttonRect();
    EXPECT_NE(duringHandler.copy(r), released.copy(r));
    EXPECT_EQ(edit->grab().toImage().copy(r), released.copy(r));
}

TEST_F(ButtonEditTest, EllipsisDotsSitAtFixedOffsetsAndShiftLeftWhileHeld) {
    const QRect r = edit->buttonRect();
    const int y = r.top() + r.height() - 5; // five pixels above the client's bottom
    ASSERT_EQ(y, 14);

    auto dotsAt = [&](const QImage &image, int shift) {
        for (int offset : {5, 8, 11}) {
            const int x = r.left() + offset - shift;
            if (!isDark(image.pixel(x, y)))
                return false;
            // Single pixels: the neighbours belong to the button face.
            if (isDark(image.pixel(x - 1, y)) || isDark(image.pixel(x + 1, y)) ||
                isDark(image.pixel(x, y - 1)) || isDark(image.pixel(x, y + 1)))
                return false;
        }
        return true;
    };

    const QImage released = edit->grab().toImage();
    EXPECT_TRUE(dotsAt(released, 0));
    EXPECT_FALSE(dotsAt(released, 1));

    // Held on the button: pressed frame, dots one pixel left.
    QTest::mousePress(edit, Qt::LeftButton, Qt::NoModifier, QPoint(390, 10));
    ASSERT_TRUE(edit->FButtonDown());
    const QImage heldOnButton = edit->grab().toImage();
    EXPECT_TRUE(dotsAt(heldOnButton, 1));
    EXPECT_FALSE(dotsAt(heldOnButton, 0));
    QTest::mouseRelease(edit, Qt::LeftButton, Qt::NoModifier, QPoint(390, 10));

    // Held in the text area: the frame stays raised, only the dots move.
    QTest::mousePress(edit, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
    ASSERT_TRUE(edit->FButtonDown());
    const QImage heldInText = edit->grab().toImage();
    QTest::mouseRelease(edit, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
    EXPECT_TRUE(dotsAt(heldInText, 1));
    const QPoint face(r.left() + 8, r.top() + 3);
    EXPECT_NE(heldOnButton.pixel(face), released.pixel(face));
    EXPECT_EQ(heldInText.pixel(face), released.pixel(face));
}

TEST_F(ButtonEditTest, PointerIsAnArrowOverTheButtonAndATextBeamElsewhere) {
    const struct {
        int x;
        Qt::CursorShape shape;
    } cases[] = {{10, Qt::IBeamCursor},
                 {384, Qt::IBeamCursor},
                 {385, Qt::ArrowCursor},
                 {398, Qt::ArrowCursor},
                 {200, Qt::IBeamCursor}};
    for (const auto &c : cases) {
        hover(QPoint(c.x, 10));
        EXPECT_EQ(edit->cursor().shape(), c.shape) << "x = " << c.x;
        EXPECT_EQ(edit->FOverButton(), c.shape == Qt::ArrowCursor) << "x = " << c.x;
    }
}

// Enter inside a dialog: with UseEnter the edit takes it for its button, without it the key
// goes on to the dialog's default button.
TEST(ButtonEditEnterTest, EnterClicksTheButtonOnlyWithUseEnter) {
    ensureApplication();
    for (bool useEnter : {true, false}) {
        QDialog dialog;
        auto *edit = new THalvexButtonEdit(&dialog);
        auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
        ok->setDefault(true);
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(edit);
        layout->addWidget(ok);
        edit->SetUseEnter(useEnter);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        edit->setFocus();

        QSignalSpy buttonSpy(edit, &THalvexButtonEdit::OnButtonClick);
        QSignalSpy okSpy(ok, &QPushButton::clicked);
        QList<QChar> keys;
        QObject::connect(edit, &THalvexButtonEdit::OnKeyPress, edit,
                         [&](QChar &key) { keys.append(key); });

        QTest::keyClick(edit, Qt::Key_Return);

        SCOPED_TRACE(useEnter ? "UseEnter on" : "UseEnter off");
        EXPECT_EQ(buttonSpy.count(), useEnter ? 1 : 0);
        EXPECT_EQ(okSpy.count(), useEnter ? 0 : 1);
        EXPECT_EQ(keys, useEnter ? QList<QChar>{} : QList<QChar>{QLatin1Char('\r')});
        EXPECT_FALSE(edit->FButtonDown());
    }
}

TEST_F(ButtonEditTest, KeyPressHandlerSeesAndMayChangeTypedCharacters) {
    edit->setFocus();
    QObject::connect(edit, &THalvexButtonEdit::OnKeyPress, edit, [](QChar &key) {
        if (key == QLatin1Char('x'))
            key = QChar(); // dropped
        else
            key = key.toUpper();
    });
    QTest::keyClicks(edit, QStringLiteral("axb"));
    EXPECT_EQ(edit->text(), QStringLiteral("AB"));
}
