/*
 * Changes the password in two stages on one page: a code is requested by e-mail, then the code and
 * the new password are submitted together. The flags m_sending, m_submitting and m_codeSent hold
 * the state, and refresh() derives the texts, visible stage and busy marks from them, so each
 * change of a flag is followed by refresh(). Sending a code again goes through the same sendCode()
 * as the first time. Requests outlive a closed page, so they work on copies.
 */
#include "features/auth/presentation/pages/change_password_page.h"

#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/utils/json_parse.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/busy_button_ring.h"
#include "features/auth/presentation/pages/password_page_request.h"
#include "features/auth/presentation/widgets/code_refusal.h"
#include "features/auth/presentation/widgets/password_code_fields.h"
#include "features/auth/presentation/widgets/password_page_frame.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

std::optional<QString> ChangePasswordPage::maskEmail(const std::optional<QString>& email) {
    // An absent, empty or "@"-less text comes back unchanged; past this line the split gives at
    // least two parts.
    if (!email || email->isEmpty() || !email->contains(u'@')) return email;
    const QStringList parts = email->split(u'@');
    const QString& local = parts.first();
    const QString& domain = parts.last();
    // Two letters are kept only when more remain to hide: the local part "marie" becomes "ma•••",
    // while "al" becomes "••". The number of dots is fixed and does not tell the real length.
    if (local.size() > 2) return local.left(2) + QStringLiteral("•••@") + domain;
    return QStringLiteral("••@") + domain;
}

ChangePasswordPage::ChangePasswordPage(std::optional<QString> email, QWidget* parent)
    : QWidget(parent), m_auth(ApiClient()), m_maskedEmail(maskEmail(email)) {
    setObjectName(QStringLiteral("changePasswordPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new PasswordPageFrame(QStringLiteral("Changer le mot de passe"), this);
    layout->addWidget(m_frame);
    QVBoxLayout* column = m_frame->column();

    column->addWidget(PasswordPageFrame::lockResetIcon(m_frame));
    auto* title = new QLabel(QStringLiteral("Vérification par e-mail"), m_frame);
    title->setObjectName(QStringLiteral("changePasswordTitle"));
    title->setProperty("role", "titleLarge");
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    column->addWidget(title);
    m_explanation = new QLabel(m_frame);
    m_explanation->setObjectName(QStringLiteral("changePasswordExplanation"));
    m_explanation->setProperty("role", "bodyMedium");
    m_explanation->setAlignment(Qt::AlignCenter);
    m_explanation->setWordWrap(true);
    column->addWidget(m_explanation);

    // The first stage's only button; refresh() hides it once a code has been sent.
    m_sendCode = new CustomButton(
        QStringLiteral("Envoyer le code"), [this] { sendCode(); }, ButtonVariant::filled, {}, CustomButton::kFullWidth);
    m_sendCode->setObjectName(QStringLiteral("sendCodeButton"));
    m_sendCodeRing = new BusyButtonRing(m_sendCode);
    column->addWidget(m_sendCode);

    // The second stage gets two actions: submitting the form and asking for another code.
    m_secondStage = new PasswordCodeStage(
        QStringLiteral("Enregistrer"), QStringLiteral("saveButton"), [this] { submit(); }, [this] { sendCode(); },
        m_frame);
    m_secondStage->setObjectName(QStringLiteral("changeStage"));
    m_codeFields = m_secondStage->fields();
    column->addWidget(m_secondStage);

    // Puts the page in its first stage; without this call the explanation would be empty and both
    // stages visible.
    refresh();
}

ChangePasswordPage::~ChangePasswordPage() = default;

// Treats an empty address like an absent one, so the sentences built from it leave out the " sur "
// or " à " part instead of ending on nothing.
std::optional<QString> ChangePasswordPage::shownAddress() const {
    if (!m_maskedEmail || m_maskedEmail->isEmpty()) return std::nullopt;
    return m_maskedEmail;
}

void ChangePasswordPage::refresh() {
    if (m_codeSent) {
        const auto address = shownAddress();
        m_explanation->setText(QStringLiteral("Saisissez le code reçu") +
                               (address ? QStringLiteral(" sur ") + *address : QString()) +
                               QStringLiteral(" puis votre nouveau mot de passe."));
    } else {
        m_explanation->setText(
            QStringLiteral("Nous enverrons un code à 6 chiffres sur votre e-mail pour confirmer le changement."));
    }
    m_sendCode->setVisible(!m_codeSent);
    m_secondStage->setVisible(m_codeSent);
    // The ring on this button covers the first request only; during a later one the button is
    // hidden and the second stage shows the sending instead.
    m_sendCodeRing->setBusy(m_sending && !m_codeSent);
    m_secondStage->setSending(m_sending);
    m_secondStage->setSubmitting(m_submitting);
}

QCoro::Task<> ChangePasswordPage::sendCode() {
    // The QPointer becomes null when the page is destroyed during the request, which a plain
    // `this` would not reveal.
    QPointer<ChangePasswordPage> self(this);
    m_sending = true;
    refresh();
    std::optional<JsonObject> data;
    std::optional<QString> failure;
    AuthRemoteDataSource auth = m_auth;  // the page may close before the answer
    // The buttons drop the returned task, so a failure is turned into text here to be shown once
    // the page is known to exist.
    try {
        data = co_await auth.sendChangePasswordCode();
    } catch (const std::exception& e) {
        failure = UserFacingError::message(e);
    }
    // Must come before any member is touched: after the co_await the page may have been deleted.
    if (!self) co_return;
    m_sending = false;
    // A failed first request leaves the page in its first stage, and a failed resend keeps the
    // second stage open, because m_codeSent is never set back to false here.
    if (data) {
        m_codeSent = true;
        // The server may name the address it wrote to: that one is shown from now on.
        if (const auto sentTo = JsonParse::asText(*data, "email"); sentTo && !sentTo->isEmpty())
            m_maskedEmail = maskEmail(sentTo);
    }
    // Runs for success and failure alike, so the busy mark is cleared before either message
    // appears.
    refresh();
    if (failure) {
        SnackBar::error(this, *failure);
        co_return;
    }
    m_codeFields->codeField()->setExternalError(std::nullopt);  // what was said of the old code no longer holds
    const auto address = shownAddress();
    SnackBar::show(this, QStringLiteral("Code envoyé") + (address ? QStringLiteral(" à ") + *address : QString()) +
                             QStringLiteral("."));
    // Comes after refresh(), which has made the code field's stage visible by now.
    m_codeFields->codeField()->setFocus();
}

QCoro::Task<> ChangePasswordPage::submit() {
    // Invalid fields stop here, before anything is marked busy or sent.
    if (!m_codeFields->validate()) co_return;
    // Copies: the page may close before the answer.
    std::function<QCoro::Task<>()> request = [auth = m_auth, newPassword = m_codeFields->newPassword(),
                    confirmation = m_codeFields->confirmation(), code = m_codeFields->code()]() mutable {
        return auth.changePasswordWithOtp(newPassword, confirmation, code);
    };
    // This callback and showFailure use the page itself, unlike the request, so they may only be
    // called while the page exists.
    std::function<void(bool)> setBusy = [this](bool busy) {
        m_submitting = busy;
        refresh();
    };
    const QString success = QStringLiteral("Mot de passe modifié avec succès.");
    // A refused code stays under the code field, with the offer of a new one.
    std::function<bool(const std::exception&)> showFailure = [this](const std::exception& e) {
        // The offered resend goes through sendCode(), which clears the refusal from the field once
        // a new code has been sent.
        return CodeRefusal::show(this, m_codeFields->codeField(), e, [this] { sendCode(); });
    };
    // Awaited here so that the callbacks and the request, locals of this coroutine, last until the
    // whole exchange is finished.
    co_await runPasswordPageRequest(this, setBusy, request, success, showFailure);
}
