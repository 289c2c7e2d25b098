// The tool services, called from inside a real add-in.
#include "AddinFixture.h"
#include "addin/Pictures.h"
#include "support/TestApplication.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QString>
#include <QTest>
#include <ostream>
#include <set>

using namespace halvex;
using namespace addintest;

namespace {

using ToolServicesTest = AddinTest;

// Goes from the add-in's wrapper through the registry to the host's item. The result is null for a
// wrapper the registry does not know, so callers here pass only wrappers that are still registered
// before they use the item.
TMenuItem *itemOf(THMenuItem *wrapper, const THalvexAddinManager &manager) {
    THMenuItemMain *known = manager.registry().knownMenu(wrapper);
    return known ? known->MenuItem.data() : nullptr;
}

// Positions out of range are clamped, not refused: 99 lands behind the two items the File menu
// already has, at index 2, and -5 becomes 0. A null target means the top level of the main menu.
TEST_F(ToolServicesTest, InsertMenuPutsTheItemWhereAskedWithinTheTarget) {
    const TProbe &probe = load("probe");
    THMenuItem *file = probe.FindMenu("mnuFile");
    THMenuItem *print = probe.InsertMenu(99, file, "&Print", phNone);
    THMenuItem *first = probe.InsertMenu(-5, nullptr, "&Project", phNone);
    ASSERT_NE(print, nullptr);
    ASSERT_NE(first, nullptr);

    EXPECT_EQ(form->mnuFile->IndexOf(itemOf(print, *manager)), 2);
    EXPECT_EQ(form->MainMenu->Items()->IndexOf(itemOf(first, *manager)), 0);
    EXPECT_EQ(probe.MenuGetName(print), "mnuFilePrint");
    EXPECT_EQ(probe.MenuGetName(first), "mnuProject");
    EXPECT_EQ(probe.MenuGetCaption(print), "&Print");
    // The item carries its wrapper's address in Tag, so the way back from item to wrapper needs no
    // search.
    EXPECT_EQ(itemOf(print, *manager)->Tag(), reinterpret_cast<std::intptr_t>(print));
    // New wrappers are appended to the registry's list, and this one was inserted last.
    EXPECT_EQ(manager->registry().interfaces().back(), first);
    // Handing the pointer to the add-in adds no reference. An add-in that wants to keep the
    // wrapper beyond the item's removal has to call AddRef itself.
    EXPECT_EQ(menuMain(print)->refCount(), 1);
    EXPECT_FALSE(menuMain(print)->SystemObject);

    // The Qt menus and actions are compared only after this has brought them in line with the item
    // tree.
    TMenuItem::syncAll();
    ASSERT_NE(form->mnuFile->SubMenu(), nullptr);
    EXPECT_EQ(form->mnuFile->SubMenu()->actions().value(2), itemOf(print, *manager)->Action());
    EXPECT_EQ(form->menuBar()->actions().value(0)->text(), "&Project");
}

// The parent is given by name only, because the name is all that MakeMenuName needs from it here.
struct NameCase {
    const char *label;
    const char *caption;
    const char *parentName; // null: top level
    const char *expected;
};

void PrintTo(const NameCase &c, std::ostream *os) {
    *os << c.label;
}

class MenuNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(MenuNames, AreThePrefixAndTheCaptionWithoutItsPunctuation) {
    // This suite does not derive from AddinTest, so it must see to the application itself before
    // it makes a TMenuItem.
    halvex::testing::ensureApplication();
    const NameCase &c = GetParam();
    TMenuItem parent;
    if (c.parentName)
        parent.SetName(c.parentName);
    // The prefix is the parent's name, or "mnu" without a parent. The result is not yet made
    // unique or checked as an identifier; that shows only in the tests that insert menus.
    EXPECT_EQ(THToolServicesMain::MakeMenuName(c.caption, c.parentName ? &parent : nullptr),
              c.expected);
}

// "&Open File..." loses the ampersand, the space and the three dots, and "mnu" goes in front:
// mnuOpenFile. An empty caption leaves the bare prefix, which under mnuFile is the parent's own
// name. The slash and the question mark are not removed, so "What/Why?" gives a name that
// InsertMenu later refuses.
INSTANTIATE_TEST_SUITE_P(
    ToolServices, MenuNames,
    ::testing::Values(NameCase{"topLevel", "&Open File...", nullptr, "mnuOpenFile"},
                      NameCase{"underAParent", "Run", "mnuTools", "mnuToolsRun"},
                      NameCase{"everyRemovedCharacter",
                               "a .'\"-<,>@;:]}[{#~=+_)(*&^%$\xC2\xA3!\\|b", nullptr, "mnuab"},
                      // A component name holds ASCII letters only: the others go, whole.
                      NameCase{"lettersOutsideAsciiGo", "Caf\xC3\xA9", nullptr, "mnuCaf"},
                      NameCase{"umlautFirst",
                               "\xC3\x9C"
                               "ber",
                               "mnuTools", "mnuToolsber"},
                      NameCase{"noAsciiAtAll", "\xE6\x97\xA5\xE6\x9C\xAC", nullptr, "mnu"},
                      NameCase{"otherPunctuationStays", "What/Why?", nullptr, "mnuWhat/Why?"},
                      NameCase{"emptyCaption", "", "mnuFile", "mnuFile"},
                      // Captions that are not UTF-8: an ASCII character between the two bytes
                      // of a pound sign must not join them into one once it is gone.
                      NameCase{"poundSignSplitByPunctuation", "\xC2!\xA3", nullptr, "mnu"},
                      NameCase{"poundSignSplitBySpace", "a\xC2 \xA3z", "mnuFile", "mnuFileaz"},
                      NameCase{"nestedSplitPoundSigns", "\xC2\xC2.\xA3\xA3", nullptr, "mnu"}),
    [](const ::testing::TestParamInfo<NameCase> &info) { return std::string(info.param.label); });

TEST_F(ToolServicesTest, SeparatorsAreNumberedOnAcrossTheProcess) {
    const TProbe &probe = load("probe");
    THMenuItem *first = probe.InsertMenu(0, nullptr, "-", phNone);
    THMenuItem *second = probe.InsertMenu(0, probe.FindMenu("mnuTools"), "-", phNone);
    const std::string firstName = probe.MenuGetName(first);
    // A search that may only match at position 0 is a test for the prefix. It must hold before the
    // next line, as stoi throws when no digits follow.
    ASSERT_EQ(firstName.rfind("mnuSepBar", 0), 0u) << firstName;
    // The prefix "mnuSepBar" is nine characters long, and the number starts behind it. Its value
    // is read rather than taken to be 1, because earlier tests in the same process may have used
    // numbers up.
    const int number = std::stoi(firstName.substr(9));
    EXPECT_GE(number, 1);
    // One counter serves all parents: the prefix changes to mnuTools, yet the number goes on by
    // one.
    EXPECT_EQ(probe.MenuGetName(second), "mnuToolsSepBar" + std::to_string(number + 1));
    EXPECT_TRUE(itemOf(first, *manager)->IsLine());
    EXPECT_TRUE(itemOf(first, *manager)->Action()->isSeparator());

    // A second manager does not start the counting again; the next number is still the one after
    // the two used above.
    THalvexAddinManager other;
    EXPECT_EQ(THToolServicesMain::MakeMenuName("-", nullptr),
              "mnuSepBar" + std::to_string(number + 2));
}

// Both captions keep a character that no component name may hold: the slash and question mark in
// one, the tab in the other. The insertion returns null and tells the user once.
TEST_F(ToolServicesTest, ACaptionThatMakesNoIdentifierIsRefusedWithAMessage) {
    const TProbe &probe = load("probe");
    for (const char *caption : {"What/Why?", "Tab\there"}) {
        // Emptied for each caption, so that the count of one box below belongs to this caption
        // alone.
        modal.clearCalls();
        modal.pushMessageBoxResult(halvex::id::OK);
        EXPECT_EQ(probe.InsertMenu(0, nullptr, caption, phLog), nullptr) << caption;
        const std::vector<std::string> boxes = messageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << caption;
        // The first 15 characters are the title and the flags. 48 is mbIconExclamation with mbOk,
        // as the SDK's own checks have it.
        EXPECT_EQ(boxes[0].substr(0, 15), "Halvex Host|48|") << boxes[0];
        EXPECT_NE(boxes[0].find("not a valid component name"), std::string::npos) << boxes[0];
    }
    // Four top-level menus and nine wrappers are what the host starts with, so a refused insertion
    // leaves neither an item nor a list entry behind.
    EXPECT_EQ(form->MainMenu->Items()->Count(), 4);
    EXPECT_EQ(manager->registry().interfaces().size(), 9u);
}

TEST_F(ToolServicesTest, MenusInAnyLanguageGoInUnderNamesThatFindThem) {
    const TProbe &probe = load("probe");
    THMenuItem *tools = probe.FindMenu("mnuTools");
    std::vector<THMenuItem *> items;
    // The last two captions have no ASCII letter at all. Both come down to the bare prefix
    // "mnuTools", which the host's menu already owns, so each needs a name made different from
    // that one and from the other's.
    for (const char *caption :
         {"Caf\xC3\xA9",
          "\xC3\x9C"
          "ber",
          "\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"}) {
        THMenuItem *item = probe.InsertMenu(99, tools, caption, phLog);
        ASSERT_NE(item, nullptr) << caption;
        EXPECT_EQ(probe.MenuGetCaption(item), caption);
        items.push_back(item);
    }
    EXPECT_EQ(probe.MenuGetName(items[0]), "mnuToolsCaf");
    EXPECT_EQ(probe.MenuGetName(items[1]), "mnuToolsber");
    // The full circle: the name handed out has to lead back to the same wrapper, not to the Tools
    // menu or to a sibling.
    for (THMenuItem *item : items)
        EXPECT_EQ(probe.FindMenu(probe.MenuGetName(item).c_str()), item);
    EXPECT_TRUE(messageBoxes().empty());
}

TEST_F(ToolServicesTest, EveryInsertedItemIsFoundUnderItsOwnName) {
    const TProbe &probe = load("probe");
    THMenuItem *tools = probe.FindMenu("mnuTools");
    // Captions that leave nothing of their own, under the host's Tools menu and at the top, and
    // the same caption twice.
    std::vector<THMenuItem *> items;
    for (THMenuItem *parent : {tools, static_cast<THMenuItem *>(nullptr)}) {
        // The first five captions lose all their characters and fall back to the parent's name or
        // to "mnu". "Run" and "R&un" differ only in the ampersand and so ask for the same name.
        for (const char *caption : {"&&", "&", "", "   ", "--", "Run", "R&un"})
            items.push_back(probe.InsertMenu(99, parent, caption, phLog));
    }
    // A thousand levels deep: the names outgrow what an HString holds.
    THMenuItem *parent = tools;
    // Each level appends five letters to "mnuTools". Level 49 would need 8 + 245 = 253 bytes, and
    // level 50 already 258, so from there on plain joining no longer fits into the 255 bytes an
    // HString keeps.
    for (int depth = 0; depth < 1000; ++depth) {
        parent = probe.InsertMenu(0, parent, "Level", phLog);
        items.push_back(parent);
    }
    // Several items above came down to exactly this name, and the host's menu must still be the
    // one it finds.
    EXPECT_EQ(probe.FindMenu("mnuTools"), tools);
    EXPECT_EQ(probe.MenuGetName(items[5]), "mnuToolsRun"); // a name free and whole stays
    std::set<std::string> names;
    for (THMenuItem *item : items) {
        ASSERT_NE(item, nullptr);
        const std::string name = probe.MenuGetName(item);
        // Longer names would be cut on their way through an HString, and two names that differ
        // only at the end would then look the same.
        EXPECT_LE(name.size(), 255u);
        // Names are compared in lower case because FindMenu ignores case: two names that differ
        // only in case would hide one of the items.
        EXPECT_TRUE(names.insert(QString::fromStdString(name).toLower().toStdString()).second)
            << name;
        EXPECT_EQ(probe.FindMenu(name.c_str()), item) << name;
    }
}

TEST_F(ToolServicesTest, FindMenuGivesTheFirstWrapperOfANameInAnyCase) {
    const TProbe &probe = load("probe");
    // The host's own items have wrappers too, and the search finds them in the same way as
    // inserted ones.
    EXPECT_EQ(probe.FindMenu("MNUTOOLS"), wrapperOf(form->mnuTools));
    THMenuItem *tools = probe.FindMenu("mnuTools");
    THMenuItem *run = probe.InsertMenu(0, tools, "Run", phNone);
    // Without its ampersand this is "Run" again. The name mnuToolsRun is taken, so the item
    // becomes mnuToolsRun_2.
    THMenuItem *again = probe.InsertMenu(0, tools, "R&un", phNone);
    EXPECT_EQ(probe.FindMenu("MNUTOOLSRUN"), run);
    EXPECT_EQ(probe.FindMenu("mnutoolsrun_2"), again);
    // A number freed is the next one given, so that an add-in loaded again gets its names back.
    THMenuItem *third = probe.InsertMenu(0, tools, "Run", phNone);
    EXPECT_EQ(probe.MenuGetName(third), "mnuToolsRun_3");
    // Frees the number 2 while 3 is still in use. The next "Run" takes the lowest free number, so
    // it becomes _2 and not _4.
    EXPECT_TRUE(probe.RemoveMenu(again));
    again = probe.InsertMenu(0, tools, "Run", phNone);
    EXPECT_EQ(probe.MenuGetName(again), "mnuToolsRun_2");
    EXPECT_TRUE(probe.RemoveMenu(third));
    // Removing the item with the plain name does not rename the others: mnuToolsRun then finds
    // nothing, while mnuToolsRun_2 stays until it is removed itself.
    EXPECT_TRUE(probe.RemoveMenu(run));
    EXPECT_EQ(probe.FindMenu("mnuToolsRun"), nullptr);
    EXPECT_TRUE(probe.RemoveMenu(again));
    EXPECT_EQ(probe.FindMenu("mnuToolsRun_2"), nullptr);
    EXPECT_EQ(probe.FindMenu(""), nullptr);

    // A host item renamed after loading is found under its new name, and before an inserted
    // item of that name, since it comes first in the list.
    form->mnuAbout->SetName("mnuAboutHost");
    // The old name must stop working at once, so a name remembered from the time of loading would
    // not do.
    EXPECT_EQ(probe.FindMenu("mnuAbout"), nullptr);
    EXPECT_EQ(probe.FindMenu("MNUABOUTHOST"), wrapperOf(form->mnuAbout));
    THMenuItem *inserted = probe.InsertMenu(0, tools, "Clash", phNone);
    EXPECT_EQ(probe.FindMenu("mnuToolsClash"), inserted);
    // Two items now bear one name. The host's wrapper was listed at loading, ahead of the inserted
    // one, and wins.
    form->mnuAbout->SetName("mnuToolsClash");
    EXPECT_EQ(probe.FindMenu("mnuToolsClash"), wrapperOf(form->mnuAbout));
    // With the name given back, the inserted item can be found again: it was only hidden, not
    // dropped.
    form->mnuAbout->SetName("mnuAbout");
    EXPECT_EQ(probe.FindMenu("mnuToolsClash"), inserted);
}

TEST_F(ToolServicesTest, RemoveMenuRetiresTheSubItemsWithTheirItem) {
    const TProbe &probe = load("probe");
    THMenuItem *parent = probe.InsertMenu(0, nullptr, "Parent", phLog);
    THMenuItem *child = probe.InsertMenu(0, parent, "Child", phLog);
    THMenuItem *grandchild = probe.InsertMenu(0, child, "Grandchild", phLog);
    // Read while the item is still registered. The grandchild was inserted directly after, so its
    // entry is this index plus one.
    const size_t childEntry = menuMain(child)->ListIndex;
    // One reference is the registry's, the other the add-in's. Only the second is left after the
    // removal, which is why the child can still be called below while the grandchild cannot.
    EXPECT_EQ(probe.AddRef(child), 2); // the add-in keeps the child beyond its removal

    EXPECT_TRUE(probe.RemoveMenu(parent));
    EXPECT_EQ(form->MainMenu->Items()->Count(), 4);
    // Entries are set to null and not erased, so the ListIndex of every other wrapper stays right.
    EXPECT_EQ(manager->registry().interfaces()[childEntry], nullptr);
    EXPECT_EQ(manager->registry().interfaces()[childEntry + 1], nullptr);
    EXPECT_EQ(probe.FindMenu("mnuParentChild"), nullptr);
    EXPECT_EQ(probe.FindMenu("mnuParentChildGrandchild"), nullptr);
    // The child's wrapper is still alive but no longer registered, and being registered is what
    // counts.
    EXPECT_FALSE(probe.RemoveMenu(child));
    // Nobody kept a reference to the grandchild, so its address may only be looked up here and
    // must not be followed.
    EXPECT_FALSE(probe.RemoveMenu(grandchild));
    // The kept wrapper outlived its item: it reads empty and changes nothing.
    EXPECT_EQ(probe.MenuGetCaption(child), "");
    EXPECT_FALSE(probe.MenuSetCaption(child, "Back"));
    EXPECT_EQ(probe.MenuGetCount(child), 0);
    // Gives back the last reference. The pointer must not be used after this.
    EXPECT_EQ(probe.Release(child), 0);
}

TEST_F(ToolServicesTest, RemoveMenuTakesHostItemsTooAndRefusesStrangers) {
    const TProbe &probe = load("probe");
    THMenuItem *edit = probe.FindMenu("mnuEdit");
    const size_t editEntry = menuMain(edit)->ListIndex;
    EXPECT_TRUE(probe.RemoveMenu(edit));
    EXPECT_EQ(form->MainMenu->Items()->Count(), 3);
    EXPECT_EQ(manager->registry().interfaces()[editEntry], nullptr);
    // The host's component itself is gone, not merely taken out of the menu.
    EXPECT_EQ(form->FindComponent("mnuEdit"), nullptr);

    // Null is answered differently by the two calls: RemoveMenu returns false for it, RemoveButton
    // further down returns true.
    EXPECT_FALSE(probe.RemoveMenu(nullptr));
    THButtonItem *button = probe.InsertButton(0, "Standard", "b", phNone);
    // The button is a live, registered interface, only of the wrong kind. Finding its address in
    // the list is therefore not enough; the kind must be checked before the item is treated as a
    // menu. The next line tries the same the other way round.
    EXPECT_FALSE(probe.RemoveMenu(reinterpret_cast<THMenuItem *>(button)));
    EXPECT_FALSE(probe.RemoveButton(reinterpret_cast<THButtonItem *>(probe.FindMenu("mnuFile"))));
    EXPECT_TRUE(probe.RemoveButton(nullptr));
    EXPECT_TRUE(probe.RemoveButton(button));
    EXPECT_FALSE(probe.RemoveButton(button)); // already gone, and not touched
}

TEST_F(ToolServicesTest, GetMenuCountAndRaiseError) {
    const TProbe &probe = load("probe");
    EXPECT_EQ(probe.GetMenuCount(), 4);
    // An index equal to the count is the position behind the last menu.
    probe.InsertMenu(4, nullptr, "Window", phNone);
    EXPECT_EQ(probe.GetMenuCount(), 5);
    EXPECT_EQ(probe.RaiseError("Disk full"), "Disk full");
}

TEST_F(ToolServicesTest, ButtonsOfOneToolbarNameShareOnePanelThatHidesWhenEmpty) {
    const TProbe &probe = load("probe");
    THButtonItem *a = probe.InsertButton(1, "Standard", "A", phNone);
    THButtonItem *b = probe.InsertButton(0, "Standard", "B", phNone);
    // The position -2 becomes 0, and the toolbar's name is compared without regard to case, so
    // "Standard", "standard" and "STANDARD" all mean one panel.
    THButtonItem *c = probe.InsertButton(-2, "standard", "C", phNone);
    TAddinPanel *panel = manager->toolbarPanel("STANDARD");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(manager->toolbarNames().size(), 1u);
    EXPECT_EQ(panel->ButtonCount, 3);
    EXPECT_EQ(panel->parentWidget(), form->ControlBar);
    EXPECT_FALSE(panel->isHidden());

    THalvexButton *buttonA = buttonMain(a)->Button;
    // Owner and parent differ: the button belongs to the manager but is shown inside the panel.
    EXPECT_EQ(buttonA->Owner(), manager);
    EXPECT_EQ(buttonA->parentWidget(), panel);
    EXPECT_EQ(buttonA->Hint(), "A");
    EXPECT_TRUE(buttonA->ShowHint());
    EXPECT_TRUE(buttonA->Flat());
    // The position stays as asked for. The two buttons put in at 0 afterwards do not renumber this
    // one.
    EXPECT_EQ(buttonA->Position(), 1);
    EXPECT_EQ(buttonMain(c)->Button->Position(), 0);
    // One row by position; the panel fits it.
    EXPECT_GT(buttonA->x(), buttonMain(b)->Button->x());
    // This button has the highest position and so stands last; its right edge is the width of the
    // panel.
    EXPECT_EQ(panel->width(), buttonA->x() + buttonA->width());

    for (THButtonItem *item : {a, b, c})
        EXPECT_TRUE(probe.RemoveButton(item));
    EXPECT_EQ(panel->ButtonCount, 0);
    EXPECT_TRUE(panel->isHidden());

    THButtonItem *d = probe.InsertButton(0, "Standard", "D", phNone);
    // The panel was hidden, not destroyed, when its last button went. The same object comes back,
    // so a pointer to it stays good while the toolbar is empty.
    EXPECT_EQ(manager->toolbarPanel("Standard"), panel);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(panel->ButtonCount, 1);
    EXPECT_TRUE(probe.RemoveButton(d));
}

TEST_F(ToolServicesTest, ToolbarsLineUpInTheControlBarLeavingRoomForAGrabber) {
    const TProbe &probe = load("probe");
    THButtonItem *first = probe.InsertButton(0, "First", "1", phNone);
    THButtonItem *firstToo = probe.InsertButton(1, "First", "2", phNone);
    THButtonItem *second = probe.InsertButton(0, "Second", "3", phNone);
    TAddinPanel *one = manager->toolbarPanel("First");
    TAddinPanel *two = manager->toolbarPanel("Second");
    // 11 pixels to the left of each toolbar stay free for the grabber. The second toolbar keeps
    // the same distance from the right edge of the first.
    EXPECT_GE(one->x(), 11);
    EXPECT_GE(two->x(), one->x() + one->width() + 11);
    // Kept as a number because the panel itself moves when the first toolbar goes empty.
    const int secondX = two->x();

    // The first toolbar going empty lets the second move up.
    probe.RemoveButton(first);
    probe.RemoveButton(firstToo);
    EXPECT_TRUE(one->isHidden());
    // A hidden toolbar takes up no room, so the ones behind it are laid out again.
    EXPECT_LT(two->x(), secondX);
    probe.RemoveButton(second);
}

TEST_F(ToolServicesTest, AControlBarWithALayoutTakesTheToolbarsIntoIt) {
    // This bar is destroyed when the test ends, and as their Qt parent it deletes the panels in
    // it. The button is therefore removed before that.
    QWidget bar;
    auto *layout = new QHBoxLayout(&bar);
    manager->SetControlBar(&bar);
    const TProbe &probe = load("probe");
    THButtonItem *button = probe.InsertButton(0, "Laid out", "b", phNone);
    TAddinPanel *panel = manager->toolbarPanel("Laid out");
    EXPECT_EQ(panel->parentWidget(), &bar);
    // A layout answers -1 for a widget it does not hold. Being a child of the bar alone would not
    // show that the layout places the panel.
    EXPECT_GE(layout->indexOf(panel), 0);
    EXPECT_TRUE(probe.RemoveButton(button));
}

TEST_F(ToolServicesTest, PicturesGoIntoTheImageListAndComeOutAsNewHandles) {
    const TProbe &probe = load("probe");
    EXPECT_EQ(probe.AddBitmap(16, 16, 0xFFFF0000), 0);
    EXPECT_EQ(probe.AddIcon(16, 16, 0xFF00FF00), 1);
    // The list's images are 16 wide, so 32 x 16 is cut into two. The call returns the index of the
    // first, 2, and the next free index is 4.
    EXPECT_EQ(probe.AddBitmap(32, 16, 0xFF0000FF), 2); // a strip of two images
    EXPECT_EQ(probe.GetImageCount(), 4);
    EXPECT_EQ(form->Images->Count(), 4);

    const TProbePicture red = probe.GetBitmap(0);
    ASSERT_TRUE(red.Got);
    EXPECT_EQ(red.Width, 16);
    EXPECT_EQ(red.Height, 16);
    // Colours are 32-bit with alpha on top, so this is opaque red, unchanged by the way into the
    // list and out again.
    EXPECT_EQ(red.Centre, 0xFFFF0000u);
    const TProbePicture green = probe.GetIcon(1);
    ASSERT_TRUE(green.Got);
    EXPECT_EQ(green.Centre, 0xFF00FF00u);
    // A picture of another size is fitted to the list's.
    EXPECT_EQ(probe.AddBitmap(8, 8, 0xFFFFFFFF), 4);
    EXPECT_EQ(probe.GetBitmap(4).Width, 16);

    // An index outside 0 to 4 raises an error instead of giving an empty picture, whereas a failed
    // AddBitmap only returns -1.
    EXPECT_THROW(probe.GetBitmap(9), EHalvexAddinManagerException);
    EXPECT_THROW(probe.GetIcon(-1), EHalvexAddinManagerException);
    EXPECT_EQ(probe.AddBitmap(0, 16, 0), -1); // no picture at all
    EXPECT_EQ(probe.GetImageCount(), 5);
}

struct ForgeryCase {
    const char *label;
    TProbeForgery forgery;
    const char *message; // for AddBitmap; AddIcon says the same with its own name
};

void PrintTo(const ForgeryCase &c, std::ostream *os) {
    *os << c.label;
}

// The parameter comes in through WithParamInterface because AddinTest is already a test fixture;
// TestWithParam would bring in a second Test base.
class ForgedPictures : public AddinTest, public ::testing::WithParamInterface<ForgeryCase> {};

TEST_P(ForgedPictures, AreRefusedWithAnErrorAndNothingIsReadPastThemOrFreedTwice) {
    const TProbe &probe = load("probe");
    const ForgeryCase &c = GetParam();
    for (const bool icon : {false, true}) {
        // Taken afresh in each round, since the picture handed over twice leaves one image behind
        // in the first round.
        const std::int32_t before = probe.GetImageCount();
        const std::size_t pictures = livePictures();
        // The table holds the wording for AddBitmap. For icons its first nine characters, the word
        // AddBitmap, are exchanged for AddIcon; the rest stays, including the mention of
        // HalvexCreateBitmap.
        std::string message = c.message;
        if (icon)
            message.replace(0, 9, "AddIcon");
        EXPECT_EQ(probe.AddForged(c.forgery, icon), message) << (icon ? "AddIcon" : "AddBitmap");
        // Only the first handing over of the picture handed twice went in.
        EXPECT_EQ(probe.GetImageCount(), before + (c.forgery == pfHandedTwice ? 1 : 0));
        // A refused picture that the SDK made is freed all the same, as the SDK promises.
        EXPECT_EQ(livePictures(), pictures);
    }
}

TEST_F(ToolServicesTest, EveryPictureHandedOverIsFreedWhateverBecomesOfIt) {
    const TProbe &probe = load("probe");
    const std::size_t pictures = livePictures();
    EXPECT_EQ(probe.AddBitmap(1024, 1024, 0xFF00FF00), 0);
    EXPECT_EQ(probe.GetBitmap(0).Width, 16); // read and freed by the add-in
    // The list goes away while the manager is still running. The manager has to notice this and
    // must not use the old list in the calls that follow.
    delete form->Images;
    for (int i = 0; i < 3; ++i) {
        // Even when a picture cannot be stored it has changed hands: the add-in does not free it,
        // so the host must do so on this path as well.
        EXPECT_EQ(probe.AddBitmap(1024, 1024, 0xFF00FF00), -1); // no image list: nowhere to go
        EXPECT_EQ(probe.AddIcon(1024, 1024, 0xFF00FF00), -1);
    }
    // Covers both directions, the pictures handed to the host and the one GetBitmap handed to the
    // add-in.
    EXPECT_EQ(livePictures(), pictures);
}

// Three cases share this text: a picture freed after its first handing over is as unknown to the
// host as one the SDK never made. The array has static lifetime, so the pointers kept in the cases
// stay valid.
const char kNotMadeBySdk[] =
    "AddBitmap: the picture was not made by HalvexCreateBitmap or HalvexCreateIcon, or it was "
    "handed over before; it is refused";

// The first case is made 1 x 1 and then claims 4096 x 4096. The message names both sizes, so the
// true one must be known from somewhere other than the picture's own fields, which the add-in can
// overwrite.
INSTANTIATE_TEST_SUITE_P(
    ToolServices, ForgedPictures,
    ::testing::Values(
        ForgeryCase{"claimsMoreThanItHas", pfClaimsMore,
                    "AddBitmap: the picture says it is 4096 x 4096, but it was made 1 x 1; it is "
                    "refused"},
        ForgeryCase{"pixelsMovedAway", pfPixelsElsewhere,
                    "AddBitmap: the picture's pixels are not where HalvexCreateBitmap put them; "
                    "it is refused"},
        ForgeryCase{"inStaticMemory", pfStatic, kNotMadeBySdk},
        ForgeryCase{"madeByHand", pfHandMade, kNotMadeBySdk},
        ForgeryCase{"handedOverTwice", pfHandedTwice, kNotMadeBySdk}),
    [](const auto &info) { return std::string(info.param.label); });

// Clicks go the way of the real interface, through the Qt action or the button widget, so the
// host's whole path to the add-in's handler runs. The item must still be registered when it is
// clicked.
class Clicks : public AddinTest {
protected:
    // A click on an item as the user makes it: the item's action is triggered.
    void click(THMenuItem *item) { itemOf(item, *manager)->Action()->trigger(); }
    // A button removed by its own handler can only be deleted once the click is over. No event
    // loop runs here, so the pending deletions are carried out by hand, and the button may be gone
    // when this returns.
    void click(THButtonItem *item) {
        QTest::mouseClick(buttonMain(item)->Button, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(Clicks, ReachTheAddinsHandlersOfMenuItemsAndButtons) {
    const TProbe &probe = load("probe");
    // The mouse clicks are sent to real widgets, so the window has to be visible first.
    form->show();
    THMenuItem *run = probe.InsertMenu(0, probe.FindMenu("mnuTools"), "&Run", phLog);
    THMenuItem *member = probe.InsertMenu(0, probe.FindMenu("mnuTools"), "&Member", phMember);
    THButtonItem *button = probe.InsertButton(0, "Standard", "Run button", phLog);
    THButtonItem *memberButton = probe.InsertButton(1, "Standard", "Member button", phMember);
    click(run);
    click(member);
    click(button);
    click(memberButton);
    // The journal keeps the order of the clicks. Menu items appear under their component names,
    // buttons under the text they were inserted with. "entry probe" was written when the add-in
    // was loaded.
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"entry probe", "click mnuToolsRun", "member mnuToolsMember",
                                        "click Run button", "member Member button"}));
    EXPECT_TRUE(messageBoxes().empty());
}

TEST_F(Clicks, AHandlerThatRaisesIsReportedAndTheHostRunsOn) {
    const TProbe &probe = load("probe");
    form->show();
    THMenuItem *bad = nullptr;
    THButtonItem *badButton = nullptr;
    THMenuItem *worse = nullptr;
    // These are inserted in the name of the add-in, which lets the messages below say whose
    // handler failed, with name and path.
    asAddin("probe", [&] {
        bad = probe.InsertMenu(0, nullptr, "Bad", phThrow);
        badButton = probe.InsertButton(0, "Standard", "Bad button", phThrow);
        worse = probe.InsertMenu(0, nullptr, "Worse", phThrowInt);
    });
    THMenuItem *good = probe.InsertMenu(0, nullptr, "Good", phLog);
    // One answer for each of the three handlers that raise; the good one needs none.
    for (int i = 0; i < 3; ++i)
        modal.pushMessageBoxResult(halvex::id::OK);
    click(bad);
    click(badButton);
    click(worse);
    click(good);

    const std::string addin = "Add-in \"probe\" (" + addinPath("probe") + ")";
    // A menu item is reported by its own name, a button by its toolbar. The third handler throws
    // an int, which has no what() to quote, so a fixed text stands in its place.
    EXPECT_EQ(messageBoxes(),
              (std::vector<std::string>{
                  "Halvex Host|16|" + addin +
                      " raised an error in the click handler of menu item \"mnuBad\": click failed",
                  "Halvex Host|16|" + addin +
                      " raised an error in the click handler of a button on toolbar \"Standard\": "
                      "click failed",
                  "Halvex Host|16|" + addin +
                      " raised an error in the click handler of menu item \"mnuWorse\": an "
                      "exception that is not a std::exception"}));
    // After three errors in a row the next click still reaches its handler, so none of the
    // exceptions got out into Qt's event handling.
    EXPECT_TRUE(journal.has("click mnuGood"));
}

TEST_F(Clicks, AHandlerMayRemoveItsOwnItemOrButton) {
    const TProbe &probe = load("probe");
    form->show();
    THMenuItem *once = probe.InsertMenu(0, nullptr, "Once", phRemoveItself);
    THButtonItem *onceButton = probe.InsertButton(0, "Standard", "Once button", phRemoveItself);
    click(once);
    click(onceButton);
    // The click on a menu item does not carry out pending deletions as the one on a button does,
    // so they are done here for both before anything is counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // This line carries the item's name although the item is already gone, so the handler ran on
    // to its end after the removal.
    EXPECT_TRUE(journal.has("removed mnuOnce"));
    EXPECT_TRUE(journal.has("removed Once button"));
    EXPECT_EQ(form->MainMenu->Items()->Count(), 4);
    EXPECT_EQ(manager->toolbarPanel("Standard")->ButtonCount, 0);
    // The count could be zero while the widget still hung in the panel. Looking for the children
    // shows that the button was really deleted.
    EXPECT_TRUE(manager->toolbarPanel("Standard")->findChildren<THalvexButton *>().isEmpty());
}

} // namespace
