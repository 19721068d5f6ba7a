/*
 * Creates or removes its button according to the current rights, and hides itself when there is
 * none. The constructor and later callers share refresh(), which can be repeated without effect
 * while the rights stay the same.
 */
#include "features/home/presentation/widgets/permission_gated_create_action.h"

#include "shell/menu_helper.h"
#include "core/widgets/home_icon_button.h"

#include <QHBoxLayout>
#include <QToolButton>

PermissionGatedCreateAction::PermissionGatedCreateAction(int menuIndex, QString icon, QString tooltip,
                                                         std::function<void()> onPressed, QWidget* parent)
    : QWidget(parent),
      m_menuIndex(menuIndex),
      m_icon(std::move(icon)),
      m_tooltip(std::move(tooltip)),
      m_onPressed(std::move(onPressed)) {
    setObjectName(QStringLiteral("permissionGatedCreateAction_%1").arg(menuIndex));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    refresh();
}

void PermissionGatedCreateAction::refresh() {
    const bool allowed = MenuHelper::canCreateOnMenu(m_menuIndex);
    if (allowed && !m_button) {
        // Icon, tooltip and callback stay in the members, because the button may have to be made
        // again after the right was withdrawn and given back.
        m_button = HomeIconButton::create(QStringLiteral("homeAddAction_%1").arg(m_menuIndex), m_icon, m_tooltip,
                                          m_onPressed, this);
        layout()->addWidget(m_button);
    } else if (!allowed && m_button) {
        m_button->hide();
        // Deleted later, since refresh() may be running inside this button's own click; hiding it
        // first takes it off the screen at once.
        m_button->deleteLater();
        m_button = nullptr;
    }
    // Never show() a widget without a parent: it would open as a window of its own.
    if (!allowed)
        hide();
    else if (isHidden() && parentWidget())
        show();
}
