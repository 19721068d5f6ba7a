// The classes a fee is priced for, keyed for the amounts grid: the level and option pairs of a degree
// school as CourseClassFilterOptions builds them, from its class combinations when it has any, else
// every level with every option.
#pragma once

#include "features/academic/data/models/level_model.h"
#include "features/academic/data/models/option_model.h"
#include "features/classes/data/models/class_room_model.h"

#include <QList>
#include <QString>

struct FeeClassCombination {
    LevelModel level;
    OptionModel option;
    QString key;    // "<level id>_<option id>" (numeric ids)
    QString label;  // "1ère Sciences"
};

namespace FeeClassCombinations {

// With combinations: the pairs they name among the loaded levels and options (by uuid, route id
// or numeric id), unknown and repeated pairs left out. Without: every level with every option.
// Sorted by level (order, then title), then by option title.
QList<FeeClassCombination> build(const QList<ClassCombinationModel>& combinations, const QList<LevelModel>& levels,
                                 const QList<OptionModel>& options);

// Order, a missing one counting as 0, then title (character codes).
bool levelBefore(const LevelModel& a, const LevelModel& b);

// The abbreviations (else titles, trimmed) of level and option joined by a space; one alone when
// the other is blank; "—" when both are.
QString label(const LevelModel& level, const OptionModel& option);

QString key(qint64 levelId, qint64 optionId);

}  // namespace FeeClassCombinations
