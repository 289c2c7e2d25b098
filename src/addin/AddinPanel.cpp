#include "addin/AddinPanel.h"

#include <QChildEvent>
#include <QEvent>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace halvex {

namespace {

bool changesGeometry(QEvent::Type type) {
    return type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show ||
           type == QEvent::Hide;
}

} // namespace

TAddinPanel::TAddinPanel(QWidget *parent) : QWidget(parent) {}

void TAddinPanel::buttonRowChanged(THalvexButton *button) {
    rowChanged_ = true;
    alignTopLeft_ = button->AlignTopLeft();
    scheduleAdjust();
}

void TAddinPanel::scheduleAdjust() {
    if (adjustScheduled_)
        return;
    adjustScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        if (adjustScheduled_)
            adjustToButtons();
    });
}

void TAddinPanel::holdForChange() {
    if (!held_ && isVisible()) {
        held_ = true;
        hide();
    }
    scheduleAdjust();
}

void TAddinPanel::arrangeButtons() {
    rowChanged_ = false;
    // The row of THalvexButton::ArrangeButtons: the buttons with a position, in the order they
    // came (which for the panel's buttons is the order of their owner's list).
    std::vector<THalvexButton *> row;
    std::vector<THalvexButton::RowMember> members;
    for (QObject *child : children()) {
        auto *button = qobject_cast<THalvexButton *>(child);
        if (!button || button->isDestroying() || button->Position() < 0)
            continue;
        row.push_back(button);
        members.push_back({button->Position(), button->geometry()});
    }
    const std::vector<QPoint> places = THalvexButton::arrangeRow(members, alignTopLeft_);
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (row[i]->pos() == places[i])
            continue;
        row[i]->FArranging = true;
        row[i]->move(places[i]);
        row[i]->FArranging = false;
    }
}

void TAddinPanel::adjustToButtons() {
    adjustScheduled_ = false;
    adjusting_ = true;
    if (rowChanged_)
        arrangeButtons();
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
    adjusting_ = false;
    // With no visible button the panel keeps its size; it is hidden then anyway.
    if (any && size() != QSize(right, bottom)) {
        resize(right, bottom);
        // Until the window shows, Qt keeps the resize event back; the toolbars are lined up
        // again now all the same.
        if (!isVisible() && OnChange)
            OnChange();
    }
    if (held_) {
        held_ = false;
        // An empty panel stays hidden, as the manager left it.
        if (ButtonCount > 0)
            show();
    }
}

bool TAddinPanel::event(QEvent *event) {
    switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved: {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (event->type() == QEvent::ChildAdded && child->isWidgetType())
            child->installEventFilter(this);
        scheduleAdjust();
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
    if (!adjusting_ && watched->parent() == this && changesGeometry(event->type()))
        scheduleAdjust();
    return QWidget::eventFilter(watched, event);
}

} // namespace halvex
