#include "addin/AddinPanel.h"

#include <QChildEvent>
#include <QEvent>
#include <algorithm>

namespace halvex {

namespace {

bool changesGeometry(QEvent::Type type) {
    return type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show ||
           type == QEvent::Hide;
}

} // namespace

TAddinPanel::TAddinPanel(QWidget *parent) : QWidget(parent) {}

void TAddinPanel::adjustToButtons() {
    int right = 0;
    int bottom = 0;
    bool any = false;
    for (QObject *child : children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || widget->isWindow() || widget->isHidden())
            continue;
        any = true;
        right = std::max(right, widget->x() + widget->width());
        bottom = std::max(bottom, widget->y() + widget->height());
    }
    // With no visible button the panel keeps its size; it is hidden then anyway.
    if (any && size() != QSize(right, bottom))
        resize(right, bottom);
}

bool TAddinPanel::event(QEvent *event) {
    switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved: {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (event->type() == QEvent::ChildAdded && child->isWidgetType())
            child->installEventFilter(this);
        adjustToButtons();
        break;
    }
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        if (OnChange)
            OnChange();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool TAddinPanel::eventFilter(QObject *watched, QEvent *event) {
    if (watched->parent() == this && changesGeometry(event->type()))
        adjustToButtons();
    return QWidget::eventFilter(watched, event);
}

} // namespace halvex
