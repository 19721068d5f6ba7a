#include "features/home/presentation/widgets/home_desktop_layout.h"

#include "features/home/presentation/widgets/home_app_bar.h"
#include "features/home/presentation/widgets/home_desktop_sidebar.h"
#include "features/home/presentation/widgets/home_expandable_sidebar.h"
#include "features/home/presentation/widgets/home_frame.h"
#include "features/home/presentation/widgets/home_tablet_collapsed_content.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

HomeDesktopLayout::HomeDesktopLayout(int selectedIndex, bool isSidebarExpanded,
                                     std::function<void(bool)> onSidebarToggle, OnPageSelected onPageSelected,
                                     QWidget* parent)
    : HomeShellLayout(selectedIndex, std::move(onPageSelected), parent),
      m_expanded(isSidebarExpanded),
      m_onSidebarToggle(std::move(onSidebarToggle)) {
    setObjectName(QStringLiteral("homeDesktopLayout"));
    QWidget* body = HomeFrame::centred(this, kMaxWidth);
    m_full = new HomeDesktopSidebar(selectedIndex, m_onPageSelected, body);
    m_rail = new HomeTabletCollapsedContent(selectedIndex, m_onPageSelected, body);
    m_sidebar = buildSidebarBody(
        body, m_expanded,
        [this] {
            if (m_onSidebarToggle) m_onSidebarToggle(!m_expanded);
        },
        m_full, m_rail);
}

void HomeDesktopLayout::setSidebarExpanded(bool expanded) {
    m_expanded = expanded;
    m_sidebar->setExpanded(expanded);
}

void HomeDesktopLayout::selectedIndexChanged() {
    m_full->setSelectedIndex(selectedIndex());
    m_rail->setSelectedIndex(selectedIndex());
}
