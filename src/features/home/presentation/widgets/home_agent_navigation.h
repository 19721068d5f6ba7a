// The menus of the home shell as data: the super admin's fixed menu, the student's two entries and
// the agents' sectioned menu filtered by their visible menus. The sidebar, the tablet's expanded
// sidebar and the drawer draw the same lists.
#pragma once

#include "shell/agent_permissions.h"

#include <QList>
#include <QString>
#include <functional>

#include <optional>

class QObject;

struct HomeMenuItem {
    enum class Kind { entry, heading, separator };
    Kind kind = Kind::entry;
    int menuIndex = -1;
    QString icon;
    QString label;  // the entry's label or the heading's text

    static HomeMenuItem entry(int menuIndex, QString icon, QString label) {
        return {Kind::entry, menuIndex, std::move(icon), std::move(label)};
    }
    static HomeMenuItem heading(QString text) { return {Kind::heading, -1, {}, std::move(text)}; }
    static HomeMenuItem separator() { return {Kind::separator, -1, {}, {}}; }
    bool operator==(const HomeMenuItem&) const = default;
};
using HomeMenuItems = QList<HomeMenuItem>;

// What every home menu knows of the signed-in user before it builds its entries. A student or
// super admin gets no permissions: their menus are fixed.
struct HomeNavContext {
    bool isStudent = false;
    bool isSuperAdmin = false;
    std::optional<AgentPermissions> permissions;

    static HomeNavContext load();
    // Calls `onChange` (while `receiver` lives) whenever what the menus show may have changed: a
    // new session state (another user, a refreshed record) or another selected section.
    static void followChanges(QObject* receiver, const QObject* scopeContext, std::function<void()> onChange);
    bool operator==(const HomeNavContext&) const = default;
};

class HomeAgentNavigation {
public:
    HomeAgentNavigation() = delete;

    // The agent's sectioned menu: "Accueil" and "Profil" when visible, then each section that
    // keeps at least one visible entry, each followed by a separator.
    static HomeMenuItems buildSections(const AgentPermissions& permissions);

    // The super admin's menu; the drawer leaves out "Accueil", "Profil" and their separator.
    static HomeMenuItems superAdminMenu(const QString& termsLabel, bool withHomeAndProfile = true);
    static HomeMenuItems studentMenu();

    // The menu of a user kind: super admin, else student, else agent with permissions; empty when
    // nothing applies.
    static HomeMenuItems menuFor(const HomeNavContext& context, const QString& termsLabel,
                                 bool superAdminWithHomeAndProfile = true);

    // The label of menu 23, from the super admin's selected section.
    static QString termsLabel(const QObject* scopeContext);
};
