// What a user would see as a broken page at a given window width: a label or button whose text
// does not fit (cut, elided, or a word wider than its wrapped label), widgets of one layout drawn
// over each other, a widget reaching out of its parent, a scrolled column wider than its viewport,
// or a window that cannot shrink to the width asked.
//
//     window.show();
//     for (int width : {390, 800, 1280})
//         EXPECT_EQ(LayoutCheck::problemsAtWidth(&window, width), QStringList()) << width;
//
// Widgets that share a cell of a QGridLayout are overlays by design and are not compared; widgets
// placed by hand (no layout) are not compared either.
#pragma once

#include <QStringList>

class QWidget;

namespace LayoutCheck {

// One line per problem (object name, class and text of the widget), empty when all is well.
QStringList problems(QWidget* root);

// Resizes the shown top-level `window` to `width` x `height`, lets the layouts settle, then
// gives problems(window).
QStringList problemsAtWidth(QWidget* window, int width, int height = 900);

}  // namespace LayoutCheck
