// A catalogue page whose records come one server page at a time (school years, study days): the
// search is sent to the server after a pause in the typing and starts again from page 1, the
// table's page bar and the cards' paging bar load the other pages, rows are numbered from the
// reply's "from", and only the latest request's answer is shown. Everything else (the form, the
// order, the deletion, the table and cards) is the records page's.
//
// The members are defined in paged_catalogue_page_impl.h, which only the pages' sources include;
// each page instantiates its own specialisation there.
#pragma once

#include "features/academic_pages/presentation/widgets/catalogue_records_page.h"

#include "core/utils/paginated_result.h"
#include "core/utils/pagination_meta.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <optional>

class MobilePagingBar;

template <typename Record, typename Form>
class PagedCataloguePage : public CatalogueRecordsPage<Record, Form> {
public:
    static constexpr int kSearchPauseMs = 300;

    // The page `page` (the current one without) of `perPage` records (the current size without);
    // with `showLoading` the loading state shows meanwhile.
    QCoro::Task<> loadPage(std::optional<int> page = std::nullopt, std::optional<int> perPage = std::nullopt,
                           bool showLoading = true);

    int currentPage() const { return m_page; }
    int perPage() const { return m_perPage; }

protected:
    using Numbered = typename CatalogueRecordsPage<Record, Form>::Numbered;
    using RowNames = typename CatalogueRecordsPage<Record, Form>::RowNames;

    PagedCataloguePage(const QString& objectName, QString sortKey, bool ascending, QWidget* parent);

    // The search bar, which asks the server once the typing pauses.
    void createServerSearch(const QString& hint, const QString& name);
    // CataloguePage::finishFrame, then the table's pages and the paging bar under the cards.
    void finishPagedFrame(const QString& prefix, const QString& emptyIcon, const QStringList& reads);

    // One page of records as the server gives it; copies what it needs of the page before awaiting.
    virtual QCoro::Task<PaginatedResult<Record>> fetchPage(int page, int perPage, std::optional<QString> search) = 0;

    QCoro::Task<> reload(bool showLoading) override { return loadPage(std::nullopt, std::nullopt, showLoading); }
    // The list states of the loaded page (see CataloguePage::showListState).
    bool showPageState(const QString& emptyText, const QString& countText);
    // Draws the loaded page (see CatalogueRecordsPage::showRecords), numbered from the reply's "from".
    void showPage(const QList<TailwindColumn<Numbered>>& columns, const RowNames& names,
                  std::function<QList<MobileListCardField>(const Record&)> cardFields);
    // The records counted over every page: the reply's total, else those of the page.
    qint64 totalCount() const { return m_meta ? m_meta->total : this->m_records.size(); }

    // The reply's paging block is taken as the page's own (its page and size), and a later page
    // emptied meanwhile (its last record deleted) gives way to the one before it.
    bool m_followsReplyPaging = false;

    std::optional<PaginationMeta> m_meta;
    int m_page = 1;
    int m_perPage = 15;
    QTimer* m_searchPause = nullptr;
    MobilePagingBar* m_paging = nullptr;
};
