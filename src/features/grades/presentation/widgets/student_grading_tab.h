// The "Notes" tab of a student's detail: the student's proclaimed grades in the grid the report
// card uses, grouped by study domain, with the class's untaught courses left out, and a print
// action that makes the same grid into a PDF.
#pragma once

#include "features/students/presentation/utils/student_grading_layout.h"

#include "core/utils/course_api_id.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QWidget>

#include <optional>

class BusyButtonRing;
class StudentGradingGridView;
class StudentGradingStates;

class StudentGradingTab : public QWidget {
    Q_OBJECT
public:
    StudentGradingTab(QString routeId, QString studentName, QWidget* parent = nullptr);

    // Another student reloads the tab; the same route id again does nothing.
    void setStudent(QString routeId, QString studentName);

    bool isLoading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }
    const std::optional<StudentEvaluationsResponseModel>& response() const { return m_response; }
    // The table data the grid and the print are built from.
    StudentGradingTableData tableData() const;
    StudentGradingGridView* gridView() const { return m_grid; }

    // "Notes " + the name without \ / : * ? " < > | (or "eleve") + ".pdf".
    static QString printFileName(const QString& studentName);

    QCoro::Task<> loadInitialData();
    QCoro::Task<> printGradingSheet();

private:
    static QHash<qint64, StudentEvaluationCourseMeta> studyDomainMapFromCourses(const QList<CourseModel>& courses);
    void refresh();

    QString m_routeId;
    QString m_studentName;
    std::optional<StudentEvaluationsResponseModel> m_response;
    QHash<qint64, StudentEvaluationCourseMeta> m_studyDomainsByCourse;
    QList<CourseModel> m_classCourses;
    UntaughtCoursesContext m_untaught;
    CourseApiId::Cache m_courseApiUuids;  // kept across reloads
    bool m_loading = true;
    bool m_printing = false;
    std::optional<QString> m_error;
    int m_loadCounter = 0;
    bool m_gridStale = false;  // a load landed: the grid is built again on the next refresh

    StudentGradingStates* m_states;
    QLabel* m_heading;
    QPushButton* m_printButton;
    BusyButtonRing* m_printRing;  // while the sheet is made
    StudentGradingGridView* m_grid;
};
