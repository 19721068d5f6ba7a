/*
 * Adapts a course to CourseApiId: resolve() pairs its reference with the catalogue loader and
 * awaits the UUID, while keyOf() gives a comparison key without any request.
 */
#include "features/course_materials/domain/course_uuid_lookup.h"

#include "features/courses/domain/course_uuid_source.h"

CourseRef CourseUuidLookup::refOf(const CourseModel& course) { return courseRefOf(course, course.uuid); }

QCoro::Task<QString> CourseUuidLookup::resolve(CourseModel course, CourseApiId::Cache cache) {
    CourseApiId::CourseLoader loader = catalogueCourseUuidLoader();
    CourseRef ref = refOf(course);
    co_return co_await CourseApiId::resolve(std::move(ref), std::move(loader), std::move(cache));
}

QString CourseUuidLookup::keyOf(const CourseModel& course) {
    // With no uuid, a course of id 42 has the key "42".
    return course.uuid ? *course.uuid : QString::number(course.id);
}
