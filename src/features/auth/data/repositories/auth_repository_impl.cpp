/*
 * Carries out the session's operations over the remote data source and turns exceptions into
 * values. Sign-in and sign-up give the user or an AuthFailure. Loading the current user needs a
 * stored token, completes the profile with its assignments when they are missing, then caches it
 * and offers it to the first screens; a failed load ends the session on a 401 and falls back on
 * the cached user otherwise. Signing out ends the local session first and tells the server without
 * waiting.
 */
#include "features/auth/data/repositories/auth_repository_impl.h"

#include "features/auth/data/datasources/session_profile.h"
#include "shell/menu_helper.h"

#include "core/di/session_hooks.h"
#include "core/network/api_exception.h"
#include "core/network/user_facing_error.h"
#include "core/storage/token_storage.h"
#include "core/utils/log.h"

#include <exception>

namespace {

// Rethrows the stored exception to look at its type, since an exception_ptr cannot be inspected
// directly. Anything but an ApiException with status 401 gives false, so a lost connection never
// counts as a revoked session.
bool isUnauthorized(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& e) {
        return e.statusCode() == 401;
    } catch (...) {
        return false;
    }
}

// A refused sign-in or sign-up, logged: the text to show and, from the server, the field errors.
AuthFailure failureOf(const std::exception& e) {
    // The cast gives null for any other exception: the log then takes what(), and the field errors
    // stay empty.
    const auto* api = dynamic_cast<const ApiException*>(&e);
    Log::error(QStringLiteral("Exception: ") + (api ? api->message() : QString::fromUtf8(e.what())));
    AuthFailure failure{UserFacingError::message(e), {}};
    if (api) failure.fieldErrors = api->errors();
    return failure;
}

// A student works in the section of the enrolment and the super administrator in every school:
// neither has degree assignments, so the dedicated list has none to give them either.
bool hasNoAssignmentsByNature(const UserModel& user) {
    // Either sign is enough: the flag set to true, or a student object with content. An empty
    // student object does not count.
    if (user.isStudent.value_or(false) || (user.student && !user.student->empty())) return true;
    // MenuHelper judges a JSON record, so the model is written back to JSON for the role checks.
    const MenuHelper::Record record = user.toJson();
    return MenuHelper::isStudent(record) || MenuHelper::isSuperAdmin(record);
}

// A cached profile that fromJson() refuses, for instance one without a usable id, counts as no
// cached user instead of raising an error.
std::optional<UserModel> createUserFromCache(const JsonObject& cached) {
    try {
        return UserModel::fromJson(cached);
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("Erreur lors de la création de l'utilisateur depuis le cache: ") +
                     QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

}  // namespace

QCoro::Task<SignInResult> AuthRepositoryImpl::signInWithEmail(QString email, QString password) {
    try {
        AuthDataModel auth = co_await m_remote->login(std::move(email), std::move(password));
        co_return SignInResult(std::move(auth.user));
    } catch (const std::exception& e) {
        co_return SignInResult(failureOf(e));
    }
}

QCoro::Task<SignInResult> AuthRepositoryImpl::signInWithMatricule(QString matricule) {
    try {
        AuthDataModel auth = co_await m_remote->loginWithMatricule(std::move(matricule));
        co_return SignInResult(std::move(auth.user));
    } catch (const std::exception& e) {
        co_return SignInResult(failureOf(e));
    }
}

QCoro::Task<SignUpResult> AuthRepositoryImpl::signUpWithEmail(SignUpData data) {
    try {
        AuthDataModel auth = co_await m_remote->register_(std::move(data));
        co_return SignUpResult(std::move(auth.user));
    } catch (const std::exception& e) {
        co_return SignUpResult(failureOf(e));
    }
}

QCoro::Task<std::optional<UserModel>> AuthRepositoryImpl::getCurrentUser() {
    const std::shared_ptr<AuthRemoteDataSource> remote = m_remote;  // the repository may be gone before the answer
    const std::optional<QString> token = co_await TokenStorage::getToken();
    // Without a token no request is made and the cache is not consulted: a leftover cached user
    // alone does not make a session.
    if (!token || token->isEmpty()) co_return std::nullopt;

    // The exception is kept and handled after the try block, because C++ forbids co_await inside a
    // catch handler and the 401 path has to await.
    std::exception_ptr failure;
    try {
        UserModel user = co_await remote->getCurrentUser(kProfileRelations);
        Log::info(QStringLiteral("AuthRepositoryImpl: Utilisateur chargé (%1, roles: %2)")
                      .arg(user.name.value_or(QString()),
                           user.roleNames().value_or(QStringList()).join(QStringLiteral(", "))));
        // An absent list and an empty one are treated alike: both lead on to the checks below.
        if (user.degreeAssignments && !user.degreeAssignments->isEmpty()) {
            Log::info(QStringLiteral("AuthRepositoryImpl: %1 affectations déjà présentes dans le profil")
                          .arg(user.degreeAssignments->size()));
        } else if (hasNoAssignmentsByNature(user)) {
            Log::info(QStringLiteral("AuthRepositoryImpl: profil d'élève ou de super administrateur, sans affectation"));
        } else {
            Log::info(
                QStringLiteral("AuthRepositoryImpl: Aucune affectation dans le profil, tentative via endpoint dédié "
                               "(/user-degree-assignments)..."));
            // This request has its own try block, so its failure costs only the assignments;
            // otherwise the outer handler would discard a profile that has loaded well and turn to
            // the cache.
            try {
                QList<JsonObject> assignments = co_await remote->getMyDegreeAssignments();
                if (!assignments.isEmpty()) {
                    Log::info(QStringLiteral("AuthRepositoryImpl: %1 affectations récupérées et fusionnées")
                                  .arg(assignments.size()));
                    // Merged before the cache is written and the profile offered, so both hold the
                    // same assignments as the returned user.
                    user = user.copyWith(std::move(assignments));
                } else {
                    Log::info(QStringLiteral(
                        "AuthRepositoryImpl: L'endpoint des affectations a aussi retourné une liste vide"));
                }
            } catch (const std::exception& e) {
                Log::warning(
                    QStringLiteral("AuthRepositoryImpl: Erreur lors de la récupération secondaire des affectations: ") +
                    QString::fromUtf8(e.what()));
            }
        }
        // A failed save is only logged: the user just loaded is still returned, and the cache
        // keeps no part in this answer.
        try {
            TokenStorage::saveUserData(user.toJson());
        } catch (const std::exception& e) {
            Log::warning(QStringLiteral("AuthRepositoryImpl: Erreur sauvegarde cache: ") + QString::fromUtf8(e.what()));
        }
        // The first screens read this answer instead of asking for the same profile again.
        SessionProfile::offer(user, kProfileRelations);
        co_return user;
    } catch (...) {
        failure = std::current_exception();
    }

    const QString description = Log::describe(failure);
    // Tested before the cache is read, so a refused session returns nothing instead of the cached
    // user.
    if (isUnauthorized(failure)) {
        // A revoked token must not stay usable: the session ends here, as a sign-out would end it.
        Log::warning(QStringLiteral("AuthRepositoryImpl: Session refusée par le serveur (401), déconnexion locale"));
        co_await SessionHooks::deactivatePush();
        co_await TokenStorage::deleteToken();
        co_return std::nullopt;
    }
    // The distinction only picks the wording of the log; both cases go on to the same cached user.
    // A profile refused with "User ID is required but was null", for example, is logged as a
    // backend error.
    const bool backend = description.contains(QLatin1String("User ID is required")) ||
                         description.contains(QLatin1String("parsing")) || description.contains(QLatin1String("null"));
    if (backend) {
        Log::warning(QStringLiteral("Exception lors de la récupération de l'utilisateur (erreur backend): ") +
                     description);
        Log::info(QStringLiteral("Utilisation des données utilisateur en cache (erreur backend)"));
    } else {
        Log::warning(QStringLiteral("Exception lors de la récupération de l'utilisateur (erreur réseau): ") +
                     description);
        Log::info(QStringLiteral("Utilisation des données utilisateur en cache (erreur réseau)"));
    }
    try {
        // No cached data, unreadable data and an error while reading all end in the same answer:
        // no user.
        const auto cached = TokenStorage::getUserData();
        if (!cached) co_return std::nullopt;
        co_return createUserFromCache(*cached);
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("Erreur lors de la récupération des données utilisateur en cache: ") +
                     QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

QCoro::Task<SchoolRegistrationStatus> AuthRepositoryImpl::getRegistrationStatus() {
    try {
        SchoolRegistrationStatusModel status = co_await m_remote->getRegistrationStatus();
        co_return std::make_shared<const SchoolRegistrationStatusModel>(std::move(status));
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("Exception registration status: ") + QString::fromUtf8(e.what()));
    }
    // Reached only after a failure: the default value tells the caller that no status was
    // obtained.
    co_return SchoolRegistrationStatus();
}

namespace {

// The server learns of a sign-out after the fact; what it answers changes nothing here any more.
QCoro::Task<> tellSignedOut(std::shared_ptr<AuthRemoteDataSource> remote, AuthRemoteDataSource::SignedOut ended) {
    // signOut() does not await this task, so no caller would receive an exception: failures are
    // caught and logged here. The shared pointer taken by value keeps the data source alive until
    // the answer, even when the repository is gone.
    try {
        co_await remote->tellSignedOut(std::move(ended));
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("AuthRepositoryImpl: le serveur n'a pas pu être prévenu de la déconnexion: ") +
                     UserFacingError::message(e));
    }
}

}  // namespace

QCoro::Task<SignOutResult> AuthRepositoryImpl::signOut() {
    // Copied before the first suspension, as in getCurrentUser(), because the member cannot be
    // read once the repository is destroyed.
    const std::shared_ptr<AuthRemoteDataSource> remote = m_remote;
    try {
        // Awaited, unlike the message to the server: only a failure here makes the sign-out itself
        // fail. The value it gives is what the server is told afterwards.
        AuthRemoteDataSource::SignedOut ended = co_await AuthRemoteDataSource::endSession();
        // The session is over here: the sign-in page comes at once and the server is told meanwhile.
        QCoro::Task<> telling = tellSignedOut(remote, std::move(ended));
        // An empty optional means success. Leaving drops the task handle, but a QCoro task that is
        // not awaited keeps running to its end.
        co_return SignOutResult();
    } catch (const std::exception& e) {
        co_return SignOutResult(UserFacingError::message(e));
    }
}
