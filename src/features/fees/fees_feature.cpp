#include "features/fees/fees_feature.h"

#include "features/fees/presentation/pages/school_fees_page.h"
#include "features/fees/presentation/pages/student_payments_page.h"

#include "shell/shell_registry.h"

namespace FeesFeature {

void registerAll() {
    ShellRegistry::registerPage(MenuId::schoolFees, [](const HomeRouteContext&) { return new SchoolFeesPage; });
    ShellRegistry::registerCreateAction(MenuId::schoolFees, [] { SchoolFeesPage::showAddForm(); });
    // A signed-in student's payments menu shows the student's own fees and receipts.
    ShellRegistry::registerPage(
        MenuId::payments, [](const HomeRouteContext&) { return new StudentPaymentsPage; }, HomePageVariant::student);
}

}  // namespace FeesFeature
