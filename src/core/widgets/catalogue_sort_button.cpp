/*
 * Builds a popup menu of checkable sort keys and two directions, and keeps the chosen pair in
 * m_key and m_ascending. Triggering an action stores its half of the pair, lets refresh() set the
 * ticks from those two fields, then emits sortChanged with both halves. The constructor ends with
 * the same refresh(), so the menu opens matching the values passed in.
 */
#include "core/widgets/catalogue_sort_button.h"

#include "core/theme/app_icons.h"
#include "core/utils/mnemonics.h"

#include <QAction>
#include <QMenu>

CatalogueSortButton::CatalogueSortButton(QList<SortOption> keys, QString currentKey, bool ascending, QWidget* parent)
    : QToolButton(parent),
      m_keys(std::move(keys)),
      m_key(std::move(currentKey)),
      m_ascending(ascending),
      m_menu(new QMenu(this)) {
    setObjectName(QStringLiteral("catalogueSortButton"));
    setToolTip(QStringLiteral("Trier par"));
    setAccessibleName(QStringLiteral("Trier par"));
    setIcon(AppIcons::icon(QStringLiteral("tune")));
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    m_menu->setObjectName(QStringLiteral("catalogueSortMenu"));
    QAction* header = m_menu->addAction(QStringLiteral("Trier par"));
    header->setEnabled(false);
    for (const SortOption& key : m_keys) {
        QAction* a = m_menu->addAction(Mnemonics::escaped(key.label));
        a->setObjectName(QStringLiteral("sortKey_") + key.key);
        a->setCheckable(true);
        a->setData(key.key);
        m_keyActions << a;
        // Connected to triggered, which setChecked() does not emit, so the ticks set by refresh()
        // cannot start another round of sortChanged.
        connect(a, &QAction::triggered, this, [this, k = key.key] {
            m_key = k;
            refresh();
            emit sortChanged(m_key, m_ascending);
        });
    }
    m_menu->addSeparator();
    m_asc = m_menu->addAction(QStringLiteral("Croissant"));
    m_asc->setObjectName(QStringLiteral("sortAscending"));
    m_desc = m_menu->addAction(QStringLiteral("Décroissant"));
    m_desc->setObjectName(QStringLiteral("sortDescending"));
    for (QAction* a : {m_asc, m_desc}) {
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, up = a == m_asc] {
            m_ascending = up;
            refresh();
            emit sortChanged(m_key, m_ascending);
        });
    }
    setMenu(m_menu);
    refresh();
}

// Directions are matched first, so a sort key must not itself be spelled "asc" or "desc".
QAction* CatalogueSortButton::action(const QString& keyOrDirection) const {
    if (keyOrDirection == QLatin1String("asc")) return m_asc;
    if (keyOrDirection == QLatin1String("desc")) return m_desc;
    for (QAction* a : m_keyActions)
        if (a->data().toString() == keyOrDirection) return a;
    return nullptr;
}

// Qt unticks a checkable action that is clicked while ticked. No QActionGroup is used, so setting
// each tick from the fields restores it and clears the previous choice.
void CatalogueSortButton::refresh() {
    for (QAction* a : m_keyActions) a->setChecked(a->data().toString() == m_key);
    m_asc->setChecked(m_ascending);
    m_desc->setChecked(!m_ascending);
}
