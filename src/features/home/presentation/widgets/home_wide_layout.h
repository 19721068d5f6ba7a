// What the desktop and tablet layouts share: a body at most 1920 pixels wide and centred, the
// expandable sidebar on its left (the layout's full content when expanded, the collapsed rail when
// not), the app bar and the page on the right.
#pragma once

#include "features/home/presentation/widgets/home_shell_layout.h"

class HomeExpandableSidebar;
class HomeTabletCollapsedContent;

class HomeWideLayout : public HomeShellLayout {
public:
    static constexpr int kMaxWidth = 1920;

    void setSidebarExpanded(bool expanded) override;
    HomeTabletCollapsedContent* rail() const { return m_rail; }

protected:
    HomeWideLayout(int selectedIndex, bool isSidebarExpanded, std::function<void(bool)> onSidebarToggle,
                   OnPageSelected onPageSelected, QWidget* parent);

    // Builds the body with a `Full` (constructed from the selected index and the page callback) as
    // the expanded sidebar content; called once by the subclass's constructor.
    template <class Full>
    Full* buildBody() {
        QWidget* body = centredBody();
        auto* full = new Full(selectedIndex(), m_onPageSelected, body);
        m_selectFull = [full](int index) { full->setSelectedIndex(index); };
        buildSidebar(body, full);
        return full;
    }

    void selectedIndexChanged() override;

    HomeExpandableSidebar* m_sidebar = nullptr;

private:
    QWidget* centredBody();
    void buildSidebar(QWidget* body, QWidget* full);

    bool m_expanded;
    std::function<void(bool)> m_onSidebarToggle;
    std::function<void(int)> m_selectFull;
    HomeTabletCollapsedContent* m_rail = nullptr;
};
