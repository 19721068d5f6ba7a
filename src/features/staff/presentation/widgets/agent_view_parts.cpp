/*
 * Builds the staff screens' labels and icon buttons with their shared settings, handing icon
 * buttons on to HomeIconButton.
 */
#include "features/staff/presentation/widgets/agent_view_parts.h"

#include "core/widgets/home_icon_button.h"

#include <QLabel>
#include <QToolButton>

QLabel* AgentViewParts::plain(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Qt's default format would draw "<b>A</b>" as a bold A.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QToolButton* AgentViewParts::iconButton(const QString& name, const QString& icon, const QString& tip, QWidget* parent,
                                        const QColor& colour) {
    return HomeIconButton::create(name, icon, tip, {}, parent, colour, 22);
}
