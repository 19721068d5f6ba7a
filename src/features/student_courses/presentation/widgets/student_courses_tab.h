// The "Cours" tab of a student's detail: the programme courses of the student's class this year,
// banded by study domain and sub-domain, with their maximum points per period and exam, weekly
// hours and teacher; untaught courses greyed. A click on a course title opens the student's view
// of that course in place of the table; its back action returns to the table.
//
// Every load is tied to the student it was asked for: an answer that arrives after another load
// started (a refresh, another student) is dropped.
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/student_courses/presentation/state/student_courses_loader.h"
#include "features/students/data/models/student_model.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <optional>

class RefreshScrollArea;
class StudentCourseDetailContent;
class StudentCoursesTableModel;

class StudentCoursesTab : public QWidget {
    Q_OBJECT
public:
    explicit StudentCoursesTab(StudentModel student, QWidget* parent = nullptr);
    ~StudentCoursesTab() override;

    // Another student reloads; the same student (by route id) keeps what is shown.
    void setStudent(StudentModel student);
    const StudentModel& student() const { return m_student; }

    bool isLoading() const { return m_isLoading; }
    const std::optional<QString>& error() const { return m_error; }
    const StudentCoursesData& data() const { return m_data; }
    const std::optional<CourseModel>& selectedCourse() const { return m_selectedCourse; }
    QTableView* table() const { return m_table; }
    StudentCoursesTableModel* tableModel() const { return m_model; }

    QCoro::Task<> load();
    // Opens the course detail, as a click on its title does.
    void selectCourse(const CourseModel& course);

private:
    void refresh();
    void closeCourse();
    void fitTableHeight();

    StudentModel m_student;
    int m_loadCounter = 0;
    bool m_isLoading = true;
    std::optional<QString> m_error;
    StudentCoursesData m_data;
    std::optional<CourseModel> m_selectedCourse;
    StudentCoursesLoader::UuidCache m_courseApiUuidCache = std::make_shared<QHash<qint64, QString>>();

    QStackedWidget* m_stack = nullptr;
    QWidget* m_loadingPage = nullptr;
    QWidget* m_errorPage = nullptr;
    QLabel* m_errorText = nullptr;
    RefreshScrollArea* m_emptyPage = nullptr;
    RefreshScrollArea* m_tablePage = nullptr;
    QLabel* m_classLabel = nullptr;
    QLabel* m_noColumnsNote = nullptr;
    QTableView* m_table = nullptr;
    StudentCoursesTableModel* m_model = nullptr;
    QWidget* m_detailHost = nullptr;
    StudentCourseDetailContent* m_detail = nullptr;
};
