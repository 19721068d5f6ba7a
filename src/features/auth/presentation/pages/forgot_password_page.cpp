/*
 * Resets a forgotten password in two stages held by one widget tree: the address with its send
 * button, then the code with the new password. Three flags (code sent, sending, submitting) carry
 * the state; the coroutines change them and call refresh(), which derives texts, visibility and
 * busy marks from them. sendCode() serves both the first request and the resend offered in the
 * second stage, while submit() hands its request to runPasswordPageRequest(). Both coroutines work
 * on copies of what they send, because the widget may be destroyed while an answer is pending.
 */
#include "features/auth/presentation/pages/forgot_password_page.h"

#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/utils/validators.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/busy_button_ring.h"
#include "features/auth/presentation/pages/password_page_request.h"
#include "features/auth/presentation/widgets/code_refusal.h"
#include "features/auth/presentation/widgets/password_code_fields.h"
#include "features/auth/presentation/widgets/password_page_frame.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

ForgotPasswordPage::ForgotPasswordPage(QString initialEmail, QWidget* parent) : QWidget(parent), m_auth(ApiClient()) {
    setObjectName(QStringLiteral("forgotPasswordPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new PasswordPageFrame(QStringLiteral("Mot de passe oublié"), this);
    layout->addWidget(m_frame);
    QVBoxLayout* column = m_frame->column();

    column->addWidget(PasswordPageFrame::lockResetIcon(m_frame));
    m_instructions = new QLabel(m_frame);
    m_instructions->setObjectName(QStringLiteral("forgotPasswordInstructions"));
    m_instructions->setProperty("role", "bodyMedium");
    m_instructions->setProperty("tone", "secondary");
    m_instructions->setAlignment(Qt::AlignCenter);
    m_instructions->setWordWrap(true);
    column->addWidget(m_instructions);

    CustomTextField::Options email;
    email.keyboardType = KeyboardType::emailAddress;
    email.prefixIcon = QStringLiteral("email_outlined");
    email.validator = [](const QString& text) { return Validators::email(text); };
    m_email = new CustomTextField(QStringLiteral("E-mail"), std::move(email), m_frame);
    m_email->setObjectName(QStringLiteral("emailField"));
    const QString trimmed = initialEmail.trimmed();
    if (!trimmed.isEmpty()) m_email->setText(trimmed);
    column->addWidget(m_email);

    m_sendCode = new CustomButton(
        QStringLiteral("Envoyer le code"), [this] { sendCode(); }, ButtonVariant::filled, {}, CustomButton::kFullWidth);
    m_sendCode->setObjectName(QStringLiteral("sendCodeButton"));
    m_sendCodeRing = new BusyButtonRing(m_sendCode);
    column->addWidget(m_sendCode);
    connect(m_email->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        // Return does not go through the button, so the flags are tested here: without them, a
        // second press during a request would ask for a second code.
        if (!m_codeSent && !m_sendingCode) sendCode();
    });

    // The stage gets two callbacks: the first submits the new password, the second asks for
    // another code through the same sendCode() as the first stage.
    m_secondStage = new PasswordCodeStage(
        QStringLiteral("Réinitialiser"), QStringLiteral("resetButton"), [this] { submit(); }, [this] { sendCode(); },
        m_frame);
    m_secondStage->setObjectName(QStringLiteral("resetStage"));
    m_codeFields = m_secondStage->fields();
    column->addWidget(m_secondStage);

    // Comes last because refresh() uses the label, field, button, ring and stage created above.
    refresh();
}

ForgotPasswordPage::~ForgotPasswordPage() = default;

void ForgotPasswordPage::refresh() {
    m_instructions->setText(m_codeSent
                                ? QStringLiteral("Entrez le code reçu par e-mail et votre nouveau mot de passe.")
                                : QStringLiteral("Indiquez votre e-mail : nous vous enverrons un code à 6 chiffres."));
    // The address cannot change once a code went to it.
    m_email->setFieldEnabled(!m_codeSent);
    m_sendCode->setVisible(!m_codeSent);
    m_secondStage->setVisible(m_codeSent);
    // The ring belongs to the first stage only. During a resend both m_sendingCode and m_codeSent
    // are true, so the ring stays idle and the second stage shows the wait through setSending().
    m_sendCodeRing->setBusy(m_sendingCode && !m_codeSent);
    m_secondStage->setSending(m_sendingCode);
    m_secondStage->setSubmitting(m_submitting);
}

QCoro::Task<> ForgotPasswordPage::sendCode() {
    const QString email = m_email->text().trimmed();
    // The validator returns a message for a refused address and nothing for a good one. Leaving
    // here is harmless to the state, since no flag has changed yet.
    if (const auto message = Validators::email(email)) {
        SnackBar::show(this, *message);
        co_return;
    }
    // A QPointer turns null when the page is destroyed; after the co_await it is the only way to
    // know whether members may still be used.
    QPointer<ForgotPasswordPage> self(this);
    m_sendingCode = true;
    refresh();
    std::optional<QString> sent;
    std::optional<QString> failure;
    AuthRemoteDataSource auth = m_auth;  // the page may close before the answer
    try {
        sent = co_await auth.forgotPassword(email);
    } catch (const std::exception& e) {
        failure = UserFacingError::message(e);
    }
    // Has to precede the first write to a member. `sent` and `failure` are locals of the
    // coroutine, so they outlive the page.
    if (!self) co_return;
    m_sendingCode = false;
    // Set on success and not cleared on failure: a refused resend leaves the second stage open
    // with what was typed.
    if (sent) m_codeSent = true;
    // Shows the second stage before the focus is moved to its code field.
    refresh();
    if (sent) {
        m_codeFields->codeField()->setExternalError(std::nullopt);  // what was said of the old code no longer holds
        SnackBar::show(this, *sent);
        m_codeFields->codeField()->setFocus();
    } else {
        // After a failed first request m_codeSent is still false, so the address can be corrected
        // and sent again.
        SnackBar::error(this, failure.value_or(QString()));
    }
}

QCoro::Task<> ForgotPasswordPage::submit() {
    // Checked before the request is built, so invalid input never marks the page as submitting.
    if (!m_codeFields->validate()) co_return;
    // Copies: the page may close before the answer.
    std::function<QCoro::Task<>()> request = [auth = m_auth, email = m_email->text().trimmed(), code = m_codeFields->code(),
                    newPassword = m_codeFields->newPassword(),
                    confirmation = m_codeFields->confirmation()]() mutable {
        // This lambda is a plain function returning the task, not a coroutine. Its captures live
        // in the std::function, which runPasswordPageRequest() holds by value until the request
        // has ended.
        return auth.resetPassword(email, code, newPassword, confirmation);
    };
    // Capturing the page is allowed here, unlike in the request: runPasswordPageRequest() calls
    // setBusy before the wait, and afterwards only once it has seen that the page still exists.
    std::function<void(bool)> setBusy = [this](bool busy) {
        m_submitting = busy;
        refresh();
    };
    const QString success = QStringLiteral("Mot de passe réinitialisé. Vous pouvez vous connecter.");
    // A refused code stays under the code field, with the offer of a new one.
    std::function<bool(const std::exception&)> showFailure = [this](const std::exception& e) {
        // The answer tells runPasswordPageRequest() whether the failure was shown here; false lets
        // it fall back to its own snack bar.
        return CodeRefusal::show(this, m_codeFields->codeField(), e, [this] { sendCode(); });
    };
    co_await runPasswordPageRequest(this, setBusy, request, success, showFailure);
}
