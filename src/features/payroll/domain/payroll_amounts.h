// Amounts typed in the payroll screens (a fixed amount, a rule's amount or rate), read without
// regard to the process locale and sent as a JSON number: an integer when whole, else a decimal
// written in its shortest form, so that "50000.5" stays "50000.5" on the wire.
#pragma once

#include "core/utils/json.h"

#include <QString>

#include <optional>

namespace PayrollAmounts {

enum class Cleanup {
    // The trimmed text as it stands: an inner blank or a decimal comma makes it no number.
    none,
    // Every blank removed (thousands groups, no-break spaces) and "," read as the decimal point.
    blanksAndComma,
};

// The number the text stands for; none when it does not read as one, is not finite, or carries
// more than 15 significant digits (a rounded value is never sent in its place).
std::optional<Json> read(const QString& text, Cleanup cleanup);

}  // namespace PayrollAmounts
