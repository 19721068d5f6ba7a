#include "core/widgets/wheel_pull.h"

#include <QDateTime>
#include <QInputDevice>
#include <QWheelEvent>

namespace {
// Wheel steps further apart than this start a new gesture.
constexpr qint64 kPauseMs = 400;
}  // namespace

bool WheelPull::fromTouch(const QWheelEvent& event) {
    if (event.phase() == Qt::ScrollMomentum) return false;  // the fingers have left
    if (const QInputDevice* device = event.device()) {
        const QInputDevice::DeviceType type = device->type();
        if (type == QInputDevice::DeviceType::TouchPad || type == QInputDevice::DeviceType::TouchScreen) return true;
        if (type == QInputDevice::DeviceType::Mouse && event.phase() == Qt::NoScrollPhase && event.pixelDelta().isNull())
            return false;
    }
    // Platforms that name no device: a touchpad gives pixels or the phases of its gesture.
    return event.phase() != Qt::NoScrollPhase || !event.pixelDelta().isNull();
}

bool WheelPull::pulled(const QWheelEvent& event, bool atTop) {
    if (!fromTouch(event)) {
        // A mouse notch ends any gesture: what follows starts afresh.
        m_pull = 0;
        m_lastMs = 0;
        return false;
    }
    // A touchpad gives pixels, about half a wheel unit each.
    const int dy = event.pixelDelta().isNull() ? event.angleDelta().y() : event.pixelDelta().y() * 2;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (event.phase() == Qt::ScrollBegin || now - m_lastMs > kPauseMs) {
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
