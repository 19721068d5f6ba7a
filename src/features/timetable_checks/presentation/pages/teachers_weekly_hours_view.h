// The teachers' weekly loads of the working section for the current school year, one card per
// teacher (cards made as they scroll into view). A user who may see every load gets the search,
// the section's totals, the class filter, the quick-access strip and the "Enseignants" / "Cours"
// tabs; anybody else sees only his own card under "Votre charge horaire". A manager changes a
// course's weekly hours for its level and option from a card.
//
// The loads are those of the section the view loaded: a section change reloads them, and an
// override is always written to the section whose loads are shown.
//
// Children: "weeklyHoursBack", "weeklyHoursViewTitle", "weeklyHoursPriorities",
// "weeklyHoursSearchToggle", "weeklyHoursRefresh", "weeklyHoursSearchField", "weeklyHoursChrome"
// (with "weeklyHoursProgress", "chromeTeachers", "chromeHours", "chromeGrid", "chromeClasses",
// "weeklyHoursStats", "weeklyHoursClassFilter" and its "classChip_all", "classChip_<id>"),
// "weeklyHoursTabs", "weeklyHoursLoading", "weeklyHoursError", "weeklyHoursRetry",
// "weeklyHoursList", "weeklyHoursEmpty", "weeklyHoursOverlay", "weeklyHoursCoursesTab".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/teacher_loads/data/models/teacher_weekly_hours_model.h"
#include "features/teacher_loads/presentation/state/teachers_weekly_hours_cubit.h"
#include "features/timetable_rules/data/models/study_day_model.h"
#include "features/timetable_rules/data/models/study_hour_model.h"
#include "features/timetable_rules/data/models/teacher_availability_model.h"
#include "shell/agent_permissions.h"
#include "shell/timetable_page_views.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class TeacherHoursCard;

class TeachersWeeklyHoursView : public QWidget, public TimetablePageRevisionsFollower {
    Q_OBJECT
public:
    struct Inputs {
        std::function<void()> onBack;
        std::function<void(const TeacherWeeklyHoursModel&)> onOpenAgent;  // none: no agent buttons
        std::function<void()> onOpenPriority;
        QList<StudyDayModel> studyDays;
        QList<StudyHourModel> studyHours;
        // Tests hand the rights and the signed-in user in; otherwise the session's are read.
        std::optional<AgentPermissions> permissions;
        std::optional<JsonObject> user;
    };
    // Cards made ahead of the visible ones, in screens.
    static constexpr double kPrefetchScreens = 1.0;

    explicit TeachersWeeklyHoursView(Inputs inputs, QWidget* parent = nullptr);
    ~TeachersWeeklyHoursView() override;

    // The host raises it after each priority save; a rise above 0 reloads the loads in place
    // (the class chosen, the tab, the search and the unfolded cards stay).
    void setReloadCounter(int counter);
    void setPageRevisions(const TimetablePageRevisions& revisions) override { setReloadCounter(revisions.priority); }

    QCoro::Task<> load();
    QCoro::Task<> reloadHours();
    QCoro::Task<> selectClass(std::optional<QString> classId);
    QCoro::Task<> editAssignment(TeacherWeeklyHoursAssignmentModel assignment, TeacherWeeklyHoursModel teacher);
    QCoro::Task<std::optional<TeacherAvailabilityModel>> ensureAvailabilityFor(QString teacherId);

    QList<TeacherWeeklyHoursModel> filtered() const;
    bool isCurrentUser(const QString& teacherId) const;
    const TeacherAvailabilityModel* availabilityFor(const QString& teacherId) const;
    bool mayViewAll() const { return m_mayViewAll; }
    bool mayManage() const { return m_mayManage; }
    const std::optional<QString>& sectionId() const { return m_sectionId; }
    const QSet<QString>& chosenClassIds() const { return m_chosenClassIds; }
    bool availabilityLoading() const { return m_availabilityLoading; }
    int builtCardCount() const { return int(m_cards.size()); }
    QList<TeacherHoursCard*> cards() const { return m_cards; }
    TeachersWeeklyHoursCubit* holder() const { return m_holder; }
    QString title() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void start();
    void loadPermissions();
    QCoro::Task<> loadAvailabilityContext(QString sectionId);
    void refresh();
    void refreshChrome();
    void refreshClassFilter();
    void rebuildCards();
    void ensureCards();
    void updateCards();
    void refreshCoursesTab();

    Inputs m_inputs;
    QPointer<TeachersWeeklyHoursCubit> m_holder;
    QPointer<DegreeSchoolCubit> m_degreeSchools;
    bool m_started = false;
    bool m_searchOpen = false;
    bool m_totalsOpen = false;
    bool m_classFilterOpen = false;
    QString m_search;
    QSet<QString> m_savingKeys;
    QList<StudyDayModel> m_days;
    QList<StudyHourModel> m_hours;
    QHash<QString, TeacherAvailabilityModel> m_availabilities;
    bool m_availabilityLoading = false;
    std::optional<QString> m_sectionId;
    std::optional<QString> m_schoolYearId;
    bool m_mayViewAll = false;
    bool m_mayManage = false;
    QSet<QString> m_userIds;
    std::optional<QString> m_userId;
    QSet<QString> m_chosenClassIds;
    QByteArray m_chosenClass;  // minimal class record (JSON text) for the workspace
    bool m_classSwitching = false;
    int m_reloadCounter = 0;
    int m_loadGeneration = 0;

    QLabel* m_title;
    QToolButton* m_priorities;
    QToolButton* m_searchToggle;
    QWidget* m_searchRow;
    QLineEdit* m_searchField;
    QWidget* m_allOnly;
    QWidget* m_chrome;
    QProgressBar* m_progress;
    QToolButton* m_chromeTeachers;
    QToolButton* m_chromeHours;
    QToolButton* m_chromeGrid;
    QToolButton* m_chromeClasses;
    QLabel* m_classesBadge;
    QWidget* m_stats;
    QLabel* m_statTeachers;
    QLabel* m_statHours;
    QLabel* m_statGridLabel;
    QLabel* m_statGrid;
    QLabel* m_overflow;
    QScrollArea* m_classFilter;
    QWidget* m_classChips;
    QTabBar* m_tabs;
    QStackedWidget* m_body;
    QLabel* m_errorText;
    QStackedWidget* m_tabPages;
    QScrollArea* m_list;
    QWidget* m_listContent;
    QVBoxLayout* m_listColumn;
    QLabel* m_empty;
    QWidget* m_overlay;
    QWidget* m_coursesTab;
    QVBoxLayout* m_coursesColumn;
    QWidget* m_workspace = nullptr;
    QList<TeacherWeeklyHoursModel> m_shown;  // what the cards are built from, in order
    QList<TeacherHoursCard*> m_cards;
};
