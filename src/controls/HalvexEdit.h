#pragma once

#include <QLineEdit>
#include <cstdint>

namespace halvex {

// A single-line edit with a small ellipsis button drawn inside its right end. Clicking the
// button, or pressing Enter while UseEnter is on, fires OnButtonClick; the usual use is a
// browse action that fills the text. The button's square is reserved as the right text
// margin, so typed text and the caret never run under it.
//
// Coordinates: Qt hands mouse positions in widget coordinates; the edit's client area is the
// widget inset by a fixed two-pixel border (kBorder), and the button geometry is defined on
// that client area. Every function below takes and returns widget coordinates.
class THalvexButtonEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool UseEnter READ UseEnter WRITE SetUseEnter)

public:
    static constexpr int kBorder = 2;

    explicit THalvexButtonEdit(QWidget *parent = nullptr);
    ~THalvexButtonEdit() override;

    bool UseEnter() const { return FUseEnter; }
    void SetUseEnter(bool value) { FUseEnter = value; }

    // Sets the height and reserves the button's area again (a resize does the same).
    void SetHeight(int value);
    int Height() const { return height(); }

    // The client area: the widget inside its border.
    QRect clientRect() const;
    // The button: the square at the right end of the client area, side = client height.
    QRect buttonRect() const;
    // The same two as pure functions of the widget's size (a negative side counts as 0).
    static QRect clientRectOf(QSize widgetSize);
    static QRect buttonRectOf(QSize widgetSize);
    // The hot zone of the button: client x > Width - right margin - 2, that is three pixels
    // inside the drawn button's left edge, so a click on its leftmost columns is a text click.
    bool isOverButton(QPoint widgetPos) const;
    // The same rule as a pure function of the numbers it depends on (client x).
    // Compared in 64 bits: a margin set from outside may be any int.
    static bool inButtonHotZone(int clientX, int width, int rightMargin) {
        return std::int64_t{clientX} > std::int64_t{width} - rightMargin - 2;
    }

    // State of the mouse, as the painting and the click handling see it.
    bool FButtonDown() const { return buttonDown_; }
    bool FOverButton() const { return overButton_; }

    // Sets the right text margin to the client height, leaving the other margins alone.
    virtual void UpdateMargins();
    // Fires OnButtonClick.
    virtual void ButtonClick();

signals:
    // The button was clicked, or Enter was pressed with UseEnter on.
    void OnButtonClick();
    // A click released in the text area; a click on the button never fires it.
    void OnClick();
    // A typed character (Enter is '\r'). A handler may change it; a null character drops it.
    void OnKeyPress(QChar &key);

protected:
    // A left click released inside the control: the button's or the text area's.
    virtual void Click();
    // A typed character; runs OnKeyPress unless the Enter rule takes it.
    virtual void KeyPress(QChar &key);

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void trackPointer(QPoint widgetPos);

    bool FUseEnter = false;
    bool buttonDown_ = false;
    bool overButton_ = false;
    // A button click needs both the press and the release over the button; a press that
    // started on the button never turns into a text click or a selection.
    bool pressOnButton_ = false;
    bool suppressClick_ = false;
};

} // namespace halvex
