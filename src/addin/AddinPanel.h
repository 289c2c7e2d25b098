#pragma once

#include "controls/HalvexButton.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

namespace halvex {

// One add-in toolbar in the manager's control bar: the panel the add-in buttons of one toolbar
// name sit on. It lines up its buttons by position and sizes itself to the visible ones, and
// tells the manager when its size or visibility changed so that the toolbars can be lined up
// again.
//
// An add-in may put thousands of buttons on one toolbar in one go: the panel lines them up and
// fits itself once, on the next turn of the event loop, instead of once per button. Whoever
// needs the result before then calls adjustToButtons().
//
// Only the buttons in the part of the panel that can be seen (inside the widgets it sits in) are
// shown widgets; the others are out of view (THalvexButton::setOutOfView) until a move or resize
// of the panel or of a widget around it brings them in.
class TAddinPanel : public QWidget, public TButtonRowHolder {
    Q_OBJECT

public:
    explicit TAddinPanel(QWidget *parent = nullptr);

    // Number of add-in buttons on the panel.
    int ButtonCount = 0;
    // Called after the panel resized, showed or hid.
    std::function<void()> OnChange;

    // Lines up the buttons if they changed, and fits the panel to them, now.
    void adjustToButtons();
    // The same on the next turn of the event loop, once however often it is asked for.
    void scheduleAdjust();
    // scheduleAdjust(), for a button about to come or go: a panel on screen is also hidden until
    // then. Each button shown, moved or taken away on a panel on screen is clipped against all
    // the others, which for thousands of buttons costs the square of their number; hidden, the
    // panel shows them all at once, before anything is drawn.
    void holdForChange();
    bool isHeld() const { return held_; }
    // adjustToButtons() if one is scheduled.
    void adjustIfScheduled() {
        if (adjustScheduled_)
            adjustToButtons();
    }

    void buttonRowChanged(THalvexButton *button) override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void arrangeButtons();
    // The panel's part inside every widget it sits in, in its own coordinates.
    QRect viewRect() const;
    // Shows the buttons in view and puts the others out of view.
    void updateView();
    // Hears the moves and resizes of the widgets the panel sits in.
    void watchAncestors();

    bool rowChanged_ = false;
    // The row is arranged as THalvexButton arranges one, with the last asking button's choice.
    bool alignTopLeft_ = false;
    bool adjustScheduled_ = false;
    bool held_ = false;
    // While the panel moves its own buttons, their geometry events ask for nothing more.
    bool adjusting_ = false;
    std::vector<QPointer<QWidget>> watched_;
};

} // namespace halvex
