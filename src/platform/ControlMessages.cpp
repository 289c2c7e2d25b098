#include "platform/ControlMessages.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace halvex {

std::intptr_t sendMessage(QWidget *control, ControlMessage &message) {
    if (auto *target = dynamic_cast<MessageTarget *>(control)) {
        target->handleMessage(message);
        return message.result;
    }
    return 0;
}

void broadcast(QWidget *parent, ControlMessage &message) {
    if (!parent)
        return;
    // Receivers may create or delete siblings while they handle the message; walk a snapshot
    // and skip whatever has gone.
    QList<QPointer<QWidget>> controls;
    for (QObject *child : parent->children()) {
        if (child->isWidgetType() && !static_cast<QWidget *>(child)->isWindow())
            controls.append(static_cast<QWidget *>(child));
    }
    for (const QPointer<QWidget> &control : controls) {
        if (!control)
            continue;
        sendMessage(control, message);
        if (message.result != 0)
            return;
    }
}

} // namespace halvex
