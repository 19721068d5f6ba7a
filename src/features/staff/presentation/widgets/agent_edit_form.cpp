#include "features/staff/presentation/widgets/agent_edit_form.h"

#include "features/auth/presentation/widgets/address_form_fields.h"
#include "features/staff/presentation/widgets/create_agent_form.h"
#include "features/staff/presentation/widgets/agent_address_fields.h"
#include "features/staff/presentation/widgets/agent_field_errors.h"

#include "core/network/api_exception.h"
#include "core/theme/app_icons.h"
#include "core/utils/json_parse.h"
#include "core/utils/responsive_helper.h"
#include "core/utils/role_titles.h"
#include "core/widgets/date_picker.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

QLabel* sectionTitle(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("font-weight:bold;font-size:15px;margin-top:16px;"));
    return label;
}

QString textOf(const JsonObject& map, std::string_view key) { return JsonParse::asText(map, key).value_or(QString()); }

const JsonObject* objectOf(const JsonObject& map, std::string_view key) { return JsonParse::field(map, key).if_object(); }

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

QLineEdit* AgentEditForm::lineEdit(const QString& name, const QString& hint) {
    return m_fieldErrors.lineEdit(this, name, hint);
}

QWidget* AgentEditForm::labeled(const QString& label, QWidget* field) {
    auto* holder = new QWidget(this);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(2);
    auto* caption = new QLabel(label, holder);
    caption->setWordWrap(true);
    caption->setStyleSheet(QStringLiteral("font-size:12px;font-weight:600;color:palette(mid);"));
    column->addWidget(caption);
    column->addWidget(field);
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        if (QLabel* error = m_fieldErrors.errorOf(edit)) column->addWidget(error);
    return holder;
}

void AgentEditForm::setFieldError(QLineEdit* field, const std::optional<QString>& message) {
    m_fieldErrors.set(field, message);
}

AgentEditForm::AgentEditForm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("agentEditForm"));
    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("MODIFICATION DE LA FICHE AGENT"), this);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("font-weight:bold;text-decoration:underline;font-size:16px;"));
    column->addWidget(title);
    column->addSpacing(24);

    m_accountTitle = sectionTitle(QString(), this);
    column->addWidget(m_accountTitle);
    m_accountNote = new QLabel(QStringLiteral("Cet agent n'a pas encore de compte. Renseignez un email et un mot de "
                                              "passe pour lui permettre de se connecter."),
                               this);
    m_accountNote->setWordWrap(true);
    column->addWidget(m_accountNote);
    m_email = lineEdit(QStringLiteral("editEmailField"), QStringLiteral("agent@exemple.cd"));
    m_password = lineEdit(QStringLiteral("editPasswordField"), QString());
    m_password->setEchoMode(QLineEdit::Password);
    m_passwordConfirm = lineEdit(QStringLiteral("editPasswordConfirmField"), QString());
    m_passwordConfirm->setEchoMode(QLineEdit::Password);
    for (QLineEdit* edit : {m_password, m_passwordConfirm}) {
        auto* eye = edit->addAction(AppIcons::icon(QStringLiteral("visibility")), QLineEdit::TrailingPosition);
        eye->setToolTip(QStringLiteral("Afficher / masquer"));
        connect(eye, &QAction::triggered, edit, [edit, eye] {
            const bool hidden = edit->echoMode() != QLineEdit::Password;
            edit->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
            eye->setIcon(AppIcons::icon(hidden ? QStringLiteral("visibility") : QStringLiteral("visibility_off")));
        });
    }
    QWidget* emailRow = labeled(QString(), m_email);
    m_emailLabel = emailRow->findChild<QLabel*>();
    column->addWidget(emailRow);
    QWidget* passwordRow = labeled(QString(), m_password);
    m_passwordLabel = passwordRow->findChild<QLabel*>();
    column->addWidget(passwordRow);
    column->addWidget(labeled(QStringLiteral("CONFIRMER MOT DE PASSE"), m_passwordConfirm));

    column->addWidget(sectionTitle(QStringLiteral("Rôles *"), this));
    m_rolesFrame = new QFrame(this);
    m_rolesFrame->setObjectName(QStringLiteral("editRolesFrame"));
    m_rolesLayout = new QVBoxLayout(m_rolesFrame);
    column->addWidget(m_rolesFrame);
    m_rolesError = new QLabel(QStringLiteral("Veuillez sélectionner au moins un rôle"), this);
    m_rolesError->setObjectName(QStringLiteral("editRolesError"));
    m_rolesError->setStyleSheet(QStringLiteral("color:#DC2626;"));
    column->addWidget(m_rolesError);

    column->addWidget(sectionTitle(QStringLiteral("Renseignements sur l'agent"), this));
    m_lastName = lineEdit(QStringLiteral("editLastNameField"), QStringLiteral("Kabasele"));
    m_middleName = lineEdit(QStringLiteral("editMiddleNameField"), QStringLiteral("Middle"));
    m_firstName = lineEdit(QStringLiteral("editFirstNameField"), QStringLiteral("Jean"));
    m_genderCombo = new QComboBox(this);
    m_genderCombo->setObjectName(QStringLiteral("editGenderCombo"));
    m_genderCombo->addItem(QStringLiteral("Masculin"), QStringLiteral("male"));
    m_genderCombo->addItem(QStringLiteral("Féminin"), QStringLiteral("female"));
    m_genderCombo->addItem(QStringLiteral("Autre"), QStringLiteral("other"));
    connect(m_genderCombo, &QComboBox::activated, this, [this] { m_gender = m_genderCombo->currentData().toString(); });
    column->addWidget(labeled(QStringLiteral("1. NOM *"), m_lastName));
    column->addWidget(labeled(QStringLiteral("2. POST-NOM"), m_middleName));
    column->addWidget(labeled(QStringLiteral("3. PRÉNOM *"), m_firstName));
    column->addWidget(labeled(QStringLiteral("4. GENRE"), m_genderCombo));

    m_coordinatesToggle = new QPushButton(this);
    m_coordinatesToggle->setObjectName(QStringLiteral("editCoordinatesToggle"));
    m_coordinatesToggle->setFlat(true);
    connect(m_coordinatesToggle, &QPushButton::clicked, this, [this] {
        m_coordinatesShown = !m_coordinatesShown;
        refresh();
    });
    column->addWidget(m_coordinatesToggle, 0, Qt::AlignLeft);
    m_coordinatesBlock = new QWidget(this);
    m_coordinatesBlock->setObjectName(QStringLiteral("editCoordinatesBlock"));
    auto* coordinates = new QVBoxLayout(m_coordinatesBlock);
    coordinates->setContentsMargins(0, 0, 0, 0);
    coordinates->addWidget(sectionTitle(QStringLiteral("Informations de naissance"), m_coordinatesBlock));
    m_birthPlace = lineEdit(QStringLiteral("editBirthPlaceField"), QStringLiteral("Kinshasa"));
    coordinates->addWidget(labeled(QStringLiteral("5. LIEU DE NAISSANCE"), m_birthPlace));
    m_birthDateButton = new QPushButton(m_coordinatesBlock);
    m_birthDateButton->setObjectName(QStringLiteral("editBirthDateButton"));
    m_birthDateButton->setFlat(true);
    connect(m_birthDateButton, &QPushButton::clicked, this, [this] { QCoro::connect(selectBirthDate(), this, [] {}); });
    coordinates->addWidget(labeled(QStringLiteral("6. DATE DE NAISSANCE"), m_birthDateButton));
    coordinates->addWidget(sectionTitle(QStringLiteral("Coordonnées et Localisation"), m_coordinatesBlock));
    m_addressHolder = new QVBoxLayout;
    coordinates->addLayout(m_addressHolder);
    column->addWidget(m_coordinatesBlock);
    buildAddress(ResponsiveHelper::isMobile(this));
    rebuildRoleBoxes();
    refresh();
}

AgentEditForm::~AgentEditForm() = default;

void AgentEditForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (ResponsiveHelper::isMobile(this) != m_addressMobile) buildAddress(!m_addressMobile);
}

void AgentEditForm::buildAddress(bool mobile) {
    m_addressMobile = mobile;
    m_address = AgentAddressFields::rebuild(m_address, mobile, m_cityId, m_cities, QStringLiteral("editAddressFields"),
                                            m_coordinatesBlock);
    m_address->setDisabled(m_busy);
    connect(m_address, &AddressFormFields::cityChanged, this, [this](const QString& id) {
        m_cityId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    });
    m_addressHolder->addWidget(m_address);
}

void AgentEditForm::rebuildRoleBoxes() {
    for (QCheckBox* box : std::as_const(m_roleBoxes)) {
        box->hide();
        box->setParent(nullptr);
        box->deleteLater();
    }
    m_roleBoxes.clear();
    QStringList keys = CreateAgentForm::roleKeys();
    // Older role names the agent holds come after the twelve, ticked; unticking removes them.
    for (const QString& role : std::as_const(m_selectedRoles))
        if (!keys.contains(role)) keys << role;
    for (const QString& key : keys) {
        auto* box = new QCheckBox(RoleTitles::getRoleTitle(key), m_rolesFrame);
        box->setObjectName(QStringLiteral("editRole_") + key);
        box->setChecked(m_selectedRoles.contains(key));
        box->setEnabled(!m_busy);
        connect(box, &QCheckBox::toggled, this, [this, key](bool on) {
            if (on && !m_selectedRoles.contains(key)) m_selectedRoles << key;
            if (!on) m_selectedRoles.removeAll(key);
            refresh();
            emit rolesChanged();
        });
        m_rolesLayout->addWidget(box);
        m_roleBoxes << box;
    }
}

void AgentEditForm::populate(const JsonObject& entry, const QList<JsonObject>& entries) {
    const JsonObject* user = objectOf(entry, "user");
    if (!user) return;
    m_email->setText(textOf(*user, "email"));
    m_password->clear();
    m_passwordConfirm->clear();
    if (const JsonObject* person = objectOf(*user, "person")) {
        m_lastName->setText(textOf(*person, "last_name"));
        m_firstName->setText(textOf(*person, "first_name"));
        m_middleName->setText(textOf(*person, "middle_name"));
        m_gender = JsonParse::asText(*person, "gender");
    }
    if (const JsonObject* birth = objectOf(*user, "birth")) {
        m_birthPlace->setText(textOf(*birth, "place_of_birth"));
        const QDate date = QDate::fromString(textOf(*birth, "date_of_birth").left(10), Qt::ISODate);
        if (date.isValid()) m_birthDate = date;
    }
    if (const JsonObject* address = objectOf(*user, "address")) {
        if (const JsonObject* city = objectOf(*address, "city")) {
            QString id = textOf(*city, "uuid");
            if (id.isEmpty()) id = textOf(*city, "id");
            m_cityId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
        } else {
            m_cityId = JsonParse::asText(*address, "city_id");
        }
        m_address->setAddress(textOf(*address, "commune"), textOf(*address, "avenue"), textOf(*address, "number"));
        m_address->setCoordinates(textOf(*address, "lat"), textOf(*address, "long"), textOf(*address, "altitude"));
        m_address->setSelectedCity(m_cityId);
    }
    QStringList roles;
    for (const JsonObject& e : entries) {
        const JsonObject* role = objectOf(e, "role");
        const QString name = role ? textOf(*role, "name") : QString();
        if (!name.isEmpty() && !roles.contains(name)) roles << name;
    }
    if (!roles.isEmpty()) m_selectedRoles = roles;
    rebuildRoleBoxes();
    refresh();
}

void AgentEditForm::setHasLoginAccount(bool hasAccount) {
    m_hasAccount = hasAccount;
    refresh();
}

void AgentEditForm::setCities(const QList<CityModel>& cities) {
    m_cities = cities;
    if (m_address) m_address->setCities(cities);
}

void AgentEditForm::setBusy(bool busy) {
    m_busy = busy;
    refresh();
}

bool AgentEditForm::validate() {
    bool ok = true;
    auto check = [&](QLineEdit* field, const std::optional<QString>& message) {
        setFieldError(field, message);
        if (message) ok = false;
    };
    const QString email = m_email->text().trimmed();
    const QString password = m_password->text();
    const bool emailRequired = m_hasAccount || !password.isEmpty();
    std::optional<QString> emailError;
    if (emailRequired && email.isEmpty()) emailError = QStringLiteral("L'email est requis");
    else if (!email.isEmpty() && !email.contains(QLatin1Char('@'))) emailError = QStringLiteral("Email invalide");
    check(m_email, emailError);
    std::optional<QString> passwordError;
    if (!password.isEmpty() && password.size() < 8)
        passwordError = QStringLiteral("Le mot de passe doit contenir au moins 8 caractères");
    else if (!m_hasAccount && !email.isEmpty() && password.isEmpty())
        passwordError = QStringLiteral("Le mot de passe est requis pour attribuer le compte");
    check(m_password, passwordError);
    check(m_passwordConfirm, !password.isEmpty() && m_passwordConfirm->text() != password
                                 ? std::optional<QString>(QStringLiteral("Les mots de passe ne correspondent pas"))
                                 : std::nullopt);
    check(m_lastName, m_lastName->text().trimmed().isEmpty()
                          ? std::optional<QString>(QStringLiteral("Le nom est requis"))
                          : std::nullopt);
    check(m_firstName, m_firstName->text().trimmed().isEmpty()
                           ? std::optional<QString>(QStringLiteral("Le prénom est requis"))
                           : std::nullopt);
    if (m_coordinatesShown && !m_address->validate()) ok = false;
    return ok;
}

UpdateUserWithPersonRequest AgentEditForm::request(const QString& userId, const QString& degreeSchoolId) const {
    UpdateUserWithPersonRequest r;
    r.userId = userId;
    r.degreeSchoolId = degreeSchoolId;
    r.roleNames = m_selectedRoles;
    // A trailing blank must not reach the server as part of a sign-in address.
    r.email = given(m_email->text().trimmed());
    r.password = given(m_password->text());
    r.passwordConfirmation = given(m_passwordConfirm->text());
    r.lastName = given(m_lastName->text());
    r.firstName = given(m_firstName->text());
    r.middleName = given(m_middleName->text());
    r.gender = m_gender;
    r.placeOfBirth = given(m_birthPlace->text());
    if (m_birthDate) r.dateOfBirth = m_birthDate->toString(QStringLiteral("yyyy-MM-dd"));
    r.commune = given(m_address->commune());
    r.avenue = given(m_address->avenue());
    r.number = given(m_address->number());
    r.cityId = m_cityId;
    r.latitude = coordinate(m_address->latitude(), QStringLiteral("Latitude"));
    r.longitude = coordinate(m_address->longitude(), QStringLiteral("Longitude"));
    r.altitude = coordinate(m_address->altitude(), QStringLiteral("Altitude"));
    return r;
}

QCoro::Task<> AgentEditForm::selectBirthDate() {
    QPointer self(this);
    const QDate today = QDate::currentDate();
    const QDate initial = m_birthDate.value_or(today.addDays(-6570));
    const std::optional<QDate> picked =
        co_await DatePicker::pick(this, QStringLiteral("Date de naissance"), initial, QDate(1900, 1, 1), today);
    if (!self || !picked || picked == m_birthDate) co_return;
    m_birthDate = picked;
    refresh();
}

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
    for (QWidget* w : std::initializer_list<QWidget*>{m_email, m_password, m_passwordConfirm, m_lastName, m_middleName,
                                                      m_firstName, m_genderCombo, m_birthPlace, m_birthDateButton,
                                                      m_coordinatesToggle})
        w->setEnabled(!m_busy);
    for (QCheckBox* box : std::as_const(m_roleBoxes)) box->setEnabled(!m_busy);
    if (m_address) m_address->setDisabled(m_busy);
    m_genderCombo->setCurrentIndex(m_gender ? m_genderCombo->findData(*m_gender) : -1);
    const bool noRole = m_selectedRoles.isEmpty();
    m_rolesFrame->setStyleSheet(noRole ? QStringLiteral("#editRolesFrame{border:1px solid #DC2626;border-radius:8px;}")
                                       : QStringLiteral("#editRolesFrame{border:1px solid palette(midlight);border-radius:8px;}"));
    m_rolesError->setVisible(noRole);
    m_coordinatesToggle->setText(m_coordinatesShown ? QStringLiteral("▴ Masquer les coordonnées")
                                                    : QStringLiteral("▾ Afficher les coordonnées"));
    m_coordinatesBlock->setVisible(m_coordinatesShown);
    m_birthDateButton->setText(m_birthDate ? m_birthDate->toString(QStringLiteral("dd/MM/yyyy"))
                                           : QStringLiteral("Sélectionner une date"));
}
