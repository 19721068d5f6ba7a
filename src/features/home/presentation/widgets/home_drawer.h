// The side drawer of the mobile layout: the user card and the school (or section) header for
// staff, the whole menu of the signed-in user, the support footer and, for a student, the
// student footer. It slides over the page from the left; an entry closes it, then selects.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QWidget>

#include <functional>

class ElidingLabel;
class HomeCustomerSupportSidebarFooter;
class HomeMenuList;
class HomeSidebarHeaderArea;

class HomeDrawer : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kPlaceholderEmail = "utilisateur@example.com";

    HomeDrawer(std::function<void(int)> onPageSelected, int selectedIndex, QWidget* parent);

    void open();
    void close();
    bool isOpen() const { return isVisible(); }
    void setSelectedIndex(int selectedIndex);
    void reload();

    QWidget* panel() const { return m_panel; }
    HomeMenuList* menu() const { return m_menu; }
    QWidget* userCard() const { return m_userCard; }
    HomeSidebarHeaderArea* headerArea() const { return m_header; }
    QWidget* studentFooter() const { return m_studentFooter; }
    QString userName() const;
    QString userEmail() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void navigateToPage(int menuIndex);
    void place();
    void refreshUserCard();

    std::function<void(int)> m_onPageSelected;
    QWidget* m_panel;
    QWidget* m_userCard;
    ElidingLabel* m_name;
    ElidingLabel* m_email;
    QWidget* m_userDivider;
    HomeSidebarHeaderArea* m_header;
    HomeMenuList* m_menu;
    HomeCustomerSupportSidebarFooter* m_supportFooter;
    QWidget* m_studentFooter = nullptr;
    QWidget* m_gap;
    QVBoxLayout* m_column;
};
