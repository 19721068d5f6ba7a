/*
 * Lets a person edit their profile in a bottom sheet and gives back the updated profile, or
 * nothing when the sheet ends without a save. showEditProfileSheet() opens the sheet and waits for
 * it, while the constructor fills the form and keeps the matching request body in m_loadedBody.
 * save() checks the fields, has the new body compared with the loaded one and the server's present
 * one, and sends the result. Text fields sit in m_fields under dotted keys, the gender has its own
 * slot, and m_serverErrors uses the same keys to place the server's messages.
 */
#include "features/auth/presentation/widgets/edit_profile_sheet.h"

#include "core/utils/api_id.h"
#include "core/network/api_endpoints.h"
#include "core/forms/edited_record.h"
#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/network/user_facing_error.h"
#include "core/utils/json_parse.h"
#include "core/utils/static_text.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/date_picker.h"
#include "core/widgets/form_field_support.h"
#include "core/widgets/loading_indicator.h"
#include "features/auth/data/datasources/auth_remote_datasource.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// These keys name a form field in m_fields and m_serverErrors alike. Server names may be nested
// otherwise, so fieldKeyForServerName() maps them onto these before a message is stored.
constexpr StaticText kEmail = u"email";
constexpr StaticText kPhone = u"phone";
constexpr StaticText kLastName = u"person.last_name";
constexpr StaticText kMiddleName = u"person.middle_name";
constexpr StaticText kFirstName = u"person.first_name";
constexpr StaticText kGender = u"person.gender";
constexpr StaticText kDateOfBirth = u"person.birth.date_of_birth";
constexpr StaticText kPlaceOfBirth = u"person.birth.place_of_birth";
constexpr StaticText kNumber = u"person.address.number";
constexpr StaticText kAvenue = u"person.address.avenue";
constexpr StaticText kCommune = u"person.address.commune";

QString textAt(const std::optional<JsonObject>& map, std::string_view key) {
    // A missing map, or a key from which no text can be read, gives an empty string, which the
    // constructor takes as nothing stored.
    if (!map) return {};
    return JsonParse::asText(*map, key).value_or(QString());
}

// Returns a copy of the nested object, or nothing, which textAt() accepts: a profile without a
// person has no birth map, and its birth fields simply start empty.
std::optional<JsonObject> mapAt(const std::optional<JsonObject>& map, std::string_view key) {
    if (!map) return std::nullopt;
    if (const JsonObject* inner = JsonParse::asObjectMapOrNull(JsonParse::field(*map, key))) return *inner;
    return std::nullopt;
}

bool blank(const QString& text) { return text.trimmed().isEmpty(); }

// Answers the way validators do: a message when the value is refused, nothing when it passes.
// Spaces alone count as blank, so they do not satisfy a required field.
std::optional<QString> requiredIf(bool required, const QString& value, const QString& message) {
    if (required && blank(value)) return message;
    return std::nullopt;
}

// The trimmed text, absent when blank.
std::optional<QString> given(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

// Keeps the sheet open while a save runs: Escape and closing the window wait for the answer.
class BusyGuard : public QObject {
public:
    // The dialog owns the guard, but the sheet is held by a QPointer, so events that reach the
    // dialog after the sheet is gone pass through untouched.
    BusyGuard(QObject* dialog, const EditProfileSheet* sheet) : QObject(dialog), m_sheet(sheet) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (!m_sheet || !m_sheet->isSaving()) return false;
        if (event->type() == QEvent::Close) {
            // Swallowing the event is not enough: QWidget::close() goes ahead when the event is
            // still accepted, so it has to be ignored as well.
            event->ignore();
            return true;
        }
        // QDialog rejects itself on Escape, so the key press must not reach it during a save.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) return true;
        return false;
    }

private:
    QPointer<const EditProfileSheet> m_sheet;
};

}  // namespace

QCoro::Task<std::optional<UserModel>> showEditProfileSheet(QWidget* context, UserModel user) {
    auto* content = new EditProfileSheet(std::move(user));
    // Tells after the wait whether the sheet still exists.
    QPointer<EditProfileSheet> guard(content);
    QDialog* sheet = Dialogs::makeBottomSheet(context, content);
    sheet->installEventFilter(new BusyGuard(sheet, content));
    // Both signals end the dialog, and its result code tells them apart after the wait.
    QObject::connect(content, &EditProfileSheet::saved, sheet, &QDialog::accept);
    QObject::connect(content, &EditProfileSheet::cancelled, sheet, &QDialog::reject);
    // Most of the window's height, along its bottom edge.
    if (QWidget* window = context ? context->window() : nullptr) {
        // The sheet is centred and at most 720 wide. QRect::bottom() is one less than top plus
        // height, hence the + 1: for a window 1000 by 800 at y 100, bottom() is 899, the height
        // 736 and the sheet's top 900 - 736 = 164, with 140 free on each side.
        const QRect area = window->geometry();
        const int width = std::min(area.width(), 720);
        const int height = int(area.height() * 0.92);
        sheet->setGeometry(area.x() + (area.width() - width) / 2, area.bottom() + 1 - height, width, height);
    }
    const int result = co_await Dialogs::open(sheet);
    // The sheet is deleted later: read its result now.
    if (result != QDialog::Accepted || !guard) co_return std::nullopt;
    co_return guard->savedUser();
}

// The form is built from top to bottom, and the loaded body is taken at the very end, because
// requestNow() reads every field and needs them all in m_fields.
EditProfileSheet::EditProfileSheet(UserModel user, QWidget* parent) : QWidget(parent), m_user(std::move(user)) {
    setObjectName(QStringLiteral("editProfileSheet"));
    const std::optional<JsonObject>& person = m_user.person;
    const std::optional<JsonObject> birth = mapAt(person, "birth");
    const std::optional<JsonObject> address = mapAt(person, "address");

    const QString email = m_user.email.value_or(QString());
    const QString phone = m_user.phone.value_or(QString());
    const QString storedGender = textAt(person, "gender");
    // The list has an entry for these three values only. Any other stored text leaves the empty
    // entry selected and the gender optional.
    const bool knownGender = storedGender == QLatin1String("male") || storedGender == QLatin1String("female") ||
                             storedGender == QLatin1String("other");
    const QString dateOfBirth = textAt(birth, "date_of_birth");
    const QString placeOfBirth = textAt(birth, "place_of_birth");
    const QString number = textAt(address, "number");
    const QString avenue = textAt(address, "avenue");
    const QString commune = textAt(address, "commune");
    // What held a value may not be emptied; these never change while the sheet is open.
    m_requireEmail = !blank(email);
    // A profile with a phone but no avenue, for example, gets a required "Téléphone *" and an
    // optional "Avenue".
    m_requirePhone = !blank(phone);
    m_requireGender = knownGender;
    m_requireDateOfBirth = !blank(dateOfBirth);
    m_requirePlaceOfBirth = !blank(placeOfBirth);
    m_requireNumber = !blank(number);
    m_requireAvenue = !blank(avenue);
    m_requireCommune = !blank(commune);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Modifier le profil"), this);
    title->setObjectName(QStringLiteral("sheetTitle"));
    title->setProperty("role", "titleLarge");
    title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    title->setWordWrap(true);
    m_cancel = new QPushButton(QStringLiteral("Annuler"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setProperty("variant", "text");
    connect(m_cancel, &QPushButton::clicked, this, &EditProfileSheet::cancelled);
    // The press starts the save() coroutine without waiting for it; m_saving turns away a second
    // start.
    m_save = new CustomButton(QStringLiteral("Enregistrer"), [this] { save(); });
    m_save->setObjectName(QStringLiteral("saveButton"));
    // The ring is a child of the button and belongs to no layout, so setSaving() has to place it.
    m_spinner = new CircularSpinner(18, 2, m_save);
    m_spinner->setObjectName(QStringLiteral("saveSpinner"));
    m_spinner->setColourFunction([] { return QColor(Qt::white); });
    m_spinner->hide();
    header->addWidget(title, 1);
    header->addWidget(m_cancel);
    header->addWidget(m_save);
    layout->addLayout(header);
    auto* divider = new QFrame(this);
    divider->setProperty("divider", true);
    layout->addWidget(divider);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sheetScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_form = new QWidget;
    auto* form = new QVBoxLayout(m_form);
    form->setContentsMargins(4, 8, 4, 16);
    form->setSpacing(12);
    scroll->setWidget(m_form);
    layout->addWidget(scroll, 1);

    addSectionTitle(QStringLiteral("Compte"));
    addField(kEmail, QStringLiteral("Email"), m_requireEmail, KeyboardType::emailAddress, email,
             [this](const QString& text) -> std::optional<QString> {
                 // An email that was blank at the start may stay blank. Beyond that only the @ is
                 // looked for: "ab" is refused and "a@b" passes.
                 const QString value = text.trimmed();
                 if (m_requireEmail && value.isEmpty()) return QStringLiteral("Email requis");
                 if (!value.isEmpty() && !value.contains(u'@')) return QStringLiteral("Email invalide");
                 return std::nullopt;
             });
    addField(kPhone, QStringLiteral("Téléphone"), m_requirePhone, KeyboardType::phone, phone, [this](const QString& t) {
        return requiredIf(m_requirePhone, t, QStringLiteral("Téléphone requis"));
    });

    addSectionTitle(QStringLiteral("Identité"));
    // The last and first names are required whatever the profile held, unlike the fields whose
    // rule depends on a stored value; the middle name has no rule at all.
    addField(kLastName, QStringLiteral("Nom"), true, KeyboardType::name, textAt(person, "last_name"),
             [](const QString& t) { return requiredIf(true, t, QStringLiteral("Nom requis")); });
    addField(kMiddleName, QStringLiteral("Post-nom"), false, KeyboardType::name, textAt(person, "middle_name"),
             nullptr);
    addField(kFirstName, QStringLiteral("Prénom"), true, KeyboardType::name, textAt(person, "first_name"),
             [](const QString& t) { return requiredIf(true, t, QStringLiteral("Prénom requis")); });

    // The gender: a drop-down with the same caption and error line as the text fields.
    auto* genderBox = new QWidget(m_form);
    auto* genderLayout = new QVBoxLayout(genderBox);
    genderLayout->setContentsMargins(0, 0, 0, 0);
    genderLayout->setSpacing(0);
    m_genderCaption = new QLabel(m_requireGender ? QStringLiteral("Sexe *") : QStringLiteral("Sexe"), genderBox);
    m_genderCaption->setObjectName(QStringLiteral("fieldLabel"));
    m_genderCaption->setProperty("role", "titleSmall");
    m_gender = new QComboBox(genderBox);
    m_gender->setObjectName(QStringLiteral("genderCombo"));
    // The empty entry carries an empty string as its data. The validator treats that as blank, and
    // requestNow() leaves the gender out of the request.
    m_gender->addItem(QString(), QString());
    m_gender->addItem(QStringLiteral("Masculin"), QStringLiteral("male"));
    m_gender->addItem(QStringLiteral("Féminin"), QStringLiteral("female"));
    m_gender->addItem(QStringLiteral("Autre"), QStringLiteral("other"));
    if (knownGender) m_gender->setCurrentIndex(m_gender->findData(storedGender));
    m_gender->setAccessibleName(m_genderCaption->text());
    m_genderCaption->setBuddy(m_gender);
    m_genderError = makeFieldErrorLabel(genderBox);
    m_genderError->setObjectName(QStringLiteral("genderError"));
    m_genderErrors = std::make_unique<FieldErrorSlot>(m_gender, m_genderError, m_genderCaption);
    m_genderErrors->setValidator([this](const QString& value) {
        return requiredIf(m_requireGender, value, QStringLiteral("Sexe requis"));
    });
    genderLayout->addWidget(m_genderCaption);
    genderLayout->addSpacing(8);
    genderLayout->addWidget(m_gender);
    genderLayout->addSpacing(4);
    genderLayout->addWidget(m_genderError);
    form->addWidget(genderBox);
    // activated is emitted for the user's choice and not for the setCurrentIndex() above, so
    // filling the form does not count as an edit. The server's message is dropped first, as it
    // spoke of the previous value.
    connect(m_gender, &QComboBox::activated, this, [this] {
        const QString value = m_gender->currentData().toString();
        m_serverErrors.remove(kGender);
        m_genderErrors->userEdited(value);
        m_genderErrors->validate(value);
    });

    addSectionTitle(QStringLiteral("Naissance"));
    CustomTextField* date =
        addField(kDateOfBirth, QStringLiteral("Date de naissance"), m_requireDateOfBirth, KeyboardType::text,
                 dateOfBirth, [this](const QString& t) {
                     return requiredIf(m_requireDateOfBirth, t, QStringLiteral("Date de naissance requise"));
                 });
    // The date is chosen, not typed: read-only blocks the keyboard, and the event filter opens the
    // picker on a click. This keeps new dates in the one format that pickDate() writes.
    date->lineEdit()->setReadOnly(true);
    date->lineEdit()->installEventFilter(this);
    addField(kPlaceOfBirth, QStringLiteral("Lieu de naissance"), m_requirePlaceOfBirth, KeyboardType::name,
             placeOfBirth, [this](const QString& t) {
                 return requiredIf(m_requirePlaceOfBirth, t, QStringLiteral("Lieu de naissance requis"));
             });

    addSectionTitle(QStringLiteral("Adresse"));
    addField(kNumber, QStringLiteral("Numéro"), m_requireNumber, KeyboardType::text, number,
             [this](const QString& t) { return requiredIf(m_requireNumber, t, QStringLiteral("Numéro requis")); });
    addField(kAvenue, QStringLiteral("Avenue"), m_requireAvenue, KeyboardType::name, avenue,
             [this](const QString& t) { return requiredIf(m_requireAvenue, t, QStringLiteral("Avenue requise")); });
    addField(kCommune, QStringLiteral("Commune"), m_requireCommune, KeyboardType::name, commune,
             [this](const QString& t) { return requiredIf(m_requireCommune, t, QStringLiteral("Commune requise")); });
    form->addStretch();
    // What a save compares with: the profile as the sheet was filled.
    m_loadedBody = AuthRemoteDataSource::profileBody(requestNow());
}

// Defined here because destroying the unique_ptr in m_genderErrors needs the complete
// FieldErrorSlot type.
EditProfileSheet::~EditProfileSheet() = default;

void EditProfileSheet::addSectionTitle(const QString& title) {
    auto* label = new QLabel(title, m_form);
    label->setObjectName(QStringLiteral("sheetSectionTitle"));
    label->setProperty("role", "titleMedium");
    label->setStyleSheet(QStringLiteral("font-weight: 700;"));
    // Titles and fields go into the same layout, so the order of the calls in the constructor is
    // the order on screen.
    m_form->layout()->addWidget(label);
}

// Creates a text field, fills it and registers it under its key, where validation, server messages
// and requestNow() find it. The rule may be null for a field without checks, and the key must be
// one of the text field keys, as the object name is looked up by it.
CustomTextField* EditProfileSheet::addField(const QString& key, const QString& label, bool required,
                                            KeyboardType keyboard, const QString& initial,
                                            std::function<std::optional<QString>(const QString&)> rule) {
    CustomTextField::Options options;
    options.keyboardType = keyboard;
    options.validator = std::move(rule);
    if (key == kDateOfBirth) {
        options.suffixIcon = QStringLiteral("calendar_today");
        options.onSuffixIconPressed = [this] { pickDate(); };
    }
    // Checked on every change the user makes, as the form validates on interaction.
    options.onChanged = [this, key](const QString&) {
        // The field is looked up at the time of the change, since it does not exist yet when this
        // lambda is made. Until it is inserted into m_fields below, the lookup gives null and
        // nothing is checked.
        if (auto* field = m_fields.value(key)) field->validate();
    };
    // The " *" is more than decoration: isRequired() reads it back from the label, so the two have
    // to change together.
    auto* field = new CustomTextField(required ? label + QStringLiteral(" *") : label, std::move(options), m_form);
    static const QHash<QString, QString> names{
        {kEmail, QStringLiteral("emailField")},           {kPhone, QStringLiteral("phoneField")},
        {kLastName, QStringLiteral("lastNameField")},     {kMiddleName, QStringLiteral("middleNameField")},
        {kFirstName, QStringLiteral("firstNameField")},   {kDateOfBirth, QStringLiteral("dateOfBirthField")},
        {kPlaceOfBirth, QStringLiteral("placeOfBirthField")}, {kNumber, QStringLiteral("numberField")},
        {kAvenue, QStringLiteral("avenueField")},         {kCommune, QStringLiteral("communeField")}};
    field->setObjectName(names.value(key));
    field->setText(initial);
    // Once the field drops its server message, the stored copy goes too. Otherwise the next
    // showServerErrors() would put the old message back.
    connect(field, &CustomTextField::externalErrorCleared, this, [this, key] { m_serverErrors.remove(key); });
    m_fields.insert(key, field);
    m_form->layout()->addWidget(field);
    return field;
}

bool EditProfileSheet::isRequired(const QString& key) const {
    if (key == kGender) return m_requireGender;
    const CustomTextField* field = m_fields.value(key);
    // The answer comes from the label that addField() made: "Nom *" is required, "Post-nom" is
    // not. An unknown key counts as not required.
    return field && field->label().endsWith(QLatin1String(" *"));
}

QString EditProfileSheet::errorFor(const QString& key) const {
    if (key == kGender) return m_genderErrors->shownError();
    const CustomTextField* field = m_fields.value(key);
    // An unknown key gives an empty text, the same as a field without an error.
    return field ? field->errorText() : QString();
}

std::optional<QString> EditProfileSheet::fieldKeyForServerName(const QString& name) {
    // Email and phone must be the whole name or its last part: "user.email" matches, while a name
    // that merely contains the word does not.
    if (name == kEmail || name.endsWith(QLatin1String(".email"))) return kEmail;
    if (name == kPhone || name.endsWith(QLatin1String(".phone"))) return kPhone;
    static constexpr std::pair<const char*, const StaticText*> rules[] = {
        {"last_name", &kLastName},
        {"first_name", &kFirstName},
        {"middle_name", &kMiddleName},
        {"gender", &kGender},
        {"place_of_birth", &kPlaceOfBirth},
        {"date_of_birth", &kDateOfBirth},
        {"commune", &kCommune},
        {"avenue", &kAvenue},
        {"number", &kNumber},
    };
    // The first fragment found anywhere in the name decides, so both "last_name" and
    // "person.last_name" lead to the last name field. A name that matches none has no field in
    // this form.
    for (const auto& [fragment, key] : rules) {
        if (name.contains(QLatin1String(fragment))) return *key;
    }
    return std::nullopt;
}

QDate EditProfileSheet::initialPickerDate(const QString& text, const QDate& today) {
    const QDate first(1920, 1, 1);
    QDate date = QDate::fromString(text.trimmed(), Qt::ISODate);
    // Blank or unreadable text opens the picker on 1 January twenty years back: in 2024 that is
    // 2004-01-01.
    if (!date.isValid()) date = QDate(today.year() - 20, 1, 1);
    // A stored date outside the picker's range opens it at the nearest end.
    return std::clamp(date, first, today);
}

void EditProfileSheet::showServerErrors() {
    // Every field is set, those without a message to nothing, so what an earlier answer left
    // behind disappears.
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        const auto message = m_serverErrors.constFind(it.key());
        it.value()->setExternalError(message == m_serverErrors.cend() ? std::nullopt
                                                                      : std::optional<QString>(*message));
    }
    const auto gender = m_serverErrors.constFind(kGender);
    m_genderErrors->setExternalError(gender == m_serverErrors.cend() ? std::nullopt : std::optional<QString>(*gender));
}

bool EditProfileSheet::validateAll() {
    bool valid = true;
    for (const StaticText& key : {kEmail, kPhone, kLastName, kMiddleName, kFirstName, kDateOfBirth, kPlaceOfBirth,
                                  kNumber, kAvenue, kCommune}) {
        // validate() stands before the && so that it runs even after a failure. The other way
        // round, the first bad field would stop the check and the later ones would show no
        // message.
        valid = m_fields.value(key)->validate() && valid;
    }
    valid = m_genderErrors->validate(m_gender->currentData().toString()) && valid;
    return valid;
}

void EditProfileSheet::applyServerFieldErrors(const QMap<QString, QString>& errors) {
    QMap<QString, QString> mapped;
    for (auto it = errors.cbegin(); it != errors.cend(); ++it) {
        // When two server names lead to the same field, the one later in key order replaces the
        // other, as a field holds one message.
        if (const auto key = fieldKeyForServerName(it.key())) mapped.insert(*key, it.value());
    }
    // The new set replaces the old one as a whole instead of being merged into it.
    m_serverErrors = mapped;
    showServerErrors();
    validateAll();
}

// Switches the sheet between editing and saving. BusyGuard reads the same state through
// isSaving(), so every way out of save() that leaves the sheet alive has to switch it off, or the
// sheet could no longer be closed.
void EditProfileSheet::setSaving(bool saving) {
    m_saving = saving;
    m_cancel->setEnabled(!saving);
    m_save->setLabel(saving ? QString() : QStringLiteral("Enregistrer"));
    // The action is taken away during a save and set again afterwards, so the ring can turn on a
    // button that does nothing when pressed.
    m_save->setOnPressed(saving ? std::function<void()>() : [this] { save(); });
    // Centred anew at each switch, as the button may have changed size since: a ring 18 wide in a
    // button 120 wide starts at 51.
    m_spinner->move((m_save->width() - m_spinner->width()) / 2, (m_save->height() - m_spinner->height()) / 2);
    m_spinner->setVisible(saving);
}

UpdateProfileRequest EditProfileSheet::requestNow() const {
    // The pointer is used unchecked, so this may run only after the constructor has added all ten
    // text fields.
    const auto text = [this](const QString& key) { return m_fields.value(key)->text(); };
    UpdateProfileRequest request;
    request.userId = m_user.apiRouteId();
    request.email = given(text(kEmail));
    request.phone = given(text(kPhone));
    // The two names go as plain trimmed text because validation has made sure they are filled
    // before a save. The optional values pass through given(), so a blank one is absent instead of
    // empty.
    request.lastName = text(kLastName).trimmed();
    request.firstName = text(kFirstName).trimmed();
    request.middleName = given(text(kMiddleName));
    if (const QString gender = m_gender->currentData().toString(); !gender.isEmpty()) request.gender = gender;
    request.dateOfBirth = given(text(kDateOfBirth));
    request.placeOfBirth = given(text(kPlaceOfBirth));
    request.commune = given(text(kCommune));
    request.avenue = given(text(kAvenue));
    request.number = given(text(kNumber));
    return request;
}

// Gives a profile read from the server the same form as m_loadedBody, so that the two differ only
// where the profiles do. It builds real widgets and so belongs on the GUI thread.
JsonObject EditProfileSheet::bodyOf(const UserModel& user) {
    // A sheet of its own, filled as this one is: the body is the one it would send.
    const EditProfileSheet sheet(user);
    return AuthRemoteDataSource::profileBody(sheet.requestNow());
}

// Runs one save from checking to outcome. The sheet can be destroyed during any wait, so self is
// tested after each one before a member is touched.
QCoro::Task<> EditProfileSheet::save() {
    if (m_saving) co_return;
    QPointer<EditProfileSheet> self(this);
    // Messages from the previous attempt are cleared first, since they concern values that may
    // have been corrected.
    m_serverErrors.clear();
    showServerErrors();
    if (!validateAll()) co_return;
    setSaving(true);

    // Taken before the first wait, so whatever is typed while the save runs is not part of it.
    const UpdateProfileRequest request = requestNow();

    // The handlers only note what went wrong; the sheet is updated after the try block, in one
    // place for success and failure.
    std::optional<QString> failure;
    QMap<QString, QString> fieldErrors;
    try {
        AuthRemoteDataSource source{ApiClient()};
        // Only what the person changed goes, checked against the profile as the server holds it now.
        EditedRecord edit({{QStringLiteral("email"), QStringLiteral("Email")},
                           {QStringLiteral("phone"), QStringLiteral("Téléphone")},
                           {QStringLiteral("person.last_name"), QStringLiteral("Nom")},
                           {QStringLiteral("person.middle_name"), QStringLiteral("Post-nom")},
                           {QStringLiteral("person.first_name"), QStringLiteral("Prénom")},
                           {QStringLiteral("person.gender"), QStringLiteral("Sexe")}});
        // The body and the update time belong together: both describe the profile as this sheet
        // was given it.
        edit.load(m_loadedBody, m_user.updatedAt);
        // The lambda captures nothing on purpose. It is a coroutine, and captures live in the
        // lambda object rather than in the coroutine's frame, so they could be gone when it
        // resumes.
        const EditedRecord::Reread reread = []() -> QCoro::Task<EditedRecord::Snapshot> {
            AuthRemoteDataSource reader{ApiClient()};
            const UserModel now = co_await reader.getCurrentUser();
            co_return EditedRecord::snapshot(bodyOf(now), now.updatedAt);
        };
        const QString userId = request.userId;
        const QString url = ApiEndpoints::updateUserWithPersonForDegreeSchool(ApiId::normalize(userId));
        const JsonObject mine = AuthRemoteDataSource::profileBody(request);
        // The full body goes in, and what comes back is the body to send. The re-read is handed
        // over as a function for the check to use.
        const std::optional<JsonObject> body = co_await edit.check(this, url, mine, reread);
        if (!self) co_return;
        // Without a body there is no request to make: the sheet becomes editable again and stays
        // open, with no message from here.
        if (!body) {
            setSaving(false);
            co_return;
        }
        UserModel user = co_await source.updateCurrentUserProfile(userId, *body);
        if (!self) co_return;
        m_saved = std::move(user);
    } catch (const ApiException& e) {
        if (!self) co_return;
        fieldErrors = e.errors();
        failure = UserFacingError::message(e);
    } catch (const std::exception& e) {
        if (!self) co_return;
        failure = UserFacingError::message(e);
    }
    // Saving ends before the signal below, so BusyGuard no longer holds the sheet when the dialog
    // is accepted.
    setSaving(false);
    if (m_saved) {
        emit saved();
        co_return;
    }
    // Messages by field take precedence and appear at the fields; the general message is for
    // failures that name no field.
    if (!fieldErrors.isEmpty()) {
        applyServerFieldErrors(fieldErrors);
    } else if (failure) {
        SnackBar::show(this, *failure);
    }
}

QCoro::Task<> EditProfileSheet::pickDate() {
    // The calendar icon and a click in the field both lead here, so m_picking keeps a second
    // picker from opening over the first. No date can be picked during a save either.
    if (m_picking || m_saving) co_return;
    m_picking = true;
    QPointer<EditProfileSheet> self(this);
    CustomTextField* field = m_fields.value(kDateOfBirth);
    const QDate today = QDate::currentDate();
    const QDate initial = initialPickerDate(field->text(), today);
    const QString title = QStringLiteral("Date de naissance");
    const QDate first(1920, 1, 1);
    const std::optional<QDate> chosen = co_await DatePicker::pick(this, title, initial, first, today);
    if (!self) co_return;
    // Reset before the result is looked at, so that a cancelled picker can be opened again.
    m_picking = false;
    if (!chosen) co_return;
    // The same year-month-day form that initialPickerDate() reads back, for example 2004-01-31.
    field->setText(chosen->toString(QStringLiteral("yyyy-MM-dd")));
    // The server's message was about the old date, so it goes from both the stored set and the
    // field before the new value is checked.
    m_serverErrors.remove(kDateOfBirth);
    field->setExternalError(std::nullopt);
    field->validate();
}

bool EditProfileSheet::eventFilter(QObject* watched, QEvent* event) {
    const CustomTextField* date = m_fields.value(kDateOfBirth);
    // The filter sits on the date's line edit alone. The release is consumed, while the press
    // still reaches the line edit, and pickDate() runs on by itself without being awaited.
    if (event->type() == QEvent::MouseButtonRelease && date && watched == date->lineEdit()) {
        pickDate();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
