// The bar above a treasury list: a search field (reported 300 ms after the last key), the filters
// and sorts the list's configuration offers, and a summary line with the count of rows. It never
// filters: it shows the query it is given and reports every new query through onChanged; the
// owner stores it and gives it back with setQuery().
//
// From 720 px wide: one wrapping row of chips (menus for the option filters, dates, amounts, sort
// and direction). Narrower: the search field and a "Filtres" button opening a sheet that edits a
// working copy until "Appliquer".
//
// Children: "toolbarSearch", "toolbarSearchClear", "chipStatus", "chipCategory",
// "chipDestination", "chipExtra", "chipDates", "chipDatesClear", "chipAmount", "chipAmountClear",
// "chipSort", "toolbarDirection", "toolbarFilters", "toolbarSummary", "toolbarReset"; the sheet
// "filtersSheet" ("sheetApply", "sheetReset"); the amount dialog "amountDialog" ("amountMin",
// "amountMax", "amountApply", "amountClear", "amountCancel").
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/treasury/presentation/utils/treasury_list_query.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class FlowLayout;

class TreasuryListToolbar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCompactBreakpoint = 720;
    static constexpr int kSearchPauseMs = 300;

    explicit TreasuryListToolbar(TreasuryListToolbarConfig config, QWidget* parent = nullptr);
    ~TreasuryListToolbar() override;

    std::function<void(TreasuryListQuery)> onChanged;

    // The owner's current query. The search field takes its text unless the user is typing.
    void setQuery(const TreasuryListQuery& query);
    void setConfig(TreasuryListToolbarConfig config);
    void setCounts(int shownCount, int totalCount, std::optional<QString> summaryExtra = std::nullopt);
    // The owner's own controls, after the toolbar's.
    void addTrailing(QWidget* widget);

    // Folds the search and filter rows away (the count and totals line stays), or shows them.
    void setFiltersShown(bool shown);
    bool filtersShown() const { return m_filtersShown; }

    const TreasuryListQuery& query() const { return m_query; }
    bool isCompact() const { return m_compact; }
    QString summaryText() const;

    // "≥ 1 500", "≤ 200", "100 – 200"; none without bounds.
    static std::optional<QString> amountLabel(const TreasuryListQuery& query);
    // The label of the option whose value the query holds, else the value itself.
    static std::optional<QString> optionLabel(const std::optional<QString>& value, const QList<TlOption>& options);
    static QString shortDate(const QDate& day);  // "05/03"
    static QString fullDate(const QDate& day);   // "05/03/2024"
    // A bound typed in the amount dialog: blanks dropped, "," as ".", none when unreadable.
    static std::optional<MoneyCents> readAmount(const QString& text);

    // The amount dialog and the date range picker, awaited (none: cancelled).
    struct AmountBounds {
        std::optional<MoneyCents> min;
        std::optional<MoneyCents> max;
    };
    QCoro::Task<std::optional<AmountBounds>> pickAmounts(TreasuryListQuery query);
    QCoro::Task<std::optional<TlDateRange>> pickDates(std::optional<TlDateRange> current);
    QCoro::Task<> openSheet();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void report(const TreasuryListQuery& query);
    void reset();
    void rebuild();
    void refreshSummary();
    QPushButton* menuChip(const QString& objectName, const QString& title, const QList<TlOption>& options,
                          const std::optional<QString>& value, bool allowAll,
                          std::function<void(std::optional<QString>)> select);

    TreasuryListToolbarConfig m_config;
    TreasuryListQuery m_query;
    int m_shown = 0;
    int m_total = 0;
    std::optional<QString> m_summaryExtra;
    bool m_compact = false;
    bool m_filtersShown = true;
    QList<QWidget*> m_trailing;

    QLineEdit* m_search;
    QToolButton* m_clear;
    QTimer* m_debounce;
    QWidget* m_row;
    FlowLayout* m_flow;
    QWidget* m_trailingRow;
    QHBoxLayout* m_trailingLayout;
    QLabel* m_summary;
    QPushButton* m_reset;
    QList<QWidget*> m_chips;
};
