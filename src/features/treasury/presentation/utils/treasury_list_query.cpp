/*
 * Filters, sorts and counts the rows of a list without touching the rows themselves.
 * TreasuryListKeys::make prepares each row once, with folded text, a date in milliseconds and an
 * amount, and treasuryListQueryOrder then compares those keys with the query and gives back row
 * indexes in display order. Search works only because rows and query go through the same
 * tlNormalize. The toolbar configuration decides which filters apply, and activeFilterCount
 * follows the same conditions, so the number shown agrees with the filtering.
 */
#include "features/treasury/presentation/utils/treasury_list_query.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <limits>

namespace {

// The replacement of one lower-case code point, or null when it is kept.
const char* fold(char32_t c) {
    // Expects a letter already lower-cased: accented capitals are not listed and would be kept.
    // The result is a string because one letter can become two, as "œ" becomes "oe".
    switch (c) {
        case 0x00E0:
        case 0x00E1:
        case 0x00E2:
        case 0x00E3:
        case 0x00E4:
        case 0x00E5:
        case 0x0101:
            return "a";
        case 0x00E7:
        case 0x0107:
        case 0x010D:
            return "c";
        case 0x00E8:
        case 0x00E9:
        case 0x00EA:
        case 0x00EB:
        case 0x0113:
        case 0x0117:
        case 0x0119:
            return "e";
        case 0x00EC:
        case 0x00ED:
        case 0x00EE:
        case 0x00EF:
        case 0x012B:
        case 0x012F:
            return "i";
        case 0x0142:
            return "l";
        case 0x00F1:
        case 0x0144:
            return "n";
        case 0x00F2:
        case 0x00F3:
        case 0x00F4:
        case 0x00F5:
        case 0x00F6:
        case 0x00F8:
        case 0x014D:
            return "o";
        case 0x00F9:
        case 0x00FA:
        case 0x00FB:
        case 0x00FC:
        case 0x016B:
            return "u";
        case 0x00FF:
        case 0x00FD:
            return "y";
        case 0x017E:
        case 0x017A:
        case 0x017C:
            return "z";
        case 0x0153:
            return "oe";
        case 0x00E6:
            return "ae";
        // The typographic apostrophe becomes the plain one, so "l'agent" typed on a keyboard finds
        // "l’agent".
        case 0x2019:
            return "'";
        default:
            return nullptr;
    }
}

QStringList queryWords(const QString& query) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // "  Été  École " gives "ete" and "ecole". A blank query gives no words, which containsAll
    // accepts for any text.
    return tlNormalize(query).trimmed().split(blanks, Qt::SkipEmptyParts);
}

bool containsAll(const QString& folded, const QStringList& words) {
    // Each word is looked for on its own, in any order and inside longer words: "loy mars" finds
    // "paiement mars loyer".
    for (const QString& w : words)
        if (!folded.contains(w)) return false;
    return true;
}

bool optionMatches(bool inForce, const std::optional<QString>& wanted, const std::optional<QString>& value) {
    // A filter the list does not offer, or with no value chosen, lets the row through. Otherwise a
    // row without a value fails.
    if (!inForce || !wanted) return true;
    return value && *value == *wanted;
}

enum class SortKey { Date, Amount, Name, Status };

SortKey sortKeyOf(const QString& sort) {
    if (sort == QLatin1String("amount")) return SortKey::Amount;
    if (sort == QLatin1String("name")) return SortKey::Name;
    if (sort == QLatin1String("status")) return SortKey::Status;
    return SortKey::Date;  // "date" and any other key
}

// -1, 0 or 1: the ascending comparison of the query's sort.
int compare(const TreasuryListKeys& a, const TreasuryListKeys& b, SortKey sort) {
    switch (sort) {
        case SortKey::Amount: {
            // An unreadable amount sorts below every amount.
            const qint64 x = a.amount ? a.amount->cents() : std::numeric_limits<qint64>::min();
            const qint64 y = b.amount ? b.amount->cents() : std::numeric_limits<qint64>::min();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        case SortKey::Name: {
            // Folded titles are compared, so "École" sorts among the e's and not after z.
            const int c = a.foldedTitle.compare(b.foldedTitle);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        case SortKey::Status:
            // A descending sort reverses the whole result, the date tie-break included, so the
            // orders given here are those of the ascending sort.
            if (a.statusRank != b.statusRank) return a.statusRank < b.statusRank ? -1 : 1;
            // Newest first within a rank, undated after dated.
            if (a.date.has_value() != b.date.has_value()) return a.date ? -1 : 1;
            if (!a.date) return 0;
            return a.dateKey > b.dateKey ? -1 : (a.dateKey < b.dateKey ? 1 : 0);
        case SortKey::Date:
            break;
    }
    // Oldest first, undated before dated.
    if (a.date.has_value() != b.date.has_value()) return a.date ? 1 : -1;
    if (!a.date) return 0;
    return a.dateKey < b.dateKey ? -1 : (a.dateKey > b.dateKey ? 1 : 0);
}

}  // namespace

// Lower-cases first, then folds letter by letter: "Œuvre Noël" becomes "oeuvre noel". The result
// can be longer than the input, so positions in one do not apply to the other.
QString tlNormalize(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return QString();
    const QString lower = text->toLower();
    QString out;
    out.reserve(lower.size());
    const QChar* p = lower.constData();
    const QChar* end = p + lower.size();
    while (p < end) {
        char32_t c = p->unicode();
        qsizetype width = 1;
        // A surrogate pair is read as one code point and advances by two units, so a character
        // such as an emoji is copied whole. Testing p + 1 against the end keeps the look-ahead
        // inside the text.
        if (p->isHighSurrogate() && p + 1 < end && p[1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(p[0], p[1]);
            width = 2;
        }
        if (const char* r = fold(c))
            out += QLatin1String(r);
        else
            out.append(p, width);
        p += width;
    }
    return out;
}

// The text must already come from tlNormalize; only the query is folded here. A blank query
// matches.
bool tlMatches(const QString& foldedText, const QString& query) { return containsAll(foldedText, queryWords(query)); }

std::optional<QDateTime> tlParseDate(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    const QString t = text->trimmed();
    if (t.isEmpty()) return std::nullopt;
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid()) {
        // A space in place of the "T" between the day and the time.
        QString withT = t;
        // The day takes positions 0 to 9, so the separator is at 10; the size test keeps that
        // index in range.
        if (withT.size() > 10 && withT[10] == u' ') withT[10] = u'T';
        dt = QDateTime::fromString(withT, Qt::ISODateWithMs);
    }
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(t, Qt::ISODate);
        if (!d.isValid()) return std::nullopt;
        // A day without a time counts as local midnight, the same convention as the bounds of the
        // date filter.
        dt = QDateTime(d, QTime(0, 0));
    }
    // A time given in UTC or with an offset is moved to local time, so the day it shows is the
    // user's.
    return dt.toLocalTime();
}

TreasuryListKeys TreasuryListKeys::make(Init init) {
    TreasuryListKeys k;
    QString joined;
    for (const std::optional<QString>& part : init.searchParts) {
        if (!part || part->isEmpty()) continue;
        // The space keeps neighbouring parts apart: with "ab" and "cd" the text is "ab cd", and a
        // search for "bc" does not match across them.
        if (!joined.isEmpty()) joined += u' ';
        joined += *part;
    }
    k.searchText = tlNormalize(joined);
    k.status = std::move(init.status);
    k.statusRank = init.statusRank;
    k.category = std::move(init.category);
    k.destination = std::move(init.destination);
    k.extra = std::move(init.extra);
    k.date = std::move(init.date);
    // dateKey means something only when date is set; the comparisons test date before reading it.
    if (k.date) k.dateKey = k.date->toMSecsSinceEpoch();
    k.amount = init.amount;
    // Must come before the next line, which moves the title out of init.
    k.foldedTitle = tlNormalize(init.title);
    k.title = std::move(init.title);
    return k;
}

TreasuryListQuery TreasuryListQuery::copyWith(const Changes& c) const {
    TreasuryListQuery q = *this;
    if (c.search) q.search = *c.search;
    c.status.applyTo(q.status);
    c.category.applyTo(q.category);
    c.destination.applyTo(q.destination);
    c.extra.applyTo(q.extra);
    c.dateRange.applyTo(q.dateRange);
    c.minAmount.applyTo(q.minAmount);
    c.maxAmount.applyTo(q.maxAmount);
    if (c.sort) q.sort = *c.sort;
    if (c.ascending) q.ascending = *c.ascending;
    return q;
}

int TreasuryListQuery::activeFilterCount(const TreasuryListToolbarConfig& config) const {
    // A value chosen for a filter this list does not offer is not counted, as it does not filter
    // either. A minimum and a maximum together count as one.
    int n = 0;
    if (!config.statusOptions.isEmpty() && status) ++n;
    if (!config.categoryOptions.isEmpty() && category) ++n;
    if (!config.destinationOptions.isEmpty() && destination) ++n;
    if (!config.extraOptions.isEmpty() && extra) ++n;
    if (config.showDates && dateRange) ++n;
    if (config.showAmount && (minAmount || maxAmount)) ++n;
    return n;
}

bool TreasuryListQuery::isActive(const TreasuryListToolbarConfig& config) const {
    // The resting state is no search, no filter, and dates sorted newest first; anything else is
    // active. A search made only of spaces is not, since it yields no words.
    return !search.trimmed().isEmpty() || activeFilterCount(config) > 0 || sort != QLatin1String("date") || ascending;
}

// The result holds indexes into rows, not rows, so it is valid only for that same vector. The
// pointers are followed without a test and must not be null.
std::vector<int> treasuryListQueryOrder(const std::vector<const TreasuryListKeys*>& rows,
                                        const TreasuryListQuery& query, const TreasuryListToolbarConfig& config) {
    const bool statusOn = !config.statusOptions.isEmpty();
    const bool categoryOn = !config.categoryOptions.isEmpty();
    const bool destinationOn = !config.destinationOptions.isEmpty();
    const bool extraOn = !config.extraOptions.isEmpty();
    const bool datesOn = config.showDates && query.dateRange;
    const bool amountOn = config.showAmount;
    qint64 windowStart = 0;
    qint64 windowEnd = 0;
    if (datesOn) {
        windowStart = QDateTime(query.dateRange->first, QTime(0, 0)).toMSecsSinceEpoch();
        // The end is exclusive, 24 hours (86'400'000 ms) after midnight of the last day, which is
        // why the filter below drops a key equal to it.
        windowEnd = QDateTime(query.dateRange->second, QTime(0, 0)).toMSecsSinceEpoch() + 86'400'000;
    }
    // Split and folded once here, not once per row.
    const QStringList words = queryWords(query.search);

    std::vector<int> kept;
    kept.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const TreasuryListKeys& r = *rows[i];
        if (!words.isEmpty() && !containsAll(r.searchText, words)) continue;
        if (!optionMatches(statusOn, query.status, r.status)) continue;
        if (!optionMatches(categoryOn, query.category, r.category)) continue;
        if (!optionMatches(destinationOn, query.destination, r.destination)) continue;
        if (!optionMatches(extraOn, query.extra, r.extra)) continue;
        // With a date range set, an undated row is left out, since it cannot be placed in the
        // window.
        if (datesOn && (!r.date || r.dateKey < windowStart || r.dateKey >= windowEnd)) continue;
        // Both bounds are inclusive: for 10.00 to 50.00, a row of 50.00 stays and one of 50.01
        // goes. A row without a readable amount is left out only once a bound is set.
        if (amountOn && (query.minAmount || query.maxAmount)) {
            if (!r.amount) continue;
            if (query.minAmount && *r.amount < *query.minAmount) continue;
            if (query.maxAmount && *r.amount > *query.maxAmount) continue;
        }
        // Indexes are added in input order, which the stable sorts below keep for equal rows.
        kept.push_back(int(i));
    }
    const SortKey sort = sortKeyOf(query.sort);
    const bool ascending = query.ascending;
    if (sort == SortKey::Date || sort == SortKey::Amount) {
        // One number per kept row, side by side: the sort compares them without visiting the
        // rows. An undated row sorts before every dated one (ascending), an unreadable amount
        // below every amount, as the comparison says.
        struct Keyed {
            qint64 key;
            int index;
        };
        std::vector<Keyed> keyed;
        keyed.reserve(kept.size());
        for (int i : kept) {
            const TreasuryListKeys& r = *rows[size_t(i)];
            const qint64 none = std::numeric_limits<qint64>::min();
            const qint64 key =
                sort == SortKey::Date ? (r.date ? r.dateKey : none) : (r.amount ? r.amount->cents() : none);
            keyed.push_back({key, i});
        }
        // Descending uses the opposite comparison instead of reversing an ascending result, which
        // would also reverse equal rows. Undated rows and unreadable amounts therefore come last
        // in a descending list.
        if (ascending)
            std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
        else
            std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key > b.key; });
        for (size_t i = 0; i < keyed.size(); ++i) kept[i] = keyed[i].index;
        return kept;
    }
    // Only name and status get here; they need more than one number per row, so compare reads the
    // rows' keys.
    std::stable_sort(kept.begin(), kept.end(), [&](int a, int b) {
        const int c = compare(*rows[size_t(a)], *rows[size_t(b)], sort);
        return ascending ? c < 0 : c > 0;
    });
    return kept;
}

QString treasuryListCountText(int shownCount, int totalCount, const QString& itemNoun, bool queryActive) {
    // A query that hides nothing gets the short form: 12 of 12 reads "12 mouvements", while 3 of
    // 12 reads "3 / 12 mouvements". The noun is passed in the singular, and 0 and 1 leave it so,
    // as French does.
    if (!queryActive || shownCount == totalCount)
        return QStringLiteral("%1 %2%3")
            .arg(shownCount)
            .arg(itemNoun, shownCount > 1 ? QStringLiteral("s") : QString());
    // Here the plural follows the total, not the number shown: 1 of 12 is "1 / 12 mouvements".
    return QStringLiteral("%1 / %2 %3%4")
        .arg(shownCount)
        .arg(totalCount)
        .arg(itemNoun, totalCount > 1 ? QStringLiteral("s") : QString());
}
