// The rows of the finance page's four movement lists (cash-ins, cash-outs, agent credits,
// transfers): what each row's card shows and offers for the user's rights and the page's
// context, its list entry for the search, filters and sorts, the tab configurations, the status
// pill, the stamps and the totals under the toolbar. Pure computation on the records.
//
// A row is built once per load and shared by every sub-tab that lists it.
#pragma once

#include "features/treasury/data/models/treasury_models.h"
#include "features/treasury/presentation/utils/treasury_list_query.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <variant>

class AgentPermissions;

// The kind a movement card shows: its icon and the colour of its amount.
enum class TreasuryMovementKind { cashIn, cashOut, loan };
// "TreasuryMovementKind.cashIn", …
QString treasuryMovementKindName(TreasuryMovementKind kind);

// What the user may do on the finance page, derived once from the permissions.
struct TreasuryRoleFlags {
    bool canValidate = false;  // validate or reject pending movements
    bool canManage = false;    // record, edit, delete and repay
    bool isAdmin = false;      // school-wide administrator
    static TreasuryRoleFlags from(const AgentPermissions& permissions);
    bool operator==(const TreasuryRoleFlags&) const = default;
};

// What the rows are judged against: the rights, the page's context and currency, and today.
struct TreasuryRowContext {
    TreasuryRoleFlags flags;
    std::optional<QString> registerId;  // the context register, never empty
    std::optional<QString> accountId;   // the context account, never empty
    // The label of the page's currency, which its lists were asked in; none when not known.
    std::optional<QString> currencyLabel;
    // The section's currencies: a transfer names its currency by uuid.
    QList<CurrencyLabelEntry> currencies;
    QDate today = QDate::currentDate();
};

// The card of one row. Actions are named by their menu values.
struct TreasuryMovementCardData {
    QString title;
    QString categoryText;
    QString status;
    TreasuryAmount amount;
    // The currency the amount is counted in; none when it is not known (written marked, counted
    // in no total).
    std::optional<QString> currencyLabel;
    TreasuryMovementKind kind = TreasuryMovementKind::cashIn;
    std::optional<QString> detailText;
    std::optional<QString> note;
    std::optional<QString> recordedBy;
    std::optional<QString> confirmedBy;
    std::optional<QString> recordedAt;
    std::optional<QString> confirmedAt;
    std::optional<QString> amountCaption;
    bool offerValidation = false;
    bool showActions = false;
    std::optional<QString> unavailableHint;
    bool canRepay = false;
    bool canEdit = false;
    bool canDelete = false;
    bool canPrint = false;
    QString printTooltip = QStringLiteral("Imprimer");

    // The detail text trimmed when not empty, else the category text trimmed.
    QString secondLine() const;
    QString noteLine() const;  // the note trimmed
    QString recordedStamp() const;
    QString confirmedStamp() const;
    QString amountText() const;  // "1 500,5 FC", "1 500,5 (devise inconnue)", "—" when unreadable
    bool showMenu() const;
    // "approve", "reject", "repay", "edit", "delete" in menu order; empty when the menu only
    // holds the hint (or does not show).
    QStringList menuValues() const;
};

// "Enregistré 05/03/2026 10:00 · Awa", "Enregistré 05/03/2026 10:00", "Enregistré par Awa", "".
QString treasuryStampLine(const std::optional<QString>& at, const std::optional<QString>& by, const QString& label);
QString treasuryStatusLabel(const QString& status);
QColor treasuryStatusColor(const QString& status);
// "pending", "open", "approved", "closed", "rejected" or the status key; ranks 0 to 5.
QString treasuryStatusFilterKey(const QString& status);
int treasuryStatusRank(const QString& status);
// The texts trimmed, blanks and repeats dropped, in order of first appearance.
QList<TlOption> treasuryDistinctOptions(const QList<std::optional<QString>>& texts);

using TreasuryMovementRecord = std::variant<CashInModel, CashOutModel, LoanModel, TreasuryTransferModel>;

struct TreasuryMovementRow {
    TreasuryMovementRecord record;
    TreasuryMovementCardData card;
    // What names the record for its actions ("in:<route id>", "tr:<uuid>"): a row whose request
    // runs is busy under this key.
    QString key;
};
using TreasuryMovementRowPtr = std::shared_ptr<const TreasuryMovementRow>;
using TreasuryMovementEntry = TreasuryListEntry<TreasuryMovementRowPtr>;

// "Validé 1 500 FC · En attente 20 FC" (credits: "Reste dû … · En attente …"); none without rows.
// Only the rows in the page's currency are added; the others (a transfer whose currency is not
// known) are counted apart: "· 1 montant en devise inconnue, non compté".
std::optional<QString> treasuryTotalsLabel(const QList<TreasuryMovementEntry>& rows, bool loans,
                                           const std::optional<QString>& currencyLabel);

namespace TreasuryCashInRows {
bool canMutate(const CashInModel& cashIn, const TreasuryRoleFlags& flags);
bool canDelete(const CashInModel& cashIn, const TreasuryRoleFlags& flags);
std::optional<QString> unavailableHint(const CashInModel& cashIn, const TreasuryRoleFlags& flags);
TreasuryMovementCardData card(const CashInModel& cashIn, const TreasuryRowContext& context);
TreasuryMovementEntry entry(const CashInModel& cashIn, const TreasuryRowContext& context);
TreasuryListToolbarConfig config(bool typeOptions);
}  // namespace TreasuryCashInRows

namespace TreasuryCashOutRows {
bool canValidate(const CashOutModel& cashOut, const TreasuryRoleFlags& flags);
bool canPrintPayrollSlip(const TreasuryRoleFlags& flags);
bool canPrintSlipFor(const CashOutModel& cashOut, const TreasuryRoleFlags& flags);
bool canMutate(const CashOutModel& cashOut, const TreasuryRoleFlags& flags);
bool canDelete(const CashOutModel& cashOut, const TreasuryRoleFlags& flags);
std::optional<QString> unavailableHint(const CashOutModel& cashOut, const TreasuryRoleFlags& flags);
// The beneficiary, with "Compte …" for a cash-out from an account.
std::optional<QString> meta(const CashOutModel& cashOut);
// `slipPrinter`: a withdrawal-slip printer is there to print with.
TreasuryMovementCardData card(const CashOutModel& cashOut, const TreasuryRowContext& context, bool slipPrinter);
TreasuryMovementEntry entry(const CashOutModel& cashOut, const TreasuryRowContext& context, bool slipPrinter);
// The period options list every cash-out's payroll period, not only a sub-tab's.
TreasuryListToolbarConfig config(bool typeOptions, bool periodOptions, const QList<CashOutModel>& cashOuts);
// "Virement de paie validé — compte débité", "Retrait de paie validé" or "Sortie validée".
QString approvedText(const CashOutModel& cashOut);
// A register or account cannot pay out what it does not hold: the French refusal of validating
// `cashOut` against the `balance` of the context it leaves, none when it fits (or is unknown).
std::optional<QString> approvalRefusal(const CashOutModel& cashOut, const TreasuryAmount& balance, bool account,
                                       const std::optional<QString>& currencyLabel);
}  // namespace TreasuryCashOutRows

namespace TreasuryLoanRows {
// The amount lent while pending, what remains due in every other status.
TreasuryAmount standingAmount(const LoanModel& loan);
bool isOverdue(const LoanModel& loan, const QDate& today);
bool canMutate(const LoanModel& loan, const TreasuryRoleFlags& flags);
bool canDelete(const LoanModel& loan, const TreasuryRoleFlags& flags);
std::optional<QString> unavailableHint(const LoanModel& loan, const TreasuryRoleFlags& flags);
TreasuryMovementCardData card(const LoanModel& loan, const TreasuryRowContext& context);
TreasuryMovementEntry entry(const LoanModel& loan, const TreasuryRowContext& context);
TreasuryListToolbarConfig config();
// The text the repayment dialog opens on: what remains due with two decimals and a point.
QString repaymentText(const LoanModel& loan);
}  // namespace TreasuryLoanRows

namespace TreasuryTransferRows {
enum class Direction { in, out, neither };
// Inflow tested first: a transfer from the context to itself enters it.
Direction direction(const TreasuryTransferModel& transfer, const TreasuryRowContext& context);
QString routeText(const TreasuryTransferModel& transfer);
QString counterpart(const TreasuryTransferModel& transfer, const TreasuryRowContext& context);
bool canDelete(const TreasuryTransferModel& transfer, const TreasuryRoleFlags& flags);
TreasuryMovementCardData card(const TreasuryTransferModel& transfer, const TreasuryRowContext& context);
TreasuryMovementEntry entry(const TreasuryTransferModel& transfer, const TreasuryRowContext& context);
TreasuryListToolbarConfig config(const QList<TreasuryTransferModel>& transfers, const TreasuryRowContext& context);
}  // namespace TreasuryTransferRows

// The toolbar's sorts, shared by the four lists.
QList<TlOption> treasuryMovementSortOptions();
