/*
 * Turns what is known of the signed-in user into the list of menu items to draw.
 * HomeNavContext::load reads the user's kind and, for agents, their permissions; menuFor then
 * picks the matching builder. Nothing is cached, so a menu that must stay current is rebuilt from
 * the callback of followChanges, with a fresh load and a fresh termsLabel.
 */
#include "features/home/presentation/widgets/home_agent_navigation.h"

#include "core/state/scope.h"
#include "features/academic/presentation/utils/term_label_helper.h"
#include "features/auth/presentation/state/auth_bloc.h"
#include "features/classes/presentation/state/section_cubit.h"
#include "shell/menu_helper.h"

#include <QWidget>

HomeNavContext HomeNavContext::load() {
    const MenuHelper::Record record = MenuHelper::record();
    HomeNavContext c;
    c.isStudent = MenuHelper::isStudent(record);
    c.isSuperAdmin = MenuHelper::isSuperAdmin(record);
    // Permissions stay unset for the fixed menus, so an unset value does not by itself mean that
    // the user has no menu.
    if (!c.isStudent && !c.isSuperAdmin) c.permissions = AgentPermissions::fromRecord(record);
    return c;
}

// `scopeContext` serves only to find the two state holders during the call; `receiver` is what
// ends the connections when it is destroyed. A holder not found now is skipped and not looked for
// again. Each call adds new connections, so calling twice for one receiver would run `onChange`
// twice per change.
void HomeNavContext::followChanges(QObject* receiver, const QObject* scopeContext, std::function<void()> onChange) {
    const auto* widget = qobject_cast<const QWidget*>(scopeContext);
    if (auto* auth = Scope::of<AuthBloc>(widget)) QObject::connect(auth, &StateHolder::changed, receiver, onChange);
    if (auto* section = Scope::of<SectionCubit>(widget))
        QObject::connect(section, &StateHolder::changed, receiver, onChange);
}

// Reads the section selected at the time of the call, so the label has to be fetched again after
// the section changes. Without a section cubit in scope the helper is given no section.
QString HomeAgentNavigation::termsLabel(const QObject* scopeContext) {
    const auto* section = Scope::of<SectionCubit>(qobject_cast<const QWidget*>(scopeContext));
    return TermLabelHelper::labelForSection(section ? section->state() : std::nullopt);
}

// The order on screen is the order written here, since the set of visible menus has none of its
// own. With menus 1, 9 and 42 visible the result is "Profil", a separator, the heading "Gestion
// des Personnes", "Élèves", "RH" and a separator. A visible index that is not listed here adds
// nothing.
HomeMenuItems HomeAgentNavigation::buildSections(const AgentPermissions& permissions) {
    const QSet<int>& visible = permissions.visibleMenus;
    HomeMenuItems items;
    bool top = false;
    if (visible.contains(0)) {
        items << HomeMenuItem::entry(0, QStringLiteral("home"), QStringLiteral("Accueil"));
        top = true;
    }
    if (visible.contains(1)) {
        items << HomeMenuItem::entry(1, QStringLiteral("person"), QStringLiteral("Profil"));
        top = true;
    }
    // Written only after at least one of the two entries, so that the menu does not open with a
    // stray separator.
    if (top) items << HomeMenuItem::separator();

    // Filters first and writes the heading afterwards, so a section with nothing visible leaves
    // neither heading nor separator. It appends directly to `items`, which makes the order of the
    // calls below the order of the sections.
    const auto addSection = [&](const QString& heading, const HomeMenuItems& entries) {
        HomeMenuItems kept;
        for (const HomeMenuItem& e : entries) {
            if (visible.contains(e.menuIndex)) kept << e;
        }
        if (kept.isEmpty()) return;
        items << HomeMenuItem::heading(heading) << kept << HomeMenuItem::separator();
    };
    using E = HomeMenuItem;
    // Each number is what gets tested against the visible menus, so changing one changes which
    // agents see the entry, not just where it leads.
    addSection(QStringLiteral("Gestion Scolaire"),
               {E::entry(2, QStringLiteral("layers"), QStringLiteral("Niveaux")),
                E::entry(3, QStringLiteral("tune"), QStringLiteral("Options")),
                E::entry(4, QStringLiteral("class"), QStringLiteral("Classes")),
                E::entry(5, QStringLiteral("book"), QStringLiteral("Cours")),
                E::entry(6, QStringLiteral("access_time"), QStringLiteral("Heures d'étude")),
                E::entry(40, QStringLiteral("calendar_view_week"), QStringLiteral("Jours d'étude")),
                E::entry(7, QStringLiteral("schedule"), QStringLiteral("Horaire")),
                E::entry(8, QStringLiteral("calendar_today"), QStringLiteral("Calendrier")),
                E::entry(37, QStringLiteral("gavel"), QStringLiteral("Délibération")),
                E::entry(38, QStringLiteral("celebration_outlined"), QStringLiteral("Proclamations"))});
    addSection(QStringLiteral("Gestion des Personnes"),
               {E::entry(9, QStringLiteral("people"), QStringLiteral("Élèves")),
                E::entry(10, QStringLiteral("badge"), QStringLiteral("Agents")),
                E::entry(42, QStringLiteral("groups"), QStringLiteral("RH"))});
    addSection(QStringLiteral("Financier"),
               {E::entry(11, QStringLiteral("monetization_on"), QStringLiteral("Devises")),
                E::entry(12, QStringLiteral("payment"), QStringLiteral("Paiements")),
                E::entry(13, QStringLiteral("account_balance_wallet"), QStringLiteral("Frais Scolaire")),
                E::entry(31, QStringLiteral("savings"), QStringLiteral("Caisse & Finances")),
                E::entry(43, QStringLiteral("settings_applications"), QStringLiteral("Config. caisses & comptes"))});
    addSection(QStringLiteral("Communication"),
               {E::entry(14, QStringLiteral("campaign"), QStringLiteral("Communiqués"))});
    return items;
}

// No visibility filter applies here: the entries are the same for every super admin, apart from
// the text of `termsLabel` and the optional first block. The label comes in as a parameter, so the
// list can be built without a widget or a scope.
HomeMenuItems HomeAgentNavigation::superAdminMenu(const QString& termsLabel, bool withHomeAndProfile) {
    using E = HomeMenuItem;
    HomeMenuItems items;
    if (withHomeAndProfile) {
        items << E::entry(0, QStringLiteral("home"), QStringLiteral("Accueil"))
              << E::entry(1, QStringLiteral("person"), QStringLiteral("Profil")) << E::separator();
    }
    // The same label can stand for different menus: "Jours d'étude" is 22 here and 40 in the
    // agents' menu, so entries must be told apart by index and not by text. "Options", "Niveaux"
    // and "Cours" keep the same index in both.
    items << E::heading(QStringLiteral("Configuration générale"))
          << E::entry(20, QStringLiteral("calendar_today"), QStringLiteral("Année"))
          << E::entry(27, QStringLiteral("school"), QStringLiteral("Écoles"))
          << E::entry(33, QStringLiteral("account_balance"), QStringLiteral("Régimes"))
          << E::entry(34, QStringLiteral("event_note"), QStringLiteral("Événements"))
          << E::entry(28, QStringLiteral("location_city"), QStringLiteral("Villes"))
          << E::entry(22, QStringLiteral("calendar_view_week"), QStringLiteral("Jours d'étude"))
          << E::entry(41, QStringLiteral("rule"), QStringLiteral("Règles d'horaire"))
          << E::entry(36, QStringLiteral("settings_phone_outlined"), QStringLiteral("Service client & alertes"))
          << E::entry(39, QStringLiteral("system_update_alt"), QStringLiteral("Mises à jour app")) << E::separator()
          << E::heading(QStringLiteral("Configuration académique"))
          << E::entry(3, QStringLiteral("tune"), QStringLiteral("Options"))
          << E::entry(2, QStringLiteral("layers"), QStringLiteral("Niveaux"))
          << E::entry(32, QStringLiteral("class_outlined"), QStringLiteral("Classes (niveau-option)"))
          << E::entry(29, QStringLiteral("category"), QStringLiteral("Domaines d'étude"))
          << E::entry(23, QStringLiteral("view_week"), termsLabel)
          << E::entry(24, QStringLiteral("date_range"), QStringLiteral("Périodes"))
          << E::entry(25, QStringLiteral("quiz"), QStringLiteral("Examens"))
          << E::entry(5, QStringLiteral("book"), QStringLiteral("Cours"))
          << E::entry(26, QStringLiteral("table_chart"), QStringLiteral("Max Cours")) << E::separator();
    return items;
}

// Plain entries only, without headings or separators, so code that draws the menu cannot count on
// finding either.
HomeMenuItems HomeAgentNavigation::studentMenu() {
    return {HomeMenuItem::entry(0, QStringLiteral("home"), QStringLiteral("Accueil")),
            HomeMenuItem::entry(30, QStringLiteral("badge_outlined"), QStringLiteral("Ma situation"))};
}

// The super admin test comes first and so wins if both flags are set. `termsLabel` and the last
// parameter matter in that branch alone. A default-constructed context, with no flag and no
// permissions, gives an empty list.
HomeMenuItems HomeAgentNavigation::menuFor(const HomeNavContext& context, const QString& termsLabel,
                                           bool superAdminWithHomeAndProfile) {
    if (context.isSuperAdmin) return superAdminMenu(termsLabel, superAdminWithHomeAndProfile);
    if (context.isStudent) return studentMenu();
    if (context.permissions) return buildSections(*context.permissions);
    return {};
}
