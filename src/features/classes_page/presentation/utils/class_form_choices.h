// The levels and options the classes page offers in its filters and form lines: with the degree
// school's class combinations only the levels that form a class and the options combined with the
// chosen level; without combinations every level and option. Levels by order then title, options
// by title (character codes, no locale collation).
#pragma once

#include "features/academic/data/models/level_model.h"
#include "features/academic/data/models/option_model.h"
#include "features/classes/data/models/class_room_model.h"

#include <QList>

#include <optional>

namespace ClassFormChoices {

// The levels a filter or a form line offers: those of the combinations when there are any (the
// course class pairing's rules), else every level as listed.
QList<LevelModel> offeredLevels(const QList<ClassCombinationModel>& combinations, const QList<LevelModel>& levels);
// The options offered for the level with `levelId` among `levels`; none without it.
QList<OptionModel> offeredOptions(const QList<ClassCombinationModel>& combinations, const QList<LevelModel>& levels,
                                  const QList<OptionModel>& options, std::optional<qint64> levelId);

// The listed record itself (the forms keep pointers into their lists), or null.
const LevelModel* findLevelById(std::optional<qint64> id, const QList<LevelModel>& levels);
const OptionModel* findOptionById(std::optional<qint64> id, const QList<OptionModel>& options);

}  // namespace ClassFormChoices
