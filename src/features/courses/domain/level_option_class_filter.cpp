#include "features/courses/domain/level_option_class_filter.h"

#include "features/courses/domain/course_class_filter_options.h"

#include <algorithm>

QList<ClassRoomModel> LevelOptionClassFilter::byTitle(QList<ClassRoomModel> rooms) {
    std::stable_sort(rooms.begin(), rooms.end(), [](const ClassRoomModel& a, const ClassRoomModel& b) {
        return a.classTitleLabel().toLower() < b.classTitleLabel().toLower();
    });
    return rooms;
}

QList<LevelModel> LevelOptionClassFilter::levelsOffered(const QList<ClassCombinationModel>& combinations,
                                                        const QList<LevelModel>& levels) {
    if (combinations.isEmpty()) return levels;
    return CourseClassFilterOptions::levelsWithCombinations(combinations, levels);
}

QList<OptionModel> LevelOptionClassFilter::optionsOffered(const QList<ClassCombinationModel>& combinations,
                                                          const QList<LevelModel>& levels,
                                                          const QList<OptionModel>& options,
                                                          WithoutCombinations without) const {
    const auto chosen =
        std::find_if(levels.begin(), levels.end(), [&](const LevelModel& l) { return level && l.id == *level; });
    if (!level || chosen == levels.end()) return options;
    if (combinations.isEmpty() && without == WithoutCombinations::noOption) return {};
    const std::optional<QList<ClassCombinationModel>> known =
        combinations.isEmpty() ? std::nullopt : std::optional(combinations);
    return CourseClassFilterOptions::optionsForLevel(known, *chosen, options);
}
