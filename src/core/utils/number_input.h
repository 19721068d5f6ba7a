// What a number typed anywhere in the app must be: its kind (an amount of money, a count, a score,
// another decimal measure, or a code made of digits) and its bounds, and the one reader every
// field and grid cell goes through. A text that does not read, or reads out of its bounds, gives
// the French message the screen shows before anything is sent; it never becomes 0.
//
//     const NumberRead r = NumberInput::read(NumericSpec::count(99), QStringLiteral("12x"));
//     // r.error == "Saisissez un nombre entier"
//
// A field keeps every character typed into a number ("1o0" is never turned into 10, nor "-3" into
// 3): `read` names what is not a number of the field's kind ("« 1o0 » n'est pas un montant") and
// the screen sends nothing while it stands. Only a code made of digits (a phone number, a
// verification code) drops what is not a digit as it is typed (`typeable`).
//
// Each spec remembers the source file that made it, so that the test support can tell every
// place that attaches a numeric rule from the fields it reached.
#pragma once

#include "core/utils/money_cents.h"

#include <QString>

#include <optional>
#include "core/utils/source_origin.h"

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
    const char* origin = "";    // the source file that made the spec

    using Where = SourceOrigin::Where;
    // 0 to the money type's bound.
    static NumericSpec amount(Where where = Where::current());
    // Above 0, to the money type's bound.
    static NumericSpec positiveAmount(Where where = Where::current());
    // Either sign (a correction), within the money type's bound.
    static NumericSpec signedAmount(Where where = Where::current());
    static NumericSpec count(qint64 max, qint64 min = 0, Where where = Where::current());
    static NumericSpec score(double max, int decimals = 2, Where where = Where::current());
    static NumericSpec decimal(double min, double max, int decimals, Where where = Where::current());
    static NumericSpec digitCode(int maxLength = 0, Where where = Where::current());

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
    // What a field keeps as it is typed: everything, but for a code its digits only.
    static bool typeable(const NumericSpec& spec, const QString& text);
    // The value as a request body carries it: an integer when whole (5000), else a decimal (12.5);
    // none when the text did not read.
    static std::optional<Json> json(const NumberRead& read);
    // A value in the form a field shows it: "1500", "12,5" (comma), no grouping so that it reads back.
    static QString editText(const NumericSpec& spec, double value);
};
