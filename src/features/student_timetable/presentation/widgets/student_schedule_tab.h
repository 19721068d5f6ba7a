// The timetable tab of a student's detail: the week of the student's class with the teacher of
// each lesson when the course holders can be read, and its one-page sheet "Horaire de la classe".
// It reads only.
//
// Children: "studentScheduleLoading", "studentScheduleError" (text), "studentScheduleRetry",
// "studentSchedulePrint", "studentScheduleTable" (ScheduleTable), "scheduleEmptyState".
#pragma once

#include "features/students/data/models/student_schedules_context_model.h"
#include "features/timetable/domain/schedule_teacher_occupancy.h"

#include "core/state/load_state.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QString>
#include <QWidget>

#include <optional>

class BusyButtonRing;
class ScheduleTable;
class StudentScheduleSheet;

class StudentScheduleTab : public QWidget {
    Q_OBJECT
public:
    explicit StudentScheduleTab(QString studentRouteId, QWidget* parent = nullptr);
    ~StudentScheduleTab() override;

    // Another student loads again; the same id does nothing.
    void setStudentRouteId(const QString& studentRouteId);

    bool isLoading() const { return m_load.loading; }
    bool isPrinting() const { return m_printing; }
    const std::optional<QString>& error() const { return m_load.error; }
    const std::optional<StudentSchedulesContextModel>& context() const { return m_context; }
    const std::optional<ScheduleTeacherOccupancy>& teacherLookup() const { return m_occupancy; }

    QCoro::Task<> load();
    QCoro::Task<> print();
    // The sheet of the loaded context; none without a class.
    std::optional<StudentScheduleSheet> sheet() const;

signals:
    // A sheet was built; tests read its bytes back.
    void sheetBuilt(const QByteArray& pdf, const QString& fileName);

private:
    void refresh();

    QString m_studentRouteId;
    LoadState m_load;
    bool m_printing = false;
    std::optional<StudentSchedulesContextModel> m_context;
    std::optional<ScheduleTeacherOccupancy> m_occupancy;

    QStackedWidget* m_stack;
    QLabel* m_errorText;
    QToolButton* m_print;
    BusyButtonRing* m_printRing;
    QWidget* m_body;
    QVBoxLayout* m_bodyColumn;
    ScheduleTable* m_table;
    QWidget* m_empty;
};
