/*
 * Shows the levels of the current degree school's degree as a table or, in the mobile layout, as
 * cards. The search pause, pager, page-size picker, retry, pull-to-refresh, followed changes and
 * degree-school changes all end in loadLevels(), which writes its state to members and then calls
 * refresh(). refresh() asks the server nothing and draws from those members, so it can also run
 * alone when the layout changes. m_loadCounter joins the two halves: a reply is stored only if no
 * later load has begun.
 */
#include "features/academic_pages/presentation/pages/levels_page.h"

#include "features/academic/data/datasources/levels_remote_datasource.h"
#include "features/academic/domain/degree_link.h"
#include "features/academic_pages/presentation/widgets/catalogue_page_parts.h"
#include "features/academic_pages/presentation/widgets/paged_list_parts.h"
#include "features/schools/presentation/state/degree_school_cubit.h"

#include "core/network/api_endpoints.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/state/scope.h"
#include "core/utils/log.h"
#include "core/utils/mobile_layout_watch.h"
#include "core/utils/search_pause.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/mobile_list_card.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/search_bar.h"
#include "core/widgets/tailwind_data_table.h"
#include "shell/home_content_hooks.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

using namespace CataloguePageParts;

namespace {

// The table's column callbacks receive just the record, so the row's number has to travel with its
// level.
struct NumberedLevel {
    LevelModel level;
    int number = 0;
};

QString degreeTitle(const LevelModel& level) { return level.degree ? level.degree->title : QStringLiteral("N/A"); }

}  // namespace

// The widgets are built before the first refresh(), which already uses m_pageSize and m_list. Data
// comes later, through initialize().
LevelsPage::LevelsPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("levelsPage"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);

    // Created before the search bar, whose callback starts it. Starting a running timer restarts
    // it, so three quick keystrokes give one load, 300 ms after the last. It asks for page 1
    // because the new result may have fewer pages.
    m_searchPause = searchPauseTimer(this, kSearchPauseMs, [this] { loadLevels(1); });
    // The bar's filter button has nothing to filter here.
    m_searchBar = new CustomSearchBar(
        QStringLiteral("Rechercher un niveau..."),
        [this](const QString& text) {
            m_search = text;
            m_searchPause->start();
        },
        [] {}, content);
    m_searchBar->setObjectName(QStringLiteral("levelsSearch"));
    column->addWidget(m_searchBar);

    // A null result means there is no strip to show, and the column goes on without one.
    if (QWidget* shortcuts = HomeContentHooks::createQuickShortcuts(HomeShortcutStrip::levels, content)) {
        shortcuts->setObjectName(QStringLiteral("levelsShortcuts"));
        column->addWidget(shortcuts);
    }

    // A new size starts from page 1: page 4 at 15 rows begins at row 46, a page that may not exist
    // with 50 rows.
    m_pageSize = PagedListParts::pageSizeRow(
        column, [this](int size) { loadLevels(1, size); }, content);
    PagedListParts::showPageSize(m_pageSize, kDefaultPerPage);

    // Retry passes no arguments and so repeats the current page and size; the pager passes the
    // page it wants.
    m_list = PagedListParts::listStates(
        QStringLiteral("levels"), QStringLiteral("layers_outlined"), [this] { loadLevels(); },
        [this](int page) { loadLevels(page); }, content);
    column->addWidget(m_list.stack);
    column->addStretch(1);

    auto* scroll = new RefreshScrollArea(
        content, [this]() -> QCoro::Task<> { co_await loadLevels(); }, 2.5, this);
    scroll->setObjectName(QStringLiteral("levelsScroll"));
    new ChangeFollower(scroll, {ApiEndpoints::levels()}, [this] { loadLevels(); });
    root->addWidget(scroll);

    watchMobileLayout(this, m_mobile, [this] { refresh(); });
    refresh();
    // Runs once control is back in the event loop, so the caller can first place the page among
    // its parents, where Scope::of() starts its search. With the page as context, the call is
    // dropped if the page is destroyed before then.
    QTimer::singleShot(0, this, [this] { initialize(); });
}

LevelsPage::~LevelsPage() = default;

void LevelsPage::initialize() {
    m_degreeSchools = Scope::of<DegreeSchoolCubit>(this);
    // The state is taken before loadLevels(), which without a degree school just empties the list
    // and returns.
    if (m_degreeSchools) m_degreeSchool = m_degreeSchools->state();
    loadLevels();
    if (!m_degreeSchools) return;
    connect(m_degreeSchools, &DegreeSchoolCubit::changed, this, [this] {
        m_degreeSchool = m_degreeSchools->state();
        // The other degree's list may be shorter: start again from its first page.
        loadLevels(1);
    });
}

int LevelsPage::rowNumber(const std::optional<PaginationMeta>& meta, int position) {
    return PagedListParts::rowNumber(meta, position);
}

// Arguments left out keep the current values: on page 3, loadLevels() asks for page 3 again, while
// loadLevels(1, 50) changes both page and size for later calls too.
QCoro::Task<> LevelsPage::loadLevels(std::optional<int> page, std::optional<int> perPage) {
    // The page can be destroyed while the request is under way; members may be touched after the
    // co_await only once this pointer has been checked.
    QPointer self(this);
    // Raised before the early return below, so that losing the degree school also discards a reply
    // still on its way.
    const int request = ++m_loadCounter;
    // The typed text is already in m_search and goes out with this load; a timer left running
    // would send the same query again.
    m_searchPause->stop();
    if (!m_degreeSchool) {
        m_levels.clear();
        m_meta.reset();
        m_loading = false;
        refresh();
        co_return;
    }
    m_page = std::max(1, page.value_or(m_page));
    m_perPage = perPage.value_or(m_perPage);
    m_loading = true;
    m_error.reset();
    refresh();
    // Copied because the member may be replaced by the cubit's signal while the request runs.
    const DegreeSchoolModel degreeSchool = *m_degreeSchool;
    // The reference is preferred as the degree's key; the decimal id stands in when it is absent
    // or empty.
    const QString degreeId = degreeSchool.degreeRef && !degreeSchool.degreeRef->isEmpty()
                                 ? *degreeSchool.degreeRef
                                 : QString::number(degreeSchool.degreeId);
    const std::optional<DegreeLink> degreeLink =
        degreeLinkOf(degreeSchool.degreeId, degreeSchool.degreeRef, degreeSchool.degree);
    const std::optional<QString> search = m_search.isEmpty() ? std::nullopt : std::optional(m_search);
    const int pageNumber = m_page;
    const int size = m_perPage;
    try {
        const LevelsRemoteDataSource remote;
        PaginatedResult<LevelModel> result =
            co_await remote.getLevelsByDegreePaginated(degreeId, degreeLink, pageNumber, size, search);
        // A later query (more typing, another page or degree school) answers for the list.
        if (!self || request != m_loadCounter) co_return;
        m_levels = std::move(result.data);
        m_meta = result.meta;
    } catch (...) {
        // A failure is logged even for an outdated request, but only the latest one may put its
        // message on the page.
        const QString message = UserFacingError::message(std::current_exception());
        Log::error(QStringLiteral("❌ Erreur lors du chargement des niveaux: ") + message);
        if (!self || request != m_loadCounter) co_return;
        m_error = message;
    }
    // Outdated requests return before this point and leave the flag to the later load that set it
    // again.
    m_loading = false;
    refresh();
}

void LevelsPage::refresh() {
    PagedListParts::showPageSize(m_pageSize, m_perPage);
    const QString empty = m_search.isEmpty() ? QStringLiteral("Aucun niveau disponible pour ce degré")
                                             : QStringLiteral("Aucun niveau trouvé");
    // True means that the loading, error or empty state is now on show and there are no rows to
    // draw.
    if (PagedListParts::showState(m_list, m_loading, m_error, m_levels.isEmpty(), empty)) return;
    QList<NumberedLevel> rows;
    for (int i = 0; i < m_levels.size(); ++i) rows.append({m_levels[i], rowNumber(m_meta, i)});
    if (!m_mobile) {
        const QList<TailwindColumn<NumberedLevel>> columns{
            {.label = QStringLiteral("N°"), .text = [](const NumberedLevel& r) { return QString::number(r.number); }},
            {.label = QStringLiteral("TITRE"), .text = [](const NumberedLevel& r) { return r.level.title; }},
            {.label = QStringLiteral("DEGRE"), .text = [](const NumberedLevel& r) { return degreeTitle(r.level); }},
        };
        m_list.table->setRecords<NumberedLevel>(rows, columns);
        m_list.table->setMeta(m_meta);
        m_list.stack->setCurrentIndex(PagedListParts::ListStates::Table);
        return;
    }
    clearCards(m_list.cardsLayout);
    for (const NumberedLevel& r : rows)
        m_list.cardsLayout->addWidget(new MobileListCard(
            r.level.title, {{QStringLiteral("Degré"), degreeTitle(r.level)}}, {.index = QString::number(r.number)}));
    m_list.stack->setCurrentIndex(PagedListParts::ListStates::Cards);
}
