// The week (Monday to Saturday) of a student's roll calls: the date rules shared by the
// attendance tabs and the student's home.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

class StudentAttendanceWeekTable {
public:
    StudentAttendanceWeekTable() = delete;

    // The Monday, at local midnight, of the Monday-to-Sunday week holding `value`.
    static QDateTime mondayOf(const QDateTime& value);
    // Local midnight of the calendar date five days after `weekStart` (Saturday for a Monday).
    static QDateTime weekEnd(const QDateTime& weekStart);
    // "lun." … "sam." for Monday to Saturday; empty for a Sunday, which no week row shows.
    static QString weekdayName(const QDate& date);
    // "dd/MM".
    static QString dateLine(const QDate& date);
};
