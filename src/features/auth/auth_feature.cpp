/*
 * Hands factories for the auth pages to the places that open them: the sign-in wrapper, the home
 * shell's slots, the profile page and the shell registry. registerAll builds no page itself, so it
 * has to run before any of those places needs one. The two registration pages look up the auth
 * state when they are built, not when they are registered.
 */
#include "features/auth/auth_feature.h"

#include "core/network/connection_mode_banner.h"
#include "core/state/scope.h"
#include "core/widgets/auth_wrapper.h"
#include "features/auth/presentation/pages/change_password_page.h"
#include "features/auth/presentation/pages/profile_page.h"
#include "features/auth/presentation/pages/registration_email_verification_page.h"
#include "features/auth/presentation/pages/school_registration_pending_page.h"
#include "features/auth/presentation/pages/sign_in_page.h"
#include "features/auth/presentation/pages/sign_up_page.h"
#include "features/auth/presentation/state/auth_bloc.h"
#include "shell/home_shell_slots.h"
#include "shell/shell_registry.h"

namespace AuthFeature {

namespace {
// The first screen opens these pages for the session's current state: they read its user and
// registration status.
void registerRegistrationPages() {
    AuthWrapper::emailVerificationPage().set([]() -> QWidget* {
        const auto* auth = Scope::of<AuthBloc>(nullptr);
        // get_if gives null when the session is in another state, and a missing bloc is handled
        // the same way: the page then opens with an empty user.
        const auto* state = auth ? std::get_if<AuthEmailVerificationRequired>(&auth->state()) : nullptr;
        return new RegistrationEmailVerificationPage(state ? state->user : UserModel());
    });
    AuthWrapper::registrationPendingPage().set([]() -> QWidget* {
        const auto* auth = Scope::of<AuthBloc>(nullptr);
        const auto* state = auth ? std::get_if<AuthSchoolRegistrationPending>(&auth->state()) : nullptr;
        // Without the pending state there is neither user nor status to read, so the page gets
        // default values.
        if (!state) return new SchoolRegistrationPendingPage(UserModel(), {});
        return new SchoolRegistrationPendingPage(state->user, state->status);
    });
}
}  // namespace

void registerAll() {
    AuthWrapper::signInPage().set([] { return new SignInPage; });
    // instance() gives access to shared slots, and assigning replaces the factory held there
    // before.
    HomeShellSlots::instance().connectionModeBanner = [] { return new ConnectionModeBanner; };
    HomeShellSlots::instance().signUpPage = [] { return new SignUpPage; };
    registerRegistrationPages();
    // The email is optional and is passed on as it comes, so the page itself has to deal with its
    // absence.
    ProfilePage::changePasswordPage().set(
        [](std::optional<QString> email) { return new ChangePasswordPage(std::move(email)); });
    // Menu 1 and menu 15 both show the profile.
    for (MenuId id : {MenuId::profile, MenuId::profileShortcut})
        ShellRegistry::registerPage(id, [](const HomeRouteContext&) { return new ProfilePage; });
}

}  // namespace AuthFeature
