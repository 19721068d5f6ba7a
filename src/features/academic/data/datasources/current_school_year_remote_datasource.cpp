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
