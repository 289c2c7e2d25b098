// The wizard by keyboard: Enter, Esc, the page-switching keys a page control would take,
// accelerators, F1 and the help button.
#include "WizardFormFixture.h"
#include "controls/HalvexEdit.h"
#include "controls/HalvexGroupBox.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

using namespace wizardtest;

namespace {

// Sends keystrokes to the wizard form and checks which button, page or help topic answers. A test
// moves to a page with walkTo, focuses a control, lets the key travel from there, then reads the
// form's state and the calls recorded in services. The key goes to QApplication::focusWidget() and
// not to the target, since a composite control can pass the focus to a child. The form's window
// must be active, or there is no focus widget to type into. Answers to input boxes are queued
// before the key that opens the box.
void pressOn(QWidget *target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    target->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Enter

struct EnterCase {
    // Becomes the last part of the test name, so labels must be unique within the suite and use
    // only letters, digits and underscores.
    const char *label;
    // Decides the route: from page 2 the interactive style goes on to page 3, while the simple
    // style skips to page 4.
    bool interactive;
    int page;
    const char *focus;
    int pageAfter;
};

// GoogleTest finds this overload by argument-dependent lookup; without it a failing case would be
// printed as raw bytes.
void PrintTo(const EnterCase &c, std::ostream *os) {
    *os << c.label;
}

class WizardEnter : public WizardForm, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(WizardEnter, PressesTheDefaultButtonFromAnyField) {
    const EnterCase &c = GetParam();
    // Without this click the form keeps its starting style, the simple one, which has no stop at
    // page 3.
    if (c.interactive)
        QTest::mouseClick(child<QRadioButton>("rbInteractive"), Qt::LeftButton);
    // A fatal assertion inside a helper ends just the helper. The wrapper ends the test too, so
    // the key is not sent on the wrong page.
    ASSERT_NO_FATAL_FAILURE(walkTo(c.page));
    pressOn(child(c.focus), Qt::Key_Return);
    EXPECT_EQ(form->activePageIndex(), c.pageAfter);
    EXPECT_TRUE(services.calls().empty()) << "no browse, no message";
}

// Both Menus cases press the same key on page 2: MenusEditSimple must land on 4 and
// MenusSpinEditInteractive on 3. The list and the check box are there because such controls handle
// some keys themselves and could swallow Enter.
INSTANTIATE_TEST_SUITE_P(
    Pages, WizardEnter,
    ::testing::Values(EnterCase{"StyleRadio", false, 0, "rbInteractive", 1},
                      EnterCase{"ButtonsEdit", false, 1, "Edit3", 2},
                      EnterCase{"ButtonsSpinEdit", false, 1, "SpinEdit1", 2},
                      EnterCase{"ButtonsList", false, 1, "lstButtons", 2},
                      EnterCase{"MenusEditSimple", false, 2, "Edit7", 4},
                      EnterCase{"MenusSpinEditInteractive", true, 2, "SpinEdit2", 3},
                      EnterCase{"AdvancedButtonEditWithoutUseEnter", true, 3, "edtSharedUnit", 4},
                      EnterCase{"AdvancedCheckBox", true, 3, "cbCreateShare", 4}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(WizardForm, EnterOnTheSettingsPageFinishes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_NO_FATAL_FAILURE(walkTo(WizardPage::Settings));
    // Full paths keep the written files inside the temporary folder, which is deleted when dir
    // goes out of scope.
    child<QLineEdit>("edtFileName")->setText(dir.filePath(QStringLiteral("Unit1.pas")));
    child<QLineEdit>("edtProjName")->setText(dir.filePath(QStringLiteral("Project1.dpr")));
    pressOn(child("edtClassName"), Qt::Key_Return);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Unit1.pas"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Project1.dpr"))));
}

// The button edits of the Settings page take Enter for their browse button on their own; on the
// form the dialog's default button sees Enter first, so Enter there finishes too.
TEST_F(WizardForm, EnterInTheSettingsButtonEditsPressesFinishNotBrowse) {
    for (const char *field : {"edtFileName", "edtProjName"}) {
        SCOPED_TRACE(field);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // GoogleTest has already run SetUp once, so the first pass throws away an unused form. On
        // the second pass the reset matters: the Accepted result left by edtFileName would
        // otherwise satisfy the check for edtProjName. The last form is left to the normal
        // TearDown.
        TearDown(); // a fresh form for each field
        SetUp();
        ASSERT_NO_FATAL_FAILURE(walkTo(WizardPage::Settings));
        child<QLineEdit>("edtFileName")->setText(dir.filePath(QStringLiteral("Unit1.pas")));
        child<QLineEdit>("edtProjName")->setText(dir.filePath(QStringLiteral("Project1.dpr")));
        pressOn(child(field), Qt::Key_Return);
        EXPECT_EQ(services.countOf(Kind::OpenFile), 0);
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Unit1.pas"))));
    }
}

TEST_F(WizardForm, AFocusedPushButtonTakesEnterForItself) {
    ASSERT_NO_FATAL_FAILURE(walkTo(WizardPage::Buttons));
    // Button3 opens its input box while the key is being handled, so the cancel must already be
    // waiting.
    services.pushInputCancel();
    pressOn(child("Button3"), Qt::Key_Return);
    EXPECT_EQ(services.countOf(Kind::InputBox), 1);
    EXPECT_EQ(form->activePage(), WizardPage::Buttons);

    pressOn(child("btnPrevious"), Qt::Key_Return);
    EXPECT_EQ(form->activePage(), WizardPage::Style);
    // Previous went out with the first page; Enter now walks on with Next.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(form->activePage(), WizardPage::Buttons);
}

TEST_F(WizardForm, ArrivingOnSettingsByKeyboardLeavesEnterWithFinish) {
    // The style is untouched, so the page after Menus is Settings and not Advanced.
    ASSERT_NO_FATAL_FAILURE(walkTo(WizardPage::Menus));
    // Next has the focus and is disabled on arrival; Enter must not fall on Previous.
    pressOn(child("btnNext"), Qt::Key_Return);
    ASSERT_EQ(form->activePage(), WizardPage::Settings);
    EXPECT_EQ(QApplication::focusWidget(), child("btnFinish"));
    EXPECT_TRUE(child<QPushButton>("btnFinish")->isDefault());
}

// ---------------------------------------------------------------------------------------------
// Keys that must not close or switch

TEST_F(WizardForm, EscDoesNothingAndOnlyCancelOrTheCloseBoxEndTheWizard) {
    ASSERT_NO_FATAL_FAILURE(walkTo(WizardPage::Buttons));
    pressOn(child("Edit3"), Qt::Key_Escape);
    // The first Esc starts at an edit, which might consume it; this one goes straight to the
    // dialog, where QDialog would by default reject and close.
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->activePage(), WizardPage::Buttons);

    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);

    form->show();
    // close() has already left Rejected behind. The -1 matches neither dialog code, so the
    // Rejected read below can only come from Cancel.
    form->setResult(-1);
    click("btnCancel");
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_TRUE(services.calls().empty()) << "no question on the way out";
}

TEST_F(WizardForm, PageSwitchingKeysOfAPageControlDoNotChangeThePage) {
    ASSERT_NO_FATAL_FAILURE(walkTo(WizardPage::Buttons));
    // Qt reports Shift+Tab as Key_Backtab, hence the separate key code for the backward switch.
    const std::pair<int, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Tab, Qt::ControlModifier},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_PageDown, Qt::ControlModifier},
        {Qt::Key_PageUp, Qt::ControlModifier},
    };
    for (const auto &[key, modifiers] : keys) {
        // The focus is set anew before both presses, because a key may have moved it. An edit and
        // a list are tried since they treat paging keys differently.
        pressOn(child("Edit3"), key, modifiers);
        pressOn(child("lstButtons"), key, modifiers);
        EXPECT_EQ(form->activePage(), WizardPage::Buttons) << key;
    }
}

TEST_F(WizardForm, AcceleratorsPressTheirControls) {
    // A mnemonic presses its button the way a click does, after the short pressed look.
    auto alt = [](Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
    };
    // Reads the page afresh on each poll of qWaitFor, which keeps events running until the
    // condition holds or its timeout ends.
    auto page = [this] { return form->activePage(); };

    // Interactive comes first because simple is the starting style: Alt+S would otherwise find
    // rbSimple checked already and prove nothing. The waits also keep the next accelerator from
    // arriving before the previous press has taken effect.
    alt(Qt::Key_I);
    EXPECT_TRUE(
        QTest::qWaitFor([this] { return child<QRadioButton>("rbInteractive")->isChecked(); }));
    alt(Qt::Key_S);
    EXPECT_TRUE(QTest::qWaitFor([this] { return child<QRadioButton>("rbSimple")->isChecked(); }));

    alt(Qt::Key_N);
    EXPECT_TRUE(QTest::qWaitFor([&] { return page() == WizardPage::Buttons; }));

    services.pushInputAnswer(QStringLiteral("btnOpen"));
    alt(Qt::Key_A);
    EXPECT_TRUE(QTest::qWaitFor([this] { return form->description().lstButtons.size() == 1; }));

    alt(Qt::Key_N);
    EXPECT_TRUE(QTest::qWaitFor([&] { return page() == WizardPage::Menus; }));
    // Alt+A now belongs to the Menus page's Add.
    services.pushInputAnswer(QStringLiteral("mnuFile"));
    alt(Qt::Key_A);
    EXPECT_TRUE(QTest::qWaitFor([this] { return form->description().lstMenus.size() == 1; }));
    // Still one button, so the second Alt+A did not reach the Add of the page that is now hidden.
    EXPECT_EQ(form->description().lstButtons.size(), 1u);

    alt(Qt::Key_P);
    EXPECT_TRUE(QTest::qWaitFor([&] { return page() == WizardPage::Buttons; }));
    EXPECT_FALSE(services.hadUnexpectedCalls());
}

// ---------------------------------------------------------------------------------------------
// Help

TEST_F(WizardForm, HelpButtonOpensTheActivePagesTopic) {
    // The interactive style brings all five pages into the route, so walkTo can also stop at page
    // 3.
    QTest::mouseClick(child<QRadioButton>("rbInteractive"), Qt::LeftButton);
    auto *help = previewButton("HalvexButton1");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->Position(), -1);
    EXPECT_EQ(help->geometry(), QRect(88, 272, 25, 25));
    // Indexed by page. The numbers are not evenly spaced: page 2 asks for 30, page 3 for 50.
    const int topics[] = {10, 20, 30, 50, 60};
    for (int page = 0; page < 5; ++page) {
        ASSERT_NO_FATAL_FAILURE(walkTo(page));
        QTest::mouseClick(help, Qt::LeftButton);
    }
    const auto asked = services.callsOf(Kind::ShowHelp);
    // Must be fatal, as the loop below indexes asked up to 4.
    ASSERT_EQ(asked.size(), 5u);
    for (int page = 0; page < 5; ++page) {
        EXPECT_EQ(asked[page].topic, topics[page]);
        EXPECT_EQ(asked[page].helpFile, QStringLiteral("tamlo.hlp"));
        EXPECT_EQ(asked[page].owner, form.get());
    }
    EXPECT_EQ(form->helpFile(), QStringLiteral("tamlo.hlp"));
}

struct F1Case {
    const char *label;
    int page;
    const char *focus;
    int topic; // 0: no help at all
};

void PrintTo(const F1Case &c, std::ostream *os) {
    *os << c.label;
}

class WizardF1 : public WizardForm, public ::testing::WithParamInterface<F1Case> {};

// F1 starts at the focused control and takes the first help number found on the way outwards.
// Edit3 on page 1 thus gives 20, the page's topic, while btnNext and btnCancel, which serve
// several pages, give none.
TEST_P(WizardF1, OpensTheNearestHelpNumber) {
    const F1Case &c = GetParam();
    QTest::mouseClick(child<QRadioButton>("rbInteractive"), Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(walkTo(c.page));
    // A disabled edit cannot take the focus, so without this step the edtPluginName case would
    // stop at the focus check below.
    if (WizardPage(c.page) == WizardPage::Advanced) {
        auto *box = child<halvex::THalvexCheckGroupBox>("cgbName");
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space); // enables edtPluginName
    }
    QWidget *target = child(c.focus);
    target->setFocus(Qt::OtherFocusReason);
    // Accepts focus on an inner child as well, as with a control built around an edit.
    ASSERT_TRUE(target->hasFocus() || target->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);

    const auto asked = services.callsOf(Kind::ShowHelp);
    if (c.topic == 0) {
        EXPECT_TRUE(asked.empty());
        return;
    }
    // Exactly one call: the key must not be answered again by an outer parent that has a number
    // too.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].topic, c.topic);
    EXPECT_EQ(asked[0].helpFile, QStringLiteral("tamlo.hlp"));
}

INSTANTIATE_TEST_SUITE_P(Controls, WizardF1,
                         ::testing::Values(F1Case{"StyleRadio", 0, "rbSimple", 10},
                                           F1Case{"ButtonsHintEdit", 1, "Edit3", 20},
                                           F1Case{"ButtonsSpinEdit", 1, "SpinEdit1", 20},
                                           F1Case{"MenusList", 2, "lstMenus", 30},
                                           F1Case{"AdvancedEditInsideCheckGroupBox", 3,
                                                  "edtPluginName", 50},
                                           F1Case{"SettingsButtonEdit", 4, "edtFileName", 60},
                                           F1Case{"NextButton", 1, "btnNext", 0},
                                           F1Case{"CancelButton", 2, "btnCancel", 0}),
                         [](const auto &info) { return std::string(info.param.label); });
