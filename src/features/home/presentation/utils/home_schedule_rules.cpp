#include "features/home/presentation/utils/home_schedule_rules.h"

#include "core/utils/time_format.h"

#include <QHash>

#include <algorithm>

QString HomeScheduleRules::frenchDayName(int dayOfWeek) {
    static const char* const kNames[] = {"lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi", "dimanche"};
    if (dayOfWeek < 1 || dayOfWeek > 7) return QString();
    return QString::fromLatin1(kNames[dayOfWeek - 1]);
}

bool HomeScheduleRules::isSameWeekday(const HomeStudyDay& day, const QDateTime& when) {
    const int weekday = when.date().dayOfWeek();
    const QString name = frenchDayName(weekday);
    const QString title = day.title.trimmed().toLower();
    const QString abbreviation = day.abbreviation.value_or(QString()).trimmed().toLower();
    if (title.contains(name)) return true;
    if (title.startsWith(name.left(3))) return true;
    if (!abbreviation.isEmpty() && name.startsWith(abbreviation)) return true;
    return day.order && *day.order == weekday;
}

QList<HomeSchedule> HomeScheduleRules::studentSchedulesForToday(const HomeStudentSchedulesContext& context,
                                                                const QDateTime& now) {
    QList<qint64> todayIds;
    for (const HomeStudyDay& day : context.studyDays)
        if (isSameWeekday(day, now)) todayIds << day.id;
    QHash<qint64, HomeStudyHour> hoursById;
    for (const HomeStudyHour& hour : context.studyHours) hoursById.insert(hour.id, hour);

    QList<HomeSchedule> today;
    for (const HomeSchedule& s : context.schedules)
        if (todayIds.contains(s.studyDayId) || (s.studyDay && isSameWeekday(*s.studyDay, now))) today << s;

    auto hourOf = [&hoursById](const HomeSchedule& s) {
        if (s.studyHour) return *s.studyHour;
        return hoursById.value(s.studyHourId, HomeStudyHour::empty());
    };
    std::stable_sort(today.begin(), today.end(), [&](const HomeSchedule& a, const HomeSchedule& b) {
        return HomeStudyHour::compareByStartTime(hourOf(a), hourOf(b)) < 0;
    });
    return today;
}

QList<HomeSchedule> HomeScheduleRules::teacherSchedulesForToday(const QList<HomeSchedule>& schedules,
                                                                const QDateTime& now) {
    QList<HomeSchedule> today;
    for (const HomeSchedule& s : schedules)
        if (s.studyDay && isSameWeekday(*s.studyDay, now)) today << s;
    std::stable_sort(today.begin(), today.end(), [](const HomeSchedule& a, const HomeSchedule& b) {
        return HomeStudyHour::compareByStartTime(a.studyHour.value_or(HomeStudyHour::empty()),
                                                 b.studyHour.value_or(HomeStudyHour::empty())) < 0;
    });
    return today;
}

QString HomeScheduleRules::scheduleTime(const HomeSchedule& schedule) {
    if (!schedule.studyHour) return QString();
    const QString start = TimeFormat::formatHm(schedule.studyHour->startTime);
    const QString end = TimeFormat::formatHm(schedule.studyHour->endTime);
    if (!start.isEmpty() && !end.isEmpty()) return start + QStringLiteral(" – ") + end;
    if (!start.isEmpty()) return start;
    return schedule.studyHour->title.trimmed();
}
