// The full sidebar of the desktop layout: the school or section header, the menu of the signed-in
// user, the support footer and, for a student, the student footer.
#pragma once

#include "features/home/presentation/widgets/home_agent_navigation.h"
#include "features/home/presentation/widgets/home_sidebar_column.h"

class HomeDesktopSidebar : public HomeSidebarColumn {
    Q_OBJECT
public:
    HomeDesktopSidebar(int selectedIndex, std::function<void(int)> onPageSelected, QWidget* parent = nullptr)
        : HomeSidebarColumn(Form::desktop, selectedIndex, std::move(onPageSelected), parent) {}

    QWidget* studentFooter() const { return studentFooterWidget(); }
};
