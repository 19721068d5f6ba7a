/*
 * Adds up scores and maxima over the studied courses' periods and exams, then divides once at the
 * end. Courses therefore weigh by their maxima: 8 out of 10 and 20 out of 40 give 28 / 50, "56.0
 * %", not the 65 that averaging the two percentages would give.
 */
#include "features/home/presentation/utils/student_home_grades.h"

#include "features/students/presentation/utils/student_grading_layout.h"

std::optional<QString> StudentHomeGrades::overallPercent(const StudentEvaluationsResponseModel& evaluations) {
    const StudentGradingTableData grid = StudentGradingLayout::buildTableData(evaluations.terms);
    const QList<StudentGradingCourseData> rows =
        StudentGradingLayout::studiedGradingCourses(StudentGradingLayout::allRows(grid));
    const bool proclamations = evaluations.usesProclamations;

    double scoreTotal = 0;
    double maxTotal = 0;
    bool counted = false;
    // An entry marked proclaimed but lacking a proclaimed score falls back to its evaluations.
    auto add = [&](const auto& entry, double max) {
        std::optional<double> score;
        if (entry.proclaimed && entry.proclaimedScore)
            score = entry.proclaimedScore;
        else if (!entry.evaluations.isEmpty())
            score = entry.getTotalNormalizedScore();
        // An entry without a score leaves the maximum alone too, so work not yet graded does not
        // lower the average.
        if (!score) return;
        scoreTotal += *score;
        maxTotal += max;
        counted = true;
    };
    for (const StudentGradingCourseData& row : rows) {
        for (const StudentTermEvaluationModel& term : grid.terms) {
            for (const StudentPeriodModel& p : term.periods) {
                if (proclamations && p.isProclaimed != true) continue;
                add(StudentGradingLayout::findPeriodCourseOrEmpty(p, row, grid.untaughtContext),
                    row.periodMaxes.value(p.id, 0));
            }
            for (const StudentExamModel& e : term.exams) {
                if (proclamations && e.isProclaimed != true) continue;
                add(StudentGradingLayout::findExamCourseOrEmpty(e, row, grid.untaughtContext),
                    row.examMaxes.value(e.id, 0));
            }
        }
    }
    // Also prevents a division by zero when the counted entries have no known maximum.
    if (!counted || maxTotal <= 0) return std::nullopt;
    return QString::number(scoreTotal / maxTotal * 100, 'f', 1) + QStringLiteral(" %");
}
