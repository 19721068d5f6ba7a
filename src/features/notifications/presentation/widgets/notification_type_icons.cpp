#include "features/notifications/presentation/widgets/notification_type_icons.h"

#include <QHash>

namespace NotificationTypeIcons {

QString iconFor(const QString& type) {
    static const QHash<QString, QString> icons{
        {QStringLiteral("treasury_movement"), QStringLiteral("savings_outlined")},
        {QStringLiteral("payroll_payment"), QStringLiteral("account_balance_wallet_outlined")},
        {QStringLiteral("announcement_published"), QStringLiteral("campaign_outlined")},
        {QStringLiteral("student_payment_received"), QStringLiteral("payments_outlined")},
        {QStringLiteral("student_enrollment_changed"), QStringLiteral("school_outlined")},
        {QStringLiteral("loan_due_reminder"), QStringLiteral("schedule_outlined")},
        {QStringLiteral("app_update"), QStringLiteral("system_update")},
    };
    return icons.value(type, QStringLiteral("notifications_outlined"));
}

}  // namespace NotificationTypeIcons
