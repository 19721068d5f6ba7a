// The super admin's course catalogue: the courses of one level and option of the selected section,
// numbered in study-domain order, added (several at once), edited and deleted in the course form
// above the filters, each opening its weighting detail in place of the list. Courses of another
// class or section in the server's answer are not shown; the last class chosen wins.
//
// Children: "courseForm" (CreateCourseForm) while open, "coursesSectionsBanner", "coursesFilters"
// with "coursesLevelFilter" and "coursesOptionFilter", "coursesLoading", "coursesError" with
// "coursesRetryButton", "coursesEmpty", "coursesCount", "coursesTable" (painted "view", "edit",
// "delete"; "courseDeleting" while deleted), "coursesCards" ("courseMenu_<n>", "courseGroup_<n>"),
// and "courseMaxDetail" while a course is opened.
#pragma once

#include "features/academic/data/models/level_model.h"
#include "features/academic/data/models/option_model.h"
#include "features/academic/data/models/study_domain_model.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/courses/data/models/course_model.h"
#include "features/courses/domain/course_class_filter_options.h"

#include "core/utils/qt_fwd.h"
#include "core/widgets/catalogue_page_parts.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

class CourseMaxDetailContent;
class CreateCourseForm;
class SectionCubit;
class TailwindDataTable;

class AllCoursesPage : public QWidget {
    Q_OBJECT
public:
    explicit AllCoursesPage(QWidget* parent = nullptr);
    ~AllCoursesPage() override;

    // The app bar's "Ajouter un cours": opens the empty form of the page on screen, or closes it.
    static void showAddForm();

    QCoro::Task<> loadCourses();
    void chooseLevel(std::optional<qint64> levelId);
    void chooseOption(std::optional<qint64> optionId);
    void startEdit(const CourseModel& course);
    void cancelEdit();
    void openDetail(const CourseModel& course);
    QCoro::Task<> deleteCourse(CourseModel course);

    // The levels and options the filters offer now.
    QList<LevelModel> levelsForFilter() const;
    QList<OptionModel> optionsForSelectedLevel() const;
    // The courses of `klass` (and of `section` when given) among `courses`, sorted by title.
    static QList<CourseModel> keepClassCourses(const QList<CourseModel>& courses, const CourseClassFilterOption& klass,
                                               const std::optional<DegreeModel>& section,
                                               const QList<LevelModel>& levels, const QList<OptionModel>& options);

    const QList<CourseModel>& courses() const { return m_courses; }
    bool isLoading() const { return m_loading; }
    bool isFormShown() const { return m_formShown; }
    bool isDeleting(qint64 courseId) const { return m_deleting.contains(courseId); }
    CreateCourseForm* form() const { return m_form; }
    CourseMaxDetailContent* detail() const { return m_detail; }
    TailwindDataTable* table() const { return m_list.table; }
    bool hasLevelsAndOptions() const { return m_levelsLoaded && m_optionsLoaded; }
    const std::optional<QList<ClassCombinationModel>>& classCombinations() const { return m_classCombinations; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void initialize();
    void onSectionChanged();
    QCoro::Task<> loadDegrees();
    QCoro::Task<> loadLevels();
    QCoro::Task<> loadOptions();
    QCoro::Task<> loadClassCombinations();
    QCoro::Task<> loadStudyDomainsForGrouping();
    std::optional<DegreeModel> section() const;
    QList<LevelModel> filteredLevels() const;
    QList<OptionModel> filteredOptions() const;
    void syncSelectedClassFromFilters();
    void toggleAddForm();
    void afterSave();
    const CourseModel* courseById(qint64 id) const;
    void refresh();
    void refreshForm();
    void refreshFilters();
    void refreshList();

    QList<CourseModel> m_courses;
    QList<LevelModel> m_levels;
    QList<OptionModel> m_options;
    QList<StudyDomainModel> m_studyDomains;
    std::optional<QList<ClassCombinationModel>> m_classCombinations;
    bool m_loading = false;
    bool m_refreshingSections = false;
    bool m_levelsLoaded = false;
    bool m_optionsLoaded = false;
    std::optional<QString> m_error;
    std::optional<qint64> m_levelId;
    std::optional<qint64> m_optionId;
    std::optional<CourseClassFilterOption> m_class;
    int m_loadGeneration = 0;
    int m_combinationLoads = 0;
    int m_domainLoads = 0;
    bool m_formShown = false;
    std::optional<CourseModel> m_edited;
    QSet<qint64> m_deleting;
    bool m_mobile = false;
    QPointer<SectionCubit> m_sections;

    QStackedWidget* m_pages;
    QWidget* m_column;
    QWidget* m_banner;
    QVBoxLayout* m_formHost;
    CreateCourseForm* m_form = nullptr;
    CourseMaxDetailContent* m_detail = nullptr;
    QWidget* m_filters;
    QBoxLayout* m_filtersLayout;
    QComboBox* m_levelFilter;
    QComboBox* m_optionFilter;
    CataloguePageParts::ListStates m_list{};
};
