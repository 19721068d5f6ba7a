/*
 * Turns typed or received text into a number, refusing whatever does not read to its last
 * character. `read` cleans the text, parses it, then counts its digits before choosing an integer
 * or a decimal; `decimal` only parses, with no cleanup or digit limit.
 */
#include "features/payroll/domain/payroll_amounts.h"

#include <charconv>
#include <cmath>

namespace PayrollAmounts {

namespace {

// The exponent, sign, point and leading zeros are left out: "0.0012" counts 2, "1200" counts 4 and
// "1200.50" counts 5.
int significantDigits(const QByteArray& text) {
    QByteArray mantissa = text;
    if (const qsizetype e = mantissa.indexOf('e'); e >= 0) mantissa.truncate(e);
    if (const qsizetype e = mantissa.indexOf('E'); e >= 0) mantissa.truncate(e);
    mantissa.replace(".", "");
    mantissa.replace("-", "");
    qsizetype first = 0;
    while (first < mantissa.size() && mantissa[first] == '0') ++first;
    qsizetype last = mantissa.size();
    // Trailing zeros after the point add no precision; before it they count (an integer's size).
    if (text.contains('.'))
        while (last > first && mantissa[last - 1] == '0') --last;
    return int(last - first);
}

}  // namespace

std::optional<Json> read(const QString& text, Cleanup cleanup) {
    QString s = text.trimmed();
    if (cleanup == Cleanup::blanksAndComma) {
        QString kept;
        kept.reserve(s.size());
        for (const QChar c : s)
            if (!c.isSpace()) kept += c;
        s = kept;
        s.replace(u',', u'.');
    }
    if (s.isEmpty()) return std::nullopt;
    // Checked before `toLatin1`, which would replace what it cannot encode.
    for (const QChar c : std::as_const(s))
        if (c.unicode() > 127) return std::nullopt;
    QByteArray latin = s.toLatin1();
    // `from_chars` takes no leading "+", so one is removed here; "++5" is still refused.
    if (latin.startsWith('+')) latin.remove(0, 1);
    if (latin.isEmpty() || latin.startsWith('+')) return std::nullopt;
    double value = 0;
    const char* begin = latin.constData();
    const char* end = begin + latin.size();
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    // The general format also reads "inf" and "nan", hence the finite test.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    if (significantDigits(latin) > 15) return std::nullopt;
    // Below 2^53 a double holds every whole number exactly, so the cast loses nothing: "5e3" goes
    // as 5000.
    if (value == std::trunc(value) && std::fabs(value) < 9007199254740992.0) return Json(std::int64_t(value));
    return Json(value);
}

std::optional<double> decimal(const QString& text) {
    const QByteArray latin = text.toLatin1();
    if (latin.isEmpty()) return std::nullopt;
    const char* begin = latin.constData();
    if (*begin == '+') ++begin;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, latin.constData() + latin.size(), value);
    if (ec != std::errc() || ptr != latin.constData() + latin.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace PayrollAmounts
