// The super administrator's geography page (menu "Villes"): countries, provinces and cities in
// three tabs, each with a search, its filters, a table (cards on mobile windows), an add button
// and an edit action per row. Records are created and edited in GeographyFormDialog; every save
// reloads the three lists. Nothing is kept after the page closes.
//
// Children: "geographyTabs", "geographyLoading", "geographyError" with "retryButton"; per tab
// (countries/provinces/cities) "<tab>Search", "<tab>Table", "<tab>Cards", "<tab>Empty",
// "<tab>Banner", "add<Country|Province|City>Button"; "countriesCount", "provinceCountryFilter",
// "cityCountryFilter", "cityProvinceFilter".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/schools/presentation/utils/geography_lookups.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <optional>

class CitiesPage : public QWidget {
    Q_OBJECT
public:
    explicit CitiesPage(QWidget* parent = nullptr);
    ~CitiesPage() override;

    // Reloads the three lists; a failure is kept in loadError(), never thrown.
    QCoro::Task<> loadAll();
    // The create dialog without a record, the edit dialog with one; completes when it closes.
    QCoro::Task<> openCountryForm(std::optional<CountryModel> country = std::nullopt);
    QCoro::Task<> openProvinceForm(std::optional<ProvinceModel> province = std::nullopt);
    QCoro::Task<> openCityForm(std::optional<CityModel> city = std::nullopt);

    const GeographyLookups& lookups() const { return m_lookups; }
    std::optional<QString> loadError() const { return m_loadError; }
    bool isLoading() const { return m_isLoading; }
    bool isRefreshing() const { return m_isRefreshing; }
    // What the tabs show now, as row indexes into the loaded lists.
    QList<int> shownCountries() const;
    QList<int> shownProvinces() const;
    QList<int> shownCities() const;

private:
    class Tab;
    void buildCountriesTab();
    void buildProvincesTab();
    void buildCitiesTab();
    void refresh();
    void refreshCountries();
    void refreshProvinces();
    void refreshCities();
    void refreshCityRows();
    void refreshCountryCombos();
    void chooseCityCountry(std::optional<qint64> countryId);

    GeographyLookups m_lookups;
    bool m_isLoading = false;
    bool m_isRefreshing = false;
    std::optional<QString> m_loadError;
    QString m_countrySearch, m_provinceSearch, m_citySearch;
    std::optional<qint64> m_provinceCountryFilter, m_cityCountryFilter, m_cityProvinceFilter;
    int m_loadCounter = 0;
    bool m_updatingCombos = false;

    QStackedWidget* m_body;
    QLabel* m_errorText;
    QTabWidget* m_tabs;
    Tab* m_countriesTab;
    Tab* m_provincesTab;
    Tab* m_citiesTab;
};
