/*
 * Builds the page that takes the six-digit code and runs its two requests, confirming the code and
 * sending a new one, as coroutines that may outlive the page. Each request has its own busy flag,
 * which blocks a second run and which refresh() passes to the ring on its button. A confirmed code
 * does not navigate by itself: it puts an event on the AuthBloc, and onAuthStateChanged() moves on
 * when the resulting state arrives. That handler acts only while m_followSession is set, so a page
 * inside the first screen leaves the move to that screen.
 */
#include "features/auth/presentation/pages/registration_email_verification_page.h"

#include "core/navigation/navigator.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_client.h"
#include "core/network/user_facing_error.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/busy_button_ring.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/custom_text_field.h"
#include "features/auth/presentation/pages/account_routes.h"
#include "features/auth/presentation/pages/school_registration_pending_page.h"
#include "features/auth/presentation/state/auth_bloc.h"
#include "features/auth/presentation/state/user_cubit.h"
#include "features/auth/presentation/widgets/account_app_bar.h"
#include "features/auth/presentation/widgets/code_refusal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

// The bloc is looked up once through the scope and held in a QPointer, so it can be null from the
// start or become null later. Each use tests it first; without a bloc the two requests still run,
// but the session is not touched.
RegistrationEmailVerificationPage::RegistrationEmailVerificationPage(UserModel user, QWidget* parent)
    : QWidget(parent), m_user(std::move(user)), m_authSource(ApiClient()), m_bloc(Scope::of<AuthBloc>(this)) {
    setObjectName(QStringLiteral("registrationEmailVerificationPage"));
    const AppTheme& theme = AppTheme::current();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const auto [bar, barLayout] = AccountAppBar::addTo(layout, this, {16, 8, 8, 8});
    auto* title = new QLabel(QStringLiteral("Vérifier votre e-mail"), bar);
    title->setObjectName(QStringLiteral("appBarTitle"));
    auto* signOut = new QToolButton(bar);
    signOut->setObjectName(QStringLiteral("verificationSignOutButton"));
    signOut->setIcon(AppIcons::icon(QStringLiteral("logout"), theme.appBarForeground));
    signOut->setIconSize({24, 24});
    signOut->setToolTip(QStringLiteral("Se déconnecter"));
    signOut->setAccessibleName(QStringLiteral("Se déconnecter"));
    connect(signOut, &QToolButton::clicked, this, &RegistrationEmailVerificationPage::signOut);
    barLayout->addWidget(title, 1);
    barLayout->addWidget(signOut);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent because setWidget() below hands it to the scroll area, which then
    // owns and deletes it.
    auto* holder = new QWidget;
    auto* centre = new QHBoxLayout(holder);
    centre->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget(holder);
    column->setObjectName(QStringLiteral("verificationColumn"));
    column->setMaximumWidth(480);
    auto* content = new QVBoxLayout(column);
    content->setContentsMargins(24, 24, 24, 24);
    content->setSpacing(16);

    auto* icon = new QLabel(column);
    icon->setObjectName(QStringLiteral("verificationIcon"));
    icon->setPixmap(AppIcons::pixmap(QStringLiteral("mark_email_read"), 56, theme.primary));
    icon->setAlignment(Qt::AlignCenter);
    auto* heading = new QLabel(QStringLiteral("Confirmez votre adresse e-mail"), column);
    heading->setObjectName(QStringLiteral("verificationTitle"));
    heading->setProperty("role", "headlineMedium");
    heading->setStyleSheet(QStringLiteral("QLabel { font-weight: 700; }"));
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    auto* explanation =
        new QLabel(QStringLiteral("Un code à 6 chiffres a été envoyé à ") + emailLabel(m_user.email) +
                       QStringLiteral(".\nCela prouve que votre e-mail est réel. Ensuite, un administrateur validera "
                                      "votre école."),
                   column);
    explanation->setObjectName(QStringLiteral("verificationExplanation"));
    explanation->setProperty("role", "bodyMedium");
    explanation->setProperty("tone", "secondary");
    explanation->setAlignment(Qt::AlignCenter);
    explanation->setWordWrap(true);

    CustomTextField::Options code;
    code.hint = QStringLiteral("••••••");
    code.prefixIcon = QStringLiteral("pin");
    code.keyboardType = KeyboardType::number;
    // The filters keep the field to digits and to at most six of them, but a shorter entry is
    // still possible, so confirm() checks the length itself.
    code.inputFormatters = {InputFilters::digitsOnly(), InputFilters::lengthLimit(6)};
    code.numeric = NumericSpec::digitCode(6);
    m_code = new CustomTextField(QStringLiteral("Code reçu par e-mail"), std::move(code), column);
    m_code->setObjectName(QStringLiteral("verificationCodeField"));
    m_code->lineEdit()->setAlignment(Qt::AlignCenter);
    // font() gives a copy, so the spacing has no effect until the changed font is set back on the
    // line edit.
    QFont digits = m_code->lineEdit()->font();
    digits.setLetterSpacing(QFont::AbsoluteSpacing, 8);
    m_code->lineEdit()->setFont(digits);
    m_code->lineEdit()->setStyleSheet(QStringLiteral("QLineEdit { font-size: 24px; font-weight: 700; }"));
    // Enter in the field does the same as the button. The returned task is dropped on purpose of
    // the call: a QCoro task starts at once and runs to its end without being awaited.
    connect(m_code->lineEdit(), &QLineEdit::returnPressed, this, [this] { confirm(); });

    m_confirm = new CustomButton(
        QStringLiteral("Valider mon e-mail"), [this] { confirm(); }, ButtonVariant::filled, {},
        CustomButton::kFullWidth, 56, column);
    m_confirm->setObjectName(QStringLiteral("verifyEmailButton"));
    m_confirmRing = new BusyButtonRing(m_confirm, 22, 2.0);
    m_resend = new CustomButton(
        QStringLiteral("Renvoyer le code"), [this] { resend(); }, ButtonVariant::text, {}, CustomButton::kFullWidth, 48,
        column);
    m_resend->setObjectName(QStringLiteral("resendCodeButton"));
    m_resendRing = new BusyButtonRing(m_resend, 18, 2.0);

    content->addWidget(icon);
    content->addWidget(heading);
    content->addWidget(explanation);
    content->addSpacing(8);
    content->addWidget(m_code);
    content->addWidget(m_confirm);
    content->addWidget(m_resend);
    content->addStretch();
    centre->addStretch();
    // The column's stretch of 100 against 0 on both sides lets it take the width up to its maximum
    // of 480; the rest is shared by the side stretches. In a 1000 wide viewport that leaves 260 on
    // each side.
    centre->addWidget(column, 100);
    centre->addStretch();
    scroll->setWidget(holder);
    layout->addWidget(scroll, 1);

    if (m_bloc) connect(m_bloc, &StateHolder::changed, this, &RegistrationEmailVerificationPage::onAuthStateChanged);
}

RegistrationEmailVerificationPage::~RegistrationEmailVerificationPage() = default;

// Masks the local part for display: two characters, then three bullets whatever its real length. A
// local part of three characters is masked, one of two is shown whole. Text with no "@" or with
// several does not split into exactly two parts and comes back trimmed but unmasked.
QString RegistrationEmailVerificationPage::emailLabel(const std::optional<QString>& email) {
    const QString trimmed = email.value_or(QString()).trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("votre e-mail");
    const QStringList parts = trimmed.split(u'@');
    if (parts.size() != 2) return trimmed;
    if (parts[0].size() > 2) return parts[0].left(2) + QStringLiteral("•••@") + parts[1];
    return trimmed;
}

// Copies the two flags to the rings, so it has to follow each change of m_confirming or
// m_resending.
void RegistrationEmailVerificationPage::refresh() {
    m_confirmRing->setBusy(m_confirming);
    m_resendRing->setBusy(m_resending);
}

// Reached from both the button and Enter, which is why the guard against a second run stands here
// and not only on the button.
QCoro::Task<> RegistrationEmailVerificationPage::confirm() {
    if (m_confirming) co_return;
    const QString code = m_code->text().trimmed();
    if (code.size() != 6) {
        SnackBar::show(this, QStringLiteral("Entrez le code à 6 chiffres"));
        co_return;
    }
    // The page can be deleted during the wait below. After each resumption this pointer is tested
    // before a member is touched, in the catch block too.
    QPointer<RegistrationEmailVerificationPage> self(this);
    m_confirming = true;
    refresh();
    AuthRemoteDataSource source = m_authSource;  // the page may close before the answer
    try {
        co_await source.confirmRegistrationEmail(code);
        if (!self) co_return;
        SnackBar::show(this, QStringLiteral("E-mail vérifié. En attente de validation admin."));
        if (m_bloc) {
            if (AccountRoutes::shownByFirstScreen(this)) {
                m_bloc->add(CheckAuthStatusEvent{});
            } else {
                // A page of its own asks the server straight away, without the cached user's flash
                // of the home page, and moves on with the answer.
                m_followSession = true;
                // The flag above is raised before the event goes out, so that the state change it
                // causes finds onAuthStateChanged() already listening for it.
                m_bloc->add(RefreshRegistrationStatusEvent{});
            }
        }
    } catch (const std::exception& e) {
        if (!self) co_return;
        // The general message appears only when CodeRefusal::show() returns false. Its callback
        // can start resend() even while a confirmation is ending, since the two requests have
        // separate flags.
        if (!CodeRefusal::show(this, m_code, e, [this] { resend(); })) SnackBar::error(this, UserFacingError::message(e));
    }
    if (!self) co_return;
    // Success and failure both come through here, so the button is usable again after an error and
    // another code can be tried.
    m_confirming = false;
    refresh();
}

// Called by its button and by the callback given to CodeRefusal::show(), so the guard covers both
// ways in.
QCoro::Task<> RegistrationEmailVerificationPage::resend() {
    if (m_resending) co_return;
    QPointer<RegistrationEmailVerificationPage> self(this);
    m_resending = true;
    refresh();
    AuthRemoteDataSource source = m_authSource;  // the page may close before the answer
    try {
        co_await source.sendRegistrationEmailCode();
        if (!self) co_return;
        m_code->setExternalError(std::nullopt);  // what was said of the old code no longer holds
        SnackBar::show(this, QStringLiteral("Code renvoyé à ") + emailLabel(m_user.email));
    } catch (const std::exception& e) {
        if (!self) co_return;
        SnackBar::error(this, UserFacingError::message(e));
    }
    if (!self) co_return;
    m_resending = false;
    refresh();
}

void RegistrationEmailVerificationPage::signOut() {
    if (!m_bloc) return;
    // Decided before the event is sent: on a route of its own the page must react to the
    // signed-out state, while inside the first screen it stays passive.
    m_followSession = !AccountRoutes::shownByFirstScreen(this);
    m_bloc->add(SignOutEvent{});
}

// Waits for a state that settles where the user goes. A state matched by no branch leaves the flag
// set, so the page goes on following until a later one decides; each branch that matches clears it
// first, so one request leads to one move at most.
void RegistrationEmailVerificationPage::onAuthStateChanged() {
    if (!m_followSession || !m_bloc) return;
    const AuthState& state = m_bloc->state();
    if (const auto* pending = std::get_if<AuthSchoolRegistrationPending>(&state)) {
        m_followSession = false;
        AccountRoutes::replaceRoute(this, new SchoolRegistrationPendingPage(pending->user, pending->status));
    } else if (const auto* signedIn = std::get_if<AuthAuthenticated>(&state)) {
        m_followSession = false;
        // The user holder is updated before the route is replaced, so the home page opens with the
        // signed-in user already in place.
        if (auto* users = Scope::of<UserCubit>(this)) users->updateUser(signedIn->user);
        AccountRoutes::replaceRouteByHome(this);
    } else if (std::holds_alternative<AuthUnauthenticated>(state)) {
        m_followSession = false;
        AccountRoutes::showSignIn(this);
    } else if (std::holds_alternative<AuthEmailVerificationRequired>(state) ||
               std::holds_alternative<AuthError>(state)) {
        m_followSession = false;  // still to verify: the page stays for another code
    }
}
