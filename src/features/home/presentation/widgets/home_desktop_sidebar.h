// The full sidebar of the desktop layout: the school or section header, the menu of the signed-in
// user, the support footer and, for a student, the student footer.
#pragma once

#include "features/home/presentation/widgets/home_agent_navigation.h"

#include <QWidget>

#include <functional>

class HomeCustomerSupportSidebarFooter;
class HomeMenuList;
class HomeSidebarHeaderArea;

class HomeDesktopSidebar : public QWidget {
    Q_OBJECT
public:
    HomeDesktopSidebar(int selectedIndex, std::function<void(int)> onPageSelected, QWidget* parent = nullptr);

    void setSelectedIndex(int selectedIndex);
    void reload();

    HomeMenuList* menu() const { return m_menu; }
    HomeSidebarHeaderArea* headerArea() const { return m_header; }
    QWidget* studentFooter() const { return m_studentFooter; }

private:
    HomeSidebarHeaderArea* m_header;
    HomeMenuList* m_menu;
    HomeCustomerSupportSidebarFooter* m_supportFooter;
    QWidget* m_studentFooter = nullptr;
};
