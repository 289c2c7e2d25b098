#pragma once

// Drives real modal windows from inside their own event loop: a test arranges what to do
// with the next modal window, then makes the call that opens it.

#include "TestApplication.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Readable failure output; local to each test file so that it never clashes at link time.
[[maybe_unused]] static void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}

namespace halvex::testing {

// Runs step on the first active modal window other than `previous`, polling the event loop.
// Gives up with a test failure after timeoutMs.
inline void whenModal(std::function<void(QWidget *)> step, QWidget *previous = nullptr,
                      int timeoutMs = 10000) {
    auto *timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QPointer<QWidget> skip(previous);
    const bool hadPrevious = previous != nullptr;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget *modal = QApplication::activeModalWidget();
        const bool stale = hadPrevious && modal && modal == skip.data();
        if (modal && !stale && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            step(modal);
        } else if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal window appeared";
        }
    });
    timer->start();
}

} // namespace halvex::testing
