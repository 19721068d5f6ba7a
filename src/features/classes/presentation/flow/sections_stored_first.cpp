/*
 * Sorts sections by order and serves read()'s caller twice, with the cached list through the
 * callback and then the fetched list as the result.
 */
#include "features/classes/presentation/flow/sections_stored_first.h"

#include "features/schools/data/datasources/degrees_remote_datasource.h"

#include <algorithm>

namespace SectionsStoredFirst {

QList<DegreeModel> sorted(QList<DegreeModel> sections) {
    // A stable sort keeps sections of equal order as they came.
    std::stable_sort(sections.begin(), sections.end(), &DegreeModel::compareByOrder);
    return sections;
}

QCoro::Task<std::optional<QList<DegreeModel>>> read(QPointer<QObject> owner,
                                                    std::function<void(QList<DegreeModel>)> showStored) {
    const std::optional<QList<DegreeModel>> stored = co_await DegreesRemoteDataSource::readCachedDegreesList();
    // The owner may die during either wait, so it is tested after both, before showStored can
    // reach into it.
    if (!owner) co_return std::nullopt;
    if (stored && !stored->isEmpty()) showStored(sorted(*stored));
    const DegreesRemoteDataSource source;
    const QList<DegreeModel> fetched = co_await source.getDegrees();
    if (!owner) co_return std::nullopt;
    co_return sorted(fetched);
}

}  // namespace SectionsStoredFirst
