/*
 * Shows the agents of the selected section as a table or as cards, with search, a create form
 * above the list and an agent's detail in the list's place. Loads started by search, paging,
 * refreshing, a section change or an edit all pass through loadPage, which keeps each answer by
 * page number in m_loadedPages; shownGroups turns the pages m_shownFrom to m_page into the rows on
 * screen. refreshList picks the view that fits the current state, and refresh also updates the
 * form card, the page size and the back scope. Loads may overlap, and m_loadGeneration lets just
 * the newest one write its result. Fields are set before a refresh, because the widgets are
 * derived from them.
 */
#include "features/staff/presentation/pages/agents_page.h"

#include "features/auth/data/datasources/user_degree_assignments_remote_datasource.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/presentation/utils/degree_school_context_ids.h"
#include "features/staff/presentation/pages/agent_detail_content.h"
#include "features/staff/presentation/utils/agent_display.h"
#include "features/staff/presentation/utils/assignment_picker_overlay.h"
#include "features/staff/presentation/widgets/create_agent_form.h"

#include "shell/agent_permissions.h"
#include "shell/home_content_hooks.h"

#include "core/navigation/nested_back_scope.h"
#include "core/network/api_endpoints.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/state/scope.h"
#include "core/utils/log.h"
#include "core/utils/responsive_helper.h"
#include "core/utils/static_text.h"
#include "core/widgets/current_page_stack.h"
#include "core/widgets/form_error_reveal.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/list_page_parts.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/mobile_list_card.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/scroll_end_watch.h"
#include "core/widgets/search_bar.h"
#include "core/widgets/tailwind_data_table.h"
#include "core/widgets/widget_tones.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr StaticText kRelations = u"user,user.person,role,degreeSchool,degreeSchoolRole";
constexpr int kMaxContentWidth = 1500;

// Returned by reference so that the constructor can store itself here; the page built last wins.
// The QPointer turns null when that page is destroyed, so current() gives null instead of a
// dangling pointer.
QPointer<AgentsPage>& latestPage() {
    static QPointer<AgentsPage> page;
    return page;
}

// Plain text format keeps characters such as "<" in a message from being read as markup.
QLabel* centredLabel(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

// The order matters: refresh() and the first load touch the form card, the page size row, the list
// views, the end watch and the back scope, so all of them are built before the calls at the end.
// Those calls read the permissions first, since refresh() uses m_mayManage.
AgentsPage::AgentsPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("agentsPage"));
    latestPage() = this;
    m_stack = ListPageParts::fillWithStack(this);

    auto* content = new QWidget;
    content->setMaximumWidth(kMaxContentWidth);
    auto* column = new QVBoxLayout(content);

    m_formCard = new QFrame(content);
    m_formCard->setObjectName(QStringLiteral("createAgentFrame"));
    m_formCard->setFrameShape(QFrame::StyledPanel);
    m_formCardLayout = new QVBoxLayout(m_formCard);
    m_formCard->hide();
    column->addWidget(m_formCard);
    column->addSpacing(8);

    m_searchBar = new CustomSearchBar(
        QStringLiteral("Rechercher un agent..."), [this](const QString& text) { onSearchChanged(text); },
        [] {}, content);
    m_searchBar->setObjectName(QStringLiteral("agentSearch"));
    column->addWidget(m_searchBar);
    if (QWidget* shortcuts = HomeContentHooks::createQuickShortcuts(HomeShortcutStrip::agents, content))
        column->addWidget(shortcuts);

    // A new page size starts again at page 1, because a page number means other rows under another
    // size: page 3 begins at row 31 with 15 rows a page, but at row 101 with 50.
    m_pageSize = ListPageParts::pageSizeRow(
        column, [this](int size) { QCoro::connect(loadAgents(1, size), this, [] {}); }, content);

    m_listStates = new CurrentPageStack(content);  // as tall as the view shown
    m_noSection = centredLabel(QStringLiteral("agentsNoSection"), m_listStates);
    m_noSection->setText(QStringLiteral("ℹ\nVeuillez sélectionner une section organisée"));
    m_listStates->addWidget(m_noSection);
    auto* loading = new LoadingIndicator(m_listStates);
    loading->setObjectName(QStringLiteral("agentsLoading"));
    m_listStates->addWidget(loading);
    const LoadStatePages::Failed failed =
        LoadStatePages::failed(m_listStates, QStringLiteral("agentsError"), QStringLiteral("agentsRetryButton"),
                               [this] { QCoro::connect(loadAgents(), this, [] {}); });
    m_errorLabel = failed.message;
    m_errorLabel->setStyleSheet(QStringLiteral("color:#DC2626;"));
    m_listStates->addWidget(failed.widget);
    m_emptyLabel = centredLabel(QStringLiteral("agentsEmpty"), m_listStates);
    m_emptyLabel->setStyleSheet(QStringLiteral("color:%1;").arg(WidgetTones::readableMutedCss()));
    m_listStates->addWidget(m_emptyLabel);

    m_listPage = new QWidget(m_listStates);
    auto* listColumn = new QVBoxLayout(m_listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    m_countLabel = new QLabel(m_listPage);
    m_countLabel->setObjectName(QStringLiteral("agentsCount"));
    listColumn->addWidget(m_countLabel);
    m_table = new TailwindDataTable(m_listPage);
    m_table->setObjectName(QStringLiteral("agentsTable"));
    m_table->setFitsRows(true);  // the page scrolls, not the table
    listColumn->addWidget(m_table);
    m_cards = new QWidget(m_listPage);
    m_cards->setObjectName(QStringLiteral("agentCardsColumn"));
    m_cardsLayout = new QVBoxLayout(m_cards);
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    listColumn->addWidget(m_cards);
    listColumn->addStretch(1);  // a short list stays under its count line, the room left below it
    m_listStates->addWidget(m_listPage);
    column->addWidget(m_listStates);
    column->addStretch();

    // The captured pointer lives in the lambda and not in the coroutine's frame, so it is read
    // before the first suspension and not after it. Rights are read again here too, so a pull to
    // refresh also picks up a changed agent-management right.
    m_scroll = new RefreshScrollArea(ListPageParts::centred(content), [self = QPointer(this)]() -> QCoro::Task<> {
        if (!self) co_return;
        self->loadPermissions();
        self->forgetLoadedPages();
        co_await self->loadAgents();
    });
    // An agent changed or removed (in the detail shown in the list's place, or elsewhere) shows
    // when the list is back.
    new ChangeFollower(m_scroll, {ApiEndpoints::userDegreeAssignments()}, [this] {
        forgetLoadedPages();
        QCoro::connect(loadAgents(), this, [] {});
    });
    m_stack->addWidget(m_scroll);
    // A phone's list has no page controls: the next page comes as the user reaches the end.
    m_endWatch = new ScrollEndWatch(m_scroll, [this] {
        if (mobile() && m_cards->isVisible()) QCoro::connect(loadMoreAgents(), this, [] {});
    });

    // Single shot and restarted at each keystroke, so one request leaves once the typing pauses.
    // It asks for page 1, since the page shown before may not exist in the narrower result.
    m_searchTimer = new QTimer(this);
    m_searchTimer->setSingleShot(true);
    m_searchTimer->setInterval(kSearchPauseMs);
    connect(m_searchTimer, &QTimer::timeout, this, [this] { QCoro::connect(loadAgents(1), this, [] {}); });

    m_back = new NestedBackScope(this, [this] { return handleBack(); });

    // Recorded before the watcher is installed: onLayoutMaybeChanged compares with this value to
    // tell a real change of layout from a mere resize.
    m_mobileLayout = mobile();
    // The sidebar opened or closed on a tablet changes the layout too.
    new ResponsiveWatcher(this, true, [this] { onLayoutMaybeChanged(); });
    loadPermissions();
    refresh();
    QCoro::connect(loadAgents(1, 15), this, [] {});
    // Without a cubit in scope the page still works and stays on the "no section" label. When the
    // section is cleared, the load started here ends early in loadPage, which empties the list.
    if (auto* degreeSchools = Scope::of<DegreeSchoolCubit>(this))
        connect(degreeSchools, &StateHolder::changed, this, [this] { QCoro::connect(loadAgents(), this, [] {}); });
}

AgentsPage::~AgentsPage() = default;

AgentsPage* AgentsPage::current() { return latestPage(); }

CreateAgentForm* AgentsPage::createForm() const { return m_form.data(); }

AgentDetailContent* AgentsPage::detail() const { return qobject_cast<AgentDetailContent*>(m_detail.data()); }

// Entry point for callers that hold no page; it does nothing when no page exists. The right to
// manage agents is checked in toggleCreateForm.
void AgentsPage::showAddForm() {
    if (AgentsPage* page = current()) page->toggleCreateForm();
}

void AgentsPage::toggleCreateForm() {
    if (!m_mayManage) return;
    if (m_createFormOpen)
        closeCreateCard();
    else
        openCreateCard();
}

// The form is built on first need and added to the card before refresh(), which shows the card
// only if the form exists. The reveal comes last, since it needs the card to be visible.
void AgentsPage::openCreateCard() {
    m_createFormOpen = true;
    if (!m_form) {
        CreateAgentForm::Callbacks callbacks;
        // The card is closed first, then the stored pages are dropped and the current page is
        // asked again, so the new agent can appear without waiting for another refresh.
        callbacks.onSaved = [this] {
            closeCreateCard();
            forgetLoadedPages();
            QCoro::connect(loadAgents(), this, [] {});
        };
        callbacks.onCancel = [this] { closeCreateCard(); };
        // The teaching picker of a new teacher covers the whole page while it is open.
        callbacks.onPickerOpenChanged = [this](bool open) {
            if (open && m_form) AssignmentPickerOverlay::show(this, m_form->assignmentPicker());
        };
        m_form = new CreateAgentForm(std::move(callbacks), m_formCard);
        m_form->setObjectName(QStringLiteral("createAgentCard"));
        m_formCardLayout->addWidget(m_form);
    }
    refresh();
    FormErrorReveal::revealOpened(m_formCard);  // at the top of a list maybe scrolled down
}

void AgentsPage::closeCreateCard() {
    // The form's state goes with it: the next opening starts from a blank sheet.
    m_createFormOpen = false;
    // The save and cancel callbacks get here from inside the form, so it is deleted later, once
    // its own code has returned. The pointer is cleared at once: until the deletion it would still
    // be set, and a quick reopening would pick up the form about to go.
    if (m_form) {
        m_form->hide();
        m_form->deleteLater();
        m_form.clear();
    }
    refresh();
}

// Cards on a phone, and on a tablet whose sidebar is open (the table's columns would not fit).
bool AgentsPage::mobile() const { return ResponsiveHelper::layoutType(this) == DeviceType::mobile; }

// False both when no cubit is in scope and when the cubit holds no section; callers treat the two
// alike.
bool AgentsPage::hasDegreeSchool() const {
    auto* degreeSchools = Scope::of<DegreeSchoolCubit>(this);
    return degreeSchools && degreeSchools->state().has_value();
}

void AgentsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    onLayoutMaybeChanged();
}

void AgentsPage::onLayoutMaybeChanged() {
    // Runs at each resize, so it leaves at once unless the layout kind really changed.
    if (mobile() == m_mobileLayout) return;
    m_mobileLayout = mobile();
    // The cards may hold pages added one after the other (from the first page on); the table
    // shows one page: the first, asked again.
    if (!m_mobileLayout && m_page > 1 && m_firstRow == 1) {
        QCoro::connect(loadAgents(1), this, [] {});
        return;
    }
    refreshList();
}

void AgentsPage::loadPermissions() {
    m_mayManage = AgentPermissions::load().canManageAgents;
    // Losing the right while the form is open closes it, and what was typed goes with it.
    if (!m_mayManage && m_createFormOpen) closeCreateCard();
}

// A missing argument means "as now": loadAgents() asks for the current page again, loadAgents(1)
// returns to the first page with the same size.
QCoro::Task<> AgentsPage::loadAgents(std::optional<int> page, std::optional<int> perPage) {
    const int pageNumber = page.value_or(m_page);
    const int pageSize = perPage.value_or(m_perPage);
    co_await loadPage(pageNumber, pageSize, false);
}

QCoro::Task<> AgentsPage::loadMoreAgents() {
    // Reaching the end can be reported several times, so a running load blocks another. With
    // m_meta unknown there is no last page to compare with, and nothing is asked. On page 2 of 3
    // this asks for page 3; on page 3 it stops.
    if (m_loading || m_loadingMore || m_error || !m_meta || m_page >= m_meta->lastPage || !hasDegreeSchool())
        co_return;
    const int next = m_page + 1;
    const int pageSize = m_perPage;
    co_await loadPage(next, pageSize, true);
}

// One page of the section's agents: in place of the list, or (`append`) after the cards already
// shown, where a failure keeps them and the next time the user reaches the end asks again.
QCoro::Task<> AgentsPage::loadPage(int pageNumber, int pageSize, bool append) {
    // Each call takes a new number, and after each wait a call whose number is no longer the
    // latest leaves without touching anything, so a slow answer to an old search can't overwrite a
    // newer one. The pointer is tested first, because reading m_loadGeneration needs a living
    // page.
    QPointer self(this);
    const int generation = ++m_loadGeneration;
    m_loadingMore = append;  // a page being added belongs to the list a new load replaces
    // The number was already raised above, so an answer still on its way for the section left
    // behind is dropped and can't refill the emptied list.
    if (!hasDegreeSchool()) {
        m_assignments.clear();
        m_loadedPages.clear();
        m_loading = false;
        m_meta.reset();
        refreshList();
        co_return;
    }
    // A replacing load takes over page and size before the answer arrives, so a retry after a
    // failure asks for the same page. An added page leaves m_page alone until it succeeds.
    if (!append) {
        m_loading = true;
        m_error.reset();
        m_page = pageNumber;
        m_perPage = pageSize;
        refresh();
    }
    // Taken before the first wait: the request and the list key below must use the same text, even
    // if the user goes on typing. Blank text sends no search at all.
    const QString trimmed = m_search.trimmed();
    const std::optional<QString> search = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    try {
        const std::optional<QString> uuid =
            co_await DegreeSchoolContextIds::degreeSchoolUuidFromContext(QPointer<QWidget>(this));
        if (!self || generation != m_loadGeneration) co_return;
        // When the identifier is missing during an append, neither branch runs and the cards
        // already shown stay.
        if (!uuid && !append) {
            m_assignments.clear();
            m_loadedPages.clear();
            m_error = QStringLiteral("Section non résolue (UUID requis).");
            m_meta.reset();
        } else if (uuid) {
            const QString degreeSchoolId = *uuid;
            const QString relations = kRelations;
            const UserDegreeAssignmentsRemoteDataSource source;
            PaginatedResult<JsonObject> answer = co_await source.getUserDegreeAssignmentsByDegreeSchoolPaginated(
                degreeSchoolId, pageNumber, pageSize, relations, search);
            if (!self || generation != m_loadGeneration) co_return;
            // Another section, search or page size is another list.
            const QString listKey = degreeSchoolId + u'\n' + trimmed + u'\n' + QString::number(pageSize);
            // The page number is left out of the key on purpose: pages 1 and 2 of the same list
            // are kept side by side, so that an agent whose entries span both can be grouped. A
            // page asked again replaces its earlier copy.
            if (listKey != m_loadedListKey) m_loadedPages.clear();
            m_loadedListKey = listKey;
            m_loadedPages.insert(pageNumber, answer.data);
            // An append moves m_page and leaves m_shownFrom, so the shown range grows from 1..1 to
            // 1..2. A replacing load sets both, so going to page 4 shows 4..4. The answer was
            // copied into m_loadedPages above, before its data is moved out here.
            if (append) {
                m_assignments.append(answer.data);
                m_page = pageNumber;
            } else {
                m_assignments = std::move(answer.data);
                m_firstRow = answer.meta && answer.meta->from ? *answer.meta->from : 1;
                m_shownFrom = pageNumber;
            }
            m_meta = answer.meta;
        }
    } catch (const std::exception& e) {
        // A failure of an outdated load is dropped as well, so it can't put an error over a newer
        // list.
        if (!self || generation != m_loadGeneration) co_return;
        Log::error(QStringLiteral("[AgentsPage] Erreur chargement agents: ") + QString::fromUtf8(e.what()));
        if (!append) m_error = UserFacingError::message(e);
    }
    // Both flags are lowered before refreshList: with m_loading set it would show the loading
    // view, and with m_loadingMore set loadMoreAgents would refuse the next page that the end
    // watch may ask for from there.
    m_loading = false;
    m_loadingMore = false;
    refreshList();
}

void AgentsPage::onSearchChanged(const QString& text) {
    m_search = text;
    m_searchTimer->start();
}

QList<AgentDisplay::AgentGroup> AgentsPage::shownGroups() const {
    return AgentDisplay::groupAcrossPages(m_loadedPages, m_shownFrom, m_page);
}

// The key goes with the pages. Otherwise, reloading one page would leave the older copies of the
// others in place, and they would still count in the grouping. The shown groups are empty until
// the next answer, so callers start a load right after this.
void AgentsPage::forgetLoadedPages() {
    m_loadedPages.clear();
    m_loadedListKey.clear();
}

// The row is an index into shownGroups(), the same order the table and the cards are built from. A
// row outside it, for instance from a list that has since shrunk, is ignored.
void AgentsPage::selectAgent(int row) {
    const QList<AgentDisplay::AgentGroup> groups = shownGroups();
    if (row < 0 || row >= groups.size()) return;
    m_selectedAgent = AgentDisplay::agentMap(groups[row]);
    if (m_detail) m_detail->deleteLater();
    auto* detail = new AgentDetailContent(*m_selectedAgent, [this] { closeAgent(); }, m_stack);
    m_detail = detail;
    m_stack->addWidget(detail);
    m_stack->setCurrentWidget(detail);
    refresh();
}

// The selection is reset before refresh(), which turns the back scope off when neither an agent
// nor the form is open. The detail runs this through its own back action, so it is deleted later
// and not on the spot.
void AgentsPage::closeAgent() {
    m_selectedAgent.reset();
    if (m_detail) {
        m_stack->removeWidget(m_detail);
        m_detail->hide();
        m_detail->deleteLater();
    }
    m_stack->setCurrentWidget(m_scroll);
    refresh();
    forgetLoadedPages();  // the agent may have been changed or removed
    QCoro::connect(loadAgents(), this, [] {});
}

// One back action closes one layer: the picker, then the detail, then the create form. False means
// nothing was open here, and the action is left to others.
bool AgentsPage::handleBack() {
    // An open teaching picker is closed first, wherever it was opened.
    if (AgentDetailContent* open = detail(); open && open->closeAssignmentPicker()) return true;
    if (m_form && m_form->assignmentPicker()) {
        m_form->closeAssignmentPicker();
        return true;
    }
    if (m_selectedAgent) {
        closeAgent();
        return true;
    }
    if (m_createFormOpen) {
        closeCreateCard();
        return true;
    }
    return false;
}

void AgentsPage::refreshTable() {
    const QList<AgentDisplay::AgentGroup> groups = shownGroups();
    // Numbers go on from the server's first row: with 15 rows a page, page 2 starts at 16 and its
    // third line is 18. The key-to-row map is shared because the column and click functions
    // outlive this call and receive a group, not its position.
    const int from = m_meta && m_meta->from ? *m_meta->from : 1;
    auto rowOf = std::make_shared<QHash<QString, int>>();
    for (int i = 0; i < groups.size(); ++i) rowOf->insert(groups[i].key, i);
    using Column = TailwindColumn<AgentDisplay::AgentGroup>;
    QList<Column> columns;
    columns << Column{QStringLiteral("N°"), [from, rowOf](const AgentDisplay::AgentGroup& g) {
                          return QString::number(from + rowOf->value(g.key));
                      }};
    columns << Column{QStringLiteral("NOMS"),
                      [](const AgentDisplay::AgentGroup& g) { return AgentDisplay::agentName(g.entries.first()); }};
    columns << Column{QStringLiteral("TÉLÉPHONE"),
                      [](const AgentDisplay::AgentGroup& g) { return AgentDisplay::agentPhone(g.entries.first()); }};
    columns << Column{QStringLiteral("EMAIL"),
                      [](const AgentDisplay::AgentGroup& g) { return AgentDisplay::agentEmail(g.entries.first()); }};
    columns << Column{QStringLiteral("SEXE"),
                      [](const AgentDisplay::AgentGroup& g) { return AgentDisplay::agentGender(g.entries.first()); }};
    m_table->setRecords<AgentDisplay::AgentGroup>(
        groups, columns, [this, rowOf](const AgentDisplay::AgentGroup& g) { selectAgent(rowOf->value(g.key)); });
    m_table->setMeta(m_meta);
    const bool hasNext = m_meta && m_page < m_meta->lastPage;
    // An empty function stands for "no such page": no next one on the last page or without paging
    // data, no previous one on page 1. The others read m_page when clicked, not when built.
    m_table->setOnNext(hasNext ? std::function<void()>([this] { QCoro::connect(loadAgents(m_page + 1), this, [] {}); })
                               : std::function<void()>());
    m_table->setOnPrevious(m_page > 1
                               ? std::function<void()>([this] { QCoro::connect(loadAgents(m_page - 1), this, [] {}); })
                               : std::function<void()>());
    m_table->setOnPageSelected([this](int p) { QCoro::connect(loadAgents(p), this, [] {}); });
}

void AgentsPage::refreshCards() {
    // Tapping a card leads through selectAgent and refresh() back to here, while the tapped card
    // is still handling the tap, so the old cards must not be destroyed at once.
    LayoutClearing::deleteLater(m_cardsLayout);
    const QList<AgentDisplay::AgentGroup> groups = shownGroups();
    // m_meta describes the page added last, so it can't number the cards: after pages 1 and 2 of
    // 15 rows its first row is 16, while the first card is still 1.
    const int from = m_firstRow;  // the cards of the pages added after the first go on from it
    for (int i = 0; i < groups.size(); ++i) {
        const JsonObject& first = groups[i].entries.first();
        MobileListCardOptions options;
        options.index = QString::number(from + i);
        options.onTap = [this, i] { selectAgent(i); };
        options.showChevron = true;
        auto* card = new MobileListCard(AgentDisplay::agentName(first),
                                        {{QStringLiteral("Téléphone"), AgentDisplay::agentPhone(first)},
                                         {QStringLiteral("Email"), AgentDisplay::agentEmail(first)},
                                         {QStringLiteral("Sexe"), AgentDisplay::agentGender(first)}},
                                        options, m_cards);
        card->setObjectName(QStringLiteral("agentCard_%1").arg(i));
        m_cardsLayout->addWidget(card);
    }
    m_cardsLayout->addStretch(1);  // one card keeps its own height
}

// The checks go by priority: no section, loading, error, empty, then the list. An error therefore
// hides rows that are still held, and a reload hides an earlier result until it ends.
void AgentsPage::refreshList() {
    if (!hasDegreeSchool()) {
        m_listStates->setCurrentWidget(m_noSection);
        return;
    }
    if (m_loading) {
        // Views 1 (loading) and 2 (error) are picked by the order in which the constructor adds
        // them after the "no section" label; a view added before them would shift both numbers.
        m_listStates->setCurrentIndex(1);
        return;
    }
    if (m_error) {
        m_errorLabel->setText(*m_error);
        m_listStates->setCurrentIndex(2);
        return;
    }
    // Counts groups, not server entries: an agent with several roles counts once.
    const int count = int(shownGroups().size());
    if (count == 0) {
        m_emptyLabel->setText(m_search.trimmed().isEmpty() ? QStringLiteral("Aucun agent trouvé")
                                                           : QStringLiteral("Aucun agent ne correspond à votre recherche"));
        m_listStates->setCurrentWidget(m_emptyLabel);
        return;
    }
    // A phone's list grows page after page: once the last is in, it holds them all.
    const bool wholeList = mobile() && m_meta && m_meta->currentPage >= m_meta->lastPage;
    m_countLabel->setText(
        AgentDisplay::countLine(count, wholeList ? std::nullopt : m_meta, AgentDisplay::repeatedRoles(m_loadedPages)));
    const bool cards = mobile();
    m_table->setVisible(!cards);
    m_cards->setVisible(cards);
    if (cards) {
        refreshCards();
        m_endWatch->check();  // a page shorter than the window asks for the next one
    } else {
        refreshTable();
    }
    m_listStates->setCurrentWidget(m_listPage);
}

void AgentsPage::refresh() {
    // All three are needed: the card is asked for, the right is held and a form exists; otherwise
    // an empty frame would show above the list.
    m_formCard->setVisible(m_createFormOpen && m_mayManage && m_form);
    ListPageParts::showPageSize(m_pageSize, m_perPage);
    // The back scope is on only while there is something here to close, which matches the cases
    // handled in handleBack.
    m_back->setEnabled(m_selectedAgent.has_value() || m_createFormOpen);
    refreshList();
}
