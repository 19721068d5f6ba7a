// What the home page asks of its three layouts (desktop, tablet, mobile): show the selected menu
// index, follow the sidebar flag, and hold the router's content in their content area.
#pragma once

#include "core/utils/responsive_helper.h"

#include <QWidget>

#include <functional>

class HomeAppBar;
class HomeExpandableSidebar;

class HomeShellLayout : public QWidget {
    Q_OBJECT
public:
    using OnPageSelected = std::function<void(int menuIndex)>;

    HomeShellLayout(int selectedIndex, OnPageSelected onPageSelected, QWidget* parent);

    virtual DeviceType deviceType() const = 0;
    void setSelectedIndex(int selectedIndex);
    int selectedIndex() const { return m_selectedIndex; }
    virtual void setSidebarExpanded(bool) {}

    // Puts the page content (the router under its sidebar-flag provider) in the content area.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }
    HomeAppBar* appBar() const { return m_appBar; }

protected:
    // Builds the app bar for this layout; called once by the subclass's constructor.
    void createAppBar(bool mobile, std::function<void()> onMenuPressed);
    // The wide layouts' body: the expandable sidebar (`full` when expanded, `rail` when not) on the
    // left of `body`, a divider, then the app bar over the content area. Gives the sidebar.
    HomeExpandableSidebar* buildSidebarBody(QWidget* body, bool expanded, std::function<void()> onToggle, QWidget* full,
                                            QWidget* rail);
    virtual void selectedIndexChanged() {}
    // Title and page actions of the selected index.
    void refreshAppBar();
    QString title() const;

    OnPageSelected m_onPageSelected;
    QWidget* m_contentHost = nullptr;  // set by the subclass

private:
    int m_selectedIndex;
    QWidget* m_content = nullptr;
    HomeAppBar* m_appBar = nullptr;
};
