#pragma once

#include "platform/ControlMessages.h"

#include <QRect>
#include <QWidget>

namespace halvex {

// A group box whose caption is a check box. With AutoDisable on, the enabled state of every
// direct child follows Checked. Boxes on one parent that share a non-zero GroupIndex exclude
// one another like radio buttons. Check changes fire no signal of their own; OnClick fires
// after every mouse click on the box, whether it toggled or not.
class TCustomHalvexGroupBox : public QWidget, public MessageTarget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(bool AutoDisable READ AutoDisable WRITE SetAutoDisable)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)

public:
    explicit TCustomHalvexGroupBox(QWidget *parent = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &value);

    bool Checked() const { return FChecked; }
    // Runs in full every time, even when the value does not change: children, repaint,
    // then the exclusion broadcast.
    virtual void SetChecked(bool value);

    bool AutoDisable() const { return FAutoDisable; }
    void SetAutoDisable(bool value);

    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int value);

    bool RadioStyle() const { return FRadioStyle; }
    void SetRadioStyle(bool value);

    // Sets Enabled of every direct child widget; grandchildren keep their own flag.
    void SetChildrenEnabled(bool value);

    // When checked and grouped, tells the other controls of the parent to uncheck.
    virtual void UpdateExclusive();

    // The click hit area of the check box and caption, set by each paint; empty before the
    // first paint, so a click then toggles nothing.
    QRect FCheckRect() const { return checkRect_; }
    bool FFocused() const { return focused_; }

    void handleMessage(ControlMessage &message) override;

    // Geometry of the caption line, in pixels from the box's top left corner; textWidth is the
    // caption's text width. Fixed numbers so that the box lines up whatever the font.
    static QRect checkBoxRect() { return {5, 2, 13, 13}; }
    static QPoint captionOrigin() { return {22, 2}; }
    static QRect captionFillRect(int textWidth) {
        return QRect(QPoint(5, 2), QPoint(textWidth + 25, 14));
    }
    static QRect hitArea(int textWidth) { return QRect(QPoint(5, 2), QPoint(textWidth + 24, 14)); }
    static QRect focusFrameRect(int textWidth) {
        return QRect(QPoint(21, 2), QPoint(textWidth + 24, 15));
    }

    // The caption's text width in the box's font.
    int captionWidth() const;
    // The top edge of the group frame: half the height of "0", minus one.
    int frameTop() const;

signals:
    void OnClick();
    void OnDblClick();
    // A typed character; space has already toggled the box when this fires.
    void OnKeyPress(QChar &key);

protected:
    // A left click on the box: focus, toggle inside the hit area, then OnClick.
    virtual void Click(QPoint widgetPos);
    virtual void KeyPress(QChar &key);

    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateClientMargins();
    void updateShortcut();

    QString FCaption;
    QRect checkRect_; // empty until the first paint
    bool FChecked = false;
    bool focused_ = false;
    bool FRadioStyle = false;
    int FGroupIndex = 0;
    bool FAutoDisable = false;
    bool pressedInside_ = false;
    int shortcutId_ = 0;
};

// The check-box flavour of the group box, as forms place it.
class THalvexCheckGroupBox : public TCustomHalvexGroupBox {
    Q_OBJECT

public:
    explicit THalvexCheckGroupBox(QWidget *parent = nullptr);
};

} // namespace halvex
