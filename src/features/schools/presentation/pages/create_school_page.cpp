/*
 * Builds the form that creates a school and sends it to the server. The constructor lays out the
 * fields and starts loadCities, which fills the address block or shows an error with a retry.
 * Submitting validates the fields, requires a chosen city and a logged-in user, then sends one
 * request. On success the new school is selected in the background and the page closes with true;
 * on failure the form stays as typed, with a message and marks on the fields the server refused.
 * Both loading and saving suspend, so they watch through a QPointer whether the page still exists
 * before touching its members.
 */
#include "features/schools/presentation/pages/create_school_page.h"

#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/auth/presentation/state/auth_bloc.h"
#include "features/auth/presentation/widgets/address_form_fields.h"
#include "features/schools/presentation/flow/home_school_flow_handler.h"
#include "features/schools/presentation/state/school_cubit.h"
#include "features/schools/presentation/widgets/school_page_parts.h"

#include "core/navigation/navigator.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/network/user_facing_error.h"
#include "core/state/scope.h"
#include "core/storage/token_storage.h"
#include "core/theme/app_theme.h"
#include "core/utils/log.h"
#include "core/utils/validators.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/widget_tones.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Optional text fields go through here, so a field holding just blanks is sent as not given: "   "
// gives none, " 12 B " gives "12 B".
std::optional<QString> blankToNone(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// A coordinate typed by hand: blank is "not given"; anything else must be a number, else the
// creation fails before any request.
std::optional<double> parseCoordinate(const QString& text, const QString& what) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    // An ApiException, so createSchool's catch shows it the same way as a refusal from the server.
    if (!ok) throw ApiException(what + QStringLiteral(" invalide : « ") + trimmed + QStringLiteral(" »"));
    return value;
}

// Both arguments are taken by value because the caller doesn't wait: the coroutine may outlive the
// page that started it. By then the school already exists on the server, so a failed selection is
// logged and not reported as a failed creation. With no cubit in scope it does nothing.
QCoro::Task<> selectQuietly(QPointer<SchoolCubit> cubit, SchoolModel school) {
    if (!cubit) co_return;
    try {
        co_await cubit->selectSchool(std::move(school));
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("[CreateSchoolPage] sélection de l'école échouée: ") + QString::fromUtf8(e.what()));
    }
}

}  // namespace

CreateSchoolPage::CreateSchoolPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("createSchoolPage"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(new PageAppBar(QStringLiteral("Créer une école"), true, this));
    auto* frame = new ResponsiveColumn({std::nullopt, 600, 700}, {24, 32, 48}, false, this);
    page->addWidget(frame, 1);
    QVBoxLayout* column = frame->column();
    column->setSpacing(16);
    QWidget* host = frame->columnWidget();

    auto* heading = SchoolPageParts::label(QStringLiteral("Informations de l'école"), QStringLiteral("titleLarge"), host);
    heading->setStyleSheet(QStringLiteral("font-weight: 700;"));
    column->addWidget(heading);
    column->addWidget(SchoolPageParts::mutedLabel(QStringLiteral("Remplissez les informations pour créer votre école"),
                                                  QStringLiteral("bodyMedium"), host));

    m_name = new CustomTextField(QStringLiteral("Nom de l'école"),
                                 {.hint = QStringLiteral("École Supérieure de Technologie"),
                                  .validator = [](const QString& text) -> std::optional<QString> {
                                      if (text.trimmed().isEmpty()) return QStringLiteral("Le nom de l'école est requis");
                                      // Counted after trimming, so " ab " is refused and "abc"
                                      // passes.
                                      if (text.trimmed().size() <= 2)
                                          return QStringLiteral("Le nom de l'école doit contenir au moins 3 caractères");
                                      return std::nullopt;
                                  },
                                  .prefixIcon = QStringLiteral("school_outlined")},
                                 host);
    m_name->setObjectName(QStringLiteral("schoolNameField"));
    m_email = new CustomTextField(QStringLiteral("Email de l'école (optionnel)"),
                                  {.hint = QStringLiteral("contact@ecole.cd"),
                                   .validator = [](const QString& text) -> std::optional<QString> {
                                       // The field is optional: blank passes, and the format is
                                       // checked once something is typed.
                                       if (text.trimmed().isEmpty()) return std::nullopt;
                                       return Validators::email(text);
                                   },
                                   .keyboardType = KeyboardType::emailAddress,
                                   .prefixIcon = QStringLiteral("email_outlined")},
                                  host);
    m_email->setObjectName(QStringLiteral("schoolEmailField"));
    m_phone = new CustomTextField(QStringLiteral("Téléphone (optionnel)"),
                                  {.hint = QStringLiteral("+243 812 345 678"),
                                   .validator = [](const QString& text) -> std::optional<QString> {
                                       const QString trimmed = text.trimmed();
                                       // Spaces and the plus sign count as characters, so "+243
                                       // 812" passes with exactly 8.
                                       if (trimmed.isEmpty() || trimmed.size() >= 8) return std::nullopt;
                                       return QStringLiteral("Le numéro de téléphone doit contenir au moins 8 caractères");
                                   },
                                   .keyboardType = KeyboardType::phone,
                                   .prefixIcon = QStringLiteral("phone_outlined")},
                                  host);
    m_phone->setObjectName(QStringLiteral("schoolPhoneField"));
    column->addWidget(m_name);
    column->addWidget(m_email);
    column->addWidget(m_phone);

    auto* addressBlock = new QWidget(host);
    auto* addressColumn = new QVBoxLayout(addressBlock);
    addressColumn->setContentsMargins(0, 8, 0, 0);
    addressColumn->setSpacing(12);
    auto* addressHeading =
        SchoolPageParts::label(QStringLiteral("Adresse de l'école"), QStringLiteral("titleMedium"), addressBlock);
    addressHeading->setStyleSheet(QStringLiteral("font-weight: 700;"));
    addressColumn->addWidget(addressHeading);

    auto* spinner = new LoadingIndicator(addressBlock);
    spinner->setObjectName(QStringLiteral("createSchoolCitiesLoading"));
    m_citiesLoading = spinner;
    addressColumn->addWidget(spinner, 0, Qt::AlignHCenter);

    // The text starts empty because refreshCities writes it through m_citiesErrorLabel, which this
    // call fills in. The retry runs the same loadCities as the first load.
    m_citiesError = SchoolPageParts::errorWithRetry(QString(), QStringLiteral("createSchoolCitiesRetryButton"),
                                                    [this] { loadCities(); }, addressBlock, &m_citiesErrorLabel);
    m_citiesError->setObjectName(QStringLiteral("createSchoolCitiesError"));
    addressColumn->addWidget(m_citiesError);

    m_address = new AddressFormFields({.layout = AddressFormFields::Layout::card}, addressBlock);
    m_address->setObjectName(QStringLiteral("schoolAddressFields"));
    // The page keeps the choice, and createSchool reads it from m_selectedCity. An empty string
    // from the widget means no city, so it becomes none and the submit check catches it. The value
    // is then handed back to the widget to keep both in step.
    connect(m_address, &AddressFormFields::cityChanged, this, [this](const QString& city) {
        m_selectedCity = city.isEmpty() ? std::nullopt : std::optional<QString>(city);
        m_address->setSelectedCity(m_selectedCity);
    });
    addressColumn->addWidget(m_address);
    column->addWidget(addressBlock);

    auto* actions = new QWidget(host);
    auto* actionsColumn = new QVBoxLayout(actions);
    actionsColumn->setContentsMargins(0, 8, 0, 0);
    m_submit = new CustomButton(QStringLiteral("Créer l'école"), [this] { createSchool(); }, ButtonVariant::filled, {},
                                CustomButton::kFullWidth, 56);
    m_submit->setObjectName(QStringLiteral("createSchoolSubmitButton"));
    actionsColumn->addWidget(m_submit);
    auto* saving = new LoadingIndicator(actions);
    saving->setObjectName(QStringLiteral("createSchoolSavingIndicator"));
    m_savingIndicator = saving;
    m_savingIndicator->hide();
    actionsColumn->addWidget(saving, 0, Qt::AlignHCenter);
    column->addWidget(actions);
    column->addStretch(1);

    // One after the other, from the first field to the button.
    const QList<QWidget*> staged = {m_name, m_email, m_phone, addressBlock, actions};
    // The last argument grows by 75 for each entry: 300, 375, 450, 525, 600. The address block and
    // the actions each fade in as a whole, whatever they currently show inside.
    for (int i = 0; i < staged.size(); ++i) SchoolPageParts::fadeIn(staged.at(i), 400, 300 + 75 * i);

    // Needs the spinner, the error view with its label and the address fields, so it comes after
    // they are all built.
    refreshCities();
    loadCities();
}

// Shows exactly one of three views: the spinner while loading, else the error if there is one,
// else the address fields. Change the flag or the error text first, then call this.
void CreateSchoolPage::refreshCities() {
    m_citiesLoading->setVisible(m_loadingCities);
    m_citiesError->setVisible(!m_loadingCities && m_citiesErrorText.has_value());
    m_citiesErrorLabel->setText(QStringLiteral("Erreur: ") + m_citiesErrorText.value_or(QString()));
    m_address->setVisible(!m_loadingCities && !m_citiesErrorText);
}

QCoro::Task<> CreateSchoolPage::loadCities() {
    QPointer<CreateSchoolPage> self(this);
    m_loadingCities = true;
    // Clears the previous failure, so a retry that succeeds doesn't end on the old message.
    m_citiesErrorText.reset();
    refreshCities();
    try {
        AuthRemoteDataSource source{ApiClient()};
        const QList<CityModel> cities = co_await source.getCities();
        // The page may have been closed during the request; its members must not be touched then.
        if (!self) co_return;
        m_address->setCities(cities);
    } catch (const std::exception& e) {
        if (!self) co_return;
        m_citiesErrorText = UserFacingError::message(e);
    }
    // Reached after success and failure alike; the error text decides which view replaces the
    // spinner.
    m_loadingCities = false;
    refreshCities();
}

// Locks the form while a request runs and swaps the button for the spinner. createSchool calls it
// with true before its first suspension, and with false once it ends if the page is still there.
void CreateSchoolPage::setSaving(bool saving) {
    m_saving = saving;
    m_name->setFieldEnabled(!saving);
    m_email->setFieldEnabled(!saving);
    m_phone->setFieldEnabled(!saving);
    m_address->setDisabled(saving);
    m_submit->setVisible(!saving);
    m_savingIndicator->setVisible(saving);
}

QCoro::Task<> CreateSchoolPage::createSchool() {
    // m_saving is set before the first co_await, so a second submit during the request ends here
    // and doesn't create the school twice.
    if (m_saving) co_return;
    QPointer<CreateSchoolPage> self(this);
    // Every check shows its answer, so all of them run before stopping.
    bool valid = m_name->validate();
    // validate() stands left of && on purpose: the other way round, a failed name would skip the
    // remaining checks and their messages.
    valid = m_email->validate() && valid;
    valid = m_phone->validate() && valid;
    valid = m_address->validate() && valid;
    if (!m_selectedCity) SnackBar::error(this, QStringLiteral("Veuillez sélectionner une ville"));
    // Leaves before setSaving, so there is no locked state to undo.
    if (!valid || !m_selectedCity) co_return;

    setSaving(true);
    try {
        // The errors thrown from here on land in the catch below, which shows them and lets the
        // form be used again.
        const AuthBloc* auth = Scope::of<AuthBloc>(this);
        if (!auth || !std::holds_alternative<AuthAuthenticated>(auth->state()))
            throw ApiException(QStringLiteral("Utilisateur non authentifié"));
        const std::optional<QString> token = co_await TokenStorage::getToken();
        if (!self) co_return;
        if (!token || token->isEmpty())
            throw ApiException(
                QStringLiteral("Token d'authentification non disponible. Veuillez vous reconnecter."));
        ApiClient client;
        client.setAuthToken(*token);
        AuthRemoteDataSource source(client);
        CreateSchoolRequest request;
        request.name = m_name->text().trimmed();
        request.email = blankToNone(m_email->text());
        request.phone = blankToNone(m_phone->text());
        // Relies on the city check made before saving began; the address block is disabled from
        // then on, so the choice shouldn't change during the wait for the token.
        request.cityId = *m_selectedCity;
        request.commune = m_address->commune().trimmed();
        request.avenue = m_address->avenue().trimmed();
        request.number = blankToNone(m_address->number());
        // A bad coordinate throws here, before the request is sent. They are read in order, so
        // with both latitude and altitude wrong the message names the latitude.
        request.latitude = parseCoordinate(m_address->latitude(), QStringLiteral("Latitude"));
        request.longitude = parseCoordinate(m_address->longitude(), QStringLiteral("Longitude"));
        request.altitude = parseCoordinate(m_address->altitude(), QStringLiteral("Altitude"));
        SchoolModel created = co_await source.createSchool(std::move(request));
        if (!self) co_return;
        // Not awaited, so the page closes without waiting for the selection. The cubit is looked
        // up while the page is still in place, and the school is passed as a copy.
        selectQuietly(Scope::of<SchoolCubit>(this), created);
        HomeSchoolFlowHandler::refresh();
        // The true is the route's result, telling the opener that a school was created. Without a
        // navigator the page stays open and the last line unlocks it.
        if (Navigator* navigator = Navigator::of(this)) navigator->popRoute(this, true);
    } catch (const std::exception& e) {
        if (!self) co_return;
        SnackBar::error(this, UserFacingError::message(e));
        // A refused form also marks the fields the server named.
        if (const auto* api = dynamic_cast<const ApiException*>(&e); api && !api->errors().isEmpty()) {
            const QMap<QString, QString>& errors = api->errors();
            if (errors.contains(QStringLiteral("name"))) m_name->setExternalError(errors.value(QStringLiteral("name")));
            if (errors.contains(QStringLiteral("email")))
                m_email->setExternalError(errors.value(QStringLiteral("email")));
            if (errors.contains(QStringLiteral("phone")))
                m_phone->setExternalError(errors.value(QStringLiteral("phone")));
            // Gets the whole map, since the address keys aren't picked out here.
            m_address->setFieldErrors(errors);
        }
    }
    // Runs after success too, where closing may already have destroyed the page, hence the check.
    if (self) setSaving(false);
}
