/*
 * Builds the edit sheet of an agent, fills it from JSON, checks it and turns it into an update
 * request. Typed text lives in the widgets, while the account and busy flags decide the captions,
 * hints, enabled state and sign-in rules; refresh() pushes both flags out to the widgets and to
 * the person and role helpers. Those helpers add their rows to this form's column and call back
 * into refresh() when something changes. request() applies none of the field rules itself, so
 * validate() has to pass first.
 */
#include "features/staff/presentation/widgets/agent_edit_form.h"

#include "core/widgets/widget_tones.h"
#include "features/auth/presentation/widgets/address_form_fields.h"
#include "features/staff/presentation/widgets/agent_field_errors.h"

#include "core/network/api_exception.h"
#include "core/utils/json_parse.h"

#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

// Also handed to AgentPersonFields as its title maker, so the headings it adds look the same as
// the ones made here.
QLabel* sectionTitle(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("font-weight:bold;font-size:15px;margin-top:16px;"));
    return label;
}

// A missing key gives an empty string, so a field filled from it is emptied rather than left with
// older text.
QString textOf(const JsonObject& map, std::string_view key) { return JsonParse::asText(map, key).value_or(QString()); }

// Null when the key holds no object; populate() tests each result before going one level deeper.
const JsonObject* objectOf(const JsonObject& map, std::string_view key) { return JsonParse::field(map, key).if_object(); }

// Turns an empty field into "no value", so the request carries nothing for it instead of an empty
// string. Blanks count as text: " " is passed on.
std::optional<QString> given(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

std::optional<double> coordinate(const QString& text, const QString& name) {
    if (text.isEmpty()) return std::nullopt;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok) throw ApiException(name + QStringLiteral(" invalide : « ") + text + QStringLiteral(" »"));
    return value;
}

}  // namespace

// Stacks caption, field and error line in one holder; the layout makes the holder their parent.
// The error line is looked up in m_fieldErrors, so a text field must be made there before it comes
// here. Combos and buttons simply get no error line.
QWidget* AgentEditForm::labeled(const QString& label, QWidget* field) {
    auto* holder = new QWidget(this);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(2);
    auto* caption = new QLabel(label, holder);
    caption->setWordWrap(true);
    caption->setStyleSheet(
        QStringLiteral("font-size:12px;font-weight:600;color:%1;").arg(WidgetTones::readableMutedCss()));
    column->addWidget(caption);
    column->addWidget(field);
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        if (QLabel* error = m_fieldErrors.errorOf(edit)) column->addWidget(error);
    return holder;
}

// m_person keeps a reference to m_fieldErrors, which is why m_fieldErrors is declared before it in
// the class. The two functions handed over let the person rows share labeled() and sectionTitle()
// with the sign-in rows.
AgentEditForm::AgentEditForm(QWidget* parent)
    : QWidget(parent),
      m_person(this, m_fieldErrors, QStringLiteral("edit"),
               {[this](const QString& label, QWidget* field) { return labeled(label, field); }, sectionTitle},
               [this] { refresh(); }),
      m_roles(this, QStringLiteral("edit"), [this] {
          // The form is brought up to date before the signal, so a listener finds it already
          // redrawn.
          refresh();
          emit rolesChanged();
      }) {
    setObjectName(QStringLiteral("agentEditForm"));
    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("MODIFICATION DE LA FICHE AGENT"), this);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("font-weight:bold;text-decoration:underline;font-size:16px;"));
    column->addWidget(title);
    column->addSpacing(24);

    // Created without text because the wording depends on m_hasAccount; refresh() sets it.
    m_accountTitle = sectionTitle(QString(), this);
    column->addWidget(m_accountTitle);
    m_accountNote = new QLabel(QStringLiteral("Cet agent n'a pas encore de compte. Renseignez un email et un mot de "
                                              "passe pour lui permettre de se connecter."),
                               this);
    m_accountNote->setWordWrap(true);
    column->addWidget(m_accountNote);
    m_email = m_fieldErrors.lineEdit(this, QStringLiteral("editEmailField"), QStringLiteral("agent@exemple.cd"));
    m_password = m_fieldErrors.passwordEdit(this, QStringLiteral("editPasswordField"), QString());
    m_passwordConfirm = m_fieldErrors.passwordEdit(this, QStringLiteral("editPasswordConfirmField"), QString());
    QWidget* emailRow = labeled(QString(), m_email);
    // findChild() returns the caption because labeled() creates it as the holder's first child,
    // ahead of the error line, which is a QLabel too. Changing that order would make refresh()
    // write the caption into the error line.
    m_emailLabel = emailRow->findChild<QLabel*>();
    column->addWidget(emailRow);
    QWidget* passwordRow = labeled(QString(), m_password);
    m_passwordLabel = passwordRow->findChild<QLabel*>();
    column->addWidget(passwordRow);
    column->addWidget(labeled(QStringLiteral("CONFIRMER MOT DE PASSE"), m_passwordConfirm));

    column->addWidget(sectionTitle(QStringLiteral("Rôles *"), this));
    m_roles.build(column);

    m_person.buildIdentity(column, QString());
    m_person.buildCoordinates(column);
    m_roles.setSelected({});
    // Has to stay last: refresh() uses the account, role, identity and coordinate widgets without
    // null checks, and it supplies the captions left empty above.
    refresh();
}

AgentEditForm::~AgentEditForm() = default;

// Crossing the phone width swaps the address form for its other layout; other resizes change
// nothing there.
void AgentEditForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_person.followWidth();
}

// Without a "user" object nothing is touched, roles included. Otherwise the fields come from this
// one entry, while the roles are gathered over the whole list, since each entry names at most one.
void AgentEditForm::populate(const JsonObject& entry, const QList<JsonObject>& entries) {
    const JsonObject* user = objectOf(entry, "user");
    if (!user) return;
    m_email->setText(textOf(*user, "email"));
    // Passwords are never filled from the entry; clearing them keeps earlier typing out of the
    // next request.
    m_password->clear();
    m_passwordConfirm->clear();
    if (const JsonObject* person = objectOf(*user, "person")) {
        m_person.lastName()->setText(textOf(*person, "last_name"));
        m_person.firstName()->setText(textOf(*person, "first_name"));
        m_person.middleName()->setText(textOf(*person, "middle_name"));
        m_person.setGender(JsonParse::asText(*person, "gender"));
    }
    if (const JsonObject* birth = objectOf(*user, "birth")) {
        m_person.birthPlace()->setText(textOf(*birth, "place_of_birth"));
        // The first ten characters are the date part, so "1990-05-12T00:00:00Z" is read as 12 May
        // 1990. Text that is no ISO date leaves the birth date as it was.
        const QDate date = QDate::fromString(textOf(*birth, "date_of_birth").left(10), Qt::ISODate);
        if (date.isValid()) m_person.setBirthDate(date);
    }
    if (const JsonObject* address = objectOf(*user, "address")) {
        if (const JsonObject* city = objectOf(*address, "city")) {
            QString id = textOf(*city, "uuid");
            // "uuid" wins over "id" when the city object has both. An address without a city
            // object falls back to its flat "city_id".
            if (id.isEmpty()) id = textOf(*city, "id");
            m_person.setCityId(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
        } else {
            m_person.setCityId(JsonParse::asText(*address, "city_id"));
        }
        AddressFormFields* fields = m_person.address();
        fields->setAddress(textOf(*address, "commune"), textOf(*address, "avenue"), textOf(*address, "number"));
        fields->setCoordinates(textOf(*address, "lat"), textOf(*address, "long"), textOf(*address, "altitude"));
        // Follows setCityId(), because it reads the chosen city back from m_person.
        fields->setSelectedCity(m_person.cityId());
    }
    QStringList roles;
    for (const JsonObject& e : entries) {
        const JsonObject* role = objectOf(e, "role");
        const QString name = role ? textOf(*role, "name") : QString();
        // Duplicates are dropped in order of first appearance: entries with roles A, B, A give A,
        // B.
        if (!name.isEmpty() && !roles.contains(name)) roles << name;
    }
    // When no entry names a role, the current selection stays instead of being emptied.
    m_roles.setSelected(roles.isEmpty() ? m_roles.selected() : roles);
    refresh();
}

// Changes more than wording: validate() requires an e-mail as soon as there is an account, and a
// password only when a first one is being assigned.
void AgentEditForm::setHasLoginAccount(bool hasAccount) {
    m_hasAccount = hasAccount;
    refresh();
}

void AgentEditForm::setCities(const QList<CityModel>& cities) { m_person.setCities(cities); }

void AgentEditForm::setBusy(bool busy) {
    m_busy = busy;
    refresh();
}

// Runs all checks without stopping at the first failure, so the user sees every error at once.
bool AgentEditForm::validate() {
    bool ok = true;
    auto check = [&](QLineEdit* field, const std::optional<QString>& message) {
        // Called with no message as well, which wipes the error left by an earlier run.
        m_fieldErrors.set(field, message);
        if (message) ok = false;
    };
    const QString email = m_email->text().trimmed();
    const QString password = m_password->text();
    // Without an account, leaving both e-mail and password empty is valid and assigns nothing.
    // Typing only a password demands the e-mail, and typing only an e-mail demands the password
    // below.
    const bool emailRequired = m_hasAccount || !password.isEmpty();
    std::optional<QString> emailError;
    if (emailRequired && email.isEmpty()) emailError = QStringLiteral("L'email est requis");
    else if (!email.isEmpty() && !email.contains(QLatin1Char('@'))) emailError = QStringLiteral("Email invalide");
    check(m_email, emailError);
    std::optional<QString> passwordError;
    // Seven characters fail and eight pass; the text is not trimmed, so blanks count. With an
    // account an empty password is accepted.
    if (!password.isEmpty() && password.size() < 8)
        passwordError = QStringLiteral("Le mot de passe doit contenir au moins 8 caractères");
    else if (!m_hasAccount && !email.isEmpty() && password.isEmpty())
        passwordError = QStringLiteral("Le mot de passe est requis pour attribuer le compte");
    check(m_password, passwordError);
    check(m_passwordConfirm, !password.isEmpty() && m_passwordConfirm->text() != password
                                 ? std::optional<QString>(QStringLiteral("Les mots de passe ne correspondent pas"))
                                 : std::nullopt);
    if (!m_person.validate()) ok = false;
    // Comes after the person checks because they write into the same m_fieldErrors; the topmost
    // error can then be a name field as well as a sign-in field.
    if (!ok) m_fieldErrors.revealFirst(this);
    return ok;
}

UpdateUserWithPersonRequest AgentEditForm::request(const QString& userId, const QString& degreeSchoolId) const {
    UpdateUserWithPersonRequest r;
    r.userId = userId;
    r.degreeSchoolId = degreeSchoolId;
    r.roleNames = m_roles.selected();
    // A trailing blank must not reach the server as part of a sign-in address.
    r.email = given(m_email->text().trimmed());
    r.password = given(m_password->text());
    r.passwordConfirmation = given(m_passwordConfirm->text());
    r.lastName = given(m_person.lastName()->text());
    r.firstName = given(m_person.firstName()->text());
    r.middleName = given(m_person.middleName()->text());
    r.gender = m_person.gender();
    r.placeOfBirth = given(m_person.birthPlace()->text());
    // The coordinates block is read even while it is folded away, so values loaded by populate()
    // are still sent.
    if (const std::optional<QDate>& birth = m_person.birthDate())
        r.dateOfBirth = birth->toString(QStringLiteral("yyyy-MM-dd"));
    const AddressFormFields* address = m_person.address();
    r.commune = given(address->commune());
    r.avenue = given(address->avenue());
    r.number = given(address->number());
    r.cityId = m_person.cityId();
    r.latitude = coordinate(address->latitude(), QStringLiteral("Latitude"));
    r.longitude = coordinate(address->longitude(), QStringLiteral("Longitude"));
    r.altitude = coordinate(address->altitude(), QStringLiteral("Altitude"));
    return r;
}

// Safe to repeat: it only derives what is shown from the flags and leaves typed text alone.
void AgentEditForm::refresh() {
    m_accountTitle->setText(m_hasAccount ? QStringLiteral("Informations de connexion")
                                         : QStringLiteral("Attribuer un compte de connexion"));
    m_accountNote->setVisible(!m_hasAccount);
    m_emailLabel->setText(m_hasAccount ? QStringLiteral("EMAIL *") : QStringLiteral("EMAIL"));
    m_passwordLabel->setText(m_hasAccount ? QStringLiteral("NOUVEAU MOT DE PASSE") : QStringLiteral("MOT DE PASSE"));
    m_password->setPlaceholderText(m_hasAccount ? QStringLiteral("Laisser vide pour ne pas changer")
                                                : QStringLiteral("Minimum 8 caractères pour activer le compte"));
    m_passwordConfirm->setPlaceholderText(m_hasAccount ? QStringLiteral("Répéter le nouveau mot de passe")
                                                       : QStringLiteral("Répéter le mot de passe"));
    for (QWidget* w : std::initializer_list<QWidget*>{m_email, m_password, m_passwordConfirm}) w->setEnabled(!m_busy);
    m_roles.refresh(m_busy);
    AgentPersonFields::View person;
    person.busy = m_busy;
    person.addressDisabled = m_busy;
    person.noBirthDate = QStringLiteral("Sélectionner une date");
    m_person.refresh(person);
}
