// Pulling a list down past its top with the wheel or the touchpad, to refresh it. Wheel steps
// closer than a pause are one gesture; a gesture pulls only when it began at the top (a user
// scrolling up to the top, or on after a refresh, is not pulling) and once at most.
#pragma once

#include <QtGlobal>

class QWheelEvent;

class WheelPull {
public:
    // Wheel units past the top that make a pull (120 per notch).
    static constexpr int kThreshold = 240;

    // Counts `event`, turned over a view that is (`atTop`) or is not at its top; true when it
    // completes a pull.
    bool pulled(const QWheelEvent& event, bool atTop);

private:
    int m_pull = 0;
    qint64 m_lastMs = 0;
    bool m_fromTop = false;
    bool m_spent = false;
};
