/*
 * Keeps the page stack in m_routes, beside the QStackedWidget that displays it. Pointers in that
 * list turn null when a page is destroyed elsewhere, so top() and the counts skip dead entries.
 * Pages taken off go through removeRoute(), whose routeRemoved signal resumes a caller suspended
 * in pushForResult(). The changed signal comes last, once the stack has settled.
 */
#include "core/navigation/navigator.h"

#include "core/utils/idle_memory_trim.h"
#include "core/utils/screen_report.h"

#include <QStackedWidget>

#include <coroutine>

namespace {
QPointer<Navigator>& rootSlot() {
    static QPointer<Navigator> nav;
    return nav;
}
constexpr char kNavigatorProperty[] = "_veltra_navigator";

// Resumes when `route` leaves the navigator, with the result it was popped with.
struct RouteResultAwaiter {
    Navigator* navigator;
    QPointer<QWidget> route;
    QVariant result;
    QMetaObject::Connection removed;
    QMetaObject::Connection destroyed;

    bool await_ready() const { return !route; }
    void await_suspend(std::coroutine_handle<> h) {
        // Both connections are dropped before resuming: the route's later destruction must not
        // resume the coroutine a second time, and the awaiter may be gone once resume() returns.
        auto finish = [this, h](const QVariant& value) {
            QObject::disconnect(removed);
            QObject::disconnect(destroyed);
            result = value;
            h.resume();
        };
        removed = QObject::connect(navigator, &Navigator::routeRemoved, navigator,
                                   [this, finish](QWidget* w, const QVariant& value) {
                                       if (w == route.data()) finish(value);
                                   });
        // Tied to the route alone: a navigator that goes first (its owner torn down) still lets the
        // awaiting caller end when the route goes, instead of leaving it suspended for good.
        destroyed = QObject::connect(route.data(), &QObject::destroyed, [finish] { finish({}); });
    }
    QVariant await_resume() { return result; }
};
}  // namespace

Navigator::Navigator(QStackedWidget* stack, QObject* parent) : QObject(parent), m_stack(stack) {
    // The property holds a guarded pointer, so a stack that outlives its navigator yields null and
    // of() goes on up the parents.
    m_stack->setProperty(kNavigatorProperty, QVariant::fromValue(QPointer<QObject>(this)));
}

Navigator::~Navigator() = default;

Navigator* Navigator::root() { return rootSlot(); }
void Navigator::setRoot(Navigator* navigator) { rootSlot() = navigator; }

Navigator* Navigator::of(const QWidget* widget) {
    // Walks upwards from the widget, so among nested navigators the innermost one wins.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property(kNavigatorProperty);
        if (v.isValid()) {
            if (auto* nav = qobject_cast<Navigator*>(v.value<QPointer<QObject>>().data())) return nav;
        }
    }
    return root();
}

void Navigator::push(QWidget* route) {
    m_stack->addWidget(route);
    m_routes.append(route);
    m_stack->setCurrentWidget(route);
    ScreenReport::watch(route);
    route->setFocus();
    emit changed();
}

QCoro::Task<QVariant> Navigator::pushForResult(QWidget* route) {
    QPointer<QWidget> guard(route);
    push(route);
    // A named awaiter: GCC 12 mis-destroys aggregate temporaries inside co_await.
    RouteResultAwaiter awaiter{this, guard, {}, {}, {}};
    co_return co_await awaiter;
}

void Navigator::removeRoute(QWidget* route, const QVariant& result) {
    if (!route) return;
    m_stack->removeWidget(route);
    route->hide();
    // Emitted while the route still exists: an awaiting caller runs inside this call and can still
    // read the page, whose deletion is queued only afterwards.
    emit routeRemoved(route, result);
    route->deleteLater();
    IdleMemoryTrim::pageLeft();
}

void Navigator::prune() {
    m_routes.removeIf([](const QPointer<QWidget>& r) { return r.isNull(); });
}

bool Navigator::pop(QVariant result) {
    prune();
    // The last live route is never popped, so the stack doesn't go blank.
    if (!canPop()) return false;
    QPointer<QWidget> route = m_routes.takeLast();
    // The page beneath is made current before the old one is removed; otherwise QStackedWidget
    // would pick the next page itself.
    if (QWidget* t = top()) m_stack->setCurrentWidget(t);
    removeRoute(route, result);
    emit changed();
    return true;
}

bool Navigator::popRoute(QWidget* route, QVariant result) {
    if (!route || top() != route) return false;
    return pop(std::move(result));
}

void Navigator::replace(QWidget* route) {
    prune();
    QPointer<QWidget> old = m_routes.isEmpty() ? nullptr : m_routes.takeLast();
    m_stack->addWidget(route);
    m_routes.append(route);
    m_stack->setCurrentWidget(route);
    ScreenReport::watch(route);
    removeRoute(old, {});
    emit changed();
}

void Navigator::replaceAll(QWidget* route) {
    // The new page is in place before the old ones go, from the top down, so a caller resumed by
    // routeRemoved already sees the new stack.
    const auto old = m_routes;
    m_routes.clear();
    m_stack->addWidget(route);
    m_routes.append(route);
    m_stack->setCurrentWidget(route);
    ScreenReport::watch(route);
    for (auto it = old.rbegin(); it != old.rend(); ++it) removeRoute(*it, {});
    emit changed();
}

bool Navigator::canPop() const {
    // Counts live routes only: three entries with one destroyed give 2 and allow a pop, with two
    // destroyed they give 1 and refuse it.
    int alive = 0;
    for (const auto& r : m_routes) alive += r ? 1 : 0;
    return alive > 1;
}

QWidget* Navigator::top() const {
    for (auto it = m_routes.rbegin(); it != m_routes.rend(); ++it) {
        if (*it) return *it;
    }
    return nullptr;
}

int Navigator::depth() const {
    int alive = 0;
    for (const auto& r : m_routes) alive += r ? 1 : 0;
    return alive;
}
