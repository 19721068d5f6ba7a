/*
 * Turns the pairs chosen by CourseClassFilterOptions into entries with a key and a label, keeping
 * the order it returns them in.
 */
#include "features/fees/presentation/utils/fee_class_combinations.h"

#include "features/courses/domain/course_class_filter_options.h"
#include "features/courses/domain/course_class_label.h"

// The separator keeps pairs distinct: levels 1 and 12 with options 23 and 3 give "1_23" and
// "12_3", not "123" twice.
QString FeeClassCombinations::key(qint64 levelId, qint64 optionId) {
    return QString::number(levelId) + u'_' + QString::number(optionId);
}

bool FeeClassCombinations::levelBefore(const LevelModel& a, const LevelModel& b) {
    return LevelModel::compareByOrder(a, b) < 0;
}

QString FeeClassCombinations::label(const LevelModel& level, const OptionModel& option) {
    return CourseClassLabel::fromLevelOption(level, option);
}

QList<FeeClassCombination> FeeClassCombinations::build(const QList<ClassCombinationModel>& combinations,
                                                       const QList<LevelModel>& levels,
                                                       const QList<OptionModel>& options) {
    // A degree school without combinations prices every level with every option.
    std::optional<QList<ClassCombinationModel>> named;
    // With no combinations `named` stays nullopt, which is not the same as an empty list of
    // allowed pairs.
    if (!combinations.isEmpty()) {
        named.emplace();
        // Taken by value, so trimming the ids leaves the caller's list unchanged.
        for (ClassCombinationModel combination : combinations) {
            combination.levelId = combination.levelId.trimmed();
            combination.optionId = combination.optionId.trimmed();
            named->append(std::move(combination));
        }
    }
    QList<FeeClassCombination> out;
    for (const CourseClassFilterOption& pair : CourseClassFilterOptions::build(named, levels, options))
        out.append({pair.level, pair.option, key(pair.level.id, pair.option.id), pair.label()});
    return out;
}
