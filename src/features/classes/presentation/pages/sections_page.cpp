/*
 * Shows the catalogue's sections and runs their loading, search, sorting, creation, editing and
 * deletion. loadSections fills m_sections, first from the cache and then from the server, and
 * applySort orders it in place. refresh then derives what is visible from m_sections, m_search,
 * m_loading, m_fromCache, m_error and m_deleting, so code that changes one of these calls refresh
 * afterwards. The form and the deletion end in a new loadSections when they succeed. The
 * coroutines hold a QPointer to the page and test it after a suspension, because the page may be
 * destroyed while they wait.
 */
#include "features/classes/presentation/pages/sections_page.h"

#include "features/classes/presentation/pages/create_section_page.h"
#include "features/classes/presentation/state/section_cubit.h"
#include "features/classes/presentation/widgets/sections_data_table.h"
#include "features/schools/data/datasources/degrees_remote_datasource.h"

#include "core/navigation/navigator.h"
#include "core/navigation/page_on_screen.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_endpoints.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/state/scope.h"
#include "core/utils/log.h"
#include "core/widgets/cache_refresh_banner.h"
#include "core/widgets/catalogue_page_parts.h"
#include "core/widgets/catalogue_sort_button.h"
#include "core/widgets/confirmed_deletion.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/search_bar.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVariant>

#include <algorithm>

namespace {

// The function-local static exists from its first use, whatever the initialization order of other
// files. It starts as an empty std::function, which tests false and means that no course page is
// registered.
SectionsPage::DegreeDetailFactory& degreeDetailFactory() {
    static SectionsPage::DegreeDetailFactory factory;
    return factory;
}

// The values are page positions in m_stack, so they must follow the order of the addWidget calls
// in the constructor: loading 0, error 1, empty 2, list 3.
enum StackIndex { kLoading, kError, kEmpty, kList };

using CataloguePageParts::plainLabel;

}  // namespace

SectionsPage::SectionsPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("sectionsPage"));
    pageOnScreen<SectionsPage>() = this;
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    m_banner = new CacheRefreshBanner(QStringLiteral("Mise à jour…"), content);
    m_banner->setObjectName(QStringLiteral("sectionsCacheBanner"));
    column->addWidget(m_banner);
    auto* searchRow = new QHBoxLayout;
    // Typing only filters the list already held; the text reaches the server with the next
    // loadSections.
    m_searchBar = new CustomSearchBar(QStringLiteral("Rechercher une section..."), [this](const QString& text) {
        m_search = text;
        refresh();
    });
    m_searchBar->setObjectName(QStringLiteral("sectionsSearch"));
    searchRow->addWidget(m_searchBar, 1);
    m_sort = new CatalogueSortButton({{QStringLiteral("title"), QStringLiteral("Titre")},
                                      {QStringLiteral("code"), QStringLiteral("Code")},
                                      {QStringLiteral("order"), QStringLiteral("Ordre")}},
                                     m_sortKey, m_ascending, content);
    searchRow->addWidget(m_sort);
    column->addLayout(searchRow);
    connect(m_sort, &CatalogueSortButton::sortChanged, this, [this](const QString& key, bool ascending) {
        m_sortKey = key;
        m_ascending = ascending;
        // The held list itself is reordered, so a change of sort needs no request.
        applySort(m_sections, m_sortKey, m_ascending);
        refresh();
    });

    m_stack = new QStackedWidget(content);
    auto* loading = new LoadingIndicator(m_stack);
    loading->setObjectName(QStringLiteral("sectionsLoading"));
    m_stack->addWidget(loading);
    const CataloguePageParts::ErrorState failed =
        CataloguePageParts::errorState(QStringLiteral("sectionsError"), QStringLiteral("sectionsRetryButton"), m_stack);
    m_errorLabel = failed.message;
    connect(failed.retry, &QPushButton::clicked, this, [this] { loadSections(); });
    m_stack->addWidget(failed.widget);
    m_emptyLabel = plainLabel(QStringLiteral("sectionsEmpty"), m_stack);
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(m_emptyLabel);
    auto* list = new QWidget(m_stack);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    m_count = plainLabel(QStringLiteral("sectionsCount"), list);
    listLayout->addWidget(m_count);
    SectionsDataTable::Action viewCourses;
    // The test is made once, while the page is built: a factory registered later adds no action to
    // this table. The callback tests again because the factory can be replaced in between.
    if (degreeDetailFactory())
        viewCourses = [this](const DegreeModel& s) {
            if (Navigator* navigator = Navigator::of(this); navigator && degreeDetailFactory())
                navigator->push(degreeDetailFactory()(s));
        };
    // The empty first callback and the missing selected id leave the rows unselectable here; an
    // empty viewCourses hides its action.
    m_table = new SectionsDataTable(
        {}, std::nullopt, {}, viewCourses, [this](const DegreeModel& s) { openForm(s); },
        [this](const DegreeModel& s) { deleteSection(s); }, {}, list);
    m_table->setObjectName(QStringLiteral("sectionsDataTable"));
    listLayout->addWidget(m_table);
    m_stack->addWidget(list);
    column->addWidget(m_stack);
    column->addStretch(1);
    auto* scroll = new RefreshScrollArea(
        content, [this]() -> QCoro::Task<> { co_await loadSections(); }, 2.5, this);
    scroll->setObjectName(QStringLiteral("sectionsScroll"));
    // A load started here may overlap one still running; the counter in loadSections lets only the
    // newest one through.
    new ChangeFollower(scroll, {ApiEndpoints::createDegree()}, [this] { loadSections(); });
    root->addWidget(scroll);
    refresh();
    // A QCoro task runs at once up to its first suspension, so loadSections calls refresh before
    // the constructor returns. The widgets that refresh touches must therefore exist by this
    // point.
    loadSections();
}

SectionsPage::~SectionsPage() = default;

void SectionsPage::setDegreeDetailFactory(DegreeDetailFactory factory) { degreeDetailFactory() = std::move(factory); }

void SectionsPage::showAddForm() {
    if (SectionsPage* page = pageOnScreen<SectionsPage>()) page->openForm(std::nullopt);
}

// An unknown key sorts by title. Descending order swaps the test instead of reversing the result,
// so sections that compare equal keep their relative order in both directions. Both tests are
// strict, as std::stable_sort requires: a result of 0 gives false either way.
void SectionsPage::applySort(QList<DegreeModel>& sections, const QString& key, bool ascending) {
    auto compare = [&key](const DegreeModel& a, const DegreeModel& b) -> int {
        if (key == QLatin1String("code")) return QString::compare(a.code, b.code, Qt::CaseSensitive);
        if (key == QLatin1String("order")) return DegreeModel::compare(a, b);
        return QString::compare(a.title, b.title, Qt::CaseSensitive);
    };
    std::stable_sort(sections.begin(), sections.end(), [&](const DegreeModel& a, const DegreeModel& b) {
        const int c = compare(a, b);
        return ascending ? c < 0 : c > 0;
    });
}

// Matches the text in the title or the code without regard to case and keeps the sorted order. For
// example, "sc" finds a section whose code is "SC", whatever its title.
QList<DegreeModel> SectionsPage::filteredSections() const {
    if (m_search.isEmpty()) return m_sections;
    const QString needle = m_search.toLower();
    QList<DegreeModel> out;
    for (const DegreeModel& s : m_sections)
        if (s.title.contains(needle, Qt::CaseInsensitive) || s.code.contains(needle, Qt::CaseInsensitive)) out << s;
    return out;
}

QCoro::Task<> SectionsPage::loadSections() {
    QPointer self(this);
    // Each load takes a number, and after a wait it goes on only if that number is still the
    // latest. If load 2 starts while load 1 waits, load 1 finds 1 != 2 and leaves without touching
    // the list or the flags, which now belong to load 2.
    const int request = ++m_loadCounter;
    m_loading = true;
    m_fromCache = false;
    m_error.reset();
    refresh();
    const std::optional<QString> search = m_search.isEmpty() ? std::nullopt : std::optional(m_search);
    const std::optional<QList<DegreeModel>> cached = co_await DegreesRemoteDataSource::readCachedDegreesList(search);
    if (!self || request != m_loadCounter) co_return;
    // Without a cached list the loading state simply lasts until the server answers. A cached but
    // empty list does end it, and the empty message shows meanwhile.
    if (cached) {
        m_sections = *cached;
        applySort(m_sections, m_sortKey, m_ascending);
        m_loading = false;
        m_fromCache = true;
        refresh();
    }
    try {
        const DegreesRemoteDataSource remote;
        QList<DegreeModel> fresh = co_await remote.getDegrees(search);
        if (!self || request != m_loadCounter) co_return;
        m_sections = std::move(fresh);
        applySort(m_sections, m_sortKey, m_ascending);
        m_error.reset();
    } catch (...) {
        // A superseded load must not report its failure over the result of a newer one.
        if (!self || request != m_loadCounter) co_return;
        // A list already on screen (the cached one) stays without a message.
        if (m_sections.isEmpty()) m_error = UserFacingError::message(std::current_exception());
    }
    m_loading = false;
    m_fromCache = false;
    refresh();
}

// The section is taken by value because the coroutine outlives the call: a reference into the
// table's row could dangle once the table is rebuilt.
QCoro::Task<> SectionsPage::openForm(std::optional<DegreeModel> section) {
    QPointer self(this);
    Navigator* navigator = Navigator::of(this);
    if (!navigator) co_return;
    // Only a creation gets a suggested order, computed from the whole held list and not from the
    // filtered one.
    const std::optional<qint64> order =
        section ? std::nullopt : std::optional<qint64>(DegreeModel::suggestedOrderFrom(m_sections));
    // Execution resumes here with the form's result. Anything that does not convert to true, an
    // invalid QVariant included, leaves the list as it is.
    const QVariant saved = co_await navigator->pushForResult(new CreateSectionPage(section, order));
    if (self && saved.toBool()) co_await loadSections();
}

QCoro::Task<> SectionsPage::deleteSection(DegreeModel section) {
    QPointer self(this);
    const QString title = QStringLiteral("Supprimer la section");
    const QString question =
        QStringLiteral("Êtes-vous sûr de vouloir supprimer la section \"") + section.title + QStringLiteral("\" ?");
    const bool yes = co_await confirmDeletion(this, title, question);
    if (!self || !yes) co_return;
    // From here until the id is removed, refresh passes it to the table, which shows a spinner in
    // place of that row's actions.
    m_deleting.insert(section.id);
    refresh();
    try {
        const DegreesRemoteDataSource remote;
        const QString id = section.apiUuid().value_or(section.routeId());
        co_await remote.deleteDegree(id);
        if (!self) co_return;
        m_deleting.remove(section.id);
        // The catalogue pages (and the stored choice) must not keep working in a deleted section.
        if (auto* sections = Scope::of<SectionCubit>(this);
            sections && sections->state() && sections->state()->id == section.id) {
            QPointer<SectionCubit> guard(sections);
            // The section is already deleted on the server at this point. A failure to forget the
            // choice is only logged, since the outer handler would present it as a failed
            // deletion.
            try {
                co_await guard->clearSection();
            } catch (...) {
                Log::warning(QStringLiteral("[SectionsPage] la section supprimée reste choisie: ") +
                             UserFacingError::message(std::current_exception()));
            }
            if (!self) co_return;
        }
        SnackBar::success(this,
                          QStringLiteral("Section \"") + section.title + QStringLiteral("\" supprimée avec succès"));
        co_await loadSections();
        // Leaves before the lines after the handler, which serve the failure case: they give the
        // row its actions back.
        co_return;
    } catch (...) {
        if (!self) co_return;
        SnackBar::error(this, UserFacingError::message(std::current_exception()));
    }
    m_deleting.remove(section.id);
    refresh();
}

// The states are tested in order of priority: loading, error, empty, list. Loading counts only
// while nothing is held, so a reload keeps the present list visible.
void SectionsPage::refresh() {
    m_banner->setVisible(m_fromCache);
    if (m_loading && m_sections.isEmpty()) {
        m_stack->setCurrentIndex(kLoading);
        return;
    }
    if (m_error) {
        m_errorLabel->setText(QStringLiteral("Erreur: ") + *m_error);
        m_stack->setCurrentIndex(kError);
        return;
    }
    const QList<DegreeModel> shown = filteredSections();
    if (shown.isEmpty()) {
        // An empty result has two causes: no section at all, or none that matches the search.
        m_emptyLabel->setText(m_search.isEmpty() ? QStringLiteral("Aucune section")
                                                 : QStringLiteral("Aucune section trouvée"));
        m_stack->setCurrentIndex(kEmpty);
        return;
    }
    // The count is that of the filtered rows and is at least 1 here: 1 gives "1 section", 2 gives
    // "2 sections".
    m_count->setText(QString::number(shown.size()) +
                     (shown.size() >= 2 ? QStringLiteral(" sections") : QStringLiteral(" section")));
    m_table->setData(shown, std::nullopt, m_deleting);
    m_stack->setCurrentIndex(kList);
}
