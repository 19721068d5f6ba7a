/*
 * Passes the toggle and page callbacks on to HomeWideLayout, then builds the body around a
 * HomeDesktopSidebar and keeps the returned pointer for fullSidebar().
 */
#include "features/home/presentation/widgets/home_desktop_layout.h"

#include "features/home/presentation/widgets/home_desktop_sidebar.h"

HomeDesktopLayout::HomeDesktopLayout(int selectedIndex, bool isSidebarExpanded,
                                     std::function<void(bool)> onSidebarToggle, OnPageSelected onPageSelected,
                                     QWidget* parent)
    : HomeWideLayout(selectedIndex, isSidebarExpanded, std::move(onSidebarToggle), std::move(onPageSelected), parent) {
    setObjectName(QStringLiteral("homeDesktopLayout"));
    m_full = buildBody<HomeDesktopSidebar>();
}
