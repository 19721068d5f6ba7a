/*
 * Works out which level and option pairs a class filter offers, and which levels or options remain
 * once the other side is chosen. Known class combinations narrow the result; without them the
 * functions fall back to wider lists. Combinations refer to records by text, and a record can go
 * by several texts, so matching goes through entityKeys rather than one id. Results are sorted
 * with the shared comparisons below, and a selection is remembered as a combo key that findByKey
 * turns back into a pair.
 */
#include "features/courses/domain/course_class_filter_options.h"

#include "features/courses/domain/course_class_label.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

bool levelBefore(const LevelModel& a, const LevelModel& b) { return LevelModel::compareByOrder(a, b) < 0; }
// Compares character codes, not the language's alphabet: an upper-case "B" sorts before a
// lower-case "a".
bool optionBefore(const OptionModel& a, const OptionModel& b) {
    return QString::compare(a.title, b.title, Qt::CaseSensitive) < 0;
}

// True when at least one of the texts the record goes by is wanted, so a set may mix UUIDs and
// numbers.
template <typename Record>
bool hasAnyKey(const Record& r, const QSet<QString>& wanted) {
    for (const QString& k : CourseClassFilterOptions::entityKeys(r))
        if (wanted.contains(k)) return true;
    return false;
}

// The record of `id` among `records`, none without an id.
template <typename Record>
std::optional<Record> findById(const std::optional<qint64>& id, const QList<Record>& records) {
    if (!id) return std::nullopt;
    for (const Record& r : records)
        if (r.id == *id) return r;
    return std::nullopt;
}

}  // namespace

QString CourseClassFilterOption::label() const { return CourseClassLabel::fromLevelOption(level, option); }

QString CourseClassFilterOption::comboKey() const { return CourseClassFilterOptions::comboKey(level.id, option.id); }

// Level 3 and option 7 give "3|7". The separator keeps pairs apart: without it, 1 with 23 and 12
// with 3 would both read "123".
QString CourseClassFilterOptions::comboKey(qint64 levelId, qint64 optionId) {
    return QString::number(levelId) + u'|' + QString::number(optionId);
}

std::optional<QString> CourseClassFilterOptions::comboKeyFrom(const std::optional<qint64>& levelId,
                                                              const std::optional<qint64>& optionId) {
    // Half a selection is no selection: both ids are needed for a key.
    if (!levelId || !optionId) return std::nullopt;
    return comboKey(*levelId, *optionId);
}

QList<CourseClassFilterOption> CourseClassFilterOptions::build(
    const std::optional<QList<ClassCombinationModel>>& combinations, const QList<LevelModel>& levels,
    const QList<OptionModel>& options) {
    QList<CourseClassFilterOption> out;
    // Absent combinations mean they are not known, so every level is paired with every option: 2
    // levels and 3 options give 6 pairs. A present but empty list means no class exists and gives
    // no pair.
    if (!combinations) {
        QList<LevelModel> sortedLevels = levels;
        std::stable_sort(sortedLevels.begin(), sortedLevels.end(), levelBefore);
        QList<OptionModel> sortedOptions = options;
        std::stable_sort(sortedOptions.begin(), sortedOptions.end(), optionBefore);
        // Both lists are already sorted, so the pairs come out by level and then by option without
        // another sort.
        for (const LevelModel& l : sortedLevels)
            for (const OptionModel& o : sortedOptions) out.append({l, o});
        return out;
    }
    // Each text a record goes by leads to its position in the list, so a combination is resolved
    // by lookup instead of a search. If two records share a text, the later one takes it.
    QHash<QString, qsizetype> levelByKey;
    for (qsizetype i = 0; i < levels.size(); ++i)
        for (const QString& k : entityKeys(levels[i])) levelByKey.insert(k, i);
    QHash<QString, qsizetype> optionByKey;
    for (qsizetype i = 0; i < options.size(); ++i)
        for (const QString& k : entityKeys(options[i])) optionByKey.insert(k, i);
    QSet<QString> taken;
    for (const ClassCombinationModel& c : *combinations) {
        const auto l = levelByKey.constFind(c.levelId);
        const auto o = optionByKey.constFind(c.optionId);
        // A combination whose level or option is not in the given lists has nothing to show and is
        // dropped.
        if (l == levelByKey.constEnd() || o == optionByKey.constEnd()) continue;
        CourseClassFilterOption pair{levels[*l], options[*o]};
        // Duplicates are judged on the resolved records' numeric ids, not on the combination's
        // texts, so two combinations that name the same pair differently give one entry. The key
        // is taken before the pair is moved into the result.
        const QString key = pair.comboKey();
        if (taken.contains(key)) continue;
        taken.insert(key);
        out.append(std::move(pair));
    }
    // The pairs stand in the order of the combinations until here. Levels that compare equal are
    // ordered by option title, and full ties keep their order.
    std::stable_sort(out.begin(), out.end(), [](const CourseClassFilterOption& a, const CourseClassFilterOption& b) {
        const int byLevel = LevelModel::compareByOrder(a.level, b.level);
        if (byLevel != 0) return byLevel < 0;
        return optionBefore(a.option, b.option);
    });
    return out;
}

std::optional<CourseClassFilterOption> CourseClassFilterOptions::findByKey(
    const std::optional<QString>& key, const QList<CourseClassFilterOption>& options) {
    // No key, or a key that matches no pair now on offer, gives none, so a remembered choice can
    // disappear when the options change.
    if (!key) return std::nullopt;
    for (const CourseClassFilterOption& o : options)
        if (o.comboKey() == *key) return o;
    return std::nullopt;
}

std::optional<LevelModel> CourseClassFilterOptions::findLevelById(const std::optional<qint64>& id,
                                                                  const QList<LevelModel>& levels) {
    return findById(id, levels);
}

std::optional<OptionModel> CourseClassFilterOptions::findOptionById(const std::optional<qint64>& id,
                                                                    const QList<OptionModel>& options) {
    return findById(id, options);
}

QList<LevelModel> CourseClassFilterOptions::levelsWithCombinations(const QList<ClassCombinationModel>& combinations,
                                                                   const QList<LevelModel>& levels) {
    QSet<QString> ids;
    for (const ClassCombinationModel& c : combinations) ids.insert(c.levelId);
    QList<LevelModel> out;
    // Walking the levels rather than the combinations lists a level once, however many options it
    // is combined with.
    for (const LevelModel& l : levels)
        if (hasAnyKey(l, ids)) out.append(l);
    std::stable_sort(out.begin(), out.end(), levelBefore);
    return out;
}

QList<OptionModel> CourseClassFilterOptions::optionsForLevel(
    const std::optional<QList<ClassCombinationModel>>& combinations, const LevelModel& level,
    const QList<OptionModel>& options) {
    QList<OptionModel> out;
    // With unknown combinations no option can be ruled out; with a known but empty list none is
    // kept.
    if (!combinations) {
        out = options;
    } else {
        const QStringList levelKeys = entityKeys(level);
        QSet<QString> ids;
        // Collects the options combined with this level, comparing against all of its texts
        // because a combination holds just one of them.
        for (const ClassCombinationModel& c : *combinations)
            if (levelKeys.contains(c.levelId)) ids.insert(c.optionId);
        for (const OptionModel& o : options)
            if (hasAnyKey(o, ids)) out.append(o);
    }
    std::stable_sort(out.begin(), out.end(), optionBefore);
    return out;
}

QList<LevelModel> CourseClassFilterOptions::levelsForOption(
    const std::optional<QList<ClassCombinationModel>>& combinations, const QList<LevelModel>& levels,
    const OptionModel& option) {
    QList<LevelModel> out;
    const QStringList optionKeys = entityKeys(option);
    // Unlike optionsForLevel, an empty list is treated like an absent one here, and the levels'
    // own declarations decide. When there are combinations but none has this option, the result
    // stays empty.
    if (combinations && !combinations->isEmpty()) {
        QSet<QString> ids;
        for (const ClassCombinationModel& c : *combinations)
            if (optionKeys.contains(c.optionId)) ids.insert(c.levelId);
        for (const LevelModel& l : levels)
            if (hasAnyKey(l, ids)) out.append(l);
    } else {
        const QSet<QString> wanted(optionKeys.begin(), optionKeys.end());
        for (const LevelModel& l : levels) {
            bool declares = false;
            // Nested option records take precedence; the plain id list is read only when the level
            // has none.
            if (l.options && !l.options->isEmpty()) {
                for (const OptionModel& nested : *l.options) {
                    // Gathers the forms in which the option may be known; a missing uuid adds an
                    // empty text, which the test below skips so that it cannot match.
                    const QStringList keys{nested.apiUuid().value_or(nested.routeId()), nested.routeId(),
                                           QString::number(nested.id), nested.uuid.value_or(QString())};
                    for (const QString& k : keys)
                        if (!k.isEmpty() && wanted.contains(k)) declares = true;
                }
            } else {
                for (const QString& id : l.optionIds)
                    if (wanted.contains(id)) declares = true;
            }
            if (declares) out.append(l);
        }
        // When no level declares the option, all levels are offered rather than an empty choice.
        if (out.isEmpty()) out = levels;
    }
    std::stable_sort(out.begin(), out.end(), levelBefore);
    return out;
}
