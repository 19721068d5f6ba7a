/*
 * Turns timetable calls into HTTP requests and their answers into models. The usual path
 * normalizes ids into a query or JSON body, awaits the ApiClient, lets ApiEnvelope yield the data
 * or throw, and builds the result with fromJson. Where a server may lack a route, the failure
 * becomes an exception type of its own, or leads to another route or to the order held in
 * TeacherPriorityLocalStore. Generation is a job: startTimetableGeneration returns a status,
 * getTimetableGeneration reads it again, and recoveryCheck can do that polling itself.
 */
#include "features/timetable/data/datasources/schedules_remote_datasource.h"

#include "features/classes/data/datasources/class_rooms_remote_datasource.h"
#include "features/teacher_loads/data/datasources/academic_structure_remote_datasource.h"
#include "features/teacher_loads/data/datasources/teacher_priority_local_store.h"
#include "features/timetable_rules/data/datasources/teacher_availabilities_remote_datasource.h"

#include "core/network/api_base_url_service.h"
#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/network/user_facing_error.h"
#include "core/utils/api_id.h"
#include "core/utils/json_list.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "core/utils/uuid_helper.h"

#include <qcoro/qcorotimer.h>
#include <boost/json.hpp>

#include <QSet>

#include <algorithm>

namespace {

// Keeps the order and the repeats of ids. An empty list becomes an empty array, not an absent key,
// so callers that want no key test for emptiness first.
Json idList(const QStringList& ids) {
    JsonArray out;
    for (const QString& id : ids) out.emplace_back(JsonValue::fromQString(ApiId::normalize(id)));
    return out;
}

Json text(const QString& value) { return Json(JsonValue::fromQString(value)); }

}  // namespace

// Decides whether a failure means that the server does not know the route. A 404 or 405 is enough;
// otherwise the lowercased message is searched for the French wording, so "Endpoint introuvable"
// sent with a 500 counts too. The accented phrase is a QStringLiteral because QLatin1String would
// read its UTF-8 bytes as one character each and not match.
bool SchedulesRemoteDataSource::isMissingRoute(const ApiException& error) {
    if (error.statusCode() == 404 || error.statusCode() == 405) return true;
    const QString message = error.message().toLower();
    return message.contains(QStringLiteral("méthode non autorisée")) ||
           message.contains(QLatin1String("methode non autorisee")) ||
           message.contains(QLatin1String("endpoint introuvable"));
}

QCoro::Task<QList<ScheduleModel>> SchedulesRemoteDataSource::getSchedules() const {
    ApiQuery query;
    query.add(QStringLiteral("with"), kScheduleRelations);
    query.add(QStringLiteral("per_page"), 200);
    const ApiResponse response = co_await m_client.get(ApiEndpoints::schedules(), query);
    const JsonArray* items = JsonParse::asListOrNull(
        ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Erreur lors de la récupération des horaires")));
    if (!items) throw ApiException(QStringLiteral("Format de réponse inattendu"));
    QList<ScheduleModel> out;
    out.reserve(qsizetype(items->size()));
    for (const Json& item : *items) out << ScheduleModel::fromJson(item);
    co_return out;
}

QCoro::Task<ScheduleModel> SchedulesRemoteDataSource::createSchedule(std::optional<QString> classRoomId,
                                                                     QString courseId, QString studyDayId,
                                                                     QString studyHourId, bool allowConflicts,
                                                                     std::optional<QString> uuid) const {
    JsonObject body;
    // Without a uuid each call makes a fresh one, so a caller that repeats a request after a lost
    // answer has to pass the same uuid itself, as ScheduleSlotBatch does.
    body["uuid"] = text(uuid ? *uuid : UuidHelper::v4());
    body["study_day_id"] = text(ApiId::normalize(studyDayId));
    body["study_hour_id"] = text(ApiId::normalize(studyHourId));
    body["course_id"] = text(ApiId::normalize(courseId));
    if (classRoomId) body["class_room_id"] = text(ApiId::normalize(*classRoomId));
    if (allowConflicts) body["allow_conflicts"] = true;
    const Json payload = ApiId::normalizePayload(body);
    const ApiResponse response = co_await m_client.post(ApiEndpoints::schedules(), payload);
    // The server's own refusal text is not shown here: the planner reports slots by this one sentence.
    const Json& data = ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Impossible de créer l'horaire"),
                                                ApiEnvelope::Need::Present, ApiEnvelope::Refusal::FallbackOnly);
    co_return ScheduleModel::fromJson(data);
}

QCoro::Task<> SchedulesRemoteDataSource::deleteSchedule(QString id) const {
    const ApiResponse response = co_await m_client.del(ApiEndpoints::deleteSchedule(ApiId::normalize(id)));
    // Called for its throw alone: the answer's data is not used, so Need::Any is passed here,
    // where createSchedule, which builds a model from it, passes Need::Present.
    ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Impossible de supprimer l'horaire"), ApiEnvelope::Need::Any,
                             ApiEnvelope::Refusal::FallbackOnly);
}

// Posts the PDF request of the class and teacher sheets. A missing route becomes
// TimetableSheetPdfUnavailableException, so a caller can tell it from other failures, which pass
// on unchanged. The last co_return is reached by no path, since the try block returns, rethrows or
// sets missing.
QCoro::Task<BinaryDownload> SchedulesRemoteDataSource::sheetPdf(QString url, Json body) const {
    bool missing = false;
    try {
        co_return co_await m_client.postBytes(url, body);
    } catch (const ApiException& e) {
        if (!isMissingRoute(e)) throw;
        missing = true;
    }
    if (missing) throw TimetableSheetPdfUnavailableException();
    co_return BinaryDownload{};
}

QCoro::Task<BinaryDownload> SchedulesRemoteDataSource::downloadClassSchedulePdf(QStringList classRoomIds,
                                                                                QString degreeSchoolId) const {
    JsonObject body;
    body["degree_school_id"] = text(ApiId::normalize(degreeSchoolId));
    body["class_room_ids"] = idList(classRoomIds);
    co_return co_await sheetPdf(ApiEndpoints::schedulesClassPdf(), Json(std::move(body)));
}

QCoro::Task<BinaryDownload> SchedulesRemoteDataSource::downloadTeacherSchedulePdf(QString degreeSchoolId,
                                                                                  QStringList teacherIds) const {
    JsonObject body;
    body["degree_school_id"] = text(ApiId::normalize(degreeSchoolId));
    body["teacher_ids"] = idList(teacherIds);
    co_return co_await sheetPdf(ApiEndpoints::schedulesTeacherPdf(), Json(std::move(body)));
}

QCoro::Task<BinaryDownload> SchedulesRemoteDataSource::downloadInstitutionSchedulePdf(QStringList classRoomIds,
                                                                                      QString degreeSchoolId,
                                                                                      QString pageFormat) const {
    JsonObject body;
    body["degree_school_id"] = text(ApiId::normalize(degreeSchoolId));
    body["class_room_ids"] = idList(classRoomIds);
    body["page_format"] = text(pageFormat);
    const Json payload(std::move(body));
    // Sent directly and not through sheetPdf, so a missing route reaches the caller here as the
    // plain ApiException.
    co_return co_await m_client.postBytes(ApiEndpoints::schedulesInstitutionPdf(), payload);
}

// Asks two routes in turn with the same body: teachersWeeklyHoursPdf, then
// schedulesAttributionsPdf when isMissingRoute says that the first is not there. Another kind of
// failure ends the call at once, so a server that knows the first route but fails on it is not
// asked for the second.
QCoro::Task<BinaryDownload> SchedulesRemoteDataSource::downloadCourseAttributionsPdf(QString degreeSchoolId,
                                                                                     QStringList teacherIds) const {
    const ApiClient client = m_client;  // this source may be gone before the answer
    JsonObject object;
    object["degree_school_id"] = text(ApiId::normalize(degreeSchoolId));
    object["teacher_ids"] = idList(teacherIds);
    const Json body(std::move(object));
    // The outcome leaves the handler in a flag because C++ forbids co_await inside a catch block,
    // and the second request has to be awaited.
    bool firstMissing = false;
    try {
        co_return co_await client.postBytes(ApiEndpoints::teachersWeeklyHoursPdf(), body);
    } catch (const ApiException& e) {
        if (!isMissingRoute(e)) throw;
        firstMissing = true;
    }
    bool secondMissing = false;
    if (firstMissing) {
        try {
            co_return co_await client.postBytes(ApiEndpoints::schedulesAttributionsPdf(), body);
        } catch (const ApiException& e) {
            if (!isMissingRoute(e)) throw;
            secondMissing = true;
        }
    }
    if (secondMissing) throw CourseAttributionsPdfUnavailableException();
    co_return BinaryDownload{};
}

QCoro::Task<TroncCommunOverview> SchedulesRemoteDataSource::getTroncCommun(QString degreeSchoolId,
                                                                           std::optional<QString> levelId,
                                                                           std::optional<QString> optionId,
                                                                           std::optional<QString> classRoomId) const {
    ApiQuery query;
    // Every id trimmed, as the other timetable calls send them.
    query.add(QStringLiteral("degree_school_id"), ApiId::normalize(degreeSchoolId));
    if (levelId) query.add(QStringLiteral("level_id"), ApiId::normalize(*levelId));
    if (optionId) query.add(QStringLiteral("option_id"), ApiId::normalize(*optionId));
    if (classRoomId) query.add(QStringLiteral("class_room_id"), ApiId::normalize(*classRoomId));
    const ApiResponse response = co_await m_client.get(ApiEndpoints::schedulesTroncCommun(), query);
    const QString error = QStringLiteral("Erreur lors du chargement du tronc commun");
    const JsonObject* data = JsonParse::asObjectMapOrNull(ApiEnvelope::dataOrThrow(response.data, error));
    if (!data) throw ApiException(error);
    co_return TroncCommunOverview::fromJson(*data);
}

// ---- planning ----------------------------------------------------------------------------------

namespace {

// How long pollRecoveryCheck waits, and how long it rests between two questions: 360,000 ms is six
// minutes, so with a pause of one second it asks some 360 times at most. Both values are shared by
// the whole process, as is g_schoolServerMode.
std::chrono::milliseconds g_recoveryWait{360'000};
std::chrono::milliseconds g_recoveryPause{1'000};
// Empty means that ApiBaseUrlService is asked at each call; a value overrides it until
// setSchoolServerModeForTests puts std::nullopt back.
std::optional<bool> g_schoolServerMode;

// Connected to the school's own server, where the newer planning routes exist.
bool tryNewScheduleRoutes() { return g_schoolServerMode.value_or(ApiBaseUrlService::instance().isLocalMode()); }

Json idText(const QString& id) { return Json(JsonValue::fromQString(ApiId::normalize(id))); }

Json idArray(const QStringList& ids) { return idList(ids); }

TimetableGenerationStatus timetableStatusFrom(const Json& data) {
    const JsonObject* object = data.if_object();
    if (!object) throw ApiException(QStringLiteral("Réponse du serveur illisible. Réessayez Générer."));
    return TimetableGenerationStatus::fromJson(*object);
}

// Reads the teachers from a bare list or from an object that wraps one: [t1, t2] and {"data": [t1,
// t2]} give the same two models. When no list can be read the result is empty, and
// getTeacherPriority and saveTeacherPriority then build theirs from the weekly loads.
QList<TeacherWeeklyHoursModel> teachersFrom(const Json& data) {
    const Json* list = &data;
    if (const JsonObject* object = data.if_object(); object && !JsonParse::field(*object, "data").is_null())
        list = &JsonParse::field(*object, "data");
    QList<TeacherWeeklyHoursModel> out;
    for (const JsonObject* item : JsonParse::asObjectMapListOrNull(*list).value_or(QList<const JsonObject*>{}))
        out << TeacherWeeklyHoursModel::fromJson(*item);
    return out;
}

QString orEmpty(const std::optional<QString>& text) { return text.value_or(QString()); }

// Writes one line per answer of a weekly check, so that a run can be followed from the POST
// through each status. A "feasible" that is absent or no boolean is shown as "-" to keep it apart
// from false, and suggestions counts as 0 when it is no array.
void logHebdo(const QString& label, const QString& route, const QString& id, const QString& status,
              const JsonObject& result, const QString& message, const QString& error) {
    const Json& feasible = JsonParse::field(result, "feasible");
    const Json& suggestions = JsonParse::field(result, "suggestions");
    QString line =
        QStringLiteral("[Hebdo] %1 %2 id=%3 status=%4 feasible=%5 solver=%6 suggestions=%7")
            .arg(label, route, id, status,
                 feasible.is_bool() ? (feasible.get_bool() ? QStringLiteral("true") : QStringLiteral("false"))
                                    : QStringLiteral("-"),
                 orEmpty(JsonParse::asText(result, "solver")))
            .arg(suggestions.is_array() ? qsizetype(suggestions.get_array().size()) : 0);
    if (!message.isEmpty()) line += QStringLiteral(" message=") + message;
    if (!error.isEmpty()) line += QStringLiteral(" error=") + error;
    Log::info(line);
}

}  // namespace

void SchedulesRemoteDataSource::setSchoolServerModeForTests(std::optional<bool> local) { g_schoolServerMode = local; }

void SchedulesRemoteDataSource::setRecoveryCheckTimingForTests(std::chrono::milliseconds wait,
                                                               std::chrono::milliseconds pause) {
    g_recoveryWait = wait;
    g_recoveryPause = pause;
}

QCoro::Task<ScheduleContextModel> SchedulesRemoteDataSource::getSchedulesContext(
    QString degreeSchoolId, std::optional<QString> levelId, std::optional<QString> optionId,
    std::optional<QString> classRoomId, std::optional<QString> teacherId) const {
    ApiQuery query;
    query.add(QStringLiteral("degree_school_id"), ApiId::normalize(degreeSchoolId));
    if (levelId) query.add(QStringLiteral("level_id"), ApiId::normalize(*levelId));
    if (optionId) query.add(QStringLiteral("option_id"), ApiId::normalize(*optionId));
    if (classRoomId) query.add(QStringLiteral("class_room_id"), ApiId::normalize(*classRoomId));
    if (teacherId) query.add(QStringLiteral("teacher_id"), ApiId::normalize(*teacherId));
    ApiRequestOptions options;
    options.receiveTimeout = std::chrono::seconds(90);
    const ApiResponse response = co_await m_client.get(ApiEndpoints::schedulesContext(), query, options);
    const Json& data = ApiEnvelope::dataOrThrow(
        response.data, QStringLiteral("Erreur lors de la récupération du contexte des horaires"));
    co_return ScheduleContextModel::fromJson(data);
}

// Each pair holds the class room first and the course second. Both are plain strings, so a swapped
// pair still compiles and is sent with its ids under the wrong keys. The pair (A, x) becomes the
// item with course_id x and class_room_id A.
QCoro::Task<> SchedulesRemoteDataSource::saveTroncCommun(QString degreeSchoolId, std::optional<QString> groupId,
                                                         QList<std::pair<QString, QString>> classRoomCoursePairs,
                                                         QString teacherUserId) const {
    JsonObject body;
    body["degree_school_id"] = idText(degreeSchoolId);
    body["user_id"] = idText(teacherUserId);
    JsonArray items;
    for (const auto& [classRoomId, courseId] : classRoomCoursePairs) {
        JsonObject item;
        item["course_id"] = idText(courseId);
        item["class_room_id"] = idText(classRoomId);
        items.emplace_back(std::move(item));
    }
    body["items"] = std::move(items);
    if (groupId) body["group_id"] = idText(*groupId);
    const Json payload = ApiId::normalizePayload(body);
    const ApiResponse response = co_await m_client.post(ApiEndpoints::schedulesTroncCommun(), payload);
    ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Erreur lors de l’enregistrement du tronc commun"));
}

QCoro::Task<> SchedulesRemoteDataSource::deleteTroncCommun(QString degreeSchoolId, QString groupId) const {
    ApiQuery query;
    query.add(QStringLiteral("degree_school_id"), ApiId::normalize(degreeSchoolId));
    // The group goes in the path and the degree school in the query; std::nullopt means that the
    // DELETE carries no body.
    const ApiResponse response =
        co_await m_client.del(ApiEndpoints::schedulesTroncCommunDetail(groupId.trimmed()), std::nullopt, query);
    ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Erreur lors de la suppression du tronc commun"));
}

namespace {
// The read owns its data source: it may outlive the caller's frame when the caller fails first.
QCoro::Task<QHash<QString, QStringList>> untaughtOf(ClassRoomsRemoteDataSource classes, QString degreeSchoolId) {
    co_return co_await classes.getUntaughtCourseIdsByDegreeSchool(degreeSchoolId);
}
}  // namespace

// Runs two reads side by side: the list of unassigned courses, which must succeed, and the
// untaught course ids, which only refine it. The second is created before the first is awaited,
// and is collected once the list has been parsed. If it fails, the list is still returned, without
// that refinement.
QCoro::Task<UnassignedCoursesBundle> SchedulesRemoteDataSource::getUnassignedCourses(
    QString degreeSchoolId, std::optional<QString> levelId, std::optional<QString> optionId,
    std::optional<QString> classRoomId) const {
    const ApiClient client = m_client;
    ApiQuery query;
    query.add(QStringLiteral("degree_school_id"), ApiId::normalize(degreeSchoolId));
    query.add(QStringLiteral("valid_only"), 1);
    if (levelId) query.add(QStringLiteral("level_id"), ApiId::normalize(*levelId));
    if (optionId) query.add(QStringLiteral("option_id"), ApiId::normalize(*optionId));
    if (classRoomId) query.add(QStringLiteral("class_room_id"), ApiId::normalize(*classRoomId));
    // The untaught courses do not wait for the list they filter: one round trip for both.
    QCoro::Task<QHash<QString, QStringList>> untaughtRead = untaughtOf(ClassRoomsRemoteDataSource(client), degreeSchoolId);
    const QString url = ApiEndpoints::schedulesUnassignedCourses();
    const ApiResponse response = co_await client.get(url, query);
    const QString error = QStringLiteral("Erreur lors du chargement des cours non affectés");
    const JsonObject* data = JsonParse::asObjectMapOrNull(ApiEnvelope::dataOrThrow(response.data, error));
    if (!data) throw ApiException(error);
    const UnassignedCoursesBundle bundle = UnassignedCoursesBundle::fromJson(*data);
    // Stays empty after a failed read, which differs from a read that found no untaught course:
    // the first ends in withoutInvalid() and the second passes on an empty hash.
    std::optional<QHash<QString, QStringList>> untaught;
    try {
        untaught = co_await std::move(untaughtRead);
    } catch (const std::exception& e) {
        Log::info(QStringLiteral("[Horaire] cours non enseignés indisponibles : ") + QString::fromUtf8(e.what()));
    }
    co_return untaught ? bundle.withoutInvalid(*untaught) : bundle.withoutInvalid();
}

// Common end of proposeSchedules and analyzeScheduleProposal. The four lists are not sent: they
// are handed to ScheduleProposalView::fromJson beside the server's data. They are taken by value,
// so they live in this coroutine's frame through a wait whose receive limit is 180 seconds.
QCoro::Task<ScheduleProposalView> SchedulesRemoteDataSource::postProposal(QString url, JsonObject body,
                                                                          QList<ClassRoomModel> classRooms,
                                                                          QList<CourseModel> courses,
                                                                          QList<StudyDayModel> studyDays,
                                                                          QList<StudyHourModel> studyHours) const {
    ApiRequestOptions options;
    options.receiveTimeout = std::chrono::seconds(180);
    const Json payload = ApiId::normalizePayload(body);
    const ApiResponse response = co_await m_client.post(url, payload, {}, options);
    const QString error = QStringLiteral("Erreur lors du calcul de la proposition horaire");
    const JsonObject* data = JsonParse::asObjectMapOrNull(ApiEnvelope::dataOrThrow(response.data, error));
    if (!data) throw ApiException(error);
    co_return ScheduleProposalView::fromJson(*data, classRooms, courses, studyDays, studyHours);
}

QCoro::Task<ScheduleProposalView> SchedulesRemoteDataSource::proposeSchedules(QString degreeSchoolId, QString levelId,
                                                                              QString optionId) const {
    JsonObject body;
    body["degree_school_id"] = idText(degreeSchoolId);
    body["level_id"] = idText(levelId);
    body["option_id"] = idText(optionId);
    body["prefer_existing"] = true;
    body["shuffle"] = false;
    body["load_only"] = true;
    const QString url = ApiEndpoints::schedulesProposal();
    co_return co_await postProposal(url, std::move(body), {}, {}, {}, {});
}

// Sends the caller's drafts as "classes", and class_room_id only when one is given. Unlike
// proposeSchedules, which passes four empty lists, it moves the caller's own lists on for building
// the view.
QCoro::Task<ScheduleProposalView> SchedulesRemoteDataSource::analyzeScheduleProposal(
    std::optional<QString> classRoomId, QList<ClassRoomModel> classRooms, QList<ScheduleProposalClassPayload> drafts,
    QList<CourseModel> courses, QString degreeSchoolId, QString levelId, QString optionId,
    QList<StudyDayModel> studyDays, QList<StudyHourModel> studyHours) const {
    JsonObject body;
    body["degree_school_id"] = idText(degreeSchoolId);
    body["level_id"] = idText(levelId);
    body["option_id"] = idText(optionId);
    if (classRoomId) body["class_room_id"] = idText(*classRoomId);
    body["classes"] = JsonList::of(drafts);
    const QString url = ApiEndpoints::schedulesProposalAnalyze();
    co_return co_await postProposal(url, std::move(body), std::move(classRooms), std::move(courses),
                                    std::move(studyDays), std::move(studyHours));
}

// Starts a generation job and returns its first status, not a timetable; getTimetableGeneration
// and getTimetableSolutions read the rest by the job's id. Empty priority, class and draft lists
// are treated like absent ones, so an empty regenerateClassIds sends no regenerate_class_ids
// instead of an empty array.
QCoro::Task<TimetableGenerationStatus> SchedulesRemoteDataSource::startTimetableGeneration(
    std::optional<QList<ScheduleProposalClassPayload>> drafts, QString degreeSchoolId, std::optional<QString> levelId,
    std::optional<QString> optionId, std::optional<QStringList> regenerateClassIds, std::optional<QString> schoolYearId,
    QStringList teacherPriorityIds) const {
    JsonObject body;
    body["degree_school_id"] = idText(degreeSchoolId);
    body["number_of_solutions"] = 1;
    body["minimize_seventh_hour"] = true;
    body["allow_availability_adjustment"] = false;
    if (schoolYearId) body["school_year_id"] = idText(*schoolYearId);
    if (levelId) body["level_id"] = idText(*levelId);
    if (optionId) body["option_id"] = idText(*optionId);
    if (!teacherPriorityIds.isEmpty()) body["teacher_priority_ids"] = idArray(teacherPriorityIds);
    if (regenerateClassIds && !regenerateClassIds->isEmpty())
        body["regenerate_class_ids"] = idArray(*regenerateClassIds);
    if (drafts && !drafts->isEmpty()) body["classes"] = JsonList::of(*drafts);
    const Json payload = ApiId::normalizePayload(body);
    const ApiResponse response = co_await m_client.post(ApiEndpoints::timetablesGenerate(), payload);
    // Logged before the envelope is checked, so that a refused start also leaves its full answer
    // in the log.
    Log::info(QStringLiteral("[Horaire] POST generate -> ") + JsonText::toString(response.data));
    const Json& data = ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Impossible de lancer la génération"));
    co_return timetableStatusFrom(data);
}

// Reads the state of a job. The data is looked at before the envelope's success is tested, so that
// a job reported as failed or cancelled is logged even when the answer as a whole is a refusal;
// such an answer leaves two log lines before it throws.
QCoro::Task<TimetableGenerationStatus> SchedulesRemoteDataSource::getTimetableGeneration(QString generationId) const {
    ApiRequestOptions options;
    options.connectTimeout = std::chrono::seconds(90);
    options.receiveTimeout = std::chrono::seconds(90);
    const ApiResponse response =
        co_await m_client.get(ApiEndpoints::timetableGeneration(generationId.trimmed()), {}, options);
    const Json& data = ApiEnvelope::data(response.data);
    if (const JsonObject* object = data.if_object()) {
        const QString status = orEmpty(JsonParse::asText(*object, "status"));
        if (status == QLatin1String("failed") || status == QLatin1String("cancelled"))
            Log::info(QStringLiteral("[Horaire] GET generation -> ") + JsonText::toString(response.data));
    }
    if (!ApiEnvelope::isSuccess(response.data)) {
        Log::info(QStringLiteral("[Horaire] GET generation refusé -> ") + JsonText::toString(response.data));
        throw ApiEnvelope::refusal(response.data, QStringLiteral("Impossible de lire le statut"));
    }
    co_return timetableStatusFrom(data);
}

// Accepts a list, or an object with the list under "solutions". A missing list reads as no
// solutions, whereas a refused envelope throws. The data pointer is moved within response, which
// therefore has to outlive the loop.
QCoro::Task<QList<TimetableSolutionView>> SchedulesRemoteDataSource::getTimetableSolutions(QString generationId) const {
    const ApiResponse response =
        co_await m_client.get(ApiEndpoints::timetableGenerationSolutions(generationId.trimmed()));
    const Json* data = &ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Impossible de charger les solutions"));
    if (const JsonObject* object = data->if_object()) data = &JsonParse::field(*object, "solutions");
    QList<TimetableSolutionView> out;
    for (const JsonObject* item : JsonParse::asObjectMapListOrNull(*data).value_or(QList<const JsonObject*>{}))
        out << TimetableSolutionView::fromJson(*item);
    co_return out;
}

// The returned status is the one in the server's answer; this call does not wait for the job to
// end.
QCoro::Task<TimetableGenerationStatus> SchedulesRemoteDataSource::cancelTimetableGeneration(
    QString generationId) const {
    const ApiResponse response =
        co_await m_client.post(ApiEndpoints::timetableGenerationCancel(generationId.trimmed()));
    const Json& data = ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Impossible d’annuler la génération"));
    co_return timetableStatusFrom(data);
}

// Sends the availabilities for a check (propose false) or for a search of suggestions (propose
// true). The server may answer at once or open a job. For a job the two modes part: a search
// returns RecoveryCheckResult::pending with the job's id and leaves the following to the caller,
// while a check stays in pollRecoveryCheck until it has an outcome.
QCoro::Task<RecoveryCheckResult> SchedulesRemoteDataSource::recoveryCheck(
    QString degreeSchoolId, QStringList excludeKeys, bool propose,
    QList<TeacherAvailabilityModel> teacherAvailabilities, QStringList teacherPriorityIds,
    std::function<bool()> stillFollowed) const {
    const QString label = propose ? QStringLiteral("Proposer") : QStringLiteral("Vérifier");
    const QString route = ApiEndpoints::timetablesRecoveryCheck();
    JsonObject body;
    body["degree_school_id"] = idText(degreeSchoolId);
    body["propose"] = propose;
    if (!teacherPriorityIds.isEmpty()) body["teacher_priority_ids"] = idArray(teacherPriorityIds);
    // teacher_availabilities is sent even when the list is empty, unlike the priorities and the
    // excluded keys, which are then left out.
    JsonArray availabilities;
    for (const TeacherAvailabilityModel& teacher : teacherAvailabilities) {
        JsonObject item;
        item["user_id"] = idText(teacher.userId);
        item["slots"] = JsonList::of(teacher.slotList);
        availabilities.emplace_back(std::move(item));
    }
    body["teacher_availabilities"] = std::move(availabilities);
    if (!excludeKeys.isEmpty()) {
        JsonArray keys;
        for (const QString& key : excludeKeys) keys.emplace_back(JsonValue::fromQString(key));
        body["exclude_keys"] = std::move(keys);
    }
    const Json payload = ApiId::normalizePayload(body);
    const ApiResponse response = co_await m_client.post(route, payload);
    // Takes the inner object when the answer is wrapped and the whole answer when it is not:
    // {"data": {"status": "running"}} and {"status": "running"} both give a result whose status is
    // "running". It is a copy, so it does not depend on response afterwards.
    JsonObject result;
    if (const JsonObject* answer = response.data.if_object(); answer && JsonParse::field(*answer, "data").is_object())
        result = JsonParse::field(*answer, "data").get_object();
    else
        result = JsonParse::asObjectMap(response.data);
    const QString topMessage =
        response.data.is_object() ? orEmpty(JsonParse::asText(response.data.get_object(), "message")) : QString();
    const QString generationId = orEmpty(JsonParse::asText(result, "generation_id"));
    const QString status = orEmpty(JsonParse::asText(result, "status"));
    logHebdo(label, route, generationId, status, result, topMessage, {});
    // An id alone does not make a running job: with another status, or none, result is already the
    // outcome and is read below.
    if (!generationId.isEmpty() && (status == QLatin1String("pending") || status == QLatin1String("running"))) {
        if (propose) {
            QString message = orEmpty(JsonParse::asText(result, "message"));
            if (message.isEmpty()) message = QStringLiteral("Recherche de propositions lancée.");
            co_return RecoveryCheckResult::pending(generationId, message);
        }
        co_return co_await pollRecoveryCheck(generationId, label, std::move(stillFollowed));
    }
    co_return RecoveryCheckResult::fromJson(result);
}

// Asks for the job's status until it ends, the deadline passes or the caller stops following. A
// result is returned only for a job that ended without failing or being cancelled; a failed or
// cancelled job, a lost follower and a timeout each throw an ApiException. Giving up sends no
// cancel request, so the job may go on at the server.
QCoro::Task<RecoveryCheckResult> SchedulesRemoteDataSource::pollRecoveryCheck(
    QString generationId, QString label, std::function<bool()> stillFollowed) const {
    const ApiClient client = m_client;
    // A source of its own over a copied client, so that the later requests of the loop do not
    // depend on this object still being there.
    const SchedulesRemoteDataSource remote(client);
    const QString route = ApiEndpoints::timetableGeneration(generationId);
    // steady_clock is not moved by changes of the system time. The limit is tested between two
    // questions, so a request begun just before it may still finish, and its answer is used.
    const auto deadline = std::chrono::steady_clock::now() + g_recoveryWait;
    bool first = true;
    // An empty stillFollowed counts as followed; calling it untested would throw
    // std::bad_function_call.
    const auto followed = [&] { return !stillFollowed || stillFollowed(); };
    while (std::chrono::steady_clock::now() < deadline) {
        // The first question goes out at once. The pause sits at the top so that each continue
        // below passes through it; otherwise failing requests would follow one another without
        // rest.
        if (!first) co_await QCoro::sleepFor(g_recoveryPause);
        first = false;
        // Nobody waits for the answer any more: asking on would only load the server.
        if (!followed()) {
            Log::info(QStringLiteral("[Hebdo] ") + label + QStringLiteral(" suivi arrêté : génération ") +
                      generationId + QStringLiteral(" sans écran."));
            throw ApiException(QStringLiteral("Vérification abandonnée."));
        }
        std::optional<TimetableGenerationStatus> job;
        // The try covers this request alone, so the abandonment above and the job's failure below
        // leave the loop instead of being taken for a transient error.
        try {
            job = co_await remote.getTimetableGeneration(generationId);
        } catch (const std::exception& e) {
            logHebdo(label, route, generationId, QStringLiteral("?"), {}, {}, QString::fromUtf8(e.what()));
            continue;  // a transient failure does not end the wait
        }
        logHebdo(label, route, generationId, job->status, job->diagnostics, orEmpty(job->diagnosticText("message")),
                 orEmpty(job->errorMessage));
        if (job->isActive()) continue;
        // The diagnostics are asked first, then errorMessage; a failed job with neither gets the
        // fixed sentence below.
        QString message = orEmpty(job->diagnosticText("message"));
        if (message.isEmpty()) message = orEmpty(job->errorMessage);
        if (!job->isFailed() && !job->isCancelled()) {
            // Rebuilds an outcome object from the job's diagnostics, so that a polled answer goes
            // through the same RecoveryCheckResult::fromJson as an immediate one. The three lists
            // become empty arrays when their key is absent or null.
            const JsonObject& d = job->diagnostics;
            const auto listOr = [&](std::string_view key) {
                const Json& v = JsonParse::field(d, key);
                return v.is_null() ? Json(JsonArray{}) : v;
            };
            JsonObject outcome;
            const Json& feasible = JsonParse::field(d, "feasible");
            // Only a JSON true counts; an absent key, null or the text "true" gives false.
            outcome["feasible"] = feasible.is_bool() && feasible.get_bool();
            outcome["message"] = JsonValue::fromQString(message);
            outcome["suggestions"] = listOr("suggestions");
            outcome["errors"] = listOr("errors");
            outcome["diagnostics"] = listOr("diagnostics");
            co_return RecoveryCheckResult::fromJson(Json(std::move(outcome)));
        }
        if (message.isEmpty()) message = QStringLiteral("La vérification des disponibilités a échoué.");
        throw ApiException(message);
    }
    throw ApiException(QStringLiteral("La recherche de propositions prend trop de temps. Réessayez."));
}

// Marks teachers with their place in orderedIds and leaves the list's own order as it is. With
// teachers A, B, C and orderedIds [C, A], A gets priority 2 and C gets 1, while B keeps what it
// had; the result is still A, B, C. Ids are compared exactly, so both sides must use the same
// form.
QList<TeacherWeeklyHoursModel> SchedulesRemoteDataSource::applyLocalPriority(
    const QList<TeacherWeeklyHoursModel>& teachers, const QStringList& orderedIds) {
    if (orderedIds.isEmpty()) return teachers;
    QHash<QString, qint64> rank;
    for (qsizetype i = 0; i < orderedIds.size(); ++i) rank.insert(orderedIds[i], i + 1);  // a repeat keeps its last
    QList<TeacherWeeklyHoursModel> out;
    out.reserve(teachers.size());
    for (const TeacherWeeklyHoursModel& t : teachers) {
        const auto it = rank.constFind(t.id);
        out << (it != rank.cend() ? t.withSchedulePriority(*it) : t);
    }
    return out;
}

// Builds the priority without the priority route: the loads come from the server and the order
// from this device. The store is handed degreeSchoolId as received, just as the saves in
// getTeacherPriority and saveTeacherPriority do; the three have to agree, or a saved order would
// not be found again.
QCoro::Task<QList<TeacherWeeklyHoursModel>> SchedulesRemoteDataSource::teachersWithLocalPriority(
    QString degreeSchoolId) const {
    const AcademicStructureRemoteDataSource academic(m_client);
    const TeachersWeeklyHoursResponse loads = co_await academic.getTeachersWeeklyHours(degreeSchoolId);
    co_return applyLocalPriority(loads.teachers, TeacherPriorityLocalStore::load(degreeSchoolId));
}

// Prefers the server's priority and copies its order to this device. A refusal, an exception or an
// answer with no ranked teacher leads to teachersWithLocalPriority instead. That fallback stands
// outside the try, so its own failure reaches the caller.
QCoro::Task<QList<TeacherWeeklyHoursModel>> SchedulesRemoteDataSource::getTeacherPriority(
    QString degreeSchoolId) const {
    const ApiClient client = m_client;
    const SchedulesRemoteDataSource remote(client);
    try {
        ApiQuery query;
        query.add(QStringLiteral("degree_school_id"), ApiId::normalize(degreeSchoolId));
        const ApiResponse response = co_await client.get(ApiEndpoints::schedulesTeacherPriority(), query);
        if (ApiEnvelope::isSuccess(response.data)) {
            const QList<TeacherWeeklyHoursModel> teachers = teachersFrom(ApiEnvelope::data(response.data));
            QList<TeacherWeeklyHoursModel> ranked;
            // A priority below 1 counts as none. With A = 2, B unset, C = 1 and D = 0, ranked
            // holds A and C and the stored order becomes C, A, while all four teachers are
            // returned in the server's order.
            for (const TeacherWeeklyHoursModel& t : teachers)
                if (t.schedulePriority && *t.schedulePriority >= 1) ranked << t;
            if (!ranked.isEmpty()) {
                // Stable, so that teachers sharing a priority keep the server's order. The
                // comparison dereferences schedulePriority and so relies on the filter above.
                std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
                    return *a.schedulePriority < *b.schedulePriority;
                });
                QStringList ids;
                for (const TeacherWeeklyHoursModel& t : ranked) ids << t.id;
                TeacherPriorityLocalStore::save(degreeSchoolId, ids);
                co_return teachers;
            }
            // The server holds no priority: the order kept on this device (a save the server
            // refused) stays and is applied to the weekly loads.
        }
    } catch (const std::exception& e) {
        Log::info(QStringLiteral("[Horaire] priorité des enseignants indisponible : ") + QString::fromUtf8(e.what()));
    }
    co_return co_await remote.teachersWithLocalPriority(degreeSchoolId);
}

// Saves the order on the device, then on the server. A refused or failed PUT does not throw but is
// told in serverError, so callers have to look at the result. The teachers come from the server's
// answer when it lists any, and otherwise from the weekly loads with the stored order.
QCoro::Task<TeacherPrioritySaveResult> SchedulesRemoteDataSource::saveTeacherPriority(QString degreeSchoolId,
                                                                                      QStringList teacherIds) const {
    const ApiClient client = m_client;
    const SchedulesRemoteDataSource remote(client);
    QStringList ids;
    for (const QString& id : teacherIds) ids << ApiId::normalize(id);
    // Stored first, so that the order survives a server without the route.
    TeacherPriorityLocalStore::save(degreeSchoolId, ids);
    JsonObject body;
    body["degree_school_id"] = idText(degreeSchoolId);
    body["teacher_ids"] = idArray(ids);
    const Json payload = ApiId::normalizePayload(body);
    TeacherPrioritySaveResult result;
    try {
        const ApiResponse response = co_await client.put(ApiEndpoints::schedulesTeacherPriority(), payload);
        if (ApiEnvelope::isSuccess(response.data)) {
            result.savedOnServer = true;
            result.teachers = teachersFrom(ApiEnvelope::data(response.data));
            // A success without teachers is still a success: savedOnServer stays true and only the
            // list is built anew below.
            if (!result.teachers.isEmpty()) co_return result;
        } else {
            result.serverError = ApiEnvelope::message(
                response.data, QStringLiteral("Erreur lors de l’enregistrement de la priorité des agents"));
        }
    } catch (const std::exception& e) {
        // std::current_exception() gives the error being handled, so it has to be read inside the
        // handler.
        result.serverError = UserFacingError::message(std::current_exception());
        Log::info(QStringLiteral("[Horaire] enregistrement de la priorité refusé : ") + QString::fromUtf8(e.what()));
    }
    const QList<TeacherWeeklyHoursModel> teachers = co_await remote.teachersWithLocalPriority(degreeSchoolId);
    result.teachers = teachers;
    co_return result;
}

// Adds the proposed slots to the teachers' availabilities and returns the ids of the teachers left
// untouched. In school server mode one request carries all the slots, and its success returns an
// empty list. In the other mode, or after a 404 or an answer that is no success, the proposals go
// teacher by teacher.
QCoro::Task<QStringList> SchedulesRemoteDataSource::applyProposedAvailabilities(
    QString degreeSchoolId, QList<ScheduleProposedAvailability> proposals) const {
    const ApiClient client = m_client;
    const SchedulesRemoteDataSource remote(client);
    QList<ScheduleProposedAvailability> kept;
    for (const ScheduleProposedAvailability& p : proposals)
        if (p.isPersistable()) kept << p;
    // Refused before a request is made, so that a call with nothing to store is not taken for a
    // successful save.
    if (kept.isEmpty()) throw ApiException(QStringLiteral("Aucune proposition hebdo à enregistrer."));
    if (tryNewScheduleRoutes()) {
        try {
            JsonObject body;
            body["degree_school_id"] = idText(degreeSchoolId);
            JsonArray items;
            for (const ScheduleProposedAvailability& p : kept) {
                JsonObject item;
                item["user_id"] = idText(p.userId);
                item["study_day_id"] = idText(p.studyDayId);
                item["study_hour_id"] = idText(p.studyHourId);
                items.emplace_back(std::move(item));
            }
            body["items"] = std::move(items);
            const Json payload = ApiId::normalizePayload(body);
            const ApiResponse response = co_await client.post(ApiEndpoints::schedulesApplyAvailabilities(), payload);
            if (ApiEnvelope::isSuccess(response.data)) co_return QStringList{};
        } catch (const ApiException& e) {
            if (e.statusCode() != 404) throw;
        }
    }
    co_return co_await remote.applyProposedAvailabilitiesViaExistingApi(degreeSchoolId, kept);
}

// Groups the proposals by teacher, reads the school's availabilities once, and hands over each
// teacher's recorded slots with the new ones added. Slots already on record are passed over, so
// repeating the call after a success adds nothing twice.
QCoro::Task<QStringList> SchedulesRemoteDataSource::applyProposedAvailabilitiesViaExistingApi(
    QString degreeSchoolId, QList<ScheduleProposedAvailability> proposals) const {
    const TeacherAvailabilitiesRemoteDataSource availabilities(m_client);
    // QHash has no fixed order, so users keeps the teachers in the order of their first proposal;
    // the writes and the returned ids follow it.
    QStringList users;
    QHash<QString, QList<ScheduleProposedAvailability>> byUser;
    for (const ScheduleProposedAvailability& p : proposals) {
        const QString user = p.userId.trimmed();
        if (user.isEmpty()) continue;
        if (!byUser.contains(user)) users << user;
        byUser[user] << p;
    }
    if (users.isEmpty()) throw ApiException(QStringLiteral("Aucune proposition hebdo à enregistrer."));
    const QList<TeacherAvailabilityModel> records = co_await availabilities.getByDegreeSchool(degreeSchoolId);
    QHash<QString, TeacherAvailabilityModel> byKey;
    for (const TeacherAvailabilityModel& r : records) {
        // Lowercased here and in the lookup below, so a difference of case between proposal and
        // record does not hide the teacher.
        const QString key = r.userId.trimmed().toLower();
        if (!key.isEmpty()) byKey.insert(key, r);
    }
    QStringList skipped;
    for (const QString& user : users) {
        const auto it = byKey.constFind(user.toLower());
        if (it == byKey.cend() || !it->configured) {
            skipped << user;  // no declared availability: that teacher is not restricted
            continue;
        }
        QList<TeacherAvailabilitySlotModel> slotList = it->slotList;
        QSet<QString> present;
        // The separator keeps pairs apart: day 1 with hour 12 and day 11 with hour 2 would both
        // read 112 without it, but give 1|12 and 11|2.
        for (const TeacherAvailabilitySlotModel& s : slotList) present.insert(s.studyDayId + u'|' + s.studyHourId);
        for (const ScheduleProposedAvailability& p : byUser.value(user)) {
            const QString key = p.studyDayId + u'|' + p.studyHourId;
            if (present.contains(key)) continue;
            // Noted as present at once, so a slot proposed twice is added once: with d1|h1 on
            // record and d1|h1, d1|h2, d1|h2 proposed, only one d1|h2 is added.
            present.insert(key);
            TeacherAvailabilitySlotModel slot;
            slot.studyDayId = p.studyDayId;
            slot.studyHourId = p.studyHourId;
            slotList << slot;
        }
        const QString userId = it->userId;
        // One teacher at a time: a failure ends the loop, and the teachers before it stay saved.
        co_await availabilities.syncForTeacher(degreeSchoolId, slotList, userId);
    }
    co_return skipped;
}

// Sends whole class rooms in one request and returns the schedules of the answer. A server without
// the route gives ScheduleBulkSyncNotAvailableException, a signal of its own for a caller that can
// turn to ScheduleSlotBatch instead.
QCoro::Task<QList<ScheduleModel>> SchedulesRemoteDataSource::syncSchedulesBulk(
    QList<ScheduleClassRoomSyncPayload> classes) const {
    JsonObject body;
    JsonArray list;
    for (const ScheduleClassRoomSyncPayload& c : classes) {
        JsonObject item = c.toJson();
        item["class_room_id"] = idText(c.classRoomId);
        list.emplace_back(std::move(item));
    }
    body["class_rooms"] = std::move(list);
    const Json payload(std::move(body));
    bool missing = false;
    std::optional<ApiResponse> response;
    try {
        response = co_await m_client.post(ApiEndpoints::schedulesBulkSync(), payload);
    } catch (const ApiException& e) {
        // Judged by the status alone and not with isMissingRoute, so an error that only carries
        // such a text under another status is passed on.
        if (e.statusCode() != 404 && e.statusCode() != 405) throw;
        missing = true;
    }
    if (missing) throw ScheduleBulkSyncNotAvailableException();
    const QString error = QStringLiteral("Erreur lors de la synchronisation des horaires");
    const Json& data = ApiEnvelope::dataOrThrow(response->data, error);
    const Json* items = &data;
    if (const JsonObject* object = data.if_object()) items = &JsonParse::field(*object, "schedules");
    // Stricter than getTimetableSolutions: an answer without a list counts as a refusal, while an
    // empty array is a valid answer with no schedules.
    if (!items->is_array()) throw ApiEnvelope::refusal(response->data, error);
    QList<ScheduleModel> out;
    for (const JsonObject* item : JsonParse::asObjectMapListOrNull(*items).value_or(QList<const JsonObject*>{}))
        out << ScheduleModel::fromJson(*item);
    co_return out;
}
