// The destinations of the collapsed icon rail for each kind of user, and how rail positions map
// to menu indices. The rail offers fewer entries than the expanded menus.
#pragma once

#include "shell/agent_permissions.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

struct HomeRailDestination {
    int menuIndex;
    QString icon;          // outlined glyph
    QString selectedIcon;  // filled glyph
    QString label;         // the accessible name
    bool operator==(const HomeRailDestination&) const = default;
};

struct HomeRail {
    QList<HomeRailDestination> destinations;
    // Menu index to rail position, in the order the entries were added.
    QList<QPair<int, int>> positions;

    std::optional<int> positionOf(int menuIndex) const;
    // The menu index of the first entry at `position`, in insertion order.
    std::optional<int> menuIndexAt(int position) const;
};

class HomeTabletNavDestinations {
public:
    HomeTabletNavDestinations() = delete;

    // Super admin rail, else the agent's rail from its permissions, else the student rail, else
    // the fallback rail.
    static HomeRail build(bool isStudent, bool isSuperAdmin, const std::optional<AgentPermissions>& permissions,
                          const QString& termsLabel);
    static HomeRail buildFromPermissions(const AgentPermissions& permissions);

private:
    static const QList<HomeRailDestination>& agentEntries();
};
