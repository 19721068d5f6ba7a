/*
 * Reads the treasury's JSON into models and answers what screens ask of them: the category of a
 * movement, the ends of a transfer, a balance in one currency. The small readers at the top settle
 * missing or badly typed values; a few structural ones (flow sides, points, agents with credit)
 * throw std::invalid_argument instead. Cash-ins, cash-outs and loans go through readMovement,
 * which calls readValidation; a transfer calls readValidation itself. Amounts pass through
 * TreasuryRead::amount, which keeps an unreadable amount apart from an absent one. Categories and
 * transfer ends are derived at each call from the stored texts.
 */
#include "features/treasury/data/models/treasury_models.h"

#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"
#include "core/utils/log.h"
#include "core/utils/record_identity.h"
#include "core/utils/static_text.h"

#include <boost/json.hpp>

#include <stdexcept>

namespace {

// Both the default status in readValidation and a value treasuryStatusIsPending accepts, so a
// record sent without a status counts as pending.
constexpr StaticText kPendingValidation = u"pending_validation";

std::optional<QString> text(const JsonObject& json, std::string_view key) { return JsonParse::asText(json, key); }
// The fallback replaces an absent text only; an empty text that was read stays empty.
QString textOr(const JsonObject& json, std::string_view key, const QString& fallback) {
    return text(json, key).value_or(fallback);
}

// Returns a copy, so the model does not depend on the lifetime of the parsed JSON. A value of
// another type gives nullopt without an error, where sideObject would throw.
std::optional<JsonObject> map(const JsonObject& json, std::string_view key) {
    if (const JsonObject* o = JsonParse::field(json, key).if_object()) return *o;
    return std::nullopt;
}

// Strict on purpose of the flag: 1, "1" and "true" all count as false, as does a missing key.
bool trueOnly(const JsonObject& json, std::string_view key) {
    const Json& v = JsonParse::field(json, key);
    return v.is_bool() && v.get_bool();
}

// The mirror of trueOnly for flags that default to on: a missing key, null, 0 or the text "false"
// all give true, and nothing but a JSON false turns the flag off.
bool trueUnlessFalse(const JsonObject& json, std::string_view key) {
    const Json& v = JsonParse::field(json, key);
    return !(v.is_bool() && !v.get_bool());
}

bool nonEmpty(const std::optional<QString>& s) { return s && !s->isEmpty(); }

std::optional<QString> nonEmptyText(const JsonObject& json, std::string_view key) {
    std::optional<QString> s = text(json, key);
    return nonEmpty(s) ? s : std::nullopt;
}

// The id under `key` when present (even empty), else the uuid of the object under `objectKey`.
std::optional<QString> endId(const std::optional<QString>& id, const std::optional<JsonObject>& object) {
    if (id) return id;
    if (object) return JsonParse::asText(*object, "uuid");
    return std::nullopt;
}

// A missing object and an object without a name both give the fallback; an empty name is returned
// as it is.
QString nameOr(const std::optional<JsonObject>& object, const QString& fallback) {
    if (!object) return fallback;
    return JsonParse::asText(*object, "name").value_or(fallback);
}

QString identityRoute(qint64 id, const std::optional<QString>& uuid) { return RecordIdentity{id, uuid}.routeId(); }

// The uuid stands in only when "id" is null or missing. An "id" of any other kind, text included,
// goes to modelId itself.
qint64 movementId(const JsonObject& json) {
    const Json& id = JsonParse::field(json, "id");
    return JsonParse::modelId(id.is_null() ? JsonParse::field(json, "uuid") : id);
}

// The first entry with exactly this currency id wins, and one without a currency_id never matches.
// No match gives MoneyCents(), whereas a matching entry with an unreadable balance gives nullopt,
// so the two cases stay distinguishable.
TreasuryAmount balanceIn(const QList<JsonObject>& balances, const QString& currencyId) {
    for (const JsonObject& entry : balances)
        if (JsonParse::asText(entry, "currency_id") == currencyId) return TreasuryRead::amount(entry, "balance");
    return MoneyCents();
}

// A symbol that was read is used even when empty; the code is tried only when there is no symbol
// at all. TreasuryTransferModel::currencySymbol differs: it skips blank texts.
QString currencyLabelOf(const std::optional<JsonObject>& currency) {
    if (!currency) return QString();
    if (auto symbol = JsonParse::asText(*currency, "symbol")) return *symbol;
    return JsonParse::asText(*currency, "code").value_or(QString());
}

// Returns a reference into `json` or to `empty`, so both must outlive its use; callers pass a
// function-level static for `empty`. Null or missing means a side without figures, but any other
// non-object is refused.
const JsonObject& sideObject(const JsonObject& json, std::string_view key, const JsonObject& empty) {
    const Json& v = JsonParse::field(json, key);
    if (v.is_null()) return empty;
    if (const JsonObject* o = v.if_object()) return *o;
    throw std::invalid_argument(std::string("Champ \"") + std::string(key) + "\" : objet attendu");
}

}  // namespace

// Normal form for the comparisons below: " Pending Validation " becomes "pending_validation". Each
// inner space becomes one underscore, so a doubled space yields two and no longer matches.
QString treasuryStatusKey(const QString& status) {
    return status.trimmed().toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
}

// This test and the two after it compare the normalised key with fixed texts. A status outside
// those lists, an empty one included, is neither pending, approved nor rejected, so callers need a
// branch for that.
bool treasuryStatusIsPending(const QString& status) {
    const QString k = treasuryStatusKey(status);
    return k == kPendingValidation || k == QLatin1String("pending");
}

bool treasuryStatusIsApproved(const QString& status) {
    const QString k = treasuryStatusKey(status);
    return k == QLatin1String("approved") || k == QLatin1String("completed");
}

bool treasuryStatusIsRejected(const QString& status) { return treasuryStatusKey(status) == QLatin1String("rejected"); }

// An actor sent as a bare id or name is dropped, not wrapped in an object.
std::optional<JsonObject> treasuryActorMap(const Json& value) {
    if (const JsonObject* o = value.if_object()) return *o;
    return std::nullopt;
}

// A blank name is reported as no name, so the caller can choose its own fallback instead of
// showing an empty space.
std::optional<QString> treasuryActorName(const std::optional<JsonObject>& actor) {
    if (!actor) return std::nullopt;
    const std::optional<QString> name = JsonParse::asText(*actor, "name");
    if (!name) return std::nullopt;
    const QString trimmed = name->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// Three outcomes: null or missing gives MoneyCents(), a readable value gives its amount, and
// anything else gives nullopt after a warning. One bad amount therefore does not make the whole
// record or list fail.
TreasuryAmount TreasuryRead::amount(const JsonObject& json, std::string_view key) {
    const Json& v = JsonParse::field(json, key);
    if (v.is_null()) return MoneyCents();
    std::optional<MoneyCents> read = MoneyCents::fromJson(v);
    // A string_view need not end in a zero byte, so its size is passed along with the pointer.
    if (!read) Log::warning(QStringLiteral("[Treasury] Montant illisible sous « %1 » : %2")
                                .arg(QString::fromUtf8(key.data(), qsizetype(key.size())), JsonText::toString(v)));
    return read;
}

// The dash marks an unreadable amount, so it is not mistaken for a real figure; an absent one was
// already read as MoneyCents() and prints as an amount.
QString TreasuryRead::amountText(const TreasuryAmount& amount, const std::optional<QString>& currencyLabel) {
    if (!amount) return QStringLiteral("—");
    return amount->inCurrency(currencyLabel);
}

// Shared by movements and transfers. Apart from the status, the fields stay nullopt when absent,
// as "validated_at" may be on a record that still waits.
void TreasuryValidation::readValidation(const JsonObject& json) {
    status = textOr(json, "status", kPendingValidation);
    validatedAt = text(json, "validated_at");
    rejectionReason = text(json, "rejection_reason");
    createdAt = text(json, "created_at");
    creator = treasuryActorMap(JsonParse::field(json, "creator"));
    validator = treasuryActorMap(JsonParse::field(json, "validator"));
}

// Fills the fields common to the three movement kinds. Each fromJson calls it first and then reads
// its own keys from the same object.
void TreasuryMovement::readMovement(const JsonObject& json) {
    id = movementId(json);
    uuid = JsonParse::uuid(json);
    title = textOr(json, "title", QString());
    reason = text(json, "reason");
    amount = TreasuryRead::amount(json, "amount");
    readValidation(json);
}

QString TreasuryMovement::routeId() const { return identityRoute(id, uuid); }

// --- CashInModel ---

CashInModel CashInModel::fromJson(const JsonObject& json) {
    CashInModel m;
    m.readMovement(json);
    m.source = text(json, "source");
    m.entryType = textOr(json, "entry_type", QStringLiteral("other"));
    return m;
}

// Case-sensitive and anchored at the start: the prefix written anywhere else in the source does
// not count.
bool CashInModel::isLoanRepayment() const { return source && source->startsWith(QLatin1String("loan_repayment:")); }

std::optional<QString> CashInModel::loanRepaymentLoanId() const {
    if (!isLoanRepayment()) return std::nullopt;
    // 15 is the length of "loan_repayment:" and must follow any change of that prefix.
    // "loan_repayment:42" gives "42"; the prefix alone gives an empty text, not nullopt.
    return source->mid(15);
}

// The order decides, and the first match wins: a source "loan_repayment:42" with the title
// "Transfert" is "credit", not "transfert". The declared entry type is tried before the words in
// title and source, which catch transfers recorded under another type, such as "other" with the
// title "Transfert vers caisse".
QString CashInModel::inCategory() const {
    if (isLoanRepayment()) return QStringLiteral("credit");
    if (isStudentPayment()) return QStringLiteral("eleve");
    const QString type = entryType.toLower().trimmed();
    if (type == QLatin1String("transfer") || type == QLatin1String("transfert")) return QStringLiteral("transfert");
    if (title.contains(QLatin1String("transfert"), Qt::CaseInsensitive)) return QStringLiteral("transfert");
    // "transfer" is also the start of "transfert", so this one search covers both spellings.
    if (source.value_or(QString()).contains(QLatin1String("transfer"), Qt::CaseInsensitive))
        return QStringLiteral("transfert");
    return QStringLiteral("entree");
}

// Any key not named here ends in the last label, so a category added to inCategory needs its line
// here too.
QString CashInModel::inCategoryLabel() const {
    const QString c = inCategory();
    if (c == QLatin1String("transfert")) return QStringLiteral("Transfert");
    if (c == QLatin1String("credit")) return QStringLiteral("Remboursement crédit");
    if (c == QLatin1String("eleve")) return QStringLiteral("Paiement élève");
    return QStringLiteral("Entrée caisse");
}

// --- CashOutModel ---

CashOutModel CashOutModel::fromJson(const JsonObject& json) {
    CashOutModel m;
    m.readMovement(json);
    m.exitType = textOr(json, "exit_type", QStringLiteral("cash_out"));
    m.beneficiary = text(json, "beneficiary");
    m.loanId = text(json, "loan_id");
    m.employeeAdvanceId = text(json, "employee_advance_id");
    m.employeeLoanId = text(json, "employee_loan_id");
    m.payrollId = text(json, "payroll_id");
    m.payrollPeriodId = text(json, "payroll_period_id");
    m.agentMatricule = text(json, "agent_matricule");
    m.payrollPeriodName = text(json, "payroll_period_name");
    // Relies on payrollId having been read above. A payroll id alone marks the withdrawal, even
    // when the server's flag is false or missing.
    m.isPayrollWithdrawal = trueOnly(json, "is_payroll_withdrawal") || nonEmpty(m.payrollId);
    m.isPayrollTranche = trueOnly(json, "is_payroll_tranche");
    // An empty account id is turned into nullopt here, while the other ids keep an empty text and
    // are tested with nonEmpty where they are used.
    m.treasuryAccountId = nonEmptyText(json, "treasury_account_id");
    m.sourceLabel = text(json, "source_label");
    m.destinationLabel = text(json, "destination_label");
    return m;
}

// Wider than the isPayrollWithdrawal flag: a cash-out that has just a payroll_period_id is payroll
// here although the flag stays false.
bool CashOutModel::isPayrollOut() const {
    return isPayrollWithdrawal || nonEmpty(payrollId) || nonEmpty(payrollPeriodId);
}
bool CashOutModel::isLoanLinked() const { return nonEmpty(loanId); }
bool CashOutModel::isTreasuryAccountSource() const { return nonEmpty(treasuryAccountId); }

// Goes from the firmest evidence to the weakest: linked ids, then the exit type, then words in the
// title. A cash-out with both an employee_loan_id and a payroll_id is therefore "pret", not
// "paie", and a title cannot override an id.
QString CashOutModel::outCategory() const {
    if (nonEmpty(employeeAdvanceId)) return QStringLiteral("avance");
    if (nonEmpty(employeeLoanId)) return QStringLiteral("pret");
    if (nonEmpty(loanId)) return QStringLiteral("credit");
    if (isPayrollOut()) return QStringLiteral("paie");
    const QString type = exitType.toLower().trimmed();
    if (type == QLatin1String("transfer") || type == QLatin1String("transfert")) return QStringLiteral("transfert");
    const QString t = title.toLower();
    // The space after "avance" matters: "Avance mars" matches, "Avancement travaux" does not.
    if (t.contains(QStringLiteral("avance sur salaire")) || t.startsWith(QLatin1String("avance ")))
        return QStringLiteral("avance");
    // Lowercasing keeps accents, so both spellings are tested. The accented text is a
    // QStringLiteral because QLatin1String would read its UTF-8 bytes as separate characters.
    if (t.contains(QStringLiteral("prêt agent")) || t.contains(QLatin1String("pret agent"))) return QStringLiteral("pret");
    // Tested at the start only, unlike the loan words above: with no linked id and the default
    // exit type, "Remboursement crédit agent" falls through to "autre".
    if (t.startsWith(QStringLiteral("crédit agent")) || t.startsWith(QLatin1String("credit agent")))
        return QStringLiteral("credit");
    if (t.contains(QLatin1String("transfert"))) return QStringLiteral("transfert");
    return QStringLiteral("autre");
}

// The last return serves "autre" and any key without a line of its own, so keep it in step with
// outCategory.
QString CashOutModel::outCategoryLabel() const {
    const QString c = outCategory();
    if (c == QLatin1String("avance")) return QStringLiteral("Avance salaire");
    if (c == QLatin1String("pret")) return QStringLiteral("Prêt");
    if (c == QLatin1String("credit")) return QStringLiteral("Crédit");
    if (c == QLatin1String("paie")) return QStringLiteral("Paie");
    if (c == QLatin1String("transfert")) return QStringLiteral("Transfert");
    return QStringLiteral("Autre");
}

// --- LoanModel ---

LoanModel LoanModel::fromJson(const JsonObject& json) {
    LoanModel m;
    m.readMovement(json);
    // A missing remaining_amount reads as MoneyCents(), not as the full amount of the loan.
    m.remainingAmount = TreasuryRead::amount(json, "remaining_amount");
    m.repaymentDate = text(json, "repayment_date");
    m.source = text(json, "source");
    m.userId = text(json, "user_id");
    m.agent = map(json, "agent");
    return m;
}

// A loan without an agent object and an agent without a name look the same to the caller.
QString LoanModel::agentName() const {
    if (!agent) return QStringLiteral("Agent");
    return JsonParse::asText(*agent, "name").value_or(QStringLiteral("Agent"));
}

// --- TreasuryTransferModel ---

TreasuryTransferModel TreasuryTransferModel::fromJson(const JsonObject& json) {
    TreasuryTransferModel m;
    m.uuid = text(json, "uuid");
    // The type decides which of the ids and objects below count as source and destination, so this
    // default also fixes the direction of a transfer sent without one.
    m.type = textOr(json, "type", QStringLiteral("caisse_to_compte"));
    m.amount = TreasuryRead::amount(json, "amount");
    m.note = text(json, "note");
    m.transferredAt = text(json, "transferred_at");
    // This id has two roles: the source for "caisse_to_compte" and "caisse_to_caisse", the
    // destination for "compte_to_caisse". treasury_account_id is a destination whenever it is
    // used. Read the ends through the methods below rather than from these fields.
    m.cashRegisterId = text(json, "cash_register_id");
    m.toCashRegisterId = text(json, "to_cash_register_id");
    m.treasuryAccountId = text(json, "treasury_account_id");
    m.fromTreasuryAccountId = text(json, "from_treasury_account_id");
    m.cashRegister = map(json, "cash_register");
    m.toCashRegister = map(json, "to_cash_register");
    m.treasuryAccount = map(json, "treasury_account");
    m.fromTreasuryAccount = map(json, "from_treasury_account");
    m.currency = map(json, "currency");
    m.currencyId = text(json, "currency_id");
    m.readValidation(json);
    return m;
}

std::optional<QString> TreasuryTransferModel::currencyUuid() const {
    // A blank uuid in the nested object is skipped instead of returned, so currency_id still gets
    // its turn.
    if (currency)
        if (const std::optional<QString> uuid = text(*currency, "uuid"); uuid && !uuid->trimmed().isEmpty())
            return uuid->trimmed();
    // A bare numeric id cannot be compared with the page's currency uuid: counted as unknown.
    if (currencyId && JsonParse::isUuid(currencyId->trimmed())) return currencyId->trimmed();
    return std::nullopt;
}

std::optional<QString> TreasuryTransferModel::currencySymbol() const {
    if (!currency) return std::nullopt;
    // The symbol comes first, but a blank one does not hide the code: {"symbol": " ", "code":
    // "USD"} gives "USD".
    for (const char* key : {"symbol", "code"})
        if (const std::optional<QString> s = text(*currency, key); s && !s->trimmed().isEmpty()) return s->trimmed();
    return std::nullopt;
}

// The transfer's own symbol or code wins; the given list is searched by uuid only when it has
// none. The match is exact, and an entry with a blank label is passed over while the search goes
// on.
std::optional<QString> TreasuryTransferModel::currencyLabelAmong(const QList<CurrencyLabelEntry>& currencies) const {
    if (const std::optional<QString> own = currencySymbol()) return own;
    if (const std::optional<QString> id = currencyUuid())
        for (const CurrencyLabelEntry& c : currencies)
            if (c.uuid == *id && !c.label.trimmed().isEmpty()) return c.label.trimmed();
    return std::nullopt;
}

// The four end methods divide the types between them: each known type has one source and one
// destination. A type outside the four gets nullopt from all of them, and so is neither an inflow
// nor an outflow for any register or account.
std::optional<QString> TreasuryTransferModel::sourceRegisterId() const {
    if (type == QLatin1String("caisse_to_compte") || type == QLatin1String("caisse_to_caisse"))
        return endId(cashRegisterId, cashRegister);
    return std::nullopt;
}

std::optional<QString> TreasuryTransferModel::sourceAccountId() const {
    if (type == QLatin1String("compte_to_compte") || type == QLatin1String("compte_to_caisse"))
        return endId(fromTreasuryAccountId, fromTreasuryAccount);
    return std::nullopt;
}

// In "compte_to_caisse" the receiving register is under cash_register_id; to_cash_register_id is
// used only between two registers, where cash_register_id is already the source.
std::optional<QString> TreasuryTransferModel::destRegisterId() const {
    if (type == QLatin1String("caisse_to_caisse")) return endId(toCashRegisterId, toCashRegister);
    if (type == QLatin1String("compte_to_caisse")) return endId(cashRegisterId, cashRegister);
    return std::nullopt;
}

std::optional<QString> TreasuryTransferModel::destAccountId() const {
    if (type == QLatin1String("caisse_to_compte") || type == QLatin1String("compte_to_compte"))
        return endId(treasuryAccountId, treasuryAccount);
    return std::nullopt;
}

// The register takes precedence: when both ids are given the account is ignored, and with neither
// the answer is false. For a "caisse_to_caisse" from R1 to R2, this is true for register R1 and
// isInflowFor is true for R2.
bool TreasuryTransferModel::isOutflowFor(const std::optional<QString>& accountId,
                                         const std::optional<QString>& registerId) const {
    if (nonEmpty(registerId)) return sourceRegisterId() == registerId;
    if (nonEmpty(accountId)) return sourceAccountId() == accountId;
    return false;
}

// Same precedence as isOutflowFor. It is not its negation: for a register or account that is no
// end of the transfer, both are false.
bool TreasuryTransferModel::isInflowFor(const std::optional<QString>& accountId,
                                        const std::optional<QString>& registerId) const {
    if (nonEmpty(registerId)) return destRegisterId() == registerId;
    if (nonEmpty(accountId)) return destAccountId() == accountId;
    return false;
}

// Names the end itself, so an unknown type is shown as coming from a register here and going to an
// account in destinationName, in line with treasuryTransferTypeLabel.
QString TreasuryTransferModel::sourceName() const {
    if (type == QLatin1String("compte_to_caisse") || type == QLatin1String("compte_to_compte"))
        return nameOr(fromTreasuryAccount, QStringLiteral("Compte"));
    return nameOr(cashRegister, QStringLiteral("Caisse"));
}

QString TreasuryTransferModel::destinationName() const {
    if (type == QLatin1String("caisse_to_caisse")) return nameOr(toCashRegister, QStringLiteral("Caisse"));
    if (type == QLatin1String("compte_to_caisse")) return nameOr(cashRegister, QStringLiteral("Caisse"));
    return nameOr(treasuryAccount, QStringLiteral("Compte"));
}

// An empty validated_at counts as absent. The result can still be nullopt when the transfer has
// neither date.
std::optional<QString> TreasuryTransferModel::confirmationAt() const {
    if (nonEmpty(validatedAt)) return validatedAt;
    return transferredAt;
}

QString treasuryTransferTypeLabel(const QString& type) {
    if (type == QLatin1String("compte_to_caisse")) return QStringLiteral("Compte → Caisse");
    if (type == QLatin1String("caisse_to_caisse")) return QStringLiteral("Caisse → Caisse");
    if (type == QLatin1String("compte_to_compte")) return QStringLiteral("Compte → Compte");
    // The wire's default direction: a type the app does not know reads as it.
    return QStringLiteral("Caisse → Compte");
}

// --- Registers and accounts ---

CashRegisterModel CashRegisterModel::fromJson(const JsonObject& json) {
    CashRegisterModel m;
    m.uuid = text(json, "uuid");
    m.code = textOr(json, "code", QString());
    m.name = textOr(json, "name", QString());
    // The defaults differ: a register is active unless told otherwise, but receives student
    // payments or is primary only on an explicit true.
    m.isActive = trueUnlessFalse(json, "is_active");
    m.receivesStudentPayments = trueOnly(json, "receives_student_payments");
    m.isPrimary = trueOnly(json, "is_primary");
    m.balances = JsonRecords::lenientList<JsonObject>(json, "balances");
    return m;
}

// Without a currency there is no single figure to give, since a register holds its balances per
// currency only, and the result is MoneyCents().
TreasuryAmount CashRegisterModel::balanceForCurrency(const std::optional<QString>& currencyId) const {
    if (!nonEmpty(currencyId)) return MoneyCents();
    return balanceIn(balances, *currencyId);
}

TreasuryAccountModel TreasuryAccountModel::fromJson(const JsonObject& json) {
    TreasuryAccountModel m;
    m.uuid = text(json, "uuid");
    m.type = textOr(json, "type", QStringLiteral("bank"));
    m.name = textOr(json, "name", QString());
    m.provider = text(json, "provider");
    m.accountNumber = text(json, "account_number");
    m.isActive = trueUnlessFalse(json, "is_active");
    m.balance = TreasuryRead::amount(json, "balance");
    m.balances = JsonRecords::lenientList<JsonObject>(json, "balances");
    m.currency = map(json, "currency");
    return m;
}

// Without a currency the account's own `balance` is the answer. With one, the list alone decides:
// a currency missing from it gives MoneyCents(), not `balance`.
TreasuryAmount TreasuryAccountModel::balanceForCurrency(const std::optional<QString>& currencyId) const {
    if (!nonEmpty(currencyId)) return balance;
    return balanceIn(balances, *currencyId);
}

QString TreasuryAccountModel::currencyLabel() const { return currencyLabelOf(currency); }

// --- Dashboard ---

PendingValidationsSummary PendingValidationsSummary::fromJson(const JsonObject& json) {
    PendingValidationsSummary s;
    // A count that is missing or not an integer is taken as 0, so these three never make the
    // dashboard fail.
    s.cashIns = JsonParse::asIntOr(JsonParse::field(json, "cash_ins"), 0);
    s.cashOuts = JsonParse::asIntOr(JsonParse::field(json, "cash_outs"), 0);
    s.loans = JsonParse::asIntOr(JsonParse::field(json, "loans"), 0);
    return s;
}

AgentCreditSummary AgentCreditSummary::fromJson(const JsonObject& json) {
    AgentCreditSummary s;
    s.agentName = textOr(json, "agent_name", QStringLiteral("Agent"));
    s.totalRemaining = TreasuryRead::amount(json, "total_remaining");
    s.loansCount = JsonParse::asIntOr(JsonParse::field(json, "loans_count"), 0);
    s.nextRepaymentDate = text(json, "next_repayment_date");
    return s;
}

FinancialDashboardModel FinancialDashboardModel::fromJson(const JsonObject& json) {
    FinancialDashboardModel m;
    m.currency = map(json, "currency");
    // Each figure is read on its own: an unreadable one becomes nullopt and leaves the others
    // usable. No total is recomputed from its parts.
    m.cashBalance = TreasuryRead::amount(json, "cash_balance");
    m.totalCashIn = TreasuryRead::amount(json, "total_cash_in");
    m.totalCashOut = TreasuryRead::amount(json, "total_cash_out");
    m.totalStudentPayments = TreasuryRead::amount(json, "total_student_payments");
    m.totalOtherCashIn = TreasuryRead::amount(json, "total_other_cash_in");
    m.creditsOutstanding = TreasuryRead::amount(json, "credits_outstanding");
    // Anything but an object leaves the summary at its initial value, whereas a wrong type for the
    // agents list below is an error.
    if (const JsonObject* p = JsonParse::field(json, "pending_validations").if_object())
        m.pendingValidations = PendingValidationsSummary::fromJson(*p);
    const Json& agents = JsonParse::field(json, "agents_with_credit");
    // Null or missing leaves the list empty; a value of another type throws, so that a malformed
    // answer is not shown as "no credit".
    if (!agents.is_null()) {
        const JsonArray* list = agents.if_array();
        if (!list) throw std::invalid_argument("Champ \"agents_with_credit\" : liste attendue");
        m.agentsWithCredit = JsonRecords::strictList<AgentCreditSummary>(*list, "agents_with_credit");
    }
    return m;
}

QString FinancialDashboardModel::currencySymbol() const { return currencyLabelOf(currency); }

// --- Cash flow ---

TreasuryFlowSideModel TreasuryFlowSideModel::inflows(const JsonObject& json) {
    // One struct serves both directions. This reader and outflows each fill their own fields plus
    // `total`, and the fields of the other direction keep their initial values.
    TreasuryFlowSideModel s;
    s.studentPayments = TreasuryRead::amount(json, "student_payments");
    s.otherCashIn = TreasuryRead::amount(json, "other_cash_in");
    s.loanRepayments = TreasuryRead::amount(json, "loan_repayments");
    s.total = TreasuryRead::amount(json, "total");
    return s;
}

TreasuryFlowSideModel TreasuryFlowSideModel::outflows(const JsonObject& json) {
    TreasuryFlowSideModel s;
    s.cashOut = TreasuryRead::amount(json, "cash_out");
    s.loanDisbursements = TreasuryRead::amount(json, "loan_disbursements");
    s.total = TreasuryRead::amount(json, "total");
    return s;
}

TreasuryCashFlowPointModel TreasuryCashFlowPointModel::fromJson(const JsonObject& json) {
    // Static because sideObject may return a reference to it. Reading amounts from it gives
    // MoneyCents() for each, which is how a point without one side is represented.
    static const JsonObject empty;
    TreasuryCashFlowPointModel p;
    p.label = textOr(json, "label", QString());
    p.inflows = TreasuryFlowSideModel::inflows(sideObject(json, "inflows", empty));
    p.outflows = TreasuryFlowSideModel::outflows(sideObject(json, "outflows", empty));
    return p;
}

TreasuryCashFlowModel TreasuryCashFlowModel::fromJson(const JsonObject& json) {
    static const JsonObject empty;
    TreasuryCashFlowModel m;
    m.from = text(json, "from");
    m.to = text(json, "to");
    const Json& points = JsonParse::field(json, "points");
    // Same rule as the agents list: absent means no points, another type throws.
    if (!points.is_null()) {
        const JsonArray* list = points.if_array();
        if (!list) throw std::invalid_argument("Champ \"points\" : liste attendue");
        m.points = JsonRecords::strictList<TreasuryCashFlowPointModel>(*list, "points");
    }
    // A missing or non-object "totals" is read as empty and gives MoneyCents() throughout. Inside
    // a real "totals" object the sides are checked, and a side that is neither an object nor null
    // throws.
    const JsonObject* totals = JsonParse::field(json, "totals").if_object();
    const JsonObject& t = totals ? *totals : empty;
    m.inflows = TreasuryFlowSideModel::inflows(sideObject(t, "inflows", empty));
    m.outflows = TreasuryFlowSideModel::outflows(sideObject(t, "outflows", empty));
    // Taken as the server sends it, not computed from the two totals, so it can be unreadable
    // while they are fine.
    m.net = TreasuryRead::amount(t, "net");
    return m;
}
