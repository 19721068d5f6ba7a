// Calendar dialogs for a day or a span of days, shown window-modal and awaited (never exec()'d).
//
// Children: a day is picked in "datePickerDialog" ("datePickerCalendar", "datePickerCancel",
// "datePickerOk"); a span in "dateRangePickerDialog" ("dateRangeStartCalendar",
// "dateRangeEndCalendar", "dateRangePickerCancel", "dateRangePickerOk").
#pragma once

#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QString>

#include <optional>

struct DateRange {
    QDate start;
    QDate end;
    bool operator==(const DateRange&) const = default;
};

namespace DatePicker {

// A calendar between `first` and `last` opened at `initial` (clamped into them); completes with
// the chosen day, none when cancelled. A double click or Enter on a day chooses it.
QCoro::Task<std::optional<QDate>> pick(QWidget* parent, QString title, QDate initial, QDate first, QDate last);

// Two calendars, first and last day, both between `first` and `last`; the last day can never be
// chosen before the first. Completes with the span, none when cancelled. `confirmLabel` names the
// button that applies the span.
QCoro::Task<std::optional<DateRange>> pickRange(QWidget* parent, QString title, DateRange initial, QDate first,
                                                QDate last, QString confirmLabel = QStringLiteral("OK"));

}  // namespace DatePicker
