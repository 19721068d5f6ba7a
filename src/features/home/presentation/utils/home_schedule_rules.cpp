/*
 * Picks the timetable slots that fall on the weekday of a given moment, sorts them by start time,
 * and writes the times and keys that go with them. Both day filters rest on isSameWeekday and then
 * sort with compareStart. The student's filter can also resolve days and hours by id through the
 * context, while the teacher's has only what is nested in each slot.
 */
#include "features/home/presentation/utils/home_schedule_rules.h"

#include "core/utils/time_format.h"

#include <QHash>

#include <algorithm>

namespace {

// Negative, zero or positive, by start time; an hour without one sorts first.
int compareStart(const StudyHourModel& a, const StudyHourModel& b) { return TimeFormat::compare(a.startTime, b.startTime); }

// An empty uuid counts as missing, and so does id 0: without a uuid, id 42 gives "42" and id 0
// gives an empty string.
QString keyOf(const std::optional<QString>& uuid, qint64 id) {
    if (uuid && !uuid->isEmpty()) return *uuid;
    return id != 0 ? QString::number(id) : QString();
}

}  // namespace

QString HomeScheduleRules::recordKey(const CourseModel& course) { return keyOf(course.uuid, course.id); }

QString HomeScheduleRules::recordKey(const ClassRoomModel& classRoom) { return keyOf(classRoom.uuid, classRoom.id); }

// A nested course decides alone, even when its key comes out empty. In the last step id 0 is
// written "0", unlike in keyOf.
QString HomeScheduleRules::courseKey(const ScheduleModel& schedule) {
    if (schedule.course) return recordKey(*schedule.course);
    if (schedule.courseRef) return *schedule.courseRef;
    return QString::number(schedule.courseId);
}

QString HomeScheduleRules::frenchDayName(int dayOfWeek) {
    static const char* const kNames[] = {"lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi", "dimanche"};
    // Qt numbers the day of an invalid date 0, which ends here as an empty name; 2 reads
    // kNames[1], "mardi".
    if (dayOfWeek < 1 || dayOfWeek > 7) return QString();
    return QString::fromLatin1(kNames[dayOfWeek - 1]);
}

bool HomeScheduleRules::isSameWeekday(const StudyDayModel& day, const QDateTime& when) {
    return day.isWeekday(when.date().dayOfWeek());
}

QList<ScheduleModel> HomeScheduleRules::studentSchedulesForToday(const StudentSchedulesContextModel& context,
                                                                const QDateTime& now) {
    QList<qint64> todayIds;
    for (const StudyDayModel& day : context.studyDays)
        if (isSameWeekday(day, now)) todayIds << day.id;
    QHash<qint64, StudyHourModel> hoursById;
    // When two hours share an id, the later one replaces the earlier.
    for (const StudyHourModel& hour : context.studyHours) hoursById.insert(hour.id, hour);

    QList<ScheduleModel> today;
    // A single "or" test adds a slot once, even when both its day id and its nested day match.
    for (const ScheduleModel& s : context.schedules)
        if (todayIds.contains(s.studyDayId) || (s.studyDay && isSameWeekday(*s.studyDay, now))) today << s;

    auto hourOf = [&hoursById](const ScheduleModel& s) {
        if (s.studyHour) return *s.studyHour;
        return hoursById.value(s.studyHourId, StudyHourModel{});
    };
    // The sort is stable, so slots that start together keep the order of the context.
    std::stable_sort(today.begin(), today.end(), [&](const ScheduleModel& a, const ScheduleModel& b) {
        return compareStart(hourOf(a), hourOf(b)) < 0;
    });
    return today;
}

QList<ScheduleModel> HomeScheduleRules::teacherSchedulesForToday(const QList<ScheduleModel>& schedules,
                                                                const QDateTime& now) {
    QList<ScheduleModel> today;
    for (const ScheduleModel& s : schedules)
        if (s.studyDay && isSameWeekday(*s.studyDay, now)) today << s;
    std::stable_sort(today.begin(), today.end(), [](const ScheduleModel& a, const ScheduleModel& b) {
        return compareStart(a.studyHour.value_or(StudyHourModel{}),
                                                 b.studyHour.value_or(StudyHourModel{})) < 0;
    });
    return today;
}

QString HomeScheduleRules::scheduleTime(const ScheduleModel& schedule) {
    if (!schedule.studyHour) return QString();
    const QString start = TimeFormat::formatHm(schedule.studyHour->startTime);
    const QString end = TimeFormat::formatHm(schedule.studyHour->endTime);
    // An end without a start is not shown; that case falls through to the hour's title.
    if (!start.isEmpty() && !end.isEmpty()) return start + QStringLiteral(" – ") + end;
    if (!start.isEmpty()) return start;
    return schedule.studyHour->title.trimmed();
}
