// The register and account dialogs of the treasury set-up hub. "Enregistrer" does nothing while
// a required field is blank (nothing is shown); otherwise it hands the trimmed values to the
// hub's save and waits for the server: a refusal shows in the dialog with everything typed kept,
// and only a save the server accepted closes it. The buttons stay off while the save runs.
//
// Children: RegisterDialog "registerCode", "registerName", "registerReceivesStudents",
// "registerPrimary", "registerSave", "registerCancel", "registerMessage"; AccountDialog
// "accountType", "accountName", "accountProvider", "accountProviderLabel", "accountNumber",
// "accountSave", "accountCancel", "accountMessage".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/treasury/data/models/treasury_models.h"

#include <qcoro/qcorotask.h>

#include <QDialog>
#include <QScrollArea>

#include <functional>
#include <optional>

// The scrolled middle of a treasury dialog: it asks for the whole height of its content (a plain
// QScrollArea asks for at most 24 lines), so the dialog shows everything when the window has
// room and scrolls only when it has not.
class TreasuryDialogScrollArea : public QScrollArea {
public:
    explicit TreasuryDialogScrollArea(QWidget* parent = nullptr);
    QSize sizeHint() const override;
};

// Runs a dialog's save: the refusal's French text, none when the server accepted.
class TreasurySaveDialog : public QDialog {
    Q_OBJECT
public:
    explicit TreasurySaveDialog(QWidget* parent = nullptr) : QDialog(parent) {}
    bool isSaving() const { return m_saving; }

protected:
    // The message line and the two buttons, at the bottom of `column`.
    void addFooter(class QVBoxLayout* column, const QString& prefix);
    void fitTo(QWidget* parent);
    virtual bool canSave() const = 0;
    virtual QCoro::Task<std::optional<QString>> runSave() = 0;

private:
    QCoro::Task<> save();
    QLabel* m_message = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_saving = false;
};

// A save dialog that hands its typed Values to the holder's `submit`, which answers the refusal.
template <typename ValuesT>
class TreasuryValuesDialog : public TreasurySaveDialog {
public:
    using Values = ValuesT;
    using Submit = std::function<QCoro::Task<std::optional<QString>>(Values)>;

    virtual Values values() const = 0;

protected:
    TreasuryValuesDialog(Submit submit, QWidget* parent) : TreasurySaveDialog(parent), m_submit(std::move(submit)) {}

    QCoro::Task<std::optional<QString>> runSave() override {
        const Submit submit = m_submit;
        const Values v = values();
        co_return co_await submit(v);
    }

private:
    Submit m_submit;
};

struct RegisterValues {
    QString code;
    QString name;
    bool receivesStudentPayments = false;
    bool isPrimary = false;
};

class RegisterDialog : public TreasuryValuesDialog<RegisterValues> {
    Q_OBJECT
public:
    RegisterDialog(const std::optional<CashRegisterModel>& existing, Submit submit, QWidget* parent = nullptr);
    Values values() const override;

protected:
    bool canSave() const override;

private:
    QLineEdit* m_code;
    QLineEdit* m_name;
    QCheckBox* m_receives;
    QCheckBox* m_primary;
};

struct AccountValues {
    QString type;  // "bank" or "mobile_money"
    QString name;
    std::optional<QString> provider;       // none when blank
    std::optional<QString> accountNumber;  // none when blank
};

class AccountDialog : public TreasuryValuesDialog<AccountValues> {
    Q_OBJECT
public:
    explicit AccountDialog(Submit submit, QWidget* parent = nullptr);
    Values values() const override;

protected:
    bool canSave() const override;

private:
    QComboBox* m_type;
    QLineEdit* m_name;
    QLabel* m_providerLabel;
    QLineEdit* m_provider;
    QLineEdit* m_number;
};
