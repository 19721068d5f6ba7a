#include "features/course_workspace/presentation/pages/course_workspace_tabs_wiring.h"

#include "features/course_workspace/presentation/pages/course_detail_content.h"
#include "features/course_workspace/presentation/state/course_workspace_state.h"
#include "features/course_workspace_tabs/presentation/widgets/course_holders_tab.h"
#include "features/course_workspace_tabs/presentation/widgets/course_schedule_tab.h"
#include "features/course_workspace_tabs/presentation/widgets/evaluations_tab.h"
#include "features/course_workspace_tabs/presentation/widgets/ponderation_tab.h"
#include "features/schools/presentation/state/school_cubit.h"

#include "core/state/scope.h"

#include <QPointer>

namespace CourseWorkspaceTabsWiring {

namespace {

enum Tab { kHolders = 2, kEvaluations = 7, kPonderation = 8, kSchedule = 9 };

CourseWorkspaceContext contextOf(const CourseWorkspaceState& state, QWidget* screen) {
    CourseWorkspaceContext context;
    context.course = state.course();
    context.courseApiId = state.resolvedCourseApiId().value_or(QString());
    context.degreeSchool = state.degreeSchool();
    if (auto* school = Scope::of<SchoolCubit>(screen)) context.school = school->state();
    context.currentSchoolYear = state.currentSchoolYear();
    context.classRooms = state.classRooms();
    context.selectedClassRoom = state.selectedClassRoom();
    context.isLoadingClassRooms = state.isLoadingClassRooms();
    context.classRoomLocked = state.lockClassRoom();
    return context;
}

}  // namespace

void attach(CourseDetailContent* screen) {
    CourseWorkspaceState* state = screen->state();
    auto* holders = new CourseHoldersTab();
    auto* evaluations = new EvaluationsTab();
    auto* ponderation = new PonderationTab();
    auto* schedule = new CourseScheduleTab();
    screen->setTabContent(kHolders, holders);
    screen->setTabContent(kEvaluations, evaluations);
    screen->setTabContent(kPonderation, ponderation);
    screen->setTabContent(kSchedule, schedule);

    const QPointer<CourseDetailContent> guard(screen);
    const auto feed = [=] {
        if (!guard) return;
        const CourseWorkspaceContext context = contextOf(*state, guard);
        holders->setContext(context);
        holders->setHolders(state->courseHolders(), state->isLoadingCourseHolders(), state->courseHoldersError());
        holders->setCanManage(state->canManageCourseHolders());

        evaluations->setContext(context);
        evaluations->setEvaluations(state->periodEvaluations(), state->examEvaluations(),
                                    state->isLoadingEvaluations(), state->evaluationsError());
        evaluations->setMaxPoints(state->maxPeriods(), state->maxExams());
        evaluations->setDegreePeriodsAndExams(state->allPeriods(), state->allExams());
        evaluations->setCanGrade(state->canGradeCourse());

        ponderation->setContext(context);
        ponderation->setMaxPoints(state->maxPeriods(), state->maxExams(), state->isLoadingMaxPeriods(),
                                  state->isLoadingMaxExams());
        ponderation->setDegreePeriodsAndExams(state->allPeriods(), state->allExams());

        schedule->setContext(context);
        schedule->setSchedules(state->schedules(), state->studyDays(), state->studyHours(),
                               state->isLoadingSchedules(), state->schedulesError());
        schedule->setHolders(state->allCourseHolders(), state->courseHolders());
    };
    QObject::connect(state, &CourseWorkspaceState::changed, screen, feed);
    feed();

    QObject::connect(holders, &CourseHoldersTab::holdersChanged, state, [state] { state->loadCourseHolders(); });
    QObject::connect(evaluations, &EvaluationsTab::evaluationsChanged, state, [state] { state->loadEvaluations(); });
    const auto choose = [state](const ClassRoomModel& classRoom) { state->selectClassRoom(classRoom); };
    QObject::connect(evaluations, &EvaluationsTab::classRoomChosen, state, choose);
    QObject::connect(schedule, &CourseScheduleTab::classRoomChosen, state, choose);
    QObject::connect(schedule, &CourseScheduleTab::reloadRequested, state, [state] { state->loadSchedules(); });
}

}  // namespace CourseWorkspaceTabsWiring
