// Runs an action once, when a widget is first shown: for pages that ask the server for their
// data, so that a page built behind a loading screen (before the school and section are chosen)
// sends nothing until the user can see it, and its requests carry the chosen section.
#pragma once

#include "core/utils/qt_fwd.h"

#include <functional>

namespace FirstShow {

// `action` runs on the first Show event of `widget` (at once if it is already visible), then
// never again; it is dropped with the widget.
void call(QWidget* widget, std::function<void()> action);

}  // namespace FirstShow
