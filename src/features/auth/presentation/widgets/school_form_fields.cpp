/*
 * Collects the optional and required data of a school and ties each input to the server's name for
 * it. An edit emits fieldEdited() with that name, and setFieldErrors() looks messages up under the
 * same names, so the two sets must stay equal. The regime list and the chosen regime are stored
 * here, and the drop-down is rebuilt from them whenever either is set from outside. A choice by
 * the user goes the other way: it updates the stored value first, then the signals go out.
 */
#include "features/auth/presentation/widgets/school_form_fields.h"

#include "core/theme/app_theme.h"
#include "core/utils/phone_number_utils.h"
#include "core/utils/validators.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/form_field_support.h"
#include "core/widgets/phone_number_field.h"
#include "core/widgets/widget_tones.h"
#include "features/auth/presentation/widgets/entrance_animation.h"
#include "features/auth/presentation/widgets/server_field_errors.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using ServerFieldErrors::messageOf;

SchoolFormFields::SchoolFormFields(PhoneNumberInputController& phone, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("schoolFormFields"));

    CustomTextField::Options name;
    name.hint = QStringLiteral("Complexe scolaire La Lumière");
    name.prefixIcon = QStringLiteral("school_outlined");
    name.validator = [](const QString& text) {
        return Validators::name(text, QStringLiteral("Le nom de l'école"), 3);
    };
    name.onChanged = [this](const QString&) { emit fieldEdited(QStringLiteral("school_name")); };
    m_name = new CustomTextField(QStringLiteral("Nom de l'école"), std::move(name), this);
    m_name->setObjectName(QStringLiteral("schoolNameField"));

    CustomTextField::Options email;
    email.hint = QStringLiteral("contact@ecole.cd");
    email.keyboardType = KeyboardType::emailAddress;
    email.prefixIcon = QStringLiteral("email_outlined");
    // Optional: checked only when something is typed.
    email.validator = [](const QString& text) -> std::optional<QString> {
        // Blanks alone count as nothing typed, so they pass as an omitted address.
        if (text.trimmed().isEmpty()) return std::nullopt;
        return Validators::email(text);
    };
    email.onChanged = [this](const QString&) { emit fieldEdited(QStringLiteral("school_email")); };
    m_email = new CustomTextField(QStringLiteral("Email de l'école (optionnel)"), std::move(email), this);
    m_email->setObjectName(QStringLiteral("schoolEmailField"));

    m_phoneCaption = new QLabel(QStringLiteral("Téléphone de l'école (optionnel)"), this);
    m_phoneCaption->setObjectName(QStringLiteral("schoolPhoneCaption"));
    m_phoneCaption->setProperty("role", "titleSmall");
    PhoneNumberField::Options phoneOptions;
    phoneOptions.hint = QStringLiteral("812345678");
    // Editing the phone removes the messages of both of its names.
    phoneOptions.onChanged = [this](const QString&) {
        emit fieldEdited(QStringLiteral("phone"));
        emit fieldEdited(QStringLiteral("school_phone"));
    };
    m_phone = new PhoneNumberField(
        phone,
        [](const QString& digits) -> std::optional<QString> {
            // Emptiness is judged on what PhoneNumberUtils::digits() keeps, so an entry without
            // digits counts as omitted and passes.
            if (PhoneNumberUtils::digits(digits).isEmpty()) return std::nullopt;
            return PhoneNumberUtils::validateLocalNumber(digits);
        },
        std::move(phoneOptions), this);
    m_phone->setObjectName(QStringLiteral("schoolPhoneField"));
    m_phoneCaption->setBuddy(m_phone->lineEdit());
    // Caption and input move into a block of their own, so that they enter as one animated item
    // and stand 8 apart, while the form keeps 16 between its items.
    auto* phoneBlock = new QWidget(this);
    auto* phoneLayout = new QVBoxLayout(phoneBlock);
    phoneLayout->setContentsMargins(0, 0, 0, 0);
    phoneLayout->setSpacing(8);
    m_phoneCaption->setParent(phoneBlock);
    m_phone->setParent(phoneBlock);
    phoneLayout->addWidget(m_phoneCaption);
    phoneLayout->addWidget(m_phone);

    m_regimeBlock = new QWidget(this);
    m_regimeBlock->setObjectName(QStringLiteral("regimeBlock"));
    auto* regimeLayout = new QVBoxLayout(m_regimeBlock);
    regimeLayout->setContentsMargins(0, 0, 0, 0);
    // Zero because the gaps differ and are added by hand: 8 under the caption, 4 above the error
    // message.
    regimeLayout->setSpacing(0);
    m_regimeCaption = new QLabel(QStringLiteral("Régime (optionnel)"), m_regimeBlock);
    m_regimeCaption->setObjectName(QStringLiteral("regimeCaption"));
    m_regimeCaption->setProperty("role", "titleSmall");
    m_regime = new QComboBox(m_regimeBlock);
    m_regime->setObjectName(QStringLiteral("regimeDropdown"));
    m_regime->setAccessibleName(QStringLiteral("Régime (optionnel)"));
    // The width follows the minimum length set below instead of the longest title, so a long
    // regime name cannot widen the form.
    m_regime->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_regime->setMinimumContentsLength(8);
    m_regimeCaption->setBuddy(m_regime);
    m_regimeError = makeFieldErrorLabel(m_regimeBlock);
    // Built after the drop-down, the message label and the caption because it works on all three.
    // As a member it is also destroyed before them, since child widgets go only in the QWidget
    // destructor.
    m_regimeErrors = std::make_unique<FieldErrorSlot>(m_regime, m_regimeError, m_regimeCaption);
    regimeLayout->addWidget(m_regimeCaption);
    regimeLayout->addSpacing(8);
    regimeLayout->addWidget(m_regime);
    regimeLayout->addSpacing(4);
    regimeLayout->addWidget(m_regimeError);
    // activated comes only from a choice by the user, not from clear() or setCurrentIndex(), so
    // rebuildRegimes() emits nothing.
    connect(m_regime, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_regime->itemData(index);
        // The first entry, "no regime", was added without data, so its value is invalid and
        // becomes nullopt. The selection is stored before the signals, so a listener that asks
        // selectedRegime() gets the new one.
        m_selectedRegime = value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
        m_regimeErrors->userEdited(QString());
        emit fieldEdited(QStringLiteral("regime_uuid"));
        emit regimeChanged(m_selectedRegime);
    });
    // Stays hidden until setRegimes() brings a list that is not empty.
    m_regimeBlock->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    // Each block starts 100 after the one above it: 300, 400, 500 and 600 from top to bottom.
    int delay = 300;
    for (QWidget* w : {static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_email), phoneBlock, m_regimeBlock}) {
        layout->addWidget(w);
        EntranceAnimation::play(w, 500, delay, EntranceAnimation::kFromBelow);
        delay += 100;
    }
    applyTheme();
}

// Defined here because the unique_ptr needs the full FieldErrorSlot type to delete it, and the
// header only declares that class.
SchoolFormFields::~SchoolFormFields() = default;

QString SchoolFormFields::schoolName() const { return m_name->text(); }
QString SchoolFormFields::schoolEmail() const { return m_email->text(); }

// May come before or after setSelectedRegime(): each stores its part and rebuilds from both.
void SchoolFormFields::setRegimes(QList<RegimeModel> regimes) {
    m_regimes = std::move(regimes);
    rebuildRegimes();
}

// An id that is not in the list is kept while the drop-down shows "no regime". If the list arrives
// later and holds the id, the rebuild selects it.
void SchoolFormFields::setSelectedRegime(const std::optional<QString>& routeId) {
    m_selectedRegime = routeId;
    rebuildRegimes();
}

// Refills the drop-down from the two stored values without changing either of them.
void SchoolFormFields::rebuildRegimes() {
    m_regimeBlock->setVisible(!m_regimes.isEmpty());
    m_regime->clear();
    m_regime->addItem(kNoRegime);
    int current = 0;
    for (const RegimeModel& regime : std::as_const(m_regimes)) {
        m_regime->addItem(regime.title, regime.routeId());
        // The entry just added is the last one, so its index is the count less one. With regimes
        // A, B and C and B selected, the count is 3 after adding B, which gives index 2, as "no
        // regime" holds index 0. An empty selection matches nothing and leaves 0.
        if (m_selectedRegime == regime.routeId()) current = m_regime->count() - 1;
    }
    m_regime->setCurrentIndex(current);
}

// Every call writes to all four inputs, not only to those named in the map, so the map must hold
// the complete current set of messages.
void SchoolFormFields::setFieldErrors(const QMap<QString, QString>& errors) {
    m_name->setExternalError(messageOf(errors, "school_name"));
    m_email->setExternalError(messageOf(errors, "school_email"));
    // "phone" wins over "school_phone" when the server sent both.
    std::optional<QString> phone = messageOf(errors, "phone");
    if (!phone) phone = messageOf(errors, "school_phone");
    m_phone->setExternalError(phone);
    // Set after the phone's message and before applyTheme(), which reads both to colour the
    // caption.
    m_phoneServerError = phone.has_value();
    m_regimeErrors->setExternalError(messageOf(errors, "regime_uuid"));
    applyTheme();
}

void SchoolFormFields::setBusy(bool busy) {
    m_name->setFieldEnabled(!busy);
    m_email->setFieldEnabled(!busy);
    m_phone->setFieldEnabled(!busy);
    m_regime->setEnabled(!busy);
}

bool SchoolFormFields::validate() {
    bool ok = m_name->validate();
    // The call stands before "&& ok" so that it runs even when an earlier field has failed. With
    // the order reversed, an invalid name would keep the other fields from showing their messages.
    ok = m_email->validate() && ok;
    ok = m_phone->validate() && ok;
    ok = m_regimeErrors->validate(QString()) && ok;
    return ok;
}

void SchoolFormFields::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyTheme();
}

// The colour is written into the sheet as text, so a palette change has to build it again. An
// empty sheet removes the override and gives the caption back its role's colour.
void SchoolFormFields::applyTheme() {
    // The phone's caption takes the error colour while a server message stands on the phone.
    const QString sheet = m_phoneServerError && m_phone->externalError()
                              ? QStringLiteral("QLabel { color: %1; }").arg(WidgetTones::css(AppTheme::current().error))
                              : QString();
    // Compared first because setting a sheet, even the same one, makes Qt restyle the label.
    if (m_phoneCaption->styleSheet() != sheet) m_phoneCaption->setStyleSheet(sheet);
}
