#include "core/widgets/wheel_pull.h"

#include <QDateTime>
#include <QWheelEvent>

namespace {
// Wheel steps further apart than this start a new gesture.
constexpr qint64 kPauseMs = 400;
}  // namespace

bool WheelPull::pulled(const QWheelEvent& event, bool atTop) {
    // A touchpad gives pixels, about half a wheel unit each.
    const int dy = event.pixelDelta().isNull() ? event.angleDelta().y() : event.pixelDelta().y() * 2;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - m_lastMs > kPauseMs) {
        m_pull = 0;
        m_fromTop = atTop;
        m_spent = false;
    }
    m_lastMs = now;
    if (dy <= 0 || !atTop) {
        m_pull = 0;
        return false;
    }
    if (!m_fromTop || m_spent) return false;
    m_pull += dy;
    if (m_pull < kThreshold) return false;
    m_pull = 0;
    m_spent = true;
    return true;
}
