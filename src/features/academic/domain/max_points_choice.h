// Which maximum stands for a course in one period (or exam) of a school year. A school may keep a
// maximum of its own beside the catalogue's (the record names its degree school): every screen
// that reads maxima takes one record per course, period or exam and year, the school's own when
// there is one, so that tabs, totals and checks never count a period twice.
#pragma once

#include "features/academic/data/models/max_exam_model.h"
#include "features/academic/data/models/max_period_model.h"

#include <QList>

#include <optional>

namespace MaxPointsChoice {

// The record names the degree school that keeps it (a school's own maximum).
bool isSchoolOwn(const MaxPeriodModel& record);
bool isSchoolOwn(const MaxExamModel& record);

// A record left out, and the one that stands for its course, period (exam) and year.
template <typename Max>
struct Replaced {
    Max record;
    Max standIn;
};

// One record per course, period (exam) and school year, at the place of the first record of that
// group: the school's own over the catalogue's, and between two of the same kind the later one.
// Records that name no period (exam) are kept as they are. `replaced`, when given, receives the
// records left out with what stands for each (evaluations may still name them).
QList<MaxPeriodModel> onePerTarget(const QList<MaxPeriodModel>& records,
                                   QList<Replaced<MaxPeriodModel>>* replaced = nullptr);
QList<MaxExamModel> onePerTarget(const QList<MaxExamModel>& records, QList<Replaced<MaxExamModel>>* replaced = nullptr);

// The record of `chosen` that stands for the same course, period (exam) and year as `record`
// (an evaluation may still name the catalogue maximum that the school's own replaced).
std::optional<MaxPeriodModel> standIn(const MaxPeriodModel& record, const QList<MaxPeriodModel>& chosen);
std::optional<MaxExamModel> standIn(const MaxExamModel& record, const QList<MaxExamModel>& chosen);

}  // namespace MaxPointsChoice
