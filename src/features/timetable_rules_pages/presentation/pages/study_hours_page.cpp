/*
 * Keeps two views in one stack, the list and an hour's identification sheet, and draws both from a
 * few members: the form flag, the hour being edited, the hour on the sheet and the cubit's state.
 * An action changes those members first and then calls a refresh method, which works the widgets
 * out again. Loads go to the cubit, whose change signal redraws the list. The section cubit is
 * looked up after construction, from the event loop, and the first load follows that lookup.
 */
#include "features/timetable_rules_pages/presentation/pages/study_hours_page.h"

#include "features/academic_pages/presentation/widgets/paged_list_parts.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/timetable_rules/presentation/state/study_hours_cubit.h"
#include "features/timetable_rules_pages/presentation/utils/table_rows_height.h"
#include "features/timetable_rules_pages/presentation/widgets/create_study_hour_form.h"

#include "core/navigation/nested_back_scope.h"
#include "core/navigation/page_on_screen.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_endpoints.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/state/scope.h"
#include "core/theme/app_theme.h"
#include "core/utils/mobile_layout_watch.h"
#include "core/utils/search_pause.h"
#include "core/utils/time_format.h"
#include "core/widgets/catalogue_page_parts.h"
#include "core/widgets/confirmed_deletion.h"
#include "core/widgets/identification_sheet_row.h"
#include "core/widgets/inline_form.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/list_page_parts.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/mobile_list_card.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/search_bar.h"
#include "core/widgets/tailwind_data_table.h"
#include "core/widgets/home_icon_button.h"
#include "shell/agent_permissions.h"
#include "shell/home_content_hooks.h"
#include "shell/menu_id.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

using namespace CataloguePageParts;

namespace {

// An hour with its rank in the full list, so that a table column or a card can print the number
// without knowing the row index.
struct NumberedHour {
    StudyHourModel hour;
    int number = 0;
};

// A missing or blank time reads "N/A". The null check has to come first, since the trim reads
// through the optional.
QString timeText(const std::optional<QString>& time) {
    if (!time || time->trimmed().isEmpty()) return QStringLiteral("N/A");
    return TimeFormat::formatHm(time, *time);
}

// The short wording for the table and the cards; the sheet writes out its own longer one.
QString kindText(const StudyHourModel& hour) {
    return hour.isBreak() ? QStringLiteral("Pause") : QStringLiteral("Cours");
}

// The plain format matters because QLabel otherwise guesses: a title such as "<b>Maths</b>" would
// be drawn in bold instead of showing its tags.
QLabel* plain(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

// The rights are read once, here; a later change of rights reaches a new page, not this one.
StudyHoursPage::StudyHoursPage(QWidget* parent) : StudyHoursPage(AgentPermissions::load(), parent) {}

StudyHoursPage::StudyHoursPage(const AgentPermissions& permissions, QWidget* parent)
    : QWidget(parent), m_cubit(new StudyHoursCubit(this)) {
    setObjectName(QStringLiteral("studyHoursPage"));
    // showAddForm() is static and finds its page through this slot, so the page built last is the
    // one it acts on.
    pageOnScreen<StudyHoursPage>() = this;
    // The right to create on this menu also decides on editing and deleting: one flag covers the
    // three.
    m_canManage = permissions.canCreateOnMenu(static_cast<int>(MenuId::studyHours));
    // Takes part in back navigation while a sheet or the form is open; refreshForm() and
    // refreshSheet() both set that state again.
    m_back = new NestedBackScope(this, [this] { return handleBack(); });

    m_views = ListPageParts::fillWithStack(this);

    // ---- the list view
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    m_formHost = new QVBoxLayout;
    m_formHost->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_formHost);
    // Built before the search bar, whose callback starts it, and before any load, which stops it.
    // A new search goes to page 1, because the former page number belongs to another result.
    m_searchPause = searchPauseTimer(this, kSearchPauseMs, [this] { load(1); });
    m_searchBar = new CustomSearchBar(QStringLiteral("Rechercher une heure d'étude..."), [this](const QString& text) {
        m_search = text;
        m_searchPause->start();
    });
    m_searchBar->setObjectName(QStringLiteral("studyHoursSearch"));
    column->addWidget(m_searchBar);
    // The hook may give no widget, and then the column gets no strip.
    if (QWidget* shortcuts = HomeContentHooks::createQuickShortcuts(HomeShortcutStrip::studyHours, content))
        column->addWidget(shortcuts);

    // A new size also returns to page 1, because page numbers shift with it: page 4 begins at row
    // 31 with 10 rows a page, but at row 151 with 50.
    m_pageSize = ListPageParts::pageSizeRow(
        column, [this](int size) { load(1, size); }, content);
    m_pageSize->setObjectName(QStringLiteral("studyHoursPageSize"));

    // Retry loads without a page number, leaving that choice to the cubit, while the pager names
    // the page it wants.
    const PagedListParts::ListStates states = PagedListParts::listStates(
        QStringLiteral("studyHours"), QStringLiteral("schedule"), [this] { load(); }, [this](int page) { load(page); },
        content);
    m_stack = states.stack;
    m_errorLabel = states.errorLabel;
    states.emptyLabel->setText(QStringLiteral("Aucune heure d'étude disponible"));
    m_table = states.table;
    m_cardsLayout = states.cardsLayout;
    column->addWidget(m_stack);
    column->addStretch(1);
    auto* scroll = new RefreshScrollArea(
        content,
        [this]() -> QCoro::Task<> {
            // An empty search is passed as no search, the rule load() follows too, so a refresh
            // asks for the same list.
            std::optional<QString> search;
            if (!m_search.isEmpty()) search = m_search;
            co_await m_cubit->refresh(std::move(search));
        },
        2.5, m_views);
    scroll->setObjectName(QStringLiteral("studyHoursScroll"));
    // Runs the same refresh as the pull gesture. The callback given to QCoro::connect is empty
    // because the redraw comes from the cubit's changed signal.
    new ChangeFollower(scroll, {ApiEndpoints::studyHours()}, [this] {
        std::optional<QString> search;
        if (!m_search.isEmpty()) search = m_search;
        QCoro::connect(m_cubit->refresh(std::move(search)), this, [] {});
    });
    // Added first, so the list is index 0 and the sheet, added below, index 1; refreshSheet()
    // picks them by these numbers.
    m_views->addWidget(scroll);

    // ---- the identification sheet
    m_sheetView = new QWidget(m_views);
    m_sheetView->setObjectName(QStringLiteral("studyHourSheet"));
    auto* sheet = new QVBoxLayout(m_sheetView);
    auto* header = new QHBoxLayout;
    auto* back = HomeIconButton::create(QStringLiteral("studyHourSheetBack"), QStringLiteral("arrow_back"),
                                        QStringLiteral("Retour"), [this] { closeSheet(); }, m_sheetView, QColor(), 22);
    header->addWidget(back);
    m_sheetTitle = plain(QString(), m_sheetView);
    m_sheetTitle->setObjectName(QStringLiteral("studyHourSheetTitle"));
    m_sheetTitle->setWordWrap(true);
    m_sheetTitle->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700;"));
    header->addWidget(m_sheetTitle, 1);
    m_sheetEdit = new QPushButton(QStringLiteral("Modifier"), m_sheetView);
    m_sheetEdit->setObjectName(QStringLiteral("studyHourSheetEdit"));
    // The click acts on whichever hour the sheet holds at that moment; with none there is nothing
    // to edit.
    connect(m_sheetEdit, &QPushButton::clicked, this, [this] {
        if (m_sheet) startEdit(*m_sheet);
    });
    header->addWidget(m_sheetEdit);
    sheet->addLayout(header);
    auto* card = new QFrame(m_sheetView);
    card->setFrameShape(QFrame::StyledPanel);
    auto* cardColumn = new QVBoxLayout(card);
    auto* cardTitle = plain(QStringLiteral("FICHE D'IDENTIFICATION DE L'HEURE D'ÉTUDE"), card);
    cardTitle->setStyleSheet(QStringLiteral("font-weight: 700; text-decoration: underline;"));
    cardColumn->addWidget(cardTitle);
    // The rows have a layout of their own, so that refreshSheet() can empty it and leave the
    // card's title in place.
    m_sheetRows = new QVBoxLayout;
    cardColumn->addLayout(m_sheetRows);
    sheet->addWidget(card);
    sheet->addStretch(1);
    m_views->addWidget(m_sheetView);

    // Only the list depends on the cubit's state, so a change leaves an open form, and what is
    // typed in it, alone.
    connect(m_cubit, &StudyHoursCubit::changed, this, [this] { refreshList(); });
    // Crossing the width limit swaps table and cards, which refreshList() chooses by m_mobile.
    watchMobileLayout(this, m_mobile, [this] { refreshList(); });
    refresh();
    // Waits for the event loop, so that start() looks for the section cubit from a finished page
    // that its creator has had time to place. With the page as context, the call is cancelled if
    // the page is destroyed first.
    QTimer::singleShot(0, this, [this] { start(); });
}

StudyHoursPage::~StudyHoursPage() = default;

// Does nothing when no page is on screen or when its user may not manage hours. On an open card,
// for creating or editing, it closes the card.
void StudyHoursPage::showAddForm() {
    if (StudyHoursPage* page = pageOnScreen<StudyHoursPage>(); page && page->m_canManage) page->toggleCreateForm();
}

// Runs once, from the constructor's timer. Without a section cubit the page still loads, with no
// section id, and follows no section change.
void StudyHoursPage::start() {
    m_degreeSchools = Scope::of<DegreeSchoolCubit>(this);
    if (m_degreeSchools)
        connect(m_degreeSchools, &DegreeSchoolCubit::changed, this, [this] {
            // The form belongs to the section it was opened for.
            hideForm();
            load();
        });
    load();
}

// Prefers the uuid and takes the route id when the uuid is missing or empty: no uuid and route id
// "12" give "12". A blank result counts as no section.
std::optional<QString> StudyHoursPage::degreeSchoolId() const {
    if (!m_degreeSchools || !m_degreeSchools->state()) return std::nullopt;
    QString id = m_degreeSchools->state()->apiUuid().value_or(QString());
    if (id.isEmpty()) id = m_degreeSchools->state()->routeId();
    if (id.trimmed().isEmpty()) return std::nullopt;
    return id;
}

// Sends the present search text, so the pending search timer is stopped first. Otherwise typing
// and then choosing page 2 within 300 ms would be followed by a second request that jumps back to
// page 1.
void StudyHoursPage::load(std::optional<int> page, std::optional<int> perPage) {
    m_searchPause->stop();
    const std::optional<QString> search = m_search.isEmpty() ? std::nullopt : std::optional(m_search);
    m_cubit->loadStudyHours(degreeSchoolId(), page, perPage, search);
}

// Clearing the edited hour makes a newly opened card one for creating. If an edit was open, the
// flag turns false and the card closes.
void StudyHoursPage::toggleCreateForm() {
    if (!m_canManage) return;
    m_formShown = !m_formShown;
    m_edited.reset();
    refreshForm();
}

void StudyHoursPage::startEdit(const StudyHourModel& hour) {
    if (!m_canManage) return;
    // The copy must come before the reset below: the sheet's button passes a reference to the
    // value inside m_sheet, which the reset destroys.
    m_edited = hour;
    m_formShown = true;
    m_sheet.reset();
    refresh();
}

// Forgets the edited hour too, so that the next opening starts from an empty card.
void StudyHoursPage::hideForm() {
    m_formShown = false;
    m_edited.reset();
    refreshForm();
}

// Keeps a copy of the hour, so the sheet stays readable while the list behind it reloads. Whether
// m_sheet holds a value is what decides between the two views.
void StudyHoursPage::showSheet(const StudyHourModel& hour) {
    m_sheet = hour;
    refresh();
}

void StudyHoursPage::closeSheet() {
    m_sheet.reset();
    refresh();
}

// Closes one thing per call, the sheet first because it covers the list and any form above it.
// Returns whether something was closed.
bool StudyHoursPage::handleBack() {
    if (m_sheet) {
        closeSheet();
        return true;
    }
    if (m_formShown) {
        hideForm();
        return true;
    }
    return false;
}

// Takes the hour by value: the coroutine waits for the dialog and then the server, and the row or
// sheet that supplied the hour may be gone by then.
QCoro::Task<> StudyHoursPage::confirmAndDelete(StudyHourModel hour) {
    if (!m_canManage) co_return;
    // The page can be destroyed during either wait, so the pointer is checked after each one,
    // before any member or message is touched.
    QPointer self(this);
    const QString title = QStringLiteral("Supprimer l'heure d'étude");
    const QString question = QStringLiteral("Êtes-vous sûr de vouloir supprimer cette heure d'étude ?");
    const bool yes = co_await confirmDeletion(this, title, question);
    if (!self || !yes) co_return;
    try {
        const QString id = hour.apiRouteId();
        co_await m_cubit->deleteStudyHour(id);
        if (!self) co_return;
        SnackBar::success(this, QStringLiteral("Heure d'étude supprimée avec succès"));
    } catch (...) {
        if (!self) co_return;
        SnackBar::error(this, UserFacingError::message(std::current_exception()));
    }
}

void StudyHoursPage::refresh() {
    refreshForm();
    refreshList();
    refreshSheet();
}

void StudyHoursPage::refreshForm() {
    // Set here as well as in refreshSheet(), because toggleCreateForm() and hideForm() refresh the
    // form alone.
    m_back->setEnabled(m_sheet.has_value() || m_formShown);
    const bool shown = m_formShown && m_canManage;
    // The key comes from the edited hour, so a card opened for one hour does not serve for
    // another, nor for creating.
    InlineForm::dropIfStale(m_form, shown, CreateStudyHourForm::keyFor(m_edited));
    // A card still present at this point is the wanted one and is kept; building a new one at each
    // refresh would lose what was typed.
    if (!shown || m_form) return;
    // The first callback closes the card and reloads, the second closes it without a load.
    m_form = new CreateStudyHourForm(
        m_edited,
        [this] {
            hideForm();
            load();
        },
        [this] { hideForm(); }, this);
    // Reloads but leaves the card open, unlike the callback for a finished save.
    m_form->setOnSomeCreated([this] { load(); });
    m_formHost->addWidget(m_form);
}

// Shows the sheet when an hour is set, else the list. The sheet's widgets keep their last content
// while hidden, since they are filled again before the next showing.
void StudyHoursPage::refreshSheet() {
    m_back->setEnabled(m_sheet.has_value() || m_formShown);
    m_views->setCurrentIndex(m_sheet ? 1 : 0);
    if (!m_sheet) return;
    const StudyHourModel& hour = *m_sheet;
    m_sheetTitle->setText(hour.title);
    m_sheetEdit->setVisible(m_canManage);
    LayoutClearing::detachAndDeleteLater(m_sheetRows);
    const QList<std::pair<QString, QString>> rows{
        {QStringLiteral("TITRE"), hour.title},
        {QStringLiteral("TYPE"), hour.isBreak() ? QStringLiteral("Pause / récré") : QStringLiteral("Heure de cours")},
        {QStringLiteral("ABRÉVIATION"),
         hour.abbreviation && !hour.abbreviation->isEmpty() ? *hour.abbreviation : QStringLiteral("N/A")},
        {QStringLiteral("HEURE DE DÉBUT"), timeText(hour.startTime)},
        {QStringLiteral("HEURE DE FIN"), timeText(hour.endTime)},
        {QStringLiteral("DURÉE"), CreateStudyHourForm::duration(hour.startTime, hour.endTime)}};
    for (const auto& [label, value] : rows) {
        QLabel* field = plain(value, nullptr);
        // The row's label ends the object name, as in "sheetValue_TITRE", so changing a label also
        // renames its value field.
        field->setObjectName(QStringLiteral("sheetValue_") + label);
        m_sheetRows->addWidget(new IdentificationSheetRow(label, field));
    }
}

// Chooses one page of the stack. Loading and error take the whole place only when there are no
// rows; with rows at hand the list stays visible during a reload or after a failed one.
void StudyHoursPage::refreshList() {
    const StudyHoursState& state = m_cubit->state();
    // A size that is not among the choices gives index -1, and the box then shows no selection.
    m_pageSize->setCurrentIndex(m_pageSize->findData(state.perPage));
    m_table->setLoading(state.isLoading && !state.studyHours.isEmpty());
    if (state.isLoading && state.studyHours.isEmpty()) {
        m_stack->setCurrentIndex(PagedListParts::ListStates::Loading);
        return;
    }
    if (state.error && state.studyHours.isEmpty()) {
        m_errorLabel->setText(*state.error);
        m_stack->setCurrentIndex(PagedListParts::ListStates::Error);
        return;
    }
    if (state.studyHours.isEmpty()) {
        m_stack->setCurrentIndex(PagedListParts::ListStates::Empty);
        return;
    }
    // The rank of the page's first row comes from the server: with from = 21 the rows are numbered
    // 21, 22, 23. A missing value or one below 1 falls back to 1.
    const int from =
        state.pagination && state.pagination->from && *state.pagination->from > 0 ? *state.pagination->from : 1;
    QList<NumberedHour> rows;
    for (int i = 0; i < state.studyHours.size(); ++i) rows.append({state.studyHours[i], from + i});
    if (!m_mobile) {
        const QColor red = AppTheme::current().error;
        QList<TailwindColumn<NumberedHour>> columns{
            {.label = QStringLiteral("N°"), .text = [](const NumberedHour& r) { return QString::number(r.number); }},
            {.label = QStringLiteral("TITRE"), .text = [](const NumberedHour& r) { return r.hour.title; }},
            {.label = QStringLiteral("DEBUT"),
             .text = [](const NumberedHour& r) { return timeText(r.hour.startTime); }},
            {.label = QStringLiteral("FIN"), .text = [](const NumberedHour& r) { return timeText(r.hour.endTime); }},
            {.label = QStringLiteral("TYPE"), .text = [](const NumberedHour& r) { return kindText(r.hour); }},
            {.label = QStringLiteral("DUREE"),
             .text =
                 [](const NumberedHour& r) { return CreateStudyHourForm::duration(r.hour.startTime, r.hour.endTime); }},
        };
        if (m_canManage)
            columns.append({.label = QStringLiteral("ACTIONS"),
                            .alignment = Qt::AlignRight | Qt::AlignVCenter,
                            .actions = [this, red](const NumberedHour& r) {
                                // Each action keeps its own copy of the hour, because the row list
                                // built here is gone by the time of a click.
                                return rowActions(
                                    false, red, [this, hour = r.hour] { startEdit(hour); },
                                    [this, hour = r.hour] { confirmAndDelete(hour); });
                            }});
        // Shown first, so that the columns are measured in the table's own font.
        m_stack->setCurrentIndex(PagedListParts::ListStates::Table);
        m_table->setRecords<NumberedHour>(rows, columns, [this](const NumberedHour& r) { showSheet(r.hour); });
        m_table->setMeta(state.pagination);
        // Has to follow the filling, since it adds up the heights of the rows now in the model.
        TableRowsHeight::fit(m_table);
        return;
    }
    clearCards(m_cardsLayout);
    for (const NumberedHour& r : rows) {
        auto* menuButton = HomeIconButton::create(QStringLiteral("studyHourMenu_%1").arg(r.number),
                                                  QStringLiteral("more_vert"), QStringLiteral("Actions"), {}, nullptr);
        // The button has no click action of its own, so a press opens the menu at once.
        menuButton->setPopupMode(QToolButton::InstantPopup);
        // Owned by the button, so the menu goes away with its card when the cards are cleared.
        auto* menu = new QMenu(menuButton);
        menu->addAction(QStringLiteral("Voir"), this, [this, hour = r.hour] { showSheet(hour); })
            ->setObjectName(QStringLiteral("view"));
        if (m_canManage) {
            menu->addAction(QStringLiteral("Modifier"), this, [this, hour = r.hour] { startEdit(hour); })
                ->setObjectName(QStringLiteral("edit"));
            menu->addAction(QStringLiteral("Supprimer"), this, [this, hour = r.hour] { confirmAndDelete(hour); })
                ->setObjectName(QStringLiteral("delete"));
        }
        menuButton->setMenu(menu);
        m_cardsLayout->addWidget(new MobileListCard(
            r.hour.title,
            {{QStringLiteral("Début"), timeText(r.hour.startTime)},
             {QStringLiteral("Fin"), timeText(r.hour.endTime)},
             {QStringLiteral("Type"), kindText(r.hour)},
             {QStringLiteral("Durée"), CreateStudyHourForm::duration(r.hour.startTime, r.hour.endTime)}},
            {.index = QString::number(r.number),
             .onTap = [this, hour = r.hour] { showSheet(hour); },
             .trailing = menuButton}));
    }
    m_stack->setCurrentIndex(PagedListParts::ListStates::Cards);
}
