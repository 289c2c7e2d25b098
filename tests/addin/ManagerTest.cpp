// The manager as the host sees it: wrapping the host menu, its settings, events and threads.
#include "AddinFixture.h"
#include "support/TestApplication.h"

#include <QApplication>
#include <thread>

using namespace halvex;
using namespace addintest;

namespace {

using ManagerTest = AddinTest;

// Checks the registry right after the host is set up: the tool services come first, followed by
// one wrapper for each of the host's eight menu items, a parent before its children.
TEST_F(ManagerTest, WrapsTheHostMenuDepthFirstAsSystemObjects) {
    const std::vector<THInterface *> &list = manager->registry().interfaces();
    ASSERT_EQ(list.size(), 9u);
    EXPECT_EQ(list[0], manager->ToolServices());
    const TMenuItem *expected[] = {form->mnuFile,  form->mnuOpen,    form->mnuSave, form->mnuEdit,
                                   form->mnuTools, form->mnuOptions, form->mnuHelp, form->mnuAbout};
    for (size_t i = 0; i < std::size(expected); ++i) {
        // Entry 0 is the tool services, so item i has its wrapper at i + 1. The ASSERT on the size
        // keeps this index in range.
        auto *wrapper = static_cast<THMenuItemMain *>(list[i + 1]);
        EXPECT_EQ(wrapper->MenuItem, expected[i]) << i;
        EXPECT_TRUE(wrapper->SystemObject);
        // The item's tag holds the address of its wrapper, which leads from a menu item back to
        // its registry entry. A reference count of 1 means no add-in holds one yet.
        EXPECT_EQ(expected[i]->Tag(), reinterpret_cast<std::intptr_t>(wrapper));
        EXPECT_EQ(wrapper->refCount(), 1);
    }
    EXPECT_EQ(form->MainMenu->Items()->Tag(), 0); // the root has no wrapper
}

TEST_F(ManagerTest, WrapsNothingWithoutMenuOrWhileDesigningAndOnlyOnce) {
    THalvexAddinManager noMenu(form.get());
    noMenu.Loaded();
    // The one entry is the manager's own tool services.
    EXPECT_EQ(noMenu.registry().interfaces().size(), 1u);

    THalvexAddinManager designed;
    designed.SetMenu(form->MainMenu);
    designed.SetDesigning(true);
    designed.Loaded();
    EXPECT_EQ(designed.registry().interfaces().size(), 1u);

    const size_t before = manager->registry().interfaces().size();
    // The fixture's manager has wrapped its menu already; a second call must not add another set
    // of wrappers.
    manager->Loaded();
    EXPECT_EQ(manager->registry().interfaces().size(), before);
}

TEST_F(ManagerTest, ForgetsTheMenuImageListAndControlBarWhenTheyGo) {
    // Deleted behind the manager's back, as a host may do with its own widgets. The manager has to
    // drop its pointers by itself, or the getters would return freed objects.
    delete form->Images;
    EXPECT_EQ(manager->ImageList(), nullptr);
    delete form->ControlBar;
    EXPECT_EQ(manager->ControlBar(), nullptr);
    // Fetched while the menu exists. The wrapper outlives the item and is passed to the probe
    // below to show that calls on it do no harm.
    THMenuItemMain *file = wrapperOf(form->mnuFile);
    delete form->MainMenu;
    EXPECT_EQ(manager->Menu(), nullptr);
    // The wrappers of the host's items are still there, and harmless.
    EXPECT_EQ(file->MenuItem, nullptr);
    EXPECT_EQ(manager->registry().findMenu("mnuFile"), nullptr);

    const TProbe &probe = load("probe");
    // Without menu and images the services answer with neutral values: 0, null, an empty text or
    // -1. None of these calls may raise.
    EXPECT_EQ(probe.GetMenuCount(), 0);
    EXPECT_EQ(probe.InsertMenu(0, nullptr, "Top", phNone), nullptr);
    EXPECT_EQ(probe.MenuGetCaption(file), "");
    probe.MenuSetImageIndex(file, 1);
    EXPECT_EQ(probe.AddBitmap(16, 16, 0xFFFF0000), -1);
    EXPECT_EQ(probe.GetImageCount(), 0);
    EXPECT_FALSE(probe.GetBitmap(0).Got);
    EXPECT_FALSE(probe.GetIcon(0).Got);
    // A toolbar without a control bar shows nowhere and is no window of its own.
    THButtonItem *button = probe.InsertButton(0, "Nowhere", "hint", phNone);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(manager->toolbarPanel("Nowhere"), nullptr);
    EXPECT_TRUE(manager->toolbarPanel("Nowhere")->isHidden());
    EXPECT_TRUE(probe.RemoveButton(button));
}

TEST_F(ManagerTest, TheHostGivesRegistryLocationAndWindowHandleThroughItsEvents) {
    const TProbe &probe = load("probe");
    EXPECT_TRUE(probe.RegLocationIsZeroFilled());
    EXPECT_EQ(probe.GetHandle(), 0);

    manager->OnGetRegLocation = [](THalvexAddinManager *sender, std::string &location) {
        EXPECT_NE(sender, nullptr);
        location = "Software\\Halvex\\Host";
    };
    manager->OnGetHandle = [](THalvexAddinManager *, std::int32_t &handle) { handle = 4242; };
    EXPECT_EQ(probe.GetRegLocation(), "Software\\Halvex\\Host");
    EXPECT_EQ(probe.GetHandle(), 4242);

    // Cut to 255 bytes it would name another folder: an add-in gets none.
    const std::string deep = "/home/someone/" + std::string(250, 'd') + "/addins";
    manager->OnGetRegLocation = [&](THalvexAddinManager *, std::string &location) {
        location = deep;
    };
    try {
        probe.GetRegLocation();
        // Reached if nothing was raised; without it the test would pass when the long location is
        // handed out.
        ADD_FAILURE() << "a location of " << deep.size() << " bytes was handed out";
    } catch (const EHalvexAddinManagerException &e) {
        EXPECT_EQ(std::string(e.what()),
                  "GetRegLocation: the settings location is 271 bytes long, more than the 255 "
                  "that an HString holds; it is refused");
    }
}

TEST_F(ManagerTest, MessageBoxesAreTheHostsOwnedByItsWindowAndAnswered) {
    const TProbe &probe = load("probe");
    manager->OnGetHandle = [](THalvexAddinManager *, std::int32_t &handle) { handle = 4242; };
    // Queued before the call, since the scripted box answers at once with what is waiting; the
    // probe must get this answer back.
    modal.pushMessageBoxResult(halvex::id::CANCEL);
    EXPECT_EQ(probe.MessageBox("Save changes?", sdk::mbOkCancel | sdk::mbIconQuestion),
              sdk::idCancel);

    const auto calls = modal.callsOf(ScriptedModalServices::CallKind::MessageBox);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "Save changes?");
    EXPECT_EQ(calls[0].caption, "Halvex Host");
    EXPECT_EQ(calls[0].flags, 0x21);
    EXPECT_EQ(calls[0].owner, form.get()); // the owner's window wins over OnGetHandle
}

// In this style the manager makes no toolbar and tells the host of each button through events. The
// click still goes to the add-in's handler.
TEST_F(ManagerTest, InOwnerStyleTheHostPlacesAndHearsOfButtons) {
    manager->SetToolBarStyle(tbsOwner);
    const TProbe &probe = load("probe");
    std::vector<std::string> events;
    QWidget holder;
    manager->OnAddButton = [&](THalvexAddinManager *, int position, const std::string &toolbar,
                               THalvexButton *button) {
        events.push_back("add " + toolbar + " " + std::to_string(position));
        // The holder now owns the button as a Qt parent, yet RemoveButton below must still delete
        // it and report the removal.
        button->setParent(&holder);
        // A handler the host sets here is replaced by the manager's.
        QObject::connect(button, &THalvexButton::OnClick, [&] { events.push_back("host click"); });
    };
    manager->OnRemoveButton = [&](THalvexAddinManager *, const std::string &toolbar) {
        events.push_back("remove " + toolbar);
    };

    THButtonItem *button = probe.InsertButton(-3, "Mine", "Mine button", phLog);
    ASSERT_NE(button, nullptr);
    THalvexButton *placed = buttonMain(button)->Button;
    EXPECT_EQ(placed->parentWidget(), &holder);
    EXPECT_EQ(manager->toolbarPanel("Mine"), nullptr);
    placed->Click();
    EXPECT_TRUE(journal.has("click Mine button"));
    EXPECT_TRUE(probe.RemoveButton(button));
    // The position -3 reaches the host as 0. "host click" is missing from the list although the
    // button was clicked, which shows that the host's handler was replaced.
    EXPECT_EQ(events, (std::vector<std::string>{"add Mine 0", "remove Mine"}));

    // Without OnAddButton the button exists but has no parent.
    manager->OnAddButton = nullptr;
    THButtonItem *loose = probe.InsertButton(0, "Mine", "loose", phNone);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(buttonMain(loose)->Button->parentWidget(), nullptr);

    // No removal events while the manager is destroyed.
    events.clear();
    // The loose button still exists and OnRemoveButton is still set, so an event sent during
    // destruction would show up in the list.
    destroyForm();
    EXPECT_TRUE(events.empty());
}

TEST_F(ManagerTest, CallsFromAnotherThreadRaiseInsteadOfTouchingWidgets) {
    const TProbe &probe = load("probe");
    THMenuItemMain *file = wrapperOf(form->mnuFile);
    std::vector<std::string> messages;
    std::thread worker([&] {
        // Catches inside the worker, because an exception that leaves a thread's function ends the
        // process. The worker alone writes to messages until join returns, so no lock is needed.
        auto attempt = [&](const std::function<void()> &call) {
            try {
                call();
                messages.push_back("no error");
            } catch (const EHalvexAddinManagerException &e) {
                messages.push_back(e.what());
            }
        };
        attempt([&] { probe.InsertMenu(0, nullptr, "Threaded", phNone); });
        attempt([&] { probe.MenuGetCaption(file); });
        attempt([&] { probe.AddRef(file); });
        // loadAddin raises here as well, where its other failures come back in a TAddinLoadResult.
        attempt([&] { manager->loadAddin(addinPath("tidy")); });
    });
    worker.join();
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0], "InsertMenu was called from another thread; add-ins may call the host "
                           "only on its user-interface thread");
    EXPECT_EQ(messages[1].rfind("GetCaption was called from another thread", 0), 0u);
    EXPECT_EQ(messages[2].rfind("AddRef was called", 0), 0u);
    EXPECT_EQ(messages[3].rfind("loadAddin was called", 0), 0u);
    // The refused calls must have changed nothing: no item was inserted, and the reference count
    // is still 1 after AddRef.
    EXPECT_EQ(form->MainMenu->Items()->Count(), 4);
    EXPECT_EQ(file->refCount(), 1);
}

} // namespace
