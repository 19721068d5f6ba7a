/*
 * Builds a menu of exclusive, checkable actions from the options and keeps the chosen key in
 * m_current. The ticks are derived from that key by refresh, after the user's choice and after
 * setCurrentKey alike; only the choice of another key in the menu emits sortChanged.
 */
#include "core/widgets/sort_menu_button.h"

#include "core/theme/app_icons.h"
#include "core/utils/mnemonics.h"

#include <QActionGroup>
#include <QMenu>

SortMenuButton::SortMenuButton(QList<SortOption> options, QString currentKey, QWidget* parent)
    : QToolButton(parent), m_options(std::move(options)), m_current(std::move(currentKey)), m_menu(new QMenu(this)) {
    setObjectName(QStringLiteral("sortMenuButton"));
    setText(QStringLiteral("Trier par"));
    setToolTip(QStringLiteral("Trier par"));
    setAccessibleName(QStringLiteral("Trier par"));
    setIcon(AppIcons::icon(QStringLiteral("sort")));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    m_menu->setObjectName(QStringLiteral("sortMenu"));
    m_menu->setTitle(QStringLiteral("Trier par"));
    auto* group = new QActionGroup(m_menu);
    group->setExclusive(true);
    for (const SortOption& option : m_options) {
        QAction* action = m_menu->addAction(Mnemonics::escaped(option.label));
        action->setObjectName(QStringLiteral("sortOption_") + option.key);
        action->setCheckable(true);
        action->setData(option.key);
        group->addAction(action);
        // triggered comes from an activation, not from setChecked, so the ticks that refresh sets
        // cannot loop back here.
        connect(action, &QAction::triggered, this, [this, key = option.key] {
            if (key == m_current) return;  // the order in force: nothing to reload
            // Stored before the signal, so a slot that reads currentKey() gets the new key.
            m_current = key;
            refresh();
            emit sortChanged(key);
        });
    }
    setMenu(m_menu);
    refresh();
}

void SortMenuButton::setCurrentKey(const QString& key) {
    m_current = key;
    refresh();
}

void SortMenuButton::refresh() {
    for (QAction* action : m_menu->actions()) action->setChecked(action->data().toString() == m_current);
}
