// One course as a student sees it: its title with level and option, and five tabs:
// "Titulaire" (the active holders of the course in the student's class this year), the three
// material tabs (read-only) and "Prof IA".
//
//     auto* detail = new StudentCourseDetailContent(course, [=] { showList(); }, classRoom, schoolYear, parent);
//
// `classRoom` and `schoolYear` are optional: when one is missing the page asks the server for
// the signed-in student's class and year ("/students/my-class"), then for the current year.
// The material and tutor tabs get the class's degree school once it is known.
#pragma once

#include "features/academic/data/models/school_year_model.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/courses/data/models/course_holder_model.h"
#include "features/courses/data/models/course_model.h"

#include "core/utils/course_api_id.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <functional>
#include <optional>

class CourseMaterialsTab;
class CourseProfAiTab;

class StudentCourseDetailContent : public QWidget {
    Q_OBJECT
public:
    StudentCourseDetailContent(CourseModel course, std::function<void()> onBack,
                               std::optional<ClassRoomModel> classRoom = std::nullopt,
                               std::optional<SchoolYearModel> schoolYear = std::nullopt, QWidget* parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    bool isLoadingHolders() const { return m_isLoadingHolders; }
    const std::optional<QString>& error() const { return m_error; }
    const std::optional<QString>& holdersError() const { return m_holdersError; }
    const QList<CourseHolderModel>& holders() const { return m_holders; }
    const std::optional<ClassRoomModel>& classRoom() const { return m_classRoom; }
    QTabWidget* tabs() const { return m_tabs; }

    QCoro::Task<> bootstrap();
    QCoro::Task<> loadCourseHolders();

private:
    void refresh();
    void buildContentTabs();
    void rebuildHolderList();

    CourseModel m_course;
    std::function<void()> m_onBack;
    std::optional<ClassRoomModel> m_givenClassRoom;
    std::optional<SchoolYearModel> m_givenSchoolYear;

    CourseApiId::Cache m_courseIdCache = std::make_shared<QHash<qint64, QString>>();
    std::optional<ClassRoomModel> m_classRoom;
    std::optional<SchoolYearModel> m_schoolYear;
    bool m_isLoading = true;
    std::optional<QString> m_error;
    QList<CourseHolderModel> m_holders;
    bool m_isLoadingHolders = false;
    std::optional<QString> m_holdersError;
    int m_bootstrapCounter = 0;
    int m_holdersCounter = 0;
    bool m_retryBootstrap = true;  // which load the error view's "Réessayer" repeats

    QTabWidget* m_tabs = nullptr;
    QStackedWidget* m_holderStack = nullptr;
    QLabel* m_holderErrorText = nullptr;
    QVBoxLayout* m_holderList = nullptr;
    QList<CourseMaterialsTab*> m_materialTabs;
    CourseProfAiTab* m_aiTab = nullptr;
};
