#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <vector>

namespace halvex {

// Where the bands of a control bar go: each child stands in a raised band with a grabber at its
// left; bands line up from the left and, as a menu bar's entries do, wrap to a new row where the
// next one would pass the bar's right edge. Pure, so that arranging, painting and tests agree.
struct TBandGeometry {
    // The band's room before a child, for its edge and the grabber.
    static constexpr int kGrabberWidth = 11;
    // The band's room beyond a child above, below and at its right; also the gap between bands.
    static constexpr int kMargin = 2;

    // The band drawn around a child of the given geometry.
    static QRect bandAround(const QRect &child);
    // The top-left corner of each child of the given sizes, in order, in a bar `width` wide. A
    // child alone in its row stays there however wide it is.
    static std::vector<QPoint> arrange(const std::vector<QSize> &sizes, int width);
    // The height of a bar whose children stand at these places: their bands and the bar's
    // margin below the last row.
    static int heightFor(const std::vector<QRect> &children);
};

// A strip that shows each visible child widget as a raised band with a grabber at its left, as a
// toolbar dock does, and lines the children up into rows of its width (unless a layout places
// them). With `fitToBands` it takes the height its rows need and hides while no child shows, so
// that a window without toolbars has no empty strip.
class TControlBar : public QWidget {
    Q_OBJECT

public:
    explicit TControlBar(QWidget *parent = nullptr);

    bool fitToBands() const { return fitToBands_; }
    void setFitToBands(bool fit);

    // The children that show now, in the order they were added.
    QList<QWidget *> visibleChildren() const;
    // Puts every visible child in its band at once; the bar does it by itself when a child or
    // the bar changes, but a caller that changed a child can ask for it straight away.
    void arrange();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool fitToBands_ = false;
    bool arranging_ = false;
};

} // namespace halvex
