#include "host/HostControlBar.h"

#include "controls/HalvexButton.h"

#include <QChildEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>

namespace halvex {

namespace {

// The band around a panel reaches this far beyond it; the grabber stands in the band's left part.
constexpr int kBandLeft = 9;
constexpr int kBandMargin = 2;
constexpr int kEmptyHeight = 26;

} // namespace

HostControlBar::HostControlBar(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ControlBar"));
    setAutoFillBackground(true);
    setFixedHeight(kEmptyHeight);
    hide();
}

QList<QWidget *> HostControlBar::visiblePanels() const {
    QList<QWidget *> panels;
    for (QObject *child : children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && !widget->isWindow() && !widget->isHidden())
            panels.append(widget);
    }
    return panels;
}

bool HostControlBar::event(QEvent *event) {
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (event->type() == QEvent::ChildAdded && child->isWidgetType())
            child->installEventFilter(this);
        // A child being added is not built yet, one being removed is half gone: look once the
        // event is over.
        QTimer::singleShot(0, this, [this] { fitToPanels(); });
    }
    return QWidget::event(event);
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
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (QObject *child = static_cast<QChildEvent *>(event)->child(); child->isWidgetType())
            child->installEventFilter(this);
        break;
    case QEvent::ChildRemoved:
        // A button that goes while the mouse is on it sends no Leave.
        if (OnHint)
            OnHint(QString());
        break;
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::Resize:
    case QEvent::Move:
        fitToPanels();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void HostControlBar::fitToPanels() {
    if (fitting_)
        return;
    fitting_ = true;
    int bottom = 0;
    const QList<QWidget *> panels = visiblePanels();
    for (const QWidget *panel : panels)
        bottom = std::max(bottom, panel->y() + panel->height());
    setFixedHeight(panels.isEmpty() ? kEmptyHeight : bottom + kBandMargin * 2);
    setVisible(!panels.isEmpty());
    update();
    fitting_ = false;
}

void HostControlBar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const QPalette &colours = palette();
    for (const QWidget *panel : visiblePanels()) {
        const QRect band(panel->x() - kBandLeft, panel->y() - kBandMargin,
                         panel->width() + kBandLeft + kBandMargin,
                         panel->height() + kBandMargin * 2);
        painter.setPen(colours.color(QPalette::Light));
        painter.drawLine(band.topLeft(), band.topRight());
        painter.drawLine(band.topLeft(), band.bottomLeft());
        painter.setPen(colours.color(QPalette::Mid));
        painter.drawLine(band.bottomLeft(), band.bottomRight());
        painter.drawLine(band.topRight(), band.bottomRight());
        // The grabber: two raised ridges.
        for (const int x : {band.left() + 3, band.left() + 6}) {
            painter.setPen(colours.color(QPalette::Light));
            painter.drawLine(x, band.top() + 3, x, band.bottom() - 3);
            painter.setPen(colours.color(QPalette::Mid));
            painter.drawLine(x + 1, band.top() + 3, x + 1, band.bottom() - 3);
        }
    }
}

} // namespace halvex
