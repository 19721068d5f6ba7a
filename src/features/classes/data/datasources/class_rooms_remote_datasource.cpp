/*
 * Builds the class-room requests, sends them through the API client and turns the answers into
 * models, id lists or PDF bytes. Most reads go through successData(), which unwraps the envelope
 * or throws, and class records then pass through parseClassRoom(). Writes build a JSON body first,
 * so checks on ids and selections fail before anything is sent. Two pieces of state outlive a call
 * and are shared by the instances: the flag for the assembly route and the untaught-course reads
 * in progress.
 */
#include "features/classes/data/datasources/class_rooms_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/network/shared_answer.h"
#include "core/storage/token_storage.h"
#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"
#include "core/utils/pagination_helper.h"
#include "core/utils/static_text.h"
#include "core/utils/uuid_helper.h"

#include <boost/json.hpp>

namespace {

constexpr StaticText kUnexpectedFormat = u"Format de réponse inattendu";
constexpr StaticText kListFallback = u"Erreur lors de la récupération des classes";
constexpr StaticText kUntaughtFallback = u"Erreur lors de la récupération des cours non enseignés";

// Kept outside the class instances, so a 404 seen by one data source is known to the others. The
// reference lets the same function serve for reading and for setting the flag.
bool& assemblyFlag() {
    static bool available = true;
    return available;
}

Json textJson(const QString& text) { return Json(JsonValue::fromQString(text)); }

JsonArray textArray(const QStringList& items) {
    JsonArray out;
    for (const QString& item : items) out.push_back(textJson(item));
    return out;
}

// Anything but a list gives an empty result, and items that cannot be read as text are skipped, so
// a caller cannot tell a missing list from an empty one.
QStringList textItems(const Json& value) {
    QStringList out;
    if (const JsonArray* list = JsonParse::asListOrNull(value))
        for (const Json& item : *list)
            if (auto text = JsonParse::asText(item)) out << *text;
    return out;
}

// A wrong shape throws instead of giving an empty list, so that a malformed answer is not taken
// for a school without classes.
QList<ClassRoomModel> classRoomList(const Json& rows) {
    const auto items = JsonParse::asObjectMapListOrNull(rows);
    if (!items) throw ApiException(kUnexpectedFormat);
    QList<ClassRoomModel> out;
    out.reserve(items->size());
    for (const JsonObject* item : *items) out << ClassRoomsRemoteDataSource::parseClassRoom(*item);
    return out;
}

// Shared by both ways of making the PDF, so an empty selection fails with the same message before
// any request.
QStringList trimmedStudentIds(const QStringList& ids) {
    QStringList out;
    for (const QString& id : ids) out << id.trimmed();
    if (out.isEmpty()) throw ApiException(QStringLiteral("Sélectionnez au moins un élève."));
    return out;
}

// Ids of one row of the section's untaught courses: objects name the course under "course_id",
// "uuid" or "id"; blank ids are dropped.
QStringList untaughtIdsOf(const Json& value) {
    QStringList out;
    const JsonArray* list = JsonParse::asListOrNull(value);
    if (!list) return out;
    for (const Json& item : *list) {
        std::optional<QString> id;
        if (const JsonObject* map = item.if_object()) {
            // The first key with a non-null value decides, even if its text turns out blank; later
            // keys are then not tried. For example {"course_id": null, "uuid": "a1", "id": "b2"}
            // gives "a1".
            for (std::string_view key : {"course_id", "uuid", "id"}) {
                if (!JsonParse::field(*map, key).is_null()) {
                    id = JsonParse::asText(*map, key);
                    break;
                }
            }
        } else {
            id = JsonParse::asText(item);
        }
        if (id && !id->trimmed().isEmpty()) out << *id;
    }
    return out;
}

// Adds one class to the result. A row without a usable class key is skipped, and a second row for
// the same class replaces the first, since insert() overwrites.
void addUntaughtRow(QHash<QString, QStringList>& out, const JsonObject& row) {
    QString key;
    for (std::string_view k : {"class_room_id", "id", "uuid"}) {
        if (JsonParse::field(row, k).is_null()) continue;
        key = JsonParse::asText(row, k).value_or(QString()).trimmed();
        break;
    }
    if (key.isEmpty()) return;
    // Only a null "course_ids" lets the other name be read. An empty list is not null, so it
    // stands as "no untaught courses" and "untaught_course_ids" is ignored.
    const Json& ids = JsonParse::field(row, "course_ids").is_null() ? JsonParse::field(row, "untaught_course_ids")
                                                                     : JsonParse::field(row, "course_ids");
    out.insert(key, untaughtIdsOf(ids));
}

// Passes the caught error on unchanged after noting a 404 in the flag. Errors of other types or
// statuses leave the flag alone, so a lost connection does not switch assembly off for the rest of
// the run.
[[noreturn]] void rethrowMarkingMissingAssembly(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& e) {
        if (e.statusCode() == 404) assemblyFlag() = false;
        throw;
    }
}

}  // namespace

bool ClassRoomsRemoteDataSource::bulletinAssemblyAvailable() { return assemblyFlag(); }
void ClassRoomsRemoteDataSource::resetBulletinAssemblyForTests() { assemblyFlag() = true; }

ClassRoomModel ClassRoomsRemoteDataSource::parseClassRoom(const JsonObject& json) {
    ClassRoomModel room = ClassRoomModel::fromJson(json);
    if (room.apiUuid()) return room;
    // The scan runs only when the model found no API uuid itself, and its result is used only if
    // it really is a UUID. Otherwise the room is returned as read, without one.
    if (auto scanned = ClassRoomModel::scanUuid(json); JsonParse::isUuid(scanned)) {
        ClassRoomModel::Changes changes;
        changes.uuid = scanned;
        return room.copyWith(changes);
    }
    return room;
}

// The arguments are taken by value because the coroutine may still need them after the caller's
// own strings are gone. The data is copied into a new Json, since the response it came from ends
// with this coroutine.
QCoro::Task<Json> ClassRoomsRemoteDataSource::successData(QString url, ApiQuery query, QString fallback) const {
    const ApiResponse response = co_await m_client.get(url, query);
    co_return Json(ApiEnvelope::dataOrThrow(response.data, fallback));
}

// A filter that is not set is left out of the query altogether rather than sent empty. Ids are
// normalized here, so callers can pass them in the form they hold.
QCoro::Task<QList<ClassRoomModel>> ClassRoomsRemoteDataSource::getClassRooms(ClassRoomsQuery q) const {
    ApiQuery query;
    if (q.withRelations) query.add(QStringLiteral("with"), *q.withRelations);
    if (q.perPage) query.add(QStringLiteral("per_page"), *q.perPage);
    if (q.degreeSchoolId) query.add(QStringLiteral("degree_school_id"), ApiId::normalize(*q.degreeSchoolId));
    if (q.levelId) query.add(QStringLiteral("level_id"), ApiId::normalize(*q.levelId));
    if (q.optionId) query.add(QStringLiteral("option_id"), ApiId::normalize(*q.optionId));
    if (q.userId) query.add(QStringLiteral("user_id"), ApiId::normalize(*q.userId));
    if (q.teachesUserId) query.add(QStringLiteral("teaches_user_id"), ApiId::normalize(*q.teachesUserId));
    const Json data = co_await successData(ApiEndpoints::classRooms(), query, kListFallback);
    co_return classRoomList(JsonRecords::listOrPage(data));
}

QCoro::Task<PaginatedResult<ClassRoomModel>> ClassRoomsRemoteDataSource::getClassRoomsPaginated(
    QString degreeSchoolId, std::optional<QString> levelId, std::optional<QString> optionId, int page, int perPage,
    std::optional<QString> search, std::optional<QString> userId) const {
    // The filters are collected apart because paginatedQuery() merges them with the page, the
    // search text and the fixed list of relations.
    ApiQuery extra;
    extra.add(QStringLiteral("degree_school_id"), ApiId::normalize(degreeSchoolId));
    if (levelId) extra.add(QStringLiteral("level_id"), ApiId::normalize(*levelId));
    if (optionId) extra.add(QStringLiteral("option_id"), ApiId::normalize(*optionId));
    if (userId) extra.add(QStringLiteral("user_id"), ApiId::normalize(*userId));
    const ApiQuery query =
        PaginationHelper::paginatedQuery(page, perPage, search, QStringLiteral("level,option,teacher"), extra);
    const Json data = co_await successData(ApiEndpoints::classRooms(), query, kListFallback);
    co_return PaginationHelper::parseList<ClassRoomModel>(data, [](const JsonObject& row) { return parseClassRoom(row); });
}

QCoro::Task<ClassRoomModel> ClassRoomsRemoteDataSource::getClassRoomById(QString id, QString withRelations,
                                                                         ClassRoomDetailQuery q) const {
    ApiQuery query;
    query.add(QStringLiteral("with"), withRelations);
    if (q.include) query.add(QStringLiteral("include"), *q.include);
    if (q.registrationsPage) query.add(QStringLiteral("registrations_page"), *q.registrationsPage);
    if (q.registrationsPerPage) query.add(QStringLiteral("registrations_per_page"), *q.registrationsPerPage);
    // A status, search or sort that is set but empty counts as not set. The search text is also
    // trimmed, so typing only spaces sends no search at all, while page numbers are sent whenever
    // they are given.
    if (q.registrationsStatus && !q.registrationsStatus->isEmpty())
        query.add(QStringLiteral("registrations_status"), *q.registrationsStatus);
    if (q.search && !q.search->trimmed().isEmpty()) query.add(QStringLiteral("search"), q.search->trimmed());
    if (q.sortBy && !q.sortBy->isEmpty()) query.add(QStringLiteral("sort_by"), *q.sortBy);
    if (q.sortOrder && !q.sortOrder->isEmpty()) query.add(QStringLiteral("sort_order"), *q.sortOrder);
    const Json data = co_await successData(ApiEndpoints::classRoomDetail(ApiId::normalize(id)), query,
                                           QStringLiteral("Erreur lors de la récupération de la classe"));
    co_return parseClassRoom(JsonParse::asObjectMap(data));
}

QCoro::Task<QList<ClassRoomModel>> ClassRoomsRemoteDataSource::getClassRoomsByDegreeSchool(
    QString degreeSchoolId, std::optional<QString> withRelations) const {
    ApiQuery query;
    if (withRelations) query.add(QStringLiteral("with"), *withRelations);
    const Json data = co_await successData(ApiEndpoints::classRoomsByDegreeSchool(ApiId::normalize(degreeSchoolId)),
                                           query, kListFallback);
    co_return classRoomList(data);
}

QCoro::Task<ClassRoomModel> ClassRoomsRemoteDataSource::createClassRoom(QString code, QString degreeSchoolId,
                                                                        QString levelId, QString optionId,
                                                                        QString title,
                                                                        std::optional<QString> userId,
                                                                        std::optional<QString> uuid) const {
    JsonObject body;
    body["uuid"] = textJson(UuidHelper::forApiCreate(uuid));
    body["code"] = textJson(code);
    body["title"] = textJson(title);
    body["degree_school_id"] = textJson(degreeSchoolId);
    body["level_id"] = textJson(levelId);
    body["option_id"] = textJson(optionId);
    if (userId) body["user_id"] = textJson(*userId);
    // The ids go into the body as they were passed; this one pass over the finished body
    // normalizes them.
    const Json payload = ApiId::normalizePayload(body);
    const ApiResponse response = co_await m_client.post(ApiEndpoints::classRooms(), payload);
    co_return parseClassRoom(
        JsonParse::asObjectMap(ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Erreur lors de la création"))));
}

// Fields that are not set stay out of the body, which is different from sending null: only
// clearUserId produces a null. A title "6A" with clearUserId gives the title, the uuid if there is
// one, and "user_id": null.
JsonObject ClassRoomsRemoteDataSource::updateBody(const QString& uuid, const ClassRoomUpdate& update) {
    JsonObject body;
    if (update.code) body["code"] = textJson(*update.code);
    if (update.title) body["title"] = textJson(*update.title);
    if (update.levelId) body["level_id"] = textJson(*update.levelId);
    if (update.optionId) body["option_id"] = textJson(*update.optionId);
    if (!uuid.isEmpty()) body["uuid"] = textJson(uuid);
    if (update.clearUserId)
        body["user_id"] = nullptr;
    else if (update.userRouteId)
        body["user_id"] = textJson(update.userRouteId->trimmed());
    return body;
}

QCoro::Task<ClassRoomModel> ClassRoomsRemoteDataSource::updateClassRoom(QString id, QString uuid,
                                                                        ClassRoomUpdate update) const {
    // Not a coroutine itself: the body is built at once and the other overload's task is returned,
    // so nothing here has to survive a suspension.
    return updateClassRoom(std::move(id), updateBody(uuid, update));
}

QCoro::Task<ClassRoomModel> ClassRoomsRemoteDataSource::updateClassRoom(QString id, JsonObject body) const {
    const Json payload = ApiId::normalizePayload(body);
    const ApiResponse response = co_await m_client.put(ApiEndpoints::classRoomDetail(ApiId::normalize(id)), payload);
    co_return parseClassRoom(JsonParse::asObjectMap(
        ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Erreur lors de la mise à jour"))));
}

QCoro::Task<> ClassRoomsRemoteDataSource::deleteClassRoom(QString id) const {
    const ApiResponse response = co_await m_client.del(ApiEndpoints::classRoomDetail(ApiId::normalize(id)));
    // Called only for its exception when the answer is a refusal; the returned data is not needed.
    ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Erreur lors de la suppression"));
}

QCoro::Task<UntaughtCourseFlags> ClassRoomsRemoteDataSource::getUntaughtCourseFlags(QString classRoomId) const {
    const Json data = co_await successData(ApiEndpoints::classRoomUntaughtCourses(ApiId::normalize(classRoomId)), {},
                                           kUntaughtFallback);
    UntaughtCourseFlags flags;
    // Data that is not an object leaves both lists empty instead of failing.
    if (const JsonObject* map = data.if_object()) {
        flags.untaughtIds = textItems(JsonParse::field(*map, "course_ids"));
        flags.hiddenIds = textItems(JsonParse::field(*map, "hidden_course_ids"));
    }
    co_return flags;
}

QCoro::Task<QStringList> ClassRoomsRemoteDataSource::getUntaughtCourseIds(QString classRoomId) const {
    // A student's tabs opened together ask their class's untaught courses at once: the ones that
    // come while the first ask is on its way share its answer (per session).
    static SharedReads<QStringList> reads;
    // The token is part of the key so that a read begun under one login is not shared with
    // another. The line break keeps the two parts of the key apart.
    const QString key = TokenStorage::cachedToken().value_or(QString()) + u'\n' + ApiId::normalize(classRoomId);
    // The read may serve callers other than the one that began it, so it works on a copy of the
    // data source and not through `this`.
    const ClassRoomsRemoteDataSource source = *this;
    const auto ask = [source, classRoomId]() -> QCoro::Task<QStringList> {
        const UntaughtCourseFlags flags = co_await source.getUntaughtCourseFlags(classRoomId);
        co_return flags.untaughtIds;
    };
    QStringList ids = co_await reads.share(key, ask);
    co_return ids;
}

QCoro::Task<QStringList> ClassRoomsRemoteDataSource::syncUntaughtCourseIds(QString classRoomId,
                                                                           QStringList untaughtIds,
                                                                           QStringList hiddenIds) const {
    // The lists are this call's own copies, so trimming does not touch the caller's. Both are
    // checked completely before the body is built: one bad id in either list stops the whole
    // update.
    for (QStringList* list : {&untaughtIds, &hiddenIds})
        for (QString& id : *list) {
            id = id.trimmed();
            if (!JsonParse::isUuid(id))
                throw ApiException(QStringLiteral("Identifiant cours invalide : l'API attend des UUID, pas des numéros."));
        }
    JsonObject body;
    body["course_ids"] = textArray(untaughtIds);
    // Both lists are sent each time, an empty one as [], even when the caller changed only the
    // other.
    body["hidden_course_ids"] = textArray(hiddenIds);
    const Json payload = body;
    const ApiResponse response =
        co_await m_client.put(ApiEndpoints::classRoomUntaughtCourses(ApiId::normalize(classRoomId)), payload);
    const Json& data = ApiEnvelope::dataOrThrow(
        response.data, QStringLiteral("Erreur lors de la mise à jour des cours non enseignés"));
    const JsonObject* map = data.if_object();
    // Returns the untaught ids as the server answered them, which may differ from those sent. The
    // hidden ids are not returned.
    co_return map ? textItems(JsonParse::field(*map, "course_ids")) : QStringList();
}

// Reads three shapes: a bare list of rows, an object holding such a list under a wrapper key, and
// an object whose keys are the classes. {"items": null, "data": [{"id": "k7", "course_ids":
// ["c1"]}]} gives "k7" with ["c1"], and so does {"k7": ["c1"]}. Other kinds of data give an empty
// result.
QHash<QString, QStringList> ClassRoomsRemoteDataSource::parseUntaughtByDegreeSchool(const Json& data) {
    QHash<QString, QStringList> out;
    if (const JsonArray* rows = data.if_array()) {
        for (const Json& row : *rows)
            if (const JsonObject* map = row.if_object()) addUntaughtRow(out, *map);
        return out;
    }
    const JsonObject* map = data.if_object();
    if (!map) return out;
    for (std::string_view key : {"items", "data", "class_rooms"}) {
        const Json& value = JsonParse::field(*map, key);
        if (value.is_null()) continue;
        if (const JsonArray* rows = value.if_array()) {
            for (const Json& row : *rows)
                if (const JsonObject* r = row.if_object()) addUntaughtRow(out, *r);
            // Returns even when the list is empty, so an empty page is not read again as keyed
            // entries.
            return out;
        }
        break;  // the first non-null value is not a list: read the entries as keyed rows
    }
    for (const auto& entry : *map) {
        const std::string_view key = entry.key();
        // The wrapper names are never class keys, so they are passed over here whatever they hold.
        if (key == "items" || key == "data" || key == "class_rooms") continue;
        const QString classKey = JsonValue::toQString(entry.key());
        if (entry.value().is_array()) {
            out.insert(classKey, untaughtIdsOf(entry.value()));
        } else if (const JsonObject* value = entry.value().if_object()) {
            JsonObject row;
            // The outer key goes in first and the entry's own fields are copied over it. An inner
            // "class_room_id" therefore wins, while an entry that only has an "id" is still filed
            // under the outer key, because addUntaughtRow() looks at "class_room_id" first.
            row["class_room_id"] = textJson(classKey);
            for (const auto& field : *value) row[field.key()] = field.value();
            addUntaughtRow(out, row);
        }
    }
    return out;
}

QCoro::Task<QHash<QString, QStringList>> ClassRoomsRemoteDataSource::getUntaughtCourseIdsByDegreeSchool(
    QString degreeSchoolId) const {
    ApiQuery query;
    query.add(QStringLiteral("degree_school_id"), ApiId::normalize(degreeSchoolId));
    const Json data = co_await successData(ApiEndpoints::untaughtCoursesByDegreeSchool(), query, kUntaughtFallback);
    co_return parseUntaughtByDegreeSchool(data);
}

QCoro::Task<BinaryDownload> ClassRoomsRemoteDataSource::exportBulletinsPdf(QString classRoomId,
                                                                           QStringList studentIds) const {
    JsonObject body;
    body["student_ids"] = textArray(trimmedStudentIds(studentIds));
    const Json payload = body;
    // The answer is the file itself, so there is no envelope to unwrap; a failure arrives as the
    // exception of postBytes().
    co_return co_await m_client.postBytes(ApiEndpoints::classRoomBulletinsPdf(ApiId::normalize(classRoomId)), payload);
}

// Sends one group of students and returns the token for the next call. Three groups mean a first
// call without a token, two more each with the token just received, then
// finishBulletinsPdfAssemble() with the last one.
QCoro::Task<BulletinAssemblyStep> ClassRoomsRemoteDataSource::assembleBulletinsPdfPart(
    QString classRoomId, QStringList studentIds, std::optional<QString> token) const {
    const QStringList ids = trimmedStudentIds(studentIds);
    // Once the route is known to be missing, the call fails here without a request, with status
    // 404 as the server's own answer would have. A caller needs only one test for both cases. The
    // selection is checked earlier, so an empty one is reported as such even then.
    if (!assemblyFlag())
        throw ApiException(QStringLiteral("Endpoint introuvable. L'URL demandée n'existe pas."), {}, 404);
    JsonObject body;
    body["student_ids"] = textArray(ids);
    if (token && !token->isEmpty()) body["token"] = textJson(*token);
    const Json payload = body;
    std::exception_ptr error;
    // Declared outside the try because its data is read after it.
    ApiResponse response;
    try {
        response = co_await m_client.post(ApiEndpoints::classRoomBulletinsPdfAssemble(ApiId::normalize(classRoomId)),
                                          payload);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) rethrowMarkingMissingAssembly(error);
    const JsonObject* data =
        ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Erreur lors de la préparation des bulletins"))
            .if_object();
    if (!data) throw ApiException(QStringLiteral("Réponse d'assemblage invalide."));
    BulletinAssemblyStep step;
    step.token = JsonParse::asText(*data, "token").value_or(QString()).trimmed();
    // Without a token neither a further part nor the finish could refer to this assembly, so the
    // step fails here. A missing part count is only informative to this method and becomes 0.
    if (step.token.isEmpty()) throw ApiException(QStringLiteral("Jeton d'assemblage manquant."));
    step.receivedParts = JsonParse::numberAsInt(JsonParse::field(*data, "received_parts")).value_or(0);
    co_return step;
}

// The closing call of an assembly, which exchanges the token for the PDF bytes. A 404 here also
// marks the route as missing, just as it does for a part.
QCoro::Task<BinaryDownload> ClassRoomsRemoteDataSource::finishBulletinsPdfAssemble(QString classRoomId,
                                                                                   QString token) const {
    JsonObject body;
    body["token"] = textJson(token);
    const Json payload = body;
    std::exception_ptr error;
    try {
        co_return co_await m_client.postBytes(
            ApiEndpoints::classRoomBulletinsPdfAssembleFinish(ApiId::normalize(classRoomId)), payload);
    } catch (...) {
        error = std::current_exception();
    }
    // Reached only after a failure, since success returns from inside the try. The helper never
    // returns, so the coroutine cannot run off its end without a value.
    rethrowMarkingMissingAssembly(error);
}
