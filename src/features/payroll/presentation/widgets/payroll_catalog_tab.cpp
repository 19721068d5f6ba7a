/*
 * Shows the payroll catalogue in one stack: a loading page, an error page, the main view with the
 * currency card and five lists, or a detail or form opened in its place. Data comes in through
 * reload, which replaces the tab's lists together, and goes out through refresh, which picks the
 * page and repaints what changed. Rows carry indexes into the copy of the records last painted,
 * and the action handlers look records up in that same copy. Writes run as coroutines that can
 * outlive the tab, so they check it after waiting, and a successful create, edit or delete reloads
 * before its message shows.
 */
#include "features/payroll/presentation/widgets/payroll_catalog_tab.h"
#include "features/payroll/presentation/widgets/payroll_record_edit.h"

#include "features/payroll/presentation/state/payroll_reference_lists.h"
#include "features/payroll/presentation/widgets/payroll_component_form_page.h"
#include "features/payroll/presentation/widgets/payroll_config_detail.h"
#include "features/payroll/presentation/widgets/payroll_simple_form_dialog.h"
#include "features/payroll/presentation/widgets/payroll_text_styles.h"
#include "features/payroll/presentation/widgets/payroll_widget_parts.h"
#include "features/treasury/data/datasources/currencies_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/forms/edited_record.h"
#include "core/navigation/dialogs.h"
#include "core/navigation/nested_back_scope.h"
#include "core/navigation/snack_bar.h"
#include "core/navigation/write_in_flight.h"
#include "core/network/api_endpoints.h"
#include "core/network/unanswered_create.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/state/settle.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/json_parse.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/tappable_card.h"
#include "core/widgets/widget_tones.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using PayrollWidgetParts::mutedLabel;

using namespace PayrollRecords;

// The fixed wording of one simple list. The fallback is the subtitle of a record without a
// description; it is empty for groups because recordTile builds theirs from the order number. The
// object name is the stem of the widget names, so "grades" gives "gradesPane", "gradesList",
// "gradesEmpty" and "gradesAdd".
struct SimpleKindText {
    QString title;
    QString emptyHint;
    QString fallback;
    QString newTitle, editTitle;
    QString created, updated;
    QString objectName;
};

// Order counts as well as content: [A, B] and [B, A] differ. It has to, because a painted row
// finds its record by position, and skipping a repaint after a reorder would leave rows pointing
// at the wrong records.
bool sameRecords(const QList<JsonObject>& a, const QList<JsonObject>& b) {
    return a.size() == b.size() && std::equal(a.cbegin(), a.cend(), b.cbegin(),
                                              [](const JsonObject& x, const JsonObject& y) { return x == y; });
}

}  // namespace

// Builds the pages of the main view once; later calls only fill them and switch between them. The
// panes and the currency card must exist before the first refresh, which writes to their widgets
// without testing them. The reference lists are kept as a plain pointer that also supplies the
// school and the data source, so they must outlive the tab.
PayrollCatalogTab::PayrollCatalogTab(PayrollReferenceLists* references, CurrencyChanged onPayrollCurrencyChanged,
                                     QWidget* parent)
    : QWidget(parent), m_references(references), m_onPayrollCurrencyChanged(std::move(onPayrollCurrencyChanged)) {
    setObjectName(QStringLiteral("payrollCatalogTab"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("payrollCatalogStack"));
    root->addWidget(m_stack);

    m_loadingPage = new QWidget(m_stack);
    auto* loadingLayout = new QVBoxLayout(m_loadingPage);
    loadingLayout->addStretch(1);
    auto* ring = new LoadingIndicator(m_loadingPage);
    ring->setObjectName(QStringLiteral("payrollCatalogLoading"));
    loadingLayout->addWidget(ring, 0, Qt::AlignCenter);
    loadingLayout->addStretch(1);
    m_stack->addWidget(m_loadingPage);

    const LoadStatePages::Failed failed =
        LoadStatePages::failed(m_stack, QStringLiteral("payrollCatalogError"), QStringLiteral("payrollCatalogRetry"),
                               [this] { QCoro::connect(reload(), this, [] {}); });
    m_errorPage = failed.widget;
    m_errorText = failed.message;
    m_stack->addWidget(m_errorPage);

    m_mainView = new QWidget(m_stack);
    m_mainView->setObjectName(QStringLiteral("payrollCatalogMain"));
    // Grades, functions, categories and components changed in a detail shown in this view's place,
    // or elsewhere, with the reference lists they come from.
    new ChangeFollower(m_mainView, {ApiEndpoints::payrollGrades(), ApiEndpoints::currencies()},
                       [this] { QCoro::connect(reload(true), this, [] {}); });
    auto* mainLayout = new QVBoxLayout(m_mainView);
    mainLayout->setContentsMargins(8, 8, 8, 0);
    mainLayout->addWidget(buildCurrencyCard());
    m_subTabs = new QTabWidget(m_mainView);
    m_subTabs->setObjectName(QStringLiteral("payrollCatalogSubTabs"));
    m_subTabs->setUsesScrollButtons(true);
    m_subTabs->setDocumentMode(true);
    m_subTabs->setElideMode(Qt::ElideNone);
    m_subTabs->addTab(buildSimplePane(SimpleKind::grade), AppIcons::icon(QStringLiteral("military_tech")),
                      QStringLiteral("Grades"));
    m_subTabs->addTab(buildSimplePane(SimpleKind::function), AppIcons::icon(QStringLiteral("work")),
                      QStringLiteral("Fonctions"));
    m_subTabs->addTab(buildSimplePane(SimpleKind::category), AppIcons::icon(QStringLiteral("category")),
                      QStringLiteral("Catégories"));
    m_subTabs->addTab(buildSimplePane(SimpleKind::group), AppIcons::icon(QStringLiteral("folder")),
                      QStringLiteral("Regroupements"));
    m_subTabs->addTab(buildComponentsPane(), AppIcons::icon(QStringLiteral("tune")),
                      QStringLiteral("Composants de paie"));
    mainLayout->addWidget(m_subTabs, 1);
    m_stack->addWidget(m_mainView);

    // A detail and a component form share one place in the stack, so the flag is enough to tell
    // which one to close. showInPlace enables this scope with a screen and disables it without
    // one.
    m_backScope = new NestedBackScope(this, [this] {
        if (m_showComponentForm)
            closeComponentForm();
        else
            closeDetail();
        return true;
    });

    connect(m_references, &PayrollReferenceLists::degreeSchoolChanged, this,
            [this] { QCoro::connect(reload(), this, [] {}); });
    // Lists read for another tab show here too; during a load they wait for its end.
    connect(m_references, &PayrollReferenceLists::changed, this, [this] {
        if (!m_load.loading) refresh();
    });

    refresh();
    QCoro::connect(reload(), this, [] {});
}

PayrollCatalogTab::~PayrollCatalogTab() = default;

const QString& PayrollCatalogTab::degreeSchoolId() const { return m_references->degreeSchoolId(); }

const PayrollRemoteDataSource& PayrollCatalogTab::dataSource() const { return m_references->dataSource(); }

// --- Load ---------------------------------------------------------------------------------------

QCoro::Task<> PayrollCatalogTab::reload(bool afterWrite) {
    // The requests may finish after the tab is destroyed. Past the first wait, members may be
    // touched only once this pointer has been tested.
    QPointer self(this);
    const int request = m_load.begin();
    refresh();
    // Copied into the coroutine's frame together with the school, so that all the requests of this
    // load concern the same school even if the selection changes while they run.
    const PayrollRemoteDataSource remote = dataSource();
    const QString school = degreeSchoolId();
    const CurrenciesRemoteDataSource currencies{ApiClient()};
    std::optional<QString> error;
    try {
        // QCoro tasks start when they are created, so these five requests run side by side and the
        // waits below only collect their results. Putting co_await on these lines would send them
        // one after another.
        auto references = m_references->load(afterWrite);
        auto groups = remote.getComponentCategories(school);
        auto components = remote.getComponents(school);
        auto schoolCurrencies = currencies.getCurrenciesByDegreeSchool(school);
        auto settings = remote.getPayrollSettings(school);
        // Every request runs to its end; the first failure in this order is the one reported.
        std::exception_ptr failure;
        // Answers gather in locals first. If one request fails, the rethrow below skips the
        // assignments, and the tab's own lists stay as they were instead of mixing old and new
        // data.
        QList<JsonObject> k, p;
        QList<CurrencyModel> cur;
        JsonObject s;
        co_await Settle::into(references, failure);
        co_await Settle::into(groups, k, failure);
        co_await Settle::into(components, p, failure);
        co_await Settle::into(schoolCurrencies, cur, failure);
        co_await Settle::into(settings, s, failure);
        if (failure) std::rethrow_exception(failure);
        // A reload that has been overtaken leaves without storing anything or ending the load,
        // since that now belongs to the newer request. For example, a load begun on opening that
        // answers after the one begun by a save is dropped, so the older lists do not come back.
        if (!self || !m_load.isCurrent(request)) co_return;
        // A missing id and an empty one both become "no currency", so the rest of the tab has a
        // single case to test.
        const QString currencyId = JsonParse::asText(s, "payroll_currency_id").value_or(QString());
        m_componentGroups = std::move(k);
        m_components = std::move(p);
        m_currencies = std::move(cur);
        m_payrollCurrencyId = currencyId.isEmpty() ? std::nullopt : std::optional<QString>(currencyId);
    } catch (const std::exception& e) {
        if (!self || !m_load.isCurrent(request)) co_return;
        error = UserFacingError::message(e);
    }
    m_load.end(error);
    refresh();
}

// --- What the tab shows -------------------------------------------------------------------------

void PayrollCatalogTab::refresh() {
    // Only grades and components are looked at here. It decides whether a load or a failure may
    // take the whole page: with something listed, the lists stay on screen during a reload and
    // after one that failed.
    const bool nothingListed = m_references->grades().isEmpty() && m_components.isEmpty();
    // This comes before the loading and error cases so that a reload started from a detail or a
    // form does not remove it from view. The main view's lists are not repainted meanwhile; they
    // catch up in the refresh that follows closing.
    if (m_inPlace && (m_showComponentForm || (m_detailKind && m_detailItem))) {
        m_stack->setCurrentWidget(m_inPlace);
        return;
    }
    if (m_load.loading && nothingListed) {
        m_stack->setCurrentWidget(m_loadingPage);
        return;
    }
    if (m_load.error && nothingListed) {
        m_errorText->setText(*m_load.error);
        m_stack->setCurrentWidget(m_errorPage);
        return;
    }
    // Reached also after a load that found nothing, in which case each pane shows its own empty
    // hint. The list panes compare with what they last painted and return early when nothing
    // changed, which keeps frequent calls cheap.
    refreshCurrencyCard();
    for (SimpleKind kind : {SimpleKind::grade, SimpleKind::function, SimpleKind::category, SimpleKind::group})
        refreshSimplePane(kind);
    refreshComponentsPane();
    m_stack->setCurrentWidget(m_mainView);
}

// Swaps the screen that covers the main view; null brings the main view back. Callers set or clear
// the detail and form state first, because the refresh at the end reads it to choose the page. A
// screen shown without that state would be added to the stack but not displayed.
void PayrollCatalogTab::showInPlace(QWidget* screen) {
    if (m_inPlace) {
        // Out of the tree at once (the screen may be the one whose callback runs now), deleted later.
        m_stack->removeWidget(m_inPlace);
        LayoutClearing::discard(m_inPlace);
    }
    m_inPlace = screen;
    if (screen) m_stack->addWidget(screen);
    m_backScope->setEnabled(screen != nullptr);
    refresh();
}

// The namespace must be written out: inside the class the bare name finds this method, which hides
// the free function of the same name. The same holds for the currency label below.
QList<PayrollFormulaVariableOption> PayrollCatalogTab::formulaVariableOptions(const QString& excludeCode) const {
    return PayrollRecords::formulaVariableOptions(m_components, excludeCode);
}

std::optional<QString> PayrollCatalogTab::payrollCurrencyFieldLabel() const {
    return PayrollRecords::payrollCurrencyFieldLabel(m_payrollCurrencyId, m_currencies);
}

void PayrollCatalogTab::openDetail(PayrollConfigKind kind, const JsonObject& record) {
    // Clears the form's state before setting the detail's, so that the back handler closes the
    // detail and not a form that is no longer there.
    m_showComponentForm = false;
    m_editingComponent.reset();
    m_detailKind = kind;
    m_detailItem = record;
    // A component's formula never refers to the component itself.
    const QString ownCode = kind == PayrollConfigKind::component ? PayrollRecords::text(record, "code") : QString();
    // A screen replaced here waits for its deletion out of the tree and may outlive the tab: its
    // callbacks reach the tab only while it is there.
    const QPointer self(this);
    // The detail gets the record, the variable options, the currency label and the groups as they
    // are at this moment. Its first callback closes it; its second reloads the lists behind it
    // while it stays in place.
    auto* detail = new PayrollConfigDetail(
        kind, record, degreeSchoolId(), dataSource(),
        [self] {
            if (self) self->closeDetail();
        },
        [self] {
            if (self) QCoro::connect(self->reload(true), self.data(), [] {});
        },
        formulaVariableOptions(ownCode), payrollCurrencyFieldLabel(), m_componentGroups);
    showInPlace(detail);
}

// The state is cleared before showInPlace so that its refresh can fall through to the main view.
// The lists already held are shown at once, and the reload then updates them.
void PayrollCatalogTab::closeDetail() {
    m_detailKind.reset();
    m_detailItem.reset();
    showInPlace(nullptr);
    QCoro::connect(reload(), this, [] {});
}

// Without a component the form opens for a new one, and no code is excluded from the formula
// variables. With one, its own code is left out, as in openDetail. Any open detail is forgotten
// first, since the form takes its place in the stack.
void PayrollCatalogTab::editComponent(const std::optional<JsonObject>& component) {
    m_detailKind.reset();
    m_detailItem.reset();
    m_showComponentForm = true;
    m_editingComponent = component;
    const QString ownCode = component ? PayrollRecords::text(*component, "code") : QString();
    const QPointer self(this);
    auto* form = new PayrollComponentFormPage(
        degreeSchoolId(), dataSource(),
        [self] {
            if (self) self->closeComponentForm();
        },
        [self] {
            if (self) QCoro::connect(self->reload(true), self.data(), [] {});
        },
        component, formulaVariableOptions(ownCode), m_componentGroups, payrollCurrencyFieldLabel());
    showInPlace(form);
}

// Unlike closeDetail, this starts no reload: the one that follows a write comes from the form's
// second callback, and closing without a write goes back to the lists already held.
void PayrollCatalogTab::closeComponentForm() {
    m_showComponentForm = false;
    m_editingComponent.reset();
    showInPlace(nullptr);
}

// --- Simple panes -------------------------------------------------------------------------------

namespace {
// The index is the integer value of the kind, so the entries must stay in the order grade,
// function, category, group, and the value must lie between 0 and 3. The table is built on the
// first call and lives until the program ends, which lets callers keep references into it.
const SimpleKindText& textsOf(int kind) {
    static const SimpleKindText texts[4] = {
        {"Grades", "Aucun grade. Ajoutez les grades de votre école.", "Référentiel — montants / QPO via composants",
         "Nouveau grade", "Modifier grade", "Grade créé", "Grade mis à jour", "grades"},
        {"Fonctions", "Aucune fonction. Ajoutez les fonctions de votre école.",
         "Montants associés dans les composants de paie", "Nouvelle fonction", "Modifier fonction", "Fonction créée",
         "Fonction mise à jour", "functions"},
        {"Catégories de personnel", "Aucune catégorie. Ajoutez les catégories de personnel.",
         "Aucune description — ouvrez le détail pour en ajouter.", "Nouvelle catégorie", "Modifier catégorie",
         "Catégorie créée", "Catégorie mise à jour", "categories"},
        {"Regroupements des composants",
         "Aucun regroupement. Ajoutez des groupes pour organiser les composants sur le bulletin.", QString(),
         "Nouveau regroupement", "Modifier regroupement", "Regroupement créé", "Regroupement mis à jour", "groups"},
    };
    return texts[kind];
}

// Groups have no detail and are not meant to come here: their tiles carry no detail action, and a
// tap on one edits it. Without that, the default branch would open a group as a staff category.
PayrollConfigKind detailKindOf(int kind) {
    switch (kind) {
        case 0:
            return PayrollConfigKind::grade;
        case 1:
            return PayrollConfigKind::function;
        default:
            return PayrollConfigKind::category;
    }
}

// Builds a pane's title row with its add button. The row is the context object of the connection,
// so the callback goes away with the row.
QWidget* sectionHeader(const QString& title, const QString& name, QWidget* parent, std::function<void()> add) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 8, 4, 4);
    QLabel* label = PlainLabel::create(title, row);
    PayrollTextStyles::setRole(label, AppTheme::TextRole::titleMedium);
    layout->addWidget(label, 1);
    auto* button = new QPushButton(AppIcons::icon(QStringLiteral("add")), QStringLiteral("Ajouter"), row);
    button->setObjectName(name + QStringLiteral("Add"));
    PayrollTextStyles::setTextButton(button);
    QObject::connect(button, &QPushButton::clicked, row, std::move(add));
    layout->addWidget(button);
    return row;
}
}  // namespace

// Returns a reference to the live list, not a copy. A reload replaces these lists, so the
// reference must not be kept across a wait; refreshSimplePane uses it at once and stores its own
// copy.
const QList<JsonObject>& PayrollCatalogTab::recordsOf(SimpleKind kind) const {
    switch (kind) {
        case SimpleKind::grade:
            return m_references->grades();
        case SimpleKind::function:
            return m_references->functions();
        case SimpleKind::category:
            return m_references->staffCategories();
        case SimpleKind::group:
            return m_componentGroups;
    }
    return m_componentGroups;
}

// Builds one list pane and records its label and list in m_panes, where refreshSimplePane finds
// them by the same kind. No rows are added here: the pane stays empty until the first refresh.
QWidget* PayrollCatalogTab::buildSimplePane(SimpleKind kind) {
    const SimpleKindText& texts = textsOf(int(kind));
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("%1Pane").arg(texts.objectName));
    auto* column = new QVBoxLayout(content);
    column->addWidget(
        sectionHeader(texts.title, texts.objectName, content, [this, kind] { editSimple(kind, std::nullopt); }));
    Pane& pane = m_panes[int(kind)];
    pane.empty = PlainLabel::create(texts.emptyHint, content, texts.objectName + QStringLiteral("Empty"));
    column->addWidget(pane.empty);
    pane.list = new PayrollCatalogList(texts.objectName + QStringLiteral("List"), content);
    connect(pane.list, &PayrollCatalogList::tileActivated, this, [this, kind](int record) {
        // A group's tile edits it; the others open their detail.
        onSimpleAction(kind, record, kind == SimpleKind::group ? PayrollCatalogRow::edit : PayrollCatalogRow::detail);
    });
    connect(pane.list, &PayrollCatalogList::actionTriggered, this,
            [this, kind](int record, PayrollCatalogRow::Action action) { onSimpleAction(kind, record, action); });
    column->addWidget(pane.list);
    column->addStretch(1);
    // Groups get a plain scroll area; the other three kinds get one that can also ask for a
    // reload.
    if (kind == SimpleKind::group) {
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(content);
        return scroll;
    }
    // The callback waits for the whole reload, so the task it hands to the scroll area ends when
    // the new data is in, not when the requests have been sent.
    QPointer self(this);
    return new RefreshScrollArea(content, [self]() -> QCoro::Task<> {
        if (self) co_await self->reload();
    });
}

void PayrollCatalogTab::refreshSimplePane(SimpleKind kind) {
    Pane& pane = m_panes[int(kind)];
    const QList<JsonObject>& records = recordsOf(kind);
    // The built flag matters for the first call: an empty list equals the initial empty copy, and
    // without the flag the pane would return here before choosing between the list and the empty
    // hint.
    if (pane.built && sameRecords(pane.shown, records)) return;
    QList<PayrollCatalogRow> rows;
    rows.reserve(records.size());
    for (int i = 0; i < records.size(); ++i) rows.append(recordTile(kind, records[i], i));
    pane.list->setRows(std::move(rows));
    pane.list->setVisible(!records.isEmpty());
    pane.empty->setVisible(records.isEmpty());
    // This copy serves twice: for the comparison above at the next refresh, and for
    // onSimpleAction, which turns a row's index back into its record. It must be the same list the
    // rows were just built from.
    pane.shown = records;
    pane.built = true;
}

PayrollCatalogRow PayrollCatalogTab::recordTile(SimpleKind kind, const JsonObject& record, int index) const {
    const SimpleKindText& texts = textsOf(int(kind));
    PayrollCatalogRow row;
    // Passing both values to one arg call replaces the two markers in a single pass. With chained
    // calls, a code that itself contains "%2" would swallow the name.
    row.title = QStringLiteral("%1 — %2").arg(text(record, "code"), text(record, "name"));
    QString fallback = texts.fallback;
    // An inactive group with sort order 3 gets the fallback "Ordre 3 · Inactif"; with no sort
    // order and active, it gets "Ordre 0".
    if (kind == SimpleKind::group) {
        fallback = QStringLiteral("Ordre %1").arg(optionalText(record, "sort_order").value_or(QStringLiteral("0")));
        if (!isActive(record)) fallback += QStringLiteral(" · Inactif");
        row.icon = QStringLiteral("folder");
    }
    row.lines = {descPreview(record, fallback)};
    // The flags add up to the icons shown. A grade with an id gets 1 + 2 + 4 = 7, a group with an
    // id 2 + 4 = 6, and a grade without one 1 + 2 = 3. Deletion needs the id for its request, so
    // its icon is left out when there is none.
    row.actions = (kind == SimpleKind::group ? 0 : int(PayrollCatalogRow::detail)) | PayrollCatalogRow::edit |
                  (idOf(record) ? int(PayrollCatalogRow::remove) : 0);
    row.record = index;
    return row;
}

// Handles both a tap on a tile and a press on one of its icons. The index is looked up in the
// painted copy, because the live list may already have changed under the rows while a load is
// running.
void PayrollCatalogTab::onSimpleAction(SimpleKind kind, int record, int action) {
    const Pane& pane = m_panes[int(kind)];
    if (record < 0 || record >= pane.shown.size()) return;
    // Copied rather than referenced: a later refresh replaces the pane's list, while the screen or
    // dialog opened here goes on using the record.
    const JsonObject item = pane.shown[record];
    if (action == PayrollCatalogRow::detail) {
        openDetail(detailKindOf(int(kind)), item);
    } else if (action == PayrollCatalogRow::edit) {
        editSimple(kind, item);
    } else if (action == PayrollCatalogRow::remove) {
        const std::optional<QString> id = idOf(item);
        if (!id) return;
        const QString recordId = *id;
        // Captures only the kind and the id, by value. The call runs after the confirmation is
        // answered, when the rows and the list they came from may have been replaced.
        deleteRecord([kind, recordId](PayrollRemoteDataSource remote) -> QCoro::Task<> {
            switch (kind) {
                case SimpleKind::grade:
                    co_await remote.deleteGrade(recordId);
                    break;
                case SimpleKind::function:
                    co_await remote.deleteFunction(recordId);
                    break;
                case SimpleKind::category:
                    co_await remote.deleteStaffCategory(recordId);
                    break;
                case SimpleKind::group:
                    co_await remote.deleteComponentCategory(recordId);
                    break;
            }
        });
    }
}

void PayrollCatalogTab::deleteRecord(std::function<QCoro::Task<>(PayrollRemoteDataSource)> call) {
    const PayrollRemoteDataSource remote = dataSource();
    // A coroutine lambda reads its captures from the lambda object, which must therefore live
    // until the coroutine ends. confirmDelete takes the function by value and keeps it in its own
    // frame while it waits, and that keeps the data source and the call alive.
    QCoro::connect(confirmDelete([remote, call]() -> QCoro::Task<> { co_await call(remote); }), this, [] {});
}

// --- Simple form --------------------------------------------------------------------------------

void PayrollCatalogTab::editSimple(SimpleKind kind, std::optional<JsonObject> record) {
    // Opens the form for a new record, or for an existing one when a record is given. The dialog
    // does not block: control returns at once and saveSimple runs when the form is submitted.
    const SimpleKindText& texts = textsOf(int(kind));
    // These keys tie three places together: the form's fields, the starting values below and the
    // values saveSimple reads back. A key renamed in one place only would silently give an empty
    // value.
    QList<PayrollFieldSpec> fields{{"code", "Code *", 1}, {"name", "Nom *", 1}, {"description", "Description", 3}};
    if (kind == SimpleKind::group) fields.append({"sort_order", "Ordre", 1});
    QMap<QString, QString> initial;
    if (record) {
        initial.insert("code", text(*record, "code"));
        initial.insert("name", text(*record, "name"));
        initial.insert("description", text(*record, "description"));
        if (kind == SimpleKind::group)
            initial.insert("sort_order", optionalText(*record, "sort_order").value_or(QStringLiteral("0")));
    }
    auto* dialog = new PayrollSimpleFormDialog(record ? texts.editTitle : texts.newTitle, fields, initial, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog deletes itself on closing, while a save may still be waiting for the server. The
    // guarded pointer turns null then, and saveSimple tests it before touching the dialog.
    QPointer<PayrollSimpleFormDialog> guard(dialog);
    connect(dialog, &PayrollSimpleFormDialog::submitted, this,
            [this, guard, kind, record](const QMap<QString, QString>& v) {
                QCoro::connect(saveSimple(guard, kind, record, v), this, [] {});
            });
    dialog->open();
}

// Creates or updates one simple record from the submitted values. On success the dialog closes,
// the lists are reloaded and a message appears; on failure the dialog stays open. The parameters
// are taken by value because the coroutine outlives the signal that started it.
QCoro::Task<> PayrollCatalogTab::saveSimple(QPointer<PayrollSimpleFormDialog> dialog, SimpleKind kind,
                                            std::optional<JsonObject> record, QMap<QString, QString> values) {
    QPointer self(this);
    const SimpleKindText texts = textsOf(int(kind));
    JsonObject payload;
    payload["code"] = JsonValue::fromQString(values.value("code"));
    payload["name"] = JsonValue::fromQString(values.value("name"));
    const QString description = values.value("description");
    // An update sends the description even when cleared, so that it can be emptied; is_active is
    // set on creation only, so that saving never reactivates what was switched off.
    if (!description.isEmpty() || record) payload["description"] = JsonValue::fromQString(description);
    if (kind == SimpleKind::group) payload["sort_order"] = wholeNumberOr0(values.value("sort_order"));
    // The id, not the record, decides between the two paths: a record that has no id cannot be
    // addressed by an update and goes through creation.
    const std::optional<QString> id = record ? idOf(*record) : std::nullopt;
    if (!id) payload["is_active"] = true;
    const PayrollRemoteDataSource remote = dataSource();
    const QString school = degreeSchoolId();
    if (dialog) dialog->setBusy(true);
    // Kept in an optional so that it can be released at a chosen moment, before the function ends.
    // Each way out of the request releases it before the dialog is made usable again or closed.
    std::optional<WriteInFlight> busy;
    if (dialog) busy.emplace(dialog.data());  // not closed while the server works
    try {
        if (!id) {
            // No client uuid on these: after a lost answer the list is read again and the code
            // looked for, so that "Enregistrer" pressed again never makes a second record.
            const std::function<QCoro::Task<bool>()> create = [remote, kind, payload, school]() -> QCoro::Task<bool> {
                switch (kind) {
                    case SimpleKind::grade:
                        co_await remote.createGrade(payload, school);
                        break;
                    case SimpleKind::function:
                        co_await remote.createFunction(payload, school);
                        break;
                    case SimpleKind::category:
                        co_await remote.createStaffCategory(payload, school);
                        break;
                    case SimpleKind::group:
                        co_await remote.createComponentCategory(payload, school);
                        break;
                }
                co_return true;
            };
            // Both sides are trimmed before comparing, so a code typed as " G1 " is still
            // recognised when the list holds "G1".
            const QString code = values.value("code").trimmed();
            // Answers true when the code is in the list read again, and nullopt when it is not.
            // Like the create function, it is a named local because its coroutine reads the
            // captures from it, and it must live until the wait below is over.
            const std::function<QCoro::Task<std::optional<bool>>()> lookUp =
                [remote, kind, school, code]() -> QCoro::Task<std::optional<bool>> {
                QList<JsonObject> rows;
                switch (kind) {
                    case SimpleKind::grade:
                        rows = co_await remote.getGrades(school);
                        break;
                    case SimpleKind::function:
                        rows = co_await remote.getFunctions(school);
                        break;
                    case SimpleKind::category:
                        rows = co_await remote.getStaffCategories(school);
                        break;
                    case SimpleKind::group:
                        rows = co_await remote.getComponentCategories(school);
                        break;
                }
                // The code alone is compared, exactly and with case: "g1" does not match "G1", and
                // a different name on the same code still counts as found.
                for (const JsonObject& row : rows)
                    if (text(row, "code").trimmed() == code) co_return true;
                co_return std::nullopt;
            };
            co_await UnansweredCreate::send(create, lookUp);
        } else {
            // Only what the person changed goes, checked against the record as the server holds it now.
            const QString recordId = *id;
            using F = PayrollRecordEdit::Family;
            // Grade is the starting value, and the three tests replace it for the other kinds. A
            // new kind needs its own line here, or its updates would be sent as grades.
            F family = F::grade;
            if (kind == SimpleKind::function) family = F::function;
            if (kind == SimpleKind::category) family = F::staffCategory;
            if (kind == SimpleKind::group) family = F::componentCategory;
            const JsonObject stored = *record;
            QWidget* form = dialog.data();
            const std::optional<JsonObject> saved =
                co_await PayrollRecordEdit::save(form, remote, family, school, recordId, stored, payload);
            // No value means that nothing was saved, though no error was thrown. The form becomes
            // usable again with its content, without a message and without a reload.
            if (!saved) {
                busy.reset();
                if (dialog) dialog->setBusy(false);
                co_return;
            }
        }
    } catch (const std::exception& e) {
        // The dialog stays open with what was typed.
        busy.reset();
        if (dialog) dialog->setBusy(false);
        if (self) snackError(UserFacingError::message(e));
        co_return;
    }
    // The order matters: the object that keeps the dialog from closing is released first, then the
    // dialog is accepted.
    busy.reset();
    if (dialog) dialog->accept();
    if (!self) co_return;
    // The reload comes before the message, so the list already shows the record when the message
    // appears. The tab is tested again afterwards because it may have been destroyed during this
    // second wait.
    co_await reload(true);
    if (!self) co_return;
    snack(record ? texts.updated : texts.created);
}

// Asks first, then runs the given action, reloads and reports. Refusing, or losing the tab while
// the question is open, ends it without calling the action. If the action fails, the lists are
// left alone and only the error is shown.
QCoro::Task<> PayrollCatalogTab::confirmDelete(std::function<QCoro::Task<>()> action) {
    QPointer self(this);
    const bool yes =
        co_await Dialogs::confirm(this, QStringLiteral("Supprimer ?"), QStringLiteral("Cette action est définitive."),
                                  QStringLiteral("Supprimer"), QStringLiteral("Annuler"), true);
    if (!self || !yes) co_return;
    try {
        co_await action();
    } catch (const std::exception& e) {
        if (self) snackError(UserFacingError::message(e));
        co_return;
    }
    if (!self) co_return;
    co_await reload(true);
    if (self) snack(QStringLiteral("Supprimé"));
}

// isVisible is false when the tab or anything around it is hidden. A save that finishes after the
// person has moved to another page therefore shows no message over that page. The same test guards
// the error messages below.
void PayrollCatalogTab::snack(const QString& text) {
    if (isVisible()) SnackBar::show(this, text);
}

void PayrollCatalogTab::snackError(const QString& text) {
    if (isVisible()) SnackBar::error(this, text);
}

// --- Salary components pane ---------------------------------------------------------------------

QWidget* PayrollCatalogTab::buildComponentsPane() {
    // Builds the components pane without rows, like the simple panes. Its label and list are kept
    // in members of their own, since its rows come in sections and its records are handled by
    // onComponentAction.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("componentsPane"));
    auto* column = new QVBoxLayout(content);
    column->addWidget(sectionHeader(QStringLiteral("Composants de salaire (gains / retenues)"),
                                    QStringLiteral("components"), content, [this] { editComponent(std::nullopt); }));
    m_componentsEmpty = PlainLabel::create(
        QStringLiteral("Aucun composant. Ajoutez les gains et retenues de votre école (salaire de base, QPO, IPR, "
                       "primes, etc.)."),
        content, QStringLiteral("componentsEmpty"));
    column->addWidget(m_componentsEmpty);
    m_componentsList = new PayrollCatalogList(QStringLiteral("componentsList"), content);
    connect(m_componentsList, &PayrollCatalogList::tileActivated, this,
            [this](int record) { onComponentAction(record, PayrollCatalogRow::detail); });
    connect(m_componentsList, &PayrollCatalogList::actionTriggered, this,
            [this](int record, PayrollCatalogRow::Action action) { onComponentAction(record, action); });
    column->addWidget(m_componentsList);
    column->addSpacing(24);
    column->addStretch(1);
    QPointer self(this);
    return new RefreshScrollArea(content, [self]() -> QCoro::Task<> {
        if (self) co_await self->reload();
    });
}

void PayrollCatalogTab::refreshComponentsPane() {
    // The groups are compared as well as the components, because they supply the group headers,
    // their order and part of each tile's summary. Renaming a group must repaint the tiles even
    // when no component changed.
    if (m_componentsBuilt && sameRecords(m_shownComponents, m_components) &&
        sameRecords(m_shownGroupsForComponents, m_componentGroups))
        return;
    m_shownComponents = m_components;
    m_shownGroupsForComponents = m_componentGroups;
    m_componentsBuilt = true;
    m_componentsEmpty->setVisible(m_components.isEmpty());
    m_componentsList->setVisible(!m_components.isEmpty());
    QList<PayrollCatalogRow> rows;
    if (!m_components.isEmpty()) {
        // Sorts positions rather than records. Each tile then keeps its component's place in the
        // full list wherever it is drawn, and onComponentAction can use that number directly.
        QList<int> earnings, deductions, others;
        for (int i = 0; i < m_components.size(); ++i) {
            const QString type = text(m_components[i], "type");
            if (type == u"earning")
                earnings << i;
            else if (type == u"deduction")
                deductions << i;
            else
                others << i;
        }
        const auto line = [&](PayrollCatalogRow::Kind kind, const QString& title) {
            PayrollCatalogRow row;
            row.kind = kind;
            row.title = title;
            rows.append(row);
        };
        // The headings for gains and deductions appear as soon as there is one component of any
        // type, with a short note under an empty one. The third section appears only when it has
        // content; it takes the components of any other type, or of none, in list order and
        // without group headers.
        line(PayrollCatalogRow::Kind::heading, QStringLiteral("Gains"));
        if (earnings.isEmpty())
            line(PayrollCatalogRow::Kind::note, QStringLiteral("Aucun gain"));
        else
            addGroupedComponentTiles(rows, earnings);
        line(PayrollCatalogRow::Kind::heading, QStringLiteral("Retenues"));
        if (deductions.isEmpty())
            line(PayrollCatalogRow::Kind::note, QStringLiteral("Aucune retenue"));
        else
            addGroupedComponentTiles(rows, deductions);
        if (!others.isEmpty()) {
            line(PayrollCatalogRow::Kind::heading, QStringLiteral("Autres"));
            for (int i : others) rows.append(componentTile(m_components[i], i));
        }
    }
    m_componentsList->setRows(std::move(rows));
}

// Appends one header per group, followed by its components. With categories B, A, B at positions
// 0, 1, 2, the keys are [B, A] and the buckets B: 0, 2 and A: 1. If A is ordered before B, the
// rows become header A, tile 1, header B, tiles 0 and 2. Components keep their list order within a
// group.
void PayrollCatalogTab::addGroupedComponentTiles(QList<PayrollCatalogRow>& rows, const QList<int>& components) const {
    QStringList keys;
    QHash<QString, QList<int>> byKey;
    for (int i : components) {
        // Trimmed so that stray spaces do not split a group in two. Components without a category
        // share the empty key and form a group of their own.
        const QString key = text(m_components[i], "category").trimmed();
        if (!byKey.contains(key)) keys << key;
        byKey[key] << i;
    }
    const auto labelOf = [this](const QString& key) {
        return componentCategoryLabel(key.isEmpty() ? std::nullopt : std::optional<QString>(key), m_componentGroups);
    };
    // The order and label of each key, computed once: a catalogue has hundreds of components.
    QHash<QString, std::pair<int, QString>> sortKey;
    for (const QString& key : keys) sortKey.insert(key, {groupOrderOf(key, m_componentGroups), labelOf(key)});
    // Groups go by their order number, then by label when the numbers are equal. The sort is
    // stable, so groups equal in both stay in the order in which they were first met. Labels
    // compare by character value, not by the rules of the language.
    std::stable_sort(keys.begin(), keys.end(), [&](const QString& a, const QString& b) {
        const auto& ka = sortKey[a];
        const auto& kb = sortKey[b];
        if (ka.first != kb.first) return ka.first < kb.first;
        return ka.second < kb.second;
    });
    for (const QString& key : keys) {
        PayrollCatalogRow header;
        header.kind = PayrollCatalogRow::Kind::groupHeader;
        header.title = sortKey[key].second;
        rows.append(header);
        for (int i : byKey.value(key)) rows.append(componentTile(m_components[i], i));
    }
}

// The summary joins the type, the category when there is one, the calculation and the two optional
// marks. An inactive, taxable component without a category ends with " · Inactif · Imposable",
// right after its calculation.
PayrollCatalogRow PayrollCatalogTab::componentTile(const JsonObject& component, int index) const {
    const bool active = isActive(component);
    const QString category = text(component, "category");
    QString summary = typeLabel(optionalText(component, "type"));
    if (!category.isEmpty()) summary += QStringLiteral(" · ") + componentCategoryLabel(category, m_componentGroups);
    summary += QStringLiteral(" · ") + calcLabel(optionalText(component, "calculation_type"));
    if (!active) summary += QStringLiteral(" · Inactif");
    if (isTaxable(component)) summary += QStringLiteral(" · Imposable");
    const QString description = descPreview(component, summary);

    PayrollCatalogRow row;
    row.title = QStringLiteral("%1 — %2").arg(text(component, "code"), text(component, "name"));
    // descPreview gets the summary as its fallback, so an equal result means there is no separate
    // description to show. The tile then has one line instead of the same text twice; otherwise
    // the description goes above the summary.
    row.lines = description == summary ? QStringList{summary} : QStringList{description, summary};
    // Only deductions get the minus icon. A component of an unknown type is listed under "Autres"
    // but carries the plus icon.
    row.icon = text(component, "type") == u"deduction" ? QStringLiteral("remove_circle_outline")
                                                       : QStringLiteral("add_circle_outline");
    row.dimIcon = !active;
    row.actions =
        PayrollCatalogRow::detail | PayrollCatalogRow::edit | (idOf(component) ? int(PayrollCatalogRow::remove) : 0);
    row.record = index;
    return row;
}

void PayrollCatalogTab::onComponentAction(int record, int action) {
    // Rows that stand for no record, such as headings, keep the default index -1 and are stopped
    // here. The upper bound is that of the painted copy, the list the row indexes were made from.
    if (record < 0 || record >= m_shownComponents.size()) return;
    const JsonObject component = m_shownComponents[record];
    if (action == PayrollCatalogRow::detail) {
        openDetail(PayrollConfigKind::component, component);
    } else if (action == PayrollCatalogRow::edit) {
        editComponent(component);
    } else if (action == PayrollCatalogRow::remove) {
        const std::optional<QString> id = idOf(component);
        if (!id) return;
        const QString componentId = *id;
        deleteRecord([componentId](PayrollRemoteDataSource remote) -> QCoro::Task<> {
            co_await remote.deleteComponent(componentId);
        });
    }
}

// --- Payroll currency card ----------------------------------------------------------------------

QWidget* PayrollCatalogTab::buildCurrencyCard() {
    // Creates the card's widgets once and keeps those that change in members. Which of the
    // warning, the field and the hint is visible is left to refreshCurrencyCard, which must run
    // before the card is first shown.
    const AppTheme& theme = AppTheme::current();
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("payrollCurrencyCard"));
    // The selector names this one frame because QLabel is itself a QFrame: a rule for QFrame alone
    // would also draw a border around every label in the card.
    card->setStyleSheet(QStringLiteral("QFrame#payrollCurrencyCard { border: 1px solid %1; border-radius: 12px; }")
                            .arg(WidgetTones::css(WidgetTones::withOpacity(WidgetTones::outline(theme), 0.2))));
    auto* column = new QVBoxLayout(card);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(card);
    icon->setPixmap(AppIcons::pixmap(QStringLiteral("payments"), 20, theme.primary));
    head->addWidget(icon);
    QLabel* title = PlainLabel::create(QStringLiteral("Devise de paie"), card);
    PayrollTextStyles::setRole(title, AppTheme::TextRole::titleSmall, true);
    head->addWidget(title, 1);
    m_currencySpinner = new CircularSpinner(16, 2, card);
    m_currencySpinner->setObjectName(QStringLiteral("payrollCurrencySaving"));
    m_currencySpinner->hide();
    head->addWidget(m_currencySpinner);
    column->addLayout(head);
    column->addWidget(mutedLabel(
        QStringLiteral("Toutes les opérations de paie (composants, bulletins, avances, prêts) utilisent cette devise."),
        card));
    const auto errorLabel = [&](const QString& text, const QString& name) {
        QLabel* label = PlainLabel::create(text, card, name);
        PayrollTextStyles::setTone(label, "error");
        return label;
    };
    m_noCurrency =
        errorLabel(QStringLiteral("Aucune devise d’école. Crée d’abord une devise dans Paramètres → Devises."),
                   QStringLiteral("payrollNoCurrency"));
    column->addWidget(m_noCurrency);
    m_currencyField = new QWidget(card);
    auto* field = new QVBoxLayout(m_currencyField);
    field->setContentsMargins(0, 0, 0, 0);
    field->addWidget(PlainLabel::create(QStringLiteral("Devise de l’école *"), m_currencyField));
    m_currencyCombo = new QComboBox(m_currencyField);
    // A wheel turned over the field scrolls the form; it never changes the value.
    m_currencyCombo->setFocusPolicy(Qt::StrongFocus);
    m_currencyCombo->setObjectName(QStringLiteral("payrollCurrencyCombo"));
    // The width follows the minimum of eight characters rather than the longest entry, so a
    // currency with a long title does not widen the whole card.
    m_currencyCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_currencyCombo->setMinimumContentsLength(8);
    // The activated signal comes only from a choice made by the person, not from code that changes
    // the index. Filling the box in refreshCurrencyCard therefore cannot start a save.
    connect(m_currencyCombo, &QComboBox::activated, this, [this](int index) {
        const QString uuid = m_currencyCombo->itemData(index).toString();
        QCoro::connect(savePayrollCurrency(uuid), this, [] {});
    });
    field->addWidget(m_currencyCombo);
    column->addWidget(m_currencyField);
    m_currencyHint = errorLabel(QStringLiteral("Choisis la devise dans laquelle tournera toute la paie."),
                                QStringLiteral("payrollCurrencyHint"));
    column->addWidget(m_currencyHint);
    return card;
}

// Redraws the card entirely from the stored state. This is also how a failed or abandoned save is
// undone on screen: the stored currency has not changed, so the box goes back to it.
void PayrollCatalogTab::refreshCurrencyCard() {
    m_currencySpinner->setVisible(m_savingCurrency);
    const bool none = m_currencies.isEmpty();
    m_noCurrency->setVisible(none);
    m_currencyField->setVisible(!none);
    m_currencyCombo->setEnabled(!m_savingCurrency);
    // Filled in step with the box, so a position here is also a position there. Of three
    // currencies a, b, c where b has no id, both hold a and c, and c is at 1, not at its place 2
    // in the full list.
    QStringList offered;
    {
        const QSignalBlocker block(m_currencyCombo);
        m_currencyCombo->clear();
        for (const CurrencyModel& currency : m_currencies) {
            if (!currency.uuid || currency.uuid->isEmpty()) continue;
            offered << *currency.uuid;
            m_currencyCombo->addItem(currencyMenuLabel(currency), *currency.uuid);
        }
        // A stored currency that is no longer among those offered counts as unselected: the box
        // stays blank and the hint asks for a choice. The index -1 must be set explicitly, since
        // adding the first entry to an empty box selects it.
        const bool selected = m_payrollCurrencyId && offered.contains(*m_payrollCurrencyId);
        m_currencyCombo->setCurrentIndex(selected ? int(offered.indexOf(*m_payrollCurrencyId)) : -1);
        m_currencyHint->setVisible(!none && !selected);
    }
}

// Saves the chosen currency and tells the owner of the callback about it. The flag set here
// disables the box and also turns away a second call while the first is waiting, so each way out
// that still has the tab must clear it.
QCoro::Task<> PayrollCatalogTab::savePayrollCurrency(QString uuid) {
    if (uuid.isEmpty() || m_savingCurrency) co_return;
    QPointer self(this);
    m_savingCurrency = true;
    refreshCurrencyCard();
    const PayrollRemoteDataSource remote = dataSource();
    const QString school = degreeSchoolId();
    try {
        const Json currencyId(JsonValue::fromQString(uuid));
        // The currency goes only when it changed, checked against the settings as the server holds them now.
        const auto bodyOf = [](const JsonObject& settings) {
            const QString id = JsonParse::asText(settings, "payroll_currency_id").value_or(QString());
            return JsonObject{{"payroll_currency_id", id.isEmpty() ? Json(nullptr) : Json(JsonValue::fromQString(id))}};
        };
        EditedRecord edit({{QStringLiteral("payroll_currency_id"), QStringLiteral("Devise de paie")}});
        // The starting point is the currency the tab last read, not the one now selected in the
        // box. Together with the new choice and the settings read again, it shows whether someone
        // else changed the currency in between.
        JsonObject loaded;
        if (m_payrollCurrencyId) loaded["payroll_currency_id"] = JsonValue::fromQString(*m_payrollCurrencyId);
        edit.load(bodyOf(loaded));
        const EditedRecord::Reread reread = [remote, school, bodyOf]() -> QCoro::Task<EditedRecord::Snapshot> {
            const JsonObject now = co_await remote.getPayrollSettings(school);
            co_return EditedRecord::Snapshot{bodyOf(now), {}, std::nullopt};
        };
        const QString url = ApiEndpoints::payrollSettings();
        const JsonObject mine{{"payroll_currency_id", currencyId}};
        const std::optional<JsonObject> body = co_await edit.check(this, url, mine, reread);
        if (!self) co_return;
        if (!body || !body->contains("payroll_currency_id")) {
            // Back to the card, or the currency is the one the settings hold: nothing to write.
            m_savingCurrency = false;
            refreshCurrencyCard();
            co_return;
        }
        const Json chosen = body->at("payroll_currency_id");
        const JsonObject answer = co_await remote.updatePayrollSettings(school, chosen);
        if (!self) co_return;
        // The id in the answer wins over the one chosen; the latter is used only when the answer
        // has none.
        const QString newId = JsonParse::asText(answer, "payroll_currency_id").value_or(uuid);
        // Points into the tab's own list, which a reload replaces. It is looked up after the last
        // wait of this function and used before control returns to the event loop, so it stays
        // valid. A wait added below would break that.
        const CurrencyModel* currency = nullptr;
        for (const CurrencyModel& c : m_currencies)
            if (c.uuid == newId) {
                currency = &c;
                break;
            }
        // The symbol prefers the server's answer: its symbol, then its code, and only then the
        // currency found in the list. The label below goes the other way and uses the answer only
        // when the list has no match.
        const JsonObject* saved = JsonParse::asObjectMapOrNull(JsonParse::field(answer, "payroll_currency"));
        QString symbol;
        if (saved) {
            const QString s = text(*saved, "symbol").trimmed();
            if (!s.isEmpty())
                symbol = s;
            else if (const auto code = optionalText(*saved, "code"))
                symbol = *code;
            else
                symbol = symbolOf(currency);
        } else {
            symbol = symbolOf(currency);
        }
        QString label;
        if (currency) {
            label = currencyMenuLabel(*currency);
        } else if (saved) {
            // Built from the parts that are present: code USD, symbol $ and title Dollar give "USD
            // ($) — Dollar", and without a symbol "USD — Dollar".
            label = text(*saved, "code");
            if (const QString s = text(*saved, "symbol"); !s.isEmpty()) label += QStringLiteral(" (%1)").arg(s);
            if (const QString t = text(*saved, "title"); !t.isEmpty()) label += QStringLiteral(" — %1").arg(t);
        }
        // The new id is stored before the card is redrawn, since the redraw selects the entry from
        // it. The callback comes after both, so whatever it triggers finds the tab already up to
        // date and no longer saving.
        m_payrollCurrencyId = newId;
        m_savingCurrency = false;
        refreshCurrencyCard();
        if (m_onPayrollCurrencyChanged) m_onPayrollCurrencyChanged(newId, symbol, label);
        snack(
            QStringLiteral("Devise de paie enregistrée. Revois les montants des composants pour cette devise ; "
                           "l’historique reste inchangé."));
    } catch (const std::exception& e) {
        // The stored currency was not touched on this path, so the redraw puts the former choice
        // back before the error is shown.
        if (!self) co_return;
        m_savingCurrency = false;
        refreshCurrencyCard();
        snackError(UserFacingError::message(e));
    }
}
