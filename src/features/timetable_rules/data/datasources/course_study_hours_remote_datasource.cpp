/*
 * Reads and writes the study-hours configuration of a degree and the per-course overrides of a
 * class scope over HTTP. Each method builds its parameters, normalizes the ids, awaits the client,
 * and passes the answer through ApiEnvelope::dataOrThrow before models are made. The two reads
 * treat a 404 as "nothing saved"; other API errors, and every API error of the two writes, go to
 * the caller. Arguments are taken by value because a coroutine keeps its own copies across the
 * wait, whereas m_client is reached through the object, which must still exist when a task uses
 * it.
 */
#include "features/timetable_rules/data/datasources/course_study_hours_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

namespace {

Json text(const QString& value) { return Json(JsonValue::fromQString(value)); }

bool isNotFound(const ApiException& e) { return e.statusCode() == 404; }

// The query of a GET, its ids trimmed as the server expects them.
ApiQuery queryOf(const JsonObject& params) {
    ApiQuery query;
    // A value with no text form is sent as an empty string; its key stays in the query.
    for (const auto& [key, value] : ApiId::normalizePayload(params))
        query.add(QString::fromUtf8(key.data(), qsizetype(key.size())), JsonParse::asText(value).value_or(QString()));
    return query;
}

}  // namespace

QCoro::Task<std::optional<CourseStudyHoursConfigModel>> CourseStudyHoursRemoteDataSource::getConfig(
    QString degreeId) const {
    // Stays empty on a 404. It sits outside the try because the data read below is a reference
    // into it.
    std::optional<ApiResponse> response;
    try {
        ApiQuery query;
        query.add(QStringLiteral("degree_id"), ApiId::normalize(degreeId));
        response = co_await m_client.get(ApiEndpoints::courseStudyHoursConfig(), query);
    } catch (const ApiException& e) {
        if (!isNotFound(e)) throw;
    }
    if (!response) co_return std::nullopt;
    const Json& data =
        ApiEnvelope::dataOrThrow(response->data, QStringLiteral("Erreur lors de la récupération de la configuration"));
    const JsonObject* object = data.if_object();
    // An answer whose data is not an object, such as null, also counts as no configuration.
    if (!object) co_return std::nullopt;
    co_return CourseStudyHoursConfigModel::fromJson(*object);
}

QCoro::Task<CourseStudyHoursConfigModel> CourseStudyHoursRemoteDataSource::saveConfig(QString degreeId,
                                                                                      double hoursPerMaxTen) const {
    JsonObject body;
    body["degree_id"] = text(degreeId);
    body["hours_per_max_ten"] = hoursPerMaxTen;
    // Every save marks the configuration as confirmed; callers have no say in it.
    body["confirmed"] = true;
    const ApiResponse response =
        co_await m_client.put(ApiEndpoints::courseStudyHoursConfig(), Json(ApiId::normalizePayload(body)));
    // An object is required here because get_object() converts nothing. The returned model comes
    // from the server's answer, not from the values sent.
    const Json& data =
        ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Erreur lors de l'enregistrement de la configuration"),
                                 ApiEnvelope::Need::Object);
    co_return CourseStudyHoursConfigModel::fromJson(data.get_object());
}

QCoro::Task<QList<CourseStudyHoursModel>> CourseStudyHoursRemoteDataSource::getOverrides(QString degreeSchoolId,
                                                                                        QString levelId,
                                                                                        QString optionId,
                                                                                        QString schoolYearId) const {
    JsonObject params;
    params["degree_school_id"] = text(degreeSchoolId);
    params["level_id"] = text(levelId);
    params["option_id"] = text(optionId);
    params["school_year_id"] = text(schoolYearId);
    std::optional<ApiResponse> response;
    try {
        response = co_await m_client.get(ApiEndpoints::courseStudyHoursOverrides(), queryOf(params));
    } catch (const ApiException& e) {
        if (!isNotFound(e)) throw;
    }
    QList<CourseStudyHoursModel> out;
    // A 404 gives an empty list, so callers cannot tell it from a scope with no overrides.
    if (!response) co_return out;
    const Json* list =
        &ApiEnvelope::dataOrThrow(response->data, QStringLiteral("Erreur lors de la récupération des heures d'étude"));
    // Accepts a bare array as well as a page object that holds the array under "data": [a, b] and
    // {"data": [a, b]} give the same two entries.
    if (const JsonObject* page = list->if_object()) list = &JsonParse::field(*page, "data");
    if (const JsonArray* items = list->if_array()) {
        // Entries that are not objects are skipped, so [{...}, null, {...}] yields two models in
        // the received order.
        for (const Json& item : *items)
            if (const JsonObject* object = item.if_object()) out.append(CourseStudyHoursModel::fromJson(*object));
    }
    co_return out;
}

QCoro::Task<> CourseStudyHoursRemoteDataSource::saveOverrides(QString degreeSchoolId,
                                                              QList<CourseStudyHoursModel> items, QString levelId,
                                                              QString optionId, QString schoolYearId) const {
    JsonArray entries;
    for (const CourseStudyHoursModel& item : items) entries.emplace_back(item.toJson());
    JsonObject body;
    body["degree_school_id"] = text(degreeSchoolId);
    body["level_id"] = text(levelId);
    body["option_id"] = text(optionId);
    body["school_year_id"] = text(schoolYearId);
    // Moved to avoid copying the array; entries must not be used after this.
    body["items"] = std::move(entries);
    const ApiResponse response =
        co_await m_client.put(ApiEndpoints::courseStudyHoursOverrides(), Json(ApiId::normalizePayload(body)));
    // Called for its check alone: the data is dropped, and a refused envelope throws to the
    // caller.
    ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Erreur lors de l'enregistrement des heures d'étude"));
}
