#include "platform/Component.h"

#include "support/TestApplication.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using halvex::testing::ensureApplication;

using halvex::Component;
using halvex::EComponentError;
using halvex::Operation;

namespace {

struct Notice {
    const Component *component;
    Operation operation;
    bool operator==(const Notice &) const = default;
};

// Records the notices it hears and, in a shared journal, the moment it dies.
class Probe : public Component {
public:
    explicit Probe(Component *owner, std::string label = {},
                   std::vector<std::string> *journal = nullptr)
        : Component(owner), label(std::move(label)), journal(journal) {}
    ~Probe() override {
        if (journal)
            journal->push_back(label + (isDestroying() ? "" : " (not destroying)"));
    }
    void Notification(Component *component, Operation operation) override {
        Component::Notification(component, operation);
        notices.push_back({component, operation});
    }
    int removals(const Component *c) const {
        return static_cast<int>(
            std::count(notices.begin(), notices.end(), Notice{c, Operation::opRemove}));
    }

    std::string label;
    std::vector<std::string> *journal;
    std::vector<Notice> notices;
};

// A widget that is also a component, bases in the documented order.
class WidgetComponent : public QWidget, public Component {
public:
    WidgetComponent(Component *owner, QWidget *parent) : QWidget(parent), Component(owner) {}
};

// An owner that also reserves the names of things it holds outside its component list.
class FormLike : public Component {
public:
    bool isNameInUse(std::string_view name, const Component *except) const override {
        for (const char *reserved : {"Edit1", "lstButtons"})
            if (sameText(name, reserved))
                return true;
        return Component::isNameInUse(name, except);
    }
};

} // namespace

TEST(ComponentOwnership, OwnedComponentsAreListedAndFreedInCreationOrder) {
    std::vector<std::string> journal;
    auto owner = std::make_unique<Probe>(nullptr);
    auto *a = new Probe(owner.get(), "a", &journal);
    auto *b = new Probe(owner.get(), "b", &journal);
    auto *c = new Probe(owner.get(), "c", &journal);

    ASSERT_EQ(owner->ComponentCount(), 3);
    EXPECT_EQ(owner->Components(0), a);
    EXPECT_EQ(owner->Components(2), c);
    EXPECT_EQ(b->Owner(), owner.get());
    EXPECT_THROW(owner->Components(3), std::out_of_range);
    const std::vector<Notice> inserted = {
        {a, Operation::opInsert}, {b, Operation::opInsert}, {c, Operation::opInsert}};
    EXPECT_EQ(owner->notices, inserted);

    owner.reset();
    // Every owned component already knows its owner is going when it is freed.
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(ComponentOwnership, FreeingOneOwnedComponentUnlinksItAndTellsTheOwner) {
    Probe owner(nullptr);
    auto *a = new Probe(&owner);
    auto *b = new Probe(&owner);
    delete a;
    ASSERT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(owner.Components(0), b);
    EXPECT_EQ(owner.removals(a), 1);
    // The sibling hears of it through the owner.
    EXPECT_EQ(b->removals(a), 1);
}

TEST(ComponentOwnership, QtParentDeletingAWidgetFirstUnlinksItFromItsOwner) {
    ensureApplication();
    auto owner = std::make_unique<Probe>(nullptr);
    auto panel = std::make_unique<QWidget>();
    auto *widget = new WidgetComponent(owner.get(), panel.get());
    auto *other = new Probe(owner.get());

    panel.reset(); // Qt frees the widget
    ASSERT_EQ(owner->ComponentCount(), 1);
    EXPECT_EQ(owner->Components(0), other);
    EXPECT_EQ(owner->removals(widget), 1);
    owner.reset(); // no second delete of the widget (the sanitizer build would see one)
}

TEST(ComponentOwnership, OwnedPanelTakesItsOwnedChildWidgetsWithItOnce) {
    ensureApplication();
    std::vector<std::string> journal;
    auto owner = std::make_unique<Probe>(nullptr);
    auto *panel = new WidgetComponent(owner.get(), nullptr);
    auto *child = new WidgetComponent(owner.get(), panel);
    new Probe(owner.get(), "after", &journal);
    QObject::connect(panel, &QObject::destroyed, [&] { journal.push_back("panel"); });
    QObject::connect(child, &QObject::destroyed, [&] { journal.push_back("child"); });

    owner.reset(); // frees the panel, whose Qt teardown frees the child, then the last one
    // QWidget reports its own destruction before it frees its children.
    EXPECT_EQ(journal, (std::vector<std::string>{"panel", "child", "after"}));
}

TEST(ComponentOwnership, OwnerFreeingAWidgetTakesItOffItsQtParent) {
    ensureApplication();
    QWidget panel;
    auto owner = std::make_unique<Component>();
    auto *widget = new WidgetComponent(owner.get(), &panel);
    widget->setObjectName("w");
    ASSERT_EQ(panel.findChild<QWidget *>("w"), widget);
    owner.reset();
    EXPECT_EQ(panel.findChild<QWidget *>("w"), nullptr);
    EXPECT_TRUE(panel.children().isEmpty());
}

TEST(ComponentOwnership, InsertComponentMovesBetweenOwnersAndRefusesATakenName) {
    Component first;
    Component second;
    auto *moved = new Component(&first);
    moved->SetName("Shared");
    auto *clash = new Component(&second);
    clash->SetName("shared");

    EXPECT_THROW(second.InsertComponent(moved), EComponentError);
    EXPECT_EQ(moved->Owner(), &first);

    clash->SetName("");
    second.InsertComponent(moved);
    EXPECT_EQ(moved->Owner(), &second);
    EXPECT_EQ(first.ComponentCount(), 0);
    EXPECT_EQ(second.ComponentCount(), 2);
}

struct NameCase {
    const char *name;
    bool accepted;
};

void PrintTo(const NameCase &c, std::ostream *os) {
    *os << '"' << c.name << (c.accepted ? "\" accepted" : "\" refused");
}

// "Accepts_btnSave", "Refuses_a_20b", "Accepts_Empty": the name with each byte that is no
// letter or digit written as an underscore and its hexadecimal code.
std::string nameCaseLabel(const ::testing::TestParamInfo<NameCase> &info) {
    std::string label = info.param.accepted ? "Accepts_" : "Refuses_";
    const std::string name = info.param.name;
    if (name.empty())
        return label + "Empty";
    static const char kHex[] = "0123456789ABCDEF";
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80 && std::isalnum(u)) {
            label += c;
        } else {
            label += '_';
            label += kHex[u >> 4];
            label += kHex[u & 0xF];
        }
    }
    return label;
}

class ComponentNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(ComponentNames, OnlyIdentifiersUnusedByTheOwnerAreAccepted) {
    const NameCase &c = GetParam();
    FormLike owner;
    auto *existing = new Component(&owner);
    existing->SetName("btnOpen");
    auto *subject = new Component(&owner);
    subject->SetName("Before");

    if (c.accepted) {
        EXPECT_NO_THROW(subject->SetName(c.name));
        EXPECT_EQ(subject->Name(), c.name);
    } else {
        EXPECT_THROW(subject->SetName(c.name), EComponentError);
        EXPECT_EQ(subject->Name(), "Before") << "a refused name leaves the old one";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ComponentNames,
    ::testing::Values(NameCase{"btnSave", true}, NameCase{"_x1", true}, NameCase{"", true},
                      NameCase{"BEFORE", true}, // its own name in other letters
                      NameCase{"btnopen", false}, NameCase{"BTNOPEN", false},
                      NameCase{"1abc", false}, NameCase{"a b", false}, NameCase{"a-b", false},
                      NameCase{"Caf\xC3\xA9", false}, NameCase{"edit1", false},
                      NameCase{"LSTBUTTONS", false}),
    nameCaseLabel);

TEST(ComponentNamesMisc, EmptyNamesNeverClashAndUnownedNamesAreFree) {
    Component owner;
    auto *a = new Component(&owner);
    auto *b = new Component(&owner);
    a->SetName("");
    EXPECT_NO_THROW(b->SetName(""));

    Component loneA;
    Component loneB;
    loneA.SetName("Same");
    EXPECT_NO_THROW(loneB.SetName("Same"));
}

TEST(ComponentNamesMisc, FindComponentIgnoresCaseAndNameFollowsIntoObjectName) {
    ensureApplication();
    Component owner;
    QWidget panel;
    auto *widget = new WidgetComponent(&owner, &panel);
    widget->SetName("Panel1");
    EXPECT_EQ(widget->objectName(), "Panel1");
    EXPECT_EQ(owner.FindComponent("PANEL1"), widget);
    EXPECT_EQ(owner.FindComponent("Panel2"), nullptr);
    EXPECT_EQ(owner.FindComponent(""), nullptr);
}

TEST(ComponentMisc, TagHoldsAPointer) {
    Component c;
    int value = 0;
    c.SetTag(reinterpret_cast<std::intptr_t>(&value));
    EXPECT_EQ(reinterpret_cast<int *>(c.Tag()), &value);
}

TEST(ComponentMisc, LoadingStateRunsFromBeginLoadingToLoaded) {
    Component c;
    EXPECT_FALSE(c.isLoading());
    c.beginLoading();
    EXPECT_TRUE(c.isLoading());
    c.Loaded();
    EXPECT_FALSE(c.isLoading());
}

// The watcher and the watched have different owners, or none: the notice must arrive anyway.
class FreeNotificationTest : public ::testing::Test {
protected:
    Component watchedOwner;
    Component watcherOwner;
};

TEST_F(FreeNotificationTest, DestructionNoticeReachesAWatcherOfAnotherOwnerOnce) {
    auto *watched = new Probe(&watchedOwner);
    auto *watcher = new Probe(&watcherOwner);
    auto lone = std::make_unique<Probe>(nullptr);
    watcher->FreeNotification(watched);
    lone->FreeNotification(watched);
    watcher->FreeNotification(watched); // asking twice still gives one notice

    delete watched;
    EXPECT_EQ(watcher->removals(watched), 1);
    EXPECT_EQ(lone->removals(watched), 1);
}

TEST_F(FreeNotificationTest, TheLinkWorksBothWaysAndCanBeDropped) {
    auto *a = new Probe(&watchedOwner);
    auto *b = new Probe(&watcherOwner);
    a->FreeNotification(b);
    delete a; // b outlives a: b hears of a, and a's link does not dangle in b
    EXPECT_EQ(b->removals(a), 1);
    delete b;

    auto *c = new Probe(&watchedOwner);
    auto *d = new Probe(&watcherOwner);
    d->FreeNotification(c);
    d->RemoveFreeNotification(c);
    delete c;
    EXPECT_EQ(d->removals(c), 0);
}

TEST_F(FreeNotificationTest, OwnerTeardownNotifiesWatchersOfEveryOwnedComponent) {
    auto owner = std::make_unique<Component>();
    auto *owned = new Probe(owner.get());
    auto *watcher = new Probe(&watcherOwner);
    watcher->FreeNotification(owned);
    owner.reset();
    EXPECT_EQ(watcher->removals(owned), 1);
}

// Taking components out leaves holes that the list closes up later: whatever was taken out and
// in whatever order, the list stays the survivors in creation order, each can still leave and
// be found by name, and the owner frees exactly them.
TEST(ComponentOwnership, TakingManyOutKeepsTheRestInOrder) {
    struct Case {
        const char *what;
        bool (*takenOut)(int index);
    };
    const Case cases[] = {
        {"every other", [](int i) { return i % 2 == 0; }},
        {"the first half", [](int i) { return i < 20; }},
        {"the last half", [](int i) { return i >= 20; }},
        {"all but the last", [](int i) { return i != 39; }},
        {"every third", [](int i) { return i % 3 == 1; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> journal;
        auto owner = std::make_unique<Probe>(nullptr);
        std::vector<Probe *> all;
        for (int i = 0; i < 40; ++i) {
            all.push_back(new Probe(owner.get(), std::to_string(i), &journal));
            all.back()->SetName("c" + std::to_string(i));
        }
        std::vector<Probe *> kept;
        // Taken out from the back, so that the holes come before the ones that stay too.
        for (int i = 39; i >= 0; --i) {
            if (c.takenOut(i))
                delete all[static_cast<size_t>(i)];
        }
        for (int i = 0; i < 40; ++i) {
            if (!c.takenOut(i))
                kept.push_back(all[static_cast<size_t>(i)]);
        }
        ASSERT_EQ(owner->ComponentCount(), static_cast<int>(kept.size()));
        for (size_t i = 0; i < kept.size(); ++i)
            EXPECT_EQ(owner->Components(static_cast<int>(i)), kept[i]);
        EXPECT_EQ(owner->FindComponent("C" + kept.back()->label), kept.back());
        EXPECT_EQ(owner->FindComponent("c" + std::to_string(0)), c.takenOut(0) ? nullptr : all[0]);

        // One more leaves from the middle after the list was closed up.
        Probe *middle = kept[kept.size() / 2];
        owner->RemoveComponent(middle);
        EXPECT_EQ(middle->Owner(), nullptr);
        EXPECT_EQ(owner->ComponentCount(), static_cast<int>(kept.size()) - 1);
        delete middle;
        journal.clear();
        owner.reset();
        EXPECT_EQ(journal.size(), kept.size() - 1);
    }
}

TEST(ComponentNotification, OnlySiblingsThatHearThemAreToldOfEachOther) {
    Component owner;
    auto *listening = new Probe(&owner);
    auto *deaf = new Probe(&owner);
    deaf->setHearsSiblings(false);
    auto *late = new Probe(&owner);
    delete late;
    EXPECT_EQ(listening->removals(late), 1);
    EXPECT_TRUE(deaf->notices.empty());

    // Hearing again, it hears the next one as the others do.
    auto *last = new Probe(&owner);
    deaf->setHearsSiblings(true);
    auto *next = new Probe(&owner);
    EXPECT_EQ(deaf->notices, std::vector<Notice>({{next, Operation::opInsert}}));
    EXPECT_EQ(last->notices, std::vector<Notice>({{next, Operation::opInsert}}));
    // The notice about a deaf component still reaches the others.
    deaf->setHearsSiblings(false);
    delete deaf;
    EXPECT_EQ(listening->removals(deaf), 1);
    EXPECT_EQ(owner.ComponentCount(), 3);
}
