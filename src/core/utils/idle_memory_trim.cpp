#include "core/utils/idle_memory_trim.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace IdleMemoryTrim {
namespace {

// Long enough for the page left to be deleted and the next one to have its answers.
constexpr int kIdleMs = 1500;

int& trims() {
    static int count = 0;
    return count;
}

void trimNow() {
    ++trims();
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace

void pageLeft() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return;
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(app);
        timer->setSingleShot(true);
        timer->setInterval(kIdleMs);
        QObject::connect(timer, &QTimer::timeout, app, &trimNow);
    }
    timer->start();
}

int trimsForTests() { return trims(); }

}  // namespace IdleMemoryTrim
