// The flat bar across the top of the account screens; the theme styles it by its name "appBar".
#pragma once

#include "core/utils/qt_fwd.h"

class QMargins;

namespace AccountAppBar {

struct Bar {
    QWidget* widget;
    QHBoxLayout* row;  // the caller fills it: back or action buttons, the title
};

// A bar child of `page`, put at the end of `column`, its row inset by `margins`.
Bar addTo(QVBoxLayout* column, QWidget* page, const QMargins& margins);

}  // namespace AccountAppBar
