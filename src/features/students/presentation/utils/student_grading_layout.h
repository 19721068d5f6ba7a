// The rules that turn a student's grades payload into the rows of the grade grid: duplicate
// courses merged, one row per course across periods and exams, untaught courses left out, rows
// grouped by study domain and by maximum, and the cell lookups.
#pragma once

#include "features/students/data/models/student_term_evaluation_model.h"
#include "features/students/presentation/utils/student_bulletin_helpers.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// One row of the grid: a course, with its maximum in every period and exam it appears in.
struct StudentGradingCourseData {
    qint64 id = 0;  // the canonical course id
    QString title;
    std::optional<StudentEvaluationCourseMeta> studyDomain;
    QHash<qint64, double> periodMaxes;  // period id -> max_period
    QHash<qint64, double> examMaxes;    // exam id -> max_exam
    bool studied = true;
};

// Rows that share a primary maximum, in display order.
struct StudentGradingMaxGroup {
    QList<StudentGradingCourseData> courses;
};

struct StudentGradingDomainGroup {
    QString title;  // upper-cased
    qint64 order = 0;
    QList<StudentGradingMaxGroup> maxGroups;
};

struct StudentGradingTableData {
    QList<StudentTermEvaluationModel> terms;  // preprocessed
    QList<StudentGradingDomainGroup> groups;
    UntaughtCoursesContext untaughtContext;
};

class StudentGradingLayout {
public:
    StudentGradingLayout() = delete;

    // Copies of the terms in which every period and exam lists each course id once.
    static QList<StudentTermEvaluationModel> preprocessTerms(const QList<StudentTermEvaluationModel>& terms);
    // One row per canonical course id, in the order first met (periods before exams, term by
    // term), untaught courses left out.
    static QList<StudentGradingCourseData> collectCourseData(
        const QList<StudentTermEvaluationModel>& terms,
        const UntaughtCoursesContext& untaught = UntaughtCoursesContext::empty());
    static QList<StudentGradingDomainGroup> groupCoursesByStudyDomain(const QList<StudentGradingCourseData>& rows,
                                                                      const QList<StudentTermEvaluationModel>& terms);
    static QList<StudentGradingMaxGroup> groupCoursesByPrimaryMax(const QList<StudentGradingCourseData>& rows,
                                                                  const QList<StudentTermEvaluationModel>& terms);
    // The row's maximum in the first period of the first term that has periods; 0 otherwise.
    static double primaryMaxForCourse(const StudentGradingCourseData& row,
                                      const QList<StudentTermEvaluationModel>& terms);

    // The row's course in that period (or exam), matched by canonical id, raw id or title; an
    // empty course of maximum 0 when none matches.
    static StudentPeriodCourseModel findPeriodCourseOrEmpty(
        const StudentPeriodModel& period, const StudentGradingCourseData& row,
        const UntaughtCoursesContext& untaught = UntaughtCoursesContext::empty());
    static StudentExamCourseModel findExamCourseOrEmpty(
        const StudentExamModel& exam, const StudentGradingCourseData& row,
        const UntaughtCoursesContext& untaught = UntaughtCoursesContext::empty());

    static QList<StudentGradingCourseData> studiedGradingCourses(const QList<StudentGradingCourseData>& rows);
    // Every row of every max group of every domain group, in display order.
    static QList<StudentGradingCourseData> allRows(const StudentGradingTableData& data);

    // The grid of the terms alone: no catalogue courses, no untaught courses.
    static StudentGradingTableData buildTableData(const QList<StudentTermEvaluationModel>& terms);

    // "-" for 0, one decimal for a value with a fractional part, else the integer.
    static QString formatGradingNumber(double value);

private:
    static StudentGradingTableData tableData(QList<StudentGradingDomainGroup> groups,
                                             QList<StudentTermEvaluationModel> terms,
                                             const UntaughtCoursesContext& untaught);
};
