/*
 * Shows the classes of the current degree school as a paged table or as cards, with search, level
 * and option filters, a form to add or edit, and deletion. User actions change the filter, page or
 * form members, then a load coroutine fetches and one of the refresh methods redraws from those
 * members. Loads overlap freely: each takes a new generation number, and an answer whose number is
 * no longer current is dropped. An opened class sits over the list in the same stack, so the list
 * keeps its state until the user comes back.
 */
#include "features/classes_page/presentation/pages/classes_page.h"

#include "features/attendance/presentation/pages/class_attendance_page.h"
#include "features/classes/data/datasources/class_rooms_remote_datasource.h"
#include "features/classes_page/presentation/utils/class_form_choices.h"
#include "features/classes_page/presentation/widgets/class_room_form.h"
#include "features/courses/presentation/utils/teacher_course_scope.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/presentation/utils/degree_school_context_ids.h"
#include "features/students/data/datasources/students_local_first_datasource.h"
#include "features/teacher_loads/data/datasources/academic_structure_remote_datasource.h"

#include "shell/agent_permissions.h"
#include "shell/home_content_hooks.h"
#include "shell/class_workspace_entry.h"
#include "shell/shell_registry.h"

#include "core/navigation/dialogs.h"
#include "core/navigation/nested_back_scope.h"
#include "core/navigation/snack_bar.h"
#include "core/network/server_reachability.h"
#include "core/network/user_facing_error.h"
#include "core/network/api_endpoints.h"
#include "core/state/change_follower.h"
#include "core/state/scope.h"
#include "core/storage/token_storage.h"
#include "core/theme/app_icons.h"
#include "core/utils/json.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/form_error_reveal.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/list_page_parts.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/mobile_list_card.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/search_bar.h"
#include "core/widgets/tailwind_data_table.h"
#include "core/widgets/widget_tones.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Milliseconds without typing before the search is sent.
constexpr int kSearchPauseMs = 300;
// Distance in pixels from the bottom of the scroll range at which the cards start loading their
// next page.
constexpr int kLoadMoreMargin = 240;

// The pointer clears itself when the page is destroyed, so a static action that arrives afterwards
// finds null and does nothing.
QPointer<ClassesPage>& latestPage() {
    static QPointer<ClassesPage> page;
    return page;
}

}  // namespace

// Builds the widgets first, then the followers and timers, and starts the loads last, because the
// loads redraw widgets before their first wait.
ClassesPage::ClassesPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("classesPage"));
    latestPage() = this;
    m_stack = ListPageParts::fillWithStack(this);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);

    ClassRoomFormHost host;
    host.mayManage = [this] { return m_mayManage; };
    host.degreeSchool = [this] { return m_degreeSchool; };
    // The page is held weakly here and in the reload callback: a call made after its destruction
    // gives no uuid, or does nothing, instead of using a dead object.
    host.degreeSchoolUuid = [self = QPointer(this)]() -> QCoro::Task<std::optional<QString>> {
        if (!self) co_return std::nullopt;
        co_return co_await self->degreeSchoolUuidForApi();
    };
    host.listedClasses = [this] { return m_classes; };
    host.filterOptions = [this] { return m_filterOptions; };
    host.reloadList = [self = QPointer(this)]() -> QCoro::Task<> {
        if (self) co_await self->loadClassRooms();
    };
    // Closing goes through the toggle, which also clears the form; the form is visible only while
    // m_formOpen is true, so the toggle closes it.
    host.close = [this] { toggleAddForm(); };
    m_form = new ClassRoomForm(std::move(host), content);
    m_form->hide();
    column->addWidget(m_form);

    auto* filters = new QFrame(content);
    filters->setObjectName(QStringLiteral("classFiltersCard"));
    filters->setFrameShape(QFrame::StyledPanel);
    auto* filterColumn = new QVBoxLayout(filters);
    m_searchBar = new CustomSearchBar(
        QStringLiteral("Rechercher une classe..."), [this](const QString& text) { onSearchChanged(text); }, {},
        filters);
    m_searchBar->setObjectName(QStringLiteral("classSearch"));
    filterColumn->addWidget(m_searchBar);
    auto* combos = new QBoxLayout(QBoxLayout::LeftToRight);
    m_filterCombos = combos;
    m_levelCombo = new QComboBox(filters);
    m_levelCombo->setObjectName(QStringLiteral("levelFilter"));
    m_levelCombo->setPlaceholderText(QStringLiteral("Niveau"));
    m_optionCombo = new QComboBox(filters);
    m_optionCombo->setObjectName(QStringLiteral("optionFilter"));
    m_optionCombo->setPlaceholderText(QStringLiteral("Option"));
    combos->addWidget(m_levelCombo, 1);
    combos->addWidget(m_optionCombo, 1);
    filterColumn->addLayout(combos);
    column->addWidget(filters);
    // The shell's "Accès rapide" strip of this page; none outside the home shell's hooks.
    if (QWidget* shortcuts = HomeContentHooks::createQuickShortcuts(HomeShortcutStrip::classes, content))
        column->addWidget(shortcuts);
    // The activated signal comes only from a choice by the user. Refilling the combo or setting
    // its index in refreshFilters does not emit it, so a redraw cannot start another load.
    connect(m_levelCombo, &QComboBox::activated, this, [this] {
        // The "all" entry carries no data, so its invalid variant becomes an absent filter rather
        // than the id 0.
        const QVariant id = m_levelCombo->currentData();
        onFilterLevelChanged(id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt);
    });
    connect(m_optionCombo, &QComboBox::activated, this, [this] {
        const QVariant id = m_optionCombo->currentData();
        onFilterOptionChanged(id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt);
    });

    // A new page size goes back to page 1, since the old page number would point at other rows, or
    // past the end: 40 classes fill 3 pages of 15 but only 1 of 50.
    m_pageSize = ListPageParts::pageSizeRow(
        column, [this](int size) { QCoro::connect(loadClassRooms(false, 1, size), this, [] {}); }, content);
    ListPageParts::showPageSize(m_pageSize, m_perPage);

    m_listStates = new QStackedWidget(content);
    // The order matters: refreshList selects the loading indicator by index 0 and the error view
    // by index 1. The other three views are selected by pointer, so new ones belong after these
    // two.
    m_listStates->addWidget(new LoadingIndicator(m_listStates));
    const LoadStatePages::Failed failed = LoadStatePages::failed(
        m_listStates, QStringLiteral("classesError"), QStringLiteral("classesRetryButton"), [this] { reloadFirstPage(); });
    m_errorLabel = failed.message;
    m_errorLabel->setStyleSheet(QStringLiteral("color:#DC2626;"));
    m_listStates->addWidget(failed.widget);
    m_table = new TailwindDataTable(m_listStates);
    m_table->setObjectName(QStringLiteral("classesTable"));
    m_table->setFitsRows(true);  // every row of the page in sight: the page scrolls, not the table
    m_listStates->addWidget(m_table);
    m_cards = new QWidget(m_listStates);
    m_cards->setObjectName(QStringLiteral("classCardsColumn"));
    auto* cardsOuter = new QVBoxLayout(m_cards);
    cardsOuter->setContentsMargins(0, 0, 0, 0);
    m_cardsLayout = new QVBoxLayout;
    cardsOuter->addLayout(m_cardsLayout);
    m_pagingLine = new QLabel(m_cards);
    m_pagingLine->setObjectName(QStringLiteral("mobilePagingLine"));
    m_pagingLine->setAlignment(Qt::AlignCenter);
    cardsOuter->addWidget(m_pagingLine);
    m_loadMore = new QPushButton(m_cards);
    m_loadMore->setObjectName(QStringLiteral("loadMoreButton"));
    connect(m_loadMore, &QPushButton::clicked, this,
            [this] { QCoro::connect(loadClassRooms(true, m_page + 1), this, [] {}); });
    cardsOuter->addWidget(m_loadMore, 0, Qt::AlignHCenter);
    m_listStates->addWidget(m_cards);
    m_emptyLabel = new QLabel(m_listStates);
    m_emptyLabel->setObjectName(QStringLiteral("classesEmpty"));
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_emptyLabel->setStyleSheet(QStringLiteral("color:%1;").arg(WidgetTones::readableMutedCss()));
    m_listStates->addWidget(m_emptyLabel);
    column->addWidget(m_listStates);
    column->addStretch();

    // The user's refresh asks for page 1, which replaces the pages already gathered as cards.
    m_scroll = new RefreshScrollArea(content, [self = QPointer(this)]() -> QCoro::Task<> {
        if (self) co_await self->loadClassRooms(false, 1);
    });
    m_stack->addWidget(m_scroll);
    // The list (names, titulars, counts of students), the filters and the open form follow the
    // changes of their records: a class edited in its workspace, a level deleted elsewhere.
    new ChangeFollower(m_scroll, {ApiEndpoints::classRooms()}, [this] {
        // A load that does not append replaces the whole list. With three pages of cards gathered,
        // reloading page 3 alone would leave only its rows, whereas the table shows one page and
        // can stay on it.
        QCoro::connect(loadClassRooms(false, mobile() ? 1 : m_page), this, [] {});  // cards: their first page
    });
    new ChangeFollower(m_scroll, {ApiEndpoints::filtersContext()},
                       [this] { QCoro::connect(loadFiltersContext(), this, [] {}); });
    new ChangeFollower(m_form,
                       {ApiEndpoints::filtersContext(), ApiEndpoints::classRooms(), ApiEndpoints::userDegreeAssignments()},
                       [this] {
                           // A closed form needs no reload here: opening it loads its data anyway.
                           if (m_formOpen) QCoro::connect(m_form->loadFormData(), this, [] {});
                       });
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        const QScrollBar* bar = m_scroll->verticalScrollBar();
        // With a range of 1000 the next page is asked for from position 760 on. The signal comes
        // many times during one scroll, so both loading flags are checked to keep a single request
        // running, and a range of 0 means there is nothing to scroll.
        if (mobile() && bar->maximum() > 0 && value >= bar->maximum() - kLoadMoreMargin && m_meta &&
            m_page < m_meta->lastPage && !m_loading && !m_loadingMore)
            QCoro::connect(loadClassRooms(true, m_page + 1), this, [] {});
    });

    // Each keystroke restarts this single-shot timer, so a burst of typing ends in one load.
    m_searchDebounce = new QTimer(this);
    m_searchDebounce->setSingleShot(true);
    m_searchDebounce->setInterval(kSearchPauseMs);
    connect(m_searchDebounce, &QTimer::timeout, this, &ClassesPage::reloadFirstPage);

    // Back is offered to this page only while refresh has enabled the scope, that is with a class
    // or the form open.
    m_back = new NestedBackScope(this, [this] { return handleBack(); });

    // Must come before the loads below: both test m_degreeSchool before their first wait and would
    // clear their data if it were not yet read.
    readDegreeSchool();
    // Recorded before the watcher is installed, so that only a real switch between cards and table
    // triggers a redraw.
    m_mobileLayout = mobile();
    // The sidebar opened or closed on a tablet changes the layout too (cards when it is open).
    new ResponsiveWatcher(this, true, [this] { onLayoutMaybeChanged(); });
    refresh();
    QCoro::connect(loadPermissions(), this, [] {});
    QCoro::connect(loadFiltersContext(), this, [] {});
    QCoro::connect(loadClassRooms(false, 1, 15), this, [] {});
    // Without the cubit in scope there is nothing to follow, and m_degreeSchool stays empty.
    if (auto* degreeSchools = Scope::of<DegreeSchoolCubit>(this))
        connect(degreeSchools, &StateHolder::changed, this, &ClassesPage::onDegreeSchoolChanged);
}

ClassesPage::~ClassesPage() = default;

// The most recently built page, or null once that page is destroyed.
ClassesPage* ClassesPage::current() { return latestPage(); }

QWidget* ClassesPage::openPage() const { return m_openPage.data(); }

// Runs outside any page, so it reads the permissions afresh; the page's own m_mayManage is tested
// again in toggleAddForm. With no live page nothing happens.
void ClassesPage::showAddForm() {
    const AgentPermissions permissions = AgentPermissions::load();
    if (!permissions.canManageClasses) return;
    if (ClassesPage* page = current()) page->toggleAddForm();
}

// The identity of a class throughout the page: the uuid if it has one, else its route id. Deletion
// marks, row numbers and the removal of duplicates all compare this key, so they must keep using
// the same one.
QString ClassesPage::keyOf(const ClassRoomModel& room) { return room.apiUuid().value_or(room.routeId()); }

// A title made only of spaces counts as empty and shows the dash.
QString ClassesPage::classListLabel(const ClassRoomModel& room) {
    const QString title = room.title.trimmed();
    return title.isEmpty() ? QStringLiteral("—") : title;
}

// Takes the first figure present, from the most direct to the least: the count, then the total of
// the paged registrations, then the size of the list itself. With no count, a total of 32 and 10
// registrations in hand, the answer is 32; with none of them it is 0.
qint64 ClassesPage::enrolledCount(const ClassRoomModel& room) {
    if (room.registrationsCount) return *room.registrationsCount;
    if (room.registrationsMeta) return room.registrationsMeta->total;
    if (room.registrations) return room.registrations->size();
    return 0;
}

// Cards on a phone, and on a tablet whose sidebar is open (the table's columns would not fit).
bool ClassesPage::mobile() const { return ResponsiveHelper::layoutType(this) == DeviceType::mobile; }

void ClassesPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    onLayoutMaybeChanged();
}

// Called by each resize and by the watcher, so it returns at once unless the layout really
// switched. Both redraws are needed: the filters change direction, and refreshList fills only the
// view it is about to show.
void ClassesPage::onLayoutMaybeChanged() {
    if (mobile() == m_mobileLayout) return;
    m_mobileLayout = mobile();
    refreshFilters();
    refreshList();
}

// Never waits: the co_return only makes it a coroutine like the other loads, so the permissions
// are already set when the constructor goes on to the next line.
QCoro::Task<> ClassesPage::loadPermissions() {
    const AgentPermissions permissions = AgentPermissions::load();
    m_mayManage = permissions.canManageClasses;
    m_mayOpen = permissions.canOpenClassRoomDetail();
    refresh();
    co_return;
}

void ClassesPage::readDegreeSchool() {
    auto* degreeSchools = Scope::of<DegreeSchoolCubit>(this);
    m_degreeSchool = degreeSchools ? degreeSchools->state() : std::nullopt;
}

void ClassesPage::onDegreeSchoolChanged() {
    // No degree school gives the empty key, so going from one school to none, or back, also counts
    // as a change.
    auto keyOf = [](const std::optional<DegreeSchoolModel>& ds) {
        return ds ? ds->apiUuid().value_or(ds->routeId()) : QString();
    };
    // Taken before readDegreeSchool overwrites the member, otherwise both keys would be equal.
    const QString before = keyOf(m_degreeSchool);
    readDegreeSchool();
    // The same degree school published again (in a fuller form) keeps the user's filters.
    if (keyOf(m_degreeSchool) != before) {
        // The ids belong to the former school's levels and options and would mean nothing in the
        // new one.
        m_filterLevelId.reset();
        m_filterOptionId.reset();
    }
    QCoro::connect(loadFiltersContext(), this, [] {});
    QCoro::connect(loadClassRooms(), this, [] {});
}

// An empty result is left to the callers: the filters stay as they are, while the list shows an
// error.
QCoro::Task<std::optional<QString>> ClassesPage::degreeSchoolUuidForApi() {
    co_return co_await DegreeSchoolContextIds::degreeSchoolUuidFromContext(QPointer<QWidget>(this));
}

// The combo holds a numeric id, while the request takes the uuid or route id, so the level is
// looked up among the loaded ones. An id not found there sends no level filter at all.
std::optional<QString> ClassesPage::filterLevelRouteId() const {
    const LevelModel* level = ClassFormChoices::findLevelById(m_filterLevelId, m_filterLevels);
    if (!level) return std::nullopt;
    return level->apiUuid().value_or(level->routeId());
}

std::optional<QString> ClassesPage::filterOptionRouteId() const {
    const OptionModel* option = ClassFormChoices::findOptionById(m_filterOptionId, m_filterOptions);
    if (!option) return std::nullopt;
    return option->apiUuid().value_or(option->routeId());
}

QList<LevelModel> ClassesPage::levelsForFilter() const {
    return ClassFormChoices::offeredLevels(m_combinations, m_filterLevels);
}

// Depends on the chosen level, so the options have to be offered again after each change of
// m_filterLevelId.
QList<OptionModel> ClassesPage::optionsForFilter() const {
    return ClassFormChoices::offeredOptions(m_combinations, m_filterLevels, m_filterOptions, m_filterLevelId);
}

// Fetches the levels, options and class combinations of the school, then drops chosen filters that
// are no longer offered. With no school it empties the combos without a request.
QCoro::Task<> ClassesPage::loadFiltersContext() {
    QPointer self(this);
    if (!m_degreeSchool) {
        m_filterLevels.clear();
        m_filterOptions.clear();
        refreshFilters();
        co_return;
    }
    try {
        const std::optional<QString> uuid = co_await degreeSchoolUuidForApi();
        // The page may have been destroyed during the wait; after each co_await no member may be
        // touched before this test.
        if (!self || !uuid) co_return;
        const QString degreeSchoolId = *uuid;
        const AcademicStructureRemoteDataSource source;
        const FiltersContextModel context = co_await source.getFiltersContext(degreeSchoolId);
        if (!self) co_return;
        // All three are stored before the checks below, because levelsForFilter and
        // optionsForFilter read the members and not the context.
        m_filterLevels = context.levels;
        m_filterOptions = context.resolvedOptions();
        m_combinations = context.classCombinations;
        auto hasLevel = [&](qint64 id) {
            for (const LevelModel& level : levelsForFilter())
                if (level.id == id) return true;
            return false;
        };
        // The option goes with its level, since options are offered for a given level.
        if (m_filterLevelId && !hasLevel(*m_filterLevelId)) {
            m_filterLevelId.reset();
            m_filterOptionId.reset();
        }
        if (m_filterOptionId) {
            bool offered = false;
            // Computed after the level may have been reset, so the option is judged against the
            // level that is really in force.
            for (const OptionModel& option : optionsForFilter()) offered = offered || option.id == *m_filterOptionId;
            if (!offered) m_filterOptionId.reset();
        }
        refreshFilters();
    } catch (const std::exception& e) {
        // A failure is only logged: the filters of the last successful load stay in use and the
        // list is not disturbed.
        Log::error(QStringLiteral("Erreur filtres classes: ") + QString::fromUtf8(e.what()));
    }
}

// Loads one page of classes. An absent page or size keeps the current one, and append adds the
// rows to the list instead of replacing it. The sequence is fixed: set the flags, take a
// generation, redraw, wait, then test the generation again before writing any member.
QCoro::Task<> ClassesPage::loadClassRooms(bool append, std::optional<int> page, std::optional<int> perPage) {
    QPointer self(this);
    const int pageNumber = page.value_or(m_page);
    const int pageSize = perPage.value_or(m_perPage);
    if (!m_degreeSchool) {
        // Moving the generation on makes a load still waiting for the former school drop its
        // answer, which would otherwise fill the list just emptied.
        ++m_loadGeneration;
        m_classes.clear();
        m_loading = m_loadingMore = false;
        m_meta.reset();
        refreshList();
        co_return;
    }
    if (append) {
        // Tested before anything changes, so a refused append leaves the page number and the
        // running load as they were. It is refused during another load, before a first answer, and
        // on the last page.
        if (m_loading || m_loadingMore || !m_meta || m_page >= m_meta->lastPage) co_return;
        m_loadingMore = true;
    } else {
        // A full load takes over from an append still running: that one loses its flag here and
        // its answer through the new generation.
        m_loading = true;
        m_loadingMore = false;
    }
    m_error.reset();
    m_page = pageNumber;
    m_perPage = pageSize;
    // Example: load 4 waits, the user changes a filter and load 5 starts. When 4 answers, 4 is not
    // 5 and it returns without a trace, even if it comes after 5.
    const int generation = ++m_loadGeneration;
    // Filters and search are read before the first wait, so that the request matches the state
    // that started this load and not a later one.
    const std::optional<QString> levelId = filterLevelRouteId();
    const std::optional<QString> optionId = filterOptionRouteId();
    const std::optional<QString> search = m_search.isEmpty() ? std::nullopt : std::optional<QString>(m_search);
    // Shows the loading state at once; an append leaves m_loading false and so keeps the cards in
    // sight.
    refreshList();
    try {
        const std::optional<QString> uuid = co_await degreeSchoolUuidForApi();
        // A superseded load leaves the flags alone too, because they now belong to the newer load.
        if (!self || generation != m_loadGeneration) co_return;
        if (!uuid) {
            m_error = QStringLiteral("Impossible de charger les classes pour cette section.");
            m_loading = m_loadingMore = false;
            // A failed append keeps the pages already gathered; only a full load empties the list.
            if (!append) {
                m_classes.clear();
                m_meta.reset();
            }
            refreshList();
            co_return;
        }
        // A teacher limited to their classes asks for them by their own id; without one the list
        // stays empty rather than showing every class of the school.
        std::optional<QString> titular;
        const AgentPermissions permissions = AgentPermissions::load();
        // Being a teacher restricts the list only when the account cannot also manage classes.
        const bool teacherOnly = permissions.isTeacherOnly && !permissions.canManageClasses;
        if (teacherOnly) {
            const std::optional<JsonObject> user = TokenStorage::getUserData();
            QString id;
            if (user) {
                // The uuid is preferred; the plain id serves only when the uuid is missing or
                // blank.
                id = JsonParse::asText(*user, "uuid").value_or(QString()).trimmed();
                if (id.isEmpty()) id = JsonParse::asText(*user, "id").value_or(QString()).trimmed();
            }
            if (id.isEmpty()) {
                m_classes.clear();
                m_meta.reset();
                m_loading = m_loadingMore = false;
                m_error = QStringLiteral("Impossible d'identifier l'enseignant connecté : aucune classe à afficher.");
                refreshList();
                co_return;
            }
            titular = id;
        }
        const QString degreeSchoolId = *uuid;
        const ClassRoomsRemoteDataSource source;
        PaginatedResult<ClassRoomModel> answer = co_await source.getClassRoomsPaginated(
            degreeSchoolId, levelId, optionId, pageNumber, pageSize, search, titular);
        if (!self || generation != m_loadGeneration) co_return;
        // The answer is filtered again on this side against the teacher's own scope, so a class
        // that does not match is left out even if the server returned it.
        if (titular) {
            const TeacherCourseScope scope = co_await TeacherCourseScope::load();
            if (!self || generation != m_loadGeneration) co_return;
            QList<ClassRoomModel> mine;
            for (const ClassRoomModel& room : answer.data)
                if (scope.matchesClassRoomTitular(room)) mine << room;
            answer.data = mine;
        }
        if (append) {
            // The server's list can move between two requests: a class added at the top pushes the
            // last row of page 1 into page 2, where it comes back. Rows whose key is already
            // listed are skipped.
            QSet<QString> keys;
            for (const ClassRoomModel& room : std::as_const(m_classes)) keys.insert(keyOf(room));
            for (const ClassRoomModel& room : answer.data)
                if (!keys.contains(keyOf(room))) {
                    // Added to the set as well, so a row repeated inside the same answer is also
                    // listed once.
                    keys.insert(keyOf(room));
                    m_classes << room;
                }
        } else {
            m_classes = answer.data;
        }
        m_meta = answer.meta;
        // Kept on this device, the list counts the students this device holds, those created
        // offline included (none held: the counts the server gave stand).
        if (ServerReachability::instance().isUnreachable()) {
            // Applied to all the listed classes, earlier appended pages included, since m_classes
            // already holds the new rows at this point.
            const QHash<QString, int> counts =
                co_await StudentsLocalFirstDataSource::keptEnrolmentCounts(degreeSchoolId, std::nullopt);
            if (!self || generation != m_loadGeneration) co_return;
            StudentsLocalFirstDataSource::applyEnrolmentCounts(m_classes, counts);
        }
    } catch (const std::exception& e) {
        // An error of a superseded load is not shown: it would cover the result of the newer one.
        if (!self || generation != m_loadGeneration) co_return;
        Log::error(QStringLiteral("Erreur lors du chargement des classes: ") + QString::fromUtf8(e.what()));
        m_error = UserFacingError::message(e);
    }
    // Reached by the current load only, after success or error alike, so the loading state cannot
    // stay behind.
    m_loading = m_loadingMore = false;
    refreshList();
}

void ClassesPage::reloadFirstPage() {
    QCoro::connect(loadClassRooms(false, 1), this, [] {});
}

// The text is kept at once and only the load is delayed, so a load started meanwhile for another
// reason already searches for it.
void ClassesPage::onSearchChanged(const QString& text) {
    m_search = text;
    m_searchDebounce->start();
}

// Changing the level drops the option, which was chosen among those of the former level. The
// combos are rebuilt before the load, and the list restarts at page 1 because its contents differ.
void ClassesPage::onFilterLevelChanged(std::optional<qint64> levelId) {
    m_filterLevelId = levelId;
    m_filterOptionId.reset();
    refreshFilters();
    reloadFirstPage();
}

void ClassesPage::onFilterOptionChanged(std::optional<qint64> optionId) {
    m_filterOptionId = optionId;
    refreshFilters();
    reloadFirstPage();
}

// The search outranks the filters in the explanation. A level without an option asks for the
// option; no level gives the general message, and the last one needs both.
QString ClassesPage::emptyMessage() const {
    if (!m_search.isEmpty()) return QStringLiteral("Aucune classe trouvée pour cette recherche");
    if (m_filterLevelId && !m_filterOptionId)
        return QStringLiteral("Sélectionnez une option pour afficher les classes");
    if (!m_filterLevelId || !m_filterOptionId) return QStringLiteral("Aucune classe disponible pour cette section");
    return QStringLiteral("Aucune classe disponible pour ce niveau et cette option");
}

// Serves the shell's create action and the form's own close request. Opening loads the form data,
// closing clears what was entered.
void ClassesPage::toggleAddForm() {
    if (!m_mayManage) return;
    m_formOpen = !m_formOpen;
    if (m_formOpen) {
        QCoro::connect(m_form->loadFormData(), this, [] {});
    } else {
        m_form->clear();
    }
    refresh();
    // Comes after refresh, which makes the form visible; a hidden form has no place to scroll to.
    if (m_formOpen) FormErrorReveal::revealOpened(m_form);  // at the top of a list maybe scrolled down
}

// Opens without toggling, so a second "Modifier" while the form is open does not close it. It
// loads no data: the caller does that.
void ClassesPage::openForm() {
    if (!m_formOpen) {
        m_formOpen = true;
        refresh();
    }
    FormErrorReveal::revealOpened(m_form);  // "Modifier" on a row far down the list
}

void ClassesPage::editClassRoom(const ClassRoomModel& room) {
    if (!m_mayManage) return;
    // The form receives the class first, then is shown, and only then loads its lists.
    m_form->editClassRoom(room);
    openForm();
    QCoro::connect(m_form->loadFormData(), this, [] {});
}

// The class is taken by value: the coroutine outlives the call, and the list that held the record
// can be replaced during the waits.
QCoro::Task<> ClassesPage::deleteClassRoom(ClassRoomModel room) {
    QPointer self(this);
    if (!m_mayManage) co_return;
    const bool confirmed = co_await Dialogs::confirm(
        this, QStringLiteral("Supprimer la classe"),
        QStringLiteral("Êtes-vous sûr de vouloir supprimer la classe \"") + room.title + QStringLiteral("\" ?"),
        QStringLiteral("Supprimer"), QStringLiteral("Annuler"), true);
    // Declining the dialog, or leaving the page while it is open, ends here before anything is
    // marked.
    if (!self || !confirmed) co_return;
    const QString key = keyOf(room);
    // While its key is in this set, the row or card shows a spinner instead of its actions, which
    // prevents a second deletion of the same class.
    m_deletingKeys.insert(key);
    refreshList();
    try {
        const ClassRoomsRemoteDataSource source;
        co_await source.deleteClassRoom(key);
        if (!self) co_return;
        m_deletingKeys.remove(key);
        SnackBar::success(this, QStringLiteral("Classe supprimée avec succès"));
        // The reload redraws the list itself, so this path returns before the refreshList at the
        // end, which serves the failure path.
        co_await loadClassRooms();
        co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        Log::error(QStringLiteral("Erreur lors de la suppression de la classe: ") + QString::fromUtf8(e.what()));
        m_deletingKeys.remove(key);
        SnackBar::error(this, QStringLiteral("Erreur lors de la suppression: ") + UserFacingError::message(e));
    }
    refreshList();
}

void ClassesPage::openClassRoom(const ClassRoomModel& room) {
    if (!m_mayOpen) return;
    // Set before the refresh below: it enables the back scope and tells handleBack that a class is
    // open.
    m_openClass = room;
    if (m_openPage) {
        m_stack->removeWidget(m_openPage);
        m_openPage->deleteLater();
    }
    if (ClassWorkspaceEntry::isRegistered()) {
        ClassWorkspaceRequest request;
        request.classRoom = JsonText::toBytes(room.toJson());
        request.onBack = [self = QPointer(this)] {
            // Later: the back button that asks is inside the workspace being closed.
            if (self) QTimer::singleShot(0, self, [self] { if (self) self->closeClassRoom(); });
        };
        request.onReload = [self = QPointer(this)] {
            if (self) self->loadClassRooms();
        };
        m_openPage = ClassWorkspaceEntry::create(request, m_stack);
    }
    if (!m_openPage) {
        AttendanceTabHost host;
        host.classRoomId = keyOf(room);
        host.classLabel = room.displayClassLabel();
        auto* attendance = new ClassAttendancePage(host, m_stack);
        connect(attendance, &ClassAttendancePage::backRequested, this, &ClassesPage::closeClassRoom);
        m_openPage = attendance;
    }
    m_stack->addWidget(m_openPage);
    m_stack->setCurrentWidget(m_openPage);
    refresh();
}

// The list page stayed in the stack all along, so coming back shows it again without a new load.
void ClassesPage::closeClassRoom() {
    m_openClass.reset();
    if (m_openPage) {
        m_stack->removeWidget(m_openPage);
        m_openPage->deleteLater();
    }
    m_stack->setCurrentWidget(m_scroll);
    refresh();
}

// Undoes one layer at each call, the class first because it covers the form. True means the back
// was used here; false lets it go on to whatever lies outside the page.
bool ClassesPage::handleBack() {
    if (m_openClass) {
        closeClassRoom();
        return true;
    }
    if (m_formOpen) {
        // Back only hides the form: its lines are there again at the next opening.
        m_formOpen = false;
        refresh();
        return true;
    }
    return false;
}

// Rebuilds both combos from the loaded data and sets their choice again from the filter members,
// which are the only source of truth.
void ClassesPage::refreshFilters() {
    // "Niveau" over "Option" on a phone, side by side in equal shares elsewhere.
    m_filterCombos->setDirection(mobile() ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    const QList<LevelModel> levels = levelsForFilter();
    m_levelCombo->clear();
    // The first entry (no id) takes a chosen filter back to every level, or every option.
    if (!levels.isEmpty()) m_levelCombo->addItem(QStringLiteral("Tous les niveaux"));
    for (const LevelModel& level : levels) m_levelCombo->addItem(level.title, QVariant::fromValue(level.id));
    // Index -1 selects nothing and lets the placeholder "Niveau" show; findData also gives -1 for
    // an id that is not among the entries.
    m_levelCombo->setCurrentIndex(m_filterLevelId ? m_levelCombo->findData(QVariant::fromValue(*m_filterLevelId)) : -1);
    m_levelCombo->setEnabled(!levels.isEmpty());
    const QList<OptionModel> options = optionsForFilter();
    m_optionCombo->clear();
    if (!options.isEmpty()) m_optionCombo->addItem(QStringLiteral("Toutes les options"));
    for (const OptionModel& option : options) m_optionCombo->addItem(option.title, QVariant::fromValue(option.id));
    m_optionCombo->setCurrentIndex(m_filterOptionId ? m_optionCombo->findData(QVariant::fromValue(*m_filterOptionId))
                                                    : -1);
    // The option can be chosen only after a level, even if options are known.
    m_optionCombo->setEnabled(m_filterLevelId.has_value() && !options.isEmpty());
}

void ClassesPage::refreshTable() {
    QList<TailwindColumn<ClassRoomModel>> columns;
    // The answer's own starting number keeps the count running across pages: with from at 16, the
    // third row shows 18. Without it the count starts at 1.
    const int from = m_meta && m_meta->from ? *m_meta->from : 1;
    // Shared, because the column's function keeps using it after this method has returned. It
    // gives the row position without searching the list for each cell.
    auto index = std::make_shared<QHash<QString, int>>();
    for (int i = 0; i < m_classes.size(); ++i) index->insert(keyOf(m_classes[i]), i);
    columns << TailwindColumn<ClassRoomModel>{QStringLiteral("N°"), [from, index](const ClassRoomModel& r) {
                                                  return QString::number(from + index->value(keyOf(r)));
                                              }};
    columns << TailwindColumn<ClassRoomModel>{.label = QStringLiteral("CLASSE"),
                                              .text = &ClassesPage::classListLabel,
                                              .weight = QFont::Bold};
    columns << TailwindColumn<ClassRoomModel>{QStringLiteral("ENSEIGNANT"), [](const ClassRoomModel& r) {
                                                  return r.teacherDisplayName().value_or(QStringLiteral("-"));
                                              }};
    columns << TailwindColumn<ClassRoomModel>{
        QStringLiteral("ELEVES"), [](const ClassRoomModel& r) { return QString::number(enrolledCount(r)); }};
    // Without either permission the column is left out altogether.
    if (m_mayManage || m_mayOpen) {
        TailwindColumn<ClassRoomModel> last;
        last.label = m_mayManage ? QStringLiteral("ACTIONS") : QStringLiteral("DÉTAIL");
        last.alignment = Qt::AlignRight | Qt::AlignVCenter;
        // Null outside a deletion, so the cell has only its painted actions; during one the
        // spinner comes and the actions below are empty.
        last.widget = [this](const ClassRoomModel& r) -> QWidget* {
            if (!m_deletingKeys.contains(keyOf(r))) return nullptr;
            auto* spinner = new CircularSpinner(18, 2);
            spinner->setObjectName(QStringLiteral("deletingSpinner"));
            return spinner;
        };
        last.actions = [this](const ClassRoomModel& r) {
            QList<TailwindCellAction> actions;
            if (m_deletingKeys.contains(keyOf(r))) return actions;
            if (m_mayManage) {
                // Each action keeps its own copy of the class, because m_classes may be replaced
                // before the click.
                actions << TailwindCellAction{
                    QStringLiteral("edit"), QStringLiteral("edit"), QStringLiteral("Modifier"), {}, [this, r] {
                        editClassRoom(r);
                    }};
                actions << TailwindCellAction{QStringLiteral("delete"), QStringLiteral("delete"),
                                              QStringLiteral("Supprimer"), QColor(0xDC, 0x26, 0x26),
                                              [this, r] { QCoro::connect(deleteClassRoom(r), this, [] {}); }};
            }
            if (m_mayOpen)
                actions << TailwindCellAction{
                    QStringLiteral("info"), QStringLiteral("info"), QStringLiteral("Ouvrir"), {}, [this, r] {
                        openClassRoom(r);
                    }};
            return actions;
        };
        columns << last;
    }
    std::function<void(const ClassRoomModel&)> onTap;
    // Left empty when classes may not be opened, so no tap handler is given to the table.
    if (m_mayOpen) onTap = [this](const ClassRoomModel& r) { openClassRoom(r); };
    m_table->setRecords<ClassRoomModel>(m_classes, columns, onTap);
    m_table->setMeta(m_meta);
    // On page 3 of 3 there is no next page and an empty function is passed; page 1 does the same
    // for the previous one. Both handlers read m_page at the click and not now.
    const bool hasNext = m_meta && m_page < m_meta->lastPage;
    m_table->setOnNext(
        hasNext ? std::function<void()>([this] { QCoro::connect(loadClassRooms(false, m_page + 1), this, [] {}); })
                : std::function<void()>());
    m_table->setOnPrevious(
        m_page > 1 ? std::function<void()>([this] { QCoro::connect(loadClassRooms(false, m_page - 1), this, [] {}); })
                   : std::function<void()>());
    m_table->setOnPageSelected([this](int p) { QCoro::connect(loadClassRooms(false, p), this, [] {}); });
}

// Rebuilds the cards from the whole list, appended pages included.
void ClassesPage::refreshCards() {
    LayoutClearing::deleteLater(m_cardsLayout);
    for (int i = 0; i < m_classes.size(); ++i) {
        const ClassRoomModel room = m_classes[i];
        MobileListCardOptions options;
        // The position in the whole list, not in the page: with 15 cards loaded, the first one of
        // the next page is 16.
        options.index = QString::number(i + 1);
        if (m_mayOpen) options.onTap = [this, room] { openClassRoom(room); };
        if (m_deletingKeys.contains(keyOf(room))) {
            options.trailing = new CircularSpinner(18, 2);
        } else if (m_mayOpen || m_mayManage) {
            auto* menuButton = new QToolButton;
            menuButton->setObjectName(QStringLiteral("cardMenu_%1").arg(i));
            menuButton->setIcon(AppIcons::icon(QStringLiteral("more_vert")));
            menuButton->setToolTip(QStringLiteral("Actions"));
            menuButton->setAccessibleName(QStringLiteral("Actions"));
            menuButton->setPopupMode(QToolButton::InstantPopup);
            // The dots say it opens a menu; the style's arrow would be drawn over its bottom corner.
            menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
            // setMenu does not take ownership, so the button is made the parent and the menu goes
            // away with its card.
            auto* menu = new QMenu(menuButton);
            if (m_mayOpen) menu->addAction(QStringLiteral("Voir"), this, [this, room] { openClassRoom(room); });
            if (m_mayManage) {
                menu->addAction(QStringLiteral("Modifier"), this, [this, room] { editClassRoom(room); });
                menu->addAction(QStringLiteral("Supprimer"), this,
                                [this, room] { QCoro::connect(deleteClassRoom(room), this, [] {}); });
            }
            menuButton->setMenu(menu);
            options.trailing = menuButton;
        }
        auto* card =
            new MobileListCard(classListLabel(room),
                               {{QStringLiteral("Enseignant"), room.teacherDisplayName().value_or(QStringLiteral("-"))},
                                {QStringLiteral("Élèves"), QString::number(enrolledCount(room))}},
                               options, m_cards);
        m_cardsLayout->addWidget(card);
    }
    // Before a first answer there is no total to show, so both the line and the button stay
    // hidden.
    m_pagingLine->setVisible(m_meta.has_value());
    m_loadMore->setVisible(m_meta.has_value());
    if (m_meta) {
        // Loaded against total: 15 of 32 reads "15 sur 32 classes", while a total of 0 or 1 keeps
        // the singular, as French does.
        m_pagingLine->setText(QString::number(m_classes.size()) + QStringLiteral(" sur ") +
                              QString::number(m_meta->total) + QStringLiteral(" classe") +
                              (m_meta->total >= 2 ? QStringLiteral("s") : QString()));
        // On page 1 of 3 the button reads "Suivant (page 2/3)"; on page 3 it is disabled and says
        // the list has ended.
        const bool more = m_page < m_meta->lastPage;
        m_loadMore->setEnabled(more && !m_loadingMore);
        m_loadMore->setText(m_loadingMore ? QStringLiteral("Chargement…")
                            : more        ? QStringLiteral("Suivant (page %1/%2)").arg(m_page + 1).arg(m_meta->lastPage)
                                          : QStringLiteral("Fin de la liste"));
    }
}

// Picks one view by priority: loading, error, empty, then cards or table. Only the chosen view is
// filled, so the other may hold old rows until a layout change calls this again.
void ClassesPage::refreshList() {
    if (m_loading) {
        m_listStates->setCurrentIndex(0);
    } else if (m_error) {
        m_errorLabel->setText(*m_error);
        m_listStates->setCurrentIndex(1);
    } else if (m_classes.isEmpty()) {
        m_emptyLabel->setText(emptyMessage());
        m_listStates->setCurrentWidget(m_emptyLabel);
    } else if (mobile()) {
        refreshCards();
        m_listStates->setCurrentWidget(m_cards);
    } else {
        refreshTable();
        m_listStates->setCurrentWidget(m_table);
    }
}

// Brings the whole page in line with the members; call it after changing the open class, the form
// state or the permissions.
void ClassesPage::refresh() {
    // Both conditions count: a form marked open stays hidden if the permission to manage is
    // missing.
    m_form->setVisible(m_formOpen && m_mayManage);
    m_back->setEnabled(m_openClass.has_value() || m_formOpen);
    refreshFilters();
    refreshList();
}
