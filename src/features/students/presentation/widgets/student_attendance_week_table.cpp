#include "features/students/presentation/widgets/student_attendance_week_table.h"

#include <QTime>

// Calendar days, not spans of 24 hours: across a daylight-saving change a 24-hour step from
// midnight lands on 23:00 of the day before and the week would start on a Sunday.
QDateTime StudentAttendanceWeekTable::mondayOf(const QDateTime& value) {
    const QDate date = value.toLocalTime().date();
    return QDateTime(date.addDays(1 - date.dayOfWeek()), QTime(0, 0));
}

QDateTime StudentAttendanceWeekTable::weekEnd(const QDateTime& weekStart) {
    return QDateTime(weekStart.toLocalTime().date().addDays(5), QTime(0, 0));
}

QString StudentAttendanceWeekTable::weekdayName(const QDate& date) {
    static const char* const names[] = {"lun.", "mar.", "mer.", "jeu.", "ven.", "sam."};
    const int day = date.dayOfWeek();
    if (day < 1 || day > 6) return QString();
    return QString::fromLatin1(names[day - 1]);
}

QString StudentAttendanceWeekTable::dateLine(const QDate& date) { return date.toString(QStringLiteral("dd/MM")); }
