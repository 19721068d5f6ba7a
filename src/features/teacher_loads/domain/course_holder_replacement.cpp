/*
 * Swaps the holder of a course in three steps: list the active holders, create the new one, then
 * end those from the list. An exception from either of the first two steps leaves the former
 * holders untouched, while a failure in the last is logged and collected in the outcome.
 */
#include "features/teacher_loads/domain/course_holder_replacement.h"

#include "features/courses/data/datasources/course_holders_remote_datasource.h"

#include "core/utils/log.h"

namespace CourseHolderReplacement {

QCoro::Task<Outcome> replace(CourseHoldersRemoteDataSource source, Request request) {
    CourseHolderFilters filters;
    filters.courseId = request.courseId;
    filters.classRoomId = request.classRoomId;
    filters.schoolYearId = request.schoolYearId;
    filters.status = QStringLiteral("active");
    const QList<CourseHolderModel> active = co_await source.getCourseHolders(filters);
    const std::optional<QString> clientUuid = request.clientUuid;
    Outcome outcome;
    outcome.created = co_await source.createCourseHolder(request.classRoomId, request.courseId, request.degreeSchoolId,
                                                         request.schoolYearId, request.teacherId, clientUuid);
    const CourseHolderModel& created = outcome.created;
    for (const CourseHolderModel& holder : active) {
        // A holder without a uuid is addressed by its number, so id 42 becomes "42". An id of 0 on
        // the created holder is not used for matching.
        const QString ref = holder.uuid.value_or(QString::number(holder.id));
        // The listing may already hold the new holder (a retried creation): it stays.
        if (ref == request.clientUuid || (created.uuid && ref == *created.uuid) ||
            (created.id != 0 && holder.id == created.id))
            continue;
        // Caught per holder, so one failure does not stop the others from being ended.
        try {
            co_await source.updateCourseHolder(ref);
        } catch (...) {
            Log::warning(QStringLiteral("Titulaire non désactivé: ") + Log::describe(std::current_exception()));
            outcome.notEnded << ref;
        }
    }
    co_return outcome;
}

}  // namespace CourseHolderReplacement
