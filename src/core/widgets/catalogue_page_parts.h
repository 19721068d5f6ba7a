// Pieces the catalogue pages share: the column width rule, the error and empty states,
// and a card's trailing menu ("Modifier", "Supprimer") or the spinner of a record being deleted.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class TailwindDataTable;
class QColor;
struct TailwindCellAction;

namespace CataloguePageParts {

// Widest column of a catalogue page for a window width: 1500 from 1100 up, 800 from 700 up, else
// the whole width.
int columnWidthFor(int windowWidth);

// An empty word-wrapped plain-text label named `name`, filled later.
QLabel* plainLabel(const QString& name, QWidget* parent);

// An error icon, the message (`messageName`) and a "Réessayer" button (`retryName`).
struct ErrorState {
    QWidget* widget;
    QLabel* message;
    QPushButton* retry;
};
ErrorState errorState(const QString& messageName, const QString& retryName, QWidget* parent);

// An icon above a centred text (`textName`).
struct EmptyState {
    QWidget* widget;
    QLabel* text;
};
EmptyState emptyState(const QString& icon, const QString& textName, QWidget* parent);

// The states of a catalogue's list, in this order: loading, error (with "Réessayer", which calls
// `retry`), empty, and the list itself (its count above a table on wide windows or cards on narrow
// ones). Every part is named `<prefix>Loading`, `<prefix>Error`, `<prefix>RetryButton`,
// `<prefix>Empty`, `<prefix>Count`, `<prefix>Table` and `<prefix>Cards`. The page scrolls: the
// table takes the height of its rows.
struct ListStates {
    enum Index { Loading, Error, Empty, List };
    QStackedWidget* stack;
    QLabel* errorLabel;
    QLabel* emptyLabel;
    QLabel* count;
    QStackedWidget* listStack;
    TailwindDataTable* table;
    QWidget* cards;
    QVBoxLayout* cardsLayout;
};
ListStates listStates(const QString& prefix, const QString& emptyIcon, std::function<void()> retry, QWidget* parent);

// For a stack ordered as ListStates::Index: its loading page while `loading`, else its error page
// with `error` when there is one. False when neither applies (the caller shows the empty page or the
// list).
bool showLoadingOrError(QStackedWidget* stack, QLabel* errorLabel, bool loading, const std::optional<QString>& error);

// The table row's twin of `cardActions`: "Modifier" and "Supprimer" (in `deleteColour`) as icon
// buttons, none while the record is being deleted.
QList<TailwindCellAction> rowActions(bool busy, const QColor& deleteColour, std::function<void()> onEdit,
                                     std::function<void()> onDelete);

// The trailing control of a record's card: a menu with "Modifier" and "Supprimer" (error colour),
// or a spinner named "<namePrefix>Deleting" while the record is being deleted.
QWidget* cardActions(const QString& menuName, bool busy, std::function<void()> onEdit, std::function<void()> onDelete,
                     QWidget* parent = nullptr);

// The top row of a form card, added to `column`: its title in bold, named `<name>Title`, and a
// close button named `<name>Close` ("Fermer") that calls `onClose`. Gives the title.
QLabel* formHeader(QVBoxLayout* column, const QString& name, const QString& title, std::function<void()> onClose,
                   QWidget* card);

// The spinner a row shows while its record is being deleted, named `name`.
QWidget* deletingSpinner(const QString& name);
// Deletes the cards of a narrow window's list.
void clearCards(QVBoxLayout* layout);

}  // namespace CataloguePageParts
