// The week of a student's roll calls and the attendance summary.
#include "support/local_store_test.h"

#include "features/students/data/models/student_attendance_context_model.h"
#include "features/students/presentation/widgets/student_attendance_week_table.h"

#include <QByteArray>

#include <ctime>

#include <gtest/gtest.h>

TEST(StudentAttendanceWeekTable, MondayOf_MondayAtMidnight_SundayGoesBackSixDays) {
    struct Case {
        QDateTime at;
        QDate monday;
    };
    const Case cases[] = {
        {QDateTime(QDate(2025, 3, 3), QTime(0, 0)), QDate(2025, 3, 3)},
        {QDateTime(QDate(2025, 3, 5), QTime(23, 59)), QDate(2025, 3, 3)},
        {QDateTime(QDate(2025, 3, 9), QTime(12, 0)), QDate(2025, 3, 3)},
        {QDateTime(QDate(2025, 3, 10), QTime(8, 0)), QDate(2025, 3, 10)},
    };
    for (const Case& c : cases) {
        const QDateTime monday = StudentAttendanceWeekTable::mondayOf(c.at);
        EXPECT_EQ(monday.date(), c.monday) << c.at.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(monday.time(), QTime(0, 0));
    }
    EXPECT_EQ(StudentAttendanceWeekTable::weekEnd(QDateTime(QDate(2025, 3, 3), QTime(0, 0))),
              QDateTime(QDate(2025, 3, 8), QTime(0, 0)));
}

TEST(StudentAttendanceWeekTable, MondayOf_AcrossDaylightSavingChange_StaysOnTheMonday) {
    // Europe changed to summer time on Sunday 2025-03-30: a week of 24-hour steps would start on
    // the Sunday at 23:00.
    const QByteArray previous = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "Europe/Paris");
    tzset();
    const QDateTime monday = StudentAttendanceWeekTable::mondayOf(QDateTime(QDate(2025, 4, 2), QTime(10, 0)));
    const QDateTime saturday = StudentAttendanceWeekTable::weekEnd(monday);
    if (hadZone)
        qputenv("TZ", previous);
    else
        qunsetenv("TZ");
    tzset();
    EXPECT_EQ(monday.date(), QDate(2025, 3, 31));
    EXPECT_EQ(monday.time(), QTime(0, 0));
    EXPECT_EQ(saturday.date(), QDate(2025, 4, 5));
}

TEST(StudentAttendanceWeekTable, WeekdayNameAndDateLine) {
    EXPECT_EQ(StudentAttendanceWeekTable::weekdayName(QDate(2025, 3, 3)), QStringLiteral("lun."));
    EXPECT_EQ(StudentAttendanceWeekTable::weekdayName(QDate(2025, 3, 8)), QStringLiteral("sam."));
    EXPECT_EQ(StudentAttendanceWeekTable::dateLine(QDate(2025, 3, 8)), QStringLiteral("08/03"));
}

TEST(StudentAttendanceSummaryModel, FromContext_CountsOrTheZeroSummary) {
    EXPECT_EQ(StudentAttendanceSummaryModel::fromContext(LocalStoreTest::object(
                  R"({"summary":{"total_records":"5","present_count":3,"absent_count":1.9,"sick_count":"x"}})")),
              (StudentAttendanceSummaryModel{5, 3, 1, 0}));
    EXPECT_TRUE(StudentAttendanceSummaryModel::fromContext(LocalStoreTest::object(R"({"summary":[1]})")).isEmpty());
    EXPECT_TRUE(StudentAttendanceSummaryModel::fromContext(LocalStoreTest::object(R"({})")).isEmpty());
}
