/*
 * Makes a frame fixed at one pixel high and owned by its parent.
 */
#include "core/widgets/divider_line.h"

#include <QFrame>

namespace DividerLine {

QFrame* create(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setProperty("divider", true);
    line->setFixedHeight(1);
    return line;
}

}  // namespace DividerLine
