// The page actions of the home app bar for the menu index on view: mostly one add button that
// opens the creation form of the page, and on the home page the set-up alert and a shortcut to
// customer support.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QList>

#include <functional>

class HomeAppBarActions {
public:
    HomeAppBarActions() = delete;

    // The views, in order, for `menuIndex` (possibly none), created under `parent`.
    static QList<QWidget*> build(int menuIndex, const std::function<void(int)>& onPageSelected, QWidget* parent);
};
