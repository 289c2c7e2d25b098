#pragma once

#include <QWidget>
#include <functional>

namespace halvex {

// One add-in toolbar in the manager's control bar: the panel the add-in buttons of one toolbar
// name sit on. It sizes itself to its visible buttons, and tells the manager when its size or
// visibility changed so that the toolbars can be lined up again.
class TAddinPanel : public QWidget {
    Q_OBJECT

public:
    explicit TAddinPanel(QWidget *parent = nullptr);

    // Number of add-in buttons on the panel.
    int ButtonCount = 0;
    // Called after the panel resized, showed or hid.
    std::function<void()> OnChange;

    void adjustToButtons();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace halvex
