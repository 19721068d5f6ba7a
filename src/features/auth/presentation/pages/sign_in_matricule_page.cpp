/*
 * Builds a one-field sign-in form and drives it from the state of an AuthBloc found through Scope.
 * Enter and the submit button both lead to signInWithMatricule(), which validates and adds an
 * event; the outcome comes back later through the bloc's changed signal, in onAuthStateChanged().
 * That slot first brings the controls in line with refresh(), then shows an error or replaces the
 * route with the home page. No busy flag is kept here, since isBusy() reads the bloc's state at
 * each call.
 */
#include "features/auth/presentation/pages/sign_in_matricule_page.h"

#include "core/navigation/snack_bar.h"
#include "core/state/scope.h"
#include "core/utils/log.h"
#include "core/widgets/auth_wrapper.h"
#include "core/widgets/copyright_text.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/loading_indicator.h"
#include "features/auth/presentation/pages/auth_navigation.h"
#include "features/auth/presentation/pages/sign_in_page.h"
#include "features/auth/presentation/state/auth_bloc.h"
#include "features/auth/presentation/widgets/auth_page_frame.h"
#include "features/auth/presentation/widgets/entrance_animation.h"
#include "features/auth/presentation/widgets/sign_in_header.h"

#include <QLineEdit>
#include <QStackedLayout>
#include <QVBoxLayout>

SignInMatriculePage::SignInMatriculePage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("signInMatriculePage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new AuthPageFrame(this);
    layout->addWidget(m_frame);
    QVBoxLayout* column = m_frame->column();

    m_header = new SignInHeader(QStringLiteral("Connexion par matricule (élèves)"), m_frame->titleSize(), m_frame);
    column->addWidget(m_header);

    CustomTextField::Options options;
    options.hint = QStringLiteral("Entrez votre matricule");
    options.prefixIcon = QStringLiteral("badge_outlined");
    // Not trimmed here: a matricule of spaces passes and is sent empty, as the server decides.
    options.validator = [](const QString& text) -> std::optional<QString> {
        if (text.isEmpty()) return QStringLiteral("Matricule requis");
        return std::nullopt;
    };
    m_matricule = new CustomTextField(QStringLiteral("Matricule"), std::move(options), m_frame);
    m_matricule->setObjectName(QStringLiteral("matriculeField"));
    // Enter does not go through the button that the loading widget covers, so this path needs its
    // own busy check to avoid adding a second event during a request.
    connect(m_matricule->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (!isBusy()) signInWithMatricule();
    });
    column->addWidget(m_matricule);

    const AuthPageFrame::SubmitSlot submit = m_frame->addSubmitSlot(
        QStringLiteral("matricule"), QStringLiteral("Se connecter avec le matricule"),
        [this] { signInWithMatricule(); }, QStringLiteral("matriculeSignInButton"), QStringLiteral("matriculeLoading"));
    m_submitSlot = submit.slot;
    m_submit = submit.button;
    m_loading = submit.loading;
    EntranceAnimation::play(m_submit, 500, 400, EntranceAnimation::kFromBelow);

    m_switch = new CustomButton(
        QStringLiteral("Connexion email / mot de passe"), [this] { navigateToEmail(); }, ButtonVariant::outlined, {},
        CustomButton::kFullWidth, 56);
    m_switch->setObjectName(QStringLiteral("emailSignInButton"));
    column->addWidget(m_switch);
    EntranceAnimation::play(m_switch, 500, 500, EntranceAnimation::kFromBelow);

    column->addWidget(new CopyrightText(m_frame));

    m_frame->setOnTitleSizeChanged([this](int size) { m_header->setTitleSize(size); });

    m_bloc = Scope::of<AuthBloc>(this);
    if (m_bloc) {
        connect(m_bloc, &StateHolder::changed, this, &SignInMatriculePage::onAuthStateChanged);
    } else {
        Log::error(QStringLiteral("[SignInMatriculePage] Aucun AuthBloc au-dessus de la page de connexion."));
    }
    // The signal only reports later changes, so the first state is applied by hand. This has to
    // follow the creation of the field and the submit slot, which refresh() uses without null
    // checks.
    refresh();
}

SignInMatriculePage::~SignInMatriculePage() = default;

// A missing bloc counts as not busy: the form stays enabled, and signInWithMatricule() returns
// early instead.
bool SignInMatriculePage::isBusy() const { return m_bloc && std::holds_alternative<AuthLoading>(m_bloc->state()); }

void SignInMatriculePage::refresh() {
    const bool busy = isBusy();
    m_matricule->setFieldEnabled(!busy);
    m_submitSlot->setCurrentWidget(busy ? m_loading : static_cast<QWidget*>(m_submit));
}

void SignInMatriculePage::onAuthStateChanged() {
    if (!m_bloc) return;
    const AuthState state = m_bloc->state();
    refresh();
    if (const auto* error = std::get_if<AuthError>(&state)) {
        // The sign-in page listens to the same bloc and makes the same visibility test, so the
        // page on screen is the one that reports. The text is copied because remove() edits in
        // place: "Exception: Refus" is shown as "Refus".
        if (isVisible()) SnackBar::error(this, QString(error->message).remove(QStringLiteral("Exception: ")));
    } else if (std::holds_alternative<AuthAuthenticated>(state)) {
        // The sign-in page beneath usually got there first and closed this page with its own.
        if (!AuthNavigation::ownRoute(this)) return;
        // The route was tested before the home page is created, so the early return leaves no page
        // to delete.
        AuthNavigation::replaceOwnRoute(this,
                                        AuthNavigation::withDegreeCubitOf(this, AuthWrapper::homePage().create()));
    }
}

void SignInMatriculePage::signInWithMatricule() {
    if (!m_bloc) return;
    if (!m_matricule->validate()) return;
    // Outer spaces are dropped only here, after validation: " A12 " is sent as "A12".
    m_bloc->add(SignInWithMatriculeEvent{m_matricule->text().trimmed()});
}

// Takes this page's place instead of opening above it, so going back from the e-mail page does not
// return here.
void SignInMatriculePage::navigateToEmail() { AuthNavigation::replaceOwnRoute(this, new SignInPage); }
