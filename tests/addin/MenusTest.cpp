// The menu tree over Qt's menus: the tree is the truth, Qt follows it.
#include "platform/Menus.h"

#include "platform/ImageList.h"
#include "support/TestApplication.h"

#include <QAction>
#include <QActionGroup>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace halvex;

namespace {

// Each test starts with an empty tree tied to its own QMenuBar. Members are destroyed in reverse
// order of declaration, so menuOwner, declared after bar, takes its tree down while the bar it
// feeds still exists.
class MenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt needs its application object before the first widget is made, so this comes ahead of
        // the QMenuBar.
        halvex::testing::ensureApplication();
        bar = std::make_unique<QMenuBar>();
        menuOwner = std::make_unique<TMenu>();
        menuOwner->setMenuBar(bar.get());
    }

    // The new item has no owner, only a parent, and the parent frees it. The returned pointer is
    // therefore borrowed, unless a test takes the item out with Remove and so has to delete it
    // itself.
    TMenuItem *add(TMenuItem *parent, const char *caption) {
        auto *item = new TMenuItem;
        item->SetCaption(caption);
        parent->Add(item);
        return item;
    }

    // Gives one string for each QAction the widget holds, hidden ones included. A separator counts
    // as "|" only while its text is empty, so one that wrongly kept a caption would show up in the
    // comparison.
    QStringList texts(const QWidget *widget) const {
        QStringList result;
        for (const QAction *action : widget->actions())
            result << (action->isSeparator() && action->text().isEmpty() ? QStringLiteral("|")
                                                                         : action->text());
        return result;
    }

    std::unique_ptr<QMenuBar> bar;
    std::unique_ptr<TMenu> menuOwner;
    TMenu &menu() { return *menuOwner; }
};

TEST_F(MenusTest, InsertAndRemoveKeepOrderAndRefuseWhatIsWrong) {
    TMenuItem *root = menu().Items();
    TMenuItem *b = add(root, "B");
    auto *a = new TMenuItem;
    // Inserting at 0 pushes b from index 0 to 1. With two entries, the valid indices are then 0
    // and 1, which is why Items(2) below has to throw.
    root->Insert(0, a);
    EXPECT_EQ(root->IndexOf(a), 0);
    EXPECT_EQ(root->Items(1), b);
    EXPECT_EQ(a->Parent(), root);
    EXPECT_EQ(a->Menu(), &menu());

    EXPECT_THROW(root->Items(2), EMenuError);
    EXPECT_THROW(root->Insert(0, a), EMenuError); // already has a parent
    // A refused Insert does not take the item over, so the unique_ptr stays its owner through both
    // failures. Index 5 is refused because the root has only two entries.
    auto loose = std::make_unique<TMenuItem>();
    EXPECT_THROW(root->Insert(5, loose.get()), EMenuError);
    // Written out as try and catch, not EXPECT_THROW, because the wording of the message is
    // checked as well as the type.
    try {
        root->Remove(loose.get());
        ADD_FAILURE() << "removing an item that is not a sub-item raised nothing";
    } catch (const EMenuError &e) {
        EXPECT_STREQ(e.what(), "Sub-menu is not in menu");
    }

    // Remove hands the item back without freeing it: it loses both parent and menu, and the test
    // must delete it at the end.
    root->Remove(a);
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(a->Menu(), nullptr);
    EXPECT_EQ(root->Count(), 1);
    delete a;
}

TEST_F(MenusTest, AnItemFreesItsSubItemsAndLeavesItsParentWhoeverFreesItFirst) {
    Component owner;
    TMenuItem *top = add(menu().Items(), "Top");
    // This item has two that could free it: the component that owns it and the menu item above it.
    // Whichever goes first must make the other forget it, or it would be freed twice.
    auto *owned = new TMenuItem(&owner);
    top->Add(owned);
    add(owned, "Leaf");

    // The owner first: the item leaves the tree.
    auto otherOwner = std::make_unique<Component>();
    top->Add(new TMenuItem(otherOwner.get()));
    ASSERT_EQ(top->Count(), 2);
    // Destroying the component frees its item while that still sits under top. The count falling
    // from 2 to 1 shows that top holds no pointer to the freed item.
    otherOwner.reset();
    EXPECT_EQ(top->Count(), 1);

    // The parent first: the owned item goes with it and leaves its owner.
    delete top;
    // Had the item stayed in owner's list, the destructor of owner at the end of this test would
    // free it a second time.
    EXPECT_EQ(owner.ComponentCount(), 0);
    EXPECT_EQ(menu().Items()->Count(), 0);
}

TEST_F(MenusTest, QtMenusFollowTheTreeOnTheNextSync) {
    TMenuItem *file = add(menu().Items(), "&File");
    TMenuItem *open = add(file, "&Open...");
    add(file, "-");
    TMenuItem *quit = add(file, "E&xit");
    add(menu().Items(), "&Help");
    // Structural changes are collected and handed to Qt in one go. Calling syncAll does that at
    // once, so the test need not wait for the event loop.
    TMenuItem::syncAll();

    EXPECT_EQ(texts(bar.get()), QStringList({"&File", "&Help"}));
    ASSERT_NE(file->SubMenu(), nullptr);
    EXPECT_EQ(file->Action()->menu(), file->SubMenu());
    EXPECT_EQ(texts(file->SubMenu()), QStringList({"&Open...", "|", "E&xit"}));

    // The high bit 0x4000 stands for Ctrl and the low byte is the key: 0x4000 | 'O' is 0x404F,
    // which Qt must show as Ctrl+O. These four properties are checked on the actions with no
    // syncAll in between, unlike changes to the order.
    open->SetShortCut(0x4000 | 'O');
    open->SetEnabled(false);
    quit->SetVisible(false);
    open->SetHint("Opens a file");
    EXPECT_EQ(open->Action()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_FALSE(open->Action()->isEnabled());
    EXPECT_FALSE(quit->Action()->isVisible());
    EXPECT_EQ(open->Action()->statusTip(), "Opens a file");

    // Moving and removing reach Qt together, on the next sync.
    file->Remove(quit);
    // The list goes from open, separator, quit to quit, open, separator, and deleting open leaves
    // quit and the separator. Quit is still hidden here, but a hidden action stays in the widget's
    // list, so its text is expected.
    file->Insert(0, quit);
    delete open;
    TMenuItem::syncAll();
    EXPECT_EQ(texts(file->SubMenu()), QStringList({"E&xit", "|"}));

    // An item without sub-items has no Qt menu().
    delete file->Items(1);
    file->Remove(quit);
    delete quit;
    TMenuItem::syncAll();
    EXPECT_EQ(file->SubMenu(), nullptr);
    EXPECT_EQ(file->Action()->menu(), nullptr);
}

// Qt gets only the stretch that changed between syncs: wherever the change is and however the
// ends match, Qt's list ends up the tree's, in the menu bar and in a sub-menu alike.
TEST_F(MenusTest, QtFollowsEveryKindOfChangeBetweenSyncs) {
    // One change to a list of entries, run against both the File menu and the menu bar. The field
    // change is a plain function pointer, so the lambdas can capture nothing and get all they need
    // as arguments.
    struct Case {
        const char *what;
        // Items the change creates are also put in made, so that the loop below can give them a
        // caption after they have entered the tree.
        void (*change)(TMenuItem *parent, std::vector<TMenuItem *> &made);
    };
    const Case cases[] = {
        {"nothing", [](TMenuItem *, std::vector<TMenuItem *> &) {}},
        {"one at the end",
         [](TMenuItem *p, std::vector<TMenuItem *> &m) {
             m.push_back(new TMenuItem);
             p->Add(m.back());
         }},
        {"one at the front",
         [](TMenuItem *p, std::vector<TMenuItem *> &m) {
             m.push_back(new TMenuItem);
             p->Insert(0, m.back());
         }},
        {"many in the middle",
         [](TMenuItem *p, std::vector<TMenuItem *> &m) {
             // Each insertion at 3 pushes the earlier ones back, so the new items stand in reverse
             // order of creation. File grows from 6 to 36 entries and the bar from 7 to 37; both
             // must stay within kShownEntries, as the comparison below allows no entry for the
             // rest.
             for (int i = 0; i < 30; ++i) {
                 m.push_back(new TMenuItem);
                 p->Insert(3, m.back());
             }
         }},
        {"the first and the last out",
         [](TMenuItem *p, std::vector<TMenuItem *> &) {
             delete p->Items(0);
             // The count is read again after the first deletion, so this hits the entry that is
             // last now. In the menu bar, the first entry deleted is the File item itself.
             delete p->Items(p->Count() - 1);
         }},
        {"the middle out",
         [](TMenuItem *p, std::vector<TMenuItem *> &) {
             // The list closes up after each deletion, so index 2 twice removes the entries that
             // were at 2 and 3.
             delete p->Items(2);
             delete p->Items(2);
         }},
        {"the last moved to the front",
         [](TMenuItem *p, std::vector<TMenuItem *> &) {
             TMenuItem *last = p->Items(p->Count() - 1);
             // An item that still has a parent is refused by Insert, so a move is a Remove
             // followed by an Insert.
             p->Remove(last);
             p->Insert(0, last);
         }},
        {"two swapped inside",
         [](TMenuItem *p, std::vector<TMenuItem *> &) {
             TMenuItem *second = p->Items(1);
             p->Remove(second);
             // The index counts the list without the removed item: A B C D E F becomes A C D B E
             // F.
             p->Insert(3, second);
         }},
        {"all out",
         [](TMenuItem *p, std::vector<TMenuItem *> &) {
             while (p->Count() > 0)
                 delete p->Items(0);
         }},
    };
    // As vectors: Qt 6.4 compares two empty QLists with memcmp of null pointers, which the
    // sanitizers report.
    auto actionsOf = [](const TMenuItem *parent) {
        // Compares the action pointers, not the texts, because entries share captions such as
        // "Top" and "Sub" and a wrong order among them would not be seen.
        std::vector<QAction *> actions;
        for (int i = 0; i < parent->Count(); ++i)
            actions.push_back(parent->Items(i)->Action());
        return actions;
    };
    auto inQt = [](const QWidget *widget) {
        // The list is kept in a local because begin and end must come from the same one; two calls
        // of actions() would give iterators into two lists.
        const QList<QAction *> actions = widget->actions();
        return std::vector<QAction *>(actions.begin(), actions.end());
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The new TMenu is built first, then the assignment destroys the old one with its tree,
        // and only after that is the bar given to the new one. The bar itself is reused, so
        // entries left over from an earlier case would show.
        menuOwner = std::make_unique<TMenu>();
        menuOwner->setMenuBar(bar.get());
        // The File menu may go with a change of the menu bar's entries, so it changes first.
        QPointer<TMenuItem> file = add(menu().Items(), "&File");
        // Leaves File with 6 sub-items and the bar with 7 entries, File being the one at index 0.
        for (int i = 0; i < 6; ++i) {
            add(menu().Items(), "Top");
            add(file, "Sub");
        }
        TMenuItem::syncAll();
        for (TMenuItem *parent : {file.data(), menu().Items()}) {
            std::vector<TMenuItem *> made;
            c.change(parent, made);
            // The captions are set before the loop moves on to the next parent and before the
            // sync, so Qt has to pick up items that were inserted first and named later.
            for (TMenuItem *item : made)
                item->SetCaption(QStringLiteral("New"));
        }
        TMenuItem::syncAll();
        EXPECT_EQ(inQt(bar.get()), actionsOf(menu().Items()));
        // File is gone after the cases that delete the bar's first entry, and the QPointer is then
        // null. The count is tested too because an item without sub-items has no SubMenu.
        if (file && file->Count() > 0) {
            ASSERT_NE(file->SubMenu(), nullptr);
            EXPECT_EQ(inQt(file->SubMenu()), actionsOf(file));
        }
    }
}

TEST_F(MenusTest, ChangesReachQtWhenTheEventLoopTurns) {
    TMenuItem *file = add(menu().Items(), "&File");
    add(file, "&Open");
    // Nothing has synced yet, so the bar must still be empty. This also shows that the entries
    // seen below came from processEvents, as this test never calls syncAll.
    EXPECT_TRUE(bar->actions().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(texts(bar.get()), QStringList({"&File"}));
    ASSERT_NE(file->SubMenu(), nullptr);
    EXPECT_EQ(texts(file->SubMenu()), QStringList({"&Open"}));
}

TEST_F(MenusTest, RadioItemsAreExclusiveWithinOneParentAndGroup) {
    TMenuItem *view = add(menu().Items(), "View");
    TMenuItem *a = add(view, "A");
    TMenuItem *b = add(view, "B");
    TMenuItem *other = add(view, "Other group");
    TMenuItem *plain = add(view, "Not a radio item");
    for (TMenuItem *item : {a, b, other})
        item->SetRadioItem(true);
    // Moves one item out of the group that a and b keep by default, so checking it must not
    // uncheck them. The item elsewhere keeps that same default group but has another parent.
    other->SetGroupIndex(1);
    TMenuItem *elsewhere = add(add(menu().Items(), "Elsewhere"), "Same group, other parent");
    elsewhere->SetRadioItem(true);

    for (TMenuItem *item : {a, other, plain, elsewhere})
        item->SetChecked(true);
    // Checked last, once all the others carry their marks: a is the only one sharing both parent
    // and group with b, so a alone must lose its mark.
    b->SetChecked(true);

    EXPECT_FALSE(a->Checked());
    EXPECT_TRUE(b->Checked());
    EXPECT_TRUE(other->Checked());
    EXPECT_TRUE(plain->Checked());
    EXPECT_TRUE(elsewhere->Checked());
    EXPECT_FALSE(a->Action()->isChecked());
    EXPECT_TRUE(b->Action()->isChecked());
    ASSERT_NE(b->Action()->actionGroup(), nullptr);
    EXPECT_TRUE(b->Action()->actionGroup()->isExclusive()); // drawn as radio items
    // An item that is no radio item must stay out of any action group, or Qt would uncheck it
    // along with its neighbours.
    EXPECT_EQ(plain->Action()->actionGroup(), nullptr);
}

TEST_F(MenusTest, ATriggeredActionClicksTheItemAndLeavesTheCheckMarksToIt) {
    TMenuItem *view = add(menu().Items(), "View");
    TMenuItem *a = add(view, "A");
    TMenuItem *b = add(view, "B");
    TMenuItem *line = add(view, "-");
    a->SetRadioItem(true);
    b->SetRadioItem(true);
    a->SetChecked(true);
    int clicks = 0;
    TMenuItem *clicked = nullptr;
    // The separator gets the handler too, so that its silence below comes from being a separator
    // and not from having nothing to call.
    for (TMenuItem *item : {a, b, line})
        item->OnClick = [&](TMenuItem *sender) {
            ++clicks;
            clicked = sender;
        };

    // Left to itself, Qt toggles a checkable action when it is triggered and unchecks the rest of
    // an exclusive group. The marks must still be the tree's afterwards: a checked, b not, since
    // the handler changed neither.
    b->Action()->trigger();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(clicked, b);
    EXPECT_TRUE(a->Checked());
    EXPECT_TRUE(a->Action()->isChecked());
    EXPECT_FALSE(b->Action()->isChecked());

    // Neither a separator nor a disabled item passes a click on, even when Click is called
    // directly, so the count stays at 1.
    line->Click();
    b->SetEnabled(false);
    b->Click();
    EXPECT_EQ(clicks, 1);
}

TEST_F(MenusTest, AnItemThatFreesItselfFromItsClickHandlerIsNoTrouble) {
    TMenuItem *item = add(menu().Items(), "Once");
    // Once the handler returns, the item no longer exists, so whatever runs after it on the way
    // out of trigger() must not touch the item. The test reads only the root from then on.
    item->OnClick = [](TMenuItem *sender) { delete sender; };
    TMenuItem::syncAll();
    item->Action()->trigger();
    EXPECT_EQ(menu().Items()->Count(), 0);
}

TEST_F(MenusTest, HandlesAreNonZeroStableAndNeverShared) {
    TMenuItem *a = add(menu().Items(), "A");
    TMenuItem *b = add(menu().Items(), "B");
    const std::int32_t handleA = a->Handle();
    EXPECT_NE(handleA, 0);
    EXPECT_EQ(a->Handle(), handleA);
    EXPECT_NE(b->Handle(), handleA);
}

TEST_F(MenusTest, ImagesComeFromTheMenusImageListAndGoWithIt) {
    auto images = std::make_unique<ImageList>(16, 16);
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    images->Add(red);
    menu().SetImages(images.get());
    TMenuItem *item = add(menu().Items(), "Red");
    item->SetImageIndex(0);
    EXPECT_FALSE(item->Action()->icon().isNull());
    // The list holds one image, so 5 is out of range: that means no icon, not an error.
    item->SetImageIndex(5);
    EXPECT_TRUE(item->Action()->icon().isNull());
    // Back to a valid index, so the item should have an icon again before the list goes; otherwise
    // the null icon checked below would prove nothing.
    item->SetImageIndex(0);

    images.reset();
    EXPECT_EQ(menu().Images(), nullptr);
    EXPECT_TRUE(item->Action()->icon().isNull());
    // The index is the item's own value and stays, even though there is no list left to look it up
    // in.
    EXPECT_EQ(item->ImageIndex(), 0);
}

TEST_F(MenusTest, RenamingTellsOnRename) {
    TMenuItem *item = add(menu().Items(), "A");
    int renames = 0;
    item->OnRename = [&](TMenuItem *) { ++renames; };
    item->SetName("mnuA");
    // Setting the name it already has is no change, so OnRename must not fire a second time.
    item->SetName("mnuA");
    EXPECT_EQ(renames, 1);
    EXPECT_EQ(item->objectName(), "mnuA");
}

// The actions a menu bar or menu offers, in order, with those behind its last entry for the rest
// (and in that entry's parts) in their place; fails when a part is over-full or the rest is empty.
QList<QAction *> offered(const QWidget *widget, const TMenuItem &item) {
    QList<QAction *> actions = widget->actions();
    QAction *rest = item.overflowAction();
    if (!rest)
        return actions;
    // EXPECT and not ASSERT, because a failing ASSERT returns without a value and this function
    // returns a list. A full menu holds kShownEntries real items plus the one for the rest.
    EXPECT_EQ(actions.size(), TMenuItem::kShownEntries + 1);
    // Takes the entry for the rest off the list while checking it, so that its place is filled by
    // the items of its parts.
    EXPECT_EQ(actions.takeLast(), rest);
    EXPECT_FALSE(rest->menu()->actions().isEmpty());
    for (const QAction *part : rest->menu()->actions()) {
        EXPECT_LE(part->menu()->actions().size(), TMenuItem::kPartEntries);
        actions += part->menu()->actions();
    }
    return actions;
}

QList<QAction *> treeActions(const TMenuItem &item) {
    QList<QAction *> actions;
    for (int i = 0; i < item.Count(); ++i)
        actions << item.Items(i)->Action();
    return actions;
}

// A menu of more entries than a Qt menu is given holds the rest behind its last entry; whatever
// comes and goes, Qt offers every item once, in the tree's order.
TEST_F(MenusTest, EntriesPastTheShownOnesAreOfferedInOrderBehindTheLastOne) {
    constexpr int shown = TMenuItem::kShownEntries;
    constexpr int part = TMenuItem::kPartEntries;
    // The steps build on each other: each starts from the tree the one before left. The field rest
    // says whether the entry for the rest must exist afterwards. A std::function is needed here
    // because the lambdas capture.
    struct Step {
        const char *what;
        std::function<void(TMenuItem &)> change;
        bool rest;
    };
    // Owns the item while it is out of the tree, so it is freed even if an assertion ends the test
    // early. Adding it back releases it to the parent.
    std::vector<std::unique_ptr<TMenuItem>> kept;
    const auto addMany = [&](TMenuItem &parent, int count) {
        for (int i = 0; i < count; ++i)
            add(&parent, "Item");
    };
    const std::vector<Step> steps = {
        {"as many as are shown", [&](TMenuItem &p) { addMany(p, shown); }, false},
        {"one more", [&](TMenuItem &p) { addMany(p, 1); }, true},
        {"two parts' worth more", [&](TMenuItem &p) { addMany(p, 2 * part); }, true},
        {"one in front", [&](TMenuItem &p) { p.Insert(0, new TMenuItem); }, true},
        {"one taken out of the middle of a part",
         [&](TMenuItem &p) { delete p.Items(shown + part + 7); }, true},
        {"one taken from the shown ones",
         [&](TMenuItem &p) {
             // The unique_ptr takes hold of the item first; it is still at index 3 on the next
             // line, where Remove detaches it without freeing it.
             kept.emplace_back(p.Items(3));
             p.Remove(p.Items(3));
         },
         true},
        {"that one back at the end", [&](TMenuItem &p) { p.Add(kept.back().release()); }, true},
        {"down to as many as are shown",
         [&](TMenuItem &p) {
             while (p.Count() > shown)
                 delete p.Items(p.Count() - 1);
         },
         false},
    };
    for (const bool inBar : {true, false}) {
        TMenuItem *parent = menu().Items();
        if (!inBar)
            parent = add(menu().Items(), "Top");
        for (const Step &step : steps) {
            SCOPED_TRACE(std::string(inBar ? "menu bar: " : "sub-menu: ") + step.what);
            step.change(*parent);
            TMenuItem::syncAll();
            // Read after the sync, because a sub-menu exists in Qt only once its item has entries.
            // The cast gives both branches one type.
            const QWidget *widget = inBar ? static_cast<QWidget *>(bar.get()) : parent->SubMenu();
            ASSERT_NE(widget, nullptr);
            EXPECT_EQ(parent->overflowAction() != nullptr, step.rest);
            EXPECT_EQ(offered(widget, *parent), treeActions(*parent));
        }
        // The root is emptied between the passes, so that the second begins with "Top" as the
        // bar's only entry. Only "Top" is deleted, as the root belongs to the TMenu.
        while (parent->Count() > 0)
            delete parent->Items(0);
        if (!inBar)
            delete parent;
    }
}

// Qt matches a shortcut only for an action that a widget on screen holds, through the menus
// above it; an item behind the entry for the rest, in a menu never opened, must still answer.
TEST_F(MenusTest, ShortcutsOfItemsInNeverOpenedMenusFire) {
    QWidget window;
    auto *windowBar = new QMenuBar(&window);
    menu().setMenuBar(windowBar);
    struct Case {
        int entry;   // the top-level entry the item is, or is under
        bool nested; // a sub-item of that entry
        int key;
    };
    // Covers an item under a shown entry, the first entry that no longer fits among the shown ones
    // (index kShownEntries, counted from 0), and an item under an entry further back in the rest.
    const Case cases[] = {
        {3, true, Qt::Key_K},
        {TMenuItem::kShownEntries, false, Qt::Key_L},
        {TMenuItem::kShownEntries + TMenuItem::kPartEntries + 5, true, Qt::Key_M},
    };
    const int entries = TMenuItem::kShownEntries + 2 * TMenuItem::kPartEntries;
    std::vector<TMenuItem *> top;
    for (int i = 0; i < entries; ++i)
        top.push_back(add(menu().Items(), "Entry"));
    std::map<int, int> clicks;
    for (const Case &c : cases) {
        TMenuItem *item = c.nested ? add(top[static_cast<size_t>(c.entry)], "Keyed")
                                   : top[static_cast<size_t>(c.entry)];
        // For letters, Qt's key value is the character code, so key and Ctrl bit together fit the
        // 16 bits of a shortcut.
        item->SetShortCut(static_cast<std::uint16_t>(kShortCutCtrl | c.key));
        item->OnClick = [&clicks, key = c.key](TMenuItem *) { ++clicks[key]; };
    }
    TMenuItem::syncAll();
    window.show();
    window.activateWindow();
    // Activation is up to the window system and takes a while, and Qt answers shortcuts only in
    // the active window, so no key may be sent before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const Case &c : cases) {
        SCOPED_TRACE("entry " + std::to_string(c.entry));
        QTest::keyClick(&window, static_cast<Qt::Key>(c.key), Qt::ControlModifier);
        // Reading a key that never fired gives 0, so this fails both for a lost shortcut and for
        // one that fires twice.
        EXPECT_EQ(clicks[c.key], 1);
    }
    // The window and its bar are destroyed when this test returns, before the fixture's menu, so
    // the menu is moved back to the fixture's bar first.
    menu().setMenuBar(bar.get());
}

} // namespace
