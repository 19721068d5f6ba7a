/*
 * Draws a single payment as a framed grid: icon in column 0, texts in column 1, and the actions
 * either in column 2 or in a row below. The constructor builds the labels and buttons once, and
 * afterwards only the place of the actions changes. Each resize compares the card's width with the
 * width the texts need to stay on one line, and moves the actions when the answer differs from the
 * current placement. The static text helpers need no card, and the payment detail dialog reuses
 * two of them.
 */
#include "features/fees/presentation/widgets/payment_card.h"

#include "features/fees/presentation/utils/payment_installment_entries.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/money_format.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/home_icon_button.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/plain_label.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

PaymentCard::PaymentCard(const PaymentModel& payment, bool busy, Actions actions, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("paymentCard"));
    setFrameShape(QFrame::StyledPanel);
    m_grid = new QGridLayout(this);
    m_grid->setHorizontalSpacing(8);
    m_grid->setVerticalSpacing(4);
    auto* badge = new QLabel(this);
    badge->setPixmap(AppIcons::pixmap(QStringLiteral("payments"), 22, AppTheme::current().primary));
    m_grid->addWidget(badge, 0, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    auto* name = PlainLabel::create(studentName(payment.student), this, QStringLiteral("paymentCardName"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    column->addWidget(name);
    auto* details = PlainLabel::create(detailsLine(payment), this, QStringLiteral("paymentCardDetails"));
    column->addWidget(details);
    // The order matters: onOneLineWidth() takes entries 2 and 3 as the paid and remaining amounts.
    m_lines = {name, details};
    const QString symbol = PaymentInstallmentEntries::currencySymbol(payment.classInstallment);
    // Each amount stays on one line; "Reste" goes under "Payé" when both do not fit side by side.
    auto* amounts = new FlowLayout(nullptr, 12);
    auto* paid =
        PlainLabel::create(QStringLiteral("Payé ") + MoneyFormat::format(payment.amount) + QLatin1Char(' ') + symbol,
                           this, QStringLiteral("paymentCardPaid"), false);
    paid->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(AppTheme::current().primary.name()));
    amounts->addWidget(paid);
    m_lines << paid;
    // Without a figure there is no "Reste" label at all and m_lines stops at three entries, which
    // is how onOneLineWidth() knows there is no pair to add up.
    if (payment.remainingAmount) {
        // An overpaid tranche comes out as nothing left: -500 is shown as 0, and since it is not
        // above 0 it takes the green, not the error colour.
        const double remaining = *payment.remainingAmount;
        auto* rest = PlainLabel::create(
            QStringLiteral("Reste ") + MoneyFormat::format(std::max(0.0, remaining)) + QLatin1Char(' ') + symbol, this,
            QStringLiteral("paymentCardRemaining"), false);
        rest->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;")
                                .arg(remaining > 0 ? AppTheme::current().error.name() : QStringLiteral("#2E7D32")));
        amounts->addWidget(rest);
        m_lines << rest;
    }
    column->addLayout(amounts);
    m_grid->addLayout(column, 0, 1);
    m_grid->setColumnStretch(1, 1);

    // The buttons or the spinner share one container so that they can change cell as a unit. Its
    // margins are zero, so its size hint is the width of its contents alone.
    m_actions = new QWidget(this);
    auto* row = new QHBoxLayout(m_actions);
    row->setContentsMargins(0, 0, 0, 0);
    if (busy) {
        auto* spinner = new CircularSpinner(18, 2, m_actions);
        spinner->setObjectName(QStringLiteral("paymentCardBusy"));
        row->addWidget(spinner);
    } else {
        const auto button = [&](const QString& objectName, const QString& icon, const QString& tip,
                                std::function<void()> action, const QColor& colour = QColor()) {
            // An absent action gives no button; calling an empty std::function would throw. The
            // click handler keeps its own copy of the function, because `actions` is gone once the
            // constructor returns.
            if (!action) return;
            QToolButton* b = HomeIconButton::create(objectName, icon, tip, {}, m_actions, colour);
            connect(b, &QToolButton::clicked, this, [action] { action(); });
            row->addWidget(b);
        };
        button(QStringLiteral("paymentReceiptButton"), QStringLiteral("print"), QStringLiteral("Reçu"),
               actions.receipt);
        button(QStringLiteral("paymentDetailButton"), QStringLiteral("info_outline"), QStringLiteral("Détails"),
               actions.detail);
        button(QStringLiteral("paymentEditButton"), QStringLiteral("edit"), QStringLiteral("Modifier"), actions.edit);
        button(QStringLiteral("paymentDeleteButton"), QStringLiteral("delete"), QStringLiteral("Supprimer"),
               actions.remove, AppTheme::current().error);
    }
    // The first placement passes the early return in placeActions() although m_actionsBeside is
    // already true, because the container is not in the grid yet.
    placeActions(true);
}

// No term here depends on where the actions currently are, so moving them does not change the
// answer and the card cannot flip back and forth at one width.
int PaymentCard::onOneLineWidth() const {
    // The widest text line, the icon and the actions beside it, with the card's margins.
    int widest = 0;
    for (const QLabel* line : m_lines) widest = std::max(widest, line->fontMetrics().horizontalAdvance(line->text()));
    // The 12 is the spacing given to the FlowLayout in the constructor; change both together.
    // Amounts of 90 and 80 pixels need 182, which beats a name of 150.
    if (m_lines.size() > 3) {
        // The two amounts side by side.
        widest = std::max(widest, m_lines[2]->fontMetrics().horizontalAdvance(m_lines[2]->text()) + 12 +
                                      m_lines[3]->fontMetrics().horizontalAdvance(m_lines[3]->text()));
    }
    const QMargins m = m_grid->contentsMargins();
    // The 22 is the icon's size and the two spacings are the gaps between the three columns. With
    // margins of 9 each side, texts of 182 and actions of 90, the result is 18 + 22 + 16 + 182 +
    // 90 = 328.
    return m.left() + m.right() + 22 + 2 * m_grid->horizontalSpacing() + widest + m_actions->sizeHint().width();
}

void PaymentCard::placeActions(bool beside) {
    if (m_actionsBeside == beside && m_grid->indexOf(m_actions) >= 0) return;
    m_actionsBeside = beside;
    // This only takes the container out of the layout; it stays a child of the card, ready for its
    // new cell. The lower row starts at column 1, under the texts and not under the icon.
    m_grid->removeWidget(m_actions);
    // Beside the texts while they keep their lines there, else in a row of their own under them.
    if (beside)
        m_grid->addWidget(m_actions, 0, 2, Qt::AlignTop);
    else
        m_grid->addWidget(m_actions, 1, 1, 1, 2, Qt::AlignRight);
}

void PaymentCard::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    placeActions(width() >= onOneLineWidth());
}

QString PaymentCard::studentName(const std::optional<StudentModel>& student) {
    return student ? student->displayName() : QStringLiteral("N/A");
}

// "2024-03-05T14:07:00Z" gives "05/03/2024", or "05/03/2024 14:07" with the time, whatever the
// time zone of the machine. The form with milliseconds is tried first, then the plain one.
QString PaymentCard::formatDate(const QString& text, bool withTime) {
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid()) parsed = QDateTime::fromString(text, Qt::ISODate);
    if (!parsed.isValid()) {
        const QDate day = QDate::fromString(text, Qt::ISODate);
        if (!day.isValid()) return text;
        // A bare day counts as midnight, so asking for the time adds "00:00".
        parsed = QDateTime(day, QTime(0, 0));
    }
    // The components as written, without a move to local time.
    const QDate d = parsed.date();
    const QTime t = parsed.time();
    QString out = QStringLiteral("%1/%2/%3")
                      .arg(d.day(), 2, 10, QLatin1Char('0'))
                      .arg(d.month(), 2, 10, QLatin1Char('0'))
                      .arg(d.year());
    if (withTime)
        out += QStringLiteral(" %1:%2").arg(t.hour(), 2, 10, QLatin1Char('0')).arg(t.minute(), 2, 10, QLatin1Char('0'));
    return out;
}

QString PaymentCard::detailsLine(const PaymentModel& payment, bool withTime) {
    QStringList parts{PaymentInstallmentEntries::trancheTitle(payment.classInstallment)};
    const QString levelOption = PaymentInstallmentEntries::levelOptionLabel(payment.classInstallment);
    // Empty parts are left out before the join, so no separator stands alone or doubled.
    if (!levelOption.isEmpty()) parts << levelOption;
    if (payment.createdAt) parts << formatDate(*payment.createdAt, withTime);
    return parts.join(QStringLiteral(" · "));
}
