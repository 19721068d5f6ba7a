// The button row of the date and time pickers: "Annuler" and the confirming button at the right,
// ending the dialog. Enter confirms, never cancels.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QString>

namespace PickerButtons {

// Buttons named `<prefix>Cancel` and `<prefix>Ok`, added to `layout`.
void add(QDialog* dialog, QBoxLayout* layout, const QString& prefix, const QString& okLabel = QStringLiteral("OK"));

}  // namespace PickerButtons
