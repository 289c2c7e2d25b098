#include "controls/TControlBar.h"

#include "controls/ChildGeometry.h"

#include <QLayout>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <qdrawutil.h>

namespace halvex {

namespace {

using G = TBandGeometry;

// The height of a bar with no band in it, as a one-row bar of small buttons.
constexpr int kEmptyHeight = 26;

} // namespace

QRect TBandGeometry::bandAround(const QRect &child) {
    return QRect(child.x() - kGrabberWidth + kMargin, child.y() - kMargin,
                 child.width() + kGrabberWidth, child.height() + 2 * kMargin);
}

std::vector<QPoint> TBandGeometry::arrange(const std::vector<QSize> &sizes, int width) {
    std::vector<QPoint> places;
    places.reserve(sizes.size());
    int x = kGrabberWidth, y = kMargin, rowHeight = 0;
    for (const QSize &size : sizes) {
        // The band ends kMargin beyond the child; the bar keeps kMargin of its own at the right.
        const bool first = x == kGrabberWidth;
        if (!first && x + size.width() + 2 * kMargin > width) {
            x = kGrabberWidth;
            y += rowHeight + 3 * kMargin;
            rowHeight = 0;
        }
        places.emplace_back(x, y);
        x += size.width() + kGrabberWidth + kMargin;
        rowHeight = std::max(rowHeight, size.height());
    }
    return places;
}

int TBandGeometry::heightFor(const std::vector<QRect> &children) {
    int bottom = 0;
    for (const QRect &child : children)
        bottom = std::max(bottom, child.y() + child.height());
    return children.empty() ? kEmptyHeight : bottom + 2 * kMargin;
}

TControlBar::TControlBar(QWidget *parent) : QWidget(parent) {
    setAutoFillBackground(true);
}

void TControlBar::setFitToBands(bool fit) {
    fitToBands_ = fit;
    arrange();
}

QList<QWidget *> TControlBar::visibleChildren() const {
    QList<QWidget *> shown;
    for (QObject *child : children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && !widget->isWindow() && !widget->isHidden())
            shown.append(widget);
    }
    return shown;
}

void TControlBar::arrange() {
    // Moving a child comes back here through the event filter.
    if (arranging_)
        return;
    arranging_ = true;
    const QList<QWidget *> shown = visibleChildren();
    std::vector<QRect> placed;
    if (layout()) {
        for (const QWidget *child : shown)
            placed.push_back(child->geometry());
    } else {
        std::vector<QSize> sizes;
        for (const QWidget *child : shown)
            sizes.push_back(child->size());
        const std::vector<QPoint> places = G::arrange(sizes, width());
        for (qsizetype i = 0; i < shown.size(); ++i) {
            if (shown[i]->pos() != places[i])
                shown[i]->move(places[i]);
            placed.emplace_back(places[i], sizes[i]);
        }
    }
    if (fitToBands_) {
        setFixedHeight(G::heightFor(placed));
        setVisible(!shown.isEmpty());
    }
    update();
    arranging_ = false;
}

bool TControlBar::event(QEvent *event) {
    watchAddedChild(*this, event);
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
        // A child being added is not built yet, one being removed is half gone: look once the
        // event is over.
        QTimer::singleShot(0, this, [this] { arrange(); });
    }
    return QWidget::event(event);
}

bool TControlBar::eventFilter(QObject *watched, QEvent *event) {
    // A band follows its child wherever it moves or grows, and the others make room.
    if (isChildGeometryChange(*this, watched, event))
        arrange();
    return QWidget::eventFilter(watched, event);
}

void TControlBar::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    arrange();
}

void TControlBar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const QPalette &colours = palette();
    // The bar is sunken into the window, as a dock area is; each band stands raised on it.
    qDrawShadeRect(&painter, rect(), colours, true);
    for (const QWidget *child : visibleChildren()) {
        const QRect band = G::bandAround(child->geometry());
        qDrawShadeRect(&painter, band, colours, false);
        // The grabber: two etched ridges.
        for (const int x : {band.left() + 3, band.left() + 6})
            qDrawShadeLine(&painter, x, band.top() + 3, x, band.bottom() - 3, colours, false);
    }
}

} // namespace halvex
