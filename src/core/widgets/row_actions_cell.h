// The actions of one record as icon buttons in a row (a card's footer, a short list), from the
// same action list the data table paints; a busy record shows a spinner in their place.
// Children: one button per action, named by the action; "rowActionsSpinner".
#pragma once

#include "core/widgets/tailwind_data_table.h"

#include <QWidget>

class RowActionsCell : public QWidget {
    Q_OBJECT
public:
    explicit RowActionsCell(QList<TailwindCellAction> actions, bool busy = false,
                            Qt::Alignment alignment = Qt::AlignRight, QWidget* parent = nullptr);
};
