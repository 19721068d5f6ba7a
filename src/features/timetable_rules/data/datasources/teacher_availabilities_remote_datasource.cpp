/*
 * Reads the weekly availability of one teacher or of a whole degree school, and saves a teacher's
 * slots. The slot-list form of syncForTeacher turns the list into a body with a fixed order
 * through slotsBody, then hands it to the JSON form, which adds the two ids and sends it. Both
 * single-teacher calls insist on an object in the answer, while the school-wide list tolerates
 * other shapes.
 */
#include "features/timetable_rules/data/datasources/teacher_availabilities_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/utils/api_id.h"
#include "core/utils/static_text.h"

#include <algorithm>
#include <QDateTime>

namespace {

constexpr StaticText kLoadFallback = u"Erreur lors du chargement des disponibilités";
constexpr StaticText kSaveFallback = u"Erreur lors de l'enregistrement des disponibilités";

}  // namespace

QCoro::Task<TeacherAvailabilityModel> TeacherAvailabilitiesRemoteDataSource::getForTeacher(QString degreeSchoolId,
                                                                                           QString userId) const {
    // A copy held by the coroutine, so the awaited request does not depend on this data source
    // staying alive. The other requests here do the same.
    const ApiClient client = m_client;
    ApiQuery query;
    query.add(QStringLiteral("user_id"), ApiId::normalize(userId));
    query.add(QStringLiteral("degree_school_id"), ApiId::normalize(degreeSchoolId));
    const ApiResponse response = co_await client.get(ApiEndpoints::teacherAvailabilities(), query);
    // Need::Object rejects another type with the French text before as_object could throw an error
    // of its own.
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
    // An answer that is not a list gives an empty result instead of an exception, and rows that
    // are not objects are skipped, so the result can be shorter than the answer.
    QList<TeacherAvailabilityModel> out;
    if (const JsonArray* rows = data.if_array())
        for (const Json& row : *rows)
            if (const JsonObject* map = row.if_object()) out << TeacherAvailabilityModel::fromJson(*map);
    co_return out;
}

JsonObject TeacherAvailabilitiesRemoteDataSource::slotsBody(const QList<TeacherAvailabilitySlotModel>& slotList) {
    // A set of cells: in one order whatever order they were ticked or stored in.
    QList<Json> items;
    for (const TeacherAvailabilitySlotModel& slot : slotList) items << Json(slot.toJson());
    // Compares the serialised text, so the order is stable but not numeric: where two slots first
    // differ by 10 and 2, the one with 10 comes first. Equal selections then give equal bodies,
    // which lets them be compared. Duplicates are kept.
    std::sort(items.begin(), items.end(),
              [](const Json& a, const Json& b) { return JsonText::serialize(a) < JsonText::serialize(b); });
    JsonArray list;
    for (const Json& item : items) list.push_back(item);
    return JsonObject{{"slots", std::move(list)}};
}

QCoro::Task<TeacherAvailabilityModel> TeacherAvailabilitiesRemoteDataSource::syncForTeacher(
    QString degreeSchoolId, QList<TeacherAvailabilitySlotModel> slotList, QString userId) const {
    return syncForTeacher(std::move(degreeSchoolId), slotsBody(slotList), std::move(userId));
}

QCoro::Task<TeacherAvailabilityModel> TeacherAvailabilitiesRemoteDataSource::syncForTeacher(QString degreeSchoolId,
                                                                                         JsonObject fields,
                                                                                         QString userId) const {
    const ApiClient client = m_client;
    // Both ids are written last and replace any values already in the fields. If the fields hold
    // no "slots" key, none is added.
    fields["user_id"] = JsonValue::fromQString(ApiId::normalize(userId));
    fields["degree_school_id"] = JsonValue::fromQString(ApiId::normalize(degreeSchoolId));
    const Json body(std::move(fields));
    const ApiResponse response = co_await client.put(ApiEndpoints::teacherAvailabilities(), body);
    const Json& data = ApiEnvelope::dataOrThrow(response.data, kSaveFallback, ApiEnvelope::Need::Object);
    co_return TeacherAvailabilityModel::fromJson(data.as_object());
}
