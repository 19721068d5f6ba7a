// The one form through which a movement is recorded (a cash-in, a cash-out, an agent credit or a
// transfer between registers and accounts) or corrected (a cash-in, a cash-out, a credit, or only
// the amount of a credit repayment). The finance page shows it in place of its tabs while a
// session is set, and takes it away through onCancel or onSaved.
//
// A submission is busy from its first step: a second press while it runs does nothing. A new
// cash-in, cash-out or credit carries one uuid per submission, kept while the movement typed stays
// the same, so a retry after a lost answer is the same record on the server. A refused save keeps
// the form open with everything typed. Amounts are read as French text in whole cents ("12,5",
// "1500.00"); a bound equal to a balance passes.
//
// Children: "formClose", "formTitle", "formSubtitle", "typeTile_cash_in", "typeTile_cash_out",
// "typeTile_loan", "typeTile_transfer", "formRegisterLine", "formRegister", "formDirection",
// "formSourceRegister", "formSourceAccount", "formDestRegister", "formDestAccount",
// "formTitleField", "formAmount", "formCurrency", "formSourceBalance", "formCashBalance", "formAgent",
// "formDueDate", "formBeneficiary", "formReason", "formMaximum", the messages under the fields
// ("formRegisterError", "formSourceError", "formDestError", "formTitleError", "formAmountError",
// "formCurrencyError", "formAgentError", "formReasonError"), "formCancel", "formSubmit".
#pragma once

#include "core/forms/edited_record.h"
#include "core/utils/qt_fwd.h"
#include "features/treasury/data/datasources/treasury_remote_datasource.h"
#include "features/treasury/data/models/currency_model.h"
#include "features/treasury/data/models/treasury_models.h"

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class BusyButtonRing;

struct TreasuryMovementFormSession {
    std::optional<CashInModel> editCashIn;
    std::optional<CashOutModel> editCashOut;
    std::optional<LoanModel> editLoan;
    std::optional<LoanModel> repaidLoan;
    std::optional<int> tabIndex;
    std::optional<QString> contextCashRegisterId;
    std::optional<QString> contextCashRegisterLabel;
    std::optional<QString> contextTreasuryAccountId;

    bool isEdit() const { return editCashIn || editCashOut || editLoan; }
    bool isRepaymentAmountOnly() const { return editCashIn && editCashIn->isLoanRepayment(); }
};

struct TreasuryMovementFormInputs {
    TreasuryMovementFormSession session;
    QList<CurrencyModel> currencies;
    QList<JsonObject> agents;  // already de-duplicated and sorted
    QList<CashRegisterModel> cashRegisters;
    QList<TreasuryAccountModel> treasuryAccounts;
    std::optional<QString> selectedCurrencyId;
    TreasuryAmount availableCashBalance;  // none: not known
};

class TreasuryMovementFormPage : public QWidget {
    Q_OBJECT
public:
    TreasuryMovementFormPage(TreasuryMovementFormInputs inputs, TreasuryRemoteDataSource remote,
                             QWidget* parent = nullptr);

    std::function<void()> onSaved;
    std::function<void()> onCancel;
    // An edit found the movement changed state on the server (validated meanwhile): the page
    // closes the form and reads its lists again.
    std::function<void()> onStale;
    // After a transfer whose answer never came: reads the transfers again and gives them, so the
    // form can tell whether the server recorded it before letting it be sent again.
    std::function<QCoro::Task<QList<TreasuryTransferModel>>()> reloadTransfers;
    // The transfers known before a send (those the page shows).
    std::function<QList<TreasuryTransferModel>()> knownTransfers;

    QCoro::Task<> submit();
    QCoro::Task<> refreshAvailableCashBalance();

    // State, for the page and tests.
    QString movementType() const { return m_movementType; }
    QString transferDirection() const { return m_transferDirection; }
    std::optional<QString> currencyId() const { return m_currencyId; }
    std::optional<QString> sourceCashRegisterId() const { return m_sourceRegister; }
    std::optional<QString> destinationCashRegisterId() const { return m_destRegister; }
    std::optional<QString> sourceTreasuryAccountId() const { return m_sourceAccount; }
    std::optional<QString> destinationTreasuryAccountId() const { return m_destAccount; }
    std::optional<QString> agentUserId() const { return m_agentUserId; }
    QDate repaymentDate() const { return m_repaymentDate; }
    bool isSubmitting() const { return m_submitting; }
    bool isLoadingBalance() const { return m_loadingBalance; }
    TreasuryAmount availableCashBalance() const { return m_availableCashBalance; }
    QString pageTitle() const;
    QString pageSubtitle() const;
    MoneyCents sourceAvailableBalance() const;
    std::optional<MoneyCents> maxRepaymentAmount() const;
    // A new credit or cash-out takes money from a register: it cannot take more than the register
    // holds in the form's currency (none when that balance is not known).
    bool drawsOnCash() const;
    std::optional<MoneyCents> cashLimit() const;
    QString currencyLabel() const;
    // The message under the amount field for `text`; empty when it passes.
    QString amountError(const QString& text) const;

    void setMovementType(const QString& type);
    void setTransferDirection(const QString& direction);

private:
    void hydrateFromSession();
    void buildUi();
    void refresh();
    void refreshBalanceLines();
    void fillCombo(QComboBox* combo, const QList<std::pair<QString, QString>>& items,
                   const std::optional<QString>& value);
    bool validate();
    const CurrencyModel* selectedCurrency() const;
    bool amountOnly() const { return m_inputs.session.isRepaymentAmountOnly(); }
    bool isEdit() const { return m_inputs.session.isEdit(); }
    bool isTransfer() const { return !isEdit() && m_movementType == QLatin1String("transfer"); }
    QString money(MoneyCents amount) const;
    QCoro::Task<> pickDueDate();
    // The request of the case; throws ApiException with the case's text when a check fails,
    // gives false when the case stops silently.
    QCoro::Task<bool> send(QString sectionUuid, MoneyCents amount);
    QCoro::Task<bool> sendTransfer(QString currencyUuid, MoneyCents amount);
    // The body of a new movement with the uuid of this submission (a new one when the movement
    // changed since the last attempt).
    JsonObject withSubmissionUuid(JsonObject body);

    TreasuryMovementFormInputs m_inputs;
    TreasuryRemoteDataSource m_remote;
    EditedRecord m_edit;            // the movement edited, as the form was filled from it
    std::shared_ptr<bool> m_stale;  // the last edit met a movement that changed state
    QString m_movementType = QStringLiteral("cash_in");
    QString m_transferDirection = QStringLiteral("caisse_to_compte");
    std::optional<QString> m_currencyId;
    std::optional<QString> m_agentUserId;
    std::optional<QString> m_sourceRegister;
    std::optional<QString> m_destRegister;
    std::optional<QString> m_sourceAccount;
    std::optional<QString> m_destAccount;
    QDate m_repaymentDate;
    bool m_submitting = false;
    TreasuryAmount m_availableCashBalance;
    bool m_loadingBalance = false;
    int m_balanceRequest = 0;
    std::optional<QString> m_submissionUuid;
    std::optional<JsonObject> m_submissionBody;

    QToolButton* m_close;
    QLabel* m_title;
    QLabel* m_subtitle;
    QWidget* m_typeCard;
    QList<QToolButton*> m_tiles;
    QLabel* m_registerLine;
    QComboBox* m_register;
    QLabel* m_registerError;
    QWidget* m_transferBox;
    QComboBox* m_direction;
    QLabel* m_sourceLabel;
    QLabel* m_destLabel;
    QComboBox* m_sourceRegisterCombo;
    QComboBox* m_sourceAccountCombo;
    QComboBox* m_destRegisterCombo;
    QComboBox* m_destAccountCombo;
    QLabel* m_sourceError;
    QLabel* m_destError;
    QLabel* m_titleLabel;
    QLineEdit* m_titleField;
    QLabel* m_titleError;
    QLineEdit* m_amount;
    QLabel* m_amountError;
    QLabel* m_currencyLabelText;
    QComboBox* m_currency;
    QLabel* m_currencyError;
    QLabel* m_sourceBalance;
    QLabel* m_cashBalance;
    QLabel* m_agentLabel;
    QComboBox* m_agent;
    QLabel* m_agentError;
    QPushButton* m_dueDate;
    QLabel* m_beneficiaryLabel;
    QLineEdit* m_beneficiary;
    QLabel* m_reasonLabel;
    QPlainTextEdit* m_reason;
    QLabel* m_reasonError;
    QLabel* m_maximum;
    QPushButton* m_cancel;
    QPushButton* m_submit;
    BusyButtonRing* m_submitRing;
};
