/*
 * Runs the opening of the planner in one pass: a spinner page goes up, a coroutine fetches the
 * proposal, and the result is sorted, checked and turned into a configuration for the real screen.
 * Both a failed request and a refused proposal end in fail(), and in those cases no planner is
 * created. m_request is the shared state: the constructor fills it, counter updates rewrite its
 * revisions, and load() reads it again after the wait. The static helpers keep no state, but
 * refusal() and configFor() are meant to follow sortForDisplay().
 */
#include "features/timetable_planner/presentation/widgets/schedule_proposal_planner_opening.h"

#include "features/timetable/data/datasources/schedules_remote_datasource.h"
#include "features/timetable_planner/domain/schedule_proposal_engine.h"
#include "features/timetable_planner/presentation/state/schedule_proposal_planner_state.h"
#include "features/timetable_planner/presentation/widgets/schedule_proposal_planner.h"

#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/network/user_facing_error.h"
#include "core/utils/log.h"
#include "core/widgets/loading_indicator.h"

#include <QPointer>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

ScheduleProposalPlannerOpening::ScheduleProposalPlannerOpening(TimetablePageViewRequest request, QWidget* parent)
    : QWidget(parent), m_request(std::move(request)) {
    setObjectName(QStringLiteral("proposalPlannerOpening"));
    m_stack = new QStackedLayout(this);
    auto* progress = new QWidget(this);
    progress->setObjectName(QStringLiteral("plannerOpeningProgress"));
    auto* column = new QVBoxLayout(progress);
    column->addWidget(new CircularSpinner(40, 3, progress), 0, Qt::AlignCenter);
    // The first widget added to a QStackedLayout becomes the current one, so the spinner shows
    // without a further call.
    m_stack->addWidget(progress);
    // Started from the event loop: a failure answered at once must not close this view while the
    // page is still building it.
    QTimer::singleShot(0, this, [this] { load(); });
}

ScheduleProposalPlannerOpening::~ScheduleProposalPlannerOpening() = default;

void ScheduleProposalPlannerOpening::setPageRevisions(const TimetablePageRevisions& revisions) {
    // Stored even while loading: configFor() reads the revisions from m_request once the answer is
    // in, so a change that arrives during the wait still reaches the new planner.
    m_request.revisions = revisions;
    if (m_planner) m_planner->setPageRevisions(revisions.priority, revisions.unassigned, revisions.tronc);
}

void ScheduleProposalPlannerOpening::fail(const QString& message) {
    // The page closes this view and shows the message; nothing more happens here.
    if (m_request.onFailed) m_request.onFailed(message);
}

QCoro::Task<> ScheduleProposalPlannerOpening::load() {
    // The widget can be destroyed while the request is pending. The guard is tested after the wait
    // on both paths before a member is touched, and the ids are copied into the coroutine for the
    // same reason.
    QPointer self(this);
    const QString sectionId = m_request.degreeSchoolId;
    const QString levelId = m_request.levelId;
    const QString optionId = m_request.optionId;
    // Declared outside the try so that the view outlives it and the rest of the work runs outside
    // the catch.
    std::optional<ScheduleProposalView> loaded;
    try {
        // A blank section id takes the same route as a network failure, without sending a request.
        if (sectionId.trimmed().isEmpty()) throw ApiException(QStringLiteral("Section introuvable"));
        SchedulesRemoteDataSource dataSource{ApiClient()};
        ScheduleProposalView view = co_await dataSource.proposeSchedules(sectionId, levelId, optionId);
        loaded = std::move(view);
    } catch (const std::exception& e) {
        if (!self) co_return;
        Log::error(QStringLiteral("Ouverture proposition: ") + UserFacingError::message(e));
        fail(UserFacingError::message(e));
        co_return;
    }
    if (!self) co_return;
    ScheduleProposalView& view = *loaded;
    sortForDisplay(view);
    if (const std::optional<QString> refused = refusal(view, m_request)) {
        fail(*refused);
        co_return;
    }
    m_planner = new ScheduleProposalPlanner(configFor(m_request, view), this);
    m_stack->addWidget(m_planner);
    // Adding a second page does not change the current one, so the switch from the spinner is
    // explicit.
    m_stack->setCurrentWidget(m_planner);
    // Emitted last, when planner() is set and its page is current.
    emit plannerShown();
}

void ScheduleProposalPlannerOpening::sortForDisplay(ScheduleProposalView& view) {
    // The stable sort keeps the received order for classes with equal labels. Labels compare as
    // text, so "10A" comes before "2A".
    std::stable_sort(view.classRooms.begin(), view.classRooms.end(),
                     [](const ClassRoomModel& a, const ClassRoomModel& b) {
                         return a.displayClassAbbrevLabel() < b.displayClassAbbrevLabel();
                     });
    std::stable_sort(view.studyDays.begin(), view.studyDays.end(), StudyDayModel::compareByOrder);
    view.studyHours = ScheduleProposalEngine::sortedHours(view.studyHours);
}

std::optional<QString> ScheduleProposalPlannerOpening::refusal(const ScheduleProposalView& view,
                                                               const TimetablePageViewRequest& request) {
    // Tested before the classes: a scope with neither study days nor classes gets the message
    // about days and hours.
    if (view.studyDays.isEmpty() || view.studyHours.isEmpty())
        return QStringLiteral("Configurez d'abord les jours et les heures d'étude.");
    if (!view.classRooms.isEmpty()) return std::nullopt;
    // One missing id is enough to count as the whole section: a level without an option gives the
    // section message, while both ids with the label "3A" give "Aucune classe pour 3A."
    const bool allClasses = request.levelId.isEmpty() || request.optionId.isEmpty();
    return allClasses ? QStringLiteral("Aucune classe dans cette section.")
                      : QStringLiteral("Aucune classe pour ") + request.scopeLabel + u'.';
}

ScheduleProposalPlannerConfig ScheduleProposalPlannerOpening::configFor(const TimetablePageViewRequest& request,
                                                                        const ScheduleProposalView& view) {
    ScheduleProposalPlannerConfig config;
    config.degreeSchoolId = request.degreeSchoolId;
    if (!request.levelId.isEmpty()) config.levelApiId = request.levelId;
    if (!request.optionId.isEmpty()) config.optionApiId = request.optionId;
    config.initialView = view;
    config.classRooms = view.classRooms;
    config.scopeLabel = request.scopeLabel;
    config.courses = view.courses;
    config.studyDays = view.studyDays;
    config.studyHours = view.studyHours;
    config.existingSchedules = view.schedules;
    config.occupancy = view.teacherOccupancy;
    // With no saved schedule the planner is told to generate; a single saved one turns this off.
    config.autoGenerate = view.schedules.isEmpty();
    config.priorityRevision = request.revisions.priority;
    config.unassignedRevision = request.revisions.unassigned;
    config.troncRevision = request.revisions.tronc;
    config.onClose = request.onClose;
    // Wrapped only when the page gave a callback, so config.onSaved otherwise keeps its default. A
    // save of one class passes false and its label; a save without a class passes true and an
    // empty string.
    if (request.onSaved)
        config.onSaved = [saved = request.onSaved](std::optional<ClassRoomModel> room) {
            if (room)
                saved(false, room->displayClassAbbrevLabel());
            else
                saved(true, QString());
        };
    // Returns an empty function when the page has no onOpenView, so that absence stays visible in
    // the configuration. The callback is captured by copy and does not depend on the request's
    // lifetime.
    auto open = [openView = request.onOpenView](TimetablePageView which) -> std::function<void()> {
        if (!openView) return {};
        return [openView, which] { openView(which); };
    };
    config.onOpenTeacherWeeklyHours = open(TimetablePageView::teacherWeeklyHours);
    config.onOpenTeacherPriority = open(TimetablePageView::teacherPriority);
    config.onOpenUnassignedCourses = open(TimetablePageView::unassignedCourses);
    config.onOpenTroncCommun = open(TimetablePageView::troncCommun);
    return config;
}
