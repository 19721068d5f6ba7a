// The fee types of the working degree school, one page of the server's list at a time: search
// (after a pause in the typing), page size, a school-year filter, and for users who may manage
// fees the add and edit form and deletion. Opening a fee type shows its configuration workspace
// in place of the list. Only the answer to the latest list request is shown.
//
// Children: "feeTypeForm" ("feeTypeFormTitle", "feeTypeFormClose", "feeTypeFormError",
// "feeTypeTitleField", "feeTypeFormCancel", "feeTypeFormSave"), "feeTypesSearch", "pageSizeCombo",
// "yearChip" ("yearChipLabel", "yearChipClose"), "feeTypesLoading", "feeTypesError",
// "feeTypesRetryButton", "feeTypesEmptyLabel", "feeTypesTable" (action cells "feeTypeOpen_<i>",
// "feeTypeEdit_<i>", "feeTypeDelete_<i>", "feeTypeDeleting_<i>"), "feeTypesCards",
// "schoolFeeConfigWorkspace" while a fee type is open.
#pragma once

#include "core/forms/edited_record.h"
#include "features/academic/data/models/school_year_model.h"
#include "features/auth/data/models/degree_school_model.h"
#include "features/fees/data/models/fee_type_model.h"

#include "core/utils/pagination_meta.h"
#include "core/utils/qt_fwd.h"
#include "core/widgets/click_through_guard.h"
#include "shell/agent_permissions.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QSet>
#include <QWidget>

#include <optional>

class BusyButtonRing;

class CustomSearchBar;
class MobilePagingBar;
class NestedBackScope;
class SchoolFeeConfigWorkspace;
class TailwindDataTable;

class SchoolFeesPage : public QWidget {
    Q_OBJECT
public:
    // Without `permissions` the signed-in user's are loaded at start.
    explicit SchoolFeesPage(QWidget* parent = nullptr, std::optional<AgentPermissions> permissions = std::nullopt);
    ~SchoolFeesPage() override;

    // The app bar's add button: opens or closes the form of the page on screen, for users who may
    // manage fees; nothing otherwise.
    static void showAddForm();

    static constexpr int kSearchPauseMs = 350;
    static constexpr int kDefaultPageSize = 15;

    int currentPage() const { return m_page; }
    int pageSize() const { return m_perPage; }
    const QList<FeeTypeModel>& feeTypes() const { return m_feeTypes; }
    bool isLoading() const { return m_loading; }
    SchoolFeeConfigWorkspace* workspace() const { return m_workspace; }

private:
    void buildForm(QVBoxLayout* column);
    void buildFilters(QVBoxLayout* column);
    void buildList(QVBoxLayout* column);
    void refresh();
    void refreshForm();
    void refreshList();
    QWidget* actionsCell(const FeeTypeModel& feeType, int row);
    std::optional<QString> schoolYearQueryId() const;

    QCoro::Task<> initialize();
    QCoro::Task<> loadFilterData();
    QCoro::Task<> loadFeeTypes(std::optional<int> page = std::nullopt, std::optional<int> perPage = std::nullopt);
    void toggleAddForm();
    void editFeeType(const FeeTypeModel& feeType);
    QCoro::Task<> saveFeeType();
    QCoro::Task<> deleteFeeType(FeeTypeModel feeType);
    QCoro::Task<> showFilterDialog();
    void openDetail(const FeeTypeModel& feeType);
    void closeDetail();
    bool handleBack();

    std::optional<AgentPermissions> m_permissionsOverride;
    QList<FeeTypeModel> m_feeTypes;
    bool m_loading = false;
    std::optional<QString> m_listError;
    QString m_search;
    int m_perPage = kDefaultPageSize;
    int m_page = 1;
    std::optional<PaginationMeta> m_meta;
    std::optional<qint64> m_schoolYearFilter;
    std::optional<SchoolYearModel> m_currentSchoolYear;
    std::optional<DegreeSchoolModel> m_degreeSchool;
    bool m_formShown = false;
    bool m_editing = false;
    std::optional<FeeTypeModel> m_edited;
    EditedRecord m_editedRecord;  // the fee type edited, as it was loaded
    bool m_saving = false;
    ClickThroughGuard m_saveClicks;
    std::optional<QString> m_formError;
    std::optional<QString> m_formUuid;  // one per submission of the add form, until it succeeds
    std::optional<FeeTypeModel> m_detail;
    QSet<qint64> m_deleting;
    bool m_mayManage = false;
    int m_loadCounter = 0;
    bool m_mobile = false;

    QStackedWidget* m_views;
    QFrame* m_form = nullptr;
    QLabel* m_formTitle = nullptr;
    QLabel* m_formErrorLabel = nullptr;
    QLineEdit* m_titleField = nullptr;
    QPushButton* m_formCancel = nullptr;
    QPushButton* m_formSave = nullptr;
    BusyButtonRing* m_formSaveRing = nullptr;  // while the fee type is saved
    CustomSearchBar* m_searchBar = nullptr;
    QTimer* m_searchPause = nullptr;
    QComboBox* m_pageSize = nullptr;
    QFrame* m_yearChip = nullptr;
    QLabel* m_yearChipLabel = nullptr;
    QStackedWidget* m_listStack = nullptr;
    QLabel* m_errorLabel = nullptr;
    QLabel* m_emptyLabel = nullptr;
    TailwindDataTable* m_table = nullptr;
    QWidget* m_cards = nullptr;
    QVBoxLayout* m_cardsLayout = nullptr;
    MobilePagingBar* m_cardsPaging = nullptr;
    QWidget* m_workspaceHost = nullptr;
    SchoolFeeConfigWorkspace* m_workspace = nullptr;
    NestedBackScope* m_backScope = nullptr;
};
