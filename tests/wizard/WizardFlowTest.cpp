// The walk over the pages with Previous and Next, the button states after every step, and the
// page checks that stop Next.
#include "WizardFormFixture.h"
#include "controls/HalvexEdit.h"
#include "controls/HalvexGroupBox.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <functional>

using namespace wizardtest;

namespace {

// Drives a shown wizard form with real button clicks and compares the result with tables written
// out by hand. One table lists whole walks, press by press, with the page and button states
// expected after each; the other lists a page, a change made on it, and the message Next must then
// raise, or none. Each row becomes a test of its own, with a fresh form and a fresh script of
// answers from the fixture. The plain tests at the end cover what a row cannot express: going back
// from a faulty page, leaving a page twice, and changing the style after moving on.
enum class Press { None, Next, Previous };

// Holds the state expected after the press has been handled. A walk begins with Press::None, so
// the start state is checked before anything is clicked.
struct Step {
    Press press;
    int page;
    bool previous, next, finish;
    const char *defaultButton;
};

// The interactive flag decides the route the steps must describe: without it the pages run 0, 1,
// 2, 4, with it page 3 comes in between.
struct Walk {
    const char *name;
    bool interactive;
    std::vector<Step> steps;
};

// Keeps test names readable where parameters are listed.
void PrintTo(const Walk &w, std::ostream *os) {
    *os << w.name;
}

// The expected states are written out per step rather than derived, so a wrong rule in the
// form cannot agree with itself here.
const Walk kWalks[] = {
    {"Simple",
     false,
     {
         {Press::None, 0, false, true, false, "btnNext"},
         {Press::Next, 1, true, true, false, "btnNext"},
         {Press::Next, 2, true, true, false, "btnNext"},
         {Press::Next, 4, true, false, true, "btnFinish"},
         {Press::Previous, 2, true, true, false, "btnNext"},
         {Press::Next, 4, true, false, true, "btnFinish"},
         {Press::Previous, 2, true, true, false, "btnNext"},
         {Press::Previous, 1, true, true, false, "btnNext"},
         {Press::Previous, 0, false, true, false, "btnNext"},
     }},
    {"Interactive",
     true,
     {
         {Press::None, 0, false, true, false, "btnNext"},
         {Press::Next, 1, true, true, false, "btnNext"},
         {Press::Next, 2, true, true, false, "btnNext"},
         {Press::Next, 3, true, true, false, "btnNext"},
         {Press::Next, 4, true, false, true, "btnFinish"},
         {Press::Previous, 3, true, true, false, "btnNext"},
         {Press::Previous, 2, true, true, false, "btnNext"},
         {Press::Previous, 1, true, true, false, "btnNext"},
         {Press::Previous, 0, false, true, false, "btnNext"},
     }},
};

} // namespace

class WizardWalk : public WizardForm, public ::testing::WithParamInterface<Walk> {};

TEST_P(WizardWalk, PagesButtonStatesAndDefaultAfterEveryStep) {
    const Walk &walk = GetParam();
    // The form starts with the simple style, so only the interactive walk has to choose one, and
    // it must do so while the first page is showing.
    if (walk.interactive)
        QTest::mouseClick(child<QRadioButton>("rbInteractive"), Qt::LeftButton);
    auto *previous = child<QPushButton>("btnPrevious");
    auto *next = child<QPushButton>("btnNext");
    auto *finish = child<QPushButton>("btnFinish");

    for (size_t i = 0; i < walk.steps.size(); ++i) {
        const Step &step = walk.steps[i];
        if (step.press == Press::Next)
            click("btnNext");
        else if (step.press == Press::Previous)
            click("btnPrevious");
        // Added to every failure in this round. Steps count from zero and step 0 presses nothing,
        // so "Simple step 3" is the third Next, which jumps from page 2 to page 4.
        SCOPED_TRACE(testing::Message() << walk.name << " step " << i);
        EXPECT_EQ(form->activePageIndex(), step.page);
        EXPECT_EQ(previous->isEnabled(), step.previous);
        EXPECT_EQ(next->isEnabled(), step.next);
        EXPECT_EQ(finish->isEnabled(), step.finish);
        // Exactly one of Next and Finish is the default button, whatever has the focus.
        const bool finishDefault = std::string(step.defaultButton) == "btnFinish";
        EXPECT_EQ(finish->isDefault(), finishDefault);
        EXPECT_EQ(next->isDefault(), !finishDefault);
        EXPECT_FALSE(previous->isDefault());
    }
    // The start answers pass every page check met on the way, so a walk that changes no field must
    // not raise a message box.
    EXPECT_TRUE(messages().empty());
}

// The row's name becomes the end of the test name, so it must be unique in the table and made of
// characters GoogleTest accepts, which rules out spaces.
INSTANTIATE_TEST_SUITE_P(BothStyles, WizardWalk, ::testing::ValuesIn(kWalks),
                         [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------

class WizardCheck;

namespace {

// The fixture takes this struct as its parameter type while prepare takes the fixture, hence the
// forward declaration of WizardCheck above.
struct CheckCase {
    const char *name;
    bool interactive;
    int page; // the page whose Next is pressed
    std::function<void(WizardCheck &)> prepare;
    const char *message; // nullptr: Next passes
};

// Has to live in the namespace of CheckCase, because GoogleTest finds it through the argument's
// type.
void PrintTo(const CheckCase &c, std::ostream *os) {
    *os << c.name;
}

} // namespace

// The prepare functions are lambdas outside the class and cannot reach the fixture's protected
// members, so the using declarations make the needed ones public here.
class WizardCheck : public WizardForm, public ::testing::WithParamInterface<CheckCase> {
public:
    // The prepare steps reach into the fixture through these.
    using WizardForm::addButton;
    using WizardForm::addMenu;
    using WizardForm::child;
    using WizardForm::clickEntry;
    using WizardForm::services;
    // The Yes must be queued first, because the question is asked and answered within the click.
    // The question is itself a message box, which is why the test clears the recorded calls after
    // prepare.
    void pressDeleteButtonConfirmed() {
        services.pushMessageBoxResult(halvex::id::YES);
        click("Button4");
    }
};

namespace {

// Deletes with a key press instead of clear(), so that the edit reports the change as typed by the
// user.
void clearText(QLineEdit *edit) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
}

// Space toggles the box, so the key is sent only when the state differs; otherwise a box already
// in the wanted state would be switched away from it.
void checkBox(halvex::THalvexCheckGroupBox *box, bool checked) {
    box->setFocus();
    if (box->Checked() != checked)
        QTest::keyClick(box, Qt::Key_Space);
}

const CheckCase kChecks[] = {
    {"NoButtonsPass", false, 1, [](WizardCheck &) {}, nullptr},
    {"ToolbarClearedByDelete", false, 1,
     [](WizardCheck &w) {
         // Takes its toolbar from Edit2, which starts as "Standard Toolbar", so this button alone
         // would pass.
         w.addButton("btnOne");
         ASSERT_NO_FATAL_FAILURE(w.clickEntry("lstButtons", 0));
         w.pressDeleteButtonConfirmed();
         // Edit2 was cleared by the deletion, so the next button gets no toolbar.
         w.addButton("btnTwo");
     },
     "All Buttons must belong to a toolbar."},
    {"ButtonsWithToolbarPass", false, 1,
     [](WizardCheck &w) {
         w.addButton("btnOne");
         w.addButton("btnTwo");
     },
     nullptr},
    {"MenuNameOfThreeCharacters", false, 2, [](WizardCheck &w) { w.addMenu("MNU"); },
     "All Menu's must have a caption."},
    {"FirstFaultyMenuWins", false, 2,
     [](WizardCheck &w) {
         w.addMenu("abc");     // empty caption
         w.addMenu("mnuFile"); // about to lose its name
         // Row 1 must be selected before Edit7 is cleared, since the edit works on the selected
         // entry. The nameless row 1 would raise the name message, so getting the caption message
         // shows that row 0 was judged first.
         ASSERT_NO_FATAL_FAILURE(w.clickEntry("lstMenus", 1));
         clearText(w.child<QLineEdit>("Edit7"));
     },
     "All Menu's must have a caption."},
    {"MenuWithoutName", false, 2,
     [](WizardCheck &w) {
         w.addMenu("mnuFile");
         ASSERT_NO_FATAL_FAILURE(w.clickEntry("lstMenus", 0));
         clearText(w.child<QLineEdit>("Edit7"));
     },
     "All Menu's must have a name."},
    {"SharedUnitClearedWithoutCreateShare", true, 3,
     [](WizardCheck &w) {
         // Pins the precondition: the file name is required even though no shared unit is to be
         // created.
         ASSERT_FALSE(w.child<QCheckBox>("cbCreateShare")->isChecked());
         clearText(w.child<QLineEdit>("edtSharedUnit"));
     },
     "You must specify a shared unit filename."},
    {"NoClientClass", true, 3,
     [](WizardCheck &w) { clearText(w.child<QLineEdit>("edtSharedClientClass")); },
     "You must specify the Shared Client Class name."},
    {"EmptyServerClassPasses", true, 3,
     [](WizardCheck &w) { clearText(w.child<QLineEdit>("edtSharedServer")); }, nullptr},
    {"NameSupportWithoutName", true, 3,
     [](WizardCheck &w) {
         // The box must be checked first, because its edit is disabled until then and would ignore
         // the Delete key.
         checkBox(w.child<halvex::THalvexCheckGroupBox>("cgbName"), true);
         clearText(w.child<QLineEdit>("edtPluginName"));
     },
     "You must specify a Plugin Name."},
    {"VersionZeroChecked", true, 3,
     [](WizardCheck &w) {
         checkBox(w.child<halvex::THalvexCheckGroupBox>("cgbVersion"), true);
         w.child<QSpinBox>("SpinEdit3")->setValue(0);
     },
     "Version must be greater than 0."},
    {"VersionZeroUncheckedPasses", true, 3,
     [](WizardCheck &w) {
         // The zero is entered while the box is on and the box is then turned off: a version that
         // is not used must not stop Next.
         auto *box = w.child<halvex::THalvexCheckGroupBox>("cgbVersion");
         checkBox(box, true);
         w.child<QSpinBox>("SpinEdit3")->setValue(0);
         checkBox(box, false);
     },
     nullptr},
};

} // namespace

TEST_P(WizardCheck, NextStopsWithTheFirstFailingTest) {
    const CheckCase &c = GetParam();
    // Page 3 lies only on the interactive route. Without this choice walkTo(3) would go 0, 1, 2, 4
    // and fail there, as Next is disabled on the last page.
    if (c.interactive)
        QTest::mouseClick(child<QRadioButton>("rbInteractive"), Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(walkTo(c.page));
    c.prepare(*this);
    // An ASSERT that fails inside prepare leaves only the lambda, so the test has to ask for the
    // failure and stop itself.
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(services.hadUnexpectedCalls());
    // Drops what prepare caused, such as the delete confirmation, so that messages() holds only
    // what Next raises.
    services.clearCalls();

    click("btnNext");

    const auto shown = messages();
    if (!c.message) {
        EXPECT_TRUE(shown.empty());
        // The second argument is true for the simple route: page 2 would lead to 4 with it and to
        // 3 without it.
        EXPECT_EQ(form->activePage(), halvex::nextPage(WizardPage(c.page), !c.interactive));
        return;
    }
    // Exactly one message means the checks stopped at the first failure. It is an ASSERT because
    // the lines below read element 0.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QString::fromLatin1(c.message));
    EXPECT_EQ(shown[0].caption, TPluginWizard::applicationTitle());
    EXPECT_EQ(shown[0].flags, halvex::mb::OK | halvex::mb::ICONERROR);
    EXPECT_EQ(shown[0].owner, form.get());
    EXPECT_EQ(form->activePageIndex(), c.page);
    EXPECT_TRUE(child<QPushButton>("btnNext")->isDefault());
    // The click gave btnNext the focus; a failed check leaves it there.
    EXPECT_EQ(QApplication::focusWidget(), child<QPushButton>("btnNext"));
}

INSTANTIATE_TEST_SUITE_P(Pages, WizardCheck, ::testing::ValuesIn(kChecks),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(WizardForm, PreviousLeavesAFaultyPageWithoutACheck) {
    ASSERT_NO_FATAL_FAILURE(walkTo(WizardPage::Menus));
    addMenu(QStringLiteral("abc")); // would fail the Menus check
    click("btnPrevious");
    EXPECT_EQ(form->activePage(), WizardPage::Buttons);
    EXPECT_TRUE(messages().empty());
}

TEST_F(WizardForm, ACheckRunsAgainWhenItsPageIsLeftAgain) {
    ASSERT_NO_FATAL_FAILURE(walkTo(WizardPage::Menus));
    addMenu(QStringLiteral("mnuFile"));
    // Passes the Menus check once with a good entry, so a form that remembered this result would
    // be caught below.
    ASSERT_NO_FATAL_FAILURE(walkTo(WizardPage::Settings));
    click("btnPrevious");
    // Back on Menus, the entry loses its caption; leaving the page checks it again.
    ASSERT_NO_FATAL_FAILURE(clickEntry("lstMenus", 0));
    child<QLineEdit>("Edit6")->clear();
    click("btnNext");
    EXPECT_EQ(form->activePage(), WizardPage::Menus);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("All Menu's must have a caption."));
}

TEST_F(WizardForm, StyleDecidesTheRouteWhenChangedOnTheFirstPage) {
    ASSERT_NO_FATAL_FAILURE(walkTo(WizardPage::Buttons));
    click("btnPrevious");
    QTest::mouseClick(child<QRadioButton>("rbInteractive"), Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(walkTo(WizardPage::Menus));
    // Menus is where the routes part: the simple style would go on to Settings, the newly chosen
    // one to Advanced.
    click("btnNext");
    EXPECT_EQ(form->activePage(), WizardPage::Advanced);
}
