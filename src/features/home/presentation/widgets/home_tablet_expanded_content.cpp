/*
 * Stacks a header, the menu and a support footer in one column and fills them from the navigation
 * context. reload() runs once at the end of construction and again on each context change, while
 * setSelectedIndex() only passes the selection to the menu and the support footer.
 */
#include "features/home/presentation/widgets/home_tablet_expanded_content.h"

#include "features/home/presentation/widgets/home_agent_navigation.h"
#include "features/home/presentation/widgets/home_customer_support_sidebar_footer.h"
#include "features/home/presentation/widgets/home_menu_list.h"
#include "features/home/presentation/widgets/home_sidebar_header_area.h"

#include <QVBoxLayout>

HomeTabletExpandedContent::HomeTabletExpandedContent(int selectedIndex, std::function<void(int)> onPageSelected,
                                                     QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("homeTabletExpandedContent"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new HomeSidebarHeaderArea(this);
    column->addWidget(m_header);
    m_menu = new HomeMenuList(onPageSelected, this);
    m_menu->setSelectedIndex(selectedIndex);
    // The stretch gives the menu all the spare height and keeps the support footer at the bottom.
    column->addWidget(m_menu, 1);
    m_supportFooter = new HomeCustomerSupportSidebarFooter(selectedIndex, onPageSelected, false, this);
    column->addWidget(m_supportFooter);
    HomeNavContext::followChanges(this, this, [this] { reload(); });
    reload();
}

void HomeTabletExpandedContent::setSelectedIndex(int selectedIndex) {
    m_menu->setSelectedIndex(selectedIndex);
    m_supportFooter->setSelectedIndex(selectedIndex);
}

void HomeTabletExpandedContent::reload() {
    const HomeNavContext context = HomeNavContext::load();
    using Kind = HomeSidebarHeaderArea::Kind;
    // There is no case without a header here: anyone but a super admin, students included, gets
    // the school header.
    m_header->setKind(context.isSuperAdmin ? Kind::superAdmin : Kind::school);
    m_menu->setItems(HomeAgentNavigation::menuFor(context, HomeAgentNavigation::termsLabel(this)));
}
