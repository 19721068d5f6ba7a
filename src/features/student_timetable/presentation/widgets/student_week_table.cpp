/*
 * Finds who teaches a class's lessons and puts the class's week into a ScheduleTable.
 * loadOccupancy() matches the class's active holders with the courses of its slots, and its result
 * travels in a Week to show(), which makes it the second label of each slot. A failed read only
 * leaves that label out.
 */
#include "features/student_timetable/presentation/widgets/student_week_table.h"

#include "features/courses/data/datasources/course_holders_remote_datasource.h"
#include "features/timetable/presentation/widgets/schedule_table.h"

#include "core/network/api_client.h"
#include "core/utils/time_format.h"

#include <QSet>

namespace StudentWeekTable {

namespace {

// The nested courses of the slots, each once.
QList<CourseModel> coursesOf(const QList<ScheduleModel>& schedules) {
    QList<CourseModel> out;
    QSet<qint64> seen;
    // Slots with course ids 4, 7, 4 and one slot without a course give 4, 7, in the order first
    // met.
    for (const ScheduleModel& s : schedules)
        if (s.course && !seen.contains(s.course->id)) {
            seen.insert(s.course->id);
            out << *s.course;
        }
    return out;
}

}  // namespace

QCoro::Task<std::optional<ScheduleTeacherOccupancy>> loadOccupancy(ApiClient client, ClassRoomModel classRoom,
                                                                   std::optional<QString> schoolYearId,
                                                                   QList<ScheduleModel> schedules) {
    try {
        CourseHolderFilters filters;
        // The uuid is preferred, and the route id serves a class that has none.
        filters.classRoomId = classRoom.apiUuid().value_or(classRoom.routeId());
        filters.schoolYearId = schoolYearId;
        filters.status = QStringLiteral("active");
        filters.withRelations = QStringLiteral("course,classRoom,teacher");
        filters.perPage = 200;
        const QList<CourseModel> courses = coursesOf(schedules);
        const CourseHoldersRemoteDataSource holders(client);
        // The student's courses tab asks the class's holders at the same moment: one read serves both.
        const QList<CourseHolderModel> received = co_await holders.getActiveClassHolders(filters);
        co_return ScheduleTeacherOccupancy::fromHolders({classRoom}, courses, received);
    } catch (const std::exception&) {
        // Teacher names are an extra, so a failure here must not cost the caller the timetable.
        co_return std::nullopt;
    }
}

void show(ScheduleTable* table, const Week& week, std::function<QString(const ClassRoomModel&)> formatClassRoom) {
    const ClassRoomModel classRoom = week.classRoom;
    ScheduleTableInput input;
    input.schedules = week.schedules;
    input.studyDays = week.studyDays;
    input.studyHours = week.studyHours;
    input.classRoomId = classRoom.id;
    input.availableClassRoomIds = {classRoom.id};
    input.formatClassRoom = std::move(formatClassRoom);
    // Tapping a lesson does nothing, as this grid is only read.
    input.onScheduleTap = [](const ScheduleModel&) {};
    input.classRooms = {classRoom};
    if (week.occupancy) {
        // The label callback is kept in the table's input and may run after `week` is gone, so it
        // captures copies.
        const ScheduleTeacherOccupancy occupancy = *week.occupancy;
        input.secondaryLabel = [occupancy, classRoom](const ScheduleModel& slot) {
            return occupancy.teacherNameForSchedule(slot, {classRoom}).value_or(QString());
        };
    }
    table->setInput(std::move(input));
    // The height depends on the rows, so it is set after the input.
    table->fitHeightToRows();
}

}  // namespace StudentWeekTable
