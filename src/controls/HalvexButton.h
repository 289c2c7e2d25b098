#pragma once

#include "platform/Component.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <vector>

namespace halvex {

class ImageList;

enum THalvexButtonStyle : std::uint8_t { hbVSeperator, hbHSeperator, hbButton };

class THalvexButton;

// A parent widget that lines up the buttons of its row itself, once for many changes (a toolbar
// that takes thousands of buttons at a time): a button on it tells it that the row changed
// instead of arranging the row at once.
class TButtonRowHolder {
public:
    virtual void buttonRowChanged(THalvexButton *button) = 0;

protected:
    ~TButtonRowHolder() = default;
};

// The kit's toolbar speed button. It can be a thin separator line instead, and it lays out the
// buttons that share its owner and its parent widget in one row by Position.
//
// Width, height, left and top go through the class's own setters (SetWidth ... SetTop), which
// apply the separator sizes and start the arrangement. Qt's move(), resize() and setGeometry()
// bypass both, as a parent's own layout must.
class THalvexButton : public QAbstractButton, public Component {
    Q_OBJECT

public:
    // A new button stands at (0, 0), 23 x 22, with Position -1: in no row until given one.
    explicit THalvexButton(Component *owner, QWidget *parent = nullptr);
    ~THalvexButton() override;

    int Position() const { return position_; }
    virtual void SetPosition(int position);
    THalvexButtonStyle ButtonStyle() const { return style_; }
    virtual void SetButtonStyle(THalvexButtonStyle style);
    halvex::ImageList *ImageList() const { return imageList_; }
    // Only stores the reference; the glyph changes with the next ImageIndex or Loaded.
    virtual void SetImageList(halvex::ImageList *list);
    int ImageIndex() const { return imageIndex_; }
    virtual void SetImageIndex(int index);
    bool AlignTopLeft() const { return alignTopLeft_; }
    virtual void SetAlignTopLeft(bool align);
    // Copies image ImageIndex of ImageList into the glyph, when both are set.
    virtual void UpdateGlyph();
    // Lines up the row now, or tells a parent that is a TButtonRowHolder that it changed.
    void ArrangeButtons();

    int GetWidth() const { return width(); }
    void SetWidth(int width);
    int GetHeight() const { return height(); }
    void SetHeight(int height);
    int GetLeft() const { return x(); }
    void SetLeft(int left);
    int GetTop() const { return y(); }
    void SetTop(int top);

    QString Caption() const { return text(); }
    void SetCaption(const QString &caption);
    QString Hint() const { return hint_; }
    void SetHint(const QString &hint);
    // The hint shows as a tooltip only while ShowHint is on.
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool show);
    // A flat button draws its frame only while hovered or down.
    bool Flat() const { return flat_; }
    void SetFlat(bool flat);
    // Grouping: of the buttons with one parent and the same non-zero GroupIndex at most one is
    // down, and a click puts the clicked one down. A button in no group (0) never stays down.
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int index);
    // Whether a click on the down button of a group lets it up again.
    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool allow);
    bool Down() const { return down_; }
    void SetDown(bool down);
    // The glyph is a strip of NumGlyphs equal images: normal, disabled, pressed, down. Without a
    // transparent channel, the colour of its bottom-left pixel is the transparent one.
    const QPixmap &Glyph() const { return glyph_; }
    void SetGlyph(const QPixmap &glyph);
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int count); // kept within 1 to 4

    // Reports the click through OnClick, only for hbButton: separators never click.
    virtual void Click();

    void Notification(Component *component, Operation operation) override;
    void Loaded() override;

    // True while an arrangement moves this very button; its Left and Top setters then start
    // no arrangement of their own.
    bool FArranging = false;

    // One button of a row, as the arrangement sees it.
    struct RowMember {
        int position;
        QRect geometry;
    };
    // The row arrangement as a pure function: the new top-left corner of every member, in input
    // order. Members with a negative position keep theirs. `alignTopLeft` puts the first of the
    // row at (0, 0); otherwise it stays where it is and the others follow it.
    static std::vector<QPoint> arrangeRow(const std::vector<RowMember> &members, bool alignTopLeft);

    // Where a glyph of `glyphSize` and a caption of `textSize` go on a button of `buttonSize`:
    // centred together, the glyph left of the caption.
    static void layoutContent(QSize buttonSize, QSize glyphSize, QSize textSize, QRect &glyphRect,
                              QRect &textRect);

    QSize sizeHint() const override { return size(); }

    // A row holder hides the buttons that lie outside the part of it that can be seen, and shows
    // them again when they come into view: thousands of shown buttons cost Qt the square of their
    // number at every paint. Such a button is hidden only for Qt; to its owner and to whoever
    // asks isHiddenInRow() it is shown. An explicit show() or hide() ends the state.
    bool outOfView() const { return outOfView_; }
    void setOutOfView(bool out);
    // isHidden(), but false for a button hidden only for lying outside the view.
    bool isHiddenInRow() const { return isHidden() && !outOfView_; }
    void setVisible(bool visible) override;

signals:
    void OnClick();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void nextCheckState() override;

private:
    void paintSeparator(QPainter &painter);
    void paintButton(QPainter &painter);
    QPixmap glyphImage(int index) const;
    void clearGlyph();
    void updateToolTip();

    int position_ = -1;
    THalvexButtonStyle style_ = hbButton;
    ComponentRef<halvex::ImageList> imageList_{*this};
    int imageIndex_ = -1;
    bool alignTopLeft_ = false;
    QString hint_;
    bool showHint_ = false;
    bool flat_ = false;
    int groupIndex_ = 0;
    bool allowAllUp_ = false;
    bool down_ = false;
    bool hovered_ = false;
    QPixmap glyph_;
    int numGlyphs_ = 1;
    bool outOfView_ = false;
};

} // namespace halvex
