// The button row of a small modal dialog: the button that rejects it, then the filled one that
// accepts it, at the right, each with its text and object name, wired to the dialog's reject()
// and accept(). The order is the app's on every platform (a button box would follow the desktop's
// habit and put "Créer" before "Annuler").
#pragma once

#include "core/theme/app_icons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace DialogButtons {

struct Button {
    QString text;
    QString objectName;
    QString icon = {};  // a name of the app's icon pack, none when empty
};

inline QWidget* rejectAndAccept(QDialog* dialog, const Button& reject, const Button& accept) {
    auto* row = new QWidget(dialog);
    row->setObjectName(QStringLiteral("dialogButtons"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    auto* no = new QPushButton(reject.text, row);
    no->setObjectName(reject.objectName);
    no->setProperty("variant", QStringLiteral("text"));
    no->setAutoDefault(false);
    if (!reject.icon.isEmpty()) no->setIcon(AppIcons::icon(reject.icon));
    auto* yes = new QPushButton(accept.text, row);
    yes->setObjectName(accept.objectName);
    yes->setDefault(true);
    if (!accept.icon.isEmpty()) yes->setIcon(AppIcons::onFilled(accept.icon));
    layout->addWidget(no);
    layout->addWidget(yes);
    QObject::connect(no, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(yes, &QPushButton::clicked, dialog, &QDialog::accept);
    return row;
}

}  // namespace DialogButtons
