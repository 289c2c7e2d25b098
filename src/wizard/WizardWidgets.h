#pragma once

#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>
#include <vector>

namespace halvex {

// A panel without a bevel whose size follows its visible child widgets, so that the preview
// buttons it holds always fit. With no visible child it keeps the size it has.
class TAutoSizePanel : public QWidget {
    Q_OBJECT

public:
    explicit TAutoSizePanel(QWidget *parent = nullptr);

    // The size that fits every child rectangle, measured from the panel's own top-left corner;
    // `current` when there is none.
    static QSize fitChildren(const std::vector<QRect> &children, QSize current);
    void adjustToChildren();

signals:
    void resized();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

// A strip along the top of a page that shows each child widget as a raised band with a
// grabber at its left, as a toolbar dock does.
class TControlBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kGrabberWidth = 11;

    explicit TControlBar(QWidget *parent = nullptr);
    // The band drawn around a child of the given geometry.
    static QRect bandRect(const QRect &child);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

// Draws the entries of an owner-drawn list of fixed item height through a callback, then the
// focus frame around the entry that has the focus.
class TOwnerDrawDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using DrawItem =
        std::function<void(QPainter &painter, int index, const QRect &rect, bool selected)>;

    TOwnerDrawDelegate(int itemHeight, DrawItem drawItem, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The default drawing of an owner-drawn list: the entry's text 2 pixels from the left,
    // centred vertically on one line, ampersands shown as they are.
    static void drawPlainText(QPainter &painter, const QRect &rect, const QString &text);
    // Fills the entry with the list's colours: the selection colours when selected.
    static void fillEntry(QPainter &painter, const QRect &rect, bool selected,
                          const QPalette &palette);

private:
    int itemHeight_;
    DrawItem drawItem_;
};

// The help button's glyph: a 32 x 16 strip of two 16 x 16 images, a round badge with a red
// question mark and its disabled (embossed grey) form.
QPixmap helpButtonGlyph();

} // namespace halvex
