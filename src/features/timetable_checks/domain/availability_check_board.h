// What the weekly availability check works on, without any widget: the section's days and hours,
// one draft per teacher (the cells ticked now and as last read from the server), the matching of
// server ids to the screen's days and hours, the labels, the cells a suggestion previews, its
// description, and its application to the drafts.
//
// Ids are matched one way everywhere (trimmed, without regard to case): a teacher's availability
// record, a suggestion's teacher, day and period. The slots of a record that name a day or an hour
// the screen does not show are kept aside and sent back unchanged with the teacher's next save,
// so a save never deletes what the screen could not show.
#pragma once

#include "features/teacher_loads/data/models/teacher_weekly_hours_model.h"
#include "features/timetable_rules/data/models/recovery_check_result.h"
#include "features/timetable_rules/data/models/study_day_model.h"
#include "features/timetable_rules/data/models/study_hour_model.h"
#include "features/timetable_rules/data/models/teacher_availability_model.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

struct AvailabilityTeacherDraft {
    TeacherWeeklyHoursModel teacher;
    QSet<QString> ticks;       // the cells ticked now
    QSet<QString> savedTicks;  // the cells as last read from the server
    // Stored slots of days or hours the screen does not show, sent back as they are.
    QList<TeacherAvailabilitySlotModel> hiddenSlots;

    bool isPriority() const { return teacher.schedulePriority && *teacher.schedulePriority >= 1; }
    bool isDirty() const;
};

class AvailabilityCheckBoard {
public:
    // Days sorted by order, hours by start time.
    void setCalendar(QList<StudyDayModel> days, QList<StudyHourModel> hours);
    // One draft per teacher, prioritised teachers first (by rank, a missing rank counting as 99),
    // then by name in lower case.
    void setTeachers(const QList<TeacherWeeklyHoursModel>& teachers, const QList<TeacherAvailabilityModel>& records);
    // The records read again after a save: every draft's ticks and saved ticks follow them.
    void hydrate(const QList<TeacherAvailabilityModel>& records);
    // The saved ticks of one draft become its current ones (after that teacher was saved).
    void markSaved(int row);
    void resetToSaved();

    const QList<StudyDayModel>& days() const { return m_days; }
    const QList<StudyHourModel>& hours() const { return m_hours; }
    const QList<AvailabilityTeacherDraft>& drafts() const { return m_drafts; }
    bool hasCalendar() const { return !m_days.isEmpty() && !m_hours.isEmpty(); }

    QString slotKey(int day, int hour) const { return m_keys.value(day).value(hour); }
    bool isTicked(int row, int day, int hour) const { return m_drafts[row].ticks.contains(slotKey(day, hour)); }
    bool dayIsRest(int row, int day) const;
    void toggleHour(int row, int day, int hour);
    // A rest day gets every hour ticked; any other day every hour unticked.
    void toggleDay(int row, int day);

    // -1 when the id matches no day (hour) of the screen.
    int matchDay(const std::optional<QString>& id) const;
    int matchHour(const std::optional<QString>& id) const;
    int findTeacher(const QString& teacherId) const;

    QString dayLabel(int day) const;
    QString hourLabel(int hour) const;
    QString slotLabel(const std::optional<QString>& dayId, const std::optional<QString>& hourId) const;
    QString teacherName(const QString& teacherId) const;

    // Whether the change of `suggestion` for that teacher covers the cell.
    bool previews(const RecoverySuggestionView& suggestion, int row, int day, int hour) const;
    bool dayHasPreview(const RecoverySuggestionView& suggestion, int row, int day) const;
    // The lines telling what a suggestion would tick ("À cocher", "• Name : LUN 3H, …").
    QString description(const RecoverySuggestionView& suggestion) const;

    struct Application {
        int applied = 0;
        bool relaxSeventhHour = false;
    };
    // Ticks what the suggestion adds, on the drafts as they are (the caller resets them first).
    Application apply(const RecoverySuggestionView& suggestion);

    // The ticked slots of a draft in day and hour order, as the check sends them.
    QList<TeacherAvailabilitySlotModel> tickedSlots(int row) const;
    // What a save sends: the ticked slots, then the kept hidden ones.
    QList<TeacherAvailabilitySlotModel> savedPayload(int row) const;
    // The drafts' prioritised teachers in display order, then the stored order, each once.
    QStringList priorityIds(const QStringList& storedOrder) const;

private:
    struct Read {
        QSet<QString> ticks;
        QList<TeacherAvailabilitySlotModel> hidden;
    };
    Read read(const TeacherAvailabilityModel* record) const;
    static QHash<QString, TeacherAvailabilityModel> byUser(const QList<TeacherAvailabilityModel>& records);

    QList<StudyDayModel> m_days;
    QList<StudyHourModel> m_hours;
    QList<QStringList> m_keys;       // per day, per hour
    QHash<QString, int> m_dayIndex;  // every id form, lower case
    QHash<QString, int> m_hourIndex;
    QList<AvailabilityTeacherDraft> m_drafts;
};
