// What a user would see as a broken page at a given window width: a label or button whose text
// does not fit (cut sideways or at the top and bottom, elided, or a word wider than its wrapped
// label), a table cell or heading
// narrower than its text, a closed list whose current text is cut, tabs that cannot all be reached
// (arrows too small to hit, a tab past the end of a bar that does not scroll, a tab narrowed below
// its text), widgets of one layout drawn over each other, a widget reaching out of its parent, a
// scrolled column wider than its viewport, or a window that cannot shrink to the width asked.
//
//     window.show();
//     for (int width : {390, 800, 1280})
//         EXPECT_EQ(LayoutCheck::problemsAtWidth(&window, width), QStringList()) << width;
//
// Widgets that share a cell of a QGridLayout are overlays by design and are not compared; widgets
// placed by hand (no layout) are not compared either.
#pragma once

#include <QList>
#include <QStringList>

class QWidget;

namespace LayoutCheck {

// One line per problem (object name, class and text of the widget), empty when all is well.
QStringList problems(QWidget* root);

// Resizes the shown top-level `window` to `width` x `height`, lets the layouts settle, then
// gives problems(window).
QStringList problemsAtWidth(QWidget* window, int width, int height = 900);

// Only the scrolled columns wider than their viewport under `root` (a page wider than the window
// it is shown in: its right edge cut off with no way to scroll to it).
QStringList widerThanTheirView(QWidget* root);

// problemsAtWidth at each width, every line prefixed with its width ("390px: ...").
QStringList problemsAtWidths(QWidget* window, const QList<int>& widths = {390, 800, 1280}, int height = 900);

}  // namespace LayoutCheck
