// Amounts in the French form the app shows everywhere: "1 500", "1 234 567,89", "-3,1"; groups
// of three digits joined by a plain space (U+0020), decimal comma, at most two decimals.
#pragma once

#include <QString>

#include <optional>

class MoneyFormat {
public:
    MoneyFormat() = delete;

    static QString format(double amount);
    // The amount, a space and the trimmed symbol ("1 500 FC"); the amount alone without symbol.
    // For an amount whose currency is said elsewhere (a column's heading, the line above).
    static QString withSymbol(double amount, const std::optional<QString>& symbol);

    // The one rule for an amount and its currency, wherever money is shown. An amount is written
    // with the currency it is counted in ("1 500 FC"); when that currency is not known (a record
    // without currency, one whose currency was removed), it is never written with another one's
    // symbol, nor alone as if it were the page's: it reads "1 500 (devise inconnue)", and a
    // total never adds it (MoneyCents sums are kept per currency by their callers).
    //
    // The label a currency is written with: its symbol trimmed, else its code trimmed; none (not
    // known) when both are blank.
    static std::optional<QString> currencyLabel(const std::optional<QString>& symbol,
                                                const std::optional<QString>& code = std::nullopt);
    static QString inCurrency(double amount, const std::optional<QString>& currencyLabel);
    // What follows an amount and its space: the label, else "(devise inconnue)" (for texts that
    // write the amount themselves, "Maximum: 1 500 " + suffix).
    static QString currencySuffix(const std::optional<QString>& currencyLabel);
    // "devise inconnue", the mark of an amount whose currency is not known.
    static QString unknownCurrencyMark();
    static bool isKnownCurrency(const std::optional<QString>& currencyLabel);
    // Reads an amount typed in that form: "1 500", "1 500,50", "-3,1", "12.5"; groups of three
    // digits may be joined by a space, a no-break space or a narrow no-break space, the decimal
    // mark is a comma or a point, with at most two decimals. Surrounding blanks are ignored.
    // None for anything else, the empty text included ("1,500" is not read as 1500 nor as 1.5),
    // and for an amount beyond the money type's bound (MoneyCents::kMaxAbsCents).
    static std::optional<double> parse(const QString& text);
};
