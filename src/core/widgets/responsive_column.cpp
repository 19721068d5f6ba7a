/*
 * Nests a width-limited content widget inside a scroll area and recomputes its margins and limit
 * through applyWidth(). That runs at construction, on each resize and when the watcher calls back.
 * Stretches around the content take up the space it may not use.
 */
#include "core/widgets/responsive_column.h"

#include "core/utils/responsive_helper.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

ResponsiveColumn::ResponsiveColumn(Widths widths, Margins margins, bool centreVertically, QWidget* parent)
    : QWidget(parent), m_widths(widths), m_margins(margins) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("responsiveColumnScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(m_scroll);

    auto* viewport = new QWidget;
    auto* centring = new QHBoxLayout(viewport);
    centring->setContentsMargins(0, 0, 0, 0);
    m_inner = new QWidget(viewport);
    m_inner->setObjectName(QStringLiteral("responsiveColumnContent"));
    m_column = new QVBoxLayout(m_inner);
    m_column->setSpacing(16);
    auto* vertical = new QVBoxLayout;
    vertical->setContentsMargins(0, 0, 0, 0);
    // The content has no stretch of its own, so spare height goes to the stretches: shared equally
    // above and below when centring, all of it below otherwise.
    if (centreVertically) vertical->addStretch(1);
    vertical->addWidget(m_inner);
    vertical->addStretch(centreVertically ? 1 : 100);
    centring->addStretch(1);
    // At 100 against 1 on each side, the column takes nearly all the width until it reaches its
    // maximum; the two side stretches then share the rest equally, which centres it.
    centring->addLayout(vertical, 100);
    centring->addStretch(1);
    m_scroll->setWidget(viewport);

    m_watcher = new ResponsiveWatcher(this, false, [this] { applyWidth(); });
    applyWidth();
}

std::optional<int> ResponsiveColumn::maxWidthNow() const {
    switch (ResponsiveHelper::getDeviceType(this)) {
        case DeviceType::mobile:
            return m_widths.mobile;
        case DeviceType::tablet:
            return m_widths.tablet;
        case DeviceType::desktop:
            return m_widths.desktop;
    }
    return std::nullopt;
}

void ResponsiveColumn::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyWidth();
}

void ResponsiveColumn::applyWidth() {
    const DeviceType type = ResponsiveHelper::getDeviceType(this);
    const int margin = type == DeviceType::mobile   ? m_margins.mobile
                       : type == DeviceType::tablet ? m_margins.tablet
                                                    : m_margins.desktop;
    m_column->setContentsMargins(margin, margin, margin, margin);
    const std::optional<int> limit = maxWidthNow();
    // The limit is for the content without its margins, so both are added back: a limit of 600
    // with a margin of 32 gives 664. No limit restores Qt's own maximum, which undoes one set for
    // an earlier class.
    m_inner->setMaximumWidth(limit ? *limit + 2 * margin : QWIDGETSIZE_MAX);
}
