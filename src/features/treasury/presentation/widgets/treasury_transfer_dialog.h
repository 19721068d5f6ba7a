// "Transfert de fonds": moves money between the section's registers and accounts from the set-up
// hub. The checks and the request run while the dialog is open; a refusal (a check or the
// server) is shown in the dialog with everything typed kept, and only an accepted transfer closes
// it. "Confirmer" stays off while a request runs.
//
// Children: "transferType", "transferSourceRegister", "transferSourceAccount",
// "transferDestRegister", "transferDestAccount", "transferCurrency", "transferBalanceTitle",
// "transferBalance", "transferBalanceHint", "transferAmount", "transferAmountSuffix", "transferAmountError",
// "transferReason", "transferMessage", "transferConfirm", "transferCancel", "transferClose".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/treasury/data/datasources/treasury_remote_datasource.h"
#include "features/treasury/data/models/currency_model.h"
#include "features/treasury/data/models/treasury_models.h"

#include <qcoro/qcorotask.h>

#include <QDialog>
#include <QList>

#include <functional>
#include <optional>

// What the dialog holds, and the rules it applies to it.
struct TreasuryTransferDraft {
    QString type = QStringLiteral("caisse_to_compte");
    std::optional<QString> sourceRegister;
    std::optional<QString> destRegister;
    std::optional<QString> sourceAccount;
    std::optional<QString> destAccount;
    std::optional<QString> currencyId;
    QString amountText;
    QString reasonText;

    // The starting values for these lists (first and second register and account, first currency).
    static TreasuryTransferDraft initial(const QList<CashRegisterModel>& registers,
                                         const QList<TreasuryAccountModel>& accounts,
                                         const QList<CurrencyModel>& currencies);

    bool sourceIsRegister() const;
    bool destIsRegister() const;
    // The source's balance in the chosen currency (0 when the source is not found).
    MoneyCents sourceBalance(const QList<CashRegisterModel>& registers,
                             const QList<TreasuryAccountModel>& accounts) const;
    QString sourceLabel(const QList<CashRegisterModel>& registers, const QList<TreasuryAccountModel>& accounts) const;
    // The error under the amount field while typing: none for an empty or unreadable text.
    std::optional<QString> amountError(MoneyCents balance, const QString& symbol) const;
    bool confirmEnabled(MoneyCents balance) const;
    // Every check before the request, in order; none when the transfer may be sent.
    std::optional<QString> check(const QList<CashRegisterModel>& registers,
                                 const QList<TreasuryAccountModel>& accounts) const;
    TreasuryTransferRequest request() const;  // after check()
};

class TreasuryTransferDialog : public QDialog {
    Q_OBJECT
public:
    // `submit` sends the request and gives the refusal's text, none when the server accepted.
    using Submit = std::function<QCoro::Task<std::optional<QString>>(TreasuryTransferRequest)>;

    TreasuryTransferDialog(QList<CashRegisterModel> registers, QList<TreasuryAccountModel> accounts,
                           QList<CurrencyModel> currencies, Submit submit, QWidget* parent = nullptr);

    static QString typeLabel(const QString& type);

    const TreasuryTransferDraft& draft() const { return m_draft; }
    bool isSubmitting() const { return m_submitting; }

private:
    void rebuildEnds();
    void refresh();
    QCoro::Task<> confirm();
    const CurrencyModel* currency() const;
    QString symbol() const;

    QList<CashRegisterModel> m_registers;
    QList<TreasuryAccountModel> m_accounts;
    QList<CurrencyModel> m_currencies;
    Submit m_submit;
    TreasuryTransferDraft m_draft;
    bool m_submitting = false;

    QComboBox* m_type;
    QLabel* m_sourceLabel;
    QLabel* m_destLabel;
    QComboBox* m_sourceRegister;
    QComboBox* m_sourceAccount;
    QComboBox* m_destRegister;
    QComboBox* m_destAccount;
    QComboBox* m_currency;
    QWidget* m_balancePanel;
    QLabel* m_balanceTitle;
    QLabel* m_balance;
    QLabel* m_balanceHint;
    QLineEdit* m_amount;
    QLabel* m_amountSuffix;
    QLabel* m_amountError;
    QPlainTextEdit* m_reason;
    QLabel* m_message;
    QPushButton* m_confirm;
};
