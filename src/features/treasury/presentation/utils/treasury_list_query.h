// The search, filter and sort machinery shared by every treasury list: what a list offers
// (TreasuryListToolbarConfig), what the user set (TreasuryListQuery), the row as the query sees it
// (TreasuryListEntry) and the pipeline that keeps and orders rows (applyTreasuryListQuery).
// Pure computation on values. Amounts are whole cents; each entry folds its search text and reads
// its date once, when it is built, so a query over 10,000 rows only compares.
#pragma once

#include "core/utils/money_cents.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

struct TlOption {
    QString value;
    QString label;
    bool operator==(const TlOption&) const = default;
};

struct TreasuryListToolbarConfig {
    QString searchHint;
    QList<TlOption> statusOptions;
    QString categoryLabel;
    QList<TlOption> categoryOptions;
    QString destinationLabel;
    QList<TlOption> destinationOptions;
    QString extraLabel;
    QList<TlOption> extraOptions;
    bool showDates = false;
    bool showAmount = false;
    QList<TlOption> sortOptions;
    QString itemNoun;
};

using TlDateRange = std::pair<QDate, QDate>;

// One optional filter value in copyWith: not given (kept), a value (replaced) or cleared.
template <typename T>
struct TlChange {
    enum class Kind { Keep, Set, Clear };
    Kind kind = Kind::Keep;
    T value{};
    static TlChange set(T v) { return {Kind::Set, std::move(v)}; }
    static TlChange clear() { return {Kind::Clear, T{}}; }
    // A value or none: none clears.
    static TlChange to(std::optional<T> v) { return v ? set(std::move(*v)) : clear(); }
    void applyTo(std::optional<T>& field) const {
        if (kind == Kind::Set)
            field = value;
        else if (kind == Kind::Clear)
            field.reset();
    }
};

struct TreasuryListQuery {
    QString search;
    std::optional<QString> status;
    std::optional<QString> category;
    std::optional<QString> destination;
    std::optional<QString> extra;
    std::optional<TlDateRange> dateRange;
    std::optional<MoneyCents> minAmount;
    std::optional<MoneyCents> maxAmount;
    QString sort = QStringLiteral("date");
    bool ascending = false;

    struct Changes {
        std::optional<QString> search;
        TlChange<QString> status;
        TlChange<QString> category;
        TlChange<QString> destination;
        TlChange<QString> extra;
        TlChange<TlDateRange> dateRange;
        TlChange<MoneyCents> minAmount;
        TlChange<MoneyCents> maxAmount;
        std::optional<QString> sort;
        std::optional<bool> ascending;
    };
    TreasuryListQuery copyWith(const Changes& changes) const;

    // 0 to 6: the option filters with options and a value, the date range, the amount bounds (once).
    int activeFilterCount(const TreasuryListToolbarConfig& config) const;
    // A search, a counted filter or a sort other than "date" descending.
    bool isActive(const TreasuryListToolbarConfig& config) const;

    bool operator==(const TreasuryListQuery&) const = default;
};

// The values of one row that the query reads.
struct TreasuryListKeys {
    QString searchText;  // folded
    std::optional<QString> status;
    int statusRank = 0;
    std::optional<QString> category;
    std::optional<QString> destination;
    std::optional<QString> extra;
    std::optional<QDateTime> date;
    std::optional<MoneyCents> amount;  // none: unreadable, never kept by an amount bound
    QString title;
    QString foldedTitle;
    qint64 dateKey = 0;  // date in ms since the epoch when `date` is set

    struct Init {
        QString title;
        QList<std::optional<QString>> searchParts;
        std::optional<QString> status;
        int statusRank = 0;
        std::optional<MoneyCents> amount;
        std::optional<QDateTime> date;
        std::optional<QString> category;
        std::optional<QString> destination;
        std::optional<QString> extra;
    };
    static TreasuryListKeys make(Init init);
};

// `T` is what the list hands back with a row. Records are immutable and shared freely, so a long
// list wraps them by shared pointer (or index): the kept list then copies no record.
template <typename T>
struct TreasuryListEntry : TreasuryListKeys {
    T item;
    TreasuryListEntry(T record, TreasuryListKeys::Init init)
        : TreasuryListKeys(TreasuryListKeys::make(std::move(init))), item(std::move(record)) {}
};

// Lower-cased, common Latin accents folded ("Œ" -> "oe", "é" -> "e", "’" -> "'"); ß and
// combining accents stay.
QString tlNormalize(const std::optional<QString>& text);
// Every blank-separated word of `query`, folded, occurs in `foldedText`.
bool tlMatches(const QString& foldedText, const QString& query);
// An ISO date or date and time, converted to local time; none when unreadable.
std::optional<QDateTime> tlParseDate(const std::optional<QString>& text);

// Positions in `rows` of the kept rows, in their display order (a stable sort in both directions).
std::vector<int> treasuryListQueryOrder(const std::vector<const TreasuryListKeys*>& rows,
                                        const TreasuryListQuery& query, const TreasuryListToolbarConfig& config);

template <typename T>
QList<TreasuryListEntry<T>> applyTreasuryListQuery(const QList<TreasuryListEntry<T>>& entries,
                                                   const TreasuryListQuery& query,
                                                   const TreasuryListToolbarConfig& config) {
    std::vector<const TreasuryListKeys*> rows;
    rows.reserve(size_t(entries.size()));
    for (const auto& e : entries) rows.push_back(&e);
    QList<TreasuryListEntry<T>> out;
    const std::vector<int> order = treasuryListQueryOrder(rows, query, config);
    out.reserve(qsizetype(order.size()));
    for (int i : order) out.append(entries[i]);
    return out;
}

// Summary of a list under its toolbar: « 12 sorties », « 3 / 12 sorties », « 0 transfert ».
QString treasuryListCountText(int shownCount, int totalCount, const QString& itemNoun, bool queryActive);
