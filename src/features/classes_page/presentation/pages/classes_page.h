// The classes of the working degree school (home menu 4): page by page as a table on wider windows
// and as cards on mobile widths, with a search and a level and an option filter. Users who may
// manage classes get the add form (bulk creation) and edit or delete a class from its row; a
// class opens its roll calls in place of the list, and back brings the list again as it was.
//
// Every answer is applied only when it belongs to the last load started (typing fast, switching
// filters or pages), and a teacher limited to their own classes sees none when the signed-in user
// cannot be identified.
//
// Children: "classSearch" (its "searchField"), "levelFilter", "optionFilter", the shell's
// quick-shortcut strip under the filters (when the shell gives one), "pageSizeCombo",
// "classesTable", "classCardsColumn", "loadMoreButton", "mobilePagingLine", "classesError",
// "classesRetryButton", "classesEmpty", "classRoomForm", and the roll-call page when a class is open.
#pragma once

#include "features/academic/data/models/level_model.h"
#include "features/academic/data/models/option_model.h"
#include "features/auth/data/models/degree_school_model.h"
#include "features/classes/data/models/class_room_model.h"

#include "core/utils/pagination_meta.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <optional>

class ClassRoomForm;
class CustomSearchBar;
class NestedBackScope;
class RefreshScrollArea;
class TailwindDataTable;

class ClassesPage : public QWidget {
    Q_OBJECT
public:
    explicit ClassesPage(QWidget* parent = nullptr);
    ~ClassesPage() override;

    // The home shell's "Ajouter une classe": opens the add form, or closes it when it is open.
    void toggleAddForm();
    // The page the create action acts on: the last one built that is still alive.
    static ClassesPage* current();
    static void showAddForm();

    QCoro::Task<> loadClassRooms(bool append = false, std::optional<int> page = std::nullopt,
                                 std::optional<int> perPage = std::nullopt);
    QCoro::Task<> loadFiltersContext();
    void editClassRoom(const ClassRoomModel& classRoom);
    QCoro::Task<> deleteClassRoom(ClassRoomModel classRoom);
    void openClassRoom(const ClassRoomModel& classRoom);
    void closeClassRoom();

    // What the page shows, for the tests.
    const QList<ClassRoomModel>& classRooms() const { return m_classes; }
    bool isLoading() const { return m_loading; }
    bool isFormOpen() const { return m_formOpen; }
    ClassRoomForm* form() const { return m_form; }
    // The open class's workspace (or its roll calls when no workspace is registered).
    QWidget* openPage() const;
    TailwindDataTable* table() const { return m_table; }
    QString emptyMessage() const;
    bool mayManage() const { return m_mayManage; }

    // Row labels of the list.
    static QString classListLabel(const ClassRoomModel& classRoom);
    static qint64 enrolledCount(const ClassRoomModel& classRoom);
    // A class's key: its apiUuid, else its routeId.
    static QString keyOf(const ClassRoomModel& classRoom);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> loadPermissions();
    QCoro::Task<std::optional<QString>> degreeSchoolUuidForApi();
    void readDegreeSchool();
    void onDegreeSchoolChanged();
    std::optional<QString> filterLevelRouteId() const;
    std::optional<QString> filterOptionRouteId() const;
    QList<LevelModel> levelsForFilter() const;
    QList<OptionModel> optionsForFilter() const;
    void onFilterLevelChanged(std::optional<qint64> levelId);
    void onFilterOptionChanged(std::optional<qint64> optionId);
    void onSearchChanged(const QString& text);
    void openForm();
    bool handleBack();
    void reloadFirstPage();
    void refresh();
    void refreshFilters();
    void refreshList();
    void refreshTable();
    void refreshCards();
    bool mobile() const;
    void onLayoutMaybeChanged();

    bool m_mayManage = false;
    bool m_mayOpen = true;
    QList<ClassRoomModel> m_classes;
    bool m_loading = false;
    bool m_loadingMore = false;
    std::optional<QString> m_error;
    std::optional<PaginationMeta> m_meta;
    int m_page = 1;
    int m_perPage = 15;
    QString m_search;
    std::optional<qint64> m_filterLevelId;
    std::optional<qint64> m_filterOptionId;
    QList<LevelModel> m_filterLevels;
    QList<OptionModel> m_filterOptions;
    QList<ClassCombinationModel> m_combinations;
    QSet<QString> m_deletingKeys;
    std::optional<ClassRoomModel> m_openClass;
    std::optional<DegreeSchoolModel> m_degreeSchool;
    int m_loadGeneration = 0;
    bool m_formOpen = false;
    bool m_mobileLayout = false;

    QStackedWidget* m_stack;
    RefreshScrollArea* m_scroll;
    ClassRoomForm* m_form;
    CustomSearchBar* m_searchBar;
    QTimer* m_searchDebounce;
    QBoxLayout* m_filterCombos;
    QComboBox* m_levelCombo;
    QComboBox* m_optionCombo;
    QComboBox* m_pageSize;
    QStackedWidget* m_listStates;
    QLabel* m_errorLabel;
    QLabel* m_emptyLabel;
    TailwindDataTable* m_table;
    QWidget* m_cards;
    QVBoxLayout* m_cardsLayout;
    QLabel* m_pagingLine;
    QPushButton* m_loadMore;
    QPointer<QWidget> m_openPage;
    NestedBackScope* m_back;
};
