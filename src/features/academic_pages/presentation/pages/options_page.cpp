/*
 * Manages the options a degree school organises: a paged list, a panel that adds options from the
 * degree's catalogue, and a detail view that takes the list's place. The loading coroutines write
 * to members, and the refresh functions redraw the widgets from them. List and panel have separate
 * request counters, so a new list query does not discard a catalogue on its way, nor the reverse.
 * Opening the panel loads the list and then the catalogue; saving closes the panel and, if
 * something was saved, reloads the list. m_panelDegreeSchool holds the school the catalogue was
 * loaded for, and saving uses it.
 */
#include "features/academic_pages/presentation/pages/options_page.h"

#include "features/academic/data/datasources/options_remote_datasource.h"
#include "features/academic_pages/presentation/widgets/catalogue_page_parts.h"
#include "features/academic_pages/presentation/widgets/option_detail_content.h"
#include "features/academic_pages/presentation/widgets/paged_list_parts.h"
#include "features/auth/data/datasources/current_school_year_read.h"
#include "features/schools/data/datasources/option_degree_schools_remote_datasource.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/presentation/utils/degree_school_context_ids.h"

#include "core/navigation/nested_back_scope.h"
#include "core/navigation/page_on_screen.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_endpoints.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/log.h"
#include "core/utils/mobile_layout_watch.h"
#include "core/utils/search_pause.h"
#include "core/widgets/busy_button_ring.h"
#include "core/widgets/confirmed_deletion.h"
#include "core/widgets/home_icon_button.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/list_page_parts.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/mobile_list_card.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/search_bar.h"
#include "core/widgets/tailwind_data_table.h"
#include "shell/home_content_hooks.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

using namespace CataloguePageParts;

namespace {

// Indexes into m_panelBody: the order must match the addWidget() calls in buildPanel().
enum PanelIndex { kPanelError, kPanelLoading, kPanelGrid, kPanelEmpty };

// Keeps the display number beside the record, since the column callbacks are given nothing else.
struct NumberedOrganised {
    OptionDegreeSchoolModel organised;
    int number = 0;
};

// A missing relation and an empty title both show as N/A, here and in the two functions that
// follow.
QString optionTitle(const OptionDegreeSchoolModel& o) {
    return o.option && !o.option->title.isEmpty() ? o.option->title : QStringLiteral("N/A");
}
QString sectionTitle(const OptionDegreeSchoolModel& o) {
    return o.option && o.option->degree && !o.option->degree->title.isEmpty() ? o.option->degree->title
                                                                              : QStringLiteral("N/A");
}
QString yearTitle(const OptionDegreeSchoolModel& o) {
    return o.schoolYear && !o.schoolYear->title.isEmpty() ? o.schoolYear->title : QStringLiteral("N/A");
}

// The key an organised option names its catalogue option by.
QString optionKey(const OptionDegreeSchoolModel& o) {
    // The reference comes first, then the nested option's route id, then the numeric id. With a
    // blank reference, no nested option and optionId 12 the key is "12"; with an id below 1 it is
    // empty, which loadOrganisedThisYear() skips.
    if (o.optionRef && !o.optionRef->trimmed().isEmpty()) return o.optionRef->trimmed();
    if (o.option) return o.option->routeId();
    if (o.optionId >= 1) return QString::number(o.optionId);
    return {};
}

// The most detailed data decides: a nested year settles the answer alone, then a reference that
// matches the uuid or the decimal id, and last the numeric id, where 0 means not set.
bool sameYear(const OptionDegreeSchoolModel& o, const SchoolYearModel& year) {
    // The check on year.uuid matters because two empty optionals compare equal: without it, two
    // different years that both lack a uuid would match.
    if (o.schoolYear) return o.schoolYear->id == year.id || (year.uuid && o.schoolYear->uuid == year.uuid);
    if (o.schoolYearRef && (o.schoolYearRef == year.uuid || *o.schoolYearRef == QString::number(year.id))) return true;
    return o.schoolYearId != 0 && o.schoolYearId == year.id;
}

// Watches the panel's width to lay its tiles out in 1, 2 or 3 columns.
class WidthWatcher : public QObject {
public:
    // The watcher is a child of the widget it watches and is deleted with it, so nobody needs to
    // keep the pointer.
    WidthWatcher(QWidget* watched, std::function<void()> onResize) : QObject(watched), m_onResize(std::move(onResize)) {
        watched->installEventFilter(this);
    }
    // Returning false lets the event go on to the widget, which still needs it for its own layout.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) m_onResize();
        return false;
    }

private:
    std::function<void()> m_onResize;
};

}  // namespace

// Permissions passed in replace the stored ones, which initialize() would otherwise load. The
// order here matters: refresh() uses the views, the panel, the list and the back scope, so it is
// called after they are built.
OptionsPage::OptionsPage(QWidget* parent, std::optional<AgentPermissions> permissions)
    : QWidget(parent), m_permissionsOverride(std::move(permissions)) {
    setObjectName(QStringLiteral("optionsPage"));
    // Registers the page so that the static showAddForm() can find it without a pointer.
    pageOnScreen<OptionsPage>() = this;
    m_views = ListPageParts::fillWithStack(this);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    buildPanel(column);
    // Must exist before the search bar, whose callback starts it. Typing restarts the timer, so a
    // burst of keystrokes ends in one request for page 1.
    m_searchPause = searchPauseTimer(this, kSearchPauseMs, [this] { loadDisplayedOptions(1); });
    m_searchBar = new CustomSearchBar(QStringLiteral("Rechercher une option..."), [this](const QString& text) {
        m_search = text;
        m_searchPause->start();
    });
    m_searchBar->setObjectName(QStringLiteral("optionsSearch"));
    column->addWidget(m_searchBar);
    if (QWidget* shortcuts = HomeContentHooks::createQuickShortcuts(HomeShortcutStrip::options, content)) {
        shortcuts->setObjectName(QStringLiteral("optionsShortcuts"));
        column->addWidget(shortcuts);
    }
    m_pageSize = PagedListParts::pageSizeRow(
        column, [this](int size) { loadDisplayedOptions(1, size); }, content);
    buildList(column, content);
    column->addStretch(1);
    auto* scroll = new RefreshScrollArea(
        content, [this]() -> QCoro::Task<> { co_await loadDisplayedOptions(); }, 2.5, m_views);
    scroll->setObjectName(QStringLiteral("optionsScroll"));
    // The options organised here, as a detail or another page changed them.
    new ChangeFollower(scroll, {ApiEndpoints::optionDegreeSchools(), ApiEndpoints::options()},
                       [this] { loadDisplayedOptions(); });
    // Added first, the list gets index 0 and the detail host below index 1; refresh() chooses
    // between them by these numbers.
    m_views->addWidget(scroll);

    m_detailHost = new QWidget(m_views);
    auto* detailLayout = new QVBoxLayout(m_detailHost);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    m_views->addWidget(m_detailHost);

    m_backScope = new NestedBackScope(this, [this] { return handleBack(); });
    // The list alone is redrawn here: the panel follows its own width through WidthWatcher, not
    // the mobile flag.
    watchMobileLayout(this, m_mobile, [this] { refreshList(); });
    refresh();
    // Put off to the event loop so that the page can be placed in its parent before Scope::of()
    // searches from it.
    QTimer::singleShot(0, this, [this] { initialize(); });
}

OptionsPage::~OptionsPage() = default;

// Entry point for code that does not hold the page. It does nothing when no options page is
// registered or the user may not manage options. It is a toggle, so a call while the panel is open
// closes it.
void OptionsPage::showAddForm() {
    if (OptionsPage* page = pageOnScreen<OptionsPage>(); page && page->m_mayManage) page->toggleAddForm();
}

QString OptionsPage::optionDisplayName(const std::optional<OptionModel>& option) {
    return OptionDetailContent::optionDisplayName(option);
}

// ---- building -----------------------------------------------------------------------------

void OptionsPage::buildPanel(QVBoxLayout* column) {
    // The panel's widgets are made once and then shown, hidden and filled by refreshPanel(). The
    // tiles are the exception: refreshGrid() builds them anew.
    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("optionsAddPanel"));
    m_panel->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(m_panel);
    auto* top = new QHBoxLayout;
    auto* heading = new QLabel(QStringLiteral("Ajouter des options"), m_panel);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    top->addWidget(heading, 1);
    top->addWidget(HomeIconButton::create(
        QStringLiteral("addPanelClose"), QStringLiteral("close"), QStringLiteral("Fermer"), [this] { toggleAddForm(); },
        m_panel));
    layout->addLayout(top);

    auto* searchRow = new QBoxLayout(QBoxLayout::TopToBottom);
    // The filter works on the catalogue already in memory, so it runs at each text change without
    // a pause timer.
    m_panelSearchBar = new CustomSearchBar(QStringLiteral("Rechercher une option..."), [this](const QString& text) {
        m_panelSearch = text;
        refreshGrid();
    });
    m_panelSearchBar->setObjectName(QStringLiteral("addPanelSearch"));
    searchRow->addWidget(m_panelSearchBar, 3);
    auto* schoolBox = new QHBoxLayout;
    m_panelDegreeSchoolLabel = plainLabel(QStringLiteral("addPanelDegreeSchool"), m_panel);
    m_panelDegreeSchoolLabel->setWordWrap(false);
    schoolBox->addWidget(m_panelDegreeSchoolLabel, 1);
    m_selectedChip = plainLabel(QStringLiteral("addPanelSelectedChip"), m_panel);
    m_selectedChip->setWordWrap(false);
    schoolBox->addWidget(m_selectedChip);
    searchRow->addLayout(schoolBox, 2);
    layout->addLayout(searchRow);
    // Width decides three things here. At 700 pixels the search field and the school stand side by
    // side, the count of ticked options shows if there are some, and placeTiles() uses two
    // columns; at 500 the row is stacked, the count is hidden and there is one column.
    new WidthWatcher(m_panel, [this, searchRow] {
        // Laid out again once the resize is over: the layouts are still placing these widgets.
        QTimer::singleShot(0, this, [this, searchRow] {
            searchRow->setDirection(m_panel->width() >= 640 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
            // The same width rule as in refreshPanel(), repeated because a resize alone does not
            // call that function.
            m_selectedCount->setVisible(isPanelShown() && m_panel->width() >= 640 && !m_selected.isEmpty());
            placeTiles();
        });
    });

    m_panelBody = new QStackedWidget(m_panel);
    // Error, loading, grid, empty: the pages are added in the order of PanelIndex.
    const ErrorState error = errorState(QStringLiteral("addPanelError"), QStringLiteral("addPanelRetry"), m_panelBody);
    m_panelError = error.message;
    m_panelBody->addWidget(error.widget);
    // Retrying goes through the full load, which also clears the ticks.
    connect(error.retry, &QPushButton::clicked, this, [this] { loadOptionsForCurrentDegreeSchool(); });
    auto* loading = new LoadingIndicator(m_panelBody);
    loading->setObjectName(QStringLiteral("addPanelLoading"));
    m_panelBody->addWidget(loading);
    m_grid = new QWidget(m_panelBody);
    m_grid->setObjectName(QStringLiteral("addPanelGrid"));
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setHorizontalSpacing(8);
    m_gridLayout->setVerticalSpacing(4);
    m_panelBody->addWidget(m_grid);
    m_panelEmpty = plainLabel(QStringLiteral("addPanelEmpty"), m_panelBody);
    m_panelEmpty->setAlignment(Qt::AlignCenter);
    m_panelBody->addWidget(m_panelEmpty);
    layout->addWidget(m_panelBody);

    m_panelActions = new QWidget(m_panel);
    auto* actions = new QHBoxLayout(m_panelActions);
    actions->setContentsMargins(0, 0, 0, 0);
    m_selectedCount = plainLabel(QStringLiteral("addPanelSelectedCount"), m_panelActions);
    m_selectedCount->setWordWrap(false);
    actions->addWidget(m_selectedCount);
    actions->addStretch(1);
    m_panelCancel = new QPushButton(QStringLiteral("Annuler"), m_panelActions);
    m_panelCancel->setProperty("variant", QStringLiteral("text"));
    m_panelCancel->setObjectName(QStringLiteral("addPanelCancel"));
    m_panelSave = new QPushButton(QStringLiteral("Enregistrer"), m_panelActions);
    m_panelSave->setObjectName(QStringLiteral("addPanelSave"));
    m_panelSaveRing = new BusyButtonRing(m_panelSave, 18, 2.0);
    actions->addWidget(m_panelCancel);
    actions->addWidget(m_panelSave);
    layout->addWidget(m_panelActions);
    // The button is reachable while the panel is open, so toggling from here closes and resets it.
    connect(m_panelCancel, &QPushButton::clicked, this, [this] { toggleAddForm(); });
    connect(m_panelSave, &QPushButton::clicked, this, [this] { saveOptions(); });
    column->addWidget(m_panel);
}

void OptionsPage::buildList(QVBoxLayout* column, QWidget* content) {
    m_list = PagedListParts::listStates(
        QStringLiteral("options"), std::nullopt, [this] { loadDisplayedOptions(); },
        [this](int page) { loadDisplayedOptions(page); }, content);
    column->addWidget(m_list.stack);
}

// ---- loading ------------------------------------------------------------------------------

void OptionsPage::initialize() {
    // Settled before refresh(), because the add panel, the delete actions and the title of the
    // last column depend on it.
    m_mayManage = (m_permissionsOverride ? *m_permissionsOverride : AgentPermissions::load()).canManageOptions();
    m_degreeSchools = Scope::of<DegreeSchoolCubit>(this);
    if (m_degreeSchools) m_degreeSchool = m_degreeSchools->state();
    refresh();
    // The list waits for the school-year request to finish, but not for it to succeed: the
    // coroutine also ends normally when no year was found.
    QCoro::connect(loadCurrentSchoolYear(), this, [this] { loadDisplayedOptions(); });
    if (!m_degreeSchools) return;
    connect(m_degreeSchools, &DegreeSchoolCubit::changed, this, [this] {
        m_degreeSchool = m_degreeSchools->state();
        // The panel was opened for the previous degree school: it would save under it.
        if (m_panelShown) {
            m_panelShown = false;
            resetPanel();
        }
        // Another degree school may have fewer pages, so the page number is not carried over.
        loadDisplayedOptions(1);
    });
}

// When no year is returned the member stays as it was. While it is unset, loadOrganisedThisYear()
// counts options of every year and saveOptions() refuses to save.
QCoro::Task<> OptionsPage::loadCurrentSchoolYear() {
    QPointer self(this);
    const QString logPrefix = QStringLiteral("❌ Erreur lors du chargement de l'année scolaire: ");
    std::optional<SchoolYearModel> year = co_await CurrentSchoolYearRead::orLog(logPrefix);
    if (!self || !year) co_return;
    m_currentSchoolYear = std::move(year);
}

// Arguments left out keep the current page and size, so deletion, saving and refreshing stay where
// the user was. Errors end up in m_displayedError rather than reaching the caller, which can chain
// on the task's end.
QCoro::Task<> OptionsPage::loadDisplayedOptions(std::optional<int> page, std::optional<int> perPage) {
    QPointer self(this);
    // Raised before the first return, so a reply for a degree school that has since gone is
    // dropped as well.
    const int request = ++m_listCounter;
    // A pending pause would repeat this query, as m_search already holds the typed text.
    m_searchPause->stop();
    if (!m_degreeSchool) {
        m_displayed.clear();
        m_loadingDisplayed = false;
        m_meta.reset();
        refreshList();
        co_return;
    }
    m_loadingDisplayed = true;
    m_displayedError.reset();
    m_page = std::max(1, page.value_or(m_page));
    m_perPage = perPage.value_or(m_perPage);
    // Just the list changes to its loading state; the tiles of an open panel need no rebuild yet.
    refreshList();
    const int pageNumber = m_page;
    const int size = m_perPage;
    const std::optional<QString> search = m_search.isEmpty() ? std::nullopt : std::optional(m_search);
    std::optional<QString> uuid = m_degreeSchool->apiUuid();
    try {
        // The degree school may come without a uuid, and then it is looked up first. That lookup
        // is a wait of its own, so the page and the request number are checked after it and again
        // after the list request.
        if (!uuid) {
            const QPointer<QWidget> context(this);
            uuid = co_await DegreeSchoolContextIds::degreeSchoolUuidFromContext(context);
            if (!self || request != m_listCounter) co_return;
        }
        if (!uuid) {
            // With no uuid from either source there is nothing to query: the old rows go, and the
            // page shows an error with its retry button.
            m_displayed.clear();
            m_meta.reset();
            m_loadingDisplayed = false;
            m_displayedError = QStringLiteral(
                "Impossible de charger les options pour cette section. Vérifiez votre connexion ou changez de "
                "section.");
            refreshList();
            co_return;
        }
        const QString degreeSchoolId = *uuid;
        const OptionDegreeSchoolsRemoteDataSource remote;
        PaginatedResult<OptionDegreeSchoolModel> result =
            co_await remote.getByDegreeSchoolPaginated(degreeSchoolId, pageNumber, size, search);
        // Only the latest request (search, page, size, degree school) shapes the list.
        if (!self || request != m_listCounter) co_return;
        m_displayed = std::move(result.data);
        m_meta = result.meta;
    } catch (...) {
        // The message is logged before the check, so an outdated failure leaves a trace in the log
        // but does not change the page.
        const QString message = UserFacingError::message(std::current_exception());
        Log::error(QStringLiteral("❌ Erreur lors du chargement des options affichées: ") + message);
        if (!self || request != m_listCounter) co_return;
        m_displayedError = message;
    }
    m_loadingDisplayed = false;
    // The full refresh() is needed rather than refreshList(), because the panel's empty text
    // depends on whether m_displayed has rows.
    refresh();
}

// Fills the panel in one go: the degree's catalogue in m_available and the keys to leave out in
// m_organisedKeys. Both are cleared first, so a failed load leaves no mix of old and new.
QCoro::Task<> OptionsPage::loadOptionsForCurrentDegreeSchool() {
    QPointer self(this);
    // This number also covers loadOrganisedThisYear(), and resetPanel() raises it to discard a
    // load in progress.
    const int request = ++m_panelCounter;
    if (!m_degreeSchool) {
        m_availableError = QStringLiteral("Veuillez sélectionner un degré scolaire");
        m_loadingAvailable = false;
        refreshPanel();
        co_return;
    }
    // From here on the panel keeps this school, and saveOptions() writes to it whatever
    // m_degreeSchool becomes.
    m_panelDegreeSchool = m_degreeSchool;
    m_loadingAvailable = true;
    m_availableError.reset();
    m_available.clear();
    m_organisedKeys.clear();
    // Ticks are option ids of the previous catalogue and have no meaning in another one.
    m_selected.clear();
    refreshPanel();
    const DegreeSchoolModel degreeSchool = *m_panelDegreeSchool;
    // The catalogue is asked for by the degree's reference, or by its decimal id when the
    // reference is absent or empty.
    const QString degreeId = degreeSchool.degreeRef && !degreeSchool.degreeRef->isEmpty()
                                 ? *degreeSchool.degreeRef
                                 : QString::number(degreeSchool.degreeId);
    const std::optional<QString> with = QStringLiteral("degree,section");
    try {
        // The degree's catalogue, and what the degree school already organises (every page).
        QCoro::Task<> organised = loadOrganisedThisYear(degreeSchool);
        const OptionsRemoteDataSource remote;
        QList<OptionModel> options = co_await remote.getOptionsByDegree(degreeId, with);
        // A QCoro task starts running when it is created, so both requests are under way at the
        // same time. Waiting for it here makes sure the organised keys are in place before the
        // catalogue is shown, and brings a failure of either request to the same catch.
        co_await std::move(organised);
        if (!self || request != m_panelCounter) co_return;
        m_available = std::move(options);
    } catch (...) {
        const QString message = UserFacingError::message(std::current_exception());
        Log::error(QStringLiteral("❌ Erreur lors du chargement des options pour le formulaire: ") + message);
        if (!self || request != m_panelCounter) co_return;
        m_availableError = message;
    }
    m_loadingAvailable = false;
    refreshPanel();
}

// Takes the school by value because a coroutine's reference parameter could dangle after the first
// wait. Exceptions are left to the caller, which awaits the task.
QCoro::Task<> OptionsPage::loadOrganisedThisYear(DegreeSchoolModel degreeSchool) {
    QPointer self(this);
    // Read, not raised: this work belongs to the load that started it. The task runs at once up to
    // its first wait, so the number is still that load's own.
    const int request = m_panelCounter;
    const QString degreeSchoolId = degreeSchool.apiUuid().value_or(degreeSchool.routeId());
    const std::optional<QString> with = QStringLiteral("option,schoolYear");
    const OptionDegreeSchoolsRemoteDataSource remote;
    const QList<OptionDegreeSchoolModel> all = co_await remote.getByDegreeSchool(degreeSchoolId, with);
    if (!self || request != m_panelCounter) co_return;
    QSet<QString> keys;
    for (const OptionDegreeSchoolModel& o : all) {
        // Without a known current year every organised option counts (saving is refused then anyway).
        if (m_currentSchoolYear && !sameYear(o, *m_currentSchoolYear)) continue;
        const QString key = optionKey(o);
        // An entry that names no option at all yields an empty key, which would match nothing
        // useful and is left out.
        if (!key.isEmpty()) keys.insert(key);
    }
    m_organisedKeys = std::move(keys);
}

QList<OptionModel> OptionsPage::currentOptions() const {
    // What the degree school organises this year on any page; an option of an earlier year only
    // (even if it shows on the page) can be organised again.
    const QSet<QString>& keys = m_organisedKeys;
    const QString needle = m_panelSearch.toLower();
    QList<OptionModel> out;
    for (const OptionModel& option : m_available) {
        // The organised entries may name an option by route id, decimal id or uuid, so each form
        // is tried. An option with id 7 is left out if the set holds "7", even when its own route
        // id is something else.
        if (keys.contains(option.routeId()) || keys.contains(QString::number(option.id))) continue;
        if (option.uuid && keys.contains(*option.uuid)) continue;
        // An empty search keeps the whole remaining catalogue; otherwise "math" finds
        // "Mathématiques" whatever the case.
        if (!needle.isEmpty() && !option.title.contains(needle, Qt::CaseInsensitive)) continue;
        out << option;
    }
    return out;
}

// ---- panel --------------------------------------------------------------------------------

void OptionsPage::toggleAddForm() {
    // Checked here as well as by showAddForm(), since the panel's own buttons call this function
    // directly.
    if (!m_mayManage) return;
    m_panelShown = !m_panelShown;
    if (m_panelShown) {
        // Shows the panel at once, before the two requests below have been answered.
        refresh();
        // The catalogue load starts when the list load has ended, even if that one failed or was
        // overtaken by a newer query.
        QCoro::connect(loadDisplayedOptions(), this, [this] { loadOptionsForCurrentDegreeSchool(); });
    } else {
        resetPanel();
    }
    refresh();
}

// Empties the panel's data without touching m_panelShown or drawing; the caller sets the flag and
// sees to the refresh.
void OptionsPage::resetPanel() {
    ++m_panelCounter;  // a catalogue still on its way belongs to the closed panel
    m_panelSearch.clear();
    // The text and the field are both cleared, so the filter does not depend on the field
    // reporting its change.
    m_panelSearchBar->field()->clear();
    m_available.clear();
    m_organisedKeys.clear();
    m_selected.clear();
    m_availableError.reset();
    m_panelDegreeSchool.reset();
    m_loadingAvailable = false;
}

// Removing the id first keeps it unique however often it is ticked, and puts it last: ticking 3
// with [3, 5] gives [5, 3]. Saving follows this order.
void OptionsPage::toggleOption(qint64 optionId, bool selected) {
    m_selected.removeAll(optionId);
    if (selected) m_selected.append(optionId);
    refreshPanel();
}

// Sends one request per ticked option, one after the other. A failed option does not stop those
// after it, and a single message sums up the outcome at the end.
QCoro::Task<> OptionsPage::saveOptions() {
    // m_saving stays set across the waits below, so a second call during a save returns here and
    // creates nothing twice.
    if (!m_mayManage || m_saving) co_return;
    if (!m_panelDegreeSchool) {
        SnackBar::error(this, QStringLiteral("Aucun degré scolaire sélectionné"));
        co_return;
    }
    if (m_selected.isEmpty()) {
        SnackBar::error(this, QStringLiteral("Veuillez sélectionner au moins une option"));
        co_return;
    }
    // The year is part of each new entry, so nothing is sent without it.
    if (!m_currentSchoolYear) {
        SnackBar::error(this, QStringLiteral("Impossible de récupérer l'année scolaire courante"));
        co_return;
    }
    QPointer self(this);
    m_saving = true;
    refreshPanel();
    // Copies, because a change of degree school during the save runs resetPanel(), which empties
    // both members while the loop is still reading.
    const QList<qint64> selected = m_selected;
    const QList<OptionModel> catalogue = m_available;
    const QString degreeSchoolId = m_panelDegreeSchool->routeId();
    const QString schoolYearId = m_currentSchoolYear->uuid.value_or(QString::number(m_currentSchoolYear->id));
    int saved = 0;
    int errors = 0;
    QString lastError;
    const OptionDegreeSchoolsRemoteDataSource remote;
    for (qint64 id : selected) {
        // An id that is not found in the copied catalogue keeps this bare record, and its decimal
        // id is what gets sent.
        OptionModel option;
        option.id = id;
        for (const OptionModel& o : catalogue)
            if (o.id == id) option = o;
        const QString optionId = option.uuid.value_or(QString::number(option.id));
        // Inside the loop, so that each failure is counted and the next option still gets its
        // turn.
        try {
            co_await remote.createOptionDegreeSchool(degreeSchoolId, optionId, schoolYearId);
            ++saved;
        } catch (...) {
            ++errors;
            lastError = UserFacingError::message(std::current_exception());
            Log::error(QStringLiteral("❌ Erreur lors de l'enregistrement de l'option %1: ").arg(id) + lastError);
        }
    }
    // The loop works on local copies alone, so options still waiting are sent even if the page is
    // closed meanwhile. Members and message bars need the page, hence the check here.
    if (!self) co_return;
    QString message;
    // With three options ticked: three saved gives the success text; none saved gives the last
    // error's text; two saved and one failed gives "2 option(s) enregistrée(s), 1 erreur(s)".
    if (errors == 0)
        message = QStringLiteral("%1 option(s) enregistrée(s) avec succès").arg(saved);
    else if (saved < 1)
        message = QStringLiteral("Erreur lors de l'enregistrement: ") + lastError;
    else
        message = QStringLiteral("%1 option(s) enregistrée(s), %2 erreur(s)").arg(saved).arg(errors);
    // The panel closes after failures too, and the ticks are lost; the message below tells the
    // user how many did not go through.
    m_saving = false;
    m_panelShown = false;
    resetPanel();
    refresh();
    if (errors == 0)
        SnackBar::success(this, message);
    else
        SnackBar::validation(this, message);
    // When nothing was saved the list on screen is unchanged and needs no request.
    if (saved > 0) co_await loadDisplayedOptions();
}

// ---- deletion and detail ------------------------------------------------------------------

QCoro::Task<> OptionsPage::deleteOptionDegreeSchool(QString routeId) {
    if (!m_mayManage) co_return;
    // The page may be closed while the confirmation is open or while the server answers, so the
    // pointer is checked after both waits.
    QPointer self(this);
    const QString title = QStringLiteral("Supprimer l'option");
    const QString question = QStringLiteral("Êtes-vous sûr de vouloir supprimer cette option ?");
    const bool yes = co_await confirmDeletion(this, title, question);
    if (!self || !yes) co_return;
    // A row whose id is in this set shows a spinner in place of its actions, so its deletion
    // cannot be started again from the list. Being a set, it allows several deletions at once.
    m_deleting.insert(routeId);
    refreshList();
    try {
        const OptionDegreeSchoolsRemoteDataSource remote;
        co_await remote.deleteOptionDegreeSchool(routeId);
        if (!self) co_return;
        // Taken out before the reload, whose redraws then no longer treat the row as being
        // deleted.
        m_deleting.remove(routeId);
        SnackBar::success(this, QStringLiteral("Option supprimée avec succès"));
        co_await loadDisplayedOptions();
    } catch (...) {
        const QString message = UserFacingError::message(std::current_exception());
        Log::error(QStringLiteral("❌ Erreur lors de la suppression de l'option: ") + message);
        if (!self) co_return;
        m_deleting.remove(routeId);
        SnackBar::error(this, QStringLiteral("Erreur lors de la suppression: ") + message);
        // Brings the row's actions back. The success path gets its redraw from the reload instead.
        refreshList();
    }
}

// Keeps its own copy of the record in m_detail, whose presence is what makes refresh() switch to
// the detail view.
void OptionsPage::openDetail(const OptionDegreeSchoolModel& organised) {
    // Clears the host's layout first, so opening a second detail does not stack it under the
    // previous one.
    closeDetail();
    m_detail = organised;
    m_detailHost->layout()->addWidget(new OptionDetailContent(
        organised, [this] { closeDetail(); }, m_detailHost));
    refresh();
}

void OptionsPage::closeDetail() {
    m_detail.reset();
    // The back button that closes it may be the sender.
    LayoutClearing::hideAndDeleteLater(m_detailHost->layout());
    refresh();
}

// Undoes one step per call, the detail before the panel, because the detail covers it. False means
// nothing was open and the back action is not used up here.
bool OptionsPage::handleBack() {
    if (m_detail) {
        closeDetail();
        return true;
    }
    if (m_panelShown) {
        // Back only hides the panel; its catalogue and ticks wait for the next opening.
        m_panelShown = false;
        refresh();
        return true;
    }
    return false;
}

// ---- screen -------------------------------------------------------------------------------

void OptionsPage::refresh() {
    // The indexes follow the order in which the constructor added the views: 0 for the list, 1 for
    // the detail.
    m_views->setCurrentIndex(m_detail ? 1 : 0);
    // Takes part in back navigation just while handleBack() has something to close.
    m_backScope->setEnabled(m_detail.has_value() || isPanelShown());
    PagedListParts::showPageSize(m_pageSize, m_perPage);
    refreshPanel();
    refreshList();
}

void OptionsPage::refreshPanel() {
    m_panel->setVisible(isPanelShown());
    if (!isPanelShown()) return;
    // The school is set when a catalogue load begins. Until then its title and the buttons stay
    // hidden, as there is nothing to save under.
    const bool known = m_panelDegreeSchool.has_value();
    m_panelDegreeSchoolLabel->setVisible(known);
    m_panelDegreeSchoolLabel->setText(known ? m_panelDegreeSchool->title : QString());
    m_selectedChip->setVisible(known && !m_selected.isEmpty());
    m_selectedChip->setText(QString::number(m_selected.size()) + QStringLiteral(" sélectionnée(s)"));
    m_panelActions->setVisible(known);
    m_selectedCount->setVisible(m_panel->width() >= 640 && !m_selected.isEmpty());
    m_selectedCount->setText(QString::number(m_selected.size()) + QStringLiteral(" option(s) sélectionnée(s)"));
    // Both buttons are locked during a save: cancelling would reset the panel while requests are
    // still going out.
    m_panelCancel->setEnabled(!m_saving);
    m_panelSaveRing->setBusy(m_saving);
    m_panelSave->setEnabled(!m_saving);
    refreshGrid();
}

// Picks one state in a fixed order: hidden, error, loading, empty, tiles.
void OptionsPage::refreshGrid() {
    if (!isPanelShown()) return;
    // The error must come before the loading test: when no degree school is selected,
    // m_panelDegreeSchool is also unset, and the spinner would hide the message.
    if (m_availableError) {
        m_panelError->setText(*m_availableError);
        m_panelBody->setCurrentIndex(kPanelError);
        return;
    }
    if (!m_panelDegreeSchool || m_loadingAvailable) {
        m_panelBody->setCurrentIndex(kPanelLoading);
        return;
    }
    const QList<OptionModel> options = currentOptions();
    if (options.isEmpty()) {
        // An active search explains an empty grid first. Without one, rows in the list suggest
        // that everything has been added, and an empty list that the degree has nothing to offer.
        m_panelEmpty->setText(!m_panelSearch.isEmpty() ? QStringLiteral("Aucune option trouvée")
                              : !m_displayed.isEmpty() ? QStringLiteral("Toutes les options ont déjà été ajoutées")
                                                       : QStringLiteral("Aucune option disponible"));
        m_panelBody->setCurrentIndex(kPanelEmpty);
        return;
    }
    LayoutClearing::hideAndDeleteLater(m_gridLayout);
    // Zero matches no real column count, so placeTiles() cannot take its early return and lays out
    // the new tiles.
    m_gridColumns = 0;
    for (int i = 0; i < options.size(); ++i) {
        const OptionModel& option = options[i];
        auto* tile = new QFrame(m_grid);
        tile->setFrameShape(QFrame::StyledPanel);
        auto* tileLayout = new QHBoxLayout(tile);
        auto* box = new QCheckBox(tile);
        box->setObjectName(QStringLiteral("optionTile_%1").arg(option.id));
        // Set before the signal is connected: setChecked(true) emits toggled(), which would
        // otherwise call toggleOption() and rebuild the grid again and again.
        box->setChecked(m_selected.contains(option.id));
        tileLayout->addWidget(box);
        auto* texts = new QVBoxLayout;
        QLabel* title = plainLabel(QStringLiteral("optionTileTitle"), tile);
        title->setText(option.title);
        QFont semi = title->font();
        semi.setWeight(QFont::DemiBold);
        title->setFont(semi);
        texts->addWidget(title);
        if (option.degree && !option.degree->title.isEmpty()) {
            QLabel* degree = plainLabel(QStringLiteral("optionTileDegree"), tile);
            degree->setText(option.degree->title);
            texts->addWidget(degree);
        }
        tileLayout->addLayout(texts, 1);
        // The icon can be decided once at this point, since a change of the tick rebuilds the
        // tile.
        if (box->isChecked()) {
            auto* icon = new QLabel(tile);
            icon->setPixmap(AppIcons::pixmap(QStringLiteral("school"), 18, AppTheme::current().primary));
            tileLayout->addWidget(icon);
        }
        connect(box, &QCheckBox::toggled, this, [this, id = option.id](bool on) {
            // The tiles are rebuilt: leave the toggle's own handler first.
            QTimer::singleShot(0, this, [this, id, on] { toggleOption(id, on); });
        });
        // Column 0 is a provisional place that keeps the order of the options; placeTiles() then
        // spreads them out.
        m_gridLayout->addWidget(tile, i, 0);
    }
    placeTiles();
    m_panelBody->setCurrentIndex(kPanelGrid);
}

// Deals the tiles out row by row. At 1000 pixels there are three columns, so the tile at index 4
// goes to row 1, column 1; at 700 there are two, and it goes to row 2, column 0.
void OptionsPage::placeTiles() {
    const int width = m_panel->width();
    const int columns = width >= 960 ? 3 : (width >= 640 ? 2 : 1);
    // Called at each resize of the panel, so it stops here unless a breakpoint was crossed.
    if (columns == m_gridColumns) return;
    m_gridColumns = columns;
    QList<QWidget*> tiles;
    // takeAt() hands over the layout item but not the widget: deleting the item leaves the tile
    // alive as a child of m_grid, ready to be added again.
    while (QLayoutItem* item = m_gridLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) tiles << w;
        delete item;
    }
    for (int i = 0; i < tiles.size(); ++i) m_gridLayout->addWidget(tiles[i], i / columns, i % columns);
    // Covers three columns even when fewer are used: a stretch left over from a wider layout would
    // keep an empty column taking up space.
    for (int c = 0; c < 3; ++c) m_gridLayout->setColumnStretch(c, c < columns ? 1 : 0);
}

void OptionsPage::refreshList() {
    const QString empty = m_search.isEmpty() ? QStringLiteral("Aucune option associée à ce degré scolaire")
                                             : QStringLiteral("Aucune option trouvée");
    // True means the loading, error or empty state has been put on show, and the rows are left
    // alone.
    if (PagedListParts::showState(m_list, m_loadingDisplayed, m_displayedError, m_displayed.isEmpty(), empty)) return;
    QList<NumberedOrganised> rows;
    for (int i = 0; i < m_displayed.size(); ++i) rows.append({m_displayed[i], PagedListParts::rowNumber(m_meta, i)});
    if (!m_mobile) {
        const QColor red = AppTheme::current().error;
        const QList<TailwindColumn<NumberedOrganised>> columns{
            {.label = QStringLiteral("N°"),
             .text = [](const NumberedOrganised& r) { return QString::number(r.number); }},
            {.label = QStringLiteral("TITRE"),
             .text = [](const NumberedOrganised& r) { return optionTitle(r.organised); }},
            {.label = QStringLiteral("SECTION"),
             .text = [](const NumberedOrganised& r) { return sectionTitle(r.organised); }},
            {.label = QStringLiteral("ANNEE"),
             .text = [](const NumberedOrganised& r) { return yearTitle(r.organised); }},
            {.label = m_mayManage ? QStringLiteral("ACTIONS") : QStringLiteral("DÉTAIL"),
             .widget = [this](const NumberedOrganised& r) -> QWidget* {
                 // Mirrors the test in the actions callback below: a row being deleted has the
                 // spinner and no actions, another row has actions and no spinner.
                 if (!m_deleting.contains(r.organised.routeId())) return nullptr;
                 auto* spinner = new CircularSpinner(18, 2);
                 spinner->setObjectName(QStringLiteral("organisedDeleting"));
                 return spinner;
             },
             .alignment = Qt::AlignRight | Qt::AlignVCenter,
             .actions =
                 [this, red](const NumberedOrganised& r) {
                     QList<TailwindCellAction> actions;
                     const QString id = r.organised.routeId();
                     if (m_deleting.contains(id)) return actions;
                     if (m_mayManage)
                         actions.append({QStringLiteral("delete"), QStringLiteral("delete"),
                                         QStringLiteral("Supprimer"), red,
                                         [this, id] { deleteOptionDegreeSchool(id); }});
                     // The record is captured by value because rows is local to this function,
                     // while the action can be triggered long after it returns.
                     actions.append({QStringLiteral("open"),
                                     QStringLiteral("arrow_forward"),
                                     QStringLiteral("Voir"),
                                     {},
                                     [this, o = r.organised] { openDetail(o); }});
                     return actions;
                 }},
        };
        // A click on the row opens the same detail as its "Voir" action.
        m_list.table->setRecords<NumberedOrganised>(rows, columns,
                                                    [this](const NumberedOrganised& r) { openDetail(r.organised); });
        m_list.table->setMeta(m_meta);
        m_list.stack->setCurrentIndex(PagedListParts::ListStates::Table);
        return;
    }
    clearCards(m_list.cardsLayout);
    for (const NumberedOrganised& r : rows) {
        const QString id = r.organised.routeId();
        QWidget* trailing = nullptr;
        if (m_deleting.contains(id)) {
            auto* spinner = new CircularSpinner(18, 2);
            spinner->setObjectName(QStringLiteral("organisedDeleting"));
            trailing = spinner;
        } else {
            auto* button = new QToolButton;
            // Named by the row's number, not by an id, so the name depends on the position in the
            // list.
            button->setObjectName(QStringLiteral("organisedMenu_%1").arg(r.number));
            button->setIcon(AppIcons::icon(QStringLiteral("more_vert")));
            button->setAutoRaise(true);
            button->setPopupMode(QToolButton::InstantPopup);
            // As a child of the button the menu is deleted with it; setMenu() does not take
            // ownership.
            auto* menu = new QMenu(button);
            QAction* view = menu->addAction(QStringLiteral("Voir"));
            view->setObjectName(QStringLiteral("cardView"));
            connect(view, &QAction::triggered, this, [this, o = r.organised] { openDetail(o); });
            if (m_mayManage) {
                QAction* remove = menu->addAction(AppIcons::icon(QStringLiteral("delete"), AppTheme::current().error),
                                                  QStringLiteral("Supprimer"));
                remove->setObjectName(QStringLiteral("cardDelete"));
                connect(remove, &QAction::triggered, this, [this, id] { deleteOptionDegreeSchool(id); });
            }
            button->setMenu(menu);
            trailing = button;
        }
        // Tapping the card opens the detail even while its deletion is running; just the menu
        // gives way to the spinner.
        m_list.cardsLayout->addWidget(new MobileListCard(
            optionTitle(r.organised),
            {{QStringLiteral("Section"), sectionTitle(r.organised)}, {QStringLiteral("Année"), yearTitle(r.organised)}},
            {.index = QString::number(r.number),
             .onTap = [this, o = r.organised] { openDetail(o); },
             .trailing = trailing}));
    }
    m_list.stack->setCurrentIndex(PagedListParts::ListStates::Cards);
}
