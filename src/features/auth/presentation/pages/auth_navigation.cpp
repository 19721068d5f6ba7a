/*
 * Locates the route holding a page and replaces it along with whatever was opened above it. The
 * lookup doubles as the test that the page may still navigate, which settles the case of two pages
 * reacting to one state.
 */
#include "features/auth/presentation/pages/auth_navigation.h"

#include "core/navigation/navigator.h"
#include "core/state/scope.h"
#include "features/academic/presentation/state/degree_cubit.h"

#include <QStackedWidget>

QWidget* AuthNavigation::ownRoute(const QWidget* page) {
    Navigator* navigator = page ? Navigator::of(page) : nullptr;
    if (!navigator) return nullptr;
    QStackedWidget* stack = navigator->stack();
    const QWidget* route = page;
    while (route && route->parentWidget() != stack) route = route->parentWidget();
    // A removed route keeps its parent until it is deleted, but no longer belongs to the stack.
    if (!route || stack->indexOf(const_cast<QWidget*>(route)) < 0) return nullptr;
    return const_cast<QWidget*>(route);
}

bool AuthNavigation::replaceOwnRoute(QWidget* page, QWidget* next) {
    QWidget* route = ownRoute(page);
    // `next` belongs to this function from the call on, so callers must not use it after a false
    // answer.
    if (!route) {
        delete next;
        return false;
    }
    Navigator* navigator = Navigator::of(page);
    while (navigator->top() && navigator->top() != route && navigator->canPop()) navigator->pop();
    // The pops above have uncovered the page's own route, so this replaces that one and leaves
    // those beneath it.
    navigator->replace(next);
    return true;
}

QWidget* AuthNavigation::withDegreeCubitOf(const QWidget* from, QWidget* next) {
    if (auto* degrees = Scope::of<DegreeCubit>(from)) Scope::provide<DegreeCubit>(next, degrees);
    return next;
}
