/*
 * Builds the stack of pages a server-paged list switches between and picks the page that fits the
 * current load. `listStates` creates the widgets and returns plain pointers to them, which
 * `showState` then uses on each update. The pages are found by index, so the order of the
 * `addWidget` calls has to stay that of `ListStates::Index`.
 */
#include "features/academic_pages/presentation/widgets/paged_list_parts.h"

#include "core/widgets/catalogue_page_parts.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/tailwind_data_table.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

namespace PagedListParts {

ListStates listStates(const QString& prefix, const std::optional<QString>& emptyIcon, std::function<void()> retry,
                      std::function<void(int page)> onPage, QWidget* parent) {
    using namespace CataloguePageParts;
    auto* stack = new QStackedWidget(parent);
    auto* loading = new LoadingIndicator(stack);
    loading->setObjectName(prefix + QStringLiteral("Loading"));
    stack->addWidget(loading);
    const ErrorState error =
        errorState(prefix + QStringLiteral("Error"), prefix + QStringLiteral("RetryButton"), stack);
    stack->addWidget(error.widget);
    // `stack` is the context object, so the connection ends with it; `retry` must hold a callable,
    // as it is invoked unchecked.
    QObject::connect(error.retry, &QPushButton::clicked, stack, [retry = std::move(retry)] { retry(); });
    QLabel* emptyLabel = nullptr;
    // Both branches add exactly one page, so Table and Cards keep their indexes with or without an
    // icon.
    if (emptyIcon) {
        const EmptyState empty = emptyState(*emptyIcon, prefix + QStringLiteral("Empty"), stack);
        emptyLabel = empty.text;
        stack->addWidget(empty.widget);
    } else {
        emptyLabel = plainLabel(prefix + QStringLiteral("Empty"), stack);
        emptyLabel->setAlignment(Qt::AlignCenter);
        stack->addWidget(emptyLabel);
    }
    auto* table = new TailwindDataTable(stack);
    table->setObjectName(prefix + QStringLiteral("Table"));
    table->setOnPage(std::move(onPage));
    table->setFitsRows(true);  // the page scrolls, not the table: every row of the page in sight
    stack->addWidget(table);
    auto* cards = new QWidget(stack);
    cards->setObjectName(prefix + QStringLiteral("Cards"));
    auto* cardsLayout = new QVBoxLayout(cards);
    cardsLayout->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(cards);
    return {stack, error.message, emptyLabel, table, cards, cardsLayout};
}

bool showState(const ListStates& list, bool loading, const std::optional<QString>& error, bool empty,
               const QString& emptyText) {
    // The helper below receives no page numbers, so a reordered enum has to fail here.
    static_assert(ListStates::Loading == 0 && ListStates::Error == 1, "the order LoadStatePages expects");
    if (LoadStatePages::showLoadingOrFailed(list.stack, loading, error, list.errorLabel)) return true;
    // The stack is left as it is: the caller has to select Table or Cards itself.
    if (!empty) return false;
    list.emptyLabel->setText(emptyText);
    list.stack->setCurrentIndex(ListStates::Empty);
    return true;
}

// `position` counts from 0: with "from" at 21, position 4 gives 25. A missing, zero or negative
// "from" counts as 1, so position 2 gives 3.
int rowNumber(const std::optional<PaginationMeta>& meta, int position) {
    const int from = meta && meta->from && *meta->from > 0 ? *meta->from : 1;
    return from + position;
}

}  // namespace PagedListParts
