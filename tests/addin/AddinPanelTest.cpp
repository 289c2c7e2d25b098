// An add-in toolbar panel shows as widgets only the buttons that can be seen, and to everyone
// else all of them.
#include "addin/AddinPanel.h"

#include "support/TestApplication.h"

#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace halvex;

namespace {

class AddinPanelTest : public ::testing::Test {
protected:
    // Before the fixture's window is made.
    static void SetUpTestSuite() { halvex::testing::ensureApplication(); }

    void SetUp() override {
        window.resize(200, 60);
        holder = new QWidget(&window);
        holder->setGeometry(0, 0, 200, 60);
        panel = new TAddinPanel(holder);
        for (int i = 0; i < 40; ++i) {
            auto *button = new THalvexButton(nullptr, panel);
            button->SetPosition(i);
            QObject::connect(button, &THalvexButton::OnClick, [this, i] { clicked.push_back(i); });
            buttons.push_back(button);
        }
        panel->adjustToButtons();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Every button is a shown widget exactly when some of it lies inside the panel, the holder
    // and the window, and none counts as hidden; at least one is of each kind.
    void expectShownWhereSeen() {
        const QRect seenArea = window.rect() & QRect(holder->pos(), holder->size()) &
                               QRect(panel->mapTo(&window, QPoint(0, 0)), panel->size());
        int seen = 0;
        for (THalvexButton *button : buttons) {
            const QRect place(button->mapTo(&window, QPoint(0, 0)), button->size());
            const bool inside = seenArea.intersects(place);
            EXPECT_EQ(button->isVisible(), inside) << "button at " << button->x();
            EXPECT_EQ(button->outOfView(), !inside) << "button at " << button->x();
            EXPECT_FALSE(button->isHiddenInRow());
            seen += inside ? 1 : 0;
        }
        EXPECT_GT(seen, 0);
        EXPECT_LT(seen, static_cast<int>(buttons.size()));
    }

    QWidget window;
    QWidget *holder = nullptr;
    TAddinPanel *panel = nullptr;
    std::vector<THalvexButton *> buttons;
    std::vector<int> clicked;
};

TEST_F(AddinPanelTest, ButtonsBroughtIntoViewShowAndClick) {
    const int last = buttons.back()->x() + buttons.back()->width();
    // The panel is sized from all its buttons, those out of view too.
    EXPECT_EQ(panel->width(), last);
    expectShownWhereSeen();

    struct Change {
        const char *what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"the window grows", [&] { window.resize(500, 60), holder->resize(500, 60); }},
        {"the panel moves left", [&] { panel->move(-400, 0); }},
        {"a widget it sits in moves", [&] { holder->move(-200, 0); }},
        {"the row moves with its first button", [&] { buttons[0]->SetLeft(300); }},
        {"the window shrinks", [&] { window.resize(120, 60); }},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.what);
        change.apply();
        QCoreApplication::processEvents();
        expectShownWhereSeen();
    }
    // A button that came into view takes a click where it shows, found there as a user's click
    // finds it.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i]->isVisible() && buttons[i]->mapTo(&window, QPoint(0, 0)).x() >= 0 &&
            buttons[i]->mapTo(holder, QPoint(0, 0)).x() >= 0) {
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                              buttons[i]->mapTo(&window, buttons[i]->rect().center()));
            EXPECT_EQ(clicked, std::vector<int>{static_cast<int>(i)});
            EXPECT_GT(i, 0u) << "the first button never left the view";
            break;
        }
    }
    EXPECT_EQ(clicked.size(), 1u);
}

// A button hidden on purpose stays hidden wherever it goes, and one shown on purpose is shown.
TEST_F(AddinPanelTest, HidingOrShowingOnPurposeOutlastsTheView) {
    THalvexButton *far = buttons.back();
    ASSERT_TRUE(far->outOfView());
    far->hide();
    EXPECT_TRUE(far->isHiddenInRow());
    THalvexButton *near = buttons.front();
    near->hide();
    panel->move(-far->x(), 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(far->isHiddenInRow());
    EXPECT_FALSE(far->isVisible());
    EXPECT_TRUE(near->isHiddenInRow());
    near->show();
    EXPECT_FALSE(near->isHiddenInRow());
    // Sized from the buttons not hidden on purpose: the last one is out.
    panel->adjustToButtons();
    EXPECT_EQ(panel->width(),
              buttons[buttons.size() - 2]->x() + buttons[buttons.size() - 2]->width());
}

} // namespace
