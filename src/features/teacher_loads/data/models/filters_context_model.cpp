#include "features/teacher_loads/data/models/filters_context_model.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"

#include <boost/json.hpp>

#include <QSet>

namespace {

QString optionKey(const OptionModel& option) { return option.apiUuid().value_or(option.routeId()); }

void readCommon(FiltersContextModel& m, const JsonObject& json) {
    m.levels = JsonRecords::strictList<LevelModel>(json, "levels");
    m.options = JsonRecords::strictList<OptionModel>(json, "options");
    m.optionDegreeSchools = JsonRecords::strictList<OptionDegreeSchoolModel>(json, "option_degree_schools");
}

}  // namespace

FiltersContextModel FiltersContextModel::fromJson(const JsonObject& json) {
    FiltersContextModel m;
    readCommon(m, json);
    m.classCombinations = JsonRecords::strictList<ClassCombinationModel>(json, "class_combinations");
    return m;
}

QList<OptionModel> FiltersContextModel::resolvedOptions() const {
    return resolveOptionsList(optionDegreeSchools, options);
}

QList<OptionModel> FiltersContextModel::resolveOptionsList(const QList<OptionDegreeSchoolModel>& organised,
                                                           const QList<OptionModel>& options,
                                                           const std::optional<QList<ClassRoomModel>>& classRooms) {
    QSet<QString> seen;  // one set for the whole run, as a later source never repeats an earlier key
    QList<OptionModel> out;
    const auto add = [&](const OptionModel& option) {
        const QString key = optionKey(option);
        if (seen.contains(key)) return;
        seen.insert(key);
        out << option;
    };
    for (const OptionModel& option : options) add(option);
    if (!out.isEmpty()) return out;
    for (const OptionDegreeSchoolModel& item : organised)
        if (item.option) add(*item.option);
    if (!out.isEmpty() || !classRooms) return out;
    for (const ClassRoomModel& room : *classRooms)
        if (room.option) add(*room.option);
    return out;
}

ClassRoomsContextModel ClassRoomsContextModel::fromJson(const JsonObject& json) {
    ClassRoomsContextModel m;
    readCommon(m, json);
    m.classRooms = JsonRecords::strictList<ClassRoomModel>(json, "class_rooms");
    return m;
}
