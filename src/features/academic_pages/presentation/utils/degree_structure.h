// A degree's levels and options, the two lists the study domain and class option screens build on.
#pragma once

#include "features/academic/data/models/level_model.h"
#include "features/academic/data/models/option_model.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>

struct DegreeStructure {
    QList<LevelModel> levels;
    QList<OptionModel> options;

    // Both lists asked side by side; the levels with `levelRelations` when given. Throws what the
    // first failed request throws.
    static QCoro::Task<DegreeStructure> load(QString degreeId, std::optional<QString> levelRelations = std::nullopt);
};
