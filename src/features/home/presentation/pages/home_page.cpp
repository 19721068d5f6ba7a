#include "features/home/presentation/pages/home_page.h"

#include "core/widgets/offline_banner.h"
#include "core/navigation/app_back_dispatcher.h"
#include "core/navigation/dialogs.h"
#include "core/navigation/home_navigation_storage.h"
#include "core/navigation/leave_guard.h"
#include "core/navigation/navigator.h"
#include "core/navigation/write_in_flight.h"
#include "core/state/scope.h"
#include "core/storage/onboarding_storage.h"
#include "core/widgets/auth_wrapper.h"
#include "core/widgets/tablet_sidebar_provider.h"
#include "features/academic/presentation/state/degree_cubit.h"
#include "features/auth/presentation/state/auth_bloc.h"
#include "features/communication/presentation/state/activities_cubit.h"
#include "features/home/presentation/widgets/home_content_router.h"
#include "features/home/presentation/widgets/home_desktop_layout.h"
#include "features/home/presentation/widgets/home_mobile_layout.h"
#include "features/home/presentation/widgets/home_tablet_layout.h"
#include "shell/home_shell_slots.h"
#include "shell/menu_helper.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Clears the saved navigation and the in-page back handlers when the session ends, and sends the
// user to the sign-in page (or the onboarding slides) while the home page is still shown. It lives
// with the session holder, not with the page: when the home page sits inside the first screen,
// that screen swaps it out as soon as the sign-out starts, before the session has ended.
class SessionEndGuard : public QObject {
public:
    SessionEndGuard(AuthBloc* auth, HomePage* page, std::function<void()> leave)
        : QObject(auth), m_auth(auth), m_page(page), m_leave(std::move(leave)) {
        connect(auth, &StateHolder::changed, this, &SessionEndGuard::onChanged);
        connect(page, &QObject::destroyed, this, [this] {
            // A page that goes while the session stands has nothing more to guard.
            if (!std::holds_alternative<AuthLoading>(m_auth->state())) deleteLater();
        });
    }

private:
    void onChanged() {
        const AuthState& state = m_auth->state();
        if (std::holds_alternative<AuthUnauthenticated>(state)) {
            HomeNavigationStorage::clear();
            AppBackDispatcher::instance().clear();
            if (m_page && m_leave) m_leave();
            deleteLater();
        } else if (!m_page && !std::holds_alternative<AuthLoading>(state)) {
            deleteLater();
        }
    }

    AuthBloc* m_auth;
    QPointer<HomePage> m_page;
    std::function<void()> m_leave;
};

QWidget* emptyBox(QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setObjectName(QStringLiteral("homeEmptyState"));
    return w;
}

}  // namespace

std::function<void()>& HomePage::quitApplication() {
    static std::function<void()> quit = [] { QCoreApplication::quit(); };
    return quit;
}

HomePage::HomePage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("homePage"));
    m_screens = new QStackedLayout(this);
    m_screens->setContentsMargins(0, 0, 0, 0);
    m_empty = emptyBox(this);
    m_screens->addWidget(m_empty);

    // Page-level holders for everything below: the activity feed, and those other subsystems add.
    Scope::provide<ActivitiesCubit>(this, new ActivitiesCubit(this));
    for (const auto& provide : HomeShellSlots::instance().pageHolders) {
        if (provide) provide(this);
    }

    m_isSuperAdmin = MenuHelper::isSuperAdmin();
    restoreNavigation();

    if (auto* auth = Scope::of<AuthBloc>(this)) {
        connect(auth, &StateHolder::changed, this, &HomePage::onSessionChanged);
        new SessionEndGuard(auth, this, [this] { endSession(); });
    }
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationInactive || state == Qt::ApplicationSuspended) persistNavigation();
    });
    qApp->installEventFilter(this);
    m_watcher = new ResponsiveWatcher(this, false, [this] { relayout(); });
    onSessionChanged();
}

HomePage::~HomePage() {
    // An open quit question ends (as "Annuler") while the page is still whole.
    qDeleteAll(findChildren<QDialog*>(Qt::FindDirectChildrenOnly));
}

void HomePage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_firstShown) return;
    m_firstShown = true;
    // The degree level of the page's own holder (or the root's) rebuilds the shell.
    if (auto* degree = Scope::of<DegreeCubit>(this)) {
        connect(degree, &StateHolder::changed, this, [this] {
            m_layoutType.reset();
            relayout();
        });
    }
    QTimer::singleShot(0, this, [this] {
        if (const auto& check = HomeShellSlots::instance().checkAppUpdate; check && isVisible()) check(this);
    });
}

// --- Navigation -----------------------------------------------------------------------------

void HomePage::restoreNavigation() {
    const std::optional<int> saved = HomeNavigationStorage::readSelectedIndex();
    const QList<int> history = HomeNavigationStorage::readHistory();
    if (saved && *saved >= 0) m_selectedIndex = *saved;
    m_menuHistory.clear();
    for (int entry : history) {
        if (entry >= 0 && entry != m_selectedIndex) m_menuHistory << entry;
    }
    // A stored list longer than the bound (an older or edited file) keeps its newest entries.
    while (m_menuHistory.size() > HomeNavigationStorage::kMaxHistory) m_menuHistory.removeFirst();
}

void HomePage::persistNavigation() const { HomeNavigationStorage::save(m_menuHistory, m_selectedIndex); }

void HomePage::selectPage(int menuIndex) {
    if (menuIndex == m_selectedIndex) return;
    leaveThen([this, menuIndex] { showPage(menuIndex); });
}

void HomePage::showPage(int menuIndex) {
    if (menuIndex == m_selectedIndex) return;
    m_menuHistory << m_selectedIndex;
    while (m_menuHistory.size() > HomeNavigationStorage::kMaxHistory) m_menuHistory.removeFirst();
    m_selectedIndex = menuIndex;
    applySelection();
    persistNavigation();
}

void HomePage::leaveThen(std::function<void()> change) {
    if (!LeaveGuard::hasUnsavedWork(m_router)) {
        change();
        return;
    }
    // The sidebar may already show the item clicked: it shows the page on view again until the
    // user has answered.
    applySelection();
    if (!m_leaveQuestionOpen) askLeaveThen(std::move(change));
}

QCoro::Task<> HomePage::askLeaveThen(std::function<void()> change) {
    QPointer<HomePage> self(this);
    m_leaveQuestionOpen = true;
    const bool leave = co_await LeaveGuard::confirmLeave(m_router);
    if (!self) co_return;
    m_leaveQuestionOpen = false;
    if (leave) change();
}

void HomePage::goToMenu(int menuIndex, HomeNavAction action) {
    if (menuIndex == m_selectedIndex) {
        runMenuRequest(action);
        return;
    }
    leaveThen([this, menuIndex, action] {
        runMenuRequest(action);
        showPage(menuIndex);
    });
}

void HomePage::runMenuRequest(HomeNavAction action) {
    // The request applies even when its page is already on view.
    const auto& shellSlots = HomeShellSlots::instance();
    switch (action) {
        case HomeNavAction::openTeacherWeeklyHours:
            if (shellSlots.requestOpenTeacherWeeklyHours) shellSlots.requestOpenTeacherWeeklyHours();
            break;
        case HomeNavAction::openStudentAttendanceTab:
            if (shellSlots.setStudentSituationInitialTab)
                shellSlots.setStudentSituationInitialTab(QStringLiteral("attendance"));
            break;
        case HomeNavAction::openStudentAnnouncementsTab:
            if (shellSlots.setStudentSituationInitialTab)
                shellSlots.setStudentSituationInitialTab(QStringLiteral("announcements"));
            break;
        case HomeNavAction::none:
            break;
    }
}

// The degree school changed: the page on view belongs to the one left, so no question is asked.
void HomePage::goToDashboard() { showPage(0); }

bool HomePage::popMenuHistory() {
    if (m_menuHistory.isEmpty()) return false;
    leaveThen([this] {
        if (m_menuHistory.isEmpty()) return;
        m_selectedIndex = m_menuHistory.takeLast();
        applySelection();
        persistNavigation();
    });
    return true;
}

void HomePage::applySelection() {
    if (m_router) m_router->setSelectedIndex(m_selectedIndex);
    if (m_layout) m_layout->setSelectedIndex(m_selectedIndex);
}

void HomePage::setSidebarExpanded(bool expanded) {
    m_sidebarExpanded = expanded;
    if (!m_layout || !m_layoutType) return;
    m_layout->setSidebarExpanded(effectiveSidebarExpanded(*m_layoutType));
    m_contentProvider->setSidebarExpanded(*m_layoutType == DeviceType::tablet && expanded);
}

bool HomePage::effectiveSidebarExpanded(DeviceType type) const {
    // Until the first toggle the desktop starts expanded and the tablet collapsed.
    return m_sidebarExpanded.value_or(type == DeviceType::desktop);
}

// --- Back -----------------------------------------------------------------------------------

bool HomePage::handleSystemBack() {
    // A form or a page whose write is in flight stays until the answer (as its dialog would).
    if (WriteInFlight::holdBack(this)) return true;
    if (Navigator* navigator = Navigator::of(this); navigator && navigator->canPop()) {
        navigator->pop();
        return true;
    }
    if (AppBackDispatcher::instance().handle()) return true;
    if (popMenuHistory()) return true;
    if (!m_exitDialogOpen) askQuit();
    return false;
}

QCoro::Task<> HomePage::askQuit() {
    QPointer<HomePage> self(this);
    m_exitDialogOpen = true;
    const bool quit = co_await Dialogs::confirm(this, QStringLiteral("Quitter l'application ?"),
                                                QStringLiteral("Voulez-vous vraiment quitter Veltra SCHOOL ?"),
                                                QStringLiteral("Quitter"), QStringLiteral("Annuler"));
    if (!self) co_return;
    m_exitDialogOpen = false;
    if (!quit) co_return;
    HomeNavigationStorage::clear();
    if (const auto& closeApp = quitApplication()) closeApp();
}

bool HomePage::eventFilter(QObject* watched, QEvent* event) {
    // The back action: the mouse's back button, or the platform's back keys (Alt+Left).
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonRelease && type != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    bool back = false;
    if (type == QEvent::MouseButtonRelease)
        back = static_cast<QMouseEvent*>(event)->button() == Qt::BackButton;
    else {
        const auto* key = static_cast<QKeyEvent*>(event);
        back = key->matches(QKeySequence::Back) || (key->key() == Qt::Key_Left && key->modifiers() == Qt::AltModifier);
        // Where Backspace is also a back key (the Windows key scheme), it still erases in a field.
        const auto* typedInto = qobject_cast<QWidget*>(watched);
        if (back && key->key() == Qt::Key_Backspace && typedInto && typedInto->testAttribute(Qt::WA_InputMethodEnabled))
            back = false;
    }
    if (!back) return QWidget::eventFilter(watched, event);
    auto* target = qobject_cast<QWidget*>(watched);
    // Only in this page's window, never under a dialog (the dialog answers for itself).
    if (!target || target->window() != window() || QApplication::activeModalWidget() || !stillShown())
        return QWidget::eventFilter(watched, event);
    handleSystemBack();
    return true;
}

// --- Session --------------------------------------------------------------------------------

void HomePage::onSessionChanged() {
    const auto* auth = Scope::of<AuthBloc>(this);
    const bool authenticated = auth && std::holds_alternative<AuthAuthenticated>(auth->state());
    if (authenticated) ensureShell();
    m_screens->setCurrentWidget(authenticated && m_shell ? m_shell : m_empty);
}

bool HomePage::stillShown() const {
    Navigator* navigator = Navigator::of(this);
    if (!navigator) return false;
    QStackedWidget* stack = navigator->stack();
    // A route may be covered by another one; the page inside a route is gone when the first
    // screen has put another page in its place (hidden it).
    const QWidget* route = this;
    while (route && route->parentWidget() != stack) {
        if (route->isHidden()) return false;
        route = route->parentWidget();
    }
    return route && stack->indexOf(const_cast<QWidget*>(route)) >= 0;
}

void HomePage::endSession() {
    const bool seen = OnboardingStorage::hasSeenOnboarding();
    if (!stillShown()) return;
    Navigator* navigator = Navigator::of(this);
    navigator->replaceAll(seen ? AuthWrapper::signInPage().create() : AuthWrapper::onboardingPage().create());
}

// --- Shell and layouts ----------------------------------------------------------------------

void HomePage::ensureShell() {
    if (m_shell) return;
    // The router builds its page once the shell stands in its window (relayout): with the app's
    // style sheet, every move of a built page to a new parent polishes all of it again.
    m_router = new HomeContentRouter;
    m_contentProvider = new TabletSidebarProvider(false, m_router);

    m_layoutHost = new QWidget;
    m_layoutHost->setObjectName(QStringLiteral("homeLayoutHost"));
    // The layout follows the width (desktop, tablet, phone): the desktop layout's own minimum must
    // not stop the window from narrowing to the width at which the phone layout takes over.
    m_layoutHost->setMinimumWidth(1);
    auto* hostLayout = new QVBoxLayout(m_layoutHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    hostLayout->setSpacing(0);
    m_contentProvider->setParent(m_layoutHost);
    m_contentProvider->hide();

    QWidget* shell = new HomeMenuNavigator(
        [self = QPointer<HomePage>(this)](MenuId menu, HomeNavAction action) {
            if (self) self->goToMenu(MenuIds::index(menu), action);
        },
        m_layoutHost, this);
    const auto& shellSlots = HomeShellSlots::instance();
    if (m_isSuperAdmin) {
        if (shellSlots.superAdminSectionFlow) shell = shellSlots.superAdminSectionFlow(shell);
    } else {
        if (shellSlots.degreeSchoolScope) {
            shell = shellSlots.degreeSchoolScope(shell, [self = QPointer<HomePage>(this)] {
                if (self) self->goToDashboard();
            });
        }
        if (shellSlots.schoolFlow) shell = shellSlots.schoolFlow(shell);
    }
    // Above everything the shell shows (the school flow's screens too): whether the server answers.
    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("homeShellColumn"));
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    columnLayout->addWidget(new OfflineBanner(column));
    shell->setParent(column);
    columnLayout->addWidget(shell, 1);
    m_shell = column;
    m_screens->addWidget(m_shell);
    relayout();
}

HomeShellLayout* HomePage::createLayout(DeviceType type) {
    const auto select = [self = QPointer<HomePage>(this)](int index) {
        if (self) self->selectPage(index);
    };
    const auto toggle = [self = QPointer<HomePage>(this)](bool expanded) {
        if (self) self->setSidebarExpanded(expanded);
    };
    switch (type) {
        case DeviceType::desktop:
            return new HomeDesktopLayout(m_selectedIndex, effectiveSidebarExpanded(type), toggle, select, m_layoutHost);
        case DeviceType::tablet:
            return new HomeTabletLayout(effectiveSidebarExpanded(type), m_selectedIndex, toggle, select, m_layoutHost);
        case DeviceType::mobile:
            break;
    }
    return new HomeMobileLayout(m_selectedIndex, select, m_layoutHost);
}

void HomePage::relayout() {
    // Built once the page is shown in its window, whose width picks the layout.
    if (!m_router || !isVisible()) return;
    const DeviceType type = ResponsiveHelper::getDeviceType(this);
    if (m_layout && m_layoutType == type) return;
    // The content leaves the old layout before that layout goes, so the page on view survives.
    m_contentProvider->setParent(m_layoutHost);
    m_contentProvider->hide();
    if (m_layout) {
        m_layoutHost->layout()->removeWidget(m_layout);
        m_layout->hide();
        m_layout->deleteLater();
    }
    m_layoutType = type;
    m_layout = createLayout(type);
    m_layoutHost->layout()->addWidget(m_layout);
    m_contentProvider->setSidebarExpanded(type == DeviceType::tablet && effectiveSidebarExpanded(type));
    m_layout->setContent(m_contentProvider);
    m_layout->show();
    m_router->setSelectedIndex(m_selectedIndex);
}
