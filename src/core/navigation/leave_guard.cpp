/*
 * Keeps one application-wide list of guards and asks those whose page is concerned whether work is
 * unsaved; confirmLeave opens its dialog only when one says yes.
 */
#include "core/navigation/leave_guard.h"

#include "core/navigation/dialogs.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace {

QList<QPointer<LeaveGuard>>& registry() {
    static QList<QPointer<LeaveGuard>> guards;
    return guards;
}

}  // namespace

LeaveGuard::LeaveGuard(QWidget* page, std::function<bool()> hasUnsavedWork)
    : QObject(page), m_hasUnsavedWork(std::move(hasUnsavedWork)) {}

LeaveGuard* LeaveGuard::install(QWidget* page, std::function<bool()> hasUnsavedWork) {
    auto* guard = new LeaveGuard(page, std::move(hasUnsavedWork));
    QList<QPointer<LeaveGuard>>& guards = registry();
    // A guard dies with its page and leaves a null pointer in the list; sweeping them at each
    // install keeps the list from growing with every page opened.
    guards.removeAll(QPointer<LeaveGuard>());
    guards.append(guard);
    return guard;
}

bool LeaveGuard::guards(const QWidget* scope) const {
    const auto* page = qobject_cast<const QWidget*>(parent());
    if (!page || !m_hasUnsavedWork) return false;
    // Under a scope a page counts even when something covers it: it goes with the scope's page.
    if (scope ? page != scope && !scope->isAncestorOf(page) : !page->isVisible()) return false;
    return m_hasUnsavedWork();
}

bool LeaveGuard::hasUnsavedWork(const QWidget* scope) {
    for (const QPointer<LeaveGuard>& guard : registry()) {
        if (guard && guard->guards(scope)) return true;
    }
    return false;
}

QCoro::Task<bool> LeaveGuard::confirmLeave(QWidget* scope) {
    if (!hasUnsavedWork(scope)) co_return true;
    // Staying, closing the dialog or destroying it while open gives false, so only the confirm
    // button lets the page go.
    const bool leave = co_await Dialogs::confirm(scope, kTitle, kText, kLeave, kStay, true);
    co_return leave;
}
