// A card or a row whose whole surface is a button answers a click anywhere on it, as the user
// clicks: on its label, its value, its icon or the empty space beside them. The check clicks a grid
// of points over the widget, each on the widget the pointer is over there (a child takes the
// click first, as on screen), and gives the points that did not lead to the tap.
#pragma once

#include <QStringList>

#include <functional>

class QWidget;

namespace TapCheck {

// `taps` counts the taps so far. Each missed point reads "x,y (the child's objectName and class)".
QStringList missedPoints(QWidget* target, const std::function<int()>& taps);

}  // namespace TapCheck
