// "Cours" for every user but the super admin: a teacher gets his own course list, everyone else
// the maximum-points grid of the working degree school; choosing a course opens its workspace in
// place until the user goes back.
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/academic/data/models/degree_model.h"
#include "features/auth/data/models/degree_school_model.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/courses/data/models/course_model.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class DegreeSchoolCubit;
class NestedBackScope;

class CoursesPage : public QWidget {
    Q_OBJECT
public:
    explicit CoursesPage(QWidget* parent = nullptr);
    ~CoursesPage() override;

    // The degree a degree school's grid is offered for: its nested degree, else one made of its
    // numeric id (none below 1).
    static std::optional<DegreeModel> degreeFromSchool(const DegreeSchoolModel& degreeSchool);
    QWidget* entryScreen() const { return m_entry; }
    QWidget* workspace() const { return m_workspace; }

private:
    void initialize();
    void showEntry();
    void openCourse(const CourseModel& course, const std::optional<ClassRoomModel>& classRoom, const QString& levelId,
                    const QString& optionId);
    void closeCourse();
    void setEntry(QWidget* widget);

    bool m_isTeacherHome = false;
    QPointer<DegreeSchoolCubit> m_degreeSchools;
    QStackedWidget* m_stack = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_retry = nullptr;
    QWidget* m_messagePage = nullptr;
    QPointer<QWidget> m_entry;
    QPointer<QWidget> m_workspace;
    // The level and option the grid showed when a course was opened from it: the grid built anew
    // on the way back opens on them. Forgotten when the section changes.
    std::optional<qint64> m_gridLevelId;
    std::optional<qint64> m_gridOptionId;
    NestedBackScope* m_back = nullptr;
};
