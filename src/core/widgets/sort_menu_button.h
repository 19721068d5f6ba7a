// "Trier par": a button that opens the list of orders a list can be sorted by; the chosen one is
// ticked and reported. Children: "sortMenuButton" (this), its menu "sortMenu" with one action
// "sortOption_<key>" per order.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QList>
#include <QString>
#include <QToolButton>

struct SortOption {
    QString key;    // what the list sends to the server ("name", "-created_at"...)
    QString label;  // what the user reads ("Nom", "Plus récents"...)
};

class SortMenuButton : public QToolButton {
    Q_OBJECT
public:
    explicit SortMenuButton(QList<SortOption> options, QString currentKey = {}, QWidget* parent = nullptr);

    QString currentKey() const { return m_current; }
    // Ticks `key` without reporting it (the screen restored its state); an unknown key ticks none.
    void setCurrentKey(const QString& key);
    QMenu* sortMenu() const { return m_menu; }

signals:
    void sortChanged(const QString& key);

private:
    void refresh();

    QList<SortOption> m_options;
    QString m_current;
    QMenu* m_menu;
};
