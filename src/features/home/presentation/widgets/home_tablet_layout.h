// The signed-in shell on medium windows (600 to 899 pixels): the desktop's shape with the tablet
// navigation rail (the expandable sidebar with the tablet's expanded content). The page content
// learns whether the sidebar is expanded through the sidebar-flag provider the home page keeps
// around it.
#pragma once

#include "features/home/presentation/widgets/home_shell_layout.h"

class HomeExpandableSidebar;
class HomeTabletCollapsedContent;
class HomeTabletExpandedContent;

class HomeTabletLayout : public HomeShellLayout {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 1920;

    HomeTabletLayout(bool isSidebarExpanded, int selectedIndex, std::function<void(bool)> onSidebarToggle,
                     OnPageSelected onPageSelected, QWidget* parent = nullptr);

    DeviceType deviceType() const override { return DeviceType::tablet; }
    void setSidebarExpanded(bool expanded) override;

    HomeExpandableSidebar* navigationRail() const { return m_sidebar; }
    HomeTabletExpandedContent* expandedContent() const { return m_full; }
    HomeTabletCollapsedContent* rail() const { return m_rail; }

protected:
    void selectedIndexChanged() override;

private:
    bool m_expanded;
    std::function<void(bool)> m_onSidebarToggle;
    HomeExpandableSidebar* m_sidebar;
    HomeTabletExpandedContent* m_full;
    HomeTabletCollapsedContent* m_rail;
};
