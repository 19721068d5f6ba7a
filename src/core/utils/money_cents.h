// An amount of money in whole cents: what every screen sums, compares and bounds, so that many
// small amounts never drift (0,10 + 0,20 is exactly 0,30) and a bound equal to a balance passes.
//
// Reading:
//   - parse(text)      an amount typed by the user: "1 500", "1 500,50", "12,5", "12.5"; groups of
//                      three digits joined by a space, a no-break (U+00A0) or a narrow no-break
//                      space (U+202F); one decimal mark, comma or point. Decimals past the cents
//                      must be zeros ("1,500" is 1,5; "12,345" does not read). parseError() gives
//                      the French message to show when it does not read.
//   - fromJson(value)  an amount the server sent, as a number or as text ("1 500", "12,5",
//                      "150.00"); decimals past the cents round half away from zero.
//   - fromAmount(x)    a double (a record field): the decimal it prints as, rounded the same way.
// What the user types is refused beyond kMaxAbsCents (10^13 cents, 100 000 000 000 units): such a
// value is a typing slip, never a real sum of money. What the server sent is read up to
// kMaxRecordAbsCents (10^15 cents, still exact in a double), so that an amount it computed is shown
// as it computed it, however absurd; NaN, infinities and values past that are refused.
//
// Using: cents() for arithmetic, toDouble() for a request body (12.5, 1500.0), format() and
// withSymbol() for display in the app's French form. Sums of records stay exact; totals are kept
// per currency by the caller, never added across currencies.
#pragma once

#include "core/utils/json.h"

#include <QString>

#include <compare>
#include <optional>

class MoneyCents {
public:
    static constexpr qint64 kMaxAbsCents = 10'000'000'000'000LL;
    static constexpr qint64 kMaxRecordAbsCents = 1'000'000'000'000'000LL;

    constexpr MoneyCents() = default;  // zero

    // None when |cents| is beyond the record bound.
    static std::optional<MoneyCents> ofCents(qint64 cents);
    static std::optional<MoneyCents> fromAmount(double amount);
    static std::optional<MoneyCents> parse(const QString& text);
    // Empty when `text` reads with parse(); else "Montant invalide" or, beyond the bound,
    // "Montant trop élevé (maximum 100 000 000 000)".
    static QString parseError(const QString& text);
    static std::optional<MoneyCents> fromServerText(const QString& text);
    static std::optional<MoneyCents> fromJson(const Json& value);

    constexpr qint64 cents() const { return m_cents; }
    double toDouble() const { return double(m_cents) / 100.0; }
    QString format() const;                                     // "1 500,5"
    QString withSymbol(const std::optional<QString>& symbol) const;  // "1 500,5 FC"
    // "1 500,5 FC"; "1 500,5 (devise inconnue)" without a known currency (MoneyFormat::inCurrency).
    QString inCurrency(const std::optional<QString>& currencyLabel) const;

    constexpr bool isZero() const { return m_cents == 0; }
    constexpr bool isNegative() const { return m_cents < 0; }

    // Sums are not bounded (a total may pass the bound); within qint64 they are exact.
    constexpr MoneyCents operator+(MoneyCents o) const { return MoneyCents(m_cents + o.m_cents); }
    constexpr MoneyCents operator-(MoneyCents o) const { return MoneyCents(m_cents - o.m_cents); }
    constexpr MoneyCents operator-() const { return MoneyCents(-m_cents); }
    constexpr MoneyCents& operator+=(MoneyCents o) { m_cents += o.m_cents; return *this; }
    constexpr MoneyCents& operator-=(MoneyCents o) { m_cents -= o.m_cents; return *this; }
    constexpr auto operator<=>(const MoneyCents&) const = default;

private:
    constexpr explicit MoneyCents(qint64 cents) : m_cents(cents) {}
    qint64 m_cents = 0;
};
