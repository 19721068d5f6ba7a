// The arithmetic of a class's grading grid for one course: which maximum applies in each period
// and exam column, the points a student gets there from the evaluations and their scores (an
// evaluation without the student's score counts as 0 of its maximum), the term and general totals
// and maxima, failures below half, and how numbers are written. The whole grid is computed once
// per data arrival, with the scores indexed by student and evaluation, and drawn from the result.
#pragma once

#include "features/academic/data/models/exam_model.h"
#include "features/academic/data/models/max_exam_model.h"
#include "features/academic/data/models/max_period_model.h"
#include "features/academic/data/models/period_model.h"
#include "features/academic/data/models/term_model.h"
#include "features/courses/data/models/course_model.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One row of the grid: the student's integer id (what scores and the cache name), its uuid (else
// route id), display name and matricule ("N/A" when absent).
struct GradingStudent {
    qint64 id = 0;
    QString routeId;
    QString name;
    QString registrationNumber;
};

// One term's block of columns; `number` counts only the blocks shown.
struct GradingTermGroup {
    int number = 0;
    QList<PeriodModel> periods;
    QList<ExamModel> exams;
};

enum class GradingTint { none, shaded, failing, termTotal, grandFailing, grandTotal };

struct ClassGradingCell {
    QString text;
    bool header = false;  // bold, as the totals and the MAX labels are
    bool alignStart = false;
    GradingTint tint = GradingTint::none;
};

struct ClassGradingTable {
    QStringList headers;
    QList<int> widths;
    QList<QList<ClassGradingCell>> rows;  // the MAX row first, then one per student
    // Texts shown in place of the grid (empty when there is a grid).
    QString emptyText;
};

struct ClassGradingInput {
    QList<TermModel> terms;                 // the course's grading data
    std::optional<CourseModel> course;      // none: every maximum record counts as the course's
    QList<MaxPeriodModel> classMaxPeriods;  // the class's own records of the course
    QList<MaxExamModel> classMaxExams;
    QHash<QString, double> scores;  // "p_<student>_<evaluation>" / "e_<student>_<evaluation>"
    QList<GradingStudent> students;
    QList<PeriodModel> classPeriods;  // the class's columns, before the grading data's own
    QList<ExamModel> classExams;
};

// What the grid reads of one evaluation of the grading data: its ids, its points and the scores
// it embeds, read straight from the answer (the grid reads thousands of them per course).
struct GradingEvaluation {
    struct Score {
        qint64 studentId = 0;
        QString studentRef;
        double obtained = 0.0;
    };
    qint64 id = 0;
    QString ref;  // its UUID, else its route id
    double max = 0.0;
    QList<Score> scores;
};

namespace ClassGrading {

GradingEvaluation readEvaluation(const JsonObject& json);

bool maxPeriodMatchesCourse(const MaxPeriodModel& record, const CourseModel& course);
bool maxExamMatchesCourse(const MaxExamModel& record, const CourseModel& course);

// The class record of the course for a column id: by integer id, id text or nested column.
std::optional<MaxPeriodModel> findClassMaxPeriod(const QList<MaxPeriodModel>& classRecords, qint64 periodId);
std::optional<MaxExamModel> findClassMaxExam(const QList<MaxExamModel>& classRecords, qint64 examId);

// The record a column uses: the class's own, else one of the class list referring to the column,
// else the column's own record for the course (its first one when none matches).
std::optional<MaxPeriodModel> gradingMaxPeriod(const ClassGradingInput& input, const PeriodModel& period);
std::optional<MaxExamModel> gradingMaxExam(const ClassGradingInput& input, const ExamModel& exam);

QList<GradingTermGroup> termGroups(const QList<TermModel>& terms, const QList<PeriodModel>& classPeriods,
                                   const QList<ExamModel>& classExams);

bool isFailure(double value, double max);
// "-" for none; an integer without decimals; else one decimal, halves up.
QString formatScore(std::optional<double> value);
// "-" for 0, else as formatScore.
QString formatNumber(double value);

ClassGradingTable build(const ClassGradingInput& input);

}  // namespace ClassGrading
