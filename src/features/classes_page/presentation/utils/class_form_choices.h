// The levels and options the classes page offers in its filters and form lines: with the degree
// school's class combinations only the levels that form a class and the options combined with the
// chosen level; without combinations every level and option. Levels by order then title, options
// by title (character codes, no locale collation).
#pragma once

#include "features/academic/data/models/level_model.h"
#include "features/academic/data/models/option_model.h"
#include "features/classes/data/models/class_room_model.h"

#include <QList>
#include <QSet>

#include <optional>

namespace ClassFormChoices {

// The texts under which a combination may name a level or an option: its apiUuid (else routeId),
// its routeId, its numeric id and its uuid.
QSet<QString> keysOf(const LevelModel& level);
QSet<QString> keysOf(const OptionModel& option);

QList<LevelModel> levelsWithCombinations(const QList<ClassCombinationModel>& combinations,
                                         const QList<LevelModel>& levels);
// Without combinations (none given) every option; with a list, only those combined with `level`.
QList<OptionModel> optionsForLevel(const std::optional<QList<ClassCombinationModel>>& combinations,
                                   const LevelModel& level, const QList<OptionModel>& options);
// The levels a filter or a form line offers: those of the combinations when there are any.
QList<LevelModel> offeredLevels(const QList<ClassCombinationModel>& combinations, const QList<LevelModel>& levels);
// The options offered for the level with `levelId` among `levels`; none without it.
QList<OptionModel> offeredOptions(const QList<ClassCombinationModel>& combinations, const QList<LevelModel>& levels,
                                  const QList<OptionModel>& options, std::optional<qint64> levelId);

const LevelModel* findLevelById(std::optional<qint64> id, const QList<LevelModel>& levels);
const OptionModel* findOptionById(std::optional<qint64> id, const QList<OptionModel>& options);

}  // namespace ClassFormChoices
