// How the account pages (sign-up, e-mail verification, pending registration) leave: they replace
// their own route by the next page, handing it the DegreeCubit found above them, or, when the
// session ends, put the sign-in page in place of every route. A page shown inside the first
// screen (AuthWrapper) leaves that to the first screen, which follows the session by itself.
#pragma once

#include "core/utils/qt_fwd.h"

namespace AccountRoutes {

// The navigator route that holds `page` (the page itself when it was pushed), or nullptr.
QWidget* routeOf(const QWidget* page);
// True while `page` is shown by the first screen.
bool shownByFirstScreen(const QWidget* page);
// Replaces the route of `page` by `next` when it is the top route; `next` gets the same
// DegreeCubit instance that `page` sees.
void replaceRoute(QWidget* page, QWidget* next);
// Closes every route above the navigator's first one.
void popToFirst(const QWidget* page);
// Every route replaced by the sign-in page, or by the onboarding slides until they were seen.
void replaceAllBySignIn(const QWidget* page);
// After the session ended: a page that is the navigator's first route puts the sign-in page in
// place of every route; a page above others closes back to the first route, which shows sign-in
// (the first screen, or a sign-in page).
void showSignIn(const QWidget* page);
// The home page for the signed-in user, under the DegreeCubit that `page` sees.
void replaceRouteByHome(QWidget* page);

}  // namespace AccountRoutes
