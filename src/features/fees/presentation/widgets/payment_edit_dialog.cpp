/*
 * Lets the user retype an amount and keeps the dialog open until the save reports success. The
 * constructor attaches one set of limits to the field; submit() checks the text against the same
 * limits, awaits the caller's save function, then either accepts or shows the error and gives the
 * controls back.
 */
#include "features/fees/presentation/widgets/payment_edit_dialog.h"

#include "features/fees/presentation/utils/payment_amounts.h"

#include "core/theme/app_theme.h"
#include "core/utils/money_format.h"
#include "core/widgets/busy_button_ring.h"
#include "core/widgets/numeric_field.h"
#include "core/widgets/save_cancel_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

PaymentEditDialog::PaymentEditDialog(QString label, double currentAmount, std::optional<qint64> boundCents,
                                     QString symbol, Save save, QWidget* parent)
    : QDialog(parent), m_bound(boundCents), m_symbol(std::move(symbol)), m_save(std::move(save)) {
    setObjectName(QStringLiteral("paymentEditDialog"));
    setWindowTitle(QStringLiteral("Modifier le paiement"));
    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Modifier le paiement"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    auto* info = new QLabel(label, this);
    info->setObjectName(QStringLiteral("paymentEditLabel"));
    info->setTextFormat(Qt::PlainText);
    info->setWordWrap(true);
    column->addWidget(info);
    column->addWidget(new QLabel(QStringLiteral("Montant"), this));
    m_amount = new QLineEdit(this);
    m_amount->setObjectName(QStringLiteral("paymentEditAmount"));
    // Trailing zeros go, but one decimal stays: 1500 becomes "1500.00" and then "1500.0", 12.50
    // becomes "12.5", and 12.25 is left alone.
    QString start = QString::number(currentAmount, 'f', 2);
    while (start.endsWith(QLatin1Char('0')) && !start.endsWith(QStringLiteral(".0"))) start.chop(1);
    m_amount->setText(start);
    m_amount->setPlaceholderText(hint(m_bound, m_symbol));
    NumericField::attach(m_amount, spec(m_bound, m_symbol));
    column->addWidget(m_amount);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("paymentEditError"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().error.name()));
    m_error->hide();
    column->addWidget(m_error);
    const SaveCancelRow row =
        addSaveCancelRow(column, this, {QStringLiteral("paymentEditCancel"), QStringLiteral("paymentEditSave")});
    m_cancel = row.cancel;
    m_saveButton = row.save;
    m_saveRing = new BusyButtonRing(m_saveButton, 18, 2.0);
    NumericField::gate(m_saveButton, {m_amount});
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The returned task can be dropped: a QCoro task starts at once and runs to its end without
    // its handle.
    connect(m_saveButton, &QPushButton::clicked, this, [this] { submit(); });
}

std::optional<QString> PaymentEditDialog::validate(const QString& text, std::optional<qint64> boundCents,
                                                   const QString& symbol) {
    const NumericSpec bounds = spec(boundCents, symbol);
    const NumberRead read = NumberInput::read(bounds, text);
    // An empty field is tested first to get its own message. Among the other faults only an amount
    // above the bound keeps the reader's text; the rest share one general message.
    if (read.empty) return QStringLiteral("Veuillez entrer un montant");
    if (read.ok()) return std::nullopt;
    if (read.fault == NumberFault::aboveMax) return read.error;
    return QStringLiteral("Montant invalide");
}

NumericSpec PaymentEditDialog::spec(std::optional<qint64> boundCents, const QString& symbol) {
    const NumericSpec amount = NumericSpec::positiveAmount();
    if (!boundCents) return amount;
    // A bound below 0 counts as 0. As the amount must also be above 0, such a bound leaves nothing
    // that passes.
    return amount.withMax(PaymentAmounts::fromCents(std::max<qint64>(*boundCents, 0)), hint(boundCents, symbol));
}

QString PaymentEditDialog::hint(std::optional<qint64> boundCents, const QString& symbol) {
    if (!boundCents) return QStringLiteral("Montant");
    return QStringLiteral("Max. ") + MoneyFormat::format(PaymentAmounts::fromCents(*boundCents)) + QLatin1Char(' ') + symbol;
}

QCoro::Task<> PaymentEditDialog::submit() {
    // The coroutine gives control back to the event loop while saving, so a second click could
    // enter here; this stops it from sending the amount twice.
    if (m_saving) co_return;
    QPointer self(this);
    const std::optional<QString> problem = validate(m_amount->text(), m_bound, m_symbol);
    // Runs on each attempt, so a message left by an earlier failure disappears once the text
    // passes.
    m_error->setVisible(problem.has_value());
    m_error->setText(problem.value_or(QString()));
    if (problem) co_return;
    m_saving = true;
    m_cancel->setEnabled(false);
    m_saveRing->setBusy(true);
    // The value is taken without a test because validate() has just accepted the same text under
    // the same limits.
    const double amount = NumericField::read(m_amount).money->toDouble();
    const std::optional<QString> failure = co_await m_save(amount);
    // The dialog may have been destroyed during the wait, so no member may be touched before this
    // test.
    if (!self) co_return;
    m_saving = false;
    if (!failure) {
        accept();
        co_return;
    }
    m_error->setText(*failure);
    m_error->show();
    m_cancel->setEnabled(true);
    m_saveRing->setBusy(false);
}
