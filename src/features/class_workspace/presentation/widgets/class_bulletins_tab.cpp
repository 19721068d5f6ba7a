/*
 * Lets the user tick students across pages and obtain their bulletins as one PDF, either previewed
 * in the tab or saved to a file. Rows, paging and filter come from the shared workspace state
 * through its signals; the selection, the viewer and the export progress belong to the tab.
 * Handlers change those fields and then call refresh(), which chooses between the viewer, the
 * nursery notice and the list and sets the controls. The table and the narrow-width cards are two
 * views of the same m_selection and m_visible. Preview and export each fetch their own PDF.
 */
#include "features/class_workspace/presentation/widgets/class_bulletins_tab.h"

#include "features/academic/domain/education_base_policy.h"
#include "features/class_workspace/presentation/pages/class_room_detail_content.h"
#include "features/class_workspace/presentation/state/class_workspace_state.h"
#include "features/class_workspace/presentation/utils/class_bulletins_export.h"
#include "features/class_workspace/presentation/utils/class_students_filter.h"
#include "features/class_workspace/presentation/utils/class_workspace_labels.h"
#include "features/class_workspace/presentation/widgets/class_tab_parts.h"

#include "core/media/pdf_page_format.h"
#include "core/media/pdf_preview_actions.h"
#include "core/media/pdf_preview_pane.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/app_file_saver.h"
#include "core/utils/json_parse.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/busy_button_ring.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/search_bar.h"
#include "core/widgets/tailwind_data_table.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QToolButton>

namespace {

using ClassTabParts::iconButton;

QLabel* faded(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QColor colour = AppTheme::current().bodyText;
    colour.setAlphaF(0.55);
    // HexArgb is needed because the default colour name drops the alpha, which would leave the
    // text at full strength.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name(QColor::HexArgb)));
    return label;
}

}  // namespace

// The pages are built before the signals are connected and before onDetailChanged() runs, since
// those handlers use the table, the search field and the stack without null checks.
ClassBulletinsTab::ClassBulletinsTab(ClassRoomDetailContent& workspace, QWidget* parent)
    : QWidget(parent), m_workspace(&workspace), m_state(workspace.state()) {
    setObjectName(QStringLiteral("classBulletinsTab"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_modes = new QStackedWidget(this);
    outer->addWidget(m_modes);
    m_listPage = buildList(m_modes);
    m_modes->addWidget(m_listPage);
    m_viewerPage = buildViewer(m_modes);
    m_modes->addWidget(m_viewerPage);

    const LoadStatePages::NoticeLook maternelle{.pageName = QStringLiteral("bulletinsMaternelle"),
                                                .icon = QStringLiteral("hourglass_empty"),
                                                .iconSize = 48,
                                                .iconColour = AppTheme::current().primary};
    m_maternelle =
        LoadStatePages::notice(
            m_modes,
            QStringLiteral("Le bulletin pour l'école maternelle sera bientôt disponible. Prière de patienter."),
            QStringLiteral("bulletinsMaternelleText"), maternelle)
            .widget;
    m_modes->addWidget(m_maternelle);

    connect(m_state, &ClassWorkspaceState::classRoomDetailChanged, this, &ClassBulletinsTab::onDetailChanged);
    // The students tab's search, filters and sort choose and order the rows here too.
    connect(m_state, &ClassWorkspaceState::studentFilterChanged, this, [this] {
        // Typing here goes to the state and comes back as this signal. The comparison avoids
        // writing the same text into the field again, which would disturb the cursor and could
        // send the change round once more.
        if (m_search->text() != m_state->studentSearchText()) m_search->field()->setText(m_state->studentSearchText());
        applyFilter();
    });
    m_search->field()->setText(m_state->studentSearchText());
    // Takes in what the state already holds, as no signal will come for a detail loaded before the
    // tab existed.
    onDetailChanged();
}

ClassBulletinsTab::~ClassBulletinsTab() = default;

// Creates the widgets of the list page without deciding which of them show: the loader, the empty
// text, the table, the cards and the pager all sit in one column, and refresh() sets their
// visibility.
QWidget* ClassBulletinsTab::buildList(QWidget* parent) {
    auto* content = new QWidget;
    // The reload needs only the state, so the guarded pointer is to the state and not to the tab.
    auto* scroll = new RefreshScrollArea(content, [state = QPointer(m_state)]() -> QCoro::Task<> {
        if (state) co_await state->loadClassRoomDetail();
    });
    scroll->setParent(parent);
    scroll->setObjectName(QStringLiteral("bulletinsScroll"));
    auto* layout = new QVBoxLayout(content);
    const int side = ResponsiveHelper::getResponsivePadding(this);
    layout->setContentsMargins(side, 16, side, 8);
    layout->setSpacing(10);

    auto* hint = faded(QStringLiteral("Cochez les élèves — un seul PDF pour toute la classe"), content);
    hint->setObjectName(QStringLiteral("bulletinsHint"));
    hint->setProperty("role", "bodySmall");
    layout->addWidget(hint);

    auto* toolbar = new QWidget(content);
    auto* row = new FlowLayout(toolbar, 6);  // wraps on a phone's width
    row->setContentsMargins(0, 0, 0, 0);
    m_count = new QLabel(toolbar);
    m_count->setObjectName(QStringLiteral("bulletinsSelectionCount"));
    QFont bold = m_count->font();
    bold.setBold(true);
    m_count->setFont(bold);
    m_selectPage = new QPushButton(QStringLiteral("Page"), toolbar);
    m_selectPage->setObjectName(QStringLiteral("bulletinsSelectPage"));
    m_selectPage->setProperty("variant", "text");
    m_clear = new QPushButton(QStringLiteral("Effacer"), toolbar);
    m_clear->setObjectName(QStringLiteral("bulletinsClear"));
    m_clear->setProperty("variant", "text");
    m_visualize = new QPushButton(AppIcons::icon(QStringLiteral("visibility"), AppTheme::current().onPrimary),
                                  QStringLiteral("Visualiser"), toolbar);
    m_visualize->setObjectName(QStringLiteral("bulletinsVisualize"));
    m_visualize->setProperty("variant", "filled");
    m_download = new QPushButton(AppIcons::icon(QStringLiteral("download")), QStringLiteral("Télécharger"), toolbar);
    m_download->setObjectName(QStringLiteral("bulletinsDownload"));
    m_download->setProperty("variant", "outlined");
    // While an export runs, a 14 px ring turns in the icon's place and the label tells the chunk.
    m_downloadRing = new BusyButtonRing(m_download, 14, 2, BusyButtonRing::Place::icon);
    connect(m_selectPage, &QPushButton::clicked, this, &ClassBulletinsTab::selectVisible);
    connect(m_clear, &QPushButton::clicked, this, &ClassBulletinsTab::clearSelection);
    connect(m_visualize, &QPushButton::clicked, this, [this] { visualizeSelected(); });
    connect(m_download, &QPushButton::clicked, this, [this] { exportSelected(); });
    row->addWidget(m_count);
    row->addWidget(m_selectPage);
    row->addWidget(m_clear);
    row->addWidget(m_visualize);
    row->addWidget(m_download);
    layout->addWidget(toolbar);

    // The text is not applied here. It is stored in the state, whose filter signal then leads to
    // applyFilter(), so this tab and the students tab filter alike.
    m_search = new CustomSearchBar(
        QStringLiteral("Rechercher un élève..."), [this](const QString& text) { m_state->setStudentSearchText(text); },
        {}, content);
    m_search->setObjectName(QStringLiteral("bulletinsSearch"));
    layout->addWidget(m_search);

    m_loading = new LoadingIndicator(content);
    m_loading->setObjectName(QStringLiteral("bulletinsLoading"));
    m_loading->setMinimumHeight(40 + 48);
    m_noStudent = faded(QStringLiteral("Aucun élève trouvé"), content);
    m_noStudent->setObjectName(QStringLiteral("bulletinsNoStudent"));
    m_noStudent->setAlignment(Qt::AlignCenter);
    m_table = new TailwindDataTable(content);
    m_table->setObjectName(QStringLiteral("bulletinsTable"));
    m_table->setOnPage([this](int page) { m_state->loadClassRoomDetail(page); });
    connect(m_table, &TailwindDataTable::selectionChanged, this, [this] {
        // The table keeps the ticks in ticking order; ids of other pages stay in the selection.
        const QStringList ticked = m_table->selectedIds();
        // The methods that call setSelectedIds() update m_selection first, so if the table reports
        // such a change back it compares equal and stops here. Only ticks made in the table itself
        // go further.
        if (ticked == m_selection) return;
        // The cards carry their own check boxes, so they are marked stale and will be built again
        // from the new selection if the narrow view is shown.
        m_selection = ticked;
        m_cardsBuilt = false;
        refresh();
    });
    m_cards = new QWidget(content);
    m_cards->setObjectName(QStringLiteral("bulletinsCards"));
    m_cardsLayout = new QVBoxLayout(m_cards);
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    m_cardsLayout->setSpacing(6);
    m_pager = new QWidget(content);
    m_pager->setObjectName(QStringLiteral("bulletinsPager"));
    auto* pagerRow = new QHBoxLayout(m_pager);
    m_previous = iconButton(QStringLiteral("bulletinsPreviousPage"), QStringLiteral("chevron_left"),
                            QStringLiteral("Page précédente"), m_pager);
    m_next = iconButton(QStringLiteral("bulletinsNextPage"), QStringLiteral("chevron_right"),
                        QStringLiteral("Page suivante"), m_pager);
    m_pagerText = new QLabel(m_pager);
    pagerRow->addStretch(1);
    pagerRow->addWidget(m_previous);
    pagerRow->addWidget(m_pagerText);
    pagerRow->addWidget(m_next);
    pagerRow->addStretch(1);
    // The paging data is read at the time of the click, not captured. The requested page has no
    // range check here; refresh() keeps this button enabled only above page 1 and the next one
    // only below the last page.
    connect(m_previous, &QToolButton::clicked, this, [this] {
        if (auto meta = m_state->registrationsMeta()) m_state->loadClassRoomDetail(meta->currentPage - 1);
    });
    connect(m_next, &QToolButton::clicked, this, [this] {
        if (auto meta = m_state->registrationsMeta()) m_state->loadClassRoomDetail(meta->currentPage + 1);
    });
    // The casts give the braced list a single element type, which the range loop needs to deduce
    // it.
    for (QWidget* w : {m_loading, static_cast<QWidget*>(m_noStudent), static_cast<QWidget*>(m_table), m_cards, m_pager})
        layout->addWidget(w);
    layout->addStretch(1);
    return scroll;
}

// Builds the viewer's bar and a stack with four bodies: loading, error, empty and PDF.
// refreshViewer() picks among them. Back and "Retour à la liste" share closeViewer(), while the
// refresh and retry buttons share loadViewerPdf(), which works on the ids stored when the viewer
// was opened.
QWidget* ClassBulletinsTab::buildViewer(QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("bulletinsViewer"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QWidget(page);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 6, 8, 6);
    auto* back =
        iconButton(QStringLiteral("bulletinsViewerBack"), QStringLiteral("arrow_back"), QStringLiteral("Retour"), bar);
    m_viewerTitle = new QLabel(bar);
    m_viewerTitle->setObjectName(QStringLiteral("bulletinsViewerTitle"));
    QFont bold = m_viewerTitle->font();
    bold.setBold(true);
    m_viewerTitle->setFont(bold);
    m_viewerRefresh = iconButton(QStringLiteral("bulletinsViewerRefresh"), QStringLiteral("refresh"),
                                 QStringLiteral("Actualiser"), bar);
    m_viewerPrint =
        iconButton(QStringLiteral("bulletinsViewerPrint"), QStringLiteral("print"), QStringLiteral("Imprimer"), bar);
    m_viewerDownload = iconButton(QStringLiteral("bulletinsViewerDownload"), QStringLiteral("download"),
                                  QStringLiteral("Télécharger"), bar);
    row->addWidget(back);
    row->addWidget(m_viewerTitle, 1);
    row->addWidget(m_viewerRefresh);
    row->addWidget(m_viewerPrint);
    row->addWidget(m_viewerDownload);
    layout->addWidget(bar);
    auto* divider = new QFrame(page);
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);

    m_viewerBody = new QStackedWidget(page);
    auto* loading = new QWidget(m_viewerBody);
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new CircularSpinner(36, 3, loading), 0, Qt::AlignHCenter);
    m_viewerProgress = new QLabel(loading);
    m_viewerProgress->setObjectName(QStringLiteral("bulletinsViewerProgress"));
    m_viewerProgress->setAlignment(Qt::AlignCenter);
    loadingLayout->addWidget(m_viewerProgress);
    loadingLayout->addStretch(1);
    // This body must stay at index 0 and the error body at index 1, because refreshViewer()
    // selects these two by number and the others by pointer.
    m_viewerBody->addWidget(loading);

    auto* failed = new QWidget(m_viewerBody);
    auto* failedLayout = new QVBoxLayout(failed);
    failedLayout->addStretch(1);
    auto* icon = new QLabel(failed);
    icon->setPixmap(AppIcons::pixmap(QStringLiteral("picture_as_pdf"), 48, AppTheme::current().error));
    icon->setAlignment(Qt::AlignCenter);
    m_viewerErrorText = new QLabel(failed);
    m_viewerErrorText->setObjectName(QStringLiteral("bulletinsViewerError"));
    m_viewerErrorText->setTextFormat(Qt::PlainText);
    m_viewerErrorText->setWordWrap(true);
    m_viewerErrorText->setAlignment(Qt::AlignCenter);
    auto* retry = new QPushButton(AppIcons::onFilled(QStringLiteral("refresh")), QStringLiteral("Réessayer"), failed);
    retry->setObjectName(QStringLiteral("bulletinsViewerRetry"));
    auto* toList = new QPushButton(QStringLiteral("Retour à la liste"), failed);
    toList->setObjectName(QStringLiteral("bulletinsViewerBackToList"));
    toList->setProperty("variant", "text");
    failedLayout->addWidget(icon);
    failedLayout->addWidget(m_viewerErrorText);
    failedLayout->addWidget(retry, 0, Qt::AlignHCenter);
    failedLayout->addWidget(toList, 0, Qt::AlignHCenter);
    failedLayout->addStretch(1);
    m_viewerBody->addWidget(failed);

    m_viewerEmpty = new QLabel(QStringLiteral("Aucun bulletin disponible"), m_viewerBody);
    m_viewerEmpty->setObjectName(QStringLiteral("bulletinsViewerEmpty"));
    static_cast<QLabel*>(m_viewerEmpty)->setAlignment(Qt::AlignCenter);
    m_viewerBody->addWidget(m_viewerEmpty);
    // An empty holder: refreshViewer() places the preview pane in it once there are bytes to show.
    m_viewerPdfHost = new QWidget(m_viewerBody);
    auto* hostLayout = new QVBoxLayout(m_viewerPdfHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    m_viewerBody->addWidget(m_viewerPdfHost);
    layout->addWidget(m_viewerBody, 1);

    connect(back, &QToolButton::clicked, this, &ClassBulletinsTab::closeViewer);
    connect(toList, &QPushButton::clicked, this, &ClassBulletinsTab::closeViewer);
    connect(m_viewerRefresh, &QToolButton::clicked, this, [this] { loadViewerPdf(); });
    connect(retry, &QPushButton::clicked, this, [this] { loadViewerPdf(); });
    // Prints the bytes already held rather than fetching again, so the paper matches the preview.
    // The page format is landscape A4.
    connect(m_viewerPrint, &QToolButton::clicked, this, [this] {
        if (!m_viewerPdf.isEmpty())
            PdfPreviewActions::printPdf(this, m_viewerFileName, PdfPageFormat::a4Landscape(), m_viewerPdf);
    });
    connect(m_viewerDownload, &QToolButton::clicked, this, [this] {
        if (!m_viewerPdf.isEmpty())
            PdfPreviewActions::downloadPdf(this, QStringLiteral("Télécharger les bulletins"), m_viewerFileName,
                                           m_viewerPdf);
    });
    return page;
}

// 0 and 1 take the singular, as French does: "0 sélectionné", "1 sélectionné", "2 sélectionnés".
QString ClassBulletinsTab::countText(int selected) {
    if (selected < 2) return QString::number(selected) + QStringLiteral(" sélectionné");
    return QString::number(selected) + QStringLiteral(" sélectionnés");
}

bool ClassBulletinsTab::isMaternelle() const {
    const ClassRoomModel& shown = m_state->displayedClassRoom();
    // The degree attached through the school wins over the one attached through the level. With
    // neither, an empty optional goes to the policy, which decides.
    std::optional<DegreeModel> degree;
    if (shown.degreeSchool && shown.degreeSchool->degree)
        degree = shown.degreeSchool->degree;
    else if (shown.level && shown.level->degree)
        degree = shown.level->degree;
    return EducationBasePolicy::isMaternelleDegree(degree);
}

QString ClassBulletinsTab::fileName() const {
    return ClassBulletinsExport::fileName(m_state->displayedClassRoom().title);
}

void ClassBulletinsTab::onDetailChanged() {
    // The signal also arrives for changes that leave the rows alone, such as loading starting.
    // Comparing versions limits the costly row rebuild to real changes, while the paging data and
    // the loading flag are passed on each time.
    if (m_rowsVersion != m_state->registrationsVersion()) {
        m_rowsVersion = m_state->registrationsVersion();
        rebuildRows();
    }
    m_table->setMeta(m_state->registrationsMeta());
    m_table->setLoading(m_state->isLoadingClassRoomDetail());
    // Cards show the loading state too, by fading and disabled boxes, so they are stale even when
    // the rows are unchanged.
    m_cardsBuilt = false;
    refresh();
}

// Refills the table and m_rowIds from the current page of registrations. m_rowIds, the table rows
// and the registrations share one index, and m_visible holds such indexes, so an entry must never
// be skipped here.
void ClassBulletinsTab::rebuildRows() {
    const QList<JsonObject>& rows = m_state->registrations();
    const std::optional<PaginationMeta> meta = m_state->registrationsMeta();
    // Numbering continues across pages: a page whose first record is the 21st starts at 21.
    // Without paging data it starts at 1.
    const int from = meta && meta->from ? *meta->from : 1;
    QList<TailwindTableColumn> columns{
        TailwindTableColumn{.label = QString(), .selectionBox = true},
        TailwindTableColumn{.label = QStringLiteral("#"), .rowNumber = true, .rowNumberStart = from},
        TailwindTableColumn{.label = QStringLiteral("NOMS")}, TailwindTableColumn{.label = QStringLiteral("MATRICULE")},
        TailwindTableColumn{.label = QStringLiteral("SEXE")}};
    QList<TailwindTableRow> tableRows;
    m_rowIds.clear();
    for (const JsonObject& registration : rows) {
        const JsonObject* student = ClassWorkspaceLabels::studentOf(registration);
        const JsonObject* person = ClassWorkspaceLabels::personOf(student);
        const QString id = student
                               ? ClassWorkspaceLabels::studentRouteIdFromRegistration(registration).value_or(QString())
                               : QString();
        // A registration without a usable student id still adds an empty string, which keeps the
        // indexes aligned. The selection code treats an empty id as a row that cannot be ticked.
        m_rowIds << id;
        TailwindTableRow row;
        const QString name = ClassWorkspaceLabels::formatStudentDisplayName(person);
        const QString gender =
            ClassWorkspaceLabels::formatStudentGender(person ? JsonParse::asText(*person, "gender") : std::nullopt);
        // One cell per column, in the order of the columns above. The first two have no text
        // because those columns are declared as the selection box and the row number.
        row.cells << TailwindTableCell{} << TailwindTableCell{.colour = ClassTabParts::fadedTextColour()}
                  << TailwindTableCell{.text = name.isEmpty() ? QStringLiteral("N/A") : name, .weight = QFont::DemiBold}
                  << TailwindTableCell{.text = ClassWorkspaceLabels::studentRegistrationNumber(student)}
                  << TailwindTableCell{.text = gender.isEmpty() ? QStringLiteral("—") : gender};
        row.selectionId = id;
        tableRows << std::move(row);
    }
    m_table->setContent(std::move(columns), std::move(tableRows));
    // The ticks are given again after the content is replaced, so students chosen earlier appear
    // ticked when their page comes back.
    m_table->setSelectedIds(m_selection);
    applyFilter();
}

void ClassBulletinsTab::applyFilter() {
    // The result is a list of indexes into the registrations, in display order, so the filter both
    // hides and sorts without moving any row data. The selection is untouched: a ticked student
    // who is filtered out stays selected.
    m_visible = m_state->studentFilter().apply(m_state->registrations());
    m_table->setShownRows(m_visible);
    m_cardsBuilt = false;
    refresh();
}

// Used by the cards' check boxes. Ticking an id already present changes nothing, so the list holds
// no duplicates and keeps the ticking order, and the table receives the same list to stay in step.
void ClassBulletinsTab::toggleStudent(const QString& id, bool ticked) {
    if (id.isEmpty()) return;
    if (ticked && !m_selection.contains(id)) m_selection << id;
    if (!ticked) m_selection.removeAll(id);
    m_table->setSelectedIds(m_selection);
    m_cardsBuilt = false;
    refresh();
}

void ClassBulletinsTab::selectVisible() {
    // Adds to the selection rather than replacing it, and takes only rows that pass the filter.
    // With A selected and B, A and a row without id visible, the result is A, B. Ids ticked on
    // other pages remain.
    for (int i : m_visible)
        if (i < m_rowIds.size() && !m_rowIds[i].isEmpty() && !m_selection.contains(m_rowIds[i]))
            m_selection << m_rowIds[i];
    m_table->setSelectedIds(m_selection);
    m_cardsBuilt = false;
    refresh();
}

void ClassBulletinsTab::clearSelection() {
    // Drops the ids of other pages as well, not just those of the rows on screen.
    m_selection.clear();
    m_table->setSelectedIds({});
    m_cardsBuilt = false;
    refresh();
}

void ClassBulletinsTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A resize can cross the mobile limit, so the cards are marked stale and refresh() chooses
    // again between table and cards.
    m_cardsBuilt = false;
    refresh();
}

// Replaces the cards with one per visible row, in filter order. It is called from refresh() when
// the narrow list shows and m_cardsBuilt is false; whoever changes the rows, the filter, the
// selection or the loading state clears that flag.
void ClassBulletinsTab::rebuildCards() {
    LayoutClearing::deleteNow(m_cardsLayout);
    const bool loading = m_state->isLoadingClassRoomDetail();
    const QList<JsonObject>& rows = m_state->registrations();
    for (int i : m_visible) {
        const JsonObject* student = ClassWorkspaceLabels::studentOf(rows[i]);
        const QString id = m_rowIds.value(i);
        auto* card = new QFrame(m_cards);
        card->setObjectName(QStringLiteral("bulletinsCard"));
        card->setFrameShape(QFrame::StyledPanel);
        auto* line = new QHBoxLayout(card);
        auto* box = new QCheckBox(card);
        box->setObjectName(QStringLiteral("bulletinsCardBox"));
        // Set before the connection below, so that restoring a tick does not fire toggled and run
        // toggleStudent() while the cards are still being built.
        box->setChecked(!id.isEmpty() && m_selection.contains(id));
        box->setEnabled(!id.isEmpty() && !loading);
        connect(box, &QCheckBox::toggled, this, [this, id](bool on) { toggleStudent(id, on); });
        auto* texts = new QVBoxLayout;
        const QString name = ClassWorkspaceLabels::formatStudentDisplayName(ClassWorkspaceLabels::personOf(student));
        auto* nameLabel = new QLabel(name.isEmpty() ? QStringLiteral("N/A") : name, card);
        nameLabel->setTextFormat(Qt::PlainText);
        auto* matricule = new QLabel(ClassWorkspaceLabels::studentRegistrationNumber(student), card);
        matricule->setTextFormat(Qt::PlainText);
        matricule->setProperty("role", "bodySmall");
        texts->addWidget(nameLabel);
        texts->addWidget(matricule);
        line->addWidget(box);
        line->addLayout(texts, 1);
        // While another page loads, the current rows stay on screen, dimmed and with disabled
        // boxes, instead of vanishing.
        if (loading) {
            auto* fade = new QGraphicsOpacityEffect(card);
            fade->setOpacity(0.55);
            card->setGraphicsEffect(fade);
        }
        m_cardsLayout->addWidget(card);
    }
    if (loading) m_cardsLayout->addWidget(ClassTabParts::loadingLine(m_cards));
    m_cardsBuilt = true;
}

// The one place that turns the tab's fields into what is shown. An open viewer comes first, then
// the nursery notice, then the list; the first two return early, so the list's controls are
// brought up to date only when the list itself is shown.
void ClassBulletinsTab::refresh() {
    if (m_viewerOpen) {
        m_modes->setCurrentWidget(m_viewerPage);
        refreshViewer();
        return;
    }
    if (isMaternelle()) {
        m_modes->setCurrentWidget(m_maternelle);
        return;
    }
    m_modes->setCurrentWidget(m_listPage);
    const bool loading = m_state->isLoadingClassRoomDetail();
    // Either kind of fetch blocks starting the other from the list's buttons.
    const bool busy = m_exporting || m_viewerLoading;
    m_count->setText(countText(int(m_selection.size())));
    m_selectPage->setEnabled(!m_visible.isEmpty());
    m_clear->setEnabled(!m_selection.isEmpty());
    m_visualize->setEnabled(!m_selection.isEmpty() && !busy);
    m_downloadRing->setBusy(m_exporting);
    // Left alone during an export. The ring is told first, so afterwards the state set here is the
    // one that holds.
    if (!m_exporting) m_download->setEnabled(!m_selection.isEmpty() && !busy);
    // The stored index counts from 0: with 3 chunks, index 0 reads "1/3". A single chunk shows
    // "…", as "1/1" would tell nothing.
    m_download->setText(!m_exporting          ? QStringLiteral("Télécharger")
                        : m_progressTotal < 2 ? QStringLiteral("…")
                                              : QString::number(m_progressIndex + 1) + QLatin1Char('/') +
                                                    QString::number(m_progressTotal));
    // The full loader is for a first load only. When rows are already held, a reload keeps them
    // visible.
    const bool waiting = loading && m_state->registrations().isEmpty();
    const bool narrow = ResponsiveHelper::isMobile(this);
    m_loading->setVisible(waiting);
    m_noStudent->setVisible(!waiting && m_visible.isEmpty());
    const bool list = !waiting && !m_visible.isEmpty();
    m_table->setVisible(list && !narrow);
    m_cards->setVisible(list && narrow);
    if (list && !narrow) m_table->setFitsRows(true);
    // Cards are built on demand, so a wide window never pays for them, and several refreshes in a
    // row build them once.
    if (list && narrow && !m_cardsBuilt) rebuildCards();
    const auto meta = m_state->registrationsMeta();
    // This pager serves the cards alone, as the table has its own page callback. Testing meta here
    // is what allows it to be dereferenced in the block below.
    const bool pages = narrow && list && meta && meta->lastPage > 1;
    m_pager->setVisible(pages);
    if (pages) {
        m_pagerText->setText(QStringLiteral("Page ") + QString::number(meta->currentPage) + QStringLiteral(" / ") +
                             QString::number(meta->lastPage));
        m_previous->setEnabled(meta->currentPage > 1 && !loading);
        m_next->setEnabled(meta->currentPage < meta->lastPage && !loading);
    }
}

void ClassBulletinsTab::refreshViewer() {
    const int n = int(m_viewerIds.size());
    m_viewerTitle->setText(n == 0   ? QStringLiteral("Bulletins")
                           : n == 1 ? QStringLiteral("1 bulletin")
                                    : QString::number(n) + QStringLiteral(" bulletins — un seul PDF"));
    m_viewerRefresh->setEnabled(!m_viewerLoading);
    // Both actions work on the stored bytes, so they need a finished, non-empty PDF.
    const bool held = !m_viewerPdf.isEmpty() && !m_viewerLoading;
    m_viewerPrint->setEnabled(held);
    m_viewerDownload->setEnabled(held);
    m_viewerProgress->setText(m_progressText);
    // Loading comes before error and error before empty, so a retry hides the previous message at
    // once and a failure is not shown as "Aucun bulletin disponible".
    if (m_viewerLoading) {
        m_viewerBody->setCurrentIndex(0);
    } else if (m_viewerError) {
        m_viewerErrorText->setText(*m_viewerError);
        m_viewerBody->setCurrentIndex(1);
    } else if (m_viewerPdf.isEmpty()) {
        m_viewerBody->setCurrentWidget(m_viewerEmpty);
    } else {
        // The pane is kept while it holds the same bytes, because refresh() also runs on each
        // resize and a new preview would lose the reader's place.
        if (!m_pane || m_pane->bytes() != m_viewerPdf) {
            delete m_pane;
            m_pane = new PdfPreviewPane(m_viewerPdf, 0, m_viewerPdfHost);
            m_viewerPdfHost->layout()->addWidget(m_pane);
        }
        m_viewerBody->setCurrentWidget(m_viewerPdfHost);
    }
}

// Shared by the viewer, which displays the text, and the export, whose button displays the index
// and total. The index is zero-based.
void ClassBulletinsTab::setProgress(const QString& text, int total, int index) {
    m_progressText = text;
    m_progressTotal = total;
    m_progressIndex = index;
    refresh();
}

QCoro::Task<> ClassBulletinsTab::visualizeSelected() {
    if (m_selection.isEmpty() || m_viewerLoading) co_return;
    // The viewer works on its own copy of the selection, so its title and its reloads keep to the
    // students it was opened with.
    m_viewerIds = m_selection;
    m_viewerOpen = true;
    m_viewerPdf.clear();
    m_viewerError.reset();
    m_viewerFileName = fileName();
    refresh();
    // The workspace is told after the viewer is open, and again in closeViewer(), so it can follow
    // the change of inner view.
    if (m_workspace) m_workspace->innerViewChanged();
    co_await loadViewerPdf();
}

// Fetches the PDF for m_viewerIds and stores either the bytes or an error message. It serves the
// first opening, the refresh button and the retry button. A newer call does not wait for an older
// one; it makes the older answer void.
QCoro::Task<> ClassBulletinsTab::loadViewerPdf() {
    if (m_viewerIds.isEmpty()) co_return;
    QPointer self(this);
    // Each load takes a new number, and closing the viewer also advances it. If load 4 is running
    // when the user refreshes, the counter becomes 5 and whatever load 4 brings is dropped.
    const int request = ++m_viewerRequest;
    m_viewerLoading = true;
    m_viewerError.reset();
    m_viewerPdf.clear();
    m_viewerFileName = fileName();
    m_progressText = QStringLiteral("Préparation du PDF…");
    refresh();
    const QString classId = m_state->displayedClassRoom().apiRouteId();
    const QStringList ids = m_viewerIds;
    ClassBulletinsExport::Progress progress;
    // The tab pointer is tested before the request number, since reading the number needs a living
    // tab. Late progress from a superseded load is ignored the same way.
    progress.report = [self, request](const QString& text, int total, int index) {
        if (self && request == self->m_viewerRequest) self->setProgress(text, total, index);
    };
    progress.stillOpen = [self, request] { return self && request == self->m_viewerRequest; };
    try {
        QByteArray bytes = co_await ClassBulletinsExport::fetch(classId, ids, progress);
        // A viewer closed or reloaded meanwhile never shows this answer.
        if (!self || request != m_viewerRequest) co_return;
        m_viewerPdf = std::move(bytes);
    } catch (const std::exception& e) {
        // A superseded load leaves without clearing m_viewerLoading, because that flag now belongs
        // to the newer load or was already reset by closeViewer().
        if (!self || request != m_viewerRequest) co_return;
        m_viewerError = UserFacingError::message(e);
        m_viewerPdf.clear();
    }
    m_viewerLoading = false;
    refresh();
}

void ClassBulletinsTab::closeViewer() {
    // Voids a load still in progress. As that load will then return without touching the fields,
    // the loading flag has to be reset here, or the list's buttons would stay disabled.
    ++m_viewerRequest;
    m_viewerOpen = false;
    m_viewerLoading = false;
    m_viewerError.reset();
    m_viewerPdf.clear();
    // With no ids left, loadViewerPdf() returns at once until visualizeSelected() fills them
    // again.
    m_viewerIds.clear();
    m_viewerFileName = QStringLiteral("Bulletins.pdf");
    delete m_pane;
    refresh();
    if (m_workspace) m_workspace->innerViewChanged();
}

// Returns true only when there was a viewer to close, so the caller can tell whether the request
// was used up here.
bool ClassBulletinsTab::closeInnerView() {
    if (!m_viewerOpen) return false;
    closeViewer();
    return true;
}

// Fetches the selected bulletins and offers them for saving, without opening the viewer.
// m_exporting admits one export at a time, so no request number is needed, and closing the viewer
// does not stop it; only the tab's destruction does.
QCoro::Task<> ClassBulletinsTab::exportSelected() {
    if (m_selection.isEmpty() || m_exporting) co_return;
    QPointer self(this);
    const QStringList ids = m_selection;
    m_exporting = true;
    m_progressIndex = 0;
    // Worked out before the fetch so that the button can show "1/3" from the first refresh instead
    // of waiting for the first report.
    m_progressTotal = ClassBulletinsExport::chunkCount(int(ids.size()));
    m_progressText = QStringLiteral("Préparation du PDF…");
    refresh();
    // The class, the file name and the ids are fixed before the first wait, so changing the
    // selection or the displayed class meanwhile does not affect this export.
    const QString classId = m_state->displayedClassRoom().apiRouteId();
    const QString name = fileName();
    ClassBulletinsExport::Progress progress;
    progress.report = [self](const QString& text, int total, int index) {
        if (self) self->setProgress(text, total, index);
    };
    progress.stillOpen = [self] { return !self.isNull(); };
    try {
        QByteArray bytes = co_await ClassBulletinsExport::fetch(classId, ids, progress);
        if (!self) co_return;
        const QStringList extensions{QStringLiteral("pdf")};
        const QString title = QStringLiteral("Télécharger les bulletins");
        const AppFileSaveResult saved = co_await AppFileSaver::saveBytes(this, extensions, bytes, title, name);
        if (!self) co_return;
        // Cancelling the save dialog gives no message. Otherwise one student reads "PDF
        // téléchargé" and 12 read "PDF unique (12 élèves) téléchargé", followed by the location
        // text.
        if (saved.outcome != AppFileSaveOutcome::cancelled)
            SnackBar::show(this, (ids.size() == 1 ? QStringLiteral("PDF téléchargé")
                                                  : QStringLiteral("PDF unique (") + QString::number(ids.size()) +
                                                        QStringLiteral(" élèves) téléchargé")) +
                                     saved.whereText());
    } catch (const std::exception& e) {
        if (!self) co_return;
        SnackBar::show(this, UserFacingError::message(e));
    }
    // Reached after success, cancellation and failure alike, so the button is released in each
    // case; the early returns above are for a destroyed tab, which has nothing left to reset.
    m_exporting = false;
    m_progressIndex = 0;
    m_progressTotal = 0;
    refresh();
}
