// The signed-in shell on wide windows (900 pixels and more): the expandable sidebar on the left,
// the app bar and the page on the right, at most 1920 pixels wide and centred.
#pragma once

#include "features/home/presentation/widgets/home_wide_layout.h"

class HomeDesktopSidebar;
class HomeExpandableSidebar;

class HomeDesktopLayout : public HomeWideLayout {
    Q_OBJECT
public:
    HomeDesktopLayout(int selectedIndex, bool isSidebarExpanded, std::function<void(bool)> onSidebarToggle,
                      OnPageSelected onPageSelected, QWidget* parent = nullptr);

    DeviceType deviceType() const override { return DeviceType::desktop; }

    HomeExpandableSidebar* sidebar() const { return m_sidebar; }
    HomeDesktopSidebar* fullSidebar() const { return m_full; }

private:
    HomeDesktopSidebar* m_full;
};
