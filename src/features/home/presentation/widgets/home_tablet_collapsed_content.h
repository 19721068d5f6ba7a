// The icon rail of a collapsed sidebar (desktop and tablet): one icon per menu the user may open,
// then the compact support footer and, for students, the compact student footer.
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/home/presentation/widgets/home_tablet_nav_destinations.h"

#include <QWidget>

#include <functional>
#include <optional>

class HomeCustomerSupportSidebarFooter;

class HomeTabletCollapsedContent : public QWidget {
    Q_OBJECT
public:
    HomeTabletCollapsedContent(int selectedIndex, std::function<void(int)> onPageSelected, QWidget* parent = nullptr);

    void setSelectedIndex(int selectedIndex);
    // Loads the user's rail again (a new session state, another section).
    void reload();

    const HomeRail& rail() const { return m_rail; }
    std::optional<int> selectedPosition() const;
    QList<QToolButton*> buttons() const { return m_buttons; }
    QWidget* studentFooter() const { return m_studentFooter; }
    HomeCustomerSupportSidebarFooter* supportFooter() const { return m_supportFooter; }

private:
    void rebuildButtons();
    void refreshSelection();
    void tapped(int position);

    int m_selectedIndex;
    std::function<void(int)> m_onPageSelected;
    HomeRail m_rail;
    bool m_built = false;
    QWidget* m_railBody;
    QVBoxLayout* m_railColumn;
    QList<QToolButton*> m_buttons;
    HomeCustomerSupportSidebarFooter* m_supportFooter;
    QWidget* m_studentFooter = nullptr;
    QVBoxLayout* m_column;
};
