/*
 * Shows the fee types of the working degree school as a searched, paged list with a small title
 * form, and puts a configuration workspace in the list's place when one is opened. User actions
 * change members and end in refresh(), which redraws the widgets from those members; list reads go
 * through loadFeeTypes(), which numbers its requests so that a late answer cannot replace a newer
 * one. initialize() runs after the constructor: it reads the rights, the degree school and the
 * current year, then loads the first list. The coroutines hold a QPointer to the page and test it
 * after a wait before touching members, since the page may be destroyed meanwhile.
 */
#include "features/fees/presentation/pages/school_fees_page.h"

#include "features/auth/data/datasources/current_school_year_read.h"
#include "features/fees/data/datasources/fee_types_remote_datasource.h"
#include "features/fees/presentation/widgets/school_fee_config_workspace.h"
#include "features/schools/presentation/state/degree_school_cubit.h"

#include "core/forms/edited_record.h"
#include "core/navigation/dialogs.h"
#include "core/navigation/nested_back_scope.h"
#include "core/navigation/page_on_screen.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_endpoints.h"
#include "core/network/api_exception.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/api_id.h"
#include "core/utils/log.h"
#include "core/utils/mobile_layout_watch.h"
#include "core/utils/responsive_helper.h"
#include "core/utils/search_pause.h"
#include "core/utils/uuid_helper.h"
#include "core/widgets/busy_button_ring.h"
#include "core/widgets/catalogue_page_parts.h"
#include "core/widgets/confirmed_deletion.h"
#include "core/widgets/home_icon_button.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/list_page_parts.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/mobile_paging_bar.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/save_cancel_row.h"
#include "core/widgets/search_bar.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/tailwind_data_table.h"
#include "core/widgets/whole_widget_tap.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

namespace {

QToolButton* iconButton(const QString& name, const QString& icon, const QString& tooltip, QWidget* parent,
                        const QColor& colour = QColor()) {
    return HomeIconButton::create(name, icon, tooltip, {}, parent, colour);
}

using CataloguePageParts::plainLabel;

// One line of the page shown, with its two positions: number is the place in the whole result,
// shown to the user, and row is the index in this page, used in the widgets' names. If the page
// starts at 21, its third line has number 23 and row 2.
struct NumberedFeeType {
    FeeTypeModel feeType;
    int number = 0;
    int row = 0;
};

// The title block of a phone card: a tap (or Enter, Space) on it opens the fee type.
class CardHead : public QWidget {
public:
    CardHead(std::function<void()> onTap, QWidget* parent) : QWidget(parent), m_onTap(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
        // A plain QWidget takes no keyboard focus, so without this the Enter and Space handling in
        // keyPressEvent would not be reached.
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        // m_pressed carries the state from the press to the release. Events the tap helper does
        // not take go on to QWidget, which keeps their default handling.
        if (!WholeWidgetTap::press(m_onTap, m_pressed, e)) QWidget::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!WholeWidgetTap::release(m_onTap, m_pressed, this, e)) QWidget::mouseReleaseEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (!WholeWidgetTap::key(m_onTap, e)) QWidget::keyPressEvent(e);
    }

private:
    std::function<void()> m_onTap;
    bool m_pressed = false;
};

}  // namespace

SchoolFeesPage::SchoolFeesPage(QWidget* parent, std::optional<AgentPermissions> permissions)
    : QWidget(parent), m_permissionsOverride(std::move(permissions)) {
    setObjectName(QStringLiteral("schoolFeesPage"));
    // showAddForm() is static and finds the page through this registration.
    pageOnScreen<SchoolFeesPage>() = this;
    m_editedRecord.setLabels({{QStringLiteral("title"), QStringLiteral("Titre")}});
    // The stack's order matters: refresh() selects the list by index 0 and the workspace host by
    // index 1, so the two must be added in that order.
    m_views = ListPageParts::fillWithStack(this);

    auto* listPage = new QWidget;
    auto* column = new QVBoxLayout(listPage);
    // The three build steps come before the first refresh(), which uses the widgets they create
    // without testing them for null.
    buildForm(column);
    buildFilters(column);
    buildList(column);
    // A pull reloads the page on screen.
    auto* scroll = new RefreshScrollArea(listPage, [this]() -> QCoro::Task<> { co_await loadFeeTypes(); }, 2.5, m_views);
    scroll->setObjectName(QStringLiteral("feeTypesScroll"));
    // A fee type, its instalments or amounts changed in its detail (shown in the list's place).
    new ChangeFollower(scroll, {ApiEndpoints::feeTypes()}, [this] { loadFeeTypes(); });
    m_views->addWidget(scroll);

    m_workspaceHost = new QWidget(m_views);
    // The list's margins around the workspace too: it does not run under the sidebar's edge.
    auto* hostLayout = new QVBoxLayout(m_workspaceHost);
    hostLayout->setContentsMargins(column->contentsMargins());
    m_views->addWidget(m_workspaceHost);

    // A new search starts at page 1, because the page on screen may not exist in the narrower
    // result.
    m_searchPause = searchPauseTimer(this, kSearchPauseMs, [this] { loadFeeTypes(1); });

    // Must exist before the first refresh(), which switches it on or off.
    m_backScope = new NestedBackScope(this, [this] { return handleBack(); });
    // Cards on a phone, the table elsewhere: rebuilt only when the class changes.
    watchMobileLayout(this, m_mobile, [this] { refreshList(); });
    refresh();
    // The degree school and the rights are read once the page sits in the home page's tree.
    QTimer::singleShot(0, this, [this] { initialize(); });
}

SchoolFeesPage::~SchoolFeesPage() = default;

// It goes through toggleAddForm(), so a call while the form is open closes and empties it. Without
// the right to manage fees, or with no page registered, nothing happens.
void SchoolFeesPage::showAddForm() {
    if (SchoolFeesPage* page = pageOnScreen<SchoolFeesPage>(); page && page->m_mayManage) page->toggleAddForm();
}

// ---- building -----------------------------------------------------------------------------

void SchoolFeesPage::buildForm(QVBoxLayout* column) {
    m_form = new QFrame(this);
    m_form->setObjectName(QStringLiteral("feeTypeForm"));
    m_form->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(m_form);
    auto* top = new QHBoxLayout;
    m_formTitle = plainLabel(QStringLiteral("feeTypeFormTitle"), m_form);
    QFont bold = m_formTitle->font();
    bold.setBold(true);
    m_formTitle->setFont(bold);
    top->addWidget(m_formTitle, 1);
    auto* close = iconButton(QStringLiteral("feeTypeFormClose"), QStringLiteral("close"), QStringLiteral("Fermer"), m_form);
    top->addWidget(close);
    layout->addLayout(top);
    m_formErrorLabel = plainLabel(QStringLiteral("feeTypeFormError"), m_form);
    QPalette palette = m_formErrorLabel->palette();
    palette.setColor(QPalette::WindowText, AppTheme::current().error);
    m_formErrorLabel->setPalette(palette);
    layout->addWidget(m_formErrorLabel);
    layout->addWidget(new QLabel(QStringLiteral("Titre"), m_form));
    m_titleField = new QLineEdit(m_form);
    m_titleField->setObjectName(QStringLiteral("feeTypeTitleField"));
    m_titleField->setPlaceholderText(QStringLiteral("Ex: Frais de scolarité"));
    layout->addWidget(m_titleField);
    const SaveCancelRow row = addSaveCancelRow(
        layout, m_form, {QStringLiteral("feeTypeFormCancel"), QStringLiteral("feeTypeFormSave"), QString()});
    m_formCancel = row.cancel;
    m_formSave = row.save;
    // Driven by refreshForm(): the ring follows m_saving, as do the enabled states of the save and
    // cancel buttons.
    m_formSaveRing = new BusyButtonRing(m_formSave, 18, 2.0);
    column->addWidget(m_form);
    connect(close, &QToolButton::clicked, this, &SchoolFeesPage::toggleAddForm);
    connect(m_formCancel, &QPushButton::clicked, this, &SchoolFeesPage::toggleAddForm);
    // Armed on the press, before the click starts the save, so that shield() can work from that
    // click once the save has succeeded. A save started with Enter in the title field does not
    // pass here.
    connect(m_formSave, &QPushButton::pressed, this, [this] { m_saveClicks.arm(); });
    connect(m_formSave, &QPushButton::clicked, this, [this] { saveFeeType(); });
    // The save button is disabled during a save but the field is not, so Enter needs its own test.
    connect(m_titleField, &QLineEdit::returnPressed, this, [this] {
        if (!m_saving) saveFeeType();
    });
}

void SchoolFeesPage::buildFilters(QVBoxLayout* column) {
    // Typing stores the text at once, but the request waits for the pause timer. The constructor
    // creates that timer after this method; the callback reads the member when the user types, by
    // which time it is set.
    m_searchBar = new CustomSearchBar(
        QStringLiteral("Rechercher un type de frais..."),
        [this](const QString& text) {
            m_search = text;
            m_searchPause->start();
        },
        [this] { showFilterDialog(); }, this);
    m_searchBar->setObjectName(QStringLiteral("feeTypesSearch"));
    column->addWidget(m_searchBar);

    // Changing the size moves the rows between pages, so the list restarts at page 1: row 21 is on
    // page 2 with 20 a page, but on page 1 with 50.
    m_pageSize = ListPageParts::pageSizeRow(
        column, [this](int size) { loadFeeTypes(1, size); }, this);
    ListPageParts::showPageSize(m_pageSize, kDefaultPageSize);

    m_yearChip = new QFrame(this);
    m_yearChip->setObjectName(QStringLiteral("yearChip"));
    m_yearChip->setFrameShape(QFrame::StyledPanel);
    auto* chip = new QHBoxLayout(m_yearChip);
    chip->setContentsMargins(8, 2, 4, 2);
    m_yearChipLabel = plainLabel(QStringLiteral("yearChipLabel"), m_yearChip);
    chip->addWidget(m_yearChipLabel);
    auto* clear = iconButton(QStringLiteral("yearChipClose"), QStringLiteral("close"), QStringLiteral("Retirer le filtre"),
                             m_yearChip);
    chip->addWidget(clear);
    // The alignment keeps the chip at its own width instead of stretching it across the column.
    column->addWidget(m_yearChip, 0, Qt::AlignLeft);
    connect(clear, &QToolButton::clicked, this, [this] {
        m_schoolYearFilter.reset();
        loadFeeTypes(1);
    });
}

void SchoolFeesPage::buildList(QVBoxLayout* column) {
    // refreshList() selects these pages by number, in the order they are added here: 0 loading, 1
    // error, 2 empty, 3 table, 4 cards. A page inserted between them shifts the numbers there.
    m_listStack = new QStackedWidget(this);
    auto* loading = new LoadingIndicator(m_listStack);
    loading->setObjectName(QStringLiteral("feeTypesLoading"));
    m_listStack->addWidget(loading);

    const CataloguePageParts::ErrorState failed = CataloguePageParts::errorState(
        QStringLiteral("feeTypesError"), QStringLiteral("feeTypesRetryButton"), m_listStack);
    m_errorLabel = failed.message;
    // The fee types' error sits in a framed box.
    m_errorLabel->setStyleSheet(QStringLiteral("QLabel { border: 1px solid %1; border-radius: 8px; padding: 8px; color: %1; }")
                                    .arg(AppTheme::current().error.name()));
    m_listStack->addWidget(failed.widget);
    // With no arguments the retry repeats the same page, size, search and filter.
    connect(failed.retry, &QPushButton::clicked, this, [this] { loadFeeTypes(); });

    const CataloguePageParts::EmptyState empty = CataloguePageParts::emptyState(
        QStringLiteral("account_balance_wallet_outlined"), QStringLiteral("feeTypesEmptyLabel"), m_listStack);
    m_emptyLabel = empty.text;
    m_listStack->addWidget(empty.widget);

    m_table = new TailwindDataTable(m_listStack);
    m_table->setObjectName(QStringLiteral("feeTypesTable"));
    m_table->setOnPageSelected([this](int page) { loadFeeTypes(page); });
    // loadFeeTypes() raises a page below 1 to 1 but checks no upper bound, so staying within the
    // last page rests on the paging data given to the table.
    m_table->setOnNext([this] { loadFeeTypes(m_page + 1); });
    m_table->setOnPrevious([this] { loadFeeTypes(m_page - 1); });
    m_listStack->addWidget(m_table);

    m_cards = new QWidget(m_listStack);
    m_cards->setObjectName(QStringLiteral("feeTypesCards"));
    auto* cardsOuter = new QVBoxLayout(m_cards);
    // The cards get a container of their own so that refreshList() can empty m_cardsLayout without
    // removing the paging bar beneath it.
    auto* cardsHost = new QWidget(m_cards);
    m_cardsLayout = new QVBoxLayout(cardsHost);
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    cardsOuter->addWidget(cardsHost);
    m_cardsPaging = new MobilePagingBar(m_cards);
    m_cardsPaging->setOnNext([this] { loadFeeTypes(m_page + 1); });
    m_cardsPaging->setOnPrevious([this] { loadFeeTypes(m_page - 1); });
    cardsOuter->addWidget(m_cardsPaging);
    // Takes up the spare height, so a few cards stay at the top instead of spreading over the
    // page.
    cardsOuter->addStretch(1);
    m_listStack->addWidget(m_cards);
    column->addWidget(m_listStack, 1);
}

// ---- screen -------------------------------------------------------------------------------

void SchoolFeesPage::refresh() {
    // Both are needed: openDetail() sets m_detail before the workspace exists, and closeDetail()
    // clears both before it calls this method.
    m_views->setCurrentIndex(m_detail && m_workspace ? 1 : 0);
    // On only while handleBack() has something to close, a detail or the form.
    m_backScope->setEnabled(m_detail.has_value() || m_formShown);
    refreshForm();
    m_yearChip->setVisible(m_schoolYearFilter.has_value());
    m_yearChipLabel->setText(QStringLiteral("Année: ") + (m_currentSchoolYear ? m_currentSchoolYear->title : QString()));
    ListPageParts::showPageSize(m_pageSize, m_perPage);
    refreshList();
}

void SchoolFeesPage::refreshForm() {
    // An open form is also hidden when the right to manage is missing, so m_formShown alone does
    // not mean it is visible.
    m_form->setVisible(m_formShown && m_mayManage);
    m_formTitle->setText(m_editing ? QStringLiteral("Modifier le type de frais") : QStringLiteral("Nouveau type de frais"));
    m_formErrorLabel->setVisible(m_formError.has_value());
    m_formErrorLabel->setText(m_formError.value_or(QString()));
    m_formCancel->setEnabled(!m_saving);
    m_formSaveRing->setBusy(m_saving);
    // The text is left alone during a save. Otherwise it is set after setBusy(false), so the label
    // for the current mode is the last one written.
    if (!m_saving) m_formSave->setText(m_editing ? QStringLiteral("Modifier") : QStringLiteral("Enregistrer"));
    m_formSave->setEnabled(!m_saving);
}

// Builds the action buttons for both the table rows and the phone cards. The row number goes into
// the object names, which makes them distinct within one page.
QWidget* SchoolFeesPage::actionsCell(const FeeTypeModel& feeType, int row) {
    auto* cell = new QWidget;
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString n = QString::number(row);
    // The spinner takes the place of the buttons, so a fee type being deleted cannot be opened,
    // edited or deleted again from its row. The set holds ids, not rows, so the mark stays on the
    // right fee type when the list is reloaded.
    if (m_deleting.contains(feeType.id)) {
        auto* spinner = new CircularSpinner(18, 2, cell);
        spinner->setObjectName(QStringLiteral("feeTypeDeleting_") + n);
        layout->addWidget(spinner);
        return cell;
    }
    auto* open = new QPushButton(m_mayManage ? QStringLiteral("Configurer") : QStringLiteral("Voir"), cell);
    open->setObjectName(QStringLiteral("feeTypeOpen_") + n);
    open->setProperty("variant", QStringLiteral("tonal"));
    open->setProperty("compact", true);
    // On a phone the stretch lets this button fill the card's width beside the two icons; in the
    // table it keeps its natural size.
    layout->addWidget(open, ResponsiveHelper::isMobile(this) ? 1 : 0);
    // The fee type is captured by value, because the reference belongs to a row list that is gone
    // by the time of the click.
    connect(open, &QPushButton::clicked, this, [this, feeType] { openDetail(feeType); });
    if (m_mayManage) {
        auto* edit = iconButton(QStringLiteral("feeTypeEdit_") + n, QStringLiteral("edit"), QStringLiteral("Modifier"), cell);
        auto* remove = iconButton(QStringLiteral("feeTypeDelete_") + n, QStringLiteral("delete"), QStringLiteral("Supprimer"),
                                  cell, AppTheme::current().error);
        layout->addWidget(edit);
        layout->addWidget(remove);
        connect(edit, &QToolButton::clicked, this, [this, feeType] { editFeeType(feeType); });
        connect(remove, &QToolButton::clicked, this, [this, feeType] { deleteFeeType(feeType); });
    }
    return cell;
}

void SchoolFeesPage::refreshList() {
    // The tests go from strongest to weakest: loading, error, empty, rows. m_feeTypes keeps its
    // former rows during a load and after a failed one, so testing it first would show old rows in
    // place of the spinner or the error.
    if (m_loading) {
        m_listStack->setCurrentIndex(0);
        return;
    }
    if (m_listError) {
        m_errorLabel->setText(*m_listError);
        m_listStack->setCurrentIndex(1);
        return;
    }
    if (m_feeTypes.isEmpty()) {
        // A search or a year filter changes the wording, so that an empty result is not taken for
        // a school without fee types.
        m_emptyLabel->setText(!m_search.isEmpty() || m_schoolYearFilter
                                  ? QStringLiteral("Aucun type de frais ne correspond à votre recherche")
                                  : QStringLiteral("Aucun type de frais disponible"));
        m_listStack->setCurrentIndex(2);
        return;
    }
    // Numbering continues across pages: with from at 41 the rows read 41, 42, 43. Without paging
    // data it starts at 1.
    const int first = m_meta && m_meta->from ? *m_meta->from : 1;
    QList<NumberedFeeType> rows;
    for (int i = 0; i < m_feeTypes.size(); ++i) rows.append({m_feeTypes[i], first + i, i});
    if (!ResponsiveHelper::isMobile(this)) {
        const QList<TailwindColumn<NumberedFeeType>> columns{
            {.label = QStringLiteral("N°"), .text = [](const NumberedFeeType& r) { return QString::number(r.number); }},
            {.label = QStringLiteral("Titre"), .text = [](const NumberedFeeType& r) { return r.feeType.title; }},
            {.label = QStringLiteral("Année"),
             .text =
                 [](const NumberedFeeType& r) {
                     return r.feeType.schoolYear ? r.feeType.schoolYear->title : QStringLiteral("N/A");
                 }},
            {.label = QStringLiteral("Actions"),
             .widget = [this](const NumberedFeeType& r) { return actionsCell(r.feeType, r.row); }},
        };
        m_table->setRecords<NumberedFeeType>(rows, columns, [this](const NumberedFeeType& r) { openDetail(r.feeType); });
        // A single page gives the table no paging data.
        m_table->setMeta(m_meta && m_meta->lastPage > 1 ? m_meta : std::nullopt);
        m_listStack->setCurrentIndex(3);
        return;
    }
    // The old cards go first, otherwise each refresh would add another set below them.
    LayoutClearing::deleteNow(m_cardsLayout);
    for (const NumberedFeeType& r : rows) {
        auto* card = new QFrame;
        card->setFrameShape(QFrame::StyledPanel);
        auto* layout = new QVBoxLayout(card);
        // The title and its line wrap to the card's width (a long title never widens the card past
        // a phone's screen); a tap on either opens the detail.
        auto* head = new CardHead([this, feeType = r.feeType] { openDetail(feeType); }, card);
        auto* headColumn = new QVBoxLayout(head);
        headColumn->setContentsMargins(0, 0, 0, 0);
        QLabel* title = PlainLabel::create(QString::number(r.number) + QStringLiteral(". ") + r.feeType.title, head,
                                           QStringLiteral("feeTypeCardTitle"));
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        headColumn->addWidget(title);
        // Collecting the parts before joining avoids a stray separator: A and B give "A · B", A
        // alone gives "A", and with neither the line is left out.
        QStringList parts;
        if (r.feeType.degreeSchool && !r.feeType.degreeSchool->title.isEmpty()) parts << r.feeType.degreeSchool->title;
        if (r.feeType.schoolYear && !r.feeType.schoolYear->title.isEmpty()) parts << r.feeType.schoolYear->title;
        if (!parts.isEmpty()) headColumn->addWidget(PlainLabel::create(parts.join(QStringLiteral(" · ")), head));
        layout->addWidget(head);
        layout->addWidget(actionsCell(r.feeType, r.row));
        m_cardsLayout->addWidget(card);
    }
    m_cardsPaging->setMeta(m_meta);
    m_listStack->setCurrentIndex(4);
}

// ---- loading ------------------------------------------------------------------------------

QCoro::Task<> SchoolFeesPage::initialize() {
    QPointer self(this);
    // Rights handed to the constructor take precedence over the loaded ones.
    const AgentPermissions permissions = m_permissionsOverride ? *m_permissionsOverride : AgentPermissions::load();
    m_mayManage = permissions.canManageSchoolFees();
    auto* degreeSchools = Scope::of<DegreeSchoolCubit>(this);
    // The signal connected below reports changes only, so the present school has to be read here.
    // Without a cubit in scope, the list is requested without a school unless one is already set.
    if (degreeSchools) m_degreeSchool = degreeSchools->state();
    // Awaited before the list, because the first request already carries the current year's id.
    co_await loadFilterData();
    if (!self) co_return;
    co_await loadFeeTypes(m_page, m_perPage);
    if (!self || !degreeSchools) co_return;
    // The connection ends with the page, its context object, and the captured cubit is the
    // signal's sender, so both exist whenever the slot runs.
    connect(degreeSchools, &DegreeSchoolCubit::changed, this, [this, degreeSchools] {
        m_degreeSchool = degreeSchools->state();
        loadFeeTypes(m_page, m_perPage);
    });
}

QCoro::Task<> SchoolFeesPage::loadFilterData() {
    QPointer self(this);
    const QString logPrefix = QStringLiteral("Erreur lors du chargement des données de filtres: ");
    std::optional<SchoolYearModel> year = co_await CurrentSchoolYearRead::orLog(logPrefix);
    // Without an answer the known year stays as it was. The list still loads, but saveFeeType()
    // refuses to save while there is no current year.
    if (!self || !year) co_return;
    m_currentSchoolYear = std::move(year);
}

std::optional<QString> SchoolFeesPage::schoolYearQueryId() const {
    if (m_schoolYearFilter) {
        // The filter holds the current year; its UUID is sent, never an id derived from it.
        if (m_currentSchoolYear && m_currentSchoolYear->id == *m_schoolYearFilter) return m_currentSchoolYear->routeId();
        // A filtered year other than the current one has no model here, so its number is sent as
        // text: 7 becomes "7".
        return QString::number(*m_schoolYearFilter);
    }
    if (m_currentSchoolYear) return m_currentSchoolYear->routeId();
    return std::nullopt;
}

QCoro::Task<> SchoolFeesPage::loadFeeTypes(std::optional<int> page, std::optional<int> perPage) {
    QPointer self(this);
    // Each call takes the next number. If request 5 starts while 4 is under way, the answer to 4
    // finds the counter at 5 and is dropped.
    const int request = ++m_loadCounter;
    // A missing argument keeps the present value: on page 3, loadFeeTypes() reloads page 3, and a
    // request for page 0 becomes page 1.
    m_page = std::max(1, page.value_or(m_page));
    m_perPage = perPage.value_or(m_perPage);
    // This load already sends the text typed so far, so a pending pause would only repeat the
    // request and jump back to page 1.
    m_searchPause->stop();
    m_loading = true;
    m_listError.reset();
    refresh();
    std::optional<QString> degreeSchoolId;
    if (m_degreeSchool) degreeSchoolId = m_degreeSchool->apiUuid().value_or(m_degreeSchool->routeId());
    const std::optional<QString> schoolYearId = schoolYearQueryId();
    const std::optional<QString> search = m_search.isEmpty() ? std::nullopt : std::optional<QString>(m_search);
    // Page and size are copied into the coroutine, so a later load that changes the members does
    // not alter this request.
    const int pageNumber = m_page;
    const int size = m_perPage;
    try {
        const FeeTypesRemoteDataSource remote;
        PaginatedResult<FeeTypeModel> result =
            co_await remote.getFeeTypesPaginated(degreeSchoolId, pageNumber, size, schoolYearId, search);
        // Only the latest request shapes the list: an older answer (a search typed on) is dropped.
        if (!self || request != m_loadCounter) co_return;
        m_feeTypes = std::move(result.data);
        m_meta = result.meta;
    } catch (...) {
        // A failure of an outdated request is dropped as well, otherwise its error would cover the
        // list or the spinner of the newer one.
        if (!self || request != m_loadCounter) co_return;
        m_listError = UserFacingError::message(std::current_exception());
        Log::error(QStringLiteral("Erreur lors du chargement des types de frais: ") + *m_listError);
    }
    // Reached by the latest request alone, so the spinner stays until the newest answer or error
    // has arrived.
    m_loading = false;
    refresh();
}

// ---- form ---------------------------------------------------------------------------------

void SchoolFeesPage::toggleAddForm() {
    if (!m_mayManage) return;
    m_formShown = !m_formShown;
    // Closing drops the edit mode, the typed title, the error and the UUID, so the next opening
    // starts a fresh creation. saveFeeType() relies on this branch to clean up after a success.
    if (!m_formShown) {
        m_editing = false;
        m_edited.reset();
        m_titleField->clear();
        m_formError.reset();
        m_formUuid.reset();
    } else {
        m_titleField->setFocus();
    }
    refresh();
}

void SchoolFeesPage::editFeeType(const FeeTypeModel& feeType) {
    if (!m_mayManage) return;
    m_editing = true;
    m_edited = feeType;
    m_titleField->setText(feeType.title);
    // Records the title and update time from which the edit starts, for save() to compare with
    // later. The title is trimmed here because saveFeeType() trims the typed one too; otherwise
    // outer spaces alone would count as a change.
    m_editedRecord.load(FeeTypesRemoteDataSource::feeTypeBody(feeType.title.trimmed()), feeType.updatedAt);
    m_formShown = true;
    m_formError.reset();
    refresh();
}

QCoro::Task<> SchoolFeesPage::saveFeeType() {
    // m_saving stays set through the whole request, so a second call meanwhile ends here.
    if (!m_mayManage || m_saving) co_return;
    QPointer self(this);
    const QString title = m_titleField->text().trimmed();
    // The first failed test gives the message: an empty title hides a missing school or year. Both
    // are required for an edit as well as for a creation.
    if (title.isEmpty())
        m_formError = QStringLiteral("Le titre est requis");
    else if (!m_degreeSchool)
        m_formError = QStringLiteral("Aucun degree_school sélectionné");
    else if (!m_currentSchoolYear)
        m_formError = QStringLiteral("Aucune année scolaire courante disponible");
    else
        m_formError.reset();
    if (m_formError) {
        refresh();
        co_return;
    }
    m_saving = true;
    refresh();
    try {
        const FeeTypesRemoteDataSource remote;
        if (m_editing && m_edited) {
            const QString id = m_edited->apiUuid().value_or(m_edited->routeId());
            // Only what the person changed goes, checked against the fee type as the server holds it now.
            std::optional<QString> degreeSchoolId;
            if (m_degreeSchool) degreeSchoolId = m_degreeSchool->apiUuid().value_or(m_degreeSchool->routeId());
            const QString routeId = m_edited->apiRouteId();
            // The captures of a coroutine lambda live in the lambda object, not in the coroutine's
            // frame. Keeping reread and put as named locals holds them alive until the awaited
            // save below is over. The list is read without year or search, so the filters on
            // screen cannot hide the edited fee type.
            const EditedRecord::Reread reread = [remote, degreeSchoolId, routeId]() -> QCoro::Task<EditedRecord::Snapshot> {
                const PaginatedResult<FeeTypeModel> all = co_await remote.getFeeTypesPaginated(degreeSchoolId, 1, 500);
                const std::optional<FeeTypeModel> now = EditedRecord::findIn(all.data, routeId);
                if (!now) throw ApiException(QStringLiteral("Ce type de frais n'existe plus"));
                co_return EditedRecord::snapshot(FeeTypesRemoteDataSource::feeTypeBody(now->title.trimmed()), now->updatedAt);
            };
            const EditedRecord::Put put = [remote, id](JsonObject body) -> QCoro::Task<> {
                co_await remote.updateFeeType(id, std::move(body));
            };
            const QString url = ApiEndpoints::updateFeeType(ApiId::normalize(id));
            const JsonObject mine = FeeTypesRemoteDataSource::feeTypeBody(title);
            const bool sent = co_await m_editedRecord.save(m_titleField, url, mine, reread, put);
            if (!self) co_return;
            // Nothing was sent: the form stays open with its text, and no success message is
            // shown.
            if (!sent) {
                m_saving = false;
                refresh();
                co_return;
            }
            SnackBar::success(this, QStringLiteral("Type de frais modifié avec succès"));
        } else {
            // Made once per draft and kept after a failure, so a second attempt sends the same
            // UUID instead of presenting itself as another fee type. Closing the form discards it.
            if (!m_formUuid) m_formUuid = UuidHelper::v4();
            const QString degreeSchoolId = m_degreeSchool->routeId();
            const QString schoolYearId = m_currentSchoolYear->routeId();
            const std::optional<QString> uuid = m_formUuid;
            co_await remote.createFeeType(degreeSchoolId, schoolYearId, title, uuid);
            if (!self) co_return;
            SnackBar::success(this, QStringLiteral("Type de frais créé avec succès"));
        }
        // Not awaited: the list shows its spinner and loads on its own while the form closes at
        // once.
        loadFeeTypes(m_page, m_perPage);
        m_saving = false;
        // Forces the toggle below into its closing branch, even if the form was closed with its
        // cross while the save ran.
        m_formShown = true;
        toggleAddForm();
        // The second click of a double click on "Enregistrer" must not open the row now under it.
        m_saveClicks.shield(this);
        co_return;
    } catch (...) {
        if (!self) co_return;
        const QString message = UserFacingError::message(std::current_exception());
        Log::error(QStringLiteral("Erreur lors de la sauvegarde: ") + message);
        // The form stays open with the typed title, the edit mode and any draft UUID, so the user
        // can try again.
        m_formError = message;
    }
    m_saving = false;
    refresh();
}

// ---- deletion, filter, detail -------------------------------------------------------------

QCoro::Task<> SchoolFeesPage::deleteFeeType(FeeTypeModel feeType) {
    if (!m_mayManage) co_return;
    QPointer self(this);
    const QString title = QStringLiteral("Supprimer le type de frais");
    const QString question = QStringLiteral("Êtes-vous sûr de vouloir supprimer \"") + feeType.title + QStringLiteral("\" ?");
    const bool yes = co_await confirmDeletion(this, title, question);
    if (!self || !yes) co_return;
    // Marked once the user has confirmed, so a refused question leaves the row as it was.
    m_deleting.insert(feeType.id);
    refresh();
    try {
        const FeeTypesRemoteDataSource remote;
        const QString id = feeType.apiRouteId();
        co_await remote.deleteFeeType(id);
        if (!self) co_return;
        SnackBar::success(this, QStringLiteral("Type de frais supprimé avec succès"));
        // The mark goes before the reload, whose refreshes would otherwise still draw a spinner
        // for this id.
        m_deleting.remove(feeType.id);
        co_await loadFeeTypes();
        co_return;
    } catch (...) {
        if (!self) co_return;
        const QString message = UserFacingError::message(std::current_exception());
        Log::error(QStringLiteral("Erreur lors de la suppression: ") + message);
        SnackBar::error(this, QStringLiteral("Erreur: ") + message);
    }
    // Reached after a failure: the row gets its buttons back.
    m_deleting.remove(feeType.id);
    refresh();
}

QCoro::Task<> SchoolFeesPage::showFilterDialog() {
    QPointer self(this);
    QPointer<QDialog> dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("feeTypeFilterDialog"));
    dialog->setWindowTitle(QStringLiteral("Filtrer par année scolaire"));
    auto* layout = new QVBoxLayout(dialog);
    auto* heading = new QLabel(QStringLiteral("Filtrer par année scolaire"), dialog);
    layout->addWidget(heading);
    auto* label = new QLabel(dialog);
    label->setPixmap(AppIcons::pixmap(QStringLiteral("calendar_today"), 18));
    auto* labelRow = new QHBoxLayout;
    labelRow->addWidget(label);
    labelRow->addWidget(new QLabel(QStringLiteral("Année scolaire"), dialog), 1);
    layout->addLayout(labelRow);
    auto* combo = new QComboBox(dialog);
    combo->setObjectName(QStringLiteral("yearFilterCombo"));
    combo->addItem(QStringLiteral("Toutes les années"));
    // The year's id travels as item data, which is how the chosen line becomes a filter. Without a
    // current year the list has the single line for all years.
    if (m_currentSchoolYear) combo->addItem(m_currentSchoolYear->title, QVariant::fromValue(m_currentSchoolYear->id));
    const std::optional<qint64> start =
        m_schoolYearFilter ? m_schoolYearFilter : (m_currentSchoolYear ? std::optional<qint64>(m_currentSchoolYear->id) : std::nullopt);
    combo->setCurrentIndex(start && combo->count() > 1 && combo->itemData(1).toLongLong() == *start ? 1 : 0);
    layout->addWidget(combo);
    // activated is emitted for a choice by the user and not for setCurrentIndex(), so the
    // preselection above does not set a filter.
    connect(combo, &QComboBox::activated, this, [this, combo](int index) {
        if (index <= 0)
            m_schoolYearFilter.reset();
        else
            m_schoolYearFilter = combo->itemData(index).toLongLong();
    });
    auto* buttons = new QHBoxLayout;
    auto* reset = new QPushButton(QStringLiteral("Réinitialiser"), dialog);
    reset->setObjectName(QStringLiteral("yearFilterReset"));
    auto* apply = new QPushButton(QStringLiteral("Appliquer"), dialog);
    apply->setObjectName(QStringLiteral("yearFilterApply"));
    buttons->addWidget(reset);
    buttons->addStretch(1);
    buttons->addWidget(apply);
    layout->addLayout(buttons);
    // Accepting here makes the reset follow the same path as "Appliquer": the list is reloaded
    // from page 1.
    connect(reset, &QPushButton::clicked, dialog, [this, dialog] {
        m_schoolYearFilter.reset();
        dialog->accept();
    });
    connect(apply, &QPushButton::clicked, dialog, &QDialog::accept);
    const int result = co_await Dialogs::open(dialog);
    if (!self) co_return;
    if (result == QDialog::Accepted)
        co_await loadFeeTypes(1);
    else
        refresh();
}

void SchoolFeesPage::openDetail(const FeeTypeModel& feeType) {
    // Removes any workspace still open, so the host holds at most one.
    closeDetail();
    m_detail = feeType;
    SchoolFeeConfigWorkspace::Inputs inputs;
    inputs.feeType = feeType;
    // The working school and the current year come first; those carried by the fee type are used
    // when the page has none.
    inputs.degreeSchool = m_degreeSchool ? m_degreeSchool : feeType.degreeSchool;
    inputs.schoolYear = m_currentSchoolYear ? m_currentSchoolYear : feeType.schoolYear;
    inputs.onBack = [this] { closeDetail(); };
    if (m_mayManage) {
        // The detail closes first because the form sits in the list's view, which the workspace
        // replaces. Without the right to manage, neither this callback nor the deletion one is
        // set.
        inputs.onEdit = [this, feeType] {
            closeDetail();
            editFeeType(feeType);
        };
        // The deletion is not awaited, so the detail closes whatever the answer to the
        // confirmation; a refusal also ends on the list.
        inputs.onDelete = [this, feeType] {
            deleteFeeType(feeType);
            closeDetail();
        };
    }
    inputs.readOnly = !m_mayManage;
    m_workspace = new SchoolFeeConfigWorkspace(std::move(inputs), m_workspaceHost);
    m_workspaceHost->layout()->addWidget(m_workspace);
    refresh();
}

void SchoolFeesPage::closeDetail() {
    m_detail.reset();
    if (m_workspace) {
        // Hidden at once because deleteLater() acts later, from the event loop. That delay
        // matters: the workspace's own callbacks call this method, so deleting it directly would
        // destroy it while its code is still running.
        m_workspace->hide();
        m_workspace->deleteLater();
        m_workspace = nullptr;
    }
    refresh();
}

bool SchoolFeesPage::handleBack() {
    // One layer per Back, the detail before the form. Opening a detail leaves the form's state
    // alone, so with both open the first Back returns to the list with its form and the second
    // closes the form.
    if (m_detail) {
        closeDetail();
        return true;
    }
    if (m_formShown) {
        toggleAddForm();
        return true;
    }
    // Nothing was closed here, so Back is reported as not handled.
    return false;
}
