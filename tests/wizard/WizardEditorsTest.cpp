// The button editor with its toolbar preview, the menu editor, and what of both reaches the
// generated unit.
#include "WizardFormFixture.h"
#include "controls/HalvexGroupBox.h"
#include "generator/Generator.h"
#include "generator/StringTable.h"

#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

using namespace wizardtest;

namespace {

// One text answers each refusal tested here, for names already taken as well as for names such as
// "1abc" or "a b", so the adding and renaming tests compare against the same constant.
const QString kNameTaken = QStringLiteral("A Button with the same name already exists");

// Keeps the order of the description, so a comparison with a literal vector checks count, order
// and exact letter case at once.
std::vector<std::string> buttonNames(const halvex::PluginDescription &d) {
    std::vector<std::string> names;
    for (const auto &b : d.lstButtons)
        names.push_back(b.Name);
    return names;
}

} // namespace

class WizardButtons : public WizardForm {
protected:
    // A fatal failure inside walkTo returns only from walkTo itself. The macro passes it on and
    // ends SetUp, and GoogleTest then skips the test body instead of running it on the wrong page.
    void SetUp() override {
        WizardForm::SetUp();
        ASSERT_NO_FATAL_FAILURE(walkTo(WizardPage::Buttons));
    }
    QListWidget *list() { return child<QListWidget>("lstButtons"); }
    // Counts the real child widgets, because findChildren searches Panel1 recursively. A button
    // that left the list but still lives in the panel would therefore show up as a difference from
    // the list count.
    int previewCount() {
        return child<QWidget>("Panel1")->findChildren<halvex::THalvexButton *>().size();
    }
};

// ---------------------------------------------------------------------------------------------
// Add

struct RefusedName {
    // Becomes the last part of the test name, so it must be unique and hold only letters, digits
    // and underscores.
    const char *label;
    const char *earlier; // a button added first, or nullptr
    // The text given as the answer to the name question, which must be refused.
    const char *answer;
};

// GoogleTest finds this overload through the namespace of RefusedName, so it has to stay beside
// the struct. Without it a failure would print the raw bytes of the structure.
void PrintTo(const RefusedName &c, std::ostream *os) {
    *os << c.label;
}

class WizardRefusedName : public WizardButtons,
                          public ::testing::WithParamInterface<RefusedName> {};

// Takes the number of entries before the refused answer and expects it unchanged in the list, the
// preview and the description, the three places where a half-finished add would leave a trace.
TEST_P(WizardRefusedName, IsRefusedWithOneMessageAndNothingAdded) {
    const RefusedName &c = GetParam();
    if (c.earlier)
        addButton(QString::fromLatin1(c.earlier));
    // This is 0 for the cases without an earlier button and 1 for the case twin, where btnOpen is
    // already in the list.
    const int before = list()->count();
    // Drops the calls made while setting up, so the single message expected below can only come
    // from the refused answer.
    services.clearCalls();

    addButton(QString::fromLatin1(c.answer));

    const auto shown = messages();
    // Fatal on purpose, since the next lines index shown[0].
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, kNameTaken);
    EXPECT_EQ(shown[0].flags, halvex::mb::OK);
    EXPECT_EQ(shown[0].caption, TPluginWizard::applicationTitle());
    EXPECT_EQ(list()->count(), before);
    EXPECT_EQ(previewCount(), before);
    EXPECT_EQ(form->description().lstButtons.size(), static_cast<size_t>(before));
}

// The first two answers are no identifiers, while the others clash with a name in use. "edit1" and
// "BTNOPEN" differ from Edit1 and btnOpen only in letter case, so the comparison must ignore case.
INSTANTIATE_TEST_SUITE_P(
    Names, WizardRefusedName,
    ::testing::Values(RefusedName{"LeadingDigit", nullptr, "1abc"},
                      RefusedName{"Blank", nullptr, "a b"},
                      RefusedName{"ControlName", nullptr, "Edit1"},
                      RefusedName{"ControlNameOtherCase", nullptr, "edit1"},
                      RefusedName{"ListName", nullptr, "lstButtons"},
                      RefusedName{"DialogComponent", nullptr, "od"},
                      RefusedName{"ManagerComponent", nullptr, "halvexaddinmanager1"},
                      RefusedName{"PageName", nullptr, "PGMENUS"},
                      RefusedName{"CaseTwinOfEarlierButton", "btnOpen", "BTNOPEN"}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(WizardButtons, DefaultEmptyOrCancelledAnswerIsIgnoredSilently) {
    addButton(QStringLiteral("btn"));
    addButton(QString());
    // The cancel has to be queued before the click, because the input box is answered while the
    // click is still being handled.
    services.pushInputCancel();
    click("Button3");
    EXPECT_EQ(list()->count(), 0);
    EXPECT_TRUE(messages().empty());

    const auto asked = services.callsOf(Kind::InputBox);
    // Three questions for three attempts: the ignored answers came from real input boxes and not
    // from an add that never started.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].caption, QStringLiteral("Add Button"));
    EXPECT_EQ(asked[0].prompt, QStringLiteral("Enter the name of the new button"));
    // The box opens with "btn", which is why that answer is ignored: confirming the untouched
    // default counts as giving no name.
    EXPECT_EQ(asked[0].initial, QStringLiteral("btn"));

    // Only the exact text is ignored.
    addButton(QStringLiteral("BTN"));
    EXPECT_EQ(buttonNames(form->description()), std::vector<std::string>{"BTN"});
}

// Follows the difference between Position, the stored sort key, and the x coordinate, which is
// worked out anew only when the row is arranged. Deleting changes neither for the remaining
// buttons; the next add arranges the row again.
TEST_F(WizardButtons, ThreeButtonsStandInARowAndADeletionLeavesAGapTheNextAddCloses) {
    addButton(QStringLiteral("btnA"));
    addButton(QStringLiteral("btnB"));
    addButton(QStringLiteral("btnC"));
    auto *a = previewButton("btnA");
    auto *b = previewButton("btnB");
    auto *c = previewButton("btnC");
    // The pointers are dereferenced from here on, so a missing preview button must end the test.
    ASSERT_TRUE(a && b && c);
    // Offsets are expressed in the measured width, so the test depends on equally wide buttons but
    // not on a fixed size.
    const int w = a->width();
    EXPECT_EQ(a->Position(), 0);
    EXPECT_EQ(b->Position(), 1);
    EXPECT_EQ(c->Position(), 2);
    EXPECT_EQ(a->pos(), QPoint(0, 0));
    EXPECT_EQ(b->pos(), QPoint(w, 0));
    EXPECT_EQ(c->pos(), QPoint(2 * w, 0));
    // The panel is exactly as large as the row: three widths by one height.
    EXPECT_EQ(child<QWidget>("Panel1")->size(), QSize(3 * w, a->height()));
    EXPECT_EQ(list()->count(), 3);
    EXPECT_TRUE(list()->selectedItems().isEmpty()) << "a new entry is not selected";

    // Button4 acts on the selected entry, and a new entry is not selected by itself, so the click
    // on the list has to come first.
    ASSERT_NO_FATAL_FAILURE(clickEntry("lstButtons", 0));
    services.pushMessageBoxResult(halvex::id::YES);
    click("Button4");
    // Looked up again by name, because the pointer a must not be used once the button is deleted.
    EXPECT_EQ(previewButton("btnA"), nullptr);
    EXPECT_EQ(b->Position(), 1);
    EXPECT_EQ(c->Position(), 2);
    EXPECT_EQ(b->pos(), QPoint(w, 0)) << "the gap stays until the next arrangement";
    EXPECT_EQ(c->pos(), QPoint(2 * w, 0));
    EXPECT_TRUE(list()->selectedItems().isEmpty());

    // The deletion has emptied the toolbar field, so the toolbar for the next button is filled in
    // before the add.
    child<QLineEdit>("Edit2")->setText(QStringLiteral("Tools"));
    addButton(QStringLiteral("btnD"));
    auto *d = previewButton("btnD");
    ASSERT_NE(d, nullptr);
    // The list now holds btnB, btnC and btnD, so btnD has index 2. btnC still carries 2 from
    // before the deletion, and positions can therefore repeat.
    EXPECT_EQ(d->Position(), 2) << "a new button takes its list index";
    // Arranging sorts by position and packs from the left: btnB with position 1 is the lowest and
    // moves from w to 0.
    EXPECT_EQ(b->pos(), QPoint(0, 0));
    // btnC and btnD share position 2, in no fixed order, after btnB.
    EXPECT_EQ(std::min(c->x(), d->x()), w);
    EXPECT_EQ(std::max(c->x(), d->x()), 2 * w);
}

// ---------------------------------------------------------------------------------------------
// Select, edit, delete

TEST_F(WizardButtons, SelectionFillsTheFieldsAndEveryFieldActsAtOnce) {
    addButton(QStringLiteral("btnOpen"));
    // Set while no entry is selected, so it changes nothing in btnOpen and becomes the toolbar of
    // btnSave.
    child<QLineEdit>("Edit2")->setText(QStringLiteral("File Toolbar"));
    addButton(QStringLiteral("btnSave"));

    ASSERT_NO_FATAL_FAILURE(clickEntry("lstButtons", 0));
    EXPECT_EQ(child<QLineEdit>("Edit1")->text(), QStringLiteral("btnOpen"));
    EXPECT_EQ(child<QSpinBox>("SpinEdit1")->value(), 0);
    EXPECT_EQ(child<QLineEdit>("Edit3")->text(), QString());
    // btnOpen was added before the field was touched and so took its initial text.
    EXPECT_EQ(child<QLineEdit>("Edit2")->text(), QStringLiteral("Standard Toolbar"));

    // The field is not left by hand before the next entry is clicked, so the hint must already
    // have reached btnOpen by then. Going to btnSave and back shows that it is kept per button.
    QTest::keyClicks(child<QLineEdit>("Edit3"), QStringLiteral("Open a file"));
    ASSERT_NO_FATAL_FAILURE(clickEntry("lstButtons", 1));
    EXPECT_EQ(child<QLineEdit>("Edit2")->text(), QStringLiteral("File Toolbar"));
    EXPECT_EQ(child<QLineEdit>("Edit3")->text(), QString());
    ASSERT_NO_FATAL_FAILURE(clickEntry("lstButtons", 0));
    EXPECT_EQ(child<QLineEdit>("Edit3")->text(), QStringLiteral("Open a file"));
    EXPECT_EQ(previewButton("btnOpen")->Hint(), QStringLiteral("Open a file"));

    // The keyboard selects too.
    list()->setFocus();
    // Moves from row 0 to row 1, and the fields must follow as they do after a mouse click.
    QTest::keyClick(list(), Qt::Key_Down);
    EXPECT_EQ(child<QLineEdit>("Edit1")->text(), QStringLiteral("btnSave"));
    QTest::keyClick(list(), Qt::Key_Up);
    EXPECT_EQ(child<QLineEdit>("Edit1")->text(), QStringLiteral("btnOpen"));

    auto *toolbar = child<QLineEdit>("Edit2");
    toolbar->selectAll();
    QTest::keyClicks(toolbar, QStringLiteral("Main"));
    // Editing must not rebuild the list in a way that loses the current row, or the following
    // changes would have no entry to act on.
    EXPECT_EQ(list()->currentRow(), 0) << "the entry stays selected";

    auto *position = child<QSpinBox>("SpinEdit1");
    position->setValue(1000);
    const auto d = form->description();
    ASSERT_EQ(d.lstButtons.size(), 2u);
    EXPECT_EQ(d.lstButtons[0].toolbarName, "Main");
    EXPECT_EQ(d.lstButtons[0].Position, 1000);
    EXPECT_EQ(d.lstButtons[0].Hint, "Open a file");
    EXPECT_EQ(d.lstButtons[1].toolbarName, "File Toolbar");
    // Position 1000 puts btnOpen after btnSave.
    EXPECT_EQ(previewButton("btnSave")->x(), 0);
    // btnSave has position 1 from its list index and btnOpen now has 1000, so btnSave stands at 0
    // and btnOpen one width to its right.
    EXPECT_EQ(previewButton("btnOpen")->x(), previewButton("btnSave")->width());

    const int w = previewButton("btnSave")->width();
    // A negative value is stored as it is, but the preview leaves such a button out of the
    // arrangement. btnOpen therefore keeps x = w from the step before.
    position->setValue(-5);
    EXPECT_EQ(form->description().lstButtons[0].Position, -5);
    EXPECT_EQ(position->value(), -5) << "no lower limit";
    EXPECT_EQ(previewButton("btnOpen")->x(), w)
        << "a negative position takes the button out of the row where it stands";

    // While the field holds no number, the position is 0, and the row takes the button back.
    position->setFocus();
    // Selecting everything lets the single Backspace below empty the field.
    position->selectAll();
    // The key goes to the widget that really holds the focus, as a key from the user would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    EXPECT_EQ(form->description().lstButtons[0].Position, 0);
    // With position 0 btnOpen sorts before btnSave, which has 1, so the two swap places compared
    // with position 1000.
    EXPECT_EQ(previewButton("btnOpen")->x(), 0);
    EXPECT_EQ(previewButton("btnSave")->x(), w);
    // A lone minus sign is the start of a number but not yet one, so the position must stay 0.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Minus);
    EXPECT_EQ(form->description().lstButtons[0].Position, 0);
    EXPECT_TRUE(messages().empty());
}

// Covers the rename rules by ending the edit directly. Each accepted name must reach the button,
// and each refused one must leave the old name in the button, the field and the caption.
TEST_F(WizardButtons, NameFieldRenamesOnlyToAValidUnusedName) {
    addButton(QStringLiteral("btnOpen"));
    addButton(QStringLiteral("btnSave"));
    ASSERT_NO_FATAL_FAILURE(clickEntry("lstButtons", 0));
    // Stays valid through all the renames below: renaming changes the existing button and does not
    // replace it with a new one.
    QPointer<halvex::THalvexButton> button = previewButton("btnOpen");
    auto *name = child<QLineEdit>("Edit1");
    // setText does not emit editingFinished, and the rename waits for that signal, so the lambda
    // emits it in place of leaving the field.
    auto enter = [&](const char *text) {
        name->setText(QString::fromLatin1(text));
        emit name->editingFinished();
    };

    enter("btnLoad");
    EXPECT_EQ(button->Caption(), QStringLiteral("btnLoad"));
    EXPECT_EQ(button->Name(), "btnLoad");
    EXPECT_EQ(list()->item(0)->text(), QStringLiteral("btnLoad"));
    EXPECT_TRUE(messages().empty());

    // "btnsave" clashes with btnSave regardless of case, "Edit1" with a control of the form, and
    // the last three are no identifiers. Every round starts again from btnLoad, because the round
    // before put it back.
    for (const char *refused : {"btnsave", "Edit1", "1st", "has blank", ""}) {
        // Cleared in each round, so that exactly one message per refused name can be checked.
        services.clearCalls();
        enter(refused);
        EXPECT_EQ(button->Name(), "btnLoad") << refused;
        EXPECT_EQ(name->text(), QStringLiteral("btnLoad")) << refused;
        EXPECT_EQ(button->Caption(), QStringLiteral("btnLoad")) << refused;
        ASSERT_EQ(messages().size(), 1u) << refused;
        EXPECT_EQ(messages()[0].text, kNameTaken);
        EXPECT_EQ(messages()[0].flags, halvex::mb::OK);
    }
    services.clearCalls();
    enter("BTNLOAD"); // its own name in other letters
    EXPECT_EQ(button->Name(), "BTNLOAD");
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma into
    // separate macro arguments.
    EXPECT_EQ(buttonNames(form->description()), (std::vector<std::string>{"BTNLOAD", "btnSave"}));
    EXPECT_TRUE(messages().empty());
}

// Walks through the three outcomes in order: no selection, No, and Yes. The Yes step clicks
// without selecting again, so it also relies on the selection having survived the No.
TEST_F(WizardButtons, DeleteAsksAndNoKeepsEverything) {
    addButton(QStringLiteral("btnOpen"));
    click("Button4"); // nothing selected: no question
    EXPECT_TRUE(messages().empty());

    ASSERT_NO_FATAL_FAILURE(clickEntry("lstButtons", 0));
    // Queued before the click, because the question is asked and answered inside it.
    services.pushMessageBoxResult(halvex::id::NO);
    click("Button4");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("Are you sure you want to delete the button ?"));
    EXPECT_EQ(messages()[0].flags, halvex::mb::YESNO | halvex::mb::ICONQUESTION);
    EXPECT_EQ(list()->count(), 1);
    EXPECT_NE(previewButton("btnOpen"), nullptr);

    services.pushMessageBoxResult(halvex::id::YES);
    click("Button4");
    EXPECT_EQ(list()->count(), 0);
    EXPECT_EQ(previewButton("btnOpen"), nullptr);
    EXPECT_EQ(child<QLineEdit>("Edit1")->text(), QString());
    EXPECT_EQ(child<QLineEdit>("Edit2")->text(), QString());
    EXPECT_EQ(child<QSpinBox>("SpinEdit1")->value(), 0);
    // The focus goes back to the list, so keyboard work can go on there after a deletion.
    EXPECT_EQ(QApplication::focusWidget(), list());
}

// Deleting clears the edit fields, and those fields write to the selected entry at once. If a
// neighbour became selected first, the clearing would overwrite its toolbar, position and hint.
TEST_F(WizardButtons, DeletingOneOfSeveralSelectsNoNeighbourAndLeavesItUntouched) {
    addButton(QStringLiteral("btnA"));
    addButton(QStringLiteral("btnB"));
    ASSERT_NO_FATAL_FAILURE(clickEntry("lstButtons", 0));
    // Gives the field some text, so that clearing it later is a real change.
    QTest::keyClicks(child<QLineEdit>("Edit3"), QStringLiteral("hint of A"));
    services.pushMessageBoxResult(halvex::id::YES);
    click("Button4");
    EXPECT_TRUE(list()->selectedItems().isEmpty());
    // The cleared fields did not reach the remaining button.
    const auto d = form->description();
    ASSERT_EQ(d.lstButtons.size(), 1u);
    EXPECT_EQ(d.lstButtons[0].Name, "btnB");
    EXPECT_EQ(d.lstButtons[0].toolbarName, "Standard Toolbar");
    // Positions are not renumbered after a deletion: btnB keeps the 1 it got as second entry
    // although it is now at index 0.
    EXPECT_EQ(d.lstButtons[0].Position, 1);
}

// After an add nothing is selected, so the fields have no button to write to. The toolbar text is
// read when the next button is added; the hint typed here does not reach btnA.
TEST_F(WizardButtons, WithoutSelectionTheToolbarFieldOnlyFeedsTheNextAdd) {
    addButton(QStringLiteral("btnA"));
    child<QLineEdit>("Edit2")->setText(QStringLiteral("Other"));
    child<QLineEdit>("Edit3")->setText(QStringLiteral("ignored"));
    addButton(QStringLiteral("btnB"));
    const auto d = form->description();
    EXPECT_EQ(d.lstButtons[0].toolbarName, "Standard Toolbar");
    EXPECT_EQ(d.lstButtons[0].Hint, "");
    EXPECT_EQ(d.lstButtons[1].toolbarName, "Other");
}

TEST_F(WizardButtons, PreviewButtonsAreOwnedByTheFormAndGoWithIt) {
    addButton(QStringLiteral("btnOpen"));
    // A QPointer turns null when its object is destroyed, which makes the last check possible
    // without touching freed memory.
    QPointer<halvex::THalvexButton> button = previewButton("btnOpen");
    ASSERT_TRUE(button);
    // The cast turns the form pointer into its Component base, so both sides have the same type.
    // Owner and Qt parent are two separate relations: the form owns the button, while Panel1 is
    // its parent widget.
    EXPECT_EQ(button->Owner(), static_cast<halvex::Component *>(form.get()));
    EXPECT_EQ(button->parentWidget(), child<QWidget>("Panel1"));
    EXPECT_TRUE(button->ShowHint());
    EXPECT_TRUE(button->AlignTopLeft());
    // Destroys the form together with the panel. The button hangs on both and must be gone
    // afterwards.
    form.reset();
    EXPECT_TRUE(button.isNull());
}

TEST_F(WizardButtons, BothListsShowOneLineOfSixteenPixelsPerEntry) {
    addButton(QStringLiteral("btnOpen"));
    addButton(QStringLiteral("btnSave"));
    ASSERT_NO_FATAL_FAILURE(walkTo(WizardPage::Menus));
    addMenu(QStringLiteral("mnuFile"));
    addMenu(QStringLiteral("mnuEdit"));
    // list() still finds lstButtons although the wizard has moved on to the Menus page.
    for (QListWidget *l : {list(), child<QListWidget>("lstMenus")}) {
        l->setFont(QFont(l->font().family(), 30)); // a large font does not change the height
        EXPECT_EQ(l->visualItemRect(l->item(0)).height(), 16) << l->objectName().toStdString();
        // The distance between the tops of two rows equals the row height, so there is no spacing
        // between entries.
        EXPECT_EQ(l->visualItemRect(l->item(1)).top() - l->visualItemRect(l->item(0)).top(), 16);
    }
}

// ---------------------------------------------------------------------------------------------
// Menus

class WizardMenus : public WizardForm {
protected:
    void SetUp() override {
        WizardForm::SetUp();
        ASSERT_NO_FATAL_FAILURE(walkTo(WizardPage::Menus));
    }
    QListWidget *list() { return child<QListWidget>("lstMenus"); }
    // Builds a fresh description on each call and returns a copy, so a record fetched earlier does
    // not follow later edits. Call it again after a change.
    halvex::TMenuDefinition record(int i) { return form->description().lstMenus.at(i); }
};

// The caption is the name without its first three characters, and the hint is that caption
// followed by " Menu". "mnuFile" gives "File" and "File Menu"; "MNU" leaves an empty caption and
// the hint " Menu" with its leading blank.
TEST_F(WizardMenus, AddDerivesCaptionAndHintFromTheName) {
    struct Case {
        const char *answer, *caption, *hint;
    };
    const Case cases[] = {
        {"mnuFile", "File", "File Menu"},
        {"FileMenu", "eMenu", "eMenu Menu"}, // the first three go whatever they are
        {"MNU", "", " Menu"},
        {"mnuFile", "File", "File Menu"}, // a repeated name is a second entry
        {"mnu Edit", " Edit", " Edit Menu"},
    };
    for (const Case &c : cases)
        addMenu(QString::fromLatin1(c.answer));
    // Fatal, because record(i) and item(i) below need all five entries.
    ASSERT_EQ(list()->count(), 5);
    for (int i = 0; i < 5; ++i) {
        // Adds the current answer to every failure message in the loop, which would otherwise not
        // tell which case failed.
        SCOPED_TRACE(cases[i].answer);
        const auto r = record(i);
        EXPECT_EQ(halvex::fixedText(r.Name), cases[i].answer);
        EXPECT_EQ(halvex::fixedText(r.Caption), cases[i].caption);
        EXPECT_EQ(halvex::fixedText(r.Hint), cases[i].hint);
        EXPECT_EQ(halvex::fixedText(r.ParentName), "");
        // Unlike a button, a new menu does not take its list index as position; each one starts at
        // 0.
        EXPECT_EQ(r.Position, 0);
        EXPECT_EQ(list()->item(i)->text(), QString::fromLatin1(cases[i].answer));
    }
    EXPECT_TRUE(list()->selectedItems().isEmpty());
    EXPECT_TRUE(messages().empty());

    const auto asked = services.callsOf(Kind::InputBox);
    EXPECT_EQ(asked[0].caption, QStringLiteral("New Menu"));
    EXPECT_EQ(asked[0].prompt, QStringLiteral("Enter the name of the new menu"));
    // Confirming this default adds nothing, yet "MNU" above was accepted, so the comparison with
    // the default respects case.
    EXPECT_EQ(asked[0].initial, QStringLiteral("mnu"));
}

TEST_F(WizardMenus, DefaultEmptyOrCancelledAnswerAddsNothing) {
    addMenu(QStringLiteral("mnu"));
    addMenu(QString());
    services.pushInputCancel();
    click("Button7");
    EXPECT_EQ(list()->count(), 0);
    EXPECT_TRUE(messages().empty());
}

TEST_F(WizardMenus, SelectionFillsTheFieldsAndEditsActOnTheRecord) {
    addMenu(QStringLiteral("mnuFile"));
    addMenu(QStringLiteral("mnuEdit"));
    ASSERT_NO_FATAL_FAILURE(clickEntry("lstMenus", 1));
    EXPECT_EQ(child<QLineEdit>("Edit7")->text(), QStringLiteral("mnuEdit"));
    EXPECT_EQ(child<QLineEdit>("Edit6")->text(), QStringLiteral("Edit"));
    EXPECT_EQ(child<QLineEdit>("Edit5")->text(), QStringLiteral("Edit Menu"));
    EXPECT_EQ(child<QLineEdit>("Edit4")->text(), QString());

    child<QLineEdit>("Edit6")->setText(QStringLiteral("&Edit"));
    child<QLineEdit>("Edit5")->setText(QStringLiteral("Editing commands"));
    child<QLineEdit>("Edit4")->setText(QStringLiteral("mnuFile"));
    child<QSpinBox>("SpinEdit2")->setValue(-3);
    // The name of a menu takes effect with each change of text, without waiting for the end of
    // editing as the button name does. Neither identifier nor duplicate rules apply to it.
    child<QLineEdit>("Edit7")->setText(QStringLiteral("mnuEditing"));
    EXPECT_EQ(list()->item(1)->text(), QStringLiteral("mnuEditing"));
    EXPECT_EQ(list()->currentRow(), 1);

    const auto r = record(1);
    EXPECT_EQ(halvex::fixedText(r.Name), "mnuEditing");
    EXPECT_EQ(halvex::fixedText(r.Caption), "&Edit");
    EXPECT_EQ(halvex::fixedText(r.Hint), "Editing commands");
    EXPECT_EQ(halvex::fixedText(r.ParentName), "mnuFile");
    EXPECT_EQ(r.Position, -3);
    EXPECT_EQ(halvex::fixedText(record(0).Name), "mnuFile") << "the other record is untouched";

    // Going to the other entry and back shows that the field is loaded from each record: 0 for the
    // first, -3 for the second.
    ASSERT_NO_FATAL_FAILURE(clickEntry("lstMenus", 0));
    EXPECT_EQ(child<QSpinBox>("SpinEdit2")->value(), 0);
    ASSERT_NO_FATAL_FAILURE(clickEntry("lstMenus", 1));
    EXPECT_EQ(child<QSpinBox>("SpinEdit2")->value(), -3);
}

TEST_F(WizardMenus, TypedBlanksAreDroppedFromTheNameButPastedOnesStay) {
    addMenu(QStringLiteral("mnuFile"));
    ASSERT_NO_FATAL_FAILURE(clickEntry("lstMenus", 0));
    auto *name = child<QLineEdit>("Edit7");
    name->setFocus();
    name->selectAll();
    // The two blanks are dropped as they are typed, so the name becomes "mnuOpenFile".
    QTest::keyClicks(name, QStringLiteral("mnu Open File"));
    EXPECT_EQ(name->text(), QStringLiteral("mnuOpenFile"));

    QApplication::clipboard()->setText(QStringLiteral(" Now"));
    // Moves the cursor to the end without selecting, so the paste appends to the name instead of
    // replacing it.
    name->end(false);
    name->paste();
    EXPECT_EQ(name->text(), QStringLiteral("mnuOpenFile Now"));
    EXPECT_EQ(halvex::fixedText(record(0).Name), "mnuOpenFile Now");

    // Other fields take blanks as typed.
    auto *caption = child<QLineEdit>("Edit6");
    caption->selectAll();
    QTest::keyClicks(caption, QStringLiteral("Open File"));
    EXPECT_EQ(caption->text(), QStringLiteral("Open File"));
}

TEST_F(WizardMenus, OverlongTextIsCutToTheFieldOnACharacterBoundary) {
    // 127 two-byte characters and one more: 256 bytes, one over the field.
    const QString longName = QStringLiteral("mnu") + QString(127, QChar(0x00e9));
    // In UTF-8 the name takes 3 + 127 * 2 = 257 bytes. The field has room for 255 and a closing
    // zero, and 3 + 126 * 2 is exactly 255, so one whole character is dropped.
    addMenu(longName);
    const auto r = record(0);
    const std::string name = halvex::fixedText(r.Name);
    EXPECT_LE(name.size(), 255u);
    EXPECT_EQ(QString::fromStdString(name), longName.left(longName.size() - 1));
    // The last byte of the field stays reserved for the terminator, even when the text fills the
    // rest.
    EXPECT_EQ(r.Name[255], '\0');

    ASSERT_NO_FATAL_FAILURE(clickEntry("lstMenus", 0));
    // Checks the same limit on the way through an edit field: of 300 one-byte characters 255 are
    // kept.
    child<QLineEdit>("Edit5")->setText(QString(300, QLatin1Char('h')));
    EXPECT_EQ(halvex::fixedText(record(0).Hint), std::string(255, 'h'));
}

TEST_F(WizardMenus, DeleteAsksAndLeavesListAndFieldsEmpty) {
    addMenu(QStringLiteral("mnuFile"));
    ASSERT_NO_FATAL_FAILURE(clickEntry("lstMenus", 0));
    services.pushMessageBoxResult(halvex::id::NO);
    click("Button8");
    EXPECT_EQ(list()->count(), 1);

    services.pushMessageBoxResult(halvex::id::YES);
    click("Button8");
    const auto shown = messages();
    // One question was answered No and one Yes. The second could only be asked because the entry
    // was still selected after the No.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, QStringLiteral("Are you sure you want to delete the Menu ?"));
    EXPECT_EQ(shown[1].flags, halvex::mb::YESNO | halvex::mb::ICONQUESTION);
    EXPECT_EQ(list()->count(), 0);
    for (const char *field : {"Edit4", "Edit5", "Edit6", "Edit7"})
        EXPECT_EQ(child<QLineEdit>(field)->text(), QString()) << field;
    EXPECT_EQ(child<QSpinBox>("SpinEdit2")->value(), 0);
    EXPECT_EQ(QApplication::focusWidget(), list());
}

// ---------------------------------------------------------------------------------------------
// What reaches the generated unit

TEST_F(WizardForm, FinishWritesTheUnitOfTheEditedButtonsAndMenus) {
    // The directory and the files written into it are removed when dir goes out of scope.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Has to agree with expected.style below, since the style is part of the description.
    QTest::mouseClick(child<QRadioButton>("rbInteractive"), Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(walkTo(WizardPage::Buttons));
    addButton(QStringLiteral("btnOpen"));
    addButton(QStringLiteral("btnSave"));
    ASSERT_NO_FATAL_FAILURE(clickEntry("lstButtons", 1));
    child<QLineEdit>("Edit3")->setText(QStringLiteral("Save it"));
    // The value need not fit the number of buttons: 7 is kept as it is with only two entries.
    child<QSpinBox>("SpinEdit1")->setValue(7);
    child<QLineEdit>("Edit2")->setText(QStringLiteral("Files"));
    ASSERT_NO_FATAL_FAILURE(walkTo(WizardPage::Menus));
    addMenu(QStringLiteral("mnuTools"));
    addMenu(QStringLiteral("mnuRun"));
    ASSERT_NO_FATAL_FAILURE(clickEntry("lstMenus", 1));
    child<QLineEdit>("Edit4")->setText(QStringLiteral("mnuTools"));
    child<QSpinBox>("SpinEdit2")->setValue(2);
    ASSERT_NO_FATAL_FAILURE(walkTo(WizardPage::Settings));
    // Full paths into the temporary directory make Finish write there and not into the working
    // directory.
    const QString unit = dir.filePath(QStringLiteral("ToolsAddin.pas"));
    child<QLineEdit>("edtFileName")->setText(unit);
    child<QLineEdit>("edtProjName")->setText(dir.filePath(QStringLiteral("ToolsProject.dpr")));
    child<QLineEdit>("edtClassName")->setText(QStringLiteral("TToolsAddin"));
    click("btnFinish");
    // The streamed part is evaluated only if the assertion fails, and then there is at least one
    // message to index.
    ASSERT_TRUE(messages().empty()) << messages()[0].text.toStdString();
    EXPECT_EQ(form->result(), QDialog::Accepted);

    // The same description built by hand, not read back from the form.
    halvex::PluginDescription expected;
    expected.style = halvex::PluginStyle::Interactive;
    // The order of values is toolbar, name, position, hint. btnOpen keeps position 0 from its list
    // index, while btnSave has the three values edited above.
    expected.lstButtons = {{"Standard Toolbar", "btnOpen", 0, ""},
                           {"Files", "btnSave", 7, "Save it"}};
    // The fields not set below, such as the parent and position of mnuTools, keep their initial
    // empty and zero values, which is also what an unedited menu holds.
    expected.lstMenus.resize(2);
    halvex::setFixedText(expected.lstMenus[0].Name, "mnuTools");
    halvex::setFixedText(expected.lstMenus[0].Caption, "Tools");
    halvex::setFixedText(expected.lstMenus[0].Hint, "Tools Menu");
    halvex::setFixedText(expected.lstMenus[1].Name, "mnuRun");
    halvex::setFixedText(expected.lstMenus[1].Caption, "Run");
    halvex::setFixedText(expected.lstMenus[1].Hint, "Run Menu");
    halvex::setFixedText(expected.lstMenus[1].ParentName, "mnuTools");
    expected.lstMenus[1].Position = 2;
    expected.edtClassName = "TToolsAddin";
    expected.edtFileName = unit.toStdString();
    expected.edtProjName = dir.filePath(QStringLiteral("ToolsProject.dpr")).toStdString();

    QFile written(unit);
    // Opened without the text flag, so line ends are not converted and the comparison is byte for
    // byte.
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().toStdString(), halvex::buildUnitText(expected));
    // The hidden memo ends with the lines of the last text built: the project.
    EXPECT_EQ(child<QPlainTextEdit>("Memo1")->toPlainText(),
              QString::fromStdString(halvex::buildProjectText(expected))
                  .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// ---------------------------------------------------------------------------------------------
// What a field shows when the user leaves it is what the entry holds

namespace {

// Types into the focused field the way a user does: select all, then the keys.
void retype(QWidget *field, const QString &text) {
    field->setFocus(Qt::TabFocusReason);
    // Read after setFocus, so the keys reach whichever widget actually received the focus.
    QWidget *typed = QApplication::focusWidget();
    QTest::keyClick(typed, Qt::Key_A, Qt::ControlModifier);
    // keyClicks with an empty string presses no key, so emptying the field needs a Backspace on
    // the selection.
    if (text.isEmpty())
        QTest::keyClick(typed, Qt::Key_Backspace);
    else
        QTest::keyClicks(typed, text);
}

} // namespace

// Checks the same rule on three number fields: once the field is emptied and left, the shown text
// and the stored value must both be 0. A plain QSpinBox would go back to its last valid value on
// leaving.
TEST_F(WizardForm, AClearedNumberFieldShowsTheNumberItHoldsOnceLeft) {
    QTest::mouseClick(child<QRadioButton>("rbInteractive"), Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(walkTo(WizardPage::Buttons));
    addButton(QStringLiteral("btnOpen"));
    ASSERT_NO_FATAL_FAILURE(clickEntry("lstButtons", 0));
    auto *buttonPosition = child<QSpinBox>("SpinEdit1");
    // A value other than 0 comes first, so that the 0 expected later can only result from clearing
    // the field.
    retype(buttonPosition, QStringLiteral("5"));
    EXPECT_EQ(form->description().lstButtons[0].Position, 5);
    retype(buttonPosition, QString());
    // Only moving the focus elsewhere ends the editing; the hint field itself plays no part.
    child<QLineEdit>("Edit3")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(buttonPosition->text(), QStringLiteral("0"));
    EXPECT_EQ(form->description().lstButtons[0].Position, 0);
    EXPECT_EQ(previewButton("btnOpen")->Position(), 0);

    ASSERT_NO_FATAL_FAILURE(walkTo(WizardPage::Menus));
    addMenu(QStringLiteral("mnuFile"));
    ASSERT_NO_FATAL_FAILURE(clickEntry("lstMenus", 0));
    auto *menuPosition = child<QSpinBox>("SpinEdit2");
    retype(menuPosition, QStringLiteral("5"));
    retype(menuPosition, QString());
    child<QLineEdit>("Edit5")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(menuPosition->text(), QStringLiteral("0"));
    EXPECT_EQ(form->description().lstMenus[0].Position, 0);
    // A fresh selection shows the same.
    ASSERT_NO_FATAL_FAILURE(clickEntry("lstMenus", 0));
    EXPECT_EQ(menuPosition->value(), 0);

    ASSERT_NO_FATAL_FAILURE(walkTo(WizardPage::Advanced));
    auto *box = child<halvex::THalvexCheckGroupBox>("cgbVersion");
    box->setFocus();
    // Switches the group box from the keyboard before its version field is used.
    QTest::keyClick(box, Qt::Key_Space);
    auto *version = child<QSpinBox>("SpinEdit3");
    retype(version, QString());
    child<QLineEdit>("edtSharedServer")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(version->text(), QStringLiteral("0"));
    EXPECT_EQ(form->description().SpinEdit3, 0);
    // The 0 that is shown is also the value checked: Next refuses it with a message.
    click("btnNext");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("Version must be greater than 0."));
}

// Drives the rename through real typing and focus changes, without emitting the signal by hand.
// Messages are not cleared in between, so the expected counts add up: 1 after the taken name, 2
// after the one with a blank, and still 2 after both accepted names.
TEST_F(WizardButtons, TheNameFieldRenamesWhenEditingEndsAndPutsARefusedNameBack) {
    addButton(QStringLiteral("btnRun"));
    addButton(QStringLiteral("btnStop"));
    ASSERT_NO_FATAL_FAILURE(clickEntry("lstButtons", 1));
    QPointer<halvex::THalvexButton> button = previewButton("btnStop");
    auto *name = child<QLineEdit>("Edit1");
    // Serves only as another place to put the focus, which ends the editing of the name.
    auto *hint = child<QLineEdit>("Edit3");

    // While typing, only the preview's caption follows; the name in force stays.
    retype(name, QStringLiteral("btnRun"));
    EXPECT_EQ(button->Caption(), QStringLiteral("btnRun"));
    EXPECT_EQ(button->Name(), "btnStop");
    EXPECT_EQ(list()->item(1)->text(), QStringLiteral("btnStop"));
    EXPECT_TRUE(messages().empty()) << "no message in the middle of typing";

    // Leaving with a taken name: the message, and the name in force back everywhere.
    hint->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, kNameTaken);
    EXPECT_EQ(name->text(), QStringLiteral("btnStop"));
    EXPECT_EQ(button->Caption(), QStringLiteral("btnStop"));
    EXPECT_EQ(buttonNames(form->description()), (std::vector<std::string>{"btnRun", "btnStop"}));

    // A name that is no identifier is refused the same way.
    retype(name, QStringLiteral("my btn"));
    hint->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].text, kNameTaken);
    EXPECT_EQ(name->text(), QStringLiteral("btnStop"));

    // A free name takes effect on leaving, in the list, the preview and the description.
    retype(name, QStringLiteral("btnHalt"));
    hint->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_EQ(button->Name(), "btnHalt");
    EXPECT_EQ(button->Caption(), QStringLiteral("btnHalt"));
    EXPECT_EQ(list()->item(1)->text(), QStringLiteral("btnHalt"));

    // Enter ends the editing too (and then presses Next).
    retype(name, QStringLiteral("btnPause"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(buttonNames(form->description()), (std::vector<std::string>{"btnRun", "btnPause"}));
    EXPECT_EQ(messages().size(), 2u);
}

// The parameter is the object name of the list under test; the page, the add function and the name
// field are chosen from it.
class WizardListKeys : public WizardForm, public ::testing::WithParamInterface<const char *> {};

TEST_P(WizardListKeys, TheFramedEntryIsTheSelectedOneAndArrowsSelectLikeAClick) {
    // Compared as std::string, because == on two char pointers would compare addresses.
    const bool buttons = std::string(GetParam()) == "lstButtons";
    ASSERT_NO_FATAL_FAILURE(walkTo(buttons ? WizardPage::Buttons : WizardPage::Menus));
    auto add = [&](const char *name) {
        buttons ? addButton(QString::fromLatin1(name)) : addMenu(QString::fromLatin1(name));
    };
    auto *list = child<QListWidget>(GetParam());
    auto *nameField = child<QLineEdit>(buttons ? "Edit1" : "Edit7");
    // The focus goes to the name field first, since setting it on a list that already has it would
    // cause no focus-in event.
    auto tabIn = [&] {
        nameField->setFocus(Qt::TabFocusReason);
        list->setFocus(Qt::TabFocusReason);
    };

    add("oneA");
    tabIn();
    // The current entry carries the focus frame, and being current is separate from being
    // selected. Tabbing in may leave no entry current, but must not frame one that is unselected.
    EXPECT_TRUE(!list->currentItem() || list->currentItem()->isSelected())
        << "a focus frame on an entry that is not selected";
    // With a single entry there is no next row to move to, so the arrow must select even without
    // moving.
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->selectedItems().size(), 1) << "with one entry the arrow selects it";
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(nameField->text(), QStringLiteral("oneA"));

    add("twoB");
    add("threeC");
    // Clearing the selection leaves the current entry in place, so both are reset to bring back a
    // list that nobody has entered yet.
    list->clearSelection();
    list->setCurrentItem(nullptr);
    tabIn();
    EXPECT_TRUE(!list->currentItem() || list->currentItem()->isSelected());
    // If tabbing in had silently made row 0 current, this key would land on row 1 and skip the
    // first entry.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 0) << "the first Down selects the first entry";
    EXPECT_EQ(nameField->text(), QStringLiteral("oneA"));
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(nameField->text(), QStringLiteral("twoB"));
    EXPECT_TRUE(list->currentItem()->isSelected());
}

// The object names contain only letters, so they can serve directly as test names.
INSTANTIATE_TEST_SUITE_P(Lists, WizardListKeys, ::testing::Values("lstButtons", "lstMenus"),
                         [](const auto &info) { return std::string(info.param); });
