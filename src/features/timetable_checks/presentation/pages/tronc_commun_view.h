// "Tronc commun": the saved common-core groups of a section (one teacher's course given to several
// classes in the same slot), each coloured as on every screen and document. The staff create a
// group by choosing a teacher and ticking at least two of his free (course, class) pairs, change
// the pairs of a group, delete a group, and print the list.
//
// Filters and reloads overlap freely: the lists always answer the last filters. While a group is
// edited, its id always goes with the save, so a selection of free pairs replaces the group
// instead of creating a second one.
//
// Children: "troncBack", "troncTitle", "troncSubtitle", "troncFilterToggle", "troncSearchToggle",
// "troncHelpToggle", "troncRefresh", "troncHelpText", "troncFilters" (with "troncLevelFilter",
// "troncOptionFilter", "troncClassFilter", "troncResetFilters"), "troncProgress",
// "troncSearchField", "troncCourseChips", "troncLoading", "troncError", "troncRetry", "troncHome"
// (with "troncPrint", "troncAdd", "troncGroupCard_<n>", "troncGroupEdit_<n>",
// "troncGroupDelete_<n>", "troncHomeEmpty"), "troncTeacherPicker" (with "troncTeacher_<n>",
// "troncTeacherLine_<n>"), "troncCourses" (with "troncSelectionLine", "troncPair_<n>",
// "troncSave").
#pragma once

#include "features/classes/data/models/class_room_model.h"
#include "features/courses/domain/level_option_class_filter.h"
#include "features/teacher_loads/data/models/tronc_commun_model.h"
#include "features/teacher_loads/presentation/widgets/section_filter_menus.h"
#include "shell/agent_permissions.h"

#include "core/state/load_state.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class TroncCommunView : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        QString degreeSchoolId;
        QString initialLevel;  // UUID, route id or numeric id as text
        QString initialOption;
        QString initialClass;
        std::function<void()> onChanged;  // after a save or a delete
        std::function<void()> onClose;
        std::optional<AgentPermissions> permissions;  // tests; otherwise the session's
    };
    enum class Mode { home, teacherPicker, courses };

    explicit TroncCommunView(Inputs inputs, QWidget* parent = nullptr);
    ~TroncCommunView() override;

    QCoro::Task<> load(bool initial = false);
    void startCompose(std::optional<QString> teacherId = std::nullopt, QSet<QString> preselected = {},
                      std::optional<QString> groupId = std::nullopt);
    void editGroup(const TroncCommunSavedGroup& group);
    QCoro::Task<> deleteGroup(TroncCommunSavedGroup group);
    void pickTeacher(const QString& teacherId);
    void toggleCourse(const TroncCommunClassItem& pair);
    QCoro::Task<> save();
    void cancelCompose();
    QCoro::Task<> printTroncCommun();
    void setSearch(const QString& text);
    // Each filter change reloads the lists.
    void setLevelFilter(std::optional<qint64> levelId) { m_filter.setLevel(levelId); }
    void setOptionFilter(std::optional<qint64> optionId) { m_filter.setOption(optionId); }
    void setClassFilter(std::optional<QString> classKey) { m_filter.setClassRoom(std::move(classKey)); }
    void setCourseFilter(std::optional<QString> title);

    Mode mode() const;
    bool canEdit() const { return m_canEdit; }
    bool isLoading() const { return m_load.loading; }
    bool isRefreshing() const { return m_load.refreshing; }
    bool isSaving() const { return m_saving; }
    const QList<TroncCommunSavedGroup>& groups() const { return m_groups; }
    const QList<TroncCommunTeacher>& teachers() const { return m_teachers; }
    const QSet<QString>& selection() const { return m_selection; }
    const std::optional<QString>& editedGroupId() const { return m_editedGroupId; }
    const std::optional<QString>& classFilter() const { return m_filter.classRoom; }
    std::optional<qint64> levelFilter() const { return m_filter.level; }
    std::optional<qint64> optionFilter() const { return m_filter.option; }

    QList<TroncCommunSavedGroup> visibleGroups() const;
    QList<TroncCommunTeacher> visibleTeachers() const;
    QList<TroncCommunClassItem> pickableCourses() const;
    QList<TroncCommunClassItem> filteredTeacherCourses() const;
    QStringList courseTitles() const;
    // The line under a teacher in the picker, and whether he can be picked.
    static std::pair<QString, bool> teacherLine(const TroncCommunTeacher& teacher);

private:
    const TroncCommunTeacher* pickedTeacher() const;
    // Sends one change of the groups while the view is busy; once it is done the owner hears of
    // it, `done` is shown, the compose steps close when asked and the groups load again.
    QCoro::Task<> sendChange(std::function<QCoro::Task<>()> request, QString done, bool closeCompose);
    void clearFilters();

    void refresh();
    void refreshFilters();
    void refreshHome();
    void refreshPicker();
    void refreshCourses();
    void refreshChips();
    void clearColumn(QVBoxLayout* column);

    Inputs m_inputs;
    QString m_search;
    LoadState m_load;
    bool m_searchOpen = false;
    bool m_filtersShown = false;
    bool m_helpShown = false;
    QList<TroncCommunTeacher> m_teachers;
    QList<TroncCommunSavedGroup> m_groups;
    QList<ClassRoomModel> m_classRooms;
    std::optional<QString> m_resolvedDegreeSchoolId;
    bool m_canEdit = false;
    bool m_saving = false;
    bool m_composing = false;
    std::optional<QString> m_pickedTeacherId;
    std::optional<QString> m_editedGroupId;
    QSet<QString> m_selection;
    std::optional<QString> m_courseFilter;
    SectionFilterMenus m_menus;
    LevelOptionClassFilter m_filter;
    bool m_initialFiltersApplied = false;

    QToolButton* m_back;
    QLabel* m_title;
    QLabel* m_subtitle;
    QToolButton* m_filterToggle;
    QToolButton* m_searchToggle;
    QToolButton* m_helpToggle;
    QToolButton* m_refresh;
    QLabel* m_helpText;
    QWidget* m_filters;
    SectionFilterMenus::Boxes m_boxes;
    QProgressBar* m_progress;
    QLineEdit* m_searchField;
    QWidget* m_chips;
    QStackedWidget* m_body;
    QLabel* m_errorText;
    QStackedWidget* m_modes;
    QVBoxLayout* m_homeColumn;
    QVBoxLayout* m_pickerColumn;
    QVBoxLayout* m_coursesColumn;
};
