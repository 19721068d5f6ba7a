// The "Élèves" tab of a class's workspace: the count of shown rows, search, the filter dialog, sort,
// page size and filter chips over one page of the class's registrations, as a table on wide
// windows and cards on narrow ones; the counters and the printed list cover the whole class. The
// search, filters and sort are the workspace's (the report-cards tab lists the same rows). A tap
// opens the student's detail in the workspace.
// Users who manage registrations switch it into the abandonment mode: tick rows (kept across pages
// and searches), then declare them as having left the class, one request per registration.
//
// Children: "statTotal", "statMale", "statFemale" (their values), "studentsCount", "studentsTotal",
// "abandonmentModeButton", "printButton", "sortDirectionButton", "sortMenuButton", "studentSearch",
// "pageSizeCombo", "genderChip", "matriculeChip", "sortChip", "abandonmentToolbar",
// "studentsTable", "studentsList", "noMatchCard", "noStudentsCard", "studentsLoading".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/class_workspace/presentation/pages/class_workspace_tab.h"
#include "features/class_workspace/presentation/utils/class_students_filter.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class Chip;
class ClassAbandonmentToolbar;
class ClassRoomDetailContent;
class ClassWorkspaceState;
class CustomSearchBar;
class QGraphicsOpacityEffect;
class RefreshScrollArea;
class TailwindDataTable;

class ClassStudentsTab : public QWidget, public ClassWorkspaceTab {
    Q_OBJECT
public:
    explicit ClassStudentsTab(ClassRoomDetailContent& workspace, QWidget* parent = nullptr);
    ~ClassStudentsTab() override;

    // What the tab shows, for the tests.
    const ClassStudentsFilter& filter() const;
    QList<JsonObject> filteredRegistrations() const;
    TailwindDataTable* table() const { return m_table; }
    bool selectionMode() const { return m_selectionMode; }
    const QStringList& selectedIds() const { return m_selectedIds; }
    bool isDeclaring() const { return m_declaring; }
    static QString countText(int shown);

    void setSearchText(const QString& text);
    void setSort(const QString& sortBy, bool ascending);
    // What the filter dialog applies.
    void setGenderAndMatricule(std::optional<QString> gender, const QString& matricule);
    void toggleSelectionMode();
    void toggleRegistration(const QString& routeId, bool ticked);
    QCoro::Task<> confirmAbandonmentForSelected();
    QCoro::Task<> printStudentsList();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildHeader(QWidget* parent);
    QWidget* statCard(const QString& name, const QString& label, const QString& icon, const QColor& colour,
                      QLabel** value, QWidget* parent);
    void onDetailChanged();
    void rebuildTableContent();
    void applyFilters();
    void refresh();
    void refreshChips();
    void rebuildNarrowList();
    void openFilterDialog();
    void syncSelectionFromTable();
    void rememberNames();
    bool isNarrow() const;

    QPointer<ClassRoomDetailContent> m_workspace;
    ClassWorkspaceState* m_state;
    QList<int> m_shown;
    QList<JsonObject> m_rows;  // the page the table was built from
    int m_rowsVersion = -1;
    bool m_selectionMode = false;
    QStringList m_selectedIds;                // in ticking order
    QHash<QString, QString> m_selectedNames;  // route id → display name, for the dialog
    bool m_declaring = false;
    bool m_narrowBuilt = false;

    RefreshScrollArea* m_scroll;
    QVBoxLayout* m_contentLayout;
    QWidget* m_stats;
    QLabel* m_total;
    QLabel* m_male;
    QLabel* m_female;
    QLabel* m_count;
    QLabel* m_classTotal;
    QToolButton* m_abandonButton;
    QToolButton* m_printButton;
    QToolButton* m_directionButton;
    QToolButton* m_sortButton;
    CustomSearchBar* m_search;
    QComboBox* m_pageSize;
    QWidget* m_chips;
    Chip* m_genderChip;
    Chip* m_matriculeChip;
    Chip* m_sortChip;
    ClassAbandonmentToolbar* m_toolbar;
    QWidget* m_noMatch;
    QWidget* m_noStudents;
    QWidget* m_loading;
    TailwindDataTable* m_table;
    QWidget* m_list;
    QVBoxLayout* m_listLayout;
    QWidget* m_listLoading;
    QGraphicsOpacityEffect* m_listFade;
};
