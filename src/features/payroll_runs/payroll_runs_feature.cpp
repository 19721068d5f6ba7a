/*
 * Plugs the payroll screens into the shell: the human resources menu gets a page factory, and the
 * treasury hooks get functions that create and reload the confirmations tab and print a withdrawal
 * slip. The hooks deal in plain QWidget pointers, so their caller needs none of the payroll
 * classes.
 */
#include "features/payroll_runs/payroll_runs_feature.h"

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
    hooks.createConfirmationsTab = [](TreasuryPayrollTabInputs inputs, QWidget* parent) -> QWidget* {
        return new TreasuryPayrollConfirmationsTab(std::move(inputs), parent);
    };
    hooks.reloadConfirmationsTab = [](QWidget* tab) {
        // A null pointer or a widget of another class fails the cast and is ignored.
        if (auto* confirmations = qobject_cast<TreasuryPayrollConfirmationsTab*>(tab)) confirmations->reload();
    };
    hooks.printWithdrawalSlip = [](QPointer<QWidget> context, std::optional<QString> agentName,
                                   QString cashOutId) -> QCoro::Task<> {
        co_await PayrollWithdrawalSlipPrinter::open(context, agentName, cashOutId);
    };
}

}  // namespace PayrollRunsFeature
