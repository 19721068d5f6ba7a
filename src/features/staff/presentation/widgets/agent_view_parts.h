// Small widgets the staff screens make the same way.
#pragma once

#include "core/utils/qt_fwd.h"

class QString;

namespace AgentViewParts {

// A wrapping label showing `text` as it is, never as rich text: names come from the server.
QLabel* plain(const QString& text, QWidget* parent);
// A tool button named `name` showing the glyph `text`, with `tip` as its tooltip.
QToolButton* iconButton(const QString& name, const QString& text, const QString& tip, QWidget* parent);

}  // namespace AgentViewParts
