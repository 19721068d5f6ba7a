/*
 * Everything the wizard shows is derived from three members, the step number, the busy flag and
 * the server's field messages, and refresh() pushes them into the forms and buttons after a
 * change. The constructor builds all widgets first, then subscribes to AuthBloc and starts two
 * background loads that fill the city and regime choices. Moving forward goes through
 * validateStep() and goToStep(); the last step gathers the three forms into one SignUpData event.
 * The answer comes back through onAuthStateChanged(), which either leaves the page or feeds the
 * messages into the same refresh().
 */
#include "features/auth/presentation/pages/sign_up_page.h"

#include <QLineEdit>  // before phone_number_input_controller.h, which needs it whole

#include "core/navigation/navigator.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_client.h"
#include "core/network/user_facing_error.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/animations.h"
#include "core/utils/phone_number_input_controller.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/copyright_text.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/widget_tones.h"
#include "features/academic/data/datasources/regimes_remote_datasource.h"
#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/auth/presentation/pages/account_routes.h"
#include "features/auth/presentation/pages/registration_email_verification_page.h"
#include "features/auth/presentation/pages/school_registration_pending_page.h"
#include "features/auth/presentation/state/auth_bloc.h"
#include "features/auth/presentation/widgets/account_app_bar.h"
#include "features/auth/presentation/widgets/address_form_fields.h"
#include "features/auth/presentation/widgets/school_form_fields.h"
#include "features/auth/presentation/widgets/sign_up_footer.h"
#include "features/auth/presentation/widgets/sign_up_form_fields.h"
#include "features/auth/presentation/widgets/sign_up_header.h"
#include "features/auth/presentation/widgets/sign_up_step_indicator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>

#include <cmath>

namespace {

// Minimum height of the step area, indexed by step number. goToStep() reads it without a bounds
// check, so it needs one entry for each page added to m_stepArea.
constexpr int kStepHeights[] = {560, 500, 480};
constexpr int kSlideMs = 300;

// The old step slides out while the new one slides in, drawn from two pictures over the step area.
class StepSlide : public QWidget {
public:
    // Lives on its own once created: it is a child of the step area, starts at once and deletes
    // itself when the animation ends. If the area is destroyed first, ownership removes the
    // overlay and its animation too.
    StepSlide(QWidget* over, QPixmap from, QPixmap to, bool forward)
        : QWidget(over), m_from(std::move(from)), m_to(std::move(to)), m_forward(forward) {
        setObjectName(QStringLiteral("signUpStepSlide"));
        // The real step underneath is already the new one, so clicks go through the pictures to
        // it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(over->rect());
        auto* animation = new QVariantAnimation(this);
        animation->setDuration(kSlideMs);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        animation->setEasingCurve(QEasingCurve::InOutCubic);
        connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_progress = v.toDouble();
            update();
        });
        connect(animation, &QVariantAnimation::finished, this, &QObject::deleteLater);
        // A child added to a parent that is already visible stays hidden until shown, and raise()
        // puts it above the stacked pages.
        show();
        raise();
        animation->start();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Covers the live step below, which would otherwise show through wherever the pictures
        // don't paint.
        p.fillRect(rect(), palette().window());
        const int w = width();
        // With a width of 600 and progress 0.25, shift is 150. Going forward, the old picture is
        // drawn at -150 and the new one at 450; going back, they are at 150 and -450. The two
        // edges always touch, and at progress 1 the new picture sits at 0.
        const int shift = int(std::lround(m_progress * w));
        const int direction = m_forward ? 1 : -1;
        p.drawPixmap(-direction * shift, 0, m_from);
        p.drawPixmap(direction * (w - shift), 0, m_to);
    }

private:
    QPixmap m_from, m_to;
    bool m_forward;
    double m_progress = 0;
};

// Turns an optional field into "not given" rather than an empty string: "  " gives none, " 12 "
// gives "12".
std::optional<QString> trimmedOrNone(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

// A decimal number as typed ("12,5" is none); blank, unreadable or not finite gives none.
std::optional<double> decimalOrNone(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

QLabel* stepText(const QString& text, const char* role, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setProperty("role", role);
    label->setWordWrap(true);
    return label;
}

}  // namespace

// The phone controller is created in the initialiser list because buildStepper() hands it by
// reference to the school form. The order of the body matters as well: applyDeviceType() uses the
// column and header, and refresh() dereferences the forms, buttons and footer without null checks.
SignUpPage::SignUpPage(QWidget* parent)
    : QWidget(parent),
      m_auth(Scope::of<AuthBloc>(this)),
      m_schoolPhone(std::make_unique<PhoneNumberInputController>()) {
    setObjectName(QStringLiteral("signUpPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildAppBar(layout);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("signUpScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* holder = new QWidget;
    auto* centre = new QHBoxLayout(holder);
    centre->setContentsMargins(0, 0, 0, 0);
    m_column = new QWidget(holder);
    m_column->setObjectName(QStringLiteral("signUpColumn"));
    auto* column = new QVBoxLayout(m_column);
    column->setSpacing(24);
    m_header = new SignUpHeader(34, m_column);
    column->addWidget(m_header);
    column->addWidget(buildStepper());
    auto* copyright = new CopyrightText(m_column);
    copyright->setStyleSheet(QStringLiteral("QLabel { font-size: 13px; }"));
    column->addWidget(copyright);
    column->addStretch();
    centre->addStretch();
    // The column takes the width up to its maximum; only what is left goes to the two stretches,
    // half each. A 1000 wide area with a 700 column leaves 150 on either side.
    centre->addWidget(m_column, 100);
    centre->addStretch();
    m_scroll->setWidget(holder);
    layout->addWidget(m_scroll, 1);

    new ResponsiveWatcher(this, false, [this] { applyDeviceType(); });
    applyDeviceType();

    if (m_auth) connect(m_auth, &StateHolder::changed, this, &SignUpPage::onAuthStateChanged);
    // The signal reports later changes only, so the current state is read once here; a page opened
    // during a running request starts out busy.
    m_busy = m_auth && std::holds_alternative<AuthLoading>(m_auth->state());
    refresh();
    // Both loads are coroutines that run up to their first co_await right here. loadCities()
    // therefore already calls refreshAddressStep() inside the constructor and needs the address
    // widgets to exist.
    loadCities();
    loadRegimes();
}

// Defined here and not in the header, where PhoneNumberInputController is only declared:
// unique_ptr needs the whole type to delete it.
SignUpPage::~SignUpPage() = default;

void SignUpPage::buildAppBar(QVBoxLayout* layout) {
    const auto [bar, barLayout] = AccountAppBar::addTo(layout, this, {8, 8, 8, 8});
    auto* back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("signUpBackButton"));
    back->setIcon(AppIcons::icon(QStringLiteral("arrow_back"), AppTheme::current().appBarForeground));
    back->setIconSize({24, 24});
    back->setToolTip(QStringLiteral("Retour"));
    back->setAccessibleName(QStringLiteral("Retour"));
    connect(back, &QToolButton::clicked, this, &SignUpPage::close);
    barLayout->addWidget(back);
    barLayout->addStretch();
}

// Wraps a form in a titled page. The form may come without a parent, as it is given to the page
// here; the page itself is returned without one and is adopted by the stacked widget.
QWidget* SignUpPage::buildStep(const QString& title, const QString& subtitle, QWidget* form, const char* name) {
    auto* step = new QWidget;
    step->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(step);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(stepText(title, "headlineSmall", step));
    QLabel* line = stepText(subtitle, "bodyMedium", step);
    line->setProperty("tone", "secondary");
    layout->addWidget(line);
    layout->addSpacing(16);
    form->setParent(step);
    layout->addWidget(form);
    // Keeps the form at the top when the area's minimum height exceeds what the form needs.
    layout->addStretch();
    return step;
}

// Builds the spinner, the error block and the fields together in one page; refreshAddressStep()
// then lets just one of them show.
QWidget* SignUpPage::buildAddressStep() {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    m_citiesLoadingIndicator = new LoadingIndicator(content);
    m_citiesLoadingIndicator->setObjectName(QStringLiteral("citiesLoading"));
    layout->addWidget(m_citiesLoadingIndicator, 0, Qt::AlignHCenter);

    m_citiesErrorBlock = new QWidget(content);
    m_citiesErrorBlock->setObjectName(QStringLiteral("citiesErrorBlock"));
    auto* errorLayout = new QVBoxLayout(m_citiesErrorBlock);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    errorLayout->setSpacing(12);
    m_citiesErrorLabel = new QLabel(m_citiesErrorBlock);
    m_citiesErrorLabel->setObjectName(QStringLiteral("citiesError"));
    // The text comes from a caught exception; with the default format, a QLabel would render
    // anything resembling markup as rich text.
    m_citiesErrorLabel->setTextFormat(Qt::PlainText);
    m_citiesErrorLabel->setProperty("tone", "error");
    m_citiesErrorLabel->setWordWrap(true);
    m_citiesErrorLabel->setAlignment(Qt::AlignCenter);
    auto* retry = new CustomButton(
        QStringLiteral("Réessayer"), [this] { loadCities(); }, ButtonVariant::filled, QStringLiteral("refresh"),
        std::nullopt, 48, m_citiesErrorBlock);
    retry->setObjectName(QStringLiteral("citiesRetryButton"));
    errorLayout->addWidget(m_citiesErrorLabel);
    errorLayout->addWidget(retry, 0, Qt::AlignHCenter);
    layout->addWidget(m_citiesErrorBlock);

    m_addressFields = new AddressFormFields({.layout = AddressFormFields::Layout::card}, content);
    connect(m_addressFields, &AddressFormFields::fieldEdited, this, &SignUpPage::onFieldEdited);
    connect(m_addressFields, &AddressFormFields::cityChanged, this, [this](const QString& cityId) {
        // The page keeps the choice that completeSignUp() sends. An empty id means no city, so it
        // is stored as none, and the result is handed back to the form to keep both in agreement.
        m_selectedCity = cityId.isEmpty() ? std::nullopt : std::optional<QString>(cityId);
        m_addressFields->setSelectedCity(m_selectedCity);
    });
    layout->addWidget(m_addressFields);
    return buildStep(QStringLiteral("Adresse de l'école"), QStringLiteral("Indiquez l'adresse de votre établissement"),
                     content, "signUpAddressStep");
}

QWidget* SignUpPage::buildStepper() {
    auto* stepper = new QWidget;
    stepper->setObjectName(QStringLiteral("signUpStepper"));
    auto* layout = new QVBoxLayout(stepper);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);
    m_indicator = new SignUpStepIndicator(stepper);
    layout->addWidget(m_indicator);

    m_userFields = new SignUpFormFields;
    connect(m_userFields, &SignUpFormFields::fieldEdited, this, &SignUpPage::onFieldEdited);
    m_schoolFields = new SchoolFormFields(*m_schoolPhone);
    connect(m_schoolFields, &SchoolFormFields::fieldEdited, this, &SignUpPage::onFieldEdited);

    m_stepArea = new QStackedWidget(stepper);
    m_stepArea->setObjectName(QStringLiteral("signUpStepArea"));
    // The order of these three additions defines the step numbers: page 0 is the account, 1 the
    // school, 2 the address. validateStep(), stepForApiField() and goToStep() rely on it.
    m_stepArea->addWidget(buildStep(QStringLiteral("Informations administrateur"),
                                    QStringLiteral("Créez votre compte administrateur (email et mot de passe)"),
                                    m_userFields, "signUpUserStep"));
    m_stepArea->addWidget(buildStep(QStringLiteral("Informations de l'école"),
                                    QStringLiteral("Remplissez les informations de votre établissement"),
                                    m_schoolFields, "signUpSchoolStep"));
    m_stepArea->addWidget(buildAddressStep());
    // A stacked widget is as tall as its tallest page, hidden ones included. Ignoring pages 1 and
    // 2 lets the first step set the height; goToStep() moves this exemption along.
    for (int i = 1; i < m_stepArea->count(); ++i)
        m_stepArea->widget(i)->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    m_stepArea->setMinimumHeight(kStepHeights[0]);
    layout->addWidget(m_stepArea);

    m_navigation = new QWidget(stepper);
    m_navigation->setObjectName(QStringLiteral("signUpNavigation"));
    auto* buttons = new QHBoxLayout(m_navigation);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(16);
    m_previous = new CustomButton(
        QStringLiteral("Précédent"), [this] { previousStep(); }, ButtonVariant::outlined, {}, CustomButton::kFullWidth,
        56, m_navigation);
    m_previous->setObjectName(QStringLiteral("signUpPreviousButton"));
    // The step is read at click time, so this one button moves forward on steps 0 and 1 and
    // submits on step 2, matching the label set in refresh().
    m_next = new CustomButton(
        QStringLiteral("Suivant"), [this] { m_currentStep == 2 ? completeSignUp() : nextStep(); },
        ButtonVariant::filled, {}, CustomButton::kFullWidth, 56, m_navigation);
    m_next->setObjectName(QStringLiteral("signUpNextButton"));
    buttons->addWidget(m_previous, 1);
    buttons->addWidget(m_next, 1);
    layout->addWidget(m_navigation);
    m_loading = new LoadingIndicator(stepper);
    m_loading->setObjectName(QStringLiteral("signUpLoading"));
    layout->addWidget(m_loading, 0, Qt::AlignHCenter);

    m_footer = new SignUpFooter([this] { close(); }, stepper);
    layout->addWidget(m_footer);
    return stepper;
}

void SignUpPage::applyDeviceType() {
    // Mobile: the whole width, 24 around; tablet and desktop: a centred box of 600 or 700.
    const DeviceType type = ResponsiveHelper::getDeviceType(this);
    // The padding lies inside the maximum width: a desktop column of 700 with 48 on each side
    // leaves 604 for the form, a tablet one of 600 with 32 leaves 536.
    const int padding = type == DeviceType::mobile ? 24 : type == DeviceType::tablet ? 32 : 48;
    const int maxWidth = type == DeviceType::mobile ? QWIDGETSIZE_MAX : type == DeviceType::tablet ? 600 : 700;
    m_column->layout()->setContentsMargins(padding, padding, padding, padding);
    m_column->setMaximumWidth(maxWidth);
    m_header->setTitleSize(type == DeviceType::mobile ? 34 : 38);
}

// "email" gives 0, "school_email" gives 1, and address fields reach 2 by being in neither list. A
// field added to one of the first two forms must be listed here too, or its error would open the
// address step.
int SignUpPage::stepForApiField(const QString& apiField) {
    static const QStringList user{QStringLiteral("name"), QStringLiteral("email"), QStringLiteral("password"),
                                  QStringLiteral("password_confirmation")};
    static const QStringList school{QStringLiteral("school_name"), QStringLiteral("school_email"),
                                    QStringLiteral("phone"), QStringLiteral("school_phone"),
                                    QStringLiteral("regime_uuid")};
    if (user.contains(apiField)) return 0;
    if (school.contains(apiField)) return 1;
    return 2;
}

void SignUpPage::onAuthStateChanged() {
    if (!m_auth) return;
    const AuthState& state = m_auth->state();
    const bool busy = std::holds_alternative<AuthLoading>(state);
    // Done before the error is handled, so the forms are enabled again by the time messages are
    // put under their fields. Comparing first avoids a refresh for states that don't change the
    // busy flag.
    if (busy != m_busy) {
        m_busy = busy;
        refresh();
    }
    if (const auto* error = std::get_if<AuthError>(&state)) {
        QString message = error->message;
        message.remove(QStringLiteral("Exception: "));
        if (!error->fieldErrors.isEmpty()) applyServerValidationErrors(error->fieldErrors);
        SnackBar::error(this, message);
    } else if (const auto* verify = std::get_if<AuthEmailVerificationRequired>(&state)) {
        AccountRoutes::replaceRoute(this, new RegistrationEmailVerificationPage(verify->user));
    } else if (const auto* pending = std::get_if<AuthSchoolRegistrationPending>(&state)) {
        AccountRoutes::replaceRoute(this, new SchoolRegistrationPendingPage(pending->user, pending->status));
    } else if (std::holds_alternative<AuthAuthenticated>(state)) {
        AccountRoutes::replaceRouteByHome(this);
    }
}

void SignUpPage::applyServerValidationErrors(const QMap<QString, QString>& errors) {
    // Starts at the last step and takes the minimum: errors on "school_email" and "email" bring it
    // to 1, then to 0, so the account step opens.
    int target = 2;
    for (auto it = errors.keyBegin(); it != errors.keyEnd(); ++it) target = std::min(target, stepForApiField(*it));
    // Stored before goToStep(), whose refresh() passes the messages to the forms. The refresh()
    // below is still needed, since goToStep() is skipped when the target step is already shown.
    m_fieldErrors = errors;
    if (target != m_currentStep) goToStep(target, false);
    refresh();
    // The visible step shows its messages once laid out again; the others when they are shown.
    QTimer::singleShot(0, this, [this] { QTimer::singleShot(0, this, [this] { validateStep(m_currentStep); }); });
}

// Editing a field that has a server message drops that message alone. Editing another one rechecks
// the step while messages remain; with none left, the page validates nothing until the user
// presses the button.
void SignUpPage::onFieldEdited(const QString& apiField) {
    if (m_fieldErrors.contains(apiField)) {
        clearFieldError(apiField);
    } else if (!m_fieldErrors.isEmpty()) {
        validateStep(m_currentStep);  // the forms check themselves on every change while messages stand
    }
}

void SignUpPage::clearFieldError(const QString& apiField) {
    if (m_fieldErrors.remove(apiField) > 0) refresh();
}

// Can be called at any time after construction, as it only copies the page's state into the
// widgets. Code that changes the step, the busy flag or the messages must call it afterwards.
void SignUpPage::refresh() {
    m_userFields->setFieldErrors(m_fieldErrors);
    m_schoolFields->setFieldErrors(m_fieldErrors);
    m_addressFields->setFieldErrors(m_fieldErrors);
    m_userFields->setBusy(m_busy);
    m_schoolFields->setBusy(m_busy);
    m_addressFields->setDisabled(m_busy);

    m_indicator->setCurrentStep(m_currentStep);
    // The spinner takes the place of the buttons during a request, so neither can be pressed to
    // send a second one.
    m_navigation->setVisible(!m_busy);
    m_loading->setVisible(m_busy);
    m_previous->setVisible(m_currentStep > 0);
    const bool last = m_currentStep == 2;
    m_next->setLabel(last ? QStringLiteral("S'inscrire") : QStringLiteral("Suivant"));
    m_footer->setVisible(m_currentStep == 0);
    refreshAddressStep();
    if (!m_fieldErrors.isEmpty()) validateStep(m_currentStep);
}

void SignUpPage::refreshAddressStep() {
    // Loading wins over an earlier error, so the spinner, the error block and the fields exclude
    // one another.
    const bool error = !m_citiesLoading && m_citiesError.has_value();
    m_citiesLoadingIndicator->setVisible(m_citiesLoading);
    m_citiesErrorBlock->setVisible(error);
    if (error) m_citiesErrorLabel->setText(QStringLiteral("Erreur: ") + *m_citiesError);
    m_addressFields->setVisible(!m_citiesLoading && !error);
}

bool SignUpPage::validateStep(int step) {
    switch (step) {
        case 0:
            return m_userFields->validate();
        case 1:
            return m_schoolFields->validate();
        default:
            // The address form is hidden while cities load or after they failed, and hidden fields
            // count as valid here. completeSignUp() then still refuses to send without a city.
            return !m_addressFields->isVisible() || m_addressFields->validate();
    }
}

// The step must be 0, 1 or 2. Callers ensure it: nextStep() stops at 2, previousStep() at 0, and
// stepForApiField() returns nothing else.
void SignUpPage::goToStep(int step, bool animate) {
    if (step == m_currentStep) return;
    const bool slide = animate && Animations::duration(kSlideMs) > 0 && m_stepArea->isVisible();
    // The old picture and the direction must both be taken before m_currentStep and the visible
    // page change.
    const QPixmap from = slide ? m_stepArea->grab() : QPixmap();
    const bool forward = step > m_currentStep;
    m_currentStep = step;
    // Only the shown step counts for the area's height, which starts at the step's own.
    for (int i = 0; i < m_stepArea->count(); ++i)
        m_stepArea->widget(i)->setSizePolicy(QSizePolicy::Preferred,
                                             i == step ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    m_stepArea->setMinimumHeight(kStepHeights[step]);
    m_stepArea->setCurrentIndex(step);
    refresh();
    // The new picture is grabbed after refresh(), so it shows the final labels and messages, and
    // before the overlay exists, so the overlay isn't in it.
    if (slide) new StepSlide(m_stepArea, from, m_stepArea->grab(), forward);
}

void SignUpPage::nextStep() {
    // On the last step this returns before validating; there, completeSignUp() takes over. Going
    // back, by contrast, requires no valid form.
    if (m_currentStep >= 2 || !validateStep(m_currentStep)) return;
    goToStep(m_currentStep + 1, true);
}

void SignUpPage::previousStep() {
    if (m_currentStep > 0) goToStep(m_currentStep - 1, true);
}

void SignUpPage::completeSignUp() {
    // Only the address is checked again; nextStep() checks the other two steps as the user passes
    // them.
    if (!validateStep(2)) return;
    if (!m_selectedCity || m_selectedCity->isEmpty()) {
        SnackBar::error(this, QStringLiteral("Veuillez sélectionner une ville"));
        return;
    }
    if (!m_auth) return;
    SignUpData data;
    data.name = m_userFields->name().trimmed();
    data.email = m_userFields->email().trimmed();
    // Not trimmed, unlike the fields around it: spaces can be part of a password.
    data.password = m_userFields->password();
    data.schoolName = m_schoolFields->schoolName().trimmed();
    data.schoolEmail = trimmedOrNone(m_schoolFields->schoolEmail());
    // Without a local number the phone stays unset.
    if (m_schoolPhone->hasLocalNumber()) data.phone = m_schoolPhone->fullNumber();
    data.address.cityId = *m_selectedCity;
    data.address.commune = m_addressFields->commune().trimmed();
    data.address.avenue = m_addressFields->avenue().trimmed();
    data.address.number = trimmedOrNone(m_addressFields->number());
    // Coordinates that can't be read are left out and don't stop the registration here: " -4.32 "
    // is sent as -4.32, "abc" as none.
    data.address.latitude = decimalOrNone(m_addressFields->latitude());
    data.address.longitude = decimalOrNone(m_addressFields->longitude());
    data.address.altitude = decimalOrNone(m_addressFields->altitude());
    data.regimeUuid = m_schoolFields->selectedRegime();
    // Nothing is returned here; the outcome arrives as state changes in onAuthStateChanged().
    m_auth->add(SignUpWithEmailEvent{std::move(data)});
}

// Hides QWidget::close(): it pops the page's route from the navigator and does nothing when there
// is none.
void SignUpPage::close() {
    if (Navigator* navigator = Navigator::of(this)) navigator->popRoute(AccountRoutes::routeOf(this));
}

// Runs at start and again from the retry button. Each call takes a new number, and only the latest
// may touch the page: if call 1 answers after call 2 has started, 1 differs from m_citiesRequest
// and its result is dropped, leaving the spinner to call 2.
QCoro::Task<> SignUpPage::loadCities() {
    QPointer<SignUpPage> self(this);
    const int request = ++m_citiesRequest;
    m_citiesLoading = true;
    m_citiesError.reset();
    refreshAddressStep();
    try {
        AuthRemoteDataSource source{ApiClient()};
        // Held in a local first, because the page may have been destroyed during the wait and its
        // members can't be written before the check below. That check tests self first for the
        // same reason: m_citiesRequest is a member too.
        QList<CityModel> cities = co_await source.getCities();
        if (!self || request != m_citiesRequest) co_return;
        m_cities = std::move(cities);
        m_addressFields->setCities(m_cities);
    } catch (const std::exception& e) {
        // A failure can also arrive late, so it needs the same check before the error is stored.
        if (!self || request != m_citiesRequest) co_return;
        m_citiesError = UserFacingError::message(e);
    }
    // Reached after success and failure alike; refreshAddressStep() then picks the fields or the
    // error block by whether m_citiesError is set.
    m_citiesLoading = false;
    refreshAddressStep();
}

// Started once, by the constructor, so it needs no request number, only the check that the page
// still exists. The handler touches no member and can do without even that.
QCoro::Task<> SignUpPage::loadRegimes() {
    QPointer<SignUpPage> self(this);
    try {
        RegimesRemoteDataSource source{ApiClient()};
        QList<RegimeModel> regimes = co_await source.getActiveRegimes();
        if (!self) co_return;
        m_regimes = std::move(regimes);
        m_schoolFields->setRegimes(m_regimes);
    } catch (const std::exception&) {
        // Without regimes the choice is simply not offered.
    }
}
