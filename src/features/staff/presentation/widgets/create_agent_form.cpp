/*
 * Shows the sheet that creates a staff member, or gives roles to a person the server already
 * knows. Contact lookups fill m_existingUser, and that value decides whether submitForm creates a
 * person or goes through assignExistingUser. Once the person has an id, the teacher sections are
 * saved for it; m_createdUserId remembers that id when the teaching step fails, so the next save
 * resumes there. State lives in members, and refresh() copies it to the widgets after each change.
 * The network steps are coroutines that hold a QPointer to the form and check it after a wait
 * before touching members.
 */
#include "features/staff/presentation/widgets/create_agent_form.h"

#include "core/widgets/widget_tones.h"
#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/auth/presentation/widgets/address_form_fields.h"
#include "features/payroll/data/datasources/payroll_remote_datasource.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/staff/presentation/state/agent_teaching_assignment_section_state.h"
#include "features/staff/presentation/utils/agent_display.h"
#include "features/staff/presentation/widgets/agent_field_errors.h"
#include "features/staff/presentation/widgets/agent_teaching_assignment_section.h"
#include "features/staff/presentation/widgets/agent_view_parts.h"
#include "features/staff/presentation/widgets/agent_weekly_availability_section.h"
#include "features/staff/presentation/widgets/existing_person_views.h"

#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_exception.h"
#include "core/network/user_facing_error.h"
#include "core/state/scope.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "core/utils/phone_number_input_controller.h"
#include "core/utils/phone_number_utils.h"
#include "core/utils/responsive_helper.h"
#include "core/utils/static_text.h"
#include "core/utils/uuid_helper.h"
#include "core/widgets/date_picker.h"
#include "core/widgets/identification_sheet_row.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/numeric_field.h"
#include "core/widgets/phone_number_field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The kStep texts name the phase of a save; stepError puts them in the message, for example
// "Erreur: … (étape : création de l'agent)".
constexpr StaticText kNoRole = u"Veuillez sélectionner au moins un rôle";
constexpr StaticText kStepLookup = u"vérification du contact";
constexpr StaticText kStepCreate = u"création de l'agent";
constexpr StaticText kStepAssign = u"affectation à la section";
constexpr StaticText kStepTeaching = u"affectation pédagogique";

QLabel* sectionTitle(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-weight:bold;font-size:15px;margin-top:12px;"));
    label->setWordWrap(true);
    return label;
}

using AgentViewParts::iconButton;

QLabel* note(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color:%1;").arg(WidgetTones::readableMutedCss()));
    return label;
}

// Turns a blank or whitespace-only text into "no value", so optional request fields stay unset
// instead of being sent as empty strings.
std::optional<QString> nonEmpty(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// The id stored as a combo item's data: "uuid" first, then "id" when the former is missing or
// blank. With neither, the result is an empty string, which the combos read as no choice.
QString catalogValue(const JsonObject& entry) {
    QString value = JsonParse::asText(entry, "uuid").value_or(QString()).trimmed();
    if (value.isEmpty()) value = JsonParse::asText(entry, "id").value_or(QString()).trimmed();
    return value;
}

// Falls back to "code" when the entry has no "name"; an entry with neither gets an empty label.
QString catalogLabel(const JsonObject& entry) {
    QString label = JsonParse::asText(entry, "name").value_or(QString());
    if (label.isEmpty()) label = JsonParse::asText(entry, "code").value_or(QString());
    return label;
}

// A coordinate typed by hand: none when blank; a text that is not a number stops the save.
std::optional<double> coordinate(const QString& text, const QString& name) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok) throw ApiException(name + QStringLiteral(" invalide : « ") + trimmed + QStringLiteral(" »"));
    return value;
}

// Joins the user-facing reason with the phase that was running, so two failures with the same
// cause can still be told apart.
QString stepError(const std::exception& e, const QString& step) {
    return QStringLiteral("Erreur: ") + UserFacingError::message(e) + QStringLiteral(" (étape : ") + step +
           QStringLiteral(")");
}

// The local phone digits as the stored number, none without a digit.
std::optional<QString> composedPhone(const QString& localText) {
    // With "812345678" typed, the result is "+243812345678"; the prefix is added here, not typed
    // by the user.
    const QString digits = PhoneNumberUtils::digits(localText);
    if (digits.isEmpty()) return std::nullopt;
    return QStringLiteral("+243") + digits;
}

// A light filter that avoids pointless lookups: an address without "@" is not sent. It is not a
// full check of the address.
bool usableEmail(const QString& email) { return !email.isEmpty() && email.contains(QLatin1Char('@')); }

// The person already on the server with this e-mail, else with this phone; none when neither is
// known there.
QCoro::Task<std::optional<JsonObject>> findByContact(QString email, std::optional<QString> phone) {
    // The arguments are taken by value because the coroutine outlives the caller's expression
    // while it waits for the server.
    AuthRemoteDataSource source;
    std::optional<JsonObject> found;
    if (usableEmail(email)) {
        const std::optional<QString> byEmail = email;
        const std::optional<QString> noPhone;
        found = co_await source.lookupUserByContact(byEmail, noPhone);
    }
    // The phone is tried only when the e-mail gave nobody, so when the two contacts belong to
    // different people the e-mail decides. With neither contact usable, nothing is sent and the
    // result is empty.
    if (!found && phone) {
        const std::optional<QString> noEmail;
        found = co_await source.lookupUserByContact(noEmail, phone);
    }
    co_return found;
}

}  // namespace

const QStringList& CreateAgentForm::roleKeys() {
    // Built once, on the first call, and then returned by reference. The strings are role keys
    // rather than labels, so changing one changes a key and not just a text.
    static const QStringList keys = {
        QStringLiteral("agent"),      QStringLiteral("visiteur"),
        QStringLiteral("charge_inscription_eleve"), QStringLiteral("charge_recouvrement_paiement_eleve"),
        QStringLiteral("charge_rh"),  QStringLiteral("enseignant"),
        QStringLiteral("caissier"),   QStringLiteral("dd"),
        QStringLiteral("proviseur"),  QStringLiteral("prefet"),
        QStringLiteral("promoteur"),  QStringLiteral("secretaire_receptioniste")};
    return keys;
}

// Builds the payroll part shared by both paths: submitForm merges it into the creation request,
// and assignExistingUser sends it through syncProfile. It reads only its argument, so it can be
// called without a form on screen.
JsonObject CreateAgentForm::buildPayrollPayload(const PayrollInputs& in) {
    JsonObject payload;
    payload["is_aligned"] = in.aligned;
    payload["is_payroll_eligible"] = in.payrollEligible;
    // An unchosen grade leaves its key out, unlike the function below, whose key is present in
    // both cases.
    if (in.gradeId) payload["payroll_grade_id"] = JsonValue::fromQString(*in.gradeId);
    // Without a function the key is sent as an explicit null, so the payload states that there is
    // none rather than staying silent.
    if (in.functionId)
        payload["payroll_function_id"] = JsonValue::fromQString(*in.functionId);
    else
        payload["payroll_function_id"] = nullptr;
    // The single chosen function is repeated as a list: id "f1" gives one entry with
    // payroll_function_id "f1" and counts_for_salary true, and no function gives an empty list.
    JsonArray functions;
    if (in.functionId)
        functions.push_back(JsonObject{{"payroll_function_id", JsonValue::fromQString(*in.functionId)},
                                       {"counts_for_salary", true}});
    payload["payroll_functions"] = std::move(functions);
    if (in.staffCategoryId) payload["payroll_staff_category_id"] = JsonValue::fromQString(*in.staffCategoryId);
    if (in.hireDate) payload["hire_date"] = JsonValue::fromQString(in.hireDate->toString(QStringLiteral("yyyy-MM-dd")));
    if (const QString matricule = in.matricule.trimmed(); !matricule.isEmpty())
        payload["matricule"] = JsonValue::fromQString(matricule);
    // toLongLong clears ok on a blank or non-numeric text, and children_count is then left out: "
    // 3 " sends 3, "" sends nothing. submitForm has already refused a text that NumericField
    // rejects.
    bool ok = false;
    const qint64 children = in.childrenCount.trimmed().toLongLong(&ok);
    if (ok) payload["children_count"] = children;
    return payload;
}

// Accepts the short and the long spelling and gives the long one: "M" and "male" both become
// "male". The comparison is case-sensitive, and anything else, including an empty value, becomes
// no gender.
std::optional<QString> CreateAgentForm::normalizeGender(const std::optional<QString>& gender) {
    const QString g = gender.value_or(QString());
    if (g == QLatin1String("M") || g == QLatin1String("male")) return QStringLiteral("male");
    if (g == QLatin1String("F") || g == QLatin1String("female")) return QStringLiteral("female");
    if (g == QLatin1String("other")) return QStringLiteral("other");
    return std::nullopt;
}

// For display only: an unknown value is shown as it came, where normalizeGender would drop it, and
// an empty one becomes a dash.
QString CreateAgentForm::formatGender(const std::optional<QString>& gender) {
    const QString g = gender.value_or(QString());
    if (g.isEmpty()) return QStringLiteral("—");
    if (g == QLatin1String("M") || g == QLatin1String("male")) return QStringLiteral("Masculin");
    if (g == QLatin1String("F") || g == QLatin1String("female")) return QStringLiteral("Féminin");
    if (g == QLatin1String("other")) return QStringLiteral("Autre");
    return g;
}

QString CreateAgentForm::formatBirthDate(const std::optional<QString>& text) {
    const QString t = text.value_or(QString()).trimmed();
    if (t.isEmpty()) return QStringLiteral("—");
    // Only the first ten characters are parsed, so a time part does no harm: "2001-05-09T00:00:00"
    // is cut to "2001-05-09" and shown as "09/05/2001". A text that is not a date is returned
    // trimmed but otherwise unchanged.
    QDate date = QDate::fromString(t.left(10), Qt::ISODate);
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : t;
}

// Takes the person's full name, then the account's name, then a neutral phrase, so a message built
// on it has a subject even when the server sent neither.
QString CreateAgentForm::personDisplayName(const JsonObject& user) {
    if (const JsonObject* person = JsonParse::field(user, "person").if_object())
        if (const QString full = JsonParse::asText(*person, "full_name").value_or(QString()).trimmed(); !full.isEmpty())
            return full;
    if (const QString name = JsonParse::asText(user, "name").value_or(QString()).trimmed(); !name.isEmpty())
        return name;
    return QStringLiteral("Cette personne");
}

QWidget* CreateAgentForm::row(const QString& label, QWidget* field) {
    auto* holder = new QWidget(this);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The row widget and the error label share one column with no spacing, so a message appears
    // directly beneath its field.
    column->addWidget(new IdentificationSheetRow(label, field, holder, 250));
    // The error label is looked up here, so a field must have been created through m_fieldErrors
    // before it is handed to row().
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        if (QLabel* error = m_fieldErrors.errorOf(edit)) column->addWidget(error);
    return holder;
}

// m_person lays out its fields through the row and sectionTitle functions passed here, which keeps
// its lines aligned with the form's own. The role callback creates or removes the teacher sections
// first and refreshes second, so that a section just created gets its editable state in the same
// pass.
CreateAgentForm::CreateAgentForm(Callbacks callbacks, QWidget* parent)
    : QWidget(parent),
      m_callbacks(std::move(callbacks)),
      m_phoneController(std::make_unique<PhoneNumberInputController>()),
      m_person(this, m_fieldErrors, QString(),
               {[this](const QString& label, QWidget* field) { return row(label, field); }, sectionTitle},
               [this] { refresh(); }),
      m_roles(this, QString(), [this] {
          syncTeacherSections();
          refresh();
      }) {
    auto* column = new QVBoxLayout(this);

    auto* header = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("FICHE D'IDENTIFICATION DE L'AGENT"), this);
    title->setObjectName(QStringLiteral("createAgentTitle"));
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("font-weight:bold;text-decoration:underline;font-size:16px;"));
    title->setAlignment(Qt::AlignCenter);
    header->addWidget(title, 1);
    m_close = iconButton(QStringLiteral("closeButton"), QStringLiteral("close"), QStringLiteral("Fermer"), this);
    connect(m_close, &QToolButton::clicked, this, [this] {
        if (m_callbacks.onCancel) m_callbacks.onCancel();
    });
    header->addWidget(m_close, 0, Qt::AlignTop);
    column->addLayout(header);

    // Sign-in account.
    column->addWidget(sectionTitle(QStringLiteral("Compte de connexion"), this));
    m_accountSwitch = new QCheckBox(QStringLiteral("Créer un compte de connexion"), this);
    m_accountSwitch->setObjectName(QStringLiteral("accountSwitch"));
    column->addWidget(m_accountSwitch);
    m_accountNote = note(QString(), this);
    column->addWidget(m_accountNote);
    // Switching the account off empties both passwords before the block is hidden, so a password
    // typed earlier does not come back when the switch is turned on again.
    connect(m_accountSwitch, &QCheckBox::toggled, this, [this](bool on) {
        m_createAccount = on;
        if (!on) {
            m_password->clear();
            m_passwordConfirm->clear();
        }
        refresh();
    });

    // Contact.
    m_email = m_fieldErrors.lineEdit(this, QStringLiteral("emailField"), QStringLiteral("agent@exemple.cd"));
    auto* emailLine = new QWidget(this);
    auto* emailBox = new QHBoxLayout(emailLine);
    emailBox->setContentsMargins(0, 0, 0, 0);
    emailBox->addWidget(m_email, 1);
    m_emailLookup = iconButton(QStringLiteral("emailLookupButton"), QStringLiteral("search"),
                               QStringLiteral("Vérifier l'email"), emailLine);
    emailBox->addWidget(m_emailLookup);
    m_emailRow = row(QStringLiteral("EMAIL *"), emailLine);
    column->addWidget(m_emailRow);
    // The coroutine is tied to this widget through QCoro::connect. Its result is of no use here,
    // hence the empty continuation: lookupContact reports through members and refresh().
    connect(m_emailLookup, &QToolButton::clicked, this, [this] { QCoro::connect(lookupContact(), this, [] {}); });
    // editingFinished comes on Enter and again when the focus leaves, so the modified flag limits
    // the lookup to one per edit. The flag is cleared before the lookup starts because
    // lookupContact disables the field, which can take its focus and raise the signal again. A
    // setText from applyExistingUserToForm resets the flag too, so filling in a found person
    // starts no new lookup.
    connect(m_email, &QLineEdit::editingFinished, this, [this] {
        if (m_email->isModified()) {
            m_email->setModified(false);
            QCoro::connect(lookupContact(), this, [] {});
        }
    });
    // textChanged fires for program changes as well as typing; m_applyingExistingUser is what lets
    // onContactChanged tell them apart.
    connect(m_email, &QLineEdit::textChanged, this, &CreateAgentForm::onContactChanged);

    auto* phoneLine = new QWidget(this);
    auto* phoneBox = new QHBoxLayout(phoneLine);
    phoneBox->setContentsMargins(0, 0, 0, 0);
    PhoneNumberFieldOptions phoneOptions;
    phoneOptions.hint = QStringLiteral("812345678");
    phoneOptions.isDense = true;
    m_phone = new PhoneNumberField(*m_phoneController, {}, phoneOptions, phoneLine);
    m_phone->setObjectName(QStringLiteral("phoneField"));
    phoneBox->addWidget(m_phone, 1);
    m_phoneLookup = iconButton(QStringLiteral("phoneLookupButton"), QStringLiteral("search"),
                               QStringLiteral("Vérifier le téléphone"), phoneLine);
    phoneBox->addWidget(m_phoneLookup);
    // Takes the place of both lookup buttons while a search runs, whichever button started it.
    m_lookupSpinner = new CircularSpinner(18, 2, phoneLine);
    m_lookupSpinner->setObjectName(QStringLiteral("lookupSpinner"));
    phoneBox->addWidget(m_lookupSpinner);
    m_phoneRow = row(QStringLiteral("TÉLÉPHONE"), phoneLine);
    column->addWidget(m_phoneRow);
    connect(m_phoneLookup, &QToolButton::clicked, this, [this] { QCoro::connect(lookupContact(), this, [] {}); });
    connect(m_phone->lineEdit(), &QLineEdit::textChanged, this, &CreateAgentForm::onContactChanged);

    m_existingNotice = new QWidget(this);
    m_existingNotice->setObjectName(QStringLiteral("existingUserNotice"));
    m_existingNoticeLayout = new QVBoxLayout(m_existingNotice);
    m_existingNoticeLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_existingNotice);

    // Password.
    m_passwordBlock = new QWidget(this);
    auto* passwordColumn = new QVBoxLayout(m_passwordBlock);
    passwordColumn->setContentsMargins(0, 0, 0, 0);
    m_password = m_fieldErrors.passwordEdit(this, QStringLiteral("passwordField"),
                                            QStringLiteral("Minimum 8 caractères"), QStringLiteral("passwordEye"));
    m_passwordConfirm =
        m_fieldErrors.passwordEdit(this, QStringLiteral("passwordConfirmField"),
                                   QStringLiteral("Répéter le mot de passe"), QStringLiteral("passwordConfirmEye"));
    passwordColumn->addWidget(row(QStringLiteral("MOT DE PASSE *"), m_password));
    passwordColumn->addWidget(row(QStringLiteral("CONFIRMER MOT DE PASSE *"), m_passwordConfirm));
    column->addWidget(m_passwordBlock);

    // Identity.
    m_identityBlock = new QWidget(this);
    auto* identity = new QVBoxLayout(m_identityBlock);
    identity->setContentsMargins(0, 0, 0, 0);
    m_person.buildIdentity(identity, QStringLiteral("Sélectionner"));
    column->addWidget(m_identityBlock);

    // Roles.
    column->addWidget(sectionTitle(QStringLiteral("Rôles *"), this));
    m_roles.build(column);
    // The form starts with the plain "agent" role ticked, so a save without touching the roles is
    // not refused for lack of one.
    m_roles.setSelected({QStringLiteral("agent")});

    // Payroll profile.
    column->addWidget(sectionTitle(QStringLiteral("Profil paie"), this));
    column->addWidget(note(QStringLiteral("Un seul grade et une seule fonction par agent."), this));
    m_payrollProgress = new QProgressBar(this);
    m_payrollProgress->setObjectName(QStringLiteral("payrollProgress"));
    // A range of 0 to 0 makes Qt draw a moving bar without a percentage, as the length of the
    // catalogue load is unknown.
    m_payrollProgress->setRange(0, 0);
    m_payrollProgress->setMaximumHeight(4);
    m_payrollProgress->setTextVisible(false);
    column->addWidget(m_payrollProgress);
    m_gradeCombo = new QComboBox(this);
    m_gradeCombo->setObjectName(QStringLiteral("gradeCombo"));
    m_functionCombo = new QComboBox(this);
    m_functionCombo->setObjectName(QStringLiteral("functionCombo"));
    m_categoryCombo = new QComboBox(this);
    m_categoryCombo->setObjectName(QStringLiteral("categoryCombo"));
    // Translates a combo's current data into an optional id: the first entry, "— Aucun —" or "—
    // Aucune —", carries an empty string and so gives no value.
    auto chosen = [](QComboBox* combo) {
        const QString value = combo->currentData().toString();
        return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    };
    // activated is emitted only for a choice made by the user. refresh() calls setCurrentIndex on
    // these combos, and with currentIndexChanged it would write back into the ids, losing a choice
    // while the combos are refilled.
    connect(m_gradeCombo, &QComboBox::activated, this, [this, chosen] { m_gradeId = chosen(m_gradeCombo); });
    connect(m_functionCombo, &QComboBox::activated, this, [this, chosen] { m_functionId = chosen(m_functionCombo); });
    connect(m_categoryCombo, &QComboBox::activated, this,
            [this, chosen] { m_staffCategoryId = chosen(m_categoryCombo); });
    column->addWidget(row(QStringLiteral("GRADE"), m_gradeCombo));
    column->addWidget(row(QStringLiteral("FONCTION"), m_functionCombo));
    column->addWidget(row(QStringLiteral("CATÉGORIE"), m_categoryCombo));
    m_matricule = m_fieldErrors.lineEdit(this, QStringLiteral("matriculeField"), QStringLiteral("MAT-001"));
    column->addWidget(row(QStringLiteral("MATRICULE PAIE"), m_matricule));
    auto* hireLine = new QWidget(this);
    auto* hireBox = new QHBoxLayout(hireLine);
    hireBox->setContentsMargins(0, 0, 0, 0);
    m_hireDateLabel = new QLabel(hireLine);
    m_hireDateLabel->setObjectName(QStringLiteral("hireDateLabel"));
    hireBox->addWidget(m_hireDateLabel, 1);
    m_hireDateClear =
        iconButton(QStringLiteral("hireDateClear"), QStringLiteral("close"), QStringLiteral("Effacer la date"), hireLine);
    connect(m_hireDateClear, &QToolButton::clicked, this, [this] {
        // The label and the clear button both follow m_hireDate in refresh(), so resetting the
        // member is enough to bring back the placeholder.
        m_hireDate.reset();
        refresh();
    });
    hireBox->addWidget(m_hireDateClear);
    m_hireDateButton = new QPushButton(QStringLiteral("📅"), hireLine);
    m_hireDateButton->setObjectName(QStringLiteral("hireDateButton"));
    m_hireDateButton->setToolTip(QStringLiteral("Date d’engagement"));
    connect(m_hireDateButton, &QPushButton::clicked, this, [this] { QCoro::connect(selectHireDate(), this, [] {}); });
    hireBox->addWidget(m_hireDateButton);
    column->addWidget(row(QStringLiteral("DATE D’ENGAGEMENT"), hireLine));
    column->addWidget(note(QStringLiteral("Sert au calcul de l’ancienneté"), this));
    m_children = m_fieldErrors.lineEdit(this, QStringLiteral("childrenField"), QStringLiteral("0"));
    m_children->setText(QStringLiteral("0"));
    // A number of children, 0 to 99: "deux" cannot be typed, anything else is named at the save.
    NumericField::attach(m_children, NumericSpec::count(99));
    column->addWidget(row(QStringLiteral("ENFANTS À CHARGE"), m_children));
    m_alignedSwitch = new QCheckBox(QStringLiteral("Aligné (éligible au calcul)"), this);
    m_alignedSwitch->setObjectName(QStringLiteral("alignedSwitch"));
    // Both payroll switches start on, so an untouched form sends is_aligned and
    // is_payroll_eligible as true.
    m_alignedSwitch->setChecked(true);
    column->addWidget(m_alignedSwitch);
    column->addWidget(note(QStringLiteral("Si non aligné, certains éléments de paie peuvent être à zéro."), this));
    m_payrollSwitch = new QCheckBox(QStringLiteral("Inclus dans la paie"), this);
    m_payrollSwitch->setObjectName(QStringLiteral("payrollSwitch"));
    m_payrollSwitch->setChecked(true);
    column->addWidget(m_payrollSwitch);

    // Teachers: the weekly availability, saved once the agent has an id.
    m_teacherHolder = new QVBoxLayout;
    m_teacherHolder->setContentsMargins(0, 8, 0, 0);
    column->addLayout(m_teacherHolder);

    // Birth data and address, on demand.
    m_person.buildCoordinates(column);

    // Actions.
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    m_cancel = new QPushButton(QStringLiteral("Annuler"), this);
    m_cancel->setProperty("variant", QStringLiteral("text"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // The host's callbacks are optional; without onCancel the button does nothing.
        if (m_callbacks.onCancel) m_callbacks.onCancel();
    });
    m_save = new QPushButton(this);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setDefault(true);
    NumericField::setFormAction(this, m_save);
    connect(m_save, &QPushButton::clicked, this, [this] {
        // submitForm tests the same flag again, so a second click while a save is running starts
        // nothing.
        if (!m_submitting) QCoro::connect(submitForm(), this, [] {});
    });
    actions->addWidget(m_cancel);
    actions->addWidget(m_save);
    column->addLayout(actions);

    // Must come after all the widgets are built, since refresh() uses them without null checks;
    // only the two teacher sections may be absent.
    refresh();
    QCoro::connect(loadCities(), this, [] {});
    // Runs from the event loop once the constructor has returned, because loadPayrollCatalog looks
    // up the current section from this widget through Scope and gives up when it finds none.
    QTimer::singleShot(0, this, [this] { QCoro::connect(loadPayrollCatalog(), this, [] {}); });
}

CreateAgentForm::~CreateAgentForm() {
    // The phone field belongs to this widget's tree; the controller only lets go of it.
    if (m_phoneController) m_phoneController->dispose();
}

void CreateAgentForm::changeEvent(QEvent* event) { QWidget::changeEvent(event); }

void CreateAgentForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A resize leads to a refresh only when m_person reports that the new width matters to it, so
    // dragging a window edge does not refill the form at each step.
    if (m_person.followWidth()) refresh();
}

QCoro::Task<> CreateAgentForm::loadCities() {
    // The form can be closed while a request is pending. The QPointer becomes null when the widget
    // is destroyed, so it is tested after a wait, and in the catch as well since a failure also
    // arrives after the wait. Without the test, the next member access would reach a destroyed
    // object.
    QPointer self(this);
    m_citiesLoading = true;
    try {
        AuthRemoteDataSource source;
        QList<CityModel> cities = co_await source.getCities();
        if (!self) co_return;
        m_person.setCities(cities);
    } catch (const std::exception& e) {
        if (!self) co_return;
        Log::warning(QStringLiteral("[CreateAgentForm] Villes non chargées: ") + QString::fromUtf8(e.what()));
    }
    // Reached on success and on failure alike: the address fields are disabled while this flag is
    // set, and a failed load must not leave them locked.
    m_citiesLoading = false;
    refresh();
}

QCoro::Task<> CreateAgentForm::loadPayrollCatalog() {
    QPointer self(this);
    auto* degreeSchools = Scope::of<DegreeSchoolCubit>(this);
    const std::optional<DegreeSchoolModel> degreeSchool = degreeSchools ? degreeSchools->state() : std::nullopt;
    // Returns before m_catalogLoading is set, so without a section the progress bar is not left
    // running.
    if (!degreeSchool) co_return;
    // Takes the section's uuid when it is not blank, then apiUuid(), then routeId() as the last
    // resort.
    QString id = degreeSchool->uuid.value_or(QString()).trimmed();
    if (id.isEmpty()) id = degreeSchool->apiUuid().value_or(degreeSchool->routeId());
    m_catalogLoading = true;
    refresh();
    try {
        const PayrollRemoteDataSource source;
        // Finished before any list is requested, so the three reads below start only after
        // bootstrap has succeeded.
        co_await source.bootstrap(id);
        if (!self) co_return;
        // QCoro tasks start when they are called, so the three requests overlap and are only
        // collected below. The source object and the id are locals of this coroutine and stay
        // alive while the requests run.
        auto grades = source.getGrades(id);
        auto functions = source.getFunctions(id);
        auto categories = source.getStaffCategories(id);
        QList<JsonObject> g = co_await std::move(grades);
        QList<JsonObject> f = co_await std::move(functions);
        QList<JsonObject> c = co_await std::move(categories);
        if (!self) co_return;
        // The members are replaced only when all three lists have arrived. If one fails, the catch
        // leaves all of them as they were, never a new grade list beside an old function list.
        m_grades = std::move(g);
        m_functions = std::move(f);
        m_staffCategories = std::move(c);
    } catch (const std::exception& e) {
        if (!self) co_return;
        Log::warning(QStringLiteral("[CreateAgentForm] Catalogue paie non chargé: ") + QString::fromUtf8(e.what()));
    }
    m_catalogLoading = false;
    refresh();
}

void CreateAgentForm::fillCatalogCombo(QComboBox* combo, const QList<JsonObject>& entries, const QString& noneLabel,
                                       const std::optional<QString>& selected) {
    // The items are rebuilt only when their number differs from the entries plus the "none" line:
    // 5 grades make 6 items, and later refreshes leave them alone. Before the catalogue arrives
    // the combo holds just the "none" line.
    if (combo->count() != entries.size() + 1) {
        combo->clear();
        combo->addItem(noneLabel, QString());
        for (const JsonObject& entry : entries) combo->addItem(catalogLabel(entry), catalogValue(entry));
    }
    // findData gives -1 for an id that is not in the list, and max turns that into 0, the "none"
    // line. The member holding the id is not changed by this.
    combo->setCurrentIndex(selected ? std::max(0, combo->findData(*selected)) : 0);
}

AgentWeeklyAvailabilitySection* CreateAgentForm::availabilitySection() const { return m_availability.data(); }

AgentTeachingAssignmentSection* CreateAgentForm::teachingSection() const { return m_teaching.data(); }

QWidget* CreateAgentForm::assignmentPicker() const { return m_teaching ? m_teaching->buildOpenPicker() : nullptr; }

void CreateAgentForm::closeAssignmentPicker() {
    if (m_teaching) m_teaching->closeOpenPicker();
}

// Brings the teacher sections in line with the ticked roles. They exist only while a teacher role
// is ticked and a section is known, and m_availability alone serves as the sign that both were
// created.
void CreateAgentForm::syncTeacherSections() {
    auto* degreeSchools = Scope::of<DegreeSchoolCubit>(this);
    const std::optional<DegreeSchoolModel> degreeSchool = degreeSchools ? degreeSchools->state() : std::nullopt;
    const bool wanted = degreeSchool && AgentDisplay::isAgentTeacherRole(m_roles.selected());
    // When the sections are already there, neither branch runs, so ticking another role keeps what
    // was entered in them.
    if (wanted && !m_availability) {
        const QString id = degreeSchool->apiUuid().value_or(degreeSchool->routeId());
        // No user id is passed, because the agent does not exist yet; the id is given later
        // through applyForUser.
        m_teaching = new AgentTeachingAssignmentSection(id, std::nullopt, !m_submitting, ResponsiveHelper::isMobile(this),
                                                        m_callbacks.onPickerOpenChanged, this);
        m_teacherHolder->addWidget(m_teaching);
        m_availability = new AgentWeeklyAvailabilitySection(id, std::nullopt, !m_submitting,
                                                            ResponsiveHelper::isMobile(this), this);
        m_teacherHolder->addWidget(m_availability);
    } else if (!wanted && m_availability) {
        // Their state goes with them: ticking the role again starts from a blank assignment and
        // the section's full week.
        if (m_teaching) {
            // The open picker is closed while its section still exists, since closing goes through
            // that section. The pointer is then cleared at once, so that later calls see no
            // section whenever the widget itself is destroyed.
            m_teaching->closeOpenPicker();
            LayoutClearing::discard(m_teaching);
            m_teaching.clear();
        }
        LayoutClearing::discard(m_availability);
        m_availability.clear();
    }
}

QCoro::Task<std::optional<QString>> CreateAgentForm::applyTeachingAssignments(QString userId) {
    QPointer<AgentTeachingAssignmentSection> section = m_teaching;
    // No value means there is nothing to report, including for an agent who is not a teacher; a
    // returned text is a report to show. Real failures come out as exceptions and are left to the
    // caller.
    if (!section || !AgentDisplay::isAgentTeacherRole(m_roles.selected())) co_return std::nullopt;
    co_return co_await section->applyForUser(userId);
}

// Saves the teaching assignment, then the availability, and shows the one closing message. True
// means the host may be told that the agent is saved; false means the form stays open for another
// try, or has been destroyed.
QCoro::Task<bool> CreateAgentForm::finishTeacherSteps(QString userId, QString done) {
    QPointer self(this);
    std::optional<QString> teachingReport;
    try {
        teachingReport = co_await applyTeachingAssignments(userId);
    } catch (const std::exception& e) {
        if (!self) co_return false;
        // The agent exists: the form stays open and its next save retries from here.
        m_createdUserId = userId;
        SnackBar::error(this, QStringLiteral("Agent créé, mais ") + stepError(e, kStepTeaching) +
                                  QStringLiteral(" — réessayez avec Enregistrer."));
        co_return false;
    }
    if (!self) co_return false;
    QPointer<AgentTeachingAssignmentSection> section = m_teaching;
    // A report alone is not a failure: the section's failure count decides. Zero refused writes
    // lets the save go on with the report as information, while one or more keeps the form open.
    if (teachingReport && section && section->state()->lastSaveFailureCount() > 0) {
        // Writes were refused: the sheet stays open with everything chosen, and the next save
        // sends only what did not go through, for this same agent.
        m_createdUserId = userId;
        SnackBar::validation(this, done + QStringLiteral(", mais l'affectation pédagogique est incomplète :\n") +
                                       *teachingReport + QStringLiteral("\nCorrigez puis cliquez à nouveau sur Enregistrer."),
                             6000);
        co_return false;
    }
    // Availability comes last and does not hold the form open: its failure is returned as text and
    // added to the final message, since the agent and the assignment are already stored.
    const std::optional<QString> availabilityFailure = co_await applyAvailability(userId);
    if (!self) co_return false;
    // The id is forgotten only once the teaching step has gone through. Until then it sends the
    // next save down the retry path instead of creating a person again.
    m_createdUserId.reset();
    // The orange line takes the place of the green one, which would hide it.
    if (teachingReport)
        SnackBar::validation(this,
                             done + QStringLiteral(".\n") + *teachingReport +
                                 (availabilityFailure ? QLatin1Char('\n') + *availabilityFailure : QString()),
                             5000);
    else if (availabilityFailure)
        SnackBar::validation(this, *availabilityFailure, 5000);
    else
        SnackBar::success(this, done);
    co_return true;
}

// The common end of a first creation and of a retry. Both hand over with m_submitting set and rely
// on this method to release it.
QCoro::Task<> CreateAgentForm::finishCreation(QString userId) {
    QPointer self(this);
    const QString done = QStringLiteral("Agent créé avec succès");
    const bool finished = co_await finishTeacherSteps(userId, done);
    if (!self) co_return;
    m_submitting = false;
    refresh();
    // Called last, after the form is unlocked, so no member is used once the host has been told
    // and may close the sheet.
    if (finished && m_callbacks.onSaved) m_callbacks.onSaved();
}

// Turns an exception from the section into a text, so its callers can carry on and mention it. No
// value covers a success, nothing to save, and an agent who is not a teacher.
QCoro::Task<std::optional<QString>> CreateAgentForm::applyAvailability(QString userId) {
    QPointer<AgentWeeklyAvailabilitySection> section = m_availability;
    if (!section || !AgentDisplay::isAgentTeacherRole(m_roles.selected())) co_return std::nullopt;
    try {
        co_await section->applyForUser(userId);
    } catch (const std::exception& e) {
        co_return QStringLiteral("Affectation OK, mais disponibilités : ") + UserFacingError::message(e);
    }
    co_return std::nullopt;
}

void CreateAgentForm::onContactChanged() {
    // The first test keeps the form's own filling from discarding the person it is copying in; the
    // second spares a full refresh at each keystroke when no person is held.
    if (m_applyingExistingUser || !m_existingUser) return;
    // The person found belongs to the earlier contact, so changing it returns the form to creating
    // someone new.
    setExistingUser(std::nullopt);
}

void CreateAgentForm::setExistingUser(std::optional<JsonObject> user) {
    m_existingUser = std::move(user);
    // The notice is rebuilt before refresh() makes it visible. Passing no value empties it and
    // brings the identity fields back.
    refreshExistingNotice();
    refresh();
}

void CreateAgentForm::refreshExistingNotice() {
    // Emptied first on every call, so looking up a second person replaces the cards instead of
    // adding to them.
    LayoutClearing::deleteLater(m_existingNoticeLayout);
    if (!m_existingUser) return;
    m_existingNoticeLayout->addWidget(ExistingPersonViews::profileCard(*m_existingUser, m_existingNotice));
    const QList<JsonObject> assignments = ExistingPersonViews::existingAssignments(*m_existingUser);
    if (!assignments.isEmpty()) {
        auto* heading = new QLabel(QStringLiteral("Affectations existantes"), m_existingNotice);
        heading->setStyleSheet(QStringLiteral("font-weight:bold;"));
        m_existingNoticeLayout->addWidget(heading);
        for (const JsonObject& assignment : assignments)
            m_existingNoticeLayout->addWidget(ExistingPersonViews::assignmentCard(assignment, m_existingNotice));
    }
    auto* box = new QLabel(QStringLiteral("Compte existant : choisissez les rôles pour cette section, puis validez. "
                                          "Aucun nouveau compte ne sera créé."),
                           m_existingNotice);
    box->setObjectName(QStringLiteral("existingUserHint"));
    box->setWordWrap(true);
    box->setStyleSheet(QStringLiteral("background:rgba(37,99,235,0.08);padding:8px;border-radius:6px;"));
    m_existingNoticeLayout->addWidget(box);
}

// Copies a found person into the fields. A blank value from the server leaves what was typed,
// except for the gender, which is set in all cases and becomes none when it is not recognised.
void CreateAgentForm::applyExistingUserToForm(const JsonObject& user) {
    // Setting the e-mail and the phone raises textChanged; while this flag is up, onContactChanged
    // ignores it.
    m_applyingExistingUser = true;
    const JsonObject* personPtr = JsonParse::field(user, "person").if_object();
    // A missing "person" or "birth" becomes an empty object, so the reads below find nothing and
    // need no tests of their own. The birth pointer refers to this local copy, which has to stay
    // in scope until birth is copied.
    const JsonObject person = personPtr ? *personPtr : JsonObject();
    const JsonObject* birthPtr = JsonParse::field(person, "birth").if_object();
    const JsonObject birth = birthPtr ? *birthPtr : JsonObject();
    auto text = [](const JsonObject& map, std::string_view key) {
        return JsonParse::asText(map, key).value_or(QString()).trimmed();
    };
    if (const QString email = text(user, "email"); !email.isEmpty()) m_email->setText(email);
    QString phone = text(user, "phone");
    // The account's phone goes first and the person's own is used only when that one is blank.
    if (phone.isEmpty()) phone = text(person, "phone");
    if (!phone.isEmpty()) m_phoneController->setFromStored(phone);
    if (const QString last = text(person, "last_name"); !last.isEmpty()) m_person.lastName()->setText(last);
    if (const QString first = text(person, "first_name"); !first.isEmpty()) m_person.firstName()->setText(first);
    if (const QString middle = text(person, "middle_name"); !middle.isEmpty()) m_person.middleName()->setText(middle);
    m_person.setGender(normalizeGender(JsonParse::asText(person, "gender")));
    if (const QString place = text(birth, "place_of_birth"); !place.isEmpty()) m_person.birthPlace()->setText(place);
    if (const QString date = text(birth, "date_of_birth"); !date.isEmpty()) {
        const QDate read = QDate::fromString(date.left(10), Qt::ISODate);
        // A date that is present but cannot be read clears the field, while an absent one leaves
        // it untouched.
        m_person.setBirthDate(read.isValid() ? std::optional<QDate>(read) : std::nullopt);
    }
    m_applyingExistingUser = false;
}

QCoro::Task<> CreateAgentForm::lookupContact() {
    QPointer self(this);
    const QString email = m_email->text().trimmed();
    const std::optional<QString> phone = composedPhone(m_phone->text());
    // Without an "@" in the e-mail and without a phone digit there is nothing to search for, so
    // the form does not even flicker.
    if (!usableEmail(email) && !phone) co_return;
    // refresh() disables both contact fields while this is set, so the answer still matches the
    // contact on screen when it arrives.
    m_lookupRunning = true;
    refresh();
    try {
        std::optional<JsonObject> found = co_await findByContact(email, phone);
        if (!self) co_return;
        // The fields are filled and the flag is lowered before setExistingUser, whose refresh then
        // shows the final state in one go.
        if (found) applyExistingUserToForm(*found);
        m_lookupRunning = false;
        // Also called when nobody was found: the empty value removes a person left from an earlier
        // lookup.
        setExistingUser(found);
    } catch (const std::exception& e) {
        if (!self) co_return;
        // A failed search is only logged and counts as nobody found, so the user can go on typing.
        // submitForm searches again, and there a failure does stop the save.
        Log::warning(QStringLiteral("[CreateAgentForm] Recherche du contact échouée: ") + QString::fromUtf8(e.what()));
        m_lookupRunning = false;
        setExistingUser(std::nullopt);
    }
}

bool CreateAgentForm::validateFields() {
    bool ok = true;
    // Sets or clears the field's message and remembers a refusal without stopping, so one press on
    // save marks all the wrong fields rather than the first alone.
    auto check = [&](QLineEdit* field, const std::optional<QString>& message) {
        m_fieldErrors.set(field, message);
        if (message) ok = false;
    };
    if (m_createAccount) {
        const QString email = m_email->text().trimmed();
        check(m_email, email.isEmpty()                     ? std::optional<QString>(QStringLiteral("L'email est requis"))
                       : !email.contains(QLatin1Char('@')) ? std::optional<QString>(QStringLiteral("Email invalide"))
                                                           : std::nullopt);
        // Counted on the text as typed, without trimming: 7 characters are refused and 8 pass.
        check(m_password,
              m_password->text().size() < 8
                  ? std::optional<QString>(QStringLiteral("Le mot de passe doit contenir au moins 8 caractères"))
                  : std::nullopt);
        check(m_passwordConfirm, m_passwordConfirm->text().isEmpty()
                                     ? std::optional<QString>(QStringLiteral("Veuillez confirmer le mot de passe"))
                                 : m_passwordConfirm->text() != m_password->text()
                                     ? std::optional<QString>(QStringLiteral("Les mots de passe ne correspondent pas"))
                                     : std::nullopt);
    } else {
        // Without an account these fields are hidden, so messages from an earlier try are removed;
        // otherwise revealFirst could lead to a field that cannot be seen.
        m_fieldErrors.set(m_email, std::nullopt);
        m_fieldErrors.set(m_password, std::nullopt);
        m_fieldErrors.set(m_passwordConfirm, std::nullopt);
    }
    if (!m_person.validate()) ok = false;
    // The first refusal may lie above what the scrolled form shows.
    if (!ok) m_fieldErrors.revealFirst(this);
    return ok;
}

// Takes the payroll fields as they stand at the moment of the call. The matricule and the number
// of children stay raw text, and buildPayrollPayload does the trimming and reading.
CreateAgentForm::PayrollInputs CreateAgentForm::payrollInputs() const {
    PayrollInputs in;
    in.aligned = m_alignedSwitch->isChecked();
    in.payrollEligible = m_payrollSwitch->isChecked();
    in.gradeId = m_gradeId;
    in.functionId = m_functionId;
    in.staffCategoryId = m_staffCategoryId;
    in.hireDate = m_hireDate;
    in.matricule = m_matricule->text();
    in.childrenCount = m_children->text();
    return in;
}

// Runs a save: local checks, then one of three routes, which are a retry of the teacher's steps,
// an assignment of a known person, or a creation. The checks return before m_submitting is set;
// after that point each route must release the flag or the form stays locked.
QCoro::Task<> CreateAgentForm::submitForm() {
    QPointer self(this);
    if (m_submitting) co_return;
    // For a person already found the identity and password fields are hidden, so only a new person
    // goes through these checks.
    if (!m_existingUser && !validateFields()) co_return;
    // The payroll figures are checked for a person found as for a new one.
    if (const QString error = NumericField::error(m_children); !error.isEmpty()) {
        m_fieldErrors.set(m_children, error);
        m_fieldErrors.revealFirst(this);
        co_return;
    }
    // Removes the message of an earlier refusal now that the number is accepted.
    m_fieldErrors.set(m_children, std::nullopt);
    if (m_roles.selected().isEmpty()) {
        SnackBar::error(this, kNoRole);
        co_return;
    }
    auto* degreeSchools = Scope::of<DegreeSchoolCubit>(this);
    const std::optional<DegreeSchoolModel> degreeSchool = degreeSchools ? degreeSchools->state() : std::nullopt;
    if (!degreeSchool) {
        SnackBar::error(this, QStringLiteral("Veuillez sélectionner une section organisée"));
        co_return;
    }
    const QString degreeSchoolId = degreeSchool->apiUuid().value_or(degreeSchool->routeId());
    m_submitting = true;
    // Locks the fields before the first wait, so what was validated is what gets sent.
    refresh();

    const QString email = m_email->text().trimmed();
    const std::optional<QString> phone = composedPhone(m_phone->text());
    // Set only when an earlier save stored the person but the teaching step failed. finishCreation
    // releases m_submitting itself, which is why this branch simply returns.
    if (m_createdUserId) {
        // The person and roles are on the server already: only the teacher's steps are retried.
        const QString userId = *m_createdUserId;
        co_await finishCreation(userId);
        co_return;
    }
    // Moved forward before each phase, so the single catch below can say which one failed.
    QString step = kStepLookup;
    try {
        // The coordinates are read before anything is sent: a wrong one sends nothing at all.
        std::optional<double> latitude, longitude, altitude;
        // Read only when the coordinates are shown; hidden, the three values stay unset and are
        // left out of the request.
        if (m_person.coordinatesShown()) {
            const AddressFormFields* address = m_person.address();
            latitude = coordinate(address->latitude(), QStringLiteral("Latitude"));
            longitude = coordinate(address->longitude(), QStringLiteral("Longitude"));
            altitude = coordinate(address->altitude(), QStringLiteral("Altitude"));
        }
        // Covers a contact typed but never looked up: if the server knows it, the form switches to
        // that person and the block below assigns instead of creating a duplicate.
        if (!m_existingUser) {
            std::optional<JsonObject> found = co_await findByContact(email, phone);
            if (!self) co_return;
            if (found) {
                applyExistingUserToForm(*found);
                setExistingUser(found);
            }
        }
        if (m_existingUser) {
            step = kStepAssign;
            // A copy, so the assignment keeps its person even if m_existingUser changes while the
            // confirmation or a request is pending.
            const JsonObject user = *m_existingUser;
            co_await assignExistingUser(user, degreeSchoolId);
            if (!self) co_return;
            // assignExistingUser returns here when it is done, when the user declines, and when
            // the teaching step failed with m_createdUserId kept, so the form is unlocked in one
            // place. What it throws goes to the catch below with the assignment step's name.
            m_submitting = false;
            refresh();
            co_return;
        }

        step = kStepCreate;
        CreateUserWithPersonRequest request;
        request.degreeSchoolId = degreeSchoolId;
        request.roleNames = m_roles.selected();
        request.createLoginAccount = m_createAccount;
        // Without an account the e-mail is not sent either, only the flag saying that no login is
        // wanted.
        if (m_createAccount) {
            request.email = email;
            request.password = m_password->text();
            request.passwordConfirmation = m_passwordConfirm->text();
        }
        request.lastName = m_person.lastName()->text().trimmed();
        request.firstName = m_person.firstName()->text().trimmed();
        request.middleName = nonEmpty(m_person.middleName()->text());
        request.gender = m_person.gender();
        // Birth data and address go along only while their part of the form is shown, so values in
        // hidden fields are not sent unseen.
        if (m_person.coordinatesShown()) {
            request.placeOfBirth = nonEmpty(m_person.birthPlace()->text());
            if (const std::optional<QDate>& birth = m_person.birthDate())
                request.dateOfBirth = birth->toString(QStringLiteral("yyyy-MM-dd"));
            const AddressFormFields* address = m_person.address();
            request.commune = nonEmpty(address->commune());
            request.avenue = nonEmpty(address->avenue());
            request.number = nonEmpty(address->number());
            request.cityId = m_person.cityId();
            request.latitude = latitude;
            request.longitude = longitude;
            request.altitude = altitude;
        }
        request.phone = phone;
        // Same ids for every try of this sheet until the server has the person: a retry after a
        // lost answer names the person already created, never a second one.
        if (m_pendingCreateIds.empty() ||
            JsonParse::field(m_pendingCreateIds, "user_degree_assignment_uuids").as_array().size() !=
                size_t(m_roles.selected().size())) {
            // One id for each ticked role, 3 roles giving 3 ids, which is the count the condition
            // above compares with on the next try.
            JsonArray roleIds;
            for (qsizetype i = 0; i < m_roles.selected().size(); ++i)
                roleIds.push_back(JsonValue::fromQString(UuidHelper::v4()));
            m_pendingCreateIds = JsonObject{{"user_uuid", JsonValue::fromQString(UuidHelper::v4())},
                                            {"person_uuid", JsonValue::fromQString(UuidHelper::v4())},
                                            {"user_degree_assignment_uuids", std::move(roleIds)}};
        }
        request.additionalFields = m_pendingCreateIds;
        // The payroll keys are added beside the ids, so the person, the roles and the payroll
        // profile travel in a single request and need no separate sync here.
        for (const auto& entry : buildPayrollPayload(payrollInputs())) request.additionalFields[entry.key()] = entry.value();
        // The agent's id is the one generated above, so the server's answer is not needed to learn
        // it. It is copied before the ids are cleared.
        const QString userId = JsonParse::asText(m_pendingCreateIds, "user_uuid").value_or(QString());
        AuthRemoteDataSource source;
        co_await source.createUserWithPersonForDegreeSchool(std::move(request));
        if (!self) co_return;
        // Cleared only after the request has succeeded. When it throws, this line is skipped and
        // the ids remain for the next try.
        m_pendingCreateIds = JsonObject();
        Log::info(QStringLiteral("[CreateAgentForm] Agent créé: ") + userId);
        co_await finishCreation(userId);
        co_return;
    } catch (const std::exception& e) {
        // Handles the lookup, assignment and creation failures. Except when the form is gone, it
        // falls through to the lines below, which unlock the form with its content kept.
        if (!self) co_return;
        Log::error(QStringLiteral("[CreateAgentForm] Échec (") + step + QStringLiteral("): ") +
                   QString::fromUtf8(e.what()));
        SnackBar::error(this, stepError(e, step));
    }
    m_submitting = false;
    refresh();
}

QCoro::Task<bool> CreateAgentForm::confirmExistingPerson(JsonObject user) {
    QDialog* dialog = ExistingPersonViews::confirmDialog(user, ResponsiveHelper::isMobile(this), this);
    const int result = co_await Dialogs::open(dialog);
    // Anything but acceptance, such as closing the dialog, counts as a refusal.
    co_return result == QDialog::Accepted;
}

// Gives the selected roles to a known person, then saves the teacher sections, then the payroll
// profile. Failures before the roles are given are left to submitForm's catch; later ones are
// handled here, because the assignment then already stands on the server.
QCoro::Task<> CreateAgentForm::assignExistingUser(JsonObject user, QString degreeSchoolId) {
    QPointer self(this);
    const bool confirmed = co_await confirmExistingPerson(user);
    // Nothing has been sent at this point, so declining leaves the server unchanged.
    if (!self || !confirmed) co_return;
    const QString name = personDisplayName(user);
    // Roles and payroll are read once, after the confirmation, so the request, the message and the
    // later sync all use the same values.
    const QStringList roles = m_roles.selected();
    const JsonObject payroll = buildPayrollPayload(payrollInputs());
    QString uuid = JsonParse::asText(user, "uuid").value_or(QString());
    AuthRemoteDataSource source;
    const Json answer = co_await source.assignExistingUserToDegreeSchool(degreeSchoolId, roles, uuid);
    if (!self) co_return;
    // The id in the server's answer comes first, then the person's uuid, then the plain "id". The
    // steps below need one of them and are skipped without it.
    std::optional<QString> userId = AgentDisplay::extractUserRouteIdFromAgentPayload(answer);
    if (!userId && !uuid.isEmpty()) userId = uuid;
    if (!userId) userId = JsonParse::asText(user, "id");
    const QString done = name + QStringLiteral(" affecté(e) à cette école avec ") + QString::number(roles.size()) +
                         QStringLiteral(" rôle(s)");
    std::optional<QString> availabilityFailure;
    if (userId) {
        std::optional<QString> teachingReport;
        try {
            teachingReport = co_await applyTeachingAssignments(*userId);
        } catch (const std::exception& e) {
            if (!self) co_return;
            // The roles are given: the form stays open and its next save retries from here.
            m_createdUserId = userId;
            SnackBar::error(this, done + QStringLiteral(", mais ") + stepError(e, kStepTeaching) +
                                      QStringLiteral(" — réessayez avec Enregistrer."));
            co_return;
        }
        if (!self) co_return;
        availabilityFailure = co_await applyAvailability(*userId);
        if (!self) co_return;
        // The teaching report is shown through the same message as the availability problem, on
        // the line before it, because a second message would hide the first. From here on the
        // variable may hold a plain report rather than a failure.
        if (teachingReport)
            availabilityFailure = availabilityFailure ? *teachingReport + QLatin1Char('\n') + *availabilityFailure
                                                      : *teachingReport;
    }
    // The roles are given; a payroll profile that did not follow is said, with what to do about it.
    std::optional<QString> payrollFailure;
    if (userId) {
        // Caught here rather than in submitForm, whose catch would present it as a failed
        // assignment although the roles have been given.
        try {
            const PayrollRemoteDataSource payrollSource;
            const QString id = *userId;
            co_await payrollSource.syncProfile(payroll, degreeSchoolId, id);
        } catch (const std::exception& e) {
            payrollFailure = UserFacingError::message(e);
            Log::warning(QStringLiteral("[CreateAgentForm] Profil paie non synchronisé: ") + QString::fromUtf8(e.what()));
        }
        if (!self) co_return;
    }
    if (availabilityFailure && !payrollFailure)
        SnackBar::validation(this, *availabilityFailure, 5000);
    else if (payrollFailure)
        SnackBar::validation(this,
                             done + QStringLiteral(". Profil paie non enregistré : ") + *payrollFailure +
                                 QStringLiteral(" — renseignez-le à nouveau depuis la paie du personnel."),
                             5000);
    else
        SnackBar::success(this, done);
    // m_submitting is still set at this point: submitForm releases it after the return, provided
    // the form still exists.
    if (m_callbacks.onSaved) m_callbacks.onSaved();
}

QCoro::Task<> CreateAgentForm::selectHireDate() {
    QPointer self(this);
    const QDate today = QDate::currentDate();
    // A year back, day for day; 29 February rolls over to 1 March.
    const QDate yearBack = QDate(today.year() - 1, today.month(), 1).addDays(today.day() - 1);
    const QDate initial = m_hireDate.value_or(yearBack);
    // The choice runs from 1970 to today, so a future hire date cannot be picked. Cancelling gives
    // no value and keeps the date already set.
    const std::optional<QDate> picked =
        co_await DatePicker::pick(this, QStringLiteral("Date d’engagement"), initial, QDate(1970, 1, 1), today);
    if (!self || !picked) co_return;
    m_hireDate = picked;
    refresh();
}

// Derives the state of the widgets from the members. It may be called at any moment after
// construction and as often as needed; code that changes a member shown here must call it, or the
// screen keeps the old state.
void CreateAgentForm::refresh() {
    const bool existing = m_existingUser.has_value();
    const bool busy = m_submitting;
    const bool mobile = ResponsiveHelper::isMobile(this);
    m_accountSwitch->setEnabled(!busy && !existing);
    m_accountNote->setText(m_createAccount ? QStringLiteral("L'agent pourra se connecter avec email et mot de passe.")
                                           : QStringLiteral("Enregistrer la fiche sans compte. Vous pourrez attribuer "
                                                            "un compte plus tard depuis la fiche agent."));
    // Hidden without an account, and also once a person is found, since that person's contact is
    // not edited here.
    m_emailRow->setVisible(m_createAccount && !existing);
    m_email->setEnabled(!busy && !m_lookupRunning);
    m_emailLookup->setVisible(!m_lookupRunning);
    m_emailLookup->setEnabled(!busy);
    // For a person already found the phone is locked as well as its search button, so the match
    // cannot be changed by typing in it.
    m_phone->setFieldEnabled(!busy && !m_lookupRunning && !existing);
    m_phoneLookup->setVisible(!m_lookupRunning);
    m_phoneLookup->setEnabled(!busy && !existing);
    m_lookupSpinner->setVisible(m_lookupRunning);
    m_existingNotice->setVisible(existing);
    m_passwordBlock->setVisible(m_createAccount && !existing);
    m_identityBlock->setVisible(!existing);
    // These depend only on the save in progress: the payroll fields stay usable for a person
    // already found, whose profile is synchronised after the assignment.
    for (QWidget* w : std::initializer_list<QWidget*>{m_password, m_passwordConfirm, m_matricule, m_children,
                                                      m_alignedSwitch, m_payrollSwitch, m_hireDateButton,
                                                      m_hireDateClear, m_gradeCombo, m_functionCombo, m_categoryCombo})
        w->setEnabled(!busy);
    AgentPersonFields::View person;
    person.busy = busy;
    // The address also waits for the cities, so it unlocks when loadCities ends, whether or not
    // that succeeded.
    person.addressDisabled = busy || m_citiesLoading;
    person.hidden = existing;
    person.noBirthDate = mobile ? QStringLiteral("Choisir une date") : QStringLiteral("Sélectionner une date");
    m_person.refresh(person);
    // The only widgets here that may be absent, as they exist just while a teacher role is ticked.
    if (m_availability) m_availability->setEditable(!busy);
    if (m_teaching) m_teaching->setEditable(!busy);
    m_roles.refresh(busy);
    m_payrollProgress->setVisible(m_catalogLoading);
    // Called on each refresh so that the entries appear once the catalogue arrives, with the
    // stored choice selected again.
    fillCatalogCombo(m_gradeCombo, m_grades, QStringLiteral("— Aucun —"), m_gradeId);
    fillCatalogCombo(m_functionCombo, m_functions, QStringLiteral("— Aucune —"), m_functionId);
    fillCatalogCombo(m_categoryCombo, m_staffCategories, QStringLiteral("— Aucune —"), m_staffCategoryId);
    m_hireDateLabel->setText(m_hireDate ? m_hireDate->toString(QStringLiteral("dd/MM/yyyy"))
                                        : QStringLiteral("Choisir une date"));
    m_hireDateLabel->setStyleSheet(m_hireDate ? QString()
                                              : QStringLiteral("color:%1;").arg(WidgetTones::readableMutedCss()));
    m_hireDateClear->setVisible(m_hireDate.has_value());
    m_cancel->setEnabled(!busy);
    m_close->setEnabled(!busy);
    m_save->setEnabled(!busy);
    if (busy)
        m_save->setText(existing ? QStringLiteral("Affectation...") : QStringLiteral("Création..."));
    else
        m_save->setText(existing ? QStringLiteral("Affecter à cette école") : QStringLiteral("Enregistrer"));
}
