/*
 * Joins countries, provinces and cities that may refer to one another by nested record, route id
 * or number. setData() must run first: it indexes the rows, resolves every city against them and
 * prepares title orders and lowercase search texts, which the filters then only read. Lists of int
 * hold row numbers of the loaded lists. Returned pointers lead into those lists or into nested
 * records, so they must not be kept across another setData().
 */
#include "features/schools/presentation/utils/geography_lookups.h"

#include <algorithm>

namespace {

// A nested record without a title counts as absent, so that the search goes on to the loaded
// lists, where a titled one may be found.
bool hasTitle(const auto& nested) { return nested && !nested->title.isEmpty(); }

bool isSet(const std::optional<QString>& ref) { return ref && !ref->isEmpty(); }

// The earlier of two row hits (-1 for none).
int firstOf(int a, int b) {
    // The -1 cases come first because a plain minimum of -1 and 4 would be -1 and lose the hit.
    if (a < 0) return b;
    if (b < 0) return a;
    return std::min(a, b);
}

// Sorts row numbers and leaves the records in place, so the indexes by row stay valid. Titles "b",
// "A", "c" give the order 1, 0, 2, and equal titles keep their loaded order. `lowered` is filled
// by row, not by rank, and serves the caller as the first search text.
template <typename T>
QList<int> titleOrder(const QList<T>& rows, QList<QString>& lowered) {
    lowered.resize(rows.size());
    QList<int> order(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        lowered[i] = rows[i].title.toLower();
        order[i] = i;
    }
    // Code unit order, no collation: an accented first letter sorts after the plain ones.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return lowered[a] < lowered[b]; });
    return order;
}

}  // namespace

// The comparison is case-sensitive over lowercase texts, so the needle must be lowercase as well.
// Each text is searched by itself; a needle cannot match across two of them.
bool GeographyLookups::SearchKeys::contains(const QString& needle) const {
    return a.contains(needle) || b.contains(needle) || c.contains(needle) || d.contains(needle);
}

void GeographyLookups::setData(QList<CountryModel> countries, QList<ProvinceModel> provinces, QList<CityModel> cities) {
    m_countries = std::move(countries);
    m_provinces = std::move(provinces);
    m_cities = std::move(cities);
    m_countryById.clear();
    m_provinceById.clear();
    m_countryByRoute.clear();
    m_provinceByRoute.clear();
    // The first record of a key wins, as a scan in server order would find it.
    const auto keepFirst = [](auto& hash, const auto& key, int row) {
        if (!hash.contains(key)) hash.insert(key, row);
    };
    for (int i = 0; i < m_countries.size(); ++i) {
        keepFirst(m_countryById, m_countries[i].id, i);
        keepFirst(m_countryByRoute, m_countries[i].routeId(), i);
    }
    for (int i = 0; i < m_provinces.size(); ++i) {
        keepFirst(m_provinceById, m_provinces[i].id, i);
        keepFirst(m_provinceByRoute, m_provinces[i].routeId(), i);
    }
    m_cityResolved.resize(m_cities.size());
    // Country and province indexes must be complete by now, since the resolution looks rows up in
    // them. The resolve functions are called directly because provinceForCity() would recognise a
    // loaded city and read the very entry being filled.
    for (int i = 0; i < m_cities.size(); ++i) {
        const ProvinceModel* province = resolveProvinceForCity(m_cities[i]);
        m_cityResolved[i] = {province, resolveCountryForCity(m_cities[i], province)};
    }

    // One buffer serves the three lists in turn. Each titleOrder() call overwrites it, so the
    // search texts of one list must be built before the next list is ordered.
    QList<QString> lowered;
    m_countryOrder = titleOrder(m_countries, lowered);
    m_countryKeys.resize(m_countries.size());
    for (int i = 0; i < m_countries.size(); ++i) {
        const auto& c = m_countries[i];
        m_countryKeys[i] = {lowered[i], c.code.toLower(), c.capital.value_or(QString()).toLower(), {}};
    }
    m_provinceOrder = titleOrder(m_provinces, lowered);
    m_provinceKeys.resize(m_provinces.size());
    for (int i = 0; i < m_provinces.size(); ++i) {
        const auto& p = m_provinces[i];
        m_provinceKeys[i] = {lowered[i], p.code.toLower(), p.headquarters.value_or(QString()).toLower(), {}};
    }
    m_cityOrder = titleOrder(m_cities, lowered);
    m_cityKeys.resize(m_cities.size());
    for (int i = 0; i < m_cities.size(); ++i) {
        // A city is also found by the titles of its province and country: "ital" lists the cities
        // whose country is titled "Italy". The resolved records are used, so this works for a city
        // that carries only a reference.
        const auto& r = m_cityResolved[i];
        m_cityKeys[i] = {lowered[i], m_cities[i].code.toLower(), r.province ? r.province->title.toLower() : QString(),
                         r.country ? r.country->title.toLower() : QString()};
    }
}

const CountryModel* GeographyLookups::countryById(std::optional<qint64> id) const {
    if (!id) return nullptr;
    const auto it = m_countryById.constFind(*id);
    return it == m_countryById.cend() ? nullptr : &m_countries[*it];
}

const ProvinceModel* GeographyLookups::provinceById(std::optional<qint64> id) const {
    if (!id) return nullptr;
    const auto it = m_provinceById.constFind(*id);
    return it == m_provinceById.cend() ? nullptr : &m_provinces[*it];
}

// Gives -1 for an unknown reference, the value that firstOf() takes as no hit.
int GeographyLookups::countryIndexByRoute(const QString& ref) const { return m_countryByRoute.value(ref, -1); }
int GeographyLookups::provinceIndexByRoute(const QString& ref) const { return m_provinceByRoute.value(ref, -1); }

const CountryModel* GeographyLookups::countryByRouteId(const std::optional<QString>& ref) const {
    if (!isSet(ref)) return nullptr;
    const int i = countryIndexByRoute(*ref);
    return i < 0 ? nullptr : &m_countries[i];
}

const ProvinceModel* GeographyLookups::provinceByRouteId(const std::optional<QString>& ref) const {
    if (!isSet(ref)) return nullptr;
    const int i = provinceIndexByRoute(*ref);
    return i < 0 ? nullptr : &m_provinces[i];
}

// A titled nested province wins outright. Otherwise the reference and the number are both looked
// up and the lower row is taken: a reference hitting row 5 and a number hitting row 2 give row 2.
// A number of 0 means that the city has none.
const ProvinceModel* GeographyLookups::resolveProvinceForCity(const CityModel& city) const {
    if (hasTitle(city.province)) return &*city.province;
    const int byRef = isSet(city.provinceId) ? provinceIndexByRoute(*city.provinceId) : -1;
    const int byNumber = city.provinceNumber != 0 ? m_provinceById.value(city.provinceNumber, -1) : -1;
    const int hit = firstOf(byRef, byNumber);
    return hit < 0 ? nullptr : &m_provinces[hit];
}

// After the city's own titled country, everything the province knows comes before the city's loose
// reference and number. `province` is the one already resolved for this city, or null, in which
// case only the city's own data counts.
const CountryModel* GeographyLookups::resolveCountryForCity(const CityModel& city,
                                                            const ProvinceModel* province) const {
    if (hasTitle(city.country)) return &*city.country;
    if (province && hasTitle(province->country)) return &*province->country;
    if (province) {
        const int byRef = isSet(province->countryId) ? countryIndexByRoute(*province->countryId) : -1;
        const int byNumber = province->countryNumber ? m_countryById.value(*province->countryNumber, -1) : -1;
        const int hit = firstOf(byRef, byNumber);
        if (hit >= 0) return &m_countries[hit];
    }
    // Unlike in the province step, the reference beats the number here, whichever row comes first.
    if (const CountryModel* byRef = countryByRouteId(city.countryId)) return byRef;
    if (city.countryNumber != 0) return countryById(city.countryNumber);
    return nullptr;
}

// Recognises a loaded city by its address, not by its id, and takes its row from the distance to
// the start of the list. A copy of a loaded city therefore gives nullptr, and callers resolve it
// afresh.
const GeographyLookups::CityResolved* GeographyLookups::resolvedFor(const CityModel& city) const {
    const CityModel* begin = m_cities.constData();
    if (&city >= begin && &city < begin + m_cities.size()) return &m_cityResolved[&city - begin];
    return nullptr;
}

const ProvinceModel* GeographyLookups::provinceForCity(const CityModel& city) const {
    if (const auto* r = resolvedFor(city)) return r->province;
    return resolveProvinceForCity(city);
}

const CountryModel* GeographyLookups::countryForCity(const CityModel& city) const {
    if (const auto* r = resolvedFor(city)) return r->country;
    return resolveCountryForCity(city, resolveProvinceForCity(city));
}

bool GeographyLookups::matchesProvinceRef(const CityModel& city, std::optional<qint64> provinceId) const {
    if (!provinceId) return true;
    const ProvinceModel* filter = provinceById(provinceId);
    // A filter province that is not loaded keeps every city.
    if (!filter) return true;
    // Once the filter province is known, a city whose province cannot be resolved is left out.
    const ProvinceModel* own = provinceForCity(city);
    if (!own) return false;
    if (own->id == filter->id) return true;
    // Records with different numbers still count as the same province when their route ids agree.
    return own->routeId() == filter->routeId();
}

// Without a filter everything matches. A filter country that is not loaded matches by equal number
// only, whereas matchesProvinceRef() lets every city pass in that case.
bool GeographyLookups::matchesCountryRef(std::optional<qint64> numericCountryId,
                                         const std::optional<QString>& countryRef,
                                         std::optional<qint64> countryId) const {
    if (!countryId || countryId == numericCountryId) return true;
    const CountryModel* k = countryById(countryId);
    if (!k || !countryRef) return false;
    return *countryRef == k->routeId();
}

// The same question asked with a route id. Equal references match even when the country is not
// loaded; if they differ, the country must be loaded so that its number can be compared. A row
// that has only the number 5 thus matches the selected route id of country 5.
bool GeographyLookups::matchesCountryRouteRef(std::optional<qint64> numericCountryId,
                                              const std::optional<QString>& countryRef,
                                              const std::optional<QString>& selectedRef) const {
    if (!isSet(selectedRef) || selectedRef == countryRef) return true;
    const CountryModel* k = countryByRouteId(selectedRef);
    if (!k) return false;
    if (numericCountryId == k->id) return true;
    return countryRef && *countryRef == k->routeId();
}

// The given record counts even without a title, unlike in resolveCountryForCity(). A reference
// that no loaded country answers to is returned as it stands, before the number is tried, so the
// result need not belong to a loaded country.
std::optional<QString> GeographyLookups::resolveCountryRouteId(const CountryModel* country,
                                                               std::optional<qint64> numericCountryId,
                                                               const std::optional<QString>& countryRef) const {
    if (country) return country->routeId();
    if (const CountryModel* byRef = countryByRouteId(countryRef)) return byRef->routeId();
    if (isSet(countryRef)) return countryRef;
    if (const CountryModel* byId = countryById(numericCountryId)) return byId->routeId();
    return std::nullopt;
}

// Follows the same order as resolveCountryRouteId(): record, loaded reference, raw reference,
// number.
std::optional<QString> GeographyLookups::resolveProvinceRouteId(std::optional<qint64> numericProvinceId,
                                                                const ProvinceModel* province,
                                                                const std::optional<QString>& provinceRef) const {
    if (province) return province->routeId();
    if (const ProvinceModel* byRef = provinceByRouteId(provinceRef)) return byRef->routeId();
    if (isSet(provinceRef)) return provinceRef;
    if (const ProvinceModel* byId = provinceById(numericProvinceId)) return byId->routeId();
    return std::nullopt;
}

// Leaves the nested country aside and looks only at the loaded rows, so the result, if any, is a
// record of the loaded list.
const CountryModel* GeographyLookups::countryOfProvince(const ProvinceModel& province) const {
    const int byNumber = province.countryNumber ? m_countryById.value(*province.countryNumber, -1) : -1;
    const int byRef = province.countryId ? countryIndexByRoute(*province.countryId) : -1;
    const int hit = firstOf(byNumber, byRef);
    return hit < 0 ? nullptr : &m_countries[hit];
}

// Walks the rows in title order, so the result needs no sorting; an empty search keeps every row.
QList<int> GeographyLookups::filteredCountries(const QString& search) const {
    const QString needle = search.toLower();
    QList<int> out;
    out.reserve(m_countryOrder.size());
    for (int i : m_countryOrder) {
        if (needle.isEmpty() || m_countryKeys[i].contains(needle)) out.append(i);
    }
    return out;
}

QList<int> GeographyLookups::filteredProvinces(const QString& search, std::optional<qint64> countryFilter) const {
    const QString needle = search.toLower();
    QList<int> out;
    out.reserve(m_provinceOrder.size());
    for (int i : m_provinceOrder) {
        const auto& p = m_provinces[i];
        // The test goes by the province's own number and reference; a nested country is not
        // consulted.
        if (countryFilter && !matchesCountryRef(p.countryNumber, p.countryId, countryFilter)) continue;
        if (needle.isEmpty() || m_provinceKeys[i].contains(needle)) out.append(i);
    }
    return out;
}

QList<int> GeographyLookups::filteredCities(const QString& search, std::optional<qint64> countryFilter,
                                            std::optional<qint64> provinceFilter) const {
    const QString needle = search.toLower();
    QList<int> out;
    out.reserve(m_cityOrder.size());
    for (int i : m_cityOrder) {
        if (countryFilter) {
            // The resolved country is compared, so a city that names only its province is found
            // under that province's country. A city without a resolvable country drops out as soon
            // as a filter is set.
            const CountryModel* country = m_cityResolved[i].country;
            if (!country || country->id != *countryFilter) continue;
        }
        if (provinceFilter && !matchesProvinceRef(m_cities[i], provinceFilter)) continue;
        if (needle.isEmpty() || m_cityKeys[i].contains(needle)) out.append(i);
    }
    return out;
}

// Gives the rows in loaded order, not in title order, and all of them without a filter.
QList<int> GeographyLookups::provincesOfCountry(std::optional<qint64> countryFilter) const {
    QList<int> out;
    for (int i = 0; i < m_provinces.size(); ++i) {
        if (matchesCountryRef(m_provinces[i].countryNumber, m_provinces[i].countryId, countryFilter)) out.append(i);
    }
    return out;
}

// Fills the form in falling priority: the edited city's own data, then the filters of the list,
// then the country of the province found, and at last a default province. Each step only fills
// what is still unset, so a filter never overrides the city.
CityFormSelection GeographyLookups::initialCitySelection(const CityModel* city,
                                                         std::optional<qint64> cityProvinceFilter,
                                                         std::optional<qint64> cityCountryFilter) const {
    CityFormSelection s;
    if (city) {
        const CountryModel* nestedCountry = city->country ? &*city->country : nullptr;
        const ProvinceModel* nestedProvince = city->province ? &*city->province : nullptr;
        // A city stores 0 for no number; it is passed on as nullopt so that it is not looked up as
        // an id.
        s.country = resolveCountryRouteId(nestedCountry, city->countryNumber ? std::optional(city->countryNumber)
                                                                             : std::nullopt,
                                          city->countryId);
        s.province = resolveProvinceRouteId(city->provinceNumber ? std::optional(city->provinceNumber) : std::nullopt,
                                            nestedProvince, city->provinceId);
    }
    // A filter id that is not loaded yields nothing here, since no reference comes with it, and
    // the default below takes over.
    if (!s.province) s.province = resolveProvinceRouteId(cityProvinceFilter, nullptr, std::nullopt);
    if (!s.country && cityCountryFilter) {
        if (const CountryModel* k = countryById(cityCountryFilter)) s.country = k->routeId();
    }
    // Needs the province to be loaded; for a raw reference that is not, the country stays unset.
    if (!s.country && s.province) {
        if (const ProvinceModel* p = provinceByRouteId(s.province)) {
            s.country = resolveCountryRouteId(p->country ? &*p->country : nullptr, p->countryNumber, p->countryId);
        }
    }
    // If the chosen country has no loaded province, the loop finds nothing and the province stays
    // unset.
    if (!s.province) {
        // The first province of the chosen country, so a city is never put in another country by
        // default; with no country chosen, the first province of all.
        for (const ProvinceModel& p : m_provinces) {
            if (!matchesCountryRouteRef(p.countryNumber, p.countryId, s.country)) continue;
            s.province = p.routeId();
            if (!s.country) {
                s.country = resolveCountryRouteId(p.country ? &*p.country : nullptr, p.countryNumber, p.countryId);
            }
            break;
        }
    }
    return s;
}

QList<const ProvinceModel*> GeographyLookups::offeredProvinces(const CityFormSelection& selection) const {
    QList<const ProvinceModel*> out;
    bool selectedOffered = false;
    for (const ProvinceModel& p : m_provinces) {
        if (!matchesCountryRouteRef(p.countryNumber, p.countryId, selection.country)) continue;
        out.append(&p);
        if (selection.province && p.routeId() == *selection.province) selectedOffered = true;
    }
    // A selected province that the country test left out is put first, so that the form can still
    // show it. One that is not loaded cannot be offered.
    if (selection.province && !selectedOffered) {
        if (const ProvinceModel* kept = provinceByRouteId(selection.province)) out.prepend(kept);
    }
    return out;
}

// Clearing the country keeps the province. With a new country the province stays only if it is
// loaded and belongs to it: going from country A to B drops a province of A.
CityFormSelection GeographyLookups::chooseCountry(CityFormSelection selection,
                                                  const std::optional<QString>& country) const {
    selection.country = country;
    if (!country) return selection;
    const ProvinceModel* p = provinceByRouteId(selection.province);
    if (!p || !matchesCountryRouteRef(p->countryNumber, p->countryId, country)) selection.province.reset();
    return selection;
}

std::optional<QString> GeographyLookups::initialProvinceCountry(const ProvinceModel* province) const {
    if (province) {
        auto resolved =
            resolveCountryRouteId(province->country ? &*province->country : nullptr, province->countryNumber,
                                  province->countryId);
        if (resolved) return resolved;
    }
    // Reached for a new province and for one whose country cannot be resolved. The default is the
    // first country in loaded order, which need not be the first by title.
    if (m_countries.isEmpty()) return std::nullopt;
    return m_countries.first().routeId();
}
