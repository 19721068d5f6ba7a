/*
 * Sets up the tablet form of HomeWideLayout: the selection, the sidebar state and both callbacks
 * go to the base class, and buildBody() is given the tablet's expanded content as the type to use
 * for the full sidebar.
 */
#include "features/home/presentation/widgets/home_tablet_layout.h"

#include "features/home/presentation/widgets/home_expandable_sidebar.h"
#include "features/home/presentation/widgets/home_tablet_expanded_content.h"

HomeTabletLayout::HomeTabletLayout(bool isSidebarExpanded, int selectedIndex, std::function<void(bool)> onSidebarToggle,
                                   OnPageSelected onPageSelected, QWidget* parent)
    : HomeWideLayout(selectedIndex, isSidebarExpanded, std::move(onSidebarToggle), std::move(onPageSelected), parent) {
    setObjectName(QStringLiteral("homeTabletLayout"));
    m_full = buildBody<HomeTabletExpandedContent>();
    m_sidebar->setObjectName(QStringLiteral("homeTabletNavigationRail"));
}
