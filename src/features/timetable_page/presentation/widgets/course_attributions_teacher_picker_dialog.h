// "Attributions des cours": for whom the course attributions document is printed — all teachers,
// one or several. Teachers are shown in their display order (priority, then load, then name) and
// returned in the order they were given.
#pragma once

#include "features/teacher_loads/data/models/teacher_weekly_hours_model.h"

#include "core/widgets/multi_pick_dialog.h"

#include <qcoro/qcorotask.h>

#include <optional>

class CourseAttributionsTeacherPickerDialog {
public:
    static MultiPickDialog::Options options(const QList<TeacherWeeklyHoursModel>& teachers);
    static QCoro::Task<std::optional<QList<TeacherWeeklyHoursModel>>> show(QWidget* context,
                                                                           QList<TeacherWeeklyHoursModel> teachers);
    // "7.5 h / sem. · 3 cours"
    static QString loadLine(const TeacherWeeklyHoursModel& teacher);
};
