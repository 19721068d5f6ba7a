// Small frame pieces the home layouts share.
#pragma once

#include "core/utils/qt_fwd.h"

namespace HomeFrame {
// A body inside `page`, centred and at most `maxWidth` wide; the caller gives it its layout.
QWidget* centred(QWidget* page, int maxWidth);
QWidget* verticalDivider(QWidget* parent);
// The area that holds the page content.
QWidget* contentHost(QWidget* parent);
}  // namespace HomeFrame
