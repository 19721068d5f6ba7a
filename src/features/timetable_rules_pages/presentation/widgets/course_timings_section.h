// The lower part of the rules card: every course of every class of the section, 15 to a page,
// each with its timing preset and its own daily limit, edited one row at a time (saved at once),
// and a selection (rows of any page, or every result of the filters) that takes one preset and one
// limit in one request. The section works for the section and rules its card loaded; a new load
// of the card starts it again.
//
// Children: "courseSearch", "courseClassFilter", "coursesLoading", "coursesError" with
// "coursesRetry", "coursesEmpty", "coursesTotal", "coursesPageBox", "coursesSelectionLabel",
// "coursesAllResults", "bulkPreset", "bulkMax", "bulkApply", per row n (from 1) "courseRow_<n>"
// holding "rowCheck", "rowTitle", "rowClass", "rowMax", "rowPreset", "rowLastN", "rowHours";
// "coursesPrevious", "coursesNext". Dialogs: "classSearchDialog", "presetSheet", "hourChooser".
#pragma once

#include "features/timetable_rules/data/models/course_timetable_timing_model.h"
#include "features/timetable_rules/data/models/timetable_rules_model.h"

#include "core/state/load_state.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class CourseTimingsSection : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSearchPauseMs = 400;

    // The card's busy flag: the bulk apply sets it, a settings save of the card holds it too.
    struct CardLink {
        std::function<bool()> isBusy;
        std::function<void(bool)> setBusy;
    };
    CourseTimingsSection(CardLink link, QWidget* parent = nullptr);
    ~CourseTimingsSection() override;

    // A new load of the card: its section, its rules (their class items resolved) and whether it
    // may edit. Empties the list, keeps the class filter only when the section has that class, and
    // loads page 1.
    void reset(const QString& degreeSchoolId, const TimetableRulesModel& rules, bool editable);
    // The card's busy flag changed.
    void busyChanged();
    // The school's default "Max / jour" after a save of the settings: every hint shows it.
    void setDefaultMax(int max);

    QCoro::Task<> loadCourses(int page);
    QCoro::Task<> saveCourse(CourseTimetableTimingModel course);
    QCoro::Task<> applyToSelectedCourses();
    void selectClass(std::optional<QString> classId);

    // The class items for the filter: the rules' own, else the section's classes (none on failure).
    static QCoro::Task<QList<TimetableFilterItem>> resolveClasses(QString degreeSchoolId,
                                                                  QList<TimetableFilterItem> given);

    const QList<CourseTimetableTimingModel>& courses() const { return m_courses; }
    bool isLoading() const { return m_load.loading; }
    int selectionCount() const;
    const QList<TimetableFilterItem>& classItems() const { return m_classes; }

private:
    void rebuildRows();
    void refresh();
    void refreshSelection();
    QWidget* buildRow(int index, const CourseTimetableTimingModel& course);
    void replaceCourse(const CourseTimetableTimingModel& course);
    void mergeClassesFromCourses();
    void clearSelection();
    void toggleCourse(const CourseTimetableTimingModel& course, bool selected);
    void togglePage(bool selected);
    bool somePageSelected() const;
    bool allPageSelected() const;
    QCoro::Task<> pickClass();
    QCoro::Task<> pickPresetForRow(CourseTimetableTimingModel course);
    QCoro::Task<> pickHoursForRow(CourseTimetableTimingModel course);
    QCoro::Task<> pickBulkPreset();
    QCoro::Task<std::optional<QString>> pickPreset(QString current);
    QCoro::Task<std::optional<QStringList>> chooseHours(bool exclude, QStringList initial, QString title);
    void submitRowMax(const CourseTimetableTimingModel& course, const QString& text);
    void submitRowLastN(const CourseTimetableTimingModel& course, const QString& text);
    bool editable() const { return m_editable; }
    bool busy() const { return m_link.isBusy && m_link.isBusy(); }

    CardLink m_link;
    QString m_degreeSchoolId;
    bool m_editable = false;
    QList<StudyHourModel> m_studyHours;
    qint64 m_defaultMax = 3;
    QList<TimetableFilterItem> m_classes;

    QList<CourseTimetableTimingModel> m_courses;
    int m_currentPage = 1;
    int m_lastPage = 1;
    qint64 m_total = 0;
    LoadState m_load{.loading = false};
    QString m_search;
    std::optional<QString> m_classFilter;
    // The selected rows of every page visited, by pair key, with the pair they name.
    QHash<QString, std::pair<QString, QString>> m_selection;
    bool m_allResults = false;
    QSet<QString> m_saving;
    // The latest edit of a row made while its save ran: sent when that save ends.
    QHash<QString, CourseTimetableTimingModel> m_pendingEdits;
    // What the server holds for each shown row, to put back after a refused save.
    QHash<QString, CourseTimetableTimingModel> m_stored;
    QString m_bulkPreset = QStringLiteral("all");
    int m_resetCounter = 0;

    QLineEdit* m_searchField;
    QTimer* m_searchTimer;
    QPushButton* m_classField;
    QStackedWidget* m_stack;
    QLabel* m_errorLabel;
    QLabel* m_empty;
    QLabel* m_totalLabel;
    QCheckBox* m_pageBox;
    QLabel* m_selectionLabel;
    QPushButton* m_allButton;
    QWidget* m_bulkLine;
    QPushButton* m_bulkPresetField;
    QLineEdit* m_bulkMax;
    QPushButton* m_bulkApply;
    QVBoxLayout* m_rowsLayout;
    QList<QWidget*> m_rowWidgets;
    QWidget* m_pager;
    QPushButton* m_previous;
    QPushButton* m_next;
};
