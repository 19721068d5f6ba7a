// The figures of a tranche made available to one payment destination: every agent still owed
// something, the share of this tranche (in full, a percentage of the amount due or a fixed amount
// per agent, capped to what remains), the totals against the destination's balance, the message
// under the total and whether the cashier may confirm. All in whole cents; recomputed on every
// keystroke, so it only reads the destination map and the two fields.
#pragma once

#include "core/utils/json.h"
#include "core/utils/money_cents.h"
#include "core/utils/number_input.h"

#include <QList>
#include <QString>

#include <optional>

// What the cashier chose, handed to the screen that sends the confirmation.
struct PayrollTrancheChoice {
    QString mode;                  // "full", "percent" or "fixed"
    std::optional<double> value;   // none in mode "full"
    std::optional<QString> motif;  // trimmed, none when empty
};

struct PayrollTrancheLine {
    QString agentName;
    MoneyCents due, paid, remaining, amount;
};

// A decimal typed in the value field: blanks of any kind removed, "," read as ".".
// `scaled` / 10^`decimals` is the number.
struct PayrollTrancheValue {
    qint64 scaled = 0;
    int decimals = 0;
    double toDouble() const;
    static std::optional<PayrollTrancheValue> read(const QString& text);
};

struct PayrollTrancheFigures {
    QList<PayrollTrancheLine> lines;
    MoneyCents tranche, remainingTotal, remainingAfter, shortfall;
    bool balanceKnown = false;
    MoneyCents balance, available, reserved, destinationPaid;
    int agentsConcerned = 0;
    std::optional<PayrollTrancheValue> value;
    std::optional<QString> valueError;
    bool valueMissing = false;
    bool partial = false;
    bool motifMissing = false;
    // "Motif obligatoire" under a field holding only blanks.
    bool motifFieldError = false;
    QString message;          // empty: none
    bool canConfirm = false;  // the page adds "not busy"
};

namespace PayrollTranche {

// What the value field takes in each mode: a share of the amount due (above 0, 100 % at most) or
// an amount per agent (above 0, within the money type's bound).
NumericSpec valueSpec(const QString& mode);

PayrollTrancheFigures compute(const JsonObject& destination, const QString& mode, const QString& valueText,
                              const QString& motifText, const QString& symbol);
// The mode a page opens in: "percent" when the destination's "shortfall" is above 0, else "full".
QString initialMode(const JsonObject& destination);
PayrollTrancheChoice choice(const QString& mode, const PayrollTrancheFigures& figures, const QString& motifText);

}  // namespace PayrollTranche
