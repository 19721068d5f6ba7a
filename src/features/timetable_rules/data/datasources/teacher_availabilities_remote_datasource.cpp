#include "features/timetable_rules/data/datasources/teacher_availabilities_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/utils/api_id.h"
#include "core/utils/static_text.h"

#include <QDateTime>

namespace {

constexpr StaticText kLoadFallback = u"Erreur lors du chargement des disponibilités";
constexpr StaticText kSaveFallback = u"Erreur lors de l'enregistrement des disponibilités";

}  // namespace

QCoro::Task<TeacherAvailabilityModel> TeacherAvailabilitiesRemoteDataSource::getForTeacher(QString degreeSchoolId,
                                                                                           QString userId) const {
    const ApiClient client = m_client;
    ApiQuery query;
    query.add(QStringLiteral("user_id"), ApiId::normalize(userId));
    query.add(QStringLiteral("degree_school_id"), ApiId::normalize(degreeSchoolId));
    const ApiResponse response = co_await client.get(ApiEndpoints::teacherAvailabilities(), query);
    const Json& data = ApiEnvelope::dataOrThrow(response.data, kLoadFallback, ApiEnvelope::Need::Object);
    co_return TeacherAvailabilityModel::fromJson(data.as_object());
}

QCoro::Task<QList<TeacherAvailabilityModel>> TeacherAvailabilitiesRemoteDataSource::getByDegreeSchool(
    QString degreeSchoolId) const {
    const ApiClient client = m_client;
    ApiQuery query;
    query.add(QStringLiteral("_ts"), QString::number(QDateTime::currentMSecsSinceEpoch()));
    const QString url = ApiEndpoints::teacherAvailabilitiesByDegreeSchool(ApiId::normalize(degreeSchoolId));
    const ApiResponse response = co_await client.get(url, query);
    const Json& data = ApiEnvelope::dataOrThrow(response.data, kLoadFallback);
    QList<TeacherAvailabilityModel> out;
    if (const JsonArray* rows = data.if_array())
        for (const Json& row : *rows)
            if (const JsonObject* map = row.if_object()) out << TeacherAvailabilityModel::fromJson(*map);
    co_return out;
}

QCoro::Task<TeacherAvailabilityModel> TeacherAvailabilitiesRemoteDataSource::syncForTeacher(
    QString degreeSchoolId, QList<TeacherAvailabilitySlotModel> slotList, QString userId) const {
    const ApiClient client = m_client;
    JsonArray list;
    for (const TeacherAvailabilitySlotModel& slot : slotList) list.push_back(slot.toJson());
    const Json body = JsonObject{{"user_id", JsonValue::fromQString(ApiId::normalize(userId))},
                                 {"degree_school_id", JsonValue::fromQString(ApiId::normalize(degreeSchoolId))},
                                 {"slots", std::move(list)}};
    const ApiResponse response = co_await client.put(ApiEndpoints::teacherAvailabilities(), body);
    const Json& data = ApiEnvelope::dataOrThrow(response.data, kSaveFallback, ApiEnvelope::Need::Object);
    co_return TeacherAvailabilityModel::fromJson(data.as_object());
}
