/*
 * Makes the teacher's home requests and reads their rows into home models. Classes are read from a
 * single answer, while course holders may take several: courseHolders reads the first page, learns
 * the last page number from it and appends the following ones. getCourseHolders wraps that work to
 * give its failures one exception type. Timetable slots and announcements are delegated to their
 * own data sources, built on this object's client.
 */
#include "features/home/data/datasources/teacher_home_remote_datasource.h"

#include "features/home/data/datasources/student_home_remote_datasource.h"

#include "features/communication/data/datasources/announcements_remote_datasource.h"
#include "features/timetable/data/datasources/schedules_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"

#include <boost/json.hpp>

namespace {

const QString kUnexpectedFormat = QStringLiteral("Format de réponse inattendu");

// Filters that are not set are left out of the query instead of being sent empty. The page and its
// size are separate arguments because the caller changes them from one request to the next while
// the filters stay the same.
ApiQuery holdersQuery(const CourseHolderQuery& q, std::optional<int> page, std::optional<int> perPage) {
    ApiQuery query;
    if (q.schoolYearId) query.add(QStringLiteral("school_year_id"), ApiId::normalize(*q.schoolYearId));
    if (q.userId) query.add(QStringLiteral("user_id"), ApiId::normalize(*q.userId));
    if (q.degreeSchoolId) query.add(QStringLiteral("degree_school_id"), ApiId::normalize(*q.degreeSchoolId));
    if (!q.status.isEmpty()) query.add(QStringLiteral("status"), q.status);
    if (!q.withRelations.isEmpty()) query.add(QStringLiteral("with"), q.withRelations);
    if (perPage) query.add(QStringLiteral("per_page"), *perPage);
    if (page) query.add(QStringLiteral("page"), *page);
    return query;
}

struct HolderPage {
    QList<HomeCourseHolder> holders;
    // With the default of 1, a plain list or a page without a readable "last_page" leads to no
    // further request.
    qint64 lastPage = 1;
};

// Accepts a page object or a plain list. A refusal or null data throws, but accepted data of
// another shape gives an empty page, so the caller sees no holders and not an error.
HolderPage readHolderPage(const Json& answer) {
    const Json& data = ApiEnvelope::data(answer);
    if (!ApiEnvelope::isSuccess(answer) || data.is_null())
        throw ApiException(QStringLiteral("Impossible de récupérer les titulaires de cours"));
    HolderPage page;
    const Json* rows = nullptr;
    // The "data" key must be present for the object to count as a page; its value is checked
    // later, when the rows are converted.
    if (const JsonObject* paged = data.if_object(); paged && paged->contains("data")) {
        rows = &JsonParse::field(*paged, "data");
        page.lastPage = JsonParse::asIntOr(JsonParse::field(*paged, "last_page"), 1);
    } else if (data.is_array()) {
        rows = &data;
    }
    if (rows)
        if (auto items = JsonParse::asObjectMapListOrNull(*rows))
            for (const JsonObject* item : *items) page.holders << HomeCourseHolder::fromJson(*item);
    return page;
}

}  // namespace

// Reads one page only: "last_page" is not followed, so perPage has to be large enough for the
// classes the caller needs.
QCoro::Task<QList<HomeClassRoom>> TeacherHomeRemoteDataSource::getClassRooms(std::optional<QString> userId,
                                                                             QString withRelations, int perPage) const {
    ApiQuery query;
    query.add(QStringLiteral("with"), withRelations);
    query.add(QStringLiteral("per_page"), perPage);
    if (userId) query.add(QStringLiteral("user_id"), ApiId::normalize(*userId));
    const ApiResponse response = co_await m_client.get(ApiEndpoints::classRooms(), query);
    // Success is tested before the shape so that a refusal is reported as such and not as an
    // unexpected format.
    if (!ApiEnvelope::isSuccess(response.data))
        throw ApiEnvelope::refusal(response.data, QStringLiteral("Erreur lors de la récupération des classes"));
    const Json& data = ApiEnvelope::data(response.data);
    const Json* rows = &data;
    // An object must hold its rows under "data"; anything else is tried as the list itself. If
    // neither gives a list, the call throws, whereas an empty list returns no classes.
    if (const JsonObject* page = data.if_object()) rows = &JsonParse::field(*page, "data");
    const auto items = JsonParse::asObjectMapListOrNull(*rows);
    if (!items) throw ApiException(kUnexpectedFormat);
    QList<HomeClassRoom> out;
    for (const JsonObject* item : *items) out << HomeClassRoom::fromJson(*item);
    co_return out;
}

// Awaiting inside the try is what lets these handlers see failures from the requests and from the
// reading of rows. A failure on a later page fails the whole call, and the holders already read
// are dropped.
QCoro::Task<QList<HomeCourseHolder>> TeacherHomeRemoteDataSource::getCourseHolders(CourseHolderQuery query) const {
    try {
        // The ApiException handler comes first so that its own message() is used, not what(). The
        // new exception carries over only that text.
        co_return co_await courseHolders(std::move(query));
    } catch (const ApiException& e) {
        Log::error(QStringLiteral("Exception: ") + e.message());
        throw ApiException(e.message());
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(e.what());
        Log::error(QStringLiteral("Exception: ") + text);
        throw ApiException(text);
    }
}

QCoro::Task<QList<HomeCourseHolder>> TeacherHomeRemoteDataSource::courseHolders(CourseHolderQuery query) const {
    const ApiResponse first =
        co_await m_client.get(ApiEndpoints::courseHolders(), holdersQuery(query, std::nullopt, query.perPage));
    HolderPage page = readHolderPage(first.data);
    // Only the holders are moved out of page; its lastPage is still needed as the bound of the
    // loop below.
    QList<HomeCourseHolder> holders = std::move(page.holders);
    // The first page goes without a page size when none was asked, so the server's own applies;
    // the follow-up pages then ask 100 per page.
    for (qint64 n = 2; n <= page.lastPage; ++n) {
        const ApiResponse next = co_await m_client.get(ApiEndpoints::courseHolders(),
                                                       holdersQuery(query, int(n), query.perPage.value_or(100)));
        holders << readHolderPage(next.data).holders;
    }
    co_return holders;
}

QCoro::Task<QList<ScheduleModel>> TeacherHomeRemoteDataSource::getSchedules() const {
    // The temporary data source lasts until the await completes, because it belongs to the same
    // full expression.
    co_return co_await SchedulesRemoteDataSource(m_client).getSchedules();
}

QCoro::Task<QList<AnnouncementModel>> TeacherHomeRemoteDataSource::getAnnouncements(int perPage,
                                                                                    QString withRelations) const {
    AnnouncementsQuery filters;
    filters.paginate = false;
    const AnnouncementsPage page =
        co_await AnnouncementsRemoteDataSource(m_client).getAnnouncements(perPage, withRelations, filters);
    co_return page.announcements;
}
