// The students of the working degree school for the current school year (home menu 9): a
// searchable, filterable, paged list — a table on wider windows, cards on mobile widths — with
// its counters and active-filter chips. The page drives its own StudentsCubit, provided to the
// widgets below it; it never asks the server for students itself.
//
// The search waits for a 400 ms pause in typing and then asks once for that text. Teachers who
// may not see the whole school get a notice instead of the list, and no list request.
//
// Children: "studentsCount", "studentsSearch" (its "searchField", "filterButton"),
// "studentsImportButton" (shown to users who may create), "pageSizeCombo", "activeFilters" with "chip_level", "chip_option", "chip_class", "chip_gender"
// (each with its "chipClose") and "clearFiltersButton", "studentsStats", "studentsLoading",
// "studentsError" / "studentsErrorText" / "studentsRetryButton", "studentsEmpty",
// "studentsTable", "studentCardsColumn", "teacherNotice", "addStudentButton" (empty view); the
// create card ("createStudentForm") above the list; a chosen student's detail in place of the list.
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/academic/data/models/school_year_model.h"
#include "features/students/data/models/student_model.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class FlowLayout;
class CreateStudentForm;
class CustomSearchBar;
class NestedBackScope;
class StudentDetailContent;
class RefreshScrollArea;
class ScrollEndWatch;
class StudentsCubit;
class StudentsFilterDialog;
class StudentsStatsSection;
class TailwindDataTable;

class StudentsPage : public QWidget {
    Q_OBJECT
public:
    explicit StudentsPage(QWidget* parent = nullptr);
    ~StudentsPage() override;

    static constexpr int kSearchPauseMs = 400;

    StudentsCubit* cubit() const { return m_cubit; }
    bool isRestrictedTeacher() const { return m_restrictedTeacher; }
    bool permissionsLoaded() const { return m_permissionsLoaded; }
    // The list load of the page (also "Réessayer").
    QCoro::Task<> loadStudents();
    // The filter dialog, opened by the search bar's filter button.
    StudentsFilterDialog* openFilterDialog();

    // The home shell's "Ajouter un élève": opens or closes the create card of the students page
    // on view (nothing for a user who may not create).
    static void showCreateForm();
    static StudentsPage* current();
    void toggleCreateForm();
    bool isCreateFormOpen() const { return m_createFormOpen; }
    CreateStudentForm* createForm() const { return m_createForm; }
    // Shows the student's detail in place of the list; none brings the list back.
    void selectStudent(std::optional<StudentModel> student);
    StudentDetailContent* detail() const { return m_detail; }

    // Chip texts for the active filters, in the order shown.
    QStringList activeFilterLabels() const;
    // " élève" for 0 and 1, " élèves" from 2.
    static QString countText(int count);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> loadCurrentSchoolYear();
    QCoro::Task<> loadFilterNames();
    void loadPermissions();
    void onSearchPaused();
    void refresh();
    void refreshCreateForm();
    bool handleBack();
    void refreshHeader();
    void refreshChips();
    void refreshBody();
    void refreshTable();
    void refreshCards();
    bool mobile() const;
    bool holdsAddedPages() const;
    void onLayoutMaybeChanged();

    StudentsCubit* m_cubit;
    std::optional<SchoolYearModel> m_currentSchoolYear;
    bool m_schoolYearPending = true;
    bool m_restrictedTeacher = false;
    bool m_permissionsLoaded = false;
    bool m_mayCreate = false;
    bool m_resolvingScope = false;
    bool m_mobileLayout = false;
    QString m_askedSearch;
    QHash<qint64, QString> m_levelNames;
    QHash<qint64, QString> m_optionNames;
    QHash<qint64, QString> m_classNames;

    QStackedWidget* m_pages;
    QLabel* m_countLabel;
    QPushButton* m_importButton;
    CustomSearchBar* m_searchBar;
    QTimer* m_searchPause;
    QComboBox* m_pageSize;
    QWidget* m_chips;
    FlowLayout* m_chipsLayout;
    StudentsStatsSection* m_stats;
    QStackedWidget* m_body;
    QLabel* m_errorText;
    TailwindDataTable* m_table;
    QWidget* m_cards;
    QVBoxLayout* m_cardsLayout;
    RefreshScrollArea* m_scroll;
    ScrollEndWatch* m_endWatch;
    QPointer<StudentsFilterDialog> m_filterDialog;
    bool m_createFormOpen = false;
    QVBoxLayout* m_createSlot;
    CreateStudentForm* m_createForm = nullptr;
    std::optional<StudentModel> m_selected;
    StudentDetailContent* m_detail = nullptr;
    NestedBackScope* m_back;
};
