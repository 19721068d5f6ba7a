// The service locator of the sign-in chain: one HTTP client, the auth data source and repository
// and the three sign-in use cases, built once at start-up and shared for the whole run.
#pragma once

#include <qcoro/qcorotask.h>

#include <memory>

class ApiClient;
class AuthBloc;
class AuthRemoteDataSource;
class AuthRepositoryImpl;
class UserCubit;

class InjectionContainer {
public:
    InjectionContainer() = delete;

    // Loads the session token, then builds the chain. Runs once per process: a second call
    // throws std::logic_error and leaves the locator as it was.
    static QCoro::Task<> init();
    static bool isInitialized();

    // A new session holder over the shared repository and use cases (called once, by the root).
    // Throws std::logic_error before init().
    static AuthBloc* getAuthBloc();
    static UserCubit* getUserCubit();

    static ApiClient& apiClient();
    static AuthRemoteDataSource& authRemoteDataSource();
    static AuthRepositoryImpl& authRepository();

    // Forgets the chain so a test can start the app again.
    static void resetForTests();
};
