/*
 * Adds the identity, birth and address rows of an agent to a form that owns the widgets. Gender,
 * birth date, city and the folded state are kept here rather than in the widgets, and refresh()
 * copies them out. The toggle and the date choice only change that state and call the form's
 * callback, which is expected to lead back to refresh(). Both build methods must run before
 * refresh() or validate(), which use their widgets directly.
 */
#include "features/staff/presentation/widgets/agent_person_fields.h"

#include "features/auth/presentation/widgets/address_form_fields.h"
#include "features/staff/presentation/widgets/agent_address_fields.h"
#include "features/staff/presentation/widgets/agent_field_errors.h"

#include "core/theme/app_icons.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/date_picker.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The error helper is held by reference and the owner by pointer, so both must outlive this
// object's use.
AgentPersonFields::AgentPersonFields(QWidget* owner, AgentFieldErrors& errors, QString prefix, Look look,
                                     std::function<void()> changed)
    : m_owner(owner),
      m_errors(errors),
      m_prefix(std::move(prefix)),
      m_look(std::move(look)),
      m_changed(std::move(changed)) {}

// Prefix "edit" turns "lastNameField" into "editLastNameField"; an empty prefix leaves the name
// unchanged.
QString AgentPersonFields::name(const QString& base) const {
    if (m_prefix.isEmpty()) return base;
    return m_prefix + base.left(1).toUpper() + base.mid(1);
}

void AgentPersonFields::buildIdentity(QVBoxLayout* column, const QString& genderPlaceholder) {
    column->addWidget(m_look.title(QStringLiteral("Renseignements sur l'agent"), m_owner));
    m_lastName = m_errors.lineEdit(m_owner, name(QStringLiteral("lastNameField")), QStringLiteral("Kabasele"));
    m_middleName = m_errors.lineEdit(m_owner, name(QStringLiteral("middleNameField")), QStringLiteral("Mukendi"));
    m_firstName = m_errors.lineEdit(m_owner, name(QStringLiteral("firstNameField")), QStringLiteral("Jean"));
    m_genderCombo = new QComboBox(m_owner);
    m_genderCombo->setObjectName(name(QStringLiteral("genderCombo")));
    m_genderCombo->setPlaceholderText(genderPlaceholder);
    m_genderCombo->addItem(QStringLiteral("Masculin"), QStringLiteral("male"));
    m_genderCombo->addItem(QStringLiteral("Féminin"), QStringLiteral("female"));
    m_genderCombo->addItem(QStringLiteral("Autre"), QStringLiteral("other"));
    // Starts with nothing chosen, in step with a gender that has not been set.
    m_genderCombo->setCurrentIndex(-1);
    // activated fires only on a choice by the user, so the setCurrentIndex() in refresh() never
    // writes back into m_gender.
    QObject::connect(m_genderCombo, &QComboBox::activated, m_owner,
                     [this] { m_gender = m_genderCombo->currentData().toString(); });
    column->addWidget(m_look.row(QStringLiteral("1. NOM *"), m_lastName));
    column->addWidget(m_look.row(QStringLiteral("2. POST-NOM"), m_middleName));
    column->addWidget(m_look.row(QStringLiteral("3. PRÉNOM *"), m_firstName));
    column->addWidget(m_look.row(QStringLiteral("4. GENRE"), m_genderCombo));
}

void AgentPersonFields::buildCoordinates(QVBoxLayout* column) {
    m_coordinatesToggle = new QPushButton(m_owner);
    m_coordinatesToggle->setObjectName(name(QStringLiteral("coordinatesToggle")));
    m_coordinatesToggle->setFlat(true);
    // Only the flag flips here; the block, the button text and its icon follow when the callback
    // redraws.
    QObject::connect(m_coordinatesToggle, &QPushButton::clicked, m_owner, [this] {
        m_coordinatesShown = !m_coordinatesShown;
        m_changed();
    });
    column->addWidget(m_coordinatesToggle, 0, Qt::AlignLeft);
    m_coordinatesBlock = new QWidget(m_owner);
    m_coordinatesBlock->setObjectName(name(QStringLiteral("coordinatesBlock")));
    auto* coordinates = new QVBoxLayout(m_coordinatesBlock);
    coordinates->setContentsMargins(0, 0, 0, 0);
    coordinates->addWidget(m_look.title(QStringLiteral("Informations de naissance"), m_coordinatesBlock));
    m_birthPlace = m_errors.lineEdit(m_owner, name(QStringLiteral("birthPlaceField")), QStringLiteral("Kinshasa"));
    coordinates->addWidget(m_look.row(QStringLiteral("5. LIEU DE NAISSANCE"), m_birthPlace));
    m_birthDateButton = new QPushButton(m_coordinatesBlock);
    m_birthDateButton->setObjectName(name(QStringLiteral("birthDateButton")));
    m_birthDateButton->setFlat(true);
    // The date choice is a coroutine, so the click handler returns while the picker is still open.
    QObject::connect(m_birthDateButton, &QPushButton::clicked, m_owner,
                     [this] { QCoro::connect(selectBirthDate(), m_owner, [] {}); });
    coordinates->addWidget(m_look.row(QStringLiteral("6. DATE DE NAISSANCE"), m_birthDateButton));
    coordinates->addWidget(m_look.title(QStringLiteral("Coordonnées et Localisation"), m_coordinatesBlock));
    m_addressHolder = new QVBoxLayout;
    m_addressHolder->setContentsMargins(0, 0, 0, 0);
    coordinates->addLayout(m_addressHolder);
    // Needs m_coordinatesBlock and m_addressHolder to exist already: the first becomes the form's
    // parent, the second takes it into the layout.
    buildAddress(ResponsiveHelper::isMobile(m_owner));
    column->addWidget(m_coordinatesBlock);
}

// Rebuilds only when the window crosses the phone width, and returns true just then; an ordinary
// resize costs one comparison.
bool AgentPersonFields::followWidth() {
    if (ResponsiveHelper::isMobile(m_owner) == m_addressMobile) return false;
    buildAddress(!m_addressMobile);
    return true;
}

// The block has a labelled-row form for wide windows and a card form for phones; the new one
// keeps what was typed.
void AgentPersonFields::buildAddress(bool mobile) {
    m_addressMobile = mobile;
    // The chosen city and the city list are passed in from here, so they carry over to each new
    // form.
    m_address = AgentAddressFields::rebuild(m_address, mobile, m_cityId, m_cities,
                                            name(QStringLiteral("addressFields")), m_coordinatesBlock);
    // A rebuild can happen between two refresh() calls, so the last disabled state is applied
    // again to the new widget.
    m_address->setDisabled(m_addressDisabled);
    // Each rebuild yields a form that needs its own connection; without it a city chosen after a
    // resize would not reach m_cityId. An empty id is stored as no city.
    QObject::connect(m_address, &AddressFormFields::cityChanged, m_owner, [this](const QString& id) {
        m_cityId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    });
    m_addressHolder->addWidget(m_address);
}

AddressFormFields* AgentPersonFields::address() const { return m_address; }

void AgentPersonFields::setCities(const QList<CityModel>& cities) {
    // Kept as well as passed on, since the next rebuild needs the list again.
    m_cities = cities;
    if (m_address) m_address->setCities(cities);
}

// Last name and first name are required, and blanks alone count as missing; the middle name is
// free.
bool AgentPersonFields::validate() {
    bool ok = true;
    auto required = [&](QLineEdit* field, const QString& message) {
        const bool missing = field->text().trimmed().isEmpty();
        m_errors.set(field, missing ? std::optional<QString>(message) : std::nullopt);
        if (missing) ok = false;
    };
    required(m_lastName, QStringLiteral("Le nom est requis"));
    required(m_firstName, QStringLiteral("Le prénom est requis"));
    // The address is checked only while its block is unfolded, where the user can see and correct
    // it.
    if (m_coordinatesShown && !m_address->validate()) ok = false;
    return ok;
}

void AgentPersonFields::refresh(const View& view) {
    for (QWidget* w : std::initializer_list<QWidget*>{m_lastName, m_middleName, m_firstName, m_genderCombo,
                                                      m_birthPlace, m_birthDateButton, m_coordinatesToggle})
        w->setEnabled(!view.busy);
    // Remembered for buildAddress(), which may create another form before the next refresh.
    m_addressDisabled = view.addressDisabled;
    if (m_address) m_address->setDisabled(m_addressDisabled);
    // A gender that is not among the three items makes findData() return -1: the combo shows no
    // choice, but m_gender keeps the value.
    m_genderCombo->setCurrentIndex(m_gender ? m_genderCombo->findData(*m_gender) : -1);
    m_coordinatesToggle->setVisible(!view.hidden);
    m_coordinatesToggle->setText(m_coordinatesShown ? QStringLiteral("Masquer les coordonnées")
                                                    : QStringLiteral("Afficher les coordonnées"));
    m_coordinatesToggle->setIcon(
        AppIcons::icon(m_coordinatesShown ? QStringLiteral("expand_less") : QStringLiteral("expand_more")));
    // Hiding the block through the view does not reset m_coordinatesShown, so it comes back folded
    // or unfolded as the user left it.
    m_coordinatesBlock->setVisible(m_coordinatesShown && !view.hidden);
    m_birthDateButton->setText(m_birthDate ? m_birthDate->toString(QStringLiteral("dd/MM/yyyy")) : view.noBirthDate);
}

QCoro::Task<> AgentPersonFields::selectBirthDate() {
    // The fields live as long as their sheet: a closed sheet ends the choice here.
    QPointer<QWidget> owner = m_owner;
    const QDate today = QDate::currentDate();
    // A date already chosen is where the picker opens; otherwise it starts 6570 days before today.
    const QDate initial = m_birthDate.value_or(today.addDays(-6570));
    const QDate first(1900, 1, 1);
    const QString title = QStringLiteral("Date de naissance");
    const std::optional<QDate> picked = co_await DatePicker::pick(owner, title, initial, first, today);
    // The owner is tested first because the sheet may have been closed during the wait, and this
    // object's members must not be read then. A cancelled choice or the same date ends here too,
    // without a redraw.
    if (!owner || !picked || picked == m_birthDate) co_return;
    m_birthDate = picked;
    m_changed();
}
