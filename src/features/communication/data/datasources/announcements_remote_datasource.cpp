/*
 * Builds the requests for announcements and reads the answers back into models. The list calls
 * differ only in their URL and query and share list(), which rejects a refusal and then lets
 * pageOf sort out the shape of the answer. Calls that return one announcement end in recordOf
 * instead. Bodies for creation and update pass through ApiId::normalizePayload just before they
 * are sent. Nothing is caught here, so a failure of the client or of a model reaches the caller
 * unchanged.
 */
#include "features/communication/data/datasources/announcements_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"
#include "core/utils/static_text.h"
#include "core/utils/uuid_helper.h"

#include <boost/json.hpp>

#include <stdexcept>

namespace {

constexpr StaticText kListError = u"Erreur lors de la récupération des annonces";

Json text(const QString& value) { return Json(JsonValue::fromQString(value)); }

// Lets "meta" and "links" be missing, null or of another type without failing the page: each of
// these gives an empty object.
JsonObject objectOrEmpty(const Json& value) {
    const JsonObject* object = value.if_object();
    return object ? *object : JsonObject();
}

// Two different failures: a refused answer throws from dataOrThrow with the server's message or
// `fallback`, while an accepted answer whose data is not an object throws std::invalid_argument.
AnnouncementModel recordOf(const ApiResponse& response, const QString& fallback) {
    const Json& data = ApiEnvelope::dataOrThrow(response.data, fallback);
    if (!data.is_object()) throw std::invalid_argument("Annonce illisible : objet JSON attendu");
    return AnnouncementModel::fromJson(data.get_object());
}

}  // namespace

// Reads {"data": [..]} and {"data": {"data": [..]}} alike. It does not check whether the answer
// was a refusal; list() does that first, and another caller has to do the same.
AnnouncementsListResult AnnouncementsRemoteDataSource::pageOf(const Json& answer) {
    AnnouncementsListResult page;
    const Json& data = ApiEnvelope::data(answer);
    const JsonArray* items = data.if_array();
    if (const JsonObject* wrapper = data.if_object(); wrapper && wrapper->contains("data")) {
        // Once the wrapper has a "data" key, that key must hold a list; {"data": {"data": null}}
        // throws instead of passing for an empty page.
        items = wrapper->at("data").if_array();
        if (!items) throw std::invalid_argument("Liste d'annonces illisible : liste JSON attendue");
    }
    // `items` is still null when the data is neither a list nor an object with a "data" key; the
    // page then has no announcements and no error is raised.
    if (items)
        for (const Json& item : *items) page.announcements << AnnouncementModel::fromJson(item);
    if (const JsonObject* top = answer.if_object()) {
        page.meta = objectOrEmpty(JsonParse::field(*top, "meta"));
        page.links = objectOrEmpty(JsonParse::field(*top, "links"));
    }
    return page;
}

QCoro::Task<AnnouncementsListResult> AnnouncementsRemoteDataSource::list(QString url, ApiQuery query) const {
    const ApiResponse response = co_await m_client.get(url, query);
    // Called only for its exception; the returned data is ignored because pageOf also needs the
    // top level of the answer for "meta" and "links".
    ApiEnvelope::dataOrThrow(response.data, kListError);
    co_return pageOf(response.data);
}

QCoro::Task<AnnouncementsListResult> AnnouncementsRemoteDataSource::getAnnouncements(int perPage, QString relations,
                                                                                     AnnouncementsQuery filters) const {
    ApiQuery query;
    query.add(QStringLiteral("with"), relations);
    // Each filter is sent only when it is set, so an unset one leaves the choice to the server.
    if (filters.degreeSchoolId)
        query.add(QStringLiteral("degree_school_id"), ApiId::normalize(*filters.degreeSchoolId));
    if (filters.senderType) query.add(QStringLiteral("sender_type"), *filters.senderType);
    // Tests whether the option is set, not its value: `onlyMain` holding false is still sent,
    // unlike an unset one.
    if (filters.onlyMain) query.add(QStringLiteral("only_main"), *filters.onlyMain);
    // An empty search text is dropped like an unset one, so clearing a search box gives the
    // unfiltered list; the other text filters are sent even when empty.
    if (filters.search && !filters.search->isEmpty()) query.add(QStringLiteral("search"), *filters.search);
    if (filters.sortBy) query.add(QStringLiteral("sort_by"), *filters.sortBy);
    if (filters.sortDirection) query.add(QStringLiteral("sort_direction"), *filters.sortDirection);
    query.add(QStringLiteral("per_page"), perPage);
    if (filters.page) query.add(QStringLiteral("page"), *filters.page);
    if (filters.paginate) query.add(QStringLiteral("paginate"), QStringLiteral("false"));
    co_return co_await list(ApiEndpoints::announcements(), query);
}

QCoro::Task<AnnouncementModel> AnnouncementsRemoteDataSource::getAnnouncementById(QString id) const {
    ApiQuery query;
    query.add(QStringLiteral("with"), kFullRelations);
    const ApiResponse response = co_await m_client.get(ApiEndpoints::announcementDetail(ApiId::normalize(id)), query);
    co_return recordOf(response, QStringLiteral("Erreur lors de la récupération de l'annonce"));
}

QCoro::Task<AnnouncementsListResult> AnnouncementsRemoteDataSource::getAnnouncementsByClassRoom(QString classRoomId,
                                                                                                int page) const {
    ApiQuery query;
    query.add(QStringLiteral("with"), kFullRelations);
    query.add(QStringLiteral("per_page"), 20);
    query.add(QStringLiteral("page"), page);
    // Asks for paging explicitly, so that `page` and the page size of 20 apply.
    query.add(QStringLiteral("paginate"), QStringLiteral("true"));
    co_return co_await list(ApiEndpoints::announcementsByClassRoom(classRoomId), query);
}

QCoro::Task<AnnouncementsListResult> AnnouncementsRemoteDataSource::getAnnouncementsByStudent(
    QString studentId, std::optional<int> perPage) const {
    ApiQuery query;
    // The short relations leave out "replies", so announcements listed for a student are requested
    // without them; getAnnouncementById asks for them.
    query.add(QStringLiteral("with"), kShortRelations);
    if (perPage) query.add(QStringLiteral("per_page"), *perPage);
    // Paging is turned off even when `perPage` is given; both parameters are then sent together.
    query.add(QStringLiteral("paginate"), QStringLiteral("false"));
    co_return co_await list(ApiEndpoints::announcementsByStudent(studentId), query);
}

QCoro::Task<AnnouncementModel> AnnouncementsRemoteDataSource::createAnnouncement(
    QString title, QString content, QString degreeSchoolId, std::optional<QList<JsonObject>> recipients,
    QString uuid) const {
    JsonObject body;
    // With an empty `uuid` each call makes a new id, so a caller that may retry has to keep one id
    // and pass it every time.
    body["uuid"] = text(uuid.isEmpty() ? UuidHelper::v4() : uuid);
    body["title"] = text(title);
    body["content"] = text(content);
    body["degree_school_id"] = text(degreeSchoolId);
    // An unset list and an empty one give the same request, with no "recipients" key at all.
    if (recipients && !recipients->isEmpty()) {
        JsonArray list;
        for (const JsonObject& entry : *recipients) list.emplace_back(entry);
        body["recipients"] = std::move(list);
    }
    // Runs on the finished body, after the recipients are added, so that they go through the same
    // pass as "degree_school_id".
    const Json payload = ApiId::normalizePayload(body);
    const ApiResponse response = co_await m_client.post(ApiEndpoints::announcements(), payload);
    co_return recordOf(response, QStringLiteral("Erreur lors de la création de l'annonce"));
}

JsonObject AnnouncementsRemoteDataSource::updateBody(const QString& title, const QString& content,
                                                     const QString& degreeSchoolId) {
    JsonObject body;
    body["title"] = text(title);
    body["content"] = text(content);
    // Normalised here already, because a caller can take this body without sending it, for
    // instance to pick out the changed fields, and should see the id in the form used for sending.
    body["degree_school_id"] = text(ApiId::normalize(degreeSchoolId));
    return body;
}

QCoro::Task<AnnouncementModel> AnnouncementsRemoteDataSource::updateAnnouncement(QString id, QString title,
                                                                                 QString content,
                                                                                 QString degreeSchoolId) const {
    // Not a coroutine itself: it builds the body at once and returns the other overload's task.
    // The references given to updateBody are thus used before anything can suspend.
    return updateAnnouncement(std::move(id), updateBody(title, content, degreeSchoolId));
}

// Sends just the keys found in `body`; a body holding only "title" produces a request with no
// other field.
QCoro::Task<AnnouncementModel> AnnouncementsRemoteDataSource::updateAnnouncement(QString id, JsonObject body) const {
    const Json payload = ApiId::normalizePayload(body);
    const ApiResponse response = co_await m_client.put(ApiEndpoints::announcementDetail(ApiId::normalize(id)), payload);
    co_return recordOf(response, QStringLiteral("Erreur lors de la mise à jour de l'annonce"));
}

QCoro::Task<> AnnouncementsRemoteDataSource::deleteAnnouncement(QString id) const {
    const ApiResponse response = co_await m_client.del(ApiEndpoints::announcementDetail(ApiId::normalize(id)));
    // The answer's data is of no use after a deletion; the call is there so that a refusal throws
    // instead of ending as a success.
    ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Erreur lors de la suppression de l'annonce"));
}
