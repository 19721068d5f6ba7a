// The wheel belongs to the page: a combo box, spin box, date or time field that the user has not
// clicked or tabbed into keeps its value when the wheel turns over it. The audit turns the
// platform's wheel (see platform_wheel.h) down then up over every such field shown under a root,
// each brought into view first and none focused, and reports each field that changed or took the
// focus.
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

}  // namespace WheelAudit
