#include "features/fees/presentation/widgets/fee_amount_dialog.h"

#include "core/navigation/dialogs.h"
#include "core/utils/money_format.h"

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
    heading->setTextFormat(Qt::PlainText);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    layout->addWidget(new QLabel(QStringLiteral("Montant"), this));
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("amountPromptField"));
    m_field->setPlaceholderText(QStringLiteral("Ex: 150000"));
    m_field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    layout->addWidget(m_field);
    auto* buttons = new QDialogButtonBox(this);
    auto* cancel = buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("amountPromptCancel"));
    auto* applyButton = buttons->addButton(QStringLiteral("Appliquer"), QDialogButtonBox::AcceptRole);
    applyButton->setObjectName(QStringLiteral("amountPromptApply"));
    applyButton->setDefault(true);
    layout->addWidget(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(applyButton, &QPushButton::clicked, this, &FeeAmountDialog::apply);
    QTimer::singleShot(0, m_field, qOverload<>(&QWidget::setFocus));
}

void FeeAmountDialog::apply() {
    const std::optional<double> value = MoneyFormat::parse(m_field->text());
    if (!value || *value < 0) return;  // stays open on a text that is not an amount
    m_value = value;
    accept();
}

QCoro::Task<std::optional<double>> FeeAmountDialog::ask(QWidget* parent, QString title) {
    QPointer<FeeAmountDialog> dialog = new FeeAmountDialog(title, parent);
    const int result = co_await Dialogs::open(dialog);
    if (!dialog || result != QDialog::Accepted) co_return std::nullopt;
    co_return dialog->value();
}
