/*
 * Builds the e-mail and password form and turns the states of an AuthBloc into field errors, a
 * snack bar, a notice or a change of page. signInWithPassword() clears old messages, validates,
 * raises m_awaitingOwnSignIn and adds an event; onAuthStateChanged() receives the result and uses
 * that flag to tell this form's attempt from one started on another page. The states that move the
 * user on go through leaveFor(), which acts only while this page still has its route. refresh()
 * derives the controls from the bloc's state and the local mode, and runs when either changes.
 */
#include "features/auth/presentation/pages/sign_in_page.h"

#include "core/navigation/navigator.h"
#include "core/navigation/page_factory.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_base_url_service.h"
#include "core/state/scope.h"
#include "core/utils/log.h"
#include "core/widgets/auth_wrapper.h"
#include "core/widgets/copyright_text.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/loading_indicator.h"
#include "features/auth/presentation/pages/auth_navigation.h"
#include "features/auth/presentation/pages/forgot_password_page.h"
#include "features/auth/presentation/pages/sign_in_matricule_page.h"
#include "features/auth/presentation/state/auth_bloc.h"
#include "features/auth/presentation/state/user_cubit.h"
#include "features/auth/presentation/widgets/auth_page_frame.h"
#include "features/auth/presentation/widgets/entrance_animation.h"
#include "features/auth/presentation/widgets/sign_in_footer.h"
#include "features/auth/presentation/widgets/sign_in_form_fields.h"
#include "features/auth/presentation/widgets/sign_in_header.h"
#include "shell/home_shell_slots.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// The "OU" between the e-mail form and the matricule button.
QWidget* orDivider(QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("orDivider"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    // Makes a new frame at each call, because a widget can occupy only one place in a layout.
    const auto line = [row] {
        auto* l = new QFrame(row);
        l->setProperty("divider", true);
        l->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return l;
    };
    auto* text = new QLabel(QStringLiteral("OU"), row);
    text->setProperty("role", "labelSmall");
    // Both lines have stretch 1 and the label none, so they share the spare width equally and the
    // text stays in the middle.
    layout->addWidget(line(), 1);
    layout->addWidget(text);
    layout->addWidget(line(), 1);
    return row;
}

}  // namespace

SignInPage::SignInPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("signInPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new AuthPageFrame(this);
    layout->addWidget(m_frame);
    QVBoxLayout* column = m_frame->column();

    m_header = new SignInHeader(QStringLiteral("Se connecter"), m_frame->titleSize(), m_frame);
    column->addWidget(m_header);
    // The banner is optional twice over: the slot may be unset, and its function may return null.
    // Either way the column simply goes on without it.
    if (const auto& banner = HomeShellSlots::instance().connectionModeBanner) {
        if (QWidget* w = banner()) column->addWidget(w);
    }

    // Why the user lands here when the server ended their session (the bloc says it once).
    m_notice = new QLabel(m_frame);
    m_notice->setObjectName(QStringLiteral("sessionNotice"));
    // QLabel would otherwise detect rich text by itself; the notice comes from the bloc's state
    // and must appear literally, even if it contains tags.
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setWordWrap(true);
    m_notice->setProperty("tone", "error");
    // A hidden widget takes no room in the layout, so the form shows no gap until showNotice() has
    // a text.
    m_notice->hide();
    column->addWidget(m_notice);

    m_fields = new SignInFormFields([this] { navigateToForgotPassword(); }, m_frame);
    column->addWidget(m_fields);
    // Enter in either field sends the form, like the button.
    for (CustomTextField* field : {m_fields->emailField(), m_fields->passwordField()})
        connect(field->lineEdit(), &QLineEdit::returnPressed, this, [this] {
            if (!isBusy()) signInWithPassword();
        });

    const AuthPageFrame::SubmitSlot submit = m_frame->addSubmitSlot(
        QStringLiteral("signIn"), QStringLiteral("Se connecter"), [this] { signInWithPassword(); },
        QStringLiteral("signInButton"), QStringLiteral("signInLoading"));
    m_submitSlot = submit.slot;
    m_submit = submit.button;
    m_loading = submit.loading;

    auto* matriculeBlock = new QWidget(m_frame);
    matriculeBlock->setObjectName(QStringLiteral("matriculeBlock"));
    auto* matriculeLayout = new QVBoxLayout(matriculeBlock);
    matriculeLayout->setContentsMargins(0, 0, 0, 0);
    matriculeLayout->setSpacing(24);
    matriculeLayout->addWidget(orDivider(matriculeBlock));
    m_matricule = new CustomButton(
        QStringLiteral("Se connecter avec le matricule"), [this] { navigateToMatricule(); }, ButtonVariant::outlined,
        {}, CustomButton::kFullWidth, 56);
    m_matricule->setObjectName(QStringLiteral("matriculeButton"));
    matriculeLayout->addWidget(m_matricule);
    column->addWidget(matriculeBlock);
    // The divider and the button share one parent so that a single animation moves them together.
    EntranceAnimation::play(matriculeBlock, 500, 400, EntranceAnimation::kFromBelow);

    m_footer = new SignInFooter([this] { navigateToSignUp(); }, m_frame);
    column->addWidget(m_footer);
    auto* copyright = new CopyrightText(m_frame);
    column->addWidget(copyright);

    m_frame->setOnTitleSizeChanged([this](int size) { m_header->setTitleSize(size); });

    m_bloc = Scope::of<AuthBloc>(this);
    if (m_bloc) {
        connect(m_bloc, &StateHolder::changed, this, &SignInPage::onAuthStateChanged);
        // The session may have ended before this page existed, in which case no change signal
        // follows; the current state is therefore read once here.
        showNotice();
    } else {
        Log::error(QStringLiteral("[SignInPage] Aucun AuthBloc au-dessus de la page de connexion."));
    }
    // The sign-up footer follows the switch between the cloud and a school's own server.
    connect(&ApiBaseUrlService::instance(), &ApiBaseUrlService::changed, this, &SignInPage::refresh);
    // Also gives the footer its first visibility. It must come after the fields, submit slot,
    // matricule button and footer exist, as refresh() uses them unchecked.
    refresh();
}

SignInPage::~SignInPage() = default;

bool SignInPage::isBusy() const { return m_bloc && std::holds_alternative<AuthLoading>(m_bloc->state()); }

bool SignInPage::isSchoolLocalMode() const { return ApiBaseUrlService::instance().isLocalMode(); }

void SignInPage::refresh() {
    const bool busy = isBusy();
    m_fields->setLoading(busy);
    m_submitSlot->setCurrentWidget(busy ? m_loading : static_cast<QWidget*>(m_submit));
    m_matricule->setEnabled(!busy);
    // Hiding the footer removes the way to sign-up in local mode; navigateToSignUp() repeats the
    // test for a call that arrives anyway.
    m_footer->setVisible(!isSchoolLocalMode());
}

void SignInPage::onAuthStateChanged() {
    if (!m_bloc) return;
    // A copy, not a reference: the pointers taken below, and the user passed on to leaveFor(),
    // stay valid even if the bloc changes state meanwhile.
    const AuthState state = m_bloc->state();
    const bool ownSignIn = m_awaitingOwnSignIn;
    // Loading is only a stage of the attempt, so it keeps the flag. With AuthLoading then
    // AuthError after a submit, ownSignIn is true both times and the flag drops at the error; an
    // AuthError caused later by the matricule page finds it false. The old value has to be read
    // before this reset.
    if (!std::holds_alternative<AuthLoading>(state)) m_awaitingOwnSignIn = false;
    refresh();
    showNotice();

    if (const auto* error = std::get_if<AuthError>(&state)) {
        // Field messages belong to the form that sent the attempt, so an error from another page
        // leaves these fields alone.
        if (ownSignIn) applyError(*error);
        // The page opened above this one shows the message itself.
        if (isVisible()) showError(QString(error->message).remove(QStringLiteral("Exception: ")));
    } else if (const auto* s = std::get_if<AuthEmailVerificationRequired>(&state)) {
        leaveFor(AuthWrapper::emailVerificationPage().create(), s->user);
    } else if (const auto* s = std::get_if<AuthSchoolRegistrationPending>(&state)) {
        leaveFor(AuthWrapper::registrationPendingPage().create(), s->user);
    } else if (const auto* s = std::get_if<AuthAuthenticated>(&state)) {
        leaveFor(AuthWrapper::homePage().create(), s->user);
    }
}

void SignInPage::showNotice() {
    // Shown until the user tries again (signInWithPassword hides it).
    const auto* signedOut = m_bloc ? std::get_if<AuthUnauthenticated>(&m_bloc->state()) : nullptr;
    // No bloc, another state or an empty notice leaves the label as it is instead of hiding it, so
    // a notice already on screen survives later state changes.
    if (!signedOut || signedOut->notice.isEmpty()) return;
    m_notice->setText(signedOut->notice);
    m_notice->show();
}

void SignInPage::applyError(const AuthError& error) {
    // The server names the faulty field on a 422 answer; a field shows its message until edited.
    const auto fieldError = [&error](const char* key) -> std::optional<QString> {
        const QString message = error.fieldErrors.value(QString::fromLatin1(key));
        if (message.isEmpty()) return std::nullopt;
        return message;
    };
    // Both fields are set each time, and a key without a message gives nullopt. If only "password"
    // has an error, the password field gets it and the e-mail field is cleared.
    m_fields->emailField()->setExternalError(fieldError("email"));
    m_fields->passwordField()->setExternalError(fieldError("password"));
}

// Takes ownership of next on both paths: it is deleted when this page no longer has its route, and
// otherwise handed on to replaceOwnRoute(). Callers must not use it afterwards.
void SignInPage::leaveFor(QWidget* next, const UserModel& user) {
    if (!AuthNavigation::ownRoute(this)) {
        // Another page already took the user on (this one is about to go).
        delete next;
        return;
    }
    // The user is stored before the route changes, while this page is still in place for the Scope
    // lookup. Without a UserCubit the navigation goes ahead all the same.
    if (auto* users = Scope::of<UserCubit>(this)) users->updateUser(user);
    AuthNavigation::replaceOwnRoute(this, AuthNavigation::withDegreeCubitOf(this, next));
}

void SignInPage::signInWithPassword() {
    if (!m_bloc) return;
    m_notice->hide();
    // Server messages describe the last attempt: the new one is checked afresh.
    m_fields->emailField()->setExternalError(std::nullopt);
    m_fields->passwordField()->setExternalError(std::nullopt);
    // Returning here leaves m_awaitingOwnSignIn down, so input refused locally is never taken for
    // an attempt in progress.
    if (!m_fields->validate()) return;
    // Raised before add(), so that the flag is already set if the bloc changes state during that
    // call.
    m_awaitingOwnSignIn = true;
    // The e-mail is trimmed but the password is sent exactly as typed, since spaces can be part of
    // it.
    m_bloc->add(SignInWithEmailEvent{m_fields->emailField()->text().trimmed(), m_fields->passwordField()->text()});
}

void SignInPage::navigateToMatricule() {
    // Pushed above this page, which stays alive and connected to the bloc. That is why
    // onAuthStateChanged() checks visibility before showing an error, and leaveFor() checks the
    // route.
    if (Navigator* navigator = Navigator::of(this)) navigator->push(new SignInMatriculePage);
}

void SignInPage::navigateToSignUp() {
    // An account cannot be created against a school's own server.
    if (isSchoolLocalMode()) return;
    Navigator* navigator = Navigator::of(this);
    if (!navigator) return;
    // The sign-up page is registered in the shell; a placeholder stands in until it is.
    const auto& signUp = HomeShellSlots::instance().signUpPage;
    // An unset slot and a slot that returns null end alike, with the placeholder, so push() always
    // gets a page.
    QWidget* page = signUp ? signUp() : nullptr;
    navigator->push(page ? page : new PlaceholderPage(QStringLiteral("S'inscrire")));
}

void SignInPage::navigateToForgotPassword() {
    // Carries over the address already typed, trimmed as for sign-in; it is not validated and may
    // be empty.
    if (Navigator* navigator = Navigator::of(this))
        navigator->push(new ForgotPasswordPage(m_fields->emailField()->text().trimmed()));
}

void SignInPage::showError(const QString& message) { SnackBar::error(this, message); }
