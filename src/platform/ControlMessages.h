#pragma once

#include <cstdint>

class QObject;
class QWidget;

namespace halvex {

// The few notifications that the kit's controls send one another or answer on request.
// They travel as plain typed values between widgets of one process, so a control can ask a
// sibling of a type it does not know.
enum class ControlMessageKind {
    // Broadcast by a checked grouped control: wParam = group index, lParam = the sender.
    ButtonPressed,
    // Asks for the check state: result 1 when checked, 0 when not.
    GetCheck,
    // Sets the check state: wParam 1 checks, any other value unchecks. Result 0.
    SetCheck,
};

struct ControlMessage {
    ControlMessageKind kind;
    std::intptr_t wParam = 0;
    QObject *lParam = nullptr;
    std::intptr_t result = 0;
};

// A control that answers control messages. Widgets that do not implement it ignore them.
class MessageTarget {
public:
    virtual ~MessageTarget() = default;
    virtual void handleMessage(ControlMessage &message) = 0;
};

// Delivers `message` to one control and returns its result (0 when the control does not
// answer messages or is null).
std::intptr_t sendMessage(QWidget *control, ControlMessage &message);

// Delivers `message` to each control whose parent is `parent` (direct children that are not
// windows of their own), in child order, and stops after the first receiver that leaves a
// non-zero result. Controls that a receiver deletes during the broadcast are skipped.
void broadcast(QWidget *parent, ControlMessage &message);

} // namespace halvex
