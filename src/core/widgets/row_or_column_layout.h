// Filters and short fields that must show their whole text: side by side, the spare width shared
// out equally, while every item gets its preferred width; otherwise one under the other, each at
// the full width (a phone-width window). Hidden widgets take no place.
//
//     auto* filters = new RowOrColumnLayout;
//     for (QComboBox* combo : {level, option, klass}) filters->addWidget(combo);
//     column->addLayout(filters);
#pragma once

#include "core/widgets/item_list_layout.h"

#include <QList>

class RowOrColumnLayout : public ItemListLayout {
public:
    explicit RowOrColumnLayout(QWidget* parent = nullptr, int spacing = 8);

    // True when a width of `width` (margins included) holds the items side by side.
    bool sideBySideAt(int width) const;

    Qt::Orientations expandingDirections() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;

private:
    QList<QLayoutItem*> shownItems() const;
    int rowWidth() const;  // the items side by side, without margins
    int place(const QRect& rect, bool apply) const override;
};
