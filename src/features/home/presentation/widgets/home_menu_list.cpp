/*
 * Builds the rows of a home menu as widgets in one scrolled column and keeps their highlight in
 * step with the selected menu index. The index is stored apart from the rows, so the items and the
 * selection may be set in either order. Lookups by index go through the list of entry tiles, which
 * holds neither headings nor separators.
 */
#include "features/home/presentation/widgets/home_menu_list.h"

#include "core/widgets/divider_line.h"

#include "features/home/presentation/widgets/home_tablet_nav_item.h"
#include "features/home/presentation/widgets/home_tablet_section_title.h"

#include <QFrame>
#include <QVBoxLayout>

namespace {
QWidget* separator(QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("homeMenuSeparator"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 6, 4, 6);
    auto* line = DividerLine::create(box);
    layout->addWidget(line);
    return box;
}
}  // namespace

HomeMenuList::HomeMenuList(std::function<void(int)> onTap, QWidget* parent)
    : QScrollArea(parent), m_onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("homeMenuList"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("homeMenuListBody"));
    m_column = new QVBoxLayout(m_body);
    m_column->setContentsMargins(8, 8, 8, 8);
    m_column->setSpacing(0);
    m_column->addStretch();
    setWidget(m_body);
}

void HomeMenuList::setItems(const HomeMenuItems& items) {
    // Equal items keep the existing tiles, so a caller may pass the same menu repeatedly without a
    // rebuild.
    if (items == m_items) return;
    m_items = items;
    m_tiles.clear();
    // The last layout item is the stretch added by the constructor; it stays and keeps the rows at
    // the top.
    while (m_column->count() > 1) {
        QLayoutItem* item = m_column->takeAt(0);
        // A tile may be the sender of the tap that led here: it goes once the tap is over.
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    int row = 0;
    for (const HomeMenuItem& item : m_items) {
        QWidget* w = nullptr;
        switch (item.kind) {
            case HomeMenuItem::Kind::entry: {
                auto* tile = new HomeTabletNavItem(item.icon, item.label, item.menuIndex,
                                                   item.menuIndex == m_selectedIndex, m_onTap, m_body);
                m_tiles << tile;
                w = tile;
                break;
            }
            case HomeMenuItem::Kind::heading:
                w = new HomeTabletSectionTitle(item.label, m_body);
                break;
            case HomeMenuItem::Kind::separator:
                w = separator(m_body);
                break;
        }
        // Inserting at `row` keeps the rows before the stretch: a heading, an entry and a
        // separator take 0, 1 and 2, and the stretch ends at 3.
        m_column->insertWidget(row++, w);
    }
}

void HomeMenuList::setSelectedIndex(int menuIndex) {
    // Stored even when no tile matches, because setItems() reads it to highlight the tiles it
    // creates later.
    m_selectedIndex = menuIndex;
    for (HomeTabletNavItem* tile : m_tiles) tile->setSelected(tile->menuIndex() == menuIndex);
}

HomeTabletNavItem* HomeMenuList::tileFor(int menuIndex) const {
    for (HomeTabletNavItem* tile : m_tiles) {
        if (tile->menuIndex() == menuIndex) return tile;
    }
    return nullptr;
}
