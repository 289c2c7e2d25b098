#include "controls/HalvexEdit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <array>

namespace halvex {

namespace {

// Offsets of the ellipsis dots from the button's left edge. Fixed, so that the dots do not
// move with the font or the button's size.
constexpr std::array<int, 3> kDotOffsets{5, 8, 11};

} // namespace

THalvexButtonEdit::THalvexButtonEdit(QWidget *parent) : QLineEdit(parent) {
    // The pointer shape follows the button even while no mouse button is held.
    setMouseTracking(true);
    UpdateMargins();
}

THalvexButtonEdit::~THalvexButtonEdit() = default;

void THalvexButtonEdit::SetHeight(int value) {
    resize(width(), value);
    UpdateMargins();
}

QRect THalvexButtonEdit::clientRect() const {
    return clientRectOf(size());
}

QRect THalvexButtonEdit::buttonRect() const {
    return buttonRectOf(size());
}

QRect THalvexButtonEdit::clientRectOf(QSize widgetSize) {
    const QSize size(std::max(0, widgetSize.width()), std::max(0, widgetSize.height()));
    const QRect r = QRect(QPoint(0, 0), size).adjusted(kBorder, kBorder, -kBorder, -kBorder);
    return QRect(r.topLeft(), QSize(std::max(0, r.width()), std::max(0, r.height())));
}

QRect THalvexButtonEdit::buttonRectOf(QSize widgetSize) {
    const QRect client = clientRectOf(widgetSize);
    const int side = client.height();
    return QRect(client.left() + client.width() - side, client.top(), side, side);
}

bool THalvexButtonEdit::isOverButton(QPoint widgetPos) const {
    return inButtonHotZone(widgetPos.x() - kBorder, width(), textMargins().right());
}

void THalvexButtonEdit::UpdateMargins() {
    QMargins margins = textMargins();
    margins.setRight(clientRect().height());
    setTextMargins(margins);
    update();
}

void THalvexButtonEdit::ButtonClick() {
    emit OnButtonClick();
}

void THalvexButtonEdit::Click() {
    if (overButton_ && pressOnButton_) {
        // Shown pressed while the handler runs (it typically opens a modal dialog), released
        // as soon as it returns.
        repaint();
        const QPointer<THalvexButtonEdit> alive(this);
        ButtonClick();
        if (!alive)
            return; // the handler deleted the edit
        buttonDown_ = false;
        repaint();
    } else if (!pressOnButton_) {
        emit OnClick();
    }
}

void THalvexButtonEdit::KeyPress(QChar &key) {
    emit OnKeyPress(key);
}

void THalvexButtonEdit::paintEvent(QPaintEvent *event) {
    QLineEdit::paintEvent(event);

    const QRect r = buttonRect();
    if (r.isEmpty())
        return;
    QPainter painter(this);

    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = r;
    // The button is part of the edit: it shows neither the edit's focus nor its hover.
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    option.state |= (buttonDown_ && overButton_) ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);

    painter.setPen(QPen(palette().color(QPalette::ButtonText), 0));
    const int shift = buttonDown_ ? 1 : 0;
    const int y = r.top() + r.height() - 5;
    for (int offset : kDotOffsets)
        painter.drawPoint(r.left() + offset - shift, y);
}

void THalvexButtonEdit::resizeEvent(QResizeEvent *event) {
    QLineEdit::resizeEvent(event);
    UpdateMargins();
}

void THalvexButtonEdit::changeEvent(QEvent *event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        UpdateMargins();
}

void THalvexButtonEdit::focusInEvent(QFocusEvent *event) {
    QLineEdit::focusInEvent(event);
    update();
}

void THalvexButtonEdit::focusOutEvent(QFocusEvent *event) {
    QLineEdit::focusOutEvent(event);
    update();
}

void THalvexButtonEdit::trackPointer(QPoint widgetPos) {
    const bool over = isOverButton(widgetPos);
    if (over != overButton_ && buttonDown_)
        update(); // the pressed look follows the pointer while the button is held
    overButton_ = over;
    setCursor(over ? Qt::ArrowCursor : Qt::IBeamCursor);
}

void THalvexButtonEdit::mousePressEvent(QMouseEvent *event) {
    trackPointer(event->position().toPoint());
    buttonDown_ = true;
    if (event->button() == Qt::LeftButton) {
        pressOnButton_ = overButton_;
        suppressClick_ = false;
    }
    if (overButton_) {
        // A press on the button neither moves the caret nor starts a selection.
        event->accept();
        update();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void THalvexButtonEdit::mouseDoubleClickEvent(QMouseEvent *event) {
    trackPointer(event->position().toPoint());
    buttonDown_ = true;
    // The second click of a double click is not another click: one dialog, not two.
    suppressClick_ = true;
    if (overButton_) {
        event->accept();
        update();
        return;
    }
    QLineEdit::mouseDoubleClickEvent(event);
}

void THalvexButtonEdit::mouseMoveEvent(QMouseEvent *event) {
    trackPointer(event->position().toPoint());
    if ((event->buttons() & Qt::LeftButton) && pressOnButton_) {
        event->accept();
        return;
    }
    QLineEdit::mouseMoveEvent(event);
}

void THalvexButtonEdit::mouseReleaseEvent(QMouseEvent *event) {
    const QPoint pos = event->position().toPoint();
    trackPointer(pos);
    if (event->button() == Qt::LeftButton && rect().contains(pos) && !suppressClick_) {
        const QPointer<THalvexButtonEdit> alive(this);
        Click();
        if (!alive)
            return;
    }
    const bool wasOnButton = pressOnButton_ && event->button() == Qt::LeftButton;
    if (event->button() == Qt::LeftButton) {
        pressOnButton_ = false;
        suppressClick_ = false;
    }
    if (buttonDown_) {
        buttonDown_ = false;
        update();
    }
    if (wasOnButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void THalvexButtonEdit::keyPressEvent(QKeyEvent *event) {
    QString text = event->text();
    const bool enterKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enterKey && text.isEmpty())
        text = QStringLiteral("\r");
    if (text.isEmpty()) {
        QLineEdit::keyPressEvent(event);
        return;
    }

    QChar key = text.at(0);
    if (FUseEnter && key == QLatin1Char('\r')) {
        ButtonClick();
        event->accept();
        return;
    }

    const QChar typed = key;
    KeyPress(key);
    if (key.isNull()) {
        event->accept();
        return;
    }
    if (key != typed && key.isPrint()) {
        if (!isReadOnly())
            insert(QString(key));
        event->accept();
        return;
    }
    // Enter goes on as usual: the edit ignores it, so a dialog's default button gets it.
    QLineEdit::keyPressEvent(event);
}

} // namespace halvex
