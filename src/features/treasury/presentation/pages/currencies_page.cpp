/*
 * Shows the section's currencies as a paged, searchable list, a table on wide screens and cards on
 * narrow ones, with a form above it to create or edit one. State lives in the page's fields: a
 * method changes them, then calls refresh(), which sets the widgets from them and ends in
 * rebuildList(). Lists come in through loadCurrencies(), where a counter lets the latest request
 * win; saves and deletions go out as coroutines and then load the list again. Each coroutine holds
 * a QPointer to the page, tested after a wait before any member is touched. The right to manage is
 * unknown until initialize() has run, one turn of the event loop after construction.
 */
#include "features/treasury/presentation/pages/currencies_page.h"

#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/students/presentation/widgets/students_pagination.h"

#include "core/utils/api_id.h"
#include "core/network/api_exception.h"
#include "core/network/api_endpoints.h"
#include "core/forms/edited_record.h"
#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/navigation/write_in_flight.h"
#include "core/network/api_endpoints.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/log.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/search_bar.h"
#include "shell/menu_id.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The page built last, for the static showAddForm(). A QPointer turns null by itself when its page
// is destroyed, so the destructor has nothing to unregister.
QPointer<CurrenciesPage>& openPage() {
    static QPointer<CurrenciesPage> page;
    return page;
}

QToolButton* iconButton(const QString& objectName, const QString& icon, const QString& tooltip, const QColor& colour,
                        QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setIcon(AppIcons::icon(icon, colour));
    b->setToolTip(tooltip);
    b->setAutoRaise(true);
    return b;
}

// The fill is computed from the current theme when the chip is made. Chips are made anew by each
// rebuildList() in the card layout, so none keeps an old colour past the next rebuild.
QLabel* codeChip(const QString& code, QWidget* parent) {
    auto* chip = PlainLabel::create(code, parent, QStringLiteral("currencyCodeChip"), false);
    chip->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px; padding: 2px 6px; font-weight: 600;")
                            .arg(AppTheme::current().primary.lighter(185).name()));
    return chip;
}

}  // namespace

// Builds every widget before the first resetForm() and refresh(), since both dereference the form
// fields, the stack, the table and the pager without a null test.
CurrenciesPage::CurrenciesPage(QWidget* parent, std::optional<AgentPermissions> permissions)
    : QWidget(parent), m_permissionsOverride(std::move(permissions)) {
    setObjectName(QStringLiteral("currenciesPage"));
    openPage() = this;
    m_edit.setLabels({{QStringLiteral("code"), QStringLiteral("Code")},
                      {QStringLiteral("title"), QStringLiteral("Titre")},
                      {QStringLiteral("symbol"), QStringLiteral("Symbole")},
                      {QStringLiteral("is_default"), QStringLiteral("Devise par défaut")}});
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);

    buildForm(column, content);

    m_search = new CustomSearchBar(
        QStringLiteral("Rechercher une devise..."),
        [this](const QString& text) {
            // The text is kept at once but the request waits: start() on a running timer restarts
            // it, so a burst of keystrokes ends in one load, kSearchPauseMs after the last of
            // them.
            m_searchQuery = text;
            m_searchPause->start();
        },
        {}, content);
    m_search->setObjectName(QStringLiteral("currenciesSearch"));
    column->addWidget(m_search);
    m_searchPause = new QTimer(this);
    m_searchPause->setSingleShot(true);
    m_searchPause->setInterval(kSearchPauseMs);
    // A new search goes back to page 1, as the page being read may not exist in a shorter result.
    connect(m_searchPause, &QTimer::timeout, this, [this] { loadCurrencies(1); });

    auto* sizeRow = new QHBoxLayout;
    sizeRow->addStretch(1);
    sizeRow->addWidget(new QLabel(QStringLiteral("Afficher :"), content));
    m_perPageBox = new QComboBox(content);
    m_perPageBox->setObjectName(QStringLiteral("currenciesPerPage"));
    for (int size : {10, 15, 25, 50, 100}) m_perPageBox->addItem(QString::number(size), size);
    // Index 1 is 15, the size initialize() asks for; change both together. The signal used below
    // is activated, which answers a person's choice and not this call, so no load starts here.
    m_perPageBox->setCurrentIndex(1);
    connect(m_perPageBox, &QComboBox::activated, this,
            [this] { loadCurrencies(1, m_perPageBox->currentData().toInt()); });
    sizeRow->addWidget(m_perPageBox);
    column->addLayout(sizeRow);

    // The order in which pages are added is their index, and refresh() selects by number: 0
    // loading, 1 error, 2 empty, 3 list. A page inserted between them shifts the later ones.
    m_listStack = new QStackedWidget(content);
    auto* loading = new LoadingIndicator(m_listStack);
    loading->setObjectName(QStringLiteral("currenciesLoading"));
    m_listStack->addWidget(loading);
    auto* failed = new QWidget(m_listStack);
    auto* failedColumn = new QVBoxLayout(failed);
    m_errorLabel = PlainLabel::create(QString(), failed, QStringLiteral("currenciesError"));
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setStyleSheet(QStringLiteral("color: %1; border: 1px solid %1; border-radius: 8px; padding: 10px;")
                                    .arg(AppTheme::current().error.name()));
    failedColumn->addWidget(m_errorLabel);
    auto* retry = new QPushButton(AppIcons::onFilled(QStringLiteral("refresh")), QStringLiteral("Réessayer"), failed);
    retry->setObjectName(QStringLiteral("currenciesRetry"));
    // Without arguments the load keeps the current page, size and search, so a retry repeats the
    // request that failed.
    connect(retry, &QPushButton::clicked, this, [this] { loadCurrencies(); });
    failedColumn->addWidget(retry, 0, Qt::AlignHCenter);
    m_listStack->addWidget(failed);
    m_emptyLabel = PlainLabel::create(QString(), m_listStack, QStringLiteral("currenciesEmpty"));
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_listStack->addWidget(m_emptyLabel);
    auto* listPage = new QWidget(m_listStack);
    auto* listColumn = new QVBoxLayout(listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    m_table = new QTableWidget(listPage);
    m_table->setObjectName(QStringLiteral("currenciesTable"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    listColumn->addWidget(m_table);
    m_cards = new QWidget(listPage);
    m_cards->setObjectName(QStringLiteral("currenciesCards"));
    m_cardsLayout = new QVBoxLayout(m_cards);
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    listColumn->addWidget(m_cards);
    // Both callbacks start from the page the server last reported, or from the one last asked for
    // while no answer has come. The empty meta is a placeholder that rebuildList() replaces once
    // m_meta is set.
    m_paging = new StudentsPagination(
        PaginationMeta{}, [this] { loadCurrencies(m_meta ? m_meta->currentPage + 1 : m_currentPage + 1); },
        [this] { loadCurrencies(m_meta ? m_meta->currentPage - 1 : m_currentPage - 1); }, listPage);
    m_paging->setObjectName(QStringLiteral("currenciesPaging"));
    listColumn->addWidget(m_paging);
    m_listStack->addWidget(listPage);
    column->addWidget(m_listStack);
    column->addStretch(1);

    // The load is awaited here, unlike in the other callbacks, so the task handed to the scroll
    // area ends when the load does.
    auto* scroll = new RefreshScrollArea(
        content, [this]() -> QCoro::Task<> { co_await loadCurrencies(); }, 2.5, this);
    scroll->setObjectName(QStringLiteral("currenciesScroll"));
    new ChangeFollower(scroll, {ApiEndpoints::currencies()}, [this] { loadCurrencies(); });
    outer->addWidget(scroll);

    // Puts the form in its blank creation state and paints a first view before any permission or
    // list is known.
    resetForm();
    refresh();
    // Runs once the constructor has returned and the event loop turns, when the caller has had
    // time to place the page in its window. With the page as context, the call is dropped if the
    // page is destroyed first.
    QTimer::singleShot(0, this, [this] { initialize(); });
}

CurrenciesPage::~CurrenciesPage() = default;

// Acts on the page built last and does nothing without one or without the right to manage. It
// toggles: called while the form is open, it closes it and clears the fields.
void CurrenciesPage::showAddForm() {
    CurrenciesPage* page = openPage();
    if (page && page->m_canManage) page->toggleAddForm();
}

void CurrenciesPage::buildForm(QVBoxLayout* column, QWidget* parent) {
    m_form = new QFrame(parent);
    m_form->setObjectName(QStringLiteral("currenciesForm"));
    WriteInFlight::markForm(m_form);  // its close icon waits for a save on the wire
    // The frame was created just above as a QFrame, which is what makes this downcast valid;
    // m_form must keep being one.
    static_cast<QFrame*>(m_form)->setFrameShape(QFrame::StyledPanel);
    auto* form = new QVBoxLayout(m_form);
    auto* heading = new QHBoxLayout;
    m_formTitle = PlainLabel::create(QString(), m_form, QStringLiteral("currencyFormTitle"), false);
    m_formTitle->setStyleSheet(QStringLiteral("font-weight: 700; text-decoration: underline;"));
    heading->addWidget(m_formTitle, 1);
    auto* close = iconButton(QStringLiteral("currencyFormClose"), QStringLiteral("close"), QStringLiteral("Fermer"),
                             QColor(), m_form);
    // Closing takes the same path as Annuler, through toggleAddForm(), so either way the typed
    // text and the editing state are dropped.
    connect(close, &QToolButton::clicked, this, &CurrenciesPage::toggleAddForm);
    heading->addWidget(close);
    form->addLayout(heading);
    m_formErrorLabel = PlainLabel::create(QString(), m_form, QStringLiteral("currencyFormError"));
    m_formErrorLabel->setStyleSheet(QStringLiteral("color: %1; border: 1px solid %1; border-radius: 6px; padding: 8px;")
                                        .arg(AppTheme::current().error.name()));
    form->addWidget(m_formErrorLabel);
    auto* section = PlainLabel::create(QStringLiteral("Informations de la devise"), m_form);
    section->setStyleSheet(QStringLiteral("font-weight: 600;"));
    form->addWidget(section);
    auto* fields = new QFormLayout;
    // Rows appear in the order of the calls below. The object name goes to the line edit itself,
    // separate from the visible label, so a label can be reworded without changing how the field
    // is looked up.
    const auto field = [this, fields](const QString& name, const QString& label, const QString& hint) {
        auto* edit = new QLineEdit(m_form);
        edit->setObjectName(name);
        edit->setPlaceholderText(hint);
        fields->addRow(label + QStringLiteral(" :"), edit);
        return edit;
    };
    m_code = field(QStringLiteral("currencyCode"), QStringLiteral("CODE (ISO)"), QStringLiteral("Ex: USD, EUR, CDF"));
    m_title = field(QStringLiteral("currencyTitle"), QStringLiteral("TITRE"), QStringLiteral("Ex: Dollar américain"));
    m_symbol = field(QStringLiteral("currencySymbol"), QStringLiteral("SYMBOLE"), QStringLiteral("Ex: $, €, FC"));
    form->addLayout(fields);
    m_default = new QCheckBox(QStringLiteral("Devise par défaut"), m_form);
    m_default->setObjectName(QStringLiteral("currencyDefault"));
    form->addWidget(m_default);
    auto* hint =
        PlainLabel::create(QStringLiteral("Utilisée pour la paie et les montants sans devise précisée"), m_form);
    hint->setStyleSheet(QStringLiteral("font-size: 12px; color: #666;"));
    form->addWidget(hint);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Annuler"), m_form);
    m_cancel->setProperty("variant", QStringLiteral("text"));
    m_cancel->setObjectName(QStringLiteral("currencyCancel"));
    connect(m_cancel, &QPushButton::clicked, this, &CurrenciesPage::toggleAddForm);
    m_save = new QPushButton(m_form);
    m_save->setObjectName(QStringLiteral("currencySave"));
    connect(m_save, &QPushButton::clicked, this, [this] { saveCurrency(); });
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    form->addLayout(buttons);
    column->addWidget(m_form);
}

// Settles the right to manage first, because the form, the ACTIONS column and the row buttons
// depend on it, then reads the school that narrows the request, and loads last.
QCoro::Task<> CurrenciesPage::initialize() {
    QPointer self(this);
    // Permissions given to the constructor take precedence; the stored ones are loaded only
    // without them.
    const AgentPermissions permissions = m_permissionsOverride ? *m_permissionsOverride : AgentPermissions::load();
    m_canManage = permissions.canCreateOnMenu(int(MenuId::currencies));
    readDegreeSchool();
    refresh();
    // Connected before the first load, so a change of school during that load is noticed. The load
    // it starts has a higher number, and the answer for the former school is then discarded.
    if (auto* degreeSchools = Scope::of<DegreeSchoolCubit>(this))
        connect(degreeSchools, &DegreeSchoolCubit::changed, this, [this] {
            readDegreeSchool();
            loadCurrencies();
        });
    co_await loadCurrencies(1, 15);
}

// Leaves m_degreeSchool as it was when no cubit is in scope. Without a school the list is still
// requested, with no section, but saveCurrency() refuses.
void CurrenciesPage::readDegreeSchool() {
    if (auto* degreeSchools = Scope::of<DegreeSchoolCubit>(this)) m_degreeSchool = degreeSchools->state();
}

// Numbers run on across pages. With 15 a page, page 2 has from = 16, so its fourth row, index 3,
// shows 19. Without from, numbering starts at 1.
int CurrenciesPage::rowNumber(int index) const { return (m_meta && m_meta->from ? *m_meta->from : 1) + index; }

// An omitted argument keeps the current page or size. Calls may overlap: if request 4 starts while
// 3 is waiting, 3 comes back to a counter of 4 and leaves without touching the list, the error or
// m_loading, and 4 alone ends the loading state.
QCoro::Task<> CurrenciesPage::loadCurrencies(std::optional<int> page, std::optional<int> perPage) {
    QPointer self(this);
    const int request = ++m_loadCounter;
    // This request already carries the latest search text, so a pause still running would only
    // send it again.
    m_searchPause->stop();
    // Going back from page 1 asks for 0, which becomes 1. There is no upper bound here; the pager
    // is what keeps requests within the last page.
    m_currentPage = std::max(1, page.value_or(m_currentPage));
    m_perPage = perPage.value_or(m_perPage);
    m_loading = true;
    m_errorMessage.reset();
    refresh();
    const std::optional<QString> section =
        m_degreeSchool ? std::optional<QString>(m_degreeSchool->routeId()) : std::nullopt;
    const std::optional<QString> search =
        m_searchQuery.isEmpty() ? std::nullopt : std::optional<QString>(m_searchQuery);
    const int pageNumber = m_currentPage;
    const int size = m_perPage;
    try {
        const CurrenciesRemoteDataSource remote;
        PaginatedResult<CurrencyModel> result =
            co_await remote.getCurrenciesPaginated(section, pageNumber, size, search);
        // An older search or page answering late never replaces the list of the latest one.
        if (!self || request != m_loadCounter) co_return;
        m_currencies = std::move(result.data);
        m_meta = result.meta;
    } catch (...) {
        // Logged before the test below, so a failure is recorded even if the page has closed or a
        // newer request has taken over; in those cases nobody is shown it.
        Log::error(QStringLiteral("Erreur lors du chargement des devises: ") + Log::describe(std::current_exception()));
        if (!self || request != m_loadCounter) co_return;
        // The former list and meta stay in their fields. They are not on view because refresh()
        // looks at the error before the list.
        m_errorMessage = UserFacingError::message(std::current_exception());
    }
    m_loading = false;
    refresh();
}

// Opening finds blank fields because every close goes through resetForm(); without that, Ajouter
// after an abandoned edit would reopen the edited currency.
void CurrenciesPage::toggleAddForm() {
    if (!m_canManage) return;
    m_formVisible = !m_formVisible;
    if (!m_formVisible) resetForm();
    refresh();
}

// Changes fields and inputs but not the view's title, buttons or visibility; callers follow it
// with refresh(). Dropping m_editing is what makes the next save a creation.
void CurrenciesPage::resetForm() {
    m_isEditing = false;
    m_editing.reset();
    m_code->clear();
    m_title->clear();
    m_symbol->clear();
    m_default->setChecked(false);
    m_formError.reset();
}

// Fills the form from the row's copy, which may be older than the server's record. That copy and
// its updatedAt are handed to m_edit as the starting point, and saveCurrency() rereads the record
// when it sends.
void CurrenciesPage::editCurrency(const CurrencyModel& currency) {
    if (!m_canManage) return;
    m_isEditing = true;
    m_editing = currency;
    m_code->setText(currency.code);
    m_title->setText(currency.title);
    m_symbol->setText(currency.symbol.value_or(QString()));
    m_default->setChecked(currency.isDefault);
    m_formVisible = true;
    m_formError.reset();
    m_edit.load(bodyOf(currency), currency.updatedAt);
    refresh();
}

// Gives a stored currency the same shape as the body built from the form: trimmed, with an absent
// symbol as empty text. A stored title " Euro " and an untouched field thus both give "Euro", and
// no false change appears.
JsonObject CurrenciesPage::bodyOf(const CurrencyModel& currency) {
    return CurrenciesRemoteDataSource::updateBody(currency.code.trimmed(), currency.title.trimmed(), currency.isDefault,
                                                  currency.symbol.value_or(QString()).trimmed());
}

// Validates, sends a creation or an edit, reloads, then closes the form. m_isSaving is held from
// the first request to the end of the reload, which turns a second click into a no-op; each path
// out after that must clear it if the page still exists.
QCoro::Task<> CurrenciesPage::saveCurrency() {
    if (!m_canManage || m_isSaving) co_return;
    const QString code = m_code->text().trimmed();
    const QString title = m_title->text().trimmed();
    if (code.isEmpty())
        m_formError = QStringLiteral("Le code est requis");
    else if (title.isEmpty())
        m_formError = QStringLiteral("Le titre est requis");
    else if (!m_degreeSchool)
        m_formError = QStringLiteral("Aucun degree_school sélectionné");
    // The conditions are tested again instead of m_formError, which may still hold the message of
    // an earlier failed save and would then block the new attempt.
    if (code.isEmpty() || title.isEmpty() || !m_degreeSchool) {
        refresh();
        co_return;
    }
    QPointer self(this);
    m_isSaving = true;
    m_formError.reset();
    refresh();
    // The inputs, the edited currency and the section are copied before the first wait, so what is
    // sent and compared stays fixed whatever happens to the page meanwhile.
    const QString symbolText = m_symbol->text().trimmed();
    const bool isDefault = m_default->isChecked();
    const std::optional<CurrencyModel> editing = m_isEditing ? m_editing : std::nullopt;
    const QString section = m_degreeSchool->routeId();
    try {
        const CurrenciesRemoteDataSource remote;
        if (!editing) {
            // On creation an empty symbol is left out altogether, unlike on an edit, where there
            // may be a stored one to clear.
            const std::optional<QString> symbol =
                symbolText.isEmpty() ? std::nullopt : std::optional<QString>(symbolText);
            co_await remote.createCurrency(code, title, section, isDefault, symbol);
            if (self) SnackBar::success(this, QStringLiteral("Devise créée avec succès"));
        } else {
            // A symbol emptied in the form is sent empty, so the stored one is cleared as shown.
            const QString id = editing->apiUuid().value_or(editing->routeId());
            const std::optional<QString> symbol = symbolText;
            // Only what the person changed goes, checked against the currency as the server holds it now.
            const QString routeId = editing->routeId();
            // Captures copies and not the page, so it can still run after the page has closed. The
            // captures live in the lambda object, not in the coroutine it starts, so reread and
            // put must outlive the save; as locals of this suspended coroutine they do.
            const EditedRecord::Reread reread = [remote, section, routeId]() -> QCoro::Task<EditedRecord::Snapshot> {
                const QList<CurrencyModel> all = co_await remote.getCurrenciesByDegreeSchool(section);
                for (const CurrencyModel& now : all)
                    if (now.routeId() == routeId) co_return EditedRecord::snapshot(bodyOf(now), now.updatedAt);
                // A currency absent from the section's list yields an error and no snapshot, so
                // the edit is not compared with a record that is gone.
                throw ApiException(QStringLiteral("Cette devise n'existe plus"));
            };
            const EditedRecord::Put put = [remote, id](JsonObject body) -> QCoro::Task<> {
                co_await remote.updateCurrency(id, std::move(body));
            };
            const QString url = ApiEndpoints::updateCurrency(ApiId::normalize(id));
            const JsonObject mine = CurrenciesRemoteDataSource::updateBody(code, title, isDefault, symbol);
            const bool sent = co_await m_edit.save(m_form, url, mine, reread, put);
            if (!self) co_return;
            // Not sent and not failed: the form stays open with the text as typed, and only the
            // saving state is lifted.
            if (!sent) {
                m_isSaving = false;
                refresh();
                co_return;
            }
            SnackBar::success(this, QStringLiteral("Devise modifiée avec succès"));
        }
    } catch (...) {
        Log::error(QStringLiteral("Erreur lors de la sauvegarde: ") + Log::describe(std::current_exception()));
        if (!self) co_return;
        // The form stays visible and filled, so the person can correct the entry or try again
        // under the error message.
        m_isSaving = false;
        m_formError = UserFacingError::message(std::current_exception());
        refresh();
        co_return;
    }
    if (!self) co_return;
    // The form closes after the new list has arrived. loadCurrencies() handles its own failures,
    // so a failed reload shows in the list area and does not report the finished save as failed.
    co_await loadCurrencies();
    if (!self) co_return;
    m_isSaving = false;
    m_formVisible = false;
    resetForm();
    refresh();
}

// Takes the currency by value: the caller's copy sits in a row button's handler, and rebuildList()
// discards that button while this coroutine is still waiting.
QCoro::Task<> CurrenciesPage::deleteCurrency(CurrencyModel currency) {
    if (!m_canManage || m_deletingIds.contains(currency.id)) co_return;
    QPointer self(this);
    const QString question =
        QStringLiteral("Êtes-vous sûr de vouloir supprimer \"%1 - %2\" ?").arg(currency.code, currency.title);
    const QString title = QStringLiteral("Supprimer la devise");
    const QString confirmLabel = QStringLiteral("Supprimer");
    const QString cancelLabel = QStringLiteral("Annuler");
    const bool yes = co_await Dialogs::confirm(this, title, question, confirmLabel, cancelLabel, true);
    if (!self || !yes) co_return;
    // Marked after the confirmation, so a cancelled dialog leaves the row alone. The rebuild then
    // swaps the row's buttons for a spinner.
    m_deletingIds.insert(currency.id);
    rebuildList();
    const QString id = currency.apiRouteId();
    try {
        const CurrenciesRemoteDataSource remote;
        co_await remote.deleteCurrency(id);
        if (self) {
            SnackBar::success(this, QStringLiteral("Devise supprimée avec succès"));
            // Not awaited, yet it runs up to its request before returning, so the loading view
            // already covers the list when the id is unmarked below and the deleted row's buttons
            // do not come back into view.
            loadCurrencies();
        }
    } catch (...) {
        Log::error(QStringLiteral("Erreur lors de la suppression: ") + Log::describe(std::current_exception()));
        if (self)
            SnackBar::error(this, QStringLiteral("Erreur: ") + UserFacingError::message(std::current_exception()));
    }
    if (!self) co_return;
    // Reached after success and failure alike; after a failure the rebuild gives the row its
    // buttons back.
    m_deletingIds.remove(currency.id);
    rebuildList();
}

// Rebuilds only when the width crosses between the two layouts. rebuildList() records the layout
// it drew, so further resizing on the same side costs no rebuild.
void CurrenciesPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (ResponsiveHelper::isMobile(this) != m_mobileLayout) rebuildList();
}

// Sets the view from the fields alone, so it can be called at any time and repeatedly. Any method
// that changes the form, loading or error state has to call it for the change to show.
void CurrenciesPage::refresh() {
    m_form->setVisible(m_formVisible && m_canManage);
    m_formTitle->setText(m_isEditing ? QStringLiteral("FICHE DE MODIFICATION DE DEVISE")
                                     : QStringLiteral("FICHE DE CRÉATION DE DEVISE"));
    m_formErrorLabel->setText(m_formError.value_or(QString()));
    m_formErrorLabel->setVisible(m_formError.has_value());
    // The code cannot be changed on an existing currency, though its value still goes into the
    // body that saveCurrency() compares.
    m_code->setEnabled(!m_isEditing);
    m_cancel->setEnabled(!m_isSaving);
    m_save->setEnabled(!m_isSaving);
    m_save->setText(m_isSaving ? QStringLiteral("Enregistrement...")
                               : (m_isEditing ? QStringLiteral("Modifier") : QStringLiteral("Enregistrer")));
    m_save->setIcon(
        AppIcons::icon(m_isEditing ? QStringLiteral("edit") : QStringLiteral("check"), AppTheme::current().onPrimary));
    // The order decides: loading hides an earlier list, and an error comes before the empty text,
    // so a failed first load is not announced as having no currencies.
    if (m_loading) {
        m_listStack->setCurrentIndex(0);
    } else if (m_errorMessage) {
        m_errorLabel->setText(*m_errorMessage);
        m_listStack->setCurrentIndex(1);
    } else if (m_currencies.isEmpty()) {
        m_emptyLabel->setText(m_searchQuery.isEmpty()
                                  ? QStringLiteral("Aucune devise disponible")
                                  : QStringLiteral("Aucune devise ne correspond à votre recherche"));
        m_listStack->setCurrentIndex(2);
    } else {
        m_listStack->setCurrentIndex(3);
    }
    rebuildList();
}

// While the currency is being deleted the box holds a spinner and no buttons, so neither an edit
// nor a second deletion can start from that row.
QWidget* CurrenciesPage::rowActions(const CurrencyModel& currency, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    if (m_deletingIds.contains(currency.id)) {
        auto* spinner = new LoadingIndicator(box);
        spinner->setObjectName(QStringLiteral("currencyDeleting"));
        spinner->setFixedSize(20, 20);
        row->addWidget(spinner);
        return box;
    }
    auto* edit =
        iconButton(QStringLiteral("currencyEdit"), QStringLiteral("edit"), QStringLiteral("Modifier"), QColor(), box);
    // The handlers hold a copy of the currency. A reference into m_currencies would dangle as soon
    // as the next load replaces the list.
    connect(edit, &QToolButton::clicked, this, [this, currency] { editCurrency(currency); });
    auto* remove = iconButton(QStringLiteral("currencyDelete"), QStringLiteral("delete"), QStringLiteral("Supprimer"),
                              AppTheme::current().error, box);
    connect(remove, &QToolButton::clicked, this, [this, currency] { deleteCurrency(currency); });
    row->addWidget(edit);
    row->addWidget(remove);
    return box;
}

// Redraws the rows for the current width and leaves the other layout empty. It reads m_canManage,
// m_deletingIds, m_meta and the list, and changes none of them.
void CurrenciesPage::rebuildList() {
    m_mobileLayout = ResponsiveHelper::isMobile(this);
    m_table->setVisible(!m_mobileLayout);
    m_cards->setVisible(m_mobileLayout);
    m_paging->setVisible(m_meta && m_meta->lastPage > 1);
    if (m_meta) m_paging->setMeta(*m_meta);

    QStringList headers{QStringLiteral("N°"), QStringLiteral("CODE"), QStringLiteral("TITRE"),
                        QStringLiteral("SYMBOLE")};
    if (m_canManage) headers << QStringLiteral("ACTIONS");
    // clear() removes the header items as well, hence the labels set again below. The column count
    // is also renewed, since it goes from 4 to 5 once the right to manage is known.
    m_table->clear();
    m_table->setColumnCount(int(headers.size()));
    m_table->setHorizontalHeaderLabels(headers);
    // The title takes the width left: the table fills its area from the first load on.
    for (int column = 0; column < headers.size(); ++column)
        m_table->horizontalHeader()->setSectionResizeMode(
            column, column == 2 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    m_table->setRowCount(m_mobileLayout ? 0 : int(m_currencies.size()));
    // An edit click on a card arrives here through refresh() while that button is still delivering
    // its signal, so the old cards must not be destroyed on the spot.
    LayoutClearing::deleteLater(m_cardsLayout);
    for (int i = 0; i < m_currencies.size(); ++i) {
        const CurrencyModel& c = m_currencies[i];
        const QString symbol = c.symbol.value_or(QString());
        if (!m_mobileLayout) {
            auto* number = new QTableWidgetItem(QString::number(rowNumber(i)));
            number->setForeground(AppTheme::current().secondaryText);
            m_table->setItem(i, 0, number);
            m_table->setItem(i, 1, new QTableWidgetItem(c.isDefault ? c.code + QStringLiteral(" ★") : c.code));
            m_table->setItem(i, 2, new QTableWidgetItem(c.title));
            m_table->setItem(i, 3, new QTableWidgetItem(symbol.isEmpty() ? QStringLiteral("—") : symbol));
            // Column 4 exists only when ACTIONS was added to the headers, so this test must stay
            // the same as the one there.
            if (m_canManage) m_table->setCellWidget(i, 4, rowActions(c, m_table));
            continue;
        }
        auto* card = new QFrame(m_cards);
        card->setObjectName(QStringLiteral("currencyCard"));
        card->setFrameShape(QFrame::StyledPanel);
        auto* line = new QHBoxLayout(card);
        line->addWidget(
            PlainLabel::create(QString::number(rowNumber(i)) + u'.', card, QStringLiteral("currencyNumber"), false));
        auto* texts = new QVBoxLayout;
        auto* top = new QHBoxLayout;
        top->addWidget(codeChip(c.code, card));
        if (!symbol.isEmpty())
            top->addWidget(PlainLabel::create(symbol, card, QStringLiteral("currencySymbolText"), false));
        top->addStretch(1);
        texts->addLayout(top);
        texts->addWidget(PlainLabel::create(c.title, card, QStringLiteral("currencyTitleText")));
        line->addLayout(texts, 1);
        // For an id being deleted rowActions() returns just the spinner, so the second condition
        // gives no buttons to someone without the right to manage.
        if (m_canManage || m_deletingIds.contains(c.id)) line->addWidget(rowActions(c, card));
        m_cardsLayout->addWidget(card);
    }
}
