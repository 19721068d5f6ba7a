/*
 * Runs one load of a student's courses as a set of coroutines joined by load(). The evaluations
 * structure comes first because it names the class and, when it can, the school year; the later
 * calls are built from those ids. Most helpers turn an exception into a fallback value, so an
 * exception that gets out of them ends the whole load. Each phase feeds the next: the settled
 * class and year choose the holders and the hours, and the enriched courses give the ids under
 * which maxima and overrides are stored. The UUID cache handed in by the caller is filled on the
 * way and outlives the call.
 */
#include "features/student_courses/presentation/state/student_courses_loader.h"

#include "features/academic/data/datasources/periods_remote_datasource.h"
#include "features/academic/data/datasources/study_domains_remote_datasource.h"
#include "features/academic/data/datasources/study_sub_domains_remote_datasource.h"
#include "features/academic/data/datasources/terms_remote_datasource.h"
#include "features/academic/data/models/degree_model.h"
#include "features/academic/domain/degree_link.h"
#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/auth/data/models/degree_school_model.h"
#include "features/classes/data/datasources/class_rooms_remote_datasource.h"
#include "features/courses/data/datasources/course_holders_remote_datasource.h"
#include "features/courses/data/datasources/courses_remote_datasource.h"
#include "features/evaluations/data/datasources/exams_remote_datasource.h"
#include "features/students/data/datasources/students_remote_datasource.h"
#include "features/students/data/models/student_evaluations_response_model.h"
#include "features/students/presentation/utils/student_bulletin_helpers.h"
#include "features/timetable_rules/data/datasources/course_study_hours_remote_datasource.h"

#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/utils/degree_api_id.h"

#include <vector>

namespace {

namespace R = StudentCoursesRules;

// The two lists are used as a pair when the courses are enriched, so they are fetched and dropped
// together.
struct DomainLists {
    QList<StudyDomainModel> domains;
    QList<StudySubDomainModel> subDomains;
};

// The defaults are the fallback: a fresh StudyHours means scale 1 and no override, so a
// first-period maximum of 20 gives 20 / 10 * 1 = 2 hours. `overrides` is keyed by the course's
// numeric id, the key hoursFor() looks up.
struct StudyHours {
    double hoursPerMaxTen = 1.0;
    QHash<qint64, double> overrides;
};

// A class that cannot be parsed counts as an absent one; load() then throws the same error for
// both.
std::optional<ClassRoomModel> payloadClass(const StudentEvaluationsResponseModel& payload) {
    if (!payload.classRoom) return std::nullopt;
    try {
        return ClassRoomsRemoteDataSource::parseClassRoom(*payload.classRoom);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Reads a raw payload map as a model. A missing map and a malformed one both give nullopt, so the
// caller goes on to its next source instead of failing.
template <class Model>
std::optional<Model> mapOf(const std::optional<JsonObject>& map) {
    if (!map) return std::nullopt;
    try {
        return Model::fromJson(*map);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A degree school without its nested degree counts as no degree, which makes settleClass() read
// the class again.
bool hasDegree(const ClassRoomModel& c) { return c.degreeSchool && c.degreeSchool->degree; }

// 2a: the class with its degree school's degree, level and option; the payload's on failure.
QCoro::Task<ClassRoomModel> settleClass(ApiClient client, ClassRoomModel fromPayload) {
    // The parameters of these coroutines are taken by value: the coroutine frame keeps its own
    // copies, so the caller's objects may go away while a request is in flight. A class that
    // already carries its degree costs no request here.
    if (hasDegree(fromPayload)) co_return fromPayload;
    try {
        const ClassRoomsRemoteDataSource remote(client);
        const QString id = fromPayload.apiRouteId();
        const QString relations = StudentCoursesLoader::kClassRelations;
        ClassRoomModel fresh = co_await remote.getClassRoomById(id, relations);
        co_return fresh;
    } catch (const std::exception&) {
        co_return fromPayload;
    }
}

// 2b: the class's programme courses; a failure fails the load.
QCoro::Task<QList<CourseModel>> loadCourses(ApiClient client, ClassRoomModel classRoom,
                                            std::optional<QString> yearId) {
    // A class that cannot name its programme gives an empty list, not an error, so the load goes
    // on with no courses.
    if (!classRoom.canLoadProgramCourses()) co_return QList<CourseModel>{};
    CoursesQuery query;
    query.levelId = classRoom.resolvedLevelApiId();
    query.optionId = classRoom.resolvedOptionApiId();
    query.withRelations = StudentCoursesLoader::kCourseRelations;
    // This runs beside loadSchoolYear(), so the year is still unknown when the payload has none;
    // the query then names no year, and buildMaxMapsFromCourses() filters the maxima once the year
    // is settled.
    query.schoolYearId = yearId;
    const CoursesRemoteDataSource remote(client);
    QList<CourseModel> courses = co_await remote.getCourses(query);
    co_return courses;
}

// 2c: the payload's year when it names one, else the current year (a failure fails the load).
QCoro::Task<std::optional<SchoolYearModel>> loadSchoolYear(ApiClient client, std::optional<SchoolYearModel> fromPayload,
                                                           bool payloadHasId) {
    // The flag comes from schoolYearRouteId(), so a payload year without a usable id is replaced
    // by the current year just like a missing one.
    if (payloadHasId) co_return fromPayload;
    AuthRemoteDataSource remote(client);
    SchoolYearModel current = co_await remote.getCurrentSchoolYear();
    co_return std::optional<SchoolYearModel>(std::move(current));
}

// 2d: both lists, or both empty on any failure.
QCoro::Task<DomainLists> loadStudyDomains(ApiClient client, ClassRoomModel classRoom) {
    const std::optional<QString> levelRef = R::classLevelId(classRoom);
    const std::optional<QString> optionRef = R::classOptionId(classRoom);
    // Both ids are needed. With one missing nothing is asked, and the courses keep the domains
    // nested in them.
    if (!levelRef || !optionRef) co_return DomainLists{};
    const QString level = *levelRef;
    const QString option = *optionRef;
    const StudyDomainsRemoteDataSource domains(client);
    const StudySubDomainsRemoteDataSource subDomains(client);
    // A QCoro task starts running when it is called, up to its first suspension, so both requests
    // are under way before the first co_await below.
    auto domainsTask = domains.getStudyDomainsByLevelAndOption(level, option);
    auto subDomainsTask = subDomains.getByLevelAndOption(level, option);
    // both are awaited whatever the first gives, so that neither outlives its data source
    DomainLists out;
    bool failed = false;
    try {
        out.domains = co_await std::move(domainsTask);
    } catch (const std::exception&) {
        failed = true;
    }
    try {
        out.subDomains = co_await std::move(subDomainsTask);
    } catch (const std::exception&) {
        failed = true;
    }
    // Half a result is dropped too: if the domains arrive and the sub-domains fail, both lists
    // come back empty and enrichCoursesStudyDomains() returns the courses unchanged.
    if (failed) co_return DomainLists{};
    co_return out;
}

// 2e: nothing is untaught when the call fails.
QCoro::Task<QStringList> loadUntaught(ApiClient client, QString classId) {
    try {
        const ClassRoomsRemoteDataSource remote(client);
        QStringList ids = co_await remote.getUntaughtCourseIds(classId);
        co_return ids;
    } catch (const std::exception&) {
        co_return QStringList{};
    }
}

// 3: the degree's terms, then every term's periods and exams at once; none of them on failure.
QCoro::Task<std::optional<R::PeriodsExamsTerms>> loadPeriodsAndExams(ApiClient client, ClassRoomModel classRoom,
                                                                     StudentEvaluationsResponseModel payload) {
    // The try block spans the whole chain, from finding the degree to the last request, so an
    // exception at any step ends in nullopt and not in a failed load.
    try {
        std::optional<DegreeModel> degree;
        // The class's own degree comes before the payload's map; the same holds for the degree
        // school below.
        if (classRoom.degreeSchool && classRoom.degreeSchool->degree) degree = classRoom.degreeSchool->degree;
        if (!degree) degree = mapOf<DegreeModel>(payload.degree);
        std::optional<DegreeSchoolModel> degreeSchool = classRoom.degreeSchool;
        if (!degreeSchool) degreeSchool = mapOf<DegreeSchoolModel>(payload.degreeSchool);

        // The resolver gets the degree's own identity and up to three links to it, from the degree
        // school, the level and the option. Each stays empty when its record is missing, so one
        // usable source can be enough.
        std::optional<RecordIdentity> degreeId;
        if (degree) degreeId = RecordIdentity{degree->id, degree->uuid};
        std::optional<DegreeLink> dsLink, levelLink, optionLink;
        if (degreeSchool) dsLink = degreeLinkOf(degreeSchool->degreeId, degreeSchool->degreeRef, degreeSchool->degree);
        if (classRoom.level)
            levelLink = degreeLinkOf(classRoom.level->degreeId, classRoom.level->degreeRef, classRoom.level->degree);
        if (classRoom.option)
            optionLink = degreeLinkOf(classRoom.option->degreeId, classRoom.option->degreeIdText, classRoom.option->degree);
        const QString degreeApiId = co_await DegreeApiId::resolve(degreeId, dsLink, levelLink, optionLink);

        const TermsRemoteDataSource terms(client);
        R::PeriodsExamsTerms out;
        out.terms = co_await terms.getTermsByDegree(degreeApiId);

        const PeriodsRemoteDataSource periods(client);
        const ExamsRemoteDataSource exams(client);
        // Entry i of both vectors belongs to out.terms[i], and the awaiting loop relies on that
        // order. Tasks can be moved but not copied, hence std::vector and the std::move at each
        // co_await.
        std::vector<QCoro::Task<QList<PeriodModel>>> periodTasks;
        std::vector<QCoro::Task<QList<ExamModel>>> examTasks;
        for (const TermModel& term : out.terms) {
            const QString termId = term.apiRouteId();
            // Each call starts its request at once: three terms put six requests in flight before
            // the first one is awaited.
            periodTasks.push_back(periods.getPeriodsByTerm(termId));
            examTasks.push_back(exams.getExamsByTerm(termId));
        }
        // every request is awaited, also after a failure, so that none outlives its data source
        bool failed = false;
        for (int i = 0; i < out.terms.size(); ++i) {
            // the columns group by term: a period fetched by term belongs to that term
            const qint64 termId = out.terms[i].id;
            // Periods and exams have a try block each, so a failed period request does not skip
            // the await of the same term's exam request.
            try {
                QList<PeriodModel> termPeriods = co_await std::move(periodTasks[size_t(i)]);
                for (PeriodModel& p : termPeriods) {
                    // A term id sent by the server is kept; just a missing one is filled in. Left
                    // empty, the record would be filed by buildMaxColumns() under term 0, apart
                    // from its term.
                    if (!p.termId) p.termId = termId;
                    out.periods.append(std::move(p));
                }
            } catch (const std::exception&) {
                failed = true;
            }
            try {
                QList<ExamModel> termExams = co_await std::move(examTasks[size_t(i)]);
                for (ExamModel& e : termExams) {
                    if (!e.termId) e.termId = termId;
                    out.exams.append(std::move(e));
                }
            } catch (const std::exception&) {
                failed = true;
            }
        }
        // One failed request drops everything, so the table does not show some terms' columns and
        // silently lack others.
        if (failed) co_return std::nullopt;
        co_return out;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

// 4a: the class's active holders this year; none on failure.
QCoro::Task<QList<CourseHolderModel>> fetchCourseHolders(ApiClient client, ClassRoomModel classRoom,
                                                         StudentEvaluationsResponseModel payload,
                                                         std::optional<SchoolYearModel> year) {
    const QString degreeSchoolId = R::degreeSchoolIdFor(classRoom, payload);
    const std::optional<QString> yearId = R::schoolYearRouteId(year);
    // Without a degree school or a year the holders cannot be narrowed to this class's year, so
    // nothing is asked and no teacher is shown.
    if (degreeSchoolId.isEmpty() || !yearId) co_return QList<CourseHolderModel>{};
    try {
        CourseHolderFilters filters;
        filters.degreeSchoolId = degreeSchoolId;
        filters.schoolYearId = yearId;
        filters.classRoomId = classRoom.apiRouteId();
        filters.status = QStringLiteral("active");
        filters.withRelations = StudentCoursesLoader::kHolderRelations;
        const CourseHoldersRemoteDataSource remote(client);
        // The student's timetable tab asks the class's holders at the same moment: one read serves both.
        QList<CourseHolderModel> holders = co_await remote.getActiveClassHolders(filters);
        co_return holders;
    } catch (const std::exception&) {
        co_return QList<CourseHolderModel>{};
    }
}

// 4c: the overrides entries as sent; none when the call fails.
QCoro::Task<std::optional<QList<CourseStudyHoursModel>>> fetchOverrides(ApiClient client, QString degreeSchoolId,
                                                                         QString levelId, QString optionId,
                                                                         QString yearId) {
    // nullopt says the call failed, while an empty list is a valid answer saying that no course
    // has an override.
    try {
        const CourseStudyHoursRemoteDataSource remote(client);
        QList<CourseStudyHoursModel> entries = co_await remote.getOverrides(degreeSchoolId, levelId, optionId, yearId);
        co_return entries;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

// 4b and 4c: the degree's scale and the class's overrides. The overrides are asked beside the
// scale to save a round trip, and dropped when the scale fails (the hours then come from scale 1).
QCoro::Task<StudyHours> fetchStudyHours(ApiClient client, ClassRoomModel classRoom, QList<CourseModel> courses,
                                        StudentEvaluationsResponseModel payload, std::optional<SchoolYearModel> year) {
    const QString degreeId = R::degreeIdFor(classRoom, payload);
    const QString degreeSchoolId = R::degreeSchoolIdFor(classRoom, payload);
    const std::optional<QString> yearId = R::schoolYearRouteId(year);
    const std::optional<QString> levelId = R::classLevelId(classRoom);
    const std::optional<QString> optionId = R::classOptionId(classRoom);
    // The overrides need four ids and the scale needs the degree's, so either request can be left
    // out without the other. The optional stays empty when no override request was started.
    std::optional<QCoro::Task<std::optional<QList<CourseStudyHoursModel>>>> overridesTask;
    if (!degreeSchoolId.isEmpty() && yearId && levelId && optionId)
        overridesTask = fetchOverrides(client, degreeSchoolId, *levelId, *optionId, *yearId);

    StudyHours out;
    bool scaleFailed = false;
    if (!degreeId.isEmpty()) {
        // The exception is held as a flag instead of leaving the coroutine, because the overrides
        // request may be running and still has to be awaited below.
        try {
            const CourseStudyHoursRemoteDataSource remote(client);
            const std::optional<CourseStudyHoursConfigModel> config = co_await remote.getConfig(degreeId);
            // A missing, zero or negative scale keeps the default 1.0; a scale of 0 would turn
            // every computed hour into 0.
            if (config && config->hoursPerMaxTen > 0) out.hoursPerMaxTen = config->hoursPerMaxTen;
        } catch (const std::exception&) {
            scaleFailed = true;
        }
    }
    // After a failed scale `out` still holds its defaults, so this return gives scale 1 in that
    // case too.
    if (!overridesTask) co_return out;
    const std::optional<QList<CourseStudyHoursModel>> entries = co_await std::move(*overridesTask);
    // Tested after the await above, so the overrides request has finished whichever way the scale
    // went.
    if (scaleFailed) co_return StudyHours{};
    if (!entries) co_return out;  // the scale stays; no override is known
    for (const CourseStudyHoursModel& entry : *entries) {
        // Entries not marked as overrides are passed over; their courses get their hours from the
        // scale.
        if (!entry.isOverride) continue;
        // An entry that matches none of the class's courses is dropped. The matched course's own
        // id is the key, since the entry may name its course by reference alone.
        if (const std::optional<CourseModel> course = R::matchCourseForHours(courses, entry))
            out.overrides.insert(course->id, entry.studyHours);  // a later entry replaces an earlier one
    }
    co_return out;
}

}  // namespace

// nullopt means that stillWanted() said no; failures leave as exceptions. The question is put
// after the awaits of phases 1, 2 and 3, before further requests are made, and not again after
// phase 4. Both `uuidCache` and `stillWanted` must be set, since they are used without a test.
QCoro::Task<std::optional<StudentCoursesData>> StudentCoursesLoader::load(QString studentRouteId, UuidCache uuidCache,
                                                                           StillWanted stillWanted) {
    const ApiClient client;

    // 1: the evaluations structure
    const StudentsRemoteDataSource students(client);
    const JsonObject raw = co_await students.getStudentEvaluations(studentRouteId, false, true);
    if (!stillWanted()) co_return std::nullopt;
    StudentEvaluationsResponseModel payload;
    // Whatever the parser throws becomes an ApiException, so callers have one type to catch for a
    // bad answer and a failed call.
    try {
        payload = StudentEvaluationsResponseModel::fromJson(raw);
    } catch (const std::exception& e) {
        throw ApiException(QString::fromUtf8(e.what()));
    }
    const std::optional<ClassRoomModel> fromPayload = payloadClass(payload);
    if (!fromPayload) throw ApiException(QStringLiteral("Classe de l'élève introuvable"));
    // Empty when the payload has no year or one without an id. It decides three things below:
    // whether the course query names a year, whether the current year is asked for, and whether
    // the holders can start early.
    const std::optional<QString> payloadYearId = R::schoolYearRouteId(payload.schoolYear);
    R::PeriodsExamsTerms extracted = R::extractPeriodsExamsFromEvaluations(payload);

    // 2: five calls together
    const QString classId = fromPayload->apiRouteId();
    // The tasks run from here on, so the wait is about that of the slowest call and not the sum.
    // The order of the awaits further down does not change when the requests are sent.
    auto classTask = settleClass(client, *fromPayload);
    auto coursesTask = loadCourses(client, *fromPayload, payloadYearId);
    auto yearTask = loadSchoolYear(client, payload.schoolYear, payloadYearId.has_value());
    auto domainsTask = loadStudyDomains(client, *fromPayload);
    auto untaughtTask = loadUntaught(client, classId);
    // The holders need the class (the same one whether read again or not) and the year: with the
    // payload's year they go with these five, in the round trip the timetable tab asks them in.
    std::optional<QCoro::Task<QList<CourseHolderModel>>> earlyHolders;
    if (payloadYearId) earlyHolders.emplace(fetchCourseHolders(client, *fromPayload, payload, payload.schoolYear));
    const ClassRoomModel classRoom = co_await std::move(classTask);
    QList<CourseModel> courses = co_await std::move(coursesTask);
    std::optional<SchoolYearModel> year = co_await std::move(yearTask);
    DomainLists domains = co_await std::move(domainsTask);
    const QStringList untaughtIds = co_await std::move(untaughtTask);
    if (!year) year = payload.schoolYear;
    if (!stillWanted()) co_return std::nullopt;

    StudentCoursesData data;
    data.classRoom = classRoom;
    data.schoolYear = year;
    data.studyDomains = std::move(domains.domains);
    data.studySubDomains = std::move(domains.subDomains);
    // Needs the courses and both lists, hence after the joins. From here on data.courses is the
    // list in use; the enrichment keeps ids and order, so lookups by id still fit.
    data.courses = R::enrichCoursesStudyDomains(courses, data.studyDomains, data.studySubDomains);
    // Filled before the untaught context below, which is given this cache. Entries from earlier
    // loads stay, and courses without a UUID are left out.
    for (const CourseModel& c : data.courses)
        if (const auto u = c.apiUuid(); u && !u->isEmpty()) uuidCache->insert(c.id, *u);
    if (!data.courses.isEmpty() && !untaughtIds.isEmpty())
        data.untaughtCourseIds =
            buildUntaughtCoursesContext(*uuidCache, data.courses, untaughtIds).untaughtCanonicalIds;

    // 3: the degree's periods and exams by term, only when the payload carries none
    if (extracted.periods.isEmpty() && extracted.exams.isEmpty()) {
        // Uses the settled class: when it was read again, its degree can lead to the terms even if
        // the payload's class had none.
        auto fetchTask = loadPeriodsAndExams(client, classRoom, payload);
        std::optional<R::PeriodsExamsTerms> fetched = co_await std::move(fetchTask);
        // The terms are replaced along with the periods and exams, so that the columns' term ids
        // and the term order come from one source. A failed fetch leaves all three empty.
        extracted = fetched ? std::move(*fetched) : R::PeriodsExamsTerms{};
        if (!stillWanted()) co_return std::nullopt;
    }
    data.periods = std::move(extracted.periods);
    data.exams = std::move(extracted.exams);
    data.terms = std::move(extracted.terms);

    // Must follow the choice of the year, because maxima of other years are filtered out against
    // it.
    R::MaxMaps maxima = R::buildMaxMapsFromCourses(data.courses, data.schoolYear);
    data.maxPeriodsByCourse = std::move(maxima.periods);
    data.maxExamsByCourse = std::move(maxima.exams);

    // 4: holders (unless asked above) and weekly hours together
    std::optional<QCoro::Task<QList<CourseHolderModel>>> holdersTask = std::move(earlyHolders);
    // Reached with no task when the payload had no usable year; data.schoolYear now holds the
    // current year fetched in phase 2.
    if (!holdersTask) holdersTask.emplace(fetchCourseHolders(client, classRoom, payload, data.schoolYear));
    // Started before the holders are awaited, so the two run side by side.
    auto hoursTask = fetchStudyHours(client, classRoom, data.courses, payload, data.schoolYear);
    data.courseHolders = co_await std::move(*holdersTask);
    const StudyHours hours = co_await std::move(hoursTask);
    data.hoursPerMaxTen = hours.hoursPerMaxTen;
    data.studyHoursOverrides = hours.overrides;
    co_return data;
}
