// The home page (menu 0) of the super admin and of staff users: the greeting, the school year's
// progress, the quick shortcuts, the working degree school's counts and the teachers' weekly
// load chart. The super admin sees platform-wide counts instead, an HR-only agent a short HR
// panel, and a finance-only agent only the greeting and the shortcuts. Pulling the page down
// refreshes the signed-in user, the rights and every number on the page.
//
// Counts come from the DashboardStatsCubit above the page (the home page provides one); a page
// shown without one provides its own.
//
// Children: "dashboardScroll" (RefreshScrollArea), "homeWelcomeSection", "academicYearProgress",
// "homeStatsGrid" or "rhHomePanel" or "superAdminStatsGrid", "dashboardShortcuts",
// "dashboardWeeklyHoursChart".
#pragma once

#include "core/utils/qt_fwd.h"
#include "shell/home_content_hooks.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <optional>

class RefreshScrollArea;
class ResponsiveWatcher;

class DashboardPage : public QWidget {
    Q_OBJECT
public:
    DashboardPage(bool isSuperAdmin, std::optional<bool> isTabletSidebarExpanded, HomeMenuCallback navigate = {},
                  QWidget* parent = nullptr);

    bool isSuperAdmin() const { return m_isSuperAdmin; }
    // The rights the page is laid out for: none while they load (the full staff layout shows).
    std::optional<HomeRoleFlags> roleFlags() const { return m_flags; }
    RefreshScrollArea* scrollArea() const { return m_scroll; }

    // What the pull to refresh does; public for the shell's own refresh actions and the tests.
    QCoro::Task<> onRefresh();

signals:
    void permissionsLoaded();

private:
    QCoro::Task<> reloadPermissions();
    void build();
    void applyPadding();
    int contentPadding() const;

    bool m_isSuperAdmin;
    std::optional<bool> m_isTabletSidebarExpanded;
    HomeMenuCallback m_navigate;
    std::optional<HomeRoleFlags> m_flags;
    std::optional<HomeRoleFlags> m_builtFor;  // the flags of the layout on screen
    bool m_built = false;
    RefreshScrollArea* m_scroll;
    QWidget* m_content;
    QVBoxLayout* m_column;
    ResponsiveWatcher* m_watcher;
};
