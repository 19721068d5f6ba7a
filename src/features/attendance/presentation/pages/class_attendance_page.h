// A class's roll calls on a page of their own: the class's name with a way back, over the
// class's "Présences" tab. The classes page shows it in place of its list.
#pragma once

#include "features/attendance/presentation/widgets/attendance_session_tab.h"

#include <QWidget>

class ClassAttendancePage : public QWidget {
    Q_OBJECT
public:
    ClassAttendancePage(AttendanceTabHost host, QWidget* parent = nullptr);

    AttendanceSessionTab* tab() const { return m_tab; }

signals:
    void backRequested();

private:
    AttendanceSessionTab* m_tab;
};
