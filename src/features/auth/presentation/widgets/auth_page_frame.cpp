#include "features/auth/presentation/widgets/auth_page_frame.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

AuthPageFrame::AuthPageFrame(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("authPageScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_scroll);

    // The box sits in the middle of the visible area; it grows the scrolled height when taller.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("authPageContent"));
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    m_box = new QWidget(content);
    m_box->setObjectName(QStringLiteral("authPageBox"));
    m_column = new QVBoxLayout(m_box);
    m_column->setSpacing(24);
    line->addStretch(1);
    line->addWidget(m_box, 100);
    line->addStretch(1);
    rows->addStretch(1);
    rows->addLayout(line);
    rows->addStretch(1);
    m_scroll->setWidget(content);

    new ResponsiveWatcher(this, false, [this] { apply(); });
    apply();
}

void AuthPageFrame::setOnTitleSizeChanged(std::function<void(int)> onChange) {
    m_onTitleSize = std::move(onChange);
    if (m_onTitleSize) m_onTitleSize(titleSize());
}

void AuthPageFrame::apply() {
    const DeviceType type = ResponsiveHelper::getDeviceType(this);
    if (m_applied && type == m_type) return;
    m_applied = true;
    m_type = type;
    int padding = 24;
    int maxWidth = QWIDGETSIZE_MAX;
    if (type == DeviceType::tablet) {
        padding = 32;
        maxWidth = 500;
    } else if (type == DeviceType::desktop) {
        padding = 48;
        maxWidth = 600;
    }
    m_column->setContentsMargins(padding, padding, padding, padding);
    m_box->setMaximumWidth(maxWidth);
    if (m_onTitleSize) m_onTitleSize(titleSize());
}
