// The level, option and class pickers of a payment filter (the filter dialog and the new-payment
// form): each list opens on its "all" entry, the options wait for a level and the classes for both.
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/fees/presentation/utils/payment_filter_data.h"

#include <QList>

#include <optional>

namespace PaymentFilterCombos {

// The id the entry at `index` carries; none for an "all" entry.
std::optional<qint64> valueAt(QComboBox* combo, int index);

// Lists the levels, the chosen level's options and `classItems` in the three pickers, each showing
// its part of `selection` (its "all" entry when that value is not listed exactly once), without
// sending their signals.
void fill(QComboBox* level, QComboBox* option, QComboBox* classRoom, const PaymentFilterData& filters,
          const QList<PaymentFilterItem>& classItems, const PaymentFilterSelection& selection);

}  // namespace PaymentFilterCombos
