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
};
