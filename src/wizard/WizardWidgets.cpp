/*
 * Provides small custom-painted widgets: a panel that shrinks or grows to its children, a bar that
 * frames its children as bands, a callback-driven list delegate and a help glyph. The panel and
 * the bar work alike: a ChildAdded event installs the parent as event filter on the new child, and
 * the child's later move, resize, show or hide then triggers a refit or a repaint. Neither caches
 * child geometry; both read it afresh from children(). The delegate and the glyph are independent
 * of that mechanism.
 */
#include "wizard/WizardWidgets.h"

#include <QApplication>
#include <QChildEvent>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionViewItem>
#include <algorithm>
#include <array>

namespace halvex {

namespace {

// Show and Hide count as geometry changes because hidden children are left out of both the fitted
// size and the painted bands.
bool isGeometryEvent(QEvent::Type type) {
    return type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show ||
           type == QEvent::Hide;
}

} // namespace

// ---------------------------------------------------------------------------------------------

TAutoSizePanel::TAutoSizePanel(QWidget *parent) : QWidget(parent) {}

// Takes the furthest right and bottom edges separately, so they may come from different children:
// (4, 4, 20 x 30) and (30, 2, 16 x 20) give 46 x 34. It uses x + width because QRect::right() is
// one pixel less.
QSize TAutoSizePanel::fitChildren(const std::vector<QRect> &children, QSize current) {
    if (children.empty())
        return current;
    int right = 0;
    int bottom = 0;
    for (const QRect &r : children) {
        right = std::max(right, r.x() + r.width());
        bottom = std::max(bottom, r.y() + r.height());
    }
    return {right, bottom};
}

void TAutoSizePanel::adjustToChildren() {
    std::vector<QRect> rects;
    for (QObject *child : children()) {
        auto *w = qobject_cast<QWidget *>(child);
        // isHidden() rather than !isVisible(): children of a panel that isn't shown yet are not
        // visible, but still have to be measured. Child windows are skipped because their position
        // isn't relative to the panel.
        if (w && !w->isWindow() && !w->isHidden())
            rects.push_back(w->geometry());
    }
    const QSize fitted = fitChildren(rects, size());
    if (fitted != size())
        resize(fitted);
}

bool TAutoSizePanel::event(QEvent *event) {
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
        // A removed child is already out of children(); only its absence matters.
        auto *child = static_cast<QChildEvent *>(event)->child();
        // ChildAdded can arrive while the child is still being constructed, so it is asked no more
        // than whether it is a widget. Its final geometry comes later through the filter.
        if (event->type() == QEvent::ChildAdded && child->isWidgetType())
            child->installEventFilter(this);
        adjustToChildren();
    }
    return QWidget::event(event);
}

bool TAutoSizePanel::eventFilter(QObject *watched, QEvent *event) {
    // The filter stays installed on a child that moves to another parent; this parent check
    // ignores its events from then on.
    if (watched->parent() == this && isGeometryEvent(event->type()))
        adjustToChildren();
    return QWidget::eventFilter(watched, event);
}

// Emitted for resizes from outside as well as those adjustToChildren() makes.
void TAutoSizePanel::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    emit resized();
}

// ---------------------------------------------------------------------------------------------

TControlBar::TControlBar(QWidget *parent) : QWidget(parent) {
    setAutoFillBackground(true);
}

// Leaves 2 pixels above, below and to the right of the child, and 9 on the left for the grabber. A
// child at (20, 4, 100 x 22) gets the band (11, 2, 111 x 26), so a child needs x of at least 9 for
// its band to stay inside the bar.
QRect TControlBar::bandRect(const QRect &child) {
    return QRect(child.x() - kGrabberWidth + 2, child.y() - 2, child.width() + kGrabberWidth,
                 child.height() + 4);
}

bool TControlBar::event(QEvent *event) {
    if (event->type() == QEvent::ChildAdded) {
        auto *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType())
            child->installEventFilter(this);
    }
    return QWidget::event(event);
}

bool TControlBar::eventFilter(QObject *watched, QEvent *event) {
    // The band reaches beyond the child, so the whole bar is repainted to clear the old band as
    // well as draw the new one.
    if (watched->parent() == this && isGeometryEvent(event->type()))
        update();
    return QWidget::eventFilter(watched, event);
}

void TControlBar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const QPalette &pal = palette();
    // A sunken outline around the whole bar, as a dock area shows.
    p.setPen(pal.color(QPalette::Mid));
    p.drawLine(0, 0, width() - 1, 0);
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
    p.drawLine(width() - 1, 0, width() - 1, height() - 1);

    for (QObject *child : children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow() || w->isHidden())
            continue;
        const QRect band = bandRect(w->geometry());
        // Raised band.
        p.setPen(pal.color(QPalette::Light));
        p.drawLine(band.left(), band.top(), band.right(), band.top());
        p.drawLine(band.left(), band.top(), band.left(), band.bottom());
        p.setPen(pal.color(QPalette::Mid));
        p.drawLine(band.left(), band.bottom(), band.right(), band.bottom());
        p.drawLine(band.right(), band.top(), band.right(), band.bottom());
        // Grabber: two etched ridges.
        for (int x : {band.left() + 3, band.left() + 6}) {
            // For a band starting at x 11, the ridges take columns 14-15 and 17-18, left of the
            // child at 20.
            p.setPen(pal.color(QPalette::Light));
            p.drawLine(x, band.top() + 3, x, band.bottom() - 3);
            p.setPen(pal.color(QPalette::Mid));
            p.drawLine(x + 1, band.top() + 3, x + 1, band.bottom() - 3);
        }
    }
}

// ---------------------------------------------------------------------------------------------

TOwnerDrawDelegate::TOwnerDrawDelegate(int itemHeight, DrawItem drawItem, QObject *parent)
    : QStyledItemDelegate(parent), itemHeight_(itemHeight), drawItem_(std::move(drawItem)) {}

void TOwnerDrawDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const {
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->setFont(option.font);
    fillEntry(*painter, option.rect, selected, option.palette);
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    if (drawItem_)
        drawItem_(*painter, index.row(), option.rect, selected);
    // Restored before the focus frame, which must not inherit the callback's painter state.
    painter->restore();

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = option.rect;
        focus.state |= QStyle::State_KeyboardFocusChange;
        focus.backgroundColor =
            option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}

QSize TOwnerDrawDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    return {option.rect.width(), itemHeight_};
}

void TOwnerDrawDelegate::drawPlainText(QPainter &painter, const QRect &rect, const QString &text) {
    painter.drawText(rect.adjusted(2, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

void TOwnerDrawDelegate::fillEntry(QPainter &painter, const QRect &rect, bool selected,
                                   const QPalette &palette) {
    painter.fillRect(rect, palette.brush(selected ? QPalette::Highlight : QPalette::Base));
}

// ---------------------------------------------------------------------------------------------

QPixmap helpButtonGlyph() {
    // Drawn pixel by pixel in a handful of solid colours, so it stays crisp at 16 x 16.
    static constexpr std::array<const char *, 16> kBadge = {
        "................", //
        ".....oooooo.....", //
        "...oowwwwwwoo...", //
        "..owwwrrrrwwwo..", //
        "..owwrrwwrrwwo..", //
        ".owwwwwwwrrwwwo.", //
        ".owwwwwwrrwwwwo.", //
        ".owwwwwrrwwwwwo.", //
        ".owwwwwrrwwwwwo.", //
        ".owwwwwwwwwwwwo.", //
        ".owwwwwrrwwwwwo.", //
        "..owwwwrrwwwwo..", //
        "..owwwwwwwwwwo..", //
        "...oowwwwwwoo...", //
        ".....oooooo.....", //
        "................", //
    };
    const QColor outline(0x40, 0x40, 0x80);
    const QColor face(0xff, 0xff, 0xf0);
    const QColor mark(0xd0, 0x10, 0x10);
    const QColor shadow(0x80, 0x80, 0x80);
    const QColor light(0xff, 0xff, 0xff);

    QImage image(32, 16, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, and the loops below skip the '.' cells, so those must be
    // cleared first.
    image.fill(Qt::transparent);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const char c = kBadge[y][x];
            if (c == 'o')
                image.setPixelColor(x, y, outline);
            else if (c == 'w')
                image.setPixelColor(x, y, face);
            else if (c == 'r')
                image.setPixelColor(x, y, mark);
        }
    }
    // The disabled form: outline and mark embossed in grey, as disabled glyphs are drawn.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const char c = kBadge[y][x];
            // Highlights go one pixel down and right, and the bounds check keeps them inside the
            // second image. Face pixels stay transparent there.
            if ((c == 'o' || c == 'r') && x + 1 < 16 && y + 1 < 16)
                image.setPixelColor(16 + x + 1, y + 1, light);
        }
    }
    // Runs after the highlights so that grey wins where they overlap: the 'o' at (10, 1) lights
    // pixel (27, 2), then the 'o' at (11, 2) turns it grey.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const char c = kBadge[y][x];
            if (c == 'o' || c == 'r')
                image.setPixelColor(16 + x, y, shadow);
        }
    }
    // QPixmap needs an existing QGuiApplication, so this can't be called from a static
    // initialiser.
    return QPixmap::fromImage(image);
}

} // namespace halvex
