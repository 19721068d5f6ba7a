/*
 * Loads and holds the course data of one class: courses, period and exam columns, maxima, weekly
 * hours, untaught and hidden flags, and course holders. loadCourses runs the stages in order,
 * since the flags and the holders are matched against the courses that the context brings. The
 * lists narrow from m_allCourses to m_courses (what the user may see) to m_filteredCourses (what
 * the search keeps). The loads note m_generation before they wait and compare it afterwards;
 * resetForClass raises it, so late answers about the previous class are dropped. Listeners learn
 * of changes through changed(), with m_lastChanged naming the courses concerned when they are
 * known.
 */
#include "features/class_workspace/presentation/state/class_courses_data.h"

#include "features/class_workspace/domain/class_course_columns.h"
#include "features/class_workspace/domain/class_grading_calculator.h"
#include "features/class_workspace/presentation/pages/class_room_detail_content.h"
#include "features/class_workspace/presentation/state/class_workspace_state.h"
#include "features/classes/data/datasources/class_rooms_remote_datasource.h"
#include "features/courses/data/datasources/course_holders_remote_datasource.h"
#include "features/courses/data/models/max_courses_context_model.h"
#include "features/courses/domain/course_uuid_source.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/teacher_loads/data/datasources/academic_structure_remote_datasource.h"
#include "features/timetable_planner/domain/schedule_study_hours_resolver.h"

#include "core/network/api_exception.h"
#include "core/network/user_facing_error.h"
#include "core/state/scope.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The saved maximum of a course in one column (a period or an exam): from the records read for
// the course, else from those its own answer carries; 0 when none references the column.
template <typename Column, typename Max>
qint64 savedMaximum(const QHash<qint64, QList<Max>>& byCourse, qint64 courseId,
                    const std::optional<QList<JsonObject>>& carried, const QList<Column>& columns, qint64 columnId,
                    bool (Max::*references)(const Column&) const) {
    // An entry in byCourse wins even when its list is empty: such a course gives 0 and the carried
    // records are not consulted.
    QList<Max> records;
    if (const auto it = byCourse.constFind(courseId); it != byCourse.cend())
        records = it.value();
    else if (carried)
        for (const JsonObject& o : *carried) records << Max::fromJson(o);
    // The records are compared with the whole period or exam, not with columnId alone, so the
    // column is looked up first. An id absent from the list gives 0, and the first record that
    // references the column decides.
    for (const Column& c : columns) {
        if (c.id != columnId) continue;
        for (const Max& r : records)
            if ((r.*references)(c)) return r.max;
        break;
    }
    return 0;
}

constexpr int kMaxResolvesInFlight = 6;

// A missing text and a blank one both come out empty, so callers need a single isEmpty() test.
QString trimmedOr(const std::optional<QString>& text) { return text.value_or(QString()).trimmed(); }

// The UUID when there is one, else the local id as text. A record with a UUID and one without
// never share a key through their id, which is why maxPointsMatchCourse also compares the numbers.
QString courseKey(const CourseModel& c) { return c.uuid.value_or(QString::number(c.id)); }

// A max row of the context names a course by number, text or nested record.
template <typename Record>
bool maxPointsMatchCourse(const Record& row, const CourseModel& course) {
    // The nested record is parsed only when neither the number nor the text has settled the match.
    if (row.courseId == course.id) return true;
    if (row.courseRef && *row.courseRef == courseKey(course)) return true;
    if (!row.course) return false;
    const CourseModel nested = CourseModel::fromJson(*row.course);
    return nested.id == course.id || courseKey(nested) == courseKey(course);
}

// Tries the text reference, then the number, then the nested record. An empty reference is left
// out because a domain without UUID also becomes an empty string here, and the two would match.
bool courseMatchesStudyDomain(const CourseModel& course, const StudyDomainModel& domain) {
    const QString raw = trimmedOr(course.studyDomainRef);
    if (!raw.isEmpty() && (raw == domain.uuid.value_or(QString()) ||
                           raw == domain.apiUuid().value_or(domain.routeId()) || raw == domain.routeId()))
        return true;
    // Zero means that the course has no domain number; without the test it would match a domain
    // whose id is 0.
    if (course.studyDomainId != 0 && course.studyDomainId == domain.id) return true;
    if (!course.studyDomain) return false;
    const StudyDomainModel& nested = *course.studyDomain;
    return nested.id == domain.id ||
           nested.apiUuid().value_or(nested.routeId()) == domain.apiUuid().value_or(domain.routeId()) ||
           (nested.uuid && domain.uuid && *nested.uuid == *domain.uuid);
}

// The prefixes keep the number 12 apart from a text reference "12". A course of id 12 without any
// UUID gives "id:12" and several times "ref:12"; the repeats do no harm because the keys are only
// looked up with contains.
QStringList courseMatchKeys(const CourseModel& c) {
    QStringList keys;
    if (c.id > 0) keys << QStringLiteral("id:") + QString::number(c.id);
    const QString idText = QString::number(c.id);
    for (const QString& ref :
         {c.apiUuid().value_or(c.uuid.value_or(idText)), c.uuid.value_or(idText), c.uuid.value_or(QString())})
        if (!ref.isEmpty()) keys << QStringLiteral("ref:") + ref;
    return keys;
}

// Must use the same prefixes as courseMatchKeys: a holder belongs to a course when the two lists
// share one string. The number, the reference and the nested course all add keys, so one agreeing
// form is enough.
QStringList holderMatchKeys(const CourseHolderModel& h) {
    QStringList keys;
    if (h.courseId > 0) keys << QStringLiteral("id:") + QString::number(h.courseId);
    QStringList refs{trimmedOr(h.courseRef)};
    if (h.course) {
        const CourseModel& c = *h.course;
        const QString idText = QString::number(c.id);
        refs << c.apiUuid().value_or(c.uuid.value_or(idText)) << c.uuid.value_or(idText) << c.uuid.value_or(QString());
    }
    for (const QString& ref : refs)
        if (!ref.isEmpty()) keys << QStringLiteral("ref:") + ref;
    return keys;
}

// Takes the first usable form: resolved id, raw reference, number, nested record. The number
// replaces only an empty reference, and a text "0" counts as no id. An empty reference with number
// 7 gives "7"; a reference "0" with number 7 skips the number and goes on to the nested id.
std::optional<QString> levelOrOptionId(const std::optional<QString>& resolved, const std::optional<QString>& raw,
                                       qint64 number, const std::optional<QString>& nestedApi,
                                       const std::optional<QString>& nestedRoute) {
    if (!trimmedOr(resolved).isEmpty()) return resolved->trimmed();
    QString text = trimmedOr(raw);
    if (text.isEmpty() && number > 0) text = QString::number(number);
    if (!text.isEmpty() && text != QLatin1String("0")) return text;
    const QString nested = nestedApi ? nestedApi->trimmed() : trimmedOr(nestedRoute);
    if (!nested.isEmpty() && nested != QLatin1String("0")) return nested;
    return std::nullopt;
}

}  // namespace

// The workspace holds one instance among its direct children, so every caller shares the same
// data. The badge connection is made only on creation; made at each call, it would run several
// times per change.
ClassCoursesData* ClassCoursesData::of(ClassRoomDetailContent& workspace) {
    if (auto* existing = workspace.findChild<ClassCoursesData*>(QString(), Qt::FindDirectChildrenOnly)) return existing;
    auto* data = new ClassCoursesData(workspace.state(), workspace.isCoursesOnly(), &workspace, &workspace);
    // The "Cours" tab's badge counts the courses the class does not study.
    QObject::connect(data, &ClassCoursesData::changed, &workspace,
                     [data, &workspace] { workspace.setUntaughtCoursesCount(data->untaughtCoursesCount()); });
    return data;
}

// m_classKey remembers whose data is held, to notice a change of class. The UUID cache is a shared
// pointer so that a lookup still running keeps it alive after this object is gone.
ClassCoursesData::ClassCoursesData(ClassWorkspaceState* state, bool coursesOnly, QWidget* anchor, QObject* parent)
    : QObject(parent),
      m_state(state),
      m_coursesOnly(coursesOnly),
      m_anchor(anchor),
      m_classKey(state->givenClassRoom().apiRouteId()),
      m_uuidCache(std::make_shared<QHash<qint64, QString>>()) {
    setObjectName(QStringLiteral("classCoursesData"));
    // Another class in the same workspace (courses-only mode): nothing of the old one stays.
    connect(m_state, &ClassWorkspaceState::classRoomDetailChanged, this, [this] {
        // The same signal announces another class or more detail about the same one; the route id
        // tells them apart.
        if (m_state->givenClassRoom().apiRouteId() != m_classKey) {
            resetForClass();
            return;
        }
        // The detail may show that the user is the class's titular: the visible courses follow.
        if (m_coursesLoaded && !m_state->isLoadingClassRoomDetail()) {
            // Filters the data already held and fetches nothing. It is skipped before the first
            // load ends because loadCourses applies the filter itself.
            applyOwnTaughtCoursesFilter();
            emitChanged();
        }
    });
}

// The record that loadCourses read again takes precedence over the state's until resetForClass
// drops it.
const ClassRoomModel& ClassCoursesData::classRoom() const {
    return m_reloadedClass ? *m_reloadedClass : m_state->displayedClassRoom();
}

// Raising the counters makes the loads still waiting give up at their next check. Clearing
// m_loadingCourses lets a load for the new class start without waiting for the old one. A new
// field that belongs to one class must be cleared here too. The search text stays, and so does the
// UUID cache, which is keyed by course id and not by class.
void ClassCoursesData::resetForClass() {
    ++m_generation;
    ++m_flagsRequest;
    ++m_holdersRequest;
    m_classKey = m_state->givenClassRoom().apiRouteId();
    m_loadingCourses = m_coursesLoaded = false;
    m_coursesError.reset();
    m_reloadedClass.reset();
    m_allCourses.clear();
    m_courses.clear();
    m_filteredCourses.clear();
    m_studyDomains.clear();
    m_periods.clear();
    m_exams.clear();
    m_columns.clear();
    m_maxPeriodsByCourse.clear();
    m_maxExamsByCourse.clear();
    m_weeklyHours.clear();
    m_untaught.clear();
    m_hidden.clear();
    m_serverUntaught.clear();
    m_serverHidden.clear();
    m_flagsLoaded = false;
    m_flagsError.reset();
    m_savingFlags = false;
    m_flagCourses.clear();
    m_holders.clear();
    m_loadingHolders = false;
    m_holdersError.reset();
    m_pendingOrder.clear();
    m_pending.clear();
    m_cellSaves.clear();
    m_pendingHours.clear();
    m_savingHours.clear();
    m_holderCreateUuid.clear();
    emitChanged();
}

// No set of ids means that anything may have changed. The value is set before the signal because
// directly connected listeners read it while the signal runs.
void ClassCoursesData::emitChanged() {
    m_lastChanged.reset();
    emit changed();
}

// For a change limited to some courses, so that listeners can update only those.
void ClassCoursesData::emitCoursesChanged(const QSet<qint64>& ids) {
    m_lastChanged = ids;
    emit changed();
}

// False for an unrestricted user, even one who is the titular: the result serves to widen a
// restricted scope.
bool ClassCoursesData::isTitularOfViewedClass() const {
    const TeacherCourseScope& scope = m_state->teacherScope();
    return scope.restricted && scope.matchesClassRoomTitular(classRoom());
}

// Empty when no school is selected or no cubit is in scope; callers then fall back on the class's
// own degree school.
std::optional<QString> ClassCoursesData::selectedDegreeSchoolId() const {
    if (auto* cubit = Scope::of<DegreeSchoolCubit>(m_anchor.data()); cubit && cubit->state())
        return cubit->state()->apiUuid().value_or(cubit->state()->routeId());
    return std::nullopt;
}

// Does nothing while a load runs or once one has succeeded. A failure leaves m_coursesLoaded
// false, so calling again retries.
QCoro::Task<> ClassCoursesData::loadCourses() {
    if (m_loadingCourses || m_coursesLoaded) co_return;
    // The object can be destroyed or moved to another class during any co_await, so both values
    // are checked after each wait, before a member is touched.
    QPointer self(this);
    const int generation = m_generation;
    m_loadingCourses = true;
    m_coursesError.reset();
    emitChanged();
    try {
        // When the given class cannot load its program courses as it stands, it is read again with
        // its relations and kept in m_reloadedClass, which classRoom() returns from then on.
        if (m_coursesOnly && !classRoom().canLoadProgramCourses()) {
            const ClassRoomsRemoteDataSource source;
            const QString id = m_state->givenClassRoom().apiRouteId();
            const QString relations = QStringLiteral("degree_school,level,option,teacher");
            ClassRoomDetailQuery query;
            query.include = QStringLiteral("none");
            ClassRoomModel detail = co_await source.getClassRoomById(id, relations, query);
            if (!self || generation != m_generation) co_return;
            m_reloadedClass = std::move(detail);
            emitChanged();
        }
        // A copy, because classRoom() returns a reference to a record that can be replaced during
        // the waits below.
        const ClassRoomModel cls = classRoom();
        const auto levelId = levelOrOptionId(cls.resolvedLevelApiId(), cls.levelRef, cls.levelId,
                                             cls.level ? cls.level->apiUuid() : std::nullopt,
                                             cls.level ? std::optional(cls.level->routeId()) : std::nullopt);
        const auto optionId = levelOrOptionId(cls.resolvedOptionApiId(), cls.optionRef, cls.optionId,
                                              cls.option ? cls.option->apiUuid() : std::nullopt,
                                              cls.option ? std::optional(cls.option->routeId()) : std::nullopt);
        // Thrown into the handler below, so a missing level or year reaches m_coursesError the
        // same way as a failed request.
        if (!levelId || !optionId) throw ApiException(QStringLiteral("Niveau ou option de la classe introuvable"));
        co_await m_state->ensureSchoolYearLoaded();
        if (!self || generation != m_generation) co_return;
        const auto& year = m_state->currentSchoolYear();
        if (!year) throw ApiException(QStringLiteral("Année scolaire introuvable"));

        // The user's selected school comes first, then the class's resolved id, then its raw
        // reference.
        std::optional<QString> degreeSchool = selectedDegreeSchoolId();
        if (!degreeSchool) degreeSchool = cls.resolvedDegreeSchoolApiId();
        if (!degreeSchool && !trimmedOr(cls.degreeSchoolRef).isEmpty()) degreeSchool = cls.degreeSchoolRef->trimmed();
        // Copied out now: year refers into the state, which can change while the scope is loading.
        const std::optional<QString> schoolYearId = year->routeId();
        // The user's teacher scope is read again for each load: assignments change during a session.
        if (!m_coursesOnly) {
            TeacherCourseScope fresh = co_await TeacherCourseScope::load();
            if (!self || generation != m_generation) co_return;
            m_state->setTeacherScope(std::move(fresh));
        }
        const TeacherCourseScope& scope = m_state->teacherScope();
        // Both stay empty for an unrestricted user and in the courses-only mode. A restricted
        // teacher sends the class, and also their own id unless they are its titular, who gets the
        // courses of the colleagues too.
        std::optional<QString> teacherId;
        std::optional<QString> classId;
        if (!m_coursesOnly && scope.restricted) {
            if (!isTitularOfViewedClass()) teacherId = scope.preferredUserId;
            classId = cls.apiRouteId();
        }
        const AcademicStructureRemoteDataSource source;
        const QString level = *levelId;
        const QString option = *optionId;
        MaxCoursesContextModel context =
            co_await source.getMaxCoursesContext(degreeSchool, level, option, schoolYearId, teacherId, classId);
        if (!self || generation != m_generation) co_return;
        // Must come before the two loads below, which work from m_allCourses. Each of them catches
        // its own request errors, so failed flags or holders still leave the courses loaded.
        applyMaxCoursesContext(context);
        emitChanged();
        co_await loadUntaughtCourses();
        if (!self || generation != m_generation) co_return;
        co_await loadClassCourseHolders();
        if (!self || generation != m_generation) co_return;
        // The holders load filters as well, but it returns without doing so when a newer holders
        // request has overtaken it.
        applyOwnTaughtCoursesFilter();
        m_loadingCourses = false;
        m_coursesLoaded = true;
        emitChanged();
    } catch (...) {
        const auto error = std::current_exception();
        // Logged before the check because it touches no member; the error of an abandoned load is
        // logged but not shown.
        Log::error(QStringLiteral("Erreur lors du chargement des cours: ") + Log::describe(error));
        if (!self || generation != m_generation) co_return;
        m_coursesError = UserFacingError::message(error);
        m_loadingCourses = false;
        emitChanged();
    }
}

// Builds everything in local lists and stores them at the end. Periods, exams and courses named
// only by a maximum row are added, so that this maximum has a row and a column to appear in.
void ClassCoursesData::applyMaxCoursesContext(const MaxCoursesContextModel& context) {
    QList<CourseModel> courses = context.courses;
    QList<PeriodModel> periods = context.periods;
    QList<ExamModel> exams = context.exams;
    auto addCourse = [&courses](const std::optional<JsonObject>& nested) {
        if (!nested) return;
        CourseModel c;
        // An unreadable nested course is skipped, so one bad row does not fail the whole load.
        try {
            c = CourseModel::fromJson(*nested);
        } catch (const std::exception&) {
            return;
        }
        // A course usually comes back in several rows, one per period or exam, and must be added
        // once.
        for (const CourseModel& existing : courses)
            if (courseKey(existing) == courseKey(c)) return;
        courses << c;
    };
    for (const MaxPeriodModel& row : context.maxPeriods) {
        // A row names its period by nesting it or only by its id: the same period either way.
        if (row.period && std::none_of(periods.cbegin(), periods.cend(), [&](const PeriodModel& p) {
                // Zero means no id, so it is kept out of the number test; otherwise two periods
                // without id would pass for the same one.
                return p.routeId() == row.period->routeId() || (row.period->id != 0 && p.id == row.period->id);
            }))
            periods << *row.period;
        addCourse(row.course);
    }
    for (const MaxExamModel& row : context.maxExams) {
        if (row.exam && std::none_of(exams.cbegin(), exams.cend(), [&](const ExamModel& e) {
                return e.routeId() == row.exam->routeId() || (row.exam->id != 0 && e.id == row.exam->id);
            }))
            exams << *row.exam;
        addCourse(row.course);
    }
    ClassCourseColumns::sortPeriods(periods);
    ClassCourseColumns::sortExams(exams);
    QHash<qint64, QList<MaxPeriodModel>> maxPeriods;
    QHash<qint64, QList<MaxExamModel>> maxExams;
    for (const CourseModel& c : courses) {
        QList<MaxPeriodModel> mp;
        for (const MaxPeriodModel& row : context.maxPeriods)
            if (maxPointsMatchCourse(row, c)) mp << row;
        QList<MaxExamModel> me;
        for (const MaxExamModel& row : context.maxExams)
            if (maxPointsMatchCourse(row, c)) me << row;
        // Inserted even when empty: the entry tells savedMaximum that the records of this course
        // have been read.
        maxPeriods.insert(c.id, mp);
        maxExams.insert(c.id, me);
    }
    m_studyDomains = context.studyDomains;
    m_allCourses = enrichCoursesStudyDomains(courses);
    // A restricted teacher starts with an empty list, since the holders that decide which courses
    // are theirs are not read yet. applyOwnTaughtCoursesFilter fills it afterwards.
    m_courses = m_coursesOnly || !m_state->teacherScope().restricted ? m_allCourses : QList<CourseModel>{};
    m_periods = periods;
    m_exams = exams;
    m_columns = ClassCourseColumns::build(m_periods, m_exams);
    m_maxPeriodsByCourse = maxPeriods;
    m_maxExamsByCourse = maxExams;
    m_weeklyHours = ScheduleStudyHoursResolver::weeklyHoursForCourses(context, m_allCourses);
    // Unsaved entries go with the old grid; cellDisplayValue would otherwise show them over the
    // maxima just loaded.
    m_pendingOrder.clear();
    m_pending.clear();
    m_pendingHours.clear();
    m_savingHours.clear();
    // When the context carries a school year it becomes the current one, which the holders request
    // then uses.
    if (context.schoolYear) m_state->setCurrentSchoolYear(*context.schoolYear);
    applyCourseFilters();
}

// Completes courses whose domain is absent or has a blank title. A course without a matching
// domain is passed on unchanged, so the result keeps the length and order of the input.
QList<CourseModel> ClassCoursesData::enrichCoursesStudyDomains(const QList<CourseModel>& courses) const {
    if (m_studyDomains.isEmpty()) return courses;
    QList<CourseModel> out;
    out.reserve(courses.size());
    for (const CourseModel& course : courses) {
        if (course.studyDomain && !course.studyDomain->title.trimmed().isEmpty()) {
            out << course;
            continue;
        }
        std::optional<StudyDomainModel> domain;
        for (const StudyDomainModel& d : m_studyDomains)
            if (courseMatchesStudyDomain(course, d)) {
                domain = d;
                break;
            }
        if (!domain) {
            out << course;
            continue;
        }
        // The record, number and reference are set together so that the three forms name the same
        // domain.
        CourseModel::Changes changes;
        changes.studyDomain = *domain;
        changes.studyDomainId = domain->id;
        changes.studyDomainRef = domain->apiUuid().value_or(domain->routeId());
        out << course.copyWith(changes);
    }
    return out;
}

// Needs m_holders to be up to date. For a restricted teacher who is not the titular, a course
// without holder is left out: with five courses, two holders and one of them matching the scope,
// one course remains. It ends with the search filter because m_filteredCourses derives from
// m_courses.
void ClassCoursesData::applyOwnTaughtCoursesFilter() {
    const TeacherCourseScope& scope = m_state->teacherScope();
    if (m_coursesOnly || !scope.restricted || isTitularOfViewedClass()) {
        m_courses = m_allCourses;
    } else {
        m_courses.clear();
        for (const CourseModel& c : m_allCourses) {
            const auto holder = holderForCourseInThisClass(c);
            if (holder && scope.matchesHolder(*holder)) m_courses << c;
        }
    }
    applyCourseFilters();
}

// Must run after each change of m_courses or m_search. The search " Math " becomes "math" and
// finds "Mathématiques"; a blank one keeps every course.
void ClassCoursesData::applyCourseFilters() {
    const QString search = m_search.toLower().trimmed();
    if (search.isEmpty()) {
        m_filteredCourses = m_courses;
        return;
    }
    m_filteredCourses.clear();
    for (const CourseModel& c : m_courses)
        if (c.title.contains(search, Qt::CaseInsensitive)) m_filteredCourses << c;
}

void ClassCoursesData::setCourseSearch(const QString& text) {
    m_search = text;
    applyCourseFilters();
    emitChanged();
}

// Takes the course by value and copies the cache pointer, then uses no member after the wait, so
// it can finish even if this object is gone.
QCoro::Task<QString> ClassCoursesData::resolveCourseUuid(CourseModel course) {
    CourseRef ref = courseRefOf(course, course.uuid);
    const CourseApiId::CourseLoader loader = catalogueCourseUuidLoader();
    const CourseApiId::Cache cache = m_uuidCache;
    QString uuid = co_await CourseApiId::resolve(std::move(ref), loader, cache);
    co_return uuid;
}

// Returns nothing: the caller reads the UUIDs from m_uuidCache. Courses that already have a valid
// one there are not looked up again.
QCoro::Task<> ClassCoursesData::resolveCourseUuids(QList<CourseModel> courses) {
    QPointer self(this);
    const CourseApiId::Cache cache = m_uuidCache;
    QList<CourseModel> missing;
    for (const CourseModel& c : courses)
        if (!JsonParse::isUuid(cache->value(c.id))) missing << c;
    // A few lookups at a time; each failure only leaves its course without UUID.
    auto next = std::make_shared<int>(0);
    auto worker = [self, missing, next]() -> QCoro::Task<> {
        // The index is read and raised with no wait in between, so two workers never take the same
        // course. With eight courses and six waiting workers, indexes 0 to 5 are taken first, and
        // the first two to finish take 6 and 7.
        while (self && *next < missing.size()) {
            const CourseModel c = missing[(*next)++];
            try {
                co_await self->resolveCourseUuid(c);
            } catch (const std::exception&) {
            }
        }
    };
    std::vector<QCoro::Task<>> workers;
    for (int i = 0; i < std::min<int>(kMaxResolvesInFlight, int(missing.size())); ++i) workers.push_back(worker());
    // QCoro tasks start when they are created, so the lookups already overlap and this loop only
    // waits for them to end. worker must stay in scope until then, because the running tasks read
    // its captures.
    for (auto& w : workers) co_await std::move(w);
}

QCoro::Task<> ClassCoursesData::loadUntaughtCourses() {
    QPointer self(this);
    const int generation = m_generation;
    // The generation tells classes apart; this number tells apart two reads for the same class, of
    // which only the latest may write.
    const int request = ++m_flagsRequest;
    // Matched against every course of the class, so that a teacher who sees some of them still
    // reads (and keeps) the flags of the others.
    const QList<CourseModel> courses = m_allCourses;
    const QString classId = classRoom().apiRouteId();
    try {
        // Comes first because the server's lists may name a course by a UUID that only the cache
        // knows.
        co_await resolveCourseUuids(courses);
        if (!self || generation != m_generation || request != m_flagsRequest) co_return;
        const ClassRoomsRemoteDataSource source;
        UntaughtCourseFlags flags = co_await source.getUntaughtCourseFlags(classId);
        if (!self || generation != m_generation || request != m_flagsRequest) co_return;
        const QSet<QString> untaughtIds(flags.untaughtIds.cbegin(), flags.untaughtIds.cend());
        const QSet<QString> hiddenIds(flags.hiddenIds.cbegin(), flags.hiddenIds.cend());
        m_untaught.clear();
        m_hidden.clear();
        for (const CourseModel& c : courses) {
            // Each form a course can take in the lists is tried, for example "12" for the id 12.
            // Sets of local ids absorb a course found under two forms.
            const QStringList forms{c.apiUuid().value_or(QString()), c.uuid.value_or(QString()),
                                    m_uuidCache->value(c.id), QString::number(c.id)};
            for (const QString& f : forms) {
                if (f.isEmpty()) continue;
                if (untaughtIds.contains(f)) m_untaught.insert(c.id);
                if (hiddenIds.contains(f)) m_hidden.insert(c.id);
            }
        }
        // The raw lists are kept whole, including ids that match none of these courses, and
        // m_flagCourses records which courses they were compared with.
        m_serverUntaught = flags.untaughtIds;
        m_serverHidden = flags.hiddenIds;
        m_flagCourses = courses;
        m_flagsLoaded = true;
        m_flagsError.reset();
        emitChanged();
    } catch (...) {
        const auto error = std::current_exception();
        Log::warning(QStringLiteral("Cours non enseignés (détail classe): ") + Log::describe(error));
        if (!self || generation != m_generation || request != m_flagsRequest) co_return;
        // Without the server's lists a switch would erase the other courses' flags: off until read.
        m_flagsLoaded = false;
        m_flagsError =
            QStringLiteral("Impossible de charger les cours non enseignés : ") + UserFacingError::message(error);
        emitChanged();
    }
}

QCoro::Task<> ClassCoursesData::loadClassCourseHolders() {
    QPointer self(this);
    const int generation = m_generation;
    const ClassRoomModel cls = classRoom();
    std::optional<QString> degreeSchool = selectedDegreeSchoolId();
    if (!degreeSchool && cls.degreeSchool)
        degreeSchool = cls.degreeSchool->apiUuid().value_or(cls.degreeSchool->routeId());
    if (!degreeSchool && !trimmedOr(cls.degreeSchoolRef).isEmpty()) degreeSchool = cls.degreeSchoolRef->trimmed();
    const auto& year = m_state->currentSchoolYear();
    // Without a school or a year no request can be made; a restricted teacher's list is still
    // recomputed from the holders in memory.
    if (!degreeSchool || degreeSchool->isEmpty() || !year) {
        if (m_state->teacherScope().restricted) applyOwnTaughtCoursesFilter();
        co_return;
    }
    // A call overtaken by a newer one returns without clearing m_loadingHolders, which is left to
    // the newer one.
    const int request = ++m_holdersRequest;
    m_loadingHolders = true;
    emitChanged();
    CourseHolderFilters filters;
    filters.degreeSchoolId = degreeSchool;
    filters.schoolYearId = year->routeId();
    filters.classRoomId = cls.apiRouteId();
    const TeacherCourseScope& scope = m_state->teacherScope();
    // The titular's request is not narrowed to one user: isInactiveColleagueCourse needs the
    // colleagues' holders to tell their courses apart.
    if (scope.restricted && !isTitularOfViewedClass()) filters.userId = scope.preferredUserId;
    filters.status = QStringLiteral("active");
    filters.withRelations = QStringLiteral("course,teacher,classRoom");
    try {
        const CourseHoldersRemoteDataSource source;
        QList<CourseHolderModel> holders = co_await source.getCourseHolders(filters);
        if (!self || generation != m_generation || request != m_holdersRequest) co_return;
        m_holders = std::move(holders);
        m_holdersError.reset();
    } catch (...) {
        const auto error = std::current_exception();
        Log::warning(QStringLiteral("Titulaires cours (détail classe): ") + Log::describe(error));
        if (!self || generation != m_generation || request != m_holdersRequest) co_return;
        // Said as such: a restricted teacher would otherwise read that the class has no course.
        m_holders.clear();
        m_holdersError =
            QStringLiteral("Impossible de charger les titulaires des cours : ") + UserFacingError::message(error);
    }
    m_loadingHolders = false;
    applyOwnTaughtCoursesFilter();
    emitChanged();
}

// The first holder sharing a key with the course wins, so the order of m_holders matters when a
// course has several.
std::optional<CourseHolderModel> ClassCoursesData::holderForCourseInThisClass(const CourseModel& course) const {
    const QStringList keys = courseMatchKeys(course);
    for (const CourseHolderModel& h : m_holders) {
        const QStringList holderKeys = holderMatchKeys(h);
        for (const QString& k : keys)
            if (holderKeys.contains(k)) return h;
    }
    return std::nullopt;
}

// Tries the teacher's name, the person's full name, then first and last name joined, and falls
// back on a general word. The final trim removes the space left when one of the two is missing.
QString ClassCoursesData::holderTeacherName(const CourseHolderModel& holder) {
    if (!holder.teacher) return QStringLiteral("Enseignant");
    const JsonObject& teacher = *holder.teacher;
    if (const QString name = trimmedOr(JsonParse::asText(teacher, "name")); !name.isEmpty()) return name;
    const JsonObject* person = JsonParse::field(teacher, "person").if_object();
    if (!person) return QStringLiteral("Enseignant");
    if (const QString full = trimmedOr(JsonParse::asText(*person, "full_name")); !full.isEmpty()) return full;
    const QString joined = (trimmedOr(JsonParse::asText(*person, "first_name")) + QLatin1Char(' ') +
                            trimmedOr(JsonParse::asText(*person, "last_name")))
                               .trimmed();
    return joined.isEmpty() ? QStringLiteral("Enseignant") : joined;
}

// Searches all the courses of the class first, so a course that the user's filter leaves out is
// still found.
std::optional<CourseModel> ClassCoursesData::courseByLocalId(qint64 id) const {
    for (const CourseModel& c : m_allCourses)
        if (c.id == id) return c;
    for (const CourseModel& c : m_courses)
        if (c.id == id) return c;
    return std::nullopt;
}

// True only for a restricted titular, who sees the whole class but teaches part of it. A course
// without holder counts as a colleague's.
bool ClassCoursesData::isInactiveColleagueCourse(const CourseModel& course) const {
    const TeacherCourseScope& scope = m_state->teacherScope();
    if (!scope.restricted || !isTitularOfViewedClass()) return false;
    const auto holder = holderForCourseInThisClass(course);
    return !holder || !scope.matchesHolder(*holder);
}

// An unsaved entry wins over the saved maximum, even when it is 0: with 20 saved and 0 pending,
// the cell shows 0.
qint64 ClassCoursesData::cellDisplayValue(const CourseModel& course, const MaxCoursesColumn& column) const {
    const QString key = MaxCoursesGrid::cellKey(course.id, column);
    if (const auto it = m_pending.constFind(key); it != m_pending.cend()) return it.value();
    if (column.type == MaxColumnType::period)
        return savedMaximum(m_maxPeriodsByCourse, course.id, course.maxPeriods, m_periods, column.id,
                            &MaxPeriodModel::referencesPeriod);
    return savedMaximum(m_maxExamsByCourse, course.id, course.maxExams, m_exams, column.id,
                        &MaxExamModel::referencesExam);
}

bool ClassCoursesData::isCellPending(const CourseModel& course, const MaxCoursesColumn& column) const {
    return m_pending.contains(MaxCoursesGrid::cellKey(course.id, column));
}

// Counts unsaved entries, and gives 0 when the class has no period column.
qint64 ClassCoursesData::firstPeriodMax(const CourseModel& course) const {
    const auto first = MaxCoursesGrid::firstPeriodColumn(m_columns);
    return first ? cellDisplayValue(course, *first) : 0;
}

// Lower maxima come first and the title settles ties, whatever its case: a course at 10 precedes
// one at 20, and at 20 each "algèbre" precedes "Zoologie". Since unsaved entries count, an edit
// can change the order at the next sort.
bool ClassCoursesData::lessByFirstPeriod(const CourseModel& a, const CourseModel& b) const {
    const qint64 ma = firstPeriodMax(a);
    const qint64 mb = firstPeriodMax(b);
    if (ma != mb) return ma < mb;
    return a.title.toLower() < b.title.toLower();
}

// Sorts a copy and leaves the member lists as they are; courses equal in maximum and title keep
// their relative order.
QList<CourseModel> ClassCoursesData::sortedByFirstPeriod(const QList<CourseModel>& courses) const {
    QList<CourseModel> out = courses;
    std::stable_sort(out.begin(), out.end(),
                     [this](const CourseModel& a, const CourseModel& b) { return lessByFirstPeriod(a, b); });
    return out;
}
