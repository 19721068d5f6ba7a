#include "features/classes_page/presentation/utils/class_form_choices.h"

#include <algorithm>

namespace {

template <typename Record>
QSet<QString> recordKeys(const Record& record) {
    QSet<QString> keys;
    keys.insert(record.apiUuid().value_or(record.routeId()));
    keys.insert(record.routeId());
    keys.insert(QString::number(record.id));
    if (record.uuid && !record.uuid->isEmpty()) keys.insert(*record.uuid);
    return keys;
}

bool levelBefore(const LevelModel& a, const LevelModel& b) {
    const qint64 oa = a.order.value_or(0), ob = b.order.value_or(0);
    if (oa != ob) return oa < ob;
    return a.title < b.title;
}

bool optionBefore(const OptionModel& a, const OptionModel& b) { return a.title < b.title; }

}  // namespace

QSet<QString> ClassFormChoices::keysOf(const LevelModel& level) { return recordKeys(level); }
QSet<QString> ClassFormChoices::keysOf(const OptionModel& option) { return recordKeys(option); }

QList<LevelModel> ClassFormChoices::levelsWithCombinations(const QList<ClassCombinationModel>& combinations,
                                                           const QList<LevelModel>& levels) {
    QSet<QString> ids;
    for (const ClassCombinationModel& combination : combinations) ids.insert(combination.levelId);
    QList<LevelModel> out;
    for (const LevelModel& level : levels)
        if (keysOf(level).intersects(ids)) out << level;
    std::stable_sort(out.begin(), out.end(), levelBefore);
    return out;
}

QList<OptionModel> ClassFormChoices::optionsForLevel(const std::optional<QList<ClassCombinationModel>>& combinations,
                                                     const LevelModel& level, const QList<OptionModel>& options) {
    QList<OptionModel> out;
    if (!combinations) {
        out = options;
    } else {
        const QSet<QString> levelKeys = keysOf(level);
        QSet<QString> optionIds;
        for (const ClassCombinationModel& combination : *combinations)
            if (levelKeys.contains(combination.levelId)) optionIds.insert(combination.optionId);
        for (const OptionModel& option : options)
            if (keysOf(option).intersects(optionIds)) out << option;
    }
    std::stable_sort(out.begin(), out.end(), optionBefore);
    return out;
}

QList<LevelModel> ClassFormChoices::offeredLevels(const QList<ClassCombinationModel>& combinations,
                                                  const QList<LevelModel>& levels) {
    return combinations.isEmpty() ? levels : levelsWithCombinations(combinations, levels);
}

QList<OptionModel> ClassFormChoices::offeredOptions(const QList<ClassCombinationModel>& combinations,
                                                    const QList<LevelModel>& levels, const QList<OptionModel>& options,
                                                    std::optional<qint64> levelId) {
    const LevelModel* level = findLevelById(levelId, levels);
    if (!level) return {};
    std::optional<QList<ClassCombinationModel>> given;
    if (!combinations.isEmpty()) given = combinations;
    return optionsForLevel(given, *level, options);
}

const LevelModel* ClassFormChoices::findLevelById(std::optional<qint64> id, const QList<LevelModel>& levels) {
    if (!id) return nullptr;
    for (const LevelModel& level : levels)
        if (level.id == *id) return &level;
    return nullptr;
}

const OptionModel* ClassFormChoices::findOptionById(std::optional<qint64> id, const QList<OptionModel>& options) {
    if (!id) return nullptr;
    for (const OptionModel& option : options)
        if (option.id == *id) return &option;
    return nullptr;
}
