/*
 * Lays out a sign-in page as one column in a vertical scroll area, with padding and a width limit
 * that follow the device type. The constructor builds the nested layouts and calls apply(), which
 * a ResponsiveWatcher runs again later. apply() stores the type in m_type, from which titleSize()
 * is worked out, then reports the size through the page's callback.
 */
#include "features/auth/presentation/widgets/auth_page_frame.h"

#include "core/widgets/custom_button.h"
#include "core/widgets/loading_indicator.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedLayout>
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
    // The box takes 100 of 102 shares of the width until it reaches its maximum. The rest then
    // goes equally to both stretches: at 1000 wide, a 600 box has 200 on each side.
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
    // apply() has already run in the constructor, before a callback could be set, so the current
    // size is reported here.
    if (m_onTitleSize) m_onTitleSize(titleSize());
}

void AuthPageFrame::apply() {
    const DeviceType type = ResponsiveHelper::getDeviceType(this);
    // m_type starts as mobile, so without m_applied the first pass on a mobile window would return
    // before setting the padding.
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

AuthPageFrame::SubmitSlot AuthPageFrame::addSubmitSlot(const QString& prefix, const QString& text,
                                                       std::function<void()> onSubmit, const QString& buttonName,
                                                       const QString& loadingName) {
    auto* holder = new QWidget(this);
    holder->setObjectName(prefix + QStringLiteral("SubmitSlot"));
    holder->setFixedHeight(56);
    // A stacked layout shows one widget at a time, and the first one added, the button, starts as
    // the current one. The fixed height of the holder keeps the column still when the two are
    // swapped.
    auto* slot = new QStackedLayout(holder);
    auto* button = new CustomButton(text, std::move(onSubmit), ButtonVariant::filled, {}, CustomButton::kFullWidth, 56);
    button->setObjectName(buttonName);
    auto* loading = new LoadingIndicator(holder);
    loading->setObjectName(loadingName);
    slot->addWidget(button);
    slot->addWidget(loading);
    m_column->addWidget(holder);
    return {slot, button, loading};
}
