// The expanded sidebar of the tablet layout: the school (or section) header, shown to students
// too, the menu of the signed-in user and the support footer; no student footer here (the
// collapsed rail carries the compact one).
#pragma once

#include <QWidget>

#include <functional>

class HomeCustomerSupportSidebarFooter;
class HomeMenuList;
class HomeSidebarHeaderArea;

class HomeTabletExpandedContent : public QWidget {
    Q_OBJECT
public:
    HomeTabletExpandedContent(int selectedIndex, std::function<void(int)> onPageSelected, QWidget* parent = nullptr);

    void setSelectedIndex(int selectedIndex);
    void reload();

    HomeMenuList* menu() const { return m_menu; }
    HomeSidebarHeaderArea* headerArea() const { return m_header; }

private:
    HomeSidebarHeaderArea* m_header;
    HomeMenuList* m_menu;
    HomeCustomerSupportSidebarFooter* m_supportFooter;
};
