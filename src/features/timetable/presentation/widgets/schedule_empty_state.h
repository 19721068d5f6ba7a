// The prompt of a timetable view with nothing chosen yet: pick a class or a course.
#pragma once

#include <QWidget>

class ScheduleEmptyState : public QWidget {
    Q_OBJECT
public:
    explicit ScheduleEmptyState(QWidget* parent = nullptr);
};
