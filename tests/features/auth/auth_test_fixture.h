// What the session tests share: a fake back end made the cloud, the sign-in chain built over it,
// a captured console, and the session seeded as an earlier run would have left it.
#pragma once

#include "core/network/network_test_fixture.h"

#include "core/di/session_hooks.h"
#include "core/storage/token_storage.h"
#include "core/utils/preferences.h"
#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/auth/data/repositories/auth_repository_impl.h"
#include "features/auth/presentation/state/auth_bloc.h"

#include <memory>

namespace AuthTestData {
inline const QString kToken = QStringLiteral("tok-9d1e77-session");
inline const QString kPassword = QStringLiteral("S3cret-pass!");
inline const QString kUserUuid = QStringLiteral("0b7f6c2a-1d3e-4f5a-8b9c-0d1e2f3a4b5c");

// A user object as the server sends it.
inline QByteArray userJson(const QByteArray& extra = {}, const QByteArray& email = "awa@ecole.example") {
    QByteArray json = R"({"id":12,"uuid":")" + kUserUuid.toUtf8() + R"(","name":"Awa Mbuyi","email":")" + email +
                      R"(","email_verified_at":"2024-03-01T10:00:00Z","roles":[{"name":"admin"}])";
    if (!extra.isEmpty()) json += ',' + extra;
    return json + '}';
}
inline QByteArray envelope(const QByteArray& data) { return R"({"success":true,"message":"OK","data":)" + data + '}'; }
inline QByteArray loginAnswer(const QByteArray& user = userJson()) {
    return envelope(R"({"user":)" + user + R"(,"access_token":")" + kToken.toUtf8() + R"("})");
}
inline QByteArray status(const QByteArray& registrationStatus, const QByteArray& extra = {}) {
    QByteArray data = R"({"registration_status":")" + registrationStatus + R"(","can_access":true)";
    if (!extra.isEmpty()) data += ',' + extra;
    return envelope(data + '}');
}
}  // namespace AuthTestData

class AuthTest : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        captureLog();
        SessionHooks::instance().reset();
        SessionHooks::instance().registerPushWithBackend = [this]() -> QCoro::Task<> {
            ++pushRegistrations;
            co_return;
        };
        SessionHooks::instance().deactivatePushOnLogout = [this](std::optional<EndedSession> ended) -> QCoro::Task<> {
            ++pushDeactivations;
            if (ended) deactivatedFor = ended->token;
            co_return;
        };
    }
    void TearDown() override {
        SessionHooks::instance().reset();
        NetworkTest::TearDown();
    }

    // The session an earlier run left: token in the credential store, the cached user JSON.
    static void seedSession(const std::optional<QString>& token, const std::optional<QByteArray>& cachedUser) {
        if (token) TestSupport::await(TokenStorage::saveToken(*token));
        if (cachedUser) Preferences::instance().setString(TokenStorage::kUserKey, QString::fromUtf8(*cachedUser));
    }

    // Built after the session was seeded: a client created without a token clears the stored session.
    void buildChain() {
        remote = std::make_shared<AuthRemoteDataSource>(ApiClient());
        repository = std::make_shared<AuthRepositoryImpl>(remote);
    }
    std::unique_ptr<AuthBloc> buildBloc() {
        if (!repository) buildChain();
        return std::make_unique<AuthBloc>(repository, std::make_shared<SignInWithEmailUseCase>(repository),
                                          std::make_shared<SignUpWithEmailUseCase>(repository),
                                          std::make_shared<SignInWithMatriculeUseCase>(repository));
    }

    static bool sessionStored() {
        const auto token = TokenStorage::cachedToken();
        return (token && !token->isEmpty()) || TokenStorage::getUserData().has_value();
    }
    bool passwordLogged() const {
        for (const auto& line : logLines())
            if (line.contains(AuthTestData::kPassword)) return true;
        return false;
    }
    bool tokenLogged() const {
        for (const auto& line : logLines())
            if (line.contains(AuthTestData::kToken)) return true;
        return false;
    }

    FakeApiServer server;
    std::shared_ptr<AuthRemoteDataSource> remote;
    std::shared_ptr<AuthRepositoryImpl> repository;
    int pushRegistrations = 0;
    int pushDeactivations = 0;
    QString deactivatedFor;  // the token of the ended session the push deactivation spoke for
};
