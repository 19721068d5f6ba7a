// The page actions of the home app bar for the menu index on view: mostly one add button that
// opens the creation form of the page, and on the home page the set-up alert and a shortcut to
// customer support.
#pragma once

#include "core/utils/qt_fwd.h"
#include "shell/shell_registry.h"

#include <QList>
#include <QString>

#include <functional>

class HomeAppBarActions {
public:
    HomeAppBarActions() = delete;

    // One add button of the bar: the menu it stands on, its tooltip, who sees it and which page's
    // create action it runs.
    struct AddAction {
        enum class Shown {
            always,               // a plain button
            gated,                // only when the user may create on the menu
            superAdminOnly,       // only for the super admin
            schoolConfiguration,  // only for who may manage the school's configuration; the super
                                  // admin gets the super-admin variant's row, everyone else the other
        };
        int menuIndex;
        QString tooltip;
        Shown shown;
        HomePageVariant variant;
    };
    // Every add button the bar can show, in menu order.
    static const QList<AddAction>& addActions();

    // The views, in order, for `menuIndex` (possibly none), created under `parent`.
    static QList<QWidget*> build(int menuIndex, const std::function<void(int)>& onPageSelected, QWidget* parent);
};
