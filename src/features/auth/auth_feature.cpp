#include "features/auth/auth_feature.h"

#include "core/network/connection_mode_banner.h"
#include "core/state/scope.h"
#include "core/widgets/auth_wrapper.h"
#include "features/auth/presentation/pages/sign_in_page.h"
#include "features/auth/presentation/state/auth_bloc.h"
#include "features/auth/presentation/state/user_cubit.h"
#include "features/schools/presentation/state/degree_school_cubit.h"

namespace AuthFeature {

void registerAll() {
    AuthWrapper::signInPage().set([] { return new SignInPage; });
    SignInPage::connectionModeBanner() = [] { return new ConnectionModeBanner; };

    // The degree-school resolution reads the signed-in user's profile: the session's user first,
    // then the loaded one.
    DegreeSchoolProfileSources::setUsersLookup([](const QWidget* context) {
        QList<JsonObject> users;
        if (auto* auth = Scope::of<AuthBloc>(context)) {
            if (const auto* s = std::get_if<AuthAuthenticated>(&auth->state())) users << s->user.toJson();
        }
        if (auto* cubit = Scope::of<UserCubit>(context)) {
            if (const auto* s = std::get_if<UserLoaded>(&cubit->state())) users << s->user.toJson();
        }
        return users;
    });
}

}  // namespace AuthFeature
