#include "core/widgets/scrolling_column.h"

#include <QBoxLayout>
#include <QScrollArea>

namespace ScrollingColumn {

QVBoxLayout* addTo(QBoxLayout* outer, int stretch) {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    // The content's layout is set before it goes into the area, which then sizes it.
    scroll->setWidget(content);
    outer->addWidget(scroll, stretch);
    return column;
}

}  // namespace ScrollingColumn
