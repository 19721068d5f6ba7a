#include "core/widgets/save_cancel_row.h"

#include <QBoxLayout>
#include <QPushButton>

SaveCancelRow addSaveCancelRow(QBoxLayout* column, QWidget* parent, const SaveCancelNames& names) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Annuler"), parent);
    cancel->setObjectName(names.cancel);
    auto* save = new QPushButton(names.saveText, parent);
    save->setObjectName(names.save);
    save->setDefault(names.saveIsDefault);
    row->addWidget(cancel);
    row->addWidget(save);
    column->addLayout(row);
    return {row, cancel, save};
}
