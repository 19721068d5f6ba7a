#include "features/payroll/payroll_feature.h"

namespace PayrollFeature {

// The payroll set-up tabs are hosted by the payroll page of the payroll runs feature, which
// registers the "RH" menu's page; nothing of this library plugs into the shell by itself.
void registerAll() {}

}  // namespace PayrollFeature
