/*
 * Turns the selected menu index into one widget that fills the content area. setSelectedIndex and
 * setShowAllActivities record the new state and call rebuild, which discards the old frame, asks
 * buildPage for the new page and puts it into the layout. The page comes from ShellRegistry under
 * the variant that variantFor derives from the user's context, or is a placeholder with the page's
 * name. The context is read once in the constructor, so a router keeps the same view of the user
 * for its lifetime. Titles are worked out separately by static functions.
 */
#include "features/home/presentation/widgets/home_content_router.h"

#include "core/navigation/nested_back_scope.h"
#include "core/navigation/page_factory.h"
#include "core/utils/idle_memory_trim.h"
#include "core/widgets/responsive_page_wrapper.h"
#include "features/academic/presentation/utils/term_label_helper.h"
#include "shell/home_shell_slots.h"
#include "shell/menu_helper.h"
#include "shell/shell_registry.h"

#include <QHash>
#include <QVBoxLayout>

namespace {

// Index 15 shows the profile page, as index 1 does.
MenuId registryId(int menuIndex) { return menuIndex == 15 ? MenuId::profile : static_cast<MenuId>(menuIndex); }

// The position in the table is the menu index, so entry 7 is "Horaire" and entry 28 is "Villes".
// Adding or removing an entry in the middle would shift the titles after it.
const char* const kTitleTable[30] = {"Accueil",
                                     "Profil",
                                     "Niveaux",
                                     "Options",
                                     "Classes",
                                     "Cours",
                                     "Heures d'étude",
                                     "Horaire",
                                     "Calendrier",
                                     "Élèves",
                                     "Agents",
                                     "Devises",
                                     "Paiements",
                                     "Frais Scolaire",
                                     "Communiqués",
                                     "",
                                     "",
                                     "",
                                     "Mon Horaire",
                                     "Ma fiche de Cotation",
                                     "Année",
                                     "Sections",
                                     "Jours d'étude",
                                     "Termes",
                                     "Périodes",
                                     "Examens",
                                     "Max Cours",
                                     "Écoles",
                                     "Villes",
                                     "Domaines d'étude"};

}  // namespace

bool HomeContentRouter::isEmptyIndex(int menuIndex) {
    return menuIndex < 0 || menuIndex == 16 || menuIndex == 17 || menuIndex > kLastMenuIndex;
}

HomePageVariant HomeContentRouter::variantFor(int menuIndex, const HomeRouteContext& c) {
    switch (menuIndex) {
        case 0:
            // On the home page super admin outranks both other roles, and student is tested before
            // teacher, so a user with both flags gets the student home.
            if (c.isStudent && !c.isSuperAdmin) return HomePageVariant::student;
            if (c.isTeacherHome && !c.isSuperAdmin) return HomePageVariant::teacher;
            return HomePageVariant::standard;  // the dashboard, told whether the user is super admin
        case 2:
        case 3:
        case 5:
            return c.isSuperAdmin ? HomePageVariant::superAdmin : HomePageVariant::standard;
        case 12:
            // Unlike index 0, the super admin flag plays no part here: being a student is enough
            // for the student variant.
            return c.isStudent ? HomePageVariant::student : HomePageVariant::standard;
        default:
            return HomePageVariant::standard;
    }
}

bool HomeContentRouter::hasPage(int menuIndex, const HomeRouteContext& context) {
    // The index is checked first, so registryId does not cast a number that is no menu index.
    return MenuIds::fromIndex(menuIndex) && ShellRegistry::isRegistered(registryId(menuIndex), variantFor(menuIndex, context));
}

QString HomeContentRouter::pageTitle(int menuIndex, const std::optional<DegreeModel>& section, bool tablet) {
    // This comes before the lookups, so the "Termes" entry of the table is not used for index 23.
    if (menuIndex == 23) return TermLabelHelper::labelForSection(section);
    switch (menuIndex) {
        case 30:
            return QStringLiteral("Ma situation");
        case 33:
            return QStringLiteral("Régimes");
        case 35:
            return QStringLiteral("Service client");
        case 36:
            return QStringLiteral("Service client & alertes");
        case 39:
            return QStringLiteral("Mises à jour app");
        case 41:
            return QStringLiteral("Règles d'horaire");
        case 42:
            return QStringLiteral("RH");
        default:
            break;
    }
    // Every page that has one is called by its own name, as its menu calls it (titling these
    // "Accueil" told the user he was on the dashboard), whatever the layout.
    (void)tablet;
    static const QHash<int, QString> names{
        {15, QStringLiteral("Profil")},
        {31, QStringLiteral("Caisse & Finances")},
        {32, QStringLiteral("Classes (niveau-option)")},
        {34, QStringLiteral("Événements")},
        {37, QStringLiteral("Délibération")},
        {38, QStringLiteral("Proclamations")},
        {40, QStringLiteral("Jours d'étude")},
        {43, QStringLiteral("Config. caisses & comptes")},
    };
    // The named entries win over the table. Index 7 is in neither the switch nor this map and gets
    // "Horaire" from the table; index 44 is beyond both and ends at "Accueil".
    if (const auto named = names.constFind(menuIndex); named != names.constEnd()) return *named;
    if (menuIndex >= 0 && menuIndex <= 29 && kTitleTable[menuIndex][0] != '\0')
        return QString::fromUtf8(kTitleTable[menuIndex]);
    return QStringLiteral("Accueil");
}

// No section is passed, so index 23 gets the label that TermLabelHelper gives without one.
QString HomeContentRouter::pageName(int menuIndex) { return pageTitle(menuIndex, std::nullopt); }

HomeContentRouter::HomeContentRouter(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("homeContentRouter"));
    // Asked once per router, that is once per home page.
    const MenuHelper::Record record = MenuHelper::record();
    m_context.isSuperAdmin = MenuHelper::isSuperAdmin(record);
    m_context.isStudent = MenuHelper::isStudent(record);
    m_context.isTeacherHome = MenuHelper::isTeacherScopedHomeUser();
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The back action closes the activity log and reports itself as handled by returning true.
    // rebuild switches this scope on only while the log is selected on index 0.
    m_activitiesBack = new NestedBackScope(this, [this] {
        setShowAllActivities(false);
        return true;
    });
}

HomeContentRouter::~HomeContentRouter() = default;

void HomeContentRouter::setSelectedIndex(int menuIndex) {
    // The frame is tested too, so the first call builds something even for -1, the starting index,
    // and a frame destroyed elsewhere is built again.
    if (menuIndex == m_selectedIndex && m_frame) return;
    m_selectedIndex = menuIndex;
    rebuild();
}

void HomeContentRouter::setShowAllActivities(bool show) {
    if (show == m_showAllActivities) return;
    m_showAllActivities = show;
    // On another index only the flag changes: the page on view stays, and the log appears when
    // index 0 is next selected.
    if (m_selectedIndex == 0) rebuild();
}

QWidget* HomeContentRouter::buildPage(int menuIndex) {
    if (menuIndex == 0 && m_showAllActivities) {
        // If no feature has filled this slot, the code falls through to the normal home page
        // although the flag is set.
        const auto& slot = HomeShellSlots::instance().allActivitiesPage;
        if (slot)
            return slot([self = QPointer<HomeContentRouter>(this)] {
                // The callback may outlive the router, so it holds a guarded pointer and does
                // nothing once the router is gone.
                if (self) self->setShowAllActivities(false);
            });
    }
    const HomePageVariant variant = variantFor(menuIndex, m_context);
    QWidget* page = ShellRegistry::createPage(registryId(menuIndex), variant, m_context);
    return page ? page : new PlaceholderPage(pageName(menuIndex));
}

void HomeContentRouter::rebuild() {
    if (m_frame) {
        // The old frame leaves the layout and is hidden at once, because its deferred deletion
        // happens only later and it would otherwise share the area with the new page.
        m_layout->removeWidget(m_frame);
        m_frame->hide();
        m_frame->deleteLater();  // the old page may be the sender of the navigation
        IdleMemoryTrim::pageLeft();
    }
    // Both pointers are cleared before the new page is built, so for an empty index currentPage
    // returns null rather than the page just left.
    m_frame = nullptr;
    m_page = nullptr;
    const int index = m_selectedIndex;
    m_activitiesBack->setEnabled(index == 0 && m_showAllActivities);
    // This test runs before buildPage, so indices outside the menu range never reach the registry.
    // The empty widget still becomes the frame, which lets setSelectedIndex see that index as
    // already built.
    if (isEmptyIndex(index)) {
        auto* empty = new QWidget(this);
        empty->setObjectName(QStringLiteral("homeEmptyContent"));
        m_frame = empty;
    } else {
        QWidget* page = buildPage(index);
        m_page = page;
        // The home content and the cities page frame themselves.
        m_frame = index == 0 || index == 28 ? page : new ResponsivePageWrapper(page);
        // The page or its wrapper may have been created without a parent; from here the router
        // owns it.
        m_frame->setParent(this);
    }
    m_layout->addWidget(m_frame);
    // setParent leaves a widget hidden, so it has to be shown explicitly.
    m_frame->show();
}
