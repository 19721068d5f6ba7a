// The tap of a widget whose whole surface is a button: a left press, then a release inside it,
// or Enter, Return or Space while it has the focus. Each handler returns true when it took the
// event; the widget hands the others to its base class.
//
//     void HomeCard::mousePressEvent(QMouseEvent* e) {
//         if (!WholeWidgetTap::press(m_onTap, m_pressed, e)) QFrame::mousePressEvent(e);
//     }
#pragma once

#include "core/utils/qt_fwd.h"

#include <functional>

class QKeyEvent;
class QMouseEvent;

namespace WholeWidgetTap {

bool press(const std::function<void()>& onTap, bool& pressed, QMouseEvent* event);
// The tap runs from a copy: it may delete `widget` (and `onTap` with it).
bool release(const std::function<void()>& onTap, bool& pressed, const QWidget* widget, QMouseEvent* event);
bool key(const std::function<void()>& onTap, QKeyEvent* event);
// The labels inside `surface` leave their clicks to it: a rich-text label otherwise takes the
// press for its links, and the part of the surface it covers would not answer. Called once the
// surface holds its labels.
void leaveClicksToSurface(QWidget* surface);

}  // namespace WholeWidgetTap
