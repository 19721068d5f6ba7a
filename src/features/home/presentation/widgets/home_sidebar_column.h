// The column of the full sidebars (desktop sidebar, tablet expanded panel): the school or section
// header, the menu of the signed-in user, the support footer and, on the desktop only, the
// student footer. The tablet shows the header to students too; its collapsed rail carries the
// compact student footer instead.
#pragma once

#include <QWidget>

#include <functional>

class HomeCustomerSupportSidebarFooter;
class HomeMenuList;
class HomeSidebarHeaderArea;

class HomeSidebarColumn : public QWidget {
    Q_OBJECT
public:
    enum class Form { desktop, tablet };

    HomeSidebarColumn(Form form, int selectedIndex, std::function<void(int)> onPageSelected,
                      QWidget* parent = nullptr);

    void setSelectedIndex(int selectedIndex);
    void reload();

    HomeMenuList* menu() const { return m_menu; }
    HomeSidebarHeaderArea* headerArea() const { return m_header; }

protected:
    // The student footer of the desktop form, else null.
    QWidget* studentFooterWidget() const { return m_studentFooter; }

private:
    Form m_form;
    HomeSidebarHeaderArea* m_header;
    HomeMenuList* m_menu;
    HomeCustomerSupportSidebarFooter* m_supportFooter;
    QWidget* m_studentFooter = nullptr;
};
