#include "core/di/first_frame_gate.h"

#include <qcoro/qcorotimer.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace {
// Runs while the gate is closed; its time-out, from the event loop, resumes the waiting work.
QPointer<QTimer>& closedTimer() {
    static QPointer<QTimer> timer;
    return timer;
}
}  // namespace

namespace FirstFrameGate {

void close(int fallbackMs) {
    if (closedTimer()) return;
    auto* timer = new QTimer(qApp);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        if (closedTimer() == timer) closedTimer() = nullptr;
        timer->deleteLater();
    });
    closedTimer() = timer;
    timer->start(fallbackMs);
}

void open() {
    // Never inside the paint that opens the gate: the waiting work resumes on the next turn.
    if (QTimer* timer = closedTimer()) timer->start(0);
}

bool isOpen() { return closedTimer().isNull(); }

QCoro::Task<> wait() {
    QPointer<QTimer> timer = closedTimer();
    if (!timer) co_return;
    QTimer* target = timer.data();
    co_await qCoro(target).waitForTimeout();
}

}  // namespace FirstFrameGate
