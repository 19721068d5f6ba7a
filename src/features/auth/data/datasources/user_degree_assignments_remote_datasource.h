// The staff of one degree school: the role assignments of its users (whole, paged, by role), its
// teachers with one entry per user, and the removal of an agent from it. Answers are handed back
// as JSON maps; every screen that shows agents reads the keys it needs ("user", "user.person",
// "role", "degree_school", …).
//
// Refused answers throw an ApiException with the server's message or the French text of the
// call; transport and HTTP failures come through as the client's ApiException.
#pragma once

#include "core/network/api_client.h"
#include "core/utils/json.h"
#include "core/utils/paginated_result.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>

class UserDegreeAssignmentsRemoteDataSource {
public:
    explicit UserDegreeAssignmentsRemoteDataSource(ApiClient client = ApiClient()) : m_client(client) {}

    // GET /user-degree-assignments/degree-school/{id}?with=…[&role=…]; the answer's "data" as a
    // list or as a paged object.
    QCoro::Task<QList<JsonObject>> getUserDegreeAssignmentsByDegreeSchool(
        QString degreeSchoolId, QString withRelations, std::optional<QString> roleName = std::nullopt) const;
    QCoro::Task<PaginatedResult<JsonObject>> getUserDegreeAssignmentsByDegreeSchoolPaginated(
        QString degreeSchoolId, int page, int perPage, QString withRelations,
        std::optional<QString> search = std::nullopt) const;
    // The assignments under "enseignant" then under the older "teacher", one per user (first wins).
    QCoro::Task<QList<JsonObject>> getTeacherAssignmentsByDegreeSchool(QString degreeSchoolId) const;
    // DELETE /user-degree-assignments/user/{userId}/degree-school/{degreeSchoolId}: the answer's
    // data map, with the server's "message" added when it has one. Never sent twice.
    QCoro::Task<JsonObject> removeAgentFromDegreeSchool(QString degreeSchoolId, QString userId) const;

    // The key that merges the entries of one user: "user.uuid", else "user.id", else "user_id"
    // (as text); empty when none is given.
    static QString userKey(const JsonObject& assignment);
    // An entry of a listing: a map as it is, anything else the empty map (kept, not dropped).
    static JsonObject toMap(const Json& value);

private:
    ApiClient m_client;
};
