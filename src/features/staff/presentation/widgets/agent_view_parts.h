// Small widgets the staff screens make the same way.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QColor>

class QString;

namespace AgentViewParts {

// A wrapping label showing `text` as it is, never as rich text: names come from the server.
QLabel* plain(const QString& text, QWidget* parent);
// The app's icon button named `name`: the icon `icon` (in `colour`, else the theme's icon colour),
// with `tip` as its tooltip and accessible name.
QToolButton* iconButton(const QString& name, const QString& icon, const QString& tip, QWidget* parent,
                        const QColor& colour = QColor());

}  // namespace AgentViewParts
