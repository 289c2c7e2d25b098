#include "wizard/TAutoSizePanel.h"

#include "controls/ChildGeometry.h"

namespace halvex {

TAutoSizePanel::TAutoSizePanel(QWidget *parent) : QWidget(parent) {}

void TAutoSizePanel::adjustToChildren() {
    // Measured from the panel's own corner: a row that starts further in keeps its margin.
    const QRect children = childrenRect();
    if (children.isEmpty())
        return;
    const QSize fitted(children.x() + children.width(), children.y() + children.height());
    if (fitted != size())
        resize(fitted);
}

bool TAutoSizePanel::event(QEvent *event) {
    watchAddedChild(*this, event);
    // A removed child is already out of childrenRect(); only its absence matters.
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved)
        adjustToChildren();
    return QWidget::event(event);
}

bool TAutoSizePanel::eventFilter(QObject *watched, QEvent *event) {
    if (isChildGeometryChange(*this, watched, event))
        adjustToChildren();
    return QWidget::eventFilter(watched, event);
}

} // namespace halvex
