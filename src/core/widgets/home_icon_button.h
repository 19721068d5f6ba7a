// The icon buttons of the home app bar and footers: a Material icon, a tooltip that is also the
// accessible name, and an action.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QColor>
#include <QString>

#include <functional>

namespace HomeIconButton {
QToolButton* create(const QString& objectName, const QString& icon, const QString& tooltip,
                    std::function<void()> onPressed, QWidget* parent, const QColor& colour = QColor(), int size = 24);
}
