// The expanded sidebar of the tablet layout: the school (or section) header, shown to students
// too, the menu of the signed-in user and the support footer; no student footer here (the
// collapsed rail carries the compact one).
#pragma once

#include "features/home/presentation/widgets/home_sidebar_column.h"

class HomeTabletExpandedContent : public HomeSidebarColumn {
    Q_OBJECT
public:
    HomeTabletExpandedContent(int selectedIndex, std::function<void(int)> onPageSelected, QWidget* parent = nullptr)
        : HomeSidebarColumn(Form::tablet, selectedIndex, std::move(onPageSelected), parent) {}
};
