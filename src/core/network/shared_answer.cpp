/*
 * Marks the result done and empties the waiting list before queuing, so that each coroutine is
 * resumed only once.
 */
#include "core/network/shared_answer.h"

#include <QCoreApplication>
#include <QMetaObject>

void SharedAnswer::finish() {
    done = true;
    std::vector<std::coroutine_handle<>> resumed;
    resumed.swap(waiting);
    for (std::coroutine_handle<> h : resumed)
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
}
