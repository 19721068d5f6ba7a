// AuthRemoteDataSource: school, degree-school and staff administration requests.
#include "features/auth/data/datasources/auth_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "core/utils/uuid_helper.h"

#include <boost/json.hpp>

#include <exception>

namespace {

// Does no emptiness test of its own; a caller that wants an empty value left out of the body
// checks it with filled() first.
Json text(const QString& value) { return Json(JsonValue::fromQString(value)); }
// Absent and empty count the same here, but blanks are not trimmed: " " is filled. Dereference an
// optional only after this test or a plain presence test.
bool filled(const std::optional<QString>& value) { return value && !value->isEmpty(); }

// Tests presence, not value, so a latitude of 0.0 is still written. Each coordinate stands alone:
// with only lat given, "long" and "altitude" stay out of the target.
void putCoordinates(JsonObject& target, const std::optional<double>& lat, const std::optional<double>& lon,
                    const std::optional<double>& altitude) {
    if (lat) target["lat"] = *lat;
    if (lon) target["long"] = *lon;
    if (altitude) target["altitude"] = *altitude;
}


// Makes one fresh id for each role name of a request. Callers pass the size of the very list they
// send as "role_names", so both arrays have the same length; a count of 0 gives an empty array.
JsonArray newUuids(qsizetype count) {
    JsonArray out;
    for (qsizetype i = 0; i < count; ++i) out.push_back(text(UuidHelper::v4()));
    return out;
}

// Keeps order and duplicates, so the array has as many entries as the list. The id arrays built
// with newUuids() depend on that.
JsonArray textList(const QStringList& values) {
    JsonArray out;
    for (const QString& v : values) out.push_back(text(v));
    return out;
}

// The created or updated degree school of an answer: a JSON object whose "success" passes the
// lenient test and whose "data" is an object. Throws for an answer that is not an object or a
// "data" the record cannot read.
std::optional<DegreeSchoolModel> parseDegreeSchoolResponse(const Json& answer) {
    const JsonObject& map = JsonParse::asObjectMap(answer);
    // An empty result is not an error yet: createDegreeSchool() answers it by looking the record
    // up, updateDegreeSchool() by a second request or a read.
    if (!ApiEnvelope::isLenientSuccess(answer)) return std::nullopt;
    const JsonObject* data = JsonParse::asObjectMapOrNull(JsonParse::field(map, "data"));
    if (!data) return std::nullopt;
    return DegreeSchoolModel::fromJson(*data);
}

// Logs the text and throws it again as an ApiException, so callers meet one exception type. Being
// [[noreturn]], it can end a catch block of a function that must return a value.
[[noreturn]] void failLogged(const std::exception& e) {
    const QString description = QString::fromUtf8(e.what());
    Log::error(QStringLiteral("Exception: ") + description);
    throw ApiException(description);
}

// Judges by the file name alone, ignoring case; the bytes are not looked at. "Logo.PNG" gives
// image/png, while "logo.gif" or a name without an extension falls through to image/jpeg.
QString logoContentType(const QString& fileName) {
    const QString lower = fileName.toLower();
    if (lower.endsWith(QLatin1String(".png"))) return QStringLiteral("image/png");
    if (lower.endsWith(QLatin1String(".webp"))) return QStringLiteral("image/webp");
    return QStringLiteral("image/jpeg");
}

}  // namespace

// Adds to the object it is given and replaces keys of the same name. City, commune and avenue are
// written even when empty; the number needs a non-empty value and the coordinates only need to be
// present.
void AddressRequestFields::writeTo(JsonObject& fields) const {
    fields["city_id"] = text(ApiId::normalize(cityId));
    fields["commune"] = text(commune);
    fields["avenue"] = text(avenue);
    if (filled(number)) fields["number"] = text(*number);
    putCoordinates(fields, latitude, longitude, altitude);
}

// The request is taken by value because a coroutine keeps its parameters in its own frame; a
// reference could dangle once the caller moves on during the wait.
QCoro::Task<SchoolModel> AuthRemoteDataSource::createSchool(CreateSchoolRequest request) {
    try {
        JsonObject fields;
        // Both ids are made here, so calling again sends new ids and asks for another school, not
        // the same one again.
        fields["uuid"] = text(UuidHelper::v4());
        fields["address_uuid"] = text(UuidHelper::v4());
        fields["name"] = text(request.name);
        request.writeTo(fields);
        if (filled(request.email)) fields["email"] = text(*request.email);
        if (filled(request.phone)) fields["phone"] = text(*request.phone);
        std::optional<Json> body(Json(std::move(fields)));
        const ApiResponse response = co_await m_client.post(ApiEndpoints::schools(), std::move(body));
        // A missing or null "data" counts as a failure, and FallbackOnly makes the error carry
        // this sentence instead of the server's text.
        co_return SchoolModel::fromJson(
            ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Impossible de créer l'école"),
                                     ApiEnvelope::Need::Present, ApiEnvelope::Refusal::FallbackOnly));
    } catch (const ApiException&) {
        // An ApiException goes on unchanged; only other exceptions are logged and wrapped by
        // failLogged().
        throw;
    } catch (const std::exception& e) {
        failLogged(e);
    }
}

// Looks for a degree school that createDegreeSchool() sent but got no usable answer for. A failed
// read is logged and ends as an empty result, so the caller can throw its own creation error
// instead of one about the list.
QCoro::Task<std::optional<DegreeSchoolModel>> AuthRemoteDataSource::recoverCreatedDegreeSchool(QString degreeId,
                                                                                               QString schoolId,
                                                                                               QString title) {
    try {
        // The school's own list read the way the school flow reads it.
        // A fresh client of its own, as the school flow's read gets.
        AuthRemoteDataSource source;
        const QString schoolRef = ApiId::normalize(schoolId);
        // Without this relation the list entries need not carry the degree object that the second
        // comparison in the loop reads.
        const QString relations = QStringLiteral("degree");
        const QList<DegreeSchoolModel> list = co_await source.getSchoolDegrees(schoolRef, relations);
        const QString wantedDegree = ApiId::normalize(degreeId);
        const QString wantedTitle = title.trimmed();
        // Walks from the end, so of several matching entries the last in the list wins: if entries
        // 0 and 4 both match, entry 4 is returned. Each entry is tried by its degree reference,
        // then by its embedded degree, then by its trimmed title.
        for (auto it = list.crbegin(); it != list.crend(); ++it) {
            if (it->degreeRef && *it->degreeRef == wantedDegree) co_return *it;
            if (it->degree) {
                // The embedded degree may have no uuid; its route id then stands in for the
                // comparison.
                const QString degreeKey = it->degree->apiUuid().value_or(it->degree->routeId());
                if (degreeKey == wantedDegree) co_return *it;
            }
            if (it->title.trimmed() == wantedTitle) co_return *it;
        }
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("AuthRemoteDataSource: Section Organisée créée introuvable: ") +
                     QString::fromUtf8(e.what()));
    }
    // Reached both when no entry matches and after a logged exception; the caller cannot tell the
    // two apart.
    co_return std::nullopt;
}

// Posts once, then trusts a readable answer or searches the school's list. With a "success" that
// fails the test, the parser returns nothing, no exception is stored, and the search decides: a
// find is returned, otherwise the standard sentence is thrown.
QCoro::Task<DegreeSchoolModel> AuthRemoteDataSource::createDegreeSchool(CreateDegreeSchoolRequest request) {
    AuthRemoteDataSource source = *this;  // this source may be gone before the answers
    std::optional<DegreeSchoolModel> created;
    // Carries the message of a non-API exception past the catch block. The search has to run after
    // the handler, since C++ does not allow co_await inside one.
    std::optional<QString> otherFailure;
    try {
        JsonObject fields;
        fields["uuid"] = text(UuidHelper::v4());
        fields["address_uuid"] = text(UuidHelper::v4());
        fields["title"] = text(request.title);
        fields["school_id"] = text(ApiId::normalize(request.schoolId));
        fields["degree_id"] = text(ApiId::normalize(request.degreeId));
        request.writeTo(fields);
        if (filled(request.motto)) fields["motto"] = text(*request.motto);
        std::optional<Json> body(Json(std::move(fields)));
        const ApiResponse response = co_await source.m_client.post(ApiEndpoints::createDegreeSchool(), std::move(body));
        created = parseDegreeSchoolResponse(response.data);
    } catch (const ApiException&) {
        // An ApiException ends the call here, without the search. Only an unusable answer or
        // another kind of exception leads to it.
        throw;
    } catch (const std::exception& e) {
        otherFailure = QString::fromUtf8(e.what());
    }
    if (created) co_return std::move(*created);
    // The server may have created it and answered oddly: a second create would duplicate it.
    std::optional<DegreeSchoolModel> recovered =
        co_await source.recoverCreatedDegreeSchool(request.degreeId, request.schoolId, request.title);
    if (recovered) co_return std::move(*recovered);
    // The stored message wins when there is one; the fixed sentence covers an answer that parsed
    // but held no usable record.
    throw ApiException(otherFailure.value_or(QStringLiteral("Impossible de créer la Section Organisée")));
}

// Sends the school id once beside the items, which go out exactly as the caller built them, with
// no ids or normalizing added here.
QCoro::Task<QList<DegreeSchoolModel>> AuthRemoteDataSource::createDegreeSchoolsBulk(QString schoolId,
                                                                                    QList<JsonObject> items) {
    try {
        JsonObject fields;
        fields["school_id"] = text(ApiId::normalize(schoolId));
        JsonArray list;
        // The items are this coroutine's own copy, so their contents can be moved out; the list
        // must not be read after this loop.
        for (JsonObject& item : items) list.push_back(std::move(item));
        fields["items"] = std::move(list);
        std::optional<Json> body(Json(std::move(fields)));
        const ApiResponse response = co_await m_client.post(ApiEndpoints::createDegreeSchoolsBulk(), std::move(body));
        // Checked before the envelope is read, so an answer of the wrong shape gets its own
        // message instead of the refusal below.
        if (!response.data.is_object()) throw ApiException(QStringLiteral("Réponse API invalide"));
        const JsonArray* data = JsonParse::asListOrNull(ApiEnvelope::data(response.data));
        // Both conditions are needed: a success without an array is refused as well. An empty
        // array passes and gives an empty result.
        if (!ApiEnvelope::isLenientSuccess(response.data) || !data)
            throw ApiEnvelope::refusal(response.data, QStringLiteral("Impossible de créer les sections organisées"));
        QList<DegreeSchoolModel> out;
        for (const Json& item : *data) {
            // Elements that are not objects are skipped, so the result can be shorter than the
            // answer: [{…}, null, {…}] gives two models. An object that fromJson() throws on fails
            // the whole call.
            if (const JsonObject* object = item.if_object()) out.append(DegreeSchoolModel::fromJson(*object));
        }
        co_return out;
    } catch (const ApiException&) {
        throw;
    } catch (const std::exception& e) {
        throw ApiException(QString::fromUtf8(e.what()));
    }
}

// Builds the complete field set for an update, not just the changes: the title and the address
// fields go out whatever their value.
JsonObject AuthRemoteDataSource::degreeSchoolBody(const UpdateDegreeSchoolRequest& request) {
    JsonObject fields;
    fields["title"] = text(request.title);
    request.writeTo(fields);
    // "motto" is always present here, as null when the request has none, whereas
    // createDegreeSchool() leaves the key out. An empty motto is sent as text, not as null.
    fields["motto"] = request.motto ? text(*request.motto) : Json();
    return fields;
}

// A plain function, not a coroutine: it builds the body at once and returns the task of the
// overload below, which owns its id and fields, so nothing refers to this request afterwards.
QCoro::Task<DegreeSchoolModel> AuthRemoteDataSource::updateDegreeSchool(UpdateDegreeSchoolRequest request) {
    return updateDegreeSchool(request.degreeSchoolId, degreeSchoolBody(request));
}

// Makes up to three requests: a PUT with all fields, a PUT with the title alone when the first
// answer held no usable record, and a read of the record when neither gave one. An ApiException
// from either PUT ends the call at once.
QCoro::Task<DegreeSchoolModel> AuthRemoteDataSource::updateDegreeSchool(QString degreeSchoolId, JsonObject fields) {
    const ApiClient client = m_client;  // this source may be gone before the answer: the requests use a copy
    std::optional<DegreeSchoolModel> updated;
    std::optional<QString> otherFailure;
    const QString url = ApiEndpoints::degreeSchoolDetail(degreeSchoolId);
    try {
        // Points into fields, so the title has to be copied before fields is moved into the body;
        // afterwards the pointer must not be used.
        const Json* title = fields.if_contains("title");
        JsonObject titleOnly;
        if (title) titleOnly["title"] = *title;
        Json body(std::move(fields));
        const ApiResponse first = co_await client.put(url, std::move(body));
        updated = parseDegreeSchoolResponse(first.data);
        // Runs only when the first PUT came back without an exception but gave no record. If the
        // fields had no "title", titleOnly is empty and this step is skipped.
        if (!updated && !titleOnly.empty()) {
            // Some servers only take the title in an update of this kind.
            Json second(std::move(titleOnly));
            const ApiResponse retry = co_await client.put(url, std::move(second));
            updated = parseDegreeSchoolResponse(retry.data);
        }
    } catch (const ApiException&) {
        throw;
    } catch (const std::exception& e) {
        // Kept for the final throw, because the read that follows awaits and so cannot run inside
        // this handler.
        otherFailure = QString::fromUtf8(e.what());
    }
    if (updated) co_return std::move(*updated);
    // The record as the server now has it.
    std::optional<DegreeSchoolModel> current;
    // Has its own try block so that a failing read is dropped and the error finally thrown is
    // about the update.
    try {
        AuthRemoteDataSource source;
        // With no relations given, getDegreeSchoolDetail() leaves the "with" parameter out.
        const std::optional<QString> noRelations;
        current = co_await source.getDegreeSchoolDetail(degreeSchoolId, noRelations);
    } catch (const std::exception&) {
    }
    if (current) co_return std::move(*current);
    throw ApiException(otherFailure.value_or(QStringLiteral("Impossible de mettre à jour la Section Organisée")));
}

// Success means that the request did not throw and that the answer, if it is an object, passes the
// lenient test.
QCoro::Task<> AuthRemoteDataSource::deleteDegreeSchool(QString degreeSchoolId) {
    try {
        const ApiResponse response = co_await m_client.del(ApiEndpoints::degreeSchoolDetail(ApiId::normalize(degreeSchoolId)));
        // An answer that is not an object is accepted as it is, because a deletion need not send
        // anything back.
        if (response.data.is_object() && !ApiEnvelope::isLenientSuccess(response.data))
            throw ApiEnvelope::refusal(response.data, QStringLiteral("Impossible de supprimer la section organisée"));
    } catch (const ApiException&) {
        throw;
    } catch (const std::exception& e) {
        throw ApiException(QString::fromUtf8(e.what()));
    }
}

// The file name serves twice, for choosing the content type and as the name sent along; the bytes
// are moved into the request under the form field "logo".
QCoro::Task<DegreeSchoolModel> AuthRemoteDataSource::uploadDegreeSchoolLogo(QByteArray bytes, QString degreeSchoolId,
                                                                            QString fileName) {
    try {
        const QString type = logoContentType(fileName);
        const ApiResponse response =
            co_await m_client.uploadBytes(ApiEndpoints::degreeSchoolLogo(degreeSchoolId), std::move(bytes), type,
                                          fileName, std::nullopt, QStringLiteral("logo"));
        // Need::Object is what allows get_object() below without a check of its own. The result is
        // a reference into response, which therefore has to stay a named local until the model is
        // built.
        const Json& data = ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Impossible d'enregistrer le logo"),
                                                    ApiEnvelope::Need::Object, ApiEnvelope::Refusal::FallbackOnly);
        co_return DegreeSchoolModel::fromJson(data.get_object());
    } catch (const ApiException&) {
        throw;
    } catch (const std::exception& e) {
        throw ApiException(QString::fromUtf8(e.what()));
    }
}

// Builds the nested person first, then the outer fields around it, and answers with an object of
// its own: the user id made here plus the server's data.
QCoro::Task<JsonObject> AuthRemoteDataSource::createUserWithPersonForDegreeSchool(CreateUserWithPersonRequest request) {
    // Stands before the try block, so a missing role is thrown directly, without a log entry and
    // before any request.
    if (request.roleNames.isEmpty())
        throw ApiException(QStringLiteral("Au moins un rôle est requis (roleName ou roleNames)"));
    try {
        const QString email = request.email.value_or(QString()).trimmed();
        // All three conditions must hold. With the flag set, a password given and an email of "
        // ", trimming leaves nothing: "create_login_account" is sent as false, and neither email
        // nor password is added.
        const bool loginAccount = request.createLoginAccount && !email.isEmpty() && filled(request.password);
        // Kept in a variable because it is needed twice: in the body and again in the result.
        const QString userUuid = UuidHelper::v4();

        JsonObject person;
        person["last_name"] = text(request.lastName);
        person["first_name"] = text(request.firstName);
        if (filled(request.middleName)) person["middle_name"] = text(*request.middleName);
        if (filled(request.gender)) person["gender"] = text(*request.gender);
        if (request.placeOfBirth || request.dateOfBirth) {
            JsonObject birth;
            birth["uuid"] = text(UuidHelper::v4());
            if (filled(request.placeOfBirth)) birth["place_of_birth"] = text(*request.placeOfBirth);
            if (filled(request.dateOfBirth)) birth["date_of_birth"] = text(*request.dateOfBirth);
            // The id is always there, so a size of 1 means no real data. A place of birth of ""
            // with no date leaves only the uuid, and "birth" is dropped.
            if (birth.size() > 1) person["birth"] = std::move(birth);
        }
        if (request.commune || request.avenue || request.cityId) {
            JsonObject address;
            address["uuid"] = text(UuidHelper::v4());
            if (filled(request.commune)) address["commune"] = text(*request.commune);
            if (filled(request.avenue)) address["avenue"] = text(*request.avenue);
            if (filled(request.number)) address["number"] = text(*request.number);
            if (request.cityId) address["city_id"] = text(ApiId::normalize(*request.cityId));
            putCoordinates(address, request.latitude, request.longitude, request.altitude);
            // The same test as for the birth: an address holding only its uuid is not sent.
            if (address.size() > 1) person["address"] = std::move(address);
        }

        JsonObject fields;
        fields["user_uuid"] = text(userUuid);
        fields["person_uuid"] = text(UuidHelper::v4());
        // One assignment id per role name, so two roles give two ids; this count must follow the
        // list sent as "role_names".
        fields["user_degree_assignment_uuids"] = newUuids(request.roleNames.size());
        fields["degree_school_id"] = text(ApiId::normalize(request.degreeSchoolId));
        fields["create_login_account"] = loginAccount;
        fields["person"] = std::move(person);
        fields["role_names"] = textList(request.roleNames);
        if (loginAccount) {
            fields["email"] = text(email);
            fields["password"] = text(*request.password);
            // Without a confirmation the password itself is repeated, so the pair still matches.
            fields["password_confirmation"] = text(request.passwordConfirmation.value_or(*request.password));
        }
        // The request lives in the coroutine frame until the answer is handled, so its copies are
        // dropped before the wait. This must come after the body has taken both values.
        request.password.reset();
        request.passwordConfirmation.reset();
        if (filled(request.phone)) fields["phone"] = text(*request.phone);
        // Comes last on purpose of order: an entry with a key set above, such as "phone", replaces
        // that value.
        for (const auto& entry : request.additionalFields) fields[entry.key()] = entry.value();

        std::optional<Json> body(Json(std::move(fields)));
        const ApiResponse response =
            co_await m_client.post(ApiEndpoints::createUserWithPersonForDegreeSchool(), std::move(body));
        const Json& created = ApiEnvelope::dataOrThrow(
            response.data, QStringLiteral("Impossible de créer l'utilisateur"), ApiEnvelope::Need::Present);
        JsonObject result;
        // Both keys carry the id generated above, not one read from the answer, which is passed on
        // untouched under "payload".
        result["user_uuid"] = text(userUuid);
        result["user_id"] = text(userUuid);
        result["payload"] = created;
        co_return result;
    } catch (const ApiException&) {
        throw;
    } catch (const std::exception& e) {
        failLogged(e);
    }
}

// Has no try block, so exceptions from the request or the envelope check reach the caller in their
// own type and without logging.
QCoro::Task<Json> AuthRemoteDataSource::assignExistingUserToDegreeSchool(QString degreeSchoolId, QStringList roleNames,
                                                                         QString userUuid) {
    QStringList roles;
    for (const QString& role : roleNames) {
        // Blank names are dropped, but the kept ones are not trimmed. ["a", " ", ""] leaves just
        // "a", and so one assignment id.
        if (!role.trimmed().isEmpty()) roles << role;
    }
    // Tested after the filtering, so a list of blank names is refused like an empty one.
    if (roles.isEmpty()) throw ApiException(QStringLiteral("Au moins un rôle est requis"));
    JsonObject fields;
    fields["user_uuid"] = text(userUuid);
    fields["degree_school_id"] = text(ApiId::normalize(degreeSchoolId));
    // Counts the filtered roles, not roleNames; otherwise there would be more ids than names.
    fields["user_degree_assignment_uuids"] = newUuids(roles.size());
    fields["role_names"] = textList(roles);
    std::optional<Json> body(Json(std::move(fields)));
    const ApiResponse response =
        co_await m_client.post(ApiEndpoints::assignExistingUserToDegreeSchool(), std::move(body));
    // Makes a Json of its own from the data, since response ends with this coroutine.
    co_return Json(ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Impossible d'affecter l'utilisateur"),
                                            ApiEnvelope::Need::Present));
}

// Builds a partial update in which a key is left out when there is nothing to send. Some values
// need to be non-empty, such as the email, the last name or the gender; others only need to be
// present, so an empty middle name or commune is sent as empty text.
JsonObject AuthRemoteDataSource::updateUserWithPersonBody(const UpdateUserWithPersonRequest& r) {
    JsonObject fields;
    if (filled(r.email)) fields["email"] = text(*r.email);
    if (filled(r.password)) {
        fields["password"] = text(*r.password);
        if (filled(r.passwordConfirmation)) fields["password_confirmation"] = text(*r.passwordConfirmation);
    }
    fields["degree_school_id"] = text(ApiId::normalize(r.degreeSchoolId));
    // An empty role list leaves the key out rather than sending an empty array.
    if (!r.roleNames.isEmpty()) fields["role_names"] = textList(r.roleNames);

    const bool personGiven = r.lastName || r.firstName || r.middleName || r.gender || r.placeOfBirth || r.dateOfBirth ||
                             r.commune || r.avenue || r.cityId;
    if (personGiven) {
        JsonObject person;
        if (filled(r.lastName)) person["last_name"] = text(*r.lastName);
        if (filled(r.firstName)) person["first_name"] = text(*r.firstName);
        if (r.middleName) person["middle_name"] = text(*r.middleName);
        if (filled(r.gender)) person["gender"] = text(*r.gender);
        if (r.placeOfBirth || r.dateOfBirth) {
            JsonObject birth;
            if (r.placeOfBirth) birth["place_of_birth"] = text(*r.placeOfBirth);
            if (filled(r.dateOfBirth)) birth["date_of_birth"] = text(*r.dateOfBirth);
            // No uuid is added in an update, so empty() is the right test here, where the creation
            // body compares the size with 1.
            if (!birth.empty()) person["birth"] = std::move(birth);
        }
        if (r.commune || r.avenue || r.number || r.cityId || r.latitude || r.longitude) {
            JsonObject address;
            if (r.commune) address["commune"] = text(*r.commune);
            if (r.avenue) address["avenue"] = text(*r.avenue);
            if (r.number) address["number"] = text(*r.number);
            if (r.cityId) address["city_id"] = text(ApiId::normalize(*r.cityId));
            putCoordinates(address, r.latitude, r.longitude, r.altitude);
            if (!address.empty()) person["address"] = std::move(address);
        }
        // A person whose given values were all filtered out is dropped: a last name of "" as the
        // only value leaves "person" out.
        if (!person.empty()) fields["person"] = std::move(person);
    }
    return fields;
}

// Turns the request into fields and hands them to the overload below. Only the building is guarded
// here, because that overload does its own logging and wrapping.
QCoro::Task<Json> AuthRemoteDataSource::updateUserWithPersonForDegreeSchool(UpdateUserWithPersonRequest request) {
    JsonObject fields;
    try {
        fields = updateUserWithPersonBody(request);
    } catch (const std::exception& e) {
        failLogged(e);
    }
    // The body already holds what it needs, so these copies are cleared before the wait; moving
    // this above the building would lose the password.
    request.password.reset();
    request.passwordConfirmation.reset();
    const QString userId = request.userId;
    co_return co_await updateUserWithPersonForDegreeSchool(userId, std::move(fields));
}

// Normalizes the user id itself, so callers can pass it in the form they have.
QCoro::Task<Json> AuthRemoteDataSource::updateUserWithPersonForDegreeSchool(QString userId, JsonObject fields) {
    try {
        Json body(std::move(fields));
        const ApiResponse response = co_await m_client.put(
            ApiEndpoints::updateUserWithPersonForDegreeSchool(ApiId::normalize(userId)), std::move(body));
        co_return Json(ApiEnvelope::dataOrThrow(
            response.data, QStringLiteral("Impossible de mettre à jour l'utilisateur"), ApiEnvelope::Need::Present));
    } catch (const ApiException&) {
        throw;
    } catch (const std::exception& e) {
        failLogged(e);
    }
}

// An empty result means nobody was found, while a refused request throws. Both contacts are sent
// when both are filled; with neither, the request still goes out with an empty query.
QCoro::Task<std::optional<JsonObject>> AuthRemoteDataSource::lookupUserByContact(std::optional<QString> email,
                                                                                 std::optional<QString> phone) {
    ApiQuery query;
    if (filled(phone)) query.add(QStringLiteral("phone"), *phone);
    if (filled(email)) query.add(QStringLiteral("email"), *email);
    const ApiResponse response = co_await m_client.get(ApiEndpoints::lookupAgentContact(), std::move(query));
    const Json& data = ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Erreur lors de la recherche"));
    const JsonObject* user = JsonParse::asObjectMapOrNull(data);
    // A "data" that is not an object counts as nobody found, not as an error.
    if (!user) co_return std::nullopt;
    // Some servers answer {"exists": …, "user": …} in place of the user: nobody when it says
    // so or names no user, else that user.
    if (user->contains("exists") || user->contains("user")) {
        const Json* exists = user->if_contains("exists");
        // Only a real boolean false says nobody: {"exists": false, "user": {…}} gives no user. Any
        // other kind of value under "exists" is ignored and "user" is looked at.
        if (exists && exists->is_bool() && !exists->get_bool()) co_return std::nullopt;
        if (user->contains("user")) {
            const JsonObject* inner = JsonParse::asObjectMapOrNull(user->at("user"));
            if (!inner) co_return std::nullopt;
            co_return *inner;
        }
    }
    // Copies the object out, because the pointer leads into response, which ends with the
    // coroutine.
    co_return *user;
}
