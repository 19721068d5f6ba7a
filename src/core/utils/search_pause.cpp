/*
 * Hands out a timer that is not yet running; the caller starts it and `owner` deletes it.
 */
#include "core/utils/search_pause.h"

#include <QTimer>

QTimer* searchPauseTimer(QObject* owner, int ms, std::function<void()> onPause) {
    auto* timer = new QTimer(owner);
    timer->setSingleShot(true);
    timer->setInterval(ms);
    QObject::connect(timer, &QTimer::timeout, owner, [onPause = std::move(onPause)] { onPause(); });
    return timer;
}
