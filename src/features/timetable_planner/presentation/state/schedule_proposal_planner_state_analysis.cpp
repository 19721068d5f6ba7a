// The planner's talks with the server besides saving: the remote analysis of the drafts, the
// generation jobs followed through the app-wide controller, and the mapping of a solution onto
// the drafts.
#include "features/timetable_planner/presentation/state/schedule_proposal_planner_state.h"

#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/teacher_loads/data/datasources/teacher_priority_local_store.h"
#include "features/timetable/data/datasources/schedules_remote_datasource.h"
#include "features/timetable/presentation/state/timetable_generation_controller.h"

#include "core/network/api_client.h"
#include "core/network/user_facing_error.h"
#include "core/utils/log.h"

#include <QPointer>

namespace {

QString scoreText(const TimetableSolutionView& solution) { return QString::number(solution.score); }

QString appliedSolutionMessage(const TimetableSolutionView& solution) {
    return solution.valid ? QStringLiteral("Grille sans conflit appliquée (score ") + scoreText(solution) +
                                QStringLiteral("). Vérifiez puis validez.")
                          : QStringLiteral("Grille appliquée avec des conflits (score ") + scoreText(solution) +
                                QStringLiteral("). Vous pouvez Enregistrer quand même.");
}

}  // namespace

// Refuses on any isBusy() state, a wider check than analyzeRemote makes. That one only refuses
// while saving, since generateAsyncTimetable awaits it while still holding its own count on
// m_remoteBusy.
QCoro::Task<> ScheduleProposalPlannerState::applyRemoteFilters() {
    if (isBusy()) co_return;
    co_await analyzeRemote();
}

// Sends the current drafts for analysis and merges the answer. Calls may overlap, and only the
// newest may write its result: if request 4 is still waiting when request 5 starts, answer 4 finds
// the counter at 5 and is dropped, error included.
QCoro::Task<> ScheduleProposalPlannerState::analyzeRemote() {
    if (isSaving()) co_return;
    // The planner can be destroyed during any co_await. The QPointer then reads null, and the
    // coroutine must return before touching a member.
    QPointer self(this);
    const int request = ++m_analysisCounter;
    // Revision of the drafts about to be sent. Comparing it again after the await tells whether
    // the user edited the grid in the meantime.
    const quint64 revision = m_draftRevision;
    // A count, not a flag, because analyses overlap and also run inside a generation. Each path on
    // which the planner survives must lower it exactly once.
    ++m_remoteBusy;
    QStringList missing;
    // Lessons whose day or hour has no server id, grouped by local class id. They are kept aside
    // to be put back after the answer, while missing collects the labels shown to the user.
    const QHash<qint64, QList<ScheduleProposalPlacement>> unsent = placementsWithoutApiIds(&missing);
    // Also clears the error left by an earlier action when every lesson can be sent.
    m_errorMessage = missing.isEmpty() ? std::nullopt
                                       : std::optional<QString>(QStringLiteral("Non envoyés à l’analyse (jour ou heure "
                                                                               "sans identifiant) : ") +
                                                                missing.join(QStringLiteral(", ")));
    rebuild();

    const SchedulesRemoteDataSource remote{ApiClient()};
    // The arguments are copied into named locals, which live in the coroutine frame. The request
    // therefore keeps valid data while suspended, even if the configuration changes or the planner
    // goes away.
    const std::optional<QString> classId = filterClassApiId();
    const QList<ClassRoomModel> classRooms = m_config.classRooms;
    const QList<ScheduleProposalClassPayload> drafts = allDraftsPayload();
    const QList<CourseModel> courses = m_config.courses;
    const QString degreeSchoolId = m_config.degreeSchoolId;
    const QString levelId = m_config.levelApiId.value_or(QString());
    const QString optionId = m_config.optionApiId.value_or(QString());
    const QList<StudyDayModel> days = sortedDays();
    const QList<StudyHourModel> hours = sortedHours();
    bool analyseAgain = false;
    try {
        const ScheduleProposalView view = co_await remote.analyzeScheduleProposal(
            classId, classRooms, drafts, courses, degreeSchoolId, levelId, optionId, days, hours);
        if (!self) co_return;
        if (request == m_analysisCounter) {
            if (revision == m_draftRevision) {
                applyProposal(view);
                // The server never saw these lessons: its answer must not wipe them from the grid.
                for (auto it = unsent.cbegin(); it != unsent.cend(); ++it) {
                    // A null state means the class is no longer held by the planner, so its
                    // lessons are skipped. The contains test below keeps a lesson already present
                    // in the grid from being added twice.
                    ClassProposalState* state = mutableState(it.key());
                    if (!state) continue;
                    for (const auto& p : it.value())
                        if (!state->placements.contains(p)) state->placements.append(p);
                }
                if (!unsent.isEmpty()) rememberDrafts();
                reloadUnassigned();
            } else {
                // Built from drafts edited since: its grids would undo the edit, so only its findings
                // are taken, and the current drafts are analysed anew.
                m_anomalies = view.anomalies;
                // Takes the result of each class but leaves its placements alone, so the edit made
                // during the request survives.
                for (const auto& entry : view.classes)
                    if (ClassProposalState* state = mutableState(entry.classRoomId)) state->result = entry.result;
                mergeTroncGroups(view.troncGroups);
                m_resolution = view.resolution;
                // Only noted here; the new round starts once this one has lowered m_remoteBusy.
                // Example: sent at revision 7, edited to 8 while waiting, so the findings are
                // shown and a second request goes out with revision 8. This repeats as long as
                // edits land during a request.
                analyseAgain = true;
            }
        }
    } catch (...) {
        if (!self) co_return;
        if (request == m_analysisCounter) m_errorMessage = UserFacingError::message(std::current_exception());
    }
    // Reached by outdated and failed requests too, as each of them raised the count.
    --m_remoteBusy;
    rebuild();
    if (analyseAgain) co_await analyzeRemote();
}

// Two degrees of ownership. With false, a job of the same section is enough, which suits display
// and busy checks. With true, level and option must match as well, which is required before a
// solution is written into these drafts. Without a controller the answer is false.
bool ScheduleProposalPlannerState::controllerJobIsOurs(bool forApplication) const {
    if (!m_controller) return false;
    if (!forApplication) return m_controller->ownsJob(m_config.degreeSchoolId);
    return m_controller->ownsJob(m_config.degreeSchoolId, TimetableJobScope{m_config.levelApiId, m_config.optionApiId});
}

void ScheduleProposalPlannerState::showAlreadyGenerating() {
    if (m_controller) showMessage(m_controller->busyMessage(), PlannerMessageKind::info);
}

// Asks only when at least one class differs from its saved schedule. With nothing to lose, or no
// prompts object to ask with, the generation is allowed straight away.
QCoro::Task<bool> ScheduleProposalPlannerState::confirmRegeneration() {
    QStringList changed;
    for (qint64 id : m_classOrder) {
        const ClassProposalState& state = m_statesByClassId[id];
        if (classScheduleChanged(state)) changed.append(state.classRoom.displayClassLabel());
    }
    if (changed.isEmpty() || !m_prompts) co_return true;
    QPointer self(this);
    const QString title = QStringLiteral("Remplacer les grilles non enregistrées ?");
    const QString text =
        QStringLiteral("Une nouvelle génération va remplacer les modifications non enregistrées de : ") +
        changed.join(QStringLiteral(", ")) + u'.';
    const QString accept = QStringLiteral("Générer");
    const bool yes = co_await m_prompts->confirm(title, text, accept);
    // A planner destroyed while the dialog was open counts as a refusal, so the caller does not go
    // on with it.
    co_return self&& yes;
}

// Decides what opening the planner does about generation. The controller's job is restored first,
// as the later tests read its state. Then, in order: a running job is left alone, a propose job of
// this section is left alone, a completed job of the same scope is applied, and only failing all
// that is a new one started.
QCoro::Task<> ScheduleProposalPlannerState::restoreOrAutoGenerate() {
    QPointer self(this);
    QPointer<TimetableGenerationController> controller = m_controller;
    if (!controller) co_return;
    const QString degreeSchoolId = m_config.degreeSchoolId;
    co_await controller->restore(degreeSchoolId);
    if (!self || !controller) co_return;
    // One job at a time in the app: another section's job running leaves this planner as it is.
    if (controller->isRunning()) {
        // The notice appears only when automatic generation was requested and another section's
        // job prevents it.
        if (!controllerJobIsOurs(false) && m_config.autoGenerate) showAlreadyGenerating();
        co_return;
    }
    if (controllerJobIsOurs(false) && controller->isPropose()) co_return;
    if (!m_config.autoGenerate) co_return;
    if (controllerJobIsOurs(true) && controller->status() && controller->status()->isCompleted()) {
        // Copied because the controller's status may change while the solutions are being fetched.
        const TimetableGenerationStatus status = *controller->status();
        co_await applyCompletedGeneration(status);
        co_return;
    }
    if (!m_autoGenerateStarted) {
        // Raised before the await, so a second call arriving while the job is being started or
        // followed does not launch another.
        m_autoGenerateStarted = true;
        // An absent list means all classes: no drafts are sent and the solution is applied without
        // a class restriction.
        const std::optional<QStringList> allClasses;
        co_await generateAsyncTimetable(false, allClasses);
    }
}

// Starts a job, hands it to the controller, shows its progress, then handles one of three endings:
// left in the background, cancelled, or finished. A non-empty class list limits both the request
// and the classes replaced. fromResolve changes only the final message.
QCoro::Task<> ScheduleProposalPlannerState::generateAsyncTimetable(bool fromResolve,
                                                                   std::optional<QStringList> regenerateClassIds) {
    QPointer self(this);
    QPointer<TimetableGenerationController> controller = m_controller;
    // Tested before m_remoteBusy is raised, so this early return has nothing to undo.
    if (controller && controller->isRunning()) {
        showAlreadyGenerating();
        co_return;
    }
    ++m_remoteBusy;
    m_errorMessage.reset();
    rebuild();

    const SchedulesRemoteDataSource remote{ApiClient()};
    const QString degreeSchoolId = m_config.degreeSchoolId;
    const TimetableJobScope scope{m_config.levelApiId, m_config.optionApiId};
    // An absent list and an empty one are treated alike: one id gives true, an empty list gives
    // false.
    const bool someClasses = regenerateClassIds && !regenerateClassIds->isEmpty();
    try {
        std::optional<QString> schoolYearId;
        // The inner try keeps a failed school year lookup away from the outer handler, which would
        // abandon the whole generation.
        try {
            AuthRemoteDataSource auth{ApiClient()};
            const SchoolYearModel year = co_await auth.getCurrentSchoolYear();
            const QString route = year.routeId().trimmed();
            if (!route.isEmpty()) schoolYearId = route;
        } catch (...) {
            // Sent without a school year.
        }
        if (!self) co_return;
        const QStringList priority = TeacherPriorityLocalStore::load(degreeSchoolId);
        std::optional<QList<ScheduleProposalClassPayload>> drafts;
        if (someClasses) {
            // Drafts go out only for a partial generation, so the warning about lessons that could
            // not be sent concerns this case alone. The returned placements are ignored; only the
            // labels are wanted.
            drafts = allDraftsPayload();
            QStringList missing;
            placementsWithoutApiIds(&missing);
            if (!missing.isEmpty())
                m_errorMessage = QStringLiteral("Non envoyés à la génération (jour ou heure sans identifiant) : ") +
                                 missing.join(QStringLiteral(", "));
        }
        const std::optional<QString> levelId = m_config.levelApiId;
        const std::optional<QString> optionId = m_config.optionApiId;
        const TimetableGenerationStatus job = co_await remote.startTimetableGeneration(
            drafts, degreeSchoolId, levelId, optionId, regenerateClassIds, schoolYearId, priority);
        logTimetableGeneration(QStringLiteral("démarrée"), job);
        if (!self) co_return;
        // Attached before the dialog opens, so the controller already follows the job if the user
        // chooses to continue in the background. Completion then comes back through
        // onGenerationChanged.
        if (controller) {
            const QString jobId = job.generationId;
            const QString kind = QStringLiteral("generate");
            const std::optional<TimetableGenerationStatus> jobStatus = job;
            co_await controller->attach(degreeSchoolId, jobId, kind, jobStatus, scope);
            if (!self) co_return;
        }
        std::optional<TimetableGenerationSheetResult> result;
        if (m_prompts) result = co_await m_prompts->showGenerationProgress(remote, job);
        if (!self) co_return;
        // No result, which includes having no prompts object, is handled like continuing in the
        // background. The message promises a notification, so it is shown only if the controller
        // is still running a job for this section.
        if (!result || result->continueInBackground) {
            if (controller && controller->isRunningFor(degreeSchoolId))
                showMessage(QStringLiteral("La recherche continue. Une notification vous préviendra quand une grille "
                                           "sera trouvée."),
                            PlannerMessageKind::info);
        } else if (result->cancelled) {
            if (controller) co_await controller->acknowledgeFor(degreeSchoolId, scope);
            if (!self) co_return;
            showMessage(QStringLiteral("Génération annulée."), PlannerMessageKind::info);
        } else {
            if (controller) co_await controller->acknowledgeFor(degreeSchoolId, scope);
            if (!self) co_return;
            // Marks the job as dealt with, so that onGenerationChanged and
            // applyCompletedGeneration do not apply it a second time.
            m_lastAppliedGenerationId = job.generationId;
            if (result->solution) {
                const TimetableSolutionView solution = *result->solution;
                std::optional<QSet<QString>> only;
                if (regenerateClassIds) {
                    only = QSet<QString>();
                    for (const auto& id : *regenerateClassIds)
                        if (!id.isEmpty()) only->insert(id);
                }
                applyGeneratedSolution(solution, only);
                // Must follow applyGeneratedSolution, because the analysis sends the drafts as
                // they stand and its findings have to describe the new grid.
                co_await analyzeRemote();
                if (!self) co_return;
                if (fromResolve)
                    showMessage(QStringLiteral("Les cours ont été permutés sans modifier les hebdo."),
                                PlannerMessageKind::success);
                else if (someClasses)
                    showMessage(QStringLiteral("Nouvelle proposition pour cette classe, avec les mêmes contraintes "
                                               "(score ") +
                                    scoreText(solution) + QStringLiteral(")."),
                                PlannerMessageKind::success);
                else
                    showMessage(appliedSolutionMessage(solution),
                                solution.valid ? PlannerMessageKind::success : PlannerMessageKind::info);
            }
        }
    } catch (...) {
        const auto error = std::current_exception();
        Log::info(QStringLiteral("[Horaire] génération exception: ") + Log::describe(error));
        if (!self) co_return;
        const QString text = UserFacingError::message(error);
        m_errorMessage = text;
        showMessage(text, PlannerMessageKind::error);
    }
    if (!self) co_return;
    --m_remoteBusy;
    rebuild();
}

// Translates the server's ids into local ones through four lookup tables, then replaces the grids
// class by class. Classes absent from the solution, or excluded by the restriction, keep their
// current lessons.
void ScheduleProposalPlannerState::applyGeneratedSolution(const TimetableSolutionView& solution,
                                                          const std::optional<QSet<QString>>& onlyClassApiIds) {
    QHash<QString, qint64> coursesByKey;
    for (const auto& course : m_config.courses) {
        // Takes the API uuid, else the uuid, else the local number as text, so a course with id 42
        // and neither uuid gets the key "42". The fallback applies to absent values only: a uuid
        // that is present but blank gives an empty key, and the course is left out.
        const QString key = course.apiUuid().value_or(course.uuid.value_or(QString::number(course.id))).trimmed();
        if (!key.isEmpty()) coursesByKey.insert(key, course.id);
    }
    QHash<QString, qint64> daysByKey;
    for (const auto& day : sortedDays())
        if (const QString key = day.apiRouteId(); !key.isEmpty()) daysByKey.insert(key, day.id);
    QHash<QString, qint64> hoursByKey;
    for (const auto& hour : sortedHours())
        if (const QString key = hour.apiRouteId(); !key.isEmpty()) hoursByKey.insert(key, hour.id);
    QHash<QString, qint64> classesByKey;
    for (const auto& classRoom : m_displayedClassRooms)
        if (const QString key = classRoom.apiRouteId(); !key.isEmpty()) classesByKey.insert(key, classRoom.id);

    // An empty set means no restriction, the same as an absent one.
    const bool restricted = onlyClassApiIds && !onlyClassApiIds->isEmpty();
    for (auto it = solution.placementsByClass.cbegin(); it != solution.placementsByClass.cend(); ++it) {
        if (restricted && !onlyClassApiIds->contains(it.key())) continue;
        const auto classIt = classesByKey.constFind(it.key());
        // A class that is not displayed, or has no state in the planner, is passed over.
        if (classIt == classesByKey.constEnd() || !mutableState(*classIt)) continue;
        QList<ScheduleProposalPlacement> placements;
        for (const auto& p : it.value()) {
            const auto c = coursesByKey.constFind(p.courseId);
            const auto d = daysByKey.constFind(p.studyDayId);
            const auto h = hoursByKey.constFind(p.studyHourId);
            // A lesson with any unknown id is dropped and the rest are kept: of three lessons, one
            // with an unknown hour, two reach the grid.
            if (c == coursesByKey.constEnd() || d == daysByKey.constEnd() || h == hoursByKey.constEnd()) continue;
            placements.append({*c, *d, *h});
        }
        // Replaces the whole grid of the class rather than merging, so a class listed with no
        // usable lesson ends up empty.
        replacePlacements(*classIt, std::move(placements));
    }
    m_proposedAvailabilities.clear();
    rememberDrafts();
    rebuild();
}

// Fetches and applies the solutions of a job that ended outside the progress dialog. The status is
// taken by value because onGenerationChanged passes the controller's own object, which may change
// while this coroutine is suspended.
QCoro::Task<> ScheduleProposalPlannerState::applyCompletedGeneration(TimetableGenerationStatus status) {
    if (m_applyingCompletedGeneration || m_lastAppliedGenerationId == status.generationId) co_return;
    QPointer self(this);
    QPointer<TimetableGenerationController> controller = m_controller;
    // Raised before the first await, so controller changes arriving during the fetch cannot start
    // a second application.
    m_applyingCompletedGeneration = true;
    m_retryGeneration.reset();
    const SchedulesRemoteDataSource remote{ApiClient()};
    const QString degreeSchoolId = m_config.degreeSchoolId;
    const TimetableJobScope scope{m_config.levelApiId, m_config.optionApiId};
    const QString jobId = status.generationId;
    try {
        const QList<TimetableSolutionView> solutions = co_await remote.getTimetableSolutions(jobId);
        if (!self) co_return;
        const std::optional<TimetableSolutionView> solution = TimetableGenerationSheet::preferredSolution(solutions);
        if (solution) applyGeneratedSolution(*solution);
        // Applied only now: a job whose solutions could not be read stays with the controller.
        m_lastAppliedGenerationId = jobId;
        if (controller) co_await controller->acknowledgeFor(degreeSchoolId, scope);
        if (!self) co_return;
        // Lowered before the analysis: from here the recorded id is enough to keep this job from
        // being applied again.
        m_applyingCompletedGeneration = false;
        if (solution) {
            co_await analyzeRemote();
            if (!self) co_return;
            showMessage(appliedSolutionMessage(*solution),
                        solution->valid ? PlannerMessageKind::success : PlannerMessageKind::info);
        } else {
            showMessage(QStringLiteral("Une grille a été trouvée. Rouvrez Horaires si elle n’apparaît pas."),
                        PlannerMessageKind::info);
        }
    } catch (...) {
        const auto error = std::current_exception();
        Log::info(QStringLiteral("[Horaire] application arrière-plan: ") + Log::describe(error));
        if (!self) co_return;
        // The flag and the retry status are set before the signal is emitted, so a slot that calls
        // retryCompletedGeneration at once finds the job and is not stopped by the flag.
        m_applyingCompletedGeneration = false;
        m_retryGeneration = status;
        const QString text = UserFacingError::message(error);
        m_errorMessage = text;
        rebuild();
        emit completedGenerationFailed(text);
    }
    if (self) m_applyingCompletedGeneration = false;
}

// Does nothing unless an application failed. The stored status is cleared when the new attempt
// begins and stored again if that one fails too.
QCoro::Task<> ScheduleProposalPlannerState::retryCompletedGeneration() {
    if (!m_retryGeneration) co_return;
    const TimetableGenerationStatus status = *m_retryGeneration;
    co_await applyCompletedGeneration(status);
}

// Reacts to each change of the controller: either starts applying a finished job or just refreshes
// the view.
void ScheduleProposalPlannerState::onGenerationChanged() {
    if (!m_controller) return;
    if (!controllerJobIsOurs(false)) return;  // another section's job
    if (m_controller->isPropose()) {
        rebuild();
        return;
    }
    const auto& status = m_controller->status();
    // The last condition stops a failed job from being fetched again at every change. If job A
    // fails, later changes that still report A only rebuild, and A waits for
    // retryCompletedGeneration; a new job B passes the test.
    if (status && status->isCompleted() && controllerJobIsOurs(true) && !m_applyingCompletedGeneration &&
        m_lastAppliedGenerationId != status->generationId &&
        !(m_retryGeneration && m_retryGeneration->generationId == status->generationId)) {
        // Not awaited, as this method is not a coroutine: the task goes on by itself after the
        // return. A successful application rebuilds through applyGeneratedSolution, and a failed
        // one does so in its handler.
        QCoro::connect(applyCompletedGeneration(*status), this, [] {});
        return;
    }
    rebuild();
}
