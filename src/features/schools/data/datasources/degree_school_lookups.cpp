#include "features/schools/data/datasources/degree_school_lookups.h"

#include "features/schools/data/datasources/option_degree_schools_remote_datasource.h"

#include "core/network/api_client.h"
#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/storage/token_storage.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"

#include <boost/json.hpp>

#include <stdexcept>

namespace {

QCoro::Task<DegreeSchoolModel> fetchDegreeSchoolDetail(QString id, QString withRelations) {
    ApiClient client;
    ApiQuery query;
    if (!withRelations.isEmpty()) query.add(QStringLiteral("with"), withRelations);
    const ApiResponse response = co_await client.get(ApiEndpoints::degreeSchoolDetail(id), query);
    const Json& data = ApiEnvelope::data(response.data);
    if (!ApiEnvelope::isSuccess(response.data) || data.is_null())
        throw ApiException(QStringLiteral("Section Organisée non trouvée"));
    try {
        co_return DegreeSchoolLookups::readDegreeSchool(JsonParse::asObjectMap(data));
    } catch (const std::exception&) {
        throw ApiException(QStringLiteral("Impossible de lire les informations de la section."));
    }
}

QCoro::Task<QList<DegreeSchoolModel>> fetchSchoolDegreeSchools(QString schoolRef, QString withRelations) {
    ApiClient client;
    ApiQuery query;
    query.add(QStringLiteral("with"), withRelations);
    const ApiResponse response = co_await client.get(ApiEndpoints::schoolDegrees(schoolRef), query);
    const auto items = JsonParse::asObjectMapListOrNull(ApiEnvelope::data(response.data));
    if (!ApiEnvelope::isSuccess(response.data) || !items)
        throw ApiException(QStringLiteral("Impossible de récupérer les Sections Organisées de l'école"));
    QList<DegreeSchoolModel> out;
    try {
        for (const JsonObject* item : *items) out.append(DegreeSchoolLookups::readDegreeSchool(*item));
    } catch (const std::exception& e) {
        throw ApiException(QString::fromUtf8(e.what()));
    }
    co_return out;
}

QCoro::Task<QList<JsonObject>> fetchMyDegreeAssignments() {
    ApiClient client;
    ApiQuery query;
    query.add(QStringLiteral("with"),
              QStringLiteral("degree_school.school,degree_school.degree,degree_school.addresses"));
    if (const auto user = TokenStorage::getUserData()) {
        std::optional<QString> userId = JsonParse::asText(*user, "uuid");
        if (!userId || userId->isEmpty()) userId = JsonParse::asText(*user, "id");
        if (userId && !userId->isEmpty()) query.add(QStringLiteral("user_id"), *userId);
    }
    const ApiResponse response = co_await client.get(ApiEndpoints::userDegreeAssignments(), query);
    QList<JsonObject> out;
    const JsonArray* list = ApiEnvelope::data(response.data).if_array();
    if (!ApiEnvelope::isSuccess(response.data) || !list) co_return out;
    for (const Json& item : *list) {
        if (!item.is_object()) {
            Log::warning(QStringLiteral("[DegreeSchoolLookups] affectation illisible ignorée (liste entière écartée)"));
            co_return QList<JsonObject>();
        }
        out.append(item.get_object());
    }
    co_return out;
}

QCoro::Task<JsonObject> fetchCurrentUser(QString withRelations) {
    ApiClient client;
    ApiQuery query;
    if (!withRelations.isEmpty()) query.add(QStringLiteral("with"), withRelations);
    const ApiResponse response = co_await client.get(ApiEndpoints::me(), query);
    const Json& data = ApiEnvelope::data(response.data);
    if (!ApiEnvelope::isSuccess(response.data) || data.is_null())
        throw ApiException(QStringLiteral("Impossible de récupérer les informations utilisateur"));
    const JsonObject* object = data.if_object();
    if (!object) throw ApiException(QStringLiteral("Format de réponse inattendu"));
    // The profile comes as the user itself or wrapped as {"user": …}.
    const JsonObject* user = JsonParse::field(*object, "user").if_object();
    if (!user) user = object;
    if (JsonParse::field(*user, "id").is_null() && JsonParse::field(*user, "uuid").is_null())
        throw ApiException(QStringLiteral("User ID is required but was null"));
    co_return JsonObject(*user);
}

}  // namespace

DegreeSchoolModel DegreeSchoolLookups::readDegreeSchool(const JsonObject& json) {
    DegreeSchoolModel model = DegreeSchoolModel::fromJson(json);
    if (!model.apiUuid()) {
        if (auto scanned = DegreeSchoolModel::scanUuid(json)) {
            DegreeSchoolModel::Changes changes;
            changes.uuid = scanned;
            changes.degreeSchoolRef = scanned;
            model = model.copyWith(changes);
        }
    }
    return model;
}

DegreeSchoolLookups DegreeSchoolLookups::remote() {
    DegreeSchoolLookups l;
    l.degreeSchoolDetail = fetchDegreeSchoolDetail;
    l.schoolDegreeSchools = fetchSchoolDegreeSchools;
    l.allOptionDegreeSchools = []() -> QCoro::Task<QList<OptionDegreeSchoolModel>> {
        OptionDegreeSchoolsRemoteDataSource source;
        co_return co_await source.getAll();
    };
    l.degreeSchoolOptions = [](QString key) -> QCoro::Task<QList<OptionDegreeSchoolModel>> {
        OptionDegreeSchoolsRemoteDataSource source;
        co_return co_await source.getByDegreeSchool(key, QStringLiteral("degree_school"));
    };
    l.myDegreeAssignments = fetchMyDegreeAssignments;
    l.currentUser = fetchCurrentUser;
    return l;
}
