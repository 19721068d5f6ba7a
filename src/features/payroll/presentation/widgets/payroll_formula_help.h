// What the "?" of the formula builder explains: one entry per palette section, operator,
// function and well-known profile variable, and the dialog that shows one.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

struct PayrollFormulaHelpEntry {
    QString title;
    QString explanation;
    std::optional<QString> parameters;
    std::optional<QString> example;
};

namespace PayrollFormulaHelp {

// The entries in their order, by help key ("variables", "*", "floor", "base_salary", …).
const QList<std::pair<QString, PayrollFormulaHelpEntry>>& entries();
const PayrollFormulaHelpEntry* find(const QString& key);

// The help dialog of `key`, shown window-modal and deleted on close; none for an unknown key.
QDialog* show(QWidget* parent, const QString& key);

}  // namespace PayrollFormulaHelp
