// Waits for the next emission of a signal, at most `timeout`. Unlike qCoro(sender, signal, …),
// whose resumption is queued on the sender, an emission that comes twice in one turn never reaches
// a wait that has already ended: the connection and the timer belong to the wait and go with it.
//
//     while (!done()) if (!co_await SignalWait::next(this, &Foo::finished, 60s)) break;
#pragma once

#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <QObject>
#include <QTimer>

#include <chrono>

namespace SignalWait {

// True when the signal came, false when the time ran out.
template <typename Sender, typename Signal>
QCoro::Task<bool> next(Sender* sender, Signal signal, std::chrono::milliseconds timeout) {
    QTimer relay;
    relay.setSingleShot(true);
    bool came = false;
    QObject::connect(sender, signal, &relay, [&relay, &came] {
        came = true;
        relay.start(0);  // resumed from the event loop, not from inside the emission
    });
    relay.start(timeout);
    co_await relay;
    co_return came;
}

}  // namespace SignalWait
