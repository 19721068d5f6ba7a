/*
 * Runs the registration of the application's features from one place. A call to registerAll goes
 * through the list from top to bottom, each step returning before the next one starts, with no
 * value passed between them. To add a feature to this sequence, include its header here and put
 * its call in the list; the include alone registers nothing through this function.
 */
#include "features/features.h"

#include "features/academic_pages/academic_pages_feature.h"
#include "features/app_updates/app_updates_feature.h"
#include "features/attendance/attendance_feature.h"
#include "features/auth/auth_feature.h"
#include "features/class_workspace/class_workspace_feature.h"
#include "features/classes/classes_feature.h"
#include "features/classes_page/classes_page_feature.h"
#include "features/communication/communication_feature.h"
#include "features/communication_pages/communication_pages_feature.h"
#include "features/course_workspace/course_workspace_feature.h"
#include "features/deliberation/deliberation_feature.h"
#include "features/evaluations/data/evaluation_scores_sync_handlers.h"
#include "features/evaluations/evaluations_feature.h"
#include "features/fees/fees_feature.h"
#include "features/grades/grades_feature.h"
#include "features/home/home_contents_feature.h"
#include "features/home/home_feature.h"
#include "features/max_courses/max_courses_feature.h"
#include "features/notifications/notifications_feature.h"
#include "features/onboarding/onboarding_feature.h"
#include "features/payroll/payroll_feature.h"
#include "features/payroll_runs/payroll_runs_feature.h"
#include "features/schools/schools_feature.h"
#include "features/staff/staff_feature.h"
#include "features/student_courses/student_courses_feature.h"
#include "features/student_timetable/student_timetable_feature.h"
#include "features/students/data/students_sync_handlers.h"
#include "features/students/students_feature.h"
#include "features/teacher_loads/teacher_loads_feature.h"
#include "features/timetable/timetable_feature.h"
#include "features/timetable_checks/timetable_checks_feature.h"
#include "features/timetable_page/timetable_page_feature.h"
#include "features/timetable_planner/timetable_planner_feature.h"
#include "features/timetable_rules_pages/timetable_rules_pages_feature.h"
#include "features/treasury/treasury_feature.h"

namespace Features {
// Call it once: nothing here guards against a second run, and a registration may simply append.
// CourseMaxDetailContent::registerTab does, so repeating a step that uses it would show the same
// tab twice. An exception leaving one step would keep the later ones from running.
void registerAll() {
    AuthFeature::registerAll();
    OnboardingFeature::registerAll();
    HomeFeature::registerAll();
    HomeContentsFeature::registerAll();
    SchoolsFeature::registerAll();
    ClassesFeature::registerAll();
    // The sync handlers for students and evaluation scores have their own calls, separate from
    // StudentsFeature and EvaluationsFeature further down, so taking one of those features out of
    // the list does not take out these calls.
    StudentsSyncHandlers::registerAll();
    EvaluationScoresSyncHandlers::registerAll();
    TeacherLoadsFeature::registerAll();
    FeesFeature::registerAll();
    TreasuryFeature::registerAll();
    ClassesPageFeature::registerAll();
    ClassWorkspaceFeature::registerAll();
    StudentsFeature::registerAll();
    AcademicPagesFeature::registerAll();
    StaffFeature::registerAll();
    PayrollFeature::registerAll();
    PayrollRunsFeature::registerAll();
    EvaluationsFeature::registerAll();
    AttendanceFeature::registerAll();
    // Order can show on screen: tabs added through CourseMaxDetailContent::registerTab appear
    // after "Pondération" in the order they were registered, so moving a step that adds some can
    // move its tabs.
    CourseWorkspaceFeature::registerAll();
    GradesFeature::registerAll();
    DeliberationFeature::registerAll();
    MaxCoursesFeature::registerAll();
    StudentCoursesFeature::registerAll();
    NotificationsFeature::registerAll();
    AppUpdatesFeature::registerAll();
    TimetableRulesPagesFeature::registerAll();
    CommunicationFeature::registerAll();
    CommunicationPagesFeature::registerAll();
    TimetableFeature::registerAll();
    StudentTimetableFeature::registerAll();
    TimetableChecksFeature::registerAll();
    TimetablePlannerFeature::registerAll();
    TimetablePageFeature::registerAll();
}
}  // namespace Features
