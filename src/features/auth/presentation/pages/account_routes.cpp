/*
 * Finds the navigator route around a page by climbing its parents, and replaces or closes routes
 * from there. Each navigation function does nothing to the routes when the page has no navigator.
 * Replacing a single route also requires it to be on top.
 */
#include "features/auth/presentation/pages/account_routes.h"

#include "core/navigation/navigator.h"
#include "core/state/scope.h"
#include "core/storage/onboarding_storage.h"
#include "core/widgets/auth_wrapper.h"
#include "features/academic/presentation/state/degree_cubit.h"

#include <QStackedWidget>

namespace AccountRoutes {

QWidget* routeOf(const QWidget* page) {
    Navigator* navigator = Navigator::of(page);
    if (!navigator) return nullptr;
    for (const QWidget* w = page; w; w = w->parentWidget()) {
        if (w->parentWidget() == navigator->stack()) return const_cast<QWidget*>(w);
    }
    return nullptr;
}

bool shownByFirstScreen(const QWidget* page) {
    // Starts at the parent, so the page itself is not tested; a null page gives false.
    for (const QWidget* w = page ? page->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (qobject_cast<const AuthWrapper*>(w)) return true;
    }
    return false;
}

void replaceRoute(QWidget* page, QWidget* next) {
    Navigator* navigator = Navigator::of(page);
    QWidget* route = routeOf(page);
    // replace() acts on the top route, so a covered page must not call it. This function owns
    // `next` and deletes it when it cannot be shown.
    if (!navigator || !route || navigator->top() != route) {
        delete next;
        return;
    }
    // Looked up while `page` is still in place, since the replacement may take it out of its
    // scope.
    if (auto* degree = Scope::of<DegreeCubit>(page)) Scope::provide<DegreeCubit>(next, degree);
    navigator->replace(next);
}

void popToFirst(const QWidget* page) {
    Navigator* navigator = Navigator::of(page);
    if (!navigator) return;
    while (navigator->canPop()) navigator->pop();
}

void replaceAllBySignIn(const QWidget* page) {
    Navigator* navigator = Navigator::of(page);
    if (!navigator) return;
    navigator->replaceAll(OnboardingStorage::hasSeenOnboarding() ? AuthWrapper::signInPage().create()
                                                                 : AuthWrapper::onboardingPage().create());
}

void showSignIn(const QWidget* page) {
    Navigator* navigator = Navigator::of(page);
    if (!navigator) return;
    // With one route there is nothing to pop, so it is replaced; at depth 3, two pops uncover the
    // first.
    if (navigator->depth() <= 1)
        replaceAllBySignIn(page);
    else
        popToFirst(page);
}

void replaceRouteByHome(QWidget* page) { replaceRoute(page, AuthWrapper::homePage().create()); }

}  // namespace AccountRoutes
