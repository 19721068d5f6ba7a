// The members of TermDatedCataloguePage, included by the .cpp of each page built on it, which
// then instantiates the page for its traits.
#pragma once

#include "features/academic_pages/presentation/pages/term_dated_catalogue_page.h"

#include "features/academic/data/datasources/terms_remote_datasource.h"
#include "features/academic/domain/date_range_status.h"
#include "features/academic/domain/date_range_validation.h"
#include "features/academic/presentation/widgets/date_range_status_cell.h"
#include "features/academic_pages/presentation/widgets/catalogue_page_parts.h"
#include "features/academic_pages/presentation/widgets/term_dated_form.h"
#include "features/classes/presentation/state/section_cubit.h"

#include "core/network/api_endpoints.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/degree_api_id.h"
#include "core/utils/log.h"
#include "core/widgets/catalogue_sort_button.h"
#include "core/widgets/inline_form.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/mobile_list_card.h"
#include "core/widgets/search_bar.h"
#include "core/widgets/tailwind_data_table.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QHash>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>

#include <algorithm>
#include <numeric>

namespace TermDatedPageDetail {

// One row that passed the filters. If records 0 and 3 match, the rows have index 0 and 3 but
// position 1 and 2: index finds the data, position is what a card shows.
struct NumberedRow {
    int index = 0;  // into the loaded records
    int position = 0;
    qint64 id = 0;
};

// The one text that stands for a term in the filter's entries and in comparisons between terms.
// Both sides of a comparison have to come from here, since a term can also be named by other ids.
inline QString termValue(const TermModel& term) { return term.apiUuid().value_or(term.routeId()); }

// The section is taken by value so that it lives in the coroutine's frame while the lookup is
// awaited.
inline QCoro::Task<QString> sectionDegreeUuid(DegreeModel section) {
    const std::optional<RecordIdentity> degree = RecordIdentity{section.id, section.uuid};
    co_return co_await DegreeApiId::resolve(degree, {}, {}, {});
}

}  // namespace TermDatedPageDetail

// Widgets are created in the order they appear on screen. The member pointers for the tools have
// no initial value, so nothing may refresh the page until all of them are built.
template <typename Traits>
TermDatedCataloguePage<Traits>::TermDatedCataloguePage(QWidget* parent)
    : CataloguePage(Traits::texts().pageName, parent) {
    const TermDatedPageTexts& texts = Traits::texts();
    m_searchBar = new CustomSearchBar(texts.searchHint, [this](const QString& text) {
        m_search = text;
        refreshList();
    });
    m_searchBar->setObjectName(texts.listName + QStringLiteral("Search"));
    m_columnLayout->addWidget(m_searchBar);
    auto* addRow = new QHBoxLayout;
    addRow->addStretch(1);
    m_addButton = new QPushButton(AppIcons::icon(QStringLiteral("add")), QStringLiteral("Ajouter"), m_column);
    m_addButton->setObjectName(texts.listName + QStringLiteral("AddButton"));
    addRow->addWidget(m_addButton);
    m_columnLayout->addLayout(addRow);
    QObject::connect(m_addButton, &QPushButton::clicked, this, [this] { toggleAddForm(); });

    auto* tools = new QHBoxLayout;
    m_termFilter = new QComboBox(m_column);
    m_termFilter->setObjectName(texts.listName + QStringLiteral("TermFilter"));
    // The row's width gives the list its room: a long term's title does not widen the page past a phone's.
    m_termFilter->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_termFilter->setMinimumContentsLength(12);
    tools->addWidget(m_termFilter, 1);
    // activated fires only when the user picks an entry. refreshFilter clears and refills this
    // box, and a signal that also fires on changes made by code would lead back into chooseTerm,
    // which calls refreshFilter again.
    QObject::connect(m_termFilter, &QComboBox::activated, this, [this](int index) {
        const QString value = m_termFilter->itemData(index).toString();
        // The first entry, for all terms, matches none of them, so term stays empty and chooseTerm
        // lifts the filter.
        std::optional<TermModel> term;
        for (const TermModel& t : m_terms)
            if (TermDatedPageDetail::termValue(t) == value) term = t;
        chooseTerm(term);
    });
    // applySort recognises "start_date" and "term" by these exact keys and sorts by name for any
    // other, which is how "title" works.
    m_sort = new CatalogueSortButton({{QStringLiteral("start_date"), QStringLiteral("Période (dates)")},
                                      {QStringLiteral("title"), QStringLiteral("Nom")},
                                      {QStringLiteral("term"), QStringLiteral("Trimestre")}},
                                     m_sortKey, m_ascending, m_column);
    tools->addStretch(0);
    tools->addWidget(m_sort);
    m_columnLayout->addLayout(tools);
    QObject::connect(m_sort, &CatalogueSortButton::sortChanged, this,
                     [this](const QString& key, bool ascending) { setSort(key, ascending); });
    finishFrame(texts.listName, QStringLiteral("date_range"), {Traits::endpoint(), ApiEndpoints::terms()});
    // Has to come last: it touches the add button, the filter and the list widgets, all of which
    // must exist by now.
    refresh();
}

template <typename Traits>
TermDatedCataloguePage<Traits>::~TermDatedCataloguePage() = default;

// The two loads run side by side and neither is awaited. Each has its own request counter and ends
// in a refresh, so they may finish in either order.
template <typename Traits>
void TermDatedCataloguePage<Traits>::startLoads() {
    loadTerms();
    loadRecords();
}

// ---- data ---------------------------------------------------------------------------------

template <typename Traits>
QCoro::Task<> TermDatedCataloguePage<Traits>::loadTerms() {
    // The page can be destroyed while a request is awaited; self then turns null. The checks below
    // test it first, because reading m_termsCounter through a dead page would be invalid.
    QPointer self(this);
    // Numbers the request so that only the latest one counts. If request 1 is waiting when a
    // section change starts request 2, the reply to 1 finds the counter at 2 and is dropped.
    const int request = ++m_termsCounter;
    const std::optional<DegreeModel> section = m_sections ? m_sections->state() : std::nullopt;
    try {
        const TermsRemoteDataSource remote;
        QList<TermModel> terms;
        if (section) {
            const QString degreeUuid = co_await TermDatedPageDetail::sectionDegreeUuid(*section);
            // Checked after each await, here also to spare a terms request for a section that has
            // been left.
            if (!self || request != m_termsCounter) co_return;
            terms = co_await remote.getTermsByDegree(degreeUuid);
        } else {
            terms = co_await remote.getTerms();
        }
        if (!self || request != m_termsCounter) co_return;
        m_terms = std::move(terms);
    } catch (...) {
        // Logged ahead of the check because it uses nothing of the page. A failure here doesn't
        // set m_error: the earlier terms stay and the code below still runs against them.
        Log::info(QStringLiteral("Erreur lors du chargement des trimestres: ") +
                  UserFacingError::message(std::current_exception()));
        if (!self || request != m_termsCounter) co_return;
    }
    // A term filter the section does not have would silently keep narrowing the list.
    if (m_chosenTerm) {
        // Terms are compared by value text, as a reload brings new objects for the same terms.
        // filteredTerms applies the present section, so a term of the former section is not found
        // even if the request failed.
        bool kept = false;
        for (const TermModel& t : filteredTerms())
            kept = kept || TermDatedPageDetail::termValue(t) == TermDatedPageDetail::termValue(*m_chosenTerm);
        if (!kept) m_chosenTerm.reset();
    }
    refresh();
}

template <typename Traits>
QCoro::Task<> TermDatedCataloguePage<Traits>::loadRecords(bool showLoading) {
    QPointer self(this);
    // beginLoad gives the number of this request, checked against m_loadCounter after each await,
    // in the same way as in loadTerms.
    const int request = beginLoad(showLoading);
    const std::optional<DegreeModel> section = m_sections ? m_sections->state() : std::nullopt;
    try {
        QList<Record> records;
        if (section) {
            const QString degreeUuid = co_await TermDatedPageDetail::sectionDegreeUuid(*section);
            if (!self || request != m_loadCounter) co_return;
            // Asks for the term along with each record: its title is shown in the list and serves
            // as a sort key.
            const QString relations = QStringLiteral("degree,term");
            records = co_await Traits::fetchForSection(degreeUuid, relations);
        } else {
            records = co_await Traits::fetchAll();
        }
        if (!self || request != m_loadCounter) co_return;
        m_records = std::move(records);
        // Sorting comes before rebuildDisplay, since m_display must follow the order of m_records
        // index by index.
        applySort(m_records, m_sortKey, m_ascending);
        rebuildDisplay();
        m_tableStale = true;
    } catch (...) {
        if (!self || request != m_loadCounter) co_return;
        // The records loaded earlier are kept; only the error text is set.
        m_error = UserFacingError::message(std::current_exception());
    }
    if (showLoading) m_loading = false;
    refresh();
}

// An empty text counts as missing: with abbreviation "" and title "Période 1" the name is "Période
// 1".
template <typename Traits>
QString TermDatedCataloguePage<Traits>::recordName(const Record& record) {
    if (record.abbreviation && !record.abbreviation->isEmpty()) return *record.abbreviation;
    if (record.title && !record.title->isEmpty()) return *record.title;
    return Traits::texts().unnamed.arg(record.id);
}

// Both branches use a stable sort, so records with equal keys keep their relative order, in
// descending order too.
template <typename Traits>
void TermDatedCataloguePage<Traits>::applySort(QList<Record>& records, const QString& key, bool ascending) {
    // Prefers the abbreviation as recordName does, but a record with neither text sorts as an
    // empty string instead of by its unnamed text.
    auto sortText = [](const Record& r) {
        return r.abbreviation && !r.abbreviation->isEmpty() ? *r.abbreviation : r.title.value_or(QString());
    };
    if (key == QLatin1String("start_date")) {
        // Days read once per record, not once per comparison.
        QList<std::pair<QDate, Record>> keyed;
        keyed.reserve(records.size());
        // Each record is moved out next to its day, leaving the list with emptied slots until the
        // last loop refills them. A date that can't be read gets a value below every valid day, so
        // it comes first in ascending order and last in descending.
        for (Record& r : records)
            keyed.append({DateRangeValidation::parseDate(r.startDate).value_or(QDate(0, 1, 1)), std::move(r)});
        // Descending swaps the operands rather than negating the result: a negated "less than"
        // would be true for equal days, which breaks the ordering the sort requires.
        std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
            return ascending ? a.first < b.first : b.first < a.first;
        });
        for (int i = 0; i < keyed.size(); ++i) records[i] = std::move(keyed[i].second);
        return;
    }
    const bool byTerm = key == QLatin1String("term");
    std::stable_sort(records.begin(), records.end(), [&](const Record& a, const Record& b) {
        // A record without a term compares as an empty title, so it comes first in ascending
        // order.
        const int c = byTerm ? QString::compare(a.term ? a.term->title : QString(), b.term ? b.term->title : QString(),
                                                Qt::CaseSensitive)
                             : QString::compare(sortText(a), sortText(b), Qt::CaseSensitive);
        return ascending ? c < 0 : c > 0;
    });
}

// A record may hold any of several ids for its term, so the term's forms are tried in turn: the
// filter value, the uuid (or the integer id when there is none) and the integer id. One match is
// enough.
template <typename Traits>
bool TermDatedCataloguePage<Traits>::belongsTo(const Record& record, const TermModel& term) {
    const std::optional<QString> nested = record.term ? std::optional(record.term->routeId()) : std::nullopt;
    for (const QString& id :
         {TermDatedPageDetail::termValue(term), term.uuid.value_or(QString::number(term.id)), QString::number(term.id)})
        if (DateRangeValidation::belongsToTerm(record.termId, record.termRef, nested, id)) return true;
    return false;
}

// Without a section, an empty one is passed on. The filter entries and the check in loadTerms
// share this list, so they agree on which terms are available.
template <typename Traits>
QList<TermModel> TermDatedCataloguePage<Traits>::filteredTerms() const {
    return TermDatedForm::termsForSection(m_terms, m_sections ? m_sections->state() : std::nullopt);
}

// Works on the records already loaded, with no request. The filter box is refreshed too, so it
// follows a choice made from code.
template <typename Traits>
void TermDatedCataloguePage<Traits>::chooseTerm(std::optional<TermModel> term) {
    m_chosenTerm = std::move(term);
    refreshFilter();
    refreshList();
}

template <typename Traits>
void TermDatedCataloguePage<Traits>::setSort(const QString& key, bool ascending) {
    m_sortKey = key;
    m_ascending = ascending;
    // The rows and what they show move together: nothing is worked out again.
    QList<Record> sorted = m_records;
    // A copy is sorted because m_records has to keep its old order until the display rows have
    // been matched to it.
    applySort(sorted, m_sortKey, m_ascending);
    // Maps each id to its old index. With ids 7 and 9 sorted to 9 and 7, the map holds 7 at 0 and
    // 9 at 1, so display rows 1 and 0 are taken in that order.
    QHash<qint64, int> at;
    at.reserve(m_records.size());
    for (int i = 0; i < m_records.size(); ++i) at.insert(m_records[i].id, i);
    QList<Display> display;
    display.reserve(m_display.size());
    // Reuse needs one display row per record and unique ids. A duplicate id makes the map smaller
    // than the list, and both records would then receive the same display row; in that case
    // everything is worked out again.
    const bool aligned = m_display.size() == m_records.size() && at.size() == m_records.size();
    for (const Record& r : sorted) {
        if (!aligned) break;
        display.append(m_display[at.value(r.id)]);
    }
    m_records = std::move(sorted);
    if (aligned)
        m_display = std::move(display);
    else
        rebuildDisplay();
    // The table's rows are in loaded order, so after a sort the old ones no longer fit the
    // indexes, even if the set of shown indexes is unchanged.
    m_tableStale = true;
    refreshList();
}

// Must run whenever m_records is replaced, unless the display rows are reordered with it as in
// setSort. The date status is fixed here for the current day, and typing in the search doesn't
// work it out again.
template <typename Traits>
void TermDatedCataloguePage<Traits>::rebuildDisplay() {
    const QDate today = QDate::currentDate();
    m_display.clear();
    m_display.reserve(m_records.size());
    for (const Record& r : m_records) {
        const DateRangeStatus status = resolveDateRangeStatus(r.startDate, r.endDate, today);
        // The values follow the field order of Display. The two lower-case texts at the end exist
        // for the search, which compares them with a lower-case needle.
        m_display.append({recordName(r), Traits::dateRange(r.startDate, r.endDate),
                          r.term && !r.term->title.isEmpty() ? r.term->title : QStringLiteral("—"),
                          DateRangeStatusCell::label(status), DateRangeStatusCell::colour(status),
                          r.title.value_or(QString()).toLower(), r.abbreviation.value_or(QString()).toLower()});
    }
}

// The pointer leads into m_records and is valid only until that list changes, so it must not be
// kept across a load or a sort. It is null when a reload has removed the record since the row was
// drawn.
template <typename Traits>
const typename Traits::Record* TermDatedCataloguePage<Traits>::recordById(qint64 id) const {
    for (const Record& r : m_records)
        if (r.id == id) return &r;
    return nullptr;
}

// ---- form and deletion --------------------------------------------------------------------

template <typename Traits>
void TermDatedCataloguePage<Traits>::toggleAddForm() {
    toggleForm();
}

template <typename Traits>
void TermDatedCataloguePage<Traits>::startEdit(const Record& record) {
    // Set before the form opens, because refreshForm takes both the form's key and its starting
    // values from m_edited.
    m_edited = record;
    openForm();
}

// The record comes by value, so a reload of m_records can't pull it away. Only its route id goes
// into the request callback, captured by value since that callback may run after this function has
// returned.
template <typename Traits>
QCoro::Task<> TermDatedCataloguePage<Traits>::deleteOne(Record record) {
    const TermDatedPageTexts& texts = Traits::texts();
    Deletion deletion{
        .id = record.id, .dialogTitle = texts.deleteTitle, .question = texts.deleteQuestion, .success = texts.deleted};
    const QString id = record.apiRouteId();
    return deleteRecord(std::move(deletion), [id]() -> QCoro::Task<> { co_await Traits::remove(id); });
}

// A deletion that starts or ends leaves the shown indexes as they were, so without the stale mark
// refreshList would return early and the row would keep its former actions.
template <typename Traits>
void TermDatedCataloguePage<Traits>::deletingChanged() {
    m_tableStale = true;  // the row's actions become a spinner, or come back
    refreshList();
}

// ---- screen -------------------------------------------------------------------------------

template <typename Traits>
void TermDatedCataloguePage<Traits>::refresh() {
    // Redraws everything from the current state without marking the table stale, so a refresh that
    // changes no rows leaves the table alone.
    refreshForm();
    refreshFilter();
    refreshList();
}

template <typename Traits>
void TermDatedCataloguePage<Traits>::refreshForm() {
    m_addButton->setVisible(!m_formShown);
    // The key tells which record, or none, a form was made for. A form made for something else
    // must not be reused, as its fields would belong to the wrong record.
    InlineForm::dropIfStale(m_form, m_formShown, Form::keyFor(m_edited));
    if (!m_formShown) return;
    if (!m_form) {
        m_form = new Form(
            m_edited, m_terms, m_records, [this] { afterSave(); }, [this] { cancelEdit(); }, m_column);
        m_formHost->addWidget(m_form);
    } else {
        // A form that still fits stays open and only receives the new lists, so a load that ends
        // while the user is typing doesn't replace it with a new one.
        m_form->setLists(m_terms, m_records);
    }
}

template <typename Traits>
void TermDatedCataloguePage<Traits>::refreshFilter() {
    const QList<TermModel> terms = filteredTerms();
    const bool withSection = m_sections && m_sections->state();
    // With no terms there is nothing to choose, so the box disappears.
    m_termFilter->setVisible(!terms.isEmpty());
    m_termFilter->clear();
    // Shown when no entry is current, which happens when the chosen term is not among the entries:
    // findData then gives -1.
    m_termFilter->setPlaceholderText(withSection ? QStringLiteral("Trimestres de la section")
                                                 : QStringLiteral("Tous les trimestres"));
    // Has to stay the first entry, since index 0 is selected below when no term is chosen.
    m_termFilter->addItem(
        withSection ? QStringLiteral("Tous les trimestres de la section") : QStringLiteral("Tous les trimestres"),
        QString());
    for (const TermModel& t : terms) m_termFilter->addItem(t.title, TermDatedPageDetail::termValue(t));
    m_termFilter->setCurrentIndex(m_chosenTerm ? m_termFilter->findData(TermDatedPageDetail::termValue(*m_chosenTerm))
                                               : 0);
}

template <typename Traits>
void TermDatedCataloguePage<Traits>::refreshList() {
    using TermDatedPageDetail::NumberedRow;
    const TermDatedPageTexts& texts = Traits::texts();
    // Lower-cased once here, so that the search ignores case without converting the texts of each
    // record on every keystroke.
    const QString needle = m_search.toLower();
    QList<NumberedRow> rows;
    rows.reserve(m_records.size());
    for (int i = 0; i < m_records.size(); ++i) {
        const Record& r = m_records[i];
        if (m_chosenTerm && !belongsTo(r, *m_chosenTerm)) continue;
        // Looks in title and abbreviation only; a match in either keeps the record. Reading
        // m_display by the record's index relies on the two lists being parallel.
        if (!needle.isEmpty() && !m_display[i].titleLower.contains(needle) &&
            !m_display[i].abbreviationLower.contains(needle))
            continue;
        // The position counts the rows kept so far, so numbering stays 1, 2, 3 whatever the
        // filters leave out.
        rows.append({i, int(rows.size()) + 1, r.id});
    }
    // A false result means there are no rows to draw, and the rest is skipped. The empty text
    // depends on whether a search or term filter is active; the count uses the plural from two on.
    if (!showListState(!m_records.isEmpty(), !rows.isEmpty(),
                       m_search.isEmpty() && !m_chosenTerm ? texts.noRecord : texts.noneFound,
                       QString::number(rows.size()) + (rows.size() >= 2 ? texts.records : texts.oneRecord)))
        return;
    QList<int> indexes;
    indexes.reserve(rows.size());
    for (const NumberedRow& r : rows) indexes.append(r.index);
    // More typing that keeps the same rows (every period matches "Pér…") leaves the table as it is.
    QWidget* const wantedList = m_mobile ? m_list.cards : m_list.table;
    if (!m_tableStale && indexes == m_shownIndexes && m_list.listStack->currentWidget() == wantedList) return;
    // A change between cards and table also calls for a refill. The stale mark is cleared after
    // drawing either one, so a change drawn as cards on a narrow window would otherwise be missing
    // from the table once the window widens.
    const bool contentStale = m_tableStale || m_list.listStack->currentWidget() != wantedList;
    // Stored only after the comparison above, which needs the rows of the previous pass.
    m_shownIndexes = std::move(indexes);
    m_tableStale = false;
    // Actions name the record by id and find it when pressed: rows carry no copy of it.
    auto edit = [this](qint64 id) {
        if (const Record* r = recordById(id)) startEdit(*r);
    };
    auto remove = [this](qint64 id) {
        if (const Record* r = recordById(id)) deleteOne(*r);
    };
    if (!m_mobile) {
        // The table holds every loaded record once; a search or a term filter only chooses the rows
        // shown (numbered among them), so a keystroke costs no rebuild and no column measuring.
        // The rows are always named (never "all"): the table then measures its columns once, over
        // every record, when it is filled, and not on the first keystroke that narrows the list.
        if (contentStale) fillTable(edit, remove);
        // The indexes refer to m_records and fit the table because fillTable adds one row per
        // record in that order.
        m_list.table->setShownRows(m_shownIndexes);
        m_list.listStack->setCurrentWidget(m_list.table);
        return;
    }
    // Cards, unlike table rows, are made only for the matching records, so they are cleared and
    // built again on each pass that gets this far.
    CataloguePageParts::clearCards(m_list.cardsLayout);
    for (const NumberedRow& r : rows) {
        const Display& d = m_display[r.index];
        // The id is copied into both callbacks, because r belongs to a local list that is gone
        // when the user presses a button. The name uses the position, as in "periodMenu_1" for the
        // first card.
        QWidget* actions = CataloguePageParts::cardActions(
            texts.recordName + QStringLiteral("Menu_%1").arg(r.position), m_deleting.contains(r.id),
            [edit, id = r.id] { edit(id); }, [remove, id = r.id] { remove(id); });
        m_list.cardsLayout->addWidget(new MobileListCard(d.name,
                                                         {{QStringLiteral("Période"), d.range},
                                                          {QStringLiteral("Trimestre"), d.term},
                                                          {QStringLiteral("Statut"), d.status}},
                                                         {.index = QString::number(r.position), .trailing = actions}));
    }
    m_list.listStack->setCurrentWidget(m_list.cards);
}

// Adds a row for every record, including those filtered out, in the order of m_records. Skipping
// one here would shift the indexes that refreshList passes to setShownRows.
template <typename Traits>
void TermDatedCataloguePage<Traits>::fillTable(const std::function<void(qint64)>& edit,
                                               const std::function<void(qint64)>& remove) {
    const QColor red = AppTheme::current().error;
    const QList<TailwindTableColumn> columns{
        {.label = QStringLiteral("N°"), .rowNumber = true},
        {.label = QStringLiteral("Nom")},
        {.label = QStringLiteral("Période")},
        {.label = QStringLiteral("Trimestre")},
        {.label = QStringLiteral("Statut")},
        {.label = QStringLiteral("Actions"), .alignment = Qt::AlignRight | Qt::AlignVCenter},
    };
    // Captured by value below, as the table may create the spinner after this function has
    // returned.
    const QString deletingName = Traits::texts().recordName + QStringLiteral("Deleting");
    QList<TailwindTableRow> rows;
    rows.reserve(m_records.size());
    for (int i = 0; i < m_records.size(); ++i) {
        const Display& d = m_display[i];
        const qint64 id = m_records[i].id;
        const bool deleting = m_deleting.contains(id);
        TailwindTableRow row;
        row.cells.reserve(columns.size());
        // An empty cell keeps the row aligned with the columns; the number comes from the column's
        // rowNumber setting, so it can follow the rows shown.
        row.cells.append(TailwindTableCell{});
        row.cells.append(TailwindTableCell{.text = d.name});
        row.cells.append(TailwindTableCell{.text = d.range});
        row.cells.append(TailwindTableCell{.text = d.term});
        row.cells.append(TailwindTableCell{.badge = TailwindCellBadge{d.status, d.statusColour}});
        TailwindTableCell actions;
        // A record being deleted gets a spinner in place of its buttons, so neither edit nor
        // delete can be started from them again.
        if (deleting)
            actions.widget = [deletingName] { return CataloguePageParts::deletingSpinner(deletingName); };
        else
            actions.actions = CataloguePageParts::rowActions(
                false, red, [edit, id] { edit(id); }, [remove, id] { remove(id); });
        row.cells.append(std::move(actions));
        // Selecting the row opens the edit form, except during deletion, when the row gets no
        // handler.
        if (!deleting) row.onSelectChanged = [edit, id] { edit(id); };
        rows.append(std::move(row));
    }
    m_list.table->setContent(columns, std::move(rows));
}
