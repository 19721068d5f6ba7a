/*
 * Builds the support entry as a column with a divider line on top and, below it, either an icon
 * button or a navigation tile. The compact flag picks the form once, in the constructor, and the
 * pointer of the other form stays null. Later selection changes go through setSelectedIndex(),
 * which copes with both forms by testing those pointers.
 */
#include "features/home/presentation/widgets/home_customer_support_sidebar_footer.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/divider_line.h"
#include "core/widgets/home_icon_button.h"
#include "features/home/presentation/widgets/home_tablet_nav_item.h"

#include <QFrame>
#include <QToolButton>
#include <QVBoxLayout>

HomeCustomerSupportSidebarFooter::HomeCustomerSupportSidebarFooter(int selectedIndex,
                                                                   std::function<void(int)> onPageSelected,
                                                                   bool compact, QWidget* parent)
    : QWidget(parent), m_selected(selectedIndex == kMenuIndex) {
    setObjectName(compact ? QStringLiteral("homeSupportFooterCompact") : QStringLiteral("homeSupportFooter"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* line = DividerLine::create(this);
    column->addWidget(line);
    if (compact) {
        m_button = HomeIconButton::create(
            QStringLiteral("homeSupportFooterButton"), QStringLiteral("support_agent"),
            QStringLiteral("Service client"),
            [onPageSelected] {
                // The lambda holds its own copy of the callback, and an empty std::function is
                // skipped because calling one throws std::bad_function_call.
                if (onPageSelected) onPageSelected(kMenuIndex);
            },
            this);
        column->addWidget(m_button, 0, Qt::AlignHCenter);
        column->addSpacing(4);
        // The button was created with the filled icon, so an unselected entry needs this call to
        // get the outlined one.
        refreshCompactIcon();
    } else {
        auto* inset = new QVBoxLayout;
        inset->setContentsMargins(8, 4, 8, 8);
        m_tile = new HomeTabletNavItem(QStringLiteral("support_agent"), QStringLiteral("Service client"), kMenuIndex,
                                       m_selected, std::move(onPageSelected), this);
        inset->addWidget(m_tile);
        column->addLayout(inset);
    }
}

void HomeCustomerSupportSidebarFooter::setSelectedIndex(int selectedIndex) {
    // With kMenuIndex at 35, index 35 selects the entry and any other value, negative ones
    // included, clears it.
    m_selected = selectedIndex == kMenuIndex;
    if (m_tile) m_tile->setSelected(m_selected);
    refreshCompactIcon();
}

void HomeCustomerSupportSidebarFooter::refreshCompactIcon() {
    if (!m_button) return;
    const AppTheme& theme = AppTheme::current();
    const QString name = m_selected ? QStringLiteral("support_agent") : QStringLiteral("support_agent_outlined");
    m_button->setIcon(AppIcons::icon(name, m_selected ? theme.primary : theme.icon));
    m_button->setProperty("iconName", name);
}
