/*
 * Lists the role assignments of a degree school, whole or by page, and removes an agent from it.
 * Each call normalizes the ids for the URL, sends one request and passes the answer through the
 * envelope check before reading its rows or map. The teacher listing sends no request of its own:
 * it runs the whole listing for two role names and merges the results by userKey().
 */
#include "features/auth/data/datasources/user_degree_assignments_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"
#include "core/utils/pagination_helper.h"
#include "core/utils/static_text.h"

#include <QSet>

namespace {

constexpr StaticText kListFallback = u"Erreur lors de la récupération des agents";
constexpr StaticText kRemoveFallback = u"Erreur lors de la suppression de l'agent";
constexpr StaticText kUnexpectedFormat = u"Format de réponse inattendu";

// An item that is not an object stays in its place as an empty assignment.
QList<JsonObject> assignmentList(const Json& data) {
    // An empty list is a valid answer and gives an empty result; only data in which no list is
    // found throws.
    const JsonArray* rows = JsonRecords::listOrPage(data).if_array();
    if (!rows) throw ApiException(kUnexpectedFormat);
    QList<JsonObject> out;
    out.reserve(qsizetype(rows->size()));
    for (const Json& row : *rows) out << UserDegreeAssignmentsRemoteDataSource::toMap(row);
    return out;
}

// A missing key and a text of blanks both come out empty, which is what sends userKey() on to its
// next candidate.
QString textOf(const JsonObject& map, std::string_view key) {
    return JsonParse::asText(map, key).value_or(QString()).trimmed();
}

}  // namespace

JsonObject UserDegreeAssignmentsRemoteDataSource::toMap(const Json& value) {
    if (const JsonObject* map = value.if_object()) return *map;
    return {};
}

// A "user" object without a usable "uuid" or "id" does not end the search. With a blank "uuid" and
// "id" 7 the key is "7"; with neither, the "user_id" beside the object decides.
QString UserDegreeAssignmentsRemoteDataSource::userKey(const JsonObject& assignment) {
    if (const JsonObject* user = JsonParse::field(assignment, "user").if_object()) {
        if (QString uuid = textOf(*user, "uuid"); !uuid.isEmpty()) return uuid;
        if (QString id = textOf(*user, "id"); !id.isEmpty()) return id;
    }
    return textOf(assignment, "user_id");
}

QCoro::Task<QList<JsonObject>> UserDegreeAssignmentsRemoteDataSource::getUserDegreeAssignmentsByDegreeSchool(
    QString degreeSchoolId, QString withRelations, std::optional<QString> roleName) const {
    // The copy lives in the coroutine's frame, so the request does not depend on this data source
    // outliving the wait.
    const ApiClient client = m_client;
    ApiQuery query;
    query.add(QStringLiteral("with"), withRelations);
    // An empty role name means no filter, the same as none.
    if (roleName && !roleName->isEmpty()) query.add(QStringLiteral("role"), *roleName);
    const QString url = ApiEndpoints::userDegreeAssignmentsByDegreeSchool(ApiId::normalize(degreeSchoolId));
    const ApiResponse response = co_await client.get(url, query);
    // Only presence is asked for, because the data may be a bare list or a page object;
    // assignmentList() sorts out which.
    const Json& data = ApiEnvelope::dataOrThrow(response.data, kListFallback, ApiEnvelope::Need::Present);
    co_return assignmentList(data);
}

QCoro::Task<PaginatedResult<JsonObject>>
UserDegreeAssignmentsRemoteDataSource::getUserDegreeAssignmentsByDegreeSchoolPaginated(
    QString degreeSchoolId, int page, int perPage, QString withRelations, std::optional<QString> search) const {
    const ApiClient client = m_client;
    const std::optional<QString> with = withRelations;
    const ApiQuery query = PaginationHelper::paginatedQuery(page, perPage, search, with);
    const QString url = ApiEndpoints::userDegreeAssignmentsByDegreeSchool(ApiId::normalize(degreeSchoolId));
    const ApiResponse response = co_await client.get(url, query);
    const Json& data = ApiEnvelope::dataOrThrow(response.data, kListFallback, ApiEnvelope::Need::Present);
    // Rows stay raw maps, hence the function that returns each row as it came.
    co_return PaginationHelper::parseList<JsonObject>(data, [](const JsonObject& row) { return row; });
}

QCoro::Task<QList<JsonObject>> UserDegreeAssignmentsRemoteDataSource::getTeacherAssignmentsByDegreeSchool(
    QString degreeSchoolId) const {
    // A local source on a copy of the client stays alive in this frame while both listings are
    // pending.
    const UserDegreeAssignmentsRemoteDataSource source(m_client);
    const QString relations = QStringLiteral("user.person,role");
    // Both listings run at once; teachers created before the role was renamed are under "teacher".
    auto current = source.getUserDegreeAssignmentsByDegreeSchool(degreeSchoolId, relations, QStringLiteral("enseignant"));
    auto legacy = source.getUserDegreeAssignmentsByDegreeSchool(degreeSchoolId, relations, QStringLiteral("teacher"));
    // A failure of either listing leaves through its co_await and fails the whole call, so a
    // partial list is never returned as if it were complete.
    const QList<JsonObject> first = co_await std::move(current);
    const QList<JsonObject> second = co_await std::move(legacy);
    QList<JsonObject> out;
    QSet<QString> seen;
    // The order of the two lists decides which entry wins. Keys A, B in the first and B, C in the
    // second give A, B, C, with B's entry from the first.
    for (const QList<JsonObject>* list : {&first, &second}) {
        for (const JsonObject& entry : *list) {
            const QString key = userKey(entry);
            // An entry without a key is left out, since nothing tells whose it is.
            if (key.isEmpty() || seen.contains(key)) continue;
            seen.insert(key);
            out << entry;
        }
    }
    co_return out;
}

QCoro::Task<JsonObject> UserDegreeAssignmentsRemoteDataSource::removeAgentFromDegreeSchool(QString degreeSchoolId,
                                                                                           QString userId) const {
    const ApiClient client = m_client;
    const QString url =
        ApiEndpoints::removeAgentFromDegreeSchool(ApiId::normalize(degreeSchoolId), ApiId::normalize(userId));
    const ApiResponse response = co_await client.del(url);
    const Json& data = ApiEnvelope::dataOrThrow(response.data, kRemoveFallback);
    // Data that is not an object becomes an empty map, which still has room for the message.
    JsonObject out = toMap(data);
    // The message is taken from the top of the answer, beside "data", and replaces a "message" the
    // data map may already hold.
    if (const JsonObject* body = response.data.if_object())
        if (auto message = JsonParse::asText(*body, "message"); message && !message->isEmpty())
            out["message"] = JsonValue::fromQString(*message);
    co_return out;
}
