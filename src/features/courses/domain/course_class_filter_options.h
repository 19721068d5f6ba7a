// The classes (level and option pairs) a class filter or drop-down offers, from the levels, the
// options and the server's allowed pairs (class combinations, which name records by UUID or by
// numeric id). Levels sort by LevelModel::compareByOrder, options by title (character codes).
#pragma once

#include "features/academic/data/models/level_model.h"
#include "features/academic/data/models/option_model.h"
#include "features/classes/data/models/class_room_model.h"

#include <QList>
#include <QString>

#include <optional>

struct CourseClassFilterOption {
    LevelModel level;
    OptionModel option;

    QString label() const;
    QString comboKey() const;  // "<level id>|<option id>"
};

class CourseClassFilterOptions {
public:
    CourseClassFilterOptions() = delete;

    // Without combinations: every level paired with every option. With them (an empty list
    // included): the pairs they name whose level and option are listed, each pair once.
    static QList<CourseClassFilterOption> build(const std::optional<QList<ClassCombinationModel>>& combinations,
                                                const QList<LevelModel>& levels, const QList<OptionModel>& options);
    static QString comboKey(qint64 levelId, qint64 optionId);
    static std::optional<QString> comboKeyFrom(const std::optional<qint64>& levelId,
                                               const std::optional<qint64>& optionId);
    static std::optional<CourseClassFilterOption> findByKey(const std::optional<QString>& key,
                                                            const QList<CourseClassFilterOption>& options);
    static std::optional<LevelModel> findLevelById(const std::optional<qint64>& id, const QList<LevelModel>& levels);
    static std::optional<OptionModel> findOptionById(const std::optional<qint64>& id,
                                                     const QList<OptionModel>& options);
    static QList<LevelModel> levelsWithCombinations(const QList<ClassCombinationModel>& combinations,
                                                    const QList<LevelModel>& levels);
    static QList<OptionModel> optionsForLevel(const std::optional<QList<ClassCombinationModel>>& combinations,
                                              const LevelModel& level, const QList<OptionModel>& options);
    // With no (or no) combinations, the levels that declare the option themselves, else all.
    static QList<LevelModel> levelsForOption(const std::optional<QList<ClassCombinationModel>>& combinations,
                                             const QList<LevelModel>& levels, const OptionModel& option);

    // The texts under which a combination may name a level or an option.
    template <typename Record>
    static QStringList entityKeys(const Record& r) {
        QStringList keys{r.apiUuid().value_or(r.routeId()), r.routeId(), QString::number(r.id)};
        if (r.uuid && !r.uuid->isEmpty()) keys << *r.uuid;
        return keys;
    }
};
