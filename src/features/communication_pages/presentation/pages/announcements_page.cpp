/*
 * Shows the announcements of the current degree school as a searchable, filtered and paged list,
 * swaps it for the detail of one announcement, and carries the form that creates or edits them.
 * The state lives in fields: methods change them, then call refresh(), which works out from them
 * which views and chips appear. Server work runs in coroutines that test a QPointer to the page
 * after a wait before touching it. Three counters (m_loadCounter, m_recipientsCounter,
 * m_formSession) let a finished request see that it has been overtaken. The degree school has to
 * be read first, because loading, saving and picking recipients all stop without it.
 */
#include "features/communication_pages/presentation/pages/announcements_page.h"

#include "features/communication/data/datasources/announcements_remote_datasource.h"
#include "features/communication/presentation/widgets/announcement_card.h"
#include "features/communication/presentation/widgets/announcement_quill_content.h"
#include "features/communication_pages/presentation/widgets/announcement_form.h"
#include "features/communication_pages/presentation/widgets/announcement_sheet_header.h"

#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/presentation/utils/degree_school_context_ids.h"

#include "core/forms/edited_record.h"
#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_endpoints.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "core/utils/quill_delta.h"
#include "core/utils/uuid_helper.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/list_page_parts.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/quill_editor.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/search_bar.h"
#include "shell/agent_permissions.h"
#include "shell/home_content_hooks.h"

#include <boost/json.hpp>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// The page that showAddForm() acts on. The constructor overwrites it, so the page built last wins,
// and the QPointer turns null by itself when that page is destroyed.
QPointer<AnnouncementsPage>& livePage() {
    static QPointer<AnnouncementsPage> page;
    return page;
}

// A paging figure of "meta": absent gives the default; present, it must be an integer.
int metaInt(const JsonObject& meta, std::string_view key, int fallback) {
    // A figure of the wrong type throws instead of falling back. The caller reads its figures
    // inside its try block, so the exception becomes the list's error message. Absent "last_page"
    // gives 1, while "last_page": "3" as a string throws.
    const Json& value = JsonParse::field(meta, key);
    if (value.is_null()) return fallback;
    if (!value.is_int64() && !value.is_uint64()) throw std::invalid_argument("Pagination illisible : entier attendu");
    return int(value.to_number<qint64>());
}

// Builds one removable filter chip. The click is connected with the chip as context, so the
// callback cannot run once the chip is gone. The callers' callbacks reset a filter and reload,
// which rebuilds the chip row while the click is still being handled.
QWidget* filterChip(const QString& name, const QString& text, QWidget* parent, std::function<void()> onRemove) {
    auto* chip = new QFrame(parent);
    chip->setObjectName(name);
    // The id selector keeps the border on the chip's own frame; a bare rule would also be
    // inherited by the label and the button inside it.
    chip->setStyleSheet(QStringLiteral("#%1 { border: 1px solid %2; border-radius: 14px; }")
                            .arg(name, AppTheme::current().divider.name()));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(10, 2, 2, 2);
    row->addWidget(PlainLabel::create(text, chip, name + QStringLiteral("Text"), false));
    auto* remove = new QToolButton(chip);
    remove->setObjectName(QStringLiteral("filterChipRemove"));
    remove->setIcon(AppIcons::icon(QStringLiteral("close")));
    remove->setIconSize(QSize(14, 14));
    remove->setAutoRaise(true);
    QObject::connect(remove, &QToolButton::clicked, chip, std::move(onRemove));
    row->addWidget(remove);
    return chip;
}

}  // namespace

// Builds both views once; later changes go through refresh() and the rebuild methods. A value in
// canManage fixes the management right for this page, while an absent one means that the right is
// read from AgentPermissions after construction.
AnnouncementsPage::AnnouncementsPage(QWidget* parent, std::optional<bool> canManage) : QWidget(parent) {
    setObjectName(QStringLiteral("announcementsPage"));
    livePage() = this;
    m_edit.setLabels({{QStringLiteral("title"), QStringLiteral("Titre")}, {QStringLiteral("content"), QStringLiteral("Contenu")}});
    m_edit.setContext({QStringLiteral("degree_school_id")});  // the section it is published in goes with every save
    // Turns the content's Delta JSON into readable text for describing a change. Content holding
    // just spaces or line breaks reads "(vide)", and for other keys or non-string values the
    // result is an empty string.
    m_edit.setDescribe([](const QString& key, const Json& value) {
        if (key != QLatin1String("content") || !value.is_string()) return QString();
        const QString text = QuillDelta::plainText(JsonValue::toQString(value.get_string())).trimmed();
        return text.isEmpty() ? QStringLiteral("(vide)") : text;
    });
    // The picker state and the four candidate models all point at the same m_selection, so a
    // recipient chosen in one place is known to the others. They hold pointers, not copies: after
    // a change selectionChanged() has to tell the models.
    m_pickerState.selection = &m_selection;
    m_pickerState.options = new RecipientListModel(RecipientTypes::option, &m_selection, this);
    m_pickerState.classRooms = new RecipientListModel(RecipientTypes::classRoom, &m_selection, this);
    m_pickerState.users = new RecipientListModel(RecipientTypes::user, &m_selection, this);
    m_pickerState.students = new RecipientListModel(RecipientTypes::student, &m_selection, this);

    // The outer stack: the list view is added first (index 0) and the detail second (index 1).
    // refresh() switches by these numbers, so the order of the two addWidget calls matters.
    m_views = ListPageParts::fillWithStack(this);

    // The list view.
    auto* listContent = new QWidget;
    auto* column = new QVBoxLayout(listContent);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    m_form = new AnnouncementForm(listContent);
    m_form->hide();
    column->addWidget(m_form);
    // closeForm() resets the fields but does not redraw, hence the refresh() after it, which hides
    // the form.
    connect(m_form, &AnnouncementForm::closeRequested, this, [this] {
        closeForm();
        refresh();
    });
    connect(m_form, &AnnouncementForm::saveRequested, this, [this] { saveAnnouncement(); });
    connect(m_form, &AnnouncementForm::addRecipientsRequested, this, [this] { showRecipientsSelectionDialog(); });
    connect(m_form, &AnnouncementForm::removeRecipient, this, [this](const QString& type, const QString& id) {
        m_selection.remove(type, id);
        selectionChanged();
    });

    // The text is stored at once but loaded after a pause: start() on a running timer begins the
    // wait again. Typing "a", "ab", "abc" quickly therefore gives one request, for "abc". The
    // callback uses m_searchPause, which is created just below, before anyone can type.
    m_search = new CustomSearchBar(
        QStringLiteral("Rechercher un communiqué..."),
        [this](const QString& text) {
            m_searchQuery = text;
            m_searchPause->start();
        },
        [this] { showFilterDialog(); }, listContent);
    m_search->setObjectName(QStringLiteral("announcementsSearch"));
    column->addWidget(m_search);
    m_searchPause = new QTimer(this);
    m_searchPause->setSingleShot(true);
    m_searchPause->setInterval(kSearchPauseMs);
    // A new search starts again at page 1, since the page reached under the old text may not exist
    // in the new result.
    connect(m_searchPause, &QTimer::timeout, this, [this] { loadAnnouncements(1); });
    if (QWidget* shortcuts = HomeContentHooks::createQuickShortcuts(HomeShortcutStrip::announcements, listContent))
        column->addWidget(shortcuts);
    m_chips = new QWidget(listContent);
    m_chips->setObjectName(QStringLiteral("announcementsChips"));
    new FlowLayout(m_chips, 6);
    column->addWidget(m_chips);

    // The inner stack. Its pages are added in the order loading (0), error (1), empty (2), list
    // (3), and refresh() selects them by these indexes: a page inserted in between would shift the
    // others.
    m_listStack = new QStackedWidget(listContent);
    m_listStack->addWidget(LoadStatePages::loading(m_listStack, QStringLiteral("announcementsLoading")));
    auto* error = new QWidget(m_listStack);
    error->setObjectName(QStringLiteral("announcementsError"));
    auto* errorColumn = new QVBoxLayout(error);
    m_errorText = PlainLabel::create(QString(), error, QStringLiteral("announcementsErrorText"));
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().error.name()));
    errorColumn->addWidget(m_errorText);
    auto* retry = new QPushButton(AppIcons::onFilled(QStringLiteral("refresh")), QStringLiteral("Réessayer"), error);
    retry->setObjectName(QStringLiteral("announcementsRetry"));
    // Without an argument the load asks again for m_currentPage, so a retry after a failed "next"
    // fetches the page that failed.
    connect(retry, &QPushButton::clicked, this, [this] { loadAnnouncements(); });
    errorColumn->addWidget(retry, 0, Qt::AlignCenter);
    m_listStack->addWidget(error);
    auto* empty = new QWidget(m_listStack);
    empty->setObjectName(QStringLiteral("announcementsEmpty"));
    auto* emptyColumn = new QVBoxLayout(empty);
    auto* megaphone = new QLabel(empty);
    QColor faint = AppTheme::current().secondaryText;
    faint.setAlphaF(0.5);
    megaphone->setPixmap(AppIcons::pixmap(QStringLiteral("campaign"), 64, faint));
    megaphone->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(megaphone);
    auto* emptyText =
        PlainLabel::create(QStringLiteral("Aucune annonce trouvée"), empty, QStringLiteral("announcementsEmptyText"));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyText);
    m_listStack->addWidget(empty);
    auto* listBox = new QWidget(m_listStack);
    auto* listBoxLayout = new QVBoxLayout(listBox);
    listBoxLayout->setContentsMargins(0, 0, 0, 0);
    m_list = new QWidget(listBox);
    m_list->setObjectName(QStringLiteral("announcementsList"));
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(8);
    listBoxLayout->addWidget(m_list);
    m_pagination = new QWidget(listBox);
    m_pagination->setObjectName(QStringLiteral("announcementsPagination"));
    auto* paging = new QHBoxLayout(m_pagination);
    paging->addStretch(1);
    m_previous = new QPushButton(AppIcons::icon(QStringLiteral("chevron_left")), QString(), m_pagination);
    m_previous->setObjectName(QStringLiteral("announcementsPrevious"));
    m_previous->setToolTip(QStringLiteral("Page précédente"));
    m_pageText = PlainLabel::create(QString(), m_pagination, QStringLiteral("announcementsPageText"), false);
    m_next = new QPushButton(AppIcons::icon(QStringLiteral("chevron_right")), QString(), m_pagination);
    m_next->setObjectName(QStringLiteral("announcementsNext"));
    m_next->setToolTip(QStringLiteral("Page suivante"));
    // No bounds check here: rebuildList() disables the button on the first page, and the next
    // button on the last one.
    connect(m_previous, &QPushButton::clicked, this, [this] { loadAnnouncements(m_currentPage - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { loadAnnouncements(m_currentPage + 1); });
    paging->addWidget(m_previous);
    paging->addWidget(m_pageText);
    paging->addWidget(m_next);
    paging->addStretch(1);
    listBoxLayout->addWidget(m_pagination);
    m_listStack->addWidget(listBox);
    column->addWidget(m_listStack);
    column->addStretch(1);
    // The callback holds a QPointer instead of a bare this, so a refresh asked for after the page
    // has gone does nothing. Refreshing goes back to page 1 but keeps the search, filters and
    // sort.
    auto* listScroll = new RefreshScrollArea(listContent, [self = QPointer(this)]() -> QCoro::Task<> {
        if (self) co_await self->loadAnnouncements(1);
    });
    m_views->addWidget(listScroll);
    // An announcement edited or removed in its detail (shown in the list's place) or elsewhere.
    new ChangeFollower(listScroll, {ApiEndpoints::announcements()}, [this] { loadAnnouncements(); });

    // The detail view.
    auto* detailContent = new QWidget;
    auto* detailColumn = new QVBoxLayout(detailContent);
    detailColumn->setContentsMargins(16, 16, 16, 16);
    m_detail = new QFrame(detailContent);
    m_detail->setObjectName(QStringLiteral("announcementDetail"));
    m_detailLayout = new QVBoxLayout(m_detail);
    detailColumn->addWidget(m_detail);
    detailColumn->addStretch(1);
    auto* detailScroll = new QScrollArea;
    detailScroll->setWidgetResizable(true);
    detailScroll->setFrameShape(QFrame::NoFrame);
    detailScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    detailScroll->setWidget(detailContent);
    m_views->addWidget(detailScroll);

    // Until the right is known it counts as refused, so the form and the management actions stay
    // hidden rather than appearing and then vanishing.
    m_canManageAnnouncements = canManage.value_or(false);
    refresh();
    // Deferred to the event loop so that it runs once construction is over, when the widget can
    // have been placed where Scope lookups from it succeed. The right is read before initialize(),
    // because the cards decide their menu entries from it when they are built.
    QTimer::singleShot(0, this, [this, canManage] {
        if (!canManage) {
            m_canManageAnnouncements = AgentPermissions::load().canManageAnnouncements;
            refresh();
        }
        initialize();
    });
}

AnnouncementsPage::~AnnouncementsPage() = default;

// Toggles rather than just opening: called while the form is open, in edit mode too, it closes it.
// Nothing happens when no page is alive or the right is missing.
void AnnouncementsPage::showAddForm() {
    if (AnnouncementsPage* page = livePage(); page && page->m_canManageAnnouncements) page->toggleAddForm();
}

// The order matters: loadAnnouncements() refuses to run without m_degreeSchool, and the cubit is
// followed only once the first list has been handled, so the start does not load twice through
// onDegreeSchoolChanged().
QCoro::Task<> AnnouncementsPage::initialize() {
    QPointer self(this);
    co_await loadCurrentDegreeSchool();
    if (!self) co_return;
    co_await loadAnnouncements();
    if (!self) co_return;
    if (auto* cubit = Scope::of<DegreeSchoolCubit>(this))
        connect(cubit, &DegreeSchoolCubit::changed, this, &AnnouncementsPage::onDegreeSchoolChanged);
}

// Sets m_degreeSchool and m_degreeSchoolId together, after the wait. If the lookup fails, both
// keep their earlier values and the error is only logged; on a first load that leaves no school,
// which loadAnnouncements() then reports.
QCoro::Task<> AnnouncementsPage::loadCurrentDegreeSchool() {
    QPointer self(this);
    auto* cubit = Scope::of<DegreeSchoolCubit>(this);
    const std::optional<DegreeSchoolModel> atStart = cubit ? cubit->state() : std::nullopt;
    try {
        const std::optional<QString> uuid = co_await DegreeSchoolContextIds::degreeSchoolUuidFromContext(this);
        if (!self) co_return;
        auto* now = Scope::of<DegreeSchoolCubit>(this);
        // The cubit may have changed during the wait, so its present state is preferred, and the
        // one noted at the start serves only when there is none now.
        m_degreeSchool = now && now->state() ? now->state() : atStart;
        m_degreeSchoolId = uuid;
    } catch (...) {
        Log::error(QStringLiteral("Erreur lors du chargement du degree school: ") +
                   Log::describe(std::current_exception()));
    }
}

void AnnouncementsPage::onDegreeSchoolChanged() {
    QPointer self(this);
    // QCoro::connect runs the callback when the reload has finished and ties it to the page's
    // lifetime. The comparison below needs the new m_degreeSchool, so it cannot be made before
    // that.
    QCoro::connect(loadCurrentDegreeSchool(), this, [this] {
        // Candidates belong to one degree school: another one drops them and what was chosen.
        const QString key = m_degreeSchool ? m_degreeSchool->apiRouteId() : QString();
        // A change that keeps the same route id leaves the candidates and the chosen recipients
        // alone; the announcements are reloaded either way.
        if (m_candidates.degreeSchoolKey != key) {
            m_candidates = RecipientCandidates{};
            // Makes a candidate load still under way see a different number and drop its result.
            // Such a load leaves without touching m_isLoadingRecipients, so the flag has to be
            // cleared here, or a later load would never be started by the picker.
            ++m_recipientsCounter;
            m_isLoadingRecipients = false;
            m_selection.clear();
            applyCandidates();
            selectionChanged();
            // An open picker has just been emptied, so it is refilled for the new school at once;
            // a closed one loads when it is next opened.
            if (m_picker && m_degreeSchool) loadRecipientsData();
        }
        loadAnnouncements();
    });
}

// Loads one page with the current search, filters and sort. A given page number moves there, while
// no argument reloads the page being shown, as after a save, a deletion or a change elsewhere.
QCoro::Task<> AnnouncementsPage::loadAnnouncements(std::optional<int> page) {
    QPointer self(this);
    // Numbers this load. If load 4 is waiting and a new search starts load 5, the answer to 4
    // finds m_loadCounter at 5 and is dropped, even if it arrives last. Load 4 then leaves
    // m_isLoading alone, since it now belongs to load 5.
    const int request = ++m_loadCounter;
    // This load already uses the latest m_searchQuery; a search timer still running would fire
    // afterwards and repeat the request.
    m_searchPause->stop();
    // The counter has already moved on, so an older answer still on its way cannot replace this
    // message.
    if (!m_degreeSchool) {
        m_isLoading = false;
        m_errorMessage = QStringLiteral("Aucun programme scolaire sélectionné");
        refresh();
        co_return;
    }
    m_isLoading = true;
    m_errorMessage.reset();
    if (page) m_currentPage = *page;
    refresh();
    AnnouncementsQuery query;
    query.degreeSchoolId = m_degreeSchoolId;
    query.senderType = m_senderTypeFilter;
    query.onlyMain = m_onlyMain;
    // An empty search is left unset in the query instead of being sent as an empty text.
    if (!m_searchQuery.isEmpty()) query.search = m_searchQuery;
    query.sortBy = m_sortBy;
    query.sortDirection = m_sortDirection;
    query.page = m_currentPage;
    const QString relations = AnnouncementsRemoteDataSource::kFullRelations;
    try {
        const AnnouncementsRemoteDataSource remote;
        AnnouncementsListResult result = co_await remote.getAnnouncements(kPageSize, relations, query);
        // A degree-school change or a newer search overtaking this load: only the latest one counts.
        if (!self || request != m_loadCounter) co_return;
        // The three figures are read before any field is assigned. If one throws, the previous
        // announcements and paging figures stay whole, instead of a new list standing beside old
        // page numbers.
        const int current = metaInt(result.meta, "current_page", 1);
        const int last = metaInt(result.meta, "last_page", 1);
        const int total = metaInt(result.meta, "total", 0);
        m_announcements = std::move(result.announcements);
        // Only marks the cards as outdated; refresh() rebuilds them when the list is really shown.
        m_listDirty = true;
        // The page number the server reports replaces the one asked for, so the previous and next
        // buttons count from the page actually received.
        m_currentPage = current;
        m_lastPage = last;
        m_total = total;
    } catch (...) {
        Log::error(QStringLiteral("Erreur lors du chargement des annonces: ") +
                   Log::describe(std::current_exception()));
        // A failure of an overtaken load is logged but not shown, so it cannot cover the result of
        // the newer one.
        if (!self || request != m_loadCounter) co_return;
        m_errorMessage = UserFacingError::message(std::current_exception());
    }
    m_isLoading = false;
    refresh();
}

// Brings the widgets in line with the fields and is called after they change. It can be called
// often: the cards are rebuilt only when m_listDirty is set, though the chips are made anew at
// each call. The detail is not redrawn here; rebuildDetail() does that.
void AnnouncementsPage::refresh() {
    m_form->setVisible(m_showAddForm && m_canManageAnnouncements);
    m_form->setEditMode(m_isEditMode);
    m_form->setSaving(m_isSaving);
    rebuildChips();
    m_views->setCurrentIndex(m_selectedAnnouncement ? 1 : 0);
    // The order of the tests is the priority: loading hides an old error, and an error hides
    // announcements kept from an earlier load. "Empty" is thus reached only when nothing is
    // loading and no error stands.
    if (m_isLoading) {
        m_listStack->setCurrentIndex(0);
    } else if (m_errorMessage) {
        m_errorText->setText(*m_errorMessage);
        m_listStack->setCurrentIndex(1);
    } else if (m_announcements.isEmpty()) {
        m_listStack->setCurrentIndex(2);
    } else {
        // While another page of the stack is shown the flag stays set, so the rebuild is
        // postponed, not lost.
        if (m_listDirty) rebuildList();
        m_listStack->setCurrentIndex(3);
    }
}

void AnnouncementsPage::rebuildChips() {
    auto* layout = m_chips->layout();
    LayoutClearing::deleteLater(layout);
    if (m_senderTypeFilter) {
        // The filter holds a server-side class name. Just the user class reads "École"; any other
        // value reads "Étudiant", so a third sender type in the filter dialog would need its own
        // case here.
        const QString who = *m_senderTypeFilter == QLatin1String("App\\Models\\User") ? QStringLiteral("École")
                                                                                      : QStringLiteral("Étudiant");
        layout->addWidget(filterChip(QStringLiteral("announcementsChipSender"), QStringLiteral("Expéditeur: ") + who,
                                     m_chips, [this] {
                                         // The field is reset before the load, whose own refresh()
                                         // rebuilds the row without this chip. Page 1 is asked for
                                         // because the result without the filter is a different
                                         // list.
                                         m_senderTypeFilter.reset();
                                         loadAnnouncements(1);
                                     }));
    }
    if (m_onlyMain)
        layout->addWidget(filterChip(QStringLiteral("announcementsChipMain"), QStringLiteral("Seulement principales"),
                                     m_chips, [this] {
                                         m_onlyMain = false;
                                         loadAnnouncements(1);
                                     }));
    // A hidden widget takes no room in the column, so no gap is left when no filter is set.
    m_chips->setVisible(m_senderTypeFilter || m_onlyMain);
}

// Makes all the cards anew from m_announcements. Besides refresh(), deleteAnnouncement() calls it
// directly, because m_deletingIds changes how a card looks without new data having arrived.
void AnnouncementsPage::rebuildList() {
    m_listDirty = false;
    LayoutClearing::deleteLater(m_listLayout);
    for (const AnnouncementModel& a : m_announcements) m_listLayout->addWidget(announcementCard(a, m_list));
    m_pagination->setVisible(m_lastPage > 1);
    m_pageText->setText(QStringLiteral("Page %1 sur %2 (%3 total)").arg(m_currentPage).arg(m_lastPage).arg(m_total));
    // With page 2 of 3, both buttons are enabled; on page 3 of 3, 3 < 3 is false and "next" is
    // disabled. With a single page the whole row is hidden above.
    m_previous->setEnabled(m_currentPage >= 2);
    m_next->setEnabled(m_currentPage < m_lastPage);
}

// Builds the card for an announcement, both in the list and for the replies in the detail. The
// trailing widget depends on the moment of building, so a change in m_deletingIds or in the right
// shows only after a rebuild.
QWidget* AnnouncementsPage::announcementCard(const AnnouncementModel& a, QWidget* parent) {
    QWidget* trailing = nullptr;
    // The spinner takes the place of the menu, so no further action can be started from this card
    // while its deletion runs.
    if (m_deletingIds.contains(a.id)) {
        auto* ring = new CircularSpinner(20, 2.5);
        ring->setObjectName(QStringLiteral("announcementBusy"));
        trailing = ring;
    } else {
        auto* button = new QToolButton;
        button->setObjectName(QStringLiteral("announcementMenu"));
        button->setIcon(AppIcons::icon(QStringLiteral("more_vert")));
        button->setAutoRaise(true);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
        button->setToolTip(QStringLiteral("Actions"));
        // setMenu() does not take ownership, so the button is made the parent: the menu and its
        // actions then go away with the card.
        auto* menu = new QMenu(button);
        QAction* view = menu->addAction(AppIcons::icon(QStringLiteral("visibility")), QStringLiteral("Voir détails"));
        view->setObjectName(QStringLiteral("announcementActionView"));
        // The lambdas capture a copy of the announcement, because m_announcements may be replaced
        // by a load while the card and its menu still exist.
        connect(view, &QAction::triggered, this, [this, a] { loadAnnouncementDetails(a); });
        if (m_canManageAnnouncements) {
            QAction* edit = menu->addAction(AppIcons::icon(QStringLiteral("edit")), QStringLiteral("Modifier"));
            edit->setObjectName(QStringLiteral("announcementActionEdit"));
            connect(edit, &QAction::triggered, this, [this, a] { editAnnouncement(a); });
            QAction* remove = menu->addAction(AppIcons::icon(QStringLiteral("delete"), AppTheme::current().error),
                                              QStringLiteral("Supprimer"));
            remove->setObjectName(QStringLiteral("announcementActionDelete"));
            connect(remove, &QAction::triggered, this, [this, a] { deleteAnnouncement(a); });
        }
        button->setMenu(menu);
        trailing = button;
    }
    return new AnnouncementCard(a, trailing, parent);
}

// Fetches the full announcement and opens it. The parameter is taken by value because the
// coroutine outlives the call, and the menu action that supplied it may be deleted with its card
// during the wait.
QCoro::Task<> AnnouncementsPage::loadAnnouncementDetails(AnnouncementModel announcement) {
    QPointer self(this);
    m_isLoadingDetails = true;
    // With a detail already open, as when a reply is opened from it, the spinner shows there. From
    // the list nothing changes until the answer arrives, since refresh() switches views by
    // m_selectedAnnouncement.
    if (m_selectedAnnouncement) rebuildDetail();
    const QString id = announcement.apiRouteId();
    try {
        const AnnouncementsRemoteDataSource remote;
        AnnouncementModel full = co_await remote.getAnnouncementById(id);
        if (!self) co_return;
        m_selectedAnnouncement = std::move(full);
        m_isLoadingDetails = false;
        rebuildDetail();
        refresh();
    } catch (...) {
        Log::error(QStringLiteral("Erreur lors du chargement des détails: ") + Log::describe(std::current_exception()));
        if (!self) co_return;
        m_isLoadingDetails = false;
        // m_selectedAnnouncement was not touched by the failure, so the detail that was open is
        // drawn again in place of the spinner. Opened from the list, the user simply stays on the
        // list.
        if (m_selectedAnnouncement) rebuildDetail();
        SnackBar::error(this, UserFacingError::message(std::current_exception()));
    }
}

// Empties the detail and fills it again from m_selectedAnnouncement, or with a spinner while
// m_isLoadingDetails is set. The flag therefore has to be cleared before this is called to show a
// result.
void AnnouncementsPage::rebuildDetail() {
    LayoutClearing::deleteLater(m_detailLayout);
    if (m_isLoadingDetails) {
        m_detailLayout->addWidget(new LoadingIndicator(m_detail));
        return;
    }
    if (!m_selectedAnnouncement) return;
    const AnnouncementModel& a = *m_selectedAnnouncement;
    const AnnouncementSheetHeader::Row top = AnnouncementSheetHeader::create(
        QStringLiteral("FICHE D'IDENTIFICATION DU COMMUNIQUÉ"), QStringLiteral("announcementDetailTitle"),
        QStringLiteral("announcementDetailClose"), QStringLiteral("Retour à la liste"), m_detail);
    QHBoxLayout* header = top.layout;
    // Dropping the selection is what leads back to the list, through refresh(). The old widgets
    // stay in the hidden view until the next rebuildDetail() clears them.
    connect(top.close, &QToolButton::clicked, this, [this] {
        m_selectedAnnouncement.reset();
        refresh();
    });
    auto* headerBox = new QWidget(m_detail);
    headerBox->setLayout(header);
    m_detailLayout->addWidget(headerBox);
    m_detailLayout->addWidget(
        AnnouncementSheetHeader::sectionTitle(QStringLiteral("Informations générales"), m_detail));
    // Appends one label and value line to the detail, so the order of the calls below is the order
    // on the page. The fixed label width makes the values line up, and long labels wrap within it.
    const auto row = [this](const QString& label, const QString& value) {
        auto* line = new QWidget(m_detail);
        line->setObjectName(QStringLiteral("announcementDetailRow"));
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 2, 0, 2);
        auto* name = PlainLabel::create(label, line, QStringLiteral("announcementDetailLabel"), false);
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        name->setFixedWidth(150);
        name->setWordWrap(true);
        layout->addWidget(name, 0, Qt::AlignTop);
        layout->addWidget(PlainLabel::create(QStringLiteral(" : "), line, QString(), false), 0, Qt::AlignTop);
        layout->addWidget(PlainLabel::create(value, line, QStringLiteral("announcementDetailValue")), 1);
        m_detailLayout->addWidget(line);
    };
    row(QStringLiteral("TITRE"), a.title);
    row(QStringLiteral("DATE"), a.formattedDateTime());
    row(QStringLiteral("DESTINATAIRES"), a.recipientsFullList());
    if (a.degreeSchool) row(QStringLiteral("PROGRAMME"), a.degreeSchool->title);
    // The bare number stands in for names: with a count of 12 and no recipient labels the row
    // shows 12, while with labels it is left out because the recipients row already names them.
    if (a.recipientsCount && a.recipientDisplayLabels().isEmpty())
        row(QStringLiteral("NOMBRE DE DESTINATAIRES"), QString::number(*a.recipientsCount));
    m_detailLayout->addWidget(AnnouncementSheetHeader::sectionTitle(QStringLiteral("Contenu du communiqué"), m_detail));
    auto* box = new QFrame(m_detail);
    box->setObjectName(QStringLiteral("announcementDetailBody"));
    QColor tint = AppTheme::current().primary;
    tint.setAlphaF(0.05);
    // HexArgb is needed to carry the transparency: the plain name() drops the alpha and would
    // paint the box in the full primary colour.
    box->setStyleSheet(QStringLiteral("#announcementDetailBody { background: %1; border-radius: 8px; }")
                           .arg(tint.name(QColor::HexArgb)));
    auto* boxLayout = new QVBoxLayout(box);
    if (!a.content.isEmpty()) boxLayout->addWidget(new AnnouncementQuillContent(a.content, box, 50));
    m_detailLayout->addWidget(box);
    if (a.replies && !a.replies->isEmpty()) {
        auto* replies = new QWidget(m_detail);
        replies->setObjectName(QStringLiteral("announcementDetailReplies"));
        auto* repliesLayout = new QVBoxLayout(replies);
        repliesLayout->setContentsMargins(0, 0, 0, 0);
        repliesLayout->addWidget(AnnouncementSheetHeader::sectionTitle(QStringLiteral("Réponses"), replies));
        // Replies get the same card and menu as the list. Opening one replaces the parent as
        // m_selectedAnnouncement, so closing it leads to the list and not back to the parent.
        for (const AnnouncementModel& reply : *a.replies) repliesLayout->addWidget(announcementCard(reply, replies));
        m_detailLayout->addWidget(replies);
    }
}

// Asks for confirmation, deletes, then reloads the current page. The announcement's id stays in
// m_deletingIds from the request until the reload is over, which keeps the spinner on its card and
// refuses a second deletion of it.
QCoro::Task<> AnnouncementsPage::deleteAnnouncement(AnnouncementModel announcement) {
    if (!m_canManageAnnouncements || m_deletingIds.contains(announcement.id)) co_return;
    QPointer self(this);
    const bool yes = co_await Dialogs::confirm(
        this, QStringLiteral("Supprimer l'annonce"),
        QStringLiteral("Êtes-vous sûr de vouloir supprimer cette annonce ? Cette action est irréversible."),
        QStringLiteral("Supprimer"), QStringLiteral("Annuler"), true);
    if (!self || !yes) co_return;
    const qint64 id = announcement.id;
    m_deletingIds.insert(id);
    rebuildList();
    // Two identifiers are in play: the numeric id marks the card as busy, while the route id
    // addresses the announcement on the server.
    const QString routeId = announcement.apiRouteId();
    try {
        const AnnouncementsRemoteDataSource remote;
        co_await remote.deleteAnnouncement(routeId);
        if (self) {
            SnackBar::success(this, QStringLiteral("Annonce supprimée avec succès"));
            co_await loadAnnouncements();
        }
    } catch (...) {
        Log::error(QStringLiteral("Erreur lors de la suppression: ") + Log::describe(std::current_exception()));
        if (self) SnackBar::error(this, UserFacingError::message(std::current_exception()));
    }
    if (!self) co_return;
    // Reached after success and failure alike. After a failure no reload has happened, so the
    // rebuild below is what gives the card its menu back.
    m_deletingIds.remove(id);
    // Cards are rebuilt only when the list is what the stack shows. If a load is running, its
    // answer marks the list as outdated and refresh() builds the cards then.
    if (!m_isLoading && !m_errorMessage && !m_announcements.isEmpty()) rebuildList();
}

// Edits the filter and sort fields through a dialog made for each opening. The search text is not
// part of it and stays as it is, whatever is chosen or reset here.
QCoro::Task<> AnnouncementsPage::showFilterDialog() {
    QPointer self(this);
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("announcementsFilterDialog"));
    dialog->setWindowTitle(QStringLiteral("Filtrer et trier"));
    auto* column = new QVBoxLayout(dialog);
    auto* title = PlainLabel::create(dialog->windowTitle(), dialog);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    column->addWidget(PlainLabel::create(QStringLiteral("Type d'expéditeur"), dialog));
    column->addWidget(PlainLabel::create(QStringLiteral("Type"), dialog));
    auto* sender = new QComboBox(dialog);
    sender->setObjectName(QStringLiteral("filterSenderType"));
    // This entry carries no data, so its value reads as an empty string, which the handler below
    // turns into "no filter".
    sender->addItem(QStringLiteral("Tous"));
    sender->addItem(QStringLiteral("École"), QStringLiteral("App\\Models\\User"));
    sender->addItem(QStringLiteral("Étudiant"), QStringLiteral("App\\Models\\Student"));
    column->addWidget(sender);
    auto* onlyMain = new QCheckBox(QStringLiteral("Seulement les annonces principales"), dialog);
    onlyMain->setObjectName(QStringLiteral("filterOnlyMain"));
    column->addWidget(onlyMain);
    column->addWidget(PlainLabel::create(QStringLiteral("Trier par"), dialog));
    column->addWidget(PlainLabel::create(QStringLiteral("Critère"), dialog));
    auto* sortBy = new QComboBox(dialog);
    sortBy->setObjectName(QStringLiteral("filterSortBy"));
    sortBy->addItem(QStringLiteral("Date de création"), QStringLiteral("created_at"));
    sortBy->addItem(QStringLiteral("Date de modification"), QStringLiteral("updated_at"));
    sortBy->addItem(QStringLiteral("Titre"), QStringLiteral("title"));
    sortBy->addItem(QStringLiteral("ID"), QStringLiteral("id"));
    column->addWidget(sortBy);
    column->addWidget(PlainLabel::create(QStringLiteral("Direction"), dialog));
    auto* direction = new QComboBox(dialog);
    direction->setObjectName(QStringLiteral("filterSortDirection"));
    direction->addItem(QStringLiteral("Décroissant"), QStringLiteral("desc"));
    direction->addItem(QStringLiteral("Croissant"), QStringLiteral("asc"));
    column->addWidget(direction);
    // Copies the page's fields into the controls, at opening and after a reset. The widget
    // pointers are captured by value because the reset connection keeps its own copy of this
    // lambda after the function has suspended. A value missing from a list gives findData() -1,
    // raised to 0, so the first entry is shown.
    const auto show = [=, this] {
        // Keeps the handlers below silent while the controls are being set, so that showing a
        // value is not taken for a choice and written back.
        const QSignalBlocker a(sender), b(onlyMain), c(sortBy), d(direction);
        sender->setCurrentIndex(m_senderTypeFilter ? std::max(0, sender->findData(*m_senderTypeFilter)) : 0);
        onlyMain->setChecked(m_onlyMain);
        sortBy->setCurrentIndex(std::max(0, sortBy->findData(m_sortBy)));
        direction->setCurrentIndex(std::max(0, direction->findData(m_sortDirection)));
    };
    show();
    // Every choice is written into the page at once.
    connect(sender, &QComboBox::currentIndexChanged, this, [this, sender] {
        const QString v = sender->currentData().toString();
        m_senderTypeFilter = v.isEmpty() ? std::nullopt : std::optional<QString>(v);
    });
    connect(onlyMain, &QCheckBox::toggled, this, [this](bool on) { m_onlyMain = on; });
    connect(sortBy, &QComboBox::currentIndexChanged, this,
            [this, sortBy] { m_sortBy = sortBy->currentData().toString(); });
    connect(direction, &QComboBox::currentIndexChanged, this,
            [this, direction] { m_sortDirection = direction->currentData().toString(); });
    auto* buttons = new QHBoxLayout;
    auto* reset = new QPushButton(QStringLiteral("Réinitialiser"), dialog);
    reset->setObjectName(QStringLiteral("filterReset"));
    auto* cancel = new QPushButton(QStringLiteral("Annuler"), dialog);
    cancel->setProperty("variant", QStringLiteral("text"));
    cancel->setObjectName(QStringLiteral("filterCancel"));
    auto* apply = new QPushButton(QStringLiteral("Appliquer"), dialog);
    apply->setObjectName(QStringLiteral("filterApply"));
    buttons->addWidget(reset);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(apply);
    column->addLayout(buttons);
    // Restores the defaults, newest created first and no filter, and leaves the dialog open. The
    // list itself is loaded when the dialog is accepted.
    connect(reset, &QPushButton::clicked, dialog, [this, show] {
        m_senderTypeFilter.reset();
        m_onlyMain = false;
        m_sortBy = QStringLiteral("created_at");
        m_sortDirection = QStringLiteral("desc");
        show();
    });
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(apply, &QPushButton::clicked, dialog, &QDialog::accept);
    const int result = co_await Dialogs::open(dialog);
    if (!self) co_return;
    // Runs whichever way the dialog was closed, because the chips are drawn from fields the
    // controls have already written. Only "Appliquer" sends a request, from page 1.
    refresh();
    if (result == QDialog::Accepted) co_await loadAnnouncements(1);
}

// Opens an empty creation form, or closes the form if it is open, whether it was creating or
// editing. Opening starts a new form session, which separates it from a save still running for an
// earlier form.
void AnnouncementsPage::toggleAddForm() {
    if (!m_canManageAnnouncements) return;
    if (m_showAddForm) {
        closeForm();
    } else {
        ++m_formSession;
        m_showAddForm = true;
        m_isEditMode = false;
        m_editingAnnouncement.reset();
        m_form->titleField()->clear();
        m_form->editor()->setDelta(QString());
        m_form->setError({});
        m_form->setSelection(m_selection.entries());
    }
    refresh();
}

// Ends the form session and empties the form, the edit state and the chosen recipients. Raising
// m_formSession tells a save still under way that its form is gone. It does not call refresh():
// the caller does.
void AnnouncementsPage::closeForm() {
    ++m_formSession;
    m_showAddForm = false;
    m_isEditMode = false;
    m_editingAnnouncement.reset();
    m_form->titleField()->clear();
    m_form->editor()->setDelta(QString());
    m_form->setError({});
    m_selection.clear();
    selectionChanged();
}

// Fills the form from the announcement and records the starting point for the later comparison. An
// open form is taken over without being closed first, and the new session number detaches any save
// begun from it.
void AnnouncementsPage::editAnnouncement(const AnnouncementModel& announcement) {
    if (!m_canManageAnnouncements) return;
    ++m_formSession;
    m_isEditMode = true;
    m_editingAnnouncement = announcement;
    m_showAddForm = true;
    m_form->titleField()->setText(announcement.title);
    m_form->editor()->setDelta(announcement.content);
    // An update never changes recipients: the form shows the announcement's own, read-only.
    m_form->setReadOnlyRecipients({announcement.recipientsFullList()});
    // What a save compares with: the announcement as loaded, and as the editor gives it back.
    m_edit.load(AnnouncementsRemoteDataSource::updateBody(announcement.title.trimmed(), announcement.content, {}),
                announcement.updatedAt);
    // Has to come after the fields are filled, because it reads them back: the editor may write
    // the same content as different JSON, which must not count as a change. Titles are trimmed
    // here, in the loaded body and at saving, so "Avis " and "Avis" compare as equal.
    m_edit.shown(AnnouncementsRemoteDataSource::updateBody(m_form->titleField()->text().trimmed(),
                                                           m_form->editor()->delta(), {}));
    refresh();
}

// Validates the form, sends a creation or an update, then closes the form and reloads the list. A
// failure keeps the form open with its text so that the user can try again.
QCoro::Task<> AnnouncementsPage::saveAnnouncement() {
    // A second click during a save is ignored, so one form cannot send two requests at once.
    if (m_isSaving || !m_canManageAnnouncements) co_return;
    QPointer self(this);
    if (!m_degreeSchool) {
        SnackBar::validation(this, QStringLiteral("Aucun programme scolaire sélectionné"));
        co_return;
    }
    const QString title = m_form->titleField()->text().trimmed();
    if (title.isEmpty()) {
        m_form->setError(QStringLiteral("Le titre est requis"));
        co_return;
    }
    // Tests the plain text and not the Delta, so content made only of spaces or line breaks is
    // refused although its JSON is not empty.
    if (m_form->editor()->plainText().trimmed().isEmpty()) {
        m_form->setError(QStringLiteral("Le contenu est requis"));
        co_return;
    }
    // From here down to the request, all that is sent is copied into locals. During the waits the
    // user may close the form, open another or change school, and none of that may alter this
    // save.
    const int session = m_formSession;
    m_isSaving = true;
    m_form->setError({});
    refresh();
    const QString content = m_form->editor()->delta();
    const QString degreeSchoolId = m_degreeSchool->apiRouteId();
    const std::optional<AnnouncementModel> editing = m_isEditMode ? m_editingAnnouncement : std::nullopt;
    const std::optional<QList<JsonObject>> recipients = m_selection.payload();
    // One client id per form session: a retry after a failure is the same announcement.
    if (m_submissionSession != session) {
        // For example, a save in session 5 creates an id and fails; trying again in session 5
        // sends the same id. Closing and reopening the form leads to session 7, which gets a new
        // one.
        m_submissionSession = session;
        m_submissionUuid = UuidHelper::v4();
    }
    const QString uuid = m_submissionUuid;
    try {
        const AnnouncementsRemoteDataSource remote;
        if (editing) {
            // Only what the person changed goes, checked against the announcement as the server holds it now.
            const QString id = editing->apiRouteId();
            // Gives the check a fresh copy from the server, shaped by the same updateBody() as the
            // other sides so that they can be compared key by key. It is a coroutine lambda whose
            // captures live in this local, which lasts until the check has been awaited.
            const EditedRecord::Reread reread = [remote, id]() -> QCoro::Task<EditedRecord::Snapshot> {
                const AnnouncementModel now = co_await remote.getAnnouncementById(id);
                co_return EditedRecord::snapshot(AnnouncementsRemoteDataSource::updateBody(now.title.trimmed(), now.content, {}),
                                                 now.updatedAt);
            };
            const QString url = ApiEndpoints::announcementDetail(ApiId::normalize(id));
            const JsonObject mine = AnnouncementsRemoteDataSource::updateBody(title, content, degreeSchoolId);
            const std::optional<JsonObject> body = co_await m_edit.check(m_form, url, mine, reread);
            if (!self) co_return;
            // No body means that there is nothing to send: the save ends without a request or a
            // success message, and the form stays open as it was.
            if (!body) {
                m_isSaving = false;
                refresh();
                co_return;
            }
            co_await remote.updateAnnouncement(id, *body);
        } else
            co_await remote.createAnnouncement(title, content, degreeSchoolId, recipients, uuid);
    } catch (...) {
        Log::error(QStringLiteral("Erreur lors de l'enregistrement: ") + Log::describe(std::current_exception()));
        if (!self) co_return;
        m_isSaving = false;
        const QString message = UserFacingError::message(std::current_exception());
        // The message goes into the form only if it is still the one that was saved; otherwise it
        // would appear under a form that has nothing to do with it.
        if (session == m_formSession)
            m_form->setError(message);
        else
            SnackBar::error(this, message);  // the form it came from is closed
        refresh();
        co_return;
    }
    if (!self) co_return;
    m_isSaving = false;
    // Forgets the used client id, so that the next save creates its own and a second announcement
    // is not sent under the id of the first.
    m_submissionSession = -1;
    // If the user has opened another form in the meantime, it is left alone: closing it here would
    // throw away what is being typed.
    if (session == m_formSession) closeForm();
    refresh();
    SnackBar::success(
        this, editing ? QStringLiteral("Annonce modifiée avec succès") : QStringLiteral("Annonce créée avec succès"));
    co_await loadAnnouncements();
}

// Opens the recipient picker, filled from the candidates already held when they belong to the
// current school. Choices reach the page through the toggled signal while the picker is open, so
// nothing has to be collected when it closes.
QCoro::Task<> AnnouncementsPage::showRecipientsSelectionDialog() {
    QPointer self(this);
    if (!m_degreeSchool) {
        SnackBar::show(this, QStringLiteral("Veuillez sélectionner un programme scolaire"));
        co_return;
    }
    if (m_picker) co_return;
    m_pickerState.degreeSchoolTitle = m_degreeSchool->title;
    m_pickerState.degreeSchoolId = m_degreeSchool->apiRouteId();
    auto* picker = new AnnouncementRecipientPicker(&m_pickerState, this);
    m_picker = picker;
    connect(picker, &AnnouncementRecipientPicker::toggled, this, &AnnouncementsPage::toggleRecipient);
    // Reopening the picker for the same school after a successful load sends no request.
    // Candidates that are empty or carry another school's key are loaded again.
    const bool needsLoad = m_candidates.isEmpty() || m_candidates.degreeSchoolKey != m_degreeSchool->apiRouteId();
    picker->setLoading(needsLoad || m_isLoadingRecipients);
    // When a load is already running the picker just shows it as such; that load fills the picker
    // through applyCandidates() when it ends.
    if (needsLoad && !m_isLoadingRecipients) loadRecipientsData();
    co_await Dialogs::open(picker);
}

// Loads the candidates for one degree school, with the same numbering idea as loadAnnouncements():
// onDegreeSchoolChanged() and later loads raise the counter, and an overtaken load ends without
// changing the candidates.
QCoro::Task<> AnnouncementsPage::loadRecipientsData() {
    if (!m_degreeSchool) co_return;
    QPointer self(this);
    const int request = ++m_recipientsCounter;
    m_isLoadingRecipients = true;
    if (m_picker) m_picker->setLoading(true);
    // A copy, since m_degreeSchool may be replaced while the two requests below are waiting.
    const DegreeSchoolModel degreeSchool = *m_degreeSchool;
    // The school year is fetched once and kept for later loads. If that fails the candidates are
    // loaded without a year, and the next load tries again because the field is still empty.
    if (!m_currentSchoolYear) {
        try {
            AuthRemoteDataSource auth;
            SchoolYearModel year = co_await auth.getCurrentSchoolYear();
            if (!self) co_return;
            m_currentSchoolYear = std::move(year);
        } catch (...) {
            Log::error(QStringLiteral("Erreur lors du chargement de l'année scolaire: ") +
                       Log::describe(std::current_exception()));
            if (!self) co_return;
        }
    }
    const std::optional<SchoolYearModel> year = m_currentSchoolYear;
    try {
        RecipientCandidates loaded = co_await RecipientCandidates::load(degreeSchool, year);
        // A degree-school change meanwhile: these candidates are the other section's.
        if (!self || request != m_recipientsCounter) co_return;
        m_candidates = std::move(loaded);
    } catch (...) {
        Log::error(QStringLiteral("Erreur lors du chargement des données des recipients: ") +
                   Log::describe(std::current_exception()));
        if (!self || request != m_recipientsCounter) co_return;
    }
    // Also reached when the load failed: m_candidates is then unchanged, but the picker must stop
    // showing a load. The flag is cleared first because applyCandidates() passes it on to the
    // picker.
    m_isLoadingRecipients = false;
    applyCandidates();
}

// Hands the four candidate lists to the models the picker shows, then updates the picker if there
// is one. With freshly reset candidates it empties the lists, which is how a school change clears
// them.
void AnnouncementsPage::applyCandidates() {
    m_pickerState.options->setCandidates(m_candidates.options);
    m_pickerState.classRooms->setCandidates(m_candidates.classRooms);
    m_pickerState.users->setCandidates(m_candidates.users);
    m_pickerState.students->setCandidates(m_candidates.students);
    if (m_picker) {
        m_picker->setLoading(m_isLoadingRecipients);
        m_picker->refreshSections();
    }
}

// Toggles one recipient: the picker reports the click and the page alone changes m_selection, so
// that form and models are updated from one place.
void AnnouncementsPage::toggleRecipient(const QString& type, const QString& id, const QString& name) {
    m_selection.toggle(type, id, name);
    selectionChanged();
}

// To be called after a change to m_selection. It passes the entries to the form and tells all four
// models, since they read the shared selection by pointer and cannot notice the change themselves.
void AnnouncementsPage::selectionChanged() {
    m_form->setSelection(m_selection.entries());
    for (RecipientListModel* model :
         {m_pickerState.options, m_pickerState.classRooms, m_pickerState.users, m_pickerState.students})
        model->selectionChanged();
}
