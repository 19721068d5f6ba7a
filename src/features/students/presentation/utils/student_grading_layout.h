// The rules that turn a student's grades payload into the rows of the grade grid: duplicate
// courses merged, one row per course across periods and exams, untaught courses left out, rows
// grouped by study domain and by maximum, and the cell lookups.
#pragma once

#include "features/students/data/models/student_evaluations_response_model.h"
#include "features/students/data/models/student_term_evaluation_model.h"
#include "features/students/presentation/utils/student_bulletin_helpers.h"

#include "features/courses/data/models/course_model.h"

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

    // Every max group without a course.
    bool isEmpty() const;
};

struct StudentGradingTableData {
    QList<StudentTermEvaluationModel> terms;  // preprocessed
    QList<StudentGradingDomainGroup> groups;
    UntaughtCoursesContext untaughtContext;
    std::optional<QList<CourseModel>> classCourses;  // the class's programme courses, when known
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
    // The same, a course also taking the catalogue id of the class course of its title.
    static QList<StudentGradingCourseData> collectCourseData(const QList<StudentTermEvaluationModel>& terms,
                                                             const QList<CourseModel>* classCourses,
                                                             const UntaughtCoursesContext& untaught);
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
    static StudentPeriodCourseModel findPeriodCourseOrEmpty(const StudentPeriodModel& period,
                                                            const StudentGradingCourseData& row,
                                                            const QList<CourseModel>* classCourses,
                                                            const UntaughtCoursesContext& untaught);
    static StudentExamCourseModel findExamCourseOrEmpty(const StudentExamModel& exam,
                                                        const StudentGradingCourseData& row,
                                                        const QList<CourseModel>* classCourses,
                                                        const UntaughtCoursesContext& untaught);

    static QList<StudentGradingCourseData> studiedGradingCourses(const QList<StudentGradingCourseData>& rows);
    // Every row of every max group of every domain group, in display order.
    static QList<StudentGradingCourseData> allRows(const StudentGradingTableData& data);

    // The grid of the terms alone: no catalogue courses, no untaught courses.
    static StudentGradingTableData buildTableData(const QList<StudentTermEvaluationModel>& terms);

    // The grid of a student of a known class: catalogue ids recognised through the programme
    // courses (none when empty), rows without study domain take the fallback's, untaught
    // courses left out.
    static StudentGradingTableData buildTableDataWithFallback(
        const QList<StudentTermEvaluationModel>& terms, const QHash<qint64, StudentEvaluationCourseMeta>& fallback,
        const std::optional<QList<CourseModel>>& classCourses, const UntaughtCoursesContext& untaught);
    // Rows without study domain take the fallback's entry for their id; nothing when it is empty.
    static void applyStudyDomainFallback(QList<StudentGradingCourseData>& rows,
                                         const QHash<qint64, StudentEvaluationCourseMeta>& fallback);
    // The sum of the row's plain maxima over the term's periods and exams (0 for a missing entry).
    static double courseMaxForTerm(const StudentGradingCourseData& row, const QList<CourseModel>* classCourses,
                                   const StudentTermEvaluationModel& term, const UntaughtCoursesContext& untaught);
    static bool isTermFullyProclaimed(const StudentTermEvaluationModel& term, bool usesProclamations);
    static bool areAllTermsFullyProclaimed(const QList<StudentTermEvaluationModel>& terms, bool usesProclamations);

    // "-" for 0, one decimal for a value with a fractional part, else the integer.
    static QString formatGradingNumber(double value);
    // "-" for none, else formatGradingNumber.
    static QString formatOptionalScore(std::optional<double> value);
    // Under half of a positive maximum, on the exact ratio.
    static bool isFailingScore(std::optional<double> score, double max);
    // The school year's title, else "2024 - 2025" from its dates; empty without a school year.
    static QString schoolYearLabel(const StudentEvaluationsResponseModel& response);
    // Level, option and class titles, the non-empty ones joined by a blank; empty without a class.
    static QString classLabel(const StudentEvaluationsResponseModel& response);

private:
    static StudentGradingTableData tableData(QList<StudentGradingDomainGroup> groups,
                                             std::optional<QList<CourseModel>> classCourses,
                                             QList<StudentTermEvaluationModel> terms,
                                             const UntaughtCoursesContext& untaught);
};
