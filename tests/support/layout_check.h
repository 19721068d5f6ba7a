// Layout checks of pages at the three width classes (390, 800 and 1280 pixels wide) on the
// offscreen platform: a shown page must have no visible label or button whose text is cut
// (a one-line text wider than its widget, a wrapped text taller than its widget), no laid-out
// sibling widgets that overlap, and no laid-out widget reaching outside its parent.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace LayoutCheck {

inline const QList<int> kWidths{390, 800, 1280};

// What is wrong with `root` as it is laid out now, one line per fault ("" when none).
QStringList problems(const QWidget* root);

// Shows `page` alone in a window `width` by `height` in the app's look (the light theme, until
// the test ends), lets the layouts settle, and checks it.
QStringList checkAt(QWidget* page, int width, int height = 844);

}  // namespace LayoutCheck
