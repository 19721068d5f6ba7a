#include "features/academic_pages/presentation/pages/school_years_page.h"

#include "features/academic/data/datasources/school_years_remote_datasource.h"
#include "features/academic/domain/date_range_status.h"
#include "features/academic/presentation/widgets/date_range_status_cell.h"
#include "features/academic_pages/presentation/widgets/catalogue_page_parts.h"
#include "features/academic_pages/presentation/widgets/create_school_year_form.h"

#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_theme.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/catalogue_sort_button.h"
#include "core/widgets/home_stats_card.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/mobile_list_card.h"
#include "core/widgets/mobile_paging_bar.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/search_bar.h"
#include "core/widgets/tailwind_data_table.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

using namespace CataloguePageParts;

namespace {

QPointer<SchoolYearsPage>& openPage() {
    static QPointer<SchoolYearsPage> page;
    return page;
}

enum StackIndex { kLoading, kError, kEmpty, kList };

struct NumberedYear {
    SchoolYearModel year;
    int number = 0;
};

DateRangeStatus statusOf(const SchoolYearModel& year, const QDate& today) {
    return resolveDateRangeStatus(year.startDate.toString(Qt::ISODate), year.endDate.toString(Qt::ISODate), today);
}

QString mobileLabel(DateRangeStatus status) {
    switch (status) {
        case DateRangeStatus::upcoming:
            return QStringLiteral("À suivre");
        case DateRangeStatus::current:
            return QStringLiteral("En cours");
        case DateRangeStatus::closed:
            return QStringLiteral("Clôturée");
        case DateRangeStatus::unknown:
            break;
    }
    return QStringLiteral("—");
}

QString day(const QDateTime& value) { return value.date().toString(QStringLiteral("dd/MM/yyyy")); }

}  // namespace

SchoolYearsPage::SchoolYearsPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("schoolYearsPage"));
    openPage() = this;
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    m_formHost = new QVBoxLayout;
    m_formHost->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_formHost);

    m_searchPause = new QTimer(this);
    m_searchPause->setSingleShot(true);
    m_searchPause->setInterval(kSearchPauseMs);
    connect(m_searchPause, &QTimer::timeout, this, [this] { loadSchoolYears(1); });
    auto* searchRow = new QHBoxLayout;
    m_searchBar = new CustomSearchBar(QStringLiteral("Rechercher une année scolaire..."), [this](const QString& text) {
        m_search = text;
        m_searchPause->start();
    });
    m_searchBar->setObjectName(QStringLiteral("schoolYearsSearch"));
    searchRow->addWidget(m_searchBar, 1);
    m_sort = new CatalogueSortButton({{QStringLiteral("title"), QStringLiteral("Titre")},
                                      {QStringLiteral("start_date"), QStringLiteral("Date de début")},
                                      {QStringLiteral("end_date"), QStringLiteral("Date de fin")}},
                                     m_sortKey, m_ascending, content);
    searchRow->addWidget(m_sort);
    column->addLayout(searchRow);
    connect(m_sort, &CatalogueSortButton::sortChanged, this, [this](const QString& key, bool ascending) {
        if (key == m_sortKey && ascending == m_ascending) return;  // the order in force
        m_sortKey = key;
        m_ascending = ascending;
        loadSchoolYears(1);
    });

    m_stats = new QWidget(content);
    m_stats->setObjectName(QStringLiteral("schoolYearsStats"));
    m_statsGrid = new QGridLayout(m_stats);
    m_statsGrid->setContentsMargins(0, 0, 0, 0);
    struct Counter {
        QString label, name, icon, colour;
    };
    const Counter counters[] = {
        {QStringLiteral("Total"), QStringLiteral("statTotal"), QStringLiteral("event_note"), QStringLiteral("#2196F3")},
        {QStringLiteral("En cours"), QStringLiteral("statCurrent"), QStringLiteral("play_circle_outline"),
         QStringLiteral("#4CAF50")},
        {QStringLiteral("À suivre"), QStringLiteral("statUpcoming"), QStringLiteral("schedule"),
         QStringLiteral("#FF9800")},
        {QStringLiteral("Clôturées"), QStringLiteral("statClosed"), QStringLiteral("check_circle_outline"),
         QStringLiteral("#9C27B0")},
    };
    for (int i = 0; i < 4; ++i) {
        // The card draws the figure in a label of ours, so each counter keeps its own name.
        QLabel* value = plainLabel(counters[i].name, nullptr);
        value->setText(QStringLiteral("0"));
        value->setStyleSheet(QStringLiteral("QLabel { font-size: 18px; font-weight: 700; background: transparent; }"));
        m_statCards[i] = new HomeStatsCard(counters[i].label, QStringLiteral("0"), value, counters[i].icon,
                                           QColor(counters[i].colour), {}, m_stats);
        m_statCards[i]->setObjectName(counters[i].name + QStringLiteral("Card"));
    }
    placeStats();
    column->addWidget(m_stats);

    m_stack = new QStackedWidget(content);
    auto* loading = new LoadingIndicator(m_stack);
    loading->setObjectName(QStringLiteral("schoolYearsLoading"));
    m_stack->addWidget(loading);
    const ErrorState error =
        errorState(QStringLiteral("schoolYearsError"), QStringLiteral("schoolYearsRetryButton"), m_stack);
    m_errorLabel = error.message;
    m_stack->addWidget(error.widget);
    connect(error.retry, &QPushButton::clicked, this, [this] { loadSchoolYears(); });
    const EmptyState empty = emptyState(QStringLiteral("calendar_today"), QStringLiteral("schoolYearsEmpty"), m_stack);
    m_emptyLabel = empty.text;
    m_stack->addWidget(empty.widget);
    auto* list = new QWidget(m_stack);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    m_count = plainLabel(QStringLiteral("schoolYearsCount"), list);
    listLayout->addWidget(m_count);
    m_listStack = new QStackedWidget(list);
    m_table = new TailwindDataTable(m_listStack);
    m_table->setObjectName(QStringLiteral("schoolYearsTable"));
    m_table->setOnPage([this](int page) { loadSchoolYears(page); });
    m_listStack->addWidget(m_table);
    m_cards = new QWidget(m_listStack);
    m_cards->setObjectName(QStringLiteral("schoolYearsCards"));
    auto* cardsOuter = new QVBoxLayout(m_cards);
    cardsOuter->setContentsMargins(0, 0, 0, 0);
    auto* cardsHost = new QWidget(m_cards);
    m_cardsLayout = new QVBoxLayout(cardsHost);
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    cardsOuter->addWidget(cardsHost);
    m_paging = new MobilePagingBar(m_cards);
    m_paging->setObjectName(QStringLiteral("mobilePaging"));
    m_paging->setOnNext([this] { loadSchoolYears(m_page + 1); });
    m_paging->setOnPrevious([this] { loadSchoolYears(m_page - 1); });
    cardsOuter->addWidget(m_paging);
    m_listStack->addWidget(m_cards);
    listLayout->addWidget(m_listStack);
    m_stack->addWidget(list);
    column->addWidget(m_stack);
    column->addStretch(1);

    auto* scroll = new RefreshScrollArea(
        content, [this]() -> QCoro::Task<> { co_await loadSchoolYears(); }, 2.5, this);
    scroll->setObjectName(QStringLiteral("schoolYearsScroll"));
    root->addWidget(scroll);
    new ResponsiveWatcher(this, false, [this] {
        const bool mobile = ResponsiveHelper::isMobile(this);
        if (mobile == m_mobile) return;
        m_mobile = mobile;
        placeStats();
        refreshList();
    });
    m_mobile = ResponsiveHelper::isMobile(this);
    placeStats();
    refresh();
    loadSchoolYears(1, 15);
}

SchoolYearsPage::~SchoolYearsPage() = default;

void SchoolYearsPage::showAddForm() {
    if (SchoolYearsPage* page = openPage()) page->toggleAddForm();
}

SchoolYearsPage::Stats SchoolYearsPage::pageStats(const QList<SchoolYearModel>& years,
                                                  const std::optional<PaginationMeta>& meta, const QDate& today) {
    Stats stats;
    stats.total = meta ? meta->total : years.size();
    for (const SchoolYearModel& year : years) {
        switch (statusOf(year, today)) {
            case DateRangeStatus::current:
                ++stats.current;
                break;
            case DateRangeStatus::upcoming:
                ++stats.upcoming;
                break;
            case DateRangeStatus::closed:
                ++stats.closed;
                break;
            case DateRangeStatus::unknown:
                break;
        }
    }
    return stats;
}

QCoro::Task<> SchoolYearsPage::loadSchoolYears(std::optional<int> page, std::optional<int> perPage, bool showLoading) {
    QPointer self(this);
    const int request = ++m_loadCounter;
    m_searchPause->stop();
    const int pageNumber = std::max(1, page.value_or(m_page));
    const int size = perPage.value_or(m_perPage);
    if (showLoading) {
        m_loading = true;
        m_error.reset();
        m_page = pageNumber;
        m_perPage = size;
        refresh();
    }
    const std::optional<QString> search = m_search.isEmpty() ? std::nullopt : std::optional(m_search);
    const QString sortBy = m_sortKey;
    const bool ascending = m_ascending;
    try {
        const SchoolYearsRemoteDataSource remote;
        PaginatedResult<SchoolYearModel> result =
            co_await remote.getSchoolYearsPaginated(pageNumber, size, search, sortBy, ascending);
        // A later query (more typing, another page or order) answers for the list.
        if (!self || request != m_loadCounter) co_return;
        if (result.data.isEmpty() && pageNumber > 1 && result.meta && result.meta->total > 0) {
            // The page emptied (its last year deleted): show the one before it.
            if (showLoading) m_loading = false;
            co_await loadSchoolYears(pageNumber - 1, size, showLoading);
            co_return;
        }
        m_years = std::move(result.data);
        m_meta = result.meta;
        m_page = m_meta ? m_meta->currentPage : pageNumber;
        m_perPage = m_meta && m_meta->perPage > 0 ? m_meta->perPage : size;
    } catch (...) {
        if (!self || request != m_loadCounter) co_return;
        m_error = UserFacingError::message(std::current_exception());
    }
    if (showLoading) m_loading = false;
    refresh();
}

void SchoolYearsPage::toggleAddForm() {
    m_formShown = !m_formShown;
    m_edited.reset();
    refreshForm();
}

void SchoolYearsPage::startEdit(const SchoolYearModel& year) {
    m_edited = year;
    m_formShown = true;
    refreshForm();
}

void SchoolYearsPage::cancelEdit() {
    m_formShown = false;
    m_edited.reset();
    refreshForm();
}

QCoro::Task<> SchoolYearsPage::deleteSchoolYear(SchoolYearModel year) {
    if (m_deleting.contains(year.id)) co_return;
    QPointer self(this);
    const QString title = QStringLiteral("Supprimer l'année scolaire");
    const QString question =
        QStringLiteral("Êtes-vous sûr de vouloir supprimer l'année scolaire \"") + year.title + QStringLiteral("\" ?");
    const QString confirm = QStringLiteral("Supprimer");
    const QString cancel = QStringLiteral("Annuler");
    const bool yes = co_await Dialogs::confirm(this, title, question, confirm, cancel, true);
    if (!self || !yes) co_return;
    m_deleting.insert(year.id);
    refreshList();
    try {
        const SchoolYearsRemoteDataSource remote;
        const QString id = year.routeId();
        co_await remote.deleteSchoolYear(id);
        if (!self) co_return;
        SnackBar::success(
            this, QStringLiteral("Année scolaire \"") + year.title + QStringLiteral("\" supprimée avec succès"));
        co_await loadSchoolYears(std::nullopt, std::nullopt, false);
        if (!self) co_return;
    } catch (...) {
        if (!self) co_return;
        SnackBar::error(this, UserFacingError::message(std::current_exception()));
    }
    m_deleting.remove(year.id);
    refreshList();
}

void SchoolYearsPage::refresh() {
    refreshForm();
    refreshList();
}

void SchoolYearsPage::refreshForm() {
    const QString wanted = CreateSchoolYearForm::keyFor(m_edited);
    if (m_form && (!m_formShown || m_form->key() != wanted)) {
        m_form->hide();
        m_form->deleteLater();
        m_form = nullptr;
    }
    if (!m_formShown || m_form) return;
    m_form = new CreateSchoolYearForm(
        m_edited,
        [this] {
            cancelEdit();
            loadSchoolYears();
        },
        [this] { cancelEdit(); }, this);
    m_formHost->addWidget(m_form);
}

void SchoolYearsPage::placeStats() {
    // Four across on wide windows, two rows of two on a phone.
    const int perRow = m_mobile ? 2 : 4;
    for (int i = 0; i < 4; ++i) {
        m_statsGrid->removeWidget(m_statCards[i]);
        m_statsGrid->addWidget(m_statCards[i], i / perRow, i % perRow);
    }
    for (int c = 0; c < 4; ++c) m_statsGrid->setColumnStretch(c, c < perRow ? 1 : 0);
}

void SchoolYearsPage::refreshList() {
    const Stats stats = pageStats(m_years, m_meta);
    m_stats->setVisible(!m_years.isEmpty() || (m_meta && m_meta->total >= 1));
    m_statCards[0]->setValue(QString::number(stats.total));
    m_statCards[1]->setValue(QString::number(stats.current));
    m_statCards[2]->setValue(QString::number(stats.upcoming));
    m_statCards[3]->setValue(QString::number(stats.closed));
    m_table->setLoading(m_loading && !m_years.isEmpty());
    if (m_loading && m_years.isEmpty()) {
        m_stack->setCurrentIndex(kLoading);
        return;
    }
    if (m_error && m_years.isEmpty()) {
        m_errorLabel->setText(QStringLiteral("Erreur: ") + *m_error);
        m_stack->setCurrentIndex(kError);
        return;
    }
    if (m_years.isEmpty()) {
        m_emptyLabel->setText(m_search.isEmpty() ? QStringLiteral("Aucune année scolaire")
                                                 : QStringLiteral("Aucune année scolaire trouvée"));
        m_stack->setCurrentIndex(kEmpty);
        return;
    }
    const qint64 count = m_meta ? m_meta->total : m_years.size();
    const QString s = count >= 2 ? QStringLiteral("s") : QString();
    m_count->setText(QString::number(count) + QStringLiteral(" année") + s + QStringLiteral(" scolaire") + s);
    const int from = m_meta && m_meta->from && *m_meta->from > 0 ? *m_meta->from : 1;
    QList<NumberedYear> rows;
    for (int i = 0; i < m_years.size(); ++i) rows.append({m_years[i], from + i});
    m_stack->setCurrentIndex(kList);
    const QDate today = QDate::currentDate();
    if (!m_mobile) {
        const QColor red = AppTheme::current().error;
        const QList<TailwindColumn<NumberedYear>> columns{
            {.label = QStringLiteral("N°"), .text = [](const NumberedYear& r) { return QString::number(r.number); }},
            {.label = QStringLiteral("NOM"), .text = [](const NumberedYear& r) { return r.year.title; }},
            {.label = QStringLiteral("DATE DÉBUT"),
             .text = [](const NumberedYear& r) { return day(r.year.startDate); }},
            {.label = QStringLiteral("DATE FIN"), .text = [](const NumberedYear& r) { return day(r.year.endDate); }},
            {.label = QStringLiteral("STATUT"),
             .badge = [today](const NumberedYear& r) -> std::optional<TailwindCellBadge> {
                 const DateRangeStatus status = statusOf(r.year, today);
                 return TailwindCellBadge{DateRangeStatusCell::label(status), DateRangeStatusCell::colour(status)};
             }},
            {.label = QStringLiteral("ACTIONS"),
             .widget = [this](const NumberedYear& r) -> QWidget* {
                 if (!m_deleting.contains(r.year.id)) return nullptr;
                 auto* spinner = new CircularSpinner(24, 2);
                 spinner->setObjectName(QStringLiteral("schoolYearDeleting"));
                 return spinner;
             },
             .alignment = Qt::AlignRight | Qt::AlignVCenter,
             .actions =
                 [this, red](const NumberedYear& r) {
                     return rowActions(m_deleting.contains(r.year.id), red, [this, year = r.year] { startEdit(year); },
                                       [this, year = r.year] { deleteSchoolYear(year); });
                 }},
        };
        m_table->setRecords<NumberedYear>(rows, columns, [this](const NumberedYear& r) {
            if (!m_deleting.contains(r.year.id)) startEdit(r.year);
        });
        m_table->setMeta(m_meta);
        m_listStack->setCurrentWidget(m_table);
        return;
    }
    clearCards(m_cardsLayout);
    for (const NumberedYear& r : rows) {
        QWidget* actions = cardActions(
            QStringLiteral("schoolYearMenu_%1").arg(r.number), m_deleting.contains(r.year.id),
            [this, year = r.year] { startEdit(year); }, [this, year = r.year] { deleteSchoolYear(year); });
        m_cardsLayout->addWidget(new MobileListCard(r.year.title,
                                                    {{QStringLiteral("Début"), day(r.year.startDate)},
                                                     {QStringLiteral("Fin"), day(r.year.endDate)},
                                                     {QStringLiteral("Statut"), mobileLabel(statusOf(r.year, today))}},
                                                    {.index = QString::number(r.number), .trailing = actions}));
    }
    m_paging->setMeta(m_meta);
    m_paging->setLoading(m_loading);
    m_listStack->setCurrentWidget(m_cards);
}
