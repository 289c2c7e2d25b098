// The form itself: window, controls in their places, start state, component names, browsing,
// Finish's failures and the guard around every handler.
#include "WizardFormFixture.h"
#include "addin/AddinManager.h"
#include "addin/AddinRegistry.h"
#include "addin/ToolServices.h"
#include "controls/HalvexEdit.h"
#include "controls/HalvexGroupBox.h"
#include "generator/Checks.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <climits>
#include <set>
#include <span>
#include <stdexcept>
#include <string>

using namespace wizardtest;

// Compares a real form with literal values: where its controls sit, what they hold at the start,
// what they report after mouse and key events, and which files Finish leaves behind. Layout tests
// loop over tables of name, parent and rectangle; behaviour tests act on a control and then read
// the controls, description() or the calls recorded by the scripted services. An answer must be
// queued before the click that needs it, because the modal call happens within the click. Tests
// that press Finish use temporary directories. The last two tests do without the fixture, one
// because its services must throw, the other because it reads only a static title.
TEST_F(WizardForm, WindowIsAFixedDialogWithACloseBoxOnly) {
    EXPECT_EQ(form->objectName(), QStringLiteral("PluginWizard"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Halvex Addin Manager Plugin Wizard"));
    EXPECT_EQ(form->size(), QSize(441, 304));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);

    auto *memo = child<QPlainTextEdit>("Memo1");
    EXPECT_EQ(memo->geometry(), QRect(8, 312, 425, 201));
    // The memo starts at y = 312 and the form is 304 high, so it lies wholly below the visible
    // area.
    EXPECT_FALSE(form->rect().intersects(memo->geometry())) << "never visible";
    // Tab must not reach it, or the focus would vanish into a control nobody can see.
    EXPECT_FALSE(memo->focusPolicy() & Qt::TabFocus);
    // This start text matters later: the Finish tests compare against it to tell whether any text
    // was generated.
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Memo1"));
}

TEST_F(WizardForm, PagesInOrderWithTheirHelpNumbers) {
    auto *pages = child<QStackedWidget>("PageControl");
    EXPECT_EQ(pages->geometry(), QRect(8, 8, 425, 257));
    EXPECT_EQ(TPluginWizard::helpContextOf(pages), 20);
    const char *names[] = {"pgStyle", "pgButtons", "pgMenus", "pgAdvanced", "pgSettings"};
    const int help[] = {10, 20, 30, 50, 60};
    ASSERT_EQ(pages->count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(pages->widget(i)->objectName(), QString::fromLatin1(names[i]));
        EXPECT_EQ(TPluginWizard::helpContextOf(pages->widget(i)), help[i]);
        // Each page is made current before it is measured, so the geometry read is that of a page
        // being shown.
        form->setActivePage(WizardPage(i));
        // The page area leaves a margin of 4 pixels on each side: 425 - 8 = 417 wide and 257 - 8 =
        // 249 high.
        EXPECT_EQ(pages->currentWidget()->geometry(), QRect(4, 4, 417, 249)) << names[i];
    }
    // A control without a help number of its own reports 0, not the number of another control.
    EXPECT_EQ(TPluginWizard::helpContextOf(child("btnNext")), 0);
}

// The bounds are in the parent's coordinates, so moving a parent leaves its children's rows valid.
// The label table uses only the top left corner and leaves the size at 0, as label sizes depend on
// the font.
struct Placed {
    const char *name;
    const char *parent;
    QRect bounds;
};

// Every control with given bounds, in its parent.
const Placed kPlaced[] = {
    {"btnPrevious", "PluginWizard", {120, 272, 75, 25}},
    {"btnNext", "PluginWizard", {200, 272, 75, 25}},
    {"btnFinish", "PluginWizard", {280, 272, 75, 25}},
    {"btnCancel", "PluginWizard", {360, 272, 75, 25}},
    {"rbSimple", "pgStyle", {8, 48, 113, 17}},
    {"rbInteractive", "pgStyle", {8, 80, 113, 17}},
    {"ControlBar1", "pgButtons", {0, 0, 417, 30}},
    {"Panel1", "ControlBar1", {11, 2, 6, 22}},
    {"lstButtons", "pgButtons", {0, 56, 153, 153}},
    {"Button3", "pgButtons", {0, 216, 75, 25}},
    {"Button4", "pgButtons", {80, 216, 75, 25}},
    {"Edit1", "pgButtons", {176, 56, 121, 21}},
    {"SpinEdit1", "pgButtons", {304, 56, 105, 22}},
    {"Edit3", "pgButtons", {176, 104, 233, 21}},
    {"Edit2", "pgButtons", {176, 152, 233, 21}},
    {"lstMenus", "pgMenus", {0, 24, 153, 185}},
    {"Button7", "pgMenus", {0, 216, 75, 25}},
    {"Button8", "pgMenus", {80, 216, 75, 25}},
    {"Edit6", "pgMenus", {176, 24, 121, 21}},
    {"SpinEdit2", "pgMenus", {304, 24, 105, 22}},
    {"Edit7", "pgMenus", {176, 72, 233, 21}},
    {"Edit5", "pgMenus", {176, 120, 233, 21}},
    {"Edit4", "pgMenus", {176, 168, 233, 21}},
    {"edtSharedUnit", "pgAdvanced", {8, 24, 401, 21}},
    {"cbCreateShare", "pgAdvanced", {8, 56, 121, 17}},
    {"edtSharedClientClass", "pgAdvanced", {8, 96, 193, 21}},
    {"edtSharedServer", "pgAdvanced", {216, 96, 193, 21}},
    {"cgbName", "pgAdvanced", {8, 136, 193, 73}},
    {"edtPluginName", "cgbName", {8, 40, 177, 21}},
    {"cgbVersion", "pgAdvanced", {216, 136, 193, 73}},
    {"SpinEdit3", "cgbVersion", {8, 40, 177, 22}},
    {"edtClassName", "pgSettings", {8, 24, 145, 21}},
    {"edtFileName", "pgSettings", {8, 80, 401, 21}},
    {"edtProjName", "pgSettings", {8, 128, 401, 21}},
};

// Labels: their place, and their text must fit.
const Placed kLabels[] = {
    {"Label3", "pgStyle", {8, 16, 0, 0}},       {"Label2", "pgButtons", {0, 40, 0, 0}},
    {"Label4", "pgButtons", {176, 40, 0, 0}},   {"Label5", "pgButtons", {304, 40, 0, 0}},
    {"Label7", "pgButtons", {176, 88, 0, 0}},   {"Label6", "pgButtons", {176, 136, 0, 0}},
    {"Label1", "pgMenus", {0, 8, 0, 0}},        {"Label10", "pgMenus", {176, 8, 0, 0}},
    {"Label11", "pgMenus", {304, 8, 0, 0}},     {"Label12", "pgMenus", {176, 56, 0, 0}},
    {"Label9", "pgMenus", {176, 104, 0, 0}},    {"Label8", "pgMenus", {176, 152, 0, 0}},
    {"Label17", "pgAdvanced", {8, 8, 0, 0}},    {"Label18", "pgAdvanced", {8, 80, 0, 0}},
    {"Label20", "pgAdvanced", {216, 80, 0, 0}}, {"Label15", "cgbName", {8, 24, 0, 0}},
    {"Label16", "cgbVersion", {8, 24, 0, 0}},   {"Label14", "pgSettings", {8, 8, 0, 0}},
    {"Label13", "pgSettings", {8, 64, 0, 0}},   {"Label19", "pgSettings", {8, 112, 0, 0}},
};

TEST_F(WizardForm, EveryControlInItsPlace) {
    for (const Placed &p : kPlaced) {
        QWidget *w = child(p.name);
        // child() has already recorded a failure for a missing control. Skipping it avoids a null
        // pointer and still lets the other rows be checked.
        if (!w)
            continue;
        EXPECT_EQ(w->geometry(), p.bounds) << p.name;
        EXPECT_EQ(w->parentWidget()->objectName(), QString::fromLatin1(p.parent)) << p.name;
    }
}

TEST_F(WizardForm, LabelsSitInPlaceAndShowTheirWholeText) {
    for (const Placed &p : kLabels) {
        auto *l = child<QLabel>(p.name);
        if (!l)
            continue;
        EXPECT_EQ(l->pos(), p.bounds.topLeft()) << p.name;
        EXPECT_EQ(l->parentWidget()->objectName(), QString::fromLatin1(p.parent)) << p.name;
        // Measured with the label's own font, so the test holds whatever font the platform
        // supplies, as long as the label grows with its text.
        const QSize needed = l->fontMetrics().size(Qt::TextSingleLine, l->text());
        EXPECT_GE(l->width(), needed.width()) << p.name;
        EXPECT_GE(l->height(), needed.height()) << p.name;
        EXPECT_LE(l->geometry().right(), l->parentWidget()->width()) << p.name;
    }
    // Captions of the fixed-size buttons and boxes fit too.
    for (const char *name : {"Button3", "Button4", "Button7", "Button8", "btnPrevious"}) {
        auto *b = child<QPushButton>(name);
        // The ampersand marks the shortcut letter and is not drawn, so it must not count towards
        // the width.
        const QString shown = QString(b->text()).remove(QLatin1Char('&'));
        // Inside the button's two-pixel frame on both sides.
        EXPECT_LE(b->fontMetrics().horizontalAdvance(shown) + 4, b->width()) << name;
    }
    auto *share = child<QCheckBox>("cbCreateShare");
    // The size hint covers the tick box as well as the text, so it is compared with the full
    // width.
    EXPECT_LE(share->sizeHint().width(), share->width());
}

TEST_F(WizardForm, StartsOnTheStylePageWithTheDefaultAnswers) {
    EXPECT_EQ(form->activePage(), WizardPage::Style);
    const halvex::PluginDescription d = form->description();
    // A description built without a form. Comparing with it below ties the edit's start text to
    // the default that code without a form would get.
    const halvex::PluginDescription defaults;
    EXPECT_EQ(d.style, halvex::PluginStyle::Simple);
    EXPECT_TRUE(d.lstButtons.empty());
    EXPECT_TRUE(d.lstMenus.empty());
    EXPECT_EQ(d.edtSharedUnit, "Shared.pas");
    EXPECT_FALSE(d.cbCreateShare);
    EXPECT_EQ(d.edtSharedClientClass, "TClientShared");
    EXPECT_EQ(d.edtSharedServer, "TServerShared");
    EXPECT_FALSE(d.cgbName);
    EXPECT_EQ(d.edtPluginName, "Plugin");
    EXPECT_FALSE(d.cgbVersion);
    EXPECT_EQ(d.SpinEdit3, 1);
    EXPECT_EQ(d.edtClassName, "TNewPlugin");
    EXPECT_EQ(d.edtFileName, "ClientPlugin1.pas");
    EXPECT_EQ(d.edtProjName, "Project1.dpr");
    EXPECT_EQ(d.edtFileName, defaults.edtFileName);
    // The unit name can also be read directly from the form and must agree with the description.
    EXPECT_EQ(form->unitFileName(), QStringLiteral("ClientPlugin1.pas"));

    EXPECT_EQ(child<QLineEdit>("Edit2")->text(), QStringLiteral("Standard Toolbar"));
    EXPECT_FALSE(child<halvex::THalvexButtonEdit>("edtSharedUnit")->UseEnter());
    EXPECT_TRUE(child<halvex::THalvexButtonEdit>("edtFileName")->UseEnter());
    EXPECT_TRUE(child<halvex::THalvexButtonEdit>("edtProjName")->UseEnter());
    // Spin edits with limits 0 and 0 take every integer; the version 0 to 30.
    for (const char *name : {"SpinEdit1", "SpinEdit2"}) {
        EXPECT_EQ(child<QSpinBox>(name)->minimum(), INT_MIN) << name;
        EXPECT_EQ(child<QSpinBox>(name)->maximum(), INT_MAX) << name;
    }
    // Zero can be entered although the page check refuses it while the version box is checked, so
    // that check has a case to catch.
    EXPECT_EQ(child<QSpinBox>("SpinEdit3")->minimum(), 0);
    EXPECT_EQ(child<QSpinBox>("SpinEdit3")->maximum(), 30);
}

TEST_F(WizardForm, CheckGroupBoxesEnableTheirFieldsOnlyWhileChecked) {
    // Advanced is only on the interactive route; with the simple style walkTo would run past it
    // and fail on the last page.
    QTest::mouseClick(child<QRadioButton>("rbInteractive"), Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(walkTo(WizardPage::Advanced));
    auto *box = child<halvex::THalvexCheckGroupBox>("cgbName");
    auto *name = child<QLineEdit>("edtPluginName");
    EXPECT_TRUE(box->AutoDisable());
    EXPECT_FALSE(name->isEnabled());
    EXPECT_FALSE(child("Label15")->isEnabled());
    EXPECT_FALSE(child("SpinEdit3")->isEnabled());
    // Qt drops key events sent to a disabled widget, so the text must stay as it was. This tests
    // the effect as well as the flag.
    QTest::keyClicks(name, QStringLiteral("X"));
    EXPECT_EQ(name->text(), QStringLiteral("Plugin"));

    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_TRUE(form->description().cgbName);
    EXPECT_TRUE(name->isEnabled());
    EXPECT_TRUE(child("Label15")->isEnabled());
    name->setFocus();
    // Puts the cursor behind the last character without selecting anything, so that the typed X is
    // appended and does not replace the text.
    name->end(false);
    QTest::keyClicks(name, QStringLiteral("X"));
    // Read through description() to show that typed text reaches the answers, not just the edit.
    EXPECT_EQ(form->description().edtPluginName, "PluginX");
    EXPECT_FALSE(child("SpinEdit3")->isEnabled()) << "the other box is independent";
}

TEST_F(WizardForm, TabWalksEachPageInItsOwnOrder) {
    // The pages are listed in walking order, because walkTo only moves forward. Disabled buttons
    // take no focus, so Finish is missing from the first two lists and Next from the Settings
    // list.
    const std::vector<std::pair<WizardPage, std::vector<const char *>>> orders = {
        {WizardPage::Buttons,
         {"Button3", "Button4", "lstButtons", "Edit1", "SpinEdit1", "Edit3", "Edit2", "btnNext",
          "btnPrevious", "btnCancel"}},
        {WizardPage::Advanced,
         {"edtSharedUnit", "edtSharedClientClass", "cgbName", "cgbVersion", "edtSharedServer",
          "cbCreateShare", "btnNext", "btnPrevious", "btnCancel"}},
        {WizardPage::Settings,
         {"edtFileName", "edtClassName", "edtProjName", "btnPrevious", "btnFinish", "btnCancel"}},
    };
    QTest::mouseClick(child<QRadioButton>("rbInteractive"), Qt::LeftButton);
    for (const auto &[page, order] : orders) {
        ASSERT_NO_FATAL_FAILURE(walkTo(page));
        // The first name is only the starting point, which is why the loop begins at 1: each Tab
        // must lead from entry i - 1 to entry i.
        child(order.front())->setFocus(Qt::TabFocusReason);
        for (size_t i = 1; i < order.size(); ++i) {
            // The key goes to whatever has the focus now, so one wrong stop also shifts the stops
            // after it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *focus = QApplication::focusWidget();
            // A spin edit's focus sits in its inner line edit.
            QWidget *control = qobject_cast<QSpinBox *>(focus ? focus->parentWidget() : nullptr)
                                   ? focus->parentWidget()
                                   : focus;
            // Stops here if the focus was lost, since the next line reads the control's name.
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(control->objectName(), QString::fromLatin1(order[i]))
                << testing::PrintToString(page) << " after " << order[i - 1];
        }
    }
}

TEST_F(WizardForm, CarriesAnIdleAddinManager) {
    // The form holds a real manager that it never calls: control-bar style and nothing set, so
    // loading wrapped nothing and it keeps only its tool services until the form goes.
    auto *manager =
        dynamic_cast<halvex::THalvexAddinManager *>(form->FindComponent("HalvexAddinManager1"));
    // The cast gives null both for a missing component and for one of another type, so this line
    // covers the two cases.
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->Owner(), form.get());
    EXPECT_EQ(manager->ToolBarStyle(), halvex::tbsControlBar);
    EXPECT_EQ(manager->Menu(), nullptr);
    EXPECT_EQ(manager->ImageList(), nullptr);
    EXPECT_EQ(manager->ControlBar(), nullptr);
    ASSERT_EQ(manager->registry().interfaces().size(), 1u);
    // Both sides are compared as interface pointers, so this asks for the very same object, not
    // just an equal one.
    EXPECT_EQ(manager->registry().interfaces()[0],
              static_cast<THInterface *>(manager->ToolServices()));
    EXPECT_TRUE(manager->AddinList().empty());
}

TEST_F(WizardForm, EveryWidgetAndOwnedComponentNameIsTaken) {
    // The two components without a widget of their own are owned and named.
    EXPECT_NE(form->FindComponent("od"), nullptr);
    // Spelled in capitals on purpose: the lookup must ignore case, as component names do in
    // Pascal.
    EXPECT_NE(form->FindComponent("HALVEXADDINMANAGER1"), nullptr);
    EXPECT_NE(form->FindComponent("HalvexButton1"), nullptr);
    // The list mixes widgets with the owned component "od", as both kinds take up a name. "label3"
    // stands for Label3 and shows that case does not matter here either.
    for (const char *name : {"Memo1", "label3", "PageControl", "pgSettings", "SpinEdit3", "od",
                             "edtPluginName", "ControlBar1", "Panel1", "btnFinish"})
        EXPECT_TRUE(form->isNameInUse(name, nullptr)) << name;
    // Names that nothing on the form uses must stay free. The form has Edit1 to Edit7, so Edit8 is
    // the first free one in that row.
    for (const char *name : {"btnOpen", "Edit8", "mnuFile"})
        EXPECT_FALSE(form->isNameInUse(name, nullptr)) << name;
}

// The command line refuses button names as the editor does, without a form to ask: the names
// it knows for the form's are the form's own (Qt's internal children aside).
TEST_F(WizardForm, TheGeneratorKnowsEveryNameOfTheForm) {
    // A set, because an object may turn up both as an owned component and as a Qt child, and must
    // count once.
    std::set<std::string> names;
    for (int i = 0; i < form->ComponentCount(); ++i)
        names.insert(form->Components(i)->Name());
    // findChildren searches the whole tree, so controls nested in pages and group boxes are
    // collected too.
    for (const QObject *child : form->findChildren<QObject *>()) {
        if (!child->objectName().startsWith(QStringLiteral("qt_")))
            names.insert(child->objectName().toStdString());
    }
    // Objects without a name all add the same empty string, which is not a name to be refused.
    names.erase("");
    const std::span<const std::string_view> listed = halvex::wizardFormNames();
    // Equality fails in both directions: for a control missing from the generator's list and for a
    // listed name the form no longer has. Adding, renaming or removing a named control therefore
    // means updating wizardFormNames() as well.
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), names);
}

// ---------------------------------------------------------------------------------------------
// Browsing

struct BrowseCase {
    // Also serves as the test's name, so an edit can be listed only once.
    const char *edit;
    int page;
    const char *extension;
    const char *filter;
    // Expected in the edit before browsing and as the file name handed to the dialog.
    const char *startText;
};

void PrintTo(const BrowseCase &c, std::ostream *os) {
    *os << c.edit;
}

class WizardBrowse : public WizardForm, public ::testing::WithParamInterface<BrowseCase> {};

TEST_P(WizardBrowse, FillsTheEditWithTheChosenPathAndCancelChangesNothing) {
    const BrowseCase &c = GetParam();
    // The shared unit edit is on page 3, which only the interactive route visits; page 4 is
    // reached either way.
    QTest::mouseClick(child<QRadioButton>("rbInteractive"), Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(walkTo(c.page));
    auto *edit = child<halvex::THalvexButtonEdit>(c.edit);
    // The browse button is part of the edit and not a widget of its own, so the click needs a
    // position inside it. A click elsewhere would only place the cursor.
    const QPoint onButton = edit->buttonRect().center();

    // Cancel comes first, while the edit still holds its start text. The second dialog is then
    // opened with that same text, which is why both recorded requests are compared with startText
    // below.
    services.pushOpenFileCancel();
    QTest::mouseClick(edit, Qt::LeftButton, {}, onButton);
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.startText));

    // The path need not exist, since the scripted dialog only hands it back. Building it from the
    // root gives an absolute path on every platform.
    const QString chosen = QDir::root().absoluteFilePath(QStringLiteral("work/pick/Chosen.x"));
    services.pushOpenFile(chosen);
    QTest::mouseClick(edit, Qt::LeftButton, {}, onButton);
    EXPECT_EQ(edit->text(), chosen);

    const auto browsed = services.callsOf(Kind::OpenFile);
    // One call for the cancelled dialog and one for the accepted one; a click that missed the
    // button would show up here.
    ASSERT_EQ(browsed.size(), 2u);
    for (const auto &call : browsed) {
        EXPECT_EQ(call.request.defaultExtension, QString::fromLatin1(c.extension));
        EXPECT_EQ(call.request.filter, QString::fromLatin1(c.filter));
        EXPECT_EQ(call.request.fileName, QString::fromLatin1(c.startText));
        EXPECT_EQ(call.owner, form.get());
    }
    // The shared dialog keeps what it was last given.
    auto *od = dynamic_cast<TOpenDialog *>(form->FindComponent("od"));
    ASSERT_NE(od, nullptr);
    // The dialog now holds the answer, while the recorded requests above still show the start text
    // it was opened with.
    EXPECT_EQ(od->request.fileName, chosen);
    EXPECT_EQ(od->request.filter, QString::fromLatin1(c.filter));
}

INSTANTIATE_TEST_SUITE_P(
    Edits, WizardBrowse,
    ::testing::Values(BrowseCase{"edtFileName", 4, "pas", "Pascal File|*.pas", "ClientPlugin1.pas"},
                      BrowseCase{"edtSharedUnit", 3, "pas", "Pascal File|*.pas", "Shared.pas"},
                      BrowseCase{"edtProjName", 4, "dpr", "Delphi Project|*.dpr", "Project1.dpr"}),
    [](const auto &info) { return std::string(info.param.edit); });

// ---------------------------------------------------------------------------------------------
// Finish failures and the guard

TEST_F(WizardForm, FinishWithoutAUnitNameStopsBeforeWritingAnything) {
    // Removed with its contents when the test ends, even if an ASSERT leaves early.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_NO_FATAL_FAILURE(walkTo(WizardPage::Settings));
    child<QLineEdit>("edtFileName")->clear();
    // The project path is a good one, so the empty unit name is the only fault. Had the project
    // been written before the check, the file would turn up in this directory.
    child<QLineEdit>("edtProjName")->setText(dir.filePath(QStringLiteral("P.dpr")));
    click("btnFinish");
    const auto shown = messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Please select a valid file name."));
    EXPECT_EQ(shown[0].flags, halvex::mb::OK | halvex::mb::ICONERROR);
    EXPECT_EQ(shown[0].owner, form.get());
    EXPECT_TRUE(form->isVisible());
    // The dialog must not count as accepted, or its caller would take the failed run for a
    // finished one.
    EXPECT_NE(form->result(), QDialog::Accepted);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    // The start text is still there, so Finish stopped before generating anything, not just before
    // writing.
    EXPECT_EQ(child<QPlainTextEdit>("Memo1")->toPlainText(), QStringLiteral("Memo1"));
}

TEST_F(WizardForm, AFailedWriteIsReportedAndTheWizardStaysOpenForAnotherTry) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_NO_FATAL_FAILURE(walkTo(WizardPage::Settings));
    // The unit goes into a directory that exists and the project into one that does not, so the
    // first write succeeds and the second fails.
    const QString unit = dir.filePath(QStringLiteral("Unit1.pas"));
    const QString project = dir.filePath(QStringLiteral("missing/Project1.dpr"));
    child<QLineEdit>("edtFileName")->setText(unit);
    child<QLineEdit>("edtProjName")->setText(project);
    click("btnFinish");

    const auto shown = messages();
    ASSERT_EQ(shown.size(), 1u);
    // The message as it stands, then the system's reason on a line of its own.
    const QStringList lines = shown[0].text.split(QLatin1Char('\n'));
    // Must hold before the two lines are read by index.
    ASSERT_EQ(lines.size(), 2) << shown[0].text.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Cannot create file ") + project);
    // The system's wording differs between platforms, so the test only asks that there is some.
    EXPECT_FALSE(lines[1].isEmpty());
    EXPECT_EQ(shown[0].caption, TPluginWizard::applicationTitle());
    EXPECT_EQ(shown[0].flags, halvex::mb::OK | halvex::mb::ICONERROR);
    EXPECT_TRUE(form->isVisible());
    EXPECT_NE(form->result(), QDialog::Accepted);
    // Nothing is rolled back: the unit was complete before the project failed.
    EXPECT_TRUE(QFile::exists(unit)) << "the file written before the failure stays";
    EXPECT_TRUE(child<QPlainTextEdit>("Memo1")->toPlainText().startsWith(
        QStringLiteral("library Project1;")))
        << "the memo keeps the text that failed to be written";

    // Fixed by the user, Finish runs again in full.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("missing")));
    // No field is changed and no answer is queued. The unit from the first try already exists, so
    // this run also has to write over an existing file without asking.
    click("btnFinish");
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(QFile::exists(project));
}

namespace {

// Services whose input box fails, as any platform call might.
class FailingInput : public halvex::ScriptedModalServices {
public:
    // Throws within the click on Button3, before any answer could reach the form.
    QString inputBox(QWidget *, const QString &, const QString &, const QString &) override {
        throw std::runtime_error("input box unavailable");
    }
};

} // namespace

TEST(WizardGuard, AnExceptionFromAHandlerBecomesTheStandardErrorReport) {
    ensureApplication();
    // Declared before the form, so it is destroyed after it and the form never outlives the
    // services it was given.
    FailingInput services;
    TPluginWizard form(services);
    form.show();
    // Goes straight to the page that holds Button3, without pressing Next.
    form.setActivePage(WizardPage::Buttons);
    QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("Button3")), Qt::LeftButton);
    const auto shown = services.callsOf(FailingInput::CallKind::MessageBox);
    // The exception has to be turned into a message inside the form, because Qt does not support
    // exceptions passing through its event handling.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("input box unavailable"));
    EXPECT_EQ(shown[0].caption, TPluginWizard::applicationTitle());
    EXPECT_EQ(shown[0].flags, halvex::mb::OK | halvex::mb::ICONERROR);
    EXPECT_TRUE(form.isVisible());
    // The failed handler changes nothing else: the form is still open on the same page and can be
    // used further.
    EXPECT_EQ(form.activePage(), WizardPage::Buttons);
}

TEST(WizardTitle, FollowsTheApplicationDisplayNameOnceAProgramSetsIt) {
    ensureApplication();
    // Both names belong to the whole process, so they are kept here and put back at the end for
    // the tests that follow.
    const QString savedDisplay = QGuiApplication::applicationDisplayName();
    const QString savedName = QCoreApplication::applicationName();
    // As started, with Qt's own default: the executable's name.
    QCoreApplication::setApplicationName(
        QFileInfo(QCoreApplication::arguments().value(0)).fileName());
    // With an empty display name Qt falls back to the application name, here the executable's file
    // name. The title must not show that, but the wizard's own.
    QGuiApplication::setApplicationDisplayName(QString());
    EXPECT_EQ(TPluginWizard::applicationTitle(), QStringLiteral("Halvex Plugin Wizard"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Host Tools"));
    EXPECT_EQ(TPluginWizard::applicationTitle(), QStringLiteral("Host Tools"));
    // EXPECT does not leave the test, so these lines run even when a comparison above has failed.
    QCoreApplication::setApplicationName(savedName);
    QGuiApplication::setApplicationDisplayName(savedDisplay);
}
