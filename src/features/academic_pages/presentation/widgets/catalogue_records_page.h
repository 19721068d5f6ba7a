// A catalogue page over one record type and its create/edit form (levels, options, terms): the
// records as last loaded, kept in the chosen order and searched on screen, the record the form
// edits, and the list drawn as numbered rows: a table ending with the "Modifier"/"Supprimer"
// actions on wide windows, cards with the same in a menu on narrow ones. The page gives the fetch,
// the sort, the search match, the form, its columns and card fields, and the deletion.
//
// The members are defined in catalogue_records_page_impl.h, which only the pages' sources include;
// each page instantiates its own specialisation there.
#pragma once

#include "features/academic_pages/presentation/widgets/catalogue_page.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <algorithm>
#include <functional>
#include <optional>

class CatalogueSortButton;
class CustomSearchBar;
struct MobileListCardField;
struct SortOption;
template <typename T>
struct TailwindColumn;

template <typename Record, typename Form>
class CatalogueRecordsPage : public CataloguePage {
public:
    Form* form() const { return m_form; }
    // Opens the form on `record`.
    void startEdit(const Record& record);

protected:
    struct Numbered {
        Record record;
        int position = 0;
    };
    // The names of a row's parts: the table's actions column, the spinner of a row being deleted,
    // and a card's menu ("%1" is the row's number).
    struct RowNames {
        QString actionsLabel;
        QString deletingName;
        QString menuName;
    };
    // `fetch` is told whether its load is still the latest and answers nullopt when it gave up
    // because a newer one took over.
    using Fetch = std::function<QCoro::Task<std::optional<QList<Record>>>(std::function<bool()> stillLatest)>;

    CatalogueRecordsPage(const QString& objectName, QString sortKey, QWidget* parent);

    // The search bar (it filters the shown list) and the sort button (it sorts the loaded records),
    // built for the page to place.
    void createSearch(const QString& hint, const QString& name);
    void createSort(QList<SortOption> keys);
    // Loads the list: with `showLoading` the loading state shows meanwhile; the records are sorted
    // on arrival, a failure shows in the error state, and only the latest load's answer is kept.
    QCoro::Task<> loadRecords(bool showLoading, Fetch fetch);
    // The loaded records that `matches` the search (given in lower case), all without a search.
    QList<Record> filterRecords(std::function<bool(const Record&, const QString& needle)> matches) const;
    // Draws `shown` numbered from `firstNumber`: the table of `columns` and the actions on wide
    // windows, else one card per record with `cardFields` and its menu.
    void showRecords(const QList<Record>& shown, const QList<TailwindColumn<Numbered>>& columns, const RowNames& names,
                     std::function<QList<MobileListCardField>(const Record&)> cardFields, int firstNumber = 1);

    // A stable sort by `compare` (negative, zero, positive), reversed when descending.
    template <typename Compare>
    static void sortBy(QList<Record>& records, bool ascending, Compare compare) {
        std::stable_sort(records.begin(), records.end(), [&](const Record& a, const Record& b) {
            const int c = compare(a, b);
            return ascending ? c < 0 : c > 0;
        });
    }

    // Sorts m_records by m_sortKey and m_ascending.
    virtual void sortLoaded() = 0;
    // The user chose another order: the loaded records follow it.
    virtual void sortChanged() {
        sortLoaded();
        refreshList();
    }
    // A form on m_edited (a new record without one), and what a shown form is told of a new list.
    virtual Form* createForm() = 0;
    virtual void updateForm() {}
    virtual QCoro::Task<> deleteRecordOf(Record record) = 0;

    void refresh() override;
    // Keeps the form shown on the edited record: a form opened on another one is replaced.
    void refreshForm() override;
    void forgetEdited() override { m_edited.reset(); }

    QList<Record> m_records;
    QString m_search;
    QString m_sortKey;
    bool m_ascending = true;
    std::optional<Record> m_edited;

    Form* m_form = nullptr;
    CustomSearchBar* m_searchBar = nullptr;
    CatalogueSortButton* m_sort = nullptr;
};
