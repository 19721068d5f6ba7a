/*
 * Lays out the dashboard for the signed-in user's rights and refreshes its numbers. The
 * constructor sets up the scroll area and counts holder, then reloadPermissions() and build()
 * settle the layout between them: m_flags holds the latest rights, m_builtFor those the visible
 * layout was made with, and a difference causes a rebuild. onRefresh() renews the user first, then
 * the rights, then the counts and chart. The coroutines may outlive the page, so they check a
 * QPointer after waiting before touching members.
 */
#include "features/home/presentation/pages/dashboard_page.h"

#include "core/widgets/home_labels.h"
#include "features/academic/presentation/widgets/academic_year_progress.h"
#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/auth/presentation/state/auth_bloc.h"
#include "features/home/presentation/state/dashboard_stats_cubit.h"
#include "features/home/presentation/widgets/home_content_router.h"
#include "features/home/presentation/widgets/home_stats_grid.h"
#include "features/home/presentation/widgets/home_welcome_section.h"
#include "features/home/presentation/widgets/super_admin_stats_grid.h"
#include "features/schools/presentation/utils/degree_school_context_ids.h"

#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/api_context_ids.h"
#include "core/utils/log.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/responsive_page_wrapper.h"
#include "core/widgets/widget_tones.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The HR-only agent's panel: a short note and the one full-width staff card.
class RhHomePanel : public QWidget {
public:
    RhHomePanel(HomeMenuCallback navigate, QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("rhHomePanel"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* title = HomeLabels::make(QStringLiteral("Espace ressources humaines"), QStringLiteral("titleLarge"),
                                       {.weight = 700}, this);
        title->setObjectName(QStringLiteral("rhPanelTitle"));
        column->addWidget(title);
        column->addSpacing(6);
        auto* text = HomeLabels::make(
            QStringLiteral("Gérez le personnel, les profils paie et la configuration RH. Vous pouvez ajouter et "
                           "modifier des agents ; la suppression est réservée à la direction."),
            QStringLiteral("bodyMedium"), {.colour = WidgetTones::onSurfaceVariant(AppTheme::current())}, this);
        text->setObjectName(QStringLiteral("rhPanelText"));
        column->addWidget(text);
        column->addSpacing(24);
        // The constructor took its own copy of the callback, so moving it on leaves the page's
        // m_navigate intact for the next rebuild.
        column->addWidget(new HomeStatsGrid(true, std::move(navigate), this));
        column->addSpacing(32);
    }
};

}  // namespace

// Members are initialised in the order they are declared, so m_content must stay declared before
// m_column, which is built on it, and m_column before m_watcher, whose callback sets its margins.
DashboardPage::DashboardPage(bool isSuperAdmin, std::optional<bool> isTabletSidebarExpanded, HomeMenuCallback navigate,
                             QWidget* parent)
    : QWidget(parent),
      m_isSuperAdmin(isSuperAdmin),
      m_isTabletSidebarExpanded(isTabletSidebarExpanded),
      m_navigate(std::move(navigate)),
      m_content(new QWidget),
      m_column(new QVBoxLayout(m_content)),
      m_watcher(new ResponsiveWatcher(this, true, [this] { applyPadding(); })) {
    setObjectName(QStringLiteral("dashboardPage"));
    m_scroll = new RefreshScrollArea(m_content, [this]() { return onRefresh(); });
    m_scroll->setObjectName(QStringLiteral("dashboardScroll"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ResponsivePageWrapper(m_scroll, this));
    m_column->setSpacing(0);
    m_column->setAlignment(Qt::AlignTop);

    // Counts survive menu changes in the home page's holder; a page on its own keeps its own.
    if (!Scope::of<DashboardStatsCubit>(this)) Scope::provide<DashboardStatsCubit>(this, new DashboardStatsCubit(this));

    applyPadding();
    // Not awaited: the full staff layout shows while the rights load. Rights known at once (the
    // stored profile) pick the layout before anything is built, so the cards of a layout replaced
    // at once never ask the server for counts nobody sees.
    if (!m_isSuperAdmin) reloadPermissions();
    // If the rights arrived at once and called for a special layout, reloadPermissions() has
    // already built it, and building again would discard fresh widgets. If they arrived at once
    // but are the default ones, nothing was built yet and this call does it with m_flags set.
    if (!m_builtFor) build();
}

int DashboardPage::contentPadding() const {
    return ResponsiveHelper::getResponsivePadding(this, m_isTabletSidebarExpanded);
}

void DashboardPage::applyPadding() {
    const int p = contentPadding();
    m_column->setContentsMargins(p, p, p, p);
}

QCoro::Task<> DashboardPage::reloadPermissions() {
    // The frame of this coroutine can outlast the page; after the wait, members may be touched
    // only if the guard still holds.
    QPointer self(this);
    const HomeRoleFlags flags = co_await HomeContentHooks::roleFlags();
    if (!self) co_return;
    m_flags = flags;
    // No recorded flags count as the default ones, since both give the full staff layout. A first
    // answer with neither flag set thus keeps the cards on screen, while rhOnly or financeOnly
    // replaces them. The super admin's layout ignores the flags, so it is left alone.
    if (!m_isSuperAdmin && m_builtFor.value_or(HomeRoleFlags{}) != flags) build();
    // Emitted even when the layout stayed the same, so a listener learns that loading has ended.
    emit permissionsLoaded();
}

void DashboardPage::build() {
    // build() runs again on the same column when the rights change, so the previous widgets have
    // to go first.
    LayoutClearing::detachAndDeleteLater(m_column);
    // May record none, when the layout is built before the rights are known.
    m_builtFor = m_flags;
    m_column->addWidget(new HomeWelcomeSection(m_content));
    // The activity log opens in place of the dashboard, through the router's switch.
    auto* activities =
        new QPushButton(AppIcons::icon(QStringLiteral("history")), QStringLiteral("Toutes les activités"), m_content);
    activities->setObjectName(QStringLiteral("dashboardAllActivities"));
    activities->setProperty("variant", "text");
    activities->setCursor(Qt::PointingHandCursor);
    connect(activities, &QPushButton::clicked, this, [this] {
        // The router is looked up at the click, not at construction, because the page may be
        // placed under it only later. Without a router above, the click does nothing.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* router = qobject_cast<HomeContentRouter*>(w)) {
                router->setShowAllActivities(true);
                return;
            }
    });
    m_column->addWidget(activities, 0, Qt::AlignRight);
    m_column->addSpacing(16);
    if (m_isSuperAdmin) {
        m_column->addWidget(new AcademicYearProgress(m_content));
        m_column->addSpacing(32);
        m_column->addWidget(new SuperAdminStatsGrid(m_content));
        m_column->addSpacing(32);
        m_column->addStretch(1);
        return;
    }
    // Rights still loading read as neither flag set, which selects the full staff layout.
    const HomeRoleFlags flags = m_flags.value_or(HomeRoleFlags{});
    if (!flags.rhOnly && !flags.financeOnly) {
        m_column->addWidget(new AcademicYearProgress(m_content));
        m_column->addSpacing(24);
    }
    // The hook may return null; the strip is then left out and only the spacing remains.
    if (QWidget* shortcuts = HomeContentHooks::createQuickShortcuts(HomeShortcutStrip::dashboard, m_content)) {
        shortcuts->setObjectName(QStringLiteral("dashboardShortcuts"));
        m_column->addWidget(shortcuts);
    }
    m_column->addSpacing(16);
    // Tested first, so rhOnly wins if both flags are set. With financeOnly alone neither branch
    // runs, and the page ends after the shortcuts.
    if (flags.rhOnly) {
        m_column->addWidget(new RhHomePanel(m_navigate, m_content));
    } else if (!flags.financeOnly) {
        m_column->addWidget(new HomeStatsGrid(false, m_navigate, m_content));
        m_column->addSpacing(32);
        if (QWidget* chart = HomeContentHooks::createTeachersWeeklyHoursChart(m_content)) {
            chart->setObjectName(QStringLiteral("dashboardWeeklyHoursChart"));
            m_column->addWidget(chart);
        }
        m_column->addSpacing(32);
    }
    m_column->addStretch(1);
}

QCoro::Task<> DashboardPage::onRefresh() {
    QPointer self(this);
    // Both holders can belong to a widget above the page and disappear during a wait, hence
    // guarded pointers taken before the first one.
    QPointer<AuthBloc> auth = Scope::of<AuthBloc>(this);
    QPointer<DashboardStatsCubit> stats = Scope::of<DashboardStatsCubit>(this);
    try {
        AuthRemoteDataSource remote{ApiClient()};
        UserModel user = co_await remote.getCurrentUser();
        if (!self) co_return;
        if (auth) auth->add(UserRefreshedEvent{std::move(user)});
    } catch (const std::exception& e) {
        // A failed user request is only logged: the rights and counts below are still refreshed.
        if (!self) co_return;
        Log::warning(QStringLiteral("[Dashboard] Utilisateur non rafraîchi : ") + QString::fromUtf8(e.what()));
    }
    co_await reloadPermissions();
    if (!self) co_return;
    if (m_isSuperAdmin) {
        // Nothing is awaited here, so the pull to refresh ends without waiting for the super
        // admin's counts.
        SuperAdminStatsGrid::reload();
        co_return;
    }
    // Read after reloadPermissions(), so the choice below follows the new rights; the copy stays
    // stable during the waits that follow.
    const HomeRoleFlags flags = m_flags.value_or(HomeRoleFlags{});
    // The two ids are fetched one after the other, before either reload, because both reloads need
    // both of them.
    const std::optional<QString> degreeSchool = co_await DegreeSchoolContextIds::degreeSchoolUuidFromContext(this);
    if (!self) co_return;
    const std::optional<QString> year = co_await ApiContextIds::currentSchoolYearUuid();
    if (!self) co_return;
    // Both reloads run together; the spinner stops when both have ended.
    std::optional<QCoro::Task<>> counts;
    // A QCoro task starts running when it is created, so storing it here and awaiting it only at
    // the end lets the chart's request start without waiting for the counts.
    if (stats) counts.emplace(stats->refresh(degreeSchool, year));
    std::optional<QCoro::Task<>> chart;
    // Same condition as in build(): the other layouts have no chart to refresh.
    if (!flags.rhOnly && !flags.financeOnly)
        chart.emplace(HomeContentHooks::refreshWeeklyHours(this, degreeSchool, year));
    if (counts) co_await std::move(*counts);
    // No guard check is needed between these two waits, since only the local task is touched.
    if (chart) co_await std::move(*chart);
}
