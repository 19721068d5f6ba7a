/*
 * Turns typed text, server text, doubles and JSON values into whole cents. Text and doubles go
 * through readDecimal(), which works on characters and reports a status; toMoney() then reduces
 * that status to a value or none, while parseError() turns it into a message. JSON integers skip
 * the text and are scaled directly. Typed amounts get the narrower bound and refuse non-zero
 * digits past the cents; the other sources get the record bound and are rounded.
 */
#include "core/utils/money_cents.h"

#include "core/utils/money_format.h"

#include <boost/json/value.hpp>

#include <charconv>
#include <cmath>

namespace {

enum class Status { Ok, Unreadable, TooLarge };
// Typed text must not hide sub-cent digits; the server's decimals are rounded.
enum class Excess { MustBeZero, Round };

struct Read {
    Status status = Status::Unreadable;
    qint64 cents = 0;
};

bool isGroupBlank(QChar c) { return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F); }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Reads the decimal itself, digit by digit, so that no binary rounding enters the cents.
Read readDecimal(QStringView text, Excess excess, qint64 maxCents) {
    QStringView t = text.trimmed();
    if (t.isEmpty()) return {};
    bool negative = false;
    if (t.front() == u'-' || t.front() == u'+') {
        negative = t.front() == u'-';
        t = t.mid(1);
    }
    // A second mark of either kind refuses the text, so "1.500,50" does not read.
    qsizetype mark = -1;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == u',' || t[i] == u'.') {
            if (mark >= 0) return {};
            mark = i;
        }
    }
    const QStringView integerPart = mark >= 0 ? t.left(mark) : t;
    const QStringView fraction = mark >= 0 ? t.mid(mark + 1) : QStringView();
    if (mark >= 0 && fraction.isEmpty()) return {};
    for (QChar c : fraction)
        if (!isDigit(c)) return {};

    // Groups after the first hold exactly three digits; the first one to three when grouped.
    QString digits;
    digits.reserve(integerPart.size());
    // `current` counts the digits of the open group and `first` keeps the size of the first one.
    // "1 500" ends with first 1, groups 2, current 3. A blank with no digit before it is refused,
    // which rules out "- 5" and doubled blanks.
    int groups = 1;
    int current = 0;
    int first = -1;
    for (QChar c : integerPart) {
        if (isGroupBlank(c)) {
            if (current == 0) return {};
            if (groups == 1) first = current;
            else if (current != 3) return {};
            ++groups;
            current = 0;
        } else if (isDigit(c)) {
            digits += c;
            ++current;
        } else {
            return {};
        }
    }
    // Catches an empty integer part (",5", a lone sign) and a blank just before the mark ("1 500
    // ,5").
    if (current == 0) return {};
    // The last group is closed by no blank, so its size is checked here: "1 50" fails. Without a
    // blank any length passes, as in "1500".
    if (groups > 1 && (first > 3 || current != 3)) return {};

    // Leading zeros must not count towards the length limit below; the last digit stays, so "000"
    // keeps "0".
    qsizetype lead = 0;
    while (lead < digits.size() - 1 && digits[lead] == u'0') ++lead;
    const QStringView significant = QStringView(digits).mid(lead);
    if (significant.size() > 16) return {Status::TooLarge, 0};  // past any bound, and past qint64 below

    // Sixteen digits here and two more for the cents stay below 10^18, which qint64 holds. A
    // missing decimal counts as zero: "12,5" goes 12, 125, 1250.
    qint64 cents = 0;
    for (QChar c : significant) cents = cents * 10 + (c.unicode() - u'0');
    for (int i = 0; i < 2; ++i) cents = cents * 10 + (i < fraction.size() ? fraction[i].unicode() - u'0' : 0);
    if (fraction.size() > 2) {
        const QStringView rest = fraction.mid(2);
        if (excess == Excess::MustBeZero) {
            for (QChar c : rest)
                if (c != u'0') return {};
        } else if (rest.front() >= u'5') {
            // For "0,995" the 99 cents become 100; only the first digit past the cents decides.
            ++cents;  // half away from zero: the sign is applied afterwards
        }
    }
    // Compared after rounding, so an amount rounded up past the bound is refused too.
    if (cents > maxCents) return {Status::TooLarge, 0};
    return {Status::Ok, negative ? -cents : cents};
}

std::optional<MoneyCents> toMoney(const Read& read) {
    if (read.status != Status::Ok) return std::nullopt;
    return MoneyCents::ofCents(read.cents);
}

}  // namespace

std::optional<MoneyCents> MoneyCents::ofCents(qint64 cents) {
    if (cents > kMaxRecordAbsCents || cents < -kMaxRecordAbsCents) return std::nullopt;
    return MoneyCents(cents);
}

std::optional<MoneyCents> MoneyCents::fromAmount(double amount) {
    // A coarse filter that keeps the integer part short; the exact bound is applied to the rounded
    // cents by readDecimal().
    if (!std::isfinite(amount) || std::fabs(amount) > 2.0 * double(kMaxRecordAbsCents) / 100.0) return std::nullopt;
    // The shortest text that reads back as `amount` is the decimal the server or the user wrote.
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, amount, std::chars_format::fixed);
    // Fixed notation of a tiny value such as 1e-100 does not fit the buffer, and the amount is
    // then none.
    if (ec != std::errc()) return std::nullopt;
    const QString text = QString::fromLatin1(buf, qsizetype(end - buf));
    return toMoney(readDecimal(text, Excess::Round, kMaxRecordAbsCents));
}

std::optional<MoneyCents> MoneyCents::parse(const QString& text) {
    return toMoney(readDecimal(text, Excess::MustBeZero, kMaxAbsCents));
}

QString MoneyCents::parseError(const QString& text) {
    switch (readDecimal(text, Excess::MustBeZero, kMaxAbsCents).status) {
        case Status::Ok:
            return QString();
        case Status::TooLarge:
            return QStringLiteral("Montant trop élevé (maximum %1)").arg(MoneyFormat::format(double(kMaxAbsCents / 100)));
        case Status::Unreadable:
            break;
    }
    return QStringLiteral("Montant invalide");
}

std::optional<MoneyCents> MoneyCents::fromServerText(const QString& text) {
    return toMoney(readDecimal(text, Excess::Round, kMaxRecordAbsCents));
}

std::optional<MoneyCents> MoneyCents::fromJson(const Json& value) {
    constexpr qint64 maxUnits = kMaxRecordAbsCents / 100;
    switch (value.kind()) {
        case boost::json::kind::int64: {
            const qint64 units = value.get_int64();
            // Checked in units before the multiplication by 100, which therefore cannot overflow.
            if (units > maxUnits || units < -maxUnits) return std::nullopt;
            return MoneyCents(units * 100);
        }
        case boost::json::kind::uint64: {
            const quint64 units = value.get_uint64();
            if (units > quint64(maxUnits)) return std::nullopt;
            return MoneyCents(qint64(units) * 100);
        }
        case boost::json::kind::double_:
            return fromAmount(value.get_double());
        case boost::json::kind::string:
            return fromServerText(JsonValue::toQString(value.get_string()));
        default:
            return std::nullopt;
    }
}

QString MoneyCents::format() const { return MoneyFormat::format(toDouble()); }

QString MoneyCents::withSymbol(const std::optional<QString>& symbol) const {
    return MoneyFormat::withSymbol(toDouble(), symbol);
}

QString MoneyCents::inCurrency(const std::optional<QString>& currencyLabel) const {
    return MoneyFormat::inCurrency(toDouble(), currencyLabel);
}
