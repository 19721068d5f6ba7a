#include "features/timetable/data/datasources/schedules_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"
#include "core/utils/uuid_helper.h"

#include <boost/json.hpp>

namespace {

Json idList(const QStringList& ids) {
    JsonArray out;
    for (const QString& id : ids) out.emplace_back(JsonValue::fromQString(ApiId::normalize(id)));
    return out;
}

Json text(const QString& value) { return Json(JsonValue::fromQString(value)); }

}  // namespace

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
                                                                     QString studyHourId, bool allowConflicts) const {
    JsonObject body;
    body["uuid"] = text(UuidHelper::v4());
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
    ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Impossible de supprimer l'horaire"), ApiEnvelope::Need::Any,
                             ApiEnvelope::Refusal::FallbackOnly);
}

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
    co_return co_await m_client.postBytes(ApiEndpoints::schedulesInstitutionPdf(), payload);
}

QCoro::Task<BinaryDownload> SchedulesRemoteDataSource::downloadCourseAttributionsPdf(QString degreeSchoolId,
                                                                                     QStringList teacherIds) const {
    const ApiClient client = m_client;  // this source may be gone before the answer
    JsonObject object;
    object["degree_school_id"] = text(ApiId::normalize(degreeSchoolId));
    object["teacher_ids"] = idList(teacherIds);
    const Json body(std::move(object));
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
    query.add(QStringLiteral("degree_school_id"), degreeSchoolId);
    if (levelId) query.add(QStringLiteral("level_id"), *levelId);
    if (optionId) query.add(QStringLiteral("option_id"), *optionId);
    if (classRoomId) query.add(QStringLiteral("class_room_id"), *classRoomId);
    const ApiResponse response = co_await m_client.get(ApiEndpoints::schedulesTroncCommun(), query);
    const QString error = QStringLiteral("Erreur lors du chargement du tronc commun");
    const JsonObject* data = JsonParse::asObjectMapOrNull(ApiEnvelope::dataOrThrow(response.data, error));
    if (!data) throw ApiException(error);
    co_return TroncCommunOverview::fromJson(*data);
}
