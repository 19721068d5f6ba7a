#include "features/course_materials/domain/course_uuid_lookup.h"

#include "features/courses/data/datasources/courses_remote_datasource.h"

CourseRef CourseUuidLookup::refOf(const CourseModel& course) {
    CourseRef ref;
    ref.identity.id = course.id;
    ref.identity.uuid = course.uuid;
    ref.title = course.title;
    const auto rows = [](const std::optional<QList<JsonObject>>& list) -> std::optional<JsonArray> {
        if (!list) return std::nullopt;
        JsonArray out;
        for (const JsonObject& row : *list) out.push_back(row);
        return out;
    };
    ref.maxPeriods = rows(course.maxPeriods);
    ref.maxExams = rows(course.maxExams);
    ref.schedules = rows(course.schedules);
    return ref;
}

QCoro::Task<QString> CourseUuidLookup::resolve(CourseModel course, CourseApiId::Cache cache) {
    CourseApiId::CourseLoader loader = [](QString id) -> QCoro::Task<std::optional<QString>> {
        const CoursesRemoteDataSource source;
        const CourseModel found = co_await source.getCourseById(id);
        co_return found.apiUuid();
    };
    CourseRef ref = refOf(course);
    co_return co_await CourseApiId::resolve(std::move(ref), std::move(loader), std::move(cache));
}

QString CourseUuidLookup::keyOf(const CourseModel& course) {
    return course.uuid ? *course.uuid : QString::number(course.id);
}
