/*
 * Converts tranche dates between stored ISO text, QDate and the displayed form.
 */
#include "features/fees/presentation/utils/fee_dates.h"

#include <QDateTime>

QString FeeDates::format(const QDate& date) { return date.toString(QStringLiteral("dd/MM/yyyy")); }

QString FeeDates::iso(const QDate& date) { return date.toString(Qt::ISODate); }

std::optional<QDate> FeeDates::parse(const QString& stored) {
    const QString t = stored.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // The first ten characters are enough for "2025-09-05T23:30:00Z": the day is taken as written,
    // with no time zone shift.
    QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    if (!d.isValid()) d = QDateTime::fromString(t, Qt::ISODate).date();
    if (!d.isValid()) return std::nullopt;
    return d;
}

QString FeeDates::display(const QString& stored) {
    const std::optional<QDate> d = parse(stored);
    return d ? format(*d) : stored;
}
