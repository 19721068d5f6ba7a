// What a user would see as a broken page at a given window width: a label or button whose text
// does not fit (cut sideways or at the top and bottom, elided, or a word wider than its wrapped
// label), a button whose label or a label whose text (a quiet hint in the divider grey) hardly
// stands out from its fill, an input (a field, a closed list,
// an editor opened in a cell) lower than its line of text, a table cell or heading narrower than
// its text (unless it is cut with an ellipsis and whole in its tooltip), a closed list whose
// current text is cut (unless the app's rule for lists cuts it so), a widget that cuts its own text
// without the whole of it in its tooltip, tabs that cannot all be reached (arrows too small to hit,
// a tab past the end of a bar that does not scroll, a tab narrowed below its text), widgets of one
// layout drawn over each other, a widget reaching out of its parent, a scrolled column wider than
// its viewport, or a window that cannot shrink to the width asked. Every shown widget is looked
// at, wherever it stands: on the page, in a card, or inside a table or list cell (the widgets and
// editors a view shows in its cells).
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
// it is shown in: its right edge cut off with no way to scroll to it). `evenWhereItScrolls`: also
// a column that can be scrolled sideways to (a page should not need it; a strip that scrolls only
// sideways, a timetable's grid, is wide by design and stays out).
QStringList widerThanTheirView(QWidget* root, bool evenWhereItScrolls = false);

// problemsAtWidth at each width, every line prefixed with its width ("390px: ...").
QStringList problemsAtWidths(QWidget* window, const QList<int>& widths = {390, 800, 1280}, int height = 900);

}  // namespace LayoutCheck
