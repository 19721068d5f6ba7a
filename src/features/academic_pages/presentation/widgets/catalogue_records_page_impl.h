// The members of CatalogueRecordsPage. Included by the pages' sources only (it brings the table's
// header), each of which instantiates its page's specialisation.
#pragma once

#include "features/academic_pages/presentation/widgets/catalogue_actions_column.h"
#include "features/academic_pages/presentation/widgets/catalogue_records_page.h"

#include "core/network/user_facing_error.h"
#include "core/widgets/catalogue_sort_button.h"
#include "core/widgets/inline_form.h"
#include "core/widgets/mobile_list_card.h"
#include "core/widgets/search_bar.h"
#include "core/widgets/tailwind_data_table.h"

#include <QBoxLayout>
#include <QPointer>
#include <QStackedWidget>

// Starts with the given sort key in force. The search bar and sort button do not exist until the
// page calls createSearch() and createSort().
template <typename Record, typename Form>
CatalogueRecordsPage<Record, Form>::CatalogueRecordsPage(const QString& objectName, QString sortKey, QWidget* parent)
    : CataloguePage(objectName, parent), m_sortKey(std::move(sortKey)) {}

template <typename Record, typename Form>
void CatalogueRecordsPage<Record, Form>::createSearch(const QString& hint, const QString& name) {
    // Each change of text only filters again the records already held; it starts no load and
    // leaves the form alone.
    m_searchBar = new CustomSearchBar(hint, [this](const QString& text) {
        m_search = text;  // filters the shown list
        refreshList();
    });
    m_searchBar->setObjectName(name);
}

template <typename Record, typename Form>
void CatalogueRecordsPage<Record, Form>::createSort(QList<SortOption> keys) {
    // The button starts from the page's current key and direction, so those must be set before
    // this call.
    m_sort = new CatalogueSortButton(std::move(keys), m_sortKey, m_ascending, m_column);
    connect(m_sort, &CatalogueSortButton::sortChanged, this, [this](const QString& key, bool ascending) {
        // Choosing the order already in force must not reach sortChanged(), which would redo the
        // work for the same list.
        if (key == m_sortKey && ascending == m_ascending) return;  // the order in force
        m_sortKey = key;
        m_ascending = ascending;
        sortChanged();
    });
}

// Runs `fetch` and stores its records only if no newer load has begun meanwhile. If request 3 is
// still waiting when the counter moves to 4, its answer or its error is dropped, so a slow old
// answer cannot replace a newer one.
template <typename Record, typename Form>
QCoro::Task<> CatalogueRecordsPage<Record, Form>::loadRecords(bool showLoading, Fetch fetch) {
    // The page can be destroyed while the load waits. The pointer then turns null, so it has to be
    // tested before any member is read after the co_await.
    QPointer self(this);
    const int request = beginLoad(showLoading);
    std::function<bool()> stillLatest = [self, request] { return self && request == self->m_loadCounter; };
    try {
        // The fetch gets `stillLatest` so that it can ask between its own steps whether to go on.
        // An empty result leaves the records held as they are.
        std::optional<QList<Record>> records = co_await fetch(std::move(stillLatest));
        // A newer load (another section, a later save) answers for the list.
        if (!self || request != m_loadCounter || !records) co_return;
        m_records = std::move(*records);
        // The sort runs inside the try, so a failure there is reported like a failed fetch.
        sortLoaded();
    } catch (...) {
        if (!self || request != m_loadCounter) co_return;
        // The exception can be read only while it is being handled. The records of the last good
        // load stay in m_records beside the error.
        m_error = UserFacingError::message(std::current_exception());
    }
    if (showLoading) m_loading = false;
    refresh();
}

// Gives the records that `matches` accepts, in their loaded order. An empty search returns the
// whole list without calling `matches`.
template <typename Record, typename Form>
QList<Record> CatalogueRecordsPage<Record, Form>::filterRecords(
    std::function<bool(const Record&, const QString& needle)> matches) const {
    if (m_search.isEmpty()) return m_records;
    // Lower-cased once for the whole loop: "Math" reaches `matches` as "math", so the predicate
    // must compare it with lower-cased text.
    const QString needle = m_search.toLower();
    QList<Record> out;
    for (const Record& record : m_records)
        if (matches(record, needle)) out << record;
    return out;
}

template <typename Record, typename Form>
void CatalogueRecordsPage<Record, Form>::startEdit(const Record& record) {
    // Copied before the form opens, because refreshForm() derives the form's key from m_edited.
    m_edited = record;
    openForm();
}

template <typename Record, typename Form>
void CatalogueRecordsPage<Record, Form>::refresh() {
    refreshForm();
    refreshList();
}

template <typename Record, typename Form>
void CatalogueRecordsPage<Record, Form>::refreshForm() {
    // The key of the record now edited tells whether the form held still belongs to it. A null
    // m_form afterwards means that a new one must be built.
    InlineForm::dropIfStale(m_form, m_formShown, Form::keyFor(m_edited));
    if (!m_formShown) return;
    if (!m_form) {
        // Built only when none is held. A form that is kept goes through updateForm() instead,
        // since rebuilding it on each refresh would lose what the user has typed.
        m_form = createForm();
        m_formHost->addWidget(m_form);
    } else {
        updateForm();
    }
}

template <typename Record, typename Form>
void CatalogueRecordsPage<Record, Form>::showRecords(
    const QList<Record>& shown, const QList<TailwindColumn<Numbered>>& columns, const RowNames& names,
    std::function<QList<MobileListCardField>(const Record&)> cardFields, int firstNumber) {
    QList<Numbered> rows;
    // Numbers run on from `firstNumber`: three records with 21 give rows 21, 22 and 23.
    for (int i = 0; i < shown.size(); ++i) rows.append({shown[i], firstNumber + i});
    if (!m_mobile) {
        // A copy, because the page's own columns are const and the actions column has to come
        // last.
        QList<TailwindColumn<Numbered>> all = columns;
        all.append(CataloguePageParts::actionsColumn<Numbered>(
            names.actionsLabel, names.deletingName, m_deleting, [](const Numbered& r) { return r.record.id; },
            [this](const Numbered& r) { startEdit(r.record); },
            [this](const Numbered& r) { deleteRecordOf(r.record); }));
        // Shown first, so that the columns are measured in the table's own font.
        m_list.listStack->setCurrentWidget(m_list.table);
        // Activating a row edits its record, except while its id is in m_deleting.
        m_list.table->setRecords<Numbered>(rows, all, [this](const Numbered& r) {
            if (!m_deleting.contains(r.record.id)) startEdit(r.record);
        });
        return;
    }
    // The old cards go first, otherwise each refresh would add a second set below them.
    CataloguePageParts::clearCards(m_list.cardsLayout);
    for (const Numbered& r : rows) {
        // The buttons capture their own copy of the record, since `rows` is gone by the time one
        // is pressed.
        QWidget* actions = CataloguePageParts::cardActions(
            names.menuName.arg(r.position), m_deleting.contains(r.record.id),
            [this, record = r.record] { startEdit(record); }, [this, record = r.record] { deleteRecordOf(record); });
        m_list.cardsLayout->addWidget(new MobileListCard(r.record.title, cardFields(r.record),
                                                         {.index = QString::number(r.position), .trailing = actions}));
    }
    m_list.listStack->setCurrentWidget(m_list.cards);
}
