#include "features/fees/fees_feature.h"

#include "features/fees/presentation/pages/payments_page.h"
#include "features/fees/presentation/pages/school_fees_page.h"
#include "features/fees/presentation/pages/student_payments_page.h"
#include "features/fees/presentation/widgets/student_payments_tab.h"
#include "features/students/presentation/utils/student_tab_record.h"

#include "features/academic/data/datasources/current_school_year_remote_datasource.h"
#include "features/fees/data/datasources/fee_types_remote_datasource.h"
#include "features/treasury/data/datasources/currencies_remote_datasource.h"

#include "core/local/structure_prefetch.h"
#include "shell/agent_permissions.h"
#include "shell/shell_registry.h"

namespace FeesFeature {

void registerAll() {
    // The fee forms' currencies and the section's fee types of the current year, as the fees page
    // asks them first, for those who manage the fees; the year is the session's, already read.
    StructurePrefetch::add(QStringLiteral("devises et types de frais"), [](QString degreeSchool) -> QCoro::Task<> {
        if (!AgentPermissions::load().canManageSchoolFees()) co_return;
        const CurrenciesRemoteDataSource currencies;
        QCoro::Task<QList<CurrencyModel>> kept = currencies.getCurrenciesByDegreeSchool(degreeSchool);
        const CurrentSchoolYearRemoteDataSource years;
        const std::optional<SchoolYearModel> year = co_await years.getCurrentSchoolYearOrNone();
        std::optional<QString> yearId;
        if (year) yearId = year->routeId();
        const FeeTypesRemoteDataSource feeTypes;
        co_await feeTypes.getFeeTypesPaginated(degreeSchool, 1, SchoolFeesPage::kDefaultPageSize, yearId);
        co_await std::move(kept);
    });
    ShellRegistry::registerPage(MenuId::schoolFees, [](const HomeRouteContext&) { return new SchoolFeesPage; });
    ShellRegistry::registerCreateAction(MenuId::schoolFees, [] { SchoolFeesPage::showAddForm(); });
    // The staff's payments: the students and their tranches, the history, recording and receipts.
    ShellRegistry::registerPage(MenuId::payments, [](const HomeRouteContext&) { return new PaymentsPage; });
    ShellRegistry::registerCreateAction(MenuId::payments, [] { PaymentsPage::showAddForm(); });
    // A signed-in student's payments menu shows the student's own fees and receipts.
    ShellRegistry::registerPage(
        MenuId::payments, [](const HomeRouteContext&) { return new StudentPaymentsPage; }, HomePageVariant::student);

    // The "Paiements" tab of a student's detail: the student's fees, tranches and receipts.
    ShellRegistry::registerStudentDetailTab(
        {.key = QStringLiteral("payments"),
         .title = QStringLiteral("Paiements"),
         .position = 2,
         .create = StudentTabRecord::tab<StudentPaymentsTab>()});
}

}  // namespace FeesFeature
