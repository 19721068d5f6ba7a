#include "features/treasury/presentation/widgets/treasury_setup_dialogs.h"

#include "core/widgets/plain_label.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit* lineEdit(const QString& objectName, const QString& text, QWidget* parent) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(objectName);
    edit->setMinimumWidth(280);
    return edit;
}

QHBoxLayout* buttonRow(QDialog* dialog, const QString& prefix, std::function<bool()> canSave) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Annuler"), dialog);
    cancel->setObjectName(prefix + QStringLiteral("Cancel"));
    auto* save = new QPushButton(QStringLiteral("Enregistrer"), dialog);
    save->setObjectName(prefix + QStringLiteral("Save"));
    save->setDefault(true);
    row->addWidget(cancel);
    row->addWidget(save);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(save, &QPushButton::clicked, dialog, [dialog, canSave] {
        if (canSave()) dialog->accept();
    });
    return row;
}

std::optional<QString> nonBlank(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

}  // namespace

RegisterDialog::RegisterDialog(const std::optional<CashRegisterModel>& existing, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("registerDialog"));
    setWindowTitle(existing ? QStringLiteral("Modifier caisse") : QStringLiteral("Nouvelle caisse"));
    auto* column = new QVBoxLayout(this);
    auto* title = PlainLabel::create(windowTitle(), this, QStringLiteral("registerDialogTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 600;"));
    column->addWidget(title);
    auto* form = new QFormLayout;
    m_code = lineEdit(QStringLiteral("registerCode"), existing ? existing->code : QString(), this);
    m_name = lineEdit(QStringLiteral("registerName"), existing ? existing->name : QString(), this);
    form->addRow(QStringLiteral("Code *"), m_code);
    form->addRow(QStringLiteral("Nom *"), m_name);
    column->addLayout(form);
    m_receives = new QCheckBox(QStringLiteral("Réception paiements élèves"), this);
    m_receives->setObjectName(QStringLiteral("registerReceivesStudents"));
    m_receives->setChecked(existing && existing->receivesStudentPayments);
    column->addWidget(m_receives);
    m_primary = new QCheckBox(QStringLiteral("Caisse principale (paie)"), this);
    m_primary->setObjectName(QStringLiteral("registerPrimary"));
    m_primary->setChecked(existing && existing->isPrimary);
    column->addWidget(m_primary);
    auto* hint = PlainLabel::create(QStringLiteral("Caisse utilisée par défaut pour la part espèces des salaires"), this);
    hint->setStyleSheet(QStringLiteral("font-size: 12px; color: #666;"));
    column->addWidget(hint);
    column->addLayout(buttonRow(this, QStringLiteral("register"), [this] {
        return !m_code->text().trimmed().isEmpty() && !m_name->text().trimmed().isEmpty();
    }));
}

RegisterDialog::Values RegisterDialog::values() const {
    return {m_code->text().trimmed(), m_name->text().trimmed(), m_receives->isChecked(), m_primary->isChecked()};
}

AccountDialog::AccountDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("accountDialog"));
    setWindowTitle(QStringLiteral("Nouveau compte"));
    auto* column = new QVBoxLayout(this);
    auto* title = PlainLabel::create(windowTitle(), this, QStringLiteral("accountDialogTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 600;"));
    column->addWidget(title);
    auto* form = new QFormLayout;
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("accountType"));
    m_type->addItem(QStringLiteral("Compte bancaire"), QStringLiteral("bank"));
    m_type->addItem(QStringLiteral("Mobile Money"), QStringLiteral("mobile_money"));
    form->addRow(QStringLiteral("Type *"), m_type);
    m_name = lineEdit(QStringLiteral("accountName"), QString(), this);
    form->addRow(QStringLiteral("Nom *"), m_name);
    column->addLayout(form);
    auto* note = PlainLabel::create(
        QStringLiteral("Devises : celles déjà configurées pour la section (comme pour une caisse). Utilisez le "
                       "sélecteur de devise en haut du module Finances pour basculer."),
        this, QStringLiteral("accountCurrencyNote"));
    note->setStyleSheet(QStringLiteral("font-size: 12px; color: #666;"));
    note->setMaximumWidth(420);
    column->addWidget(note);
    auto* more = new QFormLayout;
    m_providerLabel = new QLabel(QStringLiteral("Banque"), this);
    m_providerLabel->setObjectName(QStringLiteral("accountProviderLabel"));
    m_provider = lineEdit(QStringLiteral("accountProvider"), QString(), this);
    more->addRow(m_providerLabel, m_provider);
    m_number = lineEdit(QStringLiteral("accountNumber"), QString(), this);
    more->addRow(QStringLiteral("N° compte / téléphone"), m_number);
    column->addLayout(more);
    connect(m_type, &QComboBox::currentIndexChanged, this, [this] {
        m_providerLabel->setText(m_type->currentData().toString() == QLatin1String("bank") ? QStringLiteral("Banque")
                                                                                            : QStringLiteral("Opérateur"));
    });
    column->addLayout(buttonRow(this, QStringLiteral("account"), [this] { return !m_name->text().trimmed().isEmpty(); }));
}

AccountDialog::Values AccountDialog::values() const {
    return {m_type->currentData().toString(), m_name->text().trimmed(), nonBlank(m_provider->text()),
            nonBlank(m_number->text())};
}
