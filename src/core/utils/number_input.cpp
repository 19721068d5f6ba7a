/*
 * Turns a typed text into a number, an amount in cents or a string of digits, or else into a
 * French refusal, as a NumericSpec directs. The factories each fill a spec from its defaults; read
 * trims the text and takes one of three paths: digits checked one by one, money parsed by
 * MoneyCents, other kinds parsed by readPlain. The money and plain paths meet again at one set of
 * bound checks, the lower before the upper, and the first refusal ends the read. json turns a
 * result into a request value, and editText turns a double into field text.
 */
#include "core/utils/number_input.h"

#include "core/utils/money_format.h"

#include <cmath>

namespace {

// ASCII digits only: readPlain subtracts u'0' from each accepted character, so a digit of another
// script would give a wrong value.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isMark(QChar c) { return c == u',' || c == u'.'; }

// The bounds and values as the app writes numbers: "1 500", "12,5".
QString shown(double value) { return MoneyFormat::format(value); }

bool isMoney(const NumericSpec& spec) { return spec.kind == NumericKind::amount; }

// "« 1o0 » n'est pas un montant": the text as the user typed it, and what the field holds.
QString unreadable(const NumericSpec& spec, const QString& typed) {
    QString shownText = typed;
    // A text of 24 characters is quoted whole; one of 30 becomes its first 23 and an ellipsis, 24
    // in all.
    if (shownText.size() > 24) shownText = shownText.left(23) + QChar(0x2026);
    const QString quoted = QStringLiteral("« ") + shownText + QStringLiteral(" »");
    switch (spec.kind) {
        case NumericKind::amount:
            return quoted + QStringLiteral(" n'est pas un montant");
        case NumericKind::count:
            return quoted + QStringLiteral(" n'est pas un nombre entier");
        case NumericKind::score:
            return quoted + QStringLiteral(" n'est pas une note");
        case NumericKind::decimal:
            if (spec.decimals == 0) return quoted + QStringLiteral(" n'est pas un nombre entier");
            return quoted + QStringLiteral(" n'est pas un nombre");
        case NumericKind::digits:
            // A code is not quoted back: this kind leaves the switch for the general sentence
            // below.
            break;
    }
    return QStringLiteral("Saisissez uniquement des chiffres");
}

QString tooLarge(const NumericSpec& spec) {
    if (!spec.maxMessage.isEmpty()) return spec.maxMessage;
    if (isMoney(spec)) return QStringLiteral("Montant trop élevé (maximum %1)").arg(shown(spec.max));
    return QStringLiteral("Valeur trop élevée (maximum %1)").arg(shown(spec.max));
}

QString belowMin(const NumericSpec& spec, double value) {
    // The "negative" wording is for specs that bar negatives. With a min of -10, a value of -20
    // gets the "minimum" wording instead.
    if (value < 0 && spec.min >= 0)
        return isMoney(spec) ? QStringLiteral("Le montant ne peut pas être négatif")
                             : QStringLiteral("La valeur ne peut pas être négative");
    if (spec.minExclusive)
        return isMoney(spec) ? QStringLiteral("Le montant doit être supérieur à %1").arg(shown(spec.min))
                             : QStringLiteral("La valeur doit être supérieure à %1").arg(shown(spec.min));
    return isMoney(spec) ? QStringLiteral("Montant trop faible (minimum %1)").arg(shown(spec.min))
                         : QStringLiteral("Valeur trop petite (minimum %1)").arg(shown(spec.min));
}

// A plain decimal: an optional minus sign, digits, one mark and at most `decimals` digits after
// it. Read digit by digit into a scaled integer so that the bounds compare exactly.
struct Plain {
    // Three outcomes: ok with a value; tooLong alone, for a well-formed number with too many
    // digits; neither, for a text that is not such a number.
    bool ok = false;
    bool tooLong = false;
    double value = 0;
};

// With two decimals, "-12,5" loses its sign, has its mark at index 2, gives whole "12" and
// fraction "5", is scaled to 125, divided by 10 and negated to -12.5.
Plain readPlain(QStringView t, int decimals) {
    Plain out;
    bool negative = false;
    if (!t.isEmpty() && t.front() == u'-') {
        negative = true;
        t = t.mid(1);
    }
    qsizetype mark = -1;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (isMark(t[i])) {
            // A second mark ends the read, and so does the first one when no decimals are allowed:
            // "12,0" is not a whole number here.
            if (mark >= 0 || decimals == 0) return out;
            mark = i;
        } else if (!isDigit(t[i])) {
            return out;
        }
    }
    const QStringView whole = mark >= 0 ? t.left(mark) : t;
    const QStringView fraction = mark >= 0 ? t.mid(mark + 1) : QStringView();
    // Catches "-" and "," alone. A missing whole part is fine if a fraction follows: ",5" reads as
    // 0.5.
    if (whole.isEmpty() && fraction.isEmpty()) return out;
    if (mark >= 0 && fraction.isEmpty()) return out;  // "12," is not finished
    // Extra decimals are refused, not rounded: with two allowed, "1.500" is neither 1.5 nor 1500.
    if (fraction.size() > decimals) return out;
    // Leading zeros add nothing to the value, so they do not count towards the digit limit.
    qsizetype lead = 0;
    while (lead < whole.size() && whole[lead] == u'0') ++lead;
    // Fifteen digits stay below 2^53, about 9.007e15, and far inside qint64, so the loops below
    // cannot overflow.
    if (whole.size() - lead + fraction.size() > 15) {  // past what a double holds exactly
        out.tooLong = true;
        return out;
    }
    qint64 scaled = 0;
    for (QChar c : whole) scaled = scaled * 10 + (c.unicode() - u'0');
    for (QChar c : fraction) scaled = scaled * 10 + (c.unicode() - u'0');
    out.value = double(scaled) / std::pow(10.0, double(fraction.size()));
    // "-0" gives -0.0, which does not compare below 0: it passes a min of 0, and json casts it to
    // the integer 0.
    if (negative) out.value = -out.value;
    out.ok = true;
    return out;
}

}  // namespace

NumericSpec NumericSpec::amount(Where where) {
    NumericSpec s;
    // The other factories pass `where` on to here; without it, the default argument would be taken
    // at their call in this file and not at the place that asked for the spec.
    s.origin = where.file_name();
    return s;
}

NumericSpec NumericSpec::positiveAmount(Where where) {
    NumericSpec s = amount(where);
    s.minExclusive = true;
    return s;
}

NumericSpec NumericSpec::signedAmount(Where where) {
    NumericSpec s = amount(where);
    // Fixed once from the current max: a later withMax moves the upper bound only.
    s.min = -s.max;
    return s;
}

// The maximum comes first, the reverse of decimal(), so that the minimum can be left out.
NumericSpec NumericSpec::count(qint64 maximum, qint64 minimum, Where where) {
    NumericSpec s = amount(where);
    s.kind = NumericKind::count;
    s.min = double(minimum);
    s.max = double(maximum);
    s.decimals = 0;
    return s;
}

NumericSpec NumericSpec::score(double maximum, int decimals, Where where) {
    NumericSpec s = amount(where);
    s.kind = NumericKind::score;
    s.max = maximum;
    s.decimals = decimals;
    return s;
}

NumericSpec NumericSpec::decimal(double minimum, double maximum, int decimals, Where where) {
    NumericSpec s = amount(where);
    s.kind = NumericKind::decimal;
    s.min = minimum;
    s.max = maximum;
    s.decimals = decimals;
    return s;
}

NumericSpec NumericSpec::digitCode(int maxLength, Where where) {
    NumericSpec s = amount(where);
    s.kind = NumericKind::digits;
    // read returns before the bound checks for this kind and boundsText looks at maxLength, so min
    // and max play no part.
    s.max = 0;
    s.decimals = 0;
    s.maxLength = maxLength;
    return s;
}

NumericSpec NumericSpec::withMax(double maximum, QString message) const {
    NumericSpec s = *this;
    s.max = maximum;
    // The message goes with the bound: a later withMax without one clears it and brings back the
    // general wording.
    s.maxMessage = std::move(message);
    return s;
}

NumericSpec NumericSpec::withMin(double minimum, bool exclusive) const {
    NumericSpec s = *this;
    s.min = minimum;
    // Overwritten even when left out: positiveAmount().withMin(5) accepts 5 itself.
    s.minExclusive = exclusive;
    return s;
}

QString NumericSpec::kindName() const {
    switch (kind) {
        case NumericKind::amount:
            return QStringLiteral("montant");
        case NumericKind::count:
            return QStringLiteral("nombre entier");
        case NumericKind::score:
            return QStringLiteral("note");
        case NumericKind::decimal:
            return QStringLiteral("nombre");
        case NumericKind::digits:
            break;
    }
    return QStringLiteral("code");
}

QString NumericSpec::boundsText() const {
    if (kind == NumericKind::digits)
        return maxLength > 0 ? QStringLiteral("chiffres, %1 au plus").arg(maxLength) : QStringLiteral("chiffres");
    return (minExclusive ? QStringLiteral("> ") : QString()) + shown(min) + QStringLiteral(" à ") + shown(max);
}

NumberRead NumberInput::read(const NumericSpec& spec, const QString& text) {
    NumberRead r;
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        // Blank is neither an error nor ok(), so a caller that requires a value has to test
        // `empty` itself.
        r.empty = true;
        return r;
    }
    if (spec.kind == NumericKind::digits) {
        // Only the ends were trimmed, so a space inside the code, as in "06 12", is refused.
        for (QChar c : t) {
            if (!isDigit(c)) {
                r.error = unreadable(spec, t);
                r.fault = NumberFault::unreadable;
                return r;
            }
        }
        if (spec.maxLength > 0 && t.size() > spec.maxLength) {
            r.error = QStringLiteral("Au plus %1 chiffres").arg(spec.maxLength);
            r.fault = NumberFault::aboveMax;
            return r;
        }
        // Kept as text, since a number would lose the leading zero of "0612". `value` stays unset
        // for a code.
        r.digits = t;
        return r;
    }
    double value = 0;
    std::optional<MoneyCents> cents;
    if (isMoney(spec)) {
        cents = MoneyCents::parse(t);
        if (!cents) {
            // The cause is recognised by how the French message starts, so this prefix must change
            // together with the wording in MoneyCents; otherwise a too large amount would be
            // reported as unreadable.
            const bool large = MoneyCents::parseError(t).startsWith(QStringLiteral("Montant trop"));
            // A negative amount past the bound is first of all negative.
            if (large && t.startsWith(u'-') && spec.min >= 0) {
                // There is no parsed amount to pass. With min at 0 or more, any negative value
                // selects the same sentence.
                r.error = belowMin(spec, -1);
                r.fault = NumberFault::belowMin;
            } else {
                r.error = large ? tooLarge(spec) : unreadable(spec, t);
                r.fault = large ? NumberFault::aboveMax : NumberFault::unreadable;
            }
            return r;
        }
        // Whole units only when the kind asks for them (a currency without cents).
        if (spec.decimals == 0 && cents->cents() % 100 != 0) {
            // "12,50" is 1250 cents, remainder 50, and stops here; "12,00" leaves no remainder and
            // passes, whereas readPlain refuses any mark at zero decimals.
            r.error = unreadable(spec, t);
            r.fault = NumberFault::unreadable;
            return r;
        }
        value = cents->toDouble();
    } else {
        const Plain plain = readPlain(t, spec.decimals);
        if (!plain.ok) {
            if (plain.tooLong) {
                const bool negative = t.startsWith(u'-');
                // The digits were not converted, so the sign alone decides the side. -1 selects
                // the "negative" wording; -1e300 serves specs with a negative min, whose message
                // names that minimum.
                r.error = negative ? (spec.min >= 0 ? belowMin(spec, -1) : belowMin(spec, -1e300)) : tooLarge(spec);
                r.fault = negative ? NumberFault::belowMin : NumberFault::aboveMax;
                return r;
            }
            r.error = unreadable(spec, t);
            r.fault = NumberFault::unreadable;
            return r;
        }
        value = plain.value;
    }
    // Bounds in cents for money, so that a bound equal to a balance passes exactly.
    const auto below = [&](double bound) {
        if (cents) return cents->cents() < std::llround(bound * 100);
        return value < bound;
    };
    const auto above = [&](double bound) {
        // As a double, 0.29 * 100 is 28.999999999999996. Rounding gives 29, so 29 cents pass a max
        // of 0.29; truncating to 28 would refuse them.
        if (cents) return cents->cents() > std::llround(bound * 100);
        return value > bound;
    };
    const auto atMost = [&](double bound) {
        if (cents) return cents->cents() <= std::llround(bound * 100);
        return value <= bound;
    };
    // With an exclusive min of 0, "0" is not below the bound but is at most equal to it, and the
    // last test refuses it.
    if ((value < 0 && spec.min >= 0) || below(spec.min) || (spec.minExclusive && atMost(spec.min))) {
        r.error = belowMin(spec, value);
        r.fault = NumberFault::belowMin;
        return r;
    }
    if (above(spec.max)) {
        r.error = tooLarge(spec);
        r.fault = NumberFault::aboveMax;
        return r;
    }
    // Set after every check, so a refused text carries no value that a caller could send by
    // mistake.
    r.value = value;
    r.money = cents;
    return r;
}

bool NumberInput::typeable(const NumericSpec& spec, const QString& text) {
    // The text is tested untrimmed, so " 0612" is refused here although read would accept it. An
    // empty code passes, which lets a field be cleared.
    if (spec.kind != NumericKind::digits) return true;
    for (QChar c : text)
        if (!isDigit(c)) return false;
    return spec.maxLength <= 0 || text.size() <= spec.maxLength;
}

std::optional<Json> NumberInput::json(const NumberRead& read) {
    // A code that read well also ends here, as it has no value: its caller takes `digits`.
    if (!read.ok() || !read.value) return std::nullopt;
    if (read.money) {
        const qint64 cents = read.money->cents();
        // 150000 cents go out as the integer 1500, and 1250 cents as 12.5.
        if (cents % 100 == 0) return Json(std::int64_t(cents / 100));
        return Json(read.money->toDouble());
    }
    const double v = *read.value;
    // The limit keeps the cast inside the range where a double holds each integer exactly.
    if (std::trunc(v) == v && std::fabs(v) < 9e15) return Json(std::int64_t(v));
    return Json(v);
}

QString NumberInput::editText(const NumericSpec& spec, double value) {
    if (spec.kind == NumericKind::count || spec.decimals == 0) return QString::number(std::llround(value));
    QString s = QString::number(value, 'f', spec.decimals);
    // Zeros may go only behind a point. With two decimals, 1500 is "1500.00", then "1500." and
    // "1500"; 12.5 is "12.50", then "12.5" and "12,5".
    if (s.contains(u'.')) {
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    s.replace(u'.', u',');
    return s;
}
