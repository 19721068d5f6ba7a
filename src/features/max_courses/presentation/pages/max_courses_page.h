// "Points max des cours": the maximum points of every course of a level and option for every
// period and exam, with the taught and report-card switches, in one editable grid. Also shown
// read-only inside the option and degree pages.
#pragma once

#include "core/utils/qt_fwd.h"
#include "core/widgets/wheel_pull.h"
#include "features/max_courses/presentation/state/max_courses_grid_state.h"

#include <QPointer>
#include <QWidget>

class ClassChipsShimmer;
class CourseGroupedTable;
class CourseStudyHoursConfigCard;
class CreateCourseForm;
class MaxCoursesTableModel;
class MaxCoursesTitleDelegate;
class StudyHoursCellDelegate;

class MaxCoursesPage : public QWidget {
    Q_OBJECT
public:
    explicit MaxCoursesPage(MaxCoursesConfig config = {}, QWidget* parent = nullptr);
    ~MaxCoursesPage() override;

    MaxCoursesGridState* state() const { return m_state; }
    MaxCoursesTableModel* model() const { return m_model; }
    QTableView* table() const;

    // The widths of the columns (title, two switches, n maxima, hours).
    static QList<double> columnWidths(int valueColumns, bool superAdmin);
    QString emptyTableMessage() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A pull past the top of the grid (wheel or touchpad) reloads it from the server.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initialize();
    // Insets of the content and the drop-downs' arrangement follow the window's width.
    void applyResponsiveLayout();
    void refresh();
    void refreshFilters();
    void refreshClassChips();
    void applyColumnWidths();
    void print();
    void refreshCourseForm();
    void refreshActions();
    // Asks first; the grid's state deletes and reloads.
    QCoro::Task<> deleteSchoolCourse(CourseModel course);

    MaxCoursesGridState* m_state = nullptr;
    MaxCoursesTableModel* m_model = nullptr;
    QWidget* m_filters = nullptr;
    QComboBox* m_levelFilter = nullptr;
    QComboBox* m_optionFilter = nullptr;
    QPushButton* m_printButton = nullptr;
    QStackedWidget* m_stack = nullptr;
    QLabel* m_errorLabel = nullptr;
    QLabel* m_emptyLabel = nullptr;
    QProgressBar* m_progress = nullptr;
    CourseGroupedTable* m_table = nullptr;
    QPushButton* m_saveButton = nullptr;
    QWidget* m_initialError = nullptr;
    QLabel* m_initialErrorLabel = nullptr;
    bool m_updatingFilters = false;
    QWidget* m_combos = nullptr;
    QWidget* m_classBlock = nullptr;
    QWidget* m_classLoading = nullptr;
    QLabel* m_noClass = nullptr;
    QWidget* m_chips = nullptr;
    QString m_chipsSignature;
    ClassChipsShimmer* m_chipsShimmer = nullptr;
    QScrollArea* m_chipsScroll = nullptr;
    QWidget* m_actions = nullptr;
    QPushButton* m_addCourseButton = nullptr;
    QVBoxLayout* m_formHost = nullptr;
    QPointer<CreateCourseForm> m_courseForm;
    QString m_courseFormKey;
    MaxCoursesTitleDelegate* m_titleDelegate = nullptr;
    QTimer* m_deletingSpinner = nullptr;
    WheelPull m_wheelPull;
    CourseStudyHoursConfigCard* m_studyHoursCard = nullptr;
    StudyHoursCellDelegate* m_hoursDelegate = nullptr;
};
