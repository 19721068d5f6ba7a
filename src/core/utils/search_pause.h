// The wait of a server search: a single-shot timer of `ms` that calls `onPause` when the typing has
// paused that long. Each keystroke starts it again; a load started for another reason stops it, so
// that the list always answers the last query.
#pragma once

#include "core/utils/qt_fwd.h"

#include <functional>

class QObject;

QTimer* searchPauseTimer(QObject* owner, int ms, std::function<void()> onPause);
