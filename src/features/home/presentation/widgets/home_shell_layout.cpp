/*
 * Holds the state common to the home layouts: the selected index, the app bar and the host of the
 * page content. A change of index goes to the app bar first and then to the subclass through a
 * hook. The base constructor builds no widgets; the subclass's constructor must create the app bar
 * and the content host, directly or through the sidebar body, before content is set.
 */
#include "features/home/presentation/widgets/home_shell_layout.h"

#include "core/state/scope.h"
#include "features/classes/presentation/state/section_cubit.h"
#include "features/home/presentation/widgets/home_agent_navigation.h"
#include "features/home/presentation/widgets/home_app_bar.h"
#include "features/home/presentation/widgets/home_app_bar_actions.h"
#include "features/home/presentation/widgets/home_content_router.h"
#include "features/home/presentation/widgets/home_expandable_sidebar.h"
#include "features/home/presentation/widgets/home_frame.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

HomeShellLayout::HomeShellLayout(int selectedIndex, OnPageSelected onPageSelected, QWidget* parent)
    : QWidget(parent), m_onPageSelected(std::move(onPageSelected)), m_selectedIndex(selectedIndex) {}

void HomeShellLayout::setSelectedIndex(int selectedIndex) {
    if (selectedIndex == m_selectedIndex) return;
    // Stored before the two calls below, since the title, the actions and the subclass's hook read
    // the new index.
    m_selectedIndex = selectedIndex;
    refreshAppBar();
    selectedIndexChanged();
}

void HomeShellLayout::setContent(QWidget* content) {
    m_content = content;
    // Without content or a host, only the pointer is recorded and nothing is placed.
    if (!content || !m_contentHost) return;
    content->setParent(m_contentHost);
    m_contentHost->layout()->addWidget(content);
    // setParent() hides a widget, so it has to be shown again explicitly.
    content->show();
}

QString HomeShellLayout::title() const {
    // The section may be absent; the title is then asked for without one.
    const auto* section = Scope::of<SectionCubit>(this);
    return HomeContentRouter::pageTitle(m_selectedIndex, section ? section->state() : std::nullopt,
                                        deviceType() == DeviceType::tablet);
}

// Must run from the subclass's constructor or later: the title depends on deviceType(), which is
// still pure virtual while the base constructor runs.
void HomeShellLayout::createAppBar(bool mobile, std::function<void()> onMenuPressed) {
    std::function<void()> onProfile;
    // Only the wide layouts get a profile callback, which leads to index 1; on mobile it stays
    // empty.
    if (!mobile) onProfile = [this] { m_onPageSelected(1); };
    // The title and actions start empty and are filled at once by refreshAppBar(), which does
    // nothing until `m_appBar` is set.
    m_appBar = new HomeAppBar(QString(), std::move(onMenuPressed), std::move(onProfile), mobile, {}, this);
    refreshAppBar();
    // A new session state changes the rights behind the actions; a new section the title of 23.
    HomeNavContext::followChanges(this, this, [this] {
        m_appBar->refreshProfileButton();
        refreshAppBar();
    });
}

void HomeShellLayout::refreshAppBar() {
    if (!m_appBar) return;
    m_appBar->setTitle(title());
    m_appBar->setActions(HomeAppBarActions::build(m_selectedIndex, m_onPageSelected, m_appBar));
}

HomeExpandableSidebar* HomeShellLayout::buildSidebarBody(QWidget* body, bool expanded, std::function<void()> onToggle,
                                                         QWidget* full, QWidget* rail) {
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* sidebar = new HomeExpandableSidebar(expanded, std::move(onToggle), full, rail, body);
    row->addWidget(sidebar);
    row->addWidget(HomeFrame::verticalDivider(body));
    auto* main = new QWidget(body);
    auto* column = new QVBoxLayout(main);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The app bar is made here, so a subclass using this body must not create another. Its menu
    // callback is empty, as the toggle belongs to the sidebar.
    createAppBar(false, {});
    // createAppBar() made the bar a child of the layout itself; it moves into the column right of
    // the divider.
    appBar()->setParent(main);
    column->addWidget(appBar());
    // Sets the host that setContent() needs; the stretch below gives it the height the app bar
    // leaves.
    m_contentHost = HomeFrame::contentHost(main);
    column->addWidget(m_contentHost, 1);
    row->addWidget(main, 1);
    return sidebar;
}
