// The pages behind a menu's page that the user opens next: a class's workspace and its tabs, a
// course's, a student's, an agent's. Each is opened as the user clicks it, from the menu's page
// on screen, and gives the page it led to (nullptr when it could not be reached).
#pragma once

#include "support/demo_menu_walk.h"

#include <QList>
#include <QString>

#include <functional>

struct PageDetail {
    QString name;
    std::function<QWidget*(DemoMenuWalk& walk)> open;
    // Once it is open, each other tab of the tab bar (or tab widget) of that name is opened in
    // turn, giving the page `tabPage`.
    QString tabBar;
    QString tabPage;
};

namespace PageDetails {
// The details of menu `menuIndex` for `role`, in the order they are opened (each from the page
// the one before it left on screen).
QList<PageDetail> of(DemoAccount::Role role, int menuIndex);
// The tabs of `detail`'s tab bar on screen other than the one shown, in their order.
QList<PageDetail> otherTabs(const PageDetail& detail);
}  // namespace PageDetails
