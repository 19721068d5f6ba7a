// Pages that lay out cards on a phone and a table elsewhere follow one flag: it is read once here,
// then set again each time the window's class may have changed, and `onFlip` runs only when it
// really flipped.
#pragma once

#include "core/utils/qt_fwd.h"

#include <functional>

// `mobile` belongs to `dependant` (a member of it), which owns the watcher.
void watchMobileLayout(QWidget* dependant, bool& mobile, std::function<void()> onFlip);
