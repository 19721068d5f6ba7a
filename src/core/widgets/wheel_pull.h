// Pulling a list down past its top with two fingers on a touchpad, to refresh it. A mouse wheel
// never pulls: its notches scroll, and one that reaches the top (or turns there) is a user
// scrolling, not asking for a reload. Touchpad steps closer than a pause are one gesture; a
// gesture pulls only when it began at the top and once at most, and its momentum after the
// fingers left never does.
#pragma once

#include <QtGlobal>

class QWheelEvent;

class WheelPull {
public:
    // Wheel units past the top that make a pull (a touchpad pixel counts two).
    static constexpr int kThreshold = 240;

    // Counts `event`, turned over a view that is (`atTop`) or is not at its top; true when it
    // completes a pull.
    bool pulled(const QWheelEvent& event, bool atTop);

    // The event comes from fingers on a touchpad (or a touch screen), not from a mouse wheel.
    static bool fromTouch(const QWheelEvent& event);

private:
    int m_pull = 0;
    qint64 m_lastMs = 0;
    bool m_fromTop = false;
    bool m_spent = false;
};
