// The maximum points of a course in one period of a school year.
#pragma once

#include "features/academic/data/models/max_points_model.h"
#include "features/academic/data/models/record_box.h"

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

struct PeriodModel;

struct MaxPeriodModel : MaxPointsModel<MaxPeriodModel> {
    qint64 periodId = 0;  // 0 for a UUID reference
    std::optional<QString> periodRef;
    RecordBox<PeriodModel> period;  // the nested period, else one made of the flat period_* keys
    std::optional<QList<JsonObject>> periodEvaluations;
    std::optional<qint64> periodEvaluationsCount;

    // Whether this record points at `period`: by id, by reference, then by the nested period's
    // ids and finally its abbreviation.
    bool referencesPeriod(const PeriodModel& period) const;
};
