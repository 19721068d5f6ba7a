#include "features/academic_pages/presentation/widgets/form_save_buttons.h"

#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/widgets/loading_indicator.h"

#include <QBoxLayout>
#include <QPointer>
#include <QPushButton>

FormSaveButtons FormSaveButtons::add(QBoxLayout* column, const QString& prefix, QWidget* card,
                                     std::function<void()> onCancel, std::function<void()> onSave) {
    FormSaveButtons buttons;
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    buttons.cancel = new QPushButton(QStringLiteral("Annuler"), card);
    buttons.cancel->setObjectName(prefix + QStringLiteral("FormCancel"));
    buttons.save = new QPushButton(QStringLiteral("Enregistrer"), card);
    buttons.save->setObjectName(prefix + QStringLiteral("FormSave"));
    buttons.spinner = new CircularSpinner(16, 2, buttons.save);
    buttons.spinner->setObjectName(prefix + QStringLiteral("FormSpinner"));
    auto* spinnerBox = new QHBoxLayout(buttons.save);
    spinnerBox->setContentsMargins(0, 0, 0, 0);
    spinnerBox->addWidget(buttons.spinner, 0, Qt::AlignCenter);
    row->addWidget(buttons.cancel);
    row->addWidget(buttons.save);
    column->addLayout(row);
    QObject::connect(buttons.cancel, &QPushButton::clicked, card, std::move(onCancel));
    QObject::connect(buttons.save, &QPushButton::clicked, card, std::move(onSave));
    return buttons;
}

void FormSaveButtons::setSaving(bool saving) const {
    cancel->setEnabled(!saving);
    save->setEnabled(!saving);
    save->setText(saving ? QString() : QStringLiteral("Enregistrer"));
    spinner->setVisible(saving);
}

QCoro::Task<bool> FormSaveButtons::report(QWidget* card, QCoro::Task<> sending, QString success) {
    QPointer<QWidget> self(card);
    try {
        co_await std::move(sending);
        if (!self) co_return false;
        SnackBar::success(self, success);
        co_return true;
    } catch (...) {
        if (!self) co_return false;
        SnackBar::error(self, UserFacingError::message(std::current_exception()));
    }
    co_return false;
}
