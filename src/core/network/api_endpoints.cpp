/*
 * Turns a route of the REST back end, plus the ids it needs, into an absolute URL string that
 * ApiClient can send as it stands. A route function joins fixed text with ids that went through
 * pathSegment, then hands the path to the file-local url(), which puts the active server's base
 * address in front. No request is sent here and no HTTP verb is chosen: the caller picks get,
 * post, put or del and gives query parameters and bodies separately. The base address is shared
 * state read again on each call, so a URL is best built just before it is used. Routes are grouped
 * by first path segment, in alphabetical order.
 */
#include "core/network/api_endpoints.h"

#include "core/network/api_base_url_service.h"
#include "core/utils/log.h"

#include <QUrl>

namespace {
// The base is read at the moment of the call and becomes part of the returned string. A URL kept
// in a member therefore still points to the former server after a switch, unlike a bare path,
// which ApiClient resolves when the request starts. The two parts are joined with no separator: a
// base ending in "/v1" gives "/v1/students", one ending in "/v1/" would give "/v1//students". That
// is why the paths here start with a slash.
QString url(const QString& path) { return ApiBaseUrlService::instance().active() + path; }
}  // namespace

// Makes an id fit for exactly one path segment. Letters, digits, "-", ".", "_" and "~" stay as
// they are and the rest is percent-encoded as UTF-8, so "12/B" becomes "12%2FB" and cannot add a
// segment, and "?" becomes "%3F" and cannot start a query. Pass the raw id, once: an already
// encoded "12%2FB" would become "12%252FB" and name another record.
QString ApiEndpoints::pathSegment(const QString& id) {
    if (id.isEmpty()) {
        Log::warning(QStringLiteral("[ApiEndpoints] Identifiant vide dans un chemin d'API"));
        // An empty id is logged but not refused, so the caller still gets a URL, with an empty
        // segment in it: "/students/" for a detail route, "/students//evaluations" for a route
        // with a suffix. Callers that may hold no id have to test for it before they build the
        // URL.
        return id;
    }
    // QUrl turns "%2E" back into "." and then resolves dot-segments, so a lone "." or ".." is
    // sent as "%252E": no record has such an id and the path keeps its shape.
    if (id == QLatin1String(".") || id == QLatin1String("..")) return QString(id).replace(u'.', QLatin1String("%252E"));
    // toPercentEncoding returns plain ASCII bytes, so reading them as Latin-1 loses nothing, even
    // for accented ids: "é" arrives here as "%C3%A9". Dots inside a longer id need no special
    // care, since "a.b" and "..." are not dot-segments.
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

// /academic-structure
QString ApiEndpoints::classCombinations() { return url(QStringLiteral("/academic-structure/class-combinations")); }
QString ApiEndpoints::classRoomsContext() { return url(QStringLiteral("/academic-structure/class-rooms-context")); }
QString ApiEndpoints::coursesContext() { return url(QStringLiteral("/academic-structure/courses-context")); }
QString ApiEndpoints::dashboardContext() { return url(QStringLiteral("/academic-structure/dashboard-context")); }
QString ApiEndpoints::filtersContext() { return url(QStringLiteral("/academic-structure/filters-context")); }
QString ApiEndpoints::schedulesContext() { return url(QStringLiteral("/academic-structure/schedules-context")); }
QString ApiEndpoints::teachersWeeklyHours() { return url(QStringLiteral("/academic-structure/teachers-weekly-hours")); }
// No id is taken despite the name, and nothing in the URL narrows the answer to one degree school.
// The URL alone does not tell two schools apart, so it is not enough as a key for stored answers.
// The route for a single class is classRoomUntaughtCourses.
QString ApiEndpoints::untaughtCoursesByDegreeSchool() {
    return url(QStringLiteral("/academic-structure/untaught-courses"));
}
QString ApiEndpoints::courseStudyHoursConfig() {
    return url(QStringLiteral("/academic-structure/course-study-hours/config"));
}
QString ApiEndpoints::courseStudyHoursOverrides() {
    return url(QStringLiteral("/academic-structure/course-study-hours/overrides"));
}
QString ApiEndpoints::maxCoursesContext() { return url(QStringLiteral("/academic-structure/max-courses/context")); }
// PDF routes are spelled in three ways, so the path of a new one cannot be worked out from its
// neighbours: a "/pdf" segment here, a "-pdf" ending under "/schedules" and a ".pdf" ending under
// "/payroll".
QString ApiEndpoints::maxCoursesPdf() { return url(QStringLiteral("/academic-structure/max-courses/pdf")); }
QString ApiEndpoints::teachersWeeklyHoursPdf() {
    return url(QStringLiteral("/academic-structure/teachers-weekly-hours/pdf"));
}

// /activities
QString ApiEndpoints::activities() { return url(QStringLiteral("/activities")); }
// The fixed word before the id says whose id it is: degree school 7 gives
// "/activities/degree-school/7", whereas "/activities/7" would name an activity. The other "By..."
// routes with an id follow the same pattern, which keeps them apart from the detail routes of
// their collection.
QString ApiEndpoints::activitiesByDegreeSchool(const ApiPathId& degreeSchoolId) {
    return url(QStringLiteral("/activities/degree-school/") + pathSegment(degreeSchoolId.text()));
}

// /announcements
QString ApiEndpoints::announcements() { return url(QStringLiteral("/announcements")); }
// The URL names the record and not the action, so reading, changing and deleting announcement 12
// would share "/announcements/12" and differ by the ApiClient method alone.
QString ApiEndpoints::announcementDetail(const ApiPathId& id) {
    return url(QStringLiteral("/announcements/") + pathSegment(id.text()));
}
QString ApiEndpoints::announcementsByClassRoom(const ApiPathId& classRoomId) {
    return url(QStringLiteral("/announcements/class-room/") + pathSegment(classRoomId.text()));
}
// Ids of all kinds share the type ApiPathId, so the compiler does not notice a class room's id
// given here in place of a student's. The result is a well-formed URL for the wrong record.
QString ApiEndpoints::announcementsByStudent(const ApiPathId& studentId) {
    return url(QStringLiteral("/announcements/student/") + pathSegment(studentId.text()));
}

// /app-releases
QString ApiEndpoints::appReleases() { return url(QStringLiteral("/app-releases")); }
QString ApiEndpoints::appRelease(const ApiPathId& id) {
    return url(QStringLiteral("/app-releases/") + pathSegment(id.text()));
}
// An action on one record is a fixed word after its id: release 12 gives
// "/app-releases/12/publish".
QString ApiEndpoints::appReleasePublish(const ApiPathId& id) {
    return url(QStringLiteral("/app-releases/") + pathSegment(id.text()) + QStringLiteral("/publish"));
}

// /app-version
QString ApiEndpoints::appVersion() { return url(QStringLiteral("/app-version")); }

// /attendance-sessions
QString ApiEndpoints::attendanceSessions() { return url(QStringLiteral("/attendance-sessions")); }
QString ApiEndpoints::attendanceSessionsContext() { return url(QStringLiteral("/attendance-sessions/context")); }
QString ApiEndpoints::attendanceSessionDetail(const ApiPathId& id) {
    return url(QStringLiteral("/attendance-sessions/") + pathSegment(id.text()));
}

// /auth
QString ApiEndpoints::changePassword() { return url(QStringLiteral("/auth/change-password")); }
QString ApiEndpoints::logout() { return url(QStringLiteral("/auth/logout")); }
QString ApiEndpoints::me() { return url(QStringLiteral("/auth/me")); }
// One level below changePassword(), which is the shorter "/auth/change-password". The two strings
// share a prefix, so code that compares URLs has to compare them whole to tell the sending of the
// code from the change itself.
QString ApiEndpoints::changePasswordSendCode() { return url(QStringLiteral("/auth/change-password/send-code")); }
QString ApiEndpoints::confirmRegistrationEmail() { return url(QStringLiteral("/auth/email/confirm-verification")); }
QString ApiEndpoints::sendRegistrationEmailCode() { return url(QStringLiteral("/auth/email/send-verification-code")); }
// A second sign-in route, separate from login(), which is "/login" and lies outside "/auth". Code
// that has to recognise sign-in requests by their path must know both.
QString ApiEndpoints::matriculeLogin() { return url(QStringLiteral("/auth/matricule/login")); }

// /cash-ins
QString ApiEndpoints::cashIns() { return url(QStringLiteral("/cash-ins")); }
// The detail URL is the collection URL plus "/" and the id. ApiClient relies on that shape when a
// create with a client "uuid" gets no answer: it looks the record up at "<url>/<uuid>", so a
// create posted to "/cash-ins" is checked at "/cash-ins/<uuid>". A slash at the end of the
// collection path would break that lookup.
QString ApiEndpoints::cashInDetail(const ApiPathId& id) {
    return url(QStringLiteral("/cash-ins/") + pathSegment(id.text()));
}
QString ApiEndpoints::cashInsByDegreeSchool(const ApiPathId& degreeSchoolId) {
    return url(QStringLiteral("/cash-ins/degree-school/") + pathSegment(degreeSchoolId.text()));
}
// The "/approve" part is added after encoding, and it has to be: pathSegment applied to
// "5/approve" would give "5%2Fapprove", a single segment naming a record instead of an action on
// record 5.
QString ApiEndpoints::approveCashIn(const ApiPathId& id) {
    return url(QStringLiteral("/cash-ins/") + pathSegment(id.text()) + QStringLiteral("/approve"));
}
QString ApiEndpoints::rejectCashIn(const ApiPathId& id) {
    return url(QStringLiteral("/cash-ins/") + pathSegment(id.text()) + QStringLiteral("/reject"));
}

// /cash-outs
QString ApiEndpoints::cashOuts() { return url(QStringLiteral("/cash-outs")); }
QString ApiEndpoints::cashOutDetail(const ApiPathId& id) {
    return url(QStringLiteral("/cash-outs/") + pathSegment(id.text()));
}
// Cash-outs mirror the cash-in routes word for word, with their own collection in front. The
// prefix is all that separates cash-in 5 from cash-out 5, so it needs a close look when one block
// is copied to make another.
QString ApiEndpoints::cashOutsByDegreeSchool(const ApiPathId& degreeSchoolId) {
    return url(QStringLiteral("/cash-outs/degree-school/") + pathSegment(degreeSchoolId.text()));
}
QString ApiEndpoints::approveCashOut(const ApiPathId& id) {
    return url(QStringLiteral("/cash-outs/") + pathSegment(id.text()) + QStringLiteral("/approve"));
}
QString ApiEndpoints::rejectCashOut(const ApiPathId& id) {
    return url(QStringLiteral("/cash-outs/") + pathSegment(id.text()) + QStringLiteral("/reject"));
}

// /cash-registers
QString ApiEndpoints::cashRegisters() { return url(QStringLiteral("/cash-registers")); }
QString ApiEndpoints::cashRegisterDetail(const ApiPathId& id) {
    return url(QStringLiteral("/cash-registers/") + pathSegment(id.text()));
}
// The id names the register that is to become the primary one. The register that held that place
// before is not part of the URL.
QString ApiEndpoints::cashRegisterMarkPrimary(const ApiPathId& id) {
    return url(QStringLiteral("/cash-registers/") + pathSegment(id.text()) + QStringLiteral("/mark-primary"));
}

// /cities
QString ApiEndpoints::cities() { return url(QStringLiteral("/cities")); }
// Named for an update, yet the URL is the plain record, "/cities/3", with no action word. It
// changes nothing until it is sent with a writing method. The other "update..." functions that
// return "/<collection>/<id>" work the same way.
QString ApiEndpoints::updateCity(const ApiPathId& id) {
    return url(QStringLiteral("/cities/") + pathSegment(id.text()));
}

// /class-installments
QString ApiEndpoints::classInstallments() { return url(QStringLiteral("/class-installments")); }
// Expects the id of the payment installment, not of a class installment:
// "/class-installments/payment-installment/4" asks for the class installments that belong to
// payment installment 4.
QString ApiEndpoints::classInstallmentsByPaymentInstallment(const ApiPathId& paymentInstallmentId) {
    return url(QStringLiteral("/class-installments/payment-installment/") + pathSegment(paymentInstallmentId.text()));
}

// /class-rooms
QString ApiEndpoints::classRooms() { return url(QStringLiteral("/class-rooms")); }
QString ApiEndpoints::classRoomDetail(const ApiPathId& id) {
    return url(QStringLiteral("/class-rooms/") + pathSegment(id.text()));
}
QString ApiEndpoints::classRoomsByDegreeSchool(const ApiPathId& degreeSchoolId) {
    return url(QStringLiteral("/class-rooms/degree-school/") + pathSegment(degreeSchoolId.text()));
}
// Limited to one class by the id in the path, where untaughtCoursesByDegreeSchool has no id at
// all.
QString ApiEndpoints::classRoomUntaughtCourses(const ApiPathId& id) {
    return url(QStringLiteral("/class-rooms/") + pathSegment(id.text()) + QStringLiteral("/untaught-courses"));
}
QString ApiEndpoints::classRoomBulletinsPdf(const ApiPathId& id) {
    return url(QStringLiteral("/class-rooms/") + pathSegment(id.text()) + QStringLiteral("/bulletins/pdf"));
}
QString ApiEndpoints::classRoomBulletinsPdfAssemble(const ApiPathId& id) {
    return url(QStringLiteral("/class-rooms/") + pathSegment(id.text()) + QStringLiteral("/bulletins/pdf/assemble"));
}
// The three bulletin routes of a class nest: "/bulletins/pdf", then "/bulletins/pdf/assemble",
// then "/bulletins/pdf/assemble/finish". Each is a complete route of its own, so a test with
// startsWith or contains on the shortest one also matches the other two.
QString ApiEndpoints::classRoomBulletinsPdfAssembleFinish(const ApiPathId& id) {
    return url(QStringLiteral("/class-rooms/") + pathSegment(id.text()) +
               QStringLiteral("/bulletins/pdf/assemble/finish"));
}

// /countries
QString ApiEndpoints::countries() { return url(QStringLiteral("/countries")); }
QString ApiEndpoints::updateCountry(const ApiPathId& id) {
    return url(QStringLiteral("/countries/") + pathSegment(id.text()));
}

// /course-holders
QString ApiEndpoints::courseHolders() { return url(QStringLiteral("/course-holders")); }
QString ApiEndpoints::updateCourseHolder(const ApiPathId& id) {
    return url(QStringLiteral("/course-holders/") + pathSegment(id.text()));
}

// /courses
QString ApiEndpoints::courses() { return url(QStringLiteral("/courses")); }
// "bulk" stands where courseDetail puts an id, and courseDetail("bulk") would give this same URL,
// since encoding leaves letters alone. Fixed words and record ids share one name space in such
// collections, which works as long as no record has the word as its id.
QString ApiEndpoints::coursesBulk() { return url(QStringLiteral("/courses/bulk")); }
QString ApiEndpoints::courseDetail(const ApiPathId& id) {
    return url(QStringLiteral("/courses/") + pathSegment(id.text()));
}
QString ApiEndpoints::courseMaterials(const ApiPathId& id) {
    return url(QStringLiteral("/courses/") + pathSegment(id.text()) + QStringLiteral("/materials"));
}
QString ApiEndpoints::courseSchedulesContext(const ApiPathId& id) {
    return url(QStringLiteral("/courses/") + pathSegment(id.text()) + QStringLiteral("/schedules-context"));
}
QString ApiEndpoints::courseAiConversations(const ApiPathId& id) {
    return url(QStringLiteral("/courses/") + pathSegment(id.text()) + QStringLiteral("/ai/conversations"));
}
QString ApiEndpoints::courseGradingSheetPdf(const ApiPathId& id) {
    return url(QStringLiteral("/courses/") + pathSegment(id.text()) + QStringLiteral("/grading-sheet/pdf"));
}
// Course first, material second, and both have the same type, so swapped arguments still compile.
// With course 8 and material 31 the path is "/courses/8/materials/31". The ids are encoded one by
// one so that the slashes between them stay separators.
QString ApiEndpoints::courseMaterialDetail(const ApiPathId& courseId, const ApiPathId& materialId) {
    return url(QStringLiteral("/courses/") + pathSegment(courseId.text()) + QStringLiteral("/materials/") +
               pathSegment(materialId.text()));
}
QString ApiEndpoints::courseAiConversation(const ApiPathId& courseId, const ApiPathId& conversationId) {
    return url(QStringLiteral("/courses/") + pathSegment(courseId.text()) + QStringLiteral("/ai/conversations/") +
               pathSegment(conversationId.text()));
}
// Adds "/download" to the material's own URL, so the file and its record are two addresses.
// ApiClient::getBytes insists on bytes that start with "%PDF" unless told otherwise; a material of
// another type needs requirePdfMagic set to false.
QString ApiEndpoints::courseMaterialDownload(const ApiPathId& courseId, const ApiPathId& materialId) {
    return url(QStringLiteral("/courses/") + pathSegment(courseId.text()) + QStringLiteral("/materials/") +
               pathSegment(materialId.text()) + QStringLiteral("/download"));
}
// Messages hang below one conversation of one course, so both ids are needed even when the
// conversation's id is already unique: course 8 and conversation 2 give
// "/courses/8/ai/conversations/2/messages".
QString ApiEndpoints::courseAiMessages(const ApiPathId& courseId, const ApiPathId& conversationId) {
    return url(QStringLiteral("/courses/") + pathSegment(courseId.text()) + QStringLiteral("/ai/conversations/") +
               pathSegment(conversationId.text()) + QStringLiteral("/messages"));
}

// /currencies
QString ApiEndpoints::currencies() { return url(QStringLiteral("/currencies")); }
QString ApiEndpoints::updateCurrency(const ApiPathId& id) {
    return url(QStringLiteral("/currencies/") + pathSegment(id.text()));
}
QString ApiEndpoints::currenciesByDegreeSchool(const ApiPathId& degreeSchoolId) {
    return url(QStringLiteral("/currencies/degree-school/") + pathSegment(degreeSchoolId.text()));
}

// /customer-support
QString ApiEndpoints::customerSupport() { return url(QStringLiteral("/customer-support")); }

// /degree-schools
QString ApiEndpoints::createDegreeSchool() { return url(QStringLiteral("/degree-schools")); }
QString ApiEndpoints::createDegreeSchoolsBulk() { return url(QStringLiteral("/degree-schools/bulk")); }
QString ApiEndpoints::degreeSchoolDetail(const ApiPathId& id) {
    return url(QStringLiteral("/degree-schools/") + pathSegment(id.text()));
}
// A logo is a picture, so a read through ApiClient::getBytes has to pass requirePdfMagic as false,
// or the bytes are refused for not starting with "%PDF".
QString ApiEndpoints::degreeSchoolLogo(const ApiPathId& id) {
    return url(QStringLiteral("/degree-schools/") + pathSegment(id.text()) + QStringLiteral("/logo"));
}
QString ApiEndpoints::degreeSchoolTimetableRules(const ApiPathId& id) {
    return url(QStringLiteral("/degree-schools/") + pathSegment(id.text()) + QStringLiteral("/timetable-rules"));
}
QString ApiEndpoints::degreeSchoolTimetableRuleCourses(const ApiPathId& id) {
    return url(QStringLiteral("/degree-schools/") + pathSegment(id.text()) +
               QStringLiteral("/timetable-rules/courses"));
}
// Covers many courses of one school, so the single id is the degree school's and the courses are
// not named in the URL.
QString ApiEndpoints::degreeSchoolTimetableRuleCoursesBulk(const ApiPathId& id) {
    return url(QStringLiteral("/degree-schools/") + pathSegment(id.text()) +
               QStringLiteral("/timetable-rules/courses/bulk"));
}
// The course id takes the place that "bulk" has in the route above: school 3 and course 8 give
// "/degree-schools/3/timetable-rules/courses/8". The school comes first in both the arguments and
// the path.
QString ApiEndpoints::degreeSchoolCourseTimetableTiming(const ApiPathId& degreeSchoolId, const ApiPathId& courseId) {
    return url(QStringLiteral("/degree-schools/") + pathSegment(degreeSchoolId.text()) +
               QStringLiteral("/timetable-rules/courses/") + pathSegment(courseId.text()));
}

// /degrees
QString ApiEndpoints::createDegree() { return url(QStringLiteral("/degrees")); }
QString ApiEndpoints::degreeDetail(const ApiPathId& id) {
    return url(QStringLiteral("/degrees/") + pathSegment(id.text()));
}

// /device-push-tokens
QString ApiEndpoints::devicePushTokens() { return url(QStringLiteral("/device-push-tokens")); }
// The URL does not say which push token is meant, so the caller has to send that with the request.
QString ApiEndpoints::deactivateDevicePushToken() { return url(QStringLiteral("/device-push-tokens/deactivate")); }

// /evaluations
QString ApiEndpoints::evaluations() { return url(QStringLiteral("/evaluations")); }

// /exam-evaluation-scores
QString ApiEndpoints::examEvaluationScores() { return url(QStringLiteral("/exam-evaluation-scores")); }
QString ApiEndpoints::examEvaluationScoresBulk() { return url(QStringLiteral("/exam-evaluation-scores/bulk")); }
QString ApiEndpoints::updateExamEvaluationScore(const ApiPathId& id) {
    return url(QStringLiteral("/exam-evaluation-scores/") + pathSegment(id.text()));
}

// /exam-evaluations
QString ApiEndpoints::examEvaluations() { return url(QStringLiteral("/exam-evaluations")); }
QString ApiEndpoints::updateExamEvaluation(const ApiPathId& id) {
    return url(QStringLiteral("/exam-evaluations/") + pathSegment(id.text()));
}

// /exams
QString ApiEndpoints::exams() { return url(QStringLiteral("/exams")); }
QString ApiEndpoints::updateExam(const ApiPathId& id) {
    return url(QStringLiteral("/exams/") + pathSegment(id.text()));
}
// Takes a degree's id, where examsByTerm takes a term's. The same pair exists for periods, so the
// words "degree" and "term" in the path are what keeps the two kinds of id from being confused by
// the server.
QString ApiEndpoints::examsByDegree(const ApiPathId& degreeId) {
    return url(QStringLiteral("/exams/degree/") + pathSegment(degreeId.text()));
}
QString ApiEndpoints::examsByTerm(const ApiPathId& termId) {
    return url(QStringLiteral("/exams/term/") + pathSegment(termId.text()));
}

// /fee-types
QString ApiEndpoints::feeTypes() { return url(QStringLiteral("/fee-types")); }
QString ApiEndpoints::updateFeeType(const ApiPathId& id) {
    return url(QStringLiteral("/fee-types/") + pathSegment(id.text()));
}

// /financial-dashboard
QString ApiEndpoints::financialDashboard(const ApiPathId& degreeSchoolId) {
    return url(QStringLiteral("/financial-dashboard/degree-school/") + pathSegment(degreeSchoolId.text()));
}
// The same path as financialDashboard with "/cash-flow" added. Both need a degree school, and no
// function here builds a dashboard URL without one, so an empty id leaves a hole in the path:
// "/degree-school//cash-flow".
QString ApiEndpoints::financialCashFlow(const ApiPathId& degreeSchoolId) {
    return url(QStringLiteral("/financial-dashboard/degree-school/") + pathSegment(degreeSchoolId.text()) +
               QStringLiteral("/cash-flow"));
}

// /forgot-password
QString ApiEndpoints::forgotPassword() { return url(QStringLiteral("/forgot-password")); }

// /levels
QString ApiEndpoints::levels() { return url(QStringLiteral("/levels")); }
QString ApiEndpoints::updateLevel(const ApiPathId& id) {
    return url(QStringLiteral("/levels/") + pathSegment(id.text()));
}
QString ApiEndpoints::levelsByDegree(const ApiPathId& degreeId) {
    return url(QStringLiteral("/levels/degree/") + pathSegment(degreeId.text()));
}
// The id is the level's, and no option appears in the path: "/levels/6/options" stands for the
// whole set of options of level 6. The options as records of their own are under "/options".
QString ApiEndpoints::syncLevelOptions(const ApiPathId& id) {
    return url(QStringLiteral("/levels/") + pathSegment(id.text()) + QStringLiteral("/options"));
}

// /loans
QString ApiEndpoints::loans() { return url(QStringLiteral("/loans")); }
QString ApiEndpoints::loanDetail(const ApiPathId& id) {
    return url(QStringLiteral("/loans/") + pathSegment(id.text()));
}
QString ApiEndpoints::loansByDegreeSchool(const ApiPathId& degreeSchoolId) {
    return url(QStringLiteral("/loans/degree-school/") + pathSegment(degreeSchoolId.text()));
}
QString ApiEndpoints::approveLoan(const ApiPathId& id) {
    return url(QStringLiteral("/loans/") + pathSegment(id.text()) + QStringLiteral("/approve"));
}
QString ApiEndpoints::rejectLoan(const ApiPathId& id) {
    return url(QStringLiteral("/loans/") + pathSegment(id.text()) + QStringLiteral("/reject"));
}
// Belongs to the "/loans" collection. Loans of employees in the payroll module have separate
// routes under "/payroll/loans", and an id from one collection means nothing in the other.
QString ApiEndpoints::repayLoan(const ApiPathId& id) {
    return url(QStringLiteral("/loans/") + pathSegment(id.text()) + QStringLiteral("/repay"));
}

// /login
QString ApiEndpoints::login() { return url(QStringLiteral("/login")); }

// /max-exams
QString ApiEndpoints::maxExams() { return url(QStringLiteral("/max-exams")); }
QString ApiEndpoints::updateMaxExam(const ApiPathId& id) {
    return url(QStringLiteral("/max-exams/") + pathSegment(id.text()));
}

// /max-periods
QString ApiEndpoints::maxPeriods() { return url(QStringLiteral("/max-periods")); }
QString ApiEndpoints::updateMaxPeriod(const ApiPathId& id) {
    return url(QStringLiteral("/max-periods/") + pathSegment(id.text()));
}

// /notifications
QString ApiEndpoints::notifications() { return url(QStringLiteral("/notifications")); }
// "read-all" sits directly after the collection, in the place of an id, whereas marking one
// notification adds "/read" after its id: "/notifications/read-all" against
// "/notifications/15/read".
QString ApiEndpoints::markAllNotificationsRead() { return url(QStringLiteral("/notifications/read-all")); }
QString ApiEndpoints::notification(const ApiPathId& id) {
    return url(QStringLiteral("/notifications/") + pathSegment(id.text()));
}
// The "/notifications" part of the path also decides how ApiClient behaves: such requests get 8 s
// to connect and 8 s to receive, and a get is not tried again. Moving these routes to another
// prefix would silently give them the ordinary 90 s and the retries.
QString ApiEndpoints::markNotificationRead(const ApiPathId& id) {
    return url(QStringLiteral("/notifications/") + pathSegment(id.text()) + QStringLiteral("/read"));
}

// /option-degree-schools
QString ApiEndpoints::optionDegreeSchools() { return url(QStringLiteral("/option-degree-schools")); }
QString ApiEndpoints::optionDegreeSchoolDetail(const ApiPathId& id) {
    return url(QStringLiteral("/option-degree-schools/") + pathSegment(id.text()));
}
QString ApiEndpoints::optionDegreeSchoolsByDegreeSchool(const ApiPathId& degreeSchoolId) {
    return url(QStringLiteral("/option-degree-schools/degree-school/") + pathSegment(degreeSchoolId.text()));
}
QString ApiEndpoints::optionDegreeSchoolsBySchoolYear(const ApiPathId& schoolYearId) {
    return url(QStringLiteral("/option-degree-schools/school-year/") + pathSegment(schoolYearId.text()));
}

// /options
QString ApiEndpoints::options() { return url(QStringLiteral("/options")); }
QString ApiEndpoints::updateOption(const ApiPathId& id) {
    return url(QStringLiteral("/options/") + pathSegment(id.text()));
}
QString ApiEndpoints::optionsByDegree(const ApiPathId& degreeId) {
    return url(QStringLiteral("/options/degree/") + pathSegment(degreeId.text()));
}

// /payment-installments
QString ApiEndpoints::paymentInstallments() { return url(QStringLiteral("/payment-installments")); }
QString ApiEndpoints::updatePaymentInstallment(const ApiPathId& id) {
    return url(QStringLiteral("/payment-installments/") + pathSegment(id.text()));
}
// First step of a chain of lookups, each of which takes the id found by the one before: payment
// installments by fee type, class installments by payment installment, then payments by class
// installment.
QString ApiEndpoints::paymentInstallmentsByFeeType(const ApiPathId& feeTypeId) {
    return url(QStringLiteral("/payment-installments/fee-type/") + pathSegment(feeTypeId.text()));
}

// /payments
QString ApiEndpoints::payments() { return url(QStringLiteral("/payments")); }
QString ApiEndpoints::updatePayment(const ApiPathId& id) {
    return url(QStringLiteral("/payments/") + pathSegment(id.text()));
}
// The id is that of a class installment, not of the payment installment it came from. Both are at
// hand in the same flows and both fit the parameter type.
QString ApiEndpoints::paymentsByClassInstallment(const ApiPathId& classInstallmentId) {
    return url(QStringLiteral("/payments/class-installment/") + pathSegment(classInstallmentId.text()));
}
QString ApiEndpoints::paymentsByStudent(const ApiPathId& studentId) {
    return url(QStringLiteral("/payments/student/") + pathSegment(studentId.text()));
}

// /payroll
QString ApiEndpoints::payrollAdvances() { return url(QStringLiteral("/payroll/advances")); }
QString ApiEndpoints::payrollComponentCategories() { return url(QStringLiteral("/payroll/component-categories")); }
QString ApiEndpoints::payrollComponents() { return url(QStringLiteral("/payroll/components")); }
QString ApiEndpoints::payrollConfirmations() { return url(QStringLiteral("/payroll/confirmations")); }
QString ApiEndpoints::payrollFunctions() { return url(QStringLiteral("/payroll/functions")); }
QString ApiEndpoints::payrollGrades() { return url(QStringLiteral("/payroll/grades")); }
// "/payroll/loans" is not the "/loans" collection behind loans(). The longer function name is what
// keeps the two apart in calling code.
QString ApiEndpoints::payrollEmployeeLoans() { return url(QStringLiteral("/payroll/loans")); }
QString ApiEndpoints::payrollPeriods() { return url(QStringLiteral("/payroll/periods")); }
QString ApiEndpoints::payrollProfiles() { return url(QStringLiteral("/payroll/profiles")); }
QString ApiEndpoints::payrollRuns() { return url(QStringLiteral("/payroll/runs")); }
QString ApiEndpoints::payrollSettings() { return url(QStringLiteral("/payroll/settings")); }
QString ApiEndpoints::payrollStaffCategories() { return url(QStringLiteral("/payroll/staff-categories")); }
// The ending is part of the fixed text and no id is taken, so whatever the slip is about has to go
// in the query or the body.
QString ApiEndpoints::payrollWithdrawalSlipPdf() { return url(QStringLiteral("/payroll/withdrawal-slip.pdf")); }
QString ApiEndpoints::payrollAdvanceDetail(const ApiPathId& id) {
    return url(QStringLiteral("/payroll/advances/") + pathSegment(id.text()));
}
// The degree school's id follows "bootstrap" directly, without the "degree-school" word used by
// other scoped routes. This is the POST that only reads: send it with ApiRequestOptions::readOnly
// set, so that it fails as a read does when the server cannot be reached, rather than being
// treated as a write.
QString ApiEndpoints::payrollBootstrap(const ApiPathId& degreeSchoolId) {
    return url(QStringLiteral("/payroll/bootstrap/") + pathSegment(degreeSchoolId.text()));
}
QString ApiEndpoints::payrollComponentCategoryDetail(const ApiPathId& id) {
    return url(QStringLiteral("/payroll/component-categories/") + pathSegment(id.text()));
}
QString ApiEndpoints::payrollComponentDetail(const ApiPathId& id) {
    return url(QStringLiteral("/payroll/components/") + pathSegment(id.text()));
}
QString ApiEndpoints::payrollFunctionDetail(const ApiPathId& id) {
    return url(QStringLiteral("/payroll/functions/") + pathSegment(id.text()));
}
QString ApiEndpoints::payrollGradeDetail(const ApiPathId& id) {
    return url(QStringLiteral("/payroll/grades/") + pathSegment(id.text()));
}
QString ApiEndpoints::payrollEmployeeLoanDetail(const ApiPathId& id) {
    return url(QStringLiteral("/payroll/loans/") + pathSegment(id.text()));
}
QString ApiEndpoints::payrollPeriodDetail(const ApiPathId& id) {
    return url(QStringLiteral("/payroll/periods/") + pathSegment(id.text()));
}
QString ApiEndpoints::payrollProfilesSync() { return url(QStringLiteral("/payroll/profiles/sync")); }
// A rule is addressed by its own id at the top of the payroll routes, although the rules of a
// component are at "/payroll/components/<id>/rules". The component's id is not needed once the
// rule's is known.
QString ApiEndpoints::payrollRuleDetail(const ApiPathId& id) {
    return url(QStringLiteral("/payroll/rules/") + pathSegment(id.text()));
}
// ApiClient::timeoutsFor has a rule for this very path: 45 s to connect, 120 s to receive and 45 s
// to send. The text is repeated there by hand, so a change of spelling here has to be made there
// too, or the request falls back to the ordinary time-outs.
QString ApiEndpoints::payrollCalculate() { return url(QStringLiteral("/payroll/runs/calculate")); }
QString ApiEndpoints::payrollCalculateAll() { return url(QStringLiteral("/payroll/runs/calculate-all")); }
QString ApiEndpoints::payrollRunDetail(const ApiPathId& id) {
    return url(QStringLiteral("/payroll/runs/") + pathSegment(id.text()));
}
QString ApiEndpoints::payrollStaffCategoryDetail(const ApiPathId& id) {
    return url(QStringLiteral("/payroll/staff-categories/") + pathSegment(id.text()));
}
QString ApiEndpoints::payrollComponentFormulaVersions(const ApiPathId& id) {
    return url(QStringLiteral("/payroll/components/") + pathSegment(id.text()) + QStringLiteral("/formula-versions"));
}
// The id is the component's. An id of a rule belongs in payrollRuleDetail.
QString ApiEndpoints::payrollComponentRules(const ApiPathId& id) {
    return url(QStringLiteral("/payroll/components/") + pathSegment(id.text()) + QStringLiteral("/rules"));
}
// Works on a disbursement payment, whose id is neither that of a period nor that of a run. Its
// counterpart is settlePayrollDisbursementPayment, with the same path up to the last word.
QString ApiEndpoints::revertPayrollDisbursementPayment(const ApiPathId& id) {
    return url(QStringLiteral("/payroll/disbursement-payments/") + pathSegment(id.text()) + QStringLiteral("/revert"));
}
QString ApiEndpoints::settlePayrollDisbursementPayment(const ApiPathId& id) {
    return url(QStringLiteral("/payroll/disbursement-payments/") + pathSegment(id.text()) + QStringLiteral("/settle"));
}
QString ApiEndpoints::payrollDeductionsState(const ApiPathId& id) {
    return url(QStringLiteral("/payroll/periods/") + pathSegment(id.text()) + QStringLiteral("/deductions-state"));
}
// Differs from payrollDeductionsState by the ".pdf" ending alone. The ending is fixed text added
// after the encoded id, so period 4 gives "/payroll/periods/4/deductions-state.pdf". This one is
// for the byte-reading methods of ApiClient, the other for get().
QString ApiEndpoints::payrollDeductionsStatePdf(const ApiPathId& id) {
    return url(QStringLiteral("/payroll/periods/") + pathSegment(id.text()) + QStringLiteral("/deductions-state.pdf"));
}
QString ApiEndpoints::payrollGeneralStatePdf(const ApiPathId& id) {
    return url(QStringLiteral("/payroll/periods/") + pathSegment(id.text()) + QStringLiteral("/general-state.pdf"));
}
QString ApiEndpoints::payrollPaymentJustificationPdf(const ApiPathId& id) {
    return url(QStringLiteral("/payroll/periods/") + pathSegment(id.text()) +
               QStringLiteral("/payment-justification.pdf"));
}
QString ApiEndpoints::cancelPayrollPeriod(const ApiPathId& id) {
    return url(QStringLiteral("/payroll/periods/") + pathSegment(id.text()) + QStringLiteral("/cancel"));
}
QString ApiEndpoints::closePayrollPeriod(const ApiPathId& id) {
    return url(QStringLiteral("/payroll/periods/") + pathSegment(id.text()) + QStringLiteral("/close"));
}
QString ApiEndpoints::confirmPayrollDestination(const ApiPathId& id) {
    return url(QStringLiteral("/payroll/periods/") + pathSegment(id.text()) + QStringLiteral("/confirm-destination"));
}
// Confirmations of one period, "/payroll/periods/4/confirmations". payrollConfirmations has no
// period in its path, and confirmPayrollDestination is an action on the period and not a list.
QString ApiEndpoints::payrollPeriodConfirmations(const ApiPathId& id) {
    return url(QStringLiteral("/payroll/periods/") + pathSegment(id.text()) + QStringLiteral("/confirmations"));
}
QString ApiEndpoints::notifyPayrollRemaining(const ApiPathId& id) {
    return url(QStringLiteral("/payroll/periods/") + pathSegment(id.text()) + QStringLiteral("/notify-remaining"));
}
QString ApiEndpoints::unvalidatePayrollPeriod(const ApiPathId& id) {
    return url(QStringLiteral("/payroll/periods/") + pathSegment(id.text()) + QStringLiteral("/unvalidate"));
}
QString ApiEndpoints::validatePayrollPeriod(const ApiPathId& id) {
    return url(QStringLiteral("/payroll/periods/") + pathSegment(id.text()) + QStringLiteral("/validate"));
}
QString ApiEndpoints::payrollPayslipPdf(const ApiPathId& id) {
    return url(QStringLiteral("/payroll/runs/") + pathSegment(id.text()) + QStringLiteral("/payslip.pdf"));
}
QString ApiEndpoints::unvalidatePayrollRun(const ApiPathId& id) {
    return url(QStringLiteral("/payroll/runs/") + pathSegment(id.text()) + QStringLiteral("/unvalidate"));
}
// Validation exists at two levels: run 4 is "/payroll/runs/4/validate" and period 4 is
// "/payroll/periods/4/validate". An id given to the wrong one of the two functions still makes a
// valid URL, so check which record the id comes from.
QString ApiEndpoints::validatePayrollRun(const ApiPathId& id) {
    return url(QStringLiteral("/payroll/runs/") + pathSegment(id.text()) + QStringLiteral("/validate"));
}

// /period-evaluation-scores
QString ApiEndpoints::periodEvaluationScores() { return url(QStringLiteral("/period-evaluation-scores")); }
QString ApiEndpoints::periodEvaluationScoresBulk() { return url(QStringLiteral("/period-evaluation-scores/bulk")); }
QString ApiEndpoints::updatePeriodEvaluationScore(const ApiPathId& id) {
    return url(QStringLiteral("/period-evaluation-scores/") + pathSegment(id.text()));
}

// /period-evaluations
QString ApiEndpoints::periodEvaluations() { return url(QStringLiteral("/period-evaluations")); }
QString ApiEndpoints::updatePeriodEvaluation(const ApiPathId& id) {
    return url(QStringLiteral("/period-evaluations/") + pathSegment(id.text()));
}

// /periods
QString ApiEndpoints::periods() { return url(QStringLiteral("/periods")); }
QString ApiEndpoints::updatePeriod(const ApiPathId& id) {
    return url(QStringLiteral("/periods/") + pathSegment(id.text()));
}
QString ApiEndpoints::periodsByDegree(const ApiPathId& degreeId) {
    return url(QStringLiteral("/periods/degree/") + pathSegment(degreeId.text()));
}
QString ApiEndpoints::periodsByTerm(const ApiPathId& termId) {
    return url(QStringLiteral("/periods/term/") + pathSegment(termId.text()));
}

// /proclamations
QString ApiEndpoints::proclamations() { return url(QStringLiteral("/proclamations")); }
// Neither this route nor proclamationProclaim carries an id, so the URL does not tell which class
// or period is concerned; the caller supplies that with the request.
QString ApiEndpoints::proclamationCheckDeliberation() {
    return url(QStringLiteral("/proclamations/check-deliberation"));
}
QString ApiEndpoints::proclamationProclaim() { return url(QStringLiteral("/proclamations/proclaim")); }

// /provinces
QString ApiEndpoints::provinces() { return url(QStringLiteral("/provinces")); }
QString ApiEndpoints::updateProvince(const ApiPathId& id) {
    return url(QStringLiteral("/provinces/") + pathSegment(id.text()));
}

// /regimes
QString ApiEndpoints::regimes() { return url(QStringLiteral("/regimes")); }
QString ApiEndpoints::activeRegimes() { return url(QStringLiteral("/regimes/active")); }
QString ApiEndpoints::updateRegime(const ApiPathId& id) {
    return url(QStringLiteral("/regimes/") + pathSegment(id.text()));
}
// The id is that of the regime that gets the chief, since the chief has none yet:
// "/regimes/2/chiefs".
QString ApiEndpoints::createRegimeChief(const ApiPathId& id) {
    return url(QStringLiteral("/regimes/") + pathSegment(id.text()) + QStringLiteral("/chiefs"));
}

// /register
QString ApiEndpoints::register_() { return url(QStringLiteral("/register")); }
// A route of its own below "/register". The function for "/register" itself is register_(), with
// an underscore because "register" is a reserved word in C++.
QString ApiEndpoints::registerRemindAdmins() { return url(QStringLiteral("/register/remind-admins")); }
QString ApiEndpoints::registerStatus() { return url(QStringLiteral("/register/status")); }

// /registration-alert-emails
QString ApiEndpoints::registrationAlertEmails() { return url(QStringLiteral("/registration-alert-emails")); }
QString ApiEndpoints::registrationAlertEmail(const ApiPathId& id) {
    return url(QStringLiteral("/registration-alert-emails/") + pathSegment(id.text()));
}

// /registrations
QString ApiEndpoints::registerExistingStudent() { return url(QStringLiteral("/registrations/existing-student")); }
QString ApiEndpoints::deactivateRegistration(const ApiPathId& id) {
    return url(QStringLiteral("/registrations/") + pathSegment(id.text()) + QStringLiteral("/deactivate"));
}

// /reset-password
QString ApiEndpoints::resetPassword() { return url(QStringLiteral("/reset-password")); }

// /schedules
QString ApiEndpoints::schedules() { return url(QStringLiteral("/schedules")); }
QString ApiEndpoints::schedulesAttributionsPdf() { return url(QStringLiteral("/schedules/attributions-pdf")); }
QString ApiEndpoints::schedulesBulkSync() { return url(QStringLiteral("/schedules/bulk-sync")); }
QString ApiEndpoints::schedulesClassPdf() { return url(QStringLiteral("/schedules/class-pdf")); }
QString ApiEndpoints::schedulesInstitutionPdf() { return url(QStringLiteral("/schedules/institution-pdf")); }
// timeoutsFor names this path and grants 180 s to receive the answer, twice the ordinary 90 s.
// Keep the spelling the same in both places.
QString ApiEndpoints::schedulesProposal() { return url(QStringLiteral("/schedules/proposal")); }
QString ApiEndpoints::schedulesTeacherPdf() { return url(QStringLiteral("/schedules/teacher-pdf")); }
QString ApiEndpoints::schedulesTroncCommun() { return url(QStringLiteral("/schedules/tronc-commun")); }
QString ApiEndpoints::schedulesUnassignedCourses() { return url(QStringLiteral("/schedules/unassigned-courses")); }
// The id shares its place with the fixed words above, such as "bulk-sync" and "proposal". The URL
// itself deletes nothing: it is the plain record and has to be sent with ApiClient::del for that.
QString ApiEndpoints::deleteSchedule(const ApiPathId& id) {
    return url(QStringLiteral("/schedules/") + pathSegment(id.text()));
}
QString ApiEndpoints::schedulesProposalAnalyze() { return url(QStringLiteral("/schedules/proposal/analyze")); }
QString ApiEndpoints::schedulesApplyAvailabilities() {
    return url(QStringLiteral("/schedules/proposal/apply-availabilities"));
}
QString ApiEndpoints::schedulesTeacherPriority() { return url(QStringLiteral("/schedules/proposal/teacher-priority")); }
// Expects the id of a tronc commun entry, not that of a schedule: "/schedules/tronc-commun/9" and
// "/schedules/9" are different records.
QString ApiEndpoints::schedulesTroncCommunDetail(const ApiPathId& id) {
    return url(QStringLiteral("/schedules/tronc-commun/") + pathSegment(id.text()));
}

// /school-year-events
QString ApiEndpoints::schoolYearEvents() { return url(QStringLiteral("/school-year-events")); }
QString ApiEndpoints::updateSchoolYearEvent(const ApiPathId& id) {
    return url(QStringLiteral("/school-year-events/") + pathSegment(id.text()));
}

// /school-years
QString ApiEndpoints::schoolYears() { return url(QStringLiteral("/school-years")); }
// "current" replaces the id, so the caller need not know which year is running. The URL stays the
// same when the year changes, so an answer kept under it may describe the former year.
QString ApiEndpoints::currentSchoolYear() { return url(QStringLiteral("/school-years/current")); }
QString ApiEndpoints::updateSchoolYear(const ApiPathId& id) {
    return url(QStringLiteral("/school-years/") + pathSegment(id.text()));
}

// /schools
QString ApiEndpoints::schools() { return url(QStringLiteral("/schools")); }
QString ApiEndpoints::mySchools() { return url(QStringLiteral("/schools/my-schools")); }
QString ApiEndpoints::pendingSchools() { return url(QStringLiteral("/schools/pending")); }
QString ApiEndpoints::schoolDetail(const ApiPathId& id) {
    return url(QStringLiteral("/schools/") + pathSegment(id.text()));
}
QString ApiEndpoints::schoolLocalConnection(const ApiPathId& id) {
    return url(QStringLiteral("/schools/") + pathSegment(id.text()) + QStringLiteral("/local-connection"));
}
QString ApiEndpoints::approveSchool(const ApiPathId& id) {
    return url(QStringLiteral("/schools/") + pathSegment(id.text()) + QStringLiteral("/approve"));
}
QString ApiEndpoints::schoolPurge(const ApiPathId& id) {
    return url(QStringLiteral("/schools/") + pathSegment(id.text()) + QStringLiteral("/purge"));
}
QString ApiEndpoints::rejectSchool(const ApiPathId& id) {
    return url(QStringLiteral("/schools/") + pathSegment(id.text()) + QStringLiteral("/reject"));
}
QString ApiEndpoints::schoolDegrees(const ApiPathId& id) {
    return url(QStringLiteral("/schools/") + pathSegment(id.text()) + QStringLiteral("/degrees"));
}
// Asks for a synchronisation of one school. The word "request" has the place that the request's id
// takes in schoolLocalSyncStatus.
QString ApiEndpoints::schoolLocalSyncRequest(const ApiPathId& id) {
    return url(QStringLiteral("/schools/") + pathSegment(id.text()) + QStringLiteral("/local-sync/request"));
}
// Follows one request made for one school: school 5 and request 9 give "/schools/5/local-sync/9".
// The request's id has to be known first, and the school comes first in the arguments.
QString ApiEndpoints::schoolLocalSyncStatus(const ApiPathId& schoolId, const ApiPathId& requestId) {
    return url(QStringLiteral("/schools/") + pathSegment(schoolId.text()) + QStringLiteral("/local-sync/") +
               pathSegment(requestId.text()));
}

// /students
QString ApiEndpoints::students() { return url(QStringLiteral("/students")); }
// The URL names no student, so the server can tell who is meant from the session headers alone.
// The string is the same for every account, and anything stored under it has to be kept apart per
// user. The same goes for the three "my-" routes below.
QString ApiEndpoints::studentMe() { return url(QStringLiteral("/students/me")); }
QString ApiEndpoints::studentMyClass() { return url(QStringLiteral("/students/my-class")); }
QString ApiEndpoints::studentMyPaymentsContext() { return url(QStringLiteral("/students/my-payments-context")); }
QString ApiEndpoints::studentMySchedulesContext() { return url(QStringLiteral("/students/my-schedules-context")); }
QString ApiEndpoints::studentDetail(const ApiPathId& id) {
    return url(QStringLiteral("/students/") + pathSegment(id.text()));
}
// Takes the registration number and not the record's id. Encoding matters most for such values,
// which may contain separators: "2024/015" becomes "2024%2F015" and stays one segment, where the
// raw text would make two and reach no such route.
QString ApiEndpoints::studentByRegistrationNumber(const ApiPathId& registrationNumber) {
    return url(QStringLiteral("/students/registration-number/") + pathSegment(registrationNumber.text()));
}
QString ApiEndpoints::studentAttendanceContext(const ApiPathId& id) {
    return url(QStringLiteral("/students/") + pathSegment(id.text()) + QStringLiteral("/attendance-context"));
}
QString ApiEndpoints::studentEvaluations(const ApiPathId& id) {
    return url(QStringLiteral("/students/") + pathSegment(id.text()) + QStringLiteral("/evaluations"));
}
QString ApiEndpoints::studentPaymentsContext(const ApiPathId& id) {
    return url(QStringLiteral("/students/") + pathSegment(id.text()) + QStringLiteral("/payments-context"));
}
QString ApiEndpoints::studentSchedulesContext(const ApiPathId& id) {
    return url(QStringLiteral("/students/") + pathSegment(id.text()) + QStringLiteral("/schedules-context"));
}
QString ApiEndpoints::studentSchooling(const ApiPathId& id) {
    return url(QStringLiteral("/students/") + pathSegment(id.text()) + QStringLiteral("/schooling"));
}
// Singular "bulletin" for one student, where the class routes say "bulletins". The id is the
// student's.
QString ApiEndpoints::studentBulletinPdf(const ApiPathId& id) {
    return url(QStringLiteral("/students/") + pathSegment(id.text()) + QStringLiteral("/bulletin/pdf"));
}

// /study-days
QString ApiEndpoints::studyDays() { return url(QStringLiteral("/study-days")); }
QString ApiEndpoints::updateStudyDay(const ApiPathId& id) {
    return url(QStringLiteral("/study-days/") + pathSegment(id.text()));
}
QString ApiEndpoints::studyDaysByDegreeSchool(const ApiPathId& degreeSchoolId) {
    return url(QStringLiteral("/study-days/degree-school/") + pathSegment(degreeSchoolId.text()));
}

// /study-domains
QString ApiEndpoints::studyDomains() { return url(QStringLiteral("/study-domains")); }
QString ApiEndpoints::studyDomainsWithSubDomains() { return url(QStringLiteral("/study-domains/with-sub-domains")); }
QString ApiEndpoints::studyDomainDetail(const ApiPathId& id) {
    return url(QStringLiteral("/study-domains/") + pathSegment(id.text()));
}
// Each id has its own label in the path, so the server can tell them apart: level 6 and option 2
// give "/study-domains/level/6/option/2". The arguments have no such protection, and swapping them
// asks for level 2 and option 6.
QString ApiEndpoints::studyDomainsByLevelAndOption(const ApiPathId& levelId, const ApiPathId& optionId) {
    return url(QStringLiteral("/study-domains/level/") + pathSegment(levelId.text()) + QStringLiteral("/option/") +
               pathSegment(optionId.text()));
}

// /study-hours
QString ApiEndpoints::studyHours() { return url(QStringLiteral("/study-hours")); }
QString ApiEndpoints::updateStudyHour(const ApiPathId& id) {
    return url(QStringLiteral("/study-hours/") + pathSegment(id.text()));
}
QString ApiEndpoints::studyHoursByDegreeSchool(const ApiPathId& degreeSchoolId) {
    return url(QStringLiteral("/study-hours/degree-school/") + pathSegment(degreeSchoolId.text()));
}

// /study-sub-domains
QString ApiEndpoints::studySubDomains() { return url(QStringLiteral("/study-sub-domains")); }
QString ApiEndpoints::studySubDomainsBulk() { return url(QStringLiteral("/study-sub-domains/bulk")); }
QString ApiEndpoints::studySubDomainDetail(const ApiPathId& id) {
    return url(QStringLiteral("/study-sub-domains/") + pathSegment(id.text()));
}
// Same shape and same argument order as studyDomainsByLevelAndOption, in the collection of
// sub-domains. Keep the two in step, since calling code passes the same pair of ids to both forms.
QString ApiEndpoints::studySubDomainsByLevelAndOption(const ApiPathId& levelId, const ApiPathId& optionId) {
    return url(QStringLiteral("/study-sub-domains/level/") + pathSegment(levelId.text()) + QStringLiteral("/option/") +
               pathSegment(optionId.text()));
}

// /teacher-availabilities
QString ApiEndpoints::teacherAvailabilities() { return url(QStringLiteral("/teacher-availabilities")); }
// The "/teacher-availabilities" prefix has its own time-out rule in ApiClient: 60 s to send, with
// 90 s to connect and to receive.
QString ApiEndpoints::teacherAvailabilitiesByDegreeSchool(const ApiPathId& degreeSchoolId) {
    return url(QStringLiteral("/teacher-availabilities/degree-school/") + pathSegment(degreeSchoolId.text()));
}

// /terms
QString ApiEndpoints::terms() { return url(QStringLiteral("/terms")); }
QString ApiEndpoints::updateTerm(const ApiPathId& id) {
    return url(QStringLiteral("/terms/") + pathSegment(id.text()));
}
QString ApiEndpoints::termsByDegree(const ApiPathId& degreeId) {
    return url(QStringLiteral("/terms/degree/") + pathSegment(degreeId.text()));
}

// /timetables
QString ApiEndpoints::timetablesGenerate() { return url(QStringLiteral("/timetables/generate")); }
// Among the paths to which timeoutsFor gives 180 s to receive, as are those under
// "/timetables/generations". Both texts are repeated there and have to match.
QString ApiEndpoints::timetablesRecoveryCheck() { return url(QStringLiteral("/timetables/recovery-check")); }
QString ApiEndpoints::timetableGeneration(const ApiPathId& generationId) {
    return url(QStringLiteral("/timetables/generations/") + pathSegment(generationId.text()));
}
QString ApiEndpoints::timetableGenerationCancel(const ApiPathId& generationId) {
    return url(QStringLiteral("/timetables/generations/") + pathSegment(generationId.text()) +
               QStringLiteral("/cancel"));
}
// Lists what one generation produced, so the id is the generation's. Publishing then needs the id
// of one solution from that list.
QString ApiEndpoints::timetableGenerationSolutions(const ApiPathId& generationId) {
    return url(QStringLiteral("/timetables/generations/") + pathSegment(generationId.text()) +
               QStringLiteral("/solutions"));
}
// A solution is addressed directly, without its generation: "/timetables/solutions/20/publish".
// Passing the generation's id here would point to an unrelated solution or to none.
QString ApiEndpoints::timetableSolutionPublish(const ApiPathId& solutionId) {
    return url(QStringLiteral("/timetables/solutions/") + pathSegment(solutionId.text()) + QStringLiteral("/publish"));
}

// /treasury-accounts
QString ApiEndpoints::treasuryAccounts() { return url(QStringLiteral("/treasury-accounts")); }
QString ApiEndpoints::treasuryAccountDetail(const ApiPathId& id) {
    return url(QStringLiteral("/treasury-accounts/") + pathSegment(id.text()));
}

// /treasury-transfers
QString ApiEndpoints::treasuryTransfers() { return url(QStringLiteral("/treasury-transfers")); }
QString ApiEndpoints::deleteTreasuryTransfer(const ApiPathId& id) {
    return url(QStringLiteral("/treasury-transfers/") + pathSegment(id.text()));
}
QString ApiEndpoints::approveTreasuryTransfer(const ApiPathId& id) {
    return url(QStringLiteral("/treasury-transfers/") + pathSegment(id.text()) + QStringLiteral("/approve"));
}
QString ApiEndpoints::rejectTreasuryTransfer(const ApiPathId& id) {
    return url(QStringLiteral("/treasury-transfers/") + pathSegment(id.text()) + QStringLiteral("/reject"));
}

// /user-degree-assignments
QString ApiEndpoints::userDegreeAssignments() { return url(QStringLiteral("/user-degree-assignments")); }
QString ApiEndpoints::assignExistingUserToDegreeSchool() {
    return url(QStringLiteral("/user-degree-assignments/assign-existing"));
}
// No id is in the path, neither of the degree school nor of the user, who does not exist yet. Both
// are matters for the request body.
QString ApiEndpoints::createUserWithPersonForDegreeSchool() {
    return url(QStringLiteral("/user-degree-assignments/create-with-person"));
}
QString ApiEndpoints::lookupAgentContact() { return url(QStringLiteral("/user-degree-assignments/lookup-contact")); }
QString ApiEndpoints::userDegreeAssignmentsByDegreeSchool(const ApiPathId& degreeSchoolId) {
    return url(QStringLiteral("/user-degree-assignments/degree-school/") + pathSegment(degreeSchoolId.text()));
}
// Here the id comes last, after the action word, unlike the routes that put the action after the
// record: user 42 gives "/user-degree-assignments/update-with-person/42". It is the user's id, not
// that of the assignment.
QString ApiEndpoints::updateUserWithPersonForDegreeSchool(const ApiPathId& userId) {
    return url(QStringLiteral("/user-degree-assignments/update-with-person/") + pathSegment(userId.text()));
}
// The arguments and the path run in opposite orders: the degree school is the first argument but
// the last segment. A call with school 3 and user 42 gives
// "/user-degree-assignments/user/42/degree-school/3". Keep that in mind when changing either side,
// since a swap compiles and would name another user in another school.
QString ApiEndpoints::removeAgentFromDegreeSchool(const ApiPathId& degreeSchoolId, const ApiPathId& userId) {
    return url(QStringLiteral("/user-degree-assignments/user/") + pathSegment(userId.text()) +
               QStringLiteral("/degree-school/") + pathSegment(degreeSchoolId.text()));
}
