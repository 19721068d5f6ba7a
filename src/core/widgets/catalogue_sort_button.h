// The sort menu of the catalogue lists: a tuning-icon button whose menu holds a disabled "Trier
// par" header, the keys the list sorts by, a divider, then "Croissant" and "Décroissant". The key
// and the direction in force are ticked; any choice is reported at once.
// Children: "catalogueSortButton" (this), its menu "catalogueSortMenu" with the actions
// "sortKey_<key>", "sortAscending" and "sortDescending".
#pragma once

#include "core/utils/qt_fwd.h"
#include "core/widgets/sort_menu_button.h"

#include <QToolButton>

class QAction;

class CatalogueSortButton : public QToolButton {
    Q_OBJECT
public:
    CatalogueSortButton(QList<SortOption> keys, QString currentKey, bool ascending = true, QWidget* parent = nullptr);

    QString currentKey() const { return m_key; }
    bool isAscending() const { return m_ascending; }
    QMenu* sortMenu() const { return m_menu; }
    // The action of a key, or of a direction ("asc", "desc"); nullptr when unknown.
    QAction* action(const QString& keyOrDirection) const;

signals:
    void sortChanged(const QString& key, bool ascending);

private:
    void refresh();

    QList<SortOption> m_keys;
    QString m_key;
    bool m_ascending;
    QMenu* m_menu;
    QList<QAction*> m_keyActions;
    QAction* m_asc = nullptr;
    QAction* m_desc = nullptr;
};
