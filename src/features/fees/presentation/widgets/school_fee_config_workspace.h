// Where one fee type is configured: its tranches (a tab per tranche, with how many classes have
// an amount), the add and edit panels of the tranches, and the amounts of the selected tranche per
// level and option, saved in one request.
//
// Nothing is kept between openings: each one loads the tranches, the degree school's currencies
// and its levels, options and class combinations. In read-only use every write control is left out.
// An answer that arrives for a tranche that is no longer selected is dropped, and saving is off
// while amounts load, so one tranche's amounts are never stored under another.
//
// Children: header "workspaceBackButton", "workspaceTitle", "workspaceSubtitle",
// "workspaceEditButton", "workspaceDeleteButton"; "workspaceLoading", "workspaceError",
// "workspaceRetryButton"; "trancheAddToggle", "tranchesEmptyLabel", "trancheTabs" (badges
// "trancheBadge_<i>"); amounts: "amountsNoSelection", "trancheCardTitle", "trancheCardInfo",
// "trancheEditButton", "trancheDeleteButton", "fillAllButton", "copyButton", "saveAmountsButton",
// "amountsLoading", "amountsNoCombination", "amountsView".
#pragma once

#include "core/forms/edited_record.h"
#include "core/utils/qt_fwd.h"
#include "features/academic/data/models/level_model.h"
#include "features/academic/data/models/option_model.h"
#include "features/academic/data/models/school_year_model.h"
#include "features/auth/data/models/degree_school_model.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/fees/data/models/class_installment_model.h"
#include "features/fees/data/models/fee_type_model.h"
#include "features/fees/data/models/payment_installment_model.h"
#include "features/fees/presentation/utils/fee_class_combinations.h"
#include "features/treasury/data/models/currency_model.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class BusyButtonRing;

class FeeAmountsModel;
class FeeTrancheAddPanel;
class FeeTrancheEditPanel;

class SchoolFeeConfigWorkspace : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        FeeTypeModel feeType;
        std::optional<DegreeSchoolModel> degreeSchool;
        std::optional<SchoolYearModel> schoolYear;
        std::function<void()> onBack;
        std::function<void()> onEdit;    // only for users who may manage fees
        std::function<void()> onDelete;  // likewise
        bool readOnly = false;
    };

    explicit SchoolFeeConfigWorkspace(Inputs inputs, QWidget* parent = nullptr);
    ~SchoolFeeConfigWorkspace() override;

    // New inputs; another fee type (by API id) loads everything again.
    void setInputs(Inputs inputs);

    // The amounts grid over `model`: one line-edit delegate in the amount column that commits on
    // every key.
    static QTableView* createAmountsView(FeeAmountsModel* model, QWidget* parent);
    // A window narrower than 720 logical pixels, or a phone, lays the panels out in one column.
    static bool isCompactWidth(double windowWidth);
    // Start day as sorted: a missing or unreadable one counts as 1 January 2100.
    static QList<PaymentInstallmentModel> sortedByStart(QList<PaymentInstallmentModel> tranches);
    // The record of `records` priced for that level and option (first in the server's order).
    static const ClassInstallmentModel* findExisting(const LevelModel& level, const OptionModel& option,
                                                     const QList<ClassInstallmentModel>& records);

    const QList<PaymentInstallmentModel>& installments() const { return m_installments; }
    const std::optional<PaymentInstallmentModel>& selected() const { return m_selected; }
    const QHash<qint64, int>& configuredCounts() const { return m_configuredCounts; }
    FeeAmountsModel* amountsModel() const { return m_amountsModel; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildHeader();
    void buildBody();
    void refresh();
    void refreshHeader();
    void refreshTabs();
    void refreshAmountsCard();
    bool canWrite() const { return !m_inputs.readOnly; }
    bool isCompactLayout() const;
    QList<FeeClassCombination> combinations() const;
    QHash<QString, double> amountsFor(const QList<ClassInstallmentModel>& records) const;
    int configuredFrom(const QList<ClassInstallmentModel>& records) const;
    bool matchesSelected(const PaymentInstallmentModel& tranche) const;
    QString degreeSchoolApiId() const;

    QCoro::Task<> bootstrap();
    QCoro::Task<> loadInstallments(bool silent);
    QCoro::Task<> loadCurrencies();
    QCoro::Task<> loadStructure();
    QCoro::Task<> ensureStructure();
    QCoro::Task<> selectInstallment(PaymentInstallmentModel tranche, bool silent);
    QCoro::Task<> refreshConfiguredCounts();
    void syncTabs();

    // Amounts.
    QCoro::Task<> promptFillLevel(qint64 levelId, QString levelTitle);
    QCoro::Task<> promptFillAll();
    QCoro::Task<> copyFromOtherInstallment();
    QCoro::Task<> saveAmounts();
    // The lines "N élèves ont déjà payé plus que X" of the classes whose new amount is below what
    // pupils already paid for them (empty when none is).
    QCoro::Task<QStringList> paidAboveNewAmounts(QList<std::pair<ClassInstallmentModel, qint64>> lowered);

    // Tranches.
    QCoro::Task<> openAddPanel();
    void closeAddPanel();
    QCoro::Task<> submitAddDrafts();
    void openInlineEdit(const PaymentInstallmentModel& tranche);
    void closeInlineEdit();
    QCoro::Task<> saveInlineEdit();
    QCoro::Task<> deleteInstallment(PaymentInstallmentModel tranche);

signals:
    // The structure load has ended (with or without success).
    void structureSettled();

private:
    Inputs m_inputs;

    QList<PaymentInstallmentModel> m_installments;
    std::optional<PaymentInstallmentModel> m_selected;
    QList<CurrencyModel> m_currencies;
    QList<LevelModel> m_levels;
    QList<OptionModel> m_options;
    QList<ClassCombinationModel> m_classCombinations;
    QHash<qint64, int> m_configuredCounts;
    // Each tranche's class amounts as the counts just read them: the selection that follows the
    // list's load, or a save's reload, uses them instead of asking the same tranche again (taken
    // once, then asked).
    QHash<qint64, QList<ClassInstallmentModel>> m_justRead;
    // The selected tranche's class amounts as the server keeps them (a lower amount asks first).
    QList<ClassInstallmentModel> m_savedRecords;
    QSet<qint64> m_deletingIds;
    std::optional<QString> m_error;
    bool m_loading = true;
    bool m_loadingAmounts = false;  // the spinner of the amounts
    bool m_amountsPending = false;  // any amounts load of the selected tranche, silent ones too
    bool m_loadingStructure = false;
    bool m_savingAmounts = false;
    bool m_addPanelOpen = false;
    bool m_creating = false;
    int m_bootCounter = 0;
    int m_installmentsCounter = 0;
    int m_amountsCounter = 0;
    int m_countsCounter = 0;
    bool m_syncingTabs = false;

    FeeAmountsModel* m_amountsModel;
    QToolButton* m_back = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QToolButton* m_edit = nullptr;
    QToolButton* m_delete = nullptr;
    QStackedWidget* m_bodyStack = nullptr;
    QLabel* m_errorLabel = nullptr;
    QPushButton* m_addToggle = nullptr;
    FeeTrancheAddPanel* m_addPanel = nullptr;
    FeeTrancheEditPanel* m_editPanel = nullptr;
    EditedRecord m_trancheEdit;  // the tranche in the edit panel, as it was loaded
    QLabel* m_emptyLabel = nullptr;
    QTabBar* m_tabs = nullptr;
    QLabel* m_noSelection = nullptr;
    QWidget* m_card = nullptr;
    QLabel* m_cardTitle = nullptr;
    QLabel* m_cardInfo = nullptr;
    QToolButton* m_cardEdit = nullptr;
    QToolButton* m_cardDelete = nullptr;
    QWidget* m_cardActions = nullptr;
    QPushButton* m_fillAll = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_save = nullptr;
    BusyButtonRing* m_saveRing = nullptr;  // while the amounts are saved
    QWidget* m_amountsLoading = nullptr;
    QLabel* m_noCombination = nullptr;
    QTableView* m_amountsView = nullptr;
};
