// The wheel belongs to the page: a combo box, spin box, date or time field that the user has not
// clicked or tabbed into keeps its value when the wheel turns over it. The audit turns the
// platform's wheel (see platform_wheel.h) down then up over every such field shown under a root,
// each brought into view first and none focused, and reports each field that changed or took the
// focus.
// The second case is the field left focused after a choice: each combo box is clicked, another
// entry is chosen in its list (the list closes, the field keeps the focus the click gave it), and
// the wheel turned over it must leave the choice as it is.
#pragma once

#include <QStringList>

class QWidget;

namespace WheelAudit {

struct Result {
    QStringList changed;  // "objectName (class): before -> after", one per faulty field
    int turnedOver = 0;   // fields the wheel reached
    QStringList unreached;  // shown but covered by another widget where the pointer would be
};

Result turnOverFields(QWidget* root);
// Each combo box with another entry to choose, chosen from its list by the mouse, then the wheel
// over it. A choice that makes the page change (the field hidden or gone) is not a fault: it
// counts as unreached. What the choices send is the caller's to judge.
Result turnOverAfterChoice(QWidget* root);

}  // namespace WheelAudit
