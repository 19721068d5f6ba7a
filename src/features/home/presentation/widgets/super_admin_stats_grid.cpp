#include "features/home/presentation/widgets/super_admin_stats_grid.h"

#include "core/widgets/home_stats_card.h"
#include "features/home/data/datasources/dashboard_remote_datasource.h"
#include "features/home/presentation/widgets/fixed_ratio_grid.h"
#include "features/home/presentation/widgets/stats_grid_states.h"

#include "core/network/user_facing_error.h"
#include "core/state/settle.h"
#include "core/theme/app_theme.h"
#include "core/utils/money_format.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/entrance_animation.h"

#include <QEvent>
#include <QVBoxLayout>

#include <exception>

namespace {
QPointer<SuperAdminStatsGrid>& currentGrid() {
    static QPointer<SuperAdminStatsGrid> grid;
    return grid;
}
}  // namespace

SuperAdminStatsGrid::SuperAdminStatsGrid(QWidget* parent)
    : QWidget(parent), m_layout(new QVBoxLayout(this)), m_watcher(new ResponsiveWatcher(this, true, [this] {
          if (m_grid) m_grid->setColumns(columnCount());
      })) {
    setObjectName(QStringLiteral("superAdminStatsGrid"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    currentGrid() = this;
    refresh();
    loadStats();  // not awaited: the grid shows its spinner meanwhile
}

SuperAdminStatsGrid::~SuperAdminStatsGrid() = default;

SuperAdminStatsGrid* SuperAdminStatsGrid::current() { return currentGrid(); }

void SuperAdminStatsGrid::reload() {
    if (SuperAdminStatsGrid* grid = currentGrid()) grid->loadStats();
}

QCoro::Task<> SuperAdminStatsGrid::loadStats() {
    QPointer self(this);
    const int request = ++m_loadCounter;  // a newer load makes this answer stale
    m_loading = true;
    m_error.reset();
    refresh();

    const DashboardRemoteDataSource remote{ApiClient()};
    // The four counters run together over one client.
    auto schools = remote.countSchools();
    auto sections = remote.countSections();
    auto levels = remote.countLevels();
    auto classRooms = remote.countClassRooms();
    Counts counts;
    std::exception_ptr failure;
    co_await Settle::into(schools, counts.schools, failure);
    co_await Settle::into(sections, counts.sections, failure);
    co_await Settle::into(levels, counts.levels, failure);
    co_await Settle::into(classRooms, counts.classRooms, failure);
    if (!self || request != m_loadCounter) co_return;
    if (failure)
        m_error = UserFacingError::message(failure);  // the earlier counts stay
    else
        m_counts = counts;
    m_loading = false;
    refresh();
    emit loaded();
}

int SuperAdminStatsGrid::columnCount() const { return FixedRatioGrid::statsColumns(this); }

void SuperAdminStatsGrid::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) refresh();
}

void SuperAdminStatsGrid::refresh() {
    StatsGridStates::discard(m_layout, m_body);
    m_grid = nullptr;
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    if (m_loading) {
        StatsGridStates::showLoading(body, column, QStringLiteral("superAdminStats"));
    } else if (m_error) {
        StatsGridStates::showError(body, column, QStringLiteral("superAdminStats"), *m_error, [this] { loadStats(); });
    } else {
        m_grid = new FixedRatioGrid(columnCount(), 2.6, 8, body);
        m_grid->setObjectName(QStringLiteral("superAdminStatsGridCards"));
        const struct {
            const char* name;
            const char* label;
            int value;
            const char* icon;
            QColor accent;
        } cards[] = {
            {"superAdminCard_schools", "Écoles", m_counts.schools, "account_balance_outlined",
             QColor(0x21, 0x96, 0xF3)},
            {"superAdminCard_sections", "Sections", m_counts.sections, "category_outlined", QColor(0x3F, 0x51, 0xB5)},
            {"superAdminCard_levels", "Niveaux", m_counts.levels, "layers_outlined", QColor(0xFF, 0x98, 0x00)},
            {"superAdminCard_classes", "Classes", m_counts.classRooms, "class_outlined", QColor(0x4C, 0xAF, 0x50)},
        };
        int delay = 100;
        for (const auto& c : cards) {
            auto* card = new HomeStatsCard(QString::fromUtf8(c.label), MoneyFormat::format(c.value), nullptr,
                                           QString::fromLatin1(c.icon), c.accent, {}, m_grid);
            card->setObjectName(QString::fromLatin1(c.name));
            m_grid->addTile(card);
            EntranceAnimation::play(card, {.dy = 100, .durationMs = 800, .delayMs = delay});
            delay += 100;
        }
        column->addWidget(m_grid);
    }
    m_body = body;
    m_layout->addWidget(body);
}
