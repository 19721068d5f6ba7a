/*
 * Creates parented widgets with set object names and sizing rules for callers to fill or place in
 * their own layouts.
 */
#include "features/home/presentation/widgets/home_frame.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace HomeFrame {

QWidget* centred(QWidget* page, int maxWidth) {
    auto* outer = new QHBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* body = new QWidget(page);
    body->setObjectName(QStringLiteral("homeLayoutBody"));
    body->setMaximumWidth(maxWidth);
    body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    outer->addStretch(0);
    // The body takes the width first, up to its maximum, and the two stretches share the rest:
    // with a maximum of 1920, a page 2400 wide leaves 240 on each side.
    outer->addWidget(body, 1);
    outer->addStretch(0);
    return body;
}

QWidget* verticalDivider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("homeVerticalDivider"));
    line->setFixedWidth(1);
    line->setStyleSheet(QStringLiteral("QFrame { background: palette(mid); border: none; }"));
    return line;
}

QWidget* contentHost(QWidget* parent) {
    auto* host = new QWidget(parent);
    host->setObjectName(QStringLiteral("homeContentHost"));
    // The host comes back with a layout already installed, so callers add to that one rather than
    // set another.
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return host;
}

}  // namespace HomeFrame
