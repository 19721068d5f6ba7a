// Places its items left to right and starts a new line when the next one does not fit (chips,
// tags). An item wider than the whole line is narrowed to the line.
#pragma once

#include "core/widgets/item_list_layout.h"

#include <QList>

class FlowLayout : public ItemListLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 6);

    Qt::Orientations expandingDirections() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;

private:
    int place(const QRect& rect, bool apply) const override;
};
