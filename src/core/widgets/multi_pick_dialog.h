// A modal choice of several items of a list: a help line, a search field that narrows the list, a
// three-state "select all" box that acts on the whole list (also on the items the search hides),
// one check box row per item and a confirm button that returns the chosen ids in list order.
// Every item starts chosen. Items are keyed by id: a repeated or empty id is offered once.
//
// Children: "multiPickSearch", "multiPickSelectAll", "multiPickList" (QListView, one checkable
// row per shown item), "multiPickEmpty", "multiPickCancel", "multiPickConfirm".
#pragma once

#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QDialog>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct MultiPickItem {
    QString id;
    QString label;
    QString subtitle;     // a second line when not empty
    QString searchExtra;  // matched by the search besides the label and the subtitle
};

class MultiPickDialog : public QDialog {
    Q_OBJECT
public:
    struct Options {
        QString title;
        QString helpText;
        QString searchLabel;
        QString emptyText;
        QList<MultiPickItem> items;
        // The select-all row's text and the confirm button's, given the chosen count, the item
        // count and whether everything is chosen.
        std::function<QString(int chosen, int total, bool all)> selectAllLabel;
        std::function<QString(int chosen, int total, bool all)> confirmLabel;
        QString cancelLabel = QStringLiteral("Annuler");
        // The dialog's size: these shares of the screen, held between the bounds.
        double widthShare = 0.92;
        int minWidth = 280;
        int maxWidth = 420;
        double heightShare = 0.7;
        int minHeight = 320;
        int maxHeight = 560;
    };

    explicit MultiPickDialog(Options options, QWidget* parent = nullptr);

    // The chosen ids in the order of the list, whatever the search shows.
    QStringList chosenIds() const;
    int chosenCount() const { return int(m_chosen.size()); }
    int itemCount() const { return int(m_items.size()); }
    bool allChosen() const { return !m_items.isEmpty() && int(m_chosen.size()) == int(m_items.size()); }
    void setQuery(const QString& query);
    void setChosen(const QString& id, bool chosen);
    // Clears the choice when everything is chosen, else chooses every item.
    void toggleAll();
    // A widget placed under the list (the institution picker's format field).
    void addFooterWidget(QWidget* widget);
    // Shown rows' ids, in order.
    QStringList shownIds() const;

    // Opens the dialog; the chosen ids, or none when it is cancelled or dismissed.
    static QCoro::Task<std::optional<QStringList>> pick(QWidget* parent, Options options);

signals:
    void choiceChanged();

private:
    void refresh();
    void applyFilter();

    Options m_options;
    QList<MultiPickItem> m_items;
    QSet<QString> m_chosen;
    QString m_query;
    QLineEdit* m_search;
    QCheckBox* m_selectAll;
    QListView* m_list;
    QStandardItemModel* m_model;
    QLabel* m_empty;
    QVBoxLayout* m_footer;
    QPushButton* m_confirm;
    bool m_updating = false;
};
