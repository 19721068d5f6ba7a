// Plugs the payroll set-up into the home shell.
#pragma once

namespace PayrollFeature {
void registerAll();
}  // namespace PayrollFeature
