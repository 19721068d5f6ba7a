/*
 * Prepares the schools for searching, filtering and counting. setSchools() fills m_entries,
 * parallel to m_schools, and m_order, the row indexes in name order. visible() walks m_order and
 * returns row indexes, which counters() and the label getters take back, so indexes from before a
 * new setSchools() must not be reused. The search text and the city label come from the first
 * address, while filters, counters and options look at every address.
 */
#include "features/schools/presentation/utils/school_list_index.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <map>

namespace {

// A nested record wins even when its id is unusable: nested id 0 with own id 7 gives 0, not 7.
// Negative ids also become 0, which stands for no location.
template <typename Nested>
qint64 idOf(const std::optional<Nested>& nested, qint64 own) {
    const qint64 id = nested ? nested->id : own;
    return id > 0 ? id : 0;
}

// Each id in `order` must have a label, since at() throws otherwise; OptionCollector::add() fills
// both together. Equal labels keep their first-seen order, and an accented capital such as "É"
// sorts after "Z".
QList<SchoolFilterOption> sorted(const std::map<qint64, QString>& labels, const QList<qint64>& order) {
    QList<SchoolFilterOption> out;
    out.reserve(order.size());
    for (qint64 id : order) out.append({id, labels.at(id)});
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.label < b.label; });
    return out;
}

// Collects options in first-seen order; the first label met for an id wins.
struct OptionCollector {
    std::map<qint64, QString> labels;
    QList<qint64> order;
    void add(qint64 id, const QString& label) {
        // If the first address with country 5 has no nested record, the option stays "Pays #5"
        // even when a later address names the country.
        if (id <= 0 || labels.count(id)) return;
        labels.emplace(id, label);
        order.append(id);
    }
    QList<SchoolFilterOption> result() const { return sorted(labels, order); }
};

template <typename Nested>
QString labelOf(const std::optional<Nested>& nested, const char* prefix, qint64 id) {
    if (nested) return nested->title;
    return QLatin1String(prefix) + QString::number(id);
}

}  // namespace

qint64 SchoolListIndex::cityIdOf(const AddressModel& a) { return idOf(a.city, a.cityId); }
qint64 SchoolListIndex::provinceIdOf(const AddressModel& a) { return idOf(a.province, a.provinceId); }
qint64 SchoolListIndex::countryIdOf(const AddressModel& a) { return idOf(a.country, a.countryId); }

QString SchoolListIndex::schoolCity(const SchoolModel& school) {
    if (!school.addresses || school.addresses->isEmpty()) return QStringLiteral("—");
    const AddressModel& first = school.addresses->first();
    return first.city ? first.city->title : QStringLiteral("—");
}

QString SchoolListIndex::formatCreatedAt(const SchoolModel& school) {
    if (!school.createdAt || school.createdAt->trimmed().isEmpty()) return QStringLiteral("—");
    // Server timestamps carry microseconds; Qt reads milliseconds.
    static const QRegularExpression longFraction(QStringLiteral("(\\.\\d{3})\\d+"));
    QString text = *school.createdAt;
    // ".123456" becomes ".123"; a fraction of three digits or fewer does not match and is left
    // alone.
    text.replace(longFraction, QStringLiteral("\\1"));
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid()) return QStringLiteral("—");
    // The timestamp's own calendar date: a UTC value is not moved to local time.
    return parsed.date().toString(QStringLiteral("dd/MM/yyyy"));
}

void SchoolListIndex::setSchools(QList<SchoolModel> schools) {
    m_schools = std::move(schools);
    m_entries.clear();
    m_entries.reserve(m_schools.size());
    for (const SchoolModel& s : m_schools) {
        Entry e;
        QStringList pieces{s.name.toLower(), s.email.toLower()};
        if (s.addresses && !s.addresses->isEmpty()) {
            const AddressModel& a = s.addresses->first();
            pieces << a.commune.toLower() << a.avenue.toLower() << a.number.value_or(QString()).toLower()
                   << (a.city ? a.city->title.toLower() : QString())
                   << (a.province ? a.province->title.toLower() : QString())
                   << (a.country ? a.country->title.toLower() : QString());
        }
        // One text for all fields, so a search can run across two neighbours: name "Alpha"
        // followed by e-mail "info@..." is found by "alpha info".
        e.searchText = pieces.join(QLatin1Char(' '));
        e.sortKey = s.name.toLower();
        e.city = schoolCity(s);
        e.created = formatCreatedAt(s);
        // An address without usable ids is still stored, as {0, 0, 0}; counters() leaves the zeros
        // out.
        if (s.addresses) {
            for (const AddressModel& a : *s.addresses) e.locations.append({countryIdOf(a), provinceIdOf(a), cityIdOf(a)});
        }
        m_entries.append(std::move(e));
    }
    // Starts as 0, 1, 2... and is then sorted by lower-cased name: "beta", "Alpha" gives 1, 0.
    // Schools with equal names keep their load order.
    m_order.resize(m_schools.size());
    for (int i = 0; i < m_order.size(); ++i) m_order[i] = i;
    std::stable_sort(m_order.begin(), m_order.end(),
                     [this](int a, int b) { return m_entries[a].sortKey < m_entries[b].sortKey; });
}

QList<int> SchoolListIndex::visible(const QString& query, const SchoolLocationFilter& filter) const {
    // Lower-cased like the stored text but not trimmed, so typed spaces count. An empty query
    // keeps every row that passes the filters.
    const QString needle = query.toLower();
    QList<int> out;
    out.reserve(m_order.size());
    for (int i : m_order) {
        const Entry& e = m_entries[i];
        if (!needle.isEmpty() && !e.searchText.contains(needle)) continue;
        // Each filter looks at all addresses by itself.
        const auto any = [&e](auto pick, qint64 wanted) {
            return std::any_of(e.locations.begin(), e.locations.end(),
                               [&](const Location& l) { return pick(l) == wanted; });
        };
        // Different addresses may satisfy different filters: a school with addresses in country 1,
        // city 10 and country 2, city 20 passes country 1 with city 20. A school without addresses
        // fails as soon as one filter is set.
        if (filter.country && !any([](const Location& l) { return l.country; }, *filter.country)) continue;
        if (filter.province && !any([](const Location& l) { return l.province; }, *filter.province)) continue;
        if (filter.city && !any([](const Location& l) { return l.city; }, *filter.city)) continue;
        out.append(i);
    }
    return out;
}

SchoolCounters SchoolListIndex::counters(const QList<int>& rows) const {
    // Sets, so two schools in the same city count as one city. `rows` must hold valid row indexes
    // of the current load.
    QSet<qint64> countries, provinces, cities;
    for (int i : rows) {
        for (const Location& l : m_entries[i].locations) {
            if (l.country > 0) countries.insert(l.country);
            if (l.province > 0) provinces.insert(l.province);
            if (l.city > 0) cities.insert(l.city);
        }
    }
    return {int(rows.size()), int(countries.size()), int(provinces.size()), int(cities.size())};
}

QList<SchoolFilterOption> SchoolListIndex::countryOptions() const {
    OptionCollector c;
    for (const SchoolModel& s : m_schools) {
        if (!s.addresses) continue;
        for (const AddressModel& a : *s.addresses) c.add(countryIdOf(a), labelOf(a.country, "Pays #", countryIdOf(a)));
    }
    return c.result();
}

QList<SchoolFilterOption> SchoolListIndex::provinceOptions(std::optional<qint64> country) const {
    OptionCollector c;
    for (const SchoolModel& s : m_schools) {
        if (!s.addresses) continue;
        for (const AddressModel& a : *s.addresses) {
            // Tested on the address itself, unlike in visible(): a province is offered only if an
            // address that has it is also in the chosen country.
            if (country && countryIdOf(a) != *country) continue;
            c.add(provinceIdOf(a), labelOf(a.province, "Province #", provinceIdOf(a)));
        }
    }
    return c.result();
}

QList<SchoolFilterOption> SchoolListIndex::cityOptions(std::optional<qint64> country,
                                                       std::optional<qint64> province) const {
    OptionCollector c;
    for (const SchoolModel& s : m_schools) {
        if (!s.addresses) continue;
        for (const AddressModel& a : *s.addresses) {
            if (country && countryIdOf(a) != *country) continue;
            // Both conditions must hold for the same address. Without a country and a province,
            // the cities of all addresses are offered.
            if (province && provinceIdOf(a) != *province) continue;
            c.add(cityIdOf(a), labelOf(a.city, "Ville #", cityIdOf(a)));
        }
    }
    return c.result();
}
