// A student's grades as the student's home reads them to compute the overall average: every term
// with its periods and exams, each listing the courses with their maxima, the evaluations and
// the proclamation state.
#pragma once

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

struct HomeGradeEvaluation {
    double max = 0;
    std::optional<double> scoreObtained;  // none when the student has no score yet
};

// One course in one period (maximum from "max_period") or exam ("max_exam").
struct HomeGradeCourse {
    qint64 id = 0;
    QString title;
    double max = 0;
    QList<HomeGradeEvaluation> evaluations;
    bool proclaimed = false;
    std::optional<double> proclaimedScore;

    // The student's total scaled to `max`: scores over the sum of the evaluations' maxima, times
    // `max`; evaluations with a maximum of 0 or less are skipped, a missing score counts as 0.
    double totalNormalizedScore() const;
};

// A period or an exam of a term.
struct HomeGradeSlot {
    qint64 id = 0;
    std::optional<bool> isProclaimed;  // none when the answer does not say
    QList<HomeGradeCourse> courses;
};

struct HomeGradeTerm {
    QList<HomeGradeSlot> periods;
    QList<HomeGradeSlot> exams;
};

struct HomeStudentEvaluations {
    QList<HomeGradeTerm> terms;
    bool usesProclamations = false;

    // Throws std::invalid_argument (French) for a list that is not a list, a list item that is
    // not an object, or a score or school year that is not an object.
    static HomeStudentEvaluations fromJson(const JsonObject& json);

    // The answer's flags: true, 1, "true" and "1" are true; everything else is false.
    static bool readFlag(const Json& value);
};
