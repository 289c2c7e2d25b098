#pragma once

#include <QChildEvent>
#include <QEvent>
#include <QObject>

namespace halvex {

// For a widget that follows where its children stand: it watches each child widget added to
// it (call from its event()) and hears when one moves, grows, shows or hides (call from its
// eventFilter()).
inline void watchAddedChild(QObject &watcher, QEvent *event) {
    if (event->type() != QEvent::ChildAdded)
        return;
    QObject *child = static_cast<QChildEvent *>(event)->child();
    if (child->isWidgetType())
        child->installEventFilter(&watcher);
}

inline bool isChildGeometryChange(const QObject &parent, const QObject *watched,
                                  const QEvent *event) {
    if (watched->parent() != &parent)
        return false;
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    // What a child's show() and hide() send also while the window is not on the screen.
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        return true;
    default:
        return false;
    }
}

} // namespace halvex
