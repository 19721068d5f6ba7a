#include "features/home/presentation/widgets/home_app_bar_actions.h"

#include "shell/home_shell_slots.h"
#include "shell/menu_helper.h"
#include "shell/shell_registry.h"
#include "core/widgets/home_icon_button.h"
#include "features/home/presentation/widgets/permission_gated_create_action.h"

#include <QToolButton>
#include <QWidget>

namespace {

const QString kAdd = QStringLiteral("add");

// The operation is looked up when the button is pressed, so a page registered later still gets it.
std::function<void()> operation(int index, HomePageVariant variant) {
    const MenuId id = static_cast<MenuId>(index);
    return [id, variant] { ShellRegistry::runCreateAction(id, variant); };
}

QWidget* emptyBox(QWidget* parent, const QString& name) {
    auto* box = new QWidget(parent);
    box->setObjectName(name);
    box->setFixedSize(0, 0);
    return box;
}

QWidget* plain(int index, const QString& tooltip, HomePageVariant variant, QWidget* parent) {
    return HomeIconButton::create(QStringLiteral("homeAddAction_%1").arg(index), kAdd, tooltip, operation(index, variant),
                                  parent);
}

QWidget* gated(int index, const QString& tooltip, HomePageVariant variant, QWidget* parent) {
    return new PermissionGatedCreateAction(index, kAdd, tooltip, operation(index, variant), parent);
}

// A button only the super admin sees; an empty box in its place for everyone else.
QWidget* superAdminOnly(int index, const QString& tooltip, HomePageVariant variant, QWidget* parent) {
    if (!MenuHelper::isSuperAdmin()) return emptyBox(parent, QStringLiteral("homeAddActionSlot_%1").arg(index));
    return plain(index, tooltip, variant, parent);
}

}  // namespace

QList<QWidget*> HomeAppBarActions::build(int menuIndex, const std::function<void(int)>& onPageSelected,
                                         QWidget* parent) {
    using V = HomePageVariant;
    switch (menuIndex) {
        case 0: {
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
                    if (onPageSelected) onPageSelected(35);
                },
                parent);
            return {alert, support};
        }
        case 2:
            return {superAdminOnly(2, QStringLiteral("Ajouter un niveau"), V::superAdmin, parent)};
        case 3: {
            if (!MenuHelper::canManageSchoolConfiguration())
                return {emptyBox(parent, QStringLiteral("homeAddActionSlot_3"))};
            if (MenuHelper::isSuperAdmin())
                return {plain(3, QStringLiteral("Ajouter une option"), V::superAdmin, parent)};
            return {plain(3, QStringLiteral("Sélectionner des options"), V::standard, parent)};
        }
        case 4:
            return {gated(4, QStringLiteral("Ajouter une classe"), V::standard, parent)};
        case 5:
            return {superAdminOnly(5, QStringLiteral("Ajouter un cours"), V::superAdmin, parent)};
        case 6:
            return {gated(6, QStringLiteral("Ajouter une heure d'étude"), V::standard, parent)};
        case 9:
            return {gated(9, QStringLiteral("Ajouter un élève"), V::standard, parent)};
        case 10:
            return {gated(10, QStringLiteral("Ajouter un agent"), V::standard, parent)};
        case 11:
            return {gated(11, QStringLiteral("Ajouter une devise"), V::standard, parent)};
        case 12:
            return {gated(12, QStringLiteral("Nouveau paiement"), V::standard, parent)};
        case 13:
            return {gated(13, QStringLiteral("Ajouter un type de frais"), V::standard, parent)};
        case 14:
            return {gated(14, QStringLiteral("Nouveau communiqué"), V::standard, parent)};
        case 20:
            return {plain(20, QStringLiteral("Ajouter une année scolaire"), V::standard, parent)};
        case 21:
            return {plain(21, QStringLiteral("Ajouter une section"), V::standard, parent)};
        case 31:
            return {gated(31, QStringLiteral("Nouveau mouvement caisse"), V::standard, parent)};
        case 33:
            return {plain(33, QStringLiteral("Ajouter un régime"), V::standard, parent)};
        case 34:
            return {plain(34, QStringLiteral("Ajouter un événement"), V::standard, parent)};
        default:
            return {};
    }
}
