/*
 * Builds four checked inputs and ties them to the server by API field name, in both directions. An
 * edit goes from a field's onChanged through the callback made by `reporting` to the fieldEdited
 * signal; the answer to a refused request comes back as a map to setFieldErrors, which picks out
 * one entry per field. The keys must therefore be spelled alike in the constructor and in
 * setFieldErrors. No errors are stored here.
 */
#include "features/auth/presentation/widgets/sign_up_form_fields.h"

#include "core/utils/validators.h"
#include "core/widgets/custom_text_field.h"
#include "features/auth/presentation/widgets/entrance_animation.h"
#include "features/auth/presentation/widgets/server_field_errors.h"

#include <QLabel>
#include <QVBoxLayout>

using ServerFieldErrors::messageOf;

SignUpFormFields::SignUpFormFields(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("signUpFormFields"));
    // Makes the onChanged callback for one field; the typed text is dropped and only the key is
    // sent. The callback keeps the pointer, not a copy of the characters, so `key` must be a
    // string literal or something else that outlives the field.
    const auto reporting = [this](const char* key) {
        return [this, key](const QString&) { emit fieldEdited(QString::fromLatin1(key)); };
    };

    CustomTextField::Options name;
    name.hint = QStringLiteral("Jean Mukendi");
    name.keyboardType = KeyboardType::name;
    name.prefixIcon = QStringLiteral("person_outline");
    name.validator = [](const QString& text) { return Validators::name(text, QStringLiteral("Le nom"), 2); };
    name.onChanged = reporting("name");
    m_name = new CustomTextField(QStringLiteral("Nom complet"), std::move(name), this);
    m_name->setObjectName(QStringLiteral("signUpNameField"));

    CustomTextField::Options email;
    email.hint = QStringLiteral("admin@ecole.cd");
    email.keyboardType = KeyboardType::emailAddress;
    email.prefixIcon = QStringLiteral("email_outlined");
    email.validator = [](const QString& text) { return Validators::email(text); };
    email.onChanged = reporting("email");
    m_email = new CustomTextField(QStringLiteral("Email"), std::move(email), this);
    m_email->setObjectName(QStringLiteral("signUpEmailField"));

    CustomTextField::Options password;
    password.hint = QStringLiteral("••••••••");
    password.obscureText = true;
    password.prefixIcon = QStringLiteral("lock_outline");
    password.validator = [](const QString& text) { return Validators::password(text); };
    password.onChanged = reporting("password");
    m_password = new CustomTextField(QStringLiteral("Mot de passe"), std::move(password), this);
    m_password->setObjectName(QStringLiteral("signUpPasswordField"));

    CustomTextField::Options confirmation;
    confirmation.hint = QStringLiteral("••••••••");
    confirmation.obscureText = true;
    confirmation.prefixIcon = QStringLiteral("lock_outline");
    // Reads the password field when the check runs, not when the validator is made, so the
    // comparison uses the password as it stands at that moment.
    confirmation.validator = [this](const QString& text) {
        return Validators::confirmPassword(text, m_password->text());
    };
    confirmation.onChanged = reporting("password_confirmation");
    m_confirmation = new CustomTextField(QStringLiteral("Confirmer le mot de passe"), std::move(confirmation), this);
    m_confirmation->setObjectName(QStringLiteral("signUpPasswordConfirmationField"));

    auto* note = new QLabel(QStringLiteral("Vous vous connecterez avec cet email et ce mot de passe."), this);
    note->setObjectName(QStringLiteral("signUpLoginNote"));
    note->setProperty("role", "bodySmall");
    note->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    // The rows start 100 ms apart, from 300 ms for the name to 700 ms for the note.
    int delay = 300;
    // The list needs a single element type, hence the casts: the fields and the label share only
    // the base class. Its order is also the order on screen.
    for (QWidget* w : {static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_email), static_cast<QWidget*>(m_password),
                       static_cast<QWidget*>(m_confirmation), static_cast<QWidget*>(note)}) {
        layout->addWidget(w);
        EntranceAnimation::play(w, 500, delay, EntranceAnimation::kFromBelow);
        delay += 100;
    }
}

QString SignUpFormFields::name() const { return m_name->text(); }
QString SignUpFormFields::email() const { return m_email->text(); }
QString SignUpFormFields::password() const { return m_password->text(); }

// Each call sets all four fields, and a field without an entry is given no message, so an empty
// map withdraws the earlier ones. With only "email" in the map, the other three get none. Keys
// other than these four are ignored.
void SignUpFormFields::setFieldErrors(const QMap<QString, QString>& errors) {
    m_name->setExternalError(messageOf(errors, "name"));
    m_email->setExternalError(messageOf(errors, "email"));
    m_password->setExternalError(messageOf(errors, "password"));
    m_confirmation->setExternalError(messageOf(errors, "password_confirmation"));
}

void SignUpFormFields::setBusy(bool busy) {
    for (CustomTextField* f : {m_name, m_email, m_password, m_confirmation}) f->setFieldEnabled(!busy);
}

bool SignUpFormFields::validate() {
    bool ok = true;
    // The field's check stands before `ok`, so it runs even after an earlier field has failed and
    // the user sees all the messages at once. With the operands swapped, the loop would stop
    // checking at the first refusal.
    for (CustomTextField* f : {m_name, m_email, m_password, m_confirmation}) ok = f->validate() && ok;
    return ok;
}
