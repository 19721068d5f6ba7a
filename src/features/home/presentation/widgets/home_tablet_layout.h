// The signed-in shell on medium windows (600 to 899 pixels): the desktop's shape with the tablet
// navigation rail (the expandable sidebar with the tablet's expanded content). The page content
// learns whether the sidebar is expanded through the sidebar-flag provider the home page keeps
// around it.
#pragma once

#include "features/home/presentation/widgets/home_wide_layout.h"

class HomeExpandableSidebar;
class HomeTabletExpandedContent;

class HomeTabletLayout : public HomeWideLayout {
    Q_OBJECT
public:
    HomeTabletLayout(bool isSidebarExpanded, int selectedIndex, std::function<void(bool)> onSidebarToggle,
                     OnPageSelected onPageSelected, QWidget* parent = nullptr);

    DeviceType deviceType() const override { return DeviceType::tablet; }

    HomeExpandableSidebar* navigationRail() const { return m_sidebar; }
    HomeTabletExpandedContent* expandedContent() const { return m_full; }

private:
    HomeTabletExpandedContent* m_full;
};
