/*
 * Lists academic terms, for the selected section or for every section, in a table and in cards,
 * with search, sort, an inline form and deletion. The base class template holds the records and
 * the form state; this class supplies the fetch, the sort, the filter, the form and the columns as
 * callbacks and overrides. Loading and deleting are handed to loadRecords() and deleteRecord()
 * with a coroutine that makes the request. Drawing starts again from m_records each time, through
 * filteredTerms(), so the search leaves the loaded list untouched.
 */
#include "features/academic_pages/presentation/pages/all_terms_page.h"

#include "features/academic/data/datasources/terms_remote_datasource.h"
#include "features/academic/domain/date_range_status.h"
#include "features/academic/domain/date_range_validation.h"
#include "features/academic/presentation/widgets/date_range_status_cell.h"
#include "features/academic_pages/presentation/widgets/catalogue_records_page_impl.h"
#include "features/academic_pages/presentation/widgets/create_term_form.h"
#include "features/classes/presentation/state/section_cubit.h"

#include "core/network/api_endpoints.h"
#include "core/theme/app_icons.h"
#include "core/utils/degree_api_id.h"

#include <QBoxLayout>
#include <QPushButton>

// Pairs with the extern template declaration in the header: the base class's members are compiled
// here, from the impl header included above. Without this line, users of the page would not link.
template class CatalogueRecordsPage<TermModel, CreateTermForm>;

namespace {

// Text that does not parse as a date gives a dash, so a bad value shows as unknown instead of as
// raw text.
QString formatDay(const std::optional<QString>& text) {
    const std::optional<QDate> day = DateRangeValidation::parseDate(text);
    return day ? DateRangeValidation::formatDate(*day) : QStringLiteral("—");
}

}  // namespace

AllTermsPage::AllTermsPage(QWidget* parent)
    : CatalogueRecordsPage(QStringLiteral("allTermsPage"), QStringLiteral("start_date"), parent) {
    createSearch(QStringLiteral("Rechercher un trimestre..."), QStringLiteral("termsSearch"));
    m_columnLayout->addWidget(m_searchBar);
    auto* tools = new QHBoxLayout;
    tools->addStretch(1);
    // The member has no initialiser, so the button must exist before anything reaches
    // refreshForm(), which dereferences it.
    m_addButton = new QPushButton(AppIcons::onFilled(QStringLiteral("add")), QStringLiteral("Ajouter"), m_column);
    m_addButton->setObjectName(QStringLiteral("termsAddButton"));
    tools->addWidget(m_addButton);
    connect(m_addButton, &QPushButton::clicked, this, [this] { toggleAddForm(); });
    createSort({{QStringLiteral("start_date"), QStringLiteral("Période (dates)")},
                {QStringLiteral("title"), QStringLiteral("Nom")}});
    tools->addWidget(m_sort);
    m_columnLayout->addLayout(tools);
    finishFrame(QStringLiteral("terms"), QStringLiteral("calendar_today"), {ApiEndpoints::terms()});
    refresh();
}

AllTermsPage::~AllTermsPage() = default;

QCoro::Task<> AllTermsPage::loadTerms(bool showLoading) {
    // The section is copied when the load starts and captured by value, so a change of section
    // during the waits cannot mix two sections in one request.
    const std::optional<DegreeModel> section = m_sections ? m_sections->state() : std::nullopt;
    Fetch fetch = [section](std::function<bool()> stillLatest) -> QCoro::Task<std::optional<QList<TermModel>>> {
        const std::optional<QString> with = QStringLiteral("degree");
        const TermsRemoteDataSource remote;
        if (section) {
            const std::optional<RecordIdentity> degree = RecordIdentity{section->id, section->uuid};
            const QString degreeUuid = co_await DegreeApiId::resolve(degree, {}, {}, {});
            // Finding the degree's id is a request of its own. If a newer load started meanwhile,
            // the empty result ends this one before it asks for the terms.
            if (!stillLatest()) co_return std::nullopt;
            co_return co_await remote.getTermsByDegree(degreeUuid, with);
        }
        co_return co_await remote.getTerms(with);
    };
    return loadRecords(showLoading, std::move(fetch));
}

void AllTermsPage::applySort(QList<TermModel>& terms, const QString& key, bool ascending) {
    // Any key other than "title" falls back to sorting by first day.
    const bool byTitle = key == QLatin1String("title");
    sortBy(terms, ascending, [byTitle](const TermModel& a, const TermModel& b) -> int {
        if (byTitle) return QString::compare(a.title, b.title, Qt::CaseSensitive);
        // Qt has no year 0, so QDate(0, 1, 1) is an invalid date, which compares below every valid
        // one. Terms without a readable first day therefore count as the earliest, and as equal to
        // each other.
        const QDate da = DateRangeValidation::parseDate(a.startDate).value_or(QDate(0, 1, 1));
        const QDate db = DateRangeValidation::parseDate(b.startDate).value_or(QDate(0, 1, 1));
        return da < db ? -1 : (db < da ? 1 : 0);
    });
}

QList<TermModel> AllTermsPage::filteredTerms() const {
    return filterRecords(
        [](const TermModel& term, const QString& needle) { return term.title.contains(needle, Qt::CaseInsensitive); });
}

QString AllTermsPage::formatDateRange(const std::optional<QString>& start, const std::optional<QString>& end) {
    // A missing end gives a single dash for the whole range, while an end that is present but
    // unreadable gives "01/09/2024 - —".
    if (!start || !end) return QStringLiteral("—");
    return formatDay(start) + QStringLiteral(" - ") + formatDay(end);
}

void AllTermsPage::toggleAddForm() { toggleForm(); }

// An ordinary function, not a coroutine: it builds the texts and passes on the task of
// deleteRecord(). The request's id is copied into the callback, which therefore does not depend on
// the term still existing.
QCoro::Task<> AllTermsPage::deleteTerm(TermModel term) {
    Deletion deletion{
        .id = term.id,
        .dialogTitle = QStringLiteral("Supprimer le trimestre"),
        .question =
            QStringLiteral("Êtes-vous sûr de vouloir supprimer le trimestre \"") + term.title + QStringLiteral("\" ?"),
        .success = QStringLiteral("Trimestre \"") + term.title + QStringLiteral("\" supprimé avec succès")};
    const QString id = term.apiUuid().value_or(term.routeId());
    return deleteRecord(std::move(deletion), [id]() -> QCoro::Task<> {
        const TermsRemoteDataSource remote;
        co_await remote.deleteTerm(id);
    });
}

void AllTermsPage::refreshForm() {
    // The button gives way to the open form and comes back when the form closes.
    m_addButton->setVisible(!m_formShown);
    CatalogueRecordsPage::refreshForm();
}

CreateTermForm* AllTermsPage::createForm() {
    // m_column is the form's parent and so owns it. The callbacks capture the page, which must
    // outlive the form.
    return new CreateTermForm(
        m_edited, m_records, [this] { afterSave(); }, [this] { cancelEdit(); }, m_column);
}

// The form received the records when it was created; this gives an open form the list as it is
// now.
void AllTermsPage::updateForm() { m_form->setAllTerms(m_records); }

void AllTermsPage::refreshList() {
    const QList<TermModel> shown = filteredTerms();
    // Takes whether records exist, whether some match the search, the text for an empty list and
    // the count. A false result means there are no rows to draw. French takes the plural from two:
    // "0 trimestre", "1 trimestre", "2 trimestres".
    if (!showListState(
            !m_records.isEmpty(), !shown.isEmpty(),
            m_search.isEmpty() ? QStringLiteral("Aucun trimestre") : QStringLiteral("Aucun trimestre trouvé"),
            QString::number(shown.size()) +
                (shown.size() >= 2 ? QStringLiteral(" trimestres") : QStringLiteral(" trimestre"))))
        return;
    // Read once, so that the table's badges and the cards judge each term against the same day,
    // even around midnight.
    const QDate today = QDate::currentDate();
    showRecords(shown,
                {{.label = QStringLiteral("N°"), .text = [](const Numbered& r) { return QString::number(r.position); }},
                 {.label = QStringLiteral("Nom"), .text = [](const Numbered& r) { return r.record.title; }},
                 {.label = QStringLiteral("Période"),
                  .text = [](const Numbered& r) { return formatDateRange(r.record.startDate, r.record.endDate); }},
                 {.label = QStringLiteral("Statut"),
                  .badge = [today](const Numbered& r) -> std::optional<TailwindCellBadge> {
                      const DateRangeStatus status =
                          resolveDateRangeStatus(r.record.startDate, r.record.endDate, today);
                      return TailwindCellBadge{DateRangeStatusCell::label(status), DateRangeStatusCell::colour(status)};
                  }}},
                {QStringLiteral("Actions"), QStringLiteral("termDeleting"), QStringLiteral("termMenu_%1")},
                [today](const TermModel& term) -> QList<MobileListCardField> {
                    const DateRangeStatus status = resolveDateRangeStatus(term.startDate, term.endDate, today);
                    return {{QStringLiteral("Période"), formatDateRange(term.startDate, term.endDate)},
                            {QStringLiteral("Statut"), DateRangeStatusCell::label(status)}};
                });
}
