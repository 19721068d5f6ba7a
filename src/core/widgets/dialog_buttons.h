// The button row of a small modal dialog: a button that rejects it and one that accepts it, each
// with its text and object name, wired to the dialog's reject() and accept().
#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QString>

namespace DialogButtons {

struct Button {
    QString text;
    QString objectName;
};

inline QDialogButtonBox* rejectAndAccept(QDialog* dialog, const Button& reject, const Button& accept) {
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(reject.text, QDialogButtonBox::RejectRole)->setObjectName(reject.objectName);
    buttons->addButton(accept.text, QDialogButtonBox::AcceptRole)->setObjectName(accept.objectName);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

}  // namespace DialogButtons
