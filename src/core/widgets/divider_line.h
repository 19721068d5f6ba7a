// The one-pixel rule between the parts of a panel, in the theme's divider colour (the theme's
// style sheet paints frames marked "divider").
#pragma once

#include "core/utils/qt_fwd.h"

namespace DividerLine {
QFrame* create(QWidget* parent);
}  // namespace DividerLine
