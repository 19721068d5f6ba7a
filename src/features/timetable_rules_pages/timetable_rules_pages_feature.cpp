/*
 * Hands the shell registry one factory per menu id: a page is built when its factory runs, new on
 * each run and without a parent, so the code that asked for it has to give it an owner.
 */
#include "features/timetable_rules_pages/timetable_rules_pages_feature.h"

#include "features/timetable_rules_pages/presentation/pages/all_study_days_page.h"
#include "features/timetable_rules_pages/presentation/pages/school_study_days_page.h"
#include "features/timetable_rules_pages/presentation/pages/study_hours_page.h"
#include "features/timetable_rules_pages/presentation/pages/timetable_rules_page.h"

#include "shell/shell_registry.h"

namespace TimetableRulesPagesFeature {

void registerAll() {
    ShellRegistry::registerPage(MenuId::allStudyDays,
                                [](const HomeRouteContext&) -> QWidget* { return new AllStudyDaysPage; });
    ShellRegistry::registerPage(MenuId::studyDays,
                                [](const HomeRouteContext&) -> QWidget* { return new SchoolStudyDaysPage; });
    ShellRegistry::registerPage(MenuId::studyHours,
                                [](const HomeRouteContext&) -> QWidget* { return new StudyHoursPage; });
    // The create action needs no page instance: it calls a static function of the page class,
    // under the same menu id as the page it belongs to.
    ShellRegistry::registerCreateAction(MenuId::studyHours, [] { StudyHoursPage::showAddForm(); });
    // The super admin's own menu: editable, no back action.
    ShellRegistry::registerPage(MenuId::timetableRules, [](const HomeRouteContext&) -> QWidget* {
        return new TimetableRulesView({.editable = true});
    });
}

}  // namespace TimetableRulesPagesFeature
