/*
 * Adds a right-aligned row of two buttons that end the dialog through reject() and accept(), so
 * the caller learns the choice from the dialog's result.
 */
#include "core/widgets/picker_buttons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

namespace PickerButtons {

void add(QDialog* dialog, QBoxLayout* layout, const QString& prefix, const QString& okLabel) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Annuler"), dialog);
    // The prefix keeps the names apart between dialogs: "date" gives "dateCancel" and "dateOk".
    cancel->setObjectName(prefix + QStringLiteral("Cancel"));
    cancel->setProperty("variant", "text");
    auto* ok = new QPushButton(okLabel, dialog);
    ok->setObjectName(prefix + QStringLiteral("Ok"));
    // Enter means "OK", never "Annuler" (the first button would otherwise take it).
    cancel->setAutoDefault(false);
    ok->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    // The dialog closes itself; nothing is returned to the caller here.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
}

}  // namespace PickerButtons
