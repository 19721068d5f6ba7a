// The academic filter context of a degree school: its levels, its options, the options it
// organises and the level and option pairs that form its classes, read in one request by the
// filter menus of the school screens. `resolvedOptions` is the list a menu offers.
#pragma once

#include "features/academic/data/models/level_model.h"
#include "features/academic/data/models/option_model.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/schools/data/models/option_degree_school_model.h"

#include "core/utils/json.h"

#include <QList>

#include <optional>

struct FiltersContextModel {
    QList<LevelModel> levels;
    QList<OptionModel> options;
    QList<OptionDegreeSchoolModel> optionDegreeSchools;  // the organised options
    QList<ClassCombinationModel> classCombinations;

    // Each list key, when present and not null, must hold a list of objects: another value, or an
    // item that is not an object, throws std::invalid_argument. Absent or null gives an empty list.
    static FiltersContextModel fromJson(const JsonObject& json);

    QList<OptionModel> resolvedOptions() const;

    // The options a menu offers: `options` when it holds any, else the options behind the
    // organised options, else those of the class rooms. The first option with a given key
    // (apiUuid, else routeId) stays; the source list's order is kept.
    static QList<OptionModel> resolveOptionsList(const QList<OptionDegreeSchoolModel>& organised,
                                                 const QList<OptionModel>& options,
                                                 const std::optional<QList<ClassRoomModel>>& classRooms = std::nullopt);
};

// The filter context with the degree school's class rooms; it has no class combinations.
struct ClassRoomsContextModel : FiltersContextModel {
    QList<ClassRoomModel> classRooms;

    // As FiltersContextModel::fromJson for levels, options and organised options, plus
    // "class_rooms" under the same rule; "class_combinations" is not read.
    static ClassRoomsContextModel fromJson(const JsonObject& json);
};
