/*
 * Reads and edits the calendar events of a school year. Each call builds a query or JSON body,
 * awaits the client, and has ApiEnvelope::dataOrThrow check the answer before a model reads it.
 * The Need argument states what the next step relies on: a list for getEvents, some data for
 * creation and update, and nothing particular for deletion. Dates are written by
 * SchoolYearEventModel::formatDate in both kinds of body, so creation and update send the same
 * format.
 */
#include "features/communication/data/datasources/school_year_events_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/utils/uuid_helper.h"

#include <boost/json.hpp>

namespace {

Json text(const QString& value) { return Json(JsonValue::fromQString(value)); }

// An empty list gives an empty JSON array, not null; updateBody depends on this to send a
// selection with nothing in it.
JsonArray ids(const QStringList& list) {
    JsonArray out;
    for (const QString& id : list) out.emplace_back(JsonValue::fromQString(id));
    return out;
}

}  // namespace

QCoro::Task<QList<SchoolYearEventModel>> SchoolYearEventsRemoteDataSource::getEvents(QString schoolYearId) const {
    ApiQuery query;
    query.add(QStringLiteral("school_year_id"), schoolYearId);
    const ApiResponse response = co_await m_client.get(ApiEndpoints::schoolYearEvents(), query);
    // Need::List has to stay: the loop calls get_array() without testing the type first.
    const Json& data = ApiEnvelope::dataOrThrow(
        response.data, QStringLiteral("Erreur lors de la récupération des événements"), ApiEnvelope::Need::List);
    QList<SchoolYearEventModel> events;
    for (const Json& item : data.get_array()) events << SchoolYearEventModel::fromJson(item);
    co_return events;
}

QCoro::Task<SchoolYearEventModel> SchoolYearEventsRemoteDataSource::createEvent(
    QString title, QString description, QDateTime startDate, QDateTime endDate, QString schoolYearId,
    std::optional<QStringList> degreeSchoolIds, QString uuid) const {
    JsonObject body;
    // A new id is made on every call with an empty `uuid`; only an id kept by the caller lets a
    // retry carry the same one.
    body["uuid"] = text(uuid.isEmpty() ? UuidHelper::v4() : uuid);
    body["school_year_id"] = text(schoolYearId);
    body["title"] = text(title);
    if (!description.isEmpty()) body["description"] = text(description);
    body["start_date"] = text(SchoolYearEventModel::formatDate(startDate));
    body["end_date"] = text(SchoolYearEventModel::formatDate(endDate));
    // Unset and empty are treated alike at creation: the key is left out. An update differs and
    // sends the empty array.
    if (degreeSchoolIds && !degreeSchoolIds->isEmpty()) body["degree_school_ids"] = ids(*degreeSchoolIds);
    const Json payload(std::move(body));
    const ApiResponse response = co_await m_client.post(ApiEndpoints::schoolYearEvents(), payload);
    const Json& data = ApiEnvelope::dataOrThrow(
        response.data, QStringLiteral("Erreur lors de la création de l'événement"), ApiEnvelope::Need::Present);
    co_return SchoolYearEventModel::fromJson(data);
}

// Every editable field is present even when empty, so a description the person has erased goes out
// as "" and reaches the server as a change. The school year and the uuid are not included: an
// update never sends them from here.
JsonObject SchoolYearEventsRemoteDataSource::updateBody(const QString& title, const QString& description,
                                                        const QDateTime& startDate, const QDateTime& endDate,
                                                        const QStringList& degreeSchoolIds) {
    JsonObject body;
    body["title"] = text(title);
    body["description"] = text(description);
    body["start_date"] = text(SchoolYearEventModel::formatDate(startDate));
    body["end_date"] = text(SchoolYearEventModel::formatDate(endDate));
    body["degree_school_ids"] = ids(degreeSchoolIds);
    return body;
}

QCoro::Task<SchoolYearEventModel> SchoolYearEventsRemoteDataSource::updateEvent(QString eventId, QString title,
                                                                                QString description,
                                                                                QDateTime startDate, QDateTime endDate,
                                                                                QStringList degreeSchoolIds) const {
    // Returns the other overload's task without being a coroutine; the body is complete before the
    // request starts.
    return updateEvent(std::move(eventId), updateBody(title, description, startDate, endDate, degreeSchoolIds));
}

QCoro::Task<SchoolYearEventModel> SchoolYearEventsRemoteDataSource::updateEvent(QString eventId, JsonObject body) const {
    // `body` goes out as given, with no key added or checked, so a partial body sends only its own
    // fields.
    const Json payload(std::move(body));
    const ApiResponse response = co_await m_client.put(ApiEndpoints::updateSchoolYearEvent(eventId), payload);
    const Json& data = ApiEnvelope::dataOrThrow(
        response.data, QStringLiteral("Erreur lors de la mise à jour de l'événement"), ApiEnvelope::Need::Present);
    co_return SchoolYearEventModel::fromJson(data);
}

QCoro::Task<> SchoolYearEventsRemoteDataSource::deleteEvent(QString eventId) const {
    // Deletion uses the same address as the update; only the HTTP verb differs.
    const ApiResponse response = co_await m_client.del(ApiEndpoints::updateSchoolYearEvent(eventId));
    ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Erreur lors de la suppression de l'événement"));
}
