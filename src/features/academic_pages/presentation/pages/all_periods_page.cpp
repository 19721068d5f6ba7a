#include "features/academic_pages/presentation/pages/all_periods_page.h"

#include "features/academic/data/datasources/periods_remote_datasource.h"
#include "features/academic/data/datasources/terms_remote_datasource.h"
#include "features/academic/domain/date_range_status.h"
#include "features/academic/domain/date_range_validation.h"
#include "features/academic/presentation/widgets/date_range_status_cell.h"
#include "features/academic_pages/presentation/pages/all_terms_page.h"
#include "features/academic_pages/presentation/widgets/catalogue_page_parts.h"
#include "features/academic_pages/presentation/widgets/create_period_form.h"
#include "features/classes/presentation/state/section_cubit.h"

#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/degree_api_id.h"
#include "core/utils/log.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/catalogue_sort_button.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/mobile_list_card.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/search_bar.h"
#include "core/widgets/tailwind_data_table.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <QHash>

#include <algorithm>
#include <numeric>

using namespace CataloguePageParts;

namespace {

struct NumberedPeriod {
    int index = 0;  // into the loaded periods
    int position = 0;
    qint64 id = 0;
};

QString termTitle(const PeriodModel& p) {
    return p.term && !p.term->title.isEmpty() ? p.term->title : QStringLiteral("—");
}
QString termValue(const TermModel& term) { return term.apiUuid().value_or(term.routeId()); }

QCoro::Task<QString> sectionDegreeUuid(DegreeModel section) {
    const std::optional<RecordIdentity> degree = RecordIdentity{section.id, section.uuid};
    co_return co_await DegreeApiId::resolve(degree, {}, {}, {});
}

}  // namespace

AllPeriodsPage::AllPeriodsPage(QWidget* parent) : CataloguePage(QStringLiteral("allPeriodsPage"), parent) {
    m_searchBar = new CustomSearchBar(QStringLiteral("Rechercher une période..."), [this](const QString& text) {
        m_search = text;
        refreshList();
    });
    m_searchBar->setObjectName(QStringLiteral("periodsSearch"));
    m_columnLayout->addWidget(m_searchBar);
    auto* addRow = new QHBoxLayout;
    addRow->addStretch(1);
    m_addButton = new QPushButton(AppIcons::icon(QStringLiteral("add")), QStringLiteral("Ajouter"), m_column);
    m_addButton->setObjectName(QStringLiteral("periodsAddButton"));
    addRow->addWidget(m_addButton);
    m_columnLayout->addLayout(addRow);
    connect(m_addButton, &QPushButton::clicked, this, [this] { toggleAddForm(); });

    auto* tools = new QHBoxLayout;
    m_termFilter = new QComboBox(m_column);
    m_termFilter->setObjectName(QStringLiteral("periodsTermFilter"));
    tools->addWidget(m_termFilter, 1);
    connect(m_termFilter, &QComboBox::activated, this, [this](int index) {
        const QString value = m_termFilter->itemData(index).toString();
        std::optional<TermModel> term;
        for (const TermModel& t : m_terms)
            if (termValue(t) == value) term = t;
        chooseTerm(term);
    });
    m_sort = new CatalogueSortButton({{QStringLiteral("start_date"), QStringLiteral("Période (dates)")},
                                      {QStringLiteral("title"), QStringLiteral("Nom")},
                                      {QStringLiteral("term"), QStringLiteral("Trimestre")}},
                                     m_sortKey, m_ascending, m_column);
    tools->addStretch(0);
    tools->addWidget(m_sort);
    m_columnLayout->addLayout(tools);
    connect(m_sort, &CatalogueSortButton::sortChanged, this,
            [this](const QString& key, bool ascending) { setSort(key, ascending); });
    finishFrame(QStringLiteral("periods"), QStringLiteral("date_range"));
    refresh();
}

AllPeriodsPage::~AllPeriodsPage() = default;

void AllPeriodsPage::startLoads() {
    loadTerms();
    loadPeriods();
}

// ---- data ---------------------------------------------------------------------------------

QCoro::Task<> AllPeriodsPage::loadTerms() {
    QPointer self(this);
    const int request = ++m_termsCounter;
    const std::optional<DegreeModel> section = m_sections ? m_sections->state() : std::nullopt;
    try {
        const TermsRemoteDataSource remote;
        QList<TermModel> terms;
        if (section) {
            const QString degreeUuid = co_await sectionDegreeUuid(*section);
            if (!self || request != m_termsCounter) co_return;
            terms = co_await remote.getTermsByDegree(degreeUuid);
        } else {
            terms = co_await remote.getTerms();
        }
        if (!self || request != m_termsCounter) co_return;
        m_terms = std::move(terms);
    } catch (...) {
        Log::info(QStringLiteral("Erreur lors du chargement des trimestres: ") +
                  UserFacingError::message(std::current_exception()));
        if (!self || request != m_termsCounter) co_return;
    }
    // A term filter the section does not have would silently keep narrowing the list.
    if (m_chosenTerm) {
        bool kept = false;
        for (const TermModel& t : filteredTerms()) kept = kept || termValue(t) == termValue(*m_chosenTerm);
        if (!kept) m_chosenTerm.reset();
    }
    refresh();
}

QCoro::Task<> AllPeriodsPage::loadPeriods(bool showLoading) {
    QPointer self(this);
    const int request = ++m_loadCounter;
    if (showLoading) {
        m_loading = true;
        m_error.reset();
        refresh();
    }
    const std::optional<DegreeModel> section = m_sections ? m_sections->state() : std::nullopt;
    try {
        const PeriodsRemoteDataSource remote;
        QList<PeriodModel> periods;
        if (section) {
            const QString degreeUuid = co_await sectionDegreeUuid(*section);
            if (!self || request != m_loadCounter) co_return;
            const QString relations = QStringLiteral("degree,term");
            periods = co_await remote.getPeriodsByDegree(degreeUuid, relations);
        } else {
            periods = co_await remote.getPeriods();
        }
        if (!self || request != m_loadCounter) co_return;
        m_periods = std::move(periods);
        applySort(m_periods, m_sortKey, m_ascending);
        rebuildDisplay();
        m_tableStale = true;
    } catch (...) {
        if (!self || request != m_loadCounter) co_return;
        m_error = UserFacingError::message(std::current_exception());
    }
    if (showLoading) m_loading = false;
    refresh();
}

QString AllPeriodsPage::periodName(const PeriodModel& period) {
    if (period.abbreviation && !period.abbreviation->isEmpty()) return *period.abbreviation;
    if (period.title && !period.title->isEmpty()) return *period.title;
    return QStringLiteral("Période %1").arg(period.id);
}

void AllPeriodsPage::applySort(QList<PeriodModel>& periods, const QString& key, bool ascending) {
    auto sortText = [](const PeriodModel& p) {
        return p.abbreviation && !p.abbreviation->isEmpty() ? *p.abbreviation : p.title.value_or(QString());
    };
    if (key == QLatin1String("start_date")) {
        // Days read once per period, not once per comparison.
        QList<std::pair<QDate, PeriodModel>> keyed;
        keyed.reserve(periods.size());
        for (PeriodModel& p : periods)
            keyed.append({DateRangeValidation::parseDate(p.startDate).value_or(QDate(0, 1, 1)), std::move(p)});
        std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
            return ascending ? a.first < b.first : b.first < a.first;
        });
        for (int i = 0; i < keyed.size(); ++i) periods[i] = std::move(keyed[i].second);
        return;
    }
    const bool byTerm = key == QLatin1String("term");
    std::stable_sort(periods.begin(), periods.end(), [&](const PeriodModel& a, const PeriodModel& b) {
        const int c = byTerm ? QString::compare(a.term ? a.term->title : QString(), b.term ? b.term->title : QString(),
                                                Qt::CaseSensitive)
                             : QString::compare(sortText(a), sortText(b), Qt::CaseSensitive);
        return ascending ? c < 0 : c > 0;
    });
}

bool AllPeriodsPage::belongsTo(const PeriodModel& period, const TermModel& term) {
    const std::optional<QString> nested = period.term ? std::optional(period.term->routeId()) : std::nullopt;
    for (const QString& id : {termValue(term), term.uuid.value_or(QString::number(term.id)), QString::number(term.id)})
        if (DateRangeValidation::belongsToTerm(period.termId, period.termRef, nested, id)) return true;
    return false;
}

QList<TermModel> AllPeriodsPage::filteredTerms() const {
    return CreatePeriodForm::termsForSection(m_terms, m_sections ? m_sections->state() : std::nullopt);
}

QList<PeriodModel> AllPeriodsPage::filteredPeriods() const {
    const QString needle = m_search.toLower();
    QList<PeriodModel> out;
    out.reserve(m_periods.size());
    for (const PeriodModel& p : m_periods) {
        if (m_chosenTerm && !belongsTo(p, *m_chosenTerm)) continue;
        if (!needle.isEmpty() && !p.title.value_or(QString()).toLower().contains(needle) &&
            !p.abbreviation.value_or(QString()).toLower().contains(needle))
            continue;
        out << p;
    }
    return out;
}

void AllPeriodsPage::chooseTerm(std::optional<TermModel> term) {
    m_chosenTerm = std::move(term);
    refreshFilter();
    refreshList();
}

void AllPeriodsPage::setSort(const QString& key, bool ascending) {
    m_sortKey = key;
    m_ascending = ascending;
    // The rows and what they show move together: nothing is worked out again.
    QList<int> order(m_periods.size());
    std::iota(order.begin(), order.end(), 0);
    QList<PeriodModel> sorted = m_periods;
    applySort(sorted, m_sortKey, m_ascending);
    QHash<qint64, int> at;
    at.reserve(m_periods.size());
    for (int i = 0; i < m_periods.size(); ++i) at.insert(m_periods[i].id, i);
    QList<Display> display;
    display.reserve(m_display.size());
    bool aligned = m_display.size() == m_periods.size() && at.size() == m_periods.size();
    for (const PeriodModel& p : sorted) {
        if (!aligned) break;
        display.append(m_display[at.value(p.id)]);
    }
    m_periods = std::move(sorted);
    if (aligned)
        m_display = std::move(display);
    else
        rebuildDisplay();
    m_tableStale = true;
    refreshList();
}

void AllPeriodsPage::rebuildDisplay() {
    const QDate today = QDate::currentDate();
    m_display.clear();
    m_display.reserve(m_periods.size());
    for (const PeriodModel& p : m_periods) {
        const DateRangeStatus status = resolveDateRangeStatus(p.startDate, p.endDate, today);
        m_display.append({periodName(p), AllTermsPage::formatDateRange(p.startDate, p.endDate), termTitle(p),
                          DateRangeStatusCell::label(status), DateRangeStatusCell::colour(status),
                          p.title.value_or(QString()).toLower(), p.abbreviation.value_or(QString()).toLower()});
    }
}

const PeriodModel* AllPeriodsPage::periodById(qint64 id) const {
    for (const PeriodModel& p : m_periods)
        if (p.id == id) return &p;
    return nullptr;
}

// ---- form and deletion --------------------------------------------------------------------

void AllPeriodsPage::toggleAddForm() { toggleForm(); }

void AllPeriodsPage::startEdit(const PeriodModel& period) {
    m_edited = period;
    openForm();
}

QCoro::Task<> AllPeriodsPage::deletePeriod(PeriodModel period) {
    Deletion deletion{.id = period.id,
                      .dialogTitle = QStringLiteral("Supprimer la période"),
                      .question = QStringLiteral("Êtes-vous sûr de vouloir supprimer cette période ?"),
                      .success = QStringLiteral("Période supprimée avec succès")};
    const QString id = period.apiUuid().value_or(period.routeId());
    return deleteRecord(std::move(deletion), [id]() -> QCoro::Task<> {
        const PeriodsRemoteDataSource remote;
        co_await remote.deletePeriod(id);
    });
}

void AllPeriodsPage::deletingChanged() {
    m_tableStale = true;  // the row's actions become a spinner, or come back
    refreshList();
}

// ---- screen -------------------------------------------------------------------------------

void AllPeriodsPage::refresh() {
    refreshForm();
    refreshFilter();
    refreshList();
}

void AllPeriodsPage::refreshForm() {
    m_addButton->setVisible(!m_formShown);
    const QString wanted = CreatePeriodForm::keyFor(m_edited);
    if (m_form && (!m_formShown || m_form->key() != wanted)) {
        m_form->hide();
        m_form->deleteLater();
        m_form = nullptr;
    }
    if (!m_formShown) return;
    if (!m_form) {
        m_form = new CreatePeriodForm(
            m_edited, m_terms, m_periods, [this] { afterSave(); }, [this] { cancelEdit(); }, m_column);
        m_formHost->addWidget(m_form);
    } else {
        m_form->setLists(m_terms, m_periods);
    }
}

void AllPeriodsPage::refreshFilter() {
    const QList<TermModel> terms = filteredTerms();
    const bool withSection = m_sections && m_sections->state();
    m_termFilter->setVisible(!terms.isEmpty());
    m_termFilter->clear();
    m_termFilter->setPlaceholderText(withSection ? QStringLiteral("Trimestres de la section")
                                                 : QStringLiteral("Tous les trimestres"));
    m_termFilter->addItem(
        withSection ? QStringLiteral("Tous les trimestres de la section") : QStringLiteral("Tous les trimestres"),
        QString());
    for (const TermModel& t : terms) m_termFilter->addItem(t.title, termValue(t));
    m_termFilter->setCurrentIndex(m_chosenTerm ? m_termFilter->findData(termValue(*m_chosenTerm)) : 0);
}

void AllPeriodsPage::refreshList() {
    const QString needle = m_search.toLower();
    QList<NumberedPeriod> rows;
    rows.reserve(m_periods.size());
    for (int i = 0; i < m_periods.size(); ++i) {
        const PeriodModel& p = m_periods[i];
        if (m_chosenTerm && !belongsTo(p, *m_chosenTerm)) continue;
        if (!needle.isEmpty() && !m_display[i].titleLower.contains(needle) &&
            !m_display[i].abbreviationLower.contains(needle))
            continue;
        rows.append({i, int(rows.size()) + 1, p.id});
    }
    if (!showListState(!m_periods.isEmpty(), !rows.isEmpty(),
                       m_search.isEmpty() && !m_chosenTerm ? QStringLiteral("Aucune période")
                                                           : QStringLiteral("Aucune période trouvée"),
                       QString::number(rows.size()) +
                           (rows.size() >= 2 ? QStringLiteral(" périodes") : QStringLiteral(" période"))))
        return;
    QList<int> indexes;
    indexes.reserve(rows.size());
    for (const NumberedPeriod& r : rows) indexes.append(r.index);
    // More typing that keeps the same rows (every period matches "Pér…") leaves the table as it is.
    if (!m_tableStale && indexes == m_shownIndexes && m_listStack->currentWidget() == (m_mobile ? m_cards : m_table))
        return;
    const bool contentStale = m_tableStale || m_listStack->currentWidget() != (m_mobile ? m_cards : m_table);
    m_shownIndexes = std::move(indexes);
    m_tableStale = false;
    // Actions name the period by id and find it when pressed: rows carry no copy of it.
    auto edit = [this](qint64 id) {
        if (const PeriodModel* p = periodById(id)) startEdit(*p);
    };
    auto remove = [this](qint64 id) {
        if (const PeriodModel* p = periodById(id)) deletePeriod(*p);
    };
    if (!m_mobile) {
        // The table holds every loaded period once; a search or a term filter only chooses the rows
        // shown (numbered among them), so a keystroke costs no rebuild and no column measuring.
        // The rows are always named (never "all"): the table then measures its columns once, over
        // every period, when it is filled, and not on the first keystroke that narrows the list.
        if (contentStale) fillTable(edit, remove);
        m_table->setShownRows(m_shownIndexes);
        m_listStack->setCurrentWidget(m_table);
        return;
    }
    clearCards(m_cardsLayout);
    for (const NumberedPeriod& r : rows) {
        const Display& d = m_display[r.index];
        QWidget* actions = cardActions(
            QStringLiteral("periodMenu_%1").arg(r.position), m_deleting.contains(r.id), [edit, id = r.id] { edit(id); },
            [remove, id = r.id] { remove(id); });
        m_cardsLayout->addWidget(new MobileListCard(d.name,
                                                    {{QStringLiteral("Période"), d.range},
                                                     {QStringLiteral("Trimestre"), d.term},
                                                     {QStringLiteral("Statut"), d.status}},
                                                    {.index = QString::number(r.position), .trailing = actions}));
    }
    m_listStack->setCurrentWidget(m_cards);
}

void AllPeriodsPage::fillTable(const std::function<void(qint64)>& edit, const std::function<void(qint64)>& remove) {
    const QColor red = AppTheme::current().error;
    const QList<TailwindTableColumn> columns{
        {.label = QStringLiteral("N°"), .rowNumber = true},
        {.label = QStringLiteral("Nom")},
        {.label = QStringLiteral("Période")},
        {.label = QStringLiteral("Trimestre")},
        {.label = QStringLiteral("Statut")},
        {.label = QStringLiteral("Actions"), .alignment = Qt::AlignRight | Qt::AlignVCenter},
    };
    QList<TailwindTableRow> rows;
    rows.reserve(m_periods.size());
    for (int i = 0; i < m_periods.size(); ++i) {
        const Display& d = m_display[i];
        const qint64 id = m_periods[i].id;
        const bool deleting = m_deleting.contains(id);
        TailwindTableRow row;
        row.cells.reserve(columns.size());
        row.cells.append(TailwindTableCell{});
        row.cells.append(TailwindTableCell{.text = d.name});
        row.cells.append(TailwindTableCell{.text = d.range});
        row.cells.append(TailwindTableCell{.text = d.term});
        row.cells.append(TailwindTableCell{.badge = TailwindCellBadge{d.status, d.statusColour}});
        TailwindTableCell actions;
        if (deleting) {
            actions.widget = [] {
                auto* spinner = new CircularSpinner(18, 2);
                spinner->setObjectName(QStringLiteral("periodDeleting"));
                return static_cast<QWidget*>(spinner);
            };
        } else {
            actions.actions = {{QStringLiteral("edit"), QStringLiteral("edit"), QStringLiteral("Modifier"), {},
                                [edit, id] { edit(id); }},
                               {QStringLiteral("delete"), QStringLiteral("delete"), QStringLiteral("Supprimer"), red,
                                [remove, id] { remove(id); }}};
        }
        row.cells.append(std::move(actions));
        if (!deleting) row.onSelectChanged = [edit, id] { edit(id); };
        rows.append(std::move(row));
    }
    m_table->setContent(columns, std::move(rows));
}
