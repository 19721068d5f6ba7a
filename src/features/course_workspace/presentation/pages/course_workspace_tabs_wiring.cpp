/*
 * Fills tabs 2 to 9 of a CourseDetailContent and links them to its state. Four tabs are created at
 * once and fed with state data while shown; the three material shelves and the tutor are created
 * on first opening. State changes reach the tabs through handlers on the changed signal, and what
 * the tabs report goes back as calls on the state. The handlers hold plain pointers to the state,
 * which belongs to the screen, so they test a guarded screen pointer before using it.
 */
#include "features/course_workspace/presentation/pages/course_workspace_tabs_wiring.h"

#include "features/course_workspace/presentation/pages/course_detail_content.h"
#include "features/course_workspace/presentation/state/course_workspace_state.h"
#include "features/ai_tutor/presentation/widgets/course_prof_ai_tab.h"
#include "features/course_materials/presentation/widgets/course_materials_tab.h"
#include "features/course_workspace_tabs/presentation/widgets/course_holders_tab.h"
#include "features/course_workspace_tabs/presentation/widgets/course_schedule_tab.h"
#include "features/course_workspace_tabs/presentation/widgets/evaluations_tab.h"
#include "features/course_workspace_tabs/presentation/widgets/ponderation_tab.h"
#include "features/schools/presentation/state/school_cubit.h"

#include "core/state/scope.h"

#include <QPointer>
#include <QTabWidget>

namespace CourseWorkspaceTabsWiring {

namespace {

// These are the positions in CourseDetailContent::tabLabels, so both lists must change together.
// attachMaterialsAndTutor also needs kPlan to kProfAi to be consecutive, because it tests and
// loops over them as a range.
enum Tab { kHolders = 2, kPlan = 3, kContent = 4, kExercise = 5, kProfAi = 6, kEvaluations = 7, kPonderation = 8, kSchedule = 9 };

// Gathers what the tabs share into one value at the moment of the call, so it has to be made anew
// after a state change. A missing API id becomes an empty text, and without a SchoolCubit in scope
// the school keeps its default.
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

// Turns an empty id into "none", so that the shelves and the tutor get an absent value, not an
// empty text.
std::optional<QString> nonEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// The three material shelves and the tutor load what they show as soon as they exist, so each is
// made when its tab is first opened and then follows the course and the degree school.
void attachMaterialsAndTutor(CourseDetailContent* screen) {
    CourseWorkspaceState* state = screen->state();
    const QPointer<CourseDetailContent> guard(screen);
    const auto degreeSchoolId = [guard, state] { return nonEmpty(contextOf(*state, guard).degreeSchoolIdForApi()); };
    // Any index other than kPlan and kContent gives the exercise category, so callers must stay
    // within 3 to 5. build handles the tutor first for that reason, and the update loop ends at
    // kExercise.
    const auto categoryOf = [](int index) {
        return index == kPlan ? CourseMaterialCategory::plan
                              : index == kContent ? CourseMaterialCategory::content : CourseMaterialCategory::exercise;
    };
    const auto build = [=](int index) {
        // Opening tab 4 a first time finds no content and builds its shelf; a second time
        // tabContent returns that shelf and nothing happens. Indexes outside 3 to 6 belong to
        // other tabs.
        if (!guard || index < kPlan || index > kProfAi || guard->tabContent(index)) return;
        if (index == kProfAi) {
            guard->setTabContent(index, new CourseProfAiTab(state->course(), degreeSchoolId()));
            return;
        }
        guard->setTabContent(index, new CourseMaterialsTab(state->course(), categoryOf(index), degreeSchoolId(), false,
                                                           state->canManageCourseMaterials(), false));
    };
    QObject::connect(screen->tabs(), &QTabWidget::currentChanged, screen, build);
    QObject::connect(state, &CourseWorkspaceState::changed, screen, [=] {
        if (!guard) return;
        // A tab not opened yet has null content, the cast gives null and it is skipped; it will
        // read the current values when it is built.
        for (int index = kPlan; index <= kExercise; ++index)
            if (auto* tab = qobject_cast<CourseMaterialsTab*>(guard->tabContent(index)))
                tab->setInputs(state->course(), categoryOf(index), degreeSchoolId());
        if (auto* tab = qobject_cast<CourseProfAiTab*>(guard->tabContent(kProfAi)))
            tab->setInputs(state->course(), degreeSchoolId());
    });
}

}  // namespace

// Call it once per screen: a second call would replace the tabs and connect the handlers again.
// The four widgets are created without a parent and pass to the screen through setTabContent.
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
    // Only the tab shown follows the state; the others are brought up to date when they are opened,
    // so that a state change redraws one tab, not four hidden ones.
    const auto feed = [=](int index) {
        // While the whole screen loads it shows its spinner: the tabs are fed once, when it is done.
        if (!guard || state->isLoading()) return;
        // Other indexes are dropped before the context is built, which spares the copies while a
        // grading tab is shown.
        if (index != kHolders && index != kEvaluations && index != kPonderation && index != kSchedule) return;
        const CourseWorkspaceContext context = contextOf(*state, guard);
        if (index == kHolders) {
            holders->setContext(context);
            holders->setHolders(state->courseHolders(), state->isLoadingCourseHolders(), state->courseHoldersError());
            holders->setCanManage(state->canManageCourseHolders());
        } else if (index == kEvaluations) {
            evaluations->setContext(context);
            evaluations->setEvaluations(state->periodEvaluations(), state->examEvaluations(),
                                        state->isLoadingEvaluations(), state->evaluationsError());
            evaluations->setMaxPoints(state->maxPeriods(), state->maxExams());
            evaluations->setDegreePeriodsAndExams(state->allPeriods(), state->allExams());
            evaluations->setCanGrade(state->canGradeCourse());
        } else if (index == kPonderation) {
            ponderation->setContext(context);
            ponderation->setMaxPoints(state->maxPeriods(), state->maxExams(), state->isLoadingMaxPeriods(),
                                      state->isLoadingMaxExams());
            ponderation->setDegreePeriodsAndExams(state->allPeriods(), state->allExams());
        } else {
            schedule->setContext(context);
            schedule->setSchedules(state->schedules(), state->studyDays(), state->studyHours(),
                                   state->isLoadingSchedules(), state->schedulesError());
            schedule->setHolders(state->allCourseHolders(), state->courseHolders());
        }
    };
    // Reads the current tab at signal time. Together with the currentChanged connection below, a
    // tab that missed changes while hidden gets the latest data when it is opened.
    QObject::connect(state, &CourseWorkspaceState::changed, screen, [=] {
        if (guard) feed(guard->tabs()->currentIndex());
    });
    QObject::connect(screen->tabs(), &QTabWidget::currentChanged, screen, feed);
    // Covers a tab already showing, for which no currentChanged will come. While the state is
    // loading this does nothing, and the next changed signal after loading feeds the tab.
    feed(screen->tabs()->currentIndex());
    attachMaterialsAndTutor(screen);

    // The tab reports that something changed and the state reads the list again; the tab gets the
    // result through feed when the state signals changed.
    QObject::connect(holders, &CourseHoldersTab::holdersChanged, state, [state] { state->loadCourseHolders(); });
    QObject::connect(evaluations, &EvaluationsTab::evaluationsChanged, state, [state] { state->loadEvaluations(); });
    // Takes the same path as the header's drop-down, so a class chosen inside a tab also moves the
    // class line when the state signals the change.
    const auto choose = [state](const ClassRoomModel& classRoom) { state->selectClassRoom(classRoom); };
    QObject::connect(evaluations, &EvaluationsTab::classRoomChosen, state, choose);
    QObject::connect(schedule, &CourseScheduleTab::classRoomChosen, state, choose);
    // Loads again even when the timetable was already read, unlike lessonsOf, which tests
    // schedulesLoaded first.
    QObject::connect(schedule, &CourseScheduleTab::reloadRequested, state, [state] { state->loadSchedules(); });
}

}  // namespace CourseWorkspaceTabsWiring
