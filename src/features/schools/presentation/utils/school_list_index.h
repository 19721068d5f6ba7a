// The schools of the administration page with what its search, location filters, order and
// counters need, computed once per load: each school's lower-cased search text, the location ids
// of all its addresses and the name order. A keystroke then costs one pass over the schools.
#pragma once

#include "features/auth/data/models/school_model.h"

#include <QList>
#include <QString>

#include <optional>

// The location filters of the page; none means "all".
struct SchoolLocationFilter {
    std::optional<qint64> country;
    std::optional<qint64> province;
    std::optional<qint64> city;
    bool operator==(const SchoolLocationFilter&) const = default;
};

struct SchoolCounters {
    int schools = 0;
    int countries = 0;
    int provinces = 0;
    int cities = 0;
};

struct SchoolFilterOption {
    qint64 id = 0;
    QString label;
};

class SchoolListIndex {
public:
    void setSchools(QList<SchoolModel> schools);
    const QList<SchoolModel>& schools() const { return m_schools; }

    // Row indexes of the schools the search and the filters keep, in name order.
    QList<int> visible(const QString& query, const SchoolLocationFilter& filter) const;
    // Over every address of the given schools; ids of 0 or less count for nothing.
    SchoolCounters counters(const QList<int>& rows) const;

    // The filter dialog's options from all schools, ordered by label (code units).
    QList<SchoolFilterOption> countryOptions() const;
    QList<SchoolFilterOption> provinceOptions(std::optional<qint64> country) const;
    QList<SchoolFilterOption> cityOptions(std::optional<qint64> country, std::optional<qint64> province) const;

    // schoolCity() and formatCreatedAt() of row `row`, computed at load.
    const QString& cityLabel(int row) const { return m_entries[row].city; }
    const QString& createdLabel(int row) const { return m_entries[row].created; }

    // The location ids of an address: its nested record's id, else its own id field.
    static qint64 cityIdOf(const AddressModel& address);
    static qint64 provinceIdOf(const AddressModel& address);
    static qint64 countryIdOf(const AddressModel& address);
    // The nested city of the first address, "—" when none.
    static QString schoolCity(const SchoolModel& school);
    // "dd/MM/yyyy" of the timestamp's own calendar date; "—" when absent or unreadable.
    static QString formatCreatedAt(const SchoolModel& school);

private:
    struct Location {
        qint64 country, province, city;
    };
    struct Entry {
        QString searchText;
        QString sortKey;
        QString city;
        QString created;
        QList<Location> locations;
    };
    QList<SchoolModel> m_schools;
    QList<Entry> m_entries;
    QList<int> m_order;
};
