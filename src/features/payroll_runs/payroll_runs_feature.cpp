#include "features/payroll_runs/payroll_runs_feature.h"

#include "features/payroll/data/datasources/payroll_remote_datasource.h"
#include "features/payroll_runs/presentation/pages/payroll_page.h"
#include "features/payroll_runs/presentation/widgets/payroll_withdrawal_slip_printer.h"
#include "features/payroll_runs/presentation/widgets/treasury_payroll_confirmations_tab.h"

#include "shell/shell_registry.h"
#include "shell/treasury_payroll_hooks.h"

namespace PayrollRunsFeature {

void registerAll() {
    ShellRegistry::registerPage(MenuId::humanResources,
                                [](const HomeRouteContext&) -> QWidget* { return new PayrollPage; });
    auto& hooks = TreasuryPayrollHooks::instance();
    hooks.loadConfirmations = [](QString degreeSchoolUuid) -> QCoro::Task<QList<JsonObject>> {
        const PayrollRemoteDataSource remote{ApiClient()};
        co_return co_await remote.getPayrollConfirmations(degreeSchoolUuid, false);
    };
    hooks.createConfirmationsTab = [](TreasuryPayrollTabInputs inputs, QWidget* parent) -> QWidget* {
        return new TreasuryPayrollConfirmationsTab(std::move(inputs), parent);
    };
    hooks.printWithdrawalSlip = [](QPointer<QWidget> context, std::optional<QString> agentName,
                                   QString cashOutId) -> QCoro::Task<> {
        co_await PayrollWithdrawalSlipPrinter::open(context, agentName, cashOutId);
    };
}

}  // namespace PayrollRunsFeature
