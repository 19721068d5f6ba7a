// The one read of the payroll currency's label that the payroll forms share. (Several lists read at
// once are awaited with Settle::into.)
#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

class PayrollRemoteDataSource;

namespace PayrollLoads {

// The label of the school's payroll currency from its payroll settings; none when no currency is
// set or the settings cannot be read (the amounts then show no currency).
QCoro::Task<std::optional<QString>> payrollCurrencyLabel(PayrollRemoteDataSource remote, QString degreeSchoolId);

}  // namespace PayrollLoads
