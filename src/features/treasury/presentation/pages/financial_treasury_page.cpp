/*
 * Shows the treasury of one school section: it reads registers, accounts, currencies, movements,
 * transfers and cash flow from the server, spreads them over tabs, and carries out the movement
 * form and the row actions. loadAll reads the whole context in two waves, reloadParts reads chosen
 * lists again inside that context, and refresh pushes the state held here into the widgets.
 * Coroutines overlap, so a load counter, a stamp per part and a cash-flow number decide which
 * answers may still be applied. Movement tabs are built when first needed and catch up through
 * stale bits. Row actions mark their row busy, send one request and reload the parts it touched.
 */
#include "features/treasury/presentation/pages/financial_treasury_page.h"

#include "features/treasury/presentation/utils/treasury_agent_utils.h"
#include "features/treasury/presentation/widgets/treasury_cash_flow_tab.h"
#include "features/treasury/presentation/widgets/treasury_context_selector.h"
#include "features/treasury/presentation/widgets/treasury_dashboard_tab.h"
#include "features/treasury/presentation/widgets/treasury_list_toolbar.h"
#include "features/treasury/presentation/widgets/treasury_movement_dialogs.h"
#include "features/treasury/presentation/widgets/treasury_movement_list.h"
#include "features/treasury/presentation/widgets/treasury_period_filter_bar.h"

#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/presentation/utils/degree_school_context_ids.h"

#include "shell/treasury_payroll_hooks.h"

#include "core/network/api_exception.h"
#include "core/forms/edited_record.h"
#include "core/navigation/dialogs.h"
#include "core/navigation/nested_back_scope.h"
#include "core/navigation/snack_bar.h"
#include "core/navigation/write_in_flight.h"
#include "core/network/api_endpoints.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/state/scope.h"
#include "core/theme/app_theme.h"
#include "core/utils/json_parse.h"
#include "core/utils/money_format.h"
#include "core/widgets/list_page_parts.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/row_or_column_layout.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QAbstractScrollArea>
#include <QProgressBar>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The page built last, or null once that page is destroyed, since a QPointer clears itself. The
// static entry points reach the screen through it and must test it each time.
QPointer<FinancialTreasuryPage>& live() {
    static QPointer<FinancialTreasuryPage> page;
    return page;
}

// A task that ends with an empty list. loadAll starts from it for cash-ins and loans, so that an
// account, which asks for neither, goes through the same awaits as a register.
template <typename T>
QCoro::Task<QList<T>> noList() {
    co_return QList<T>();
}

// Outside the coroutines: GCC 12 mishandles the temporaries of ?: inside them.
AgentPermissions permissionsOf(const std::optional<AgentPermissions>& given) {
    // Permissions handed to the constructor win; load() is called only when none were given.
    if (given) return *given;
    return AgentPermissions::load();
}
// No currency and a currency without a uuid for the server both come out as none, so callers have
// one case to test.
std::optional<QString> uuidOf(const std::optional<CurrencyModel>& currency) {
    if (!currency) return std::nullopt;
    return currency->apiUuid();
}
QString remainingText(const TreasuryAmount& remaining, const std::optional<QString>& currency) {
    return TreasuryRead::amountText(remaining, currency);
}

// A part of a reload that was not asked: an empty answer, never applied.
template <typename T>
QCoro::Task<T> notAsked() {
    co_return T();
}

// Position of a part's bit, used as its index in the request stamps: 1 gives 0, and 8 is halved
// three times and gives 3. It expects a single bit; with several set, it returns the position of
// the highest one.
int partIndex(int part) {
    int i = 0;
    while (part > 1) {
        part >>= 1;
        ++i;
    }
    return i;
}

// The French text of a request's failure, none when it succeeded.
QCoro::Task<std::optional<QString>> failureOf(std::function<QCoro::Task<>()> request) {
    // Turns an exception into a value. The language forbids co_await inside a catch handler, so
    // callers that still have work to await after a failure need it as a plain result.
    try {
        co_await request();
    } catch (...) {
        co_return UserFacingError::message(std::current_exception());
    }
    co_return std::nullopt;
}

// A dialog's own request: its failure text, also said on `page`; none once it succeeded.
QCoro::Task<std::optional<QString>> failureSaid(QPointer<QWidget> page, std::function<QCoro::Task<>()> request) {
    const std::optional<QString> failure = co_await failureOf(request);
    // The page can be closed while the request runs, so the bar is shown only if it is still
    // there. The text goes back to the dialog either way.
    if (failure && page) SnackBar::error(page, *failure);
    co_return failure;
}

// A centred message inside a refreshable area, so that a view with nothing to list still carries
// its refresh callback. The fixed space above and the stretch below keep the text in the upper
// part.
QWidget* emptyView(const QString& text, const QString& objectName, std::function<QCoro::Task<>()> refresh,
                   QWidget* parent) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->addSpacing(120);
    QLabel* label = PlainLabel::create(text, body, objectName);
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    column->addStretch(1);
    return new RefreshScrollArea(body, std::move(refresh), 2.5, parent);
}

// Keeps the order of the entries and compares the category letter for letter. The strings listed
// in showRows must therefore match those the row builders set; one that differs gives an empty
// sub-tab.
QList<TreasuryMovementEntry> byCategory(const QList<TreasuryMovementEntry>& entries, const QString& category) {
    QList<TreasuryMovementEntry> out;
    for (const TreasuryMovementEntry& e : entries)
        if (e.category == category) out.append(e);
    return out;
}

// Judges by the status already put in the row entry, not by the record, so the result is as recent
// as the last time the entries were made.
int pendingIn(const QList<TreasuryMovementEntry>& entries) {
    return int(std::count_if(entries.cbegin(), entries.cend(),
                             [](const TreasuryMovementEntry& e) { return e.status == QLatin1String("pending"); }));
}

}  // namespace

FinancialTreasuryPage::FinancialTreasuryPage(QWidget* parent, std::optional<AgentPermissions> permissions)
    : QWidget(parent), m_permissionsOverride(std::move(permissions)) {
    setObjectName(QStringLiteral("financialTreasuryPage"));
    // A page built later takes this place, and the static calls then act on that one.
    live() = this;
    ApiClient client;
    m_treasury = TreasuryRemoteDataSource(client);
    m_currenciesDs = CurrenciesRemoteDataSource(client);
    m_agentsDs = UserDegreeAssignmentsRemoteDataSource(client);

    m_body = ListPageParts::fillWithStack(this);

    // refresh selects this view as index 0 and the failure view added next as index 1. A page
    // inserted before either would make it show the wrong one.
    m_body->addWidget(LoadStatePages::loading(m_body, QStringLiteral("financeLoading")));
    const LoadStatePages::Failed failed =
        LoadStatePages::failed(m_body, QStringLiteral("financeError"), QStringLiteral("financeRetry"),
                               [this] { loadAll(); }, {.retryAlignment = Qt::AlignHCenter});
    // Kept because refresh writes the current error text into the failure view's label.
    m_errorLabel = failed.message;
    m_body->addWidget(failed.widget);

    m_ready = new QWidget(m_body);
    m_ready->setObjectName(QStringLiteral("financeBody"));
    auto* column = new QVBoxLayout(m_ready);
    column->setContentsMargins(12, 8, 12, 0);
    column->setSpacing(6);
    // The register or account and the currency side by side (one under the other on a phone), the
    // period on one line under them: the lists keep most of the window's height.
    m_placesBox = new QWidget(m_ready);
    m_placesBox->setObjectName(QStringLiteral("financePlaces"));
    auto* places = new RowOrColumnLayout(m_placesBox, 8);
    places->setContentsMargins(0, 0, 0, 0);
    m_contextSelector = new TreasuryContextSelector(m_ready);
    m_contextSelector->onChanged = [this](TreasuryContextSelection s) { onTreasuryContextChanged(std::move(s)); };
    places->addWidget(m_contextSelector);
    m_currencyBox = new QWidget(m_ready);
    auto* currencyRow = new QHBoxLayout(m_currencyBox);
    currencyRow->setContentsMargins(0, 0, 0, 0);
    m_currencyCombo = new QComboBox(m_currencyBox);
    m_currencyCombo->setObjectName(QStringLiteral("financeCurrency"));
    // The width hint comes from the eight characters set below and not from the longest entry, so
    // a long currency title does not push the selectors apart.
    m_currencyCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_currencyCombo->setMinimumContentsLength(8);
    // activated is emitted only for a choice made by the user. refresh empties and refills this
    // box, and a signal that also followed such changes would start a new load from each refresh.
    connect(m_currencyCombo, &QComboBox::activated, this,
            [this](int i) { onCurrencyChosen(m_currencyCombo->itemData(i).toString()); });
    currencyRow->addWidget(m_currencyCombo, 1);
    places->addWidget(m_currencyBox);
    column->addWidget(m_placesBox);
    m_periodBar = new TreasuryPeriodFilterBar(m_ready);
    m_periodBar->onChanged = [this](TreasuryPeriodSelection s) { onPeriodChanged(std::move(s)); };
    column->addWidget(m_periodBar);
    m_reloadBar = new QProgressBar(m_ready);
    m_reloadBar->setObjectName(QStringLiteral("financeReloading"));
    // Equal bounds turn the bar into a moving busy indicator, as there is no progress figure to
    // show.
    m_reloadBar->setRange(0, 0);
    m_reloadBar->setTextVisible(false);
    m_reloadBar->setFixedHeight(3);
    m_reloadBar->hide();
    column->addWidget(m_reloadBar);

    m_tabs = new TreasuryTabStrip(true, m_ready);
    m_tabs->setObjectName(QStringLiteral("financeTabs"));
    // Every tab's movements, balances and dashboard follow the money recorded anywhere (a payment,
    // a movement validated by another user, a payroll paid).
    new ChangeFollower(m_tabs,
                       {ApiEndpoints::cashIns(), ApiEndpoints::cashOuts(), ApiEndpoints::loans(),
                        ApiEndpoints::treasuryTransfers(), ApiEndpoints::financialDashboard(ApiPathId("0")),
                        ApiEndpoints::cashRegisters(), ApiEndpoints::treasuryAccounts(), ApiEndpoints::currencies(),
                        ApiEndpoints::payrollConfirmations(), ApiEndpoints::userDegreeAssignments()},
                       [this] { loadAll(true); });
    m_dashboardTab = new TreasuryDashboardTab;
    m_dashboardTab->onRefresh = [this]() -> QCoro::Task<> { co_await loadAll(true); };
    m_tabs->addTab(QStringLiteral("Tableau de bord"), m_dashboardTab);
    const QString labels[] = {QStringLiteral("Entrées"), QStringLiteral("Sorties"), QStringLiteral("Crédits"),
                              QStringLiteral("Transferts"), QStringLiteral("Flux")};
    // These tabs start as empty holders, which ensureTab fills when they are first needed. The
    // labels follow the order of the tab constants: labels[0] belongs to cashInsTab, the next to
    // the constant after it.
    for (int tab = cashInsTab; tab <= cashFlowTab; ++tab) {
        auto* holder = new QWidget;
        auto* holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        m_tabHolders[tab] = holder;
        m_tabs->addTab(labels[tab - cashInsTab], holder);
    }
    // Without a confirmations hook the holder stays null, and ensurePayrollTab and refreshBadges
    // test for that. The tab is added last, so its absence shifts no other index.
    if (TreasuryPayrollHooks::instance().hasConfirmationsTab()) {
        m_payrollHolder = new QWidget;
        m_payrollHolder->setObjectName(QStringLiteral("payrollConfirmationsHolder"));
        auto* holder = new QVBoxLayout(m_payrollHolder);
        holder->setContentsMargins(0, 0, 0, 0);
        m_tabs->addTab(QStringLiteral("Paies à confirmer"), m_payrollHolder);
    }
    column->addWidget(m_tabs, 1);
    m_body->addWidget(m_ready);
    m_tabs->onCurrentChanged = [this](int tab) {
        // Must be read before ensureTab, after which the tab counts as built. A tab built just now
        // shows what the page already holds and is not requested again on this first opening.
        const bool shownBefore = isTabBuilt(tab) || tab == dashboardTab || tab == payrollTab;
        ensureTab(tab);
        // The new tab's list may stand at its top, where no scroll event would come to unfold a
        // header folded from another tab.
        setHeaderFolded(false);
        watchScrolls();
        // What the tab shows may have changed since it was read (a movement validated, a payment
        // taken by another desk): a tab opened again is read again.
        if (shownBefore) rereadTab(tab);
    };
    watchScrolls();

    m_formHolder = new QWidget(m_body);
    auto* formLayout = new QVBoxLayout(m_formHolder);
    formLayout->setContentsMargins(0, 0, 0, 0);
    m_body->addWidget(m_formHolder);

    // Only useful while a form is open: refresh enables or disables it according to m_form.
    // Returning true means the back press has been used here.
    m_backScope = new NestedBackScope(
        this,
        [this] {
            if (!m_form) return false;
            // A save on the wire keeps its form: the back press is taken and nothing happens.
            if (!WriteInFlight::holds(m_form)) closeForm();
            return true;
        },
        false);
    // Has to come after the widgets above are made: refresh writes to the error label, the back
    // scope, the stack and the tabs without testing them.
    refresh();
    // The section holder is found once the page sits in the home page's tree.
    QTimer::singleShot(0, this, [this] { initialize(); });
}

FinancialTreasuryPage::~FinancialTreasuryPage() = default;

// Null when no page exists, so the caller has to test it.
FinancialTreasuryPage* FinancialTreasuryPage::livePage() { return live().data(); }

// Does nothing without a page on screen or without the right to manage. The flags are filled in
// initialize, so a call made earlier is judged on their initial value.
void FinancialTreasuryPage::openCreateDialog() {
    if (FinancialTreasuryPage* page = live(); page && page->m_flags.canManage) page->openCreateForm();
}

// Runs once, on the first turn of the event loop after construction. The rights are read only
// here, so a change in them is not seen until a page is built again.
QCoro::Task<> FinancialTreasuryPage::initialize() {
    QPointer self(this);
    const AgentPermissions permissions = permissionsOf(m_permissionsOverride);
    // Set before the first load because that load builds rows, and the row builders take these
    // flags through rowContext.
    m_flags = TreasuryRoleFlags::from(permissions);
    // A change of section starts a full load without keepTabs, so the former section's figures
    // leave the screen. Without a cubit in scope the page simply has no such trigger.
    if (auto* degreeSchools = Scope::of<DegreeSchoolCubit>(this))
        connect(degreeSchools, &DegreeSchoolCubit::changed, this, [this] { loadAll(); });
    co_await loadAll();
}

// ---- loads ------------------------------------------------------------------------------------

QCoro::Task<> FinancialTreasuryPage::loadAll(bool keepTabs, bool fromPayrollTab) {
    QPointer self(this);
    // Each call takes a new number and compares it after its waits. If load 4 is waiting when a
    // change of period starts load 5, the answers of 4 find 5 in the counter and are dropped.
    // Partial reloads compare with it too, so a full load also cancels those.
    const int load = ++m_loadCounter;
    const QPointer<QWidget> context(this);
    const std::optional<QString> uuid = co_await DegreeSchoolContextIds::degreeSchoolUuidFromContext(context);
    if (!self || load != m_loadCounter) co_return;
    // No request can be made without a section. The loading flag is cleared here because no later
    // step of this call will do it, and the view would otherwise stay on the loading page.
    if (!uuid || uuid->isEmpty()) {
        m_loading = false;
        m_error = QStringLiteral("Section non résolue (UUID requis).");
        refresh();
        co_return;
    }
    const QString section = *uuid;
    // A reload of what is shown keeps the tabs on screen; a new section, context or period shows
    // the loading view.
    const bool keep = keepTabs && m_hasData && m_loadedSectionUuid == section;
    // keepTabs alone is not enough. Before the first successful load, or when the section found
    // differs from the one loaded, there is nothing fitting to keep on screen.
    m_loading = !keep;
    // A kept reload counts as running until this coroutine ends, whichever way it ends.
    struct RunningReload {
        QPointer<FinancialTreasuryPage> page;
        bool on;
        // Runs at each co_return and at the normal end, so no exit path can forget to count down.
        // It also sets the bar itself, because the final refresh() comes before this destructor
        // and still counts this reload as running.
        ~RunningReload() {
            // on is false for a load behind the loading view, which was never counted. The page
            // pointer is empty when the page closed during a wait, and there is then no counter
            // left to correct.
            if (!on || !page) return;
            --page->m_reloadsRunning;
            page->m_reloadBar->setVisible(page->m_reloadsRunning > 0);
        }
    };
    // A count and not a flag, since kept reloads and partial ones overlap: with two running, the
    // first to end leaves 1 and the bar stays until the second ends.
    if (keep) ++m_reloadsRunning;
    const RunningReload running{self, keep};
    m_error.reset();
    refresh();
    // The confirmations tab loads itself when built (and gives the badge its count); one already
    // built for this section loads again, unless it asked for this reload.
    if (m_payrollTab && m_payrollTabSection == section && !fromPayrollTab)
        if (const auto reload = TreasuryPayrollHooks::instance().reloadConfirmationsTab) reload(m_payrollTab);

    // The state read below is applied only after its wave of answers is complete, so an exception
    // in between leaves the movement lists as they were.
    try {
        // The stored register or account is read once when the section changes. Later loads of the
        // same section keep m_context, so a choice just made by the user is not replaced by the
        // stored one.
        if (m_contextSectionUuid != section) {
            m_context = TreasuryContextStorage::load(section);
            m_contextSectionUuid = section;
        }
        // Currencies, registers and accounts need nothing of one another: one wave.
        const TreasuryRemoteDataSource treasury = m_treasury;
        // Local copies of the sources live in the coroutine frame. The requests can then finish
        // even if the page, and its members with it, is destroyed while they run.
        const CurrenciesRemoteDataSource currenciesDs = m_currenciesDs;
        const UserDegreeAssignmentsRemoteDataSource agentsDs = m_agentsDs;
        // A QCoro task starts when it is created, so the three requests are under way before the
        // first await. The awaits only collect the answers, and the wait is about that of the
        // slowest one.
        auto currenciesTask = currenciesDs.getCurrencies(section);
        auto registersTask = treasury.getCashRegisters(section);
        auto accountsTask = treasury.getTreasuryAccounts(section);
        // The confirmations tab asks the payroll count as it is built: built now, its badge
        // loads beside the page's lists rather than after them.
        ensurePayrollTab();
        QList<CurrencyModel> currencies = co_await std::move(currenciesTask);
        QList<CashRegisterModel> registers = co_await std::move(registersTask);
        QList<TreasuryAccountModel> accounts = co_await std::move(accountsTask);
        if (!self || load != m_loadCounter) co_return;

        // Held in a local until the second wave is in: the requests below use it, but the page
        // keeps its former selection if one of them fails.
        const std::optional<CurrencyModel> currency = resolveSelectedCurrency(currencies, m_selectedCurrency);
        const std::optional<QString> currencyId = uuidOf(currency);
        const auto range = m_period.listDateRange();
        const std::optional<QString> from = range.first;
        const std::optional<QString> to = range.second;
        const std::optional<TreasuryContextSelection> resolved =
            TreasuryContextSelection::resolve(m_context, registers, accounts);
        // Neither a register nor an account can be shown. What was read is still stored, and the
        // page goes to the error view with the text below instead of asking for movements of no
        // place.
        if (!resolved) {
            m_cashRegisters = std::move(registers);
            m_treasuryAccounts = std::move(accounts);
            m_currencies = std::move(currencies);
            m_selectedCurrency = currency;
            m_loading = false;
            m_error = QStringLiteral(
                "Aucune caisse configurée. Créez la caisse principale dans « Config. caisses & comptes ».");
            refresh();
            co_return;
        }
        // Written back only when the choice differs from the one held, or none was held, so an
        // ordinary reload does not touch the disk.
        const bool store = !m_context || !m_context->sameContext(*resolved);
        if (store) m_context = resolved;
        const std::optional<QString> registerId = resolved->cashRegisterId();
        const std::optional<QString> accountId = resolved->treasuryAccountId();
        const bool account = resolved->isAccount();

        // Everything else, and the cash flow beside it, in the second wave.
        if (account) {
            // An account has no cash flow here. Clearing the value, the loading flag and the error
            // removes what the former register left.
            m_cashFlow.reset();
            m_cashFlowLoading = false;
            m_cashFlowError.reset();
            // A cash-flow request still running for the former register finds another number when
            // it returns, and its answer is dropped.
            ++m_cashFlowRequest;
        } else {
            // Started and not awaited: it has its own number, loading flag and error. A slow or
            // failed cash flow therefore neither delays nor fails the other lists.
            loadCashFlow(section, currencyId);
        }
        // Every total and list follows the period chosen: the dashboard's totals and the transfers too.
        auto dashboardTask = treasury.getFinancialDashboard(section, registerId, currencyId, accountId, from, to);
        // No ?: nor optional around a task: GCC 12 destroys such a task (and its answer) twice.
        QCoro::Task<QList<CashInModel>> cashInsTask = noList<CashInModel>();
        // Replaces the empty task only for a register. With an account the list stays empty, and
        // the cash-ins tab shows its explanatory page instead.
        if (!account) cashInsTask = treasury.getCashInsByDegreeSchool(section, registerId, currencyId, from, to);
        auto cashOutsTask = treasury.getCashOutsByDegreeSchool(section, registerId, currencyId, from, to, accountId);
        QCoro::Task<QList<LoanModel>> loansTask = noList<LoanModel>();
        // Loans are asked by section, currency and period, with no register. Changing from one
        // register to another asks the same loans again.
        if (!account) loansTask = treasury.getLoansByDegreeSchool(section, currencyId, from, to);
        const QString relations = QStringLiteral("user,user.person,role");
        auto agentsTask = agentsDs.getUserDegreeAssignmentsByDegreeSchool(section, relations);
        auto transfersTask = treasury.getTreasuryTransfers(section, registerId, accountId, from, to);
        // Written while the answers are on their way (each key is written to disk).
        if (store) TreasuryContextStorage::save(section, *resolved);
        // Awaited one after the other although they run together. The first failure jumps to the
        // handler below and the answers already received are discarded with their locals.
        FinancialDashboardModel dashboard = co_await std::move(dashboardTask);
        QList<CashInModel> cashIns = co_await std::move(cashInsTask);
        QList<CashOutModel> cashOuts = co_await std::move(cashOutsTask);
        QList<LoanModel> loans = co_await std::move(loansTask);
        QList<JsonObject> agents = co_await std::move(agentsTask);
        QList<TreasuryTransferModel> transfers = co_await std::move(transfersTask);
        // Tested once after the last await: from here to the end nothing waits, so another load
        // cannot slip in between the assignments.
        if (!self || load != m_loadCounter) co_return;

        // The currencies and the selected one are stored before setTransfers is called, because it
        // filters the transfers by both.
        m_currencies = std::move(currencies);
        m_selectedCurrency = currency;
        m_cashRegisters = std::move(registers);
        m_treasuryAccounts = std::move(accounts);
        m_context = resolved;
        m_dashboard = std::move(dashboard);
        m_cashIns = std::move(cashIns);
        m_cashOuts = std::move(cashOuts);
        m_loans = std::move(loans);
        // The agents are read by full loads only. Partial reloads leave this list as it is, and
        // the movement form is given it when it opens.
        m_agents = TreasuryAgentUtils::deduplicateAgentAssignments(agents);
        setTransfers(std::move(transfers));
        m_loadedSectionUuid = section;
        // From now on partial reloads are accepted, and a later keepTabs load of this section may
        // leave the tabs on screen.
        m_hasData = true;
        m_loading = false;
        // Every part is fresh: older partial reloads are stale.
        for (int& r : m_partRequest) ++r;
        // Must run before the refresh at the end: the cash-in and cash-out badges count the
        // transfer entries that are made here.
        rebuildRows(cashInsPart | cashOutsPart | loansPart | transfersPart);
    } catch (...) {
        // The failure of a load that has been replaced is not shown; the newer load answers for
        // the page.
        if (!self || load != m_loadCounter) co_return;
        // A failed reload puts the error view in front even when the tabs had been kept. Its retry
        // button starts a full load.
        m_error = UserFacingError::message(std::current_exception());
        m_loading = false;
    }
    refresh();
}

// Reads the asked parts again for the section, place, currency and period now in force. It does
// nothing before a first successful load. A failure shows a bar and leaves the lists on screen,
// unlike loadAll.
QCoro::Task<> FinancialTreasuryPage::reloadParts(int parts) {
    QPointer self(this);
    if (!m_hasData || !m_loadedSectionUuid || !m_context) co_return;
    const int load = m_loadCounter;
    // Entries are written only for the parts asked. current() may therefore be called only for an
    // asked part, and take() below tests that first.
    int stamp[7];
    // Walks the seven bits 1, 2, 4 up to 64 beside the indices 0 to 6. Two reloads of the same
    // part may get stamps 3 and 4; the answer of the first then finds 4 and is ignored, while the
    // other parts it asked still count.
    for (int p = 1, i = 0; i < 7; p <<= 1, ++i)
        if (parts & p) stamp[i] = ++m_partRequest[i];
    // An answer counts only if the page lives, no full load has started since, and no later
    // request was made for that same part.
    const auto current = [&](int part) {
        return self && load == m_loadCounter && stamp[partIndex(part)] == m_partRequest[partIndex(part)];
    };
    // The section of the lists on screen is used as it is, without asking the context again. A
    // partial reload never moves the page to another section.
    const QString section = *m_loadedSectionUuid;
    const bool account = m_context->isAccount();
    const std::optional<QString> registerId = m_context->cashRegisterId();
    const std::optional<QString> accountId = m_context->treasuryAccountId();
    const std::optional<QString> currencyId = currencyUuid();
    const auto range = m_period.listDateRange();
    const std::optional<QString> from = range.first;
    const std::optional<QString> to = range.second;
    const TreasuryRemoteDataSource treasury = m_treasury;
    // The cash flow goes its own way, with its own number and error, and is not among the answers
    // awaited below.
    if ((parts & cashFlowPart) && !account) loadCashFlow(section, currencyId);
    ++m_reloadsRunning;
    refresh();

    // Every asked part at once: the context is known, nothing waits for another answer. Each
    // task is made, and awaited, whether asked or not (an empty answer for a part not asked), so
    // the awaits stand at one scope; no ?: nor optional around a task (GCC 12 destroys those twice).
    QCoro::Task<FinancialDashboardModel> dashboardTask = notAsked<FinancialDashboardModel>();
    if (parts & dashboardPart)
        dashboardTask = treasury.getFinancialDashboard(section, registerId, currencyId, accountId, from, to);
    QCoro::Task<QList<CashInModel>> cashInsTask = notAsked<QList<CashInModel>>();
    // With an account no cash-in request is sent even when the part was asked. The task stays
    // empty, and take() is told so through its second argument.
    if ((parts & cashInsPart) && !account)
        cashInsTask = treasury.getCashInsByDegreeSchool(section, registerId, currencyId, from, to);
    QCoro::Task<QList<CashOutModel>> cashOutsTask = notAsked<QList<CashOutModel>>();
    if (parts & cashOutsPart)
        cashOutsTask = treasury.getCashOutsByDegreeSchool(section, registerId, currencyId, from, to, accountId);
    QCoro::Task<QList<LoanModel>> loansTask = notAsked<QList<LoanModel>>();
    if ((parts & loansPart) && !account) loansTask = treasury.getLoansByDegreeSchool(section, currencyId, from, to);
    QCoro::Task<QList<TreasuryTransferModel>> transfersTask = notAsked<QList<TreasuryTransferModel>>();
    if (parts & transfersPart)
        transfersTask = treasury.getTreasuryTransfers(section, registerId, accountId, from, to);
    QCoro::Task<QList<CashRegisterModel>> registersTask = notAsked<QList<CashRegisterModel>>();
    QCoro::Task<QList<TreasuryAccountModel>> accountsTask = notAsked<QList<TreasuryAccountModel>>();
    if (parts & placesPart) {
        registersTask = treasury.getCashRegisters(section);
        accountsTask = treasury.getTreasuryAccounts(section);
    }
    std::optional<QString> failure;
    int changed = 0;
    // One failure gives up the whole batch: answers received before it stay in locals and are not
    // applied, so the lists changed by one action move together.
    try {
        // Plain results: an optional made by co_await is destroyed twice by GCC 12.
        FinancialDashboardModel newDashboard = co_await std::move(dashboardTask);
        QList<CashInModel> newCashIns = co_await std::move(cashInsTask);
        QList<CashOutModel> newCashOuts = co_await std::move(cashOutsTask);
        QList<LoanModel> newLoans = co_await std::move(loansTask);
        QList<TreasuryTransferModel> newTransfers = co_await std::move(transfersTask);
        QList<CashRegisterModel> newRegisters = co_await std::move(registersTask);
        QList<TreasuryAccountModel> newAccounts = co_await std::move(accountsTask);
        if (!self) co_return;
        // An answer is taken if its request was really sent, its part was asked and it is still
        // the latest. Without the first test, the empty result of a request not made would be
        // stored as data.
        const auto take = [&](int part, bool sent) { return sent && (parts & part) && current(part); };
        // The dashboard does not go into changed because it has no rows to build; the refresh
        // below hands its figures over.
        if (take(dashboardPart, true)) m_dashboard = std::move(newDashboard);
        if (take(cashInsPart, !account)) {
            m_cashIns = std::move(newCashIns);
            changed |= cashInsPart;
        }
        if (take(cashOutsPart, true)) {
            m_cashOuts = std::move(newCashOuts);
            changed |= cashOutsPart;
        }
        if (take(loansPart, !account)) {
            m_loans = std::move(newLoans);
            changed |= loansPart;
        }
        if (take(transfersPart, true)) {
            setTransfers(std::move(newTransfers));
            changed |= transfersPart;
        }
        if (take(placesPart, true)) {
            m_cashRegisters = std::move(newRegisters);
            m_treasuryAccounts = std::move(newAccounts);
        }
    } catch (...) {
        failure = UserFacingError::message(std::current_exception());
    }
    if (!self) co_return;
    // Said only while this reload's full load is still the current one; after a newer load the
    // failure concerns lists no longer shown.
    if (failure && load == m_loadCounter) SnackBar::error(this, *failure);
    if (!self) co_return;
    // Matches the increment before the requests. The exits in between are taken only when the page
    // is gone, and its counter with it.
    --m_reloadsRunning;
    // After a failure changed is 0, so no list is marked to be rebuilt. The refresh that follows
    // is needed in any case to update the busy bar.
    if (load == m_loadCounter) rebuildRows(changed);
    refresh();
}

// Callers start this and go on. Its number is separate from the load counter because full loads,
// partial reloads and the tab's retry all start it.
QCoro::Task<> FinancialTreasuryPage::loadCashFlow(QString sectionUuid, std::optional<QString> currencyId) {
    // The request needs a currency. Without one nothing is sent, and neither the number nor the
    // flow held is changed.
    if (!currencyId || currencyId->isEmpty()) co_return;
    QPointer self(this);
    const int request = ++m_cashFlowRequest;
    m_cashFlowLoading = true;
    m_cashFlowError.reset();
    refreshCashFlowTab();
    // The same window as the lists, whatever the granularity: the flow never covers another period.
    const auto range = m_period.listDateRange();
    const std::optional<QString> from = range.first;
    const std::optional<QString> to = range.second;
    const QString granularity = TreasuryPeriodSelection::apiValue(m_period.granularity);
    const TreasuryRemoteDataSource treasury = m_treasury;
    const QString currency = *currencyId;
    try {
        TreasuryCashFlowModel flow = co_await treasury.getCashFlow(currency, from, to, sectionUuid, granularity);
        // A replaced request leaves at once and does not clear the loading flag, which now belongs
        // to the newer request. The handler below keeps the same rule.
        if (!self || request != m_cashFlowRequest) co_return;
        m_cashFlow = std::move(flow);
    } catch (...) {
        if (!self || request != m_cashFlowRequest) co_return;
        m_cashFlowError = UserFacingError::message(std::current_exception());
    }
    m_cashFlowLoading = false;
    refreshCashFlowTab();
}

// ---- changes ----------------------------------------------------------------------------------

void FinancialTreasuryPage::onTreasuryContextChanged(TreasuryContextSelection selection) {
    m_context = selection;
    // The choice is stored under the section whose context was last read, or else the one loaded.
    // With neither, it is kept in memory only.
    const QString section = m_contextSectionUuid.value_or(m_loadedSectionUuid.value_or(QString()));
    if (!section.isEmpty()) TreasuryContextStorage::save(section, selection);
    loadAll();
}

void FinancialTreasuryPage::onPeriodChanged(TreasuryPeriodSelection selection) {
    m_period = selection;
    m_periodBar->setSelection(m_period);
    loadAll();
}

// The uuid comes from the box's item data. If no currency matches, the selection stays as it was
// and the reload still takes place.
void FinancialTreasuryPage::onCurrencyChosen(const QString& uuid) {
    for (const CurrencyModel& c : m_currencies)
        if (c.apiUuid() == uuid) {
            m_selectedCurrency = c;
            break;
        }
    loadAll();
}

// Keeps the user's choice across reloads and returns the copy from the new list, so a changed
// symbol or title is picked up. With B chosen, the list A, B gives B; once B is gone, the list A,
// C gives A. An empty list gives none.
std::optional<CurrencyModel> FinancialTreasuryPage::resolveSelectedCurrency(
    const QList<CurrencyModel>& currencies, const std::optional<CurrencyModel>& selected) {
    if (currencies.isEmpty()) return std::nullopt;
    if (selected)
        for (const CurrencyModel& c : currencies)
            if (c.uuid == selected->uuid) return c;
    return currencies.first();
}

std::optional<QString> FinancialTreasuryPage::currencyUuid() const {
    if (!m_selectedCurrency) return std::nullopt;
    return m_selectedCurrency->apiUuid();
}

// The selected currency decides; the dashboard's own symbol serves only when none is selected.
// With neither, amounts are given no symbol.
std::optional<QString> FinancialTreasuryPage::currencySymbol() const {
    if (m_selectedCurrency) return MoneyFormat::currencyLabel(m_selectedCurrency->symbol, m_selectedCurrency->code);
    if (m_dashboard) return MoneyFormat::currencyLabel(m_dashboard->currencySymbol());
    return std::nullopt;
}

// Currencies without a uuid or without a printable label are left out. This list also decides
// whether a transfer's currency counts as known, so leaving one out changes how its transfers are
// treated.
QList<CurrencyLabelEntry> FinancialTreasuryPage::currencyLabels() const {
    QList<CurrencyLabelEntry> out;
    for (const CurrencyModel& c : m_currencies)
        if (const std::optional<QString> uuid = c.apiUuid())
            if (const std::optional<QString> label = MoneyFormat::currencyLabel(c.symbol, c.code))
                out.append({*uuid, *label});
    return out;
}

// ---- counts -----------------------------------------------------------------------------------

TreasuryRowContext FinancialTreasuryPage::rowContext() const {
    // Built anew for each use from the current rights, place and currency. At most one of
    // accountId and registerId is set; both stay unset without a place or when its id is empty.
    TreasuryRowContext ctx;
    ctx.flags = m_flags;
    if (m_context && !m_context->id.isEmpty()) {
        if (m_context->isAccount())
            ctx.accountId = m_context->id;
        else
            ctx.registerId = m_context->id;
    }
    ctx.currencyLabel = currencySymbol();
    ctx.currencies = currencyLabels();
    return ctx;
}

// Counts entries, not records: the number is right only after rebuildRows has sorted the transfers
// by direction.
int FinancialTreasuryPage::pendingInflowTransferCount() const { return pendingIn(m_inTransferEntries); }
int FinancialTreasuryPage::pendingOutflowTransferCount() const { return pendingIn(m_outTransferEntries); }

// Student payments are left out even when pending, and transfers coming in are added. Two pending
// ordinary entries, one pending student payment and one pending incoming transfer give 3.
int FinancialTreasuryPage::pendingCashInCount() const {
    const int own = int(std::count_if(m_cashIns.cbegin(), m_cashIns.cend(),
                                      [](const CashInModel& c) { return c.isPending() && !c.isStudentPayment(); }));
    return own + pendingInflowTransferCount();
}

// Pending withdrawals of the place shown plus pending transfers leaving it. Such a transfer also
// counts in the transfers tab's badge.
int FinancialTreasuryPage::pendingCashOutCount() const {
    const int own =
        int(std::count_if(m_cashOuts.cbegin(), m_cashOuts.cend(), [](const CashOutModel& c) { return c.isPending(); }));
    return own + pendingOutflowTransferCount();
}

int FinancialTreasuryPage::pendingLoanCount() const {
    return int(std::count_if(m_loans.cbegin(), m_loans.cend(), [](const LoanModel& l) { return l.isPending(); }));
}

// Counts the filtered list, so pending transfers of another known currency are not included.
int FinancialTreasuryPage::pendingTransferCount() const {
    return int(std::count_if(m_transfers.cbegin(), m_transfers.cend(),
                             [](const TreasuryTransferModel& t) { return t.isPending(); }));
}

// The server's summary covers cash-ins, cash-outs and loans, and the transfers are counted here
// and added once. A summary of 2, 1 and 0 with three pending transfers gives 6. Before a dashboard
// is held, only the transfers count.
int FinancialTreasuryPage::pendingValidationsTotal() const {
    if (!m_dashboard) return pendingTransferCount();
    const PendingValidationsSummary& p = m_dashboard->pendingValidations;
    return int(p.cashIns + p.cashOuts + p.loans) + pendingTransferCount();
}

// With no currency selected nothing is filtered out.
bool FinancialTreasuryPage::transferMatchesSelectedCurrency(const TreasuryTransferModel& t) const {
    const std::optional<QString> wanted = currencyUuid();
    if (!wanted || wanted->isEmpty()) return true;
    // A transfer whose currency is not known (none, or one removed since) is shown under every
    // currency, marked, and added to none of them.
    if (!transferCurrencyKnown(t)) return true;
    const std::optional<QString> own = t.currencyUuid();
    return own && *own == *wanted;
}

bool FinancialTreasuryPage::transferCurrencyKnown(const TreasuryTransferModel& t) const {
    return t.currencyLabelAmong(currencyLabels()).has_value();
}

void FinancialTreasuryPage::setTransfers(QList<TreasuryTransferModel> all) {
    // The server lists every currency's transfers: the page lists, counts and sums those of the
    // selected currency only, so that no total adds two currencies.
    m_allTransfers = std::move(all);
    // The complete list stays in m_allTransfers for the movement form; this one is rebuilt from
    // nothing and depends on the currencies and the selection being set beforehand.
    m_transfers.clear();
    for (const TreasuryTransferModel& t : std::as_const(m_allTransfers))
        if (transferMatchesSelectedCurrency(t)) m_transfers.append(t);
}

MoneyCents FinancialTreasuryPage::transferInTotal() const {
    return approvedTransferTotal(&TreasuryTransferModel::isInflowFor);
}

MoneyCents FinancialTreasuryPage::transferOutTotal() const {
    return approvedTransferTotal(&TreasuryTransferModel::isOutflowFor);
}

// The direction is passed as a pointer to a member function, so both totals share one loop and the
// same conditions. With 100 approved coming in, 50 pending coming in and 30 approved going out,
// the totals are 100 in and 30 out.
MoneyCents FinancialTreasuryPage::approvedTransferTotal(TransferDirection flowsHere) const {
    const TreasuryRowContext ctx = rowContext();
    MoneyCents sum;
    // Being listed is not enough to be added: the label must equal the selected one. A transfer of
    // unknown currency has no label, so while a currency label is shown it adds nothing.
    for (const TreasuryTransferModel& t : m_transfers)
        if (t.isApproved() && (t.*flowsHere)(ctx.accountId, ctx.registerId) && t.amount &&
            t.currencyLabelAmong(ctx.currencies) == ctx.currencyLabel)
            sum += *t.amount;
    return sum;
}

// ---- tabs -------------------------------------------------------------------------------------

TreasuryMovementListFrame* FinancialTreasuryPage::makeFrame(TreasuryListToolbarConfig config, const QString& emptyText,
                                                            bool loans, TreasuryListQuery* query, QWidget* parent) {
    // Wires a list frame to the page. query must point to one of the four query members, because
    // its address is what tells later which tab the frame belongs to.
    auto* frame = new TreasuryMovementListFrame(std::move(config), emptyText, loans, parent);
    frame->onRefresh = [this]() -> QCoro::Task<> { co_await loadAll(true); };
    frame->onAction = [this](TreasuryMovementRowPtr row, QString action) { runRowAction(std::move(row), action); };
    // Only withdrawals have a slip; for a row of another kind the request to print is ignored.
    frame->onPrint = [this](TreasuryMovementRowPtr row) {
        if (const auto* out = std::get_if<CashOutModel>(&row->record)) printWithdrawalSlip(*out);
    };
    // One query for every sub-tab of a tab: each frame of the tab takes the new one.
    frame->onQueryChanged = [this, query](TreasuryListQuery q) {
        *query = q;
        // The frames are looked up when the query changes and not when the frame is made, since at
        // that moment its sibling sub-tabs may not exist yet. An address that matches none of the
        // first three is taken as the transfers' query.
        const QList<TreasuryMovementListFrame*> frames = query == &m_cashInQuery    ? m_cashInFrames
                                                         : query == &m_cashOutQuery ? m_cashOutFrames
                                                         : query == &m_loanQuery
                                                             ? QList<TreasuryMovementListFrame*>{m_loanFrame}
                                                             : QList<TreasuryMovementListFrame*>{m_transferFrame};
        for (TreasuryMovementListFrame* f : frames)
            if (f) f->setQuery(q);
    };
    // A new frame starts from the tab's current query, which brings it in line with the sub-tabs
    // made before it.
    frame->setQuery(*query);
    return frame;
}

void FinancialTreasuryPage::rereadTab(int tab) {
    if (!m_hasData) return;
    // The confirmations tab reads its own data through its hook, so none of the page's parts is
    // asked for it.
    if (tab == payrollTab) {
        if (const auto reload = TreasuryPayrollHooks::instance().reloadConfirmationsTab; reload && m_payrollTab)
            reload(m_payrollTab);
        return;
    }
    // The dashboard is read whichever of these tabs is opened, because the balances and the
    // pending counts go with each list.
    int parts = dashboardPart;
    if (tab == cashInsTab) parts |= cashInsPart;
    if (tab == cashOutsTab) parts |= cashOutsPart;
    if (tab == loansTab) parts |= loansPart;
    if (tab == transfersTab) parts |= transfersPart;
    if (tab == cashFlowTab) parts |= cashFlowPart;
    if (tab == dashboardTab) parts |= placesPart | cashFlowPart;
    // Nothing waits for this reload. The connection takes over the task with the page as its
    // context, and the empty callback is there because nothing is left to do at the end.
    QCoro::connect(reloadParts(parts), this, [] {});
}

// The widget pointers serve as the record of what is built; they are set in the build functions.
bool FinancialTreasuryPage::isTabBuilt(int tab) const {
    switch (tab) {
        case cashInsTab:
            return m_cashInsStack;
        case cashOutsTab:
            return m_cashOutTabs;
        case loansTab:
            return m_loansStack;
        case transfersTab:
            return m_transferFrame;
        case cashFlowTab:
            return m_cashFlowTab;
        // The dashboard is made in the constructor and the confirmations by ensurePayrollTab.
        // Answering true here keeps ensureTab away from both.
        default:
            return true;
    }
}

// Builds a movement or cash-flow tab once and brings it up to date with what the page holds.
// Further calls return at once, so callers need not know whether the tab was opened before.
void FinancialTreasuryPage::ensureTab(int tab) {
    if (tab < cashInsTab || tab > cashFlowTab || isTabBuilt(tab)) return;
    QWidget* view = nullptr;
    switch (tab) {
        case cashInsTab:
            view = buildCashInsTab();
            break;
        case cashOutsTab:
            view = buildCashOutsTab();
            break;
        case loansTab:
            view = buildLoansTab();
            break;
        case transfersTab:
            view = buildTransfersTab();
            break;
        default:
            view = buildCashFlowTab();
            break;
    }
    m_tabHolders[tab]->layout()->addWidget(view);
    view->show();  // at once: a child added to a shown parent would show only at the next turn
    // setHeaderFolded reaches only the toolbars that exist when it runs. One built while the
    // header is folded has to be given that state here.
    for (TreasuryListToolbar* toolbar : view->findChildren<TreasuryListToolbar*>())
        toolbar->setFiltersShown(!m_headerFolded);
    // What the page already holds: its rows, the busy rows, the register or account view.
    showRows();
    // A request may be running for a row of this tab; the new frames learn which rows are busy
    // only from this call.
    refreshBusy();
    const bool account = m_context && m_context->isAccount();
    // Page 0 of these stacks holds the lists, page 1 the text explaining that an account has none.
    if (m_cashInsStack) m_cashInsStack->setCurrentIndex(account ? 1 : 0);
    if (m_loansStack) m_loansStack->setCurrentIndex(account ? 1 : 0);
    // The flow may have arrived before its tab existed, in which case refreshCashFlowTab had
    // nowhere to put it.
    if (tab == cashFlowTab) refreshCashFlowTab();
    watchScrolls();
}

// This accessor and those after it build their tab on demand, so the pointer can be used even if
// the user never opened the tab.
TreasuryTabStrip* FinancialTreasuryPage::cashInSubTabs() {
    ensureTab(cashInsTab);
    return m_cashInTabs;
}

TreasuryTabStrip* FinancialTreasuryPage::cashOutSubTabs() {
    ensureTab(cashOutsTab);
    return m_cashOutTabs;
}

// An index outside the sub-tabs gives null, as QList::value returns a default value there; the
// same holds for cashOutFrame.
TreasuryMovementListFrame* FinancialTreasuryPage::cashInFrame(int subTab) {
    ensureTab(cashInsTab);
    return m_cashInFrames.value(subTab);
}

TreasuryMovementListFrame* FinancialTreasuryPage::cashOutFrame(int subTab) {
    ensureTab(cashOutsTab);
    return m_cashOutFrames.value(subTab);
}

TreasuryMovementListFrame* FinancialTreasuryPage::loanFrame() {
    ensureTab(loansTab);
    return m_loanFrame;
}

TreasuryMovementListFrame* FinancialTreasuryPage::transferFrame() {
    ensureTab(transfersTab);
    return m_transferFrame;
}

TreasuryCashFlowTab* FinancialTreasuryPage::cashFlowView() {
    ensureTab(cashFlowTab);
    return m_cashFlowTab;
}

QWidget* FinancialTreasuryPage::buildCashFlowTab() {
    m_cashFlowTab = new TreasuryCashFlowTab;
    // Reads the flow alone, so the other tabs stay as they are. The section is resolved again
    // because the wait for it, and the one for the flow, may outlive the page.
    m_cashFlowTab->onRetry = [this]() -> QCoro::Task<> {
        QPointer self(this);
        const QPointer<QWidget> context(this);
        const std::optional<QString> section = co_await DegreeSchoolContextIds::degreeSchoolUuidFromContext(context);
        if (!self || !section) co_return;
        const QString id = *section;
        const std::optional<QString> currency = currencyUuid();
        co_await loadCashFlow(id, currency);
    };
    return m_cashFlowTab;
}

QWidget* FinancialTreasuryPage::buildCashInsTab() {
    m_cashInsStack = new QStackedWidget;
    m_cashInsStack->setObjectName(QStringLiteral("cashInsTab"));
    m_cashInTabs = new TreasuryTabStrip(false, m_cashInsStack);
    m_cashInTabs->setObjectName(QStringLiteral("cashInSubTabs"));
    const QList<std::pair<QString, QString>> subTabs{
        {QStringLiteral("Toutes"), QStringLiteral("Aucune entrée caisse")},
        {QStringLiteral("Transferts"), QStringLiteral("Aucune entrée de transfert")},
        {QStringLiteral("Rembours. crédit"), QStringLiteral("Aucun remboursement de crédit")},
        {QStringLiteral("Paiements élèves"), QStringLiteral("Aucun paiement élève")},
        {QStringLiteral("Entrées caisse"), QStringLiteral("Aucune entrée caisse manuelle")}};
    // The order of the sub-tabs is a contract with showRows, which fills frame i from its own
    // category list: 1 is transfers, 3 is student payments. Moving one here means moving it there.
    for (qsizetype i = 0; i < subTabs.size(); ++i) {
        TreasuryMovementListFrame* frame =
            makeFrame(TreasuryCashInRows::config(i == 0), subTabs[i].second, false, &m_cashInQuery, nullptr);
        m_cashInFrames << frame;
        m_cashInTabs->addTab(subTabs[i].first, frame);
    }
    m_cashInsStack->addWidget(m_cashInTabs);
    // Second page of the stack, chosen when the context is an account. It keeps a refresh callback
    // of its own because the frames that carry one are hidden then.
    m_cashInsStack->addWidget(emptyView(
        QStringLiteral("Les mouvements de compte sont dans l'onglet Transferts."), QStringLiteral("cashInsAccountText"),
        [this]() -> QCoro::Task<> { co_await loadAll(true); }, m_cashInsStack));
    return m_cashInsStack;
}

// Has no page for accounts, unlike the cash-ins: withdrawals are asked for a register and an
// account alike.
QWidget* FinancialTreasuryPage::buildCashOutsTab() {
    m_cashOutTabs = new TreasuryTabStrip(false);
    m_cashOutTabs->setObjectName(QStringLiteral("cashOutsTab"));
    const QList<std::pair<QString, QString>> subTabs{
        {QStringLiteral("Toutes"), QStringLiteral("Aucune sortie caisse")},
        {QStringLiteral("Avances"), QStringLiteral("Aucune sortie d'avance sur salaire")},
        {QStringLiteral("Prêts"), QStringLiteral("Aucune sortie de prêt agent")},
        {QStringLiteral("Crédit"), QStringLiteral("Aucune sortie liée à un crédit")},
        {QStringLiteral("Paie"), QStringLiteral("Aucune sortie de paie")},
        {QStringLiteral("Transferts"), QStringLiteral("Aucune sortie de transfert")},
        {QStringLiteral("Autres"), QStringLiteral("Aucune autre sortie")}};
    // As for the cash-ins, positions must agree with the categories in showRows. The second flag
    // is set for sub-tabs 0 and 4, and showRows repeats the same pair when it sets the
    // configuration again, so the two have to change together.
    for (qsizetype i = 0; i < subTabs.size(); ++i) {
        TreasuryMovementListFrame* frame = makeFrame(TreasuryCashOutRows::config(i == 0, i == 0 || i == 4, {}),
                                                     subTabs[i].second, false, &m_cashOutQuery, nullptr);
        m_cashOutFrames << frame;
        m_cashOutTabs->addTab(subTabs[i].first, frame);
    }
    return m_cashOutTabs;
}

QWidget* FinancialTreasuryPage::buildLoansTab() {
    m_loansStack = new QStackedWidget;
    m_loansStack->setObjectName(QStringLiteral("loansTab"));
    m_loanFrame =
        makeFrame(TreasuryLoanRows::config(), QStringLiteral("Aucun crédit agent"), true, &m_loanQuery, m_loansStack);
    m_loansStack->addWidget(m_loanFrame);
    m_loansStack->addWidget(emptyView(
        QStringLiteral("Les crédits agents concernent la caisse, pas ce compte."), QStringLiteral("loansAccountText"),
        [this]() -> QCoro::Task<> { co_await loadAll(true); }, m_loansStack));
    return m_loansStack;
}

QWidget* FinancialTreasuryPage::buildTransfersTab() {
    // The configuration is made from nothing here; showRows replaces it with one made from the
    // real transfers as soon as the tab is attached.
    m_transferFrame =
        makeFrame(TreasuryTransferRows::config({}, {}), QStringLiteral("Aucun transfert pour cette caisse / ce compte"),
                  false, &m_transferQuery, nullptr);
    m_transferFrame->setObjectName(QStringLiteral("transfersTab"));
    return m_transferFrame;
}

void FinancialTreasuryPage::rebuildRows(int parts) {
    // The symbol or the rights can change with any load: the rows are made again once per load,
    // the sub-tabs share them. The transfers' rows are counted in the tabs' badges: made now.
    if (parts & transfersPart) {
        // The transfers are converted once, and the three lists made here serve the transfers tab,
        // the cash-ins and the cash-outs.
        const TreasuryRowContext ctx = rowContext();
        m_transferEntries.clear();
        m_inTransferEntries.clear();
        m_outTransferEntries.clear();
        for (const TreasuryTransferModel& t : m_transfers) {
            TreasuryMovementEntry e = TreasuryTransferRows::entry(t, ctx);
            const TreasuryTransferRows::Direction d = TreasuryTransferRows::direction(t, ctx);
            // A transfer that neither enters nor leaves the place shown appears only in the
            // general list.
            if (d == TreasuryTransferRows::Direction::in) m_inTransferEntries.append(e);
            if (d == TreasuryTransferRows::Direction::out) m_outTransferEntries.append(e);
            // Moved last, because the two direction lists above take copies of the same entry.
            m_transferEntries.append(std::move(e));
        }
    }
    // For the other kinds only a mark is left. Their entries are made in showRows, and only once
    // their tab exists, so a tab never opened costs nothing.
    m_staleEntries |= parts & (cashInsPart | cashOutsPart | loansPart);
    // The transfers also appear among cash-ins and cash-outs, so a reload of transfers alone marks
    // three tabs while the cash-in and cash-out entries themselves stay valid.
    if (parts & (cashInsPart | transfersPart)) m_staleTabs |= 1 << cashInsTab;
    if (parts & (cashOutsPart | transfersPart)) m_staleTabs |= 1 << cashOutsTab;
    if (parts & loansPart) m_staleTabs |= 1 << loansTab;
    if (parts & transfersPart) m_staleTabs |= 1 << transfersTab;
    showRows();
}

void FinancialTreasuryPage::showRows() {
    // A tab not yet built keeps its mark, and ensureTab calls this function right after building
    // it. Clearing the mark before then would leave the new tab empty.
    const auto stale = [this](int tab) { return isTabBuilt(tab) && (m_staleTabs & (1 << tab)); };
    if (!stale(cashInsTab) && !stale(cashOutsTab) && !stale(loansTab) && !stale(transfersTab)) return;
    const TreasuryRowContext ctx = rowContext();
    const bool printer = TreasuryPayrollHooks::instance().hasSlipPrinter();
    const std::optional<QString> symbol = ctx.currencyLabel;
    if (stale(transfersTab)) {
        m_transferFrame->setConfig(TreasuryTransferRows::config(m_transfers, ctx));
        m_transferFrame->setEntries(m_transferEntries, symbol);
        m_staleTabs &= ~(1 << transfersTab);
    }
    if (stale(cashInsTab)) {
        // Two marks are needed: the tab can be out of date through transfers alone, and then the
        // existing cash-in entries are reused.
        if (m_staleEntries & cashInsPart) {
            m_cashInEntries.clear();
            m_cashInEntries.reserve(m_cashIns.size());
            for (const CashInModel& c : m_cashIns) m_cashInEntries.append(TreasuryCashInRows::entry(c, ctx));
            m_staleEntries &= ~cashInsPart;
        }
        // One category per sub-tab, in the order of buildCashInsTab. The empty first one is never
        // compared, as sub-tab 0 takes the complete list.
        const QStringList categories{QString(), QStringLiteral("transfert"), QStringLiteral("credit"),
                                     QStringLiteral("eleve"), QStringLiteral("entree")};
        for (int i = 0; i < m_cashInFrames.size(); ++i) {
            QList<TreasuryMovementEntry> rows = i == 0 ? m_cashInEntries : byCategory(m_cashInEntries, categories[i]);
            // Counted before the transfers are appended, which add their own count below. Three
            // pending cash-ins and one pending incoming transfer show 4 on the first sub-tab, with
            // none counted twice.
            int badge = pendingIn(rows);
            // Sub-tab 0 lists everything and sub-tab 1 the transfers, so both also take the
            // transfer records that enter this place.
            if (i <= 1) {
                rows += m_inTransferEntries;
                badge += pendingInflowTransferCount();
            }
            m_cashInFrames[i]->setEntries(std::move(rows), symbol);
            m_cashInTabs->setBadge(i, badge);
        }
        m_staleTabs &= ~(1 << cashInsTab);
    }
    if (stale(cashOutsTab)) {
        if (m_staleEntries & cashOutsPart) {
            m_cashOutEntries.clear();
            m_cashOutEntries.reserve(m_cashOuts.size());
            for (const CashOutModel& c : m_cashOuts)
                m_cashOutEntries.append(TreasuryCashOutRows::entry(c, ctx, printer));
            m_staleEntries &= ~cashOutsPart;
        }
        const QStringList categories{QString(),
                                     QStringLiteral("avance"),
                                     QStringLiteral("pret"),
                                     QStringLiteral("credit"),
                                     QStringLiteral("paie"),
                                     QStringLiteral("transfert"),
                                     QStringLiteral("autre")};
        // Needed only for the wording of the empty first sub-tab, which names an account or a
        // register.
        const bool account = m_context && m_context->isAccount();
        for (int i = 0; i < m_cashOutFrames.size(); ++i) {
            QList<TreasuryMovementEntry> rows = i == 0 ? m_cashOutEntries : byCategory(m_cashOutEntries, categories[i]);
            int badge = pendingIn(rows);
            // Sub-tab 5 is the transfers here, not 1 as among the cash-ins.
            if (i == 0 || i == 5) {
                rows += m_outTransferEntries;
                badge += pendingOutflowTransferCount();
            }
            if (i == 0)
                m_cashOutFrames[i]->setEmptyText(account ? QStringLiteral("Aucune sortie sur ce compte")
                                                         : QStringLiteral("Aucune sortie caisse"));
            // Set again with each new list because the configuration is made from the withdrawals
            // themselves; the flags repeat those of buildCashOutsTab.
            m_cashOutFrames[i]->setConfig(TreasuryCashOutRows::config(i == 0, i == 0 || i == 4, m_cashOuts));
            m_cashOutFrames[i]->setEntries(std::move(rows), symbol);
            m_cashOutTabs->setBadge(i, badge);
        }
        m_staleTabs &= ~(1 << cashOutsTab);
    }
    if (stale(loansTab)) {
        if (m_staleEntries & loansPart) {
            m_loanEntries.clear();
            m_loanEntries.reserve(m_loans.size());
            for (const LoanModel& l : m_loans) m_loanEntries.append(TreasuryLoanRows::entry(l, ctx));
            m_staleEntries &= ~loansPart;
        }
        // Transfers never mix with loans, so one list goes straight to the single frame.
        m_loanFrame->setEntries(m_loanEntries, symbol);
        m_staleTabs &= ~(1 << loansTab);
    }
}

void FinancialTreasuryPage::refreshBadges() {
    m_tabs->setBadge(cashInsTab, pendingCashInCount());
    m_tabs->setBadge(cashOutsTab, pendingCashOutCount());
    m_tabs->setBadge(loansTab, pendingLoanCount());
    m_tabs->setBadge(transfersTab, pendingTransferCount());
    // This count comes from the confirmations tab through reportPendingCount, not from anything
    // the page loads.
    if (m_payrollHolder) m_tabs->setBadge(payrollTab, m_payrollPendingCount);
}

// Before the tab is built the values simply wait in the members; ensureTab calls this again once
// it exists.
void FinancialTreasuryPage::refreshCashFlowTab() {
    if (!m_cashFlowTab) return;
    m_cashFlowTab->setInputs(m_cashFlow, currencySymbol(), m_cashFlowLoading, m_cashFlowError);
}

// The same movement can be listed in several sub-tabs, so the whole set of busy keys goes to each
// frame and its buttons are blocked wherever it appears.
void FinancialTreasuryPage::refreshBusy() {
    for (TreasuryMovementListFrame* f : m_cashInFrames) f->setBusyKeys(m_busy);
    for (TreasuryMovementListFrame* f : m_cashOutFrames) f->setBusyKeys(m_busy);
    if (m_loanFrame) m_loanFrame->setBusyKeys(m_busy);
    if (m_transferFrame) m_transferFrame->setBusyKeys(m_busy);
}

// Keeps one confirmations tab for the current section. It returns at once when that tab exists,
// which is why loadAll and refresh can both call it freely.
void FinancialTreasuryPage::ensurePayrollTab() {
    if (!m_payrollHolder || !m_contextSectionUuid) return;
    if (m_payrollTab && m_payrollTabSection == *m_contextSectionUuid) return;
    // Deleted later and not at once, since a callback of this same tab may be what led here.
    if (m_payrollTab) m_payrollTab->deleteLater();
    TreasuryPayrollTabInputs inputs;
    inputs.degreeSchoolUuid = *m_contextSectionUuid;
    QPointer self(this);
    // The second argument tells loadAll that the request comes from this tab. Without it the load
    // would ask the tab to reload in turn.
    inputs.reloadPage = [self] {
        if (self) self->loadAll(true, true);
    };
    inputs.reportPendingCount = [self](int count) {
        // The tab can outlive neither check: a report may arrive after the page is gone, and an
        // unchanged count needs no new badges.
        if (!self || count == self->m_payrollPendingCount) return;
        self->m_payrollPendingCount = count;
        self->refreshBadges();
    };
    m_payrollTab = TreasuryPayrollHooks::instance().createConfirmationsTab(inputs, m_payrollHolder);
    m_payrollTabSection = *m_contextSectionUuid;
    // The hook may return nothing. The pointer then stays null, and the next call tries again
    // although the section has been noted.
    if (m_payrollTab) {
        m_payrollTab->setObjectName(QStringLiteral("payrollConfirmationsTab"));
        m_payrollHolder->layout()->addWidget(m_payrollTab);
        watchScrolls();
    }
}

// ---- folding header ---------------------------------------------------------------------------

void FinancialTreasuryPage::watchScrolls() {
    // Called after lists are built, since areas made later are not connected by themselves. The
    // property set below marks an area as done, so repeated calls do not connect it twice.
    for (QAbstractScrollArea* area : m_tabs->findChildren<QAbstractScrollArea*>()) {
        // A drop-down's list lives in its own popup window.
        if (area->window() != m_tabs->window() || area->property("financeFoldWatched").toBool()) continue;
        area->setProperty("financeFoldWatched", true);
        connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this,
                [this, area = QPointer(area)] {
                    if (area) onListScrolled(area);
                });
    }
}

void FinancialTreasuryPage::onListScrolled(QAbstractScrollArea* area) {
    // Hidden lists also move their scroll bars when their rows are rebuilt; only the list in view
    // may fold the header.
    if (!area->isVisible()) return;
    const QScrollBar* bar = area->verticalScrollBar();
    // Reaching the top always brings the header back, whatever the length of the list.
    if (bar->value() <= bar->minimum()) {
        setHeaderFolded(false);
        return;
    }
    if (m_headerFolded) return;
    // Folded only where the list still scrolls once it has the header's height: a list that would
    // then fit whole would come back to its top and unfold the header at once.
    // (The header's rows, their spacing, and as much again for the list's filters.)
    const int freed = m_placesBox->height() + m_periodBar->height() + 12;
    // With selectors 40 high and a period bar of 30, freed is 40 + 30 + 12 = 82, so the list must
    // have more than 164 pixels to scroll. At exactly 164 the header stays.
    if (bar->maximum() - bar->minimum() <= 2 * freed) return;
    setHeaderFolded(true);
}

void FinancialTreasuryPage::setHeaderFolded(bool folded) {
    // Scrolling calls this often; without a change there is nothing to lay out again. refoldHeader
    // gets round this test on purpose.
    if (m_headerFolded == folded) return;
    m_headerFolded = folded;
    m_placesBox->setVisible(!folded);
    m_periodBar->setVisible(!folded);
    for (TreasuryListToolbar* toolbar : m_tabs->findChildren<TreasuryListToolbar*>()) toolbar->setFiltersShown(!folded);
}

void FinancialTreasuryPage::refresh() {
    m_errorLabel->setText(m_error.value_or(QString()));
    m_backScope->setEnabled(m_form != nullptr);
    // The order of these tests is the priority of the views: form, loading, error, tabs. A load
    // that ends or fails under an open form does not cover it, and closeForm calls refresh again
    // so that the tabs then catch up.
    if (m_form) {
        m_body->setCurrentWidget(m_formHolder);
        return;
    }
    if (m_loading) {
        m_body->setCurrentIndex(0);
        return;
    }
    if (m_error) {
        m_body->setCurrentIndex(1);
        return;
    }
    if (m_context) {
        m_contextSelector->setInputs(*m_context, m_cashRegisters, m_treasuryAccounts);
        m_contextSelector->show();
    } else {
        m_contextSelector->hide();
    }
    // Refilled each time from the current list. Currencies without a uuid for the server are left
    // out, since they could not be used in a request.
    m_currencyCombo->clear();
    for (const CurrencyModel& c : m_currencies)
        if (const std::optional<QString> id = c.apiUuid())
            m_currencyCombo->addItem(c.code + QStringLiteral(" · ") + c.title, *id);
    const std::optional<QString> selected = currencyUuid();
    // Without a selection, or when its uuid is not among the items, the index is -1 and the box
    // shows no choice.
    m_currencyCombo->setCurrentIndex(selected ? m_currencyCombo->findData(*selected) : -1);
    // A single currency leaves nothing to choose.
    m_currencyBox->setVisible(m_currencies.size() > 1);
    m_periodBar->setSelection(m_period);
    m_reloadBar->setVisible(m_reloadsRunning > 0);
    const bool account = m_context && m_context->isAccount();
    // Repeated here as well as in ensureTab, because the place may have changed since the tab was
    // built.
    if (m_cashInsStack) m_cashInsStack->setCurrentIndex(account ? 1 : 0);
    if (m_loansStack) m_loansStack->setCurrentIndex(account ? 1 : 0);
    TreasuryDashboardTab::Figures figures;
    figures.dashboard = m_dashboard;
    figures.currencySymbol = currencySymbol();
    figures.accountContext = account;
    figures.transferIn = transferInTotal();
    figures.transferOut = transferOutTotal();
    figures.pendingValidations = pendingValidationsTotal();
    m_dashboardTab->setFigures(std::move(figures));
    refreshCashFlowTab();
    refreshBadges();
    refreshBusy();
    // Usually finds the tab already made by loadAll. This call covers the cases where it is still
    // missing and a section is known.
    ensurePayrollTab();
    // Brought to the front only after the widgets have been filled, so the former figures are not
    // shown for a moment.
    m_body->setCurrentWidget(m_ready);
    // A load may have rebuilt the lists (and their scroll positions): the header follows the list
    // in view once it is laid out.
    QTimer::singleShot(0, this, [self = QPointer(this)] {
        if (self) self->refoldHeader();
    });
}

void FinancialTreasuryPage::refoldHeader() {
    watchScrolls();
    const bool folded = m_headerFolded;
    // Inverting the flag defeats the early return of setHeaderFolded, so the state also reaches
    // toolbars that were made or reset since.
    m_headerFolded = !folded;  // applied again whatever the state, then judged by the list in view
    setHeaderFolded(folded);
    // A list back at its top sends no further event to unfold the header. If no visible list is
    // scrolled any more, the header is opened here.
    bool scrolled = false;
    for (QAbstractScrollArea* area : m_tabs->findChildren<QAbstractScrollArea*>())
        if (area->isVisible() && area->property("financeFoldWatched").toBool() &&
            area->verticalScrollBar()->value() > area->verticalScrollBar()->minimum())
            scrolled = true;
    if (!scrolled) setHeaderFolded(false);
}

// ---- form -------------------------------------------------------------------------------------

void FinancialTreasuryPage::openCreateForm() {
    if (!m_flags.canManage) return;
    // A movement needs a currency, so the form is refused with an explanation and not opened on an
    // empty choice.
    if (m_currencies.isEmpty()) {
        SnackBar::validation(this, QStringLiteral("Aucune devise configurée pour ce degré scolaire."));
        return;
    }
    TreasuryMovementFormSession session;
    // The form receives the tab in view and the place selected, so it can start from where the
    // user stands.
    session.tabIndex = m_tabs->currentIndex();
    if (m_context && !m_context->id.isEmpty()) {
        if (m_context->isAccount()) {
            session.contextTreasuryAccountId = m_context->id;
        } else {
            session.contextCashRegisterId = m_context->id;
            session.contextCashRegisterLabel = m_context->label ? *m_context->label : m_context->displayLabel();
        }
    }
    showForm(std::move(session));
}

void FinancialTreasuryPage::showForm(TreasuryMovementFormSession session) {
    // One form at a time: a second request while one is open is ignored, and what was typed stays.
    if (m_form) return;
    TreasuryMovementFormInputs inputs;
    inputs.session = std::move(session);
    inputs.currencies = m_currencies;
    inputs.agents = m_agents;
    inputs.cashRegisters = m_cashRegisters;
    inputs.treasuryAccounts = m_treasuryAccounts;
    inputs.selectedCurrencyId = currencyUuid();
    // With nothing selected the first currency is proposed, as resolveSelectedCurrency would do.
    if (!inputs.selectedCurrencyId && !m_currencies.isEmpty())
        inputs.selectedCurrencyId = m_currencies.first().apiUuid();
    // Without a dashboard the balance is left unset, which is not the same as a balance of zero.
    if (m_dashboard) inputs.availableCashBalance = m_dashboard->cashBalance;
    m_form = new TreasuryMovementFormPage(std::move(inputs), m_treasury, m_formHolder);
    m_formHolder->layout()->addWidget(m_form);
    QPointer self(this);
    m_form->onCancel = [self] {
        if (self) self->closeForm();
    };
    m_form->onSaved = [self] {
        if (!self) return;
        // What a saved movement changes: its list, the transfers, the balances and totals.
        const QString type = self->m_form ? self->m_form->movementType() : QString();
        self->closeForm();
        int parts = moneyParts;
        if (type == QLatin1String("cash_in")) parts |= cashInsPart;
        if (type == QLatin1String("cash_out")) parts |= cashOutsPart;
        // A loan is paid out by a withdrawal, so saving one changes both lists.
        if (type == QLatin1String("loan")) parts |= loansPart | cashOutsPart;
        if (type == QLatin1String("transfer")) parts |= transfersPart;
        self->reloadParts(parts);
    };
    // A form that finds its record out of date ends in the same way: it closes and the lists it
    // touches are read again.
    m_form->onStale = m_form->onSaved;
    // Every currency's: a transfer made in another currency is looked up among them too.
    m_form->knownTransfers = [self] { return self ? self->m_allTransfers : QList<TreasuryTransferModel>(); };
    m_form->reloadTransfers = [self]() -> QCoro::Task<QList<TreasuryTransferModel>> {
        if (!self) co_return {};
        // The coroutine's own copy. The lambda and its captures belong to the form, and can be
        // destroyed with it while the reload is still waiting.
        QPointer guard = self;
        // reloadParts does not throw on a failed request, so the form then receives the transfers
        // held before.
        co_await guard->reloadParts(transfersPart | dashboardPart | placesPart);
        if (!guard) co_return {};
        co_return guard->m_allTransfers;
    };
    refresh();
}

void FinancialTreasuryPage::closeForm() {
    if (!m_form) return;
    m_form->hide();
    // Closing is often called from the form's own callbacks, so the widget must survive until they
    // return. It is hidden first to leave the screen at once.
    m_form->deleteLater();
    // Cleared before refresh, which would otherwise bring the form's holder to the front again.
    m_form = nullptr;
    refresh();
}

// ---- row actions ------------------------------------------------------------------------------

void FinancialTreasuryPage::runRowAction(TreasuryMovementRowPtr row, const QString& action) {
    // A row whose request or dialog is under way takes no second action, and the key holds for
    // that movement in each sub-tab that lists it.
    if (!row || m_busy.contains(row->key)) return;
    if (action == QLatin1String("approve")) {
        approve(row);
    } else if (action == QLatin1String("reject")) {
        reject(row);
    } else if (action == QLatin1String("delete")) {
        remove(row);
    } else if (action == QLatin1String("edit")) {
        edit(row);
    } else if (action == QLatin1String("repay")) {
        // repay reads the record with std::get, which throws for another kind, hence the test
        // before the call.
        if (std::holds_alternative<LoanModel>(row->record)) repay(row);
    }
}

// Gives true only if the request succeeded and the page still exists. The row is busy from the
// call until the answer, and the parts are read again after a success as after a refusal.
QCoro::Task<bool> FinancialTreasuryPage::runRequest(QString key, std::function<QCoro::Task<>()> request, QString done,
                                                    int parts) {
    // The callers wait for dialogs and rereads before coming here, so the key is tested again.
    if (m_busy.contains(key)) co_return false;
    QPointer self(this);
    m_busy.insert(key);
    refreshBusy();
    // Arguments of a co_await are named locals: GCC 12 destroys temporaries there twice.
    const std::function<QCoro::Task<>()> sending = request;
    const std::optional<QString> failure = co_await failureOf(sending);
    if (!self) co_return false;
    // Released before any bar is shown, so the row can be used again on both outcomes.
    m_busy.remove(key);
    refreshBusy();
    if (failure) {
        SnackBar::error(this, *failure);
        // A refusal may say the list was stale (a movement validated meanwhile): it shows what the server holds.
        reloadParts(parts);
        co_return false;
    }
    // An empty text means that the caller shows a bar of its own, as approve does when it offers
    // to print.
    if (!done.isEmpty()) SnackBar::success(this, done);
    // Not awaited: the caller gets its answer without waiting for the lists.
    reloadParts(parts);
    co_return true;
}

// Reads the row again just before a decision and returns the fresh record. None means stop: the
// movement is gone or handled, the check was declined or failed, or the page closed.
QCoro::Task<std::optional<TreasuryMovementRecord>> FinancialTreasuryPage::recheck(TreasuryMovementRowPtr row, int parts,
                                                                                 bool forDelete) {
    // What the person decided on: the amount shown (a deletion goes on whatever the amount).
    EditedRecord::Snapshot shown;
    // The amount in a form that two snapshots can compare. A missing amount counts as 0, and a
    // transfer gives a null value because callers do not send transfers here.
    const auto amountOf = [](const TreasuryMovementRecord& r) -> Json {
        if (const auto* m = std::get_if<CashInModel>(&r)) return Json(m->amount.value_or(MoneyCents()).toDouble());
        if (const auto* m = std::get_if<CashOutModel>(&r)) return Json(m->amount.value_or(MoneyCents()).toDouble());
        if (const auto* m = std::get_if<LoanModel>(&r)) return Json(m->amount.value_or(MoneyCents()).toDouble());
        return Json();
    };
    if (!forDelete) shown.body["amount"] = amountOf(row->record);
    // Shared, because the lambda below fills it while this coroutine waits, and its value is what
    // is returned in the end.
    const auto fresh = std::make_shared<std::optional<TreasuryMovementRecord>>();
    QPointer self(this);
    const TreasuryMovementRecord before = row->record;
    // Reloads the lists the row belongs to and looks the movement up by its id in the page's new
    // list. It returns the amount and, if the action is no longer possible, a refusal text.
    const EditedRecord::Reread reread = [self, parts, before, forDelete, fresh,
                                         amountOf]() -> QCoro::Task<EditedRecord::Snapshot> {
        // The lambda has to return a snapshot, so an exception is its only way to say that there
        // is no page to read from.
        if (!self) throw ApiException(QStringLiteral("Page fermée"));
        co_await self->reloadParts(parts);
        if (!self) throw ApiException(QStringLiteral("Page fermée"));
        const auto find = [](const auto& list, const QString& id) -> std::optional<TreasuryMovementRecord> {
            for (const auto& m : list)
                if (m.routeId() == id) return TreasuryMovementRecord(m);
            return std::nullopt;
        };
        if (const auto* m = std::get_if<CashInModel>(&before)) *fresh = find(self->m_cashIns, m->routeId());
        else if (const auto* m = std::get_if<CashOutModel>(&before)) *fresh = find(self->m_cashOuts, m->routeId());
        else if (const auto* m = std::get_if<LoanModel>(&before)) *fresh = find(self->m_loans, m->routeId());
        else *fresh = before;
        EditedRecord::Snapshot now;
        // Absent from the new list means it can no longer be acted on from here, so the check ends
        // with a refusal before any rule is applied.
        if (!*fresh) {
            now.refusal = QStringLiteral("Ce mouvement n'existe plus");
            co_return now;
        }
        const TreasuryRoleFlags flags = self->m_flags;
        std::optional<QString> refusal;
        // A deletion goes on while the row may still be deleted; an approval while it is pending.
        const auto judge = [&](const auto& m, bool deletable, const std::optional<QString>& hint) {
            if (forDelete) {
                // An empty text still counts as a refusal: it stands for no particular reason, and
                // the general sentence below is used in its place.
                if (!deletable) refusal = hint.value_or(QString());
            } else if (!m.isPending()) {
                refusal = QString();
            }
        };
        if (const auto* m = std::get_if<CashInModel>(&**fresh))
            judge(*m, TreasuryCashInRows::canDelete(*m, flags), TreasuryCashInRows::unavailableHint(*m, flags));
        else if (const auto* m = std::get_if<CashOutModel>(&**fresh))
            judge(*m, TreasuryCashOutRows::canDelete(*m, flags), TreasuryCashOutRows::unavailableHint(*m, flags));
        else if (const auto* m = std::get_if<LoanModel>(&**fresh))
            judge(*m, TreasuryLoanRows::canDelete(*m, flags), TreasuryLoanRows::unavailableHint(*m, flags));
        if (refusal) now.refusal = refusal->isEmpty() ? QStringLiteral("Ce mouvement a été traité entre-temps : la liste est à jour")
                                                      : *refusal;
        // Together with the amount put in shown, this lets a change from 100 to 120 be noticed
        // before approval. For a deletion neither side has an amount.
        if (!forDelete) now.body["amount"] = amountOf(**fresh);
        co_return now;
    };
    const std::optional<QString> symbol = currencySymbol();
    // Shows an amount with the page's currency symbol; anything that is not a number gives an
    // empty text.
    const EditedRecord::Describe describe = [symbol](const QString&, const Json& value) {
        const std::optional<double> amount = value.is_number() ? std::optional(value.to_number<double>()) : std::nullopt;
        return amount ? MoneyFormat::withSymbol(*amount, symbol) : QString();
    };
    const QHash<QString, QString> labels{{QStringLiteral("amount"), QStringLiteral("Montant")}};
    // The row is busy while it is read again: a second press meanwhile does nothing.
    const QString key = row->key;
    m_busy.insert(key);
    refreshBusy();
    std::optional<EditedRecord::Snapshot> checked;
    std::optional<QString> failure;
    try {
        // Caught here because the row must be released first; the failure is shown further down,
        // after the key has been removed.
        checked = co_await EditedRecord::recheck(this, shown, reread, labels, describe);
    } catch (...) {
        failure = UserFacingError::message(std::current_exception());
    }
    if (!self) co_return std::nullopt;
    m_busy.remove(key);
    refreshBusy();
    if (failure) SnackBar::error(this, *failure);
    // No result without a failure is a normal outcome, and the row is simply left as it is.
    if (!checked) co_return std::nullopt;
    co_return *fresh;
}

QCoro::Task<> FinancialTreasuryPage::approve(TreasuryMovementRowPtr row) {
    QPointer self(this);
    const TreasuryRemoteDataSource ds = m_treasury;
    const int common = moneyParts;
    // The amount and the balance the decision rests on, read again: never an old figure.
    if (!std::holds_alternative<TreasuryTransferModel>(row->record)) {
        // Tested before recheck, which marks the row busy itself without looking whether it
        // already was.
        if (m_busy.contains(row->key)) co_return;
        // Only the list this movement comes from is read, together with the dashboard, whose
        // balance is used further down for a withdrawal.
        const int listed = std::holds_alternative<CashInModel>(row->record)    ? cashInsPart
                           : std::holds_alternative<CashOutModel>(row->record) ? cashOutsPart
                                                                               : loansPart;
        const std::optional<TreasuryMovementRecord> fresh = co_await recheck(row, listed | dashboardPart, false);
        if (!self || !fresh) co_return;
        // The fresh record goes into a copy. The row shared by the frames is not altered; they get
        // new ones from the reload.
        auto now = std::make_shared<TreasuryMovementRow>(*row);
        now->record = *fresh;
        row = now;
    }
    // One request, one text and one reload per kind; the awaits below share these names only.
    std::function<QCoro::Task<>()> request;
    QString done;
    int parts = common;
    std::optional<CashOutModel> printable;
    if (const auto* c = std::get_if<CashInModel>(&row->record)) {
        const QString cashInId = c->routeId();
        request = [ds, cashInId]() -> QCoro::Task<> { co_await ds.approveCashIn(cashInId); };
        done = QStringLiteral("Entrée validée");
        parts |= cashInsPart;
    } else if (const auto* o = std::get_if<CashOutModel>(&row->record)) {
        // The listed cash-outs leave the page's register or account, whose balance the dashboard holds.
        if (m_dashboard)
            if (const std::optional<QString> refusal = TreasuryCashOutRows::approvalRefusal(
                    *o, m_dashboard->cashBalance, m_context && m_context->isAccount(), currencySymbol())) {
                // Refused here, without a request, when the balance just read does not allow the
                // withdrawal according to approvalRefusal.
                SnackBar::validation(this, *refusal);
                co_return;
            }
        const QString cashOutId = o->routeId();
        request = [ds, cashOutId]() -> QCoro::Task<> { co_await ds.approveCashOut(cashOutId); };
        // The offer needs a payroll withdrawal, the right to print and an installed printer; if
        // one is missing, the ordinary success text is used.
        const bool offer = o->isPayrollTranche && TreasuryCashOutRows::canPrintPayrollSlip(m_flags) &&
                           TreasuryPayrollHooks::instance().hasSlipPrinter();
        // With the print offer the bar is shown below, with its button.
        if (offer) printable = *o;
        if (!offer) done = TreasuryCashOutRows::approvedText(*o);
        parts |= cashOutsPart;
    } else if (const auto* l = std::get_if<LoanModel>(&row->record)) {
        const QString loanId = l->routeId();
        request = [ds, loanId]() -> QCoro::Task<> { co_await ds.approveLoan(loanId); };
        done = QStringLiteral("Crédit validé");
        // An approved loan also touches its withdrawal, so both lists are read again.
        parts |= loansPart | cashOutsPart;
    } else if (const auto* t = std::get_if<TreasuryTransferModel>(&row->record)) {
        const QString transferId = t->uuid.value_or(QString());
        request = [ds, transferId]() -> QCoro::Task<> { co_await ds.approveTreasuryTransfer(transferId); };
        done = QStringLiteral("Transfert validé");
        parts |= transfersPart;
    }
    if (!request) co_return;
    const QString key = row->key;
    const bool ok = co_await runRequest(key, request, done, parts);
    // The rest concerns only the print offer, which is made after the server has accepted the
    // approval.
    if (!ok || !self || !printable) co_return;
    const CashOutModel cashOut = *printable;
    SnackBar::Action print{QStringLiteral("Imprimer la fiche"), [self, cashOut] {
                               if (self) self->printWithdrawalSlip(cashOut);
                           }};
    print.persistent = true;
    SnackBar::showWithAction(this, TreasuryCashOutRows::approvedText(cashOut), std::move(print),
                             SnackBar::Kind::Success, 10000);
}

QCoro::Task<> FinancialTreasuryPage::reject(TreasuryMovementRowPtr row) {
    QPointer self(this);
    const TreasuryRemoteDataSource ds = m_treasury;
    std::function<QCoro::Task<>(QString)> send;
    // Starts from the dashboard alone and adds the list of the movement's own kind, since a
    // rejection is shown there and in the pending counts.
    int parts = dashboardPart;
    if (const auto* c = std::get_if<CashInModel>(&row->record)) {
        const QString id = c->routeId();
        send = [ds, id](QString reason) -> QCoro::Task<> { co_await ds.rejectCashIn(id, reason); };
        parts |= cashInsPart;
    } else if (const auto* o = std::get_if<CashOutModel>(&row->record)) {
        const QString id = o->routeId();
        send = [ds, id](QString reason) -> QCoro::Task<> { co_await ds.rejectCashOut(id, reason); };
        parts |= cashOutsPart;
    } else if (const auto* l = std::get_if<LoanModel>(&row->record)) {
        const QString id = l->routeId();
        send = [ds, id](QString reason) -> QCoro::Task<> { co_await ds.rejectLoan(id, reason); };
        parts |= loansPart;
    } else if (const auto* t = std::get_if<TreasuryTransferModel>(&row->record)) {
        const QString id = t->uuid.value_or(QString());
        send = [ds, id](QString reason) -> QCoro::Task<> { co_await ds.rejectTreasuryTransfer(id, reason); };
        parts |= transfersPart;
    }
    // Stays empty if the record is of none of the four kinds, and no dialog is opened.
    if (!send) co_return;
    // The request runs while the dialog is open; a refusal keeps the reason typed.
    QPointer<QWidget> page(this);
    // The dialog sends the request itself and receives the failure text or none. runDialog
    // therefore has no request to send, only the outcome to handle.
    auto* dialog = new TreasuryRejectDialog(
        row->card.title,
        [page, send](QString reason) { return failureSaid(page, [send, reason] { return send(reason); }); }, this);
    const QString key = row->key;
    const QString done = QStringLiteral("Mouvement rejeté");
    co_await runDialog(key, dialog, done, parts);
}

QCoro::Task<> FinancialTreasuryPage::remove(TreasuryMovementRowPtr row) {
    QPointer self(this);
    const TreasuryRemoteDataSource ds = m_treasury;
    QString subject = row->card.title;
    // Set for loans only, whose deletion takes other movements with it and needs its own warning.
    // The other kinds get the general sentence.
    std::optional<QString> extra;
    std::function<QCoro::Task<>()> request;
    QString done;
    int parts = moneyParts;
    if (const auto* c = std::get_if<CashInModel>(&row->record)) {
        const QString id = c->routeId();
        request = [ds, id]() -> QCoro::Task<> { co_await ds.deleteCashIn(id); };
        done = QStringLiteral("Entrée supprimée");
        parts |= cashInsPart;
        // A repayment is a cash-in tied to a loan, so its removal changes what remains due and the
        // loans are read as well.
        if (c->isLoanRepayment()) {
            done = QStringLiteral("Remboursement supprimé");
            parts |= loansPart;
        }
    } else if (const auto* o = std::get_if<CashOutModel>(&row->record)) {
        const QString id = o->routeId();
        request = [ds, id]() -> QCoro::Task<> { co_await ds.deleteCashOut(id); };
        done = QStringLiteral("Sortie supprimée");
        parts |= cashOutsPart;
    } else if (const auto* l = std::get_if<LoanModel>(&row->record)) {
        const QString id = l->routeId();
        extra = QStringLiteral("Supprimer « ") + l->title +
                QStringLiteral(" » ? La sortie caisse et les remboursements liés seront aussi supprimés.");
        request = [ds, id]() -> QCoro::Task<> { co_await ds.deleteLoan(id); };
        done = QStringLiteral("Crédit supprimé");
        // The withdrawal and the repayments go with the loan, which makes three lists to read.
        parts |= loansPart | cashOutsPart | cashInsPart;
    } else if (const auto* t = std::get_if<TreasuryTransferModel>(&row->record)) {
        const QString id = t->uuid.value_or(QString());
        subject = TreasuryTransferRows::routeText(*t);
        request = [ds, id]() -> QCoro::Task<> { co_await ds.deleteTreasuryTransfer(id); };
        done = QStringLiteral("Transfert supprimé");
        parts |= transfersPart;
    }
    // Tested before asking, so no confirmation opens for a row already being handled. runRequest
    // tests again after the waits.
    if (!request || m_busy.contains(row->key)) co_return;
    const QString text = extra.value_or(QStringLiteral("Supprimer « ") + subject +
                                        QStringLiteral(" » ? Cette action est irréversible."));
    const QString title = QStringLiteral("Supprimer");
    const QString confirmLabel = QStringLiteral("Supprimer");
    const QString cancelLabel = QStringLiteral("Annuler");
    const bool confirmed = co_await Dialogs::confirm(this, title, text, confirmLabel, cancelLabel, true);
    if (!self || !confirmed) co_return;
    // What may be deleted is read again: a movement validated since the list was read stays.
    if (!std::holds_alternative<TreasuryTransferModel>(row->record)) {
        const int listed = std::holds_alternative<CashInModel>(row->record)    ? cashInsPart
                           : std::holds_alternative<CashOutModel>(row->record) ? cashOutsPart
                                                                               : loansPart;
        // Serves only as a gate: the request built above already holds the id, and the fresh
        // record is not needed beyond knowing that deletion is still possible.
        const std::optional<TreasuryMovementRecord> fresh = co_await recheck(row, listed, true);
        if (!self || !fresh) co_return;
    }
    const QString key = row->key;
    co_await runRequest(key, request, done, parts);
}

QCoro::Task<> FinancialTreasuryPage::repay(TreasuryMovementRowPtr row) {
    // The reference stays valid across the awaits because the coroutine keeps its own row pointer
    // for as long as it runs.
    const LoanModel& loan = std::get<LoanModel>(row->record);
    if (m_busy.contains(row->key)) co_return;
    const TreasuryRemoteDataSource ds = m_treasury;
    const QString id = loan.routeId();
    QPointer<QWidget> page(this);
    // The amount still due is passed both as text for display and as a value, and the dialog hands
    // back the amount to send.
    auto* dialog = new TreasuryRepayDialog(
        loan.title, TreasuryLoanRows::repaymentText(loan), remainingText(loan.remainingAmount, currencySymbol()),
        loan.remainingAmount, [page, ds, id](MoneyCents amount) {
            return failureSaid(page, [ds, id, amount]() -> QCoro::Task<> { co_await ds.repayLoan(id, amount); });
        },
        this);
    const QString key = row->key;
    const QString done = QStringLiteral("Remboursement enregistré");
    // A repayment lowers the loan's remaining amount and is recorded as a cash-in, so both lists
    // are read with the balances.
    co_await runDialog(key, dialog, done, moneyParts | loansPart | cashInsPart);
}

// Shared by rejection and repayment. The row stays busy for as long as the dialog is open, so it
// cannot be approved or deleted meanwhile.
QCoro::Task<> FinancialTreasuryPage::runDialog(QString key, QDialog* dialog, QString done, int parts) {
    QPointer self(this);
    m_busy.insert(key);
    refreshBusy();
    const int result = co_await Dialogs::open(dialog);
    if (!self) co_return;
    m_busy.remove(key);
    refreshBusy();
    // Closing the dialog without success changes nothing; failures were already shown by
    // failureSaid while it was open.
    if (result != QDialog::Accepted) co_return;
    SnackBar::success(this, done);
    reloadParts(parts);
}

void FinancialTreasuryPage::edit(TreasuryMovementRowPtr row) {
    TreasuryMovementFormSession session;
    if (const auto* c = std::get_if<CashInModel>(&row->record)) {
        session.editCashIn = *c;
        // The form also needs the loan that a repayment belongs to. It is looked up among the
        // loans already loaded; if it is not there, the form opens without it.
        if (const std::optional<QString> loanId = c->loanRepaymentLoanId(); loanId && c->isLoanRepayment()) {
            for (const LoanModel& l : m_loans) {
                // A loan without a uuid is known by its number: id 42 matches a repayment that
                // refers to "42".
                const QString key = l.uuid ? *l.uuid : QString::number(l.id);
                if (key == *loanId) {
                    session.repaidLoan = l;
                    break;
                }
            }
        }
    } else if (const auto* o = std::get_if<CashOutModel>(&row->record)) {
        session.editCashOut = *o;
    } else if (const auto* l = std::get_if<LoanModel>(&row->record)) {
        session.editLoan = *l;
    } else {
        // Transfers have no edit form here, so the action ends without opening one.
        return;
    }
    showForm(std::move(session));
}

QCoro::Task<> FinancialTreasuryPage::printWithdrawalSlip(CashOutModel cashOut) {
    // Copied from the hooks before the wait, so the function called is the one that was tested.
    const auto printer = TreasuryPayrollHooks::instance().printWithdrawalSlip;
    if (!printer) co_return;
    const QString id = cashOut.routeId();
    const std::optional<QString> agent = cashOut.beneficiary;
    const QPointer<QWidget> context(this);
    // The beneficiary and the id are copied out as named locals first, as for the other awaited
    // calls.
    co_await printer(context, agent, id);
}
