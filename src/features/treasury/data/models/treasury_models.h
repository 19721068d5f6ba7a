// The treasury of a degree school as the server answers it: cash-ins, cash-outs, agent credits,
// transfers between registers and accounts, the registers and accounts themselves, the dashboard
// and the cash flow. Read-only values built from JSON; request bodies are built by their callers.
//
// Amounts are whole cents. An amount the server sends as text ("1 500", "12,5") reads as that
// amount; an absent amount is 0; an amount that cannot be read at all is none (shown "—", counted
// nowhere) and logged, never taken for 0.
#pragma once

#include "core/utils/json.h"
#include "core/utils/money_cents.h"

#include <QList>
#include <QString>

#include <optional>
#include <string_view>

using TreasuryAmount = std::optional<MoneyCents>;

// A currency of the section as the treasury pages know it: its uuid and the label its amounts are
// written with (symbol, else code).
struct CurrencyLabelEntry {
    QString uuid;
    QString label;
};

// Trimmed, lower-cased, blanks turned into underscores: "Pending Validation" -> "pending_validation".
QString treasuryStatusKey(const QString& status);
bool treasuryStatusIsPending(const QString& status);
bool treasuryStatusIsApproved(const QString& status);
bool treasuryStatusIsRejected(const QString& status);
// A copy of the value when it is an object.
std::optional<JsonObject> treasuryActorMap(const Json& value);
// The map's "name" as trimmed text, none when absent or blank.
std::optional<QString> treasuryActorName(const std::optional<JsonObject>& actor);

namespace TreasuryRead {
// The amount under `key`: 0 when absent or null, none when present but unreadable (logged).
TreasuryAmount amount(const JsonObject& json, std::string_view key);
// Display of an amount in its currency: "1 500,5 FC", "1 500,5 (devise inconnue)" when the
// currency is not known (none or blank), "—" when the amount is unreadable.
QString amountText(const TreasuryAmount& amount, const std::optional<QString>& currencyLabel);
}  // namespace TreasuryRead

// The review every cash-in, cash-out, credit and transfer goes through: its status, who registered
// it and when, who validated or rejected it, when and why.
struct TreasuryValidation {
    QString status = QStringLiteral("pending_validation");
    std::optional<QString> validatedAt;
    std::optional<QString> rejectionReason;
    std::optional<QString> createdAt;
    std::optional<JsonObject> creator;
    std::optional<JsonObject> validator;

    bool isPending() const { return treasuryStatusIsPending(status); }
    bool isApproved() const { return treasuryStatusIsApproved(status); }
    bool isRejected() const { return treasuryStatusIsRejected(status); }
    std::optional<QString> registeredByName() const { return treasuryActorName(creator); }
    std::optional<QString> validatorName() const { return treasuryActorName(validator); }

protected:
    // Reads the six fields; a missing status is "pending_validation".
    void readValidation(const JsonObject& json);
};

// A cash-in, cash-out or credit: its identity, title, reason and amount, and its review.
struct TreasuryMovement : TreasuryValidation {
    qint64 id = 0;
    std::optional<QString> uuid;
    QString title;
    std::optional<QString> reason;
    TreasuryAmount amount = MoneyCents();

    QString routeId() const;

protected:
    // Reads the five fields and the review; the id falls back on the uuid.
    void readMovement(const JsonObject& json);
};

struct CashInModel : TreasuryMovement {
    std::optional<QString> source;
    QString entryType = QStringLiteral("other");

    static CashInModel fromJson(const JsonObject& json);

    bool isStudentPayment() const { return entryType == QLatin1String("student_payment"); }
    bool isLoanRepayment() const;
    std::optional<QString> loanRepaymentLoanId() const;
    // "credit", "eleve", "transfert" or "entree".
    QString inCategory() const;
    QString inCategoryLabel() const;
};

struct CashOutModel : TreasuryMovement {
    QString exitType = QStringLiteral("cash_out");
    std::optional<QString> beneficiary;
    std::optional<QString> loanId;
    std::optional<QString> employeeAdvanceId;
    std::optional<QString> employeeLoanId;
    std::optional<QString> payrollId;
    std::optional<QString> payrollPeriodId;
    std::optional<QString> agentMatricule;
    std::optional<QString> payrollPeriodName;
    bool isPayrollWithdrawal = false;
    bool isPayrollTranche = false;
    std::optional<QString> treasuryAccountId;  // never the empty text
    std::optional<QString> sourceLabel;
    std::optional<QString> destinationLabel;

    static CashOutModel fromJson(const JsonObject& json);

    bool isPayrollOut() const;
    bool isLoanLinked() const;
    bool isTreasuryAccountSource() const;
    // "avance", "pret", "credit", "paie", "transfert" or "autre".
    QString outCategory() const;
    QString outCategoryLabel() const;
    bool isEmployeeAdvance() const { return outCategory() == QLatin1String("avance"); }
    bool isEmployeeLoanDebt() const { return outCategory() == QLatin1String("pret"); }
};

struct LoanModel : TreasuryMovement {
    TreasuryAmount remainingAmount = MoneyCents();
    std::optional<QString> repaymentDate;
    std::optional<QString> source;
    std::optional<QString> userId;
    std::optional<JsonObject> agent;

    static LoanModel fromJson(const JsonObject& json);

    bool isOpen() const { return treasuryStatusKey(status) == QLatin1String("open"); }
    // "Agent" when there is no agent name; an empty name stays empty.
    QString agentName() const;
};

struct TreasuryTransferModel : TreasuryValidation {
    std::optional<QString> uuid;
    QString type = QStringLiteral("caisse_to_compte");
    TreasuryAmount amount = MoneyCents();
    std::optional<QString> note;
    std::optional<QString> transferredAt;
    std::optional<QString> cashRegisterId;
    std::optional<QString> toCashRegisterId;
    std::optional<QString> treasuryAccountId;
    std::optional<QString> fromTreasuryAccountId;
    std::optional<JsonObject> cashRegister;
    std::optional<JsonObject> toCashRegister;
    std::optional<JsonObject> treasuryAccount;
    std::optional<JsonObject> fromTreasuryAccount;
    std::optional<JsonObject> currency;
    std::optional<QString> currencyId;

    static TreasuryTransferModel fromJson(const JsonObject& json);

    // The currency the transfer is counted in: the nested currency's uuid, else its
    // "currency_id" when that is a uuid; none for a transfer without currency.
    std::optional<QString> currencyUuid() const;
    // Its own currency's symbol, else its code; none without a nested currency.
    std::optional<QString> currencySymbol() const;
    // The label of the currency it is counted in, among the section's `currencies`: its own
    // nested currency's, else that of the currency its id names; none when neither is known (a
    // transfer without currency, or whose currency was removed).
    std::optional<QString> currencyLabelAmong(const QList<CurrencyLabelEntry>& currencies) const;

    std::optional<QString> sourceRegisterId() const;
    std::optional<QString> sourceAccountId() const;
    std::optional<QString> destRegisterId() const;
    std::optional<QString> destAccountId() const;
    // Judged by the register when one is given, else by the account; false with neither.
    bool isOutflowFor(const std::optional<QString>& accountId, const std::optional<QString>& registerId) const;
    bool isInflowFor(const std::optional<QString>& accountId, const std::optional<QString>& registerId) const;
    QString sourceName() const;
    QString destinationName() const;
    std::optional<QString> confirmationAt() const;
    // A transfer is addressed by its uuid only: without one, no action can name it.
    bool hasUuid() const { return uuid && !uuid->trimmed().isEmpty(); }
};

// The French label of a transfer type: "Caisse → Compte", …; an unknown type as "Caisse → Compte".
QString treasuryTransferTypeLabel(const QString& type);

struct CashRegisterModel {
    std::optional<QString> uuid;
    QString code;
    QString name;
    bool isActive = true;
    bool receivesStudentPayments = false;
    bool isPrimary = false;
    QList<JsonObject> balances;

    static CashRegisterModel fromJson(const JsonObject& json);
    // 0 for an empty id or a currency without entry; none when its entry cannot be read.
    TreasuryAmount balanceForCurrency(const std::optional<QString>& currencyId) const;
};

struct TreasuryAccountModel {
    std::optional<QString> uuid;
    QString type = QStringLiteral("bank");
    QString name;
    std::optional<QString> provider;
    std::optional<QString> accountNumber;
    bool isActive = true;
    TreasuryAmount balance = MoneyCents();
    QList<JsonObject> balances;
    std::optional<JsonObject> currency;

    static TreasuryAccountModel fromJson(const JsonObject& json);
    // The account's own balance for an empty id; else as for registers.
    TreasuryAmount balanceForCurrency(const std::optional<QString>& currencyId) const;
    // The currency's symbol (even empty), else its code, else empty.
    QString currencyLabel() const;
};

struct PendingValidationsSummary {
    qint64 cashIns = 0;
    qint64 cashOuts = 0;
    qint64 loans = 0;
    static PendingValidationsSummary fromJson(const JsonObject& json);
};

struct AgentCreditSummary {
    QString agentName = QStringLiteral("Agent");
    TreasuryAmount totalRemaining = MoneyCents();
    qint64 loansCount = 0;
    std::optional<QString> nextRepaymentDate;
    static AgentCreditSummary fromJson(const JsonObject& json);
};

struct FinancialDashboardModel {
    std::optional<JsonObject> currency;
    TreasuryAmount cashBalance = MoneyCents();
    TreasuryAmount totalCashIn = MoneyCents();
    TreasuryAmount totalCashOut = MoneyCents();
    TreasuryAmount totalStudentPayments = MoneyCents();
    TreasuryAmount totalOtherCashIn = MoneyCents();
    TreasuryAmount creditsOutstanding = MoneyCents();
    PendingValidationsSummary pendingValidations;
    QList<AgentCreditSummary> agentsWithCredit;

    // Throws std::invalid_argument when "agents_with_credit" is present and not a list of objects.
    static FinancialDashboardModel fromJson(const JsonObject& json);
    QString currencySymbol() const;
};

struct TreasuryFlowSideModel {
    TreasuryAmount studentPayments = MoneyCents();
    TreasuryAmount otherCashIn = MoneyCents();
    TreasuryAmount loanRepayments = MoneyCents();
    TreasuryAmount cashOut = MoneyCents();
    TreasuryAmount loanDisbursements = MoneyCents();
    TreasuryAmount total = MoneyCents();

    static TreasuryFlowSideModel inflows(const JsonObject& json);
    static TreasuryFlowSideModel outflows(const JsonObject& json);
};

struct TreasuryCashFlowPointModel {
    QString label;
    TreasuryFlowSideModel inflows;
    TreasuryFlowSideModel outflows;
    // Throws std::invalid_argument when "inflows" or "outflows" is present and not an object.
    static TreasuryCashFlowPointModel fromJson(const JsonObject& json);
};

struct TreasuryCashFlowModel {
    std::optional<QString> from;
    std::optional<QString> to;
    QList<TreasuryCashFlowPointModel> points;
    TreasuryFlowSideModel inflows;
    TreasuryFlowSideModel outflows;
    TreasuryAmount net = MoneyCents();
    // Throws std::invalid_argument for "points" not a list of objects, or a side not an object.
    static TreasuryCashFlowModel fromJson(const JsonObject& json);
};
