#pragma once

// Drives real modal windows from inside their own event loop: a test arranges what to do
// with the next modal window, then makes the call that opens it.

#include "support/Printers.h"
#include "support/TestApplication.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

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
