/*
 * Builds the shared parts of list pages: loading, error and empty states, a table and a card
 * column for the rows, edit and delete actions, and a form heading. listStates assembles most of
 * them into one stack, in the order loading, error, empty, list, and showLoadingOrError depends on
 * the first two positions. Functions that build several widgets return a struct of plain pointers,
 * while the widgets themselves belong to their Qt parents. Actions depend on a busy flag read when
 * they are built, so a change of that flag needs a new call.
 */
#include "core/widgets/catalogue_page_parts.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/home_icon_button.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/tailwind_data_table.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

namespace CataloguePageParts {

// The result is an upper limit, not a width to force: a 1100 px window gets 1500, more than it
// has, while 1099 gets 800. Below 700 it is QWIDGETSIZE_MAX, Qt's value for no limit.
int columnWidthFor(int windowWidth) {
    if (windowWidth >= 1100) return 1500;
    if (windowWidth >= 700) return 800;
    return QWIDGETSIZE_MAX;
}

QLabel* plainLabel(const QString& name, QWidget* parent) { return PlainLabel::create(QString(), parent, name); }

// The retry button is returned unconnected: listStates wires it for its own page, and any other
// caller has to do so itself. Icon and text take the theme's error colour once, at creation.
ErrorState errorState(const QString& messageName, const QString& retryName, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    auto* icon = new QLabel(box);
    icon->setPixmap(AppIcons::pixmap(QStringLiteral("error_outline"), 40, AppTheme::current().error));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel* message = plainLabel(messageName, box);
    message->setAlignment(Qt::AlignCenter);
    QPalette palette = message->palette();
    palette.setColor(QPalette::WindowText, AppTheme::current().error);
    message->setPalette(palette);
    layout->addWidget(message);
    auto* retry = new QPushButton(AppIcons::onFilled(QStringLiteral("refresh")), QStringLiteral("Réessayer"), box);
    retry->setObjectName(retryName);
    layout->addWidget(retry, 0, Qt::AlignHCenter);
    // The stretch takes the spare height, so the content stays at the top of the box.
    layout->addStretch(1);
    return {box, message, retry};
}

EmptyState emptyState(const QString& icon, const QString& textName, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    auto* image = new QLabel(box);
    image->setPixmap(AppIcons::pixmap(icon, 48));
    layout->addWidget(image, 0, Qt::AlignHCenter);
    QLabel* text = plainLabel(textName, box);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    layout->addStretch(1);
    return {box, text};
}

// Returns a spinner while busy and a menu button otherwise, under different object names: for
// `menuName` "x" they are "xDeleting" and "x".
QWidget* cardActions(const QString& menuName, bool busy, std::function<void()> onEdit, std::function<void()> onDelete,
                     QWidget* parent) {
    if (busy) {
        auto* spinner = new CircularSpinner(18, 2, parent);
        spinner->setObjectName(menuName + QStringLiteral("Deleting"));
        return spinner;
    }
    auto* button = new QToolButton(parent);
    button->setObjectName(menuName);
    button->setIcon(AppIcons::icon(QStringLiteral("more_vert")));
    button->setToolTip(QStringLiteral("Actions"));
    button->setAccessibleName(QStringLiteral("Actions"));
    button->setAutoRaise(true);
    // The button has no action of its own, so a plain click opens the menu.
    button->setPopupMode(QToolButton::InstantPopup);
    // setMenu does not take ownership; having the button as parent is what deletes the menu with
    // it.
    auto* menu = new QMenu(button);
    menu->setObjectName(menuName + QStringLiteral("Menu"));
    QAction* edit = menu->addAction(AppIcons::icon(QStringLiteral("edit")), QStringLiteral("Modifier"));
    edit->setObjectName(QStringLiteral("cardEdit"));
    QAction* remove = menu->addAction(AppIcons::icon(QStringLiteral("delete"), AppTheme::current().error),
                                      QStringLiteral("Supprimer"));
    remove->setObjectName(QStringLiteral("cardDelete"));
    // The button is the context object, so both connections end with it. Each function must hold a
    // target, since calling an empty std::function throws.
    QObject::connect(edit, &QAction::triggered, button, std::move(onEdit));
    QObject::connect(remove, &QAction::triggered, button, std::move(onDelete));
    button->setMenu(menu);
    return button;
}

// Builds every page up front and returns pointers to the parts a caller fills or switches later. A
// QStackedWidget shows the first page it receives, so the stack starts on loading.
ListStates listStates(const QString& prefix, const QString& emptyIcon, std::function<void()> retry, QWidget* parent) {
    ListStates states{};
    states.stack = new QStackedWidget(parent);
    auto* loading = new LoadingIndicator(states.stack);
    loading->setObjectName(prefix + QStringLiteral("Loading"));
    states.stack->addWidget(loading);
    const ErrorState error =
        errorState(prefix + QStringLiteral("Error"), prefix + QStringLiteral("RetryButton"), states.stack);
    states.errorLabel = error.message;
    states.stack->addWidget(error.widget);
    // The lambda drops the `checked` argument of clicked and owns the retry function for as long
    // as the stack lives.
    QObject::connect(error.retry, &QPushButton::clicked, states.stack, [retry = std::move(retry)] { retry(); });
    const EmptyState empty = emptyState(emptyIcon, prefix + QStringLiteral("Empty"), states.stack);
    states.emptyLabel = empty.text;
    states.stack->addWidget(empty.widget);

    auto* list = new QWidget(states.stack);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    states.count = plainLabel(prefix + QStringLiteral("Count"), list);
    listLayout->addWidget(states.count);
    // A second stack inside the list page holds the table at index 0 and the cards at index 1, so
    // the count above them stays in place whichever is shown.
    states.listStack = new QStackedWidget(list);
    states.table = new TailwindDataTable(states.listStack);
    states.table->setObjectName(prefix + QStringLiteral("Table"));
    states.table->setFitsRows(true);  // the page scrolls, not the table: every row in sight
    states.listStack->addWidget(states.table);
    states.cards = new QWidget(states.listStack);
    states.cards->setObjectName(prefix + QStringLiteral("Cards"));
    states.cardsLayout = new QVBoxLayout(states.cards);
    states.cardsLayout->setContentsMargins(0, 0, 0, 0);
    states.listStack->addWidget(states.cards);
    listLayout->addWidget(states.listStack);
    states.stack->addWidget(list);
    return states;
}

// Works on any stack whose pages 0 and 1 are loading and error, not just one from listStates. The
// assertion stops the build if the enum is reordered, but the addWidget calls must be kept in step
// by hand.
bool showLoadingOrError(QStackedWidget* stack, QLabel* errorLabel, bool loading, const std::optional<QString>& error) {
    static_assert(ListStates::Loading == 0 && ListStates::Error == 1, "the order LoadStatePages expects");
    return LoadStatePages::showLoadingOrFailed(stack, loading, error, errorLabel);
}

// A busy row gets an empty list, so neither action can be started again from it. Otherwise edit
// comes first, with a default colour, and delete carries the given one.
QList<TailwindCellAction> rowActions(bool busy, const QColor& deleteColour, std::function<void()> onEdit,
                                     std::function<void()> onDelete) {
    if (busy) return {};
    return {{QStringLiteral("edit"), QStringLiteral("edit"), QStringLiteral("Modifier"), {}, std::move(onEdit)},
            {QStringLiteral("delete"), QStringLiteral("delete"), QStringLiteral("Supprimer"), deleteColour,
             std::move(onDelete)}};
}

// Created without a parent: the caller must place it in a widget or layout that takes ownership.
QWidget* deletingSpinner(const QString& name) {
    auto* spinner = new CircularSpinner(18, 2);
    spinner->setObjectName(name);
    return spinner;
}

// The tap of one of the cards may be what rebuilds the list: they leave the tree at once and are
// deleted once that tap is over.
void clearCards(QVBoxLayout* layout) { LayoutClearing::detachAndDeleteLater(layout); }

// Adds a row at the end of `column`, so call it before adding the form's fields. The title takes
// the stretch, which pushes the close button to the far edge. With `name` "x" the two are called
// "xTitle" and "xClose".
QLabel* formHeader(QVBoxLayout* column, const QString& name, const QString& title, std::function<void()> onClose,
                   QWidget* card) {
    auto* top = new QHBoxLayout;
    auto* heading = new QLabel(title, card);
    heading->setObjectName(name + QStringLiteral("Title"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    top->addWidget(heading, 1);
    top->addWidget(HomeIconButton::create(name + QStringLiteral("Close"), QStringLiteral("close"),
                                          QStringLiteral("Fermer"), std::move(onClose), card));
    column->addLayout(top);
    return heading;
}

}  // namespace CataloguePageParts
