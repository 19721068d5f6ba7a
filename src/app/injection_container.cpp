/*
 * Builds the sign-in chain in one process-wide Locator and hands out its parts. init() wires it
 * from the bottom up: HTTP client, data source, repository, use cases, each layer made from the
 * one below. The getters throw std::logic_error while the part they check is missing, so they can
 * be used only after init(). The chain's parts stay in the locator and are shared; the bloc and
 * the cubit are made anew at each call and belong to the caller.
 */
#include "app/injection_container.h"

#include "core/network/api_client.h"
#include "core/storage/token_storage.h"
#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/auth/data/repositories/auth_repository_impl.h"
#include "features/auth/domain/usecases/sign_in_with_email_use_case.h"
#include "features/auth/domain/usecases/sign_in_with_matricule_use_case.h"
#include "features/auth/domain/usecases/sign_up_with_email_use_case.h"
#include "features/auth/presentation/state/auth_bloc.h"
#include "features/auth/presentation/state/user_cubit.h"

#include <stdexcept>

namespace {

struct Locator {
    // Declared first because the data source is built on a reference to it: members are destroyed
    // in reverse order, so the client goes last.
    std::unique_ptr<ApiClient> apiClient;
    std::shared_ptr<AuthRemoteDataSource> authRemoteDataSource;
    std::shared_ptr<AuthRepositoryImpl> authRepository;
    std::shared_ptr<SignInWithEmailUseCase> signInWithEmailUseCase;
    std::shared_ptr<SignUpWithEmailUseCase> signUpWithEmailUseCase;
    std::shared_ptr<SignInWithMatriculeUseCase> signInWithMatriculeUseCase;
    bool initStarted = false;
};

Locator& locator() {
    static Locator l;
    return l;
}

template <typename T>
T& required(const T* field, const char* name) {
    // Names the part read too early instead of dereferencing null. The cast below only removes the
    // const added by the parameter: the callers' objects are not const.
    if (!field) throw std::logic_error(std::string("InjectionContainer: ") + name + " lu avant init()");
    return const_cast<T&>(*field);
}

}  // namespace

QCoro::Task<> InjectionContainer::init() {
    Locator& l = locator();
    if (l.initStarted) throw std::logic_error("InjectionContainer: init() déjà exécuté");
    // Set before anything is built, so a run that throws halfway also counts: the next call throws
    // instead of replacing parts already handed out.
    l.initStarted = true;
    // The token is read after the first frame (see AppMain::startUp); a request that goes out
    // before then awaits that read, so none leaves without it.
    l.apiClient = std::make_unique<ApiClient>();
    l.authRemoteDataSource = std::make_shared<AuthRemoteDataSource>(*l.apiClient);
    l.authRepository = std::make_shared<AuthRepositoryImpl>(l.authRemoteDataSource);
    l.signInWithEmailUseCase = std::make_shared<SignInWithEmailUseCase>(l.authRepository);
    l.signUpWithEmailUseCase = std::make_shared<SignUpWithEmailUseCase>(l.authRepository);
    l.signInWithMatriculeUseCase = std::make_shared<SignInWithMatriculeUseCase>(l.authRepository);
    co_return;
}

// Tests the part init() builds last, so true means the whole chain exists.
bool InjectionContainer::isInitialized() { return locator().signInWithMatriculeUseCase != nullptr; }

AuthBloc* InjectionContainer::getAuthBloc() {
    Locator& l = locator();
    // Being the last one built, its presence proves that the other three arguments are set too.
    required(l.signInWithMatriculeUseCase.get(), "_signInWithMatriculeUseCase");
    return new AuthBloc(l.authRepository, l.signInWithEmailUseCase, l.signUpWithEmailUseCase,
                        l.signInWithMatriculeUseCase);
}

UserCubit* InjectionContainer::getUserCubit() {
    // The cubit takes nothing from the chain; this check only enforces that init() came first.
    required(locator().authRepository.get(), "_authRepository");
    return new UserCubit;
}

ApiClient& InjectionContainer::apiClient() { return required(locator().apiClient.get(), "_apiClient"); }
AuthRemoteDataSource& InjectionContainer::authRemoteDataSource() {
    return required(locator().authRemoteDataSource.get(), "_authRemoteDataSource");
}
AuthRepositoryImpl& InjectionContainer::authRepository() {
    return required(locator().authRepository.get(), "_authRepository");
}

void InjectionContainer::resetForTests() { locator() = Locator(); }
