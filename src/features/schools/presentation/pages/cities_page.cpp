/*
 * Shows countries, provinces and cities in three tabs with searches, filters and add or edit
 * forms. loadAll() fetches the three lists and stores them together in m_lookups, then refresh()
 * picks the loading, error or tabs page and redraws from there. Searches and filters send no
 * request: they change a member and ask m_lookups for the indexes to show. Table rows are built
 * once per load and then shown or hidden by index, while mobile cards are rebuilt at each redraw.
 * Controls are found again by object name, so the names set while building must match those looked
 * up while refreshing.
 */
#include "features/schools/presentation/pages/cities_page.h"

#include "core/navigation/dialogs.h"
#include "core/network/api_client.h"
#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/log.h"
#include "core/utils/pagination_helper.h"
#include "core/utils/responsive_helper.h"
#include "core/utils/static_text.h"
#include "core/widgets/cache_refresh_banner.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/mobile_list_card.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/search_bar.h"
#include "core/widgets/tailwind_data_table.h"
#include "features/schools/presentation/widgets/geography_form_dialog.h"
#include "features/schools/presentation/widgets/school_page_parts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr StaticText kDash = u"—";

// An empty plain text gives the dash, but an optional gives it only when it holds nothing: a count
// of 0 is shown as "0".
QString orDash(const QString& text) { return text.isEmpty() ? kDash : text; }
QString orDash(const std::optional<QString>& text) { return text ? *text : kDash; }
QString orDash(const std::optional<qint64>& n) { return n ? QString::number(*n) : kDash; }

// The button has no parent yet; the layout it is added to gives it one. It is also the context of
// its own connection, so the callback lives as long as the button.
QToolButton* addButton(const QString& name, const QString& tooltip, std::function<void()> onPressed) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setIcon(AppIcons::icon(QStringLiteral("add"), AppTheme::current().primary));
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    QObject::connect(button, &QToolButton::clicked, button, [fn = std::move(onPressed)] { fn(); });
    return button;
}

// A filter by id: `chosen` hears the id picked (none for the "all" entry), except while `updating`
// says the page is refilling the combos itself.
QComboBox* filterCombo(const QString& name, const QString& tooltip, QObject* context, const bool& updating,
                       std::function<void(std::optional<qint64>)> chosen) {
    auto* combo = new QComboBox;
    combo->setObjectName(name);
    combo->setToolTip(tooltip);
    combo->setAccessibleName(tooltip);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // `updating` is captured by reference to see its value at the time of each signal, so the
    // caller must pass a flag that outlives the combo, not a temporary.
    QObject::connect(combo, &QComboBox::currentIndexChanged, context,
                     [combo, &updating, chosen = std::move(chosen)](int index) {
                         // Clearing and refilling a combo also change its index. Without this test
                         // clear() would signal -1, which reads as "all" below, and the refill
                         // would wipe the user's filter.
                         if (updating) return;
                         // The "all" entry is added without data, so its variant is invalid and
                         // becomes nullopt.
                         const QVariant v = combo->itemData(index);
                         chosen(v.isValid() ? std::optional(v.toLongLong()) : std::nullopt);
                     });
    return combo;
}

TailwindCellAction editAction(const QString& tooltip, std::function<void()> onPressed) {
    return {QStringLiteral("editButton"), QStringLiteral("edit"), tooltip, {}, std::move(onPressed)};
}

// The card's "more" button with its single "Modifier" entry.
QToolButton* editMenuButton(QWidget* owner, std::function<void()> onEdit) {
    auto* button = new QToolButton;
    button->setObjectName(QStringLiteral("cardMenuButton"));
    button->setIcon(AppIcons::icon(QStringLiteral("more_vert")));
    button->setAutoRaise(true);
    button->setPopupMode(QToolButton::InstantPopup);
    // The menu is a child of the button because setMenu() does not take ownership; it goes when
    // the card is deleted.
    auto* menu = new QMenu(button);
    QAction* edit = menu->addAction(AppIcons::icon(QStringLiteral("edit")), QStringLiteral("Modifier"));
    edit->setData(QStringLiteral("edit"));
    // With `owner` as context, the entry stops calling `fn` once the owner is destroyed.
    QObject::connect(edit, &QAction::triggered, owner, [fn = std::move(onEdit)] { fn(); });
    button->setMenu(menu);
    return button;
}

}  // namespace

// One tab: the refresh banner, the tab's header, and its list (table, cards or the empty text).
class CitiesPage::Tab : public QWidget {
public:
    Tab(const QString& name, const QString& emptyText, CitiesPage* page) : m_name(name) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 8, 0, 0);
        layout->setSpacing(8);
        banner = new CacheRefreshBanner(QStringLiteral("Mise à jour…"));
        banner->setObjectName(name + QStringLiteral("Banner"));
        banner->hide();
        layout->addWidget(banner);
        // Empty for now: the page's build functions add the search bar and a row of controls. Its
        // place in the layout is fixed here, above the list.
        header = new QVBoxLayout;
        header->setSpacing(8);
        layout->addLayout(header);
        list = new QStackedWidget;
        table = new TailwindDataTable;
        table->setObjectName(name + QStringLiteral("Table"));
        empty = new QLabel(emptyText);
        empty->setObjectName(name + QStringLiteral("Empty"));
        empty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        empty->setContentsMargins(0, 48, 0, 48);
        auto* cardsContent = new QWidget;
        cardsLayout = new QVBoxLayout(cardsContent);
        cardsLayout->setContentsMargins(0, 0, 0, 24);
        cardsLayout->setSpacing(8);
        // The area is inside the page: the page outlives every pull.
        cards = new RefreshScrollArea(cardsContent, [page] { return page->loadAll(); });
        cards->setObjectName(name + QStringLiteral("Cards"));
        list->addWidget(table);
        list->addWidget(empty);
        list->addWidget(cards);
        layout->addWidget(list, 1);
    }

    // `shown` are indexes into the loaded list. The table holds a row for every record, built by
    // `fillTable` once per load; a search or a filter only chooses which of them are shown.
    void showRows(const QList<int>& shown, const std::function<void()>& fillTable,
                  const std::function<QList<MobileListCard*>()>& buildCards) {
        // The table is told to hide its rows only if it was filled for this load. Otherwise it is
        // left as it is, out of sight behind the empty text, until fillTable() replaces its
        // content.
        if (shown.isEmpty()) {
            list->setCurrentWidget(empty);
            if (filled) table->setShownRows(QList<int>{});
            clearCards();
            return;
        }
        // Tested at each redraw, so the choice between cards and table follows the width at that
        // moment.
        if (ResponsiveHelper::isMobile(this)) {
            // Cards are not reused: their numbers and their set depend on the current search, so
            // the old ones go before the new ones are added.
            clearCards();
            const QList<MobileListCard*> built = buildCards();
            for (auto* card : built) cardsLayout->addWidget(card);
            // Takes up the spare height, so a few cards stay at the top instead of spreading out.
            cardsLayout->addStretch(1);
            list->setCurrentWidget(cards);
        } else {
            clearCards();
            // Skipped on later searches, which then cost no more than the setShownRows() call
            // below. That call passes positions in the full list, so fillTable() must add the rows
            // in the list's own order.
            if (!filled) {
                fillTable();
                filled = true;
            }
            table->setShownRows(shown);
            list->setCurrentWidget(table);
        }
    }

    // The header's search bar `name`, telling `onText` each change.
    void addSearch(const QString& hint, const QString& name, std::function<void(const QString&)> onText) {
        auto* search = new CustomSearchBar(hint, std::move(onText));
        search->setObjectName(name);
        header->addWidget(search);
    }

    // A record kind's rows: the table's text columns between "N°" and "ACTIONS", the edit action's
    // tooltip and the cards' fields. `current` is the list as it stands when an edit is pressed (a
    // reload may have replaced it); `edit` opens the form on a record.
    template <typename Record>
    struct Rows {
        // The heading of each column with the function that draws its text from a record.
        QList<std::pair<QString, std::function<QString(const Record&)>>> columns;
        QString editTitle;
        // Returns a reference, so a lambda stored here must spell out that return type. A deduced
        // one would return a copy of the list and leave the reference dangling.
        std::function<const QList<Record>&()> current;
        std::function<void(const Record&)> edit;
        std::function<QList<MobileListCardField>(const Record&)> cardFields;
    };

    // showRows over `records`, a row or a card per record as `rows` says; `owner` runs the edits.
    template <typename Record>
    void showRecords(const QList<Record>& records, const QList<int>& shown, const Rows<Record>& rows, QWidget* owner) {
        // Captures `records` and `rows` by reference, which holds because showRows() runs it
        // before returning. Whatever stays in the table after that, such as the edit actions,
        // copies what it needs.
        const auto fill = [this, &records, &rows] {
            QList<TailwindTableRow> tableRows;
            tableRows.reserve(records.size());
            for (int at = 0; at < records.size(); ++at) {
                TailwindTableRow row;
                // An empty cell for the "N°" column, which numbers the rows itself. Cells and
                // columns must match one for one: a country has 1 + 4 + 1 = 6 of each.
                row.cells.append(TailwindTableCell{});
                for (const auto& column : rows.columns)
                    row.cells.append(TailwindTableCell{.text = column.second(records[at])});
                row.cells.append(TailwindTableCell{
                    .actions = {editAction(rows.editTitle, [current = rows.current, edit = rows.edit, at] {
                        // The action keeps a position, not a record, and reads the list as it is
                        // when pressed. If a reload cut the list from 10 to 8 records, position 9
                        // fails this test and nothing opens.
                        if (at < current().size()) edit(current()[at]);
                    })}});
                tableRows.append(std::move(row));
            }
            QList<TailwindTableColumn> columns{{.label = QStringLiteral("N°"), .rowNumber = true}};
            for (const auto& column : rows.columns) columns.append(TailwindTableColumn{.label = column.first});
            columns.append(TailwindTableColumn{QStringLiteral("ACTIONS"), Qt::AlignRight | Qt::AlignVCenter});
            table->setContent(std::move(columns), std::move(tableRows));
        };
        showRows(shown, fill, [&] {
            QList<MobileListCard*> built;
            // Cards are numbered by their place among those shown, not in the full list: `shown` =
            // {4, 7} gives cards 1 and 2.
            for (int n = 0; n < shown.size(); ++n) {
                // Copied because the edit closure outlives this call, and a reload may replace the
                // list while the card is still on screen.
                const Record record = records[shown[n]];
                built << new MobileListCard(
                    record.title, rows.cardFields(record),
                    {.index = QString::number(n + 1),
                     .trailing = editMenuButton(owner, [edit = rows.edit, record] { edit(record); })});
            }
            return built;
        });
    }

    QString m_name;
    CacheRefreshBanner* banner;
    QVBoxLayout* header;
    QStackedWidget* list;
    TailwindDataTable* table;
    QLabel* empty;
    RefreshScrollArea* cards;
    QVBoxLayout* cardsLayout;
    // True while the table holds the rows of the latest load. loadAll() resets it on all three
    // tabs after storing new lists, so the next redraw that uses the table builds it again.
    bool filled = false;

private:
    void clearCards() { LayoutClearing::deleteNow(cardsLayout); }
};

CitiesPage::CitiesPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("citiesPage"));
    auto* layout = new QVBoxLayout(this);
    m_body = new QStackedWidget;
    layout->addWidget(m_body);

    // The order of the pages is fixed: refresh() selects them by index, 0 for loading, 1 for the
    // error and 2 for the tabs.
    m_body->addWidget(LoadStatePages::loading(nullptr, QStringLiteral("geographyLoading")));
    const SchoolPageParts::LoadFailedPage error = SchoolPageParts::loadFailedPage(
        QStringLiteral("geographyError"), 48, QStringLiteral("Erreur lors du chargement des données"),
        QStringLiteral("geographyErrorText"), QStringLiteral(" font-size: 12px;"), [this] { loadAll(); });
    // Kept so that refresh() can put the message of the failed load in it.
    m_errorText = error.text;
    m_body->addWidget(error.page);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("geographyTabs"));
    m_tabs->setMaximumWidth(1500);
    m_countriesTab = new Tab(QStringLiteral("countries"), QStringLiteral("Aucun pays trouvé."), this);
    m_provincesTab = new Tab(QStringLiteral("provinces"), QStringLiteral("Aucune province trouvée."), this);
    m_citiesTab = new Tab(QStringLiteral("cities"), QStringLiteral("Aucune ville trouvée."), this);
    m_tabs->addTab(m_countriesTab, QStringLiteral("Pays"));
    m_tabs->addTab(m_provincesTab, QStringLiteral("Provinces"));
    m_tabs->addTab(m_citiesTab, QStringLiteral("Villes"));
    m_body->addWidget(m_tabs);
    // These must run before the first refresh(), which finds the combos, labels and buttons by
    // name among the page's descendants and uses them without a null test. The tabs are already in
    // the page, so controls added to a header become its descendants.
    buildCountriesTab();
    buildProvincesTab();
    buildCitiesTab();

    refresh();
    new ChangeFollower(m_tabs, {ApiEndpoints::countries(), ApiEndpoints::provinces(), ApiEndpoints::cities()},
                       [this] { loadAll(); });
    // The task is not awaited: it runs up to its first request, then goes on from the event loop.
    // It catches standard exceptions itself, so a failed load ends up in m_loadError.
    loadAll();
}

CitiesPage::~CitiesPage() = default;

void CitiesPage::buildCountriesTab() {
    m_countriesTab->addSearch(QStringLiteral("Rechercher un pays (nom, code, capitale)..."),
                              QStringLiteral("countriesSearch"), [this](const QString& text) {
                                  // The text is kept in a member because a reload redraws the rows
                                  // too and must apply the same search.
                                  m_countrySearch = text;
                                  refreshCountries();
                              });
    auto* row = new QHBoxLayout;
    auto* count = new QLabel;
    // refreshCountries() finds the label by this name and writes the count.
    count->setObjectName(QStringLiteral("countriesCount"));
    QFont bold = count->font();
    bold.setWeight(QFont::DemiBold);
    count->setFont(bold);
    row->addWidget(count, 1);
    row->addWidget(addButton(QStringLiteral("addCountryButton"), QStringLiteral("Ajouter un pays"),
                             [this] { openCountryForm(); }));
    m_countriesTab->header->addLayout(row);
}

void CitiesPage::buildProvincesTab() {
    m_provincesTab->addSearch(QStringLiteral("Rechercher une province (nom, code, chef-lieu)..."),
                              QStringLiteral("provincesSearch"), [this](const QString& text) {
                                  m_provinceSearch = text;
                                  refreshProvinces();
                              });
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    // Created empty: refreshCountryCombos() fills it at each refresh and restores the choice kept
    // in m_provinceCountryFilter.
    auto* combo = filterCombo(QStringLiteral("provinceCountryFilter"), QStringLiteral("Filtrer par pays"), this,
                              m_updatingCombos, [this](std::optional<qint64> id) {
                                  m_provinceCountryFilter = id;
                                  refreshProvinces();
                              });
    row->addWidget(combo, 1);
    row->addWidget(addButton(QStringLiteral("addProvinceButton"), QStringLiteral("Ajouter une province"),
                             [this] { openProvinceForm(); }));
    m_provincesTab->header->addLayout(row);
}

void CitiesPage::buildCitiesTab() {
    m_citiesTab->addSearch(QStringLiteral("Rechercher une ville (nom, code, province)..."),
                           QStringLiteral("citiesSearch"), [this](const QString& text) {
                               m_citySearch = text;
                               // Typing changes neither filter, so the rows are redrawn without
                               // refilling the combos.
                               refreshCityRows();
                           });
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    // A change of country goes through its own method because it may also cancel the chosen
    // province.
    auto* country = filterCombo(QStringLiteral("cityCountryFilter"), QStringLiteral("Filtrer par pays"), this,
                                m_updatingCombos, [this](std::optional<qint64> id) { chooseCityCountry(id); });
    auto* province = filterCombo(QStringLiteral("cityProvinceFilter"), QStringLiteral("Filtrer par province"), this,
                                 m_updatingCombos, [this](std::optional<qint64> id) {
                                     m_cityProvinceFilter = id;
                                     // refreshCities() rather than the rows alone, so the two city
                                     // combos are set again from the filters just stored.
                                     refreshCities();
                                 });
    row->addWidget(country, 1);
    row->addWidget(province, 1);
    row->addWidget(
        addButton(QStringLiteral("addCityButton"), QStringLiteral("Ajouter une ville"), [this] { openCityForm(); }));
    m_citiesTab->header->addLayout(row);
}

// Keeps the two city filters consistent. With a province of country 1 chosen, picking country 2
// drops the province and picking country 1 keeps it; "all" drops it in every case.
void CitiesPage::chooseCityCountry(std::optional<qint64> countryId) {
    m_cityCountryFilter = countryId;
    if (!countryId) {
        m_cityProvinceFilter.reset();
    } else if (m_cityProvinceFilter) {
        // Kept only when the filtered province's own numeric country is the new country.
        const ProvinceModel* p = m_lookups.provinceById(m_cityProvinceFilter);
        // A province that is no longer in the loaded list cannot be checked against the country,
        // so it is dropped as well.
        if (!p || p->countryNumber != countryId) m_cityProvinceFilter.reset();
    }
    refreshCities();
}

QCoro::Task<> CitiesPage::loadAll() {
    // The page may be destroyed while a request is pending. After the awaits `self` is tested
    // before any member is read, which is why it comes first in the conditions below.
    QPointer self(this);
    // Numbers each load so that only the latest may change the page. If load 2 starts while load 1
    // waits, the counter is 2, and load 1 leaves on 1 != 2 even when its answers come last.
    const int request = ++m_loadCounter;
    // With data already there the tabs stay in use under the refresh banner; the full loading page
    // is for a page that has nothing to show.
    const bool hasData = !m_lookups.isEmpty();
    m_isLoading = !hasData;
    m_isRefreshing = hasData;
    m_loadError.reset();
    refresh();
    try {
        ApiClient api;
        // One after the other: a failing GET stops the sequence.
        const QString countriesUrl = ApiEndpoints::countries();
        const QString provincesUrl = ApiEndpoints::provinces();
        const QString citiesUrl = ApiEndpoints::cities();
        const ApiResponse countries = co_await api.get(countriesUrl);
        const ApiResponse provinces = co_await api.get(provincesUrl);
        const ApiResponse cities = co_await api.get(citiesUrl);
        if (!self || request != m_loadCounter) co_return;
        // Each list may come bare or as one page.
        auto c = PaginationHelper::parseRecords<CountryModel>(
            ApiEnvelope::dataOrThrow(countries.data, QStringLiteral("Erreur lors du chargement des pays")));
        auto p = PaginationHelper::parseRecords<ProvinceModel>(
            ApiEnvelope::dataOrThrow(provinces.data, QStringLiteral("Erreur lors du chargement des provinces")));
        auto t = PaginationHelper::parseRecords<CityModel>(
            ApiEnvelope::dataOrThrow(cities.data, QStringLiteral("Erreur lors du chargement des villes")));
        // Reached once all three answers have been parsed, so a failure in any of them leaves the
        // previous lists untouched, and provinces and cities are never paired with countries from
        // another load.
        m_lookups.setData(std::move(c), std::move(p), std::move(t));
        // The tables still hold the rows of the former lists, whose positions no longer match;
        // this makes the next redraw rebuild them.
        for (Tab* tab : {m_countriesTab, m_provincesTab, m_citiesTab}) tab->filled = false;
    } catch (const std::exception& e) {
        // The failure of an overtaken load is ignored too: the error and the loading flags now
        // belong to the newer one.
        if (!self || request != m_loadCounter) co_return;
        m_loadError = UserFacingError::message(e);
        Log::warning(QStringLiteral("[CitiesPage] Chargement échoué : %1").arg(*m_loadError));
    }
    // Success and failure both end here, so the banner goes away in either case. Loads that left
    // early skip this, as the latest one resets the flags.
    m_isLoading = false;
    m_isRefreshing = false;
    refresh();
}

// Redraws everything from the members and fetches nothing. Loaded data wins over both other pages:
// when a reload fails with lists in hand, `empty` is false and the tabs stay, the error being left
// to the log. An empty result without an error also shows the tabs, each with its own empty text.
void CitiesPage::refresh() {
    const bool empty = m_lookups.isEmpty();
    if (m_isLoading && empty) {
        m_body->setCurrentIndex(0);
        return;
    }
    if (m_loadError && empty) {
        m_errorText->setText(*m_loadError);
        m_body->setCurrentIndex(1);
        return;
    }
    m_body->setCurrentIndex(2);
    for (Tab* tab : {m_countriesTab, m_provincesTab, m_citiesTab}) tab->banner->setVisible(m_isRefreshing);
    // Before refreshCities(), which selects the chosen country by searching the entries filled
    // here.
    refreshCountryCombos();
    refreshCountries();
    refreshProvinces();
    refreshCities();
}

void CitiesPage::refreshCountryCombos() {
    // Covers the clearing, the filling and the selection, since each can change the index and
    // would otherwise reach the filter callbacks.
    m_updatingCombos = true;
    for (const char* name : {"provinceCountryFilter", "cityCountryFilter"}) {
        auto* combo = findChild<QComboBox*>(QLatin1String(name));
        const std::optional<qint64> chosen = combo->objectName() == QLatin1String("provinceCountryFilter")
                                                 ? m_provinceCountryFilter
                                                 : m_cityCountryFilter;
        combo->clear();
        combo->addItem(QStringLiteral("Tous les pays"));
        for (const CountryModel& c : m_lookups.countries()) combo->addItem(c.title, QVariant::fromValue(c.id));
        // Entry 0 is "all", so the countries start at 1: with ids 5 and 9 loaded, a chosen 9 is
        // found at index 2. The id is wrapped as the same type when stored and when searched, so
        // the two compare equal.
        const int at = chosen ? combo->findData(QVariant::fromValue(*chosen)) : 0;
        combo->setCurrentIndex(at < 0 ? 0 : at);
    }
    m_updatingCombos = false;
}

// These three return positions in the full lists, not records, as the table's rows are kept in
// that same order.
QList<int> CitiesPage::shownCountries() const { return m_lookups.filteredCountries(m_countrySearch); }
QList<int> CitiesPage::shownProvinces() const {
    return m_lookups.filteredProvinces(m_provinceSearch, m_provinceCountryFilter);
}
QList<int> CitiesPage::shownCities() const {
    return m_lookups.filteredCities(m_citySearch, m_cityCountryFilter, m_cityProvinceFilter);
}

void CitiesPage::refreshCountries() {
    const QList<int> shown = shownCountries();
    // Counts the countries left by the search, not all those loaded.
    findChild<QLabel*>(QStringLiteral("countriesCount"))
        ->setText(QString::number(shown.size()) + QStringLiteral(" pays"));
    using C = CountryModel;
    m_countriesTab->showRecords<C>(
        m_lookups.countries(), shown,
        {.columns = {{QStringLiteral("NOM"), [](const C& c) { return c.title; }},
                     {QStringLiteral("CODE"), [](const C& c) { return orDash(c.code); }},
                     {QStringLiteral("CAPITALE"), [](const C& c) { return orDash(c.capital); }},
                     {QStringLiteral("PROVINCES"), [](const C& c) { return orDash(c.provincesCount); }}},
         .editTitle = QStringLiteral("Modifier le pays"),
         .current = [this]() -> const QList<C>& { return m_lookups.countries(); },
         .edit = [this](const C& c) { openCountryForm(c); },
         .cardFields = [](const C& c) -> QList<MobileListCardField> {
             // Missing values are passed to the cards as empty text, where the table shows a dash.
             return {{QStringLiteral("Code"), c.code},
                     {QStringLiteral("Capitale"), c.capital.value_or(QString())},
                     {QStringLiteral("Provinces"), c.provincesCount ? QString::number(*c.provincesCount) : QString()}};
         }},
        this);
}

void CitiesPage::refreshProvinces() {
    // A province belongs to a country, so none can be added before a country exists;
    // openProvinceForm() applies the same rule.
    findChild<QToolButton*>(QStringLiteral("addProvinceButton"))->setEnabled(!m_lookups.countries().isEmpty());
    using P = ProvinceModel;
    // Shared by the table and the cards. The table calls it while being filled, so its titles date
    // from that moment; they stay right because the three lists are replaced together and the
    // table is then filled again.
    const auto countryTitle = [this](const P& p) {
        const CountryModel* country = m_lookups.countryOfProvince(p);
        return country ? country->title : kDash;
    };
    m_provincesTab->showRecords<P>(
        m_lookups.provinces(), shownProvinces(),
        {.columns = {{QStringLiteral("NOM"), [](const P& p) { return p.title; }},
                     {QStringLiteral("CODE"), [](const P& p) { return orDash(p.code); }},
                     {QStringLiteral("CHEF-LIEU"), [](const P& p) { return orDash(p.headquarters); }},
                     {QStringLiteral("PAYS"), countryTitle},
                     {QStringLiteral("VILLES"), [](const P& p) { return orDash(p.citiesCount); }}},
         .editTitle = QStringLiteral("Modifier la province"),
         .current = [this]() -> const QList<P>& { return m_lookups.provinces(); },
         .edit = [this](const P& p) { openProvinceForm(p); },
         .cardFields = [countryTitle](const P& p) -> QList<MobileListCardField> {
             return {{QStringLiteral("Code"), p.code},
                     {QStringLiteral("Chef-lieu"), p.headquarters.value_or(QString())},
                     {QStringLiteral("Pays"), countryTitle(p)},
                     {QStringLiteral("Villes"), p.citiesCount ? QString::number(*p.citiesCount) : QString()}};
         }},
        this);
}

void CitiesPage::refreshCities() {
    // The province filter offers the provinces of the chosen country.
    m_updatingCombos = true;
    auto* provinceCombo = findChild<QComboBox*>(QStringLiteral("cityProvinceFilter"));
    // Refilled at each call because the provinces on offer depend on the chosen country.
    provinceCombo->clear();
    provinceCombo->addItem(QStringLiteral("Toutes les provinces"));
    const QList<int> offered = m_lookups.provincesOfCountry(m_cityCountryFilter);
    for (int i : offered) {
        const ProvinceModel& p = m_lookups.provinces()[i];
        provinceCombo->addItem(p.title, QVariant::fromValue(p.id));
    }
    // As for the countries, index 0 is the "all" entry and the offered provinces follow from 1.
    const int at = m_cityProvinceFilter ? provinceCombo->findData(QVariant::fromValue(*m_cityProvinceFilter)) : 0;
    provinceCombo->setCurrentIndex(at < 0 ? 0 : at);
    // The country combo keeps its entries; only its selection is set again from the filter.
    auto* countryCombo = findChild<QComboBox*>(QStringLiteral("cityCountryFilter"));
    const int countryAt = m_cityCountryFilter ? countryCombo->findData(QVariant::fromValue(*m_cityCountryFilter)) : 0;
    countryCombo->setCurrentIndex(countryAt < 0 ? 0 : countryAt);
    // Lowered once both combos are settled, so that the user's next choice is heard.
    m_updatingCombos = false;
    // Follows the provinces on offer: a chosen country without provinces disables the button, even
    // if other countries have some.
    findChild<QToolButton*>(QStringLiteral("addCityButton"))->setEnabled(!offered.isEmpty());
    refreshCityRows();
}

// Redraws the rows without touching the combos, which lets the search call it directly. The
// province and country titles are looked up through m_lookups, with a dash when no match is found.
void CitiesPage::refreshCityRows() {
    using C = CityModel;
    const auto provinceTitle = [this](const C& c) {
        const ProvinceModel* province = m_lookups.provinceForCity(c);
        return province ? province->title : kDash;
    };
    const auto countryTitle = [this](const C& c) {
        const CountryModel* country = m_lookups.countryForCity(c);
        return country ? country->title : kDash;
    };
    m_citiesTab->showRecords<C>(m_lookups.cities(), shownCities(),
                                {.columns = {{QStringLiteral("NOM"), [](const C& c) { return c.title; }},
                                             {QStringLiteral("CODE"), [](const C& c) { return orDash(c.code); }},
                                             {QStringLiteral("PROVINCE"), provinceTitle},
                                             {QStringLiteral("PAYS"), countryTitle}},
                                 .editTitle = QStringLiteral("Modifier la ville"),
                                 .current = [this]() -> const QList<C>& { return m_lookups.cities(); },
                                 .edit = [this](const C& c) { openCityForm(c); },
                                 .cardFields = [provinceTitle, countryTitle](const C& c) -> QList<MobileListCardField> {
                                     return {{QStringLiteral("Code"), c.code},
                                             {QStringLiteral("Province"), provinceTitle(c)},
                                             {QStringLiteral("Pays"), countryTitle(c)}};
                                 }},
                                this);
}

// Without a record the form creates one, otherwise it edits the one given. The record is taken by
// value because the coroutine may outlive the list element it was called with, which a reload can
// replace.
QCoro::Task<> CitiesPage::openCountryForm(std::optional<CountryModel> country) {
    auto* dialog = GeographyFormDialog::forCountry(this, m_lookups, std::move(country));
    co_await Dialogs::open(dialog);
}

QCoro::Task<> CitiesPage::openProvinceForm(std::optional<ProvinceModel> province) {
    // Checked here as well as on the add button, since the form offers a country to choose from
    // the loaded ones.
    if (m_lookups.countries().isEmpty()) co_return;
    auto* dialog = GeographyFormDialog::forProvince(this, m_lookups, std::move(province));
    co_await Dialogs::open(dialog);
}

QCoro::Task<> CitiesPage::openCityForm(std::optional<CityModel> city) {
    if (m_lookups.provinces().isEmpty()) co_return;
    // Worked out before `city` is moved into the dialog below, as it reads the record through a
    // pointer. The current filters are passed along as well, so they can serve for a new city,
    // which has no record.
    const CityFormSelection initial =
        m_lookups.initialCitySelection(city ? &*city : nullptr, m_cityProvinceFilter, m_cityCountryFilter);
    auto* dialog = GeographyFormDialog::forCity(this, m_lookups, std::move(city), initial);
    co_await Dialogs::open(dialog);
}
