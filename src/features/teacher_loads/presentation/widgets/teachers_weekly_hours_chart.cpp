/*
 * Shows a card whose body is one of four things: the bars, a loading indicator, an error with a
 * retry button, or an empty message. start() runs once, finds or creates the cubit, listens to it
 * and launches the first load. load() resolves the school and the year before asking the cubit,
 * and refresh() turns the cubit's state into the body. m_answered, kept here and not in the cubit,
 * separates "not asked yet" from "nothing found". The permissions choose the wording, not the
 * body.
 */
#include "features/teacher_loads/presentation/widgets/teachers_weekly_hours_chart.h"

#include "shell/agent_permissions.h"
#include "core/widgets/home_labels.h"
#include "shell/home_menu_navigator.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/presentation/utils/degree_school_context_ids.h"
#include "features/teacher_loads/presentation/state/teachers_weekly_hours_cubit.h"
#include "features/teacher_loads/presentation/widgets/teachers_horizontal_bars.h"

#include "core/state/scope.h"
#include "core/theme/app_theme.h"
#include "core/utils/api_context_ids.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/loading_indicator.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TeachersWeeklyHoursChart::TeachersWeeklyHoursChart(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("teachersWeeklyHoursChart"));
    setProperty("card", true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    m_title = HomeLabels::make(QString(), QStringLiteral("titleMedium"), {.weight = 700}, this);
    m_title->setObjectName(QStringLiteral("weeklyHoursTitle"));
    header->addWidget(m_title, 1);
    m_openAll = new QPushButton(this);
    m_openAll->setObjectName(QStringLiteral("weeklyHoursOpenAll"));
    m_openAll->setProperty("variant", "text");
    m_openAll->setCursor(Qt::PointingHandCursor);
    connect(m_openAll, &QPushButton::clicked, this, [this] { openFullView(); });
    header->addWidget(m_openAll, 0, Qt::AlignVCenter);
    column->addLayout(header);
    column->addSpacing(4);
    m_subtitle = HomeLabels::make(QString(), QStringLiteral("bodySmall"),
                                  {.colour = AppTheme::current().secondaryText}, this);
    m_subtitle->setObjectName(QStringLiteral("weeklyHoursSubtitle"));
    column->addWidget(m_subtitle);
    column->addSpacing(16);
    m_bodyLayout = new QVBoxLayout;
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_bodyLayout);
    updateTexts();
    // The holder and the selection are found once the chart sits in the page; the load starts
    // then, with the home's other reads, not when the page is first shown.
    QTimer::singleShot(0, this, [this] { start(); });
}

void TeachersWeeklyHoursChart::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    // Whichever deferred call comes first does the work; m_started turns the later ones into
    // no-ops.
    if (!m_started) QTimer::singleShot(0, this, [this] { start(); });
}

void TeachersWeeklyHoursChart::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // The error and empty labels take their colour from the theme when they are built, so they are
    // built anew. Bars already drawn are kept, as they read the theme at each paint.
    if (event->type() == QEvent::PaletteChange && m_started) refresh();
}

void TeachersWeeklyHoursChart::start() {
    if (m_started) return;
    m_started = true;
    m_cubit = Scope::of<TeachersWeeklyHoursCubit>(this);
    if (!m_cubit) {
        // A chart shown outside the home page keeps loads of its own.
        auto* own = new TeachersWeeklyHoursCubit(this);
        Scope::provide<TeachersWeeklyHoursCubit>(this, own);
        m_cubit = own;
    }
    // Connecting before the first load lets the chart see the changes that load makes. The refresh
    // after it draws what a cubit shared with the page may already hold.
    connect(m_cubit, &StateHolder::changed, this, [this] { refresh(); });
    refresh();
    loadPermissions();
    load();
    // Another school means other teachers, so each change there starts a new load.
    if (auto* degreeSchools = Scope::of<DegreeSchoolCubit>(this))
        connect(degreeSchools, &StateHolder::changed, this, [this] { load(); });
}

// The chart can be destroyed while the coroutine is suspended, so self is checked after each
// co_await before a member is touched. A new co_await here needs the same check.
QCoro::Task<> TeachersWeeklyHoursChart::load() {
    QPointer self(this);
    const std::optional<QString> degreeSchool = co_await DegreeSchoolContextIds::degreeSchoolUuidFromContext(this);
    if (!self) co_return;
    const std::optional<QString> year = co_await ApiContextIds::currentSchoolYearUuid();
    if (!self || !m_cubit) co_return;
    QPointer<TeachersWeeklyHoursCubit> cubit = m_cubit;
    co_await cubit->load(degreeSchool, year);
    if (!self) co_return;
    // Only an answer can say that there is nothing to draw.
    m_answered = true;
    // m_answered is not part of the cubit's state, so setting it signals nothing. Without this
    // call, an empty answer could leave the loading indicator in place.
    refresh();
}

// The empty message depends on m_canViewAll too, so the body is refreshed along with the texts.
void TeachersWeeklyHoursChart::loadPermissions() {
    m_canViewAll = AgentPermissions::load().canViewAllTeacherWeeklyHours();
    updateTexts();
    refresh();
    emit permissionsLoaded();
}

// The header button and a click on the bars both end here.
void TeachersWeeklyHoursChart::openFullView() {
    HomeMenuNavigator::go(this, kTeacherWeeklyHoursMenu, HomeNavAction::openTeacherWeeklyHours);
}

void TeachersWeeklyHoursChart::updateTexts() {
    m_title->setText(m_canViewAll ? QStringLiteral("Charge horaire des enseignants")
                                  : QStringLiteral("Votre charge horaire"));
    m_openAll->setText(m_canViewAll ? QStringLiteral("Voir tout") : QStringLiteral("Détail"));
    m_subtitle->setText(m_canViewAll
                            ? QStringLiteral("Chaque barre est répartie par cours. Survolez un segment pour le détail.")
                            : QStringLiteral("Répartition de vos heures par cours."));
}

// The order of the cases matters: teachers win over loading and errors, so a failed reload doesn't
// wipe bars already drawn. Loading comes before the error, so a retry replaces the old message
// with the indicator.
void TeachersWeeklyHoursChart::refresh() {
    if (!m_cubit) return;
    const TeachersWeeklyHoursState& state = m_cubit->state();
    const AppTheme& theme = AppTheme::current();
    // The bars stay while teachers are there to draw; the same list (a reload starting or
    // failing) keeps them as they are, hover card included.
    if (!state.teachers.isEmpty() && m_bars) {
        // isSharedWith compares the storage, not the contents. The bars hold an implicitly shared
        // copy, so an untouched list is recognised at once, while an equal list in new storage is
        // laid out again.
        if (!state.teachers.isSharedWith(m_bars->teachers())) m_bars->setTeachers(state.teachers);
        return;
    }
    if (m_body) {
        m_bodyLayout->removeWidget(m_body);
        LayoutClearing::discard(m_body);
        m_body = nullptr;
        // While bars are drawn, m_body and m_bars are the same widget, so both pointers are
        // cleared together.
        m_bars = nullptr;
    }
    if (!state.teachers.isEmpty()) {
        m_bars = new TeachersHorizontalBars(this);
        m_bars->setTeachers(state.teachers);
        connect(m_bars, &TeachersHorizontalBars::activated, this, [this] { openFullView(); });
        m_body = m_bars;
    } else if (state.isLoading || (!m_answered && !state.errorMessage)) {
        // With no teachers, no error and no answer yet, the indicator shows even when the cubit
        // isn't loading, as while the school and the year are still being resolved.
        auto* box = new QWidget(this);
        box->setObjectName(QStringLiteral("weeklyHoursLoading"));
        auto* l = new QVBoxLayout(box);
        l->setContentsMargins(0, 16, 0, 16);
        l->addWidget(new LoadingIndicator(box), 0, Qt::AlignCenter);
        m_body = box;
    } else if (state.errorMessage) {
        auto* box = new QWidget(this);
        box->setObjectName(QStringLiteral("weeklyHoursError"));
        auto* l = new QVBoxLayout(box);
        l->setContentsMargins(0, 8, 0, 8);
        l->setSpacing(8);
        auto* message = HomeLabels::make(*state.errorMessage, QStringLiteral("bodyMedium"), {.colour = theme.error}, box);
        message->setObjectName(QStringLiteral("weeklyHoursErrorText"));
        message->setAlignment(Qt::AlignCenter);
        l->addWidget(message);
        auto* retry = new QPushButton(QStringLiteral("Réessayer"), box);
        retry->setObjectName(QStringLiteral("weeklyHoursRetry"));
        retry->setProperty("variant", "text");
        // A retry goes through the whole of load(), so it reads the current school and year again
        // instead of repeating the earlier ones.
        connect(retry, &QPushButton::clicked, this, [this] { load(); });
        l->addWidget(retry, 0, Qt::AlignCenter);
        m_body = box;
    } else {
        // Reached only once a load has been answered with neither teachers nor an error.
        auto* empty = HomeLabels::make(m_canViewAll ? QStringLiteral("Aucun enseignant avec des cours assignés")
                                                    : QStringLiteral("Aucun cours assigné pour le moment"),
                                       QStringLiteral("bodyMedium"), {.colour = theme.secondaryText}, this);
        empty->setObjectName(QStringLiteral("weeklyHoursEmpty"));
        m_body = empty;
    }
    // Each branch above has set m_body, and the former one was removed first, so the layout holds
    // one body at a time.
    m_bodyLayout->addWidget(m_body);
}
