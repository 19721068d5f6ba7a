// The teacher's home requests: the teacher's classes, course holders and the section's
// timetable slots and latest announcements.
//
// Failed requests reach the caller as the client's ApiException; refused answers throw an
// ApiException with the server's message or the French text of the call.
#pragma once

#include "features/communication/data/models/announcement_model.h"
#include "features/home/data/models/home_class_room.h"
#include "features/home/data/models/home_course_holder.h"
#include "features/timetable/data/models/schedule_model.h"

#include "core/network/api_client.h"

#include <QList>
#include <QString>

#include <optional>

struct CourseHolderQuery {
    std::optional<QString> degreeSchoolId;
    std::optional<QString> schoolYearId;
    std::optional<QString> userId;
    QString status;
    QString withRelations;
    std::optional<int> perPage;
};

class TeacherHomeRemoteDataSource {
public:
    explicit TeacherHomeRemoteDataSource(ApiClient client = ApiClient()) : m_client(client) {}

    // GET /class-rooms with "with", "per_page" and, when given, "user_id"; the rows of "data"
    // (a list or a page).
    QCoro::Task<QList<HomeClassRoom>> getClassRooms(std::optional<QString> userId, QString withRelations,
                                                    int perPage) const;
    // GET /course-holders with the filters given; a paged answer is followed to its last page.
    // Every failure is thrown as an ApiException of its text.
    QCoro::Task<QList<HomeCourseHolder>> getCourseHolders(CourseHolderQuery query) const;
    // GET /schedules with the timetable relations and "per_page" 200.
    QCoro::Task<QList<ScheduleModel>> getSchedules() const;
    // GET /announcements with "with", "per_page" and "paginate" "false".
    QCoro::Task<QList<AnnouncementModel>> getAnnouncements(int perPage, QString withRelations) const;

private:
    QCoro::Task<QList<HomeCourseHolder>> courseHolders(CourseHolderQuery query) const;
    ApiClient m_client;
};
