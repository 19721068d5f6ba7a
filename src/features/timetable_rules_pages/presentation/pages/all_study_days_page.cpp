#include "features/timetable_rules_pages/presentation/pages/all_study_days_page.h"

#include "features/timetable_rules/data/datasources/study_days_remote_datasource.h"
#include "features/timetable_rules_pages/presentation/utils/table_rows_height.h"
#include "features/timetable_rules_pages/presentation/widgets/create_study_day_form.h"

#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/catalogue_page_parts.h"
#include "core/widgets/catalogue_sort_button.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/mobile_list_card.h"
#include "core/widgets/mobile_paging_bar.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/search_bar.h"
#include "core/widgets/tailwind_data_table.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>

using namespace CataloguePageParts;

namespace {

enum StackIndex { kLoading, kError, kEmpty, kList };

struct NumberedDay {
    StudyDayModel day;
    int number = 0;
};

QString abbreviationOf(const StudyDayModel& day) {
    const QString text = day.abbreviation.value_or(QString());
    return text.isEmpty() ? QStringLiteral("—") : text;
}

}  // namespace

AllStudyDaysPage::AllStudyDaysPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("allStudyDaysPage"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    auto* centre = new QHBoxLayout(content);
    centre->setContentsMargins(0, 0, 0, 0);
    m_column = new QWidget(content);
    centre->addWidget(m_column);
    auto* column = new QVBoxLayout(m_column);
    m_formHost = new QVBoxLayout;
    m_formHost->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_formHost);

    m_searchPause = new QTimer(this);
    m_searchPause->setSingleShot(true);
    m_searchPause->setInterval(kSearchPauseMs);
    connect(m_searchPause, &QTimer::timeout, this, [this] { loadStudyDays(1); });
    m_searchBar = new CustomSearchBar(QStringLiteral("Rechercher un jour d'étude..."), [this](const QString& text) {
        m_search = text;
        m_searchPause->start();
    });
    m_searchBar->setObjectName(QStringLiteral("studyDaysSearch"));
    column->addWidget(m_searchBar);

    m_addButton = new QPushButton(AppIcons::icon(QStringLiteral("add")), QStringLiteral("Ajouter"), content);
    m_addButton->setObjectName(QStringLiteral("studyDaysAddButton"));
    m_addButton->setFlat(true);
    connect(m_addButton, &QPushButton::clicked, this, [this] { toggleAddForm(); });
    column->addWidget(m_addButton, 0, Qt::AlignRight);

    auto* sizeRow = new QHBoxLayout;
    sizeRow->addStretch(1);
    sizeRow->addWidget(new QLabel(QStringLiteral("Afficher :"), content));
    m_pageSize = new QComboBox(content);
    m_pageSize->setObjectName(QStringLiteral("studyDaysPageSize"));
    for (int size : {10, 15, 25, 50}) m_pageSize->addItem(QString::number(size), size);
    m_pageSize->setCurrentIndex(1);
    connect(m_pageSize, &QComboBox::activated, this,
            [this](int index) { loadStudyDays(1, m_pageSize->itemData(index).toInt()); });
    sizeRow->addWidget(m_pageSize);
    column->addLayout(sizeRow);

    m_sort = new CatalogueSortButton({{QStringLiteral("order"), QStringLiteral("Ordre")},
                                      {QStringLiteral("title"), QStringLiteral("Titre")},
                                      {QStringLiteral("abbreviation"), QStringLiteral("Abréviation")},
                                      {QStringLiteral("schedules_count"), QStringLiteral("Nombre d'horaires")}},
                                     m_sortKey, m_ascending, content);
    column->addWidget(m_sort, 0, Qt::AlignRight);
    // The sort orders the loaded page only: the server is not asked.
    connect(m_sort, &CatalogueSortButton::sortChanged, this, [this](const QString& key, bool ascending) {
        m_sortKey = key;
        m_ascending = ascending;
        applySort(m_days, m_sortKey, m_ascending);
        refreshList();
    });

    m_stack = new QStackedWidget(content);
    auto* loading = new LoadingIndicator(m_stack);
    loading->setObjectName(QStringLiteral("studyDaysLoading"));
    m_stack->addWidget(loading);
    const ErrorState error =
        errorState(QStringLiteral("studyDaysError"), QStringLiteral("studyDaysRetryButton"), m_stack);
    m_errorLabel = error.message;
    m_stack->addWidget(error.widget);
    connect(error.retry, &QPushButton::clicked, this, [this] { loadStudyDays(); });
    const EmptyState empty = emptyState(QStringLiteral("calendar_today"), QStringLiteral("studyDaysEmpty"), m_stack);
    m_emptyLabel = empty.text;
    m_stack->addWidget(empty.widget);
    auto* list = new QWidget(m_stack);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    m_count = plainLabel(QStringLiteral("studyDaysCount"), list);
    listLayout->addWidget(m_count);
    m_listStack = new QStackedWidget(list);
    m_table = new TailwindDataTable(m_listStack);
    m_table->setObjectName(QStringLiteral("studyDaysTable"));
    m_table->setOnPage([this](int page) { loadStudyDays(page); });
    m_listStack->addWidget(m_table);
    m_cards = new QWidget(m_listStack);
    m_cards->setObjectName(QStringLiteral("studyDaysCards"));
    auto* cardsOuter = new QVBoxLayout(m_cards);
    cardsOuter->setContentsMargins(0, 0, 0, 0);
    auto* cardsHost = new QWidget(m_cards);
    m_cardsLayout = new QVBoxLayout(cardsHost);
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    cardsOuter->addWidget(cardsHost);
    m_paging = new MobilePagingBar(m_cards);
    m_paging->setObjectName(QStringLiteral("mobilePaging"));
    m_paging->setOnNext([this] { loadStudyDays(m_page + 1); });
    m_paging->setOnPrevious([this] { loadStudyDays(m_page - 1); });
    cardsOuter->addWidget(m_paging);
    m_listStack->addWidget(m_cards);
    listLayout->addWidget(m_listStack);
    m_stack->addWidget(list);
    column->addWidget(m_stack);
    column->addStretch(1);

    auto* scroll = new RefreshScrollArea(
        content, [this]() -> QCoro::Task<> { co_await loadStudyDays(); }, 2.5, this);
    scroll->setObjectName(QStringLiteral("studyDaysScroll"));
    root->addWidget(scroll);
    new ResponsiveWatcher(this, false, [this] {
        const bool mobile = ResponsiveHelper::isMobile(this);
        if (mobile == m_mobile) return;
        m_mobile = mobile;
        refreshList();
    });
    m_mobile = ResponsiveHelper::isMobile(this);
    refresh();
    loadStudyDays(1, 15);
}

AllStudyDaysPage::~AllStudyDaysPage() = default;

qint64 AllStudyDaysPage::suggestedOrder(const QList<StudyDayModel>& days) {
    if (days.isEmpty()) return 1;
    qint64 highest = 0;
    for (const StudyDayModel& day : days) highest = std::max(highest, day.order.value_or(0));
    return highest + 1;
}

void AllStudyDaysPage::applySort(QList<StudyDayModel>& days, const QString& key, bool ascending) {
    const auto compare = [&key](const StudyDayModel& a, const StudyDayModel& b) -> int {
        if (key == QLatin1String("title")) return QString::compare(a.title, b.title, Qt::CaseSensitive);
        if (key == QLatin1String("abbreviation"))
            return QString::compare(a.abbreviation.value_or(QString()), b.abbreviation.value_or(QString()),
                                    Qt::CaseSensitive);
        const qint64 va = key == QLatin1String("schedules_count") ? a.schedulesCount.value_or(0) : a.order.value_or(0);
        const qint64 vb = key == QLatin1String("schedules_count") ? b.schedulesCount.value_or(0) : b.order.value_or(0);
        return va < vb ? -1 : (va > vb ? 1 : 0);
    };
    std::stable_sort(days.begin(), days.end(), [&](const StudyDayModel& a, const StudyDayModel& b) {
        const int c = compare(a, b);
        return ascending ? c < 0 : c > 0;
    });
}

QCoro::Task<> AllStudyDaysPage::loadStudyDays(std::optional<int> page, std::optional<int> perPage, bool showLoading) {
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
    try {
        const StudyDaysRemoteDataSource remote;
        PaginatedResult<StudyDayModel> result = co_await remote.getStudyDaysPaginated(pageNumber, size, search);
        // A later query (more typing, another page or size) answers for the list.
        if (!self || request != m_loadCounter) co_return;
        m_days = std::move(result.data);
        m_meta = result.meta;
        m_page = pageNumber;
        m_perPage = size;
        applySort(m_days, m_sortKey, m_ascending);
    } catch (...) {
        if (!self || request != m_loadCounter) co_return;
        m_error = UserFacingError::message(std::current_exception());
    }
    if (showLoading) m_loading = false;
    refresh();
}

void AllStudyDaysPage::toggleAddForm() {
    m_formShown = !m_formShown;
    m_edited.reset();
    refreshForm();
}

void AllStudyDaysPage::startEdit(const StudyDayModel& day) {
    m_edited = day;
    m_formShown = true;
    refreshForm();
}

void AllStudyDaysPage::cancelEdit() {
    m_formShown = false;
    m_edited.reset();
    refreshForm();
}

QCoro::Task<> AllStudyDaysPage::deleteStudyDay(StudyDayModel day) {
    if (m_deleting.contains(day.id)) co_return;
    QPointer self(this);
    const QString title = QStringLiteral("Supprimer le jour d'étude");
    const QString question =
        QStringLiteral("Êtes-vous sûr de vouloir supprimer le jour d'étude \"") + day.title + QStringLiteral("\" ?");
    const QString confirm = QStringLiteral("Supprimer");
    const QString cancel = QStringLiteral("Annuler");
    const bool yes = co_await Dialogs::confirm(this, title, question, confirm, cancel, true);
    if (!self || !yes) co_return;
    m_deleting.insert(day.id);
    refreshList();
    try {
        const StudyDaysRemoteDataSource remote;
        const QString id = day.apiRouteId();
        co_await remote.deleteStudyDay(id);
        if (!self) co_return;
        SnackBar::success(this,
                          QStringLiteral("Jour d'étude \"") + day.title + QStringLiteral("\" supprimé avec succès"));
        co_await loadStudyDays(std::nullopt, std::nullopt, false);
        if (!self) co_return;
    } catch (...) {
        if (!self) co_return;
        SnackBar::error(this, UserFacingError::message(std::current_exception()));
    }
    m_deleting.remove(day.id);
    refreshList();
}

void AllStudyDaysPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_column->setMaximumWidth(columnWidthFor(int(ResponsiveHelper::windowWidth(this))));
}

void AllStudyDaysPage::refresh() {
    refreshForm();
    refreshList();
}

void AllStudyDaysPage::refreshForm() {
    m_addButton->setVisible(!m_formShown);
    const QString wanted = CreateStudyDayForm::keyFor(m_edited);
    if (m_form && (!m_formShown || m_form->key() != wanted)) {
        m_form->hide();
        m_form->deleteLater();
        m_form = nullptr;
    }
    if (!m_formShown || m_form) return;
    m_form = new CreateStudyDayForm(
        m_edited, m_edited ? std::nullopt : std::optional(suggestedOrder(m_days)),
        [this] {
            cancelEdit();
            loadStudyDays(std::nullopt, std::nullopt, false);
        },
        [this] { cancelEdit(); }, this);
    m_formHost->addWidget(m_form);
}

void AllStudyDaysPage::refreshList() {
    m_pageSize->setCurrentIndex(m_pageSize->findData(m_perPage));
    m_table->setLoading(m_loading && !m_days.isEmpty());
    if (m_loading && m_days.isEmpty()) {
        m_stack->setCurrentIndex(kLoading);
        return;
    }
    if (m_error && m_days.isEmpty()) {
        m_errorLabel->setText(*m_error);
        m_stack->setCurrentIndex(kError);
        return;
    }
    if (m_days.isEmpty()) {
        m_emptyLabel->setText(m_search.isEmpty() ? QStringLiteral("Aucun jour d'étude")
                                                 : QStringLiteral("Aucun jour d'étude trouvé"));
        m_stack->setCurrentIndex(kEmpty);
        return;
    }
    const qint64 count = m_meta ? m_meta->total : m_days.size();
    m_count->setText(QString::number(count) + (count >= 2 ? QStringLiteral(" jours") : QStringLiteral(" jour")) +
                     QStringLiteral(" d'étude"));
    const int from = m_meta && m_meta->from && *m_meta->from > 0 ? *m_meta->from : 1;
    QList<NumberedDay> rows;
    for (int i = 0; i < m_days.size(); ++i) rows.append({m_days[i], from + i});
    m_stack->setCurrentIndex(kList);
    if (!m_mobile) {
        const QColor red = AppTheme::current().error;
        const QList<TailwindColumn<NumberedDay>> columns{
            {.label = QStringLiteral("N°"), .text = [](const NumberedDay& r) { return QString::number(r.number); }},
            {.label = QStringLiteral("NOM"), .text = [](const NumberedDay& r) { return r.day.title; }},
            {.label = QStringLiteral("ABBRÉVIATION"),
             .text = [](const NumberedDay& r) { return abbreviationOf(r.day); }},
            {.label = QStringLiteral("ACTIONS"),
             .widget = [this](const NumberedDay& r) -> QWidget* {
                 if (!m_deleting.contains(r.day.id)) return nullptr;
                 return deletingSpinner(QStringLiteral("studyDayDeleting"));
             },
             .alignment = Qt::AlignRight | Qt::AlignVCenter,
             .actions =
                 [this, red](const NumberedDay& r) {
                     return rowActions(
                         m_deleting.contains(r.day.id), red, [this, day = r.day] { startEdit(day); },
                         [this, day = r.day] { deleteStudyDay(day); });
                 }},
        };
        // Shown first, so that the columns are measured in the table's own font.
        m_listStack->setCurrentWidget(m_table);
        m_table->setRecords<NumberedDay>(rows, columns, [this](const NumberedDay& r) {
            if (!m_deleting.contains(r.day.id)) startEdit(r.day);
        });
        m_table->setMeta(m_meta);
        TableRowsHeight::fit(m_table);
        return;
    }
    clearCards(m_cardsLayout);
    for (const NumberedDay& r : rows) {
        QWidget* actions = cardActions(
            QStringLiteral("studyDayMenu_%1").arg(r.number), m_deleting.contains(r.day.id),
            [this, day = r.day] { startEdit(day); }, [this, day = r.day] { deleteStudyDay(day); });
        m_cardsLayout->addWidget(new MobileListCard(r.day.title, {{QStringLiteral("Abrév."), abbreviationOf(r.day)}},
                                                    {.index = QString::number(r.number), .trailing = actions}));
    }
    m_paging->setMeta(m_meta);
    m_paging->setLoading(m_loading);
    m_listStack->setCurrentWidget(m_cards);
}
