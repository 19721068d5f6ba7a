// The loaded countries, provinces and cities of the geography page, and every lookup between
// them. Records name each other by nested record, by reference (a routeId: UUID or numeric id as
// text) or by numeric id; each lookup returns the first hit in server order.
//
// The indexes, each city's resolved province and country, the lower-cased search texts and the
// title order are computed once per load, so a keystroke costs one pass over the rows.
#pragma once

#include "features/auth/data/models/city_model.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The selections of the city dialog, as routeIds.
struct CityFormSelection {
    std::optional<QString> country;
    std::optional<QString> province;
    bool operator==(const CityFormSelection&) const = default;
};

class GeographyLookups {
public:
    void setData(QList<CountryModel> countries, QList<ProvinceModel> provinces, QList<CityModel> cities);

    const QList<CountryModel>& countries() const { return m_countries; }
    const QList<ProvinceModel>& provinces() const { return m_provinces; }
    const QList<CityModel>& cities() const { return m_cities; }
    bool isEmpty() const { return m_countries.isEmpty() && m_provinces.isEmpty() && m_cities.isEmpty(); }

    const CountryModel* countryById(std::optional<qint64> id) const;
    const ProvinceModel* provinceById(std::optional<qint64> id) const;
    const CountryModel* countryByRouteId(const std::optional<QString>& ref) const;
    const ProvinceModel* provinceByRouteId(const std::optional<QString>& ref) const;

    // The pointer may point into `city` (its nested record): keep the city alive.
    const ProvinceModel* provinceForCity(const CityModel& city) const;
    const CountryModel* countryForCity(const CityModel& city) const;

    bool matchesProvinceRef(const CityModel& city, std::optional<qint64> provinceId) const;
    // Is a province (its numeric country id and country reference) in the country `countryId`?
    bool matchesCountryRef(std::optional<qint64> numericCountryId, const std::optional<QString>& countryRef,
                           std::optional<qint64> countryId) const;
    // The same question for a country given by reference.
    bool matchesCountryRouteRef(std::optional<qint64> numericCountryId, const std::optional<QString>& countryRef,
                                const std::optional<QString>& selectedRef) const;
    std::optional<QString> resolveCountryRouteId(const CountryModel* country, std::optional<qint64> numericCountryId,
                                                 const std::optional<QString>& countryRef) const;
    std::optional<QString> resolveProvinceRouteId(std::optional<qint64> numericProvinceId,
                                                  const ProvinceModel* province,
                                                  const std::optional<QString>& provinceRef) const;

    // The "PAYS" of a province: a loaded country by numeric id or reference (not the nested one).
    const CountryModel* countryOfProvince(const ProvinceModel& province) const;

    // Row indexes into the loaded lists, filtered and sorted by lower-cased title.
    QList<int> filteredCountries(const QString& search) const;
    QList<int> filteredProvinces(const QString& search, std::optional<qint64> countryFilter) const;
    QList<int> filteredCities(const QString& search, std::optional<qint64> countryFilter,
                              std::optional<qint64> provinceFilter) const;
    // The provinces the cities tab offers (and its add button needs) for a country filter.
    QList<int> provincesOfCountry(std::optional<qint64> countryFilter) const;

    // The city dialog: its selections when it opens (`city` none on create), the provinces it
    // offers, and what a country choice leaves selected.
    CityFormSelection initialCitySelection(const CityModel* city, std::optional<qint64> cityProvinceFilter,
                                           std::optional<qint64> cityCountryFilter) const;
    QList<const ProvinceModel*> offeredProvinces(const CityFormSelection& selection) const;
    CityFormSelection chooseCountry(CityFormSelection selection, const std::optional<QString>& country) const;
    // The province dialog's country when it opens (`province` none on create).
    std::optional<QString> initialProvinceCountry(const ProvinceModel* province) const;

private:
    struct CityResolved {
        const ProvinceModel* province = nullptr;
        const CountryModel* country = nullptr;
    };
    struct SearchKeys {
        QString a, b, c, d;  // lower-cased searched fields; empty when none
        bool contains(const QString& needle) const;
    };
    int countryIndexByRoute(const QString& ref) const;
    int provinceIndexByRoute(const QString& ref) const;
    const ProvinceModel* resolveProvinceForCity(const CityModel& city) const;
    const CountryModel* resolveCountryForCity(const CityModel& city, const ProvinceModel* province) const;
    const CityResolved* resolvedFor(const CityModel& city) const;

    QList<CountryModel> m_countries;
    QList<ProvinceModel> m_provinces;
    QList<CityModel> m_cities;
    QHash<qint64, int> m_countryById, m_provinceById;
    QHash<QString, int> m_countryByRoute, m_provinceByRoute;
    QList<CityResolved> m_cityResolved;
    QList<SearchKeys> m_countryKeys, m_provinceKeys, m_cityKeys;
    QList<int> m_countryOrder, m_provinceOrder, m_cityOrder;
};
