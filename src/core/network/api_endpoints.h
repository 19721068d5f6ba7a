// The catalogue of the REST API's URLs. Every URL is computed when asked, on the active base URL,
// so a switch between the cloud and a school server applies to the very next request.
#pragma once

#include <QString>

#include <concepts>

// An id placed in a URL path: a text as given, or an integer as its decimal text.
class ApiPathId {
public:
    ApiPathId(const QString& text) : m_text(text) {}
    ApiPathId(const char* text) : m_text(QString::fromUtf8(text)) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) ApiPathId(T id) : m_text(QString::number(id)) {}

    const QString& text() const { return m_text; }

private:
    QString m_text;
};

class ApiEndpoints {
public:
    ApiEndpoints() = delete;

    // One path segment from outside text: everything but unreserved characters is
    // percent-encoded, so an id can never add segments, a query or a fragment.
    static QString pathSegment(const QString& id);

    // /academic-structure
    static QString classCombinations();              // GET
    static QString classRoomsContext();              // GET
    static QString coursesContext();                 // GET
    static QString dashboardContext();               // GET
    static QString filtersContext();                 // GET
    static QString schedulesContext();               // GET
    static QString teachersWeeklyHours();            // GET
    static QString untaughtCoursesByDegreeSchool();  // GET
    static QString courseStudyHoursConfig();         // GET, PUT
    static QString courseStudyHoursOverrides();      // GET, PUT
    static QString maxCoursesContext();              // GET
    static QString maxCoursesPdf();                  // getBytes
    static QString teachersWeeklyHoursPdf();         // postBytes

    // /activities
    static QString activities();                                               // GET
    static QString activitiesByDegreeSchool(const ApiPathId& degreeSchoolId);  // GET

    // /announcements
    static QString announcements();                                         // GET, POST
    static QString announcementDetail(const ApiPathId& id);                 // DELETE, GET, PUT
    static QString announcementsByClassRoom(const ApiPathId& classRoomId);  // GET
    static QString announcementsByStudent(const ApiPathId& studentId);      // GET

    // /app-releases
    static QString appReleases();                           // GET, POST
    static QString appRelease(const ApiPathId& id);         // DELETE
    static QString appReleasePublish(const ApiPathId& id);  // POST

    // /app-version
    static QString appVersion();  // GET

    // /attendance-sessions
    static QString attendanceSessions();                          // POST
    static QString attendanceSessionsContext();                   // GET
    static QString attendanceSessionDetail(const ApiPathId& id);  // PUT

    // /auth
    static QString changePassword();             // POST
    static QString logout();                     // POST
    static QString me();                         // GET
    static QString changePasswordSendCode();     // POST
    static QString confirmRegistrationEmail();   // POST
    static QString sendRegistrationEmailCode();  // POST
    static QString matriculeLogin();             // POST

    // /cash-ins
    static QString cashIns();                                               // POST
    static QString cashInDetail(const ApiPathId& id);                       // DELETE, PUT
    static QString cashInsByDegreeSchool(const ApiPathId& degreeSchoolId);  // GET
    static QString approveCashIn(const ApiPathId& id);                      // POST
    static QString rejectCashIn(const ApiPathId& id);                       // POST

    // /cash-outs
    static QString cashOuts();                                               // POST
    static QString cashOutDetail(const ApiPathId& id);                       // DELETE, PUT
    static QString cashOutsByDegreeSchool(const ApiPathId& degreeSchoolId);  // GET
    static QString approveCashOut(const ApiPathId& id);                      // POST
    static QString rejectCashOut(const ApiPathId& id);                       // POST

    // /cash-registers
    static QString cashRegisters();                               // GET, POST
    static QString cashRegisterDetail(const ApiPathId& id);       // DELETE, PUT
    static QString cashRegisterMarkPrimary(const ApiPathId& id);  // POST

    // /cities
    static QString cities();                         // GET, POST
    static QString updateCity(const ApiPathId& id);  // PUT

    // /class-installments
    static QString classInstallments();                                                           // GET, POST
    static QString classInstallmentsByPaymentInstallment(const ApiPathId& paymentInstallmentId);  // GET

    // /class-rooms
    static QString classRooms();                                               // GET, POST
    static QString classRoomDetail(const ApiPathId& id);                       // DELETE, GET, PUT
    static QString classRoomsByDegreeSchool(const ApiPathId& degreeSchoolId);  // GET
    static QString classRoomUntaughtCourses(const ApiPathId& id);              // GET, PUT
    static QString classRoomBulletinsPdf(const ApiPathId& id);                 // postBytes
    static QString classRoomBulletinsPdfAssemble(const ApiPathId& id);         // POST
    static QString classRoomBulletinsPdfAssembleFinish(const ApiPathId& id);   // postBytes

    // /countries
    static QString countries();                         // GET, POST
    static QString updateCountry(const ApiPathId& id);  // PUT

    // /course-holders
    static QString courseHolders();                          // GET, POST
    static QString updateCourseHolder(const ApiPathId& id);  // PUT

    // /courses
    static QString courses();                                    // GET, POST
    static QString coursesBulk();                                // POST
    static QString courseDetail(const ApiPathId& id);            // DELETE, GET, PUT
    static QString courseMaterials(const ApiPathId& id);         // GET, POST, uploadBytes
    static QString courseSchedulesContext(const ApiPathId& id);  // GET
    static QString courseAiConversations(const ApiPathId& id);   // GET, POST
    static QString courseGradingSheetPdf(const ApiPathId& id);   // getBytes
    static QString courseMaterialDetail(const ApiPathId& courseId, const ApiPathId& materialId);      // DELETE
    static QString courseAiConversation(const ApiPathId& courseId, const ApiPathId& conversationId);  // DELETE, GET
    static QString courseMaterialDownload(const ApiPathId& courseId, const ApiPathId& materialId);    // GET
    static QString courseAiMessages(const ApiPathId& courseId, const ApiPathId& conversationId);      // POST

    // /currencies
    static QString currencies();                                               // GET, POST
    static QString updateCurrency(const ApiPathId& id);                        // DELETE, PUT
    static QString currenciesByDegreeSchool(const ApiPathId& degreeSchoolId);  // GET

    // /customer-support
    static QString customerSupport();  // GET, PUT

    // /degree-schools
    static QString createDegreeSchool();                                       // POST
    static QString createDegreeSchoolsBulk();                                  // POST
    static QString degreeSchoolDetail(const ApiPathId& id);                    // DELETE, GET, PUT
    static QString degreeSchoolLogo(const ApiPathId& id);                      // getBytes, uploadBytes
    static QString degreeSchoolTimetableRules(const ApiPathId& id);            // GET, PUT
    static QString degreeSchoolTimetableRuleCourses(const ApiPathId& id);      // GET
    static QString degreeSchoolTimetableRuleCoursesBulk(const ApiPathId& id);  // PUT
    static QString degreeSchoolCourseTimetableTiming(const ApiPathId& degreeSchoolId,
                                                     const ApiPathId& courseId);  // PUT

    // /degrees
    static QString createDegree();                     // GET, POST
    static QString degreeDetail(const ApiPathId& id);  // DELETE, GET, PUT

    // /device-push-tokens
    static QString devicePushTokens();           // POST
    static QString deactivateDevicePushToken();  // POST

    // /evaluations
    static QString evaluations();  // GET

    // /exam-evaluation-scores
    static QString examEvaluationScores();                          // GET, POST
    static QString examEvaluationScoresBulk();                      // POST
    static QString updateExamEvaluationScore(const ApiPathId& id);  // DELETE, PUT

    // /exam-evaluations
    static QString examEvaluations();                          // GET, POST
    static QString updateExamEvaluation(const ApiPathId& id);  // DELETE, PUT

    // /exams
    static QString exams();                                   // GET, POST
    static QString updateExam(const ApiPathId& id);           // DELETE, PUT
    static QString examsByDegree(const ApiPathId& degreeId);  // GET
    static QString examsByTerm(const ApiPathId& termId);      // GET

    // /fee-types
    static QString feeTypes();                          // GET, POST
    static QString updateFeeType(const ApiPathId& id);  // DELETE, PUT

    // /financial-dashboard
    static QString financialDashboard(const ApiPathId& degreeSchoolId);  // GET
    static QString financialCashFlow(const ApiPathId& degreeSchoolId);   // GET

    // /forgot-password
    static QString forgotPassword();  // POST

    // /levels
    static QString levels();                                   // GET, POST
    static QString updateLevel(const ApiPathId& id);           // DELETE, PUT
    static QString levelsByDegree(const ApiPathId& degreeId);  // GET
    static QString syncLevelOptions(const ApiPathId& id);      // PUT

    // /loans
    static QString loans();                                               // POST
    static QString loanDetail(const ApiPathId& id);                       // DELETE, PUT
    static QString loansByDegreeSchool(const ApiPathId& degreeSchoolId);  // GET
    static QString approveLoan(const ApiPathId& id);                      // POST
    static QString rejectLoan(const ApiPathId& id);                       // POST
    static QString repayLoan(const ApiPathId& id);                        // POST

    // /login
    static QString login();  // POST

    // /max-exams
    static QString maxExams();                          // GET, POST
    static QString updateMaxExam(const ApiPathId& id);  // PUT

    // /max-periods
    static QString maxPeriods();                          // GET, POST
    static QString updateMaxPeriod(const ApiPathId& id);  // PUT

    // /notifications
    static QString notifications();                            // GET
    static QString markAllNotificationsRead();                 // POST
    static QString notification(const ApiPathId& id);          // GET
    static QString markNotificationRead(const ApiPathId& id);  // POST

    // /option-degree-schools
    static QString optionDegreeSchools();                                               // GET, POST
    static QString optionDegreeSchoolDetail(const ApiPathId& id);                       // DELETE
    static QString optionDegreeSchoolsByDegreeSchool(const ApiPathId& degreeSchoolId);  // GET
    static QString optionDegreeSchoolsBySchoolYear(const ApiPathId& schoolYearId);      // GET

    // /options
    static QString options();                                   // GET, POST
    static QString updateOption(const ApiPathId& id);           // DELETE, PUT
    static QString optionsByDegree(const ApiPathId& degreeId);  // GET

    // /payment-installments
    static QString paymentInstallments();                                     // POST
    static QString updatePaymentInstallment(const ApiPathId& id);             // DELETE, PUT
    static QString paymentInstallmentsByFeeType(const ApiPathId& feeTypeId);  // GET

    // /payments
    static QString payments();                                                       // GET, POST
    static QString updatePayment(const ApiPathId& id);                               // DELETE, PUT
    static QString paymentsByClassInstallment(const ApiPathId& classInstallmentId);  // GET
    static QString paymentsByStudent(const ApiPathId& studentId);                    // GET

    // /payroll
    static QString payrollAdvances();                                      // GET, POST
    static QString payrollComponentCategories();                           // GET, POST
    static QString payrollComponents();                                    // GET, POST
    static QString payrollConfirmations();                                 // GET
    static QString payrollFunctions();                                     // GET, POST
    static QString payrollGrades();                                        // GET, POST
    static QString payrollEmployeeLoans();                                 // GET, POST
    static QString payrollPeriods();                                       // POST
    static QString payrollProfiles();                                      // GET
    static QString payrollRuns();                                          // GET
    static QString payrollSettings();                                      // GET, PUT
    static QString payrollStaffCategories();                               // GET, POST
    static QString payrollWithdrawalSlipPdf();                             // getBytes
    static QString payrollAdvanceDetail(const ApiPathId& id);              // DELETE
    static QString payrollBootstrap(const ApiPathId& degreeSchoolId);      // POST
    static QString payrollComponentCategoryDetail(const ApiPathId& id);    // DELETE, PUT
    static QString payrollComponentDetail(const ApiPathId& id);            // DELETE, PUT
    static QString payrollFunctionDetail(const ApiPathId& id);             // DELETE, PUT
    static QString payrollGradeDetail(const ApiPathId& id);                // DELETE, PUT
    static QString payrollEmployeeLoanDetail(const ApiPathId& id);         // DELETE
    static QString payrollPeriodDetail(const ApiPathId& id);               // DELETE
    static QString payrollProfilesSync();                                  // POST
    static QString payrollRuleDetail(const ApiPathId& id);                 // DELETE, PUT
    static QString payrollCalculate();                                     // POST
    static QString payrollCalculateAll();                                  // POST
    static QString payrollRunDetail(const ApiPathId& id);                  // GET
    static QString payrollStaffCategoryDetail(const ApiPathId& id);        // DELETE, PUT
    static QString payrollComponentFormulaVersions(const ApiPathId& id);   // POST
    static QString payrollComponentRules(const ApiPathId& id);             // GET, POST
    static QString revertPayrollDisbursementPayment(const ApiPathId& id);  // POST
    static QString settlePayrollDisbursementPayment(const ApiPathId& id);  // POST
    static QString payrollDeductionsState(const ApiPathId& id);            // GET
    static QString payrollDeductionsStatePdf(const ApiPathId& id);         // getBytes
    static QString payrollGeneralStatePdf(const ApiPathId& id);            // getBytes
    static QString payrollPaymentJustificationPdf(const ApiPathId& id);    // getBytes
    static QString cancelPayrollPeriod(const ApiPathId& id);               // POST
    static QString closePayrollPeriod(const ApiPathId& id);                // POST
    static QString confirmPayrollDestination(const ApiPathId& id);         // POST
    static QString payrollPeriodConfirmations(const ApiPathId& id);        // GET
    static QString notifyPayrollRemaining(const ApiPathId& id);            // POST
    static QString unvalidatePayrollPeriod(const ApiPathId& id);           // POST
    static QString validatePayrollPeriod(const ApiPathId& id);             // POST
    static QString payrollPayslipPdf(const ApiPathId& id);                 // getBytes
    static QString unvalidatePayrollRun(const ApiPathId& id);              // POST
    static QString validatePayrollRun(const ApiPathId& id);                // POST

    // /period-evaluation-scores
    static QString periodEvaluationScores();                          // GET, POST
    static QString periodEvaluationScoresBulk();                      // POST
    static QString updatePeriodEvaluationScore(const ApiPathId& id);  // DELETE, PUT

    // /period-evaluations
    static QString periodEvaluations();                          // GET, POST
    static QString updatePeriodEvaluation(const ApiPathId& id);  // DELETE, PUT

    // /periods
    static QString periods();                                   // GET, POST
    static QString updatePeriod(const ApiPathId& id);           // DELETE, PUT
    static QString periodsByDegree(const ApiPathId& degreeId);  // GET
    static QString periodsByTerm(const ApiPathId& termId);      // GET

    // /proclamations
    static QString proclamations();                  // GET
    static QString proclamationCheckDeliberation();  // POST
    static QString proclamationProclaim();           // POST

    // /provinces
    static QString provinces();                          // GET, POST
    static QString updateProvince(const ApiPathId& id);  // PUT

    // /regimes
    static QString regimes();                               // GET, POST
    static QString activeRegimes();                         // GET
    static QString updateRegime(const ApiPathId& id);       // DELETE, PUT
    static QString createRegimeChief(const ApiPathId& id);  // POST

    // /register
    static QString register_();             // POST
    static QString registerRemindAdmins();  // POST
    static QString registerStatus();        // GET

    // /registration-alert-emails
    static QString registrationAlertEmails();                    // GET, POST
    static QString registrationAlertEmail(const ApiPathId& id);  // DELETE, PUT

    // /registrations
    static QString registerExistingStudent();                    // POST
    static QString deactivateRegistration(const ApiPathId& id);  // POST

    // /reset-password
    static QString resetPassword();  // POST

    // /schedules
    static QString schedules();                                      // GET, POST
    static QString schedulesAttributionsPdf();                       // postBytes
    static QString schedulesBulkSync();                              // POST
    static QString schedulesClassPdf();                              // postBytes
    static QString schedulesInstitutionPdf();                        // postBytes
    static QString schedulesProposal();                              // POST
    static QString schedulesTeacherPdf();                            // postBytes
    static QString schedulesTroncCommun();                           // GET, POST
    static QString schedulesUnassignedCourses();                     // GET
    static QString deleteSchedule(const ApiPathId& id);              // DELETE
    static QString schedulesProposalAnalyze();                       // POST
    static QString schedulesApplyAvailabilities();                   // POST
    static QString schedulesTeacherPriority();                       // GET, PUT
    static QString schedulesTroncCommunDetail(const ApiPathId& id);  // DELETE

    // /school-year-events
    static QString schoolYearEvents();                          // GET, POST
    static QString updateSchoolYearEvent(const ApiPathId& id);  // DELETE, PUT

    // /school-years
    static QString schoolYears();                          // GET, POST
    static QString currentSchoolYear();                    // GET
    static QString updateSchoolYear(const ApiPathId& id);  // DELETE, PUT

    // /schools
    static QString schools();                                                                     // GET, POST
    static QString mySchools();                                                                   // GET
    static QString pendingSchools();                                                              // GET
    static QString schoolDetail(const ApiPathId& id);                                             // GET, PUT
    static QString schoolLocalConnection(const ApiPathId& id);                                    // GET
    static QString approveSchool(const ApiPathId& id);                                            // POST
    static QString schoolPurge(const ApiPathId& id);                                              // DELETE
    static QString rejectSchool(const ApiPathId& id);                                             // POST
    static QString schoolDegrees(const ApiPathId& id);                                            // GET
    static QString schoolLocalSyncRequest(const ApiPathId& id);                                   // POST
    static QString schoolLocalSyncStatus(const ApiPathId& schoolId, const ApiPathId& requestId);  // GET

    // /students
    static QString students();                                                        // GET, POST
    static QString studentMe();                                                       // GET
    static QString studentMyClass();                                                  // GET
    static QString studentMyPaymentsContext();                                        // GET
    static QString studentMySchedulesContext();                                       // GET
    static QString studentDetail(const ApiPathId& id);                                // GET, PUT
    static QString studentByRegistrationNumber(const ApiPathId& registrationNumber);  // GET
    static QString studentAttendanceContext(const ApiPathId& id);                     // GET
    static QString studentEvaluations(const ApiPathId& id);                           // GET
    static QString studentPaymentsContext(const ApiPathId& id);                       // GET
    static QString studentSchedulesContext(const ApiPathId& id);                      // GET
    static QString studentSchooling(const ApiPathId& id);                             // GET
    static QString studentBulletinPdf(const ApiPathId& id);                           // getBytes

    // /study-days
    static QString studyDays();                                               // GET, POST
    static QString updateStudyDay(const ApiPathId& id);                       // DELETE, PUT
    static QString studyDaysByDegreeSchool(const ApiPathId& degreeSchoolId);  // GET, PUT

    // /study-domains
    static QString studyDomains();                          // POST
    static QString studyDomainsWithSubDomains();            // POST
    static QString studyDomainDetail(const ApiPathId& id);  // DELETE, GET, PUT
    static QString studyDomainsByLevelAndOption(const ApiPathId& levelId, const ApiPathId& optionId);  // GET

    // /study-hours
    static QString studyHours();                                               // GET, POST
    static QString updateStudyHour(const ApiPathId& id);                       // DELETE, PUT
    static QString studyHoursByDegreeSchool(const ApiPathId& degreeSchoolId);  // GET

    // /study-sub-domains
    static QString studySubDomains();                                                                     // POST
    static QString studySubDomainsBulk();                                                                 // POST
    static QString studySubDomainDetail(const ApiPathId& id);                                             // DELETE, PUT
    static QString studySubDomainsByLevelAndOption(const ApiPathId& levelId, const ApiPathId& optionId);  // GET

    // /teacher-availabilities
    static QString teacherAvailabilities();                                               // GET, PUT
    static QString teacherAvailabilitiesByDegreeSchool(const ApiPathId& degreeSchoolId);  // GET

    // /terms
    static QString terms();                                   // GET, POST
    static QString updateTerm(const ApiPathId& id);           // DELETE, PUT
    static QString termsByDegree(const ApiPathId& degreeId);  // GET

    // /timetables
    static QString timetablesGenerate();                                         // POST
    static QString timetablesRecoveryCheck();                                    // POST
    static QString timetableGeneration(const ApiPathId& generationId);           // GET
    static QString timetableGenerationCancel(const ApiPathId& generationId);     // POST
    static QString timetableGenerationSolutions(const ApiPathId& generationId);  // GET
    static QString timetableSolutionPublish(const ApiPathId& solutionId);        // POST

    // /treasury-accounts
    static QString treasuryAccounts();                          // GET, POST
    static QString treasuryAccountDetail(const ApiPathId& id);  // DELETE

    // /treasury-transfers
    static QString treasuryTransfers();                           // GET, POST
    static QString deleteTreasuryTransfer(const ApiPathId& id);   // DELETE
    static QString approveTreasuryTransfer(const ApiPathId& id);  // POST
    static QString rejectTreasuryTransfer(const ApiPathId& id);   // POST

    // /user-degree-assignments
    static QString userDegreeAssignments();                                                                // GET
    static QString assignExistingUserToDegreeSchool();                                                     // POST
    static QString createUserWithPersonForDegreeSchool();                                                  // POST
    static QString lookupAgentContact();                                                                   // GET
    static QString userDegreeAssignmentsByDegreeSchool(const ApiPathId& degreeSchoolId);                   // GET
    static QString updateUserWithPersonForDegreeSchool(const ApiPathId& userId);                           // PUT, POST
    static QString removeAgentFromDegreeSchool(const ApiPathId& degreeSchoolId, const ApiPathId& userId);  // DELETE
};
