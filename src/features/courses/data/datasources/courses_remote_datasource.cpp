/*
 * Builds the queries and JSON bodies for courses, sends them through ApiClient and turns the
 * answers into models. createBody(), bulkBody() and updateBody() only assemble fields; the calls
 * that send them run the result through ApiId::normalizePayload() first. Lists go through
 * readCoursePage() and single courses mostly through readCourse(), both of which check the
 * envelope before decoding. No exception is caught here, so a failure reaches whoever awaits the
 * task.
 */
#include "features/courses/data/datasources/courses_remote_datasource.h"
#include "features/courses/data/datasources/course_list_rows.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "core/utils/static_text.h"
#include "core/utils/uuid_helper.h"

#include <boost/json.hpp>

namespace {

constexpr StaticText kListFailure = u"Erreur lors de la récupération des cours";
constexpr StaticText kCreateFailure = u"Erreur lors de la création";

// `with` is sent even when it is empty, while each id is sent only when set. No page or size is
// added here; getCourses() appends them for the follow-up pages.
ApiQuery coursesQuery(const CoursesQuery& q) {
    ApiQuery query;
    query.add(QStringLiteral("with"), q.withRelations);
    if (q.levelId) query.add(QStringLiteral("level_id"), ApiId::normalize(*q.levelId));
    if (q.optionId) query.add(QStringLiteral("option_id"), ApiId::normalize(*q.optionId));
    if (q.schoolYearId) query.add(QStringLiteral("school_year_id"), ApiId::normalize(*q.schoolYearId));
    return query;
}

struct CoursePage {
    QList<CourseModel> courses;
    qint64 lastPage = 1;
    std::optional<qint64> perPage;
};

CoursePage readCoursePage(const Json& answer) {
    const Json& data = ApiEnvelope::dataOrThrow(answer, kListFailure);
    const CourseListRows found = CourseListRows::of(data);
    CoursePage page{.lastPage = found.lastPage, .perPage = found.perPage};
    const JsonArray* list = found.rows ? found.rows->if_array() : nullptr;
    // Anything other than an array of rows is an error here, whereas an empty array is a valid
    // page without courses.
    if (!list) throw ApiException(QStringLiteral("Format de réponse inattendu"));
    page.courses.reserve(qsizetype(list->size()));
    for (const Json& item : *list) page.courses.append(CourseModel::fromJson(item));
    return page;
}

// At most one of the two keys is written, and the sub-domain wins: with domain 3 and sub-domain 7,
// only study_sub_domain_id 7 is sent.
void putDomainLink(JsonObject& body, const std::optional<Json>& domain, const std::optional<Json>& subDomain) {
    if (subDomain)
        body["study_sub_domain_id"] = *subDomain;
    else if (domain)
        body["study_domain_id"] = *domain;
}

CourseModel readCourse(const Json& answer, const QString& failure) {
    return CourseModel::fromJson(ApiEnvelope::dataOrThrow(answer, failure));
}

}  // namespace

JsonObject CoursesRemoteDataSource::createBody(const CourseDraft& draft) {
    JsonObject body;
    // An empty uuid counts as missing and gets a fresh one. A caller that wants a retry to carry
    // the same uuid must therefore set it in the draft, as each call without one generates
    // another.
    const QString uuid = draft.uuid && !draft.uuid->isEmpty() ? *draft.uuid : UuidHelper::v4();
    body["uuid"] = JsonValue::fromQString(uuid);
    body["title"] = JsonValue::fromQString(draft.title);
    body["level_id"] = draft.levelId;
    body["option_id"] = draft.optionId;
    if (draft.degreeSchoolId) body["degree_school_id"] = JsonValue::fromQString(*draft.degreeSchoolId);
    putDomainLink(body, draft.studyDomainId, draft.studySubDomainId);
    // A maximum of zero or less is left out of the body, not sent as 0.
    if (draft.periodMax && *draft.periodMax > 0) body["period_max"] = *draft.periodMax;
    return body;
}

// The level, option, domain link and degree school are written once beside the list and not in
// each row; a row carries only its title and, when above zero, its maximum.
JsonObject CoursesRemoteDataSource::bulkBody(const CoursesBulkDraft& draft) {
    JsonArray courses;
    for (const BulkCourseRow& row : draft.courses) {
        JsonObject item;
        item["title"] = JsonValue::fromQString(row.title);
        if (row.periodMax && *row.periodMax > 0) item["period_max"] = *row.periodMax;
        courses.emplace_back(std::move(item));
    }
    JsonObject body;
    body["courses"] = std::move(courses);
    body["level_id"] = draft.levelId;
    body["option_id"] = draft.optionId;
    putDomainLink(body, draft.studyDomainId, draft.studySubDomainId);
    if (draft.degreeSchoolId) body["degree_school_id"] = JsonValue::fromQString(*draft.degreeSchoolId);
    return body;
}

JsonObject CoursesRemoteDataSource::updateBody(const CourseUpdate& update) {
    JsonObject body;
    body["title"] = JsonValue::fromQString(update.title);
    body["level_id"] = update.levelId;
    body["option_id"] = update.optionId;
    // The order of the cases matters: clearing wins over any new link, and a sub-domain wins over
    // a domain. Setting one link nulls the other key, so domain 3 with sub-domain 7 sends
    // study_sub_domain_id 7 and study_domain_id null. putDomainLink() writes no such null, so it
    // cannot stand in for this.
    if (update.clearDomainLink) {
        body["study_domain_id"] = nullptr;
        body["study_sub_domain_id"] = nullptr;
    } else if (update.studySubDomainId) {
        body["study_sub_domain_id"] = *update.studySubDomainId;
        body["study_domain_id"] = nullptr;
    } else if (update.studyDomainId) {
        body["study_domain_id"] = *update.studyDomainId;
        body["study_sub_domain_id"] = nullptr;
    }
    // Neither key: the server keeps the course's current link.
    if (update.courseUuid && !update.courseUuid->isEmpty())
        body["uuid"] = JsonValue::fromQString(*update.courseUuid);
    return body;
}

QCoro::Task<QList<CourseModel>> CoursesRemoteDataSource::getCourses(CoursesQuery query) const {
    // The coroutine works on its own copy of the client, so it does not touch this object after a
    // suspension.
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::courses();
    const ApiQuery firstQuery = coursesQuery(query);
    // The first request names no page size, leaving the choice to the server.
    const ApiResponse first = co_await client.get(url, firstQuery);
    CoursePage page = readCoursePage(first.data);
    QList<CourseModel> courses = std::move(page.courses);
    // A paginating server: the next pages are asked with the size the server applied to the first.
    for (qint64 n = 2; n <= page.lastPage; ++n) {
        ApiQuery nextQuery = coursesQuery(query);
        if (page.perPage) nextQuery.add(QStringLiteral("per_page"), *page.perPage);
        nextQuery.add(QStringLiteral("page"), n);
        const ApiResponse next = co_await client.get(url, nextQuery);
        courses << readCoursePage(next.data).courses;
    }
    co_return courses;
}

QCoro::Task<CourseModel> CoursesRemoteDataSource::getCourseById(QString courseId,
                                                               std::optional<QString> withRelations) const {
    ApiQuery query;
    if (withRelations) query.add(QStringLiteral("with"), *withRelations);
    const QString url = ApiEndpoints::courseDetail(ApiId::normalize(courseId));
    const ApiResponse response = co_await m_client.get(url, query);
    const Json& data = ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Erreur lors de la récupération du cours"));
    CourseModel course = CourseModel::fromJson(data);
    // When the decoded course has no usable uuid, the raw object is scanned for one. If that finds
    // nothing either, the course is returned as it is.
    if (!course.apiUuid())
        if (const JsonObject* map = data.if_object())
            if (auto found = CourseModel::scanUuid(*map)) course.uuid = found;
    co_return course;
}

QCoro::Task<CourseModel> CoursesRemoteDataSource::createCourse(CourseDraft draft) const {
    const Json body(ApiId::normalizePayload(createBody(draft)));
    const ApiResponse response = co_await m_client.post(ApiEndpoints::courses(), body);
    co_return readCourse(response.data, kCreateFailure);
}

QCoro::Task<QList<CourseModel>> CoursesRemoteDataSource::createCoursesBulk(CoursesBulkDraft draft) const {
    const Json body(ApiId::normalizePayload(bulkBody(draft)));
    const ApiResponse response = co_await m_client.post(ApiEndpoints::coursesBulk(), body);
    // Need::List matters here, because the loop below calls get_array() without testing the kind
    // of value itself.
    const Json& data = ApiEnvelope::dataOrThrow(response.data, kCreateFailure, ApiEnvelope::Need::List);
    QList<CourseModel> out;
    for (const Json& item : data.get_array())
        if (item.is_object()) out.append(CourseModel::fromJson(item));
    co_return out;
}

QCoro::Task<CourseModel> CoursesRemoteDataSource::updateCourse(CourseUpdate update) const {
    // Forwards to the overload below, which takes the id and fields by value, so its task does not
    // refer to `update` after this function returns.
    return updateCourse(update.courseId, updateBody(update));
}

// Sends exactly the fields given, so a caller can change part of a course without filling in a
// CourseUpdate.
QCoro::Task<CourseModel> CoursesRemoteDataSource::updateCourse(QString courseId, JsonObject fields) const {
    const Json body(ApiId::normalizePayload(fields));
    const QString url = ApiEndpoints::courseDetail(ApiId::normalize(courseId));
    const ApiResponse response = co_await m_client.put(url, body);
    co_return readCourse(response.data, QStringLiteral("Erreur lors de la mise à jour"));
}

QCoro::Task<> CoursesRemoteDataSource::deleteCourse(QString courseId) const {
    const QString url = ApiEndpoints::courseDetail(ApiId::normalize(courseId));
    const ApiResponse response = co_await m_client.del(url);
    // There is no data to decode, so success is read from the envelope alone, and a refusal is
    // turned into an exception by hand.
    if (!ApiEnvelope::isSuccess(response.data))
        throw ApiEnvelope::refusal(response.data, QStringLiteral("Erreur lors de la suppression"));
}

QCoro::Task<Json> CoursesRemoteDataSource::getCourseSchedulesContextData(QString classRoomId, QString courseId,
                                                                        QString degreeSchoolId) const {
    ApiQuery query;
    query.add(QStringLiteral("degree_school_id"), degreeSchoolId);
    query.add(QStringLiteral("class_room_id"), ApiId::normalize(classRoomId));
    const QString url = ApiEndpoints::courseSchedulesContext(ApiId::normalize(courseId));
    const ApiResponse response = co_await m_client.get(url, query);
    // The task returns a Json value of its own, so the result stays valid after `response` is
    // destroyed.
    co_return ApiEnvelope::dataOrThrow(response.data,
                                       QStringLiteral("Erreur lors de la récupération de l'horaire du cours"),
                                       ApiEnvelope::Need::Present);
}

QCoro::Task<CourseContextModel> CoursesRemoteDataSource::getCoursesContext(QString degreeSchoolId) const {
    ApiQuery query;
    query.add(QStringLiteral("degree_school_id"), degreeSchoolId);
    query.add(QStringLiteral("valid_only"), 1);
    const QString url = ApiEndpoints::coursesContext();
    Log::info(QStringLiteral("[CoursesRemoteDataSource] GET %1 (école %2)").arg(url, degreeSchoolId));
    const ApiResponse response = co_await m_client.get(url, query);
    const Json& data = ApiEnvelope::dataOrThrow(
        response.data, QStringLiteral("Erreur lors de la récupération du contexte des cours"));
    // The context is decoded before the second log line, so that line appears only for an answer
    // that could be read.
    CourseContextModel context = CourseContextModel::fromJson(data);
    Log::info(QStringLiteral("[CoursesRemoteDataSource] %1 cours reçus").arg(context.courses.size()));
    co_return context;
}

QCoro::Task<QByteArray> CoursesRemoteDataSource::downloadGradingSheetPdf(QString classRoomId, QString courseId,
                                                                        QString schoolYearId,
                                                                        std::optional<QString> maxPeriodId,
                                                                        std::optional<QString> maxExamId) const {
    ApiQuery query;
    query.add(QStringLiteral("class_room_id"), ApiId::normalize(classRoomId));
    query.add(QStringLiteral("school_year_id"), ApiId::normalize(schoolYearId));
    // The period and the exam are tested independently: either, both or neither may be sent.
    if (maxPeriodId) query.add(QStringLiteral("max_period_id"), ApiId::normalize(*maxPeriodId));
    if (maxExamId) query.add(QStringLiteral("max_exam_id"), ApiId::normalize(*maxExamId));
    const QString url = ApiEndpoints::courseGradingSheetPdf(ApiId::normalize(courseId));
    // The answer is returned as raw bytes, with no envelope check or decoding in this method.
    co_return co_await m_client.getBytes(url, query);
}
