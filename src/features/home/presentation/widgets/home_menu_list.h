// A home menu drawn from its items: entry tiles, section headings and separators in a vertical
// scroll area. The entry of the selected menu index is highlighted; a tap reports its index.
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/home/presentation/widgets/home_agent_navigation.h"

#include <QScrollArea>

#include <functional>

class HomeTabletNavItem;

class HomeMenuList : public QScrollArea {
    Q_OBJECT
public:
    explicit HomeMenuList(std::function<void(int menuIndex)> onTap, QWidget* parent = nullptr);

    // Rebuilds the tiles when the items differ from those shown.
    void setItems(const HomeMenuItems& items);
    const HomeMenuItems& items() const { return m_items; }
    void setSelectedIndex(int menuIndex);

    HomeTabletNavItem* tileFor(int menuIndex) const;
    QList<HomeTabletNavItem*> tiles() const { return m_tiles; }

private:
    std::function<void(int)> m_onTap;
    HomeMenuItems m_items;
    int m_selectedIndex = -1;
    QWidget* m_body;
    QVBoxLayout* m_column;
    QList<HomeTabletNavItem*> m_tiles;
};
