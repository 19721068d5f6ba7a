/*
 * Writes amounts in the app's French form, attaches currencies to them and reads typed amounts
 * back. format() settles the digits on the absolute value, then adds sign, grouping and comma;
 * withSymbol() and inCurrency() build on it and differ in what a blank currency gives. The parser
 * here is separate from MoneyCents::parse() and stricter on decimals, but shares its upper bound.
 */
#include "core/utils/money_format.h"

#include "core/utils/money_cents.h"

#include <QStringList>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// `value` (non-negative) with exactly two decimals, a tie going up as decimal arithmetic would:
// printf rounds ties of the binary value to even (12.125 -> "12.12"), so round the exact
// expansion by hand.
std::string twoDecimals(double value) {
    // Room for the largest double: 309 integer digits, the point and 60 decimals.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.60f", value);
    std::string s(buf);
    const size_t dot = s.find('.');
    // The third decimal alone decides: 12.125 has a 5 there and gives "12.13".
    const bool up = s[dot + 3] >= '5';
    s.resize(dot + 3);
    if (up) {
        // Carries the increment leftwards over the point: 9.996 is cut to "9.99", turns into
        // "0.00", and the missing leading 1 is inserted after the loop.
        int i = int(s.size()) - 1;
        for (; i >= 0; --i) {
            if (s[size_t(i)] == '.') continue;
            if (s[size_t(i)] == '9') {
                s[size_t(i)] = '0';
            } else {
                ++s[size_t(i)];
                break;
            }
        }
        if (i < 0) s.insert(s.begin(), '1');
    }
    return s;
}

std::string grouped(const std::string& digits) {
    if (digits.size() < 4) return digits;
    std::string out;
    // The first group takes what is left over from the threes: "1234567" has 7 digits, so 1 comes
    // first, then "234" and "567".
    const size_t first = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out.append(digits, 0, first);
    for (size_t i = first; i < digits.size(); i += 3) {
        out.push_back(' ');
        out.append(digits, i, 3);
    }
    return out;
}

}  // namespace

QString MoneyFormat::format(double amount) {
    if (!std::isfinite(amount)) amount = 0;  // nothing sensible to show for NaN or infinity
    const double value = std::fabs(amount);
    std::string integer;
    std::string fraction;
    const double whole = std::round(value);  // half away from zero
    // Absorbs the binary residue of computed amounts: 2.9999999999 shows as "3".
    if (std::fabs(value - whole) <= 1e-9) {
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.0f", whole);
        integer = buf;
    } else {
        std::string s = twoDecimals(value);
        // "12.50" becomes "12.5"; "10.00" loses both zeros, then its point, and is left as "10".
        for (int i = 0; i < 2 && s.back() == '0'; ++i) s.pop_back();
        if (s.back() == '.') s.pop_back();
        const size_t dot = s.find('.');
        integer = s.substr(0, dot);
        if (dot != std::string::npos) fraction = s.substr(dot + 1);
    }
    // An amount that rounds to zero shows no sign ("-0" would read as a debt of nothing).
    const bool negative = amount < 0 && !(integer == "0" && fraction.empty());
    std::string out;
    if (negative) out.push_back('-');
    out += grouped(integer);
    if (!fraction.empty()) {
        out.push_back(',');
        out += fraction;
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

QString MoneyFormat::withSymbol(double amount, const std::optional<QString>& symbol) {
    const QString s = symbol ? symbol->trimmed() : QString();
    const QString text = format(amount);
    return s.isEmpty() ? text : text + u' ' + s;
}

std::optional<QString> MoneyFormat::currencyLabel(const std::optional<QString>& symbol,
                                                  const std::optional<QString>& code) {
    for (const std::optional<QString>& text : {symbol, code})
        if (text && !text->trimmed().isEmpty()) return text->trimmed();
    return std::nullopt;
}

QString MoneyFormat::unknownCurrencyMark() { return QStringLiteral("devise inconnue"); }

// Absent and blank labels both count as unknown, the same test currencyLabel() applies, so a raw
// label may be passed as well.
bool MoneyFormat::isKnownCurrency(const std::optional<QString>& currencyLabel) {
    return currencyLabel && !currencyLabel->trimmed().isEmpty();
}

QString MoneyFormat::currencySuffix(const std::optional<QString>& label) {
    if (isKnownCurrency(label)) return label->trimmed();
    return QStringLiteral("(") + unknownCurrencyMark() + u')';
}

QString MoneyFormat::inCurrency(double amount, const std::optional<QString>& label) {
    return format(amount) + u' ' + currencySuffix(label);
}

// Three decimals are refused even when they are zeros, so "1,500" gives none here while
// MoneyCents::parse() reads it as 1,5.
std::optional<double> MoneyFormat::parse(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    const bool negative = t.startsWith(u'-');
    if (negative || t.startsWith(u'+')) t.remove(0, 1);
    qsizetype mark = -1;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == u',' || t[i] == u'.') {
            if (mark >= 0) return std::nullopt;
            mark = i;
        }
    }
    const QString integerPart = mark >= 0 ? t.left(mark) : t;
    const QString fraction = mark >= 0 ? t.mid(mark + 1) : QString();
    if (mark >= 0 && (fraction.isEmpty() || fraction.size() > 2)) return std::nullopt;
    for (QChar c : fraction)
        if (c < u'0' || c > u'9') return std::nullopt;
    // Split on the grouping blanks; every group after the first has exactly three digits.
    QStringList groups{QString()};
    for (QChar c : integerPart) {
        if (c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F)) {
            // An empty group means a doubled blank, or one right after the sign.
            if (groups.last().isEmpty()) return std::nullopt;
            groups << QString();
        } else if (c >= u'0' && c <= u'9') {
            groups.last() += c;
        } else {
            return std::nullopt;
        }
    }
    // The last group is empty when a blank precedes the mark, the first when no digit does: ",5"
    // is refused.
    if (groups.first().isEmpty() || groups.last().isEmpty()) return std::nullopt;
    if (groups.size() > 1) {
        // Size rules hold only once a blank was seen: "1500" passes, "1500 000" does not.
        if (groups.first().size() > 3) return std::nullopt;
        for (qsizetype i = 1; i < groups.size(); ++i)
            if (groups[i].size() != 3) return std::nullopt;
    }
    bool ok = false;
    double value =
        (groups.join(QString()) + u'.' + (fraction.isEmpty() ? QStringLiteral("0") : fraction)).toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    // Beyond the bound of the money type the text is a typing slip, never an amount to keep.
    if (value * 100.0 > double(MoneyCents::kMaxAbsCents)) return std::nullopt;
    // The bound was tested on the unsigned value, so it holds alike for negative amounts.
    return negative ? -value : value;
}
