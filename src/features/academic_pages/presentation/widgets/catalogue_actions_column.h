// The "Actions" column of a catalogue table: "Modifier" and "Supprimer" painted in the row, or the
// spinner named `spinnerName` while the row's record is in `deleting`. Included by the pages'
// sources only (it brings the table's header).
#pragma once

#include "features/academic_pages/presentation/widgets/catalogue_page_parts.h"

#include "core/theme/app_theme.h"
#include "core/widgets/tailwind_data_table.h"

#include <QSet>

#include <functional>

namespace CataloguePageParts {

// `deleting` is the page's own set: it outlives the table, which is the page's child.
template <typename Row>
TailwindColumn<Row> actionsColumn(const QString& label, const QString& spinnerName, const QSet<qint64>& deleting,
                                  std::function<qint64(const Row&)> idOf, std::function<void(const Row&)> onEdit,
                                  std::function<void(const Row&)> onDelete) {
    const QColor red = AppTheme::current().error;
    const QSet<qint64>* busy = &deleting;
    return {.label = label,
            .widget = [busy, spinnerName, idOf](const Row& r) -> QWidget* {
                return busy->contains(idOf(r)) ? deletingSpinner(spinnerName) : nullptr;
            },
            .alignment = Qt::AlignRight | Qt::AlignVCenter,
            .actions = [busy, red, idOf, onEdit, onDelete](const Row& r) {
                return rowActions(busy->contains(idOf(r)), red, [onEdit, r] { onEdit(r); },
                                  [onDelete, r] { onDelete(r); });
            }};
}

}  // namespace CataloguePageParts
