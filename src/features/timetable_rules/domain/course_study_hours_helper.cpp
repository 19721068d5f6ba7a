#include "features/timetable_rules/domain/course_study_hours_helper.h"

#include <cmath>

namespace CourseStudyHoursHelper {

QString formatHours(double hours) {
    if (!(hours > 0) || !std::isfinite(hours)) return QStringLiteral("-");
    const double rounded = std::floor(hours * 100.0 + 0.5) / 100.0;
    if (rounded == std::floor(rounded)) return QString::number(qint64(rounded));
    // The exact decimal expansion of the stored value decides the tenth: 1.45 is held just below
    // 1.45 and gives 1.4, while 1.25 is held exactly and goes up to 1.3.
    const QString exact = QString::number(rounded, 'f', 30);
    const qsizetype dot = exact.indexOf(QLatin1Char('.'));
    const qint64 whole = exact.left(dot).toLongLong();
    const int tenth = exact.at(dot + 1).digitValue();
    const bool up = exact.at(dot + 2).digitValue() >= 5;
    const qint64 tenths = whole * 10 + tenth + (up ? 1 : 0);
    return QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
}

std::optional<double> parseHoursInput(const QString& text) {
    QString normalized = text.trimmed();
    normalized.replace(QLatin1Char(','), QLatin1Char('.'));
    if (normalized.isEmpty()) return 0.0;
    bool ok = false;
    const double value = normalized.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace CourseStudyHoursHelper
