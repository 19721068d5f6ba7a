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
    static QString withSymbol(double amount, const std::optional<QString>& symbol);
    // Reads an amount typed in that form: "1 500", "1 500,50", "-3,1", "12.5"; groups of three
    // digits may be joined by a space, a no-break space or a narrow no-break space, the decimal
    // mark is a comma or a point, with at most two decimals. Surrounding blanks are ignored.
    // None for anything else, the empty text included ("1,500" is not read as 1500 nor as 1.5),
    // and for an amount beyond the money type's bound (MoneyCents::kMaxAbsCents).
    static std::optional<double> parse(const QString& text);
};
