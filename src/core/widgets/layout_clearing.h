// Emptying a layout whose widgets are built anew, in the ways the screens need, and dropping
// one widget that is built anew. The widgets of the layouts nested in it go the same way.
#pragma once

#include "core/utils/qt_fwd.h"

class QLayout;

namespace LayoutClearing {

// Deletes the items of `layout`; their widgets are deleted once control returns to the event loop
// and stay where they are until then.
void deleteLater(QLayout* layout);

// Deletes the items of `layout` and their widgets at once: never while a signal of one of them is
// being handled.
void deleteNow(QLayout* layout);

// Hides the widgets of `layout` at once and deletes them once control returns to the event loop;
// they stay children of their parent until then. One of them may be the sender being handled.
void hideAndDeleteLater(QLayout* layout);

// Takes the widgets of `layout` out of the tree at once (no stale child is found or painted) and
// deletes them once control returns to the event loop. The last `keepLast` items (a closing
// stretch) stay.
void detachAndDeleteLater(QLayout* layout, int keepLast = 0);

// The same for one widget, wherever it sits; a null widget is left alone. It may be the one whose
// signal is being handled: it is deleted only after that.
void discard(QWidget* widget);

}  // namespace LayoutClearing
