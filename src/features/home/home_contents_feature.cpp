#include "features/home/home_contents_feature.h"

#include "features/academic/data/datasources/current_school_year_remote_datasource.h"

#include "core/utils/api_context_ids.h"

namespace HomeContentsFeature {

void registerAll() {
    // The dashboard's counts and the screens that filter by school year ask the server for the
    // current one when they have none of their own.
    ApiContextIds::setCurrentSchoolYearLoader([]() -> QCoro::Task<std::optional<RecordIdentity>> {
        const CurrentSchoolYearRemoteDataSource remote;
        const SchoolYearModel year = co_await remote.getCurrentSchoolYear();
        co_return RecordIdentity{year.id, year.uuid};
    });
}

}  // namespace HomeContentsFeature
