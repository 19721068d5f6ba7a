// A dialog for a time of day (hours and minutes), shown window-modal and awaited.
//
// Children: "timePickerDialog" with its title "timePickerTitle", "timePickerEdit" and the buttons
// "timePickerCancel", "timePickerOk".
#pragma once

#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QString>
#include <QTime>

#include <optional>

namespace TimePicker {

// Opens at `initial` (08:00 when none); completes with the chosen time (seconds 0), none when
// cancelled.
QCoro::Task<std::optional<QTime>> pick(QWidget* parent, QString title, std::optional<QTime> initial);

}  // namespace TimePicker
