// The icon buttons of the home app bar and footers: a Material icon, a tooltip that is also the
// accessible name, and an action.
#pragma once

#include <QColor>
#include <QString>

#include <functional>

class QToolButton;
class QWidget;

namespace HomeIconButton {
QToolButton* create(const QString& objectName, const QString& icon, const QString& tooltip,
                    std::function<void()> onPressed, QWidget* parent, const QColor& colour = QColor(), int size = 24);
}
