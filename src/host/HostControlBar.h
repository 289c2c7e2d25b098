#pragma once

#include "controls/TControlBar.h"

#include <functional>

namespace halvex {

// The band above the editor that holds the add-in toolbars: a control bar that fits its height
// to its rows of toolbars and hides while none shows, and passes on the hint of the button the
// mouse is on.
class HostControlBar : public TControlBar {
public:
    explicit HostControlBar(QWidget *parent = nullptr);

    // Told the hint of the button the mouse entered, and an empty text when it left: buttons
    // show their hint as a tooltip, the host also in its status bar.
    std::function<void(const QString &hint)> OnHint;

    // The toolbar panels that show now.
    QList<QWidget *> visiblePanels() const { return visibleChildren(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace halvex
