// The members of PagedCataloguePage. Included by the pages' sources only, each of which
// instantiates its page's specialisation (and its records page's).
#pragma once

#include "features/academic_pages/presentation/widgets/catalogue_records_page_impl.h"
#include "features/academic_pages/presentation/widgets/paged_catalogue_page.h"
#include "features/academic_pages/presentation/widgets/paged_list_parts.h"

#include "core/utils/search_pause.h"
#include "core/widgets/mobile_paging_bar.h"

#include <QTimer>

#include <algorithm>

// Loads a catalogue one server page at a time and keeps the table, the cards and the paging bar in
// step with the reply. Typing, page turns and reloads all end in loadPage(), which numbers each
// request, awaits fetchPage() and stores the records and paging block before refreshing. The
// derived page's refresh is then expected to call showPageState() and showPage().
// finishPagedFrame() must run before any page is shown, since it creates the paging bar. Searches
// start again from page 1 because the old page number may not exist in the new result.
template <typename Record, typename Form>
PagedCataloguePage<Record, Form>::PagedCataloguePage(const QString& objectName, QString sortKey, bool ascending,
                                                     QWidget* parent)
    : CatalogueRecordsPage<Record, Form>(objectName, std::move(sortKey), parent) {
    this->m_ascending = ascending;
    m_searchPause = searchPauseTimer(this, kSearchPauseMs, [this] { loadPage(1); });
}

template <typename Record, typename Form>
void PagedCataloguePage<Record, Form>::createServerSearch(const QString& hint, const QString& name) {
    // The text is stored at once but sent later: each keystroke restarts the timer, so a word
    // typed without a long pause costs one request.
    this->m_searchBar = new CustomSearchBar(hint, [this](const QString& text) {
        this->m_search = text;
        m_searchPause->start();
    });
    this->m_searchBar->setObjectName(name);
}

template <typename Record, typename Form>
void PagedCataloguePage<Record, Form>::finishPagedFrame(const QString& prefix, const QString& emptyIcon,
                                                        const QStringList& reads) {
    this->finishFrame(prefix, emptyIcon, reads);
    this->m_list.table->setOnPage([this](int page) { loadPage(page); });
    // The cards of a page above the bar that turns the pages.
    QVBoxLayout* cardsColumn = this->m_list.cardsLayout;
    auto* cardsHost = new QWidget(this->m_list.cards);
    this->m_list.cardsLayout = new QVBoxLayout(cardsHost);
    this->m_list.cardsLayout->setContentsMargins(0, 0, 0, 0);
    cardsColumn->addWidget(cardsHost);
    m_paging = new MobilePagingBar(this->m_list.cards);
    m_paging->setObjectName(QStringLiteral("mobilePaging"));
    m_paging->setOnNext([this] { loadPage(m_page + 1); });
    m_paging->setOnPrevious([this] { loadPage(m_page - 1); });
    cardsColumn->addWidget(m_paging);
}

template <typename Record, typename Form>
QCoro::Task<> PagedCataloguePage<Record, Form>::loadPage(std::optional<int> page, std::optional<int> perPage,
                                                         bool showLoading) {
    QPointer self(this);
    // If request 4 is still running when request 5 starts, the reply to 4 finds the counter at 5
    // and is dropped, whether it brings records or an error.
    const int request = ++this->m_loadCounter;
    // This load already carries the current search text, so a pending pause would only repeat it
    // and jump back to page 1.
    m_searchPause->stop();
    // A step back from page 1 asks for page 0, which is raised to 1.
    const int pageNumber = std::max(1, page.value_or(m_page));
    const int size = perPage.value_or(m_perPage);
    if (showLoading) {
        this->m_loading = true;
        this->m_error.reset();
        // A visible load shows the requested page and size straight away; a silent one leaves them
        // unchanged until the reply arrives.
        m_page = pageNumber;
        m_perPage = size;
        this->refresh();
    }
    const std::optional<QString> search =
        this->m_search.isEmpty() ? std::nullopt : std::optional(this->m_search);
    try {
        PaginatedResult<Record> result = co_await fetchPage(pageNumber, size, search);
        // A later query (more typing, another page, size or order) answers for the list.
        if (!self || request != this->m_loadCounter) co_return;
        // Deleting the last record of page 3 while a total of 30 remains leads to page 2. The step
        // repeats while pages come back empty and ends at page 1 at the latest. The nested call
        // takes a new request number and does its own refresh, so this one returns straight after
        // it.
        if (m_followsReplyPaging && result.data.isEmpty() && pageNumber > 1 && result.meta && result.meta->total > 0) {
            if (showLoading) this->m_loading = false;
            co_await loadPage(pageNumber - 1, size, showLoading);
            co_return;
        }
        this->m_records = std::move(result.data);
        m_meta = result.meta;
        m_page = m_followsReplyPaging && m_meta ? m_meta->currentPage : pageNumber;
        // A reply size of zero is ignored in favour of the requested size, since it would
        // otherwise be sent with the next request.
        m_perPage = m_followsReplyPaging && m_meta && m_meta->perPage > 0 ? m_meta->perPage : size;
        this->sortLoaded();
    } catch (...) {
        if (!self || request != this->m_loadCounter) co_return;
        // The records and paging block of the previous load are kept on failure.
        this->m_error = UserFacingError::message(std::current_exception());
    }
    if (showLoading) this->m_loading = false;
    this->refresh();
}

template <typename Record, typename Form>
bool PagedCataloguePage<Record, Form>::showPageState(const QString& emptyText, const QString& countText) {
    const bool any = !this->m_records.isEmpty();
    // The table gets its own loading look only when it has rows to keep on display; a first load
    // is left to showListState().
    this->m_list.table->setLoading(this->m_loading && any);
    return this->showListState(any, any, emptyText, countText);
}

template <typename Record, typename Form>
void PagedCataloguePage<Record, Form>::showPage(const QList<TailwindColumn<Numbered>>& columns, const RowNames& names,
                                                std::function<QList<MobileListCardField>(const Record&)> cardFields) {
    this->showRecords(this->m_records, columns, names, std::move(cardFields), PagedListParts::rowNumber(m_meta, 0));
    // Only the layout in use receives the paging block, so a switch between table and cards needs
    // another call to this method.
    if (!this->m_mobile) {
        this->m_list.table->setMeta(m_meta);
        return;
    }
    m_paging->setMeta(m_meta);
    m_paging->setLoading(this->m_loading);
}
