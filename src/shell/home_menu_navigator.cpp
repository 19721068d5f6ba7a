#include "shell/home_menu_navigator.h"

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

HomeMenuNavigator* HomeMenuNavigator::maybeOf(const QWidget* context) {
    for (const QWidget* w = context; w; w = w->parentWidget()) {
        if (auto* nav = qobject_cast<HomeMenuNavigator*>(const_cast<QWidget*>(w))) return nav;
    }
    return nullptr;
}

void HomeMenuNavigator::go(const QWidget* context, MenuId menu, HomeNavAction action) {
    if (const HomeMenuNavigator* nav = maybeOf(context)) nav->navigate(menu, action);
}
