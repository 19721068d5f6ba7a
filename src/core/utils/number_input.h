// What a number typed anywhere in the app must be: its kind (an amount of money, a count, a score,
// another decimal measure, or a code made of digits) and its bounds, and the one reader every
// field and grid cell goes through. A text that does not read, or reads out of its bounds, gives
// the French message the screen shows before anything is sent; it never becomes 0.
//
//     const NumberRead r = NumberInput::read(NumericSpec::count(99), QStringLiteral("12x"));
//     // r.error == "Saisissez un nombre entier"
//
// `typeable` is what a field accepts as it is typed: what no number holds (letters, symbols) is
// refused at the keystroke; digits, signs, marks and blanks are kept as typed, so that nothing
// changes meaning unseen ("1,5" never turns into "15"), and a sign, a decimal or a value the kind
// does not take is refused by `read`, with its message.
#pragma once

#include "core/utils/money_cents.h"

#include <QString>

#include <optional>

enum class NumericKind {
    amount,   // money: French groups ("1 500"), comma or point, two decimals at most
    count,    // a whole number
    score,    // a mark, a maximum of points
    decimal,  // another measure: hours, a percentage, a coordinate
    digits,   // a code made of digits (a phone number, a verification code): no value, no bounds
};

struct NumericSpec {
    NumericKind kind = NumericKind::amount;
    double min = 0;             // inclusive, unless minExclusive
    double max = double(MoneyCents::kMaxAbsCents / 100);
    bool minExclusive = false;  // "greater than min" (a payment of 0 is no payment)
    int decimals = 2;           // digits after the decimal mark (0: whole numbers)
    int maxLength = 0;          // digits kind: the most digits (0: any)
    QString maxMessage;         // replaces "… trop élevé (maximum X)" where the bound has a name

    // 0 to the money type's bound.
    static NumericSpec amount();
    // Above 0, to the money type's bound.
    static NumericSpec positiveAmount();
    // Either sign (a correction), within the money type's bound.
    static NumericSpec signedAmount();
    static NumericSpec count(qint64 max, qint64 min = 0);
    static NumericSpec score(double max, int decimals = 2);
    static NumericSpec decimal(double min, double max, int decimals);
    static NumericSpec digitCode(int maxLength = 0);

    // The same with another upper bound (and its own message, "Le montant dépasse le reste dû").
    NumericSpec withMax(double maximum, QString message = {}) const;
    NumericSpec withMin(double minimum, bool exclusive = false) const;

    bool allowsNegative() const { return min < 0; }
    // "montant", "nombre entier", "note", "nombre", "code": what the audit lists.
    QString kindName() const;
    // "0 à 100 000 000 000", "1 à 99", "> 0 à 150": the bounds as the audit lists them.
    QString boundsText() const;
};

// Why a text is refused, for a screen that keeps its own words for one of them.
enum class NumberFault { none, unreadable, belowMin, aboveMax };

struct NumberRead {
    bool empty = false;                // nothing typed (blanks only): no value, no error
    NumberFault fault = NumberFault::none;
    std::optional<double> value;       // the value when it reads within the bounds
    std::optional<MoneyCents> money;   // the same in cents, for an amount
    QString digits;                    // the digits of a code
    QString error;                     // the French message when the text is refused

    bool ok() const { return error.isEmpty() && !empty; }
};

class NumberInput {
public:
    NumberInput() = delete;

    static NumberRead read(const NumericSpec& spec, const QString& text);
    // The message for `text` (empty when it reads, or when nothing is typed).
    static QString error(const NumericSpec& spec, const QString& text) { return read(spec, text).error; }
    // What a field lets the user type: false for what no number holds (a code: digits only).
    static bool typeable(const NumericSpec& spec, const QString& text);
    // The value as a request body carries it: an integer when whole (5000), else a decimal (12.5);
    // none when the text did not read.
    static std::optional<Json> json(const NumberRead& read);
    // A value in the form a field shows it: "1500", "12,5" (comma), no grouping so that it reads back.
    static QString editText(const NumericSpec& spec, double value);
};
