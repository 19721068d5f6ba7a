/*
 * Reads the current school year through a data source made for this one call, and turns whatever
 * that read throws into a log line and an empty result.
 */
#include "features/auth/data/datasources/current_school_year_read.h"

#include "features/auth/data/datasources/auth_remote_datasource.h"

#include "core/network/user_facing_error.h"
#include "core/utils/log.h"

namespace CurrentSchoolYearRead {

QCoro::Task<std::optional<SchoolYearModel>> orLog(QString logPrefix) {
    try {
        AuthRemoteDataSource remote;
        SchoolYearModel year = co_await remote.getCurrentSchoolYear();
        co_return year;
    } catch (...) {
        Log::error(logPrefix + UserFacingError::message(std::current_exception()));
    }
    co_return std::nullopt;
}

}  // namespace CurrentSchoolYearRead
