#pragma once

namespace PayrollRunsFeature {
// The "RH" menu's payroll page.
void registerAll();
}  // namespace PayrollRunsFeature
