#include "host/HostControlBar.h"

#include "controls/HalvexButton.h"

#include <QChildEvent>

namespace halvex {

HostControlBar::HostControlBar(QWidget *parent) : TControlBar(parent) {
    setObjectName(QStringLiteral("ControlBar"));
    setFitToBands(true);
}

bool HostControlBar::eventFilter(QObject *watched, QEvent *event) {
    if (watched->parent() != this) {
        // A button on one of the panels.
        if (auto *button = qobject_cast<THalvexButton *>(watched); button && OnHint) {
            if (event->type() == QEvent::Enter)
                OnHint(button->Hint());
            else if (event->type() == QEvent::Leave)
                OnHint(QString());
        }
        return TControlBar::eventFilter(watched, event);
    }
    if (event->type() == QEvent::ChildAdded) {
        // Hear the buttons a panel gets.
        if (QObject *child = static_cast<QChildEvent *>(event)->child(); child->isWidgetType())
            child->installEventFilter(this);
    } else if (event->type() == QEvent::ChildRemoved && OnHint) {
        // A button that goes while the mouse is on it sends no Leave.
        OnHint(QString());
    }
    return TControlBar::eventFilter(watched, event);
}

} // namespace halvex
