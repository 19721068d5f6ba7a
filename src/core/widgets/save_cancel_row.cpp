#include "core/widgets/save_cancel_row.h"

#include "core/navigation/write_in_flight.h"
#include "core/widgets/numeric_field.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

SaveCancelRow addSaveCancelRow(QBoxLayout* column, QWidget* parent, const SaveCancelNames& names,
                               SourceOrigin::Where where) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Annuler"), parent);
    cancel->setObjectName(names.cancel);
    // "Annuler" reads as the way out, beside the filled action it must not be taken for.
    cancel->setProperty("variant", QStringLiteral("text"));
    auto* save = new QPushButton(names.saveText, parent);
    save->setObjectName(names.save);
    save->setDefault(names.saveIsDefault);
    row->addWidget(cancel);
    row->addWidget(save);
    column->addLayout(row);
    // A form: while what it sent is on the wire, its close icon, "Annuler" and Esc wait.
    WriteInFlight::markForm(parent, where);
    // And its number fields: a text that is not a number keeps the save off.
    NumericField::setFormAction(parent, save);
    return {row, cancel, save};
}

SaveCancelRow addRejectAcceptRow(QBoxLayout* column, QDialog* dialog, const SaveCancelNames& names,
                                 SourceOrigin::Where where) {
    const SaveCancelRow row = addSaveCancelRow(column, dialog, names, where);
    QObject::connect(row.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(row.save, &QPushButton::clicked, dialog, &QDialog::accept);
    return row;
}
