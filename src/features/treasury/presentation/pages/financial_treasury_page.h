// Menu 31, "Caisse & Finances": the treasury of the working section for one register or account,
// one period and one currency. Tabs: the dashboard, the cash-ins, cash-outs, agent credits and
// transfers (each a searchable list whose rows validate, reject, repay, edit or delete by right),
// the cash flow, and "Paies à confirmer" once payroll has registered it. "Nouveau mouvement
// caisse" shows the movement form in place of the tabs until it is closed.
//
// Loading: the currencies, registers and accounts together, then the dashboard, the lists, the
// agents and the cash flow together (two waves). Only the latest load is applied: a context,
// period, currency or section change while a load runs ends on the new one. An action reloads
// only what it changed and keeps the tab, sub-tab, filters and scroll; a row's buttons are busy
// while its request runs, so a double click sends one request.
//
// Children: "financeLoading", "financeError", "financeRetry", "financeBody" (with the
// "treasuryContextSelector", "financeCurrency", "treasuryPeriodFilterBar", "financeReloading",
// "financeTabs"), the tab views "treasuryDashboardTab", "cashInsTab", "cashOutsTab", "loansTab",
// "transfersTab", "treasuryCashFlowTab" (each built when its tab is first shown),
// "payrollConfirmationsTab"; the movement form "treasuryMovementForm".
#pragma once

#include "features/treasury/data/datasources/currencies_remote_datasource.h"
#include "features/treasury/data/datasources/treasury_remote_datasource.h"
#include "features/treasury/presentation/pages/treasury_movement_form_page.h"
#include "features/treasury/presentation/utils/treasury_context.h"
#include "features/treasury/presentation/utils/treasury_movement_rows.h"

#include "features/auth/data/datasources/user_degree_assignments_remote_datasource.h"

#include "core/utils/qt_fwd.h"
#include "shell/agent_permissions.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>
class QAbstractScrollArea;

#include <optional>

class NestedBackScope;
class TreasuryCashFlowTab;
class TreasuryContextSelector;
class TreasuryDashboardTab;
class TreasuryMovementListFrame;
class TreasuryPeriodFilterBar;
class TreasuryTabStrip;

class FinancialTreasuryPage : public QWidget {
    Q_OBJECT
public:
    enum Tab {
        dashboardTab = 0,
        cashInsTab = 1,
        cashOutsTab = 2,
        loansTab = 3,
        transfersTab = 4,
        cashFlowTab = 5,
        payrollTab = 6
    };
    // What a reload asks for again.
    enum Part {
        dashboardPart = 1,
        cashInsPart = 2,
        cashOutsPart = 4,
        loansPart = 8,
        transfersPart = 16,
        placesPart = 32,  // registers and accounts (their balances)
        cashFlowPart = 64,
        // What every action that moves money changes: the balances of the registers and accounts
        // (the next form's "Solde source" and its bound), the dashboard and the cash flow.
        moneyParts = dashboardPart | placesPart | cashFlowPart,
    };

    // Without `permissions` the signed-in user's are read at start.
    explicit FinancialTreasuryPage(QWidget* parent = nullptr,
                                   std::optional<AgentPermissions> permissions = std::nullopt);
    ~FinancialTreasuryPage() override;

    // The shell's "Nouveau mouvement caisse": the live page's openCreateForm(), when there is one.
    static void openCreateDialog();
    static FinancialTreasuryPage* livePage();

    void openCreateForm();
    void closeForm();
    // `fromPayrollTab`: the confirmations tab asks, having just loaded itself.
    QCoro::Task<> loadAll(bool keepTabs = false, bool fromPayrollTab = false);
    QCoro::Task<> reloadParts(int parts);
    // The parts a tab shows read again (the tab was opened again).
    void rereadTab(int tab);
    // The movement of `row` as the server holds it now (its list and `parts` read again and shown),
    // before an approval or a deletion decided on it; none, with the reason said, when the action
    // stops (gone, handled meanwhile, no longer deletable, or the person went back at a new figure).
    QCoro::Task<std::optional<TreasuryMovementRecord>> recheck(TreasuryMovementRowPtr row, int parts, bool forDelete);
    QCoro::Task<> loadCashFlow(QString sectionUuid, std::optional<QString> currencyUuid);
    void onTreasuryContextChanged(TreasuryContextSelection selection);
    void onPeriodChanged(TreasuryPeriodSelection selection);
    void onCurrencyChosen(const QString& currencyUuid);

    // Row actions, as the rows' menus run them.
    void runRowAction(TreasuryMovementRowPtr row, const QString& action);
    QCoro::Task<> printWithdrawalSlip(CashOutModel cashOut);

    // State, for the shell and tests.
    bool isLoading() const { return m_loading; }
    bool isReloading() const { return m_reloadsRunning > 0; }
    bool isBusy() const { return m_loading || m_reloadsRunning > 0 || !m_busy.isEmpty(); }
    const std::optional<QString>& error() const { return m_error; }
    const TreasuryRoleFlags& flags() const { return m_flags; }
    const std::optional<TreasuryContextSelection>& context() const { return m_context; }
    const TreasuryPeriodSelection& period() const { return m_period; }
    const std::optional<CurrencyModel>& selectedCurrency() const { return m_selectedCurrency; }
    const std::optional<FinancialDashboardModel>& dashboard() const { return m_dashboard; }
    const QList<CashInModel>& cashIns() const { return m_cashIns; }
    const QList<CashOutModel>& cashOuts() const { return m_cashOuts; }
    const QList<LoanModel>& loans() const { return m_loans; }
    const std::optional<TreasuryCashFlowModel>& cashFlow() const { return m_cashFlow; }
    bool isCashFlowLoading() const { return m_cashFlowLoading; }
    // The selected currency's transfers, and those whose currency is not known (marked, never summed).
    const QList<TreasuryTransferModel>& transfers() const { return m_transfers; }
    const QList<JsonObject>& agents() const { return m_agents; }
    int payrollPendingCount() const { return m_payrollPendingCount; }
    // The label of the selected currency (symbol, else code); none when not known.
    std::optional<QString> currencySymbol() const;
    QList<CurrencyLabelEntry> currencyLabels() const;
    std::optional<QString> currencyUuid() const;
    TreasuryMovementFormPage* form() const { return m_form; }
    TreasuryTabStrip* tabs() const { return m_tabs; }
    // Whether the header (register or account, currency, period) and the lists' filters are
    // folded away: they are while the list in view is scrolled down, so that the lists keep the
    // window's height; back at the top of a list, or on another tab, they show again.
    bool headerFolded() const { return m_headerFolded; }
    // A tab's views are built when it is first shown (or asked for here): the page opens on the
    // dashboard without the dozen lists, toolbars and charts of the other tabs.
    TreasuryTabStrip* cashInSubTabs();
    TreasuryTabStrip* cashOutSubTabs();
    TreasuryMovementListFrame* cashInFrame(int subTab);
    TreasuryMovementListFrame* cashOutFrame(int subTab);
    TreasuryMovementListFrame* loanFrame();
    TreasuryMovementListFrame* transferFrame();
    TreasuryDashboardTab* dashboardView() const { return m_dashboardTab; }
    TreasuryCashFlowTab* cashFlowView();
    bool isTabBuilt(int tab) const;

    // Counts and totals of the page.
    int pendingCashInCount() const;
    int pendingCashOutCount() const;
    int pendingLoanCount() const;
    int pendingTransferCount() const;
    int pendingInflowTransferCount() const;
    int pendingOutflowTransferCount() const;
    MoneyCents transferInTotal() const;
    MoneyCents transferOutTotal() const;
    // The approved transfers in the selected currency that flow into (or out of) the selected account or register.
    using TransferDirection = bool (TreasuryTransferModel::*)(const std::optional<QString>&,
                                                              const std::optional<QString>&) const;
    MoneyCents approvedTransferTotal(TransferDirection flowsHere) const;
    int pendingValidationsTotal() const;
    // The tab's title with its count, as the tab bar shows it.
    static std::optional<CurrencyModel> resolveSelectedCurrency(const QList<CurrencyModel>& currencies,
                                                                const std::optional<CurrencyModel>& selected);

private:
    QCoro::Task<> initialize();
    TreasuryRowContext rowContext() const;
    bool transferMatchesSelectedCurrency(const TreasuryTransferModel& transfer) const;
    bool transferCurrencyKnown(const TreasuryTransferModel& transfer) const;
    void watchScrolls();
    void onListScrolled(QAbstractScrollArea* area);
    void setHeaderFolded(bool folded);
    void refoldHeader();
    void setTransfers(QList<TreasuryTransferModel> all);
    // The rows of `parts` changed: the transfers' rows are made at once (the badges count them),
    // the other lists' when their tab is built.
    void rebuildRows(int parts);
    void showRows();
    void ensureTab(int tab);
    void refresh();
    void refreshBadges();
    void refreshCashFlowTab();
    void refreshBusy();
    void showForm(TreasuryMovementFormSession session);
    QWidget* buildCashInsTab();
    QWidget* buildCashOutsTab();
    QWidget* buildLoansTab();
    QWidget* buildTransfersTab();
    QWidget* buildCashFlowTab();
    void ensurePayrollTab();
    TreasuryMovementListFrame* makeFrame(TreasuryListToolbarConfig config, const QString& emptyText, bool loans,
                                         TreasuryListQuery* query, QWidget* parent);

    // One request of a row: busy under `key` while it runs; a success shows `done` and reloads
    // `parts`; a failure shows its French text. Gives whether it succeeded.
    QCoro::Task<bool> runRequest(QString key, std::function<QCoro::Task<>()> request, QString done, int parts);
    // A dialog that sends its own request while open (a refusal is said and keeps what was typed):
    // the row stays busy until it closes; once accepted, `done` is said and `parts` reload.
    QCoro::Task<> runDialog(QString key, QDialog* dialog, QString done, int parts);
    QCoro::Task<> approve(TreasuryMovementRowPtr row);
    QCoro::Task<> reject(TreasuryMovementRowPtr row);
    QCoro::Task<> remove(TreasuryMovementRowPtr row);
    QCoro::Task<> repay(TreasuryMovementRowPtr row);
    void edit(TreasuryMovementRowPtr row);

    std::optional<AgentPermissions> m_permissionsOverride;
    TreasuryRemoteDataSource m_treasury;
    CurrenciesRemoteDataSource m_currenciesDs;
    UserDegreeAssignmentsRemoteDataSource m_agentsDs;
    TreasuryRoleFlags m_flags;

    std::optional<FinancialDashboardModel> m_dashboard;
    QList<CashInModel> m_cashIns;
    QList<CashOutModel> m_cashOuts;
    QList<LoanModel> m_loans;
    QList<CurrencyModel> m_currencies;
    QList<JsonObject> m_agents;
    QList<CashRegisterModel> m_cashRegisters;
    QList<TreasuryAccountModel> m_treasuryAccounts;
    QList<TreasuryTransferModel> m_allTransfers;  // every currency's, as the server listed them
    QList<TreasuryTransferModel> m_transfers;     // those of the selected currency (or of none)
    std::optional<CurrencyModel> m_selectedCurrency;
    TreasuryPeriodSelection m_period;
    std::optional<TreasuryCashFlowModel> m_cashFlow;
    bool m_cashFlowLoading = false;
    std::optional<QString> m_cashFlowError;
    std::optional<TreasuryContextSelection> m_context;
    std::optional<QString> m_contextSectionUuid;
    std::optional<QString> m_loadedSectionUuid;
    int m_payrollPendingCount = 0;
    TreasuryListQuery m_cashInQuery;
    TreasuryListQuery m_cashOutQuery;
    TreasuryListQuery m_loanQuery;
    TreasuryListQuery m_transferQuery;
    bool m_loading = true;
    bool m_hasData = false;
    std::optional<QString> m_error;
    int m_loadCounter = 0;      // a full load makes every earlier answer stale
    int m_partRequest[7] = {};  // per part: a newer reload of it makes an older answer stale
    int m_cashFlowRequest = 0;
    int m_reloadsRunning = 0;
    QSet<QString> m_busy;

    // Rows of the last load, shared by the sub-tabs; a list's rows are made once its tab is built.
    int m_staleEntries = 0;  // parts whose rows are to be made again
    int m_staleTabs = 0;     // tabs (1 << index) whose lists are to be given their rows again
    QList<TreasuryMovementEntry> m_cashInEntries;
    QList<TreasuryMovementEntry> m_inTransferEntries;
    QList<TreasuryMovementEntry> m_cashOutEntries;
    QList<TreasuryMovementEntry> m_outTransferEntries;
    QList<TreasuryMovementEntry> m_loanEntries;
    QList<TreasuryMovementEntry> m_transferEntries;

    QStackedWidget* m_body;
    QLabel* m_errorLabel;
    QWidget* m_ready;
    TreasuryContextSelector* m_contextSelector;
    QWidget* m_currencyBox;
    QWidget* m_placesBox;
    bool m_headerFolded = false;
    QComboBox* m_currencyCombo;
    TreasuryPeriodFilterBar* m_periodBar;
    QProgressBar* m_reloadBar;
    TreasuryTabStrip* m_tabs;
    TreasuryDashboardTab* m_dashboardTab;
    QWidget* m_tabHolders[6] = {};  // the views of tabs 1 to 5, filled when first shown
    QStackedWidget* m_cashInsStack = nullptr;
    TreasuryTabStrip* m_cashInTabs = nullptr;
    QList<TreasuryMovementListFrame*> m_cashInFrames;
    TreasuryTabStrip* m_cashOutTabs = nullptr;
    QList<TreasuryMovementListFrame*> m_cashOutFrames;
    QStackedWidget* m_loansStack = nullptr;
    TreasuryMovementListFrame* m_loanFrame = nullptr;
    TreasuryMovementListFrame* m_transferFrame = nullptr;
    TreasuryCashFlowTab* m_cashFlowTab = nullptr;
    QWidget* m_payrollHolder = nullptr;
    QPointer<QWidget> m_payrollTab;
    QString m_payrollTabSection;
    QWidget* m_formHolder;
    QPointer<TreasuryMovementFormPage> m_form;
    NestedBackScope* m_backScope;
};
