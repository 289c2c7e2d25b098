#include "controls/HalvexGroupBox.h"
#include "platform/ControlMessages.h"
#include "support/TestApplication.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using halvex::testing::ensureApplication;

using halvex::ControlMessage;
using halvex::ControlMessageKind;
using halvex::MessageTarget;
using halvex::THalvexCheckGroupBox;

namespace {

// A control that records what reaches it and answers with a fixed result.
class Recorder : public QWidget, public MessageTarget {
public:
    Recorder(QWidget *parent, std::string name, std::vector<std::string> &log,
             std::intptr_t answer = 0)
        : QWidget(parent), name(std::move(name)), log(log), answer(answer) {}

    // The name is logged before onMessage runs and the answer is stored last, so the callback may
    // delete a sibling without losing this entry.
    void handleMessage(ControlMessage &message) override {
        log.push_back(name);
        if (onMessage)
            onMessage();
        message.result = answer;
    }

    std::string name;
    std::vector<std::string> &log;
    std::intptr_t answer;
    std::function<void()> onMessage;
};

ControlMessage pressed(std::intptr_t group, QObject *sender = nullptr) {
    return ControlMessage{ControlMessageKind::ButtonPressed, group, sender};
}

} // namespace

TEST(ControlMessagesTest, BroadcastVisitsDirectChildrenInOrderAndStopsAtAnAnswer) {
    ensureApplication();
    std::vector<std::string> log;
    QWidget parent;
    new Recorder(&parent, "a", log);
    auto *inner = new QWidget(&parent);
    new Recorder(inner, "grandchild", log);
    new QWidget(&parent); // answers no messages
    new Recorder(&parent, "b", log, 7);
    // Never logged: b answers 7, which ends the walk before it gets here.
    new Recorder(&parent, "c", log);

    ControlMessage message = pressed(1);
    halvex::broadcast(&parent, message);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(message.result, 7);

    // A null parent or target, and a widget that is no MessageTarget such as inner, must be
    // harmless and leave the result at 0.
    ControlMessage none = pressed(1);
    halvex::broadcast(nullptr, none);
    EXPECT_EQ(halvex::sendMessage(nullptr, none), 0);
    EXPECT_EQ(halvex::sendMessage(inner, none), 0);
}

TEST(ControlMessagesTest, BroadcastSkipsAControlDeletedByAnEarlierReceiver) {
    ensureApplication();
    std::vector<std::string> log;
    QWidget parent;
    auto *first = new Recorder(&parent, "first", log);
    auto *doomed = new Recorder(&parent, "doomed", log);
    new Recorder(&parent, "last", log);
    // The deletion happens while the broadcast is still under way, after doomed already belonged
    // to the parent's children.
    first->onMessage = [&] { delete doomed; };

    ControlMessage message = pressed(1);
    halvex::broadcast(&parent, message);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "last"}));
}

TEST(ControlMessagesTest, CheckingAGroupedBoxBroadcastsEveryTimeEvenWhenAlreadyChecked) {
    ensureApplication();
    std::vector<std::string> log;
    QWidget parent;
    auto *box = new THalvexCheckGroupBox(&parent);
    new Recorder(&parent, "listener", log);

    box->SetChecked(true); // group 0: nothing to exclude
    EXPECT_TRUE(log.empty());

    // The box is already checked, so joining group 4 gives the first log entry. Checking it again
    // gives the second, and unchecking gives none.
    box->SetGroupIndex(4);
    box->SetChecked(true);
    box->SetGroupIndex(4); // unchanged: nothing happens
    box->SetChecked(false);
    EXPECT_EQ(log, (std::vector<std::string>{"listener", "listener"}));

    // A box takes no notice of its own broadcast, nor of another group's.
    box->SetChecked(true);
    ControlMessage own = pressed(4, box);
    halvex::sendMessage(box, own);
    EXPECT_TRUE(box->Checked());
    ControlMessage otherGroup = pressed(5);
    halvex::sendMessage(box, otherGroup);
    EXPECT_TRUE(box->Checked());
    ControlMessage sameGroup = pressed(4);
    EXPECT_EQ(halvex::sendMessage(box, sameGroup), 0); // the broadcast goes on
    EXPECT_FALSE(box->Checked());
}
