/*
 * Builds a small form around one numeric field and hands its number back to a coroutine. ask opens
 * the dialog and waits, apply checks the text and stores the value before accepting, and ask then
 * reads it. A rejected text keeps the dialog open.
 */
#include "features/fees/presentation/widgets/fee_amount_dialog.h"

#include "core/navigation/dialogs.h"
#include "core/theme/app_theme.h"
#include "core/utils/money_cents.h"
#include "core/utils/money_format.h"
#include "core/widgets/numeric_field.h"
#include "core/widgets/plain_label.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

FeeAmountDialog::FeeAmountDialog(const QString& title, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("amountPromptDialog"));
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(title, this);
    // Shows a title containing markup characters as written, where QLabel would otherwise detect
    // rich text.
    heading->setTextFormat(Qt::PlainText);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    layout->addWidget(new QLabel(QStringLiteral("Montant"), this));
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("amountPromptField"));
    m_field->setPlaceholderText(QStringLiteral("Ex: 150000"));
    NumericField::attach(m_field, NumericSpec::amount());
    layout->addWidget(m_field);
    m_error = PlainLabel::create(QString(), this, QStringLiteral("amountPromptError"));
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().error.name()));
    m_error->setWordWrap(true);
    m_error->hide();
    layout->addWidget(m_error);
    // textEdited fires for the user's edits and not for setText, so the message goes away once the
    // user starts correcting.
    connect(m_field, &QLineEdit::textEdited, m_error, &QWidget::hide);
    auto* buttons = new QDialogButtonBox(this);
    auto* cancel = buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("amountPromptCancel"));
    cancel->setProperty("variant", QStringLiteral("text"));
    auto* applyButton = buttons->addButton(QStringLiteral("Appliquer"), QDialogButtonBox::AcceptRole);
    applyButton->setObjectName(QStringLiteral("amountPromptApply"));
    applyButton->setDefault(true);
    layout->addWidget(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(applyButton, &QPushButton::clicked, this, &FeeAmountDialog::apply);
    // A text that is not an amount says so under the field and keeps "Appliquer" off.
    NumericField::gate(applyButton, {m_field});
    // Focus is requested from the event loop, after the constructor has returned. With the field
    // as context, the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, m_field, qOverload<>(&QWidget::setFocus));
}

void FeeAmountDialog::apply() {
    // Stays open, saying why, on a text that is not an amount or on an amount past the bound.
    const NumberRead read = NumericField::read(m_field);
    // An empty field is reported apart from read.error, so it needs its own message here.
    const QString error = read.empty ? QStringLiteral("Montant invalide") : read.error;
    if (!error.isEmpty()) {
        m_error->setText(error);
        m_error->show();
        m_field->setFocus();
        return;
    }
    // Stored before accept(), since closing lets ask go on to read it.
    m_value = read.value;
    accept();
}

QCoro::Task<std::optional<double>> FeeAmountDialog::ask(QWidget* parent, QString title) {
    // A guarded pointer, because the dialog can be destroyed during the wait, for instance along
    // with its parent. It must be tested before value() is called.
    QPointer<FeeAmountDialog> dialog = new FeeAmountDialog(title, parent);
    const int result = co_await Dialogs::open(dialog);
    if (!dialog || result != QDialog::Accepted) co_return std::nullopt;
    co_return dialog->value();
}
