// The rules the workspace tabs share to name periods, exams, classes and teachers, and to find the
// course's maximum-points record of a period, an exam or an evaluation.
#pragma once

#include "features/academic/data/models/exam_model.h"
#include "features/academic/data/models/max_exam_model.h"
#include "features/academic/data/models/max_period_model.h"
#include "features/academic/data/models/period_model.h"
#include "features/academic/domain/max_points_choice.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/courses/data/models/course_holder_model.h"
#include "features/evaluations/data/models/exam_evaluation_model.h"
#include "features/evaluations/data/models/period_evaluation_model.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace CourseWorkspaceLookups {

// "Term - title" (else abbreviation), the title or abbreviation alone without a term, and
// "Période <id>" (or "Examen <id>") when nothing else names it.
QString periodOrExamLabel(const PeriodModel& period);
QString examLabel(const ExamModel& exam);

// The class label of headers and drop-downs: its title label unless empty or "-", else its
// trimmed title, else "-".
QString formatClassRoomDisplay(const ClassRoomModel& classRoom);

// The course's maximum for the period (or exam) of that id: the record that references the listed
// period, else one whose period id or nested period has that id.
std::optional<MaxPeriodModel> findMaxPeriodForPeriodId(qint64 periodId, const QList<PeriodModel>& allPeriods,
                                                       const QList<MaxPeriodModel>& maxPeriods);
std::optional<MaxExamModel> findMaxExamForExamId(qint64 examId, const QList<ExamModel>& allExams,
                                                 const QList<MaxExamModel>& maxExams);

// The listed maximum an evaluation hangs on (by id, reference or its nested record), else its
// nested maximum.
std::optional<MaxPeriodModel> maxPeriodForEvaluation(const PeriodEvaluationModel& evaluation,
                                                     const QList<MaxPeriodModel>& maxPeriods);
std::optional<MaxExamModel> maxExamForEvaluation(const ExamEvaluationModel& evaluation,
                                                 const QList<MaxExamModel>& maxExams);

// Whether the evaluation names that maximum: by id, by reference or by its nested record.
bool evaluationNames(const PeriodEvaluationModel& evaluation, const MaxPeriodModel& max);
bool evaluationNames(const ExamEvaluationModel& evaluation, const MaxExamModel& max);

// The evaluations that name a maximum that the school's own replaced hang on the latter (the
// tabs, buckets and totals then see one maximum per period); the others stay as they are.
QList<PeriodEvaluationModel> retargetEvaluations(QList<PeriodEvaluationModel> evaluations,
                                                 const QList<MaxPointsChoice::Replaced<MaxPeriodModel>>& replaced);
QList<ExamEvaluationModel> retargetEvaluations(QList<ExamEvaluationModel> evaluations,
                                               const QList<MaxPointsChoice::Replaced<MaxExamModel>>& replaced);

// A holder counts as active when its status is "active" in any letter case, or empty.
bool holderIsActive(const CourseHolderModel& holder);
// Whether the holder is of that class: by its class reference or its nested class, compared
// trimmed and in any letter case.
bool holderMatchesClassRoom(const CourseHolderModel& holder, const ClassRoomModel& classRoom);
bool holderHasClassRoom(const CourseHolderModel& holder);
// The teacher's name, person names or e-mail; "Non renseigné" when none.
QString resolveHolderTeacherName(const CourseHolderModel& holder);

// A server date or date-time ("2025-01-12", "2025-01-12 08:00:00", ISO 8601); none when unreadable.
std::optional<QDateTime> parseApiDate(const std::optional<QString>& text);

// A maximum with at least one decimal: 20 -> "20.0", 12.5 -> "12.5".
QString formatDecimal(double value);
// A maximum without decimals when whole, else with one: 20 -> "20", 12.5 -> "12.5".
QString formatPoints(double value);

}  // namespace CourseWorkspaceLookups
