/*
 * Shows one page of a class's registrations as a table on wide screens and as a list on narrow
 * ones, with search, filters, sorting, printing and a mode for declaring departures. The filter
 * lives in the shared workspace state: controls write it there, and the state's signal brings it
 * back to applyFilters(), which picks the rows, then to refresh(), which updates the widgets. A
 * new page enters through onDetailChanged(), which replaces the rows before filtering them again.
 * m_shown holds indexes into m_rows, so the two must change together. Ticked students are kept by
 * route id, which lets them outlive a page change.
 */
#include "features/class_workspace/presentation/widgets/class_students_tab.h"

#include "features/class_workspace/presentation/pages/class_room_detail_content.h"
#include "features/class_workspace/presentation/state/class_workspace_state.h"
#include "features/class_workspace/presentation/utils/class_workspace_labels.h"
#include "features/class_workspace/presentation/utils/students_list_pdf_builder.h"
#include "features/class_workspace/presentation/widgets/class_abandonment_toolbar.h"
#include "features/class_workspace/presentation/widgets/class_students_filter_dialog.h"
#include "features/class_workspace/presentation/widgets/class_tab_parts.h"
#include "features/students/data/datasources/students_remote_datasource.h"
#include "features/students/presentation/widgets/student_list_card.h"
#include "features/students/presentation/widgets/student_registration_deactivation_dialog.h"

#include "core/media/app_pdf_preview_page.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/chip.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/search_bar.h"
#include "core/widgets/tailwind_data_table.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QResizeEvent>
#include <QToolButton>

#include <memory>

namespace {

// The sizes offered in the page-size combo, where each is also the item's data, so
// onDetailChanged() can find the entry for the state's current size.
const QList<int>& pageSizes() {
    static const QList<int> values{10, 15, 25, 50, 100};
    return values;
}

// Builds an icon-over-text card for a list with nothing to show. Both cards are created once in
// the constructor, and refresh() decides which one is visible.
QWidget* emptyCard(const QString& name, const QString& icon, const QString& text, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(name);
    card->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 32, 24, 32);
    auto* picture = new QLabel(card);
    picture->setPixmap(AppIcons::pixmap(icon, 48, AppTheme::current().icon));
    picture->setAlignment(Qt::AlignCenter);
    auto* label = new QLabel(text, card);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    layout->addWidget(picture);
    layout->addWidget(label);
    return card;
}

using ClassTabParts::iconButton;

// Goes from the registration to its student, then to that student's person, and formats the name.
// Used to label ticked students in the confirmation dialog.
QString displayNameOf(const JsonObject& row) {
    return ClassWorkspaceLabels::formatStudentDisplayName(
        ClassWorkspaceLabels::personOf(ClassWorkspaceLabels::studentOf(row)));
}

}  // namespace

ClassStudentsTab::ClassStudentsTab(ClassRoomDetailContent& workspace, QWidget* parent)
    : QWidget(parent), m_workspace(&workspace), m_state(workspace.state()) {
    setObjectName(QStringLiteral("classStudentsTab"));
    // The scrolled page first, then its content: widgets made in place take the style sheet once.
    auto* content = new QWidget;
    // The callback holds the state through a QPointer, so a pull to refresh after the state is
    // destroyed does nothing instead of using a dangling pointer.
    m_scroll = new RefreshScrollArea(content, [state = QPointer(m_state)]() -> QCoro::Task<> {
        if (state) co_await state->loadClassRoomDetail();
    });
    m_scroll->setObjectName(QStringLiteral("studentsScroll"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);
    auto* layout = new QVBoxLayout(content);
    m_contentLayout = layout;
    const int side = ResponsiveHelper::getResponsivePadding(this);
    layout->setContentsMargins(side, 8 + 16, side, 8);
    layout->setSpacing(12);

    auto* stats = new QWidget(content);
    auto* statsRow = new QHBoxLayout(stats);
    statsRow->setContentsMargins(0, 0, 0, 0);
    statsRow->setSpacing(8);
    const AppTheme& theme = AppTheme::current();
    statsRow->addWidget(statCard(QStringLiteral("statTotal"), QStringLiteral("Total"), QStringLiteral("groups"),
                                 theme.primary, &m_total, stats),
                        1);
    statsRow->addWidget(statCard(QStringLiteral("statMale"), QStringLiteral("Masculin"), QStringLiteral("male"),
                                 QColor(0x21, 0x96, 0xF3), &m_male, stats),
                        1);
    statsRow->addWidget(statCard(QStringLiteral("statFemale"), QStringLiteral("Féminin"), QStringLiteral("female"),
                                 QColor(0xE9, 0x1E, 0x63), &m_female, stats),
                        1);
    layout->addWidget(stats);
    m_stats = stats;
    layout->addWidget(buildHeader(content));

    m_search = new CustomSearchBar(
        QStringLiteral("Rechercher un élève..."), [this](const QString& text) { setSearchText(text); },
        [this] { openFilterDialog(); }, content);
    m_search->setObjectName(QStringLiteral("studentSearch"));
    layout->addWidget(m_search);

    auto* sizeRow = new QHBoxLayout;
    sizeRow->addStretch(1);
    sizeRow->addWidget(new QLabel(QStringLiteral("Afficher :"), content));
    m_pageSize = new QComboBox(content);
    m_pageSize->setObjectName(QStringLiteral("pageSizeCombo"));
    for (int size : pageSizes()) m_pageSize->addItem(QString::number(size), size);
    // activated fires only on a user's choice, so the setCurrentIndex() in onDetailChanged()
    // cannot start another load.
    connect(m_pageSize, &QComboBox::activated, this, [this](int index) {
        const int size = m_pageSize->itemData(index).toInt();
        // A new size restarts at page 1, because page numbers mean other rows once the size
        // changes: page 3 at 10 per page starts at row 21, but at 50 per page it starts at row
        // 101.
        if (size != m_state->registrationsPerPage()) m_state->loadClassRoomDetail(1, size);
        refresh();
    });
    sizeRow->addWidget(m_pageSize);
    sizeRow->addWidget(new QLabel(QStringLiteral("éléments"), content));
    layout->addLayout(sizeRow);

    m_chips = new QWidget(content);
    auto* chipsRow = new QHBoxLayout(m_chips);
    chipsRow->setContentsMargins(0, 0, 0, 0);
    m_genderChip = new Chip(QString(), false, m_chips);
    m_genderChip->setObjectName(QStringLiteral("genderChip"));
    m_matriculeChip = new Chip(QString(), false, m_chips);
    m_matriculeChip->setObjectName(QStringLiteral("matriculeChip"));
    m_sortChip = new Chip(QString(), false, m_chips);
    m_sortChip->setObjectName(QStringLiteral("sortChip"));
    for (Chip* chip : {m_genderChip, m_matriculeChip, m_sortChip}) {
        chip->setToolTip(QStringLiteral("Retirer"));
        chipsRow->addWidget(chip);
    }
    chipsRow->addStretch(1);
    // Each of the filter chips edits a copy of the filter and hands it back whole. The tab is not
    // redrawn here but by the studentFilterChanged handler below.
    connect(m_genderChip, &Chip::clicked, this, [this] {
        ClassStudentsFilter filter = m_state->studentFilter();
        filter.gender.reset();
        m_state->setStudentFilter(filter);
    });
    connect(m_matriculeChip, &Chip::clicked, this, [this] {
        ClassStudentsFilter filter = m_state->studentFilter();
        filter.matricule.clear();
        m_state->setStudentFilter(filter);
    });
    // Removing the sort means going back to names in ascending order, since a list always has some
    // sort key.
    connect(m_sortChip, &Chip::clicked, this, [this] { setSort(QStringLiteral("name"), true); });
    layout->addWidget(m_chips);

    m_toolbar = new ClassAbandonmentToolbar(
        [this] {
            // Adds the rows now shown to the selection instead of replacing it, so students ticked
            // on another page stay ticked. A row without a route id cannot be declared and is
            // skipped.
            for (int i : m_shown)
                if (auto id = ClassWorkspaceLabels::registrationRouteId(m_rows[i]); id && !m_selectedIds.contains(*id))
                    m_selectedIds << *id;
            rememberNames();
            m_table->setSelectedIds(m_selectedIds);
            refresh();
        },
        [this] {
            m_selectedIds.clear();
            m_selectedNames.clear();
            m_table->setSelectedIds({});
            refresh();
        },
        [this] { confirmAbandonmentForSelected(); }, content);
    layout->addWidget(m_toolbar);

    m_noMatch = emptyCard(QStringLiteral("noMatchCard"), QStringLiteral("search_off"),
                          QStringLiteral("Aucun élève ne correspond à votre recherche"), content);
    m_noStudents = emptyCard(QStringLiteral("noStudentsCard"), QStringLiteral("people"),
                             QStringLiteral("Aucun élève inscrit dans cette classe"), content);
    m_loading = new LoadingIndicator(content);
    m_loading->setObjectName(QStringLiteral("studentsLoading"));
    m_loading->setMinimumHeight(40 + 96);
    m_table = new TailwindDataTable(content);
    m_table->setObjectName(QStringLiteral("studentsTable"));
    m_table->setFitsRows(true);  // the page scrolls, not the table: it takes the height of the rows shown
    // Only asks the state for the page. The new rows arrive later through classRoomDetailChanged.
    m_table->setOnPage([this](int page) { m_state->loadClassRoomDetail(page); });
    connect(m_table, &TailwindDataTable::selectionChanged, this, &ClassStudentsTab::syncSelectionFromTable);
    m_list = new QWidget(content);
    m_list->setObjectName(QStringLiteral("studentsList"));
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(8);
    // The narrow list while a page loads: its entries faded, then a small ring and "Chargement…".
    m_listLoading = ClassTabParts::loadingLine(content);
    m_listLoading->setObjectName(QStringLiteral("studentsListLoading"));
    m_listFade = ClassTabParts::loadingFade(m_list);
    // These widgets are stacked in one column and refresh() shows the ones that fit the moment, so
    // their visibility must not be set elsewhere.
    for (QWidget* w : {m_noMatch, m_noStudents, m_loading, static_cast<QWidget*>(m_table), m_list, m_listLoading})
        layout->addWidget(w);
    layout->addStretch(1);

    // Only this signal can bring new rows, so it alone goes through onDetailChanged(). The next
    // three change rights or counters and need no more than refresh().
    connect(m_state, &ClassWorkspaceState::classRoomDetailChanged, this, &ClassStudentsTab::onDetailChanged);
    connect(m_state, &ClassWorkspaceState::permissionsChanged, this, &ClassStudentsTab::refresh);
    connect(m_state, &ClassWorkspaceState::allRegistrationsChanged, this, &ClassStudentsTab::refresh);
    connect(m_state, &ClassWorkspaceState::allRegistrationsLoadEnded, this, &ClassStudentsTab::refresh);
    // The search typed in the report-cards tab filters this list too, and shows in its field.
    connect(m_state, &ClassWorkspaceState::studentFilterChanged, this, [this] {
        // The field is written only when it differs, so text that was just typed in it is not
        // written back over itself.
        if (m_search->text() != filter().search) m_search->field()->setText(filter().search);
        applyFilters();
    });
    m_search->field()->setText(filter().search);
    // Must stay last: it fills the tab from what the state already holds, and by way of refresh()
    // it touches nearly every widget created above.
    onDetailChanged();
}

ClassStudentsTab::~ClassStudentsTab() = default;

const ClassStudentsFilter& ClassStudentsTab::filter() const { return m_state->studentFilter(); }

// Builds one counter card and hands its number label back through value, so refresh() can update
// it. The plain name goes to that label, and the card itself gets the name with "Card" added.
QWidget* ClassStudentsTab::statCard(const QString& name, const QString& label, const QString& icon,
                                    const QColor& colour, QLabel** value, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(name + QStringLiteral("Card"));
    card->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(card);
    auto* badge = new QLabel(card);
    badge->setFixedSize(36, 36);
    badge->setAlignment(Qt::AlignCenter);
    QColor tint = colour;
    tint.setAlphaF(0.12);
    // HexArgb keeps the alpha in the colour string. The default form of name() drops it and would
    // paint the badge in the full colour.
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;").arg(tint.name(QColor::HexArgb)));
    badge->setPixmap(AppIcons::pixmap(icon, 20, colour));
    row->addWidget(badge);
    auto* texts = new QVBoxLayout;
    *value = new QLabel(QStringLiteral("0"), card);
    (*value)->setObjectName(name);
    QFont bold = (*value)->font();
    bold.setBold(true);
    (*value)->setFont(bold);
    auto* caption = new QLabel(label, card);
    caption->setProperty("role", "bodySmall");
    texts->addWidget(*value);
    texts->addWidget(caption);
    row->addLayout(texts, 1);
    return card;
}

// Creates the count labels and the four action buttons, and stores them in members that refresh()
// uses without a null check, so the constructor must call this before onDetailChanged().
QWidget* ClassStudentsTab::buildHeader(QWidget* parent) {
    auto* header = new QWidget(parent);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    m_count = new QLabel(header);
    m_count->setObjectName(QStringLiteral("studentsCount"));
    QFont bold = m_count->font();
    bold.setBold(true);
    m_count->setFont(bold);
    m_classTotal = new QLabel(header);
    m_classTotal->setObjectName(QStringLiteral("studentsTotal"));
    m_classTotal->setProperty("role", "bodySmall");
    row->addWidget(m_count);
    row->addWidget(m_classTotal);
    row->addStretch(1);
    m_abandonButton = iconButton(QStringLiteral("abandonmentModeButton"), QStringLiteral("person_off"),
                                 QStringLiteral("Déclarer des abandons"), header);
    connect(m_abandonButton, &QToolButton::clicked, this, &ClassStudentsTab::toggleSelectionMode);
    m_printButton =
        iconButton(QStringLiteral("printButton"), QStringLiteral("print"), QStringLiteral("Imprimer la liste"), header);
    connect(m_printButton, &QToolButton::clicked, this, [this] { printStudentsList(); });
    m_directionButton = iconButton(QStringLiteral("sortDirectionButton"), QStringLiteral("arrow_upward"),
                                   QStringLiteral("Tri décroissant"), header);
    // Flips the direction and keeps the current sort key. The menu entries do the reverse: they
    // change the key and keep the direction.
    connect(m_directionButton, &QToolButton::clicked, this, [this] { setSort(filter().sortBy, !filter().ascending); });
    m_sortButton =
        iconButton(QStringLiteral("sortMenuButton"), QStringLiteral("sort"), QStringLiteral("Trier par"), header);
    m_sortButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(m_sortButton);
    menu->setObjectName(QStringLiteral("sortMenu"));
    for (const QString& key :
         {QStringLiteral("name"), QStringLiteral("registration_number"), QStringLiteral("gender")}) {
        QAction* action = menu->addAction(ClassStudentsFilter::sortLabel(key));
        action->setCheckable(true);
        action->setData(key);
        connect(action, &QAction::triggered, this, [this, key] { setSort(key, filter().ascending); });
    }
    // The ticks are worked out each time the menu opens, because the sort can also change through
    // its chip, and because clicking a checkable action toggles its own tick.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        for (QAction* action : menu->actions()) action->setChecked(action->data().toString() == filter().sortBy);
    });
    m_sortButton->setMenu(menu);
    for (QToolButton* b : {m_abandonButton, m_printButton, m_directionButton, m_sortButton}) row->addWidget(b);
    return header;
}

// French keeps the singular for zero: 0 gives "0 élève", 1 gives "1 élève" and 2 gives "2 élèves".
QString ClassStudentsTab::countText(int shown) {
    return QString::number(shown) + QStringLiteral(" élève") + (shown >= 2 ? QStringLiteral("s") : QString());
}

// Copies the rows of the current page that pass the filter, in the order shown, since m_shown
// carries both the choice and the sort.
QList<JsonObject> ClassStudentsTab::filteredRegistrations() const {
    QList<JsonObject> out;
    out.reserve(m_shown.size());
    for (int i : m_shown) out << m_rows[i];
    return out;
}

bool ClassStudentsTab::isNarrow() const { return ResponsiveHelper::isMobile(this); }

// Runs when the state's class detail changes, which covers the loading flag as well as new rows.
// The version number tells the two apart, so a mere change of flag does not rebuild the table.
// applyFilters() comes last because until then m_shown may still index the former rows.
void ClassStudentsTab::onDetailChanged() {
    // A new page (or the first): the table is built once over it; filters only choose its rows.
    if (m_rowsVersion != m_state->registrationsVersion()) {
        m_rowsVersion = m_state->registrationsVersion();
        m_rows = m_state->registrations();
        rebuildTableContent();
    }
    m_table->setMeta(m_state->registrationsMeta());
    m_table->setLoading(m_state->isLoadingClassRoomDetail());
    // Ticks are locked while a page loads or departures are being sent.
    // confirmAbandonmentForSelected() unlocks them itself at its end.
    m_table->setSelectionEnabled(!m_state->isLoadingClassRoomDetail() && !m_declaring);
    // A size missing from the combo gives -1, which leaves it with no entry selected.
    m_pageSize->setCurrentIndex(m_pageSize->findData(m_state->registrationsPerPage()));
    applyFilters();
}

// Rebuilds columns and cells for all of m_rows, filtered or not. It is needed when the rows change
// and when selection mode changes, because that mode adds a column and removes the tap on a
// student. Callers pass the shown rows to the table again afterwards.
void ClassStudentsTab::rebuildTableContent() {
    const std::optional<PaginationMeta> meta = m_state->registrationsMeta();
    // Row numbers continue across pages: with 25 per page, the second page has from = 26 and its
    // first row is numbered 26. Without that value, numbering starts at 1.
    const int from = meta && meta->from ? *meta->from : 1;
    QList<TailwindTableColumn> columns;
    if (m_selectionMode) columns << TailwindTableColumn{.label = QString(), .selectionBox = true};
    columns << TailwindTableColumn{.label = QStringLiteral("#"), .rowNumber = true, .rowNumberStart = from}
            << TailwindTableColumn{.label = QStringLiteral("NOMS")}
            << TailwindTableColumn{.label = QStringLiteral("MATRICULE")}
            << TailwindTableColumn{.label = QStringLiteral("SEXE")};
    QList<TailwindTableRow> rows;
    rows.reserve(m_rows.size());
    for (const JsonObject& registration : m_rows) {
        TailwindTableRow row;
        const JsonObject* student = ClassWorkspaceLabels::studentOf(registration);
        const JsonObject* person = ClassWorkspaceLabels::personOf(student);
        // Cells match columns by position, so the tick-box column needs its own empty cell first.
        // Without it, each later value would move one column to the left.
        if (m_selectionMode) row.cells << TailwindTableCell{};
        // No text is given here, as the column is declared with rowNumber and a starting number.
        row.cells << TailwindTableCell{.colour = ClassTabParts::fadedTextColour()};
        const QString name = ClassWorkspaceLabels::formatStudentDisplayName(person);
        // The name to tap: semi-bold, and in the primary colour while a tap opens the student.
        row.cells << TailwindTableCell{.text = name.isEmpty() ? QStringLiteral("N/A") : name,
                                       .colour = m_selectionMode ? QColor() : AppTheme::current().primary,
                                       .weight = QFont::DemiBold};
        row.cells << TailwindTableCell{.text = ClassWorkspaceLabels::studentRegistrationNumber(student)};
        const QString gender =
            ClassWorkspaceLabels::formatStudentGender(person ? JsonParse::asText(*person, "gender") : std::nullopt);
        row.cells << TailwindTableCell{.text = gender.isEmpty() ? QStringLiteral("—") : gender};
        // A registration without a route id gets an empty selection id, the value
        // toggleRegistration() ignores.
        row.selectionId = ClassWorkspaceLabels::registrationRouteId(registration).value_or(QString());
        if (!m_selectionMode && student) {
            // The student is copied into the callback because the pointer leads into m_rows, which
            // the next page replaces.
            row.onSelectChanged = [state = QPointer(m_state), map = *student] {
                if (state) state->openStudent(map);
            };
        }
        rows << std::move(row);
    }
    m_table->setContent(std::move(columns), std::move(rows));
    // The ticks are given again after new content, so students ticked earlier show as ticked when
    // their page comes back.
    m_table->setSelectedIds(m_selectedIds);
    // The narrow list draws the same rows and the same mode, so it is out of date too. refresh()
    // rebuilds it when it is needed.
    m_narrowBuilt = false;
}

// Recomputes which rows pass the filter and in what order. The table keeps its content and only
// receives indexes, so typing in the search does not rebuild cells.
void ClassStudentsTab::applyFilters() {
    m_shown = filter().apply(m_rows);
    m_table->setShownRows(m_shown);
    m_narrowBuilt = false;
    refresh();
}

// Puts the text in the field when it came from elsewhere, then stores it in the state. The rows
// are filtered when the state signals the change.
void ClassStudentsTab::setSearchText(const QString& text) {
    if (m_search->text() != text) m_search->field()->setText(text);
    m_state->setStudentSearchText(text);
}

void ClassStudentsTab::setSort(const QString& sortBy, bool ascending) {
    ClassStudentsFilter filter = m_state->studentFilter();
    filter.sortBy = sortBy;
    filter.ascending = ascending;
    m_state->setStudentFilter(filter);
}

// Sets both values in one update of the state, so applying the dialog does not filter the list
// twice or pass through a half-changed filter.
void ClassStudentsTab::setGenderAndMatricule(std::optional<QString> gender, const QString& matricule) {
    ClassStudentsFilter filter = m_state->studentFilter();
    filter.gender = std::move(gender);
    filter.matricule = matricule;
    m_state->setStudentFilter(filter);
}

// The dialog starts from the current filter and opens without blocking. A dismissal never reaches
// the accepted handler, so the filter stays as it was.
void ClassStudentsTab::openFilterDialog() {
    auto* dialog = new ClassStudentsFilterDialog(filter().matricule, filter().gender, this);
    // Deletion on close goes through the event loop, so the accepted handler can still read the
    // dialog's fields.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this,
            [this, dialog] { setGenderAndMatricule(dialog->gender(), dialog->matricule()); });
    dialog->open();
}

// Shows a chip for each active gender, matricule or sort choice, and hides the whole row when
// there is none so that it takes no space.
void ClassStudentsTab::refreshChips() {
    const ClassStudentsFilter& f = filter();
    const bool gender = f.gender && !f.gender->isEmpty();
    const bool matricule = !f.matricule.isEmpty();
    const bool sort = !f.sortIsDefault();
    m_chips->setVisible(gender || matricule || sort);
    m_genderChip->setVisible(gender);
    // The test also protects the dereference: gender is true only when the optional holds a
    // non-empty value.
    if (gender)
        m_genderChip->setText(*f.gender == QLatin1String("male") ? QStringLiteral("Masculin ✕")
                                                                 : QStringLiteral("Féminin ✕"));
    m_matriculeChip->setVisible(matricule);
    m_matriculeChip->setText(QStringLiteral("Matricule: ") + f.matricule + QStringLiteral(" ✕"));
    m_sortChip->setVisible(sort);
    m_sortChip->setText(ClassStudentsFilter::sortLabel(f.sortBy) + QStringLiteral(" ✕"));
}

// Brings the widgets in line with the state and the tab's own flags. It changes neither the filter
// nor the selection, so it can be called after any change. The table's rows are not touched here,
// but the narrow list may be rebuilt.
void ClassStudentsTab::refresh() {
    const bool loading = m_state->isLoadingClassRoomDetail();
    const auto meta = m_state->registrationsMeta();
    const ClassRoomModel& shown = m_state->displayedClassRoom();
    // The class size comes from the page information if there is any, else from the class's own
    // count, else from the rows at hand.
    const int classTotal = meta                       ? meta->total
                           : shown.registrationsCount ? int(*shown.registrationsCount)
                                                      : int(m_rows.size());
    // The counters are the class's: every page once it is known, the page on screen meanwhile.
    // While the other pages are read the boys and girls are not counted yet ("…").
    // A whole-class read holding fewer rows than the page on screen (an answer without them) is
    // not the class: the page counts instead, never a 0 beside a list of students.
    const auto& all = m_state->allRegistrations();
    const bool allUsable = all && all->size() >= m_rows.size();
    auto counts = ClassStudentsFilter::count(allUsable ? *all : m_rows);
    const bool counting = !all && m_state->isLoadingAllRegistrations();
    // The page alone would give too small a total: with 25 rows loaded from a class of 60, the
    // total shows 60, while the boys and girls are those of the 25 rows until the whole class is
    // known.
    if (!allUsable) counts.total = std::max(counts.total, classTotal);
    m_total->setText(QString::number(counts.total));
    m_male->setText(counting ? QStringLiteral("…") : QString::number(counts.male));
    m_female->setText(counting ? QStringLiteral("…") : QString::number(counts.female));
    m_count->setText(countText(int(m_shown.size())));
    // Shown only when the page holds part of the class, as with 25 rows out of 60. When the page
    // holds everyone, the first count is enough.
    m_classTotal->setVisible(m_rows.size() < classTotal);
    m_classTotal->setText(QStringLiteral("(") + QString::number(classTotal) + QStringLiteral(" au total)"));

    const bool manage = m_state->canManageRegistrations();
    m_abandonButton->setVisible(manage);
    // Stays enabled in selection mode even with no row shown; otherwise a search without a match
    // would leave no way out of the mode through this button.
    m_abandonButton->setEnabled(!m_shown.isEmpty() || m_selectionMode);
    m_abandonButton->setIcon(AppIcons::icon(m_selectionMode ? QStringLiteral("close") : QStringLiteral("person_off")));
    const QString modeTip =
        m_selectionMode ? QStringLiteral("Annuler la sélection") : QStringLiteral("Déclarer des abandons");
    m_abandonButton->setToolTip(modeTip);
    m_abandonButton->setAccessibleName(modeTip);
    m_printButton->setEnabled(!m_shown.isEmpty());
    // The icon shows the direction in force, while the tooltip names the one a click would give.
    m_directionButton->setIcon(
        AppIcons::icon(filter().ascending ? QStringLiteral("arrow_upward") : QStringLiteral("arrow_downward")));
    m_directionButton->setToolTip(filter().ascending ? QStringLiteral("Tri décroissant")
                                                     : QStringLiteral("Tri croissant"));
    m_pageSize->setEnabled(!loading);
    refreshChips();

    m_toolbar->setVisible(m_selectionMode);
    // The bar receives the number ticked, whether any row is shown, whether it is busy, and
    // whether that is due to a declaration. The number includes students ticked on other pages.
    m_toolbar->update(int(m_selectedIds.size()), !m_shown.isEmpty(), m_declaring || loading, m_declaring);

    // True only while there is nothing to show yet. When a later page loads, the former rows stay
    // on screen, faded in the narrow list.
    const bool waiting = loading && m_rows.isEmpty();
    const bool narrow = isNarrow();
    // The first page on its way: a ring in place of the counters and the list.
    m_stats->setVisible(!waiting);
    m_loading->setVisible(waiting);
    // Two different empty cases: here the page has rows but the filter hides them all; on the next
    // line the page has no rows.
    m_noMatch->setVisible(!waiting && m_shown.isEmpty() && !m_rows.isEmpty());
    m_noStudents->setVisible(!waiting && m_rows.isEmpty());
    m_table->setVisible(!waiting && !m_shown.isEmpty() && !narrow);
    m_list->setVisible(!waiting && !m_shown.isEmpty() && narrow);
    // The narrow list is built only when it is about to be seen and is out of date, so wide
    // screens never pay for its widgets.
    if (narrow && !m_shown.isEmpty() && !m_narrowBuilt) rebuildNarrowList();
    m_list->setEnabled(!loading);
    m_listFade->setEnabled(loading);
    m_listLoading->setVisible(narrow && loading && !m_shown.isEmpty());
}

// Replaces all entries of the narrow list from m_shown: check boxes in selection mode, tappable
// cards otherwise. It ends by setting m_narrowBuilt, which stops refresh() from building it again
// until the rows, the filter, the mode or the table's ticks change.
void ClassStudentsTab::rebuildNarrowList() {
    LayoutClearing::deleteLater(m_listLayout);
    for (int position = 0; position < m_shown.size(); ++position) {
        const JsonObject& registration = m_rows[m_shown[position]];
        const JsonObject* student = ClassWorkspaceLabels::studentOf(registration);
        const JsonObject* person = ClassWorkspaceLabels::personOf(student);
        const QString name = ClassWorkspaceLabels::formatStudentDisplayName(person);
        const auto id = ClassWorkspaceLabels::registrationRouteId(registration);
        if (m_selectionMode) {
            auto* box = new QCheckBox(name.isEmpty() ? QStringLiteral("N/A") : name, m_list);
            box->setObjectName(QStringLiteral("studentCheck_%1").arg(position));
            box->setToolTip(ClassWorkspaceLabels::studentRegistrationNumber(student));
            // The tick is restored before toggled is connected, so building the list does not
            // count as the user ticking a student.
            box->setChecked(id && m_selectedIds.contains(*id));
            // A registration without a route id is still listed, but its box is disabled and left
            // unconnected.
            box->setEnabled(id.has_value() && !m_state->isLoadingClassRoomDetail());
            if (id)
                connect(box, &QCheckBox::toggled, this, [this, key = *id](bool on) { toggleRegistration(key, on); });
            m_listLayout->addWidget(box);
            continue;
        }
        StudentListCard::Fields fields;
        fields.position = position + 1;
        fields.name = name.isEmpty() ? QStringLiteral("N/A") : name;
        fields.matricule = ClassWorkspaceLabels::studentRegistrationNumber(student);
        fields.genderLabel =
            ClassWorkspaceLabels::formatStudentGender(person ? JsonParse::asText(*person, "gender") : std::nullopt);
        std::function<void()> onTap;
        if (student) {
            onTap = [state = QPointer(m_state), map = *student] {
                // Loading is checked at the moment of the tap, since a load may have started after
                // the card was built.
                if (state && !state->isLoadingClassRoomDetail()) state->openStudent(map);
            };
        }
        m_listLayout->addWidget(new StudentListCard(fields, onTap, m_list));
    }
    m_narrowBuilt = true;
}

// Adapts the side margins to the width and switches between table and list when the width crosses
// the mobile limit.
void ClassStudentsTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int side = ResponsiveHelper::getResponsivePadding(this);
    m_contentLayout->setContentsMargins(side, 8 + 16, side, 8);
    const bool narrow = isNarrow();
    // On a wide screen showing the table, neither test holds and nothing is redone; the same goes
    // for a narrow one showing the list. With both hidden, as when no row matches, one of the
    // tests holds and refresh() runs again, which changes nothing.
    if (narrow != m_list->isVisible() || narrow == m_table->isVisible()) refresh();
}

// Enters or leaves selection mode, and does nothing without the right to manage registrations.
// Leaving forgets every tick, including those made on other pages.
void ClassStudentsTab::toggleSelectionMode() {
    if (!m_state->canManageRegistrations()) return;
    m_selectionMode = !m_selectionMode;
    if (!m_selectionMode) {
        m_selectedIds.clear();
        m_selectedNames.clear();
    }
    rebuildTableContent();
    m_table->setShownRows(m_shown);
    refresh();
}

// Takes a tick from a check box of the narrow list. The selection is updated before it is passed
// to the table, so that syncSelectionFromTable() finds both equal if the table signals the change.
// The narrow list is not marked out of date, so the box being clicked is not replaced in the
// middle of its own signal.
void ClassStudentsTab::toggleRegistration(const QString& routeId, bool ticked) {
    if (routeId.isEmpty()) return;
    if (ticked && !m_selectedIds.contains(routeId)) m_selectedIds << routeId;
    if (!ticked) m_selectedIds.removeOne(routeId);
    rememberNames();
    m_table->setSelectedIds(m_selectedIds);
    refresh();
}

void ClassStudentsTab::syncSelectionFromTable() {
    // Nothing to do when the table reports a selection the tab already holds, which also ends a
    // loop between the two.
    if (m_table->selectedIds() == m_selectedIds) return;
    m_selectedIds = m_table->selectedIds();
    rememberNames();
    // These ticks were made in the table, so the check boxes of the narrow list no longer match
    // and must be rebuilt.
    m_narrowBuilt = false;
    refresh();
}

// Keeps one name for each ticked id: drops those no longer ticked, then adds the missing ones from
// the rows on screen. It must run at each change of selection, because a student ticked on page 1
// has no row left in m_rows once page 2 is loaded.
void ClassStudentsTab::rememberNames() {
    m_selectedNames.removeIf([this](const auto& name) { return !m_selectedIds.contains(name.key()); });
    for (const JsonObject& row : m_rows) {
        const auto id = ClassWorkspaceLabels::registrationRouteId(row);
        if (id && m_selectedIds.contains(*id) && !m_selectedNames.contains(*id))
            m_selectedNames.insert(*id, displayNameOf(row));
    }
}

// Asks for confirmation, then declares the ticked students one by one and reloads the class. The
// tab can be destroyed during any wait, so self is checked before members are used again.
QCoro::Task<> ClassStudentsTab::confirmAbandonmentForSelected() {
    // A copy, so the students sent are those named in the dialog, even if the selection changes
    // during the wait.
    const QStringList ids = m_selectedIds;
    if (ids.isEmpty() || m_declaring) co_return;
    QPointer self(this);
    // Every ticked student is named, also those ticked on another page or hidden by the search.
    QStringList names;
    for (const QString& id : ids) names << m_selectedNames.value(id);
    const int count = int(ids.size());
    QWidget* parentWidget = this;
    const auto answer = co_await showStudentRegistrationDeactivationDialog(parentWidget, count, names);
    // No answer means the dialog was dismissed; nothing has changed yet, so there is nothing to
    // undo.
    if (!self || !answer) co_return;
    // Blocks a second declaration until this one ends, and makes the toolbar show as busy.
    m_declaring = true;
    m_table->setSelectionEnabled(false);
    refresh();
    int succeeded = 0;
    std::optional<QString> firstFailure;
    const StudentsRemoteDataSource source;
    // The loop uses local variables only, so the remaining requests still go out if the tab is
    // destroyed halfway. A failed student does not stop the ones after it.
    for (const QString& id : ids) {
        try {
            const QString motif = answer->motif;
            const std::optional<QString> note = answer->note;
            const QString registration = id;
            co_await source.deactivateRegistration(motif, note, registration);
            ++succeeded;
        } catch (const std::exception& e) {
            Log::error(QStringLiteral("[ClassWorkspace] Abandon refusé: ") + QString::fromUtf8(e.what()));
            // One message is enough for the user, so the first failure is kept; each of them is
            // logged.
            if (!firstFailure) firstFailure = UserFacingError::message(e);
        }
    }
    if (!self) co_return;
    if (succeeded > 0) {
        SnackBar::success(this, succeeded == 1 ? QStringLiteral("1 élève marqué comme ayant quitté la classe")
                                               : QString::number(succeeded) +
                                                     QStringLiteral(" élèves marqués comme ayant quitté la classe"));
    }
    // Both messages can appear: with 3 students and one refusal, the first says 2 were marked and
    // the second gives the reason after "Traitement partiel : ". When all fail, the reason stands
    // alone.
    if (firstFailure) {
        SnackBar::error(this, (succeeded > 0 ? QStringLiteral("Traitement partiel : ") : QString()) + *firstFailure);
    }
    m_declaring = false;
    // One success is enough to leave selection mode and drop the ticks. If every request failed,
    // mode and ticks stay, so the user can try again without selecting anew.
    if (succeeded > 0) {
        m_selectionMode = false;
        m_selectedIds.clear();
        m_selectedNames.clear();
        rebuildTableContent();
        m_table->setShownRows(m_shown);
        refresh();
        // Reads the class again so that the list and counters follow the server's answer rather
        // than a local guess.
        co_await m_state->loadClassRoomDetail();
        if (!self) co_return;
    }
    m_table->setSelectionEnabled(!m_state->isLoadingClassRoomDetail());
    refresh();
}

// Prints in two steps that share one list: gather reads the whole class and filters it, then
// compose turns the rows into a document. Compose therefore depends on gather having finished.
QCoro::Task<> ClassStudentsTab::printStudentsList() {
    // The same condition disables the print button in refresh(); here it also covers a call that
    // does not come from the button.
    if (m_shown.isEmpty()) {
        SnackBar::validation(this, QStringLiteral("Aucun élève à imprimer"));
        co_return;
    }
    // The list printed is the whole class through the filters and sort shown, not the page alone.
    auto rows = std::make_shared<QList<JsonObject>>();
    ClassTabParts::Gather gather = [state = QPointer(m_state), rows]() -> QCoro::Task<> {
        if (!state) co_return;
        const QList<JsonObject> all = co_await state->ensureAllRegistrations();
        // The state may be destroyed while the whole class is read, so the pointer is tested again
        // after the wait.
        if (!state) co_return;
        // The indexes returned refer to the whole-class list, not to m_rows. The filter is read
        // after the wait, so a change made meanwhile is taken into account.
        for (int i : state->studentFilter().apply(all)) *rows << all[i];
    };
    ClassTabParts::Compose compose = [this, rows]() -> std::optional<ClassTabParts::Printout> {
        if (rows->isEmpty()) {
            // The "preparing" notice is taken down first, as no preview will follow it; returning
            // nullopt tells the caller there is no document.
            AppPdfPreviewDialog::hidePreparing(this);
            SnackBar::validation(this, QStringLiteral("Aucun élève à imprimer"));
            return std::nullopt;
        }
        const ClassRoomModel& shown = m_state->displayedClassRoom();
        StudentsListPdfInput input;
        ClassTabParts::putDocumentHeader(input, this, *m_state, shown.degreeSchool);
        input.classLabel = ClassWorkspaceLabels::formatClassRoomDisplay(shown);
        // The title is left empty when no school year is current, instead of dereferencing a
        // missing one.
        input.schoolYearTitle = m_state->currentSchoolYear() ? m_state->currentSchoolYear()->title : QString();
        for (const JsonObject& row : *rows) input.rows << StudentsListPdfBuilder::rowOf(row);
        return ClassTabParts::Printout{StudentsListPdfBuilder::document(input),
                                       StudentsListPdfBuilder::fileName(input.classLabel),
                                       StudentsListPdfBuilder::kTitle};
    };
    const QString preparing = QStringLiteral("Préparation de la liste…");
    co_await ClassTabParts::print(this, m_state, preparing, std::move(compose), {}, std::move(gather));
}
