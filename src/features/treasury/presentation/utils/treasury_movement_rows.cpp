/*
 * Turns cash-in, cash-out, credit and transfer models into rows for the treasury lists, and
 * supplies their permissions, labels and toolbar settings. Each row namespace follows one path:
 * entry() fills the search, sort and filter keys through baseInit, card() computes what is
 * displayed and which actions are offered, and makeEntry binds both to the record. Permissions are
 * evaluated while the card is built and stored in it as plain flags, so a change of role, status
 * or currency needs a new entry. The status, category and direction strings written by entry()
 * must stay spelled like the option values in config(), or a filter would find no row. Nothing is
 * kept between calls; results depend on the arguments.
 */
#include "features/treasury/presentation/utils/treasury_movement_rows.h"

#include "shell/agent_permissions.h"
#include "shell/menu_id.h"

#include "core/utils/date_time_format.h"

#include <QLocale>

namespace {

const QColor kGreen(0x2E, 0x7D, 0x32);
const QColor kOrange(0xE6, 0x51, 0x00);

// Text made only of blanks counts as absent, like no value at all.
bool notEmpty(const std::optional<QString>& s) { return s && !s->trimmed().isEmpty(); }
QString trimmed(const std::optional<QString>& s) { return s.value_or(QString()).trimmed(); }

// Decodes both texts as UTF-8, which the accented labels need.
TlOption opt(const char* value, const char* label) { return {QString::fromUtf8(value), QString::fromUtf8(label)}; }

// The values are spelled as treasuryStatusFilterKey returns them, not as the raw status may be
// written. Credits have other states and list their own options.
QList<TlOption> movementStatusOptions() {
    return {opt("pending", "En attente"), opt("approved", "Validée"), opt("rejected", "Rejetée")};
}

// Fills the keys that every kind of row has; the caller adds search parts, category, destination
// and extra afterwards. The raw status enters twice, as a filter key and as a sort rank. An
// unreadable date or amount stays unset instead of becoming a false zero.
TreasuryListKeys::Init baseInit(const QString& title, const QString& status, const TreasuryAmount& amount,
                                const std::optional<QString>& createdAt) {
    TreasuryListKeys::Init init;
    init.title = title;
    init.status = treasuryStatusFilterKey(status);
    init.statusRank = treasuryStatusRank(status);
    init.amount = amount;
    init.date = tlParseDate(createdAt);
    return init;
}

// Moves the record, its card and its key into one const row behind a shared pointer. Copying an
// entry, as applyTreasuryListQuery does for each kept row, then shares that row and does not
// duplicate the record.
TreasuryMovementEntry makeEntry(TreasuryMovementRecord record, TreasuryMovementCardData card, QString key,
                                TreasuryListKeys::Init init) {
    auto row = std::make_shared<const TreasuryMovementRow>(
        TreasuryMovementRow{std::move(record), std::move(card), std::move(key)});
    return TreasuryMovementEntry(std::move(row), std::move(init));
}

}  // namespace

QString treasuryMovementKindName(TreasuryMovementKind kind) {
    switch (kind) {
        case TreasuryMovementKind::cashIn:
            return QStringLiteral("TreasuryMovementKind.cashIn");
        case TreasuryMovementKind::cashOut:
            return QStringLiteral("TreasuryMovementKind.cashOut");
        case TreasuryMovementKind::loan:
            return QStringLiteral("TreasuryMovementKind.loan");
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new kind is not handled.
    return QString();
}

// Of the three flags only canManage depends on isReadOnly. An administrator who is read-only
// therefore has isAdmin true and canManage false; the edit and delete rules below require
// canManage first, so isAdmin alone opens neither.
TreasuryRoleFlags TreasuryRoleFlags::from(const AgentPermissions& p) {
    TreasuryRoleFlags f;
    f.canValidate = p.canApproveTreasuryMovements;
    // One creation right among the three menus is enough, and the "caissier" role gives management
    // without any of them.
    if (!p.isReadOnly)
        f.canManage = p.canCreateOnMenu(int(MenuId::currencies)) || p.canCreateOnMenu(int(MenuId::treasurySettings)) ||
                      p.canCreateOnMenu(int(MenuId::treasury)) || p.roleNames.contains(QStringLiteral("caissier"));
    // Role names are normalised: the platform's super administrator is "super_admin".
    f.isAdmin = p.isSchoolOwnerAdmin || p.roleNames.contains(QStringLiteral("super_admin")) ||
                p.roleNames.contains(QStringLiteral("super-admin")) || p.roleNames.contains(QStringLiteral("admin"));
    return f;
}

// ---- card -------------------------------------------------------------------------------------

QString TreasuryMovementCardData::secondLine() const {
    // The detail replaces the category instead of joining it. A credit with a repayment date thus
    // shows its "Échéance" text here, and one without falls back to the agent's name, which its
    // card stores as the category.
    const QString detail = trimmed(detailText);
    return detail.isEmpty() ? categoryText.trimmed() : detail;
}

QString TreasuryMovementCardData::noteLine() const { return trimmed(note); }

QString TreasuryMovementCardData::recordedStamp() const {
    return treasuryStampLine(recordedAt, recordedBy, QStringLiteral("Enregistré"));
}

QString TreasuryMovementCardData::confirmedStamp() const {
    return treasuryStampLine(confirmedAt, confirmedBy, QStringLiteral("Confirmé"));
}

QString TreasuryMovementCardData::amountText() const { return TreasuryRead::amountText(amount, currencyLabel); }

// A hint alone is enough to show the menu, although menuValues is then empty: the user opens it to
// read why nothing can be done. canPrint has no part in this decision.
bool TreasuryMovementCardData::showMenu() const {
    if (!showActions) return false;
    if (offerValidation || canRepay || canEdit || canDelete) return true;
    return unavailableHint && !unavailableHint->isEmpty();
}

// Lists the actions in a fixed order, validation first and deletion last. With showActions false
// the list is empty even when offerValidation is true, which keeps it consistent with showMenu.
QStringList TreasuryMovementCardData::menuValues() const {
    QStringList out;
    if (!showActions) return out;
    if (offerValidation) out << QStringLiteral("approve") << QStringLiteral("reject");
    if (canRepay) out << QStringLiteral("repay");
    if (canEdit) out << QStringLiteral("edit");
    if (canDelete) out << QStringLiteral("delete");
    return out;
}

// Builds the line from whichever parts exist. With the label "Confirmé", date and name give
// "Confirmé <date> · <name>", a date alone "Confirmé <date>", a name alone "Confirmé par <name>",
// and neither gives an empty string, not a bare label.
QString treasuryStampLine(const std::optional<QString>& at, const std::optional<QString>& by, const QString& label) {
    const QString d = at ? DateTimeFormat::format(at) : QString();
    const QString a = trimmed(by);
    if (d.isEmpty() && a.isEmpty()) return QString();
    if (!d.isEmpty() && !a.isEmpty()) return label + u' ' + d + QStringLiteral(" · ") + a;
    if (!d.isEmpty()) return label + u' ' + d;
    return label + QStringLiteral(" par ") + a;
}

// Synonyms share a label, for example "completed" and "approved". A status with no label is
// returned as it was received, not as its key, so the user still sees something.
QString treasuryStatusLabel(const QString& status) {
    const QString key = treasuryStatusKey(status);
    if (key == QLatin1String("pending_validation") || key == QLatin1String("pending"))
        return QStringLiteral("En attente");
    if (key == QLatin1String("completed") || key == QLatin1String("approved")) return QStringLiteral("Validé");
    if (key == QLatin1String("rejected")) return QStringLiteral("Rejeté");
    if (key == QLatin1String("open")) return QStringLiteral("En cours");
    if (key == QLatin1String("closed")) return QStringLiteral("Clôturé");
    return status;
}

// Green covers open and closed credits as well as approved movements. Pending, rejected and
// unknown statuses all fall to orange.
QColor treasuryStatusColor(const QString& status) {
    const QString key = treasuryStatusKey(status);
    if (key == QLatin1String("completed") || key == QLatin1String("approved") || key == QLatin1String("open") ||
        key == QLatin1String("closed"))
        return kGreen;
    return kOrange;
}

// Folds the different spellings of pending and of approved into one key each, so that one filter
// option catches them all. Other statuses keep the key given by treasuryStatusKey, such as "open"
// or "rejected".
QString treasuryStatusFilterKey(const QString& status) {
    if (treasuryStatusIsPending(status)) return QStringLiteral("pending");
    if (treasuryStatusIsApproved(status)) return QStringLiteral("approved");
    return treasuryStatusKey(status);
}

// Ranks the folded key, so synonyms sort together. An open credit gives 1 and a closed one 3; an
// unknown status gives 5, after all the known ones.
int treasuryStatusRank(const QString& status) {
    const QString key = treasuryStatusFilterKey(status);
    if (key == QLatin1String("pending")) return 0;
    if (key == QLatin1String("open")) return 1;
    if (key == QLatin1String("approved")) return 2;
    if (key == QLatin1String("closed")) return 3;
    if (key == QLatin1String("rejected")) return 4;
    return 5;
}

// Keeps the order of first appearance and compares trimmed text with its case: "Mars", "Mars " and
// "mars" give two options, "Mars" and "mars". Missing and blank texts give none.
QList<TlOption> treasuryDistinctOptions(const QList<std::optional<QString>>& texts) {
    QList<TlOption> out;
    QStringList seen;
    for (const std::optional<QString>& t : texts) {
        const QString s = trimmed(t);
        if (s.isEmpty() || seen.contains(s)) continue;
        seen << s;
        out.append({s, s});
    }
    return out;
}

// Sums the rows it is given, in cents, into a main total and a pending one. With approved rows of
// 50000 and 20000, a pending row of 5000 and an approved row without currency, the main total is
// 70000, the pending total 5000 and one amount is reported as not counted. Rejected rows enter
// neither sum, nor do closed credits. Without rows there is no label at all.
std::optional<QString> treasuryTotalsLabel(const QList<TreasuryMovementEntry>& rows, bool loans,
                                           const std::optional<QString>& currencyLabel) {
    if (rows.isEmpty()) return std::nullopt;
    MoneyCents main;
    MoneyCents pending;
    int apart = 0;
    // Compared with the folded key held by the entry, so it must be one of the values
    // treasuryStatusFilterKey returns.
    const QString mainStatus = loans ? QStringLiteral("open") : QStringLiteral("approved");
    for (const TreasuryMovementEntry& e : rows) {
        if (!e.amount) continue;  // an unreadable amount counts in no sum
        // Another currency's amount, or one of no known currency, is never added to these; the
        // latter are shown on the page and said to be left out.
        if (e.item && (!e.item->card.currencyLabel || e.item->card.currencyLabel != currencyLabel)) {
            // A rejected amount would not have been summed anyway, so it is not announced as left
            // out. An amount in another known currency is skipped without being counted here.
            if (!e.item->card.currencyLabel && !treasuryStatusIsRejected(e.item->card.status)) ++apart;
            continue;
        }
        const QString status = e.status.value_or(QString());
        if (status == mainStatus)
            main += *e.amount;
        else if (status == QLatin1String("pending"))
            pending += *e.amount;
    }
    // The main total is written even when it is zero, whereas the pending part appears only above
    // zero.
    QString out = (loans ? QStringLiteral("Reste dû ") : QStringLiteral("Validé ")) + main.inCurrency(currencyLabel);
    if (pending > MoneyCents()) out += QStringLiteral(" · En attente ") + pending.inCurrency(currencyLabel);
    if (apart == 1) out += QStringLiteral(" · 1 montant en devise inconnue, non compté");
    if (apart > 1) out += QStringLiteral(" · %1 montants en devise inconnue, non comptés").arg(apart);
    return out;
}

// "date" must remain a value here: it is the default sort of TreasuryListQuery, and isActive
// measures a changed sort against it.
QList<TlOption> treasuryMovementSortOptions() {
    return {opt("date", "Date"), opt("amount", "Montant"), opt("name", "Nom / libellé"), opt("status", "Statut")};
}

// ---- cash-ins ---------------------------------------------------------------------------------

namespace TreasuryCashInRows {

// Status decides, except for loan repayments: an entry whose source begins with "loan_repayment:"
// stays editable after validation, while any other needs to be pending. Being an administrator
// changes nothing here.
bool canMutate(const CashInModel& c, const TreasuryRoleFlags& f) {
    if (!f.canManage || c.isStudentPayment()) return false;
    if (c.isPending()) return true;
    return c.source && c.source->startsWith(QLatin1String("loan_repayment:"));
}

// Student payments are refused before the administrator test, so an administrator cannot delete
// them from this list either.
bool canDelete(const CashInModel& c, const TreasuryRoleFlags& f) {
    if (!f.canManage || c.isStudentPayment()) return false;
    if (f.isAdmin) return true;
    return c.isPending() || c.isRejected();
}

// Gives a reason only when a manager has neither edit nor delete left. Someone without management
// rights gets none, since showActions is false for them and the menu stays hidden.
std::optional<QString> unavailableHint(const CashInModel& c, const TreasuryRoleFlags& f) {
    if (!f.canManage || canMutate(c, f) || canDelete(c, f)) return std::nullopt;
    if (c.isStudentPayment()) return QStringLiteral("Paiement élève — supprimez-le depuis les paiements");
    return QStringLiteral("Action impossible pour cette entrée");
}

TreasuryMovementCardData card(const CashInModel& c, const TreasuryRowContext& ctx) {
    TreasuryMovementCardData d;
    d.title = c.title;
    d.categoryText = c.inCategoryLabel();
    d.status = c.status;
    d.amount = c.amount;
    d.currencyLabel = ctx.currencyLabel;
    d.kind = TreasuryMovementKind::cashIn;
    d.note = c.reason;
    d.recordedBy = c.registeredByName();
    d.recordedAt = c.createdAt;
    d.confirmedBy = c.validatorName();
    d.confirmedAt = c.validatedAt;
    // A student payment is never offered for validation here, even while pending.
    d.offerValidation = ctx.flags.canValidate && c.isPending() && !c.isStudentPayment();
    d.showActions = ctx.flags.canManage;
    d.unavailableHint = unavailableHint(c, ctx.flags);
    d.canEdit = canMutate(c, ctx.flags);
    d.canDelete = canDelete(c, ctx.flags);
    return d;
}

TreasuryMovementEntry entry(const CashInModel& c, const TreasuryRowContext& ctx) {
    TreasuryListKeys::Init init = baseInit(c.title, c.status, c.amount, c.createdAt);
    init.searchParts = {c.title, c.reason, c.source, c.inCategoryLabel(), c.rejectionReason, c.uuid};
    // The key must be one of the category values in config(), not the label shown on the card.
    init.category = c.inCategory();
    // The prefix keeps keys apart between kinds: route id 7 gives "in:7" here and "out:7" for a
    // cash-out.
    return makeEntry(c, card(c, ctx), QStringLiteral("in:") + c.routeId(), std::move(init));
}

// With typeOptions false the category options stay empty, and activeFilterCount counts only option
// filters that have options.
TreasuryListToolbarConfig config(bool typeOptions) {
    TreasuryListToolbarConfig c;
    c.searchHint = QStringLiteral("Libellé, motif, source…");
    c.statusOptions = movementStatusOptions();
    c.categoryLabel = QStringLiteral("Type");
    if (typeOptions)
        c.categoryOptions = {opt("transfert", "Transfert"), opt("credit", "Rembours. crédit"),
                             opt("eleve", "Paiement élève"), opt("entree", "Entrée caisse")};
    c.destinationLabel = QStringLiteral("Destination");
    c.extraLabel = QStringLiteral("Période");
    c.showDates = true;
    c.showAmount = true;
    c.sortOptions = treasuryMovementSortOptions();
    c.itemNoun = QStringLiteral("entrée");
    return c;
}

}  // namespace TreasuryCashInRows

// ---- cash-outs --------------------------------------------------------------------------------

namespace TreasuryCashOutRows {

namespace {
bool hasLoan(const CashOutModel& c) { return notEmpty(c.loanId); }
bool advanceOrLoan(const CashOutModel& c) {
    const QString cat = c.outCategory();
    return cat == QLatin1String("avance") || cat == QLatin1String("pret");
}
}  // namespace

// A manager without the validation right may still validate a pending payroll tranche, but no
// other cash-out.
bool canValidate(const CashOutModel& c, const TreasuryRoleFlags& f) {
    return c.isPending() && (f.canValidate || (c.isPayrollTranche && f.canManage));
}

bool canPrintPayrollSlip(const TreasuryRoleFlags& f) { return f.canValidate || f.canManage; }

// Printing needs an approved payroll tranche; a pending one has no slip yet, whoever asks.
bool canPrintSlipFor(const CashOutModel& c, const TreasuryRoleFlags& f) {
    return canPrintPayrollSlip(f) && c.isPayrollTranche && c.isApproved();
}

// The administrator test comes before the loan and advance tests, so an administrator may edit
// linked cash-outs, approved ones included. Others may edit only unlinked ones that are pending or
// rejected. Payroll tranches are closed to everyone.
bool canMutate(const CashOutModel& c, const TreasuryRoleFlags& f) {
    if (!f.canManage || c.isPayrollTranche) return false;
    if (f.isAdmin) return c.isPending() || c.isRejected() || c.isApproved();
    if (hasLoan(c) || advanceOrLoan(c)) return false;
    return c.isPending() || c.isRejected();
}

bool canDelete(const CashOutModel& c, const TreasuryRoleFlags& f) {
    if (!f.canManage) return false;
    // Placed before the administrator test on purpose of order: an approved payroll tranche cannot
    // be deleted by anyone. A pending one can be, although canMutate refuses to edit it.
    if (c.isPayrollTranche && c.isApproved()) return false;
    if (f.isAdmin) return true;
    if (c.isLoanLinked() || c.isEmployeeAdvance() || c.isEmployeeLoanDebt()) return false;
    return c.isPending() || c.isRejected();
}

// The first matching reason wins, so a link to a credit is named before a payroll withdrawal. An
// ordinary approved cash-out seen by a manager who is not an administrator matches none of the
// special cases and reaches the last message.
std::optional<QString> unavailableHint(const CashOutModel& c, const TreasuryRoleFlags& f) {
    if (!f.canManage || canMutate(c, f) || canDelete(c, f)) return std::nullopt;
    if (hasLoan(c)) return QStringLiteral("Liée à un crédit — supprimez le crédit");
    if (c.isPayrollTranche) return QStringLiteral("Retrait de paie validé — non modifiable");
    if (advanceOrLoan(c)) {
        if (f.isAdmin) return std::nullopt;
        return QStringLiteral("Liée à une avance / prêt RH — supprimez depuis la fiche agent");
    }
    if (c.isPending() || c.isRejected()) return QStringLiteral("Action impossible pour cette sortie");
    if (f.isAdmin) return std::nullopt;
    return QStringLiteral("Opération validée — seul un administrateur peut supprimer définitivement");
}

// Without a treasury account the beneficiary is returned alone. With one, beneficiary "Agent A"
// and source label "Banque" give "Agent A · Compte Banque"; the destination label serves only when
// there is no source label.
std::optional<QString> meta(const CashOutModel& c) {
    if (!notEmpty(c.treasuryAccountId)) return c.beneficiary;
    QString label;
    if (c.sourceLabel)
        label = *c.sourceLabel;
    else if (c.destinationLabel)
        label = *c.destinationLabel;
    // Trimming leaves plain "Compte" when neither label is known.
    const QString account = (QStringLiteral("Compte ") + label).trimmed();
    const QString beneficiary = trimmed(c.beneficiary);
    if (!beneficiary.isEmpty()) return beneficiary + QStringLiteral(" · ") + account;
    return account;
}

TreasuryMovementCardData card(const CashOutModel& c, const TreasuryRowContext& ctx, bool slipPrinter) {
    TreasuryMovementCardData d;
    d.title = c.title;
    d.categoryText = c.outCategoryLabel();
    d.status = c.status;
    d.amount = c.amount;
    d.currencyLabel = ctx.currencyLabel;
    d.kind = TreasuryMovementKind::cashOut;
    d.detailText = meta(c);
    d.note = c.reason;
    d.recordedBy = c.registeredByName();
    d.recordedAt = c.createdAt;
    d.confirmedBy = c.validatorName();
    d.confirmedAt = c.validatedAt;
    // Uses the rule above rather than the flag alone, so that managers are offered the validation
    // of payroll tranches.
    d.offerValidation = canValidate(c, ctx.flags);
    d.showActions = ctx.flags.canManage;
    d.unavailableHint = unavailableHint(c, ctx.flags);
    d.canEdit = canMutate(c, ctx.flags);
    d.canDelete = canDelete(c, ctx.flags);
    // Without a registered slip printer there is nothing to print with.
    d.canPrint = slipPrinter && canPrintSlipFor(c, ctx.flags);
    d.printTooltip = QStringLiteral("Imprimer la fiche de retrait");
    return d;
}

// The sort title is the beneficiary when there is one, so ordering by name groups an agent's
// cash-outs, while the card still shows the movement's own title.
TreasuryMovementEntry entry(const CashOutModel& c, const TreasuryRowContext& ctx, bool slipPrinter) {
    const QString beneficiary = trimmed(c.beneficiary);
    TreasuryListKeys::Init init =
        baseInit(beneficiary.isEmpty() ? c.title : beneficiary, c.status, c.amount, c.createdAt);
    init.searchParts = {c.title,       c.beneficiary,      c.agentMatricule,    c.reason,          c.outCategoryLabel(),
                        c.sourceLabel, c.destinationLabel, c.payrollPeriodName, c.rejectionReason, c.uuid};
    init.category = c.outCategory();
    init.extra = c.payrollPeriodName;
    return makeEntry(c, card(c, ctx, slipPrinter), QStringLiteral("out:") + c.routeId(), std::move(init));
}

TreasuryListToolbarConfig config(bool typeOptions, bool periodOptions, const QList<CashOutModel>& cashOuts) {
    TreasuryListToolbarConfig c;
    c.searchHint = QStringLiteral("Agent, matricule, libellé, motif…");
    c.statusOptions = movementStatusOptions();
    c.categoryLabel = QStringLiteral("Type");
    if (typeOptions)
        c.categoryOptions = {opt("avance", "Avance"), opt("pret", "Prêt"),           opt("credit", "Crédit"),
                             opt("paie", "Paie"),     opt("transfert", "Transfert"), opt("autre", "Autre")};
    c.destinationLabel = QStringLiteral("Destination");
    c.extraLabel = QStringLiteral("Période de paie");
    // The list is read only when periods are wanted. The options are the period names found in it,
    // so a period carried by no cash-out in the list is not offered.
    if (periodOptions) {
        QList<std::optional<QString>> names;
        names.reserve(cashOuts.size());
        for (const CashOutModel& o : cashOuts) names << o.payrollPeriodName;
        c.extraOptions = treasuryDistinctOptions(names);
    }
    c.showDates = true;
    c.showAmount = true;
    c.sortOptions = treasuryMovementSortOptions();
    c.itemNoun = QStringLiteral("sortie");
    return c;
}

// Tests from the most specific case to the most general; testing the payroll tranche alone first
// would hide the bank transfer message.
QString approvedText(const CashOutModel& c) {
    if (c.isPayrollTranche && c.isTreasuryAccountSource())
        return QStringLiteral("Virement de paie validé — compte débité");
    if (c.isPayrollTranche) return QStringLiteral("Retrait de paie validé");
    return QStringLiteral("Sortie validée");
}

// None means no refusal, which also covers an unknown balance or amount, so it does not prove that
// funds suffice. Spending the whole balance is allowed: against 10000 cents, 10000 passes and
// 10001 returns the message.
std::optional<QString> approvalRefusal(const CashOutModel& c, const TreasuryAmount& balance, bool account,
                                       const std::optional<QString>& currencyLabel) {
    if (!balance || !c.amount || *c.amount <= *balance) return std::nullopt;
    return (account ? QStringLiteral("La sortie dépasse le solde du compte (")
                    : QStringLiteral("La sortie dépasse le solde caisse (")) +
           balance->inCurrency(currencyLabel) + QStringLiteral(").");
}

}  // namespace TreasuryCashOutRows

// ---- credits ----------------------------------------------------------------------------------

namespace TreasuryLoanRows {

// A pending credit stands for the amount asked, any other for what remains to be repaid. Card and
// entry both use it, so the figure displayed is the one sorted, filtered and summed.
TreasuryAmount standingAmount(const LoanModel& l) { return l.isPending() ? l.amount : l.remainingAmount; }

// Compares with the start of today, so a credit is overdue from the day after its due date. With
// today on the 10th, a due date on the 9th is overdue and one on the 10th, at any hour, is not.
bool isOverdue(const LoanModel& l, const QDate& today) {
    if (!l.isOpen()) return false;
    const std::optional<QDateTime> due = tlParseDate(l.repaymentDate);
    if (!due) return false;
    return *due < today.startOfDay();
}

// An open or closed credit cannot be edited, even by an administrator, who may still delete it.
bool canMutate(const LoanModel& l, const TreasuryRoleFlags& f) {
    return f.canManage && (l.isPending() || l.isRejected());
}

bool canDelete(const LoanModel& l, const TreasuryRoleFlags& f) {
    return f.canManage && (f.isAdmin || l.isPending() || l.isRejected());
}

std::optional<QString> unavailableHint(const LoanModel& l, const TreasuryRoleFlags& f) {
    if (!f.canManage || canMutate(l, f) || canDelete(l, f)) return std::nullopt;
    return QStringLiteral("Action impossible pour ce crédit");
}

TreasuryMovementCardData card(const LoanModel& l, const TreasuryRowContext& ctx) {
    TreasuryMovementCardData d;
    d.title = l.title;
    d.categoryText = l.agentName();
    d.status = l.status;
    d.amount = standingAmount(l);
    d.currencyLabel = ctx.currencyLabel;
    d.kind = TreasuryMovementKind::loan;
    if (l.repaymentDate) d.detailText = QStringLiteral("Échéance ") + DateTimeFormat::format(l.repaymentDate);
    d.note = l.reason;
    d.recordedBy = l.registeredByName();
    d.recordedAt = l.createdAt;
    d.confirmedBy = l.validatorName();
    d.confirmedAt = l.validatedAt;
    // Only an open credit gets the caption; on a pending one the figure is the amount asked, not a
    // debt.
    if (l.isOpen()) d.amountCaption = QStringLiteral("Reste dû");
    d.offerValidation = ctx.flags.canValidate && l.isPending();
    d.showActions = ctx.flags.canManage;
    d.unavailableHint = unavailableHint(l, ctx.flags);
    d.canRepay = l.isOpen() && ctx.flags.canManage;
    d.canEdit = canMutate(l, ctx.flags);
    d.canDelete = canDelete(l, ctx.flags);
    return d;
}

TreasuryMovementEntry entry(const LoanModel& l, const TreasuryRowContext& ctx) {
    TreasuryListKeys::Init init = baseInit(l.agentName(), l.status, standingAmount(l), l.createdAt);
    init.searchParts = {l.agentName(), l.title, l.reason, l.source, l.rejectionReason, l.uuid};
    // Credits that are not open get no value and so match neither due-date option. An open credit
    // without a readable due date counts as upcoming, because isOverdue returns false for it.
    if (l.isOpen()) init.extra = isOverdue(l, ctx.today) ? QStringLiteral("overdue") : QStringLiteral("upcoming");
    return makeEntry(l, card(l, ctx), QStringLiteral("loan:") + l.routeId(), std::move(init));
}

TreasuryListToolbarConfig config() {
    TreasuryListToolbarConfig c;
    c.searchHint = QStringLiteral("Agent, libellé, motif…");
    c.statusOptions = {opt("pending", "En attente"), opt("open", "En cours"), opt("closed", "Clôturé"),
                       opt("rejected", "Rejeté")};
    c.categoryLabel = QStringLiteral("Catégorie");
    c.destinationLabel = QStringLiteral("Destination");
    c.extraLabel = QStringLiteral("Échéance");
    c.extraOptions = {opt("overdue", "Échue"), opt("upcoming", "À venir")};
    c.showDates = true;
    c.showAmount = true;
    c.sortOptions = treasuryMovementSortOptions();
    c.itemNoun = QStringLiteral("crédit");
    return c;
}

// Writes the remaining amount as a plain number with a dot and two decimals, without currency or
// grouping: 123405 cents give "1234.05", and no amount gives "0.00".
QString repaymentText(const LoanModel& l) {
    const qint64 cents = l.remainingAmount ? l.remainingAmount->cents() : 0;
    const qint64 whole = cents / 100;
    // The remainder takes the sign of the dividend, so it is made positive before being padded to
    // two digits: -150 cents give -1 and 50, hence "-1.50".
    const qint64 part = std::abs(cents % 100);
    // Between -99 and -1 cents the whole part is 0 and loses the sign, so it is added by hand: -50
    // gives "-0.50".
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 && whole == 0 ? QStringLiteral("-") : QString())
        .arg(whole)
        .arg(part, 2, 10, QLatin1Char('0'));
}

}  // namespace TreasuryLoanRows

// ---- transfers --------------------------------------------------------------------------------

namespace TreasuryTransferRows {

// Seen from the account or register in the context. Inflow is tested first, so a transfer that
// satisfies both tests counts as incoming.
Direction direction(const TreasuryTransferModel& t, const TreasuryRowContext& ctx) {
    if (t.isInflowFor(ctx.accountId, ctx.registerId)) return Direction::in;
    if (t.isOutflowFor(ctx.accountId, ctx.registerId)) return Direction::out;
    return Direction::neither;
}

QString routeText(const TreasuryTransferModel& t) {
    return t.sourceName() + QStringLiteral(" → ") + t.destinationName();
}

// Names the other side: the source of an incoming transfer, the destination of an outgoing one.
// Seen from neither side, it falls through to the whole route.
QString counterpart(const TreasuryTransferModel& t, const TreasuryRowContext& ctx) {
    switch (direction(t, ctx)) {
        case Direction::in:
            return t.sourceName();
        case Direction::out:
            return t.destinationName();
        case Direction::neither:
            break;
    }
    return routeText(t);
}

// Any manager may delete a transfer that is pending or rejected; in any other state only an
// administrator who also manages may.
bool canDelete(const TreasuryTransferModel& t, const TreasuryRoleFlags& f) {
    if (!f.canManage) return false;
    if (t.isPending() || t.isRejected()) return true;
    return f.isAdmin;
}

TreasuryMovementCardData card(const TreasuryTransferModel& t, const TreasuryRowContext& ctx) {
    const Direction dir = direction(t, ctx);
    TreasuryMovementCardData d;
    d.title = dir == Direction::in    ? QStringLiteral("Entrée")
              : dir == Direction::out ? QStringLiteral("Sortie")
                                      : QStringLiteral("Transfert");
    d.categoryText = treasuryTransferTypeLabel(t.type);
    d.detailText = routeText(t);
    d.status = t.status;
    d.amount = t.amount;
    // Written in its own currency, whatever the page's; none known, it is marked so.
    d.currencyLabel = t.currencyLabelAmong(ctx.currencies);
    // The kind has no value for a transfer, so one seen from neither side takes cashOut; its title
    // still says "Transfert".
    d.kind = dir == Direction::in ? TreasuryMovementKind::cashIn : TreasuryMovementKind::cashOut;
    d.note = t.note;
    d.recordedBy = t.registeredByName();
    d.recordedAt = t.createdAt;
    d.confirmedBy = t.validatorName();
    d.confirmedAt = t.confirmationAt();
    // The menu condition that follows is wider than for the other kinds: someone who may validate
    // but not manage also gets it, as long as the transfer is pending.
    d.offerValidation = ctx.flags.canValidate && t.isPending();
    // A transfer is named by its uuid alone: without one no action could reach it.
    d.showActions = t.hasUuid() && (ctx.flags.canManage || (ctx.flags.canValidate && t.isPending()));
    d.canDelete = canDelete(t, ctx.flags);
    return d;
}

TreasuryMovementEntry entry(const TreasuryTransferModel& t, const TreasuryRowContext& ctx) {
    TreasuryListKeys::Init init = baseInit(routeText(t), t.status, t.amount, t.createdAt);
    init.searchParts = {
        treasuryTransferTypeLabel(t.type), t.sourceName(), t.destinationName(), t.note, t.rejectionReason, t.uuid};
    init.category = QStringLiteral("transfert");
    // Must come from the same function, with the same context, as the destination options in
    // config(), so that the chosen option equals the value held by the row.
    init.destination = counterpart(t, ctx);
    const Direction dir = direction(t, ctx);
    // A transfer seen from neither side keeps no direction and so matches neither "in" nor "out".
    if (dir == Direction::in) init.extra = QStringLiteral("in");
    if (dir == Direction::out) init.extra = QStringLiteral("out");
    return makeEntry(t, card(t, ctx), QStringLiteral("tr:") + t.uuid.value_or(QString()), std::move(init));
}

TreasuryListToolbarConfig config(const QList<TreasuryTransferModel>& transfers, const TreasuryRowContext& ctx) {
    TreasuryListToolbarConfig c;
    c.searchHint = QStringLiteral("Caisse, compte, note…");
    c.statusOptions = movementStatusOptions();
    c.categoryLabel = QStringLiteral("Catégorie");
    c.destinationLabel = QStringLiteral("Caisse / compte");
    QList<std::optional<QString>> counterparts;
    counterparts.reserve(transfers.size());
    // From the register "Caisse A", a transfer from "Caisse A" to "Banque B" contributes the
    // option "Banque B". Repeated counterparts are merged by treasuryDistinctOptions.
    for (const TreasuryTransferModel& t : transfers) counterparts << counterpart(t, ctx);
    c.destinationOptions = treasuryDistinctOptions(counterparts);
    c.extraLabel = QStringLiteral("Sens");
    c.extraOptions = {opt("in", "Entrant"), opt("out", "Sortant")};
    c.showDates = true;
    c.showAmount = true;
    c.sortOptions = treasuryMovementSortOptions();
    c.itemNoun = QStringLiteral("transfert");
    return c;
}

}  // namespace TreasuryTransferRows
