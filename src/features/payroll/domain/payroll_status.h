// The status vocabulary shared by payroll periods and pay runs: the short label, the longer
// period label (periods list, tooltips) and the colour of each status.
#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace PayrollStatus {

QString label(const std::optional<QString>& status);
QString periodLabel(const std::optional<QString>& status);
// The theme's muted text colour for the statuses without a colour of their own, its error
// colour for "cancelled".
QColor colour(const std::optional<QString>& status);

}  // namespace PayrollStatus
