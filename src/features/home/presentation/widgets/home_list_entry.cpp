/*
 * Lays out an icon, a title, an optional subtitle and an optional chevron in a row, and turns the
 * row into a button when onTap is set. That callback gates the interaction: focus policy, cursor
 * and hover tracking are set up only with it, and the highlight is drawn only with it. Mouse and
 * key events go to WholeWidgetTap, with m_pressed shared between press and release, and fall back
 * to QWidget when the helper returns false.
 */
#include "features/home/presentation/widgets/home_list_entry.h"

#include "core/widgets/home_labels.h"
#include "core/widgets/home_text_labels.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/widget_tones.h"
#include "core/widgets/whole_widget_tap.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

// options is moved into m_options before the body runs, so the body must read m_options.
HomeListEntry::HomeListEntry(Options options, QWidget* parent) : QWidget(parent), m_options(std::move(options)) {
    const AppTheme& theme = AppTheme::current();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 12, 8);
    row->setSpacing(16);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("entryIcon"));
    icon->setFixedSize(24, 24);
    icon->setPixmap(AppIcons::pixmap(m_options.icon, 24, m_options.iconColour));
    row->addWidget(icon, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* title = new ElidedLabel(m_options.title, this);
    title->setObjectName(QStringLiteral("entryTitle"));
    title->setProperty("role", QStringLiteral("bodyLarge"));
    title->setStyleSheet(QStringLiteral("font-weight: 600;"));
    column->addWidget(title);
    if (!m_options.subtitle.isEmpty()) {
        auto* subtitle = HomeLabels::make(m_options.subtitle, QStringLiteral("bodyMedium"),
                                          {.colour = WidgetTones::onSurfaceVariant(theme)}, this);
        subtitle->setObjectName(QStringLiteral("entrySubtitle"));
        column->addWidget(subtitle);
    }
    row->addLayout(column, 1);

    if (m_options.chevron) {
        auto* chevron = new QLabel(this);
        chevron->setObjectName(QStringLiteral("entryChevron"));
        chevron->setFixedSize(24, 24);
        chevron->setPixmap(AppIcons::pixmap(QStringLiteral("chevron_right"), 24, theme.icon));
        row->addWidget(chevron, 0, Qt::AlignVCenter);
    }
    if (m_options.onTap) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        // Makes Qt send the HoverEnter and HoverLeave events that event() turns into m_hover.
        setAttribute(Qt::WA_Hover);
        WholeWidgetTap::leaveClicksToSurface(this);
    }
    setAccessibleName(m_options.title);
}

bool HomeListEntry::event(QEvent* event) {
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
        m_hover = event->type() == QEvent::HoverEnter;
        update();
    }
    return QWidget::event(event);
}

void HomeListEntry::paintEvent(QPaintEvent*) {
    // Keyboard focus gives the same tint as hovering, so a user who tabs through the entries sees
    // where they are.
    if (!m_options.onTap || !(m_hover || hasFocus())) return;
    QPainter p(this);
    p.fillRect(rect(), WidgetTones::withOpacity(AppTheme::current().onSurface, 0.05));
}

void HomeListEntry::mousePressEvent(QMouseEvent* event) {
    // On a false result the base class ignores the press, which lets it go on to the parent
    // widget.
    if (!WholeWidgetTap::press(m_options.onTap, m_pressed, event)) QWidget::mousePressEvent(event);
}

void HomeListEntry::mouseReleaseEvent(QMouseEvent* event) {
    if (!WholeWidgetTap::release(m_options.onTap, m_pressed, this, event)) QWidget::mouseReleaseEvent(event);
}

void HomeListEntry::keyPressEvent(QKeyEvent* event) {
    if (!WholeWidgetTap::key(m_options.onTap, event)) QWidget::keyPressEvent(event);
}
