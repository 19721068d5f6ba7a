// Material Design icons bundled with the app (filled, outlined and round styles), tinted on demand.
// Names follow the icon set: "school" (filled), "school_outlined", "school_rounded"; the set's
// older names ending in "_outline" ("info_outline") are the outlined icon, and a name written with
// a trailing "_" ("class_") is the icon of that name. A name the pack does
// not hold gives a null icon and is logged once.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include <functional>

namespace AppIcons {

// The icon in `colour`; without one, in the text colour of the push button that shows it (see
// installButtonTint), else the theme's icon colour. On a filled or tonal push button it is always
// in that button's text colour. A null icon for an unknown name.
QIcon icon(const QString& name, const QColor& colour = QColor());
// The icon of a filled button (the app's default push button): in the button's text colour, the
// theme's icon colour being the button's own background.
QIcon onFilled(const QString& name);
QPixmap pixmap(const QString& name, int size, const QColor& colour = QColor());
bool exists(const QString& name);  // a question: an unknown name is not logged

// Installs on the application (idempotent) the rule that an icon takes the text colour of the
// push button showing it: always on a filled or tonal button (also when disabled), and on an
// outlined or text button when the icon has no colour of its own.
void installButtonTint();

// Called with each unknown name asked for (tests fail on it); none by default.
void setOnMissing(std::function<void(const QString&)> handler);

}  // namespace AppIcons
