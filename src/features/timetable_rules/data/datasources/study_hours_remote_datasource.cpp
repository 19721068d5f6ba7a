#include "features/timetable_rules/data/datasources/study_hours_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/utils/api_id.h"
#include "core/utils/uuid_helper.h"

#include <boost/json.hpp>

QCoro::Task<QList<StudyHourModel>> StudyHoursRemoteDataSource::getStudyHoursByDegreeSchool(
    QString degreeSchoolId) const {
    const ApiResponse response =
        co_await m_client.get(ApiEndpoints::studyHoursByDegreeSchool(ApiId::normalize(degreeSchoolId)));
    const JsonArray* items =
        &ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Erreur lors de la récupération des heures d'étude"),
                                  ApiEnvelope::Need::List, ApiEnvelope::Refusal::FallbackOnly)
             .get_array();
    QList<StudyHourModel> hours;
    for (const Json& item : *items) hours.append(StudyHourModel::fromJson(item));
    co_return hours;
}

QCoro::Task<StudyHourModel> StudyHoursRemoteDataSource::createStudyHour(QString title, QString startTime,
                                                                        QString endTime, QString degreeSchoolId,
                                                                        std::optional<QString> abbreviation,
                                                                        QString slotKind) const {
    JsonObject body;
    body["uuid"] = JsonValue::fromQString(UuidHelper::v4());
    body["title"] = JsonValue::fromQString(title);
    body["start_datetime"] = JsonValue::fromQString(startTime);
    body["end_datetime"] = JsonValue::fromQString(endTime);
    body["degree_school_id"] = JsonValue::fromQString(degreeSchoolId);
    body["slot_kind"] = slotKind == QLatin1String("break") ? "break" : "instruction";
    if (abbreviation) body["abreviation"] = JsonValue::fromQString(*abbreviation);
    std::optional<Json> payload(Json(ApiId::normalizePayload(body)));
    const ApiResponse response = co_await m_client.post(ApiEndpoints::studyHours(), std::move(payload));
    const Json& data = ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Impossible de créer l'heure d'étude"),
                                                ApiEnvelope::Need::Present, ApiEnvelope::Refusal::FallbackOnly);
    co_return StudyHourModel::fromJson(data);
}
