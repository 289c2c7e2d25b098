#include "controls/HalvexGroupBox.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <algorithm>

namespace halvex {

TCustomHalvexGroupBox::TCustomHalvexGroupBox(QWidget *parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    resize(185, 105);
    updateClientMargins();
}

void TCustomHalvexGroupBox::SetCaption(const QString &value) {
    if (value == FCaption)
        return;
    FCaption = value;
    updateShortcut();
    update();
}

void TCustomHalvexGroupBox::SetChecked(bool value) {
    FChecked = value;
    if (FAutoDisable)
        SetChildrenEnabled(value);
    repaint();
    UpdateExclusive();
}

void TCustomHalvexGroupBox::SetAutoDisable(bool value) {
    FAutoDisable = value;
    SetChildrenEnabled(value ? FChecked : true);
}

void TCustomHalvexGroupBox::SetGroupIndex(int value) {
    if (value == FGroupIndex)
        return;
    FGroupIndex = value;
    if (FAutoDisable)
        SetChildrenEnabled(FChecked);
    UpdateExclusive();
}

void TCustomHalvexGroupBox::SetRadioStyle(bool value) {
    if (value == FRadioStyle)
        return;
    FRadioStyle = value;
    update();
}

void TCustomHalvexGroupBox::SetChildrenEnabled(bool value) {
    for (QObject *child : children()) {
        if (child->isWidgetType() && !static_cast<QWidget *>(child)->isWindow())
            static_cast<QWidget *>(child)->setEnabled(value);
    }
}

void TCustomHalvexGroupBox::UpdateExclusive() {
    if (FGroupIndex == 0 || !parentWidget() || !FChecked)
        return;
    ControlMessage message{ControlMessageKind::ButtonPressed, FGroupIndex, this, 0};
    broadcast(parentWidget(), message);
}

void TCustomHalvexGroupBox::handleMessage(ControlMessage &message) {
    switch (message.kind) {
    case ControlMessageKind::ButtonPressed:
        // Set directly, not through SetChecked: an unchecked box broadcasts nothing.
        if (message.wParam == FGroupIndex && message.lParam != this) {
            FChecked = false;
            if (FAutoDisable)
                SetChildrenEnabled(false);
            update();
        }
        break;
    case ControlMessageKind::GetCheck:
        message.result = FChecked ? 1 : 0;
        break;
    case ControlMessageKind::SetCheck:
        // Only 1 checks; the indeterminate state (2) has no meaning here and unchecks.
        SetChecked(message.wParam == 1);
        message.result = 0;
        break;
    }
}

int TCustomHalvexGroupBox::captionWidth() const {
    return fontMetrics().horizontalAdvance(FCaption);
}

int TCustomHalvexGroupBox::frameTop() const {
    return fontMetrics().height() / 2 - 1;
}

void TCustomHalvexGroupBox::Click(QPoint widgetPos) {
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    if (checkRect_.contains(widgetPos))
        SetChecked(!FChecked);
    emit OnClick();
}

void TCustomHalvexGroupBox::KeyPress(QChar &key) {
    if (key == QLatin1Char(' '))
        SetChecked(!FChecked);
    emit OnKeyPress(key);
}

bool TCustomHalvexGroupBox::event(QEvent *event) {
    if (event->type() == QEvent::Shortcut) {
        // An accelerator in the caption moves the focus into the box, as for any group box.
        for (QWidget *child : findChildren<QWidget *>()) {
            if ((child->focusPolicy() & Qt::TabFocus) && child->isEnabled() &&
                child->isVisibleTo(this)) {
                child->setFocus(Qt::ShortcutFocusReason);
                break;
            }
        }
        return true;
    }
    return QWidget::event(event);
}

void TCustomHalvexGroupBox::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const int textWidth = captionWidth();

    // An etched frame: a shadow line with a highlight line one pixel right and below it, with
    // slightly rounded corners.
    const int top = frameTop();
    const QRectF frame(0.5, top + 0.5, width() - 2, height() - top - 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette().color(QPalette::Light), 1));
    painter.drawRoundedRect(frame.translated(1, 1), 3, 3);
    painter.setPen(QPen(palette().color(QPalette::Window).darker(128), 1));
    painter.drawRoundedRect(frame, 3, 3);
    painter.restore();

    // Clears the frame line behind the caption, whatever the caption's length.
    painter.fillRect(captionFillRect(textWidth), palette().color(backgroundRole()));

    QStyleOptionButton box;
    box.initFrom(this);
    box.rect = checkBoxRect();
    // The caption's box always looks enabled; the box's own state is the check state only.
    box.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    box.state |= QStyle::State_Enabled;
    box.state |= FChecked ? QStyle::State_On : QStyle::State_Off;
    box.palette.setCurrentColorGroup(QPalette::Active);
    style()->drawPrimitive(FRadioStyle ? QStyle::PE_IndicatorRadioButton
                                       : QStyle::PE_IndicatorCheckBox,
                           &box, &painter, this);

    // Drawn literally: an "&" in the caption is shown, not taken as an accelerator marker.
    painter.setPen(palette().color(QPalette::Active, foregroundRole()));
    const QPoint origin = captionOrigin();
    painter.drawText(QRect(origin, QSize(textWidth + 1, std::max(fontMetrics().height(), 13))),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, FCaption);

    checkRect_ = hitArea(textWidth);

    if (focused_) {
        QStyleOptionFocusRect focusFrame;
        focusFrame.initFrom(this);
        focusFrame.rect = focusFrameRect(textWidth);
        // Shown however the focus came, not only after a Tab as some styles prefer.
        focusFrame.state |= QStyle::State_KeyboardFocusChange;
        focusFrame.backgroundColor = palette().color(backgroundRole());
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focusFrame, &painter, this);
    }
}

void TCustomHalvexGroupBox::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateClientMargins();
}

void TCustomHalvexGroupBox::focusInEvent(QFocusEvent *event) {
    QWidget::focusInEvent(event);
    focused_ = true;
    repaint();
}

void TCustomHalvexGroupBox::focusOutEvent(QFocusEvent *event) {
    QWidget::focusOutEvent(event);
    focused_ = false;
    repaint();
}

void TCustomHalvexGroupBox::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) {
        pressedInside_ = true;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TCustomHalvexGroupBox::mouseReleaseEvent(QMouseEvent *event) {
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        const bool click = pressedInside_ && rect().contains(pos);
        pressedInside_ = false;
        if (click)
            Click(pos);
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void TCustomHalvexGroupBox::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) {
        // The first click of the pair has toggled; the second only reports the double click.
        pressedInside_ = false;
        emit OnDblClick();
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void TCustomHalvexGroupBox::keyPressEvent(QKeyEvent *event) {
    const QString text = event->text();
    if (text.isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    QChar key = text.at(0);
    const bool space = key == QLatin1Char(' ');
    KeyPress(key);
    // Other characters go on to the parent, so Enter still reaches a dialog's default button.
    if (space || key.isNull())
        event->accept();
    else
        event->ignore();
}

void TCustomHalvexGroupBox::updateClientMargins() {
    // Children are laid out below the caption line.
    const int captionBottom = std::max(fontMetrics().height(), 15) + 1;
    setContentsMargins(2, captionBottom + 1, 2, 2);
}

void TCustomHalvexGroupBox::updateShortcut() {
    if (shortcutId_ != 0) {
        releaseShortcut(shortcutId_);
        shortcutId_ = 0;
    }
    const QKeySequence mnemonic = QKeySequence::mnemonic(FCaption);
    if (!mnemonic.isEmpty())
        shortcutId_ = grabShortcut(mnemonic);
}

THalvexCheckGroupBox::THalvexCheckGroupBox(QWidget *parent) : TCustomHalvexGroupBox(parent) {
    SetRadioStyle(false);
}

} // namespace halvex
