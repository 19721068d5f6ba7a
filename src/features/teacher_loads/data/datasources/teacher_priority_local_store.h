// This device's copy of a section's teacher scheduling priority: the ordered ids of the teachers
// placed first. Generation and the weekly check send it, the timetable page counts it, and it
// stands in for the server's order when the server cannot give one.
#pragma once

#include <QString>
#include <QStringList>

class TeacherPriorityLocalStore {
public:
    TeacherPriorityLocalStore() = delete;

    // The stored ids in order, or an empty list when there is none.
    static QStringList load(const QString& degreeSchoolId);
    // Replaces the stored list; false when the preferences file could not be written.
    static bool save(const QString& degreeSchoolId, const QStringList& teacherIds);

    // "teacher_schedule_priority_" followed by the trimmed section id.
    static QString key(const QString& degreeSchoolId);
};
