#include "features/courses/domain/course_uuid_source.h"

#include "features/courses/data/datasources/courses_remote_datasource.h"

namespace {

std::optional<JsonArray> rowsOf(const std::optional<QList<JsonObject>>& list) {
    if (!list) return std::nullopt;
    JsonArray out;
    for (const JsonObject& row : *list) out.emplace_back(row);
    return out;
}

}  // namespace

CourseRef courseRefOf(const CourseModel& course, std::optional<QString> uuid) {
    CourseRef ref;
    ref.identity.id = course.id;
    ref.identity.uuid = std::move(uuid);
    ref.title = course.title;
    ref.maxPeriods = rowsOf(course.maxPeriods);
    ref.maxExams = rowsOf(course.maxExams);
    ref.schedules = rowsOf(course.schedules);
    return ref;
}

CourseApiId::CourseLoader catalogueCourseUuidLoader(ApiClient client) {
    return [client](QString id) -> QCoro::Task<std::optional<QString>> {
        const CoursesRemoteDataSource courses(client);
        const CourseModel course = co_await courses.getCourseById(id);
        co_return course.apiUuid();
    };
}
