// The home page (menu 0) of a teacher-scoped user: the greeting, the school year's progress, the
// teacher's shortcuts, a header naming the teacher's classes (or counting the teacher's courses),
// four figures (my courses, my classes, students in my classes, courses today), today's courses
// and the latest announcement. Figures and entries open 4 classes, 5 courses, 7 timetables and
// 14 announcements.
//
// The teacher's courses are those of the course holders that belong to the signed-in teacher;
// the teacher's classes those whose titular is the teacher. Every request is guarded: a failure
// only removes a filter or empties a list.
//
// Children: "teacherHomeScroll", "homeRoleGreeting", "academicYearProgress",
// "teacherShortcuts", "teacherHomeLoading", "teacherClassesHeader", "teacherStatsGrid" with
// "teacherCard_courses", "teacherCard_classes", "teacherCard_students", "teacherCard_today",
// "teacherTodaySection", "teacherAnnouncementSection", "homeErrorCard".
#pragma once

#include "features/classes/data/models/class_room_model.h"
#include "features/communication/data/models/announcement_model.h"
#include "features/home/presentation/pages/home_role_content.h"
#include "features/timetable/data/models/schedule_model.h"

#include <QList>
#include <QString>

#include <optional>

class TeacherHomeContent : public HomeRoleContent {
    Q_OBJECT
public:
    explicit TeacherHomeContent(HomeMenuCallback navigate = {}, QWidget* parent = nullptr);

    struct Values {
        int coursesCount = 0;
        QList<ClassRoomModel> myClassRooms;  // without duplicates
        QList<ScheduleModel> todaySchedules;
        std::optional<AnnouncementModel> latestAnnouncement;
    };

    const Values& values() const { return m_values; }
    // The students of the teacher's classes: per class its registrations count, else the total of
    // its registrations page, else the length of its registrations list.
    qint64 studentsInMyClasses() const;

protected:
    QCoro::Task<> fetchValues() override;
    void fillBody(QWidget* body, QVBoxLayout* column) override;

private:
    QWidget* classesHeader(QWidget* parent) const;
    QWidget* statsGrid(QWidget* parent);
    QWidget* todaySection(QWidget* parent);
    QWidget* announcementSection(QWidget* parent);

    Values m_values;
};
