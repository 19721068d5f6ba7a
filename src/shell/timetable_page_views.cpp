/*
 * Maps each timetable view to the factory that builds it, in one table shared by the whole
 * process; create() runs the factory on each call, and an empty factory counts as none.
 */
#include "shell/timetable_page_views.h"

#include <QHash>

namespace {
QHash<int, TimetablePageViews::Factory>& factories() {
    static QHash<int, TimetablePageViews::Factory> map;
    return map;
}
}  // namespace

void TimetablePageViews::registerView(TimetablePageView view, Factory factory) {
    factories().insert(int(view), std::move(factory));
}

bool TimetablePageViews::isRegistered(TimetablePageView view) {
    const auto it = factories().constFind(int(view));
    return it != factories().constEnd() && bool(*it);
}

QWidget* TimetablePageViews::create(TimetablePageView view, const TimetablePageViewRequest& request, QWidget* parent) {
    // constFind leaves the table alone, where operator[] would insert an empty entry.
    const auto it = factories().constFind(int(view));
    if (it == factories().constEnd() || !*it) return nullptr;
    return (*it)(request, parent);
}

void TimetablePageViews::clear() { factories().clear(); }
