/*
 * Implements a toolbar button that can also be a separator line, and keeps the buttons of a row
 * side by side in order of their positions. Changes of position, size or place lead to
 * ArrangeButtons, which hands the row to a parent that is a TButtonRowHolder or else places the
 * siblings itself with arrangeRow; FArranging keeps those moves from starting another round. Qt's
 * clicks first pass nextCheckState, which handles the down state of groups, and then reach Click,
 * which emits OnClick for real buttons. The picture in glyph_ comes from SetGlyph or from the
 * image list, and painting picks one part of it to suit the button's state.
 */
#include "controls/HalvexButton.h"

#include "platform/ImageList.h"

#include <QApplication>
#include <QBitmap>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <climits>
#include <cstdint>

namespace halvex {

namespace {

constexpr int kSeparatorThickness = 6;
constexpr int kGlyphSpacing = 4;

} // namespace

THalvexButton::THalvexButton(Component *owner, QWidget *parent)
    : QAbstractButton(parent), Component(owner) {
    setGeometry(0, 0, 23, 22);
    setFocusPolicy(Qt::NoFocus);
    // Mouse and keyboard clicks come through QAbstractButton; they are reported via Click() so
    // that one place decides whether a click counts.
    connect(this, &QAbstractButton::clicked, this, [this] { Click(); });
    // Qt leaves a child hidden when it is created after its parent was shown, so it has to be
    // shown here.
    if (parent && parent->isVisible())
        show();
}

THalvexButton::~THalvexButton() {
    Destroying();
}

// A negative position takes the button out of the row. The row is still arranged then, so that the
// others close the gap, while this button stays where it is.
void THalvexButton::SetPosition(int position) {
    if (position == position_)
        return;
    position_ = position;
    ArrangeButtons();
}

void THalvexButton::SetButtonStyle(THalvexButtonStyle style) {
    if (style != style_) {
        // Must be set before the sizes below, because SetWidth and SetHeight read it to force the
        // separator thickness.
        style_ = style;
        switch (style_) {
        case hbVSeperator:
            // The value passed does not matter: for this style SetWidth puts kSeparatorThickness
            // in its place.
            SetWidth(GetWidth());
            SetHeight(22);
            break;
        case hbHSeperator:
            SetWidth(22);
            SetHeight(4); // the separator rule makes this 6
            break;
        case hbButton:
            SetWidth(22);
            SetHeight(22);
            break;
        }
        hovered_ = false;
        update();
    }
    if (position_ >= 0)
        ArrangeButtons();
}

// Only the reference changes here; the picture is fetched by SetImageIndex, UpdateGlyph or Loaded.
void THalvexButton::SetImageList(halvex::ImageList *list) {
    imageList_.set(list);
}

void THalvexButton::SetImageIndex(int index) {
    if (index == imageIndex_)
        return;
    // Cleared first, so a negative index or a missing list leaves the button without a picture
    // instead of with the old one.
    clearGlyph();
    imageIndex_ = index;
    // While loading, the list reference may not be resolved yet; Loaded fetches the image.
    if (index >= 0 && !isLoading() && imageList_)
        glyph_ = imageList_->GetBitmap(index);
}

void THalvexButton::SetAlignTopLeft(bool align) {
    if (align == alignTopLeft_)
        return;
    alignTopLeft_ = align;
    ArrangeButtons();
}

void THalvexButton::UpdateGlyph() {
    // Returning before the clear keeps a picture set through SetGlyph when Loaded calls this on a
    // button that uses no image list.
    if (!imageList_ || imageIndex_ < 0)
        return;
    clearGlyph();
    glyph_ = imageList_->GetBitmap(imageIndex_);
}

void THalvexButton::ArrangeButtons() {
    // A parent that manages rows itself gets the request, and nothing is moved here.
    if (auto *holder = dynamic_cast<TButtonRowHolder *>(parentWidget())) {
        holder->buttonRowChanged(this);
        return;
    }
    Component *owner = Owner();
    // Without an owner, the active window stands in if it is a Component; otherwise there is no
    // list of components to search and the row is left alone.
    if (!owner)
        owner = dynamic_cast<Component *>(QApplication::activeWindow());
    if (!owner)
        return;

    // The two lists run in parallel, and arrangeRow keeps their order, so row[i], members[i] and
    // places[i] belong to the same button.
    std::vector<THalvexButton *> row;
    std::vector<RowMember> members;
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        auto *button = dynamic_cast<THalvexButton *>(owner->Components(i));
        if (!button || button->isDestroying() || button->parentWidget() != parentWidget() ||
            button->position_ < 0)
            continue;
        row.push_back(button);
        members.push_back({button->position_, button->geometry()});
    }
    if (row.empty())
        return;

    // The alignment flag is that of the button that asked, not of the first one in the row.
    const std::vector<QPoint> places = arrangeRow(members, alignTopLeft_);
    for (size_t i = 0; i < row.size(); ++i) {
        THalvexButton *button = row[i];
        if (button->pos() == places[i])
            continue;
        // SetTop and SetLeft would each arrange the row again while it is half moved; the flag on
        // the moved button stops that.
        button->FArranging = true;
        button->SetTop(places[i].y());
        button->SetLeft(places[i].x());
        button->FArranging = false;
    }
}

// Returns one place per member, in the order given; members with a negative position keep theirs.
// For positions 2, 0, 1 with widths 22, 6, 22 and the second member at (10, 5), the second stays,
// the third goes to x = 10 + 6 = 16 and the first to x = 16 + 22 = 38, all at y = 5.
std::vector<QPoint> THalvexButton::arrangeRow(const std::vector<RowMember> &members,
                                              bool alignTopLeft) {
    std::vector<QPoint> places;
    std::vector<size_t> order;
    for (size_t i = 0; i < members.size(); ++i) {
        places.push_back(members[i].geometry.topLeft());
        if (members[i].position >= 0)
            order.push_back(i);
    }
    if (order.empty())
        return places;
    // Equal positions may come in any order; a stable sort keeps them in creation order.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return members[a].position < members[b].position; });

    // The member with the lowest position anchors the row: the others follow its right edge and
    // take its y. It stays where it is unless alignTopLeft sends it to the corner.
    const size_t first = order.front();
    if (alignTopLeft)
        places[first] = QPoint(0, 0);
    // Summed in 64 bits: a row can run past the last coordinate. The members that no longer
    // fit stop at the last place from which Qt can still build their rectangle (x + width).
    std::int64_t x = std::int64_t{places[first].x()} + members[first].geometry.width();
    const int y = places[first].y();
    for (size_t k = 1; k < order.size(); ++k) {
        const int width = members[order[k]].geometry.width();
        const std::int64_t last = std::int64_t{INT_MAX} - width;
        places[order[k]] = QPoint(static_cast<int>(std::min(x, last)), y);
        x = std::min(x, last) + width;
    }
    return places;
}

void THalvexButton::SetWidth(int width) {
    if (style_ == hbVSeperator)
        width = kSeparatorThickness;
    resize(width, height());
    if (position_ >= 0)
        ArrangeButtons();
}

void THalvexButton::SetHeight(int height) {
    if (style_ == hbHSeperator)
        height = kSeparatorThickness;
    resize(width(), height);
    if (position_ >= 0)
        ArrangeButtons();
}

// Moving the first button of a row takes the others along, unless the row is aligned to the top
// left. Any other member is put back in its slot by the arranging.
void THalvexButton::SetLeft(int left) {
    move(left, y());
    if (position_ >= 0 && !FArranging)
        ArrangeButtons();
}

void THalvexButton::SetTop(int top) {
    move(x(), top);
    if (position_ >= 0 && !FArranging)
        ArrangeButtons();
}

void THalvexButton::SetCaption(const QString &caption) {
    setText(caption);
    update();
}

void THalvexButton::SetHint(const QString &hint) {
    hint_ = hint;
    updateToolTip();
}

void THalvexButton::SetShowHint(bool show) {
    showHint_ = show;
    updateToolTip();
}

void THalvexButton::updateToolTip() {
    setToolTip(showHint_ ? hint_ : QString());
}

void THalvexButton::SetFlat(bool flat) {
    if (flat == flat_)
        return;
    flat_ = flat;
    update();
}

void THalvexButton::SetGroupIndex(int index) {
    if (index == groupIndex_)
        return;
    groupIndex_ = index;
    // Group 0 means no group, and such a button cannot stay down. A change between two other
    // groups leaves the down state as it was.
    if (groupIndex_ == 0)
        down_ = false;
    update();
}

void THalvexButton::SetAllowAllUp(bool allow) {
    allowAllUp_ = allow;
}

void THalvexButton::SetDown(bool down) {
    // Done before the comparison below, so that asking an ungrouped button to go down changes
    // nothing.
    if (groupIndex_ == 0)
        down = false;
    if (down == down_)
        return;
    // The down button of a group goes up only when another one goes down, unless all may be up.
    if (down_ && !allowAllUp_)
        return;
    down_ = down;
    update();
    if (!down_ || !parentWidget())
        return;
    const auto siblings =
        parentWidget()->findChildren<THalvexButton *>(QString(), Qt::FindDirectChildrenOnly);
    // The flag is cleared directly because SetDown(false) would refuse on a sibling that does not
    // allow all up. Only direct children of the same parent with the same group number are
    // affected.
    for (THalvexButton *other : siblings) {
        if (other != this && other->groupIndex_ == groupIndex_ && other->down_) {
            other->down_ = false;
            other->update();
        }
    }
}

// QAbstractButton calls this during a click, before it emits clicked, so an OnClick handler
// already sees the new down state. Clicking the down button again raises it only if all may be up.
void THalvexButton::nextCheckState() {
    if (groupIndex_ == 0)
        return;
    if (!down_)
        SetDown(true);
    else if (allowAllUp_)
        SetDown(false);
}

void THalvexButton::SetGlyph(const QPixmap &glyph) {
    glyph_ = glyph;
    // A bitmap without transparency marks it with the colour of its bottom-left pixel.
    if (!glyph_.isNull() && !glyph_.hasAlphaChannel()) {
        const QImage image = glyph_.toImage();
        const QColor key = image.pixelColor(0, image.height() - 1);
        glyph_.setMask(QBitmap::fromImage(image.createMaskFromColor(key.rgb(), Qt::MaskInColor)));
    }
    update();
}

void THalvexButton::SetNumGlyphs(int count) {
    // The lower bound matters as well: glyphImage divides by this count. Four is the number of
    // states paintButton has a picture for.
    numGlyphs_ = std::clamp(count, 1, 4);
    update();
}

void THalvexButton::clearGlyph() {
    glyph_ = QPixmap();
    update();
}

void THalvexButton::setOutOfView(bool out) {
    // A button that is already hidden is not marked, so bringing the row back into view later does
    // not show what somebody hid on purpose.
    if (out == outOfView_ || (out && isHidden()))
        return;
    outOfView_ = out;
    // Calls the base class because the override below would clear the mark just set.
    QAbstractButton::setVisible(!out);
}

void THalvexButton::setVisible(bool visible) {
    // An explicit show or hide replaces the out-of-view state, so a later setOutOfView(false) does
    // nothing.
    outOfView_ = false;
    QAbstractButton::setVisible(visible);
}

// Separators stay silent even when this is called directly rather than through a mouse click.
void THalvexButton::Click() {
    if (style_ == hbButton)
        emit OnClick();
}

void THalvexButton::Notification(Component *component, Operation operation) {
    Component::Notification(component, operation);
    if (imageList_.forget(component, operation)) {
        imageIndex_ = -1;
        UpdateGlyph();
    }
}

void THalvexButton::Loaded() {
    Component::Loaded();
    UpdateGlyph();
}

bool THalvexButton::event(QEvent *event) {
    // The caption's mnemonic must not click a separator either.
    if (event->type() == QEvent::Shortcut && style_ != hbButton)
        return true;
    return QAbstractButton::event(event);
}

void THalvexButton::mousePressEvent(QMouseEvent *event) {
    // A separator is a line, not a button: no pressed state and no click.
    if (style_ != hbButton) {
        // An ignored press goes on to the parent widget, so a separator behaves like the bare bar
        // beneath it.
        event->ignore();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void THalvexButton::enterEvent(QEnterEvent *event) {
    // Tracked for separators too, though only a button looks different under the mouse and needs
    // repainting.
    hovered_ = true;
    if (style_ == hbButton)
        update();
    QAbstractButton::enterEvent(event);
}

void THalvexButton::leaveEvent(QEvent *event) {
    hovered_ = false;
    if (style_ == hbButton)
        update();
    QAbstractButton::leaveEvent(event);
}

void THalvexButton::changeEvent(QEvent *event) {
    QAbstractButton::changeEvent(event);
    switch (event->type()) {
    case QEvent::ParentChange:
        // Out of view was the old parent's business: on the new one the button is shown.
        if (outOfView_) {
            outOfView_ = false;
            QAbstractButton::setVisible(true);
        }
        // Reparenting hides a widget; a button that nobody hid shows on its new parent at once.
        if (parentWidget() && parentWidget()->isVisible() &&
            !testAttribute(Qt::WA_WState_ExplicitShowHide))
            show();
        break;
    case QEvent::EnabledChange:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
        update();
        break;
    default:
        break;
    }
}

void THalvexButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    if (style_ == hbButton)
        paintButton(painter);
    else
        paintSeparator(painter);
}

void THalvexButton::paintSeparator(QPainter &painter) {
    // A one-pixel etched line at fixed offsets, shadow first, highlight beside it, both of the
    // same length (qDrawShadeLine would shorten the highlight by a pixel at each end).
    painter.fillRect(rect(), palette().color(QPalette::Button));
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    if (style_ == hbVSeperator) {
        // Columns 2 and 3 are the middle of the six-pixel thickness. Two pixels stay free at each
        // end: at height 22 the line is 18 long, from y = 2 to y = 19.
        painter.fillRect(QRect(2, 2, 1, height() - 4), shadow);
        painter.fillRect(QRect(3, 2, 1, height() - 4), light);
    } else {
        painter.fillRect(QRect(2, 2, width() - 4, 1), shadow);
        painter.fillRect(QRect(2, 3, width() - 4, 1), light);
    }
}

// The pictures stand side by side in equal widths: with four in a 64-pixel strip each is 16 wide,
// and index 2 starts at x = 32. An index past the end gives the last picture, and a strip narrower
// than the count is returned whole.
QPixmap THalvexButton::glyphImage(int index) const {
    if (glyph_.isNull())
        return {};
    const int w = glyph_.width() / numGlyphs_;
    if (w <= 0)
        return glyph_;
    return glyph_.copy(std::clamp(index, 0, numGlyphs_ - 1) * w, 0, w, glyph_.height());
}

void THalvexButton::layoutContent(QSize buttonSize, QSize glyphSize, QSize textSize,
                                  QRect &glyphRect, QRect &textRect) {
    const bool hasGlyph = !glyphSize.isEmpty();
    const bool hasText = !textSize.isEmpty();
    // Nothing drawn in a widget needs more room than the largest widget; within that, no sum
    // below can overflow.
    const auto bounded = [](QSize size) {
        return QSize(std::clamp(size.width(), 0, QWIDGETSIZE_MAX),
                     std::clamp(size.height(), 0, QWIDGETSIZE_MAX));
    };
    buttonSize = bounded(buttonSize);
    glyphSize = bounded(glyphSize);
    textSize = bounded(textSize);
    const int total = (hasGlyph ? glyphSize.width() : 0) + (hasText ? textSize.width() : 0) +
                      (hasGlyph && hasText ? kGlyphSpacing : 0);
    // Picture, gap and text are centred as one block. In an 80 by 22 button, a 16 by 16 picture
    // and a 30 by 14 text make 16 + 4 + 30 = 50, so the picture starts at (15, 3) and the text at
    // (35, 4). Content wider than the button gives a negative x and hangs over on both sides.
    int x = (buttonSize.width() - total) / 2;
    glyphRect = QRect();
    textRect = QRect();
    if (hasGlyph) {
        glyphRect = QRect(QPoint(x, (buttonSize.height() - glyphSize.height()) / 2), glyphSize);
        x += glyphSize.width() + (hasText ? kGlyphSpacing : 0);
    }
    if (hasText)
        textRect = QRect(QPoint(x, (buttonSize.height() - textSize.height()) / 2), textSize);
}

void THalvexButton::paintButton(QPainter &painter) {
    // isDown() is Qt's state while the mouse or key is held; down_ is the lasting state of a
    // group. Either one makes the button look sunken.
    const bool pressed = isDown() || down_;
    const bool hot = hovered_ && isEnabled();

    QStyleOptionButton option;
    option.initFrom(this);
    // initFrom sets these from the widget. Focus is not drawn, and the mouse state is taken from
    // hovered_ instead.
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    if (hot)
        option.state |= QStyle::State_MouseOver;
    option.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
    if (down_)
        option.state |= QStyle::State_On;
    // A flat button shows its frame only while the mouse is on it or it is down.
    if (!flat_ || pressed || hot)
        style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, this);

    // The strip holds, in order, the normal, disabled, pressed and down pictures. States without
    // their own fall back to the first, which the style greys for a disabled button. Pressed is
    // tested before down, so a down button being clicked shows picture 2 rather than 3.
    QPixmap image;
    if (!isEnabled()) {
        if (numGlyphs_ >= 2) {
            image = glyphImage(1);
        } else if (!glyph_.isNull()) {
            image = style()->generatedIconPixmap(QIcon::Disabled, glyphImage(0), &option);
        }
    } else if (isDown() && numGlyphs_ >= 3) {
        image = glyphImage(2);
    } else if (down_ && numGlyphs_ >= 4) {
        image = glyphImage(3);
    } else {
        image = glyphImage(0);
    }

    // "&" marks a mnemonic; whether it is underlined is the desktop style's choice.
    const int mnemonic = style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this)
                             ? Qt::TextShowMnemonic
                             : Qt::TextHideMnemonic;
    const int flags = Qt::AlignCenter | mnemonic;
    // Measured with the same mnemonic flag it is drawn with, so the "&" takes up no width in the
    // layout.
    const QSize textSize = text().isEmpty() ? QSize() : fontMetrics().size(mnemonic, text());
    QRect glyphRect;
    QRect textRect;
    // Layout uses logical pixels: a 32-pixel picture with a device pixel ratio of 2 takes up 16.
    layoutContent(size(), image.isNull() ? QSize() : image.deviceIndependentSize().toSize(),
                  textSize, glyphRect, textRect);
    // Picture and text move together by one pixel while the button is pressed or down, and the
    // layout itself stays the same.
    const QPoint shift = pressed ? QPoint(1, 1) : QPoint(0, 0);
    if (!image.isNull())
        painter.drawPixmap(glyphRect.topLeft() + shift, image);
    if (!textRect.isEmpty())
        style()->drawItemText(&painter, textRect.translated(shift), flags, palette(), isEnabled(),
                              text(), QPalette::ButtonText);
}

} // namespace halvex
