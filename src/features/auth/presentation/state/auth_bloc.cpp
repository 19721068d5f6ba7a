/*
 * Turns session events into published states with coroutines. The sign-in and sign-up handlers
 * meet in openSession, while the start-up check, the refresh and a user handed in go through
 * emitAuthenticated; both paths end in decide, which picks the state from the user and the
 * registration status. Handlers can be suspended side by side, so after an await they check that
 * the holder still lives before touching a member. The sign-out count, taken before the status
 * request starts and compared in decide, discards an answer that a sign-out has overtaken.
 */
#include "features/auth/presentation/state/auth_bloc.h"

#include "core/di/session_hooks.h"
#include "core/storage/token_storage.h"
#include "core/utils/log.h"
#include "core/utils/static_text.h"

#include <QDateTime>
#include <QPointer>

#include <exception>

namespace {

// Merges several lambdas into one callable for std::visit. A variant alternative without a
// matching lambda fails to compile, so a new state or event cannot be forgotten in the visits
// below.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// An absent token and an empty one both mean that there is no stored session.
bool hasToken(const std::optional<QString>& token) { return token && !token->isEmpty(); }

// For a token refused right after a sign-in or sign-up; the next text is for a stored session that
// ended later.
constexpr StaticText kSessionRefused = u"Session expirée. Veuillez vous reconnecter.";
constexpr StaticText kSessionExpired = u"Votre session a expiré. Veuillez vous reconnecter.";

}  // namespace

AuthBloc::AuthBloc(std::shared_ptr<AuthRepository> repository, std::shared_ptr<SignInWithEmailUseCase> signInWithEmail,
                   std::shared_ptr<SignUpWithEmailUseCase> signUpWithEmail,
                   std::shared_ptr<SignInWithMatriculeUseCase> signInWithMatricule, QObject* parent)
    : Bloc(AuthInitial{}, parent),
      m_repository(std::move(repository)),
      m_signInWithEmail(std::move(signInWithEmail)),
      m_signUpWithEmail(std::move(signUpWithEmail)),
      m_signInWithMatricule(std::move(signInWithMatricule)) {}

// Visits all the alternatives instead of using the variant's index, so reordering AuthState cannot
// change the mapping.
SessionView::Kind AuthBloc::sessionKind() const {
    return std::visit(Overloaded{
                          [](const AuthInitial&) { return Kind::initial; },
                          [](const AuthLoading&) { return Kind::loading; },
                          [](const AuthUnauthenticated&) { return Kind::unauthenticated; },
                          [](const AuthAuthenticated&) { return Kind::authenticated; },
                          [](const AuthEmailVerificationRequired&) { return Kind::emailVerificationRequired; },
                          [](const AuthSchoolRegistrationPending&) { return Kind::registrationPending; },
                          [](const AuthError&) { return Kind::error; },
                      },
                      state());
}

// The pointer leads into the state object itself, so use it at once and do not keep it across a
// state change.
const UserModel* AuthBloc::currentUser() const {
    if (const auto* s = std::get_if<AuthAuthenticated>(&state())) return &s->user;
    if (const auto* s = std::get_if<AuthEmailVerificationRequired>(&state())) return &s->user;
    if (const auto* s = std::get_if<AuthSchoolRegistrationPending>(&state())) return &s->user;
    return nullptr;
}

QString AuthBloc::sessionUserId() const {
    const UserModel* user = currentUser();
    return user ? user->id : QString();
}

// Two of the states carry a status. Any other state, an empty status and a status without a
// registration text all give an empty string.
QString AuthBloc::sessionRegistrationStatus() const {
    SchoolRegistrationStatus status;
    if (const auto* s = std::get_if<AuthEmailVerificationRequired>(&state())) status = s->status;
    if (const auto* s = std::get_if<AuthSchoolRegistrationPending>(&state())) status = s->status;
    return status ? status->registrationStatus.value_or(QString()) : QString();
}

// The event dies when this call returns, while a handler may still be suspended. The handlers
// therefore take their data by value, moved into the coroutine's own frame.
void AuthBloc::onEvent(AuthEvent event) {
    // The tasks run to their end on their own; nothing awaits them.
    std::visit(Overloaded{
                   [this](CheckAuthStatusEvent&) { onCheckAuthStatus(); },
                   [this](SignInWithEmailEvent& e) { onSignInWithEmail(std::move(e)); },
                   [this](SignInWithMatriculeEvent& e) { onSignInWithMatricule(std::move(e)); },
                   [this](SignUpWithEmailEvent& e) { onSignUpWithEmail(std::move(e)); },
                   [this](SignOutEvent&) { onSignOut(); },
                   [this](RefreshRegistrationStatusEvent&) { onRefreshRegistrationStatus(); },
                   [this](UserRefreshedEvent& e) { onUserRefreshed(std::move(e)); },
               },
               event);
}

void AuthBloc::emitError(QString message, QMap<QString, QString> fieldErrors) {
    // Distinct time stamps keep two failures with the same text two states.
    qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000;
    // Two failures in one millisecond compute the same number, and the clock may step back. With a
    // last stamp of 5000 and a new value of 5000 or 4000, the error gets 5001, so stamps strictly
    // increase.
    if (now <= m_lastErrorTimestamp) now = m_lastErrorTimestamp + 1;
    m_lastErrorTimestamp = now;
    emitState(AuthError{std::move(message), std::move(fieldErrors), now});
}

QCoro::Task<> AuthBloc::emitAuthenticated(UserModel user) {
    const auto repository = m_repository;  // outlives this holder while the request runs
    // Must be read before the request starts: a sign-out during the wait then makes the numbers
    // differ in decide.
    const quint64 signOuts = m_signOuts;
    QCoro::Task<SchoolRegistrationStatus> status = repository->getRegistrationStatus();
    co_await decide(std::move(user), std::move(status), signOuts);
}

// Awaits the status, then publishes one of three states or nothing. The status task may have been
// started well before this call, which is why the matching sign-out count comes in as an argument.
QCoro::Task<> AuthBloc::decide(UserModel user, QCoro::Task<SchoolRegistrationStatus> statusTask, quint64 signOuts) {
    QPointer<AuthBloc> self(this);
    SchoolRegistrationStatus status = co_await std::move(statusTask);
    // With a count of 0 at the start and one sign-out since, 0 != 1 ends the coroutine here, and
    // the late answer cannot replace the signed-out state.
    if (!self || signOuts != m_signOuts) co_return;
    // A missing status does not hold the user back: they enter just as one who needs no waiting
    // screen.
    if (!status || !status->needsWaitingScreen()) {
        emitState(AuthAuthenticated{std::move(user)});
    } else {
        const QString email = user.email.value_or(QString()).trimmed();
        const bool noVerificationDate = user.emailVerifiedAt.value_or(QString()).trimmed().isEmpty();
        // Verification needs an address to verify. A user whose e-mail is absent or blank goes to
        // the pending state instead, even when the verification date is missing.
        if (!email.isEmpty() && (status->needsEmailVerification() || noVerificationDate)) {
            emitState(AuthEmailVerificationRequired{std::move(user), status});
        } else {
            // Polling an unchanged pending registration publishes nothing and registers nothing again.
            if (const auto* pending = std::get_if<AuthSchoolRegistrationPending>(&state())) {
                // The user, the registration text and the access flag are compared by value,
                // because statuses compare equal only as the very same record and a fresh answer
                // is a new one.
                if (pending->user.id == user.id && pending->status &&
                    pending->status->registrationStatus == status->registrationStatus &&
                    pending->status->canAccess == status->canAccess) {
                    co_return;
                }
            }
            emitState(AuthSchoolRegistrationPending{std::move(user), status});
        }
    }
    // Reached after each state published above, so push registration follows the decision and is
    // skipped by the early returns.
    co_await SessionHooks::registerPush();
}

// Touches no member after its first await, so it can finish even if the holder is destroyed
// meanwhile. An exception is logged and answered with the fallback, so a failed profile read does
// not undo a successful sign-in.
QCoro::Task<std::optional<UserModel>> AuthBloc::currentUserOr(UserModel fallback, QString logPrefix) {
    const auto repository = m_repository;
    try {
        std::optional<UserModel> current = co_await repository->getCurrentUser();
        if (current) co_return current;
        // The server refused the token it had just handed out: the repository ended the session.
        if (!hasToken(co_await TokenStorage::getToken())) co_return std::nullopt;
    } catch (const std::exception& e) {
        Log::warning(logPrefix + QString::fromUtf8(e.what()));
    }
    co_return fallback;
}

// Shows the cached user first, then lets the server confirm or correct it. Without a stored token
// it publishes the signed-out state and asks the server nothing.
QCoro::Task<> AuthBloc::onCheckAuthStatus() {
    QPointer<AuthBloc> self(this);
    const auto repository = m_repository;
    try {
        const std::optional<QString> token = co_await TokenStorage::getToken();
        if (!self) co_return;
        if (!hasToken(token)) {
            emitState(AuthUnauthenticated{});
            co_return;
        }
        bool cachedShown = false;
        if (const auto cached = TokenStorage::getUserData()) {
            // An unreadable cache is logged and passed over by this inner try; the outer one would
            // end the whole check before the server was asked.
            try {
                emitState(AuthAuthenticated{UserModel::fromJson(*cached)});
                cachedShown = true;
            } catch (const std::exception& e) {
                Log::warning(QStringLiteral("AuthBloc: cache utilisateur invalide: ") + QString::fromUtf8(e.what()));
            }
        }
        // Read after the cached user is shown, so a sign-out made from that screen during the
        // request counts as newer.
        const quint64 signOuts = m_signOuts;
        std::optional<UserModel> user = co_await repository->getCurrentUser();
        if (!self || signOuts != m_signOuts) co_return;
        if (user) {
            co_await emitAuthenticated(std::move(*user));
            co_return;
        }
        // A cached user stays signed in when the server cannot confirm them, unless the server
        // refused the token (the repository then ended the stored session).
        const bool sessionEnded = !hasToken(co_await TokenStorage::getToken());
        if (!self) co_return;
        // A token that is gone gives the expiry notice, even over a cached user. A token still
        // stored leaves a shown cached user in place, and gives a plain signed-out state if none
        // was shown.
        if (sessionEnded) emitState(AuthUnauthenticated{kSessionExpired});
        else if (!cachedShown) emitState(AuthUnauthenticated{});
    } catch (const std::exception& e) {
        if (!self) co_return;
        const QString text = QString::fromUtf8(e.what());
        // The kind of failure is read from the message text, and the match is case-sensitive:
        // "Connection refused" counts as a network failure through its capital C.
        const bool network = text.contains(QLatin1String("connexion")) || text.contains(QLatin1String("timeout")) ||
                             text.contains(QLatin1String("Connection")) ||
                             text.contains(QLatin1String("SocketException"));
        if (network) {
            Log::warning(QStringLiteral("Erreur réseau lors de la vérification auth, token conservé: ") + text);
            // A network failure says nothing about the token, so a user already let in or waiting
            // for approval keeps their screen.
            if (!std::holds_alternative<AuthAuthenticated>(state()) &&
                !std::holds_alternative<AuthSchoolRegistrationPending>(state())) {
                emitState(AuthUnauthenticated{});
            }
        } else {
            Log::warning(QStringLiteral("Erreur lors de la vérification d'authentification: ") + text);
            emitState(AuthUnauthenticated{});
        }
    }
}

QCoro::Task<> AuthBloc::onSignInWithEmail(SignInWithEmailEvent event) {
    QPointer<AuthBloc> self(this);
    emitState(AuthLoading{});
    // A local copy keeps the use case alive through the await, even if the holder and its member
    // go away.
    const auto useCase = m_signInWithEmail;
    SignInResult result = co_await useCase->call(std::move(event.email), std::move(event.password));
    if (!self) co_return;
    const QString meLogPrefix = QStringLiteral("AuthBloc: profil /me indisponible après login, on continue: ");
    co_await openSession(std::move(result), meLogPrefix);
}

QCoro::Task<> AuthBloc::onSignInWithMatricule(SignInWithMatriculeEvent event) {
    QPointer<AuthBloc> self(this);
    emitState(AuthLoading{});
    const auto useCase = m_signInWithMatricule;
    SignInResult result = co_await useCase->call(std::move(event.matricule));
    if (!self) co_return;
    const QString meLogPrefix = QStringLiteral("AuthBloc: profil /me indisponible après login, on continue: ");
    co_await openSession(std::move(result), meLogPrefix);
}

QCoro::Task<> AuthBloc::onSignUpWithEmail(SignUpWithEmailEvent event) {
    QPointer<AuthBloc> self(this);
    emitState(AuthLoading{});
    const auto useCase = m_signUpWithEmail;
    SignUpResult result = co_await useCase->call(std::move(event.data));
    if (!self) co_return;
    const QString meLogPrefix = QStringLiteral("AuthBloc: profil /me indisponible après inscription, on continue: ");
    co_await openSession(std::move(result), meLogPrefix);
}

// Takes the outcome of both sign-in handlers and of the sign-up, and publishes either an error or
// the state chosen by decide.
QCoro::Task<> AuthBloc::openSession(SignInResult result, QString meLogPrefix) {
    QPointer<AuthBloc> self(this);
    if (auto* failure = std::get_if<AuthFailure>(&result)) {
        emitError(failure->message, failure->fieldErrors);
        co_return;
    }
    // Everything here needs only the new token: the profile, the registration status and the
    // first reads of the home leave together.
    const auto repository = m_repository;
    const quint64 signOuts = m_signOuts;
    // The task starts running when it is created, not when decide awaits it, so this request is
    // already under way while the profile is read.
    QCoro::Task<SchoolRegistrationStatus> status = repository->getRegistrationStatus();
    SessionHooks::warmUpHome();
    std::optional<UserModel> user = co_await currentUserOr(std::get<UserModel>(std::move(result)), meLogPrefix);
    if (!self) co_return;
    if (!user) {
        // No user means that the new token is already gone from storage. This ends as an error
        // state, like a failed sign-in.
        emitError(kSessionRefused);
        co_return;
    }
    co_await decide(std::move(*user), std::move(status), signOuts);
}

QCoro::Task<> AuthBloc::onSignOut() {
    QPointer<AuthBloc> self(this);
    // Raised before the first await, so reads already in flight hold an older count from this
    // moment on.
    ++m_signOuts;
    emitState(AuthLoading{});
    const auto repository = m_repository;
    const SignOutResult failure = co_await repository->signOut();
    if (!self) co_return;
    // The stored session is gone in every case, so the user is signed out even when the server
    // could not be told (offline): leaving them on a screen without a session would strand them.
    if (failure)
        Log::warning(QStringLiteral("AuthBloc: déconnexion sans réponse du serveur, session locale supprimée: ") +
                     *failure);
    emitState(AuthUnauthenticated{});
}

QCoro::Task<> AuthBloc::onRefreshRegistrationStatus() {
    QPointer<AuthBloc> self(this);
    const auto repository = m_repository;
    std::optional<UserModel> user = co_await repository->getCurrentUser();
    if (!self) co_return;
    if (!user) {
        const bool sessionEnded = !hasToken(co_await TokenStorage::getToken());
        if (!self) co_return;
        // The expiry notice appears only when the stored token is gone; otherwise the state
        // carries no notice.
        emitState(AuthUnauthenticated{sessionEnded ? kSessionExpired : QString()});
        co_return;
    }
    co_await emitAuthenticated(std::move(*user));
}

// Trusts the user it is given and asks the server only for the registration status.
QCoro::Task<> AuthBloc::onUserRefreshed(UserRefreshedEvent event) { co_await emitAuthenticated(std::move(event.user)); }
