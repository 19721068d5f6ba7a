// The "Service client" entry at the bottom of every sidebar, rail and drawer (menu 35): a tile in
// its full form, an icon button in its compact form.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QWidget>

#include <functional>

class HomeTabletNavItem;

class HomeCustomerSupportSidebarFooter : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMenuIndex = 35;

    HomeCustomerSupportSidebarFooter(int selectedIndex, std::function<void(int)> onPageSelected, bool compact,
                                     QWidget* parent = nullptr);

    void setSelectedIndex(int selectedIndex);
    bool isSelected() const { return m_selected; }
    HomeTabletNavItem* tile() const { return m_tile; }
    QToolButton* button() const { return m_button; }

private:
    void refreshCompactIcon();
    bool m_selected = false;
    HomeTabletNavItem* m_tile = nullptr;
    QToolButton* m_button = nullptr;
};
