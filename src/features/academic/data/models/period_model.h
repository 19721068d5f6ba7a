// A marking period inside a term of a degree, with its maximum points per course.
#pragma once

#include "features/academic/data/models/max_period_model.h"
#include "features/academic/data/models/term_slot_model.h"

#include <QList>

struct PeriodModel : TermSlotModel<PeriodModel> {
    std::optional<QList<MaxPeriodModel>> maxPeriods;
    std::optional<qint64> maxPeriodsCount;

    using TermSlotModel::fromJson;
    static PeriodModel fromJson(const Json& json);
};
