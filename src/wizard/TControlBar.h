#pragma once

#include <QRect>
#include <QWidget>

namespace halvex {

// A strip along the top of a page that shows each child widget as a raised band with a
// grabber at its left, as a toolbar dock does.
class TControlBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kGrabberWidth = 11;

    explicit TControlBar(QWidget *parent = nullptr);
    // The band drawn around a child of the given geometry.
    static QRect bandRect(const QRect &child);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

} // namespace halvex
