/*
 * Works out, in whole cents, what one tranche pays each agent of a destination and whether it may
 * be confirmed. compute() reads the typed value as an exact scaled integer, turns it into a share
 * per agent, caps that share to what the agent is still owed, and adds up the totals that decide
 * the message and canConfirm. Nothing is kept between calls, so the same map and texts give the
 * same figures. choice() then packs the accepted figures, and only there does the value become a
 * double.
 */
#include "features/payroll_runs/domain/payroll_tranche.h"

#include "features/payroll_runs/domain/payroll_run_values.h"

#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"

namespace {

using PayrollRunValues::has;
using PayrollRunValues::money;

// Fifteen digits keep `scaled` and pow10(decimals) well inside a qint64, and below the limit up to
// which a double holds whole numbers exactly.
constexpr int kMaxDigits = 15;

qint64 pow10(int n) {
    qint64 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// num / den rounded to the nearest whole number, halves away from zero.
qint64 roundDiv(__int128 num, __int128 den) {
    // The sign is set aside first so that the rounding works on magnitudes: 5 / 2 gives (10 + 2) /
    // 4 = 3, and -5 / 2 gives -3.
    const bool negative = (num < 0) != (den < 0);
    if (num < 0) num = -num;
    if (den < 0) den = -den;
    const __int128 q = (2 * num + den) / (2 * den);
    return qint64(negative ? -q : q);
}

}  // namespace

double PayrollTrancheValue::toDouble() const { return double(scaled) / double(pow10(decimals)); }

std::optional<PayrollTrancheValue> PayrollTrancheValue::read(const QString& text) {
    QString t;
    const QString trimmed = text.trimmed();
    // "1 500,50" becomes "1500.50", which the loop below reads as scaled 150050 with 2 decimals.
    for (const QChar c : trimmed)
        if (!c.isSpace() && c != QChar(0x00A0) && c != QChar(0x202F)) t += c == u',' ? QChar(u'.') : c;
    if (t.isEmpty()) return std::nullopt;
    int i = 0;
    bool negative = false;
    if (t[0] == u'+' || t[0] == u'-') {
        negative = t[0] == u'-';
        ++i;
    }
    qint64 scaled = 0;
    int digits = 0, decimals = 0;
    bool point = false, any = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'.') {
            if (point) return std::nullopt;
            point = true;
            continue;
        }
        if (!c.isDigit()) return std::nullopt;
        any = true;
        // Leading zeros of the whole part use up no digits, but zeros after the point must count:
        // "0,05" gives scaled 5 with 2 decimals.
        if (scaled == 0 && c == u'0' && !point) continue;
        if (++digits > kMaxDigits) return std::nullopt;
        scaled = scaled * 10 + c.digitValue();
        if (point) ++decimals;
    }
    // A lone sign or point holds no digit and is refused, while "0" is a number here and is turned
    // down later by compute().
    if (!any) return std::nullopt;
    return PayrollTrancheValue{negative ? -scaled : scaled, decimals};
}

namespace PayrollTranche {

QString initialMode(const JsonObject& destination) {
    return money(destination, "shortfall") > MoneyCents() ? QStringLiteral("percent") : QStringLiteral("full");
}

NumericSpec valueSpec(const QString& mode) {
    if (mode == QLatin1String("percent")) return NumericSpec::decimal(0, 100, 4).withMin(0, true);
    return NumericSpec::positiveAmount();
}

PayrollTrancheFigures compute(const JsonObject& destination, const QString& mode, const QString& valueText,
                              const QString& motifText, const QString& symbol) {
    PayrollTrancheFigures f;
    f.balanceKnown = has(destination, "available_balance");
    f.available = money(destination, "available_balance");
    // Without a "balance" of its own, the destination shows its available amount as the balance.
    f.balance = has(destination, "balance") ? money(destination, "balance") : f.available;
    f.reserved = money(destination, "reserved_amount");
    f.destinationPaid = money(destination, "paid_amount");

    const bool percent = mode == QLatin1String("percent");
    const bool fixed = mode == QLatin1String("fixed");
    if (percent || fixed) {
        // The text is read twice: this exact value feeds the calculation, while NumberInput
        // supplies the wording of a fault.
        f.value = PayrollTrancheValue::read(valueText);
        const NumberRead read = NumberInput::read(valueSpec(mode), valueText);
        if (!f.value && !valueText.trimmed().isEmpty())
            f.valueError = read.fault == NumberFault::unreadable ? read.error : QStringLiteral("Nombre invalide");
        else if (fixed && read.fault == NumberFault::aboveMax)
            f.valueError = read.error;
        else if (f.value && percent && (f.value->scaled <= 0 || f.value->scaled > 100 * pow10(f.value->decimals)))
            f.valueError = QStringLiteral("Entre 0 (exclu) et 100");
        else if (f.value && fixed && f.value->scaled <= 0)
            f.valueError = QStringLiteral("Doit être > 0");
        f.valueMissing = !f.value;
    }

    for (const JsonObject& agent : JsonRecords::lenientList<JsonObject>(destination, "agents")) {
        PayrollTrancheLine line;
        const QString name = JsonParse::asText(agent, "agent_name").value_or(QString());
        line.agentName = has(agent, "agent_name") ? name : QStringLiteral("Agent");
        // An agent without "due_amount" is taken to be owed "amount".
        line.due = has(agent, "due_amount") ? money(agent, "due_amount") : money(agent, "amount");
        line.paid = money(agent, "paid_amount");
        line.remaining = money(agent, "remaining_amount");
        if (line.remaining <= MoneyCents()) continue;
        qint64 share = 0;
        if (!percent && !fixed) {
            share = line.remaining.cents();
        } else if (f.value && !f.valueError) {
            const qint64 den = pow10(f.value->decimals);
            // The percentage applies to the amount due, not to what remains: 12,5 % of 300.00 is
            // 30000 * 125 / (100 * 10) = 3750 cents. The product is made in 128 bits because a
            // 15-digit value times the cents can pass 64 bits.
            share = percent ? roundDiv(__int128(line.due.cents()) * f.value->scaled, __int128(100) * den)
                            : roundDiv(__int128(f.value->scaled) * 100, den);
        }
        // With 300.00 due and 50.00 left, a share of 50 % (150.00) is cut to 50.00, so
        // remainingAfter cannot go below zero.
        if (share >= line.remaining.cents()) share = line.remaining.cents();
        if (share < 0) share = 0;
        line.amount = MoneyCents::ofCents(share).value_or(MoneyCents());
        f.remainingTotal += line.remaining;
        if (line.amount > MoneyCents()) {
            f.tranche += line.amount;
            ++f.agentsConcerned;
        }
        f.lines << line;
    }
    f.remainingAfter = f.remainingTotal - f.tranche;
    // An unknown balance is left to the server: no shortfall is claimed on the client.
    if (f.balanceKnown && f.tranche > f.available) f.shortfall = f.tranche - f.available;
    f.partial = f.remainingAfter > MoneyCents();
    f.motifMissing = f.partial && motifText.trimmed().isEmpty();
    f.motifFieldError = f.motifMissing && !motifText.isEmpty();

    const bool positive = f.tranche > MoneyCents();
    // The first matching case wins: the typed value comes before the balance, and the balance
    // before the motif.
    if (f.valueMissing)
        f.message =
            percent ? QStringLiteral("Saisissez un pourcentage.") : QStringLiteral("Saisissez un montant par agent.");
    else if (f.valueError)
        f.message = *f.valueError;
    else if (positive && f.shortfall > MoneyCents())
        f.message = QStringLiteral("Solde insuffisant : manque %1.").arg(f.shortfall.inCurrency(symbol));
    else if (positive && f.motifMissing)
        f.message = QStringLiteral("Motif obligatoire pour un paiement partiel.");
    else if (!positive)
        f.message = QStringLiteral("Aucun montant à mettre à disposition.");

    f.canConfirm = positive && f.shortfall <= MoneyCents() && !f.valueError && !f.valueMissing && !f.motifMissing;
    return f;
}

PayrollTrancheChoice choice(const QString& mode, const PayrollTrancheFigures& figures, const QString& motifText) {
    PayrollTrancheChoice c;
    c.mode = mode;
    if (mode != QLatin1String("full") && figures.value) c.value = figures.value->toDouble();
    const QString motif = motifText.trimmed();
    if (!motif.isEmpty()) c.motif = motif;
    return c;
}

}  // namespace PayrollTranche
