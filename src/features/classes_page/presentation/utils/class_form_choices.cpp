/*
 * Narrows the levels and options on offer by the class combinations, leaving the pairing rules to
 * CourseClassFilterOptions and handling the empty list and the unknown level here.
 */
#include "features/classes_page/presentation/utils/class_form_choices.h"

#include "features/courses/domain/course_class_filter_options.h"

QList<LevelModel> ClassFormChoices::offeredLevels(const QList<ClassCombinationModel>& combinations,
                                                  const QList<LevelModel>& levels) {
    return combinations.isEmpty() ? levels : CourseClassFilterOptions::levelsWithCombinations(combinations, levels);
}

QList<OptionModel> ClassFormChoices::offeredOptions(const QList<ClassCombinationModel>& combinations,
                                                    const QList<LevelModel>& levels, const QList<OptionModel>& options,
                                                    std::optional<qint64> levelId) {
    // No chosen level, or an id the list does not hold, offers no option at all.
    const LevelModel* level = findLevelById(levelId, levels);
    if (!level) return {};
    // An empty list goes on as nullopt: no combinations given, rather than none allowed.
    std::optional<QList<ClassCombinationModel>> given;
    if (!combinations.isEmpty()) given = combinations;
    return CourseClassFilterOptions::optionsForLevel(given, *level, options);
}

namespace {

template <typename Record>
const Record* findById(std::optional<qint64> id, const QList<Record>& records) {
    // The result points into the caller's list and is void once that list changes, so a temporary
    // must not be passed.
    if (!id) return nullptr;
    for (const Record& r : records)
        if (r.id == *id) return &r;
    return nullptr;
}

}  // namespace

const LevelModel* ClassFormChoices::findLevelById(std::optional<qint64> id, const QList<LevelModel>& levels) {
    return findById(id, levels);
}

const OptionModel* ClassFormChoices::findOptionById(std::optional<qint64> id, const QList<OptionModel>& options) {
    return findById(id, options);
}
