/*
 * Fills three dependent pickers from one selection and reads ids back from their entries.
 */
#include "features/fees/presentation/widgets/payment_filter_combos.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {

void fillCombo(QComboBox* combo, const QString& allLabel, const QList<PaymentFilterItem>& items,
               std::optional<qint64> selected) {
    const QSignalBlocker block(combo);
    combo->clear();
    // The "all" entry carries no data, which is what valueAt() recognises, and it must stay first
    // because index 0 is the fallback below.
    combo->addItem(allLabel);
    const QList<PaymentFilterItem> unique = PaymentFilterData::dedupe(items);
    for (const PaymentFilterItem& item : unique) combo->addItem(item.title, QVariant::fromValue(item.id));
    const std::optional<qint64> shown = PaymentFilterData::safeValue(selected, unique);
    combo->setCurrentIndex(shown ? combo->findData(QVariant::fromValue(*shown)) : 0);
}

}  // namespace

namespace PaymentFilterCombos {

// An index outside the list, such as -1, also gives none, since its data is invalid too.
std::optional<qint64> valueAt(QComboBox* combo, int index) {
    const QVariant data = combo->itemData(index);
    return data.isValid() ? std::optional<qint64>(data.toLongLong()) : std::nullopt;
}

void fill(QComboBox* level, QComboBox* option, QComboBox* classRoom, const PaymentFilterData& filters,
          const QList<PaymentFilterItem>& classItems, const PaymentFilterSelection& selection) {
    fillCombo(level, QStringLiteral("Tous les niveaux"), filters.levelItems(), selection.levelId);
    // The options follow the selected level, so the caller must update `selection` before calling.
    fillCombo(option, QStringLiteral("Toutes les options"), filters.optionItemsForLevel(selection.levelId),
              selection.optionId);
    fillCombo(classRoom, QStringLiteral("Toutes les classes"), classItems, selection.classRoomId);
    option->setEnabled(selection.levelId.has_value());
    // An option without a level is not enough to open the class list.
    classRoom->setEnabled(selection.levelId && selection.optionId);
}

}  // namespace PaymentFilterCombos
