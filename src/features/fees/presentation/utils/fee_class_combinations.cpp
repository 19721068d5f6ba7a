#include "features/fees/presentation/utils/fee_class_combinations.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

template <typename Record>
QStringList entityKeys(const Record& record) {
    QStringList keys{record.apiRouteId(), record.routeId(), QString::number(record.id)};
    if (record.uuid && !record.uuid->trimmed().isEmpty()) keys << record.uuid->trimmed();
    return keys;
}

template <typename Record>
QHash<QString, int> indexOf(const QList<Record>& records) {
    QHash<QString, int> index;
    for (int i = 0; i < records.size(); ++i)
        for (const QString& key : entityKeys(records[i])) index.insert(key, i);
    return index;
}

QString part(const std::optional<QString>& abbreviation, const QString& title) {
    const QString a = abbreviation ? abbreviation->trimmed() : QString();
    return a.isEmpty() ? title.trimmed() : a;
}

}  // namespace

QString FeeClassCombinations::key(qint64 levelId, qint64 optionId) {
    return QString::number(levelId) + u'_' + QString::number(optionId);
}

bool FeeClassCombinations::levelBefore(const LevelModel& a, const LevelModel& b) {
    const qint64 oa = a.order.value_or(0);
    const qint64 ob = b.order.value_or(0);
    if (oa != ob) return oa < ob;
    return a.title < b.title;
}

QString FeeClassCombinations::label(const LevelModel& level, const OptionModel& option) {
    const QString l = part(level.abbreviation, level.title);
    const QString o = part(option.abbreviation, option.title);
    if (l.isEmpty() && o.isEmpty()) return QStringLiteral("—");
    if (l.isEmpty()) return o;
    if (o.isEmpty()) return l;
    return l + u' ' + o;
}

QList<FeeClassCombination> FeeClassCombinations::build(const QList<ClassCombinationModel>& combinations,
                                                       const QList<LevelModel>& levels,
                                                       const QList<OptionModel>& options) {
    QList<std::pair<const LevelModel*, const OptionModel*>> pairs;
    if (combinations.isEmpty()) {
        for (const LevelModel& level : levels)
            for (const OptionModel& option : options) pairs.append({&level, &option});
    } else {
        const QHash<QString, int> levelIndex = indexOf(levels);
        const QHash<QString, int> optionIndex = indexOf(options);
        QSet<QString> taken;
        for (const ClassCombinationModel& combination : combinations) {
            const auto l = levelIndex.constFind(combination.levelId.trimmed());
            const auto o = optionIndex.constFind(combination.optionId.trimmed());
            if (l == levelIndex.cend() || o == optionIndex.cend()) continue;
            const LevelModel& level = levels[*l];
            const OptionModel& option = options[*o];
            if (taken.contains(key(level.id, option.id))) continue;
            taken.insert(key(level.id, option.id));
            pairs.append({&level, &option});
        }
    }
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
        if (levelBefore(*a.first, *b.first)) return true;
        if (levelBefore(*b.first, *a.first)) return false;
        return a.second->title < b.second->title;
    });
    QList<FeeClassCombination> out;
    out.reserve(pairs.size());
    for (const auto& [level, option] : pairs)
        out.append({*level, *option, key(level->id, option->id), label(*level, *option)});
    return out;
}
