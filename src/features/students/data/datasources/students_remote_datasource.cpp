/*
 * Builds the requests for student data, sends them through an ApiClient and turns the answers into
 * models or plain JSON objects. Most operations share one path: ids are normalized into the URL,
 * the query or the body, the request is awaited, the envelope is checked, and a refusal or
 * transport failure ends in a shared rethrow that keeps only the message. Refusals are thrown
 * inside the same try block as the request, so both kinds of failure leave by one door. The raw
 * put and post of student data and the bulletin download have no such block, so the client's
 * exceptions pass through them whole. No state is kept between calls apart from the client itself.
 */
#include "features/students/data/datasources/students_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/network/session_answers.h"
#include "core/network/user_facing_error.h"
#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "core/utils/static_text.h"
#include "core/utils/uuid_helper.h"

namespace {

using ApiEnvelope::isSuccess;

// Copies nothing: treat the result as tied to `body`, which has to stay alive while the reference
// is used. The helpers below read it while the response is still held by their caller.
const Json& dataOf(const Json& body) { return ApiEnvelope::data(body); }

// An ApiException gives its own message; another exception gives its what() text, read as UTF-8 so
// that accents survive.
QString textOf(const std::exception& e) {
    if (const auto* api = dynamic_cast<const ApiException*>(&e)) return api->message();
    return QString::fromUtf8(e.what());
}

// The student in the data of a successful answer, else the operation's refusal.
StudentModel studentFrom(const ApiResponse& response, const QString& refusal, bool withStatus) {
    // Success alone is not enough: a successful envelope with null data is refused too, because
    // there is no student to build. `withStatus` decides whether the refusal also carries the HTTP
    // status, which only putStudentData and postStudentData ask for.
    const Json& data = dataOf(response.data);
    if (!isSuccess(response.data) || data.is_null()) {
        if (withStatus) throw ApiException(refusal, {}, response.statusCode);
        throw ApiException(refusal);
    }
    return StudentModel::fromJson(JsonParse::asObjectMap(data));
}

// The same two checks as studentFrom, but the data is handed back as an object of its own, so it
// can outlive the response.
JsonObject dataObjectFrom(const ApiResponse& response, const QString& refusal) {
    const Json& data = dataOf(response.data);
    if (!isSuccess(response.data) || data.is_null()) throw ApiException(refusal);
    return JsonParse::asObjectMap(data);
}

// The common failure rule: any failure becomes an ApiException with its message only.
[[noreturn]] void rethrowAsMessage(const std::exception& e, bool log) {
    // The status code and field errors of the incoming exception are dropped here. Code that
    // depends on them has to look before calling this, as getDataObject does for a 404.
    const QString text = textOf(e);
    if (log) Log::info(QStringLiteral("Exception: ") + text);
    throw ApiException(text);
}

// The data object of a GET's successful answer, else `refusal`. A 404 becomes `notFound` with its
// status when one is given; any other failure is rethrown as its message (logged first with `log`).
QCoro::Task<JsonObject> getDataObject(ApiClient api, QString url, ApiQuery query, QString refusal, bool log,
                                      std::optional<QString> notFound = std::nullopt) {
    // This is a coroutine, so its parameters are taken by value: the callers return the task at
    // once, and their local query and texts are gone before the answer arrives.
    try {
        const ApiResponse response = co_await api.get(url, std::move(query));
        co_return dataObjectFrom(response, refusal);
    } catch (const ApiException& e) {
        // Tested before the general rule, which would lose the status. The 404 is set again on the
        // new exception, so a caller can still recognise it. Without a `notFound` text a 404 is
        // treated like other failures.
        if (notFound && e.statusCode() == 404) throw ApiException(*notFound, {}, 404);
        rethrowAsMessage(e, log);
    } catch (const std::exception& e) {
        rethrowAsMessage(e, log);
    }
}

// Pads each part with zeros to a fixed width: 5 March 2024 becomes "2024-03-05".
QString apiDate(const QDate& date) {
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

// What registerExistingStudent asks for when it reads the student again: birth, student id and the
// registrations with their class room and school year. It is shorter than kListRelations, having
// neither the user nor the address.
constexpr StaticText kDetailRelations =
    u"person.birth,studentID,registrations,registrations.classRoom,registrations.classRoom.level,"
    u"registrations.classRoom.option,registrations.schoolYear";

}  // namespace

// The text is trimmed and upper-cased before it is compared, so " m " gives "male". A missing,
// blank or unrecognised value gives none, which updateBody takes as a reason to leave the key out.
std::optional<QString> StudentsRemoteDataSource::normalizeGender(const std::optional<QString>& gender) {
    if (!gender || gender->isEmpty()) return std::nullopt;
    const QString g = gender->trimmed().toUpper();
    if (g == QLatin1String("M") || g == QLatin1String("MALE") || g == QLatin1String("MASCULIN"))
        return QStringLiteral("male");
    // The accented spelling is a QStringLiteral because QLatin1String would read its UTF-8 bytes
    // as separate Latin-1 characters and never match.
    if (g == QLatin1String("F") || g == QLatin1String("FEMALE") || g == QStringLiteral("FÉMININ") ||
        g == QLatin1String("FEMININ"))
        return QStringLiteral("female");
    return std::nullopt;
}

// Decides by wording, not by status. The phrases must stay in lower case, since the text is
// lowered before the search. kNotFound itself matches through "non trouvé", so the refusal thrown
// by studentFrom is recognised as well.
bool StudentsRemoteDataSource::isStudentNotFoundError(const QString& text) {
    const QString lower = text.toLower();
    for (const QString& phrase :
         {QStringLiteral("étudiant non trouvé"), QStringLiteral("etudiant non trouve"), QStringLiteral("non trouvé"),
          QStringLiteral("not found"), QStringLiteral("ressource introuvable"), QStringLiteral("introuvable")}) {
        if (lower.contains(phrase)) return true;
    }
    return false;
}

QCoro::Task<StudentsResponseModel> StudentsRemoteDataSource::getStudents(std::optional<QString> degreeSchoolId,
                                                                         QString withRelations,
                                                                         StudentsListQuery q) const {
    // A filter that is not set adds no key at all. Ids are normalized, while gender and search are
    // sent as given and skipped when empty. Numbers are sent whenever they are set, zero included.
    ApiQuery query;
    if (degreeSchoolId) query.add(QStringLiteral("degree_school_id"), ApiId::normalize(*degreeSchoolId));
    if (q.schoolYearId) query.add(QStringLiteral("school_year_id"), ApiId::normalize(*q.schoolYearId));
    if (q.classRoomId) query.add(QStringLiteral("class_room_id"), ApiId::normalize(*q.classRoomId));
    if (q.levelId) query.add(QStringLiteral("level_id"), ApiId::normalize(*q.levelId));
    if (q.optionId) query.add(QStringLiteral("option_id"), ApiId::normalize(*q.optionId));
    if (q.gender && !q.gender->isEmpty()) query.add(QStringLiteral("gender"), *q.gender);
    if (q.search && !q.search->isEmpty()) query.add(QStringLiteral("search"), *q.search);
    if (q.perPage) query.add(QStringLiteral("per_page"), *q.perPage);
    if (q.page) query.add(QStringLiteral("page"), *q.page);
    // Three cases: unset sends nothing and leaves the choice to the server, while true and false
    // are both sent as words. Testing only the value would lose an explicit false.
    if (q.paginate)
        query.add(QStringLiteral("paginate"), *q.paginate ? QStringLiteral("true") : QStringLiteral("false"));
    if (!withRelations.isEmpty()) query.add(QStringLiteral("with"), withRelations);
    try {
        const ApiResponse response = co_await m_api.get(ApiEndpoints::students(), query);
        if (!isSuccess(response.data)) throw ApiException(QStringLiteral("Impossible de récupérer les étudiants"));
        // The whole body goes to the model here, not just its data, so whatever stands beside the
        // data in the envelope reaches the model too.
        co_return StudentsResponseModel::fromJson(JsonParse::asObjectMap(response.data));
    } catch (const std::exception& e) {
        rethrowAsMessage(e, true);
    }
}

QCoro::Task<StudentModel> StudentsRemoteDataSource::getStudentDetail(QString studentId, QString withRelations) const {
    ApiQuery query;
    if (!withRelations.isEmpty()) query.add(QStringLiteral("with"), withRelations);
    try {
        // The response is a named local, so the reference studentFrom takes into it stays valid
        // until the model is built.
        const ApiResponse response =
            co_await m_api.get(ApiEndpoints::studentDetail(ApiId::normalize(studentId)), query);
        co_return studentFrom(response, kNotFound, false);
    } catch (const std::exception& e) {
        rethrowAsMessage(e, true);
    }
}

QCoro::Task<StudentModel> StudentsRemoteDataSource::getStudentByRegistrationNumber(QString registrationNumber) const {
    try {
        // The number goes to the endpoint as typed, without ApiId::normalize, because it is not a
        // record id.
        const ApiResponse response = co_await m_api.get(ApiEndpoints::studentByRegistrationNumber(registrationNumber));
        co_return studentFrom(response, kNotFound, false);
    } catch (const std::exception& e) {
        // Covers a not-found message from the server and the refusal from studentFrom alike; both
        // end as kNotFound and are not logged. Other failures are logged with their raw text,
        // while the caller gets the wording from UserFacingError.
        if (isStudentNotFoundError(textOf(e))) throw ApiException(kNotFound);
        Log::info(QStringLiteral("Exception: ") + textOf(e));
        throw ApiException(UserFacingError::message(e));
    }
}

QCoro::Task<StudentModel> StudentsRemoteDataSource::getCurrentStudentProfile() const {
    try {
        // Read once per session (the sign-in's home reads it too); a write to a student forgets it,
        // and the student's detail screen reads the record afresh.
        const QString url = ApiEndpoints::studentMe();
        // The answer may be one already fetched, so it goes through the same envelope check and
        // model building as a fresh one.
        const ApiResponse response = co_await SessionAnswers::get(m_api, url);
        co_return studentFrom(response, kNotFound, false);
    } catch (const std::exception& e) {
        rethrowAsMessage(e, true);
    }
}

QCoro::Task<JsonObject> StudentsRemoteDataSource::getStudentPaymentsContext(QString studentId) const {
    // Not a coroutine itself: it hands the client and the finished URL to getDataObject by value,
    // so the returned task no longer needs this source.
    return getDataObject(m_api, ApiEndpoints::studentPaymentsContext(ApiId::normalize(studentId)), {},
                         QStringLiteral("Impossible de récupérer le contexte de paiements"), false);
}

QCoro::Task<JsonObject> StudentsRemoteDataSource::getStudentEvaluations(QString studentId, bool proclaimedOnly,
                                                                        bool structureOnly) const {
    ApiQuery query;
    // Each flag is sent only when true; false adds no key. The two are independent and may go
    // together, one as a boolean and the other as the number 1.
    if (structureOnly) query.add(QStringLiteral("structure_only"), true);
    if (proclaimedOnly) query.add(QStringLiteral("proclaimed"), 1);
    return getDataObject(m_api, ApiEndpoints::studentEvaluations(ApiId::normalize(studentId)), std::move(query),
                         QStringLiteral("Impossible de récupérer les évaluations de l'étudiant"), true);
}

QCoro::Task<JsonObject> StudentsRemoteDataSource::getStudentAttendanceContext(
    QString studentId, QDate from, QDate to, std::optional<QString> schoolYearId) const {
    ApiQuery query;
    // The school year is optional, but both ends of the period are sent on each call, formatted by
    // apiDate.
    if (schoolYearId) query.add(QStringLiteral("school_year_id"), ApiId::normalize(*schoolYearId));
    query.add(QStringLiteral("from_date"), apiDate(from));
    query.add(QStringLiteral("to_date"), apiDate(to));
    return getDataObject(m_api, ApiEndpoints::studentAttendanceContext(ApiId::normalize(studentId)), std::move(query),
                         QStringLiteral("Impossible de récupérer les présences de l'élève"), false);
}

QCoro::Task<JsonObject> StudentsRemoteDataSource::getStudentSchedulesContext(QString studentId) const {
    // The only context that passes a `notFound` text: a 404 becomes "Élève introuvable" and keeps
    // its status, where the other contexts would pass on the message alone.
    return getDataObject(m_api, ApiEndpoints::studentSchedulesContext(ApiId::normalize(studentId)), {},
                         QStringLiteral("Impossible de récupérer l'horaire de l'élève"), false,
                         QStringLiteral("Élève introuvable"));
}

QCoro::Task<QByteArray> StudentsRemoteDataSource::getStudentBulletinPdf(QString studentId) const {
    // The answer is raw bytes with no envelope to check, and nothing is caught, so a failure
    // reaches the caller with its status and details.
    co_return co_await m_api.getBytes(ApiEndpoints::studentBulletinPdf(ApiId::normalize(studentId)));
}

QCoro::Task<StudentSchoolingResponseModel> StudentsRemoteDataSource::getStudentSchooling(QString studentId) const {
    try {
        const ApiResponse response = co_await m_api.get(ApiEndpoints::studentSchooling(ApiId::normalize(studentId)));
        // The object is kept in a local of its own so that the model is built from data that does
        // not depend on the response. Failures here are rethrown without a log entry.
        const JsonObject data =
            dataObjectFrom(response, QStringLiteral("Impossible de récupérer la scolarité de l'étudiant"));
        co_return StudentSchoolingResponseModel::fromJson(data);
    } catch (const std::exception& e) {
        rethrowAsMessage(e, false);
    }
}

QCoro::Task<> StudentsRemoteDataSource::deactivateRegistration(QString motif, std::optional<QString> note,
                                                               QString registrationId) const {
    JsonObject body;
    body["deactivation_motif"] = JsonValue::fromQString(motif);
    StudentBackgroundFields::putTrimmed(body, "deactivation_note", note);
    // `body` is moved from and must not be used after this line. The payload is a local of the
    // coroutine, so it lives until the request is answered.
    const Json payload(std::move(body));
    try {
        const ApiResponse response =
            co_await m_api.post(ApiEndpoints::deactivateRegistration(ApiId::normalize(registrationId)), payload);
        // Only the success flag matters; data in the answer is not read, as the operation returns
        // nothing.
        if (!isSuccess(response.data)) throw ApiException(QStringLiteral("Impossible de désactiver l'inscription"));
    } catch (const std::exception& e) {
        rethrowAsMessage(e, true);
    }
}

QCoro::Task<StudentModel> StudentsRemoteDataSource::registerExistingStudent(
    QString classRoomId, QString schoolYearId, QString studentId,
    std::optional<QString> previousRegistrationDeactivationMotif) const {
    const StudentsRemoteDataSource source = *this;  // this source may be gone before the answers
    try {
        const QString year = schoolYearId.trimmed();
        // Stops before a request is sent. The throw is inside the try block, so this message is
        // logged and rethrown like a server failure, with its text unchanged.
        if (!JsonParse::isUuid(year))
            throw ApiException(QStringLiteral("Identifiant d'année scolaire invalide : un UUID est requis."));
        // Normalized once and used twice, in the body and for the reading at the end, so both name
        // the same student.
        const QString student = ApiId::normalize(studentId);
        JsonObject body;
        // A new value on each call, so two calls for the same student and year send different
        // uuids.
        body["uuid"] = JsonValue::fromQString(UuidHelper::v4());
        body["student_id"] = JsonValue::fromQString(student);
        body["school_year_id"] = JsonValue::fromQString(year);
        body["class_room_id"] = JsonValue::fromQString(ApiId::normalize(classRoomId));
        // An empty motif is treated like a missing one: the key is left out, not sent as empty
        // text.
        if (previousRegistrationDeactivationMotif && !previousRegistrationDeactivationMotif->isEmpty())
            body["previous_registration_deactivation_motif"] =
                JsonValue::fromQString(*previousRegistrationDeactivationMotif);
        const Json payload(std::move(body));
        const ApiResponse response = co_await source.m_api.post(ApiEndpoints::registerExistingStudent(), payload);
        if (!isSuccess(response.data)) throw ApiException(QStringLiteral("Impossible d'inscrire l'élève"));
        // The post's answer is checked only for success; the student returned comes from this
        // second request. It is awaited inside the try block, because returning the task unawaited
        // would let its failure escape the catch below.
        co_return co_await source.getStudentDetail(student, kDetailRelations);
    } catch (const std::exception& e) {
        rethrowAsMessage(e, true);
    }
}

JsonObject StudentsRemoteDataSource::updateBody(const StudentUpdateFields& f) {
    JsonObject body;
    // Both names are written even when empty, unlike the optional fields after them, which appear
    // only when they hold a value.
    body["last_name"] = JsonValue::fromQString(f.lastName);
    body["first_name"] = JsonValue::fromQString(f.firstName);
    if (f.middleName) body["middle_name"] = JsonValue::fromQString(*f.middleName);
    if (const auto gender = normalizeGender(f.gender)) body["gender"] = JsonValue::fromQString(*gender);
    f.writeTo(body);
    StudentBackgroundFields::putTrimmed(body, "contact_phone", f.contactPhone);
    StudentBackgroundFields::putTrimmed(body, "contact_address", f.contactAddress);
    // The birth object is created only when one of its parts is given, and holds just the parts
    // given: a date of 9 April 2010 without a place gives {"date": "2010-04-09"}.
    if (f.birthDate || f.birthPlace) {
        JsonObject birth;
        if (f.birthDate) birth["date"] = JsonValue::fromQString(f.birthDate->toString(QStringLiteral("yyyy-MM-dd")));
        if (f.birthPlace) birth["place"] = JsonValue::fromQString(*f.birthPlace);
        body["birth"] = std::move(birth);
    }
    return body;
}

QCoro::Task<StudentModel> StudentsRemoteDataSource::updateStudent(QString studentId, StudentUpdateFields f) const {
    // The body is built right away, before a request exists; the overload taking a JsonObject does
    // the sending and the error handling.
    return updateStudent(std::move(studentId), updateBody(f));
}

QCoro::Task<StudentModel> StudentsRemoteDataSource::updateStudent(QString studentId, JsonObject body) const {
    // The body is sent exactly as the caller built it, so a key left out stays out of the request.
    const Json payload(std::move(body));
    try {
        const ApiResponse response =
            co_await m_api.put(ApiEndpoints::studentDetail(ApiId::normalize(studentId)), payload);
        co_return studentFrom(response, QStringLiteral("Impossible de mettre à jour l'étudiant"), false);
    } catch (const std::exception& e) {
        rethrowAsMessage(e, true);
    }
}

QCoro::Task<StudentModel> StudentsRemoteDataSource::putStudentData(QString studentId, JsonObject body) const {
    // There is no try block on purpose of the contract: a form needs the field errors and status
    // that rethrowAsMessage would drop. updateStudent sends the same request but reports only a
    // message.
    const Json payload(std::move(body));
    const ApiResponse response = co_await m_api.put(ApiEndpoints::studentDetail(ApiId::normalize(studentId)), payload);
    co_return studentFrom(response, QStringLiteral("Impossible de mettre à jour l'étudiant"), true);
}

QCoro::Task<StudentModel> StudentsRemoteDataSource::postStudentData(JsonObject body) const {
    // The ids inside the body go through ApiId::normalizePayload first, whereas putStudentData
    // sends its body untouched and normalizes only the id in the URL.
    const Json payload(ApiId::normalizePayload(body));
    const ApiResponse response = co_await m_api.post(ApiEndpoints::students(), payload);
    co_return studentFrom(response, QStringLiteral("Impossible de créer l'étudiant"), true);
}
