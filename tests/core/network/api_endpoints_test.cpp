/*
 * Checks that the endpoint functions of ApiEndpoints turn the active base URL, a fixed path and
 * optional ids into the exact URL expected. Three tables pair function pointers with literal
 * paths, and the table tests loop over them comparing the returned text with base plus path. The
 * base lives in the ApiBaseUrlService singleton, which is shared by all tests in the process, so a
 * test that compares full URLs first calls useCloud to put it in a known state. The remaining
 * tests cover id conversion, switching the base between calls, and percent-encoding of ids, first
 * as strings and then as the request line that a local TCP server receives.
 */
#include "core/network/api_endpoints.h"
#include "core/network/api_base_url_service.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <memory>

namespace {

// The base ends without a slash because the paths in the tables begin with one; a trailing slash
// here would put a double slash in the expected URLs.
const QString kCloud = QStringLiteral("https://api.veltraschool.example/api/v1");
// Differs from kCloud in scheme, host and port but keeps the same /api/v1 suffix, so a URL built
// on the wrong base cannot compare equal by chance.
const QString kLan = QStringLiteral("http://192.168.1.10:8000/api/v1");

// Puts the shared ApiBaseUrlService into a known state with the given base active. Call it at the
// start of a test that compares full URLs: the singleton outlives each test, so whatever an
// earlier test selected, such as kLan or a local port, would otherwise still be there. The default
// suits tests that expect kCloud; the wire test passes its own server address instead.
void useCloud(const QString& base = kCloud) {
    // The reset has to come before init, so that initialisation starts from the base given here
    // and not from what a previous test left.
    ApiBaseUrlService::instance().resetForTests(base, QStringLiteral("veltraschool.example"));
    ApiBaseUrlService::instance().init();
}

// One row for an endpoint without ids: calling member must give the active base followed by path.
struct GetterCase {
    // Label streamed into the failure message and never compared with anything, so it need not
    // equal the function name: the row for register_ is labelled "register".
    const char* name;
    // An ordinary function pointer, so the listed functions are called without an ApiEndpoints
    // object. Renaming one of them, or changing its parameters or return type, stops the table
    // from compiling.
    QString (*member)();
    const char* path;
};
// One row for an endpoint that takes a single id. The path keeps its placeholder in braces, which
// withPlaceholder swaps for the id to form the expected URL.
struct BuilderCase {
    const char* name;
    // The parameter is an ApiPathId, and the tests pass QString, int and qint64 values straight
    // in, so they rely on implicit conversion from all three.
    QString (*member)(const ApiPathId&);
    const char* path;  // one "{…}" placeholder
};
// One row for an endpoint with two ids. The argument names are stored apart from the path because
// the order of the parameters need not match the order of the placeholders, as the
// removeAgentFromDegreeSchool row shows.
struct PairBuilderCase {
    const char* name;
    QString (*member)(const ApiPathId&, const ApiPathId&);
    const char* path;
    // Written without braces and spelled exactly as in path. A name that does not occur there
    // leaves its placeholder in the expected URL, and the comparison fails.
    const char* firstArg;  // placeholder names in the order the builder takes them
    const char* secondArg;
};

// Replaces the first {…} group, braces included, with value and returns the result. For
// "/loans/{id}/approve" the braces sit at 7 and 10, so 10 - 7 + 1 = 4 characters are swapped and
// "X7" gives "/loans/X7/approve". The path must contain a placeholder, since the not-found result
// of -1 is not handled. It is taken by value, so the edit stays local to this function.
QString withPlaceholder(QString path, const QString& value) {
    const qsizetype start = path.indexOf(u'{');
    // Searching from start pairs the opening brace with the first closing brace after it. The name
    // in between is ignored, so {id} and {degreeSchoolId} are treated alike.
    const qsizetype end = path.indexOf(u'}', start);
    return path.replace(start, end - start + 1, value);
}

// Every member of the catalogue with its exact path.
const GetterCase kGetters[] = {
    {"classCombinations", &ApiEndpoints::classCombinations, "/academic-structure/class-combinations"},
    {"classRoomsContext", &ApiEndpoints::classRoomsContext, "/academic-structure/class-rooms-context"},
    {"coursesContext", &ApiEndpoints::coursesContext, "/academic-structure/courses-context"},
    {"dashboardContext", &ApiEndpoints::dashboardContext, "/academic-structure/dashboard-context"},
    {"filtersContext", &ApiEndpoints::filtersContext, "/academic-structure/filters-context"},
    {"schedulesContext", &ApiEndpoints::schedulesContext, "/academic-structure/schedules-context"},
    {"teachersWeeklyHours", &ApiEndpoints::teachersWeeklyHours, "/academic-structure/teachers-weekly-hours"},
    {"untaughtCoursesByDegreeSchool", &ApiEndpoints::untaughtCoursesByDegreeSchool,
     "/academic-structure/untaught-courses"},
    {"courseStudyHoursConfig", &ApiEndpoints::courseStudyHoursConfig, "/academic-structure/course-study-hours/config"},
    {"courseStudyHoursOverrides", &ApiEndpoints::courseStudyHoursOverrides,
     "/academic-structure/course-study-hours/overrides"},
    {"maxCoursesContext", &ApiEndpoints::maxCoursesContext, "/academic-structure/max-courses/context"},
    {"maxCoursesPdf", &ApiEndpoints::maxCoursesPdf, "/academic-structure/max-courses/pdf"},
    {"teachersWeeklyHoursPdf", &ApiEndpoints::teachersWeeklyHoursPdf, "/academic-structure/teachers-weekly-hours/pdf"},
    {"activities", &ApiEndpoints::activities, "/activities"},
    {"announcements", &ApiEndpoints::announcements, "/announcements"},
    {"appReleases", &ApiEndpoints::appReleases, "/app-releases"},
    {"appVersion", &ApiEndpoints::appVersion, "/app-version"},
    {"attendanceSessions", &ApiEndpoints::attendanceSessions, "/attendance-sessions"},
    {"attendanceSessionsContext", &ApiEndpoints::attendanceSessionsContext, "/attendance-sessions/context"},
    {"changePassword", &ApiEndpoints::changePassword, "/auth/change-password"},
    {"logout", &ApiEndpoints::logout, "/auth/logout"},
    {"me", &ApiEndpoints::me, "/auth/me"},
    {"changePasswordSendCode", &ApiEndpoints::changePasswordSendCode, "/auth/change-password/send-code"},
    {"confirmRegistrationEmail", &ApiEndpoints::confirmRegistrationEmail, "/auth/email/confirm-verification"},
    {"sendRegistrationEmailCode", &ApiEndpoints::sendRegistrationEmailCode, "/auth/email/send-verification-code"},
    {"matriculeLogin", &ApiEndpoints::matriculeLogin, "/auth/matricule/login"},
    {"cashIns", &ApiEndpoints::cashIns, "/cash-ins"},
    {"cashOuts", &ApiEndpoints::cashOuts, "/cash-outs"},
    {"cashRegisters", &ApiEndpoints::cashRegisters, "/cash-registers"},
    {"cities", &ApiEndpoints::cities, "/cities"},
    {"classInstallments", &ApiEndpoints::classInstallments, "/class-installments"},
    {"classRooms", &ApiEndpoints::classRooms, "/class-rooms"},
    {"countries", &ApiEndpoints::countries, "/countries"},
    {"courseHolders", &ApiEndpoints::courseHolders, "/course-holders"},
    {"courses", &ApiEndpoints::courses, "/courses"},
    {"coursesBulk", &ApiEndpoints::coursesBulk, "/courses/bulk"},
    {"currencies", &ApiEndpoints::currencies, "/currencies"},
    {"customerSupport", &ApiEndpoints::customerSupport, "/customer-support"},
    {"createDegreeSchool", &ApiEndpoints::createDegreeSchool, "/degree-schools"},
    {"createDegreeSchoolsBulk", &ApiEndpoints::createDegreeSchoolsBulk, "/degree-schools/bulk"},
    {"createDegree", &ApiEndpoints::createDegree, "/degrees"},
    {"devicePushTokens", &ApiEndpoints::devicePushTokens, "/device-push-tokens"},
    {"deactivateDevicePushToken", &ApiEndpoints::deactivateDevicePushToken, "/device-push-tokens/deactivate"},
    {"evaluations", &ApiEndpoints::evaluations, "/evaluations"},
    {"examEvaluationScores", &ApiEndpoints::examEvaluationScores, "/exam-evaluation-scores"},
    {"examEvaluationScoresBulk", &ApiEndpoints::examEvaluationScoresBulk, "/exam-evaluation-scores/bulk"},
    {"examEvaluations", &ApiEndpoints::examEvaluations, "/exam-evaluations"},
    {"exams", &ApiEndpoints::exams, "/exams"},
    {"feeTypes", &ApiEndpoints::feeTypes, "/fee-types"},
    {"forgotPassword", &ApiEndpoints::forgotPassword, "/forgot-password"},
    {"levels", &ApiEndpoints::levels, "/levels"},
    {"loans", &ApiEndpoints::loans, "/loans"},
    {"login", &ApiEndpoints::login, "/login"},
    {"maxExams", &ApiEndpoints::maxExams, "/max-exams"},
    {"maxPeriods", &ApiEndpoints::maxPeriods, "/max-periods"},
    {"notifications", &ApiEndpoints::notifications, "/notifications"},
    {"markAllNotificationsRead", &ApiEndpoints::markAllNotificationsRead, "/notifications/read-all"},
    {"optionDegreeSchools", &ApiEndpoints::optionDegreeSchools, "/option-degree-schools"},
    {"options", &ApiEndpoints::options, "/options"},
    {"paymentInstallments", &ApiEndpoints::paymentInstallments, "/payment-installments"},
    {"payments", &ApiEndpoints::payments, "/payments"},
    {"payrollAdvances", &ApiEndpoints::payrollAdvances, "/payroll/advances"},
    {"payrollComponentCategories", &ApiEndpoints::payrollComponentCategories, "/payroll/component-categories"},
    {"payrollComponents", &ApiEndpoints::payrollComponents, "/payroll/components"},
    {"payrollConfirmations", &ApiEndpoints::payrollConfirmations, "/payroll/confirmations"},
    {"payrollFunctions", &ApiEndpoints::payrollFunctions, "/payroll/functions"},
    {"payrollGrades", &ApiEndpoints::payrollGrades, "/payroll/grades"},
    {"payrollEmployeeLoans", &ApiEndpoints::payrollEmployeeLoans, "/payroll/loans"},
    {"payrollPeriods", &ApiEndpoints::payrollPeriods, "/payroll/periods"},
    {"payrollProfiles", &ApiEndpoints::payrollProfiles, "/payroll/profiles"},
    {"payrollRuns", &ApiEndpoints::payrollRuns, "/payroll/runs"},
    {"payrollSettings", &ApiEndpoints::payrollSettings, "/payroll/settings"},
    {"payrollStaffCategories", &ApiEndpoints::payrollStaffCategories, "/payroll/staff-categories"},
    {"payrollWithdrawalSlipPdf", &ApiEndpoints::payrollWithdrawalSlipPdf, "/payroll/withdrawal-slip.pdf"},
    {"payrollProfilesSync", &ApiEndpoints::payrollProfilesSync, "/payroll/profiles/sync"},
    {"payrollCalculate", &ApiEndpoints::payrollCalculate, "/payroll/runs/calculate"},
    {"payrollCalculateAll", &ApiEndpoints::payrollCalculateAll, "/payroll/runs/calculate-all"},
    {"periodEvaluationScores", &ApiEndpoints::periodEvaluationScores, "/period-evaluation-scores"},
    {"periodEvaluationScoresBulk", &ApiEndpoints::periodEvaluationScoresBulk, "/period-evaluation-scores/bulk"},
    {"periodEvaluations", &ApiEndpoints::periodEvaluations, "/period-evaluations"},
    {"periods", &ApiEndpoints::periods, "/periods"},
    {"proclamations", &ApiEndpoints::proclamations, "/proclamations"},
    {"proclamationCheckDeliberation", &ApiEndpoints::proclamationCheckDeliberation,
     "/proclamations/check-deliberation"},
    {"proclamationProclaim", &ApiEndpoints::proclamationProclaim, "/proclamations/proclaim"},
    {"provinces", &ApiEndpoints::provinces, "/provinces"},
    {"regimes", &ApiEndpoints::regimes, "/regimes"},
    {"activeRegimes", &ApiEndpoints::activeRegimes, "/regimes/active"},
    {"register", &ApiEndpoints::register_, "/register"},
    {"registerRemindAdmins", &ApiEndpoints::registerRemindAdmins, "/register/remind-admins"},
    {"registerStatus", &ApiEndpoints::registerStatus, "/register/status"},
    {"registrationAlertEmails", &ApiEndpoints::registrationAlertEmails, "/registration-alert-emails"},
    {"registerExistingStudent", &ApiEndpoints::registerExistingStudent, "/registrations/existing-student"},
    {"resetPassword", &ApiEndpoints::resetPassword, "/reset-password"},
    {"schedules", &ApiEndpoints::schedules, "/schedules"},
    {"schedulesAttributionsPdf", &ApiEndpoints::schedulesAttributionsPdf, "/schedules/attributions-pdf"},
    {"schedulesBulkSync", &ApiEndpoints::schedulesBulkSync, "/schedules/bulk-sync"},
    {"schedulesClassPdf", &ApiEndpoints::schedulesClassPdf, "/schedules/class-pdf"},
    {"schedulesInstitutionPdf", &ApiEndpoints::schedulesInstitutionPdf, "/schedules/institution-pdf"},
    {"schedulesProposal", &ApiEndpoints::schedulesProposal, "/schedules/proposal"},
    {"schedulesTeacherPdf", &ApiEndpoints::schedulesTeacherPdf, "/schedules/teacher-pdf"},
    {"schedulesTroncCommun", &ApiEndpoints::schedulesTroncCommun, "/schedules/tronc-commun"},
    {"schedulesUnassignedCourses", &ApiEndpoints::schedulesUnassignedCourses, "/schedules/unassigned-courses"},
    {"schedulesProposalAnalyze", &ApiEndpoints::schedulesProposalAnalyze, "/schedules/proposal/analyze"},
    {"schedulesApplyAvailabilities", &ApiEndpoints::schedulesApplyAvailabilities,
     "/schedules/proposal/apply-availabilities"},
    {"schedulesTeacherPriority", &ApiEndpoints::schedulesTeacherPriority, "/schedules/proposal/teacher-priority"},
    {"schoolYearEvents", &ApiEndpoints::schoolYearEvents, "/school-year-events"},
    {"schoolYears", &ApiEndpoints::schoolYears, "/school-years"},
    {"currentSchoolYear", &ApiEndpoints::currentSchoolYear, "/school-years/current"},
    {"schools", &ApiEndpoints::schools, "/schools"},
    {"mySchools", &ApiEndpoints::mySchools, "/schools/my-schools"},
    {"pendingSchools", &ApiEndpoints::pendingSchools, "/schools/pending"},
    {"students", &ApiEndpoints::students, "/students"},
    {"studentMe", &ApiEndpoints::studentMe, "/students/me"},
    {"studentMyClass", &ApiEndpoints::studentMyClass, "/students/my-class"},
    {"studentMyPaymentsContext", &ApiEndpoints::studentMyPaymentsContext, "/students/my-payments-context"},
    {"studentMySchedulesContext", &ApiEndpoints::studentMySchedulesContext, "/students/my-schedules-context"},
    {"studyDays", &ApiEndpoints::studyDays, "/study-days"},
    {"studyDomains", &ApiEndpoints::studyDomains, "/study-domains"},
    {"studyDomainsWithSubDomains", &ApiEndpoints::studyDomainsWithSubDomains, "/study-domains/with-sub-domains"},
    {"studyHours", &ApiEndpoints::studyHours, "/study-hours"},
    {"studySubDomains", &ApiEndpoints::studySubDomains, "/study-sub-domains"},
    {"studySubDomainsBulk", &ApiEndpoints::studySubDomainsBulk, "/study-sub-domains/bulk"},
    {"teacherAvailabilities", &ApiEndpoints::teacherAvailabilities, "/teacher-availabilities"},
    {"terms", &ApiEndpoints::terms, "/terms"},
    {"timetablesGenerate", &ApiEndpoints::timetablesGenerate, "/timetables/generate"},
    {"timetablesRecoveryCheck", &ApiEndpoints::timetablesRecoveryCheck, "/timetables/recovery-check"},
    {"treasuryAccounts", &ApiEndpoints::treasuryAccounts, "/treasury-accounts"},
    {"treasuryTransfers", &ApiEndpoints::treasuryTransfers, "/treasury-transfers"},
    {"userDegreeAssignments", &ApiEndpoints::userDegreeAssignments, "/user-degree-assignments"},
    {"assignExistingUserToDegreeSchool", &ApiEndpoints::assignExistingUserToDegreeSchool,
     "/user-degree-assignments/assign-existing"},
    {"createUserWithPersonForDegreeSchool", &ApiEndpoints::createUserWithPersonForDegreeSchool,
     "/user-degree-assignments/create-with-person"},
    {"lookupAgentContact", &ApiEndpoints::lookupAgentContact, "/user-degree-assignments/lookup-contact"},
};

// Endpoints with one id. Each path has exactly one placeholder, because withPlaceholder fills just
// the first; an endpoint with two ids belongs in kPairBuilders. The placeholder name is
// documentation for the reader and plays no part in the comparison. Adding or removing a row also
// changes the total checked in Catalogue_HoldsEveryMemberOnce.
const BuilderCase kBuilders[] = {
    {"activitiesByDegreeSchool", &ApiEndpoints::activitiesByDegreeSchool, "/activities/degree-school/{degreeSchoolId}"},
    {"announcementDetail", &ApiEndpoints::announcementDetail, "/announcements/{id}"},
    {"announcementsByClassRoom", &ApiEndpoints::announcementsByClassRoom, "/announcements/class-room/{classRoomId}"},
    {"announcementsByStudent", &ApiEndpoints::announcementsByStudent, "/announcements/student/{studentId}"},
    {"appRelease", &ApiEndpoints::appRelease, "/app-releases/{id}"},
    {"appReleasePublish", &ApiEndpoints::appReleasePublish, "/app-releases/{id}/publish"},
    {"attendanceSessionDetail", &ApiEndpoints::attendanceSessionDetail, "/attendance-sessions/{id}"},
    {"cashInDetail", &ApiEndpoints::cashInDetail, "/cash-ins/{id}"},
    {"cashInsByDegreeSchool", &ApiEndpoints::cashInsByDegreeSchool, "/cash-ins/degree-school/{degreeSchoolId}"},
    {"approveCashIn", &ApiEndpoints::approveCashIn, "/cash-ins/{id}/approve"},
    {"rejectCashIn", &ApiEndpoints::rejectCashIn, "/cash-ins/{id}/reject"},
    {"cashOutDetail", &ApiEndpoints::cashOutDetail, "/cash-outs/{id}"},
    {"cashOutsByDegreeSchool", &ApiEndpoints::cashOutsByDegreeSchool, "/cash-outs/degree-school/{degreeSchoolId}"},
    {"approveCashOut", &ApiEndpoints::approveCashOut, "/cash-outs/{id}/approve"},
    {"rejectCashOut", &ApiEndpoints::rejectCashOut, "/cash-outs/{id}/reject"},
    {"cashRegisterDetail", &ApiEndpoints::cashRegisterDetail, "/cash-registers/{id}"},
    {"cashRegisterMarkPrimary", &ApiEndpoints::cashRegisterMarkPrimary, "/cash-registers/{id}/mark-primary"},
    {"updateCity", &ApiEndpoints::updateCity, "/cities/{id}"},
    {"classInstallmentsByPaymentInstallment", &ApiEndpoints::classInstallmentsByPaymentInstallment,
     "/class-installments/payment-installment/{paymentInstallmentId}"},
    {"classRoomDetail", &ApiEndpoints::classRoomDetail, "/class-rooms/{id}"},
    {"classRoomsByDegreeSchool", &ApiEndpoints::classRoomsByDegreeSchool,
     "/class-rooms/degree-school/{degreeSchoolId}"},
    {"classRoomUntaughtCourses", &ApiEndpoints::classRoomUntaughtCourses, "/class-rooms/{id}/untaught-courses"},
    {"classRoomBulletinsPdf", &ApiEndpoints::classRoomBulletinsPdf, "/class-rooms/{id}/bulletins/pdf"},
    {"classRoomBulletinsPdfAssemble", &ApiEndpoints::classRoomBulletinsPdfAssemble,
     "/class-rooms/{id}/bulletins/pdf/assemble"},
    {"classRoomBulletinsPdfAssembleFinish", &ApiEndpoints::classRoomBulletinsPdfAssembleFinish,
     "/class-rooms/{id}/bulletins/pdf/assemble/finish"},
    {"updateCountry", &ApiEndpoints::updateCountry, "/countries/{id}"},
    {"updateCourseHolder", &ApiEndpoints::updateCourseHolder, "/course-holders/{id}"},
    {"courseDetail", &ApiEndpoints::courseDetail, "/courses/{id}"},
    {"courseMaterials", &ApiEndpoints::courseMaterials, "/courses/{id}/materials"},
    {"courseSchedulesContext", &ApiEndpoints::courseSchedulesContext, "/courses/{id}/schedules-context"},
    {"courseAiConversations", &ApiEndpoints::courseAiConversations, "/courses/{id}/ai/conversations"},
    {"courseGradingSheetPdf", &ApiEndpoints::courseGradingSheetPdf, "/courses/{id}/grading-sheet/pdf"},
    {"updateCurrency", &ApiEndpoints::updateCurrency, "/currencies/{id}"},
    {"currenciesByDegreeSchool", &ApiEndpoints::currenciesByDegreeSchool, "/currencies/degree-school/{degreeSchoolId}"},
    {"degreeSchoolDetail", &ApiEndpoints::degreeSchoolDetail, "/degree-schools/{id}"},
    {"degreeSchoolLogo", &ApiEndpoints::degreeSchoolLogo, "/degree-schools/{id}/logo"},
    {"degreeSchoolTimetableRules", &ApiEndpoints::degreeSchoolTimetableRules, "/degree-schools/{id}/timetable-rules"},
    {"degreeSchoolTimetableRuleCourses", &ApiEndpoints::degreeSchoolTimetableRuleCourses,
     "/degree-schools/{id}/timetable-rules/courses"},
    {"degreeSchoolTimetableRuleCoursesBulk", &ApiEndpoints::degreeSchoolTimetableRuleCoursesBulk,
     "/degree-schools/{id}/timetable-rules/courses/bulk"},
    {"degreeDetail", &ApiEndpoints::degreeDetail, "/degrees/{id}"},
    {"updateExamEvaluationScore", &ApiEndpoints::updateExamEvaluationScore, "/exam-evaluation-scores/{id}"},
    {"updateExamEvaluation", &ApiEndpoints::updateExamEvaluation, "/exam-evaluations/{id}"},
    {"updateExam", &ApiEndpoints::updateExam, "/exams/{id}"},
    {"examsByDegree", &ApiEndpoints::examsByDegree, "/exams/degree/{degreeId}"},
    {"examsByTerm", &ApiEndpoints::examsByTerm, "/exams/term/{termId}"},
    {"updateFeeType", &ApiEndpoints::updateFeeType, "/fee-types/{id}"},
    {"financialDashboard", &ApiEndpoints::financialDashboard, "/financial-dashboard/degree-school/{degreeSchoolId}"},
    {"financialCashFlow", &ApiEndpoints::financialCashFlow,
     "/financial-dashboard/degree-school/{degreeSchoolId}/cash-flow"},
    {"updateLevel", &ApiEndpoints::updateLevel, "/levels/{id}"},
    {"levelsByDegree", &ApiEndpoints::levelsByDegree, "/levels/degree/{degreeId}"},
    {"syncLevelOptions", &ApiEndpoints::syncLevelOptions, "/levels/{id}/options"},
    {"loanDetail", &ApiEndpoints::loanDetail, "/loans/{id}"},
    {"loansByDegreeSchool", &ApiEndpoints::loansByDegreeSchool, "/loans/degree-school/{degreeSchoolId}"},
    {"approveLoan", &ApiEndpoints::approveLoan, "/loans/{id}/approve"},
    {"rejectLoan", &ApiEndpoints::rejectLoan, "/loans/{id}/reject"},
    {"repayLoan", &ApiEndpoints::repayLoan, "/loans/{id}/repay"},
    {"updateMaxExam", &ApiEndpoints::updateMaxExam, "/max-exams/{id}"},
    {"updateMaxPeriod", &ApiEndpoints::updateMaxPeriod, "/max-periods/{id}"},
    {"notification", &ApiEndpoints::notification, "/notifications/{id}"},
    {"markNotificationRead", &ApiEndpoints::markNotificationRead, "/notifications/{id}/read"},
    {"optionDegreeSchoolDetail", &ApiEndpoints::optionDegreeSchoolDetail, "/option-degree-schools/{id}"},
    {"optionDegreeSchoolsByDegreeSchool", &ApiEndpoints::optionDegreeSchoolsByDegreeSchool,
     "/option-degree-schools/degree-school/{degreeSchoolId}"},
    {"optionDegreeSchoolsBySchoolYear", &ApiEndpoints::optionDegreeSchoolsBySchoolYear,
     "/option-degree-schools/school-year/{schoolYearId}"},
    {"updateOption", &ApiEndpoints::updateOption, "/options/{id}"},
    {"optionsByDegree", &ApiEndpoints::optionsByDegree, "/options/degree/{degreeId}"},
    {"updatePaymentInstallment", &ApiEndpoints::updatePaymentInstallment, "/payment-installments/{id}"},
    {"paymentInstallmentsByFeeType", &ApiEndpoints::paymentInstallmentsByFeeType,
     "/payment-installments/fee-type/{feeTypeId}"},
    {"updatePayment", &ApiEndpoints::updatePayment, "/payments/{id}"},
    {"paymentsByClassInstallment", &ApiEndpoints::paymentsByClassInstallment,
     "/payments/class-installment/{classInstallmentId}"},
    {"paymentsByStudent", &ApiEndpoints::paymentsByStudent, "/payments/student/{studentId}"},
    {"payrollAdvanceDetail", &ApiEndpoints::payrollAdvanceDetail, "/payroll/advances/{id}"},
    {"payrollBootstrap", &ApiEndpoints::payrollBootstrap, "/payroll/bootstrap/{degreeSchoolId}"},
    {"payrollComponentCategoryDetail", &ApiEndpoints::payrollComponentCategoryDetail,
     "/payroll/component-categories/{id}"},
    {"payrollComponentDetail", &ApiEndpoints::payrollComponentDetail, "/payroll/components/{id}"},
    {"payrollFunctionDetail", &ApiEndpoints::payrollFunctionDetail, "/payroll/functions/{id}"},
    {"payrollGradeDetail", &ApiEndpoints::payrollGradeDetail, "/payroll/grades/{id}"},
    {"payrollEmployeeLoanDetail", &ApiEndpoints::payrollEmployeeLoanDetail, "/payroll/loans/{id}"},
    {"payrollPeriodDetail", &ApiEndpoints::payrollPeriodDetail, "/payroll/periods/{id}"},
    {"payrollRuleDetail", &ApiEndpoints::payrollRuleDetail, "/payroll/rules/{id}"},
    {"payrollRunDetail", &ApiEndpoints::payrollRunDetail, "/payroll/runs/{id}"},
    {"payrollStaffCategoryDetail", &ApiEndpoints::payrollStaffCategoryDetail, "/payroll/staff-categories/{id}"},
    {"payrollComponentFormulaVersions", &ApiEndpoints::payrollComponentFormulaVersions,
     "/payroll/components/{id}/formula-versions"},
    {"payrollComponentRules", &ApiEndpoints::payrollComponentRules, "/payroll/components/{id}/rules"},
    {"revertPayrollDisbursementPayment", &ApiEndpoints::revertPayrollDisbursementPayment,
     "/payroll/disbursement-payments/{id}/revert"},
    {"settlePayrollDisbursementPayment", &ApiEndpoints::settlePayrollDisbursementPayment,
     "/payroll/disbursement-payments/{id}/settle"},
    {"payrollDeductionsState", &ApiEndpoints::payrollDeductionsState, "/payroll/periods/{id}/deductions-state"},
    {"payrollDeductionsStatePdf", &ApiEndpoints::payrollDeductionsStatePdf,
     "/payroll/periods/{id}/deductions-state.pdf"},
    {"payrollGeneralStatePdf", &ApiEndpoints::payrollGeneralStatePdf, "/payroll/periods/{id}/general-state.pdf"},
    {"payrollPaymentJustificationPdf", &ApiEndpoints::payrollPaymentJustificationPdf,
     "/payroll/periods/{id}/payment-justification.pdf"},
    {"cancelPayrollPeriod", &ApiEndpoints::cancelPayrollPeriod, "/payroll/periods/{id}/cancel"},
    {"closePayrollPeriod", &ApiEndpoints::closePayrollPeriod, "/payroll/periods/{id}/close"},
    {"confirmPayrollDestination", &ApiEndpoints::confirmPayrollDestination,
     "/payroll/periods/{id}/confirm-destination"},
    {"payrollPeriodConfirmations", &ApiEndpoints::payrollPeriodConfirmations, "/payroll/periods/{id}/confirmations"},
    {"notifyPayrollRemaining", &ApiEndpoints::notifyPayrollRemaining, "/payroll/periods/{id}/notify-remaining"},
    {"unvalidatePayrollPeriod", &ApiEndpoints::unvalidatePayrollPeriod, "/payroll/periods/{id}/unvalidate"},
    {"validatePayrollPeriod", &ApiEndpoints::validatePayrollPeriod, "/payroll/periods/{id}/validate"},
    {"payrollPayslipPdf", &ApiEndpoints::payrollPayslipPdf, "/payroll/runs/{id}/payslip.pdf"},
    {"unvalidatePayrollRun", &ApiEndpoints::unvalidatePayrollRun, "/payroll/runs/{id}/unvalidate"},
    {"validatePayrollRun", &ApiEndpoints::validatePayrollRun, "/payroll/runs/{id}/validate"},
    {"updatePeriodEvaluationScore", &ApiEndpoints::updatePeriodEvaluationScore, "/period-evaluation-scores/{id}"},
    {"updatePeriodEvaluation", &ApiEndpoints::updatePeriodEvaluation, "/period-evaluations/{id}"},
    {"updatePeriod", &ApiEndpoints::updatePeriod, "/periods/{id}"},
    {"periodsByDegree", &ApiEndpoints::periodsByDegree, "/periods/degree/{degreeId}"},
    {"periodsByTerm", &ApiEndpoints::periodsByTerm, "/periods/term/{termId}"},
    {"updateProvince", &ApiEndpoints::updateProvince, "/provinces/{id}"},
    {"updateRegime", &ApiEndpoints::updateRegime, "/regimes/{id}"},
    {"createRegimeChief", &ApiEndpoints::createRegimeChief, "/regimes/{id}/chiefs"},
    {"registrationAlertEmail", &ApiEndpoints::registrationAlertEmail, "/registration-alert-emails/{id}"},
    {"deactivateRegistration", &ApiEndpoints::deactivateRegistration, "/registrations/{id}/deactivate"},
    {"deleteSchedule", &ApiEndpoints::deleteSchedule, "/schedules/{id}"},
    {"schedulesTroncCommunDetail", &ApiEndpoints::schedulesTroncCommunDetail, "/schedules/tronc-commun/{id}"},
    {"updateSchoolYearEvent", &ApiEndpoints::updateSchoolYearEvent, "/school-year-events/{id}"},
    {"updateSchoolYear", &ApiEndpoints::updateSchoolYear, "/school-years/{id}"},
    {"schoolDetail", &ApiEndpoints::schoolDetail, "/schools/{id}"},
    {"schoolLocalConnection", &ApiEndpoints::schoolLocalConnection, "/schools/{id}/local-connection"},
    {"approveSchool", &ApiEndpoints::approveSchool, "/schools/{id}/approve"},
    {"schoolPurge", &ApiEndpoints::schoolPurge, "/schools/{id}/purge"},
    {"rejectSchool", &ApiEndpoints::rejectSchool, "/schools/{id}/reject"},
    {"schoolDegrees", &ApiEndpoints::schoolDegrees, "/schools/{id}/degrees"},
    {"schoolLocalSyncRequest", &ApiEndpoints::schoolLocalSyncRequest, "/schools/{id}/local-sync/request"},
    {"studentDetail", &ApiEndpoints::studentDetail, "/students/{id}"},
    {"studentByRegistrationNumber", &ApiEndpoints::studentByRegistrationNumber,
     "/students/registration-number/{registrationNumber}"},
    {"studentAttendanceContext", &ApiEndpoints::studentAttendanceContext, "/students/{id}/attendance-context"},
    {"studentEvaluations", &ApiEndpoints::studentEvaluations, "/students/{id}/evaluations"},
    {"studentPaymentsContext", &ApiEndpoints::studentPaymentsContext, "/students/{id}/payments-context"},
    {"studentSchedulesContext", &ApiEndpoints::studentSchedulesContext, "/students/{id}/schedules-context"},
    {"studentSchooling", &ApiEndpoints::studentSchooling, "/students/{id}/schooling"},
    {"studentBulletinPdf", &ApiEndpoints::studentBulletinPdf, "/students/{id}/bulletin/pdf"},
    {"updateStudyDay", &ApiEndpoints::updateStudyDay, "/study-days/{id}"},
    {"studyDaysByDegreeSchool", &ApiEndpoints::studyDaysByDegreeSchool, "/study-days/degree-school/{degreeSchoolId}"},
    {"studyDomainDetail", &ApiEndpoints::studyDomainDetail, "/study-domains/{id}"},
    {"updateStudyHour", &ApiEndpoints::updateStudyHour, "/study-hours/{id}"},
    {"studyHoursByDegreeSchool", &ApiEndpoints::studyHoursByDegreeSchool,
     "/study-hours/degree-school/{degreeSchoolId}"},
    {"studySubDomainDetail", &ApiEndpoints::studySubDomainDetail, "/study-sub-domains/{id}"},
    {"teacherAvailabilitiesByDegreeSchool", &ApiEndpoints::teacherAvailabilitiesByDegreeSchool,
     "/teacher-availabilities/degree-school/{degreeSchoolId}"},
    {"updateTerm", &ApiEndpoints::updateTerm, "/terms/{id}"},
    {"termsByDegree", &ApiEndpoints::termsByDegree, "/terms/degree/{degreeId}"},
    {"timetableGeneration", &ApiEndpoints::timetableGeneration, "/timetables/generations/{generationId}"},
    {"timetableGenerationCancel", &ApiEndpoints::timetableGenerationCancel,
     "/timetables/generations/{generationId}/cancel"},
    {"timetableGenerationSolutions", &ApiEndpoints::timetableGenerationSolutions,
     "/timetables/generations/{generationId}/solutions"},
    {"timetableSolutionPublish", &ApiEndpoints::timetableSolutionPublish, "/timetables/solutions/{solutionId}/publish"},
    {"treasuryAccountDetail", &ApiEndpoints::treasuryAccountDetail, "/treasury-accounts/{id}"},
    {"deleteTreasuryTransfer", &ApiEndpoints::deleteTreasuryTransfer, "/treasury-transfers/{id}"},
    {"approveTreasuryTransfer", &ApiEndpoints::approveTreasuryTransfer, "/treasury-transfers/{id}/approve"},
    {"rejectTreasuryTransfer", &ApiEndpoints::rejectTreasuryTransfer, "/treasury-transfers/{id}/reject"},
    {"userDegreeAssignmentsByDegreeSchool", &ApiEndpoints::userDegreeAssignmentsByDegreeSchool,
     "/user-degree-assignments/degree-school/{degreeSchoolId}"},
    {"updateUserWithPersonForDegreeSchool", &ApiEndpoints::updateUserWithPersonForDegreeSchool,
     "/user-degree-assignments/update-with-person/{userId}"},
};

// Endpoints with two ids. The last two strings of a row give the placeholder names in parameter
// order, not path order. In eight rows the two orders agree; removeAgentFromDegreeSchool takes the
// degree school first although the user comes first in its path. Listing the names in path order
// there would make the expected URL swap the two ids.
const PairBuilderCase kPairBuilders[] = {
    {"courseMaterialDetail", &ApiEndpoints::courseMaterialDetail, "/courses/{courseId}/materials/{materialId}",
     "courseId", "materialId"},
    {"courseAiConversation", &ApiEndpoints::courseAiConversation,
     "/courses/{courseId}/ai/conversations/{conversationId}", "courseId", "conversationId"},
    {"courseMaterialDownload", &ApiEndpoints::courseMaterialDownload,
     "/courses/{courseId}/materials/{materialId}/download", "courseId", "materialId"},
    {"courseAiMessages", &ApiEndpoints::courseAiMessages,
     "/courses/{courseId}/ai/conversations/{conversationId}/messages", "courseId", "conversationId"},
    {"degreeSchoolCourseTimetableTiming", &ApiEndpoints::degreeSchoolCourseTimetableTiming,
     "/degree-schools/{degreeSchoolId}/timetable-rules/courses/{courseId}", "degreeSchoolId", "courseId"},
    {"schoolLocalSyncStatus", &ApiEndpoints::schoolLocalSyncStatus, "/schools/{schoolId}/local-sync/{requestId}",
     "schoolId", "requestId"},
    {"studyDomainsByLevelAndOption", &ApiEndpoints::studyDomainsByLevelAndOption,
     "/study-domains/level/{levelId}/option/{optionId}", "levelId", "optionId"},
    {"studySubDomainsByLevelAndOption", &ApiEndpoints::studySubDomainsByLevelAndOption,
     "/study-sub-domains/level/{levelId}/option/{optionId}", "levelId", "optionId"},
    {"removeAgentFromDegreeSchool", &ApiEndpoints::removeAgentFromDegreeSchool,
     "/user-degree-assignments/user/{userId}/degree-school/{degreeSchoolId}", "degreeSchoolId", "userId"},
};

// What a real HTTP request for `url` puts on its request line.
QByteArray requestLineFor(QTcpServer& server, const QString& url) {
    // A fresh manager for each call has no open connection to reuse, so the request must arrive at
    // the server as a new pending connection, which is what the wait below looks for.
    QNetworkAccessManager nam;
    // get returns at once and the transfer goes on in the background. The manager is the parent of
    // the reply, so the reply is declared after it and destroyed before it; in the opposite order
    // the manager would delete the reply first and the unique_ptr would delete it again.
    std::unique_ptr<QNetworkReply> reply(nam.get(QNetworkRequest(QUrl(url))));
    // Both variables live outside the lambda because the predicate runs repeatedly: the accepted
    // socket and the bytes read so far must survive from one poll to the next.
    QTcpSocket* socket = nullptr;
    QByteArray received;
    // Polls until the blank line that ends an HTTP request head has arrived. Accepting, reading
    // and testing share one predicate because the connection and its data may turn up in different
    // rounds.
    const bool gotHead = TestSupport::waitUntil([&] {
        // Accepts one connection and then keeps it. The server remains the owner of the socket, so
        // it is not deleted here and goes away with the server at the latest.
        if (!socket && server.hasPendingConnections()) socket = server.nextPendingConnection();
        // Appends instead of assigning, since TCP may deliver the head in several pieces and the
        // closing "\r\n\r\n" may itself be split between two reads.
        if (socket) received += socket->readAll();
        return received.contains("\r\n\r\n");
    });
    // Without a complete head the result is an empty array, which matches no expected line, so the
    // caller's comparison fails and names the id. Returning here also avoids using socket, which
    // is still null if no connection came.
    if (!gotHead) return {};
    // A 204 answer has no body, so the client can finish as soon as it has read the head.
    // "Connection: close" tells it not to keep the connection for another request.
    socket->write("HTTP/1.1 204 No Content\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    // Starts sending the buffered answer now instead of leaving it until the event loop next
    // handles the socket.
    socket->flush();
    // Gives the client time to finish before reply and nam are destroyed on return. The outcome is
    // ignored because the request line is already in received and does not depend on the answer.
    TestSupport::waitUntil([&] { return reply->isFinished(); });
    // Keeps the text before the first line break, for example "GET
    // /api/v1/students/registration-number/%252E HTTP/1.1", and drops the headers that follow.
    return received.left(received.indexOf("\r\n"));
}

}  // namespace

// Compares the table sizes with fixed totals, so a row added or dropped without updating the
// number here is noticed. It looks at neither names nor paths and needs no base URL, hence no call
// to useCloud.
TEST(ApiEndpoints, Catalogue_HoldsEveryMemberOnce) {
    // The u suffix keeps both sides unsigned, as std::size returns an unsigned type.
    EXPECT_EQ(std::size(kGetters), 132u);
    // The two builder tables share one total: kPairBuilders has nine rows, which leaves 147 for
    // kBuilders. Moving a row from one table to the other does not change the sum.
    EXPECT_EQ(std::size(kBuilders) + std::size(kPairBuilders), 156u);
}

TEST(ApiEndpoints, Getters_CloudBase_GiveBaseFollowedByPath) {
    useCloud();
    // EXPECT_EQ records a mismatch and lets the loop go on, so one run reports all wrong rows,
    // each with its label.
    for (const auto& c : kGetters) EXPECT_EQ(c.member(), kCloud + QString::fromUtf8(c.path)) << c.name;
}

// Checks where a single id lands in the path. "X7" consists of a letter and a digit, which
// percent-encoding leaves alone, so a mismatch here points to the path or the position and not to
// the encoding.
TEST(ApiEndpoints, Builders_Id_InsertedInItsPlace) {
    useCloud();
    for (const auto& c : kBuilders) {
        // The expected text comes from the table and withPlaceholder, independently of the
        // builder. For approveLoan it is kCloud followed by "/loans/X7/approve".
        EXPECT_EQ(c.member(QStringLiteral("X7")),
                  kCloud + withPlaceholder(QString::fromUtf8(c.path), QStringLiteral("X7")))
            << c.name;
    }
}

// Checks that each of two ids reaches its own placeholder. The two values differ, so a builder
// that swaps them gives a different URL and fails.
TEST(ApiEndpoints, PairBuilders_Ids_InsertedByName) {
    useCloud();
    for (const auto& c : kPairBuilders) {
        QString expected = QString::fromUtf8(c.path);
        // The name is wrapped in braces before the search, so "courseId" becomes "{courseId}" and
        // a fixed part of the path cannot be hit. In the removeAgentFromDegreeSchool row, firstArg
        // is degreeSchoolId and secondArg is userId, so the expected path ends in
        // "/user/B2/degree-school/A1".
        expected.replace(QStringLiteral("{%1}").arg(QString::fromUtf8(c.firstArg)), QStringLiteral("A1"));
        // The order of the two replacements does not matter, because the text "A1" put in by the
        // first contains no braces that this one could match.
        expected.replace(QStringLiteral("{%1}").arg(QString::fromUtf8(c.secondArg)), QStringLiteral("B2"));
        EXPECT_EQ(c.member(QStringLiteral("A1"), QStringLiteral("B2")), kCloud + expected) << c.name;
    }
}

// Spells out with literal values the one pair builder whose parameters run against the order of
// its path. It does not depend on the names stored in kPairBuilders, so a mistake made in both the
// row and the function would still show up here.
TEST(ApiEndpoints, RemoveAgent_UserBeforeDegreeSchool) {
    useCloud();
    // The first argument is the degree school and the second the user, yet 42 must appear first in
    // the URL. One id is text and the other an integer, so mixed id types in one call are covered
    // as well.
    EXPECT_EQ(ApiEndpoints::removeAgentFromDegreeSchool(QStringLiteral("ds-9"), 42),
              kCloud + QStringLiteral("/user-degree-assignments/user/42/degree-school/ds-9"));
}

// An id may be a number or text, and both must appear in the URL unchanged: integers as plain
// decimal digits, a UUID with its hyphens intact.
TEST(ApiEndpoints, DegreeDetail_IntegerOrUuid_InsertedAsText) {
    useCloud();
    const QString uuid = QStringLiteral("3f2c1a9e-8b7d-4c6e-9a1b-2d3e4f5a6b7c");
    EXPECT_EQ(ApiEndpoints::degreeDetail(12), kCloud + QStringLiteral("/degrees/12"));
    // This value is 2^53 + 1, the smallest positive integer that a double cannot hold. If the id
    // passed through a double on its way to text it would come out as 9007199254740992, so the
    // test demands a true 64-bit integer path.
    EXPECT_EQ(ApiEndpoints::degreeDetail(qint64(9007199254740993)),
              kCloud + QStringLiteral("/degrees/9007199254740993"));
    EXPECT_EQ(ApiEndpoints::degreeDetail(uuid), kCloud + QStringLiteral("/degrees/") + uuid);
}

// The endpoint functions must read the active base at each call and not keep the one from the
// first. The test calls the same function before and after each switch, without running init again
// in between.
TEST(ApiEndpoints, ActiveBaseChanges_NextCallFollowsWithoutRestart) {
    useCloud();
    EXPECT_EQ(ApiEndpoints::me(), kCloud + QStringLiteral("/auth/me"));
    // From here on the local base is active in the shared service. The assertions look at the base
    // URL alone and not at the two other arguments.
    ApiBaseUrlService::instance().setLocal(kLan, QStringLiteral("5"), QStringLiteral("École"));
    EXPECT_EQ(ApiEndpoints::me(), kLan + QStringLiteral("/auth/me"));
    // A builder with an id is checked too, so that the switch is shown to reach both kinds of
    // endpoint function and not just the getters.
    EXPECT_EQ(ApiEndpoints::degreeDetail(12), kLan + QStringLiteral("/degrees/12"));
    // Switching back takes no URL, so the service must still know the cloud base given in
    // useCloud, even after a local one has been active.
    ApiBaseUrlService::instance().setCloud();
    EXPECT_EQ(ApiEndpoints::me(), kCloud + QStringLiteral("/auth/me"));
}

// One input for pathSegment and the text expected back. Both are UTF-8 literals, converted with
// QString::fromUtf8 at the point of use.
struct SegmentCase {
    const char* id;
    const char* encoded;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the same
// namespace as SegmentCase. It makes the parameter appear as the quoted id in test listings and
// failures; without it GoogleTest would fall back to printing the raw bytes of the struct, which
// are just two pointers.
void PrintTo(const SegmentCase& c, std::ostream* os) { *os << '"' << c.id << '"'; }

// An empty fixture that exists to carry the SegmentCase parameter; it holds no state and needs no
// setup.
class PathSegmentTest : public ::testing::TestWithParam<SegmentCase> {};

// Runs once for each value listed in the instantiation below. It tests pathSegment alone, without
// a base URL, so it does not touch ApiBaseUrlService.
TEST_P(PathSegmentTest, PathSegment_OutsideText_StaysOneSegment) {
    const auto& c = GetParam();
    EXPECT_EQ(ApiEndpoints::pathSegment(QString::fromUtf8(c.id)), QString::fromUtf8(c.encoded)) << c.id;
}

// Supplies the ids for PathSegmentTest. Ordinary ids pass unchanged, while characters with a
// meaning in a URL are escaped as UTF-8 bytes, so "É" becomes %C3%89 and a space %20. An id that
// is exactly "." or ".." needs more: URL software treats %2E like a dot, so the percent sign is
// escaped too, giving %252E. Dots inside longer text, as in "a..b", stay as they are. Generated
// test names end in the position of the value, so inserting one in the middle renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(
    Ids, PathSegmentTest,
    ::testing::Values(SegmentCase{"12", "12"},
                      SegmentCase{"3f2c1a9e-8b7d-4c6e-9a1b-2d3e4f5a6b7c", "3f2c1a9e-8b7d-4c6e-9a1b-2d3e4f5a6b7c"},
                      SegmentCase{"MAT/2024", "MAT%2F2024"}, SegmentCase{"a?b=1", "a%3Fb%3D1"},
                      SegmentCase{"x#top", "x%23top"}, SegmentCase{"..", "%252E%252E"}, SegmentCase{".", "%252E"},
                      SegmentCase{"../../auth/me", "..%2F..%2Fauth%2Fme"}, SegmentCase{"a..b", "a..b"},
                      SegmentCase{"100%", "100%25"}, SegmentCase{"Élève 1", "%C3%89l%C3%A8ve%201"},
                      SegmentCase{"a\\b", "a%5Cb"}, SegmentCase{"a&b+c", "a%26b%2Bc"}));

// Confirms that the builders really pass their ids through the encoding, which PathSegmentTest
// checks on pathSegment alone. One call covers a builder with a single id and the other a builder
// with two.
TEST(ApiEndpoints, Builder_HostileId_CannotLeaveItsSegment) {
    useCloud();
    // Slashes, the question mark, the equals sign and the hash must all arrive escaped, so the id
    // adds no path levels, query or fragment. The dots stay plain because, with the slashes
    // escaped, no segment consists of dots alone.
    EXPECT_EQ(ApiEndpoints::studentByRegistrationNumber(QStringLiteral("../../auth/me?x=1#f")),
              kCloud + QStringLiteral("/students/registration-number/..%2F..%2Fauth%2Fme%3Fx%3D1%23f"));
    // The two ids are encoded separately: ".." takes the doubled escape and "a/b" the ordinary
    // one. The fixed parts "/materials/" and "/download" must remain in place around them.
    EXPECT_EQ(ApiEndpoints::courseMaterialDownload(QStringLiteral(".."), QStringLiteral("a/b")),
              kCloud + QStringLiteral("/courses/%252E%252E/materials/a%2Fb/download"));
}

// Goes a step beyond comparing strings. QUrl parses the text and QNetworkAccessManager writes the
// request, and either could normalise dot segments or change escapes, so the path is compared as
// it arrives at a server.
TEST(ApiEndpoints, HostileIds_OnTheWire_KeepThePath) {
    // given a real HTTP server that records the request line
    QTcpServer server;
    // No port is given, so the system picks a free one and the test does not depend on a fixed
    // port. ASSERT ends the test on failure, since nothing after it can work without a listening
    // server.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    // Must follow listen, because serverPort has no usable value before that. The base carries the
    // same /api/v1 prefix as kCloud, which is why the expected request lines begin with it.
    useCloud(QStringLiteral("http://127.0.0.1:%1/api/v1").arg(server.serverPort()));
    // Each row holds an id and the full request line expected for it. A request line carries the
    // path without scheme or host. In the last row an unescaped "?" would turn the rest into a
    // query, and an unescaped "#d" would not be sent at all, since clients keep fragments to
    // themselves.
    const struct {
        const char* id;
        const char* line;
    } cases[] = {
        {"..", "GET /api/v1/students/registration-number/%252E%252E HTTP/1.1"},
        {".", "GET /api/v1/students/registration-number/%252E HTTP/1.1"},
        {"../../auth/me", "GET /api/v1/students/registration-number/..%2F..%2Fauth%2Fme HTTP/1.1"},
        {"a b?c=1#d", "GET /api/v1/students/registration-number/a%20b%3Fc%3D1%23d HTTP/1.1"},
    };
    // The cases share one server and run one after another. Each call to requestLineFor opens its
    // own connection and answers it before the next begins, so the request lines cannot mix.
    for (const auto& c : cases) {
        // when the URL of a builder is requested, then the server sees the id inside its one segment
        const QString url = ApiEndpoints::studentByRegistrationNumber(QString::fromUtf8(c.id));
        // The comparison covers the method and protocol version as well as the path. If no request
        // arrives, the left side is empty and the failure message names the id.
        EXPECT_EQ(requestLineFor(server, url), QByteArray(c.line)) << c.id;
    }
}
