/*
 * Chooses the app bar widgets for a menu index from a fixed table of add buttons. build treats
 * index 0 apart, with the alert slot and the support button; for other indices it collects the
 * matching rows and lets the first row's Shown value decide between a button, a zero-size box and
 * a pick among variants. A press goes through operation to ShellRegistry with the row's index and
 * variant. The rights asked of MenuHelper are read while build runs, so a change in them shows
 * only after a new call.
 */
#include "features/home/presentation/widgets/home_app_bar_actions.h"

#include "core/utils/static_text.h"
#include "core/widgets/home_icon_button.h"
#include "features/home/presentation/widgets/permission_gated_create_action.h"
#include "shell/home_shell_slots.h"
#include "shell/menu_helper.h"
#include "shell/shell_registry.h"

#include <QToolButton>
#include <QWidget>

namespace {

constexpr StaticText kAdd = u"add";

// The operation is looked up when the button is pressed, so a page registered later still gets it.
std::function<void()> operation(int index, HomePageVariant variant) {
    const MenuId id = static_cast<MenuId>(index);
    // Both values are captured by copy, so the callback depends neither on the table row nor on
    // the caller's variables.
    return [id, variant] { ShellRegistry::runCreateAction(id, variant); };
}

// A named box without size takes the place of an action that is not offered, so the list keeps its
// length and order while nothing is seen.
QWidget* emptyBox(QWidget* parent, const QString& name) {
    auto* box = new QWidget(parent);
    box->setObjectName(name);
    box->setFixedSize(0, 0);
    return box;
}

using AddAction = HomeAppBarActions::AddAction;

// Gated rows become a PermissionGatedCreateAction; the others become a plain icon button named
// after the index, such as homeAddAction_2 for menu 2.
QWidget* button(const AddAction& a, QWidget* parent) {
    if (a.shown == AddAction::Shown::gated)
        return new PermissionGatedCreateAction(a.menuIndex, kAdd, a.tooltip, operation(a.menuIndex, a.variant), parent);
    return HomeIconButton::create(QStringLiteral("homeAddAction_%1").arg(a.menuIndex), kAdd, a.tooltip,
                                  operation(a.menuIndex, a.variant), parent);
}

QWidget* emptySlot(int index, QWidget* parent) {
    return emptyBox(parent, QStringLiteral("homeAddActionSlot_%1").arg(index));
}

}  // namespace

const QList<HomeAppBarActions::AddAction>& HomeAppBarActions::addActions() {
    using V = HomePageVariant;
    using S = AddAction::Shown;
    // Index 3 has two rows, which differ in tooltip and variant, and build picks between them. The
    // list is static, so the row pointers that build collects stay valid.
    static const QList<AddAction> actions{
        {2, QStringLiteral("Ajouter un niveau"), S::superAdminOnly, V::superAdmin},
        {3, QStringLiteral("Ajouter une option"), S::schoolConfiguration, V::superAdmin},
        {3, QStringLiteral("Sélectionner des options"), S::schoolConfiguration, V::standard},
        {4, QStringLiteral("Ajouter une classe"), S::gated, V::standard},
        {5, QStringLiteral("Ajouter un cours"), S::superAdminOnly, V::superAdmin},
        {6, QStringLiteral("Ajouter une heure d'étude"), S::gated, V::standard},
        {9, QStringLiteral("Ajouter un élève"), S::gated, V::standard},
        {10, QStringLiteral("Ajouter un agent"), S::gated, V::standard},
        {11, QStringLiteral("Ajouter une devise"), S::gated, V::standard},
        {12, QStringLiteral("Nouveau paiement"), S::gated, V::standard},
        {13, QStringLiteral("Ajouter un type de frais"), S::gated, V::standard},
        {14, QStringLiteral("Nouveau communiqué"), S::gated, V::standard},
        {20, QStringLiteral("Ajouter une année scolaire"), S::always, V::standard},
        {21, QStringLiteral("Ajouter une section"), S::always, V::standard},
        {31, QStringLiteral("Nouveau mouvement caisse"), S::gated, V::standard},
        {33, QStringLiteral("Ajouter un régime"), S::always, V::standard},
        {34, QStringLiteral("Ajouter un événement"), S::always, V::standard},
    };
    return actions;
}

QList<QWidget*> HomeAppBarActions::build(int menuIndex, const std::function<void(int)>& onPageSelected,
                                         QWidget* parent) {
    if (menuIndex == 0) {
        const auto& slot = HomeShellSlots::instance().essentialSetupAlert;
        QWidget* alert = slot ? slot() : nullptr;
        if (alert)
            alert->setParent(parent);
        else
            alert = emptyBox(parent, QStringLiteral("homeSetupAlertSlot"));
        QWidget* support = HomeIconButton::create(
            QStringLiteral("homeSupportAction"), QStringLiteral("support_agent_outlined"),
            QStringLiteral("Service client"),
            [onPageSelected] {
                // 35 is the index that the content router titles "Service client".
                if (onPageSelected) onPageSelected(35);
            },
            parent);
        return {alert, support};
    }
    QList<const AddAction*> rows;
    for (const AddAction& a : addActions())
        if (a.menuIndex == menuIndex) rows << &a;
    if (rows.isEmpty()) return {};
    // The first row speaks for the whole index, so rows that share an index need the same Shown
    // value.
    const AddAction& first = *rows.first();
    switch (first.shown) {
        case AddAction::Shown::always:
        case AddAction::Shown::gated:
            return {button(first, parent)};
        case AddAction::Shown::superAdminOnly:
            return {MenuHelper::isSuperAdmin() ? button(first, parent) : emptySlot(menuIndex, parent)};
        case AddAction::Shown::schoolConfiguration: {
            if (!MenuHelper::canManageSchoolConfiguration()) return {emptySlot(menuIndex, parent)};
            // For index 3 a super admin gets "Ajouter une option" and another permitted user
            // "Sélectionner des options". If no row has the wanted variant, the empty box is
            // returned.
            const HomePageVariant wanted = MenuHelper::isSuperAdmin() ? HomePageVariant::superAdmin
                                                                       : HomePageVariant::standard;
            for (const AddAction* a : rows)
                if (a->variant == wanted) return {button(*a, parent)};
            return {emptySlot(menuIndex, parent)};
        }
    }
    return {};
}
