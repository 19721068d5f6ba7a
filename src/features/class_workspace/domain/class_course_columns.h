// The period and exam columns a class shows in its courses grid and its grading tab, the key that
// tells the term of a period or an exam, and the order of labels both use. A column is the
// maximum-points grid's own descriptor, so both grids name cells the same way ("12_period_3").
#pragma once

#include "features/academic/data/models/exam_model.h"
#include "features/academic/data/models/period_model.h"
#include "features/max_courses/domain/max_courses_grid.h"

#include <QList>
#include <QString>

#include <optional>

struct TermModel;

namespace ClassCourseColumns {

// Label order: the abbreviation when the record has one (even empty), else the title, trimmed and
// lower-cased, compared by character codes; equal labels by id. Negative when a comes first.
int compareLabel(const std::optional<QString>& titleA, const std::optional<QString>& abbreviationA, qint64 idA,
                 const std::optional<QString>& titleB, const std::optional<QString>& abbreviationB, qint64 idB);
void sortPeriods(QList<PeriodModel>& periods);
void sortExams(QList<ExamModel>& exams);

// The term of a period or exam: the nested term's API UUID (else route id), the term id text, "id:"
// and the integer id, else "__none__".
QString termKey(const TermModel* nested, std::optional<qint64> termId, const std::optional<QString>& termRef);
QString termKeyOf(const PeriodModel& period);
QString termKeyOf(const ExamModel& exam);

// Terms by first appearance (periods' keys, then the exams' not seen yet); in each, its periods
// then its exams, each sorted by label.
QList<MaxCoursesColumn> build(const QList<PeriodModel>& periods, const QList<ExamModel>& exams);

}  // namespace ClassCourseColumns
