#include "wizard/TControlBar.h"

#include "wizard/ChildGeometry.h"

#include <QPainter>
#include <qdrawutil.h>

namespace halvex {

TControlBar::TControlBar(QWidget *parent) : QWidget(parent) {
    setAutoFillBackground(true);
}

QRect TControlBar::bandRect(const QRect &child) {
    return QRect(child.x() - kGrabberWidth + 2, child.y() - 2, child.width() + kGrabberWidth,
                 child.height() + 4);
}

bool TControlBar::event(QEvent *event) {
    watchAddedChild(*this, event);
    return QWidget::event(event);
}

bool TControlBar::eventFilter(QObject *watched, QEvent *event) {
    // A band follows its child wherever it moves or grows.
    if (isChildGeometryChange(*this, watched, event))
        update();
    return QWidget::eventFilter(watched, event);
}

void TControlBar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const QPalette &pal = palette();
    // The bar is sunken into the page, as a dock area is; each band stands raised on it.
    qDrawShadeRect(&p, rect(), pal, true);
    for (QObject *child : children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow() || w->isHidden())
            continue;
        const QRect band = bandRect(w->geometry());
        qDrawShadeRect(&p, band, pal, false);
        // The grabber: two etched ridges.
        for (int x : {band.left() + 3, band.left() + 6})
            qDrawShadeLine(&p, x, band.top() + 3, x, band.bottom() - 3, pal, false);
    }
}

} // namespace halvex
