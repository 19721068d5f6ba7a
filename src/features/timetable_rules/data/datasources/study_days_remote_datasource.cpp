#include "features/timetable_rules/data/datasources/study_days_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

QCoro::Task<QList<StudyDayModel>> StudyDaysRemoteDataSource::getStudyDays() const {
    const ApiResponse response = co_await m_client.get(ApiEndpoints::studyDays());
    const Json* list =
        &ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Erreur lors de la récupération des jours d'étude"));
    if (const JsonObject* page = list->if_object()) list = &JsonParse::field(*page, "data");
    const JsonArray* items = list->if_array();
    if (!items) throw ApiException(QStringLiteral("Format de réponse inattendu"));
    QList<StudyDayModel> days;
    for (const Json& item : *items) days.append(StudyDayModel::fromJson(item));
    co_return days;
}

QCoro::Task<DegreeSchoolStudyDaysSelection> StudyDaysRemoteDataSource::getDegreeSchoolStudyDays(
    QString degreeSchoolId) const {
    const ApiResponse response =
        co_await m_client.get(ApiEndpoints::studyDaysByDegreeSchool(ApiId::normalize(degreeSchoolId)));
    const Json& data = ApiEnvelope::dataOrThrow(
        response.data, QStringLiteral("Erreur lors de la récupération des jours d'étude de la section"),
        ApiEnvelope::Need::Present);
    co_return DegreeSchoolStudyDaysSelection::fromJson(data);
}

QCoro::Task<DegreeSchoolStudyDaysSelection> StudyDaysRemoteDataSource::saveDegreeSchoolStudyDays(
    QString degreeSchoolId, QStringList studyDayIds) const {
    JsonArray ids;
    for (const QString& id : studyDayIds) ids.emplace_back(JsonValue::fromQString(id));
    JsonObject body;
    body["study_day_ids"] = std::move(ids);
    const ApiResponse response = co_await m_client.put(
        ApiEndpoints::studyDaysByDegreeSchool(ApiId::normalize(degreeSchoolId)), Json(std::move(body)));
    const Json& data = ApiEnvelope::dataOrThrow(
        response.data, QStringLiteral("Impossible d'enregistrer les jours d'étude de la section"),
        ApiEnvelope::Need::Present);
    co_return DegreeSchoolStudyDaysSelection::fromJson(data);
}
