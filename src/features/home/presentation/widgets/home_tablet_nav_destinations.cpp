/*
 * Decides which menus appear on the icon rail and in what order, and maps between menu indices and
 * rail positions. build() picks a list by kind of user; each list becomes a HomeRail whose
 * positions table pairs every menu index with its place in the list. The widget showing the rail
 * uses positionOf() to find the icon to highlight and menuIndexAt() to learn which page a tapped
 * icon opens.
 */
#include "features/home/presentation/widgets/home_tablet_nav_destinations.h"

#include "core/theme/app_icons.h"

namespace {

// Makes one destination with two icons: the outlined one for the normal state and the filled one
// for the selected state. "home" looks for "home_outlined", while "person" has an outline name of
// its own.
HomeRailDestination dest(int index, const char* glyph, const QString& label) {
    const QString filled = QString::fromLatin1(glyph);
    QString outlined =
        filled == QLatin1String("person") ? QStringLiteral("person_outline") : filled + QStringLiteral("_outlined");
    // Without an outlined glyph both states share the filled icon and differ only in colour.
    if (!AppIcons::exists(outlined)) outlined = filled;
    return {index, outlined, filled, label};
}

// Numbers the destinations in list order. The student's two entries give the pairs {0, 0} and {30,
// 1}, so menu 30 is at position 1.
HomeRail railOf(const QList<HomeRailDestination>& destinations) {
    HomeRail rail;
    rail.destinations = destinations;
    for (int i = 0; i < destinations.size(); ++i) rail.positions.append({destinations[i].menuIndex, i});
    return rail;
}

}  // namespace

// Empty when the menu is not on this rail, which is normal for pages that can only be opened
// elsewhere.
std::optional<int> HomeRail::positionOf(int menuIndex) const {
    for (const auto& [index, position] : positions) {
        if (index == menuIndex) return position;
    }
    return std::nullopt;
}

// The reverse lookup; a position outside the rail gives an empty result.
std::optional<int> HomeRail::menuIndexAt(int position) const {
    for (const auto& [index, p] : positions) {
        if (p == position) return index;
    }
    return std::nullopt;
}

// The order of this list is the order on screen and is independent of the menu indices: 40 stands
// between 6 and 7. It is built once, on the first call, so the returned reference stays valid and
// the icon names are not looked up again.
const QList<HomeRailDestination>& HomeTabletNavDestinations::agentEntries() {
    static const QList<HomeRailDestination> entries{
        dest(0, "home", QStringLiteral("Accueil")),
        dest(1, "person", QStringLiteral("Profil")),
        dest(2, "layers", QStringLiteral("Niveaux")),
        dest(3, "tune", QStringLiteral("Options")),
        dest(4, "class", QStringLiteral("Classes")),
        dest(5, "book", QStringLiteral("Cours")),
        dest(6, "access_time", QStringLiteral("Heures d'étude")),
        dest(40, "calendar_view_week", QStringLiteral("Jours d'étude")),
        dest(7, "schedule", QStringLiteral("Horaire")),
        dest(8, "calendar_today", QStringLiteral("Calendrier")),
        dest(9, "people", QStringLiteral("Élèves")),
        dest(10, "badge", QStringLiteral("Agents")),
        dest(42, "groups", QStringLiteral("RH")),
        dest(11, "monetization_on", QStringLiteral("Devises")),
        dest(12, "payment", QStringLiteral("Paiements")),
        dest(13, "account_balance_wallet", QStringLiteral("Frais Scolaire")),
        dest(31, "savings", QStringLiteral("Caisse & Finances")),
        dest(43, "settings_applications", QStringLiteral("Config. caisses & comptes")),
        dest(14, "campaign", QStringLiteral("Communiqués")),
    };
    return entries;
}

HomeRail HomeTabletNavDestinations::buildFromPermissions(const AgentPermissions& permissions) {
    HomeRail rail;
    for (const HomeRailDestination& d : agentEntries()) {
        if (!permissions.isMenuVisible(d.menuIndex)) continue;
        // The position is the size before the entry is added, so hidden menus leave no gaps: if
        // only 0, 4 and 9 are visible, they get positions 0, 1 and 2.
        rail.positions.append({d.menuIndex, int(rail.destinations.size())});
        rail.destinations << d;
    }
    return rail;
}

// The checks run in order of precedence: super admin, known permissions, student, then the
// fallback. A student with permissions therefore gets the agent rail. The terms label is used only
// for the super admin.
HomeRail HomeTabletNavDestinations::build(bool isStudent, bool isSuperAdmin,
                                          const std::optional<AgentPermissions>& permissions,
                                          const QString& termsLabel) {
    if (isSuperAdmin) {
        return railOf(
            {dest(0, "home", QStringLiteral("Accueil")), dest(1, "person", QStringLiteral("Profil")),
             dest(20, "calendar_today", QStringLiteral("Année")), dest(27, "school", QStringLiteral("Écoles")),
             dest(28, "location_city", QStringLiteral("Villes")), dest(3, "tune", QStringLiteral("Options")),
             dest(2, "layers", QStringLiteral("Niveaux")), dest(32, "class", QStringLiteral("Classes (niveau-option)")),
             dest(29, "category", QStringLiteral("Domaines d'étude")),
             dest(22, "calendar_view_week", QStringLiteral("Jours d'étude")), dest(23, "view_week", termsLabel),
             dest(24, "date_range", QStringLiteral("Périodes")), dest(25, "quiz", QStringLiteral("Examens")),
             dest(5, "book", QStringLiteral("Cours")), dest(26, "table_chart", QStringLiteral("Max Cours"))});
    }
    // Permissions that are present but allow no menu give an empty rail, not the fallback, which
    // is for permissions that are absent.
    if (permissions) return buildFromPermissions(*permissions);
    if (isStudent)
        return railOf({dest(0, "home", QStringLiteral("Accueil")), dest(30, "badge", QStringLiteral("Ma situation"))});
    // Everything but the HR page, while nothing is known of the user.
    QList<HomeRailDestination> fallback;
    for (const HomeRailDestination& d : agentEntries()) {
        if (d.menuIndex != 42) fallback << d;
    }
    // Positions are counted after the filtering, so the entries behind the dropped one move up:
    // menu 11 is at 12 here instead of 13.
    return railOf(fallback);
}
