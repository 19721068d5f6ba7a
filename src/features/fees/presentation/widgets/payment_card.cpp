#include "features/fees/presentation/widgets/payment_card.h"

#include "features/fees/presentation/utils/payment_installment_entries.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/money_format.h"
#include "core/widgets/home_icon_button.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/plain_label.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

}  // namespace

PaymentCard::PaymentCard(const PaymentModel& payment, bool busy, Actions actions, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("paymentCard"));
    setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(this);
    auto* badge = new QLabel(this);
    badge->setPixmap(AppIcons::pixmap(QStringLiteral("payments"), 22, AppTheme::current().primary));
    row->addWidget(badge, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    auto* name = PlainLabel::create(studentName(payment.student), this, QStringLiteral("paymentCardName"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    column->addWidget(name);
    column->addWidget(PlainLabel::create(detailsLine(payment), this, QStringLiteral("paymentCardDetails")));
    const QString symbol = PaymentInstallmentEntries::currencySymbol(payment.classInstallment);
    auto* amounts = new QHBoxLayout;
    auto* paid =
        PlainLabel::create(QStringLiteral("Payé ") + MoneyFormat::format(payment.amount) + QLatin1Char(' ') + symbol,
                           this, QStringLiteral("paymentCardPaid"));
    paid->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(AppTheme::current().primary.name()));
    amounts->addWidget(paid);
    if (payment.remainingAmount) {
        const double remaining = *payment.remainingAmount;
        auto* rest = PlainLabel::create(
            QStringLiteral("Reste ") + MoneyFormat::format(std::max(0.0, remaining)) + QLatin1Char(' ') + symbol, this,
            QStringLiteral("paymentCardRemaining"));
        rest->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;")
                                .arg(remaining > 0 ? AppTheme::current().error.name() : QStringLiteral("#2E7D32")));
        amounts->addWidget(rest);
    }
    amounts->addStretch(1);
    column->addLayout(amounts);
    row->addLayout(column, 1);

    if (busy) {
        auto* spinner = new CircularSpinner(18, 2, this);
        spinner->setObjectName(QStringLiteral("paymentCardBusy"));
        row->addWidget(spinner, 0, Qt::AlignTop);
        return;
    }
    const auto button = [&](const QString& objectName, const QString& icon, const QString& tip,
                            std::function<void()> action, const QColor& colour = QColor()) {
        if (!action) return;
        QToolButton* b = HomeIconButton::create(objectName, icon, tip, {}, this, colour);
        connect(b, &QToolButton::clicked, this, [action] { action(); });
        row->addWidget(b, 0, Qt::AlignTop);
    };
    button(QStringLiteral("paymentReceiptButton"), QStringLiteral("print"), QStringLiteral("Reçu"), actions.receipt);
    button(QStringLiteral("paymentDetailButton"), QStringLiteral("info_outline"), QStringLiteral("Détails"), actions.detail);
    button(QStringLiteral("paymentEditButton"), QStringLiteral("edit"), QStringLiteral("Modifier"), actions.edit);
    button(QStringLiteral("paymentDeleteButton"), QStringLiteral("delete"), QStringLiteral("Supprimer"), actions.remove,
           AppTheme::current().error);
}

QString PaymentCard::studentName(const std::optional<StudentModel>& student) {
    return student ? student->displayName() : QStringLiteral("N/A");
}

QString PaymentCard::formatDate(const QString& text, bool withTime) {
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid()) parsed = QDateTime::fromString(text, Qt::ISODate);
    if (!parsed.isValid()) {
        const QDate day = QDate::fromString(text, Qt::ISODate);
        if (!day.isValid()) return text;
        parsed = QDateTime(day, QTime(0, 0));
    }
    // The components as written, without a move to local time.
    const QDate d = parsed.date();
    const QTime t = parsed.time();
    QString out = QStringLiteral("%1/%2/%3").arg(d.day(), 2, 10, QLatin1Char('0')).arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.year());
    if (withTime)
        out += QStringLiteral(" %1:%2").arg(t.hour(), 2, 10, QLatin1Char('0')).arg(t.minute(), 2, 10, QLatin1Char('0'));
    return out;
}

QString PaymentCard::detailsLine(const PaymentModel& payment, bool withTime) {
    QStringList parts{PaymentInstallmentEntries::trancheTitle(payment.classInstallment)};
    const QString levelOption = PaymentInstallmentEntries::levelOptionLabel(payment.classInstallment);
    if (!levelOption.isEmpty()) parts << levelOption;
    if (payment.createdAt) parts << formatDate(*payment.createdAt, withTime);
    return parts.join(QStringLiteral(" · "));
}
