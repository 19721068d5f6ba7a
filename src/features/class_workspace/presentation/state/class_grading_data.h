// The grading tab's data: the class's students as grid rows (the whole class, loaded once), and
// per course, on demand, its evaluations by term with the period and exam scores read local first;
// each course's grid is computed once when its data (or the students) arrive. Also the course's
// grading sheet, made by the server and previewed.
#pragma once

#include "features/academic/data/models/term_model.h"
#include "features/class_workspace/domain/class_grading_calculator.h"
#include "features/courses/data/models/course_model.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class ClassCoursesData;
class ClassRoomDetailContent;
class ClassWorkspaceState;

class ClassGradingData : public QObject {
    Q_OBJECT
public:
    ClassGradingData(ClassRoomDetailContent& workspace, QWidget* anchor, QObject* parent);

    ClassCoursesData* courses() const { return m_courses; }

    QCoro::Task<> ensureGradingStudentsLoaded();
    const QList<GradingStudent>& students() const { return m_students; }
    bool isLoadingStudents() const { return m_loadingStudents; }
    const std::optional<QString>& studentsError() const { return m_studentsError; }

    QCoro::Task<> loadGradingDataForCourse(CourseModel course);
    bool isLoaded(qint64 courseId) const { return m_terms.contains(courseId); }
    bool isLoading(qint64 courseId) const { return m_loading.value(courseId, false); }
    std::optional<QString> error(qint64 courseId) const { return m_errors.value(courseId); }
    // The course's grid as last computed; null before its data arrived.
    const ClassGradingTable* table(qint64 courseId) const;

    QCoro::Task<> printGradingSheetForCourse(CourseModel course);

    // "Fiche cotation " + the title without separators or reserved characters + ".pdf".
    static QString gradingSheetFileName(const QString& courseTitle);

signals:
    // One course's state changed (its id), or every course's (0).
    void changed(qint64 courseId);

private:
    void computeTable(qint64 courseId);
    ClassWorkspaceState* m_state;
    ClassCoursesData* m_courses;
    QPointer<QWidget> m_anchor;
    QList<GradingStudent> m_students;
    bool m_loadingStudents = false;
    std::optional<QString> m_studentsError;
    QHash<qint64, QList<TermModel>> m_terms;
    QHash<qint64, QHash<QString, double>> m_scores;
    QHash<qint64, bool> m_loading;
    QHash<qint64, std::optional<QString>> m_errors;
    QHash<qint64, ClassGradingTable> m_tables;
    bool m_printing = false;
};
