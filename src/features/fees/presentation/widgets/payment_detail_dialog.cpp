/*
 * Lays out a payment's amounts and actions, and fills in what is left either at once or later. A
 * figure that came with the payment is shown straight away; otherwise, if the tranche is known, a
 * spinner holds its place while a coroutine works the amount out. Both ways end in
 * showRemaining(), which sets the text and its colour. The action buttons close the dialog before
 * they run what the caller supplied.
 */
#include "features/fees/presentation/widgets/payment_detail_dialog.h"

#include "features/fees/presentation/utils/payment_amounts.h"
#include "features/fees/presentation/utils/payment_installment_entries.h"
#include "features/fees/presentation/utils/remaining_amount_cache.h"
#include "features/fees/presentation/widgets/payment_card.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/money_format.h"
#include "core/widgets/home_icon_button.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/plain_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Takes over a label made without a parent and puts it under a centred title. The box keeps a
// vertical layout, which the constructor later reaches through layout() to add the spinner below
// the value.
QWidget* block(const QString& title, QLabel* value, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(4, 4, 4, 4);
    auto* label = new QLabel(title, box);
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    value->setParent(box);
    value->setAlignment(Qt::AlignCenter);
    column->addWidget(value);
    return box;
}

// Anything above 0 is still owed and takes the error colour; 0 takes the same green as on the
// payment card.
QString remainingStyle(qint64 cents) {
    return QStringLiteral("font-weight: bold; color: %1;")
        .arg(cents > 0 ? AppTheme::current().error.name() : QStringLiteral("#2E7D32"));
}

}  // namespace

// `payment` is only read while the dialog is being built. The currency symbol is kept as a member
// because showRemaining() may need it long after that.
PaymentDetailDialog::PaymentDetailDialog(const PaymentModel& payment, std::optional<QString> studentApiId,
                                         Actions actions, QWidget* parent)
    : QDialog(parent), m_symbol(PaymentInstallmentEntries::currencySymbol(payment.classInstallment)) {
    setObjectName(QStringLiteral("paymentDetailDialog"));
    setWindowTitle(QStringLiteral("Détail du paiement"));
    setMaximumWidth(400);
    auto* column = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Détail du paiement"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    header->addWidget(title, 1);
    QToolButton* close = HomeIconButton::create(QStringLiteral("paymentDetailClose"), QStringLiteral("close"),
                                                QStringLiteral("Fermer"), {}, this);
    // Closing this way ends the dialog as rejected, while the action buttons end it as accepted,
    // so the result tells the two apart.
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    header->addWidget(close);
    column->addLayout(header);
    column->addWidget(
        PlainLabel::create(PaymentCard::studentName(payment.student), this, QStringLiteral("paymentDetailName")));
    column->addWidget(
        PlainLabel::create(PaymentCard::detailsLine(payment, true), this, QStringLiteral("paymentDetailLine")));

    auto* amounts = new QFrame(this);
    amounts->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(amounts);
    // A payment without a tranche, or a tranche whose amount cannot be parsed, shows 0 here.
    const qint64 trancheCents =
        payment.classInstallment ? PaymentAmounts::parseCents(payment.classInstallment->amount).value_or(0) : 0;
    auto* tranche =
        PlainLabel::create(MoneyFormat::format(PaymentAmounts::fromCents(trancheCents)) + QLatin1Char(' ') + m_symbol,
                           nullptr, QStringLiteral("paymentDetailTranche"));
    row->addWidget(block(QStringLiteral("Tranche"), tranche, amounts), 1);
    auto* paid = PlainLabel::create(MoneyFormat::format(payment.amount) + QLatin1Char(' ') + m_symbol, nullptr,
                                    QStringLiteral("paymentDetailPaid"));
    paid->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(AppTheme::current().primary.name()));
    row->addWidget(block(QStringLiteral("Payé"), paid, amounts), 1);
    // The dash is the final text when there is neither a figure from the server nor a tranche to
    // work one out from, as showRemaining() is then not called.
    m_remaining = PlainLabel::create(QStringLiteral("—"), nullptr, QStringLiteral("paymentDetailRemaining"));
    QWidget* restBlock = block(QStringLiteral("Reste"), m_remaining, amounts);
    row->addWidget(restBlock, 1);
    column->addWidget(amounts);

    if (payment.remainingAmount) {
        // A negative figure is cut to 0 in cents: -2000 becomes 0 and is shown in green as fully
        // paid.
        showRemaining(std::max<qint64>(0, PaymentAmounts::toCents(*payment.remainingAmount)));
    } else if (payment.classInstallment) {
        // The spinner is in place and the label hidden before the computation starts, so even an
        // immediate answer finds both in the state that showRemaining() undoes.
        auto* spinner = new CircularSpinner(16, 2, restBlock);
        spinner->setObjectName(QStringLiteral("paymentDetailRemainingLoading"));
        restBlock->layout()->addWidget(spinner);
        m_remainingLoading = spinner;
        m_remaining->hide();
        QCoro::Task<std::optional<qint64>> computing =
            RemainingAmountCache::remainingCents(payment.studentId, studentApiId, *payment.classInstallment);
        // With the dialog as context, the callback is not run if the dialog is destroyed before
        // the amount arrives, so it does not touch deleted labels.
        QCoro::connect(std::move(computing), this, [this](std::optional<qint64> cents) { showRemaining(cents); });
    }

    if (payment.degreeSchool)
        column->addWidget(PlainLabel::create(QStringLiteral("Programme ") + payment.degreeSchool->title, this,
                                             QStringLiteral("paymentDetailProgram")));
    if (payment.schoolYear)
        column->addWidget(PlainLabel::create(QStringLiteral("Année ") + payment.schoolYear->title, this,
                                             QStringLiteral("paymentDetailYear")));

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    column->addWidget(line);
    auto* buttons = new QHBoxLayout;
    // Wraps an action for a button: the dialog is accepted first, so what the action opens does
    // not come up behind it. The function is copied into the handler because `actions` ends with
    // the constructor.
    const auto action = [this](std::function<void()> run) {
        return [this, run] {
            accept();
            run();
        };
    };
    auto* receipt = new QPushButton(AppIcons::onFilled(QStringLiteral("print")), QStringLiteral("Reçu"), this);
    receipt->setObjectName(QStringLiteral("paymentDetailReceipt"));
    // This button is there whatever the caller passes, so the receipt action must be set; the edit
    // and delete actions may be empty, and their buttons are then not created.
    connect(receipt, &QPushButton::clicked, this, action(actions.receipt));
    buttons->addWidget(receipt, 1);
    if (actions.edit) {
        auto* edit = new QPushButton(AppIcons::onFilled(QStringLiteral("edit")), QStringLiteral("Modifier"), this);
        edit->setObjectName(QStringLiteral("paymentDetailEdit"));
        connect(edit, &QPushButton::clicked, this, action(actions.edit));
        buttons->addWidget(edit, 1);
    }
    if (actions.remove) {
        QToolButton* remove = HomeIconButton::create(QStringLiteral("paymentDetailDelete"), QStringLiteral("delete"),
                                                     QStringLiteral("Supprimer"), {}, this, AppTheme::current().error);
        connect(remove, &QToolButton::clicked, this, action(actions.remove));
        buttons->addWidget(remove);
    }
    column->addLayout(buttons);
}

// Serves both the immediate and the computed figure. In the immediate case there is no spinner,
// hence the null test, and show() changes nothing; in the computed case it brings back the label
// hidden during the wait.
void PaymentDetailDialog::showRemaining(std::optional<qint64> cents) {
    if (m_remainingLoading) m_remainingLoading->hide();
    m_remaining->show();
    // No value means the amount could not be worked out. It is kept apart from 0, which would
    // claim that the tranche is paid, and it gets neither colour.
    if (!cents) {
        m_remaining->setText(QStringLiteral("—"));
        m_remaining->setStyleSheet(QStringLiteral("font-weight: bold;"));
        return;
    }
    m_remaining->setText(MoneyFormat::format(PaymentAmounts::fromCents(*cents)) + QLatin1Char(' ') + m_symbol);
    m_remaining->setStyleSheet(remainingStyle(*cents));
}
