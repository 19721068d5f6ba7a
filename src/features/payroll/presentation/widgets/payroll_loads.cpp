/*
 * Awaits the settings of one school and passes them on for the label, turning a std::exception
 * into an empty optional so that callers need no catch.
 */
#include "features/payroll/presentation/widgets/payroll_loads.h"

#include "features/payroll/data/datasources/payroll_remote_datasource.h"
#include "features/payroll/domain/payroll_records.h"

namespace PayrollLoads {

QCoro::Task<std::optional<QString>> payrollCurrencyLabel(PayrollRemoteDataSource remote, QString degreeSchoolId) {
    try {
        const JsonObject settings = co_await remote.getPayrollSettings(degreeSchoolId);
        co_return PayrollRecords::payrollCurrencyLabelFromSettings(settings);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

}  // namespace PayrollLoads
