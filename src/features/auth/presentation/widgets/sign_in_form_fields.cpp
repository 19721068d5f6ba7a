/*
 * Builds the sign-in inputs and link once, in the constructor, and passes the page's two requests,
 * checking and disabling, down to them. The child pointers stored there are the only state; what
 * the user typed stays in the fields, which the accessors hand out, so the form holds no copy that
 * could go stale.
 */
#include "features/auth/presentation/widgets/sign_in_form_fields.h"

#include "core/utils/validators.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/custom_text_field.h"
#include "features/auth/presentation/widgets/entrance_animation.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

SignInFormFields::SignInFormFields(std::function<void()> onForgotPassword, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("signInFormFields"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    CustomTextField::Options email;
    email.hint = QStringLiteral("exemple@ecole.cd");
    email.validator = [](const QString& text) { return Validators::email(text); };
    email.keyboardType = KeyboardType::emailAddress;
    email.prefixIcon = QStringLiteral("email_outlined");
    // The options are moved into the field, so `email` must not be read after this line; the same
    // goes for `password` below.
    m_email = new CustomTextField(QStringLiteral("Email"), std::move(email), this);
    m_email->setObjectName(QStringLiteral("emailField"));

    CustomTextField::Options password;
    password.hint = QStringLiteral("••••••••");
    password.validator = [](const QString& text) { return Validators::password(text); };
    password.obscureText = true;
    password.prefixIcon = QStringLiteral("lock_outlined");
    m_password = new CustomTextField(QStringLiteral("Mot de passe"), std::move(password), this);
    m_password->setObjectName(QStringLiteral("passwordField"));

    m_forgot =
        new CustomButton(QStringLiteral("Mot de passe oublié?"), std::move(onForgotPassword), ButtonVariant::text);
    m_forgot->setObjectName(QStringLiteral("forgotPasswordButton"));
    auto* forgotRow = new QHBoxLayout;
    forgotRow->setContentsMargins(0, 0, 0, 0);
    forgotRow->addStretch(1);
    forgotRow->addWidget(m_forgot);

    layout->addWidget(m_email);
    layout->addWidget(m_password);
    // Neither the row nor the button was given a parent. Adding the row here hands both to this
    // widget, which then owns and deletes them.
    layout->addLayout(forgotRow);

    EntranceAnimation::play(m_email, 600, 400, EntranceAnimation::kFromBelow);
    EntranceAnimation::play(m_password, 600, 500, EntranceAnimation::kFromBelow);
    EntranceAnimation::play(m_forgot, 600, 600, EntranceAnimation::kFromBelow);
}

void SignInFormFields::setLoading(bool loading) {
    m_email->setFieldEnabled(!loading);
    m_password->setFieldEnabled(!loading);
    m_forgot->setEnabled(!loading);
}

bool SignInFormFields::validate() {
    // Both run, so both show their messages.
    const bool emailOk = m_email->validate();
    // Kept in its own variable because joining the two calls with && would skip this one whenever
    // the email is refused.
    const bool passwordOk = m_password->validate();
    return emailOk && passwordOk;
}
