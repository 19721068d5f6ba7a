/*
 * Fills in hooks that the shell can call later, so no widget is built at start-up. registerAll
 * sets the dashboard hooks and adds a page holder that puts one TeachersWeeklyHoursCubit in each
 * home page's Scope, which is where the reload hook looks it up.
 */
#include "features/teacher_loads/teacher_loads_feature.h"

#include "shell/home_content_hooks.h"
#include "shell/home_shell_slots.h"
#include "features/teacher_loads/presentation/state/teachers_weekly_hours_cubit.h"
#include "features/teacher_loads/presentation/widgets/teachers_weekly_hours_chart.h"

#include "core/state/scope.h"

namespace TeacherLoadsFeature {

void registerHomeHooks() {
    HomeContentHooks& hooks = HomeContentHooks::instance();
    hooks.teachersWeeklyHoursChart = [](QWidget* parent) -> QWidget* { return new TeachersWeeklyHoursChart(parent); };
    hooks.refreshTeachersWeeklyHours = [](QPointer<QWidget> context, std::optional<QString> degreeSchoolUuid,
                                          std::optional<QString> schoolYearUuid) -> QCoro::Task<> {
        // A QPointer becomes null when its widget is deleted, so a vanished context ends the
        // reload quietly.
        QPointer<TeachersWeeklyHoursCubit> cubit = context ? Scope::of<TeachersWeeklyHoursCubit>(context) : nullptr;
        if (cubit) co_await cubit->refresh(degreeSchoolUuid, schoolYearUuid);
    };
}

void registerAll() {
    registerHomeHooks();
    // One holder per home page, shared by the dashboard's chart and the weekly hours view.
    HomeShellSlots::instance().pageHolders << [](QWidget* homePage) {
        Scope::provide<TeachersWeeklyHoursCubit>(homePage, new TeachersWeeklyHoursCubit(homePage));
    };
}

}  // namespace TeacherLoadsFeature
