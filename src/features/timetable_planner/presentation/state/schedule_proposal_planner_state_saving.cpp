// Saving the planner's drafts as the section's slots: the whole timetable of each changed class
// at once, or slot by slot on a server without that route.
#include "features/timetable_planner/presentation/state/schedule_proposal_planner_state.h"

#include "features/timetable_planner/domain/schedule_proposal_engine.h"

#include "features/timetable/data/datasources/schedule_slot_batch.h"
#include "features/timetable/data/datasources/schedules_remote_datasource.h"
#include "features/timetable/domain/schedule_entity_match.h"

#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/network/user_facing_error.h"

#include <QPointer>

namespace {

// A set, so neither the order of the lessons nor a repeated lesson makes two grids differ.
QSet<QString> keysOf(const QList<ScheduleProposalPlacement>& placements) {
    QSet<QString> keys;
    for (const auto& p : placements) keys.insert(ScheduleProposalPlannerState::placementKey(p));
    return keys;
}

}  // namespace

// The cell's key followed by the course: course 12 adds "_12". Drafts and saved slots are compared
// through this key, so both sides must be built here.
QString ScheduleProposalPlannerState::placementKey(const ScheduleProposalPlacement& placement) {
    return ScheduleProposalEngine::slotKey(placement.studyDayId, placement.studyHourId) + u'_' +
           QString::number(placement.courseId);
}

// When no course matches the class, all configured courses serve as candidates, so saved slots can
// still be resolved to a local course.
QList<CourseModel> ScheduleProposalPlannerState::candidateCourses(const ClassRoomModel& classRoom) const {
    QList<CourseModel> candidates = coursesMatchingClass(classRoom);
    return candidates.isEmpty() ? m_config.courses : candidates;
}

// The class is matched against a list holding only itself, the same way applySyncedSchedules picks
// the slots it removes. Both must select the same slots.
QList<ScheduleModel> ScheduleProposalPlannerState::savedSlotsOf(const ClassRoomModel& classRoom) const {
    QList<ScheduleModel> slotList;
    const QList<ClassRoomModel> only{classRoom};
    for (const auto& slot : m_existingSchedules)
        if (ScheduleEntityMatch::matchesClassRoom(slot, classRoom.id, only)) slotList.append(slot);
    return slotList;
}

// Translates a saved slot into local ids so it can be compared with a draft. Returns nothing if
// its day or hour cannot be resolved; an unresolved course falls back to the id stored in the
// slot.
std::optional<QString> ScheduleProposalPlannerState::savedSlotKey(const ScheduleModel& slot,
                                                                  const QList<CourseModel>& candidates,
                                                                  const QList<StudyDayModel>& days,
                                                                  const QList<StudyHourModel>& hours) const {
    const auto day = ScheduleEntityMatch::localStudyDayId(slot, days);
    const auto hour = ScheduleEntityMatch::localStudyHourId(slot, hours);
    if (!day || !hour) return std::nullopt;
    const qint64 course = ScheduleProposalEngine::localCourseIdForSchedule(slot, candidates).value_or(slot.courseId);
    return placementKey({course, *day, *hour});
}

// The saved slots' own (day, hour, course) keys, never packed: a lesson moved into a free first
// hour must read as a change.
QSet<QString> ScheduleProposalPlannerState::placementKeysForExisting(const QList<ScheduleModel>& slotList,
                                                                     const ClassRoomModel& classRoom) const {
    const QList<CourseModel> candidates = candidateCourses(classRoom);
    const QList<StudyDayModel> days = sortedDays();
    const QList<StudyHourModel> hours = sortedHours();
    QSet<QString> keys;
    for (const auto& slot : slotList) {
        // A slot on a day or hour that no longer exists can never equal a draft's lesson.
        keys.insert(savedSlotKey(slot, candidates, days, hours).value_or(QStringLiteral("?") + slot.apiRouteId()));
    }
    return keys;
}

// Compares sets of keys, so reordering a draft is not a change, while moving a lesson or replacing
// its course is one.
bool ScheduleProposalPlannerState::classScheduleChanged(const ClassProposalState& draft) const {
    return keysOf(draft.placements) != placementKeysForExisting(savedSlotsOf(draft.classRoom), draft.classRoom);
}

// Gives exactly one payload per placement in draft order; persistClassScheduleLegacy pairs the two
// lists by index. A lesson that cannot be translated throws instead of being skipped, because a
// shorter list would save a timetable lacking that lesson.
QList<ScheduleSlotSyncPayload> ScheduleProposalPlannerState::buildSyncSlots(const ClassProposalState& draft) const {
    const QList<StudyDayModel> days = sortedDays();
    const QList<StudyHourModel> hours = sortedHours();
    QList<ScheduleSlotSyncPayload> slotList;
    for (const auto& p : draft.placements) {
        const auto course = courseById(draft.classRoom, p.courseId);
        if (!course)
            throw ApiException(QStringLiteral("Cours introuvable dans la proposition (id ") +
                               QString::number(p.courseId) + QStringLiteral("). Rechargez puis régénérez l'horaire."));
        const auto courseId = courseApiId(*course);
        if (!courseId || courseId->isEmpty())
            throw ApiException(
                QStringLiteral("Le cours « ") + course->title +
                QStringLiteral(" » n'a pas d'identifiant API valide. Rechargez la page puis réessayez."));
        const auto dayId = ScheduleEntityMatch::apiRouteIdForStudyDay(p.studyDayId, days);
        const auto hourId = ScheduleEntityMatch::apiRouteIdForStudyHour(p.studyHourId, hours);
        if (!dayId || !hourId)
            throw ApiException(QStringLiteral("Jour ou heure d'étude introuvable pour l'enregistrement."));
        slotList.append({*dayId, *hourId, *courseId});
    }
    return slotList;
}

// Brings the local copy of the saved slots in line with the server's answer. Only classes that
// were sent lose their old slots; the others keep theirs.
void ScheduleProposalPlannerState::applySyncedSchedules(const QHash<qint64, QList<ScheduleProposalPlacement>>& sent,
                                                        const QList<ScheduleModel>& returned) {
    for (auto it = sent.cbegin(); it != sent.cend(); ++it) {
        ClassProposalState* state = mutableState(it.key());
        if (!state) continue;
        const QList<ClassRoomModel> only{state->classRoom};
        m_existingSchedules.removeIf([&](const ScheduleModel& slot) {
            return ScheduleEntityMatch::matchesClassRoom(slot, state->classRoom.id, only);
        });
        // An edit made while the request ran has not been sent.
        if (state->placements == it.value()) state->saved = true;
    }
    // Must follow the removals above: appended earlier, the returned slots would match their class
    // and be removed with the old ones.
    m_existingSchedules.append(returned);
}

// The parameters are taken by value because they are used after suspensions, when a reference to a
// caller's object might dangle. Failures other than a missing bulk route reach the caller as
// exceptions.
QCoro::Task<> ScheduleProposalPlannerState::syncClasses(SchedulesRemoteDataSource dataSource, QList<qint64> classIds) {
    QPointer self(this);
    QList<ScheduleClassRoomSyncPayload> requests;
    QHash<qint64, QList<ScheduleProposalPlacement>> sent;
    QList<qint64> sentOrder;
    for (qint64 id : classIds) {
        ClassProposalState* state = mutableState(id);
        if (!state) continue;
        // Nothing is sent for a class whose draft equals its saved slots; it only gets its saved
        // mark back.
        if (!classScheduleChanged(*state)) {
            state->saved = true;
            continue;
        }
        // All payloads are built before the first request, so one lesson that cannot be translated
        // stops the save before anything reaches the server.
        requests.append({state->classRoom.apiRouteId(), buildSyncSlots(*state)});
        // The snapshot of what is being sent lets applySyncedSchedules recognise an edit made
        // meanwhile.
        sent.insert(id, state->placements);
        sentOrder.append(id);
    }
    if (requests.isEmpty()) co_return;
    // The fallback has to await, and co_await is not allowed inside a catch handler, so the
    // handler only sets this flag.
    bool legacy = false;
    try {
        const QList<ScheduleModel> returned = co_await dataSource.syncSchedulesBulk(requests);
        if (!self) co_return;
        applySyncedSchedules(sent, returned);
    } catch (const ScheduleBulkSyncNotAvailableException&) {
        legacy = true;
    }
    if (!legacy || !self) co_return;
    // Classes are saved one after another. An exception from one ends the loop: earlier classes
    // stay saved and later ones are not attempted.
    for (qint64 id : sentOrder) {
        co_await persistClassScheduleLegacy(dataSource, id);
        if (!self) co_return;
    }
}

// Copies the finished requests of a batch into the local list of saved slots. It can run again on
// the same batch after a retry, so the applied ids are remembered: if 2 of 3 creations succeed
// first, the next pass appends only the third.
void ScheduleProposalPlannerState::absorbLegacyRun(LegacyRun& run) {
    for (const auto& deletion : run.batch->deletions()) {
        if (!deletion.done || run.appliedDeletions.contains(deletion.slotId)) continue;
        m_existingSchedules.removeIf([&](const ScheduleModel& slot) { return slot.apiRouteId() == deletion.slotId; });
        run.appliedDeletions.insert(deletion.slotId);
    }
    for (const auto& creation : run.batch->creations()) {
        if (!creation.created || run.appliedCreations.contains(creation.uuid)) continue;
        m_existingSchedules.append(*creation.created);
        run.appliedCreations.insert(creation.uuid);
    }
}

// Saves one class by deleting and creating single slots. The batch is kept in m_legacyRuns under
// the class's route id, so a failed save can be taken up again with the same draft.
QCoro::Task<> ScheduleProposalPlannerState::persistClassScheduleLegacy(SchedulesRemoteDataSource dataSource,
                                                                       qint64 classId) {
    QPointer self(this);
    ClassProposalState* state = mutableState(classId);
    if (!state) co_return;
    const QString classKey = state->classRoom.apiRouteId();
    const QList<ScheduleProposalPlacement> draft = state->placements;

    auto runIt = m_legacyRuns.find(classKey);
    // A batch made for another draft no longer fits. It is dropped and the difference is computed
    // again from the saved slots, which already include what absorbLegacyRun recorded.
    if (runIt != m_legacyRuns.end() && runIt->draft != draft) {
        m_legacyRuns.remove(classKey);
        runIt = m_legacyRuns.end();
    }
    if (runIt == m_legacyRuns.end()) {
        const QList<ScheduleModel> saved = savedSlotsOf(state->classRoom);
        const QSet<QString> draftKeys = keysOf(draft);
        const QSet<QString> savedKeys = placementKeysForExisting(saved, state->classRoom);
        if (draftKeys == savedKeys) {
            state->saved = true;
            co_return;
        }
        const QList<CourseModel> candidates = candidateCourses(state->classRoom);
        const QList<StudyDayModel> days = sortedDays();
        const QList<StudyHourModel> hours = sortedHours();
        LegacyRun run;
        run.batch = std::make_shared<ScheduleSlotBatch>();
        run.draft = draft;
        // Only the difference is sent: with A and B saved and B and C in the draft, A is deleted,
        // C is created and B is left alone. A saved slot whose day or hour cannot be resolved is
        // deleted too.
        for (const auto& slot : saved) {
            const auto key = savedSlotKey(slot, candidates, days, hours);
            if (!key || !draftKeys.contains(*key)) run.batch->addDelete(slot.apiRouteId());
        }
        // Keeps a lesson listed twice in the draft from being created twice.
        QSet<QString> created;
        // May throw; that happens before the run is stored, so no half-built run is left for the
        // next attempt.
        const QList<ScheduleSlotSyncPayload> payloads = buildSyncSlots(*state);
        for (int i = 0; i < draft.size(); ++i) {
            const QString key = placementKey(draft[i]);
            if (savedKeys.contains(key) || created.contains(key)) continue;
            created.insert(key);
            run.batch->addCreate(classKey, payloads[i].courseId, payloads[i].studyDayId, payloads[i].studyHourId);
        }
        runIt = m_legacyRuns.insert(classKey, run);
    }

    // This copy keeps the batch alive during the request even if its run is removed from
    // m_legacyRuns. The iterator may be stale after the wait, so the run is looked up again below
    // and recognised by its batch.
    const std::shared_ptr<ScheduleSlotBatch> batch = runIt->batch;
    // The exception is held back so that the successful requests are recorded before it is thrown
    // on.
    std::exception_ptr failure;
    try {
        co_await batch->run(dataSource);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    // What succeeded stays recorded, also when another request of the batch failed.
    runIt = m_legacyRuns.find(classKey);
    if (runIt != m_legacyRuns.end() && runIt->batch == batch) {
        absorbLegacyRun(*runIt);
        // After a failure the run stays in place, and the next save of the unchanged draft
        // continues this batch.
        if (!failure) m_legacyRuns.remove(classKey);
    }
    if (failure) std::rethrow_exception(failure);
    // The state is fetched anew after the wait, and an edit made during the request leaves the
    // class unsaved.
    if (ClassProposalState* now = mutableState(classId); now && now->placements == draft) now->saved = true;
}

// Without a prompt object the answer is no, so a grid with conflicts is not saved unasked. It is
// also no if the planner was destroyed while the dialog was open.
QCoro::Task<bool> ScheduleProposalPlannerState::confirmSaveDespiteConflicts(QString warning) {
    if (!m_prompts) co_return false;
    QPointer self(this);
    const QString title = QStringLiteral("Enregistrer malgré les conflits ?");
    const QString text = warning + QStringLiteral("\n\nLa grille sera tout de même enregistrée dans Horaires.");
    const QString accept = QStringLiteral("Enregistrer");
    const bool yes = co_await m_prompts->confirm(title, text, accept);
    co_return self&& yes;
}

// Saves every class in planner order and, through closeAfter, reports one overall result.
// saveClass reports the class itself instead.
QCoro::Task<> ScheduleProposalPlannerState::validateAndSave() {
    const QList<qint64> ids = m_classOrder;
    co_await saveClasses(ids, true);
}

QCoro::Task<> ScheduleProposalPlannerState::saveClass(qint64 classId) {
    const QList<qint64> ids{classId};
    co_await saveClasses(ids, false);
}

// The common path of both save commands: ask about conflicts, raise a saving mark, synchronise,
// lower the marks, then report. A refusal leaves everything unchanged; a failure sets
// m_errorMessage and skips the callback.
QCoro::Task<> ScheduleProposalPlannerState::saveClasses(QList<qint64> classIds, bool closeAfter) {
    if (isBusy() || classIds.isEmpty()) co_return;
    QPointer self(this);
    const std::optional<QString> warning = conflictWarningMessage();
    if (warning) {
        const bool yes = co_await confirmSaveDespiteConflicts(*warning);
        // Another operation may have started while the dialog was open, so the entry test is
        // repeated.
        if (!self || !yes || isBusy()) co_return;
    }
    m_errorMessage.reset();
    // Decided by the number of ids, not by the command: validateAndSave with a single class also
    // takes this branch and shows the message for one class.
    const bool oneClass = classIds.size() == 1;
    if (oneClass)
        m_savingClassIds.insert(classIds.first());
    else
        m_savingAll = true;
    rebuild();

    const SchedulesRemoteDataSource remote{ApiClient()};
    // The class models are copied before the request, so the callbacks below need no state of the
    // planner.
    QList<ClassRoomModel> savedClasses;
    for (qint64 id : classIds)
        if (const ClassProposalState* state = classState(id)) savedClasses.append(state->classRoom);
    bool ok = false;
    try {
        co_await syncClasses(remote, classIds);
        if (!self) co_return;
        ok = true;
    } catch (...) {
        if (!self) co_return;
        m_errorMessage = UserFacingError::message(std::current_exception());
    }
    m_savingAll = false;
    m_savingClassIds.clear();
    rebuild();
    if (!ok) co_return;

    showMessage(warning    ? QStringLiteral("Grille enregistrée malgré les conflits.")
                : oneClass ? QStringLiteral("Horaire de la classe enregistré.")
                           : QStringLiteral("Horaires enregistrés."),
                PlannerMessageKind::success);
    // The page may close the planner from its callback: nothing of `this` is used afterwards.
    const auto onSaved = m_config.onSaved;
    if (!onSaved) co_return;
    // With closeAfter there is one call without a class, otherwise one call per class that had a
    // state.
    if (closeAfter) {
        onSaved(std::nullopt);
        co_return;
    }
    for (const auto& classRoom : savedClasses) {
        onSaved(classRoom);
        // A callback may destroy the planner; the loop then stops instead of reporting further
        // classes.
        if (!self) co_return;
    }
}
