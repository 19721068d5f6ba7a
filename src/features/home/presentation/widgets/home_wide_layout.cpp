/*
 * Keeps two sidebar contents in step, the full one and the rail, whichever is on show. The
 * subclass calls buildBody() first, which fills m_selectFull, m_rail and m_sidebar; the methods
 * that change the state rely on them.
 */
#include "features/home/presentation/widgets/home_wide_layout.h"

#include "features/home/presentation/widgets/home_expandable_sidebar.h"
#include "features/home/presentation/widgets/home_frame.h"
#include "features/home/presentation/widgets/home_tablet_collapsed_content.h"

HomeWideLayout::HomeWideLayout(int selectedIndex, bool isSidebarExpanded, std::function<void(bool)> onSidebarToggle,
                               OnPageSelected onPageSelected, QWidget* parent)
    : HomeShellLayout(selectedIndex, std::move(onPageSelected), parent),
      m_expanded(isSidebarExpanded),
      m_onSidebarToggle(std::move(onSidebarToggle)) {}

QWidget* HomeWideLayout::centredBody() { return HomeFrame::centred(this, kMaxWidth); }

void HomeWideLayout::buildSidebar(QWidget* body, QWidget* full) {
    m_rail = new HomeTabletCollapsedContent(selectedIndex(), m_onPageSelected, body);
    m_sidebar = buildSidebarBody(
        body, m_expanded,
        [this] {
            // Only asks for the opposite state; m_expanded changes when setSidebarExpanded() is
            // called.
            if (m_onSidebarToggle) m_onSidebarToggle(!m_expanded);
        },
        full, m_rail);
}

void HomeWideLayout::setSidebarExpanded(bool expanded) {
    m_expanded = expanded;
    m_sidebar->setExpanded(expanded);
}

void HomeWideLayout::selectedIndexChanged() {
    // Both contents get the index, so the hidden one is already right when the sidebar is toggled.
    if (m_selectFull) m_selectFull(selectedIndex());
    m_rail->setSelectedIndex(selectedIndex());
}
