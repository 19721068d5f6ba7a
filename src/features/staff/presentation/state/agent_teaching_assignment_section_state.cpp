/*
 * Loads, edits and saves two things for one agent in one degree school: the classes he is titular
 * of and the courses he holds in given classes. load() reads the lists and stores them twice, as
 * the current selection and as a baseline; the picker and editing methods change the selection in
 * memory and emit changed(); applyForUser() sends the difference from the baseline and then moves
 * the baseline. Pairs held by other teachers go into m_occupied, which both the course picker and
 * the save consult. Weekly hours and common-core groups arrive after the main lists and feed
 * totalAssignedHours(). Each coroutine holds a QPointer to the object, because it may be deleted
 * during an await, and loads are numbered so that a superseded one changes nothing.
 */
#include "features/staff/presentation/state/agent_teaching_assignment_section_state.h"

#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/classes/data/datasources/class_rooms_remote_datasource.h"
#include "features/courses/data/datasources/course_holders_remote_datasource.h"
#include "features/courses/data/datasources/courses_remote_datasource.h"
#include "features/courses/data/models/course_holder_model.h"
#include "features/teacher_loads/data/datasources/academic_structure_remote_datasource.h"
#include "features/timetable/data/datasources/schedules_remote_datasource.h"
#include "features/timetable_planner/domain/schedule_study_hours_resolver.h"

#include "core/network/api_client.h"
#include "core/network/user_facing_error.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "core/utils/static_text.h"
#include "core/utils/uuid_helper.h"

#include <QPointer>

#include <algorithm>
#include <exception>
#include <vector>

using namespace CourseClassMatching;

namespace {

// The teacher relation is what classTeacherRouteId() and otherClassTitularName() fall back on when
// a class carries no user reference of its own.
constexpr StaticText kClassRelations = u"level,option,teacher";
constexpr StaticText kHolderRelations = u"course,classRoom.level,classRoom.option,teacher";

// A holder or class without a teacher gives nullopt, so callers can list teacher fields among
// their candidates without testing for the object first.
std::optional<QString> teacherField(const std::optional<JsonObject>& teacher, std::string_view key) {
    if (!teacher) return std::nullopt;
    return JsonParse::asText(*teacher, key);
}

// Awaits a started task and keeps its failure for later, so that every task started together is
// over before the first failure leaves the caller.
template <typename T>
QCoro::Task<std::optional<T>> settle(QCoro::Task<T> task, std::exception_ptr& failure) {
    // `failure` is a reference into the caller's frame, so the caller has to await each settled
    // task before that variable goes out of scope. Tasks that share one variable report a single
    // failure between them.
    try {
        co_return co_await std::move(task);
    } catch (...) {
        // The first failure recorded wins; later ones are dropped, since the caller rethrows a
        // single exception.
        if (!failure) failure = std::current_exception();
    }
    // Reached after an exception and in no other case, so once `failure` has been found empty the
    // caller may dereference the results of the tasks that share it.
    co_return std::nullopt;
}

}  // namespace

// The identity of a pair in ticks, comparisons and pending ids: class "c1" with course "k7" gives
// "c1::k7". The class comes first, the reverse of the keys of m_troncGroups.
QString AgentCourseClassAssignment::key() const {
    return classRouteKey(classRoom) + QStringLiteral("::") + courseRouteKey(course);
}

// Nothing is read here: the lists stay empty until load() is run, directly or through setScope()
// with another scope.
AgentTeachingAssignmentSectionState::AgentTeachingAssignmentSectionState(QString degreeSchoolId,
                                                                         std::optional<QString> userRouteId,
                                                                         bool editable, QObject* parent)
    : QObject(parent),
      m_degreeSchoolId(std::move(degreeSchoolId)),
      m_userRouteId(std::move(userRouteId)),
      m_editable(editable) {}

AgentTeachingAssignmentSectionState::~AgentTeachingAssignmentSectionState() = default;

// School "s1" with user "u5" gives "s1|u5"; without a user it is "s1|", so an agent being created
// has a scope of his own.
QString AgentTeachingAssignmentSectionState::scopeKey() const {
    return m_degreeSchoolId + QLatin1Char('|') + m_userRouteId.value_or(QString());
}

// A change of scope starts a load that replaces the selection and the baseline, unsaved edits
// included. Until it succeeds the lists still hold the previous scope's content.
void AgentTeachingAssignmentSectionState::setScope(const QString& degreeSchoolId,
                                                   const std::optional<QString>& userRouteId) {
    if (degreeSchoolId == m_degreeSchoolId && userRouteId == m_userRouteId) return;
    m_degreeSchoolId = degreeSchoolId;
    m_userRouteId = userRouteId;
    // The pending ids are keyed by class and course, without the user, so one kept across a change
    // of agent would be sent again for somebody else's holder.
    m_pendingHolderUuids.clear();
    // The load runs detached, and its failures end up in m_error instead of reaching this caller.
    QCoro::connect(load(), this, [] {});
}

// Switching editing off keeps the edits already made; it makes the editing and picker-opening
// methods return early from then on.
void AgentTeachingAssignmentSectionState::setEditable(bool editable) {
    if (editable == m_editable) return;
    m_editable = editable;
    emit changed();
}

// ---- Load ------------------------------------------------------------------------------------

QCoro::Task<> AgentTeachingAssignmentSectionState::load(bool force) {
    QPointer self(this);
    // Taken before the first await: the result is filed under the scope it was asked for, whatever
    // the members hold by then.
    const QString scope = scopeKey();
    // An unforced load is skipped when this scope is already loaded. A load in progress must
    // defeat the shortcut: going from scope A to B and back to A before B answers still finds A as
    // the loaded scope, and a new load is needed to outdate the one for B. An earlier error or an
    // empty class list also leads to a new read.
    if (!force && m_loadedScopeKey == scope && !m_loading && !m_error && !m_classRooms.isEmpty()) co_return;
    const int generation = ++m_loadGeneration;
    m_loading = true;
    m_error.reset();
    emit changed();

    // Copies, so that the reads on both sides of an await concern the same school and the same
    // user.
    const QString degreeSchoolId = m_degreeSchoolId;
    const std::optional<QString> userId = m_userRouteId;
    try {
        const ApiClient client;
        AuthRemoteDataSource auth(client);
        const ClassRoomsRemoteDataSource classSource(client);
        const CoursesRemoteDataSource courseSource(client);
        const CourseHoldersRemoteDataSource holderSource(client);

        // The reads that need nothing from one another go out together; the holders need the
        // school year, so they follow.
        std::exception_ptr failure;
        // Kept apart from `failure`, so that losing this one read does not make the rethrow below
        // abandon the whole load.
        std::exception_ptr untaughtFailure;
        const std::optional<QString> classRelations = kClassRelations;
        // A QCoro task starts running when it is created, so these requests overlap; the order of
        // the awaits further down delays none of them.
        auto yearTask = settle(auth.getCurrentSchoolYear(), failure);
        auto classesTask = settle(classSource.getClassRoomsByDegreeSchool(degreeSchoolId, classRelations), failure);
        auto contextTask = settle(courseSource.getCoursesContext(degreeSchoolId), failure);
        auto untaughtTask = settle(classSource.getUntaughtCourseIdsByDegreeSchool(degreeSchoolId), untaughtFailure);
        std::optional<QCoro::Task<std::optional<QList<ClassRoomModel>>>> titularTask;
        // Without a user, as when the agent is still being created, there are no titular classes
        // or own holders to ask for, and both lists start empty.
        if (userId) {
            ClassRoomsQuery query;
            query.degreeSchoolId = degreeSchoolId;
            query.userId = *userId;
            query.withRelations = kClassRelations;
            query.perPage = 100;
            titularTask.emplace(settle(classSource.getClassRooms(query), failure));
        }
        const std::optional<SchoolYearModel> year = co_await std::move(yearTask);
        const std::optional<QList<ClassRoomModel>> classesRead = co_await std::move(classesTask);
        const std::optional<CourseContextModel> context = co_await std::move(contextTask);
        // A failed read of the untaught courses excludes no course.
        const QHash<QString, QStringList> untaught =
            (co_await std::move(untaughtTask)).value_or(QHash<QString, QStringList>());
        std::optional<QList<ClassRoomModel>> titularRead;
        if (titularTask) titularRead = co_await std::move(*titularTask);
        // Rethrown after all the tasks above have been awaited, because they write to `failure`
        // and use sources that live in this block. Past this line year, classesRead and context
        // hold values.
        if (failure) std::rethrow_exception(failure);

        // All active holders of the school and year, whoever teaches: they show which pairs are
        // already taken.
        CourseHolderFilters all;
        all.degreeSchoolId = degreeSchoolId;
        all.schoolYearId = year->routeId();
        all.status = QStringLiteral("active");
        all.withRelations = kHolderRelations;
        auto holdersTask = settle(holderSource.getCourseHolders(all), failure);
        std::optional<QCoro::Task<std::optional<QList<CourseHolderModel>>>> ownTask;
        if (userId) {
            // The same filters narrowed to the agent, so his own holders come from a request of
            // their own instead of being picked out of the full list.
            CourseHolderFilters own = all;
            own.userId = *userId;
            ownTask.emplace(settle(holderSource.getCourseHolders(own), failure));
        }
        const std::optional<QList<CourseHolderModel>> holders = co_await std::move(holdersTask);
        std::optional<QList<CourseHolderModel>> ownHolders;
        if (ownTask) ownHolders = co_await std::move(*ownTask);
        if (failure) std::rethrow_exception(failure);
        // The code below calls holderBelongsToCurrentUser(), which reads a member, so the object
        // has to be there still.
        if (!self) co_return;

        const QList<ClassRoomModel>& classes = *classesRead;
        const QList<CourseModel>& courseList = context->courses;
        const UntaughtIndex index = indexInvalidCoursesByClass(classes, untaught);

        // The course sent along with the holder is preferred; otherwise it is looked up in the
        // school's list by its text reference, then by its number.
        auto holderCourse = [&](const CourseHolderModel& h) -> std::optional<CourseModel> {
            if (h.course) return h.course;
            return findCourse(courseList, h.courseRef.value_or(QString()), h.courseId);
        };
        auto holderClass = [&](const CourseHolderModel& h) -> std::optional<ClassRoomModel> {
            if (h.classRoom) return h.classRoom;
            return findClassRoom(classes, h.classRoomRef.value_or(QString()), h.classRoomId.value_or(0));
        };

        // Each taken pair is entered under every combination of class key and course key, so a
        // lookup succeeds whichever form of id it starts from. A class with 2 keys and a course
        // with 3 give 6 entries. When two holders share a pair, the later one provides the name.
        QHash<QString, OccupiedBy> occupied;
        for (const CourseHolderModel& holder : *holders) {
            const auto course = holderCourse(holder);
            const auto classRoom = holderClass(holder);
            // A holder whose course or class cannot be found, or whose course is not valid for
            // that class, does not make the pair occupied.
            if (!course || !classRoom || !CourseClassMatching::courseIsValidForClass(*course, *classRoom, index))
                continue;
            // The agent's own holders must stay out, or his pairs would be refused to him as taken
            // by another. The test reads the current m_userRouteId; had the scope changed
            // meanwhile, the generation check below would discard the result.
            if (holderBelongsToCurrentUser(holder)) continue;
            const OccupiedBy by{holderTeacherName(holder)};
            const KeySet classKeys = classIdentityKeys(*classRoom);
            const KeySet courseKeys = courseIdentityKeys(*course);
            for (const QString& c : classKeys)
                for (const QString& k : courseKeys) occupied.insert(c + QStringLiteral("::") + k, by);
        }

        QList<ClassRoomModel> titulars;
        QList<AgentCourseClassAssignment> assignments;
        if (userId) {
            titulars = titularRead.value_or(QList<ClassRoomModel>());
            for (const CourseHolderModel& holder : ownHolders.value_or(QList<CourseHolderModel>())) {
                const auto course = holderCourse(holder);
                std::optional<ClassRoomModel> classRoom = holderClass(holder);
                // A holder with a known course but no class that can be found is shown under the
                // first class the course fits, in the order of the server's answer, as the sorting
                // comes later.
                if (!classRoom && course)
                    for (const ClassRoomModel& c : classes)
                        if (courseFitsClass(*course, c)) {
                            classRoom = c;
                            break;
                        }
                if (!course || !classRoom) continue;
                // A holder left out here, or by the test above, enters neither the selection nor
                // the baseline, so a save does not end it.
                if (!CourseClassMatching::courseIsValidForClass(*course, *classRoom, index)) continue;
                // The holder id is what a save needs to end this assignment later: the uuid, or
                // the number as text when there is no uuid.
                assignments << AgentCourseClassAssignment{*classRoom, *course,
                                                          holder.uuid ? *holder.uuid : QString::number(holder.id)};
            }
        }

        // A newer load has taken over when the numbers differ, and it owns m_loading and the
        // lists. From here to changed() nothing is awaited, so listeners see the old lists or the
        // new ones, not a mixture.
        if (!self || generation != m_loadGeneration) co_return;
        m_schoolYear = year;
        m_classRooms = classes;
        // Classes with equal labels keep the order of the answer. confirmTitularPicker() walks
        // this list, so the order also decides which chosen class comes first and gives the level
        // and option.
        std::stable_sort(m_classRooms.begin(), m_classRooms.end(),
                         [](const ClassRoomModel& a, const ClassRoomModel& b) {
                             return a.displayClassLabel() < b.displayClassLabel();
                         });
        m_invalidCourseIdsByClass = index;
        // A course that is valid for none of the classes is left out, so no picker offers it.
        m_courses.clear();
        for (const CourseModel& course : courseList)
            if (std::any_of(m_classRooms.begin(), m_classRooms.end(), [&](const ClassRoomModel& c) {
                    return CourseClassMatching::courseIsValidForClass(course, c, index);
                }))
                m_courses << course;
        // Plain QString comparison, by character value and not by language: "Zoologie" comes
        // before "algèbre".
        std::stable_sort(m_courses.begin(), m_courses.end(),
                         [](const CourseModel& a, const CourseModel& b) { return a.title < b.title; });
        // Selection and baseline start equal, which is why hasChanges() is false right after a
        // load.
        m_titularClasses = titulars;
        m_initialTitularClasses = titulars;
        m_titularLevelKey = titulars.isEmpty() ? std::nullopt : levelKeyOf(titulars.first());
        m_titularOptionKey = titulars.isEmpty() ? std::nullopt : optionKeyOf(titulars.first());
        m_assignments = assignments;
        m_initialAssignments = assignments;
        m_occupied = occupied;
        m_loadedScopeKey = scope;
        m_loading = false;
        emit changed();

        // Weekly hours and common-core groups fill their own fields once the rest is shown.
        auto metas = refreshCourseMetas();
        auto tronc = refreshTroncCommun();
        co_await std::move(metas);
        co_await std::move(tronc);
    } catch (const std::exception& e) {
        // The failure of an outdated load is dropped too; clearing m_loading here would end the
        // newer load's waiting state too early.
        if (!self || generation != m_loadGeneration) co_return;
        Log::warning(QStringLiteral("[AgentTeachingAssignmentSection] Chargement échoué: ") +
                     QString::fromUtf8(e.what()));
        // The lists are assigned after the reads have all succeeded, so an error leaves the
        // previous ones as they were. The error also keeps the next load() from taking its
        // shortcut.
        m_error = UserFacingError::message(e);
        m_loading = false;
        emit changed();
    }
}

QCoro::Task<> AgentTeachingAssignmentSectionState::refreshTroncCommun() {
    QPointer self(this);
    const QString degreeSchoolId = m_degreeSchoolId;
    try {
        const SchedulesRemoteDataSource source;
        const TroncCommunOverview overview = co_await source.getTroncCommun(degreeSchoolId);
        QHash<QString, TroncCommunSavedGroup> groups;
        for (const TroncCommunSavedGroup& group : overview.groups) {
            // A group needs at least two classes for hours to be shared between them.
            if (group.classes.size() < 2) continue;
            // Each class of the group points to the whole group, under course then class: "k7|c1".
            // troncGroupFor() has to build its keys in the same order and with the same separator.
            for (const TroncCommunClassItem& item : group.classes)
                groups.insert(item.courseId + QLatin1Char('|') + item.classRoomId, group);
        }
        if (!self) co_return;
        m_troncGroups = groups;
        emit changed();
    } catch (const std::exception& e) {
        // Without groups every pair counts on its own.
        Log::info(QStringLiteral("[AgentTeachingAssignmentSection] Tronc commun indisponible: ") +
                  QString::fromUtf8(e.what()));
    }
}

// Reads the course context for each level and option found among the assignments. It is keyed by
// that pair, so five classes of one level and option cost one request.
QCoro::Task<> AgentTeachingAssignmentSectionState::refreshCourseMetas() {
    QPointer self(this);
    if (m_assignments.isEmpty()) co_return;
    QHash<QString, ClassRoomModel> wanted;
    QStringList order;
    for (const AgentCourseClassAssignment& a : std::as_const(m_assignments)) {
        const auto key = levelOptionCacheKey(a.classRoom);
        // Skipped: classes without a level and option key, contexts already held, and those
        // another run of this method is waiting for.
        if (!key || m_courseMetaContexts.contains(*key) || m_courseMetaAsked.contains(*key)) continue;
        if (!wanted.contains(*key)) order << *key;
        wanted.insert(*key, a.classRoom);
    }
    // Returns before the run counter is raised; past that point each run must reach the decrement
    // at the end, or the loading flag would stay on.
    if (order.isEmpty()) co_return;
    // Runs may overlap, for instance when courses are added while the first contexts are on their
    // way. With two running, the first to finish brings the count from 2 to 1 and the flag stays
    // on; the second brings it to 0 and clears it.
    ++m_courseMetaRuns;
    m_loadingCourseMetas = true;
    emit changed();
    const std::optional<QString> degreeSchoolId = m_degreeSchoolId;
    const std::optional<QString> schoolYearId =
        m_schoolYear ? std::optional<QString>(m_schoolYear->routeId()) : std::nullopt;
    const AcademicStructureRemoteDataSource source;
    std::vector<std::pair<QString, QCoro::Task<MaxCoursesContextModel>>> tasks;
    for (const QString& key : std::as_const(order)) {
        const auto level = levelIdForApi(wanted.value(key));
        const auto option = optionIdForApi(wanted.value(key));
        if (!level || !option) continue;
        const QString levelId = *level;
        const QString optionId = *option;
        // Marked before the first await, so a run that starts meanwhile does not ask for the same
        // context.
        m_courseMetaAsked.insert(key);
        // The requests start here and overlap; the loop below collects their answers one after the
        // other.
        tasks.emplace_back(key, source.getMaxCoursesContext(degreeSchoolId, levelId, optionId, schoolYearId));
    }
    const QStringList asked = order;
    QHash<QString, MaxCoursesContextModel> found;
    for (auto& [key, task] : tasks) {
        try {
            found.insert(key, co_await std::move(task));
        } catch (const std::exception& e) {
            // Asked again at the next refresh; its pairs show no hours meanwhile.
            Log::info(QStringLiteral("[AgentTeachingAssignmentSection] Contexte des cours indisponible: ") +
                      QString::fromUtf8(e.what()));
        }
    }
    if (!self) co_return;
    // Failed keys are released along with the others. Those that succeeded are kept from being
    // asked again by their entry in m_courseMetaContexts.
    for (const QString& key : asked) m_courseMetaAsked.remove(key);
    for (auto it = found.constBegin(); it != found.constEnd(); ++it) m_courseMetaContexts.insert(it.key(), it.value());
    if (--m_courseMetaRuns == 0) m_loadingCourseMetas = false;
    emit changed();
}

// Turns the answer, keyed by whichever class id the server used, into an index that can be
// searched with any id of the class. If a class has uuid "c1" and number 7 and the answer is keyed
// "7", its courses are stored under both "c1" and "7".
CourseClassMatching::UntaughtIndex AgentTeachingAssignmentSectionState::indexInvalidCoursesByClass(
    const QList<ClassRoomModel>& classes, const QHash<QString, QStringList>& answer) {
    UntaughtIndex index;
    // Blank ids are dropped; the others are stored as received, since the trimming serves the test
    // alone.
    auto idsOf = [](const QStringList& list) {
        QSet<QString> ids;
        for (const QString& id : list)
            if (!id.trimmed().isEmpty()) ids.insert(id);
        return ids;
    };
    for (const ClassRoomModel& c : classes) {
        // The order is the order of the search: the first of these keys present in the answer
        // supplies the list, and the others are not consulted.
        const QStringList keys{classRouteKey(c), uuidOrId(c.uuid, c.id), c.uuid.value_or(QString()),
                               QString::number(c.id)};
        const QStringList* list = nullptr;
        for (const QString& key : keys)
            if (!key.isEmpty())
                if (const auto it = answer.constFind(key); it != answer.constEnd()) {
                    list = &*it;
                    break;
                }
        if (!list || list->isEmpty()) continue;
        const QSet<QString> ids = idsOf(*list);
        for (const QString& key : keys)
            if (!key.isEmpty()) index.insert(key, ids);
    }
    // Answer keys not entered above, such as those of a class missing from the list, are kept
    // under their own name. An empty list gives an empty set, which excludes no course.
    for (auto it = answer.constBegin(); it != answer.constEnd(); ++it)
        if (!index.contains(it.key())) index.insert(it.key(), idsOf(it.value()));
    return index;
}

// The text id is tried on all classes before the number is tried on any, so a match on text wins
// over a match on number. An empty text or a number of 0 means that this id is not known.
std::optional<ClassRoomModel> AgentTeachingAssignmentSectionState::findClassRoom(const QList<ClassRoomModel>& classes,
                                                                                 const QString& idText,
                                                                                 qint64 numericId) {
    if (!idText.isEmpty())
        for (const ClassRoomModel& c : classes)
            if (classRouteKey(c) == idText || c.routeId() == idText || c.uuid == idText ||
                QString::number(c.id) == idText)
                return c;
    if (numericId != 0)
        for (const ClassRoomModel& c : classes)
            if (c.id == numericId) return c;
    return std::nullopt;
}

// Works as findClassRoom() does, with the ids of a course.
std::optional<CourseModel> AgentTeachingAssignmentSectionState::findCourse(const QList<CourseModel>& courses,
                                                                           const QString& idText, qint64 numericId) {
    if (!idText.isEmpty())
        for (const CourseModel& c : courses)
            if (courseRouteKey(c) == idText || uuidOrId(c.uuid, c.id) == idText || c.uuid == idText ||
                QString::number(c.id) == idText)
                return c;
    if (numericId != 0)
        for (const CourseModel& c : courses)
            if (c.id == numericId) return c;
    return std::nullopt;
}

// The result is not empty, because it goes straight into messages shown to the user: a blank name
// gives way to the email, and a blank email to a general wording.
QString AgentTeachingAssignmentSectionState::holderTeacherName(const CourseHolderModel& holder) {
    if (const auto name = teacherField(holder.teacher, "name"); name && !name->trimmed().isEmpty())
        return name->trimmed();
    if (const auto email = teacherField(holder.teacher, "email"); email && !email->trimmed().isEmpty())
        return email->trimmed();
    return QStringLiteral("un autre enseignant");
}

bool AgentTeachingAssignmentSectionState::matchesCurrentUser(const QList<std::optional<QString>>& candidates) const {
    // Without a user nobody matches, so for an agent still being created each holder and each
    // titular counts as another person's.
    if (!m_userRouteId || m_userRouteId->trimmed().isEmpty()) return false;
    return std::any_of(candidates.begin(), candidates.end(),
                       [this](const std::optional<QString>& c) { return idsMatch(*m_userRouteId, c); });
}

// A holder may name its teacher by reference, uuid or number; one match is enough. A number of 0
// or less is not offered as a candidate.
bool AgentTeachingAssignmentSectionState::holderBelongsToCurrentUser(const CourseHolderModel& holder) const {
    return matchesCurrentUser(
        {holder.userRef, holder.userApiId(),
         holder.userId > 0 ? std::optional<QString>(QString::number(holder.userId)) : std::nullopt,
         teacherField(holder.teacher, "uuid"), teacherField(holder.teacher, "id")});
}

// ---- Rules over the loaded lists --------------------------------------------------------------

std::optional<OccupiedBy> AgentTeachingAssignmentSectionState::occupiedByOther(const ClassRoomModel& classRoom,
                                                                               const CourseModel& course) const {
    // Spares building the key sets when no pair is taken.
    if (m_occupied.isEmpty()) return std::nullopt;
    const KeySet courseKeys = courseIdentityKeys(course);
    // One hit among the combinations settles it, since load() entered the pair under all of its
    // keys.
    for (const QString& c : classIdentityKeys(classRoom))
        for (const QString& k : courseKeys)
            if (const auto it = m_occupied.constFind(c + QStringLiteral("::") + k); it != m_occupied.constEnd())
                return *it;
    return std::nullopt;
}

// Compares sets of identity keys instead of key(), so a pair is recognised even when the two
// copies carry different forms of id. It looks at the current selection, unsaved additions
// included.
bool AgentTeachingAssignmentSectionState::isAlreadyAssignedToCurrent(const ClassRoomModel& classRoom,
                                                                     const CourseModel& course) const {
    const KeySet classKeys = classIdentityKeys(classRoom);
    const KeySet courseKeys = courseIdentityKeys(course);
    return std::any_of(m_assignments.begin(), m_assignments.end(), [&](const AgentCourseClassAssignment& a) {
        return keysOverlap(classIdentityKeys(a.classRoom), classKeys) &&
               keysOverlap(courseIdentityKeys(a.course), courseKeys);
    });
}

bool AgentTeachingAssignmentSectionState::courseIsValidForClass(const CourseModel& course,
                                                                const ClassRoomModel& classRoom) const {
    // The namespace has to be written out: inside the class the bare name finds this member, which
    // hides the free function.
    return CourseClassMatching::courseIsValidForClass(course, classRoom, m_invalidCourseIdsByClass);
}

// The class's own reference comes before its user number, and both before the teacher object. The
// last candidate is returned unchecked and may be empty, so callers have to test for that.
std::optional<QString> AgentTeachingAssignmentSectionState::classTeacherRouteId(const ClassRoomModel& c) const {
    if (c.userRef && !c.userRef->isEmpty()) return c.userRef;
    if (c.userId && *c.userId != 0) return QString::number(*c.userId);
    if (const auto uuid = teacherField(c.teacher, "uuid"); uuid && !uuid->isEmpty()) return uuid;
    if (const auto id = teacherField(c.teacher, "id")) return id;
    return std::nullopt;
}

// A value means that another person holds the class; nullopt covers both a class without a titular
// and one held by the current agent. setTitularClasses() and the save treat a value as a refusal.
std::optional<QString> AgentTeachingAssignmentSectionState::otherClassTitularName(const ClassRoomModel& c) const {
    const std::optional<QString> titular = classTeacherRouteId(c);
    if (!titular || titular->isEmpty()) return std::nullopt;
    // `titular` is just the first id found, and the agent may be known by another form, so the
    // remaining ids are compared as well.
    if (matchesCurrentUser({titular, c.userRef, teacherField(c.teacher, "uuid"), teacherField(c.teacher, "id")}))
        return std::nullopt;
    return c.teacherDisplayName().value_or(QStringLiteral("un autre enseignant"));
}

// Looks at the edited list, not at the baseline.
bool AgentTeachingAssignmentSectionState::isTitular(const ClassRoomModel& classRoom) const {
    const QString key = classRouteKey(classRoom);
    return std::any_of(m_titularClasses.begin(), m_titularClasses.end(),
                       [&key](const ClassRoomModel& c) { return classRouteKey(c) == key; });
}

// Filters what is shown and counted. The pairs left out remain in m_assignments, which
// hasChanges() and the save read in full.
QList<AgentCourseClassAssignment> AgentTeachingAssignmentSectionState::visibleCourseAssignments() const {
    QList<AgentCourseClassAssignment> out;
    for (const AgentCourseClassAssignment& a : m_assignments)
        if (courseIsValidForClass(a.course, a.classRoom)) out << a;
    return out;
}

// A chosen class that the level and option filters no longer let through counts as no choice. The
// copy returned comes from the loaded list, so it reflects the last load and not the moment of
// choosing.
std::optional<ClassRoomModel> AgentTeachingAssignmentSectionState::effectivePickerClass() const {
    if (!m_pickerClassRoom) return std::nullopt;
    const QString id = classRouteKey(*m_pickerClassRoom);
    for (const ClassRoomModel& c : filteredClassRooms(m_classRooms, m_pickerLevelKey, m_pickerOptionKey))
        if (classRouteKey(c) == id) return c;
    return std::nullopt;
}

// Gives nothing until a class is chosen. Courses already assigned or held by another teacher are
// included; confirmCoursePicker() is where they are refused.
QList<CourseModel> AgentTeachingAssignmentSectionState::visiblePickerCourses() const {
    QList<CourseModel> out;
    const auto classRoom = effectivePickerClass();
    if (!classRoom) return out;
    for (const CourseModel& course : m_courses)
        if (courseIsValidForClass(course, *classRoom) && matchesPickerSearch(course.title)) out << course;
    return out;
}

// An empty or blank search matches every title. Case is ignored but accents are not: "ecole" does
// not find "École".
bool AgentTeachingAssignmentSectionState::matchesPickerSearch(const QString& title) const {
    const QString needle = m_pickerSearchText.trimmed().toLower();
    return needle.isEmpty() || title.contains(needle, Qt::CaseInsensitive);
}

// ---- Weekly hours ---------------------------------------------------------------------------

std::optional<AgentTeachingAssignmentSectionState::CourseMeta> AgentTeachingAssignmentSectionState::metaForAssignment(
    const AgentCourseClassAssignment& a) const {
    // nullopt means that the hours are not known, because the class has no level and option key or
    // its context has not been read; this differs from a known figure of 0 hours.
    const auto key = levelOptionCacheKey(a.classRoom);
    if (!key) return std::nullopt;
    const auto it = m_courseMetaContexts.constFind(*key);
    if (it == m_courseMetaContexts.constEnd()) return std::nullopt;
    CourseMeta meta;
    meta.referenceMax = ScheduleStudyHoursResolver::referencePeriodMaxForCourse(a.course, *it);
    const QHash<qint64, double> hours = ScheduleStudyHoursResolver::weeklyHoursForCourses(*it, {a.course});
    if (const auto h = hours.constFind(a.course.id); h != hours.constEnd()) {
        meta.weeklyHours = *h;
    } else {
        // Used when the resolver has no figure for the course: hours in proportion to the
        // reference maximum, per ten points. A maximum of 20 with a factor of 1.5 gives 20 / 10 ×
        // 1.5 = 3 hours; without a configuration the factor is 1 and the result 2. A maximum or
        // factor that is not positive gives 0.
        const double factor = it->studyHoursConfig ? it->studyHoursConfig->hoursPerMaxTen : 1.0;
        meta.weeklyHours = meta.referenceMax > 0 && factor > 0 ? meta.referenceMax / 10.0 * factor : 0.0;
    }
    return meta;
}

std::optional<TroncCommunSavedGroup> AgentTeachingAssignmentSectionState::troncGroupFor(
    const AgentCourseClassAssignment& a) const {
    if (m_troncGroups.isEmpty()) return std::nullopt;
    // Drops empty and repeated ids, so that at most three forms of the course are tried with three
    // of the class.
    auto keysOf = [](const QList<std::optional<QString>>& values) {
        QStringList keys;
        for (const auto& v : values)
            if (v && !v->isEmpty() && !keys.contains(*v)) keys << *v;
        return keys;
    };
    const QStringList courseKeys =
        keysOf({a.course.uuid, courseRouteKey(a.course), uuidOrId(a.course.uuid, a.course.id)});
    const QStringList classKeys = keysOf({a.classRoom.uuid, classRouteKey(a.classRoom), a.classRoom.routeId()});
    for (const QString& course : courseKeys)
        for (const QString& classKey : classKeys)
            if (const auto it = m_troncGroups.constFind(course + QLatin1Char('|') + classKey);
                it != m_troncGroups.constEnd())
                return *it;
    return std::nullopt;
}

QList<AgentTeachingAssignmentSectionState::TroncAssignmentGroup>
AgentTeachingAssignmentSectionState::troncCommunAssignments() const {
    QList<TroncAssignmentGroup> groups;
    for (const AgentCourseClassAssignment& a : visibleCourseAssignments()) {
        const auto group = troncGroupFor(a);
        if (!group) continue;
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&group](const TroncAssignmentGroup& g) { return g.group.id == group->id; });
        if (it == groups.end())
            groups.append({*group, {a}});
        else
            it->assignments << a;
    }
    // A group counts as shared for this agent if he holds at least two of its pairs. With a single
    // one, the pair is counted like any ordinary assignment.
    groups.removeIf([](const TroncAssignmentGroup& g) { return g.assignments.size() < 2; });
    return groups;
}

// Pairs taught together count once, at the highest of their hours. With 4 and 3 hours in one group
// and a separate course of 2, the total is 4 + 2 = 6. Pairs whose hours are unknown add nothing,
// so the total can rise as contexts arrive.
double AgentTeachingAssignmentSectionState::totalAssignedHours() const {
    const QList<TroncAssignmentGroup> groups = troncCommunAssignments();
    // The pairs counted through a group, to be passed over in the first loop so that they are not
    // added twice.
    QSet<QString> grouped;
    for (const TroncAssignmentGroup& g : groups)
        for (const AgentCourseClassAssignment& a : g.assignments) grouped.insert(a.key());
    double total = 0.0;
    for (const AgentCourseClassAssignment& a : visibleCourseAssignments())
        if (!grouped.contains(a.key()))
            if (const auto meta = metaForAssignment(a)) total += meta->weeklyHours;
    for (const TroncAssignmentGroup& g : groups) {
        double highest = 0.0;
        for (const AgentCourseClassAssignment& a : g.assignments)
            if (const auto meta = metaForAssignment(a)) highest = std::max(highest, meta->weeklyHours);
        total += highest;
    }
    return total;
}

// ---- Editing ---------------------------------------------------------------------------------

void AgentTeachingAssignmentSectionState::removeAssignment(const QString& key) {
    if (!m_editable) return;
    // Changes the selection alone: the save ends the holder when it finds the baseline pair
    // missing here.
    m_assignments.removeIf([&key](const AgentCourseClassAssignment& a) { return a.key() == key; });
    emit changed();
}

// Replaces the whole titular list. Classes held by someone else are refused one by one with a
// notice, and the rest are still accepted.
void AgentTeachingAssignmentSectionState::setTitularClasses(const QList<ClassRoomModel>& classes) {
    if (!m_editable) return;
    QList<ClassRoomModel> accepted;
    for (const ClassRoomModel& c : classes) {
        const auto other = otherClassTitularName(c);
        // A class already in the list stays even when its data names another titular. This works
        // because m_titularClasses is replaced after the loop.
        if (!other || isTitular(c)) {
            accepted << c;
            continue;
        }
        emit notice(c.classTitleLabel() + QStringLiteral(" a déjà un titulaire (") + *other + QStringLiteral(")."));
    }
    m_titularClasses = accepted;
    // The first accepted class sets the level and option with which openCourseAssignmentPicker()
    // opens.
    m_titularLevelKey = accepted.isEmpty() ? std::nullopt : levelKeyOf(accepted.first());
    m_titularOptionKey = accepted.isEmpty() ? std::nullopt : optionKeyOf(accepted.first());
    emit changed();
}

void AgentTeachingAssignmentSectionState::clearTitularClasses() {
    if (!m_editable) return;
    m_titularClasses.clear();
    m_titularLevelKey.reset();
    m_titularOptionKey.reset();
    emit changed();
}

// ---- Pickers ---------------------------------------------------------------------------------

void AgentTeachingAssignmentSectionState::notifyPicker() {
    // Emitted on each change inside an open picker too, so listeners receive true several times in
    // a row and cannot take it as a sign of opening.
    emit pickerOpenChanged(m_pickerKind != AssignmentPickerKind::None);
}

void AgentTeachingAssignmentSectionState::setPickerKind(AssignmentPickerKind kind) {
    // Set before either signal, so that handlers of both see the new state.
    m_pickerKind = kind;
    emit changed();
    notifyPicker();
}

// Emits nothing; the methods that open or close a picker call it just before setPickerKind(),
// which does.
void AgentTeachingAssignmentSectionState::resetPickerInputs() {
    m_pickerShowFilters = false;
    m_pickerShowSearch = false;
    m_pickerSearchText.clear();
}

void AgentTeachingAssignmentSectionState::openTitularClassPicker() {
    if (!m_editable || m_classRooms.isEmpty()) return;
    // No filter at first, so that titular classes of any level can be seen and ticked.
    m_pickerLevelKey.reset();
    m_pickerOptionKey.reset();
    m_pickerClassRoom = m_titularClasses.isEmpty() ? std::nullopt : std::optional(m_titularClasses.first());
    m_pickerTitularSelection.clear();
    // Ticking the present titulars in advance matters because confirming replaces the list: a
    // class without a tick is removed.
    for (const ClassRoomModel& c : std::as_const(m_titularClasses)) m_pickerTitularSelection.insert(classRouteKey(c));
    resetPickerInputs();
    setPickerKind(AssignmentPickerKind::Titular);
}

void AgentTeachingAssignmentSectionState::openCourseAssignmentPicker() {
    if (!m_editable || m_classRooms.isEmpty() || m_courses.isEmpty()) return;
    const std::optional<ClassRoomModel> first =
        m_titularClasses.isEmpty() ? std::nullopt : std::optional(m_titularClasses.first());
    // Opens on the level, option and first class of the titular selection. If that selection
    // stored no level or option, they are worked out from its first class, and with no titular
    // class they stay unset.
    m_pickerLevelKey = m_titularLevelKey ? m_titularLevelKey : first ? levelKeyOf(*first) : std::nullopt;
    m_pickerOptionKey = m_titularOptionKey ? m_titularOptionKey : first ? optionKeyOf(*first) : std::nullopt;
    m_pickerClassRoom = first;
    // This picker adds and does not remove, so it starts without ticks; removal goes through
    // removeAssignment().
    m_pickerCourseSelection.clear();
    resetPickerInputs();
    setPickerKind(AssignmentPickerKind::Courses);
}

// Clears the ticks, so the confirm methods must read them before calling this. The chosen class
// and the filters are left, as each opening sets them again.
void AgentTeachingAssignmentSectionState::closeOpenPicker() {
    if (m_pickerKind == AssignmentPickerKind::None) return;
    m_pickerTitularSelection.clear();
    m_pickerCourseSelection.clear();
    resetPickerInputs();
    setPickerKind(AssignmentPickerKind::None);
}

void AgentTeachingAssignmentSectionState::confirmTitularPicker(bool clear) {
    if (clear) {
        closeOpenPicker();
        clearTitularClasses();
        return;
    }
    // Gathered before the picker closes, for closing empties the ticks.
    QList<ClassRoomModel> chosen;
    for (const ClassRoomModel& c : std::as_const(m_classRooms))
        if (m_pickerTitularSelection.contains(classRouteKey(c))) chosen << c;
    closeOpenPicker();
    setTitularClasses(chosen);
}

QCoro::Task<> AgentTeachingAssignmentSectionState::confirmCoursePicker() {
    QPointer self(this);
    // Copied because closeOpenPicker() clears the ticks and the choice may change later. The
    // picker closes even when nothing is added.
    const std::optional<ClassRoomModel> classRoom = m_pickerClassRoom;
    const QSet<QString> selection = m_pickerCourseSelection;
    QSet<QString> existing;
    for (const AgentCourseClassAssignment& a : std::as_const(m_assignments)) existing.insert(a.key());
    closeOpenPicker();
    if (!classRoom || selection.isEmpty()) co_return;
    QList<AgentCourseClassAssignment> taken;
    for (const CourseModel& course : std::as_const(m_courses)) {
        if (!courseIsValidForClass(course, *classRoom)) continue;
        // No holder id yet: the save supplies it once the server has created the holder.
        AgentCourseClassAssignment a{*classRoom, course, std::nullopt};
        const QString key = a.key();
        // Drops ticks for pairs already selected or held by another teacher, without a message.
        // The ticks are whole pair keys, so those made for another class do not match.
        if (selection.contains(key) && !existing.contains(key) && !occupiedByOther(*classRoom, course)) taken << a;
    }
    if (taken.isEmpty()) co_return;
    m_assignments << taken;
    emit changed();
    // A new class may bring a level and option whose hours have not been read.
    co_await refreshCourseMetas();
}

// Hiding the filters keeps the chosen level and option in force, unlike hiding the search.
void AgentTeachingAssignmentSectionState::setPickerShowFilters(bool shown) {
    m_pickerShowFilters = shown;
    emit changed();
    notifyPicker();
}

void AgentTeachingAssignmentSectionState::setPickerShowSearch(bool shown) {
    m_pickerShowSearch = shown;
    // Text left behind would go on filtering the courses with no field showing why.
    if (!shown) m_pickerSearchText.clear();
    emit changed();
    notifyPicker();
}

void AgentTeachingAssignmentSectionState::setPickerSearchText(const QString& text) {
    // An unchanged text emits nothing, so a listener that writes the text back does not set off
    // another round of signals.
    if (text == m_pickerSearchText) return;
    m_pickerSearchText = text;
    emit changed();
    notifyPicker();
}

void AgentTeachingAssignmentSectionState::choosePickerLevel(const std::optional<QString>& levelKey) {
    m_pickerLevelKey = levelKey;
    // The option was chosen within the previous level, so it is dropped with it.
    m_pickerOptionKey.reset();
    // Course ticks contain the class key, so they mean nothing once the class is gone. In the
    // titular picker the ticks are kept, which allows classes of several levels to be chosen
    // together.
    if (m_pickerKind == AssignmentPickerKind::Courses) {
        m_pickerClassRoom.reset();
        m_pickerCourseSelection.clear();
    }
    emit changed();
    notifyPicker();
}

void AgentTeachingAssignmentSectionState::choosePickerOption(const std::optional<QString>& optionKey) {
    m_pickerOptionKey = optionKey;
    if (m_pickerKind == AssignmentPickerKind::Courses) {
        m_pickerClassRoom.reset();
        m_pickerCourseSelection.clear();
    }
    emit changed();
    notifyPicker();
}

// Any call drops the course ticks, even for the class already chosen. An id that is absent from
// the filtered classes leaves no class chosen.
void AgentTeachingAssignmentSectionState::choosePickerClass(const std::optional<QString>& classId) {
    m_pickerClassRoom.reset();
    m_pickerCourseSelection.clear();
    if (classId)
        for (const ClassRoomModel& c : filteredClassRooms(m_classRooms, m_pickerLevelKey, m_pickerOptionKey))
            if (classRouteKey(c) == *classId) {
                m_pickerClassRoom = c;
                // The filters follow the class, so it remains among the filtered classes and
                // effectivePickerClass() goes on finding it.
                m_pickerLevelKey = levelKeyOf(c);
                m_pickerOptionKey = optionKeyOf(c);
                break;
            }
    emit changed();
    notifyPicker();
}

// Ticks are route keys of classes and are not checked here; confirmTitularPicker() ignores those
// that match no loaded class.
void AgentTeachingAssignmentSectionState::setPickerTitularTicked(const QString& classKey, bool ticked) {
    if (ticked)
        m_pickerTitularSelection.insert(classKey);
    else
        m_pickerTitularSelection.remove(classKey);
    emit changed();
    notifyPicker();
}

// Expects the whole pair key as given by AgentCourseClassAssignment::key(), not the id of the
// course.
void AgentTeachingAssignmentSectionState::setPickerCourseTicked(const QString& assignmentKey, bool ticked) {
    if (ticked)
        m_pickerCourseSelection.insert(assignmentKey);
    else
        m_pickerCourseSelection.remove(assignmentKey);
    emit changed();
    notifyPicker();
}

// ---- Save ------------------------------------------------------------------------------------

bool AgentTeachingAssignmentSectionState::hasChanges() const {
    // Sets, so order and repetition do not count as changes.
    QSet<QString> titularKeys, initialTitularKeys, keys, initialKeys;
    for (const ClassRoomModel& c : m_titularClasses) titularKeys.insert(classRouteKey(c));
    for (const ClassRoomModel& c : m_initialTitularClasses) initialTitularKeys.insert(classRouteKey(c));
    for (const AgentCourseClassAssignment& a : m_assignments) keys.insert(a.key());
    // A pair without a holder id gives the save nothing to end, so its removal is not a change to
    // send.
    for (const AgentCourseClassAssignment& a : m_initialAssignments)
        if (a.holderId && !a.holderId->isEmpty()) initialKeys.insert(a.key());
    QSet<QString> loadedKeys;
    // Holds the loaded pairs with or without an id. With A and B loaded, removing B is a change
    // and adding C is one, but removing B and adding it back is none, although the new entry has
    // no holder id.
    for (const AgentCourseClassAssignment& a : m_initialAssignments) loadedKeys.insert(a.key());
    return titularKeys != initialTitularKeys || !(initialKeys - keys).isEmpty() || !(keys - loadedKeys).isEmpty();
}

QCoro::Task<std::optional<QString>> AgentTeachingAssignmentSectionState::applyForUser(QString userRouteId) {
    // Sends removed titulars, added titulars, ended holders and new holders, in that order, one
    // request at a time. A failed write is reported and the rest still go out. The result is the
    // text to show, or nullopt when there is nothing to say or the object is gone;
    // m_lastSaveFailures counts failed writes and leaves out the pairs skipped because another
    // teacher has them.
    QPointer self(this);
    // Nothing edited: nothing to send, and no school year to read for it.
    m_lastSaveFailures = 0;
    if (!hasChanges()) co_return std::nullopt;
    const ApiClient client;
    const ClassRoomsRemoteDataSource classSource(client);
    const CourseHoldersRemoteDataSource holderSource(client);
    const QString degreeSchoolId = m_degreeSchoolId;
    std::optional<SchoolYearModel> year = m_schoolYear;
    if (!year) {
        AuthRemoteDataSource auth(client);
        // Outside any try block: a failure here goes to the caller, before anything has been
        // written.
        year = co_await auth.getCurrentSchoolYear();
        if (!self) co_return std::nullopt;
    }
    const QString schoolYearId = year->uuid.value_or(QString::number(year->id));
    auto errorText = [](const std::exception& e) {
        return UserFacingError::message(e, QStringLiteral("Une erreur est survenue"));
    };

    // Copies: the lists may change while the writes are awaited.
    const QList<ClassRoomModel> titulars = m_titularClasses;
    const QList<ClassRoomModel> initialTitulars = m_initialTitularClasses;
    const QList<AgentCourseClassAssignment> assignments = m_assignments;
    const QList<AgentCourseClassAssignment> initialAssignments = m_initialAssignments;
    QStringList reports;
    int failures = 0;

    QSet<QString> kept;
    for (const ClassRoomModel& c : titulars) kept.insert(classRouteKey(c));
    QSet<QString> titularsRemoved;
    QList<ClassRoomModel> titularsAdded;
    QSet<QString> initialKeys;
    for (const ClassRoomModel& c : initialTitulars) {
        const QString key = classRouteKey(c);
        // A class listed twice in the baseline is handled once.
        if (initialKeys.contains(key)) continue;
        initialKeys.insert(key);
        if (kept.contains(key)) continue;
        // The class as last loaded: a titular appointed since is another teacher's, left alone.
        const ClassRoomModel current = findClassRoom(m_classRooms, key, 0).value_or(c);
        if (const auto other = otherClassTitularName(current)) {
            reports << current.classTitleLabel() + QStringLiteral(" a déjà un titulaire (") + *other +
                           QStringLiteral(") — non modifié.");
            continue;
        }
        ClassRoomUpdate update;
        update.clearUserId = true;
        const QString uuid = c.uuid.value_or(QString());
        try {
            co_await classSource.updateClassRoom(key, uuid, update);
            // Recorded on success alone. After a failure the class stays in the baseline, so the
            // next save tries to remove it again.
            titularsRemoved.insert(key);
        } catch (const std::exception& e) {
            reports << QStringLiteral("Impossible de retirer ") + c.classTitleLabel() + QStringLiteral(": ") +
                           errorText(e);
            ++failures;
        }
        // Checked after success and failure alike, since the object may have gone during the await
        // and the next turn reads its members.
        if (!self) co_return std::nullopt;
    }
    for (const ClassRoomModel& c : titulars) {
        const QString key = classRouteKey(c);
        if (initialKeys.contains(key)) continue;
        // Skipped with a report but not counted as a failure. The class stays selected and outside
        // the baseline, so hasChanges() remains true.
        if (const auto other = otherClassTitularName(c)) {
            reports << c.classTitleLabel() + QStringLiteral(" a déjà un titulaire (") + *other +
                           QStringLiteral(") — non modifié.");
            continue;
        }
        ClassRoomUpdate update;
        update.userRouteId = userRouteId;
        const QString uuid = c.uuid.value_or(QString());
        try {
            co_await classSource.updateClassRoom(key, uuid, update);
            titularsAdded << c;
        } catch (const std::exception& e) {
            reports << QStringLiteral("Titulaire ") + c.classTitleLabel() + QStringLiteral(" non enregistré: ") +
                           errorText(e);
            ++failures;
        }
        if (!self) co_return std::nullopt;
    }

    QSet<QString> current;
    for (const AgentCourseClassAssignment& a : assignments) current.insert(a.key());
    QSet<QString> ended;
    for (const AgentCourseClassAssignment& a : initialAssignments) {
        // Left alone: pairs still selected, and pairs that have no holder id to send.
        if (current.contains(a.key()) || !a.holderId || a.holderId->isEmpty()) continue;
        const QString holderId = *a.holderId;
        try {
            co_await holderSource.updateCourseHolder(holderId);
            ended.insert(a.key());
        } catch (const std::exception& e) {
            reports << QStringLiteral("Retrait cours « ") + a.course.title + QStringLiteral(" »: ") + errorText(e);
            ++failures;
        }
        if (!self) co_return std::nullopt;
    }
    QSet<QString> loaded;
    for (const AgentCourseClassAssignment& a : initialAssignments) loaded.insert(a.key());
    QHash<QString, QString> created;  // pair key -> holder id
    for (const AgentCourseClassAssignment& a : assignments) {
        const QString key = a.key();
        // Pairs already in the baseline exist on the server, and `created` guards against a pair
        // listed twice in the selection.
        if (loaded.contains(key) || created.contains(key)) continue;
        // Asked again at save time, because a load finished since the picker was confirmed may
        // have found the pair taken.
        if (const auto other = occupiedByOther(a.classRoom, a.course)) {
            reports << QStringLiteral("« ") + a.course.title + QStringLiteral(" » (") + a.classRoom.classTitleLabel() +
                           QStringLiteral(") est déjà attribué à ") + other->teacherName +
                           QStringLiteral(" — non modifié.");
            continue;
        }
        const QString classId = classRouteKey(a.classRoom);
        const QString courseId = courseRouteKey(a.course);
        // The id is chosen here and kept until the creation succeeds, so a new attempt after a
        // failure sends the same id as the first one.
        if (!m_pendingHolderUuids.contains(key)) m_pendingHolderUuids.insert(key, UuidHelper::v4());
        const std::optional<QString> uuid = m_pendingHolderUuids.value(key);
        try {
            const CourseHolderModel holder = co_await holderSource.createCourseHolder(classId, courseId, degreeSchoolId,
                                                                                      schoolYearId, userRouteId, uuid);
            // Tested inside both branches, because members are touched right after the await.
            if (!self) co_return std::nullopt;
            m_pendingHolderUuids.remove(key);
            // The id kept for ending the holder later: the uuid from the answer, else its number
            // if not 0, else the uuid that was sent.
            created.insert(key, holder.uuid ? *holder.uuid : holder.id ? QString::number(holder.id) : *uuid);
        } catch (const std::exception& e) {
            if (!self) co_return std::nullopt;
            reports << QStringLiteral("Cours « ") + a.course.title + QStringLiteral(" »: ") + errorText(e);
            ++failures;
        }
    }

    // What the server now holds becomes the baseline: a second save from this section neither
    // creates a holder again nor loses the way to end one it created.
    QList<ClassRoomModel> titularBaseline;
    // Starts from the member and not from the copy taken above, since a load may have replaced the
    // baseline during the writes.
    for (const ClassRoomModel& c : std::as_const(m_initialTitularClasses))
        if (!titularsRemoved.contains(classRouteKey(c))) titularBaseline << c;
    m_initialTitularClasses = titularBaseline + titularsAdded;
    QList<AgentCourseClassAssignment> baseline;
    for (const AgentCourseClassAssignment& a : std::as_const(m_initialAssignments))
        if (!ended.contains(a.key())) baseline << a;
    // Pairs that were not created stay out of the baseline and are sent again by the next save.
    for (AgentCourseClassAssignment& a : m_assignments)
        if (const auto it = created.constFind(a.key()); it != created.constEnd()) {
            // Set before the pair is copied into the baseline, so that both carry the id a later
            // removal needs.
            a.holderId = *it;
            if (std::none_of(baseline.begin(), baseline.end(),
                             [&a](const AgentCourseClassAssignment& b) { return b.key() == a.key(); }))
                baseline << a;
        }
    m_initialAssignments = baseline;
    m_lastSaveFailures = failures;
    // A failure of this load is caught inside it and shown through m_error; it does not appear
    // among the reports of the save.
    co_await load();
    if (!self || reports.isEmpty()) co_return std::nullopt;
    co_return reports.join(QLatin1Char('\n'));
}
