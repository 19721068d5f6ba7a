/*
 * Loads all schools in one request into an index, then searches, filters and counts on that index
 * without asking the server again. A stack shows one of four bodies: a school's detail, loading,
 * error or the list; refresh picks the body and refreshList draws the list as cards on mobile or
 * as a table otherwise. Search text and location filter lead to a list of positions in the index,
 * which the counters, cards and table rows share. Leaving a detail, pulling the list or a followed
 * change loads the schools again.
 */
#include "features/schools/presentation/pages/schools_page.h"

#include "core/navigation/dialogs.h"
#include "core/navigation/nested_back_scope.h"
#include "core/network/api_client.h"
#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/theme/font_scale.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/entrance_animation.h"
#include "core/widgets/home_stats_card.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/mobile_list_card.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/search_bar.h"
#include "core/widgets/tailwind_data_table.h"
#include "features/schools/presentation/pages/school_detail_content.h"
#include "features/schools/presentation/widgets/pending_schools_section.h"
#include "features/schools/presentation/widgets/school_page_parts.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The values are positions in the body stack, so they must keep the order in which the constructor
// adds the pages.
enum BodyPage { kDetail, kLoading, kError, kList };

// Fills an existing, still empty box: the layout is installed on it, and the labels, created
// without a parent, become its children as they are added.
QLabel* emptyView(QWidget* box, const QString& title, const QString& text) {
    auto* layout = new QVBoxLayout(box);
    auto* icon = new QLabel;
    QColor faded = AppTheme::current().onSurface;
    faded.setAlphaF(0.3);
    icon->setPixmap(AppIcons::pixmap(QStringLiteral("school"), 72, faded));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    auto* heading = new QLabel(title);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading, 0, Qt::AlignHCenter);
    auto* body = new QLabel(text);
    body->setAlignment(Qt::AlignCenter);
    body->setWordWrap(true);
    layout->addWidget(body);
    return heading;
}

// The location filters, applied to the page only by "Appliquer".
class SchoolFiltersDialog : public QDialog {
public:
    // The index is kept by reference and must outlive the dialog, while the filter is a copy: the
    // choices made here change nothing on the page until it reads choice().
    SchoolFiltersDialog(const SchoolListIndex& index, SchoolLocationFilter initial, QWidget* parent)
        : QDialog(parent), m_index(index), m_choice(initial) {
        setObjectName(QStringLiteral("schoolFiltersDialog"));
        setWindowTitle(QStringLiteral("Filtres"));
        const int windowWidth = parent && parent->window() ? parent->window()->width() : 800;
        // A window 1200 wide gives 600, one of 700 gives 500 and one of 400 gives 352, that is 24
        // free on each side. At 220 the subtraction would give 172, so the floor of 200 applies.
        // Without a parent the assumed 800 gives 500.
        setFixedWidth(windowWidth >= 1024 ? 600 : windowWidth >= 600 ? 500 : std::max(200, windowWidth - 48));
        auto* layout = new QVBoxLayout(this);
        auto* header = new QHBoxLayout;
        auto* title = new QLabel(QStringLiteral("Filtres"));
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        header->addWidget(title, 1);
        auto* close = new QToolButton;
        close->setObjectName(QStringLiteral("closeButton"));
        close->setIcon(AppIcons::icon(QStringLiteral("close")));
        close->setToolTip(QStringLiteral("Fermer"));
        header->addWidget(close);
        layout->addLayout(header);
        layout->addWidget(new QLabel(QStringLiteral("Affiner la liste des écoles par localisation.")));
        m_country = addCombo(layout, QStringLiteral("filterCountry"), QStringLiteral("Pays"));
        m_province = addCombo(layout, QStringLiteral("filterProvince"), QStringLiteral("Province"));
        m_city = addCombo(layout, QStringLiteral("filterCity"), QStringLiteral("Ville"));
        auto* actions = new QHBoxLayout;
        auto* reset = new QPushButton(QStringLiteral("Réinitialiser"));
        reset->setObjectName(QStringLiteral("resetFiltersButton"));
        auto* apply = new QPushButton(QStringLiteral("Appliquer"));
        apply->setObjectName(QStringLiteral("applyFiltersButton"));
        actions->addWidget(reset);
        actions->addStretch(1);
        actions->addWidget(apply);
        layout->addLayout(actions);
        connect(close, &QToolButton::clicked, this, [this] { done(QDialog::Rejected); });
        // Empties the dialog's own copy and leaves the dialog open; the page's filter changes only
        // if "Appliquer" follows.
        connect(reset, &QPushButton::clicked, this, [this] {
            m_choice = {};
            refresh();
        });
        connect(apply, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
        // The activated signal comes from the user's choice and not from setCurrentIndex, so the
        // refill in refresh does not call these handlers again. A new country drops the province
        // and the city, which were picked from the former country's options.
        connect(m_country, &QComboBox::activated, this, [this](int i) {
            m_choice = {idAt(m_country, i), std::nullopt, std::nullopt};
            refresh();
        });
        // The country stays, since the provinces offered already depend on it; the city is dropped
        // because its options follow the province.
        connect(m_province, &QComboBox::activated, this, [this](int i) {
            m_choice.province = idAt(m_province, i);
            m_choice.city.reset();
            refresh();
        });
        connect(m_city, &QComboBox::activated, this, [this](int i) {
            m_choice.city = idAt(m_city, i);
            refresh();
        });
        refresh();
    }
    SchoolLocationFilter choice() const { return m_choice; }

private:
    static QComboBox* addCombo(QVBoxLayout* layout, const QString& name, const QString& label) {
        return SchoolPageParts::addCaptioned(layout, new QComboBox, name, label);
    }
    // The first entry of each combo carries no data, so its QVariant is invalid and becomes
    // nullopt, meaning no restriction at that level.
    static std::optional<qint64> idAt(QComboBox* combo, int index) {
        const QVariant v = combo->itemData(index);
        return v.isValid() ? std::optional(v.toLongLong()) : std::nullopt;
    }
    static void fill(QComboBox* combo, const QString& all, const QList<SchoolFilterOption>& options,
                     std::optional<qint64> chosen) {
        combo->clear();
        combo->addItem(all);
        for (const auto& o : options) combo->addItem(o.label, QVariant::fromValue(o.id));
        // No chosen id selects entry 0, the "all" entry. An id that is not among the options makes
        // findData return -1, which is brought back to 0 as well.
        const int at = chosen ? combo->findData(QVariant::fromValue(*chosen)) : 0;
        combo->setCurrentIndex(at < 0 ? 0 : at);
    }
    // Refills the three combos from m_choice after each change. Provinces are narrowed by the
    // country, cities by country and province, so one change can alter the lists below it.
    void refresh() {
        fill(m_country, QStringLiteral("Tous les pays"), m_index.countryOptions(), m_choice.country);
        fill(m_province, QStringLiteral("Toutes les provinces"), m_index.provinceOptions(m_choice.country),
             m_choice.province);
        fill(m_city, QStringLiteral("Toutes les villes"), m_index.cityOptions(m_choice.country, m_choice.province),
             m_choice.city);
    }
    const SchoolListIndex& m_index;
    SchoolLocationFilter m_choice;
    QComboBox* m_country;
    QComboBox* m_province;
    QComboBox* m_city;
};

}  // namespace

// Builds all four bodies up front and switches between them later. The order at the end matters:
// refresh uses m_backScope, the stack and the list's widgets, and loadSchools calls refresh before
// its first wait, so everything they touch has to exist by then.
SchoolsPage::SchoolsPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("schoolsPage"));
    auto* layout = new QVBoxLayout(this);
    m_body = new QStackedWidget;
    layout->addWidget(m_body);

    m_detailHost = new QWidget;
    // The layout installs itself on the host; openSchoolDetail later reaches it through
    // m_detailHost->layout().
    new QVBoxLayout(m_detailHost);
    m_detailHost->layout()->setContentsMargins(0, 0, 0, 0);
    m_body->addWidget(m_detailHost);

    m_body->addWidget(LoadStatePages::loading(nullptr, QStringLiteral("schoolsLoading")));
    const SchoolPageParts::LoadFailedPage error = SchoolPageParts::loadFailedPage(
        QStringLiteral("schoolsError"), 64, QStringLiteral("Erreur lors du chargement des écoles"),
        QStringLiteral("schoolsErrorText"), QString(), [this] { loadSchools(); });
    // The label is kept because its text is known only after a failed load; refresh writes it just
    // before showing the error body.
    m_errorText = error.text;
    m_body->addWidget(error.page);

    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("schoolsList"));
    list->setMaximumWidth(1500);
    auto* column = new QVBoxLayout(list);
    column->setSpacing(12);
    // Typing filters what is already loaded: the text is stored and the list redrawn, with no
    // request.
    m_search = new CustomSearchBar(
        QStringLiteral("Rechercher une école (nom, email, ville, province...)"),
        [this](const QString& text) {
            m_searchQuery = text;
            refreshList();
        },
        [this] { openFiltersDialog(); });
    m_search->setObjectName(QStringLiteral("schoolsSearch"));
    column->addWidget(m_search);
    auto* title = new QLabel(QStringLiteral("Écoles"));
    QFont bold = title->font();
    bold.setBold(true);
    FontScale::scale(bold, 1.3);
    title->setFont(bold);
    column->addWidget(title);
    auto* subtitle = new QLabel(QStringLiteral("Visualisez toutes les écoles existantes dans le système."));
    subtitle->setWordWrap(true);  // two lines on a phone, not a page wider than it
    column->addWidget(subtitle);
    // The section is a child of this page: `this` outlives every call (loadSchools guards itself).
    m_pending = new PendingSchoolsSection([this] { return loadSchools(); });
    column->addWidget(m_pending);

    m_stats = new QWidget;
    auto* statsGrid = new QGridLayout(m_stats);
    statsGrid->setSpacing(8);
    statsGrid->setContentsMargins(0, 0, 0, 0);
    const struct {
        const char* label;
        const char* icon;
        QColor colour;
    } stats[] = {{"Écoles", "apartment", QColor(0x3B, 0x82, 0xF6)},
                 {"Pays", "public", QColor(0x22, 0xC5, 0x5E)},
                 {"Provinces", "map", QColor(0xA8, 0x55, 0xF7)},
                 {"Villes", "location_city", QColor(0xF9, 0x73, 0x16)}};
    // The order of these cards is the order of the values array in refreshList, which fills them
    // by position; a counter moved or added here must be changed there too.
    for (int i = 0; i < 4; ++i) {
        const QString label = QString::fromUtf8(stats[i].label);
        // The counters follow the search and the filters: the value is a label the card fits.
        auto* value = new QLabel(QStringLiteral("0"));
        value->setObjectName(QStringLiteral("statValue"));
        QFont big = value->font();
        big.setPixelSize(18);
        big.setBold(true);
        value->setFont(big);
        auto* card =
            new HomeStatsCard(label, QStringLiteral("0"), value, QString::fromUtf8(stats[i].icon), stats[i].colour);
        card->setObjectName(QStringLiteral("stat_") + label);
        card->setMinimumHeight(64);
        m_statCards << card;
    }
    // Four counters a row on a desktop, two otherwise, placed again as the window's class changes
    // (the page is built before it is in its window).
    const auto placeStats = [this, statsGrid] {
        // The cards are taken out of the grid before being placed again. Card 3 goes to row 0,
        // column 3 with four a row, and to row 1, column 1 with two. Columns beyond perRow get
        // stretch 0, so that after a change from four to two they claim no share of the width.
        const int perRow = ResponsiveHelper::getDeviceType(m_stats) == DeviceType::desktop ? 4 : 2;
        for (HomeStatsCard* card : m_statCards) statsGrid->removeWidget(card);
        for (int i = 0; i < m_statCards.size(); ++i) statsGrid->addWidget(m_statCards[i], i / perRow, i % perRow);
        for (int c = 0; c < 4; ++c) statsGrid->setColumnStretch(c, c < perRow ? 1 : 0);
    };
    placeStats();
    new ResponsiveWatcher(m_stats, false, placeStats);
    column->addWidget(m_stats);

    m_empty = new QWidget;
    m_empty->setObjectName(QStringLiteral("schoolsEmpty"));
    emptyView(m_empty, QStringLiteral("Aucune école trouvée"),
              QStringLiteral("Aucune école n’a encore été enregistrée dans le système."));
    column->addWidget(m_empty);
    // Kept apart from the view above: this one means schools are loaded but the search or filters
    // leave none. refreshList shows at most one of the two.
    m_noMatch = new QWidget;
    m_noMatch->setObjectName(QStringLiteral("schoolsNoMatch"));
    emptyView(m_noMatch, QStringLiteral("Aucune école trouvée avec ces filtres"),
              QStringLiteral("Ajustez la recherche ou les filtres pour voir d’autres écoles."));
    column->addWidget(m_noMatch);
    m_count = new QLabel;
    m_count->setObjectName(QStringLiteral("schoolsCount"));
    column->addWidget(m_count);

    // The whole list view scrolls as one (and is pulled to refresh): the pending schools and the
    // counters above the list are never squeezed by a short window, as they were above a list
    // that scrolled on its own.
    m_list = new QWidget;
    auto* listColumn = new QVBoxLayout(m_list);
    listColumn->setContentsMargins(0, 0, 0, 0);
    m_table = new TailwindDataTable;
    m_table->setObjectName(QStringLiteral("schoolsTable"));
    m_table->setFitsRows(true);
    listColumn->addWidget(m_table);
    m_cards = new QWidget;
    m_cards->setObjectName(QStringLiteral("schoolsCards"));
    m_cardsLayout = new QVBoxLayout(m_cards);
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    listColumn->addWidget(m_cards);
    column->addWidget(m_list);
    column->addStretch(1);
    auto* scroll = new RefreshScrollArea(list, [this] { return refreshAll(); });
    scroll->setObjectName(QStringLiteral("schoolsListScroll"));
    // A school approved, edited or removed (in its detail shown in the list's place, or
    // elsewhere) shows when the list is back.
    new ChangeFollower(scroll, {ApiEndpoints::schools()}, [this] { refreshAll(); });
    m_body->addWidget(scroll);

    // Returning false says there was no detail to close; true says the back step was used up by
    // returning to the list. refresh enables the scope only while a school is selected.
    m_backScope = new NestedBackScope(this, [this] {
        if (!m_selectedSchool) return false;
        leaveDetail();
        return true;
    });

    refresh();
    loadSchools();
    m_pending->start();
}

SchoolsPage::~SchoolsPage() = default;

// Loads the whole list and redraws before and after. Calls may overlap, so each takes a number and
// only the latest may write its result: if request 2 starts while 1 is waiting, the answer to 1
// finds the counter at 2 and is dropped, leaving the loading flag to request 2. Request and
// parsing errors are caught here and kept in m_error, so callers that wait for this task simply go
// on.
QCoro::Task<> SchoolsPage::loadSchools() {
    QPointer self(this);
    const int request = ++m_loadCounter;
    m_isLoading = true;
    m_error.reset();
    refresh();
    try {
        ApiClient api;
        const ApiQuery query{{"with", "addresses,regime"}, {"paginate", "false"}};
        const QString url = ApiEndpoints::schools();
        const ApiResponse answer = co_await api.get(url, query);
        const Json& data =
            ApiEnvelope::dataOrThrow(answer.data, QStringLiteral("Erreur lors du chargement des écoles"));
        // Two shapes are accepted: an object with the list under "data", or the list itself.
        // Anything else is thrown and ends as a load error, while an empty list is a valid answer
        // with no schools.
        const JsonArray* list = nullptr;
        if (const auto* object = JsonParse::asObjectMapOrNull(data))
            list = JsonParse::asListOrNull(JsonParse::field(*object, "data"));
        if (!list) list = JsonParse::asListOrNull(data);
        if (!list) throw ApiException(QStringLiteral("Format de réponse inattendu pour les écoles"));
        QList<SchoolModel> schools;
        schools.reserve(qsizetype(list->size()));
        // Parsing fills a local list, so an exception on one item leaves the schools loaded
        // earlier untouched.
        for (const Json& item : *list) schools.append(SchoolModel::fromJson(item));
        // The page may have been destroyed during the wait, so self is tested first; reading
        // m_loadCounter before that would touch a dead object.
        if (!self || request != m_loadCounter) co_return;
        m_index.setSchools(std::move(schools));
        // The table's rows stand for positions in the former list, so they must be rebuilt before
        // the table is next shown. refreshList does that when it needs the table, which spares the
        // work on mobile.
        m_tableFilled = false;
    } catch (const std::exception& e) {
        if (!self || request != m_loadCounter) co_return;
        m_error = UserFacingError::message(e);
        Log::warning(QStringLiteral("[SchoolsPage] Chargement des écoles échoué : %1").arg(*m_error));
    }
    m_isLoading = false;
    refresh();
}

QCoro::Task<> SchoolsPage::refreshAll() {
    QPointer self(this);
    // The two loads run one after the other, and the page is checked in between because it can
    // disappear during the first. A failed school load does not stop the second.
    co_await loadSchools();
    if (self) co_await m_pending->loadPendingSchools();
}

// Replaces any detail still open; deleting a null pointer does nothing. With a school selected,
// refresh stops at the detail body and does not reach refreshList, so the mobile card whose tap
// led here is not deleted while its handler is still running.
void SchoolsPage::openSchoolDetail(const SchoolModel& school) {
    m_selectedSchool = school;
    delete m_detail;
    m_detail = new SchoolDetailContent(
        school, [this] { leaveDetail(); }, [this] { leaveDetail(); });
    m_detailHost->layout()->addWidget(m_detail);
    refresh();
}

// The selection is cleared before refresh, which would otherwise stay on the detail body. The list
// comes back at once with the data already held, and the reload then brings in what was changed in
// the detail.
void SchoolsPage::leaveDetail() {
    m_selectedSchool.reset();
    if (m_detail) {
        // Called from the detail's own buttons: it goes once they have returned.
        m_detail->hide();
        m_detail->deleteLater();
        m_detail = nullptr;
    }
    refresh();
    loadSchools();
}

QCoro::Task<> SchoolsPage::openFiltersDialog() {
    // The filter options come from the loaded schools, so with none there is nothing to offer.
    if (m_index.schools().isEmpty()) co_return;
    QPointer self(this);
    auto* dialog = new SchoolFiltersDialog(m_index, m_filter, this);
    QPointer<SchoolFiltersDialog> guard(dialog);
    const int result = co_await Dialogs::open(dialog);
    // Page and dialog can both be gone after the wait, and the choice is read from the dialog
    // itself. Closing it in another way than "Appliquer" leaves the filter as it was.
    if (!self || !guard || result != QDialog::Accepted) co_return;
    m_filter = guard->choice();
    refreshList();
}

// Picks the body in order of priority: an open detail first, then loading or error, but these two
// only while no school is held. With 12 schools loaded, a reload, even a failed one, keeps the
// list on screen instead of replacing it.
void SchoolsPage::refresh() {
    m_backScope->setEnabled(m_selectedSchool.has_value());
    if (m_selectedSchool) {
        m_body->setCurrentIndex(kDetail);
        return;
    }
    const bool empty = m_index.schools().isEmpty();
    if (m_isLoading && empty) {
        m_body->setCurrentIndex(kLoading);
        return;
    }
    if (m_error && empty) {
        m_errorText->setText(*m_error);
        m_body->setCurrentIndex(kError);
        return;
    }
    m_body->setCurrentIndex(kList);
    refreshList();
}

void SchoolsPage::refreshList() {
    // These are positions in m_index.schools(), not ids. With {2, 5} the page counts two schools,
    // numbers the mobile cards 1 and 2, and opens schools()[2] and schools()[5].
    const QList<int> visible = visibleSchools();
    const bool none = m_index.schools().isEmpty();
    m_stats->setVisible(!visible.isEmpty());
    if (!visible.isEmpty()) {
        const SchoolCounters c = m_index.counters(visible);
        const int values[] = {c.schools, c.countries, c.provinces, c.cities};
        for (int i = 0; i < 4; ++i) m_statCards[i]->setValue(QString::number(values[i]));
        // The entrance plays once in the page's life, the first time there is something to count;
        // later searches and reloads just change the numbers. The delays step by 100 ms: 100, 200,
        // 300, 400.
        if (!m_statsAnimated) {
            m_statsAnimated = true;
            const auto cards = m_stats->findChildren<QFrame*>(Qt::FindDirectChildrenOnly);
            for (int i = 0; i < cards.size(); ++i) {
                EntranceAnimation::play(cards[i], {.dy = 100, .durationMs = 800, .delayMs = 100 * (i + 1)});
            }
        }
    }
    m_empty->setVisible(none);
    m_noMatch->setVisible(!none && visible.isEmpty());
    m_count->setVisible(!visible.isEmpty());
    m_list->setVisible(!visible.isEmpty());
    // Gives "1 école" and "2 écoles"; for zero the label is hidden, so its text does not matter.
    m_count->setText(QString::number(visible.size()) + QStringLiteral(" école") +
                     (visible.size() >= 2 ? QStringLiteral("s") : QString()));

    const auto& schools = m_index.schools();
    if (ResponsiveHelper::isMobile(this)) {
        // Cards are rebuilt on each call, so the former ones must go first or they would pile up
        // in the layout.
        LayoutClearing::deleteNow(m_cardsLayout);
        for (int n = 0; n < visible.size(); ++n) {
            const SchoolModel& s = schools[visible[n]];
            // The handler keeps the position in the full list, not n, which counts only the
            // schools shown. It captures no reference to s, because a reload replaces the list
            // that s belongs to.
            const int row = visible[n];
            m_cardsLayout->addWidget(new MobileListCard(
                s.name,
                {{QStringLiteral("Type"), s.isTestSchool ? QStringLiteral("École de test") : QString()},
                 {QStringLiteral("Ville"), SchoolListIndex::schoolCity(s)},
                 {QStringLiteral("Régime"), s.regime ? s.regime->title : QStringLiteral("Non défini")},
                 {QStringLiteral("Local"), s.localModeEnabled ? QStringLiteral("Oui") : QStringLiteral("Non")},
                 {QStringLiteral("Créée le"), SchoolListIndex::formatCreatedAt(s)}},
                {.index = QString::number(n + 1),
                 .onTap = [this, row] { openSchoolDetail(m_index.schools()[row]); },
                 .showChevron = true}));
        }
        m_table->hide();
        m_cards->show();
        return;
    }
    // Filled at most once per successful load; a search or filter then just changes which rows are
    // shown.
    if (!m_tableFilled) fillTable();
    m_table->setShownRows(visible);
    m_cards->hide();
    m_table->show();
}

// Row positions must equal positions in m_index.schools(), since refreshList passes those straight
// to setShownRows. Sorting or skipping schools here would show and open the wrong ones.
void SchoolsPage::fillTable() {
    // Every school once, in load order; the search and the filters only choose the rows shown.
    const auto& schools = m_index.schools();
    QList<TailwindTableRow> rows;
    rows.reserve(schools.size());
    const QColor error = AppTheme::current().error;
    for (int at = 0; at < schools.size(); ++at) {
        const SchoolModel& s = schools[at];
        TailwindTableRow row;
        TailwindTableCell name{s.name};
        if (s.isTestSchool) name.tag = TailwindCellBadge{QStringLiteral("TEST"), error};
        // The cells follow the six headers set below. The first is left empty because its column
        // is flagged as the row number.
        row.cells = {{},
                     name,
                     {m_index.cityLabel(at)},
                     {s.regime ? s.regime->title : QStringLiteral("Non défini")},
                     {s.localModeEnabled ? QStringLiteral("Oui") : QStringLiteral("Non")},
                     {m_index.createdLabel(at)}};
        // The row remembers a position, and the list may have become shorter since the table was
        // filled, hence the bound check before reading it.
        row.onSelectChanged = [this, at] {
            if (at < m_index.schools().size()) openSchoolDetail(m_index.schools()[at]);
        };
        rows.append(std::move(row));
    }
    m_table->setContent({{.label = QStringLiteral("N°"), .rowNumber = true},
                         {QStringLiteral("NOM")},
                         {QStringLiteral("VILLE")},
                         {QStringLiteral("RÉGIME")},
                         {QStringLiteral("LOCAL")},
                         {QStringLiteral("CRÉÉE LE")}},
                        std::move(rows));
    // Holds until loadSchools stores a new list and clears the flag.
    m_tableFilled = true;
}
