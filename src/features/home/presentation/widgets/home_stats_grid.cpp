/*
 * Shows dashboard counts as a grid of clickable cards, driven by the state of a
 * DashboardStatsCubit. Setup is deferred to start(), which finds or creates the cubit, subscribes
 * to it and asks for the first load. loadStats() only works out the context ids and hands them to
 * the cubit; the result comes back as a state change, on which refresh() rebuilds the whole body.
 * A change of degree school, a change to the followed records or a press on retry leads to
 * loadStats() again, while a palette change only redraws the state already held.
 */
#include "features/home/presentation/widgets/home_stats_grid.h"

#include "core/network/api_endpoints.h"
#include "core/state/change_follower.h"
#include "core/widgets/home_stats_card.h"
#include "features/home/presentation/state/dashboard_stats_cubit.h"
#include "features/home/presentation/widgets/fixed_ratio_grid.h"
#include "features/home/presentation/widgets/stats_grid_states.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/presentation/utils/degree_school_context_ids.h"

#include "core/state/scope.h"
#include "core/theme/app_theme.h"
#include "core/utils/api_context_ids.h"
#include "core/utils/money_format.h"
#include "core/utils/responsive_helper.h"
#include "core/utils/screen_report.h"
#include "core/widgets/entrance_animation.h"

#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// One row of the card table in refresh(). The count is a pointer to member, so one loop can read a
// different field of the stats for each card with stats.*count.
struct CardSpec {
    const char* name;
    QString label;
    qint64 DashboardStats::*count;
    int menuIndex;
    const char* icon;
};

}  // namespace

HomeStatsGrid::HomeStatsGrid(bool rhOnly, HomeMenuCallback navigate, QWidget* parent)
    : QWidget(parent),
      m_rhOnly(rhOnly),
      m_navigate(std::move(navigate)),
      m_layout(new QVBoxLayout(this)),
      m_watcher(new ResponsiveWatcher(this, true, [this] { updateColumns(); })) {
    setObjectName(QStringLiteral("homeStatsGrid"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    // The holder and the selection are found once the grid sits in the page.
    QTimer::singleShot(0, this, [this] { start(); });
}

// Positions start at 1, not 0. The fifth card takes the default colour, as does any number outside
// 1 to 4.
QColor HomeStatsGrid::accentFor(int position) {
    switch (position) {
        case 1:
            return QColor(0x21, 0x96, 0xF3);  // blue
        case 2:
            return QColor(0x4C, 0xAF, 0x50);  // green
        case 3:
            return QColor(0xFF, 0x98, 0x00);  // orange
        case 4:
            return QColor(0x9C, 0x27, 0xB0);  // purple
        default:
            return QColor(0x00, 0x96, 0x88);  // teal
    }
}

// The flag makes a second call do nothing, so the signals are never connected twice; changeEvent()
// also reads it to ignore palette changes that arrive before setup.
void HomeStatsGrid::start() {
    if (m_started) return;
    m_started = true;
    m_cubit = Scope::of<DashboardStatsCubit>(this);
    if (!m_cubit) {
        // A grid shown outside the home page keeps counts of its own.
        auto* own = new DashboardStatsCubit(this);
        // The grid is the cubit's parent, so the two are destroyed together.
        Scope::provide<DashboardStatsCubit>(this, own);
        m_cubit = own;
    }
    // Connected before the first load, so that the loading state and the result both reach
    // refresh().
    connect(m_cubit, &StateHolder::changed, this, [this] { refresh(); });
    if (auto* degreeSchools = Scope::of<DegreeSchoolCubit>(this))
        connect(degreeSchools, &StateHolder::changed, this, [this] { loadStats(); });
    // A shared cubit may already hold stats; drawing its current state first avoids an empty grid
    // until the new load reports.
    refresh();
    loadStats();
    // The counts follow the records they count, created or removed from any page.
    new ChangeFollower(this, {ApiEndpoints::dashboardContext()}, [this] { loadStats(); });
}

// The grid can be destroyed while this coroutine is suspended, so after each co_await the guard is
// tested before a member is touched.
QCoro::Task<> HomeStatsGrid::loadStats() {
    QPointer self(this);
    const std::optional<QString> degreeSchool = co_await DegreeSchoolContextIds::degreeSchoolUuidFromContext(this);
    if (!self) co_return;
    const std::optional<QString> year = co_await ApiContextIds::currentSchoolYearUuid();
    // The cubit may belong to the page rather than to the grid, so it is checked separately; its
    // QPointer turns null when it is destroyed.
    if (!self || !m_cubit) co_return;
    m_cubit->loadStats(degreeSchool, year);  // not awaited: the grid follows the holder's states
}

int HomeStatsGrid::columnCount() const {
    if (m_rhOnly) return 1;
    return FixedRatioGrid::statsColumns(this);
}

void HomeStatsGrid::updateColumns() {
    // There is no grid before the first refresh, while loading or after an error. Nothing is lost
    // then, because refresh() asks for the column count itself when it builds one.
    if (m_grid) m_grid->setColumns(columnCount());
}

void HomeStatsGrid::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_started) refresh();
}

// Throws the old body away and builds a new one from the current state. m_grid was a child of that
// body, so it is cleared as well; otherwise updateColumns() could reach a deleted grid.
void HomeStatsGrid::refresh() {
    StatsGridStates::discard(m_layout, m_body);
    m_grid = nullptr;
    if (!m_cubit) return;
    const DashboardStatsState& state = m_cubit->state();
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);

    // The order matters: loading wins over an error, and an error over stats, even if the state
    // still carries older ones. With none of the three the body stays empty.
    if (state.loading) {
        StatsGridStates::showLoading(body, column, QStringLiteral("statsGrid"));
    } else if (state.error) {
        StatsGridStates::showError(body, column, QStringLiteral("statsGrid"), *state.error, [this] { loadStats(); });
    } else if (state.stats) {
        const DashboardStats stats = *state.stats;
        m_grid = new FixedRatioGrid(columnCount(), m_rhOnly ? 3.2 : 2.6, 8, body);
        m_grid->setObjectName(QStringLiteral("statsGrid"));
        const QList<CardSpec> cards = {
            {"statsCard_students", QStringLiteral("Élèves"), &DashboardStats::students, 9, "school_outlined"},
            {"statsCard_teachers", m_rhOnly ? QStringLiteral("Agents") : QStringLiteral("Enseignants"),
             &DashboardStats::teachers, 10, "badge_outlined"},
            {"statsCard_classes", QStringLiteral("Classes"), &DashboardStats::classes, 4, "class_outlined"},
            {"statsCard_courses", QStringLiteral("Cours / Matières"), &DashboardStats::courses, 5,
             "menu_book_outlined"},
            {"statsCard_options", QStringLiteral("Options organisées"), &DashboardStats::organizedOptions, 3,
             "list_alt_outlined"},
        };
        for (int i = 0; i < cards.size(); ++i) {
            const CardSpec& spec = cards[i];
            const int position = i + 1;
            // The single-card form keeps only the teachers row, here labelled "Agents". Its
            // position stays 2, so it has the same accent colour as in the full grid.
            if (m_rhOnly && position != 2) continue;
            // The click handler runs long after this list is gone, so it captures a copy of the
            // number and not the spec.
            const int menu = spec.menuIndex;
            auto* card = new HomeStatsCard(
                spec.label, MoneyFormat::format(double(stats.*spec.count)), nullptr, QString::fromLatin1(spec.icon),
                accentFor(position),
                [this, menu] {
                    // The callback is empty by default, in which case a click does nothing.
                    if (m_navigate) m_navigate(menu);
                },
                m_grid);
            card->setObjectName(QString::fromLatin1(spec.name));
            ScreenReport::watch(card, QString::number(stats.*spec.count));
            m_grid->addTile(card);
            // In the full grid each card starts 100 ms after the one before it: the first after
            // 100 ms, the fifth after 500 ms.
            EntranceAnimation::play(card, {.dy = 100, .durationMs = 800, .delayMs = m_rhOnly ? 200 : 100 * position});
        }
        column->addWidget(m_grid);
    }
    m_body = body;
    m_layout->addWidget(body);
}
