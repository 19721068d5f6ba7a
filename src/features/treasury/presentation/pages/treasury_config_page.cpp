/*
 * Builds the page as a stack of three views (loading, error, hub) and drives it with one load
 * cycle. The constructor shows the loading view and leaves the start to the event loop; the start
 * works out the rights, subscribes to section changes and awaits the first load. A load resolves
 * the section, fetches its currencies, writes the outcome into the members and lets refresh()
 * choose the view from them. A counter shared by the loads makes a superseded one drop its answer.
 */
#include "features/treasury/presentation/pages/treasury_config_page.h"

#include "features/treasury/presentation/widgets/treasury_setup_hub.h"

#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/presentation/utils/degree_school_context_ids.h"

#include "core/network/api_endpoints.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/state/scope.h"
#include "core/widgets/list_page_parts.h"
#include "core/widgets/load_state_pages.h"
#include "shell/menu_id.h"

#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

TreasuryConfigPage::TreasuryConfigPage(QWidget* parent, std::optional<AgentPermissions> permissions)
    : QWidget(parent), m_permissionsOverride(std::move(permissions)) {
    setObjectName(QStringLiteral("treasuryConfigPage"));
    new ChangeFollower(this, {ApiEndpoints::currencies()}, [this] { QCoro::connect(load(), this, [] {}); });
    m_stack = ListPageParts::fillWithStack(this);
    // The order of the addWidget() calls fixes the indexes refresh() uses: 0 loading, 1 error, 2
    // hub.
    m_stack->addWidget(LoadStatePages::loading(m_stack, QStringLiteral("configLoading")));
    const LoadStatePages::Failed failed =
        LoadStatePages::failed(m_stack, QStringLiteral("configError"), QStringLiteral("configRetry"),
                               [this] { load(); }, {.retryAlignment = Qt::AlignHCenter});
    m_errorLabel = failed.message;
    m_stack->addWidget(failed.widget);
    m_hubHolder = new QWidget(m_stack);
    auto* holder = new QVBoxLayout(m_hubHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_hubHolder);
    refresh();
    // The section holder is found once the page sits in the home page's tree.
    QTimer::singleShot(0, this, [this] { initialize(); });
}

TreasuryConfigPage::Rights TreasuryConfigPage::rightsFor(const AgentPermissions& p) {
    // Read-only wins over the roles: both flags stay false, even for a school owner.
    if (p.isReadOnly) return {};
    Rights r;
    r.canManage = p.canCreateOnMenu(int(MenuId::treasurySettings));
    r.isAdmin = p.isSchoolOwnerAdmin || p.roleNames.contains(QStringLiteral("super_admin")) ||
                p.roleNames.contains(QStringLiteral("super-admin")) || p.roleNames.contains(QStringLiteral("admin")) ||
                p.roleNames.contains(QStringLiteral("veltra"));
    return r;
}

QCoro::Task<> TreasuryConfigPage::initialize() {
    QPointer self(this);
    const AgentPermissions permissions = m_permissionsOverride ? *m_permissionsOverride : AgentPermissions::load();
    m_rights = rightsFor(permissions);
    if (auto* degreeSchools = Scope::of<DegreeSchoolCubit>(this))
        connect(degreeSchools, &DegreeSchoolCubit::changed, this, [this] { load(); });
    co_await load();
}

QCoro::Task<> TreasuryConfigPage::load() {
    QPointer self(this);
    // Raised before the first wait, so that a load started meanwhile makes this one stale: with
    // loads 1 and 2 running, load 1 finds the counter at 2 and leaves.
    const int request = ++m_loadCounter;
    const std::optional<QString> uuid =
        co_await DegreeSchoolContextIds::degreeSchoolUuidFromContext(QPointer<QWidget>(this));
    // The page may be gone after a wait, so self is tested before the counter, which is a member.
    if (!self || request != m_loadCounter) co_return;
    if (!uuid || uuid->trimmed().isEmpty()) {
        m_loading = false;
        m_error = QStringLiteral("Section non résolue (UUID requis).");
        m_degreeSchoolUuid.reset();
        refresh();
        co_return;
    }
    m_loading = true;
    m_error.reset();
    m_degreeSchoolUuid = *uuid;
    refresh();
    const CurrenciesRemoteDataSource currencies = m_currenciesDs;
    const QString section = *uuid;
    try {
        QList<CurrencyModel> list = co_await currencies.getCurrencies(section);
        if (!self || request != m_loadCounter) co_return;
        m_currencies = std::move(list);
    } catch (...) {
        if (!self || request != m_loadCounter) co_return;
        m_error = UserFacingError::message(std::current_exception());
    }
    m_loading = false;
    refresh();
}

void TreasuryConfigPage::refresh() {
    m_errorLabel->setText(m_error.value_or(QString()));
    // Returns before the hub is touched: a reload only covers it, and a successful one gives it
    // new inputs.
    if (m_loading) {
        m_stack->setCurrentIndex(0);
        return;
    }
    if (m_error || !m_degreeSchoolUuid) {
        // The hub's state ends with the error view; the next one starts afresh.
        if (m_hub) {
            m_hub->deleteLater();
            // deleteLater() acts later; the pointer is cleared now so that the next successful
            // refresh() builds a new hub.
            m_hub = nullptr;
        }
        m_stack->setCurrentIndex(1);
        return;
    }
    if (!m_hub) {
        m_hub = new TreasurySetupHub(*m_degreeSchoolUuid, m_treasury, m_currencies, m_rights.canManage,
                                     m_rights.isAdmin, m_hubHolder);
        m_hubHolder->layout()->addWidget(m_hub);
    } else {
        m_hub->setInputs(*m_degreeSchoolUuid, m_currencies, m_rights.canManage, m_rights.isAdmin);
    }
    m_stack->setCurrentIndex(2);
}
