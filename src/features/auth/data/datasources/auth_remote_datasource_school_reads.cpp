// The reference reads of AuthRemoteDataSource that the school flow and the school screens use:
// the user's schools, a school's degree schools, one degree school, the degree catalogue and the
// current school year.
#include "features/auth/data/datasources/auth_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/network/session_answers.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"

#include <boost/json.hpp>

#include <exception>

namespace {

// "success" exactly true and a "data" that is not null, else `failure` (the server's text is not shown).
const Json& presentData(const Json& answer, const QString& failure) {
    return ApiEnvelope::dataOrThrow(answer, failure, ApiEnvelope::Need::Present, ApiEnvelope::Refusal::FallbackOnly);
}

// Wraps without logging, so a caller that wants a log entry writes it first.
[[noreturn]] void rethrowDescribed(const std::exception& e) { throw ApiException(QString::fromUtf8(e.what())); }

}  // namespace

// Gives list and detail reads the same identity rule. If the model finds no uuid, the raw JSON is
// scanned for one, and a find is set as both uuid and reference; without a find the model is
// returned as first read.
DegreeSchoolModel AuthRemoteDataSource::readDegreeSchool(const JsonObject& json) {
    DegreeSchoolModel model = DegreeSchoolModel::fromJson(json);
    if (model.apiUuid()) return model;
    if (auto scanned = DegreeSchoolModel::scanUuid(json)) {
        DegreeSchoolModel::Changes changes;
        changes.uuid = scanned;
        changes.degreeSchoolRef = scanned;
        model = model.copyWith(changes);
    }
    return model;
}

namespace {
// Shared by the early request and the later read so that both ask for exactly the same thing;
// changing the relations in only one of them would make them differ.
ApiQuery mySchoolsQuery() {
    ApiQuery query;
    query.add(QStringLiteral("with"), QStringLiteral("addresses,owner"));
    return query;
}
}  // namespace

// Only starts the request and hands nothing back; getMySchools() asks for the same address and
// query through getAhead().
void AuthRemoteDataSource::askMySchoolsAhead() {
    SessionAnswers::askAhead(m_client, ApiEndpoints::mySchools(), mySchoolsQuery());
}

// Reads all schools or none: one item that cannot be converted makes the whole call fail with an
// ApiException.
QCoro::Task<QList<SchoolModel>> AuthRemoteDataSource::getMySchools() {
    const QString url = ApiEndpoints::mySchools();
    const ApiQuery query = mySchoolsQuery();
    const ApiResponse response = co_await SessionAnswers::getAhead(m_client, url, query);
    const Json& data = presentData(response.data, QStringLiteral("Impossible de récupérer les écoles"));
    QList<SchoolModel> schools;
    try {
        // if_array() gives null for any other kind of value. The exception thrown then is caught
        // below and wrapped, so the caller sees the type that came instead of a list.
        const JsonArray* list = data.if_array();
        if (!list)
            throw std::invalid_argument("la liste des écoles n'est pas une liste (" +
                                        std::string(JsonParse::typeName(data)) + ")");
        schools.reserve(qsizetype(list->size()));
        for (const Json& item : *list) schools.append(SchoolModel::fromJson(item));
    } catch (const ApiException&) {
        throw;
    } catch (const std::exception& e) {
        rethrowDescribed(e);
    }
    co_return schools;
}

// Relations are always sent, unlike in the detail read, where they are optional.
// recoverCreatedDegreeSchool() also uses this list, asking for "degree".
QCoro::Task<QList<DegreeSchoolModel>> AuthRemoteDataSource::getSchoolDegrees(QString schoolRef, QString withRelations) {
    ApiQuery query;
    query.add(QStringLiteral("with"), withRelations);
    const QString url = ApiEndpoints::schoolDegrees(schoolRef);
    const ApiResponse response = co_await SessionAnswers::get(m_client, url, std::move(query));
    const QString failure = QStringLiteral("Impossible de récupérer les Sections Organisées de l'école");
    // The items are pointers into response.data, so response must outlive the loop that reads
    // them.
    const auto items = JsonParse::asObjectMapListOrNull(presentData(response.data, failure));
    if (!items) throw ApiException(failure);
    QList<DegreeSchoolModel> degreeSchools;
    try {
        degreeSchools.reserve(items->size());
        for (const JsonObject* item : *items) degreeSchools.append(readDegreeSchool(*item));
    } catch (const ApiException&) {
        throw;
    } catch (const std::exception& e) {
        rethrowDescribed(e);
    }
    co_return degreeSchools;
}

// Asks m_client directly, not through SessionAnswers as the list reads here do;
// updateDegreeSchool() uses it to see the record after a PUT. Refusals leave unchanged, but a
// record that cannot be read ends in a fixed sentence.
QCoro::Task<DegreeSchoolModel> AuthRemoteDataSource::getDegreeSchoolDetail(QString degreeSchoolRef,
                                                                           std::optional<QString> withRelations) {
    ApiQuery query;
    if (withRelations) query.add(QStringLiteral("with"), *withRelations);
    const ApiResponse response =
        co_await m_client.get(ApiEndpoints::degreeSchoolDetail(degreeSchoolRef), std::move(query));
    const Json& data = presentData(response.data, QStringLiteral("Section Organisée non trouvée"));
    try {
        co_return readDegreeSchool(JsonParse::asObjectMap(data));
    } catch (const std::exception& e) {
        // The technical cause goes only to the log, since the exception thrown next does not carry
        // it.
        Log::warning(QStringLiteral("AuthRemoteDataSource: détail de section illisible: ") +
                     QString::fromUtf8(e.what()));
        throw ApiException(QStringLiteral("Impossible de lire les informations de la section."));
    }
}

// Asks for an unpaged list but accepts a paged one too. The address comes from createDegree(),
// here read with GET.
QCoro::Task<QList<DegreeModel>> AuthRemoteDataSource::getAllDegrees() {
    ApiQuery query;
    query.add(QStringLiteral("paginate"), QStringLiteral("false"));
    const QString url = ApiEndpoints::createDegree();
    const ApiResponse response = co_await SessionAnswers::get(m_client, url, std::move(query));
    const QString failure = QStringLiteral("Impossible de récupérer les diplômes");
    // A pointer, so that it can be moved to the inner list without copying: for {"data": […]} it
    // ends on the inner array, for a plain array it stays.
    const Json* list = &presentData(response.data, failure);
    // A paged answer holds the list under its own "data".
    if (const JsonObject* page = list->if_object()) {
        const Json& inner = JsonParse::field(*page, "data");
        // A null inner value leaves the pointer on the page object, for the list check below to
        // judge.
        if (!inner.is_null()) list = &inner;
    }
    const std::optional<QList<const JsonObject*>> items = JsonParse::asObjectMapListOrNull(*list);
    if (!items) throw ApiException(failure);
    QList<DegreeModel> degrees;
    try {
        degrees.reserve(items->size());
        for (const JsonObject* item : *items) degrees.append(DegreeModel::fromJson(*item));
    } catch (const ApiException&) {
        throw;
    } catch (const std::exception& e) {
        rethrowDescribed(e);
    }
    co_return degrees;
}

// The data has to be an object, since asObjectMap() throws for anything else; that error is logged
// and wrapped below, while an ApiException passes without a log entry.
QCoro::Task<SchoolYearModel> AuthRemoteDataSource::getCurrentSchoolYear() {
    const QString url = ApiEndpoints::currentSchoolYear();
    const ApiResponse response = co_await SessionAnswers::get(m_client, url);
    const Json& data = presentData(response.data, QStringLiteral("Impossible de récupérer l'année scolaire en cours"));
    try {
        co_return SchoolYearModel::fromJson(JsonParse::asObjectMap(data));
    } catch (const ApiException&) {
        throw;
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("Exception: ") + QString::fromUtf8(e.what()));
        rethrowDescribed(e);
    }
}
