// The register and account dialogs of the treasury set-up hub. "Enregistrer" closes them only
// when the required fields are filled (nothing is shown otherwise); values are read trimmed.
//
// Children: RegisterDialog "registerCode", "registerName", "registerReceivesStudents",
// "registerPrimary", "registerSave", "registerCancel"; AccountDialog "accountType", "accountName",
// "accountProvider", "accountProviderLabel", "accountNumber", "accountSave", "accountCancel".
#pragma once

#include "features/treasury/data/models/treasury_models.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class RegisterDialog : public QDialog {
    Q_OBJECT
public:
    struct Values {
        QString code;
        QString name;
        bool receivesStudentPayments = false;
        bool isPrimary = false;
    };

    explicit RegisterDialog(const std::optional<CashRegisterModel>& existing, QWidget* parent = nullptr);
    Values values() const;

private:
    QLineEdit* m_code;
    QLineEdit* m_name;
    QCheckBox* m_receives;
    QCheckBox* m_primary;
};

class AccountDialog : public QDialog {
    Q_OBJECT
public:
    struct Values {
        QString type;  // "bank" or "mobile_money"
        QString name;
        std::optional<QString> provider;       // none when blank
        std::optional<QString> accountNumber;  // none when blank
    };

    explicit AccountDialog(QWidget* parent = nullptr);
    Values values() const;

private:
    QComboBox* m_type;
    QLineEdit* m_name;
    QLabel* m_providerLabel;
    QLineEdit* m_provider;
    QLineEdit* m_number;
};
