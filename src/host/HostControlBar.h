#pragma once

#include <QWidget>
#include <functional>

namespace halvex {

// The band above the editor that holds the add-in toolbars. The manager lines its toolbar
// panels up from the left and leaves room for a grabber before each one; this bar draws the
// raised band and the grabber of every visible panel, fits its height to the tallest one, and
// hides itself while no toolbar shows, so that a host without add-in buttons has no empty strip.
class HostControlBar : public QWidget {
public:
    explicit HostControlBar(QWidget *parent = nullptr);

    // Told the hint of the button the mouse entered, and an empty text when it left: buttons
    // show their hint as a tooltip, the host also in its status bar.
    std::function<void(const QString &hint)> OnHint;

    // The toolbar panels that show now.
    QList<QWidget *> visiblePanels() const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void fitToPanels();

    bool fitting_ = false;
};

} // namespace halvex
