// The options a school's degree school organises, one server page at a time, searched by the
// server after a pause in the typing. Users who may manage options pick options of the degree's
// catalogue in an add panel and organise them for the current school year (one request per
// option, in the order ticked), and remove an organised option; any row opens its detail.
//
// The panel offers only options the degree school does not organise yet this school year (all of
// them, not only those on the page shown). A change of working degree school starts again from
// page 1 and closes the panel, which would otherwise save under the other degree school.
//
// Children: "optionsAddPanel" ("addPanelClose", "addPanelSearch", "addPanelDegreeSchool",
// "addPanelSelectedChip", "addPanelError", "addPanelRetry", "addPanelLoading", "addPanelEmpty",
// "addPanelGrid" with "optionTile_<id>", "addPanelSelectedCount", "addPanelCancel",
// "addPanelSave"), "optionsSearch", "pageSizeCombo", "optionsLoading", "optionsError" with
// "optionsRetryButton", "optionsEmpty", "optionsTable" (painted "delete" and "open"),
// "optionsCards" ("organisedMenu_<n>"), "optionDetailContent" while a detail is open.
#pragma once

#include "features/academic/data/models/option_model.h"
#include "features/academic/data/models/school_year_model.h"
#include "features/auth/data/models/degree_school_model.h"
#include "features/schools/data/models/option_degree_school_model.h"

#include "features/academic_pages/presentation/widgets/paged_list_parts.h"

#include "core/utils/pagination_meta.h"
#include "core/utils/qt_fwd.h"
#include "shell/agent_permissions.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

class BusyButtonRing;
class CustomSearchBar;
class DegreeSchoolCubit;
class NestedBackScope;
class TailwindDataTable;

class OptionsPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSearchPauseMs = 300;
    static constexpr int kDefaultPerPage = 15;

    // Without `permissions` the signed-in user's are loaded at start.
    explicit OptionsPage(QWidget* parent = nullptr, std::optional<AgentPermissions> permissions = std::nullopt);
    ~OptionsPage() override;

    // The app bar's button: opens or closes the add panel of the page on screen, for users who
    // may manage options; nothing otherwise.
    static void showAddForm();

    QCoro::Task<> loadDisplayedOptions(std::optional<int> page = std::nullopt,
                                       std::optional<int> perPage = std::nullopt);
    QCoro::Task<> loadOptionsForCurrentDegreeSchool();
    QCoro::Task<> saveOptions();

    const QList<OptionDegreeSchoolModel>& displayedOptions() const { return m_displayed; }
    // The catalogue options the panel offers now (not organised this year, matching its search).
    QList<OptionModel> currentOptions() const;
    bool isLoadingDisplayed() const { return m_loadingDisplayed; }
    bool isLoadingAvailable() const { return m_loadingAvailable; }
    bool isPanelShown() const { return m_panelShown && m_mayManage; }
    bool isSaving() const { return m_saving; }
    bool hasDetail() const { return m_detail.has_value(); }
    int currentPage() const { return m_page; }
    TailwindDataTable* table() const { return m_list.table; }

    // "Title / ABBR" of an option, as the detail names it.
    static QString optionDisplayName(const std::optional<OptionModel>& option);

private:
    void initialize();
    void toggleAddForm();
    void resetPanel();
    void toggleOption(qint64 optionId, bool selected);
    QCoro::Task<> loadCurrentSchoolYear();
    QCoro::Task<> loadOrganisedThisYear(DegreeSchoolModel degreeSchool);
    QCoro::Task<> deleteOptionDegreeSchool(QString routeId);
    void openDetail(const OptionDegreeSchoolModel& organised);
    void closeDetail();
    bool handleBack();
    void buildPanel(QVBoxLayout* column);
    void buildList(QVBoxLayout* column, QWidget* content);
    void refresh();
    void refreshPanel();
    void refreshGrid();
    void placeTiles();
    void refreshList();

    std::optional<AgentPermissions> m_permissionsOverride;
    bool m_mayManage = false;
    std::optional<SchoolYearModel> m_currentSchoolYear;
    std::optional<DegreeSchoolModel> m_degreeSchool;
    QPointer<DegreeSchoolCubit> m_degreeSchools;

    QList<OptionDegreeSchoolModel> m_displayed;
    std::optional<PaginationMeta> m_meta;
    int m_page = 1;
    int m_perPage = kDefaultPerPage;
    QString m_search;
    bool m_loadingDisplayed = false;
    std::optional<QString> m_displayedError;
    int m_listCounter = 0;

    bool m_panelShown = false;
    std::optional<DegreeSchoolModel> m_panelDegreeSchool;
    QList<OptionModel> m_available;
    QSet<QString> m_organisedKeys;  // option keys organised by the panel's degree school this year
    bool m_loadingAvailable = false;
    std::optional<QString> m_availableError;
    QString m_panelSearch;
    QList<qint64> m_selected;  // in the order ticked
    bool m_saving = false;
    int m_panelCounter = 0;

    std::optional<OptionDegreeSchoolModel> m_detail;
    QSet<QString> m_deleting;
    bool m_mobile = false;
    int m_gridColumns = 0;

    QStackedWidget* m_views;
    QWidget* m_detailHost;
    NestedBackScope* m_backScope;
    QFrame* m_panel = nullptr;
    CustomSearchBar* m_panelSearchBar = nullptr;
    QLabel* m_panelDegreeSchoolLabel = nullptr;
    QLabel* m_selectedChip = nullptr;
    QStackedWidget* m_panelBody = nullptr;
    QLabel* m_panelError = nullptr;
    QLabel* m_panelEmpty = nullptr;
    QWidget* m_grid = nullptr;
    QGridLayout* m_gridLayout = nullptr;
    QWidget* m_panelActions = nullptr;
    QLabel* m_selectedCount = nullptr;
    QPushButton* m_panelCancel = nullptr;
    QPushButton* m_panelSave = nullptr;
    BusyButtonRing* m_panelSaveRing = nullptr;  // while the chosen options are saved
    CustomSearchBar* m_searchBar = nullptr;
    QTimer* m_searchPause = nullptr;
    QComboBox* m_pageSize = nullptr;
    PagedListParts::ListStates m_list{};
};
