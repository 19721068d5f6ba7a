// The signed-in shell on narrow windows (below 600 pixels): the app bar whose menu button opens
// the side drawer, the page, and a two-item bottom navigation bar.
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/home/presentation/widgets/home_shell_layout.h"

class HomeDrawer;

class HomeMobileLayout : public HomeShellLayout {
    Q_OBJECT
public:
    HomeMobileLayout(int selectedIndex, OnPageSelected onPageSelected, QWidget* parent = nullptr);

    DeviceType deviceType() const override { return DeviceType::mobile; }

    HomeDrawer* drawer() const { return m_drawer; }
    QWidget* bottomBar() const { return m_bottomBar; }
    // The two destinations of the bottom bar, in order.
    QList<QToolButton*> bottomDestinations() const { return {m_first, m_second}; }
    int bottomSelectedPosition() const;
    void openDrawer();

protected:
    void selectedIndexChanged() override;

private:
    void refreshBottomBar();

    HomeDrawer* m_drawer;
    QWidget* m_bottomBar;
    QToolButton* m_first;
    QToolButton* m_second;
    bool m_student = false;
};
