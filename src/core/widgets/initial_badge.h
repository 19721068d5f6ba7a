// The round mark that stands for a person in a list card: the first character of the name in
// upper case ("?" for an empty name), bold, in the primary colour on a light tint of it.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QString>

namespace InitialBadge {

// The character the badge shows for `name`.
QString initialOf(const QString& name);

// A `side`-pixel round badge for `name`, named `objectName`.
QLabel* create(const QString& name, const QString& objectName, QWidget* parent, int side = 28);

}  // namespace InitialBadge
