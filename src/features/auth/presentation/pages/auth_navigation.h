// How the account pages leave for the next page: a page replaces its own route, and the pages
// opened above it, by the next page. The next page is given the degree-level holder that the
// leaving page sees, so both work on the same selection.
//
// Two pages may react to the same session state (the sign-in page and the matricule page pushed
// above it): the first to react replaces the routes, and the other finds its route gone and
// stays put, so the user never gets two home pages or a sign-in page left beneath one.
#pragma once

#include "core/utils/qt_fwd.h"

namespace AuthNavigation {

// The navigator route that holds `page`, or nullptr when that route has left its navigator.
QWidget* ownRoute(const QWidget* page);

// Closes every route above the one of `page`, then replaces that route by `next`. When the route
// has already gone, `next` is deleted and the answer is false.
bool replaceOwnRoute(QWidget* page, QWidget* next);

// Provides on `next` the DegreeCubit found above `from` (when there is one), and gives `next`.
QWidget* withDegreeCubitOf(const QWidget* from, QWidget* next);

}  // namespace AuthNavigation
