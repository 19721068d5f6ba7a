// Creation, loading, proposal application, payloads, course lookups and common-core groups of the
// planner's state. Analysis and generation, saving and editing live in their own files.
#include "features/timetable_planner/presentation/state/schedule_proposal_planner_state.h"

#include "features/timetable_planner/domain/schedule_proposal_engine.h"

#include "features/teacher_loads/data/datasources/teacher_priority_local_store.h"
#include "features/teacher_loads/presentation/utils/tronc_commun_colors.h"
#include "features/timetable/data/datasources/schedule_slot_batch.h"
#include "features/timetable/data/datasources/schedules_remote_datasource.h"
#include "features/timetable/domain/schedule_entity_match.h"
#include "features/timetable/presentation/state/timetable_generation_controller.h"

#include "core/network/api_client.h"
#include "core/utils/json_parse.h"

#include <QPointer>

#include <algorithm>

// m_config is declared first, so it takes the moved argument before the other members are built;
// the body must read m_config, since `config` has been emptied by then. A null controller selects
// the shared instance.
ScheduleProposalPlannerState::ScheduleProposalPlannerState(ScheduleProposalPlannerConfig config,
                                                           PlannerPrompts* prompts,
                                                           TimetableGenerationController* controller, QObject* parent)
    : QObject(parent),
      m_config(std::move(config)),
      m_prompts(prompts),
      m_controller(controller ? controller : &TimetableGenerationController::instance()) {
    // Working copies: updateConfig replaces m_config but leaves these lists as they are, whereas
    // the course lookups read m_config.courses directly and so follow the page at once.
    m_existingSchedules = m_config.existingSchedules;
    m_displayedClassRooms = m_config.classRooms;
    m_studyDays = m_config.studyDays;
    // The stable sort keeps the page's order between days that compare equal.
    std::stable_sort(m_studyDays.begin(), m_studyDays.end(), StudyDayModel::compareByOrder);
    m_studyHours = ScheduleProposalEngine::sortedHours(m_config.studyHours);
    m_filterClassRooms =
        m_config.initialView.filterClassRooms.isEmpty() ? m_config.classRooms : m_config.initialView.filterClassRooms;
    // Comes after the day and hour lists are set, because it ends by building payloads, which look
    // up API ids in those lists.
    applyProposal(m_config.initialView);

    // None of the three loads is waited for. loadPriorityCount has no wait inside, so the count is
    // known when it returns; the other two fill their lists once the server answers and then emit
    // changed().
    loadConfiguredTronc();
    loadPriorityCount();
    reloadUnassigned();

    // Connected last, so a controller change cannot reach a holder whose drafts are not built yet.
    connect(m_controller, &TimetableGenerationController::changed, this,
            &ScheduleProposalPlannerState::onGenerationChanged);
}

ScheduleProposalPlannerState::~ScheduleProposalPlannerState() = default;

void ScheduleProposalPlannerState::updateConfig(ScheduleProposalPlannerConfig config) {
    // The new configuration is in place before the counters are compared, because the loads
    // started below read m_config and not the argument. The old one is kept only for the
    // comparison.
    const ScheduleProposalPlannerConfig old = std::exchange(m_config, std::move(config));
    if (old.unassignedRevision != m_config.unassignedRevision) analyzeRemote();
    if (old.troncRevision != m_config.troncRevision) {
        loadConfiguredTronc();
        analyzeRemote();
    }
    if (old.priorityRevision != m_config.priorityRevision) {
        loadPriorityCount();
        // Any difference in the counter reads the priorities again, but the question about
        // regenerating is asked only for a positive value: going from 0 to 1 does both, going back
        // to 0 only recounts.
        if (m_config.priorityRevision > 0) {
            // The user may answer after the planner was closed, so the holder is tested again
            // before the generation starts.
            QPointer self(this);
            QCoro::connect(confirmRegeneration(), this, [self](bool go) {
                if (self && go) self->generateAsyncTimetable();
            });
        }
    }
}

// --- drafts ---------------------------------------------------------------------------------

const ClassProposalState* ScheduleProposalPlannerState::classState(qint64 classId) const {
    // The pointer leads into the hash itself: it is null for a class that is not displayed, and
    // must not be kept across applyProposal, which replaces the whole hash.
    const auto it = m_statesByClassId.constFind(classId);
    return it == m_statesByClassId.constEnd() ? nullptr : &it.value();
}

// Gives write access without raising the draft revision or emitting a signal; whoever changes
// placements through it has to do both, as replacePlacements does for the revision.
ClassProposalState* ScheduleProposalPlannerState::mutableState(qint64 classId) {
    const auto it = m_statesByClassId.find(classId);
    return it == m_statesByClassId.end() ? nullptr : &it.value();
}

QList<ClassProposalState> ScheduleProposalPlannerState::classStates() const {
    QList<ClassProposalState> states;
    states.reserve(m_classOrder.size());
    // Goes through m_classOrder because a QHash has no stable order. The ids always have a state,
    // since applyProposal fills both containers together.
    for (qint64 id : m_classOrder) states.append(m_statesByClassId.value(id));
    return states;
}

// replacePlacements and applyProposal both come through here, so a whole new proposal also counts
// as an edit for an analysis already under way.
void ScheduleProposalPlannerState::markDraftsEdited() { ++m_draftRevision; }

// Changes the placements only. `result` keeps the figures it had, so hasOverflowProblems does not
// react to this call by itself. No signal is emitted, which leaves the caller to announce the
// change; an unknown class is ignored.
void ScheduleProposalPlannerState::replacePlacements(qint64 classId, QList<ScheduleProposalPlacement> placements) {
    ClassProposalState* state = mutableState(classId);
    if (!state) return;
    state->placements = std::move(placements);
    state->saved = false;
    markDraftsEdited();
}

QList<ScheduleProposalAnomaly> ScheduleProposalPlannerState::errorAnomalies() const {
    QList<ScheduleProposalAnomaly> out;
    for (const auto& a : m_anomalies)
        if (a.isError()) out.append(a);
    return out;
}

QList<ScheduleProposalAnomaly> ScheduleProposalPlannerState::warningAnomalies() const {
    QList<ScheduleProposalAnomaly> out;
    for (const auto& a : m_anomalies)
        if (!a.isError()) out.append(a);
    return out;
}

QList<StudyDayModel> ScheduleProposalPlannerState::sortedDays() const {
    // m_studyDays is already sorted when it is filled; the sort below matters for the fallback to
    // the page's list, which comes in any order.
    QList<StudyDayModel> days = m_studyDays.isEmpty() ? m_config.studyDays : m_studyDays;
    std::stable_sort(days.begin(), days.end(), StudyDayModel::compareByOrder);
    return days;
}

QList<StudyHourModel> ScheduleProposalPlannerState::sortedHours() const {
    return ScheduleProposalEngine::sortedHours(m_studyHours.isEmpty() ? m_config.studyHours : m_studyHours);
}

// The proposal's occupancy replaces the page's one entirely, they are never merged. The reference
// points into a member, so it should not be held across applyProposal or updateConfig.
const ScheduleTeacherOccupancy& ScheduleProposalPlannerState::occupancy() const {
    return m_proposalOccupancy ? *m_proposalOccupancy : m_config.occupancy;
}

QList<ScheduleTeacherOption> ScheduleProposalPlannerState::filterTeachers() const {
    return occupancy().teacherOptions();
}

// --- filters --------------------------------------------------------------------------------

std::optional<QString> ScheduleProposalPlannerState::filterClassApiId() const {
    // No filter and a filtered class missing from the list both give none, and reloadUnassigned
    // then asks for the whole level and option.
    if (!m_filterClassId) return std::nullopt;
    for (const auto& c : m_filterClassRooms)
        if (c.id == *m_filterClassId) return c.apiRouteId();
    return std::nullopt;
}

QCoro::Task<> ScheduleProposalPlannerState::setFilterClassId(std::optional<qint64> classId) {
    if (isBusy()) co_return;
    m_filterClassId = classId;
    // Emitted before the wait so that the screen shows the new filter while the analysis runs.
    // Nothing touches a member after the wait, hence no check that the holder still lives.
    rebuild();
    co_await applyRemoteFilters();
}

void ScheduleProposalPlannerState::setFilterTeacherId(std::optional<QString> teacherKey) {
    if (isBusy()) return;
    m_filterTeacherId = std::move(teacherKey);
    rebuild();
}

QCoro::Task<> ScheduleProposalPlannerState::resetFilters() {
    if (isBusy()) co_return;
    m_filterClassId.reset();
    m_filterTeacherId.reset();
    rebuild();
    co_await applyRemoteFilters();
}

void ScheduleProposalPlannerState::setTroncLegendExpanded(bool expanded) {
    if (m_troncLegendExpanded == expanded) return;
    m_troncLegendExpanded = expanded;
    rebuild();
}

void ScheduleProposalPlannerState::onClassListScroll(bool attached, double offset) {
    // An offset of 24 still counts as the top and 25 as scrolled; a list that is not attached
    // counts as the top. Since only a crossing of the limit goes further, scrolling does not
    // refresh the screen at each step.
    const bool scrolled = attached && offset > 24;
    if (scrolled == m_classListScrolled) return;
    m_classListScrolled = scrolled;
    rebuild();
}

bool ScheduleProposalPlannerState::teacherTeachesInClass(const ClassRoomModel& classRoom,
                                                         const QString& teacherKey) const {
    const ScheduleTeacherOccupancy& occ = occupancy();
    // Only assignable courses count: a teacher whose sole course in this class has neither weekly
    // hours nor a required slot does not make the class visible. A course without a teacher has an
    // empty optional, which equals no key.
    for (const auto& course : assignableCoursesForClass(classRoom)) {
        if (occ.teacherKeyFor(classRoom.id, course.id) == teacherKey) return true;
    }
    return false;
}

QList<ClassRoomModel> ScheduleProposalPlannerState::visibleClassRooms() const {
    // The class filter plays no part here; it acts through the remote requests.
    if (!m_filterTeacherId) return m_displayedClassRooms;
    QList<ClassRoomModel> out;
    for (const auto& c : m_displayedClassRooms)
        if (teacherTeachesInClass(c, *m_filterTeacherId)) out.append(c);
    return out;
}

// --- checks ---------------------------------------------------------------------------------

bool ScheduleProposalPlannerState::hasOverflowProblems() const {
    for (const auto& state : m_statesByClassId)
        if (state.result.hasOverflow()) return true;
    return false;
}

bool ScheduleProposalPlannerState::hasTeacherConflicts() const {
    // Any anomaly of error level counts, whatever its cause, not only a teacher placed twice.
    return std::any_of(m_anomalies.cbegin(), m_anomalies.cend(), [](const auto& a) { return a.isError(); });
}

bool ScheduleProposalPlannerState::hasDayHoles() const {
    // Break hours hold no lesson: they are neither a free hour nor an occupied one.
    QList<StudyHourModel> hours;
    for (const auto& h : sortedHours())
        if (!h.isBreak()) hours.append(h);
    // A hole needs a free hour and a later occupied one, so fewer than two lesson hours cannot
    // hold any.
    if (hours.size() < 2) return false;
    const QList<StudyDayModel> days = sortedDays();
    for (const auto& state : m_statesByClassId) {
        QSet<QString> keys;
        for (const auto& p : state.placements)
            keys.insert(ScheduleProposalEngine::slotKey(p.studyDayId, p.studyHourId));
        for (const auto& day : days) {
            // A hole is a free hour with a lesson after it on the same day, so a late start counts
            // and an early end does not. With hours 1 to 4, lessons at 1 and 2 pass, lessons at 1
            // and 3 make a hole, and so do lessons at 2 and 3 because hour 1 is free. A day
            // without lessons has none.
            bool freeSeen = false;
            for (const auto& hour : hours) {
                if (!keys.contains(ScheduleProposalEngine::slotKey(day.id, hour.id)))
                    freeSeen = true;
                else if (freeSeen)
                    return true;
            }
        }
    }
    return false;
}

std::optional<QString> ScheduleProposalPlannerState::conflictWarningMessage() const {
    // Only the first problem found is reported, in this order: a class with both an overflow and a
    // hole shows the overflow text.
    if (hasOverflowProblems()) return kOverflowWarning;
    if (hasTeacherConflicts()) return kConflictWarning;
    if (hasDayHoles()) return kDayHoleWarning;
    return std::nullopt;
}

// --- course lookups -------------------------------------------------------------------------

std::optional<QString> ScheduleProposalPlannerState::courseApiId(const CourseModel& course) {
    // Prefers the API uuid, then the plain uuid, then the local number: with neither uuid, id 42
    // gives "42". A uuid made of spaces does not fall back to the number, it gives none. The API
    // uuid is returned without an emptiness test, which is why currentClassesPayload tests for an
    // empty text as well.
    if (auto api = course.apiUuid()) return api->trimmed();
    const QString text = (course.uuid ? *course.uuid : QString::number(course.id)).trimmed();
    if (text.isEmpty()) return std::nullopt;
    return text;
}

QList<CourseModel> ScheduleProposalPlannerState::coursesMatchingClass(const ClassRoomModel& classRoom) const {
    QList<CourseModel> out;
    for (const auto& course : m_config.courses) {
        bool levelOk = true;
        // An id of 0 on either side means the level is unknown and lets the course through. Two
        // different ids are not yet a refusal: the class's own level is compared with the course
        // by ScheduleEntityMatch, and the course is refused if the class carries no level object.
        if (classRoom.levelId != 0 && course.levelId != 0 && course.levelId != classRoom.levelId) {
            levelOk = classRoom.level &&
                      ScheduleEntityMatch::matchesCourseLevel(course, classRoom.levelId, {*classRoom.level});
        }
        bool optionOk = true;
        // A course may name its option by reference while its id is 0. With optionId 0, a
        // reference and a class option of 5, the ids differ and the match on the class's option
        // decides. A course with no option at all suits every class of its level.
        const bool courseHasOption = course.optionId != 0 || (course.optionRef && !course.optionRef->isEmpty());
        if (courseHasOption && classRoom.optionId != 0 && course.optionId != classRoom.optionId) {
            optionOk = classRoom.option &&
                       ScheduleEntityMatch::matchesCourseOption(course, classRoom.optionId, {*classRoom.option});
        }
        if (levelOk && optionOk) out.append(course);
    }
    return out;
}

bool ScheduleProposalPlannerState::courseHasTeacher(const ClassRoomModel& classRoom, qint64 courseId) const {
    return occupancy().teacherKeyFor(classRoom.id, courseId).has_value();
}

bool ScheduleProposalPlannerState::courseHasStudyHours(const ClassRoomModel& classRoom, qint64 courseId) const {
    // Either source is enough: weekly hours above zero, even 0.5, or at least one slot required by
    // the draft's result. The second keeps a course assignable when the proposal gave no weekly
    // hours for it.
    if (m_weeklyHoursByClass.value(classRoom.id).value(courseId, 0.0) > 0) return true;
    const ClassProposalState* state = classState(classRoom.id);
    return state && state->result.requiredSlotsByCourse.value(courseId, 0) >= 1;
}

QList<CourseModel> ScheduleProposalPlannerState::assignableCoursesForClass(const ClassRoomModel& classRoom) const {
    QList<CourseModel> out;
    for (const auto& course : coursesMatchingClass(classRoom))
        if (courseHasTeacher(classRoom, course.id) && courseHasStudyHours(classRoom, course.id)) out.append(course);
    return out;
}

std::optional<CourseModel> ScheduleProposalPlannerState::courseById(const ClassRoomModel& classRoom,
                                                                    qint64 courseId) const {
    // 0 stands for no course, and must not match a course that has no local id.
    if (courseId == 0) return std::nullopt;
    const auto findIn = [courseId](const QList<CourseModel>& list) -> std::optional<CourseModel> {
        for (const auto& c : list)
            if (c.id == courseId) return c;
        return std::nullopt;
    };
    // The assignable courses are filtered from this list rather than asked from
    // assignableCoursesForClass, which would match all the courses a second time.
    const QList<CourseModel> matching = coursesMatchingClass(classRoom);
    QList<CourseModel> assignable;
    for (const auto& course : matching)
        if (courseHasTeacher(classRoom, course.id) && courseHasStudyHours(classRoom, course.id))
            assignable.append(course);
    // The search widens step by step, so that if several courses share an id, the one this class
    // can really be given wins over one of another level.
    if (auto c = findIn(assignable)) return c;
    if (auto c = findIn(matching)) return c;
    if (auto c = findIn(m_config.courses)) return c;
    // Courses known only by a UUID carry the local id derived from it.
    for (const auto& c : m_config.courses) {
        // Each text the local id may have been derived from is tried, so a placement carrying the
        // id derived from a uuid still finds a course whose own id is different.
        const QString idText = QString::number(c.id);
        const QString candidates[] = {c.uuid.value_or(idText), c.uuid.value_or(QString()),
                                      c.apiUuid().value_or(c.uuid.value_or(idText))};
        for (const auto& text : candidates)
            if (!text.isEmpty() && JsonParse::derivedId(text) == courseId) return c;
    }
    return std::nullopt;
}

// --- proposals and payloads -----------------------------------------------------------------

void ScheduleProposalPlannerState::applyProposal(const ScheduleProposalView& view) {
    // Classes, occupancy, weekly hours, anomalies and alternatives are always replaced, even by
    // empty values. The filter classes, days and hours are replaced only when the view brings
    // some, so a partial view keeps the previous ones.
    m_displayedClassRooms = view.classRooms;
    if (!view.filterClassRooms.isEmpty()) m_filterClassRooms = view.filterClassRooms;
    m_proposalOccupancy = view.teacherOccupancy;
    m_weeklyHoursByClass = view.weeklyHoursByClass;
    if (!view.studyDays.isEmpty()) {
        m_studyDays = view.studyDays;
        std::stable_sort(m_studyDays.begin(), m_studyDays.end(), StudyDayModel::compareByOrder);
    }
    if (!view.studyHours.isEmpty()) m_studyHours = ScheduleProposalEngine::sortedHours(view.studyHours);

    QHash<qint64, ClassProposalState> states;
    QList<qint64> order;
    for (const auto& classRoom : m_displayedClassRooms) {
        // A class listed twice keeps its first position and a single draft; otherwise m_classOrder
        // would hold the id twice and its payload would be sent twice.
        if (states.contains(classRoom.id)) continue;
        ClassProposalState draft;
        draft.classRoom = classRoom;
        // The first entry for the class is used. A class without an entry still gets an empty
        // draft, which is what lets the other methods look up every id of m_classOrder.
        for (const auto& entry : view.classes) {
            if (entry.classRoomId != classRoom.id) continue;
            draft.placements = entry.placements;
            draft.result = entry.result;
            break;
        }
        states.insert(classRoom.id, draft);
        order.append(classRoom.id);
    }
    // The states and their order must be replaced together: each id in the order needs its state.
    m_statesByClassId = std::move(states);
    m_classOrder = std::move(order);
    markDraftsEdited();

    m_anomalies = view.anomalies;
    mergeTroncGroups(view.troncGroups);
    m_proposedAvailabilities = view.proposedAvailabilities;
    m_resolution = view.resolution;
    m_alternatives = view.alternatives;
    // The index belongs to the previous list of alternatives and would point at an unrelated one.
    m_alternativeIndex = 0;
    // Must stay after the drafts, days and hours are in place, as it turns them into payloads. It
    // overwrites the remembered draft of each displayed class and leaves those of other classes
    // alone.
    rememberDrafts();
}

QList<ScheduleProposalClassPayload> ScheduleProposalPlannerState::currentClassesPayload() const {
    const QList<StudyDayModel> days = sortedDays();
    const QList<StudyHourModel> hours = sortedHours();
    QList<ScheduleProposalClassPayload> out;
    for (qint64 id : m_classOrder) {
        const ClassProposalState& state = m_statesByClassId[id];
        ScheduleProposalClassPayload payload;
        payload.classRoomId = state.classRoom.apiRouteId();
        for (const auto& p : state.placements) {
            const auto course = courseById(state.classRoom, p.courseId);
            // A placement goes out only with all three ids known; one that lacks any is left out
            // without a message. placementsWithoutApiIds lists those whose day or hour is the
            // reason.
            if (!course) continue;
            const auto courseId = courseApiId(*course);
            const auto dayId = ScheduleEntityMatch::apiRouteIdForStudyDay(p.studyDayId, days);
            const auto hourId = ScheduleEntityMatch::apiRouteIdForStudyHour(p.studyHourId, hours);
            if (!courseId || courseId->isEmpty() || !dayId || !hourId) continue;
            payload.placements.append({*courseId, *dayId, *hourId});
        }
        // A class with no placement left is still added, with an empty list, so the payload names
        // every displayed class.
        out.append(payload);
    }
    return out;
}

QHash<qint64, QList<ScheduleProposalPlacement>> ScheduleProposalPlannerState::placementsWithoutApiIds(
    QStringList* names) const {
    const QList<StudyDayModel> days = sortedDays();
    const QList<StudyHourModel> hours = sortedHours();
    QHash<qint64, QList<ScheduleProposalPlacement>> unsent;
    for (qint64 id : m_classOrder) {
        const ClassProposalState& state = m_statesByClassId[id];
        for (const auto& p : state.placements) {
            const bool dayOk = ScheduleEntityMatch::apiRouteIdForStudyDay(p.studyDayId, days).has_value();
            const bool hourOk = ScheduleEntityMatch::apiRouteIdForStudyHour(p.studyHourId, hours).has_value();
            if (dayOk && hourOk) continue;
            unsent[id].append(p);
            // Callers that want only the placements pass null and spare the course lookup.
            if (!names) continue;
            const auto course = courseById(state.classRoom, p.courseId);
            const QString name = (course ? course->title : QStringLiteral("Cours")) + QStringLiteral(" (") +
                                 state.classRoom.displayClassLabel() + u')';
            // Two unsent lessons of one course in one class give two placements but a single name.
            if (!names->contains(name)) names->append(name);
        }
    }
    return unsent;
}

void ScheduleProposalPlannerState::rememberDrafts() {
    for (auto& payload : currentClassesPayload()) {
        // Tested before the insertion, so a class enters the order once. A later payload replaces
        // the first one and keeps its place.
        if (!m_draftsByClassApiId.contains(payload.classRoomId)) m_draftOrder.append(payload.classRoomId);
        m_draftsByClassApiId.insert(payload.classRoomId, std::move(payload));
    }
}

QList<ScheduleProposalClassPayload> ScheduleProposalPlannerState::allDraftsPayload() {
    // Takes in the edits made since the last proposal, which is why this method is not const. The
    // result also holds classes seen earlier and no longer displayed.
    rememberDrafts();
    QList<ScheduleProposalClassPayload> out;
    out.reserve(m_draftOrder.size());
    for (const auto& key : m_draftOrder) out.append(m_draftsByClassApiId.value(key));
    return out;
}

void ScheduleProposalPlannerState::mergeTroncGroups(const QList<ScheduleProposalTroncGroup>& groups) {
    QHash<QString, int> indexById;
    QList<ScheduleProposalTroncGroup> merged;
    const auto put = [&](const ScheduleProposalTroncGroup& group) {
        // A group links at least two class and course pairs; one with fewer, or without an id to
        // merge on, is dropped.
        if (group.id.isEmpty() || group.items.size() < 2) return;
        const QString key = group.id.toLower();
        const auto it = indexById.constFind(key);
        if (it == indexById.constEnd()) {
            indexById.insert(key, merged.size());
            merged.append(group);
            return;
        }
        // The first group seen keeps its items and colour; a later one with the same id, ignoring
        // case, only fills an empty teacher or label. If "AB" has no label and "ab" has one, the
        // result is "AB" with that label.
        ScheduleProposalTroncGroup& present = merged[*it];
        if (present.teacherId.isEmpty()) present.teacherId = group.teacherId;
        if (present.label.isEmpty()) present.label = group.label;
    };
    // The configured groups go first so that their items win over those of a proposal.
    for (const auto& g : m_configuredTroncGroups) put(g);
    for (const auto& g : groups) put(g);
    m_troncGroups = std::move(merged);
}

// --- loads ----------------------------------------------------------------------------------

QCoro::Task<> ScheduleProposalPlannerState::loadConfiguredTronc() {
    QPointer self(this);
    // Numbers the request: if a second load starts before the first answers, the first finds 2 in
    // the counter instead of its own 1 and gives up, so an old scope cannot overwrite a newer one.
    const int request = ++m_troncLoadCounter;
    const SchedulesRemoteDataSource remote{ApiClient()};
    // Copied into the coroutine because updateConfig may replace m_config during the wait.
    const QString degreeSchoolId = m_config.degreeSchoolId;
    const std::optional<QString> levelId = m_config.levelApiId;
    const std::optional<QString> optionId = m_config.optionApiId;
    // Left empty on purpose of scope: the groups are loaded for the whole level and option,
    // whatever the class filter says.
    const std::optional<QString> anyClass;
    try {
        const TroncCommunOverview overview =
            co_await remote.getTroncCommun(degreeSchoolId, levelId, optionId, anyClass);
        // The pointer is tested first, since reading the counter of a destroyed holder would be
        // invalid.
        if (!self || request != m_troncLoadCounter) co_return;
        QList<ScheduleProposalTroncGroup> configured;
        for (const auto& saved : overview.groups) {
            auto group = ScheduleProposalTroncGroup::fromSaved(saved);
            if (group.items.size() >= 2) configured.append(group);
        }
        m_configuredTroncGroups = configured;
        // The groups on display are merged again behind the saved ones, so those that came from a
        // proposal remain and those with a shared id take the saved items.
        const QList<ScheduleProposalTroncGroup> current = m_troncGroups;
        mergeTroncGroups(current);
        rebuild();
    } catch (...) {
        // The previous groups stay.
    }
}

QCoro::Task<> ScheduleProposalPlannerState::loadPriorityCount() {
    const int count = static_cast<int>(TeacherPriorityLocalStore::load(m_config.degreeSchoolId).size());
    // Reads the local store without waiting, and refreshes the screen only if the count moved.
    if (count != m_priorityCount) {
        m_priorityCount = count;
        rebuild();
    }
    co_return;
}

QCoro::Task<> ScheduleProposalPlannerState::reloadUnassigned() {
    QPointer self(this);
    // Has its own counter, so a load of groups does not cancel a load of courses. The numbering
    // and the copies serve the same purpose as in loadConfiguredTronc.
    const int request = ++m_unassignedLoadCounter;
    const SchedulesRemoteDataSource remote{ApiClient()};
    const QString degreeSchoolId = m_config.degreeSchoolId;
    const std::optional<QString> levelId = m_config.levelApiId;
    const std::optional<QString> optionId = m_config.optionApiId;
    // Unlike the group load, this one follows the class filter, as it stood when the request
    // began.
    const std::optional<QString> classId = filterClassApiId();
    try {
        const UnassignedCoursesBundle bundle =
            co_await remote.getUnassignedCourses(degreeSchoolId, levelId, optionId, classId);
        if (!self || request != m_unassignedLoadCounter) co_return;
        m_unassignedCourses = bundle.courses;
        rebuild();
    } catch (...) {
        // The previous list stays.
    }
}

// --- common-core groups ---------------------------------------------------------------------

QSet<QString> ScheduleProposalPlannerState::entityKeys(const QString& mainKey, qint64 localId, const QString& routeId,
                                                       const std::optional<QString>& uuid) {
    QSet<QString> keys;
    // Each id is stored as written and in lower case, so idHits can compare without regard to
    // case. A route id " Ab-1 " with local id 7 and no other text gives "Ab-1", "ab-1" and "7".
    for (const QString& raw : {mainKey, routeId, uuid.value_or(QString())}) {
        const QString text = raw.trimmed();
        if (text.isEmpty()) continue;
        keys.insert(text);
        keys.insert(text.toLower());
    }
    // 0 means no local id; as a key it would make unrelated entities match on "0".
    if (localId != 0) keys.insert(QString::number(localId));
    return keys;
}

bool ScheduleProposalPlannerState::idHits(const QSet<QString>& keys, const QString& rawId) {
    const QString id = rawId.trimmed();
    if (id.isEmpty()) return false;
    // The last test turns the id into its derived local number, so a uuid matches an entity known
    // here only by that number.
    return keys.contains(id) || keys.contains(id.toLower()) || keys.contains(QString::number(JsonParse::derivedId(id)));
}

std::optional<QString> ScheduleProposalPlannerState::troncGroupId(const ClassRoomModel& classRoom,
                                                                  const CourseModel& course) const {
    if (m_troncGroups.isEmpty()) return std::nullopt;
    const QSet<QString> classKeys =
        entityKeys(classRoom.apiRouteId(), classRoom.id, classRoom.routeId(), classRoom.uuid);
    const QString courseIdText = QString::number(course.id);
    const QString courseMain = course.apiUuid().value_or(course.uuid.value_or(courseIdText));
    const QSet<QString> courseKeys = entityKeys(courseMain, course.id, course.uuid.value_or(courseIdText), course.uuid);
    for (const auto& group : m_troncGroups) {
        for (const auto& item : group.items) {
            // Class and course must match within the same item: a group pairing class A with
            // course X and class B with course Y does not cover class A with Y. The first group
            // that matches gives its id.
            if (idHits(classKeys, item.classRoomId) && idHits(courseKeys, item.courseId)) return group.id;
        }
    }
    return std::nullopt;
}

std::optional<QColor> ScheduleProposalPlannerState::troncColorFor(const ClassRoomModel& classRoom,
                                                                  const CourseModel& course) const {
    // With a teacher filter, a course that cannot be edited under it gets no group colour, even if
    // it belongs to a group.
    if (m_filterTeacherId && !editableCourseIdsFor(classRoom).contains(course.id)) return std::nullopt;
    const auto groupId = troncGroupId(classRoom, course);
    if (!groupId) return std::nullopt;
    for (const auto& group : m_troncGroups)
        if (group.id.compare(*groupId, Qt::CaseInsensitive) == 0) return TroncCommunColors::at(group.colorIndex);
    return TroncCommunColors::at(0);
}
