#pragma once

#include <QWidget>

namespace halvex {

// A panel without a bevel whose size follows its visible child widgets, so that the preview
// buttons it holds always fit. With no visible child it keeps the size it has.
class TAutoSizePanel : public QWidget {
    Q_OBJECT

public:
    explicit TAutoSizePanel(QWidget *parent = nullptr);

    void adjustToChildren();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace halvex
