// Material Design icons bundled with the app (filled, outlined and round styles), tinted on demand.
// Names follow the icon set: "school" (filled), "school_outlined", "school_rounded".
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace AppIcons {

// The icon in `colour` (the theme's icon colour when invalid); a null icon for an unknown name.
QIcon icon(const QString& name, const QColor& colour = QColor());
// The icon of a filled button (the app's default push button): in the button's text colour, the
// theme's icon colour being the button's own background.
QIcon onFilled(const QString& name);
QPixmap pixmap(const QString& name, int size, const QColor& colour = QColor());
bool exists(const QString& name);

}  // namespace AppIcons
