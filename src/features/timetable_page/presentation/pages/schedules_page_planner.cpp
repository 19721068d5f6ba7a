// The page's side of the proposal planner: the scope dialog, the checks before opening, the
// page fields that configure the planner, its closing and its save callbacks. The planner itself
// (another feature) loads its opening proposal and lives in the page's content area.
#include "features/timetable_page/presentation/pages/schedules_page.h"

#include "features/courses/domain/course_class_label.h"
#include "features/timetable/presentation/state/timetable_generation_controller.h"
#include "features/timetable/presentation/widgets/timetable_generate_button.h"
#include "features/timetable_page/presentation/widgets/proposal_level_option_dialog.h"

#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/utils/log.h"

#include <algorithm>

namespace {

template <typename Entity>
std::optional<Entity> byId(const QList<Entity>& list, std::optional<qint64> id) {
    if (!id) return std::nullopt;
    const auto it = std::find_if(list.begin(), list.end(), [&](const Entity& e) { return e.id == *id; });
    if (it == list.end()) return std::nullopt;
    return *it;
}

}  // namespace

void SchedulesPage::openProposalPlanner() {
    // Nobody awaits the flow: it runs to its end, guarded by the page's pointer.
    openProposalPlannerFlow();
}

QCoro::Task<std::optional<SchedulesPage::ProposalScope>> SchedulesPage::askProposalLevelOption() {
    const QList<LevelModel> levels = levelsForFilter();
    if (levels.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Aucun niveau disponible pour cette section."));
        co_return std::nullopt;
    }
    QPointer self(this);
    ProposalLevelOptionDialog::Options options;
    options.levels = levels;
    options.optionsForLevel = [self](qint64 levelId) {
        return self ? self->optionsForLevelId(levelId) : QList<OptionModel>();
    };
    options.initialLevelId = m_filterLevelId;
    options.initialOptionId = m_filterOptionId;
    QPointer dialog(new ProposalLevelOptionDialog(std::move(options), this));
    const int code = co_await Dialogs::open(dialog);
    if (!self || !dialog || code != QDialog::Accepted) co_return std::nullopt;
    const ProposalLevelOptionDialog::Answer answer = dialog->answer();
    const std::optional<qint64> levelId = dialog->levelId();
    const std::optional<qint64> optionId = dialog->optionId();
    switch (answer) {
        case ProposalLevelOptionDialog::Answer::priority:
            openTeacherPriority();
            co_return std::nullopt;
        case ProposalLevelOptionDialog::Answer::all:
            co_return ProposalScope{QStringLiteral("Toutes les classes"), std::nullopt, std::nullopt};
        case ProposalLevelOptionDialog::Answer::scope: {
            const std::optional<LevelModel> level = byId(m_levels, levelId);
            const std::optional<OptionModel> option = byId(m_options, optionId);
            if (!level || !option) co_return std::nullopt;
            co_return ProposalScope{CourseClassLabel::fromLevelOption(level, option), levelId, optionId};
        }
        case ProposalLevelOptionDialog::Answer::none:
            break;
    }
    co_return std::nullopt;
}

QCoro::Task<> SchedulesPage::openProposalPlannerFlow() {
    // The planner's own feature fills the seam; without it there is no planner to open.
    if (!m_canGenerateSchedules || !TimetablePageViews::isRegistered(TimetablePageView::proposalPlanner)) co_return;
    if (TimetableGenerationController::instance().isRunning()) {
        TimetableGenerateButton::showAlreadyRunning(this);
        co_return;
    }
    if (!degreeSchoolKey()) {
        SnackBar::show(this, QStringLiteral("Sélectionnez d'abord une section."));
        co_return;
    }
    QPointer self(this);
    const std::optional<ProposalScope> scope = co_await askProposalLevelOption();
    if (!self || !scope) co_return;

    const bool allClasses = !scope->levelId || !scope->optionId;
    std::optional<QString> levelApiId;
    std::optional<QString> optionApiId;
    if (!allClasses) {
        levelApiId = apiIdForLevel(scope->levelId);
        optionApiId = apiIdForOption(scope->optionId);
        if (!levelApiId || !optionApiId) {
            SnackBar::show(this, QStringLiteral("Niveau ou option invalide."));
            co_return;
        }
    }
    m_isClassView = true;
    m_filterLevelId = scope->levelId;
    m_filterOptionId = scope->optionId;
    m_filterClassRoomId.reset();
    m_selectedTeacherId.reset();
    m_bodyDirty = true;
    refresh();

    openBusy();
    QString routeId;
    try {
        routeId = co_await resolveRouteId();
    } catch (const std::exception& e) {
        if (!self) co_return;
        Log::error(QStringLiteral("Ouverture proposition: ") + QString::fromUtf8(e.what()));
        closeBusy();
        SnackBar::error(this, UserFacingError::message(e));
        co_return;
    }
    if (!self) co_return;
    closeBusy();
    if (routeId.trimmed().isEmpty()) {
        Log::error(QStringLiteral("Ouverture proposition: Section introuvable"));
        SnackBar::error(this, QStringLiteral("Section introuvable"));
        co_return;
    }

    // A planner of an earlier opening never survives: this one loads its own proposal.
    dropView(Shown::planner);
    hideSectionViews();
    m_proposalDegreeSchoolId = routeId.trimmed();
    m_proposalLevelId = levelApiId;
    m_proposalOptionId = optionApiId;
    m_proposalScopeLabel = scope->label;
    m_showProposalPlanner = true;
    refresh();
}

void SchedulesPage::hideSectionViews() {
    m_agentFromTeacherHours.reset();
    for (bool SchedulesPage::*view : {&SchedulesPage::m_showTeacherWeeklyHours, &SchedulesPage::m_showTeacherPriority,
                                      &SchedulesPage::m_showAvailabilityCheck, &SchedulesPage::m_showUnassignedCourses,
                                      &SchedulesPage::m_showTroncCommun, &SchedulesPage::m_showTimetableRules})
        this->*view = false;
}

void SchedulesPage::closeProposalPlanner(bool reloadScope) {
    m_showProposalPlanner = false;
    hideSectionViews();
    m_proposalDegreeSchoolId.reset();
    m_proposalLevelId.reset();
    m_proposalOptionId.reset();
    m_proposalScopeLabel.clear();
    refresh();
    if (reloadScope) loadSchedulesForScope();
}

void SchedulesPage::onProposalPlannerSaved(bool allClasses, const QString& classLabel) {
    loadFilterData();
    if (allClasses) {
        closeProposalPlanner(false);
        SnackBar::success(this, QStringLiteral("Emplois du temps enregistrés"));
    } else {
        SnackBar::success(this, QStringLiteral("Horaire enregistré : ") + classLabel);
    }
}

void SchedulesPage::pushRevisions() {
    const TimetablePageRevisions revisions{m_priorityRevision, m_unassignedRevision, m_troncRevision};
    for (const QPointer<QWidget>& view : std::as_const(m_views))
        if (auto* follower = dynamic_cast<TimetablePageRevisionsFollower*>(view.data()))
            follower->setPageRevisions(revisions);
}
