// "Priorité des agents": the teachers the server places first, in the chosen order (reordered by
// dragging), and the other teachers, sorted and searchable, from which teachers are added. Each
// card shows the teacher's weekly hours, courses, working days and rest days ("hebdo"). The save
// stores the order on this device first, then on the server; only the server's acceptance is
// reported as saved.
//
// Children: "priorityBack", "priorityTitle", "prioritySearchToggle", "prioritySave",
// "priorityHelpToggle", "priorityHelpText", "prioritySearchField", "prioritySearchClear",
// "priorityLoading", "priorityError", "priorityRetry", "priorityScroll", "priorityCount",
// "priorityEmpty", "priorityList", "othersCount", "prioritySortName", "prioritySortHours",
// "prioritySortHebdo", "othersEmpty", "othersList".
#pragma once

#include "core/forms/edited_record.h"
#include "features/teacher_loads/data/models/teacher_weekly_hours_model.h"
#include "features/timetable_rules/data/models/study_day_model.h"
#include "features/timetable_rules/data/models/teacher_availability_model.h"

#include "core/state/load_state.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QWidget>

#include <functional>
#include <optional>

class BusyButtonRing;
class Chip;
class TeacherPriorityList;

class TeacherSchedulePriorityView : public QWidget {
    Q_OBJECT
public:
    enum class TeacherSort { name, hours, hebdoDays };

    struct Inputs {
        QString degreeSchoolId;
        std::function<void()> onBack;
        std::function<void()> onSaved;  // after the server took the order
    };
    explicit TeacherSchedulePriorityView(Inputs inputs, QWidget* parent = nullptr);

    QCoro::Task<> load();
    QCoro::Task<> save();
    void addToPriority(const QString& teacherId);
    void removeFromPriority(const QString& teacherId);
    void setSort(TeacherSort sort);
    void setSearch(const QString& text);

    const QList<TeacherWeeklyHoursModel>& prioritised() const { return m_priority; }
    const QList<TeacherWeeklyHoursModel>& others() const { return m_others; }
    TeacherSort sort() const { return m_sort; }
    bool ascending() const { return m_ascending; }
    bool isLoading() const { return m_load.loading; }
    bool isSaving() const { return m_saving; }
    TeacherPriorityList* priorityList() const { return m_priorityList; }
    TeacherPriorityList* othersList() const { return m_othersList; }

    // The badges of a teacher's card: hours, courses, work days, rest days.
    QStringList badgesFor(const TeacherWeeklyHoursModel& teacher) const;
    int workDays(const TeacherWeeklyHoursModel& teacher) const;
    int hebdoDays(const TeacherWeeklyHoursModel& teacher) const;
    static QString hoursText(double hours);

private:
    // The teachers ranked, in their order (those with a priority of 1 or more).
    static QList<TeacherWeeklyHoursModel> ranked(const QList<TeacherWeeklyHoursModel>& teachers);
    static JsonObject bodyOf(const QList<TeacherWeeklyHoursModel>& ranked);
    EditedRecord m_edit;  // the order as it was read
    const TeacherAvailabilityModel* availabilityFor(const QString& teacherId) const;
    bool hebdoConfigured(const TeacherWeeklyHoursModel& teacher) const;
    bool matches(const TeacherWeeklyHoursModel& teacher) const;
    bool searchActive() const;
    void sortOthers();
    int compareTeachers(const TeacherWeeklyHoursModel& a, const TeacherWeeklyHoursModel& b) const;
    void refresh();
    void refreshLists();

    Inputs m_inputs;
    QList<TeacherWeeklyHoursModel> m_priority;
    QList<TeacherWeeklyHoursModel> m_others;
    QHash<QString, TeacherAvailabilityModel> m_availabilities;
    QList<StudyDayModel> m_days;
    QString m_query;
    TeacherSort m_sort = TeacherSort::name;
    bool m_ascending = true;
    LoadState m_load;
    bool m_saving = false;
    bool m_searchOpen = false;
    bool m_helpShown = false;

    QToolButton* m_searchToggle;
    QToolButton* m_save;
    BusyButtonRing* m_saveRing;
    QToolButton* m_helpToggle;
    QLabel* m_helpText;
    QWidget* m_searchRow;
    QLineEdit* m_searchField;
    QToolButton* m_searchClear;
    QStackedWidget* m_body;
    QLabel* m_errorText;
    QLabel* m_priorityCount;
    QLabel* m_priorityEmpty;
    TeacherPriorityList* m_priorityList;
    QLabel* m_othersCount;
    Chip* m_sortName;
    Chip* m_sortHours;
    Chip* m_sortHebdo;
    QLabel* m_othersEmpty;
    TeacherPriorityList* m_othersList;
};
