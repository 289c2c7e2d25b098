// Menu-item and button objects, called from inside a real add-in.
#include "AddinFixture.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <ostream>

using namespace halvex;
using namespace addintest;

namespace {

// Everything a setter could change on an item, to see that a refusal changed nothing.
struct MenuState {
    QString caption;
    std::uint16_t shortCut;
    bool visible, enabled, checked, radio;
    std::uint8_t group;
    QString hint;
    int help;
    void *click;

    // The values fill the fields in their declared order, so a new field needs a place here and in
    // operator== as well. The wrapper is needed besides the item because the add-in's click
    // handler is kept there.
    static MenuState of(const TMenuItem &item, const THMenuItemMain &wrapper) {
        return {item.Caption(),     item.ShortCut(),
                item.Visible(),     item.Enabled(),
                item.Checked(),     item.RadioItem(),
                item.GroupIndex(),  item.Hint(),
                item.HelpContext(), reinterpret_cast<void *>(wrapper.ClickEvent.Code)};
    }
    bool operator==(const MenuState &o) const {
        return caption == o.caption && shortCut == o.shortCut && visible == o.visible &&
               enabled == o.enabled && checked == o.checked && radio == o.radio &&
               group == o.group && hint == o.hint && help == o.help && click == o.click;
    }
};

// One row of the setter table, run twice: on an inserted item, where shows must hold afterwards,
// and on a host item, where set must throw. These are plain function pointers, so the lambdas in
// the table cannot capture anything.
struct SetterCase {
    const char *label;
    // Makes the change through the add-in; returns the setter's result.
    bool (*set)(const TProbe &, THMenuItem *);
    // Whether the change shows, through the add-in and on the host's item.
    bool (*shows)(const TProbe &, THMenuItem *, const TMenuItem &);
};

// GoogleTest finds this by argument-dependent lookup and prints the label for a failing row;
// without it the row would appear as raw bytes.
void PrintTo(const SetterCase &c, std::ostream *os) {
    *os << c.label;
}

// Each row sets a value other than the one the item starts with, such as "Save &As" on an item
// inserted as "Save"; otherwise a setter that did nothing would pass.
const SetterCase kSetters[] = {
    {"Caption", [](const TProbe &p, THMenuItem *i) { return p.MenuSetCaption(i, "Save &As"); },
     [](const TProbe &p, THMenuItem *i, const TMenuItem &m) {
         return p.MenuGetCaption(i) == "Save &As" && m.Action()->text() == "Save &As";
     }},
    {"ShortCut",
     [](const TProbe &p, THMenuItem *i) {
         return p.MenuSetShortCut(i, sdk::HalvexShortCut('S', sdk::scCtrl));
     },
     [](const TProbe &p, THMenuItem *i, const TMenuItem &m) {
         // 'S' is 0x53 and Ctrl adds 0x4000, which makes 0x4053. Qt's own key sequence is compared
         // too, since that is what answers the keyboard.
         return p.MenuGetShortCut(i) == 0x4053 &&
                m.Action()->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_S);
     }},
    {"Visible", [](const TProbe &p, THMenuItem *i) { return p.MenuSetVisible(i, false); },
     [](const TProbe &p, THMenuItem *i, const TMenuItem &m) {
         return !p.MenuGetVisible(i) && !m.Action()->isVisible();
     }},
    {"Enabled", [](const TProbe &p, THMenuItem *i) { return p.MenuSetEnabled(i, false); },
     [](const TProbe &p, THMenuItem *i, const TMenuItem &m) {
         return !p.MenuGetEnabled(i) && !m.Action()->isEnabled();
     }},
    {"Checked", [](const TProbe &p, THMenuItem *i) { return p.MenuSetChecked(i, true); },
     [](const TProbe &p, THMenuItem *i, const TMenuItem &m) {
         return p.MenuGetChecked(i) && m.Action()->isChecked();
     }},
    {"RadioItem", [](const TProbe &p, THMenuItem *i) { return p.MenuSetRadioItem(i, true); },
     [](const TProbe &p, THMenuItem *i, const TMenuItem &m) {
         // A QAction has no radio flag of its own; belonging to a QActionGroup is what makes it
         // exclusive, so the group's presence is the visible sign.
         return p.MenuGetRadioItem(i) && m.Action()->actionGroup() != nullptr;
     }},
    {"GroupIndex", [](const TProbe &p, THMenuItem *i) { return p.MenuSetGroupIndex(i, 7); },
     [](const TProbe &p, THMenuItem *i, const TMenuItem &m) {
         // QAction has no counterpart for the group number, so the host's TMenuItem is asked
         // instead; the help context below is checked the same way.
         return p.MenuGetGroupIndex(i) == 7 && m.GroupIndex() == 7;
     }},
    {"Hint", [](const TProbe &p, THMenuItem *i) { return p.MenuSetHint(i, "Saves a copy"); },
     [](const TProbe &p, THMenuItem *i, const TMenuItem &m) {
         // The hint has to arrive as the action's status tip, which a QMainWindow shows in its
         // status bar while the item is highlighted.
         return p.MenuGetHint(i) == "Saves a copy" && m.Action()->statusTip() == "Saves a copy";
     }},
    {"HelpContext", [](const TProbe &p, THMenuItem *i) { return p.MenuSetHelpContext(i, 1200); },
     [](const TProbe &p, THMenuItem *i, const TMenuItem &m) {
         return p.MenuGetHelpContext(i) == 1200 && m.HelpContext() == 1200;
     }},
    {"OnClick", [](const TProbe &p, THMenuItem *i) { return p.MenuSetOnClick(i, phLog); },
     [](const TProbe &p, THMenuItem *i, const TMenuItem &) { return p.MenuHasOnClick(i, phLog); }},
};

class MenuSetters : public AddinTest, public ::testing::WithParamInterface<SetterCase> {};

TEST_P(MenuSetters, ChangeAnInsertedItemAndReturnTrue) {
    const TProbe &probe = load("probe");
    // phNone inserts the item without a click handler, so the OnClick row starts from none and its
    // check cannot pass by accident.
    THMenuItem *item = probe.InsertMenu(0, probe.FindMenu("mnuFile"), "Save", phNone);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(GetParam().set(probe, item));
    EXPECT_TRUE(GetParam().shows(probe, item, *menuMain(item)->MenuItem));
}

TEST_P(MenuSetters, RefuseToChangeAHostItem) {
    const TProbe &probe = load("probe");
    THMenuItem *item = probe.FindMenu("mnuSave");
    // Taken before the attempt, so a setter that changed the item first and threw afterwards is
    // caught by the comparison at the end.
    const MenuState before = MenuState::of(*form->mnuSave, *menuMain(item));
    try {
        GetParam().set(probe, item);
        // ADD_FAILURE does not leave the test, so the state is compared even when nothing was
        // thrown. An exception of another type is not caught here and fails the test.
        ADD_FAILURE() << "the setter of a host item raised nothing";
    } catch (const EHalvexAddinManagerException &e) {
        EXPECT_STREQ(e.what(), "Can Not Modify a System Object");
    }
    EXPECT_TRUE(MenuState::of(*form->mnuSave, *menuMain(item)) == before);
}

INSTANTIATE_TEST_SUITE_P(Items, MenuSetters, ::testing::ValuesIn(kSetters),
                         [](const ::testing::TestParamInfo<SetterCase> &info) {
                             // The label becomes the last part of the test's name, as in
                             // Items/MenuSetters.RefuseToChangeAHostItem/Caption. GoogleTest wants
                             // these parts unique and free of spaces and punctuation.
                             return std::string(info.param.label);
                         });

using ItemsTest = AddinTest;

TEST_F(ItemsTest, AnAddinCatchesTheRefusalByItsType) {
    const TProbe &probe = load("probe");
    // Here the catch is inside the add-in, which returns the message as text. That works only if
    // the exception's type is recognised across the library boundary.
    EXPECT_EQ(probe.MenuTrySetCaption(probe.FindMenu("mnuFile"), "Fichier"),
              "Can Not Modify a System Object");
    EXPECT_EQ(form->mnuFile->Caption(), "&File");
}

TEST_F(ItemsTest, SetImageIndexWorksOnHostItemsToo) {
    const TProbe &probe = load("probe");
    probe.AddBitmap(16, 16, 0xFFFF0000);
    // The bitmap just added is image 0, as the host's list starts empty. This setter is the
    // exception to the rule that host items refuse changes.
    probe.MenuSetImageIndex(probe.FindMenu("mnuOpen"), 0);
    EXPECT_EQ(form->mnuOpen->ImageIndex(), 0);
    EXPECT_FALSE(form->mnuOpen->Action()->icon().isNull());
}

TEST_F(ItemsTest, ValuesOutOfRangeAreStoredCutAndReportedFalse) {
    const TProbe &probe = load("probe");
    THMenuItem *item = probe.InsertMenu(0, nullptr, "Item", phNone);
    // A shortcut keeps 16 bits: 65536 is 0x10000 and leaves 0, while -1 leaves 0xFFFF. A group
    // index keeps 8 bits, so 256 leaves 0 too. The result is false in each case because the stored
    // value differs from the given one.
    EXPECT_FALSE(probe.MenuSetShortCut(item, 65536));
    EXPECT_EQ(probe.MenuGetShortCut(item), 0);
    EXPECT_FALSE(probe.MenuSetGroupIndex(item, 256));
    EXPECT_EQ(probe.MenuGetGroupIndex(item), 0);
    EXPECT_FALSE(probe.MenuSetShortCut(item, -1));
    EXPECT_EQ(probe.MenuGetShortCut(item), 0xFFFF);
}

TEST_F(ItemsTest, AShortCutInUseIsRefusedWithAWarningNamingTheAddin) {
    form->mnuSave->SetShortCut(sdk::scCtrl | 'S');
    form->mnuSave->OnClick = [&](TMenuItem *) { journal.lines.push_back("host saves"); };
    const TProbe &probe = load("probe");
    const TProbe &tidy = load("tidy");
    THMenuItem *tools = probe.FindMenu("mnuTools");
    THMenuItem *save = probe.InsertMenu(0, tools, "Save Too", phLog);
    THMenuItem *keyed = probe.InsertMenu(0, tools, "Keyed", phLog);
    THMenuItem *other = tidy.InsertMenu(0, tools, "Other", phLog);
    // vkF1 + 11 is F12. Ctrl+Shift+F12 is free, so it is granted, and the item has a shortcut to
    // give up when it gets another one below.
    EXPECT_TRUE(probe.MenuSetShortCut(
        keyed, sdk::HalvexShortCut(sdk::vkF1 + 11, sdk::scCtrl | sdk::scShift)));

    // Two refusals follow and each shows a message box, so two answers are queued beforehand.
    modal.pushMessageBoxResult(halvex::id::OK);
    modal.pushMessageBoxResult(halvex::id::OK);
    // Run as the add-in, so that the warning can say which one asked.
    asAddin("probe", [&] {
        EXPECT_FALSE(probe.MenuSetShortCut(save, sdk::HalvexShortCut('S', sdk::scCtrl)));
    });
    // The numeric keypad's minus is the same key to Qt as the other one.
    EXPECT_TRUE(probe.MenuSetShortCut(keyed, sdk::vkSubtract));
    // 0xBD is the minus of the main keyboard. Its number differs from vkSubtract, so a comparison
    // of the stored numbers alone would miss the clash; both read as "-" in the message.
    asAddin("tidy", [&] { EXPECT_FALSE(tidy.MenuSetShortCut(other, 0xBD)); });
    EXPECT_EQ(probe.MenuGetShortCut(save), 0);
    EXPECT_EQ(tidy.MenuGetShortCut(other), 0);
    // The item names in the texts are built from the parent's name and the caption without its
    // space: "Save Too" under mnuTools is mnuToolsSaveToo.
    EXPECT_EQ(messageBoxes(),
              (std::vector<std::string>{
                  "Halvex Host|48|Add-in \"probe\" asked for the shortcut Ctrl+S for its menu item "
                  "mnuToolsSaveToo, but the menu item mnuSave has it already; the item keeps no "
                  "shortcut.",
                  "Halvex Host|48|Add-in \"tidy\" asked for the shortcut - for its menu item "
                  "mnuToolsOther, but the menu item mnuToolsKeyed has it already; the item keeps "
                  "no shortcut."}));

    // The host's Save still answers its keys.
    form->show();
    // Qt fires a window's shortcuts only while that window is active, so the form is shown and
    // activated before the key is sent. Two actions with the same keys would be ambiguous, and the
    // host's handler would not run.
    QApplication::setActiveWindow(form.get());
    TMenuItem::syncAll();
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(journal.has("host saves"));
}

TEST_F(ItemsTest, ButtonSettersThatStoreLessThanTheyWereGivenSayFalse) {
    const TProbe &probe = load("probe");
    THButtonItem *button = probe.InsertButton(0, "Standard", "Run", phNone);
    // The speed button keeps from 1 to 4 glyph images.
    for (const auto &[given, kept] :
         std::initializer_list<std::pair<int, int>>{{0, 1}, {100, 4}, {-5, 1}, {5, 4}}) {
        // Values below the range are raised to 1 and values above it lowered to 4, and each such
        // change is reported as false. The 2 set afterwards fits, is stored as given and returns
        // true.
        EXPECT_FALSE(probe.ButtonSetNumGlyphs(button, given)) << given;
        EXPECT_EQ(probe.ButtonGetNumGlyphs(button), kept) << given;
    }
    EXPECT_TRUE(probe.ButtonSetNumGlyphs(button, 2));
    // A caption of 256 bytes comes back as the 255 an HString holds.
    EXPECT_FALSE(probe.ButtonSetCaptionFilled(button, 'x'));
    EXPECT_EQ(probe.ButtonGetCaption(button), std::string(255, 'x'));
}

TEST_F(ItemsTest, GetItemGivesTheWrappersOfSubItems) {
    const TProbe &probe = load("probe");
    THMenuItem *file = probe.FindMenu("mnuFile");
    EXPECT_EQ(probe.MenuGetCount(file), 2);
    // Compared as pointers: an add-in asking for a sub-item gets the very wrapper that the
    // registry holds for the host's item, not a second one.
    EXPECT_EQ(probe.MenuGetItem(file, 1), wrapperOf(form->mnuSave));
    EXPECT_EQ(probe.MenuGetName(probe.MenuGetItem(file, 0)), "mnuOpen");
    EXPECT_EQ(probe.MenuGetCaption(file), "&File");
    EXPECT_EQ(probe.MenuGetHint(probe.MenuGetItem(file, 0)), "Opens a file");

    // A sub-item the host adds after loading has no wrapper.
    auto *later = new TMenuItem(form.get());
    later->SetCaption("Later");
    form->mnuFile->Add(later);
    // With the new item the menu has three, so index 2 is valid and gives null for want of a
    // wrapper. Indices 3 and -1 lie outside the menu and throw instead; a caller has to reckon
    // with both.
    EXPECT_EQ(probe.MenuGetItem(file, 2), nullptr);
    EXPECT_THROW(probe.MenuGetItem(file, 3), EHalvexAddinManagerException);
    EXPECT_THROW(probe.MenuGetItem(file, -1), EHalvexAddinManagerException);
}

TEST_F(ItemsTest, HandlesAreNonZeroAndStable) {
    const TProbe &probe = load("probe");
    THMenuItem *file = probe.FindMenu("mnuFile");
    const std::int32_t handle = probe.MenuGetHandle(file);
    EXPECT_NE(handle, 0);
    // Asking again must not hand out a new number, and another item must have a different one.
    EXPECT_EQ(probe.MenuGetHandle(file), handle);
    EXPECT_NE(probe.MenuGetHandle(probe.FindMenu("mnuEdit")), handle);
}

TEST_F(ItemsTest, ReferenceCountsFollowTheContractOnEveryKindOfObject) {
    const TProbe &probe = load("probe");
    THMenuItem *item = probe.InsertMenu(0, nullptr, "Counted", phNone);
    THButtonItem *button = probe.InsertButton(0, "Standard", "Counted", phNone);
    THToolServices *services = manager->ToolServices();
    for (THInterface *object : std::initializer_list<THInterface *>{item, button, services}) {
        // AddRef and Release return the count after the change. It starts at 1, the host's own
        // reference, goes to 2 and comes back to 1.
        EXPECT_EQ(probe.GetInterfaceVersion(object), 1);
        EXPECT_EQ(probe.AddRef(object), 2);
        EXPECT_EQ(probe.Release(object), 1);
    }
    // The add-in keeps the button beyond its removal; the host's reference goes, the object
    // stays until the add-in lets go.
    EXPECT_EQ(probe.AddRef(button), 2);
    // Removal takes the host's reference, 2 to 1. The kept object then answers reads with empty
    // values and setters with false, until the last Release brings 0; after that the pointer must
    // not be used.
    EXPECT_TRUE(probe.RemoveButton(button));
    EXPECT_EQ(probe.ButtonGetHint(button), "");
    EXPECT_FALSE(probe.ButtonSetEnabled(button, true));
    EXPECT_EQ(probe.Release(button), 0);
}

TEST_F(ItemsTest, APointerToARemovedItemStaysHarmlessAndNeverNamesAnotherItem) {
    // "tidy" keeps its items in globals and removes them in its exit procedure, as the SDK
    // header's example does; "probe" takes them away first and inserts its own.
    load("tidy");
    const TProbe &other = load("probe");
    THMenuItem *tidyMenu = other.FindMenu("mnuToolstidy");
    THMenuItem *tidyRun = other.FindMenu("mnuToolstidyRun");
    // The button is reached from its widget: the first THalvexButton inside the toolbar panel,
    // which the registry then maps to the object the add-in holds.
    THButtonItem *tidyButton =
        manager->registry().buttonOf(manager->toolbarPanel("tidy")->findChild<THalvexButton *>());
    ASSERT_NE(tidyMenu, nullptr);
    ASSERT_NE(tidyButton, nullptr);
    EXPECT_TRUE(other.RemoveMenu(tidyMenu));
    EXPECT_TRUE(other.RemoveButton(tidyButton));
    // Inserted straight after the removals, when new objects would be likeliest to take over
    // addresses if the old ones had been freed. The stale pointers would then name these items.
    THMenuItem *mine = other.InsertMenu(0, other.FindMenu("mnuTools"), "Mine", phLog);
    THButtonItem *myButton = other.InsertButton(0, "tidy", "Mine", phLog);

    // tidyRun was not removed by itself; it went with its parent tidyMenu and must be just as
    // inert.
    for (THMenuItem *gone : {tidyMenu, tidyRun}) {
        EXPECT_EQ(other.MenuGetName(gone), "");
        EXPECT_EQ(other.MenuGetCount(gone), 0);
        EXPECT_FALSE(other.MenuSetCaption(gone, "Back"));
        EXPECT_FALSE(other.MenuSetEnabled(gone, false));
        EXPECT_FALSE(other.RemoveMenu(gone));
    }
    EXPECT_EQ(other.ButtonGetHint(tidyButton), "");
    EXPECT_FALSE(other.ButtonSetHint(tidyButton, "Back"));
    EXPECT_FALSE(other.RemoveButton(tidyButton));

    // The exit procedure removes what it holds, which must not be what the other add-in made.
    EXPECT_TRUE(manager->UnloadAddin("tidy"));
    EXPECT_EQ(other.MenuGetName(mine), "mnuToolsMine");
    EXPECT_EQ(manager->registry().findMenu("mnuToolsMine"), mine);
    EXPECT_EQ(other.ButtonGetHint(myButton), "Mine");
    // The toolbar named "tidy" outlives the add-in of that name, because the button that probe put
    // there is still in it.
    EXPECT_EQ(manager->toolbarPanel("tidy")->ButtonCount, 1);
}

TEST_F(ItemsTest, AnAddinCannotReleaseTheReferenceTheHostHolds) {
    const TProbe &probe = load("probe");
    THMenuItem *item = probe.InsertMenu(0, probe.FindMenu("mnuTools"), "Counted", phLog);
    THButtonItem *button = probe.InsertButton(0, "Standard", "Counted", phLog);
    THMenuItem *hostItem = probe.FindMenu("mnuOpen");
    THToolServices *services = manager->ToolServices();
    for (THInterface *object :
         std::initializer_list<THInterface *>{item, button, hostItem, services}) {
        // One Release too many, and more: the host's own reference stays.
        EXPECT_EQ(probe.Release(object), 1);
        // At 1 only the host's reference is left, so a further Release changes nothing and reports
        // 1 again. The surplus calls are not remembered either: the next AddRef gives 2, not less.
        EXPECT_EQ(probe.Release(object), 1);
        EXPECT_EQ(probe.AddRef(object), 2);
        EXPECT_EQ(probe.Release(object), 1);
    }

    // Everything works on as before, for the add-in and for the host.
    EXPECT_EQ(probe.MenuGetName(item), "mnuToolsCounted");
    EXPECT_EQ(probe.MenuGetHint(hostItem), "Opens a file");
    EXPECT_EQ(probe.ButtonGetHint(button), "Counted");
    // Only the top level is counted: File, Edit, Tools and Help. The item inserted under Tools
    // does not add to it.
    EXPECT_EQ(probe.GetMenuCount(), 4);
    EXPECT_EQ(wrapperOf(form->mnuOpen), hostItem);
    // The item was inserted at index 0 of Tools, ahead of Options. Triggering its action takes the
    // same way as a user's click, down to the add-in's handler, which writes to the journal.
    manager->registry().menuOf(form->mnuTools->Items(0))->MenuItem->Action()->trigger();
    EXPECT_TRUE(journal.has("click mnuToolsCounted"));
    // Removal succeeds only for live objects, so this also shows that the surplus Release calls
    // did not end them.
    EXPECT_TRUE(probe.RemoveMenu(item));
    EXPECT_TRUE(probe.RemoveButton(button));
}

TEST_F(ItemsTest, ButtonsTakeEveryChange) {
    const TProbe &probe = load("probe");
    THButtonItem *button = probe.InsertButton(0, "Standard", "Run", phNone);
    // The widget behind the add-in's object, used to see that a change arrives there and not
    // merely in what the getters return.
    THalvexButton *b = buttonMain(button)->Button;

    EXPECT_TRUE(probe.ButtonGetEnabled(button));
    EXPECT_TRUE(probe.ButtonSetEnabled(button, false));
    EXPECT_FALSE(b->isEnabled());
    // Its own state, not its toolbar's.
    form->ControlBar->setEnabled(false);
    // Qt reports a widget inside a disabled parent as disabled whatever its own setting is, so
    // isEnabled alone would make this setter look as if it had failed.
    EXPECT_TRUE(probe.ButtonSetEnabled(button, true));
    EXPECT_TRUE(probe.ButtonGetEnabled(button));
    form->ControlBar->setEnabled(true);
    EXPECT_TRUE(b->isEnabled());
    EXPECT_TRUE(probe.ButtonSetGroupIndex(button, 3));
    EXPECT_EQ(probe.ButtonGetGroupIndex(button), 3);
    EXPECT_EQ(probe.ButtonGetHint(button), "Run");
    EXPECT_TRUE(probe.ButtonSetHint(button, "Run it"));
    EXPECT_EQ(b->toolTip(), "Run it");
    EXPECT_TRUE(probe.ButtonSetCaption(button, "&Go"));
    EXPECT_EQ(probe.ButtonGetCaption(button), "&Go");
    EXPECT_TRUE(probe.ButtonSetNumGlyphs(button, 3));
    EXPECT_EQ(probe.ButtonGetNumGlyphs(button), 3);
    EXPECT_FALSE(probe.ButtonHasOnClick(button, phLog));
    EXPECT_TRUE(probe.ButtonSetOnClick(button, phLog));
    EXPECT_TRUE(probe.ButtonHasOnClick(button, phLog));

    EXPECT_EQ(probe.ButtonGetButtonStyle(button), sdk::hbButton);
    EXPECT_TRUE(probe.ButtonSetButtonStyle(button, sdk::hbVSeperator));
    EXPECT_EQ(probe.ButtonGetButtonStyle(button), sdk::hbVSeperator);
    EXPECT_EQ(b->width(), 6);
    // The separator is the panel's only button, so an equal width shows that the panel was fitted
    // again after the style changed.
    EXPECT_EQ(manager->toolbarPanel("Standard")->width(), 6);
}

TEST_F(ItemsTest, ButtonImageIndexCopiesOneImageOfTheList) {
    const TProbe &probe = load("probe");
    probe.AddBitmap(16, 16, 0xFFFF0000);
    probe.AddBitmap(16, 16, 0xFF00FF00);
    probe.AddBitmap(16, 16, 0xFF0000FF);
    THButtonItem *button = probe.InsertButton(0, "Standard", "Blue", phNone);
    THalvexButton *b = buttonMain(button)->Button;

    EXPECT_EQ(probe.ButtonGetImageIndex(button), -1);
    EXPECT_TRUE(probe.ButtonSetImageIndex(button, 2));
    // The third bitmap, index 2, is opaque blue; the pixel at (8, 8) lies in the middle of the 16
    // by 16 picture.
    EXPECT_EQ(b->Glyph().toImage().pixelColor(8, 8), QColor(Qt::blue));
    EXPECT_EQ(b->ImageIndex(), -1); // copied once, not linked to the list
    // False also means that nothing changed: index 2 is set already. Index -1 below does change
    // something, as it takes the picture away, and so returns true.
    EXPECT_FALSE(probe.ButtonSetImageIndex(button, 2));
    EXPECT_FALSE(probe.ButtonSetImageIndex(button, 3)); // no such image: nothing changes
    EXPECT_EQ(probe.ButtonGetImageIndex(button), 2);
    EXPECT_TRUE(probe.ButtonSetImageIndex(button, -1));
    EXPECT_TRUE(b->Glyph().isNull());

    // With the list deleted there is no image to copy, so even index 0 is refused and the glyph
    // stays empty, as -1 left it.
    delete form->Images;
    EXPECT_FALSE(probe.ButtonSetImageIndex(button, 0));
    EXPECT_TRUE(b->Glyph().isNull());
}

TEST_F(ItemsTest, LoadGlyphReadsAPictureResourceOfTheAddinAndNothingElse) {
    const TProbe &probe = load("probe");
    THButtonItem *button = probe.InsertButton(0, "Standard", "Glyph", phNone);
    THalvexButton *b = buttonMain(button)->Button;

    // A null module is accepted and the picture comes from the add-in; the address of an unrelated
    // int, tried further down, is refused.
    EXPECT_TRUE(probe.ButtonLoadGlyph(button, "GLYPH_PROBE", nullptr));
    ASSERT_EQ(b->Glyph().size(), QSize(16, 16));
    // Kept for the comparison at the end, so that a failed load that cleared or replaced the glyph
    // would be noticed.
    const QImage glyph = b->Glyph().toImage();
    EXPECT_EQ(glyph.pixelColor(8, 8), QColor(0xF0, 0xC0, 0x20));

    // Besides a missing resource and one that is no picture, a name with a path in it, an empty
    // name and one starting with a digit must fail, although GLYPH_PROBE itself exists.
    for (const char *name : {"MISSING", "NOT_A_PICTURE", "../GLYPH_PROBE", "", "1GLYPH"})
        EXPECT_FALSE(probe.ButtonLoadGlyph(button, name, nullptr)) << name;
    EXPECT_FALSE(probe.ButtonLoadGlyph(button, nullptr, nullptr));
    int notAModule = 0;
    EXPECT_FALSE(probe.ButtonLoadGlyph(button, "GLYPH_PROBE", &notAModule));
    EXPECT_EQ(b->Glyph().toImage(), glyph); // every failure left the picture as it was
}

} // namespace
