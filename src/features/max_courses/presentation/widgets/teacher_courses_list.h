// "Mes cours": the courses a teacher holds this year, one line per course and class, ordered by
// class then title; a line opens the course.
#pragma once

#include "features/classes/data/models/class_room_model.h"
#include "features/courses/data/models/course_holder_model.h"
#include "features/courses/data/models/course_model.h"
#include "features/courses/presentation/utils/teacher_course_scope.h"

#include "core/state/load_state.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <functional>
#include <optional>

struct TaughtCourseItem {
    CourseModel course;
    std::optional<ClassRoomModel> classRoom;
};

class TeacherCoursesList : public QWidget {
    Q_OBJECT
public:
    using OpenCourse = std::function<void(const CourseModel& course, const std::optional<ClassRoomModel>& classRoom,
                                          const QString& levelId, const QString& optionId)>;

    explicit TeacherCoursesList(OpenCourse onOpenCourse, QWidget* parent = nullptr);

    QCoro::Task<> load();
    const QList<TaughtCourseItem>& items() const { return m_items; }

    // One line per course and class (the first holder of each), blank titles left out, ordered by
    // class label then title, letter case ignored; a restricted scope keeps only its own holders.
    static QList<TaughtCourseItem> itemsFromHolders(const QList<CourseHolderModel>& holders,
                                                    const TeacherCourseScope& scope);
    // The level and option a line opens the course with: the class's, else the course's own.
    static std::pair<QString, QString> levelAndOption(const TaughtCourseItem& item);

private:
    void refresh();

    OpenCourse m_onOpenCourse;
    LoadState m_load;
    QList<TaughtCourseItem> m_items;
    QStackedWidget* m_stack = nullptr;
    QLabel* m_errorLabel = nullptr;
    QWidget* m_listHost = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
};
