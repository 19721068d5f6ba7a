#include "features/auth/presentation/widgets/password_code_fields.h"

#include "core/utils/validators.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/busy_button_ring.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {
constexpr int kCodeLength = 6;
}

PasswordCodeFields::PasswordCodeFields(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("passwordCodeFields"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    CustomTextField::Options code;
    code.hint = QStringLiteral("••••••");
    code.keyboardType = KeyboardType::number;
    code.prefixIcon = QStringLiteral("pin_outlined");
    code.inputFormatters = {InputFilters::digitsOnly(), InputFilters::lengthLimit(kCodeLength)};
    code.numeric = NumericSpec::digitCode(kCodeLength);
    code.validator = [](const QString& text) -> std::optional<QString> {
        if (text.trimmed().size() != kCodeLength) return QStringLiteral("Entrez le code à 6 chiffres");
        return std::nullopt;
    };
    m_code = new CustomTextField(QStringLiteral("Code reçu par e-mail"), std::move(code), this);
    m_code->setObjectName(QStringLiteral("codeField"));

    CustomTextField::Options password;
    password.obscureText = true;
    password.prefixIcon = QStringLiteral("lock_outlined");
    password.validator = [](const QString& text) { return Validators::password(text); };
    m_newPassword = new CustomTextField(QStringLiteral("Nouveau mot de passe"), password, this);
    m_newPassword->setObjectName(QStringLiteral("newPasswordField"));

    CustomTextField::Options confirmation;
    confirmation.obscureText = true;
    confirmation.prefixIcon = QStringLiteral("lock_outlined");
    confirmation.validator = [this](const QString& text) {
        return Validators::confirmPassword(text, m_newPassword->text());
    };
    m_confirmation = new CustomTextField(QStringLiteral("Confirmer le mot de passe"), std::move(confirmation), this);
    m_confirmation->setObjectName(QStringLiteral("confirmationField"));

    layout->addWidget(m_code);
    layout->addWidget(m_newPassword);
    layout->addWidget(m_confirmation);

    connect(m_code->lineEdit(), &QLineEdit::returnPressed, m_newPassword, [this] { m_newPassword->setFocus(); });
    connect(m_newPassword->lineEdit(), &QLineEdit::returnPressed, m_confirmation,
            [this] { m_confirmation->setFocus(); });
    connect(m_confirmation->lineEdit(), &QLineEdit::returnPressed, this, &PasswordCodeFields::submitRequested);
}

QString PasswordCodeFields::code() const { return m_code->text().trimmed(); }
QString PasswordCodeFields::newPassword() const { return m_newPassword->text(); }
QString PasswordCodeFields::confirmation() const { return m_confirmation->text(); }

bool PasswordCodeFields::validate() {
    const bool codeOk = m_code->validate();
    const bool passwordOk = m_newPassword->validate();
    const bool confirmationOk = m_confirmation->validate();
    return codeOk && passwordOk && confirmationOk;
}

PasswordCodeStage::PasswordCodeStage(const QString& actionText, const QString& actionName,
                                     std::function<void()> onSubmit, std::function<void()> onResend, QWidget* parent)
    : QWidget(parent) {
    auto* stage = new QVBoxLayout(this);
    stage->setContentsMargins(0, 0, 0, 0);
    stage->setSpacing(16);
    m_fields = new PasswordCodeFields(this);
    connect(m_fields, &PasswordCodeFields::submitRequested, this, [this, onSubmit] {
        if (!m_submitting) onSubmit();
    });
    stage->addWidget(m_fields);
    m_action = new CustomButton(actionText, onSubmit, ButtonVariant::filled, {}, CustomButton::kFullWidth);
    m_action->setObjectName(actionName);
    m_actionRing = new BusyButtonRing(m_action);
    stage->addWidget(m_action);
    m_resend = new CustomButton(QStringLiteral("Renvoyer le code"), std::move(onResend), ButtonVariant::text, {},
                                CustomButton::kFullWidth);
    m_resend->setObjectName(QStringLiteral("resendCodeButton"));
    stage->addWidget(m_resend);
}

void PasswordCodeStage::setSubmitting(bool submitting) {
    m_submitting = submitting;
    m_actionRing->setBusy(submitting);
}

void PasswordCodeStage::setSending(bool sending) { m_resend->setEnabled(!sending); }
