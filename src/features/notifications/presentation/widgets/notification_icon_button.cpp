/*
 * Shows the unread count as a small label laid over the bell. The controller's changed() leads to
 * refresh(), which rewrites the label, hides it when the text is empty and places it again; a
 * resize only places it. The button keeps no count of its own.
 */
#include "features/notifications/presentation/widgets/notification_icon_button.h"

#include "features/notifications/presentation/state/notifications_controller.h"

#include "core/navigation/app_navigator.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"

#include <QLabel>

NotificationIconButton::NotificationIconButton(QWidget* parent) : QToolButton(parent) {
    setObjectName(QStringLiteral("notificationButton"));
    setIcon(AppIcons::icon(QStringLiteral("notifications_outlined")));
    setIconSize(QSize(24, 24));
    setToolTip(QStringLiteral("Notifications"));
    setAccessibleName(QStringLiteral("Notifications"));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(40, 40);

    m_badge = new QLabel(this);
    m_badge->setObjectName(QStringLiteral("notificationBadge"));
    m_badge->setTextFormat(Qt::PlainText);
    m_badge->setAlignment(Qt::AlignCenter);
    // Clicks on the badge reach the button beneath it.
    m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    const AppTheme& theme = AppTheme::current();
    m_badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 8px;"
                                          " font-size: 10px; font-weight: 600; padding: 0 4px; }")
                               .arg(theme.error.name()));
    m_badge->hide();

    connect(this, &QToolButton::clicked, this, [] { AppNavigator::openNotificationsPage(); });
    connect(&NotificationsController::instance(), &NotificationsController::changed, this,
            &NotificationIconButton::refresh);
    refresh();
    // The line above shows the count already known; a newer one, if fetched, arrives later through
    // changed().
    NotificationsController::instance().refreshUnreadCountUnlessFresh();
}

QString NotificationIconButton::badgeText(int count) {
    if (count <= 0) return {};
    return count > 99 ? QStringLiteral("99+") : QString::number(count);
}

// isHidden() reads the label's own flag, so the answer holds even while the window is not shown.
QString NotificationIconButton::shownBadge() const { return m_badge->isHidden() ? QString() : m_badge->text(); }

void NotificationIconButton::refresh() {
    const QString text = badgeText(NotificationsController::instance().unreadCount());
    m_badge->setText(text);
    m_badge->setVisible(!text.isEmpty());
    placeBadge();
}

void NotificationIconButton::resizeEvent(QResizeEvent* event) {
    QToolButton::resizeEvent(event);
    placeBadge();
}

void NotificationIconButton::placeBadge() {
    m_badge->adjustSize();
    // At least as wide as it is high, so one digit sits in a round badge. Longer text grows to the
    // left: on a 40 pixel button a width of 16 starts at x = 22, leaving 2 pixels on the right.
    const int w = qMax(16, m_badge->sizeHint().width());
    m_badge->setGeometry(width() - w - 2, 2, w, 16);
    m_badge->raise();
}
