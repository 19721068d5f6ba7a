// The scrolling middle of a dialog or a page: a frameless scroll area that gives its content the
// whole width, placed in the caller's layout, with a column the caller fills.
#pragma once

#include "core/utils/qt_fwd.h"

namespace ScrollingColumn {

// Adds the scroll area to `outer` with `stretch`; returns the content's column (its
// parentWidget() is the scrolled content).
QVBoxLayout* addTo(QBoxLayout* outer, int stretch = 1);

}  // namespace ScrollingColumn
