/*
 * Drives the payroll screen from start-up to the actions on a month. boot() finds the school,
 * creates or updates the hosted tabs, fetches the currency and the channels, then goes through
 * loadPeriods() to loadRuns(). State lives in members and refresh() redraws the page from them, so
 * a method changes the members first and calls refresh() after. The coroutines keep a QPointer to
 * the page and test it after a wait; boot() and loadRuns() also number their requests, so that a
 * late answer cannot overwrite a newer one. Cancelling, closing, deleting or unvalidating a month
 * asks first, sends the call, then reloads through reloadAfterSuccess().
 */
#include "features/payroll_runs/presentation/pages/payroll_page.h"

#include "features/payroll/domain/payroll_status.h"
#include "features/payroll/presentation/state/payroll_reference_lists.h"
#include "features/payroll/presentation/widgets/payroll_catalog_tab.h"
#include "features/payroll/presentation/widgets/payroll_personnel_tab.h"
#include "features/payroll_runs/domain/payroll_run_values.h"
#include "features/payroll_runs/presentation/widgets/payroll_deductions_tab.h"
#include "features/payroll_runs/presentation/widgets/payroll_plain_tip.h"
#include "features/payroll_runs/presentation/widgets/payroll_runs_table.h"
#include "features/schools/presentation/utils/degree_school_context_ids.h"
#include "features/treasury/data/datasources/currencies_remote_datasource.h"

#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_endpoints.h"
#include "core/network/api_exception.h"
#include "core/network/unanswered_create.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/json_parse.h"
#include "core/utils/money_format.h"
#include "core/widgets/dialog_buttons.h"
#include "core/widgets/first_show.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/plain_label.h"
#include "shell/agent_permissions.h"

#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using PayrollRunValues::text;

namespace {

// A period row of the list: a tap selects it; its menu button opens the actions.
class PeriodRow : public QFrame {
public:
    std::function<void()> onTap;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && onTap) onTap();
        QFrame::mouseReleaseEvent(event);
    }
};

}  // namespace

PayrollPage::PayrollPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("payrollPage"));
    buildFrame();
    // Read once, here: the flag decides whether a month with validated pay can be deleted, both in
    // the row's menu and in deletePeriod().
    m_admin = AgentPermissions::load().isSchoolWideAdmin();
    refresh();
    FirstShow::call(this, [this] { QCoro::connect(boot(), this, [] {}); });
    // Until a school is known there is nothing to reload, and boot() fetches the periods itself
    // once it has one.
    new ChangeFollower(this, {ApiEndpoints::payrollPeriods()}, [this] {
        if (m_degreeSchoolId) QCoro::connect(loadPeriods(), this, [] {});
    });
}

PayrollPage::~PayrollPage() = default;

// An empty text stands for "no month selected", so callers that compare uuids must rule out the
// empty one first, as refreshPeriods() does.
QString PayrollPage::selectedPeriodUuid() const {
    return m_selectedPeriod ? text(*m_selectedPeriod, "uuid") : QString();
}

void PayrollPage::buildFrame() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack);

    m_loadingPage = new QWidget(m_stack);
    auto* lp = new QVBoxLayout(m_loadingPage);
    lp->addStretch(1);
    lp->addWidget(new LoadingIndicator(m_loadingPage), 0, Qt::AlignCenter);
    lp->addStretch(1);
    m_stack->addWidget(m_loadingPage);

    m_failurePage = new QWidget(m_stack);
    auto* fp = new QVBoxLayout(m_failurePage);
    fp->addStretch(1);
    m_failureText = PlainLabel::create(QString(), m_failurePage, QStringLiteral("payrollBootError"));
    m_failureText->setAlignment(Qt::AlignCenter);
    fp->addWidget(m_failureText);
    auto* retry = new QPushButton(QStringLiteral("Réessayer"), m_failurePage);
    retry->setObjectName(QStringLiteral("payrollBootRetry"));
    connect(retry, &QPushButton::clicked, this, [this] { QCoro::connect(boot(), this, [] {}); });
    fp->addWidget(retry, 0, Qt::AlignCenter);
    fp->addStretch(1);
    m_stack->addWidget(m_failurePage);

    m_mainTabs = new QTabWidget(m_stack);
    m_mainTabs->setObjectName(QStringLiteral("payrollMainTabs"));
    m_mainTabs->setDocumentMode(true);
    m_mainTabs->tabBar()->setExpanding(false);
    m_mainTabs->tabBar()->setUsesScrollButtons(true);
    // Each holder starts with a placeholder label. The real tab needs a school, so
    // refreshHostedTabs() adds it later and brings it to the front.
    m_personnelHolder = new QStackedWidget(m_mainTabs);
    m_personnelHolder->addWidget(PlainLabel::create(QStringLiteral("Aucune section"), m_personnelHolder));
    m_catalogHolder = new QStackedWidget(m_mainTabs);
    m_catalogHolder->addWidget(PlainLabel::create(QStringLiteral("Aucune section"), m_catalogHolder));
    m_mainTabs->addTab(m_personnelHolder, QStringLiteral("Personnel"));
    m_mainTabs->addTab(buildMonthHub(), QStringLiteral("Paie du mois"));
    m_mainTabs->addTab(m_catalogHolder, QStringLiteral("Configuration"));
    m_stack->addWidget(m_mainTabs);
}

QWidget* PayrollPage::buildMonthHub() {
    auto* hub = new QWidget(m_mainTabs);
    hub->setObjectName(QStringLiteral("payrollMonthHub"));
    auto* layout = new QVBoxLayout(hub);
    layout->setContentsMargins(0, 0, 0, 0);
    // This banner serves errors that happen once a school is known, leaving the tabs usable;
    // without a school, refresh() shows the full failure page instead.
    m_hubError = new QFrame(hub);
    m_hubError->setObjectName(QStringLiteral("payrollHubError"));
    auto* he = new QHBoxLayout(m_hubError);
    m_hubErrorText = PlainLabel::create(QString(), m_hubError, QStringLiteral("payrollHubErrorText"));
    he->addWidget(m_hubErrorText, 1);
    auto* retry = new QPushButton(QStringLiteral("Réessayer"), m_hubError);
    retry->setObjectName(QStringLiteral("payrollHubRetry"));
    connect(retry, &QPushButton::clicked, this, [this] { QCoro::connect(boot(), this, [] {}); });
    he->addWidget(retry);
    m_hubError->hide();
    layout->addWidget(m_hubError);

    m_monthTabs = new QTabWidget(hub);
    m_monthTabs->setObjectName(QStringLiteral("payrollMonthTabs"));
    m_monthTabs->setDocumentMode(true);
    m_monthTabs->tabBar()->setExpanding(false);
    m_monthTabs->tabBar()->setUsesScrollButtons(true);
    m_monthTabs->addTab(buildPeriodsTab(), QStringLiteral("Périodes"));
    // selectPeriod() opens this tab by its index, 1, so the order of these addTab calls matters.
    m_monthTabs->addTab(buildRunsTab(), QStringLiteral("Bulletins / Calcul"));
    m_deductions = new PayrollDeductionsTab(m_ds, m_monthTabs);
    // A month picked in the deductions tab becomes the selection of the whole page. The runs are
    // emptied whatever the month was, and the visible tab does not change, unlike a tap on a
    // period row.
    m_deductions->onSelectPeriod = [this](const JsonObject& period) {
        m_selectedPeriod = period;
        m_runs.clear();
        m_runsCurrent = false;
        refresh();
        QCoro::connect(loadRuns(), this, [] {});
    };
    m_monthTabs->addTab(m_deductions, QStringLiteral("Retenus sur salaire"));
    layout->addWidget(m_monthTabs, 1);
    return hub;
}

QWidget* PayrollPage::buildPeriodsTab() {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("payrollPeriodsTab"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    auto* create = new QPushButton(QStringLiteral("Créer un mois de paie"), body);
    create->setObjectName(QStringLiteral("payrollCreatePeriod"));
    create->setIcon(AppIcons::onFilled(QStringLiteral("add")));
    connect(create, &QPushButton::clicked, this, [this] { QCoro::connect(createPeriod(), this, [] {}); });
    layout->addWidget(create, 0, Qt::AlignLeft);
    auto* hint = PlainLabel::create(
        QStringLiteral("Vous pouvez annuler un mois, ou le supprimer pour le recréer et le reconfigurer."), body);
    hint->setStyleSheet(QStringLiteral("font-size: 10pt;"));
    layout->addWidget(hint);
    m_periodsEmpty = PlainLabel::create(QStringLiteral("Aucune période. Créez le mois de paie souhaité."), body,
                                        QStringLiteral("payrollPeriodsEmpty"));
    layout->addWidget(m_periodsEmpty);
    // The rows have a widget and a layout of their own, so that refreshPeriods() can clear them
    // without touching the button, the hint and the empty text above.
    m_periodsList = new QWidget(body);
    m_periodsLayout = new QVBoxLayout(m_periodsList);
    m_periodsLayout->setContentsMargins(0, 0, 0, 0);
    m_periodsLayout->setSpacing(8);
    layout->addWidget(m_periodsList);
    layout->addStretch(1);
    scroll->setWidget(body);
    return scroll;
}

// --- State ---------------------------------------------------------------------------------------

void PayrollPage::setBusy(bool busy) {
    m_busy = busy;
    refresh();
}

void PayrollPage::snack(const QString& message) { SnackBar::show(this, message, SnackBar::Kind::Info, 5000); }

void PayrollPage::snackError(const QString& message, int ms) { SnackBar::error(this, message, ms); }

// Awaits a call and turns an exception into an error message on the page. An empty result means
// that the call failed, with its message already shown, or that the page was destroyed meanwhile;
// in both cases the caller just returns. After a value, the caller can use the page's members
// without testing its own pointer again.
template <typename T>
QCoro::Task<std::optional<T>> PayrollPage::answerOf(QCoro::Task<T> task, int ms) {
    QPointer self(this);
    std::optional<T> answer;
    try {
        answer = co_await std::move(task);
    } catch (const std::exception& e) {
        if (self) snackError(UserFacingError::message(e), ms);
        co_return std::nullopt;
    }
    if (!self) co_return std::nullopt;
    co_return answer;
}

// The same for calls whose answer is not needed. True means that the call went through and the
// page still exists, which is why the callers touch members right after it.
template <typename T>
QCoro::Task<bool> PayrollPage::succeeded(QCoro::Task<T> task, int ms) {
    QPointer self(this);
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        if (self) snackError(UserFacingError::message(e), ms);
        co_return false;
    }
    co_return bool(self);
}

// The calls the page's three sources await through these.
template QCoro::Task<std::optional<JsonObject>> PayrollPage::answerOf(QCoro::Task<JsonObject>, int);
// The template bodies are in this source, so the others can link only to the types listed here; a
// call with a new result type needs its own line.
template QCoro::Task<std::optional<QByteArray>> PayrollPage::answerOf(QCoro::Task<QByteArray>, int);
template QCoro::Task<bool> PayrollPage::succeeded(QCoro::Task<>, int);
template QCoro::Task<bool> PayrollPage::succeeded(QCoro::Task<JsonObject>, int);

void PayrollPage::refresh() {
    // The loading page shows only while there is nothing to look at. A new boot() with months
    // already listed keeps the tabs in view, since boot() clears m_error before it calls this.
    if (m_booting && m_periods.isEmpty() && !m_error)
        m_stack->setCurrentWidget(m_loadingPage);
    else if (m_error && !m_degreeSchoolId) {
        m_failureText->setText(*m_error);
        m_stack->setCurrentWidget(m_failurePage);
    } else
        m_stack->setCurrentWidget(m_mainTabs);
    // Same error, other place: with a school the banner carries it, without one the failure page
    // chosen above does.
    m_hubError->setVisible(m_error.has_value() && m_degreeSchoolId.has_value());
    if (m_error) m_hubErrorText->setText(*m_error);
    refreshPeriods();
    refreshRuns();
    if (m_deductions) m_deductions->setPeriods(m_periods, m_selectedPeriod, m_symbol);
}

void PayrollPage::refreshHostedTabs() {
    if (!m_degreeSchoolId) return;
    // The hosted tabs are made once, at the first boot that finds a school. Later boots keep them
    // and change only the school of the shared lists.
    if (!m_personnel) {
        // A child of the page made after its frame: it goes after the tabs that use it.
        m_references = new PayrollReferenceLists(*m_degreeSchoolId, m_ds, this);
        m_personnel = new PayrollPersonnelTab(m_references, m_personnelHolder);
        m_personnelHolder->addWidget(m_personnel);
        m_catalog = new PayrollCatalogTab(
            m_references,
            [this](const QString& id, const QString& symbol, const QString& label) {
                // The callback hands over the symbol before the label, while the method takes the
                // label first. All are QString, so a swapped pair would compile and print the
                // label beside the amounts.
                onPayrollCurrencyChanged(id, label, symbol);
            },
            m_catalogHolder);
        m_catalogHolder->addWidget(m_catalog);
    } else {
        // Both tabs load the new school, sharing its lists.
        m_references->setDegreeSchoolId(*m_degreeSchoolId);
    }
    m_personnelHolder->setCurrentWidget(m_personnel);
    m_catalogHolder->setCurrentWidget(m_catalog);
}

// The amounts themselves are untouched: a redraw with the new symbol is enough and nothing is
// loaded again.
void PayrollPage::onPayrollCurrencyChanged(const QString& currencyId, const QString&, const QString& symbol) {
    m_payrollCurrencyId = currencyId;
    m_symbol = symbol;
    refresh();
}

// --- Start-up ------------------------------------------------------------------------------------

QCoro::Task<> PayrollPage::boot() {
    QPointer self(this);
    // Each start takes a number. When "Réessayer" is pressed during a slow start, the older
    // coroutine finds that its number is no longer the current one and stops, leaving the flags
    // and the error to the newer.
    const int request = ++m_bootCounter;
    m_booting = true;
    m_busy = true;
    m_error.reset();
    refresh();
    try {
        const std::optional<QString> uuid =
            co_await DegreeSchoolContextIds::degreeSchoolUuidFromContext(QPointer<QWidget>(this));
        if (!self || request != m_bootCounter) co_return;
        // A blank uuid counts as no school, so every later test of m_degreeSchoolId can rely on a
        // usable value.
        m_degreeSchoolId = uuid && !uuid->trimmed().isEmpty() ? uuid : std::nullopt;
        // Thrown so that a missing school ends in the catch below like a failed call; as
        // m_degreeSchoolId is empty, refresh() then shows the failure page.
        if (!m_degreeSchoolId) throw ApiException(QStringLiteral("Aucune section sélectionnée"));
        // Done before the bootstrap call, so that Personnel and Configuration get their school
        // even if that call fails.
        refreshHostedTabs();
        const QString ds = *m_degreeSchoolId;
        // The coroutine works on its own copy of the data source, which stays valid while the call
        // is pending even if the page and m_ds are destroyed.
        const PayrollRemoteDataSource remote = m_ds;
        const JsonObject data = co_await remote.bootstrap(ds);
        if (!self || request != m_bootCounter) co_return;
        // The currency comes before the periods because loadPeriods() redraws the page, and the
        // amounts need their symbol by then.
        co_await applyPayrollCurrency(data, ds);
        if (!self || request != m_bootCounter) co_return;
        m_channels = PayrollRunValues::paymentChannels(data);
        co_await loadPeriods();
        if (!self || request != m_bootCounter) co_return;
    } catch (const std::exception& e) {
        if (!self || request != m_bootCounter) co_return;
        m_error = UserFacingError::message(e);
    }
    // Reached after a success and after a failure alike; only a start that was replaced, or whose
    // page is gone, leaves earlier.
    m_booting = false;
    m_busy = false;
    refresh();
}

QCoro::Task<> PayrollPage::applyPayrollCurrency(JsonObject bootstrap, QString degreeSchoolId) {
    QPointer self(this);
    // Three sources are tried in turn: the bootstrap answer, the payroll settings, then the
    // school's currencies. The first two count only when they hold both the currency map and a
    // non-empty id, so that the id and the symbol are set together.
    if (const JsonObject* currency = PayrollRunValues::mapOf(bootstrap, "payroll_currency");
        currency && !text(bootstrap, "payroll_currency_id").isEmpty()) {
        m_payrollCurrencyId = text(bootstrap, "payroll_currency_id");
        m_symbol = PayrollRunValues::symbolFromCurrencyMap(*currency);
        co_return;
    }
    try {
        const PayrollRemoteDataSource remote = m_ds;
        const JsonObject settings = co_await remote.getPayrollSettings(degreeSchoolId);
        if (!self) co_return;
        if (const JsonObject* currency = PayrollRunValues::mapOf(settings, "payroll_currency");
            currency && !text(settings, "payroll_currency_id").isEmpty()) {
            m_payrollCurrencyId = text(settings, "payroll_currency_id");
            m_symbol = PayrollRunValues::symbolFromCurrencyMap(*currency);
            co_return;
        }
    } catch (const std::exception&) {
        // The settings are optional here: the school's default currency gives the symbol.
    }
    // A failed call also arrives here, possibly after the page was destroyed, so the pointer is
    // tested again before a member function is called.
    if (!self) co_return;
    co_await loadSchoolDefaultCurrency(degreeSchoolId);
}

// Last resort for the symbol. It leaves m_payrollCurrencyId alone, because a school's default
// currency is not a payroll setting.
QCoro::Task<> PayrollPage::loadSchoolDefaultCurrency(QString degreeSchoolId) {
    QPointer self(this);
    try {
        const CurrenciesRemoteDataSource currencies;
        const QList<CurrencyModel> list = co_await currencies.getCurrenciesByDegreeSchool(degreeSchoolId);
        if (!self) co_return;
        if (list.isEmpty()) {
            m_symbol = MoneyFormat::currencySuffix(std::nullopt);
            co_return;
        }
        // The first currency stands in when none is marked as default; with several marked, the
        // first of them wins.
        const CurrencyModel* chosen = &list.first();
        for (const CurrencyModel& c : list)
            if (c.isDefault) {
                chosen = &c;
                break;
            }
        m_symbol = MoneyFormat::currencySuffix(MoneyFormat::currencyLabel(chosen->symbol, chosen->code));
    } catch (const std::exception&) {
        // The symbol stays as it was.
    }
}

// Replaces the list of months and then loads the runs of the selected one. A failure of the
// periods call is not caught here but passed to the caller: boot() turns it into the banner,
// reloadAfterSuccess() into an offer to retry.
QCoro::Task<> PayrollPage::loadPeriods() {
    if (!m_degreeSchoolId) co_return;
    QPointer self(this);
    const QString ds = *m_degreeSchoolId;
    const PayrollRemoteDataSource remote = m_ds;
    const QList<JsonObject> periods = co_await remote.getPeriods(ds);
    if (!self) co_return;
    m_periods = periods;
    const QString previous = selectedPeriodUuid();
    // The selection is a copy of a month's map, so it is renewed from the fresh list to pick up a
    // changed status or count. A month that the list no longer holds stays selected, which is why
    // deletePeriod() drops the selection before it reloads. With no selection, the first month is
    // taken.
    if (m_selectedPeriod) {
        for (const JsonObject& p : m_periods)
            if (text(p, "uuid") == previous) {
                m_selectedPeriod = p;
                break;
            }
    } else if (!m_periods.isEmpty()) {
        m_selectedPeriod = m_periods.first();
    }
    // Runs held for another selection, or for none, must not appear under the month just chosen.
    if (selectedPeriodUuid() != previous) {
        m_runs.clear();
        m_runsCurrent = false;
    }
    // Drawn before the runs are awaited, so that the months appear without waiting for a second
    // call.
    refresh();
    if (m_selectedPeriod) co_await loadRuns();
}

QCoro::Task<> PayrollPage::loadRuns() {
    // The month is noted before the wait, because the user can select another one while the runs
    // are on their way.
    const QString periodId = selectedPeriodUuid();
    if (periodId.isEmpty()) co_return;
    QPointer self(this);
    const int request = ++m_runsCounter;
    m_runsError.reset();
    refreshRuns();
    const PayrollRemoteDataSource remote = m_ds;
    try {
        const QList<JsonObject> runs = co_await remote.getRuns(periodId, false);
        // The answer is dropped if the page is gone, if a newer load has started or if another
        // month is selected. With A tapped and then B, a late answer for A changes nothing.
        if (!self || request != m_runsCounter || selectedPeriodUuid() != periodId) co_return;
        m_runs = PayrollRunValues::alignedRuns(runs);
        // True means that m_runs belongs to the selected month. Code that changes the month must
        // set it to false, or a failed load would leave the old rows in place.
        m_runsCurrent = true;
        QSet<QString> ids;
        for (const JsonObject& r : m_runs) ids.insert(text(r, "uuid"));
        // Ticked runs that are no longer listed lose their tick: with a and b ticked and a fresh
        // list of b and c, only b stays. This also clears the ticks of the previous month.
        m_selectedRuns.removeIf([&ids](const QString& id) { return !ids.contains(id); });
    } catch (const std::exception& e) {
        if (!self || request != m_runsCounter || selectedPeriodUuid() != periodId) co_return;
        // Never the runs of another month under this one's header: the table empties and says why.
        if (!m_runsCurrent) {
            // Reached when this month has no rows loaded yet; rows already loaded for it stay on
            // screen when a later reload fails.
            m_runs.clear();
            m_runsError = UserFacingError::message(e);
        }
    }
    refresh();
}

QCoro::Task<> PayrollPage::reloadAfterSuccess(QString successText, int successMs, bool periodsToo) {
    QPointer self(this);
    // The success is announced before the reload, so that a list that fails to load does not make
    // a finished action look failed. An empty text announces nothing.
    if (!successText.isEmpty()) SnackBar::success(this, successText, successMs);
    try {
        if (periodsToo)
            co_await loadPeriods();
        else
            co_await loadRuns();
    } catch (const std::exception& e) {
        if (!self) co_return;
        offerRetry(UserFacingError::message(e), periodsToo);
    }
}

void PayrollPage::offerRetry(const QString& message, bool periodsToo) {
    // The message bar's button can be pressed after the page is gone, so the action holds a
    // guarded pointer and tests it.
    QPointer self(this);
    SnackBar::showWithAction(this, QStringLiteral("Liste non actualisée : ") + message,
                             SnackBar::Action{QStringLiteral("Réessayer"),
                                              [self, periodsToo] {
                                                  // The retry passes an empty text: the earlier
                                                  // success is not announced twice, and a further
                                                  // failure offers the retry again.
                                                  if (self)
                                                      QCoro::connect(self->reloadAfterSuccess({}, 0, periodsToo),
                                                                     self.data(), [] {});
                                              }},
                             SnackBar::Kind::Error, 6000);
}

// --- Periods ---------------------------------------------------------------------------------------

void PayrollPage::selectPeriod(const JsonObject& period, bool openRuns) {
    // Compared before m_selectedPeriod is overwritten; afterwards the two uuids would be equal
    // every time.
    const bool changed = text(period, "uuid") != selectedPeriodUuid();
    m_selectedPeriod = period;
    // Tapping the month already selected keeps its rows visible while they are loaded again;
    // another month starts from an empty table.
    if (changed) {
        m_runs.clear();
        m_runsCurrent = false;
        m_runsError.reset();
    }
    refresh();
    QPointer self(this);
    QCoro::connect(loadRuns(), this, [self, openRuns] {
        // The runs tab opens once the runs are there. If a month's first load fails, m_runsCurrent
        // is false and the user stays on the current tab.
        if (self && openRuns && self->m_runsCurrent) self->m_monthTabs->setCurrentIndex(1);
    });
}

bool PayrollPage::periodHasValidatedRuns(const JsonObject& period) const {
    const QString status = text(period, "status");
    if (status == QLatin1String("paid") || status == QLatin1String("closed")) return true;
    // m_runs covers the selected month alone, so any other month is judged by its status.
    if (text(period, "uuid") != selectedPeriodUuid()) return false;
    return std::any_of(m_runs.begin(), m_runs.end(),
                       [](const JsonObject& r) { return PayrollRunValues::runHoldsValidatedPay(r, true); });
}

// Looser than periodHasValidatedRuns(), which also counts partially paid runs. If such a run,
// without paid_at, is the month's only one, the menu offers the plain deletion, and deletePeriod()
// then refuses it to anyone but an administrator.
bool PayrollPage::periodHoldsValidatedPayForMenu(const JsonObject& period) const {
    const QString status = text(period, "status");
    if (status == QLatin1String("paid") || status == QLatin1String("closed")) return true;
    if (text(period, "uuid") != selectedPeriodUuid()) return false;
    return std::any_of(m_runs.begin(), m_runs.end(),
                       [](const JsonObject& r) { return PayrollRunValues::runHoldsValidatedPay(r, false); });
}

QList<std::pair<QString, QString>> PayrollPage::periodMenuEntries(const JsonObject& period) const {
    const QString status = text(period, "status");
    const bool modifiable = PayrollRunValues::isPeriodModifiable(status);
    const bool holds = periodHoldsValidatedPayForMenu(period);
    // The entries follow the month alone; while a calculation runs the menu shows those that
    // change a month greyed out (and runPeriodAction refuses them).
    QList<std::pair<QString, QString>> out{{QStringLiteral("open"), QStringLiteral("Ouvrir / calculer")}};
    if (modifiable) out.append({QStringLiteral("validate"), QStringLiteral("Valider la paie")});
    if (PayrollRunValues::isPeriodValidated(status))
        out.append({QStringLiteral("unvalidate"), QStringLiteral("Annuler la validation RH")});
    if (status != QLatin1String("cancelled"))
        out.append({QStringLiteral("board"), QStringLiteral("Suivi caisse / trésorerie")});
    if (modifiable) {
        out.append({QStringLiteral("close"), QStringLiteral("Clôturer")});
        out.append({QStringLiteral("cancel"), QStringLiteral("Annuler le mois")});
    }
    // A paid or closed month counts as holding validated pay, so its deletion is listed for an
    // administrator alone, under the "(admin)" label.
    if (!holds || m_admin)
        out.append({QStringLiteral("delete"),
                    holds ? QStringLiteral("Supprimer (admin)") : QStringLiteral("Supprimer (reconfigurer)")});
    return out;
}

// One list serves both the greying of the menu entries and the refusal in runPeriodAction(). A new
// action that changes a month has to be added here, or it stays available during a calculation.
bool PayrollPage::isMonthChangingAction(const QString& value) {
    return value == QLatin1String("validate") || value == QLatin1String("unvalidate") ||
           value == QLatin1String("close") || value == QLatin1String("cancel") || value == QLatin1String("delete");
}

void PayrollPage::runPeriodAction(const JsonObject& period, const QString& value) {
    // While a calculation runs, nothing that changes a month starts.
    if (m_busy && isMonthChangingAction(value)) return;
    if (value == QLatin1String("open"))
        selectPeriod(period, true);
    else if (value == QLatin1String("validate"))
        QCoro::connect(validatePeriod(period), this, [] {});
    else if (value == QLatin1String("unvalidate"))
        QCoro::connect(unvalidatePeriod(period), this, [] {});
    else if (value == QLatin1String("board"))
        QCoro::connect(showDisbursementBoard(period), this, [] {});
    else if (value == QLatin1String("close"))
        QCoro::connect(closePeriod(period), this, [] {});
    else if (value == QLatin1String("cancel"))
        QCoro::connect(cancelPeriod(period), this, [] {});
    else if (value == QLatin1String("delete"))
        QCoro::connect(deletePeriod(period), this, [] {});
}

void PayrollPage::refreshPeriods() {
    if (!m_periodsLayout) return;
    // A tap on a row leads here through selectPeriod() while that row's own mouse handler is still
    // running, so the old rows have to go by a deferred delete, not at once.
    LayoutClearing::deleteLater(m_periodsLayout);
    m_periodsEmpty->setVisible(m_periods.isEmpty());
    const QString selected = selectedPeriodUuid();
    const AppTheme& theme = AppTheme::current();
    for (const JsonObject& period : m_periods) {
        auto* row = new PeriodRow;
        row->setParent(m_periodsList);
        row->setObjectName(QStringLiteral("payrollPeriodRow"));
        // Without the test for an empty text, a month with no uuid would look selected whenever
        // nothing is.
        const bool isSelected = text(period, "uuid") == selected && !selected.isEmpty();
        row->setProperty("selected", isSelected);
        row->setStyleSheet(
            QStringLiteral("QFrame#payrollPeriodRow { border: 1px solid %1; border-radius: 12px; "
                           "background: %2; }")
                .arg(theme.divider.name(), isSelected ? theme.primary.lighter(185).name() : theme.cardColour.name()));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(14, 10, 8, 10);
        auto* texts = new QVBoxLayout;
        const QString name = PayrollRunValues::periodName(period);
        auto* title = PlainLabel::create(name, row, QStringLiteral("payrollPeriodTitle"));
        title->setStyleSheet(QStringLiteral("font-weight: 600;"));
        texts->addWidget(title);
        const qint64 count = PayrollRunValues::wholeCount(JsonParse::field(period, "payrolls_count"));
        texts->addWidget(PlainLabel::create(QStringLiteral("Statut : %1 · Paies : %2")
                                                .arg(PayrollStatus::periodLabel(JsonParse::asText(period, "status")))
                                                .arg(count),
                                            row, QStringLiteral("payrollPeriodSubtitle")));
        h->addLayout(texts, 1);
        auto* menu = new QToolButton(row);
        menu->setObjectName(QStringLiteral("payrollPeriodMenu"));
        menu->setIcon(AppIcons::icon(QStringLiteral("more_vert")));
        menu->setToolTip(QStringLiteral("Actions"));
        menu->setAutoRaise(true);
        h->addWidget(menu);
        // The row keeps its own copy of the month, because m_periods is replaced at each reload.
        row->onTap = [this, period] { selectPeriod(period, true); };
        connect(menu, &QToolButton::clicked, this, [this, menu, period] {
            // The menu belongs to the page and not to the row, so a redraw of the list while it is
            // open does not destroy it. Each click makes a new one, which deletes itself on
            // closing.
            auto* popup = new QMenu(this);
            popup->setObjectName(QStringLiteral("payrollPeriodActions"));
            popup->setAttribute(Qt::WA_DeleteOnClose);
            // The entries are worked out at the click, so they follow the runs and the busy state
            // of that moment rather than those of the last redraw.
            for (const auto& [value, label] : periodMenuEntries(period)) {
                QAction* action = popup->addAction(label);
                action->setData(value);
                action->setEnabled(!m_busy || !isMonthChangingAction(value));
            }
            connect(popup, &QMenu::triggered, this,
                    [this, period](QAction* chosen) { runPeriodAction(period, chosen->data().toString()); });
            popup->popup(menu->mapToGlobal(QPoint(0, menu->height())));
        });
        m_periodsLayout->addWidget(row);
    }
}

QCoro::Task<> PayrollPage::createPeriod() {
    if (!m_degreeSchoolId) co_return;
    QPointer self(this);
    const QDate today = QDate::currentDate();
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("payrollCreatePeriodDialog"));
    dialog->setWindowTitle(QStringLiteral("Nouveau mois de paie"));
    dialog->setMinimumWidth(360);
    auto* v = new QVBoxLayout(dialog);
    v->addWidget(PlainLabel::create(QStringLiteral("Nouveau mois de paie"), dialog));
    auto* form = new QFormLayout;
    auto* month = new QComboBox(dialog);
    month->setObjectName(QStringLiteral("payrollPeriodMonth"));
    const QStringList names{QStringLiteral("Janvier"), QStringLiteral("Février"),  QStringLiteral("Mars"),
                            QStringLiteral("Avril"),   QStringLiteral("Mai"),      QStringLiteral("Juin"),
                            QStringLiteral("Juillet"), QStringLiteral("Août"),     QStringLiteral("Septembre"),
                            QStringLiteral("Octobre"), QStringLiteral("Novembre"), QStringLiteral("Décembre")};
    // The position runs from 0 to 11 but the item data from 1 to 12: "Août" sits at 7 and carries
    // 8. The data is what gets sent.
    for (int i = 0; i < 12; ++i) month->addItem(names[i], i + 1);
    month->setCurrentIndex(today.month() - 1);
    auto* year = new QComboBox(dialog);
    year->setObjectName(QStringLiteral("payrollPeriodYear"));
    for (int y = today.year() - 1; y <= today.year() + 1; ++y) year->addItem(QString::number(y), y);
    // The list holds last year, this year and next year, so index 1 is the current one.
    year->setCurrentIndex(1);
    form->addRow(QStringLiteral("Mois"), month);
    form->addRow(QStringLiteral("Année"), year);
    v->addLayout(form);
    v->addWidget(PlainLabel::create(
        QStringLiteral("Si ce mois existait déjà (annulé ou supprimé), vous pourrez le reconfigurer."), dialog));
    auto* buttons =
        DialogButtons::rejectAndAccept(dialog, {QStringLiteral("Annuler"), QStringLiteral("payrollPeriodCancel")},
                                       {QStringLiteral("Créer"), QStringLiteral("payrollPeriodCreate")});
    v->addWidget(buttons);
    // The two boxes belong to the dialog and are read after it has closed; the guards turn null if
    // it was destroyed by then, and nothing is created.
    QPointer<QComboBox> monthGuard(month), yearGuard(year);
    const int result = co_await Dialogs::open(dialog);
    if (!self || result != QDialog::Accepted || !monthGuard || !yearGuard) co_return;
    const int m = monthGuard->currentData().toInt();
    const int y = yearGuard->currentData().toInt();
    const QString ds = *m_degreeSchoolId;
    const PayrollRemoteDataSource remote = m_ds;
    // A month carries no client uuid: after a lost answer the months are read again and a new one
    // of that month and year is the one just created, so that pressing again makes no duplicate.
    QSet<QString> known;
    for (const JsonObject& p : std::as_const(m_periods)) known.insert(text(p, "uuid"));
    // A coroutine lambda reads its captures from the function object, so both functions stay named
    // locals of this frame until the request is over. They capture copies and not the page, which
    // may disappear meanwhile.
    const std::function<QCoro::Task<JsonObject>()> create = [remote, ds, m, y]() -> QCoro::Task<JsonObject> {
        co_return co_await remote.createPeriod(ds, m, y);
    };
    const std::function<QCoro::Task<std::optional<JsonObject>>()> lookUp =
        [remote, ds, m, y, known]() -> QCoro::Task<std::optional<JsonObject>> {
        const QList<JsonObject> periods = co_await remote.getPeriods(ds);
        // All three conditions are needed: a month known before the request is an earlier one even
        // if its month and year match, and a new one with another month or year was created by
        // someone else.
        for (const JsonObject& p : periods)
            if (!known.contains(text(p, "uuid")) && JsonParse::asInt(JsonParse::field(p, "month")) == m &&
                JsonParse::asInt(JsonParse::field(p, "year")) == y)
                co_return p;
        co_return std::nullopt;
    };
    auto request = UnansweredCreate::send(create, lookUp);
    const std::optional<JsonObject> created = co_await answerOf(std::move(request));
    if (!created) co_return;
    SnackBar::success(this, QStringLiteral("Mois de paie créé — vous pouvez calculer"), 4000);
    // Selected before the reload, so that loadPeriods() finds this uuid and keeps it instead of
    // the month chosen earlier.
    m_selectedPeriod = *created;
    m_runs.clear();
    m_runsCurrent = false;
    refresh();
    try {
        co_await loadPeriods();
    } catch (const std::exception& e) {
        // The month exists by now, so the retry reads the list again and does not repeat the
        // creation.
        if (self) offerRetry(UserFacingError::message(e), true);
    }
}

// The month is taken by value because the coroutine goes on after runPeriodAction() has returned
// and its reference may have ended.
QCoro::Task<> PayrollPage::deletePeriod(JsonObject period) {
    const QString uuid = text(period, "uuid");
    if (uuid.isEmpty()) co_return;
    QPointer self(this);
    const QString status = text(period, "status");
    const bool holds =
        periodHasValidatedRuns(period) || status == QLatin1String("paid") || status == QLatin1String("closed");
    // Tested again although the menu already filters, since this rule also counts partially paid
    // runs and the runs may have changed after the menu opened.
    if (holds && !m_admin) {
        snackError(QStringLiteral("Des paies sont déjà validées. Seul un administrateur peut supprimer ce mois."));
        co_return;
    }
    const QString name = PayrollRunValues::periodName(period);
    const QString message =
        holds ? QStringLiteral(
                    "« %1 » a des paies validées. Suppression soft-delete (admin) : bulletins et sorties "
                    "caisse liées seront aussi soft-supprimés. Vous pourrez ensuite recréer ce mois.")
                    .arg(name)
              : QStringLiteral(
                    "« %1 » et ses bulletins seront soft-supprimés, ainsi que les sorties caisse liées. "
                    "Vous pourrez ensuite recréer ce mois.")
                    .arg(name);
    const bool yes = co_await Dialogs::confirm(this, QStringLiteral("Supprimer ce mois de paie ?"), message,
                                               QStringLiteral("Supprimer"), QStringLiteral("Non"), true);
    if (!self || !yes) co_return;
    const PayrollRemoteDataSource remote = m_ds;
    auto request = remote.deletePeriod(uuid);
    if (!co_await succeeded(std::move(request))) co_return;
    // Compared after the waits, as the user may have selected another month meanwhile. If the
    // deleted month is still selected it must be dropped here, or loadPeriods() would keep it;
    // with no selection, the reload takes the first month left.
    if (uuid == selectedPeriodUuid()) {
        m_selectedPeriod.reset();
        m_runs.clear();
        m_runsCurrent = false;
        m_selectedRuns.clear();
        refresh();
    }
    co_await reloadAfterSuccess(
        QStringLiteral("Mois soft-supprimé (sorties liées aussi) — vous pouvez en créer un nouveau"), 4000, true);
}

QCoro::Task<> PayrollPage::cancelPeriod(JsonObject period) {
    const QString uuid = text(period, "uuid");
    if (uuid.isEmpty()) co_return;
    QPointer self(this);
    const QString name = PayrollRunValues::periodName(period);
    const bool yes = co_await Dialogs::confirm(
        this, QStringLiteral("Annuler ce mois de paie ?"),
        QStringLiteral("« %1 » sera marqué annulé. Les bulletins ne seront plus utilisables. Pour recommencer, "
                       "supprimez ensuite la période puis recréez le mois.")
            .arg(name),
        QStringLiteral("Annuler le mois"), QStringLiteral("Non"));
    if (!self || !yes) co_return;
    const PayrollRemoteDataSource remote = m_ds;
    auto request = remote.cancelPeriod(uuid);
    // On failure the message has been shown and the list is left as it was, since nothing is
    // changed locally before the server agrees.
    if (!co_await succeeded(std::move(request))) co_return;
    // The cancelled month stays selected; the reload gives it its new status and redraws its menu
    // to match.
    co_await reloadAfterSuccess(QStringLiteral("Mois de paie annulé"), 4000, true);
}

QCoro::Task<> PayrollPage::closePeriod(JsonObject period) {
    const QString uuid = text(period, "uuid");
    if (uuid.isEmpty()) co_return;
    QPointer self(this);
    const QString name = PayrollRunValues::periodName(period);
    const bool yes = co_await Dialogs::confirm(
        this, QStringLiteral("Clôturer ce mois ?"),
        QStringLiteral("« %1 » sera clôturé. Vous pourrez encore le supprimer pour recommencer si besoin.").arg(name),
        QStringLiteral("Clôturer"), QStringLiteral("Non"));
    if (!self || !yes) co_return;
    const PayrollRemoteDataSource remote = m_ds;
    auto request = remote.closePeriod(uuid);
    if (!co_await succeeded(std::move(request))) co_return;
    // With an empty text no success message appears, and the new status in the reloaded list shows
    // the result.
    co_await reloadAfterSuccess({}, 0, true);
}

QCoro::Task<> PayrollPage::unvalidatePeriod(JsonObject period) {
    const QString uuid = text(period, "uuid");
    if (uuid.isEmpty()) co_return;
    QPointer self(this);
    const QString name = PayrollRunValues::periodName(period);
    const bool yes = co_await Dialogs::confirm(
        this, QStringLiteral("Annuler la validation RH ?"),
        QStringLiteral("Les bulletins de « %1 » dont aucune destination n’est encore confirmée par la caisse "
                       "repasseront en « Calculée » (recalcul possible). Les paiements déjà confirmés ne sont jamais "
                       "annulés.")
            .arg(name),
        QStringLiteral("Annuler la validation"), QStringLiteral("Non"));
    if (!self || !yes) co_return;
    const PayrollRemoteDataSource remote = m_ds;
    auto request = remote.unvalidatePeriod(uuid);
    const std::optional<JsonObject> answer = co_await answerOf(std::move(request), 5000);
    if (!answer) co_return;
    // The server's own wording comes first, with a fixed text when it sends none.
    const QString message = text(*answer, "message");
    // Named before the co_await: GCC 12 destroys a conditional's temporary twice inside one.
    const QString shown = message.isEmpty() ? QStringLiteral("Validation RH annulée") : message;
    // The periods are reloaded as well as the runs, because the month's status decides whether its
    // menu offers to validate or to unvalidate.
    co_await reloadAfterSuccess(shown, 5000, true);
}
