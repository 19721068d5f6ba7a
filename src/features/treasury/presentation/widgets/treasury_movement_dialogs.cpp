/*
 * Builds two dialogs that each send one request, a rejection with its reason and a repayment with
 * its amount. On a click the subclass reads and checks its own field, binds the value into a
 * request without arguments and hands it to confirm(), which locks the button, waits for the
 * answer, then accepts the dialog or shows the failure. m_running is the state shared along that
 * path and marks a request under way. The subclasses insert their fields by position into the
 * column the base constructor made, so its order matters to them.
 */
#include "features/treasury/presentation/widgets/treasury_movement_dialogs.h"

#include "core/navigation/write_in_flight.h"
#include "core/theme/app_theme.h"
#include "core/widgets/numeric_field.h"
#include "core/widgets/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

// m_confirm is left unconnected here: each subclass connects it to its own checks. The prefix
// names the children, so "reject" gives "rejectTitle", "rejectMessage", "rejectCancel" and
// "rejectConfirm".
TreasuryActionDialog::TreasuryActionDialog(const QString& objectName, const QString& prefix, const QString& title,
                                           const QString& confirmLabel, QWidget* parent)
    : QDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(title);
    setMinimumWidth(320);
    auto* column = new QVBoxLayout(this);
    QLabel* heading = PlainLabel::create(title, this, prefix + QStringLiteral("Title"));
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    column->addWidget(heading);
    m_message = PlainLabel::create(QString(), this, prefix + QStringLiteral("Message"));
    m_message->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().error.name()));
    m_message->hide();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Annuler"), this);
    m_cancel->setProperty("variant", QStringLiteral("text"));
    m_cancel->setObjectName(prefix + QStringLiteral("Cancel"));
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_confirm = new QPushButton(confirmLabel, this);
    m_confirm->setObjectName(prefix + QStringLiteral("Confirm"));
    m_confirm->setDefault(true);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    // Subclasses add their fields between the title and the message.
    column->addStretch(0);
    column->addWidget(m_message);
    column->addLayout(buttons);
}

// An empty text hides the label, so no blank line stays above the buttons; confirm() relies on
// this to clear the last failure.
void TreasuryActionDialog::setMessage(const QString& text) {
    m_message->setText(text);
    m_message->setVisible(!text.isEmpty());
}

// The request is taken by value, so the coroutine's frame owns it and what it captured until the
// answer comes. A second call while one is running returns at once.
QCoro::Task<> TreasuryActionDialog::confirm(Send send) {
    if (m_running) co_return;
    // The dialog can be destroyed during the wait. This pointer then turns null, and no member may
    // be touched after the wait before it is checked.
    QPointer self(this);
    m_running = true;
    m_confirm->setEnabled(false);
    setMessage(QString());
    // Declared outside the block so that the answer outlives the guard, which ends before accept()
    // closes the dialog.
    std::optional<QString> failure;
    {
        // Not closed while the server works: the page applies what it answers.
        const WriteInFlight busy(this);
        failure = co_await send();
    }
    if (!self) co_return;
    m_running = false;
    m_confirm->setEnabled(true);
    if (!failure) {
        accept();
        co_return;
    }
    // The fields are left as they are, so the user can correct them and confirm again.
    setMessage(*failure);
}

TreasuryRejectDialog::TreasuryRejectDialog(const QString& subject,
                                           std::function<QCoro::Task<std::optional<QString>>(QString)> send,
                                           QWidget* parent)
    : TreasuryActionDialog(QStringLiteral("rejectDialog"), QStringLiteral("reject"),
                           QStringLiteral("Rejeter — ") + subject, QStringLiteral("Rejeter"), parent) {
    // The cast holds because the base constructor installs a QVBoxLayout. The title sits at 0, so
    // inserting at 1 and then 2 puts the label and the field right under it.
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->insertWidget(1, PlainLabel::create(QStringLiteral("Motif du rejet"), this, QStringLiteral("rejectLabel")));
    m_reason = new QPlainTextEdit(this);
    m_reason->setObjectName(QStringLiteral("rejectReason"));
    // Tab moves on to the buttons instead of typing a tab into the reason.
    m_reason->setTabChangesFocus(true);
    // Room for three lines and 16 px around them: a line spacing of 17 gives 67 px.
    m_reason->setFixedHeight(m_reason->fontMetrics().lineSpacing() * 3 + 16);
    column->insertWidget(2, m_reason);
    connect(m_confirm, &QPushButton::clicked, this, [this, send] {
        const QString text = reason();
        if (text.isEmpty()) return;  // a blank reason keeps the dialog open
        // The reason is copied into the request, so later typing cannot change what is sent. The
        // returned task is not awaited: a QCoro task starts at once and runs on without its
        // handle.
        confirm([send, text]() { return send(text); });
    });
}

QString TreasuryRejectDialog::reason() const { return m_reason->toPlainText().trimmed(); }

TreasuryRepayDialog::TreasuryRepayDialog(const QString& subject, const QString& initialText,
                                         const QString& remainingText, std::optional<MoneyCents> remaining,
                                         std::function<QCoro::Task<std::optional<QString>>(MoneyCents)> send,
                                         QWidget* parent)
    : TreasuryActionDialog(QStringLiteral("repayDialog"), QStringLiteral("repay"),
                           QStringLiteral("Rembourser — ") + subject, QStringLiteral("Enregistrer"), parent) {
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->insertWidget(1, PlainLabel::create(QStringLiteral("Montant"), this, QStringLiteral("repayLabel")));
    m_amount = new QLineEdit(initialText, this);
    m_amount->setObjectName(QStringLiteral("repayAmount"));
    NumericSpec spec = NumericSpec::positiveAmount();
    // Without a known remaining amount, or with a negative one, only the positive-amount rule
    // applies.
    if (remaining && !remaining->isNegative())
        spec = spec.withMax(remaining->toDouble(),
                            QStringLiteral("Le montant dépasse le reste dû (") + remainingText + u')');
    NumericField::attach(m_amount, spec);
    NumericField::gate(m_confirm, {m_amount});
    column->insertWidget(2, m_amount);
    QLabel* help = PlainLabel::create(QStringLiteral("Reste : ") + remainingText, this, QStringLiteral("repayHelp"));
    help->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(AppTheme::current().secondaryText.name()));
    column->insertWidget(3, help);
    // textEdited fires for the user's typing alone, so a message goes away as soon as the amount
    // is being corrected.
    connect(m_amount, &QLineEdit::textEdited, this, [this] { setMessage(QString()); });
    connect(m_confirm, &QPushButton::clicked, this, [this, send] {
        // confirm() has the same guard, but the checks below could replace the message while a
        // request runs.
        if (m_running) return;
        const NumberRead amount = NumericField::read(m_amount);
        if (!amount.ok()) {  // nothing sent, the dialog stays with the reason
            setMessage(amount.empty ? QStringLiteral("Saisissez le montant remboursé") : amount.error);
            return;
        }
        const MoneyCents value = *amount.money;
        confirm([send, value]() { return send(value); });
    });
}
