// The user's edits of the drafts (drops, cleared cells, erasing, reshuffles, cached alternative
// grids), the cell marks the grids draw, the anomaly reasons, the resolve actions and the
// proposed weekly availabilities.
#include "features/timetable_planner/presentation/state/schedule_proposal_planner_state.h"

#include "features/timetable_planner/domain/schedule_proposal_engine.h"

#include "features/timetable/data/datasources/schedules_remote_datasource.h"
#include "features/timetable/presentation/state/timetable_generation_controller.h"

#include "core/network/api_client.h"
#include "core/network/user_facing_error.h"
#include "core/utils/static_text.h"

#include <QPointer>

#include <algorithm>

namespace {

// Shown by onDrop when a drop arrives during a save; clearSlot refuses in the same situation
// without a message.
constexpr StaticText kSavingRefusal = u"Enregistrement en cours : la grille pourra être modifiée ensuite.";

}  // namespace

// Returns true only when the draft really changed. An accepted drop replaces the class's whole
// placement list, announces the class, rebuilds the derived state and then starts the remote
// analysis, so that the analysis starts from the new grid.
bool ScheduleProposalPlannerState::onDrop(qint64 classId, qint64 payloadClassId, qint64 courseId,
                                          const ScheduleProposalPlacement& dragged, qint64 studyDayId,
                                          qint64 studyHourId) {
    ClassProposalState* state = mutableState(classId);
    if (!state) return false;
    // A lesson of another class never lands in this grid.
    if (payloadClassId != classId) return false;
    // The running save sends the grids as they were: an edit now would be marked saved unsent.
    if (isSaving()) {
        showMessage(kSavingRefusal, PlannerMessageKind::info);
        return false;
    }
    state->saved = false;
    // With a teacher filter set, only a lesson whose teacher key in this class equals the filter
    // may move. Without a filter the key is not looked up.
    if (m_filterTeacherId && occupancy().teacherKeyFor(classId, courseId) != m_filterTeacherId) {
        showMessage(kTeacherFilterRefusal, PlannerMessageKind::error);
        rebuild();
        return false;
    }
    // The engine computes a new list from the current one and gives nothing when the move is not
    // possible, so the draft stays untouched until replacePlacements runs.
    const auto moved =
        ScheduleProposalEngine::movePlacement(state->placements, courseId, dragged, studyDayId, studyHourId);
    if (!moved) {
        rebuild();
        return false;
    }
    replacePlacements(classId, *moved);
    emit classStateChanged(classId);
    rebuild();
    // The task is not awaited: the drop handler gets its answer at once and does not wait for the
    // server.
    analyzeRemote();
    return true;
}

// Empties a whole cell: lessons sharing the same day and hour go together. Returns false for an
// unknown class, a running save, a cell that is already empty, or a lesson outside the teacher
// filter.
bool ScheduleProposalPlannerState::clearSlot(qint64 classId, const QString& slotKey) {
    ClassProposalState* state = mutableState(classId);
    if (!state || isSaving()) return false;
    // One predicate serves both the search and the removal, so both agree on what lies in the
    // cell. The engine's function is called with its class name because the parameter slotKey
    // hides any unqualified use of that name.
    const auto at = [&slotKey](const ScheduleProposalPlacement& p) {
        return ScheduleProposalEngine::slotKey(p.studyDayId, p.studyHourId) == slotKey;
    };
    const auto it = std::find_if(state->placements.cbegin(), state->placements.cend(), at);
    if (it == state->placements.cend()) return false;
    state->saved = false;
    if (m_filterTeacherId && occupancy().teacherKeyFor(classId, it->courseId) != m_filterTeacherId) {
        rebuild();
        return false;
    }
    // The copy is edited and handed over whole, so the draft changes through replacePlacements, as
    // it does for a drop.
    QList<ScheduleProposalPlacement> placements = state->placements;
    placements.removeIf(at);
    replacePlacements(classId, std::move(placements));
    emit classStateChanged(classId);
    rebuild();
    analyzeRemote();
    return true;
}

// Empties the drafts first and then sends them like any other save. Through syncClasses, a class
// that still has saved slots differs from its empty draft and is sent with no slots, while a class
// with nothing saved is only marked as saved.
QCoro::Task<> ScheduleProposalPlannerState::resetAllSchedules() {
    if (isBusy() || m_statesByClassId.isEmpty() || !m_prompts) co_return;
    QPointer self(this);
    const int n = static_cast<int>(m_statesByClassId.size());
    const QString title = QStringLiteral("Effacer tout l’horaire ?");
    const QString text =
        n > 1 ? QStringLiteral("Toutes les cases des ") + QString::number(n) +
                    QStringLiteral(" classes seront vidées, y compris les horaires déjà enregistrés.")
              : QStringLiteral("Toutes les cases de cette classe seront vidées, y compris l’horaire déjà enregistré.");
    const QString accept = QStringLiteral("Tout effacer");
    const bool yes = co_await m_prompts->confirm(title, text, accept);
    // The planner may have been destroyed, or another operation started, while the dialog was
    // open. The pointer is tested first because isBusy() reads members.
    if (!self || !yes || isBusy()) co_return;

    // The same flag that saveClasses raises for several classes. Both the success and the failure
    // path reach the line that lowers it; only a destroyed planner skips it.
    m_savingAll = true;
    m_errorMessage.reset();
    for (qint64 id : m_classOrder) replacePlacements(id, {});
    rememberDrafts();
    rebuild();

    const SchedulesRemoteDataSource remote{ApiClient()};
    const QList<qint64> ids = m_classOrder;
    try {
        co_await syncClasses(remote, ids);
        if (!self) co_return;
        showMessage(QStringLiteral("Horaire effacé."), PlannerMessageKind::success);
    } catch (...) {
        // After a failure the drafts remain empty here and the reason is kept in m_errorMessage;
        // the flag is still lowered and the analysis still runs.
        if (!self) co_return;
        m_errorMessage = UserFacingError::message(std::current_exception());
    }
    m_savingAll = false;
    rebuild();
    co_await analyzeRemote();
}

// Regenerates one class by passing a list holding just its route id. The other callers pass an
// empty optional to mean every class, so the list must not be dropped here.
QCoro::Task<> ScheduleProposalPlannerState::shuffleClass(qint64 classId) {
    ClassProposalState* state = mutableState(classId);
    if (!state || isBusy()) co_return;
    if (m_controller && m_controller->isRunning()) {
        showAlreadyGenerating();
        co_return;
    }
    state->saved = false;
    const std::optional<QStringList> ids = QStringList{state->classRoom.apiRouteId()};
    co_await generateAsyncTimetable(false, ids);
}

// Asks for a scope and then either shows the next cached grid or starts a generation. Cached grids
// are tried only for the scope of all classes; a choice of single classes goes to the generator.
QCoro::Task<> ScheduleProposalPlannerState::shuffleAllClasses() {
    // Tested before isBusy(), so that a running generation is answered with its message even where
    // isBusy() would end the call silently.
    if (m_controller && m_controller->isRunning()) {
        showAlreadyGenerating();
        co_return;
    }
    if (isBusy() || !m_prompts) co_return;
    QPointer self(this);
    QList<ClassRoomModel> withoutTimetable;
    for (qint64 id : m_classOrder) {
        // The non-const operator[] inserts a blank state for an unknown id, so each id in
        // m_classOrder must have its entry in m_statesByClassId.
        const ClassProposalState& state = m_statesByClassId[id];
        if (state.placements.isEmpty()) withoutTimetable.append(state.classRoom);
    }
    // The dialog lists the classes by label; the stable sort keeps classes with equal labels in
    // planner order.
    std::stable_sort(
        withoutTimetable.begin(), withoutTimetable.end(),
        [](const ClassRoomModel& a, const ClassRoomModel& b) { return a.displayClassLabel() < b.displayClassLabel(); });
    const std::optional<PlannerProposalScope> scope = co_await m_prompts->askProposalScope(withoutTimetable);
    if (!self || !scope || isBusy()) co_return;
    if (scope->allClasses) {
        // A cached alternative needs no generation. A new one starts only when
        // hasNextCachedAlternative() finds none left.
        if (applyNextCachedAlternative()) co_return;
        for (auto& state : m_statesByClassId) state.saved = false;
        const std::optional<QStringList> allClasses;
        co_await generateAsyncTimetable(false, allClasses);
        co_return;
    }
    QStringList apiIds;
    for (qint64 id : scope->classIds) {
        ClassProposalState* state = mutableState(id);
        if (!state) continue;
        state->saved = false;
        apiIds.append(state->classRoom.apiRouteId());
    }
    // Ids without a state were skipped above. If none remains, the generator is not called with an
    // empty list.
    if (apiIds.isEmpty()) co_return;
    const std::optional<QStringList> ids = apiIds;
    co_await generateAsyncTimetable(false, ids);
}

// Steps to the entry after the current one: from index 0 it applies at(1).
// hasNextCachedAlternative() has to guarantee that this entry exists, because at() does not accept
// an index out of range.
bool ScheduleProposalPlannerState::applyNextCachedAlternative() {
    if (!hasNextCachedAlternative()) return false;
    applyAlternative(m_alternatives.at(m_alternativeIndex + 1));
    return true;
}

// The argument may refer into m_alternatives, as it does from applyNextCachedAlternative, and it
// is still read for the message after rebuild(). Nothing called in between may change that list.
void ScheduleProposalPlannerState::applyAlternative(const ScheduleProposalAlternative& alternative) {
    // Ranks count from one: rank 3 gives index 2. An alternative with a rank below 1 simply moves
    // one step on from the current index.
    m_alternativeIndex = alternative.rank >= 1 ? alternative.rank - 1 : m_alternativeIndex + 1;
    for (auto it = alternative.placementsByClass.cbegin(); it != alternative.placementsByClass.cend(); ++it) {
        ClassProposalState* state = mutableState(it.key());
        if (!state) continue;
        // An alternative brings only placements, so the required and available figures are carried
        // over from the previous result and the assigned counts are recounted, one per placement.
        ScheduleProposalResult result;
        result.requiredSlotsByCourse = state->result.requiredSlotsByCourse;
        result.totalAvailableSlots = state->result.totalAvailableSlots;
        result.totalRequiredSlots = state->result.totalRequiredSlots;
        for (const auto& p : it.value()) result.assignedSlotsByCourse[p.courseId] += 1;
        // A course short of its requirement is listed as overflow: 4 required with 3 placed is
        // listed, 4 with 4 is not. A course with no placement counts as 0.
        for (auto req = result.requiredSlotsByCourse.cbegin(); req != result.requiredSlotsByCourse.cend(); ++req)
            if (result.assignedSlotsByCourse.value(req.key(), 0) < req.value())
                result.overflowCourseIds.append(req.key());
        // The state pointer is used again after this call, so replacePlacements must not remove or
        // reinsert the class's entry.
        replacePlacements(it.key(), it.value());
        state->result = result;
    }
    rememberDrafts();
    rebuild();
    // The index is shown from one: index 2 among 5 alternatives reads "Grille 3 / 5".
    showMessage(QStringLiteral("Grille ") + QString::number(m_alternativeIndex + 1) + QStringLiteral(" / ") +
                    QString::number(m_alternatives.size()) + QStringLiteral(" — ") + alternative.tieBreak +
                    QStringLiteral(". ") + alternative.label,
                PlannerMessageKind::info);
}

QHash<QString, SlotTint> ScheduleProposalPlannerState::slotTintsForClass(
    qint64 classId, const QList<ScheduleProposalPlacement>& placements) const {
    // Several anomalies can hit one cell, and the strongest tint wins whatever their order:
    // unavailable, then troncSolo, then troncCommun. A cell with tronc_commun followed by
    // tronc_extra ends as troncSolo, and so does the reverse order.
    QHash<QString, SlotTint> tints;
    for (const auto& anomaly : m_anomalies) {
        // An anomaly without class ids concerns every class.
        if (!anomaly.classRoomIds.isEmpty() && !anomaly.classRoomIds.contains(classId)) continue;
        const QString cell = ScheduleProposalEngine::slotKey(anomaly.studyDayId, anomaly.studyHourId);
        const SlotTint current = tints.value(cell, SlotTint::none);
        if (anomaly.type == QLatin1String("unavailable") || anomaly.type == QLatin1String("teacher_conflict") ||
            anomaly.type == QLatin1String("tronc_split")) {
            tints.insert(cell, SlotTint::unavailable);
        } else if (anomaly.type == QLatin1String("tronc_extra")) {
            if (current != SlotTint::unavailable) tints.insert(cell, SlotTint::troncSolo);
        } else if (anomaly.type == QLatin1String("tronc_commun")) {
            if (current != SlotTint::unavailable && current != SlotTint::troncSolo)
                tints.insert(cell, SlotTint::troncCommun);
        }
    }
    // The rest applies only under a teacher filter: it takes the tronc marks off cells holding a
    // lesson the filter does not let the user edit. A class that is not displayed keeps its tints
    // as they are.
    if (!m_filterTeacherId) return tints;
    const auto classIt = std::find_if(m_displayedClassRooms.cbegin(), m_displayedClassRooms.cend(),
                                      [classId](const ClassRoomModel& c) { return c.id == classId; });
    if (classIt == m_displayedClassRooms.cend()) return tints;
    const QSet<qint64> editable = editableCourseIdsFor(*classIt);
    for (const auto& p : placements) {
        if (editable.contains(p.courseId)) continue;
        const QString cell = ScheduleProposalEngine::slotKey(p.studyDayId, p.studyHourId);
        const auto it = tints.find(cell);
        // The unavailable tint survives the filter. A cleared cell stays in the hash with the
        // value none, so readers must test the value and not just the presence of the key.
        if (it != tints.end() && (*it == SlotTint::troncCommun || *it == SlotTint::troncSolo)) *it = SlotTint::none;
    }
    return tints;
}

// Uses the same teacher key test as onDrop, so the courses reported as editable follow the rule a
// drop is held to. Without a filter, all assignable courses of the class are returned.
QSet<qint64> ScheduleProposalPlannerState::editableCourseIdsFor(const ClassRoomModel& classRoom) const {
    QSet<qint64> ids;
    const ScheduleTeacherOccupancy& occ = occupancy();
    for (const auto& course : assignableCoursesForClass(classRoom)) {
        if (m_filterTeacherId && occ.teacherKeyFor(classRoom.id, course.id) != m_filterTeacherId) continue;
        ids.insert(course.id);
    }
    return ids;
}

// --- anomalies and proposed availabilities --------------------------------------------------

QStringList ScheduleProposalPlannerState::reasonsForPlacement(const ClassRoomModel& classRoom,
                                                              const ScheduleProposalPlacement& placement) const {
    // Messages keep the order of m_anomalies. Blank ones are left out, and equal ones are not
    // merged.
    QStringList reasons;
    for (const auto& anomaly : m_anomalies)
        if (anomaly.matchesPlacement(classRoom.id, placement) && !anomaly.message.isEmpty())
            reasons.append(anomaly.message);
    return reasons;
}

// The only caller here that passes true as the first argument; the shuffles and the regeneration
// after new availabilities pass false.
QCoro::Task<> ScheduleProposalPlannerState::resolveProblems() {
    if (isBusy()) co_return;
    const std::optional<QStringList> allClasses;
    co_await generateAsyncTimetable(true, allClasses);
}

// Moves a single lesson to the suggested cell locally, without a generation. isResolvable() has to
// guarantee a class, a course and both suggested ids, since first() and the dereferences below do
// not check.
QCoro::Task<> ScheduleProposalPlannerState::resolveTroncSplit(ScheduleProposalAnomaly anomaly) {
    if (!anomaly.isResolvable()) co_return;
    const qint64 classId = anomaly.classRoomIds.first();
    const qint64 courseId = anomaly.courseIds.first();
    ClassProposalState* state = mutableState(classId);
    if (!state || isSaving()) co_return;
    // The draft may have changed since the anomaly was reported, so the lesson must still be in
    // the reported cell; otherwise nothing happens.
    const auto it = std::find_if(state->placements.cbegin(), state->placements.cend(), [&](const auto& p) {
        return p.courseId == courseId && p.studyDayId == anomaly.studyDayId && p.studyHourId == anomaly.studyHourId;
    });
    if (it == state->placements.cend()) co_return;
    const auto moved = ScheduleProposalEngine::movePlacement(
        state->placements, courseId, *it, *anomaly.suggestedStudyDayId, *anomaly.suggestedStudyHourId);
    if (!moved) co_return;
    replacePlacements(classId, *moved);
    emit classStateChanged(classId);
    rebuild();
    co_await analyzeRemote();
}

// Names at most four proposals and counts the others: six proposals give four labels and "(+2)". A
// missing day or hour label is replaced by the plain word.
QString ScheduleProposalPlannerState::proposedAvailabilityBannerText() const {
    QStringList labels;
    for (int i = 0; i < m_proposedAvailabilities.size() && i < 4; ++i) {
        const auto& p = m_proposedAvailabilities[i];
        labels.append(p.teacherName + QStringLiteral(" · ") +
                      (p.studyDayLabel.isEmpty() ? QStringLiteral("jour") : p.studyDayLabel) + u' ' +
                      (p.studyHourLabel.isEmpty() ? QStringLiteral("heure") : p.studyHourLabel));
    }
    QString text = QStringLiteral("Hebdo proposés (les existants restent) : ") + labels.join(QStringLiteral(" · "));
    if (m_proposedAvailabilities.size() > 4)
        text += QStringLiteral(" (+") + QString::number(m_proposedAvailabilities.size() - 4) + u')';
    return text;
}

QCoro::Task<> ScheduleProposalPlannerState::applyProposedHebdos() {
    if (m_proposedAvailabilities.isEmpty() || isBusy()) co_return;
    QPointer self(this);
    // A counter, not a flag, so that overlapping remote operations can each hold it. It is lowered
    // on success and on failure, before the regeneration prompt, and so covers only the request.
    ++m_remoteBusy;
    rebuild();
    const SchedulesRemoteDataSource remote{ApiClient()};
    const QString degreeSchoolId = m_config.degreeSchoolId;
    // Copies, because the members may change while the request is pending.
    const QList<ScheduleProposedAvailability> proposals = m_proposedAvailabilities;
    bool regenerate = false;
    try {
        const QStringList skipped = co_await remote.applyProposedAvailabilities(degreeSchoolId, proposals);
        if (!self) co_return;
        QString text = QStringLiteral("Hebdos ajoutés. Les disponibilités déjà déclarées sont inchangées.");
        if (!skipped.isEmpty())
            text += QStringLiteral(" ") + QString::number(skipped.size()) +
                    QStringLiteral(" enseignant(s) sans disponibilités configurées n’ont pas été modifiés.");
        showMessage(text, PlannerMessageKind::success);
        regenerate = true;
    } catch (...) {
        if (!self) co_return;
        showMessage(UserFacingError::message(std::current_exception()), PlannerMessageKind::error);
    }
    --m_remoteBusy;
    rebuild();
    // Regeneration is offered only when the availabilities were accepted. Skipped teachers do not
    // count as a failure.
    if (!regenerate) co_return;
    const bool go = co_await confirmRegeneration();
    if (!self || !go) co_return;
    const std::optional<QStringList> allClasses;
    co_await generateAsyncTimetable(false, allClasses);
}
