/*
 * Carries a menu request from a widget to the callback given to the navigator that encloses it.
 * Pages go up the parent chain with go(); code outside the pages uses goInMainWindow(), which
 * searches the root navigator's stack instead.
 */
#include "shell/home_menu_navigator.h"

#include "core/navigation/navigator.h"

#include <QStackedWidget>
#include <QVBoxLayout>

HomeMenuNavigator::HomeMenuNavigator(OnNavigate onNavigate, QWidget* child, QWidget* parent)
    : QWidget(parent), m_onNavigate(std::move(onNavigate)), m_child(child) {
    setObjectName(QStringLiteral("homeMenuNavigator"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_child) layout->addWidget(m_child);
}

void HomeMenuNavigator::navigate(MenuId menu, HomeNavAction action) const {
    if (m_onNavigate) m_onNavigate(menu, action);
}

// The search starts at the widget itself and follows parentWidget(), so a null context simply ends
// in nullptr.
HomeMenuNavigator* HomeMenuNavigator::maybeOf(const QWidget* context) {
    for (const QWidget* w = context; w; w = w->parentWidget()) {
        if (auto* nav = qobject_cast<HomeMenuNavigator*>(const_cast<QWidget*>(w))) return nav;
    }
    return nullptr;
}

void HomeMenuNavigator::go(const QWidget* context, MenuId menu, HomeNavAction action) {
    if (const HomeMenuNavigator* nav = maybeOf(context)) nav->navigate(menu, action);
}

bool HomeMenuNavigator::goInMainWindow(MenuId menu, HomeNavAction action) {
    Navigator* root = Navigator::root();
    if (!root || !root->stack()) return false;
    QStackedWidget* stack = root->stack();
    // Goes from the highest index down, so the uppermost route holding a navigator wins. The
    // routes above it are popped before navigating, as far as canPop() allows, so that they don't
    // cover the chosen menu.
    for (int i = stack->count() - 1; i >= 0; --i) {
        QWidget* route = stack->widget(i);
        auto* nav = qobject_cast<HomeMenuNavigator*>(route);
        if (!nav) nav = route->findChild<HomeMenuNavigator*>();
        if (!nav) continue;
        while (root->top() && root->top() != route && root->canPop()) root->pop();
        nav->navigate(menu, action);
        return true;
    }
    return false;
}
