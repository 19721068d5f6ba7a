// Emptying a layout whose widgets are built anew, in the two ways the screens need.
#pragma once

class QLayout;

namespace LayoutClearing {

// Deletes the items of `layout`; their widgets are deleted once control returns to the event loop
// and stay where they are until then.
void deleteLater(QLayout* layout);

// Takes the widgets of `layout` out of the tree at once (no stale child is found or painted) and
// deletes them once control returns to the event loop.
void detachAndDeleteLater(QLayout* layout);

}  // namespace LayoutClearing
