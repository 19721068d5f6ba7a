#include "features/academic/data/datasources/current_school_year_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/network/session_answers.h"

QCoro::Task<SchoolYearModel> CurrentSchoolYearRemoteDataSource::getCurrentSchoolYear() const {
    // One answer per session: every screen asks for the year on opening.
    const QString url = ApiEndpoints::currentSchoolYear();
    const ApiResponse response = co_await SessionAnswers::get(m_client, url);
    const Json& data =
        ApiEnvelope::dataOrThrow(response.data, kError, ApiEnvelope::Need::Present, ApiEnvelope::Refusal::FallbackOnly);
    co_return SchoolYearModel::fromJson(data);
}

QCoro::Task<std::optional<SchoolYearModel>> CurrentSchoolYearRemoteDataSource::getCurrentSchoolYearOrNone() const {
    const CurrentSchoolYearRemoteDataSource source(m_client);
    try {
        SchoolYearModel year = co_await source.getCurrentSchoolYear();
        co_return year;
    } catch (const std::exception&) {
    }
    co_return std::nullopt;
}
