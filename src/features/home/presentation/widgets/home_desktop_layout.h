// The signed-in shell on wide windows (900 pixels and more): the expandable sidebar on the left,
// the app bar and the page on the right, at most 1920 pixels wide and centred.
#pragma once

#include "features/home/presentation/widgets/home_shell_layout.h"

class HomeDesktopSidebar;
class HomeExpandableSidebar;
class HomeTabletCollapsedContent;

class HomeDesktopLayout : public HomeShellLayout {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 1920;

    HomeDesktopLayout(int selectedIndex, bool isSidebarExpanded, std::function<void(bool)> onSidebarToggle,
                      OnPageSelected onPageSelected, QWidget* parent = nullptr);

    DeviceType deviceType() const override { return DeviceType::desktop; }
    void setSidebarExpanded(bool expanded) override;

    HomeExpandableSidebar* sidebar() const { return m_sidebar; }
    HomeDesktopSidebar* fullSidebar() const { return m_full; }
    HomeTabletCollapsedContent* rail() const { return m_rail; }

protected:
    void selectedIndexChanged() override;

private:
    bool m_expanded;
    std::function<void(bool)> m_onSidebarToggle;
    HomeExpandableSidebar* m_sidebar;
    HomeDesktopSidebar* m_full;
    HomeTabletCollapsedContent* m_rail;
};
