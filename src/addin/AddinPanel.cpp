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

TAddinPanel::TAddinPanel(QWidget *parent) : QWidget(parent) {
    watchAncestors();
}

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
        if (!widget || widget->isWindow())
            continue;
        const auto *button = qobject_cast<THalvexButton *>(widget);
        if (button ? button->isHiddenInRow() : widget->isHidden())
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
    // Before the panel shows again, so that it shows only the buttons in view.
    updateView();
    if (held_) {
        held_ = false;
        // An empty panel stays hidden, as the manager left it.
        if (ButtonCount > 0)
            show();
    }
}

QRect TAddinPanel::viewRect() const {
    // As Qt clips a widget for painting, but also through widgets not yet on screen: their
    // geometry is what they will show with, and a later change of it is heard.
    QRect view = rect();
    QPoint offset;
    const QWidget *widget = this;
    while (!widget->isWindow() && widget->parentWidget()) {
        offset -= widget->pos();
        widget = widget->parentWidget();
        view &= QRect(offset, widget->size());
    }
    return view;
}

void TAddinPanel::updateView() {
    const QRect view = viewRect();
    const bool wasAdjusting = adjusting_;
    adjusting_ = true;
    for (QObject *child : children()) {
        auto *button = qobject_cast<THalvexButton *>(child);
        if (!button || button->isHiddenInRow())
            continue;
        const QRect place = button->geometry();
        button->setOutOfView(!place.isEmpty() && !view.intersects(place));
    }
    adjusting_ = wasAdjusting;
}

void TAddinPanel::watchAncestors() {
    for (const QPointer<QWidget> &widget : watched_) {
        if (widget)
            widget->removeEventFilter(this);
    }
    watched_.clear();
    for (QWidget *widget = parentWidget(); widget; widget = widget->parentWidget()) {
        widget->installEventFilter(this);
        watched_.emplace_back(widget);
        if (widget->isWindow())
            break;
    }
}

bool TAddinPanel::event(QEvent *event) {
    switch (event->type()) {
    case QEvent::ParentChange:
        watchAncestors();
        updateView();
        break;
    case QEvent::Move:
        updateView();
        break;
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved: {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (event->type() == QEvent::ChildAdded && child->isWidgetType())
            child->installEventFilter(this);
        scheduleAdjust();
        break;
    }
    case QEvent::Resize:
        updateView();
        if (OnChange)
            OnChange();
        break;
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
    if (watched->parent() == this) {
        if (!adjusting_ && changesGeometry(event->type()))
            scheduleAdjust();
    } else if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
        // A widget the panel sits in.
        updateView();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace halvex
