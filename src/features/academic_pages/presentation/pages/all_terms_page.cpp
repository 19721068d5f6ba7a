#include "features/academic_pages/presentation/pages/all_terms_page.h"

#include "features/academic/data/datasources/terms_remote_datasource.h"
#include "features/academic/domain/date_range_status.h"
#include "features/academic/domain/date_range_validation.h"
#include "features/academic/presentation/widgets/date_range_status_cell.h"
#include "features/academic_pages/presentation/widgets/catalogue_actions_column.h"
#include "features/academic_pages/presentation/widgets/create_term_form.h"
#include "features/classes/presentation/state/section_cubit.h"

#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/degree_api_id.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/catalogue_sort_button.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/mobile_list_card.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/search_bar.h"
#include "core/widgets/tailwind_data_table.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>

using namespace CataloguePageParts;

namespace {

struct NumberedTerm {
    TermModel term;
    int position = 0;
};

QString formatDay(const std::optional<QString>& text) {
    const std::optional<QDate> day = DateRangeValidation::parseDate(text);
    return day ? DateRangeValidation::formatDate(*day) : QStringLiteral("—");
}

}  // namespace

AllTermsPage::AllTermsPage(QWidget* parent) : CataloguePage(QStringLiteral("allTermsPage"), parent) {
    m_searchBar = new CustomSearchBar(QStringLiteral("Rechercher un trimestre..."), [this](const QString& text) {
        m_search = text;
        refreshList();
    });
    m_searchBar->setObjectName(QStringLiteral("termsSearch"));
    m_columnLayout->addWidget(m_searchBar);
    auto* tools = new QHBoxLayout;
    tools->addStretch(1);
    m_addButton = new QPushButton(AppIcons::icon(QStringLiteral("add")), QStringLiteral("Ajouter"), m_column);
    m_addButton->setObjectName(QStringLiteral("termsAddButton"));
    tools->addWidget(m_addButton);
    connect(m_addButton, &QPushButton::clicked, this, [this] { toggleAddForm(); });
    m_sort = new CatalogueSortButton({{QStringLiteral("start_date"), QStringLiteral("Période (dates)")},
                                      {QStringLiteral("title"), QStringLiteral("Nom")}},
                                     m_sortKey, m_ascending, m_column);
    tools->addWidget(m_sort);
    m_columnLayout->addLayout(tools);
    connect(m_sort, &CatalogueSortButton::sortChanged, this, [this](const QString& key, bool ascending) {
        m_sortKey = key;
        m_ascending = ascending;
        applySort(m_terms, m_sortKey, m_ascending);
        refreshList();
    });
    finishFrame(QStringLiteral("terms"), QStringLiteral("calendar_today"));
    refresh();
}

AllTermsPage::~AllTermsPage() = default;

QCoro::Task<> AllTermsPage::loadTerms(bool showLoading) {
    QPointer self(this);
    const int request = ++m_loadCounter;
    if (showLoading) {
        m_loading = true;
        m_error.reset();
        refresh();
    }
    const std::optional<DegreeModel> section = m_sections ? m_sections->state() : std::nullopt;
    const std::optional<QString> with = QStringLiteral("degree");
    try {
        const TermsRemoteDataSource remote;
        QList<TermModel> terms;
        if (section) {
            const std::optional<RecordIdentity> degree = RecordIdentity{section->id, section->uuid};
            const QString degreeUuid = co_await DegreeApiId::resolve(degree, {}, {}, {});
            if (!self || request != m_loadCounter) co_return;
            terms = co_await remote.getTermsByDegree(degreeUuid, with);
        } else {
            terms = co_await remote.getTerms(with);
        }
        if (!self || request != m_loadCounter) co_return;
        m_terms = std::move(terms);
        applySort(m_terms, m_sortKey, m_ascending);
    } catch (...) {
        if (!self || request != m_loadCounter) co_return;
        m_error = UserFacingError::message(std::current_exception());
    }
    if (showLoading) m_loading = false;
    refresh();
}

void AllTermsPage::applySort(QList<TermModel>& terms, const QString& key, bool ascending) {
    const bool byTitle = key == QLatin1String("title");
    auto compare = [byTitle](const TermModel& a, const TermModel& b) -> int {
        if (byTitle) return QString::compare(a.title, b.title, Qt::CaseSensitive);
        const QDate da = DateRangeValidation::parseDate(a.startDate).value_or(QDate(0, 1, 1));
        const QDate db = DateRangeValidation::parseDate(b.startDate).value_or(QDate(0, 1, 1));
        return da < db ? -1 : (db < da ? 1 : 0);
    };
    std::stable_sort(terms.begin(), terms.end(), [&](const TermModel& a, const TermModel& b) {
        const int c = compare(a, b);
        return ascending ? c < 0 : c > 0;
    });
}

QList<TermModel> AllTermsPage::filteredTerms() const {
    if (m_search.isEmpty()) return m_terms;
    const QString needle = m_search.toLower();
    QList<TermModel> out;
    for (const TermModel& term : m_terms)
        if (term.title.toLower().contains(needle)) out << term;
    return out;
}

QString AllTermsPage::formatDateRange(const std::optional<QString>& start, const std::optional<QString>& end) {
    if (!start || !end) return QStringLiteral("—");
    return formatDay(start) + QStringLiteral(" - ") + formatDay(end);
}

void AllTermsPage::toggleAddForm() { toggleForm(); }

void AllTermsPage::startEdit(const TermModel& term) {
    m_edited = term;
    openForm();
}

QCoro::Task<> AllTermsPage::deleteTerm(TermModel term) {
    Deletion deletion{
        .id = term.id,
        .dialogTitle = QStringLiteral("Supprimer le trimestre"),
        .question = QStringLiteral("Êtes-vous sûr de vouloir supprimer le trimestre \"") + term.title +
                    QStringLiteral("\" ?"),
        .success = QStringLiteral("Trimestre \"") + term.title + QStringLiteral("\" supprimé avec succès")};
    const QString id = term.apiUuid().value_or(term.routeId());
    return deleteRecord(std::move(deletion), [id]() -> QCoro::Task<> {
        const TermsRemoteDataSource remote;
        co_await remote.deleteTerm(id);
    });
}

void AllTermsPage::refresh() {
    refreshForm();
    refreshList();
}

void AllTermsPage::refreshForm() {
    m_addButton->setVisible(!m_formShown);
    const QString wanted = CreateTermForm::keyFor(m_edited);
    if (m_form && (!m_formShown || m_form->key() != wanted)) {
        m_form->hide();
        m_form->deleteLater();
        m_form = nullptr;
    }
    if (!m_formShown) return;
    if (!m_form) {
        m_form = new CreateTermForm(
            m_edited, m_terms, [this] { afterSave(); }, [this] { cancelEdit(); }, m_column);
        m_formHost->addWidget(m_form);
    } else {
        m_form->setAllTerms(m_terms);
    }
}

void AllTermsPage::refreshList() {
    const QList<TermModel> shown = filteredTerms();
    if (!showListState(!m_terms.isEmpty(), !shown.isEmpty(),
                       m_search.isEmpty() ? QStringLiteral("Aucun trimestre") : QStringLiteral("Aucun trimestre trouvé"),
                       QString::number(shown.size()) +
                           (shown.size() >= 2 ? QStringLiteral(" trimestres") : QStringLiteral(" trimestre"))))
        return;
    QList<NumberedTerm> rows;
    for (int i = 0; i < shown.size(); ++i) rows.append({shown[i], i + 1});
    const QDate today = QDate::currentDate();
    if (!m_mobile) {
        const QList<TailwindColumn<NumberedTerm>> columns{
            {.label = QStringLiteral("N°"), .text = [](const NumberedTerm& r) { return QString::number(r.position); }},
            {.label = QStringLiteral("Nom"), .text = [](const NumberedTerm& r) { return r.term.title; }},
            {.label = QStringLiteral("Période"),
             .text = [](const NumberedTerm& r) { return formatDateRange(r.term.startDate, r.term.endDate); }},
            {.label = QStringLiteral("Statut"),
             .badge = [today](const NumberedTerm& r) -> std::optional<TailwindCellBadge> {
                 const DateRangeStatus status = resolveDateRangeStatus(r.term.startDate, r.term.endDate, today);
                 return TailwindCellBadge{DateRangeStatusCell::label(status), DateRangeStatusCell::colour(status)};
             }},
            actionsColumn<NumberedTerm>(
                QStringLiteral("Actions"), QStringLiteral("termDeleting"), m_deleting, [](const NumberedTerm& r) { return r.term.id; },
                [this](const NumberedTerm& r) { startEdit(r.term); }, [this](const NumberedTerm& r) { deleteTerm(r.term); }),
        };
        m_table->setRecords<NumberedTerm>(rows, columns, [this](const NumberedTerm& r) {
            if (!m_deleting.contains(r.term.id)) startEdit(r.term);
        });
        m_listStack->setCurrentWidget(m_table);
        return;
    }
    clearCards(m_cardsLayout);
    for (const NumberedTerm& r : rows) {
        QWidget* actions = cardActions(
            QStringLiteral("termMenu_%1").arg(r.position), m_deleting.contains(r.term.id),
            [this, term = r.term] { startEdit(term); }, [this, term = r.term] { deleteTerm(term); });
        const DateRangeStatus status = resolveDateRangeStatus(r.term.startDate, r.term.endDate, today);
        m_cardsLayout->addWidget(
            new MobileListCard(r.term.title,
                               {{QStringLiteral("Période"), formatDateRange(r.term.startDate, r.term.endDate)},
                                {QStringLiteral("Statut"), DateRangeStatusCell::label(status)}},
                               {.index = QString::number(r.position), .trailing = actions}));
    }
    m_listStack->setCurrentWidget(m_cards);
}
