/*
 * Builds a flat, icon-only tool button and wires its click to the given action, with the parent as
 * its owner.
 */
#include "core/widgets/home_icon_button.h"

#include "core/theme/app_icons.h"

#include <QToolButton>

namespace HomeIconButton {

QToolButton* create(const QString& objectName, const QString& icon, const QString& tooltip,
                    std::function<void()> onPressed, QWidget* parent, const QColor& colour, int size) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(AppIcons::icon(icon, colour));
    button->setIconSize(QSize(size, size));
    button->setToolTip(tooltip);
    // Without a tooltip the icon's name stands in, so a screen reader still has something to
    // announce.
    button->setAccessibleName(tooltip.isEmpty() ? icon : tooltip);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setProperty("iconName", icon);
    // An empty std::function throws when called, hence the test.
    if (onPressed) QObject::connect(button, &QToolButton::clicked, button, [f = std::move(onPressed)] { f(); });
    return button;
}

}  // namespace HomeIconButton
