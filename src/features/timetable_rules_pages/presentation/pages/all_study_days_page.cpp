/*
 * Gives the paged catalogue base what is particular to study days: the controls above the list,
 * the request for a page, the sort order, the form and the columns. The constructor builds the
 * controls from top to bottom, then finishes the frame and refreshes. m_records holds the loaded
 * page, which the sort, the order suggested to a new day and the list all read, while m_perPage
 * drives the size box.
 */
#include "features/timetable_rules_pages/presentation/pages/all_study_days_page.h"

#include "features/academic_pages/presentation/widgets/paged_catalogue_page_impl.h"
#include "features/timetable_rules/data/datasources/study_days_remote_datasource.h"
#include "features/timetable_rules_pages/presentation/utils/table_rows_height.h"
#include "features/timetable_rules_pages/presentation/widgets/create_study_day_form.h"

#include "core/network/api_endpoints.h"
#include "core/theme/app_icons.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

// Instantiates both templates for study days here; the header declares them extern, so files that
// include it link to this code and do not need the implementation header.
template class CatalogueRecordsPage<StudyDayModel, CreateStudyDayForm>;
template class PagedCataloguePage<StudyDayModel, CreateStudyDayForm>;

namespace {

// A missing abbreviation and an empty one both show as a dash.
QString abbreviationOf(const StudyDayModel& day) {
    const QString text = day.abbreviation.value_or(QString());
    return text.isEmpty() ? QStringLiteral("—") : text;
}

QString sectionOf(const StudyDayModel& day) { return day.sectionTitle.value_or(QStringLiteral("—")); }

}  // namespace

AllStudyDaysPage::AllStudyDaysPage(QWidget* parent)
    : PagedCataloguePage(QStringLiteral("allStudyDaysPage"), QStringLiteral("order"), true, parent) {
    m_followsSection = false;
    // Must run before the next line, which places the search bar it creates.
    createServerSearch(QStringLiteral("Rechercher un jour d'étude..."), QStringLiteral("studyDaysSearch"));
    m_columnLayout->addWidget(m_searchBar);

    m_addButton = new QPushButton(AppIcons::icon(QStringLiteral("add")), QStringLiteral("Ajouter"), m_column);
    m_addButton->setObjectName(QStringLiteral("studyDaysAddButton"));
    m_addButton->setFlat(true);
    connect(m_addButton, &QPushButton::clicked, this, [this] { toggleAddForm(); });
    m_columnLayout->addWidget(m_addButton, 0, Qt::AlignRight);

    auto* sizeRow = new QHBoxLayout;
    sizeRow->addStretch(1);
    sizeRow->addWidget(new QLabel(QStringLiteral("Afficher :"), m_column));
    m_pageSize = new QComboBox(m_column);
    m_pageSize->setObjectName(QStringLiteral("studyDaysPageSize"));
    for (int size : {10, 15, 25, 50}) m_pageSize->addItem(QString::number(size), size);
    // Index 1 is 15 rows; refreshList() later follows m_perPage.
    m_pageSize->setCurrentIndex(1);
    // The activated signal fires for the user's choice alone, so the setCurrentIndex() in
    // refreshList() starts no load. A new size goes back to page 1, because page numbers shift
    // with it: row 31 is on page 4 at 10 rows a page but on page 2 at 25.
    connect(m_pageSize, &QComboBox::activated, this,
            [this](int index) { loadStudyDays(1, m_pageSize->itemData(index).toInt()); });
    sizeRow->addWidget(m_pageSize);
    m_columnLayout->addLayout(sizeRow);

    createSort({{QStringLiteral("order"), QStringLiteral("Ordre")},
                {QStringLiteral("title"), QStringLiteral("Titre")},
                {QStringLiteral("abbreviation"), QStringLiteral("Abréviation")},
                {QStringLiteral("schedules_count"), QStringLiteral("Nombre d'horaires")}});
    m_columnLayout->addWidget(m_sort, 0, Qt::AlignRight);

    finishPagedFrame(QStringLiteral("studyDays"), QStringLiteral("calendar_today"), {ApiEndpoints::studyDays()});
    refresh();
}

AllStudyDaysPage::~AllStudyDaysPage() = default;

// Orders 1, 5 and none give 6, a missing order counting as 0. The maximum starts at 0, so the
// result is at least 1.
qint64 AllStudyDaysPage::suggestedOrder(const QList<StudyDayModel>& days) {
    if (days.isEmpty()) return 1;
    qint64 highest = 0;
    for (const StudyDayModel& day : days) highest = std::max(highest, day.order.value_or(0));
    return highest + 1;
}

// Titles and abbreviations compare by character code, so capitals come before small letters and
// "Zone" before "avril". A missing abbreviation counts as empty and comes first when ascending. A
// key other than the three named in the body sorts by order.
void AllStudyDaysPage::applySort(QList<StudyDayModel>& days, const QString& key, bool ascending) {
    sortBy(days, ascending, [&key](const StudyDayModel& a, const StudyDayModel& b) -> int {
        if (key == QLatin1String("title")) return QString::compare(a.title, b.title, Qt::CaseSensitive);
        if (key == QLatin1String("abbreviation"))
            return QString::compare(a.abbreviation.value_or(QString()), b.abbreviation.value_or(QString()),
                                    Qt::CaseSensitive);
        const qint64 va = key == QLatin1String("schedules_count") ? a.schedulesCount.value_or(0) : a.order.value_or(0);
        const qint64 vb = key == QLatin1String("schedules_count") ? b.schedulesCount.value_or(0) : b.order.value_or(0);
        // Not a subtraction: a qint64 difference narrowed to int could lose its sign or become 0.
        return va < vb ? -1 : (va > vb ? 1 : 0);
    });
}

QCoro::Task<PaginatedResult<StudyDayModel>> AllStudyDaysPage::fetchPage(int page, int perPage,
                                                                       std::optional<QString> search) {
    const StudyDaysRemoteDataSource remote;
    co_return co_await remote.getStudyDaysPaginated(page, perPage, search);
}

QCoro::Task<> AllStudyDaysPage::deleteStudyDay(StudyDayModel day) {
    Deletion deletion{
        .id = day.id,
        .dialogTitle = QStringLiteral("Supprimer le jour d'étude"),
        .question =
            QStringLiteral("Êtes-vous sûr de vouloir supprimer le jour d'étude \"") + day.title + QStringLiteral("\" ?"),
        .success = QStringLiteral("Jour d'étude \"") + day.title + QStringLiteral("\" supprimé avec succès")};
    // Copied out because the parameter ends with this function, which is no coroutine and just
    // returns the task, while the request may run later.
    const QString id = day.apiRouteId();
    return deleteRecord(std::move(deletion), [id]() -> QCoro::Task<> {
        const StudyDaysRemoteDataSource remote;
        co_await remote.deleteStudyDay(id);
    });
}

CreateStudyDayForm* AllStudyDaysPage::createForm() {
    // An order is suggested for a new day only; in an edit the form gets none.
    const std::optional<qint64> order = m_edited ? std::nullopt : std::optional(suggestedOrder(m_records));
    return new CreateStudyDayForm(
        m_edited, order, [this] { afterSave(); }, [this] { cancelEdit(); }, m_column);
}

void AllStudyDaysPage::refreshForm() {
    m_addButton->setVisible(!m_formShown);
    PagedCataloguePage::refreshForm();
}

void AllStudyDaysPage::refreshList() {
    // A size missing from the box gives index -1, which leaves the box blank.
    m_pageSize->setCurrentIndex(m_pageSize->findData(m_perPage));
    const qint64 count = totalCount();
    if (!showPageState(m_search.isEmpty() ? QStringLiteral("Aucun jour d'étude")
                                          : QStringLiteral("Aucun jour d'étude trouvé"),
                       QString::number(count) + (count >= 2 ? QStringLiteral(" jours") : QStringLiteral(" jour")) +
                           QStringLiteral(" d'étude")))
        return;
    // Where the server keeps days per section, the same weekday comes once for each: the section
    // tells them apart.
    const bool bySection = std::any_of(m_records.cbegin(), m_records.cend(),
                                       [](const StudyDayModel& day) { return day.sectionTitle.has_value(); });
    QList<TailwindColumn<Numbered>> columns{
        {.label = QStringLiteral("N°"), .text = [](const Numbered& r) { return QString::number(r.position); }},
        {.label = QStringLiteral("NOM"), .text = [](const Numbered& r) { return r.record.title; }},
        {.label = QStringLiteral("ABBRÉVIATION"), .text = [](const Numbered& r) { return abbreviationOf(r.record); }}};
    if (bySection)
        columns.append(
            {.label = QStringLiteral("SECTION"), .text = [](const Numbered& r) { return sectionOf(r.record); }});
    // The card builder captures bySection by value, so it does not depend on this method's locals
    // if it is called later.
    showPage(columns,
             {QStringLiteral("ACTIONS"), QStringLiteral("studyDayDeleting"), QStringLiteral("studyDayMenu_%1")},
             [bySection](const StudyDayModel& day) -> QList<MobileListCardField> {
                 QList<MobileListCardField> fields{{QStringLiteral("Abrév."), abbreviationOf(day)}};
                 if (bySection) fields.append({QStringLiteral("Section"), sectionOf(day)});
                 return fields;
             });
    // Comes after showPage(), so that the height is fitted to the rows now shown; the mobile
    // layout skips it.
    if (!m_mobile) TableRowsHeight::fit(m_list.table);
}
