/*
 * Turns holder filters into queries and JSON answers into holder models. getCourseHolders() wraps
 * listHolders(), which fetches the pages one after another, and getActiveClassHolders() puts a
 * shared read in front of getCourseHolders(). Creating and deactivating each build a body and hand
 * it to writeHolder(), which picks the verb and decodes the answer. Both listing and writing catch
 * any failure and pass it to ApiFailure::rethrowLogged().
 */
#include "features/courses/data/datasources/course_holders_remote_datasource.h"
#include "features/courses/data/datasources/course_list_rows.h"

#include "core/network/api_failure_log.h"
#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/network/shared_answer.h"
#include "core/storage/token_storage.h"
#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "core/utils/uuid_helper.h"

#include <boost/json.hpp>

namespace {

// The page and its size are separate arguments rather than read from `f`, so listHolders() can
// reuse the same filters for each page it asks.
ApiQuery holdersQuery(const CourseHolderFilters& f, std::optional<int> page, std::optional<int> perPage) {
    ApiQuery query;
    auto addId = [&query](const char* key, const std::optional<QString>& id) {
        // A missing id leaves its key out of the query altogether.
        if (id) query.add(QString::fromLatin1(key), ApiId::normalize(*id));
    };
    addId("course_id", f.courseId);
    addId("school_year_id", f.schoolYearId);
    addId("user_id", f.userId);
    addId("degree_school_id", f.degreeSchoolId);
    addId("class_room_id", f.classRoomId);
    if (!f.status.isEmpty()) query.add(QStringLiteral("status"), f.status);
    if (!f.withRelations.isEmpty()) query.add(QStringLiteral("with"), f.withRelations);
    if (perPage) query.add(QStringLiteral("per_page"), *perPage);
    if (page) query.add(QStringLiteral("page"), *page);
    return query;
}

struct HolderPage {
    QList<CourseHolderModel> holders;
    qint64 lastPage = 1;
    std::optional<qint64> perPage;  // the page size the server applied, when it says
};

// An answer whose rows are missing or cannot be read as a list of objects gives a page without
// holders, not an error. Only the envelope check and the decoding of a record can throw here.
HolderPage readHolderPage(const Json& answer) {
    const Json& data =
        ApiEnvelope::dataOrThrow(answer, QStringLiteral("Impossible de récupérer les titulaires de cours"),
                                 ApiEnvelope::Need::Present, ApiEnvelope::Refusal::FallbackOnly);
    const CourseListRows found = CourseListRows::of(data);
    HolderPage page{.lastPage = found.lastPage, .perPage = found.perPage};
    if (found.rows)
        if (auto items = JsonParse::asObjectMapListOrNull(*found.rows))
            for (const JsonObject* item : *items) page.holders << CourseHolderModel::fromJson(*item);
    return page;
}

}  // namespace

QCoro::Task<QList<CourseHolderModel>> CourseHoldersRemoteDataSource::getCourseHolders(CourseHolderFilters filters) const {
    std::exception_ptr error;
    try {
        // The co_await must stand inside the try: returning the task without awaiting it would let
        // a failure that comes after the first suspension pass by the catch.
        co_return co_await listHolders(std::move(filters));
    } catch (...) {
        error = std::current_exception();
    }
    ApiFailure::rethrowLogged(error);
}

QCoro::Task<QList<CourseHolderModel>> CourseHoldersRemoteDataSource::getActiveClassHolders(
    CourseHolderFilters filters) const {
    // The class names its section, and the relations and page size change nothing of which holders
    // come: what the read is keyed by is the class, the year and the status.
    static SharedReads<QList<CourseHolderModel>> reads;
    // The token is part of the key, so a read started under one login is not handed to a caller
    // under another. The ids go through the same ApiId::normalize() as in the query, so the key
    // matches what is sent. A missing token or id counts as an empty string.
    const QString key = TokenStorage::cachedToken().value_or(QString()) + u'\n' +
                        ApiId::normalize(filters.classRoomId.value_or(QString())) + u'\n' +
                        ApiId::normalize(filters.schoolYearId.value_or(QString())) + u'\n' + filters.status;
    // The lambda captures this copy instead of `this`, so the shared read does not depend on the
    // object it was called on.
    const CourseHoldersRemoteDataSource source = *this;
    const auto ask = [source, filters]() -> QCoro::Task<QList<CourseHolderModel>> {
        QList<CourseHolderModel> holders = co_await source.getCourseHolders(filters);
        co_return holders;
    };
    QList<CourseHolderModel> holders = co_await reads.share(key, ask);
    co_return holders;
}

QCoro::Task<QList<CourseHolderModel>> CourseHoldersRemoteDataSource::listHolders(CourseHolderFilters filters) const {
    const ApiClient client = m_client;  // this source may be gone before the answer
    const QString url = ApiEndpoints::courseHolders();
    // Every page must be asked with the same size, or the follow-up pages skip holders: the first
    // asks the caller's size (100 when none), the next ones the size the server says it applied.
    const int askedSize = filters.page ? filters.perPage.value_or(0) : filters.perPage.value_or(100);
    const std::optional<int> firstSize = askedSize > 0 ? std::optional<int>(askedSize) : std::nullopt;
    const ApiQuery firstQuery = holdersQuery(filters, filters.page, firstSize);
    const ApiResponse first = co_await client.get(url, firstQuery);
    HolderPage page = readHolderPage(first.data);
    QList<CourseHolderModel> holders = std::move(page.holders);
    // The caller asked for one page, so whatever last page the server reports is ignored.
    if (filters.page) co_return holders;
    // Asking for 100 and being told per_page 50 with last_page 3 leads to pages 2 and 3 being
    // asked with 50. The upper bound is tested before the value is narrowed to int; a larger one
    // falls back to the asked size.
    const int pageSize = page.perPage && *page.perPage <= 100000 ? int(*page.perPage) : askedSize;
    for (qint64 n = 2; n <= page.lastPage; ++n) {
        const ApiQuery nextQuery = holdersQuery(filters, int(n), pageSize);
        const ApiResponse next = co_await client.get(url, nextQuery);
        // A failure on any page throws out of the loop, so the caller never gets a partial list.
        holders << readHolderPage(next.data).holders;
    }
    co_return holders;
}

QCoro::Task<CourseHolderModel> CourseHoldersRemoteDataSource::createCourseHolder(QString classRoomId, QString courseId,
                                                                                 QString degreeSchoolId,
                                                                                 QString schoolYearId,
                                                                                 QString userId,
                                                                                 std::optional<QString> uuid) const {
    JsonObject body;
    body["uuid"] = JsonValue::fromQString(UuidHelper::forApiCreate(uuid));
    body["course_id"] = JsonValue::fromQString(courseId);
    body["school_year_id"] = JsonValue::fromQString(schoolYearId);
    body["user_id"] = JsonValue::fromQString(userId);
    body["degree_school_id"] = JsonValue::fromQString(degreeSchoolId);
    body["class_room_id"] = JsonValue::fromQString(classRoomId);
    body["status"] = "active";
    // Not a coroutine itself: it returns the task of writeHolder(), which takes the url and body
    // by value and so does not refer to locals that end here.
    return writeHolder(true, ApiEndpoints::courseHolders(), ApiId::normalizePayload(body));
}

QCoro::Task<CourseHolderModel> CourseHoldersRemoteDataSource::updateCourseHolder(QString holderId) const {
    JsonObject body;
    body["status"] = "inactive";
    return writeHolder(false, ApiEndpoints::updateCourseHolder(ApiId::normalize(holderId)),
                       ApiId::normalizePayload(body));
}

// Shared by create (POST) and update (PUT), which differ only in the verb and the failure text.
QCoro::Task<CourseHolderModel> CourseHoldersRemoteDataSource::writeHolder(bool create, QString url,
                                                                          JsonObject body) const {
    std::exception_ptr error;
    try {
        const Json payload = body;
        ApiResponse response;
        if (create)
            response = co_await m_client.post(url, payload);
        else
            response = co_await m_client.put(url, payload);
        const QString failure = create ? QStringLiteral("Impossible de créer le titulaire de cours")
                                       : QStringLiteral("Impossible de mettre à jour le titulaire de cours");
        const Json& data = ApiEnvelope::dataOrThrow(response.data, failure, ApiEnvelope::Need::Present,
                                                    ApiEnvelope::Refusal::FallbackOnly);
        // Decoding also happens inside the try, so a malformed record is logged in the same way as
        // a failed request.
        co_return CourseHolderModel::fromJson(JsonParse::asObjectMap(data));
    } catch (...) {
        error = std::current_exception();
    }
    ApiFailure::rethrowLogged(error);
}
