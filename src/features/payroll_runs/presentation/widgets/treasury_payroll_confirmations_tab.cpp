/*
 * Lists the payrolls treasury has to pay out, one card per period, and runs the payout actions
 * offered on them. A load fills m_rows and m_data, applyQuery derives m_visible from them, and
 * rebuildList draws it; the indexes captured by the buttons refer to m_data as it stood at that
 * drawing. The stack shows a loading, error, list or tranche page, the last one whenever m_target
 * is set. Actions are coroutines that take a busy key, call the server, load again and release the
 * key. Cards and open details far from the visible area start as placeholders.
 */
#include "features/payroll_runs/presentation/widgets/treasury_payroll_confirmations_tab.h"

#include "features/payroll_runs/domain/payroll_run_values.h"
#include "features/payroll_runs/presentation/widgets/payroll_confirm_table_kit.h"
#include "features/payroll_runs/presentation/widgets/payroll_plain_tip.h"
#include "features/payroll_runs/presentation/widgets/payroll_tranche_confirm_page.h"
#include "features/payroll_runs/presentation/widgets/payroll_withdrawal_slip_printer.h"
#include "features/treasury/presentation/widgets/treasury_list_toolbar.h"

#include "core/utils/money_format.h"
#include "core/network/api_exception.h"
#include "core/forms/edited_record.h"
#include "core/navigation/dialogs.h"
#include "core/navigation/nested_back_scope.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/date_time_format.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"
#include "core/widgets/busy_button_ring.h"
#include "core/widgets/chip.h"
#include "core/widgets/dialog_buttons.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/list_page_parts.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/text_fit.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <limits>

using PayrollConfirmations::Destination;
using PayrollConfirmations::Row;
using PayrollConfirmations::VisibleDestination;
using PayrollConfirmations::VisibleRow;
using PayrollRunValues::has;
using PayrollRunValues::money;

namespace {

// Purple marks money made available or reserved, green what has been withdrawn, orange what is
// still owed and blue a period paid in part. The period's badge, the table cells and the state
// icons share these meanings.
constexpr QColor kPurple(0x7E, 0x57, 0xC2);
constexpr QColor kGreen(0x38, 0x8E, 0x3C);
constexpr QColor kOrange(0xEF, 0x6C, 0x00);
constexpr QColor kBlue(0x19, 0x76, 0xD2);

std::optional<QString> opt(const JsonObject& map, std::string_view key) { return JsonParse::asText(map, key); }

// A right counts only when the field holds the boolean true. An absent key, a null, the number 1
// or the text "true" all read as false, so a button stays disabled unless the server plainly
// granted it.
bool isTrue(const JsonObject& map, std::string_view key) {
    const Json* v = map.if_contains(key);
    return v && v->is_bool() && v->get_bool();
}

// The choice rests on has(), not on the amount: once remaining_amount is found, its 0 is kept and
// not replaced by a pending_amount of 500. Testing the amount instead would bring a settled
// destination back as owing money.
MoneyCents either(const JsonObject& map, std::string_view first, std::string_view second) {
    return has(map, first) ? money(map, first) : money(map, second);
}

qint64 count(const JsonObject& map, std::string_view key) {
    return PayrollRunValues::wholeCount(JsonParse::field(map, key));
}

// The dash covers both a missing date and one the formatter turns into an empty text, so a table
// cell is not left blank.
QString dateTime(const JsonObject& map, std::string_view key) {
    const QString text = opt(map, key) ? DateTimeFormat::format(*opt(map, key)) : QString();
    return text.isEmpty() ? QStringLiteral("—") : text;
}

// Blank entries are dropped and the others trimmed; a field that is not a list gives an empty
// result, which canSettle and agentPayments read as nothing to settle. The server's order is kept,
// and settleAgent relies on it when it takes the last id for the slip.
QStringList pendingPaymentIds(const JsonObject& agent) {
    QStringList ids;
    if (const JsonArray* list = JsonParse::asListOrNull(JsonParse::field(agent, "pending_payment_ids")))
        for (const Json& v : *list)
            if (const auto t = JsonParse::asText(v); t && !t->trimmed().isEmpty()) ids << t->trimmed();
    return ids;
}

// Heights used to decide what is built before the first paint and to hold the place of what is not
// yet built; the real heights replace them once built.
constexpr int kCardChrome = 110;         // title, metrics and margins of a period card
// These heights are pixels and must follow the real look of the tables: they decide how many cards
// are built at once and how long the scroll range is before the rest exists.
constexpr int kDestinationHeader = 124;  // the table's heading (rotated labels)
constexpr int kDestinationRow = 50;
constexpr int kDetailHeader = 52;   // a detail's heading and subtitle
constexpr int kDetailChrome = 160;  // an open detail's headings, history and reminder lines
constexpr int kAgentRow = 40;

// With 10 agents and 2 tranches this gives 160 + 10 × 40 + 2 × 40 = 640. The card's estimate, the
// running height in periodCard and the placeholder of a detail all use this one function, so they
// agree on where things lie.
int estimatedDetailContent(const VisibleDestination& vd) {
    return kDetailChrome + int(vd.agents.size()) * kAgentRow + int(vd.tranches.size()) * kAgentRow;
}

// A part of the list built the first time it comes near the visible area; until then it only holds
// its estimated height, so a long list costs what the screen shows.
class LazyBlock : public QWidget {
public:
    // `make` gets the parent and the height, from the block's top, still to fill on screen.
    LazyBlock(std::function<QWidget*(QWidget*, int)> make, int estimate, QWidget* parent)
        : QWidget(parent), m_make(std::move(make)) {
        setObjectName(QStringLiteral("confirmationsLazyBlock"));
        auto* v = new QVBoxLayout(this);
        v->setContentsMargins(0, 0, 0, 0);
        // A minimum height is enough for the layout to give the list about its final length.
        // Without it every unbuilt block would collapse to nothing, all of them would count as
        // near the visible area, and the scroll range would be far too short.
        setMinimumHeight(estimate);
    }
    // The stored function doubles as the state: it is there until the block is built and empty
    // afterwards.
    bool isBuilt() const { return !m_make; }
    void build(int room) {
        if (!m_make) return;
        // The function is moved out and the member cleared before the call, so isBuilt() already
        // answers true while the content is being made and a second build() returns at once. The
        // explicit null is needed because a moved-from std::function is left in an unspecified
        // state.
        const auto make = std::move(m_make);
        m_make = nullptr;
        // The estimate is dropped first; content shorter than it would otherwise leave a gap below
        // itself.
        setMinimumHeight(0);
        layout()->addWidget(make(this, room));
    }

private:
    std::function<QWidget*(QWidget*, int)> m_make;
};

// A button of the tab, with its icon from the app's pack; a busy one shows the app's turning ring in
// place of its label and cannot be pressed.
QPushButton* button(const QString& text, const QString& name, QWidget* parent, const char* variant = nullptr,
                    const QString& icon = {}, bool busy = false) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    if (variant) b->setProperty("variant", variant);
    // A button without a variant has the filled look, so its icon comes from onFilled; the
    // variants take the plain icon.
    if (!icon.isEmpty()) b->setIcon(variant ? AppIcons::icon(icon) : AppIcons::onFilled(icon));
    if (busy) {
        b->setEnabled(false);
        // The new button has not been through a layout yet, so it gets its natural size before the
        // ring is attached to it.
        b->resize(b->sizeHint());
        (new BusyButtonRing(b, 16, 2.0))->setBusy(true);
    }
    return b;
}

// A dialog of the tab with its title in bold on top; the caller adds the rest to its column.
QVBoxLayout* titledDialog(QDialog* dialog, const QString& name, const QString& title, int width) {
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    // The width asked for is capped by the window: on one 360 pixels wide, a dialog of 480 gets a
    // minimum of 336. The dialog must have been created with a parent, since the window is found
    // through it.
    dialog->setMinimumWidth(std::min(width, dialog->parentWidget()->window()->width() - 24));
    auto* v = new QVBoxLayout(dialog);
    auto* t = PlainLabel::create(title, dialog);
    t->setStyleSheet(QStringLiteral("font-weight: 600; font-size: 13pt;"));
    v->addWidget(t);
    return v;
}

// The free text of a dialog, `lines` lines high.
QPlainTextEdit* noteField(QDialog* dialog, const QString& name, int lines) {
    auto* field = new QPlainTextEdit(dialog);
    field->setObjectName(name);
    // With a line spacing of 17 pixels, three lines give 3 × 17 + 24 = 75; the 24 leaves room
    // around the text. Longer text scrolls inside the field.
    field->setFixedHeight(lines * field->fontMetrics().lineSpacing() + 24);
    return field;
}

}  // namespace

TreasuryPayrollConfirmationsTab::TreasuryPayrollConfirmationsTab(TreasuryPayrollTabInputs inputs, QWidget* parent)
    : QWidget(parent), m_inputs(std::move(inputs)) {
    setObjectName(QStringLiteral("treasuryPayrollConfirmationsTab"));
    m_stack = ListPageParts::fillWithStack(this);

    m_loadingPage = LoadStatePages::loading(m_stack);
    m_stack->addWidget(m_loadingPage);

    const LoadStatePages::Failed failed =
        LoadStatePages::failed(m_stack, QStringLiteral("confirmationsError"), QStringLiteral("confirmationsRetry"),
                               [this] { reload(); });
    m_errorPage = failed.widget;
    m_errorText = failed.message;
    m_stack->addWidget(m_errorPage);

    m_listPage = new QWidget(m_stack);
    auto* list = new QVBoxLayout(m_listPage);
    list->setContentsMargins(0, 0, 0, 0);
    // The configuration is built here from data still empty, then again at the end of each load,
    // when the real periods and destinations are known.
    m_toolbar = new TreasuryListToolbar(PayrollConfirmations::toolbarConfig(m_data), m_listPage);
    m_toolbar->setObjectName(QStringLiteral("confirmationsToolbar"));
    m_includeChip = new Chip(QStringLiteral("Inclure les soldées"), true, m_toolbar);
    m_includeChip->setObjectName(QStringLiteral("confirmationsIncludeSettled"));
    m_toolbar->addTrailing(m_includeChip);
    m_toolbar->onChanged = [this](TreasuryListQuery q) { setQuery(q); };
    connect(m_includeChip, &Chip::toggled, this, [this](bool on) { setIncludeSettled(on); });
    list->addWidget(m_toolbar);
    auto* scroll = m_scroll = new QScrollArea(m_listPage);
    // Any movement may bring a placeholder near the visible area. The signal can fire many times
    // in one turn; scheduleFill folds those calls into one pass.
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { scheduleFill(); });
    // The range changes as new cards receive their heights, which is the moment a kept position
    // may become reachable again.
    connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { holdKeptScroll(); });
    // The user's own scrolling ends the hold on the kept position.
    connect(scroll->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { m_keptScroll.reset(); });
    // A taller viewport shows more of the list without the scroll bar moving, so valueChanged
    // alone would leave placeholders on screen. The filter catches that resize.
    scroll->viewport()->installEventFilter(this);
    scroll->setObjectName(QStringLiteral("confirmationsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* bl = new QVBoxLayout(body);
    bl->setContentsMargins(16, 16, 16, 16);
    bl->setSpacing(12);
    auto* head = new QHBoxLayout;
    auto* intro = PlainLabel::create(
        QStringLiteral(
            "Paies validées par les RH, à mettre à disposition destination par destination — en une fois ou "
            "par tranches (pourcentage ou montant fixe par agent). Confirmer une tranche réserve les fonds, "
            "crée une sortie « en attente » par agent (caisse, banque ou Mobile Money) et notifie les agents. "
            "L’argent ne sort qu’à la validation de la sortie (onglet Sorties ou « Valider retrait » "
            "ci-dessous)."),
        body, QStringLiteral("confirmationsIntro"));
    intro->setStyleSheet(QStringLiteral("font-size: 10pt;"));
    head->addWidget(intro, 1);
    m_refresh = new QToolButton(body);
    m_refresh->setObjectName(QStringLiteral("confirmationsRefresh"));
    m_refresh->setIcon(AppIcons::icon(QStringLiteral("refresh")));
    m_refresh->setToolTip(QStringLiteral("Actualiser"));
    connect(m_refresh, &QToolButton::clicked, this, &TreasuryPayrollConfirmationsTab::reload);
    head->addWidget(m_refresh, 0, Qt::AlignTop);
    bl->addLayout(head);
    // A rebuild empties this widget's layout and nothing else; the introduction and the refresh
    // button beside it survive every redraw.
    m_cards = new QWidget(body);
    m_cardsLayout = new QVBoxLayout(m_cards);
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    m_cardsLayout->setSpacing(14);
    bl->addWidget(m_cards);
    // Takes up the spare height, so that one or two short cards stay at the top and are not
    // stretched over the page.
    bl->addStretch(1);
    scroll->setWidget(body);
    list->addWidget(scroll, 1);
    m_stack->addWidget(m_listPage);

    // The holder is a lasting page of the stack, while the tranche page inside it comes and goes.
    // rebuildList can therefore select the holder without caring which destination is open.
    m_trancheHolder = new QWidget(m_stack);
    new QVBoxLayout(m_trancheHolder);
    m_trancheHolder->layout()->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_trancheHolder);

    // The handler reports whether it had something to close. rebuildList enables the scope while a
    // target is set and disables it otherwise, so going back from the plain list is not held up
    // here.
    m_backScope = new NestedBackScope(this, [this] {
        if (!m_target) return false;
        closeConfirm();
        return true;
    });
    // Has to stay at the end: rebuildList uses the stack, the chip, the refresh button, the scroll
    // area and the back scope, all created above.
    rebuildList();
    reload();
}

TreasuryPayrollConfirmationsTab::~TreasuryPayrollConfirmationsTab() = default;

void TreasuryPayrollConfirmationsTab::setDegreeSchoolUuid(const QString& uuid) {
    // The same section again costs no request. With a new one, an answer still on its way for the
    // old section is dropped by load(), because its request number is no longer the latest.
    if (uuid == m_inputs.degreeSchoolUuid) return;
    m_inputs.degreeSchoolUuid = uuid;
    reload();
}

// Starts the load without waiting for it. Calling it while another load runs is allowed: the newer
// one wins.
void TreasuryPayrollConfirmationsTab::reload() { QCoro::connect(load(), this, [] {}); }

// Each call takes the next number from m_loadCounter, and only the holder of the latest may write
// results. If load 4 starts while load 3 waits, load 3 later finds that 3 differs from 4 and
// leaves the rows, the error and m_loading to load 4. After a failure the rows of the previous
// load stay in place. Errors are kept in m_error and not thrown, so callers can await this and go
// on.
QCoro::Task<> TreasuryPayrollConfirmationsTab::load() {
    QPointer self(this);
    const int request = ++m_loadCounter;
    m_loading = true;
    m_error.reset();
    // Drawn before the request so that the chip and the refresh button are disabled during it, and
    // so that the loading page appears when no rows are held yet.
    rebuildList();
    // The data source, the section and the choice are copied into the coroutine, which may outlive
    // the tab. The members can also change during the wait without touching the request under way.
    const PayrollRemoteDataSource remote = m_ds;
    const QString section = m_inputs.degreeSchoolUuid;
    const bool include = m_includeSettled;
    try {
        const QList<JsonObject> rows = co_await remote.getPayrollConfirmations(section, include);
        // The order of the test matters: m_loadCounter belongs to the tab, so it may be read only
        // once the tab is known to exist.
        if (!self || request != m_loadCounter) co_return;
        m_rows = rows;
        m_data = PayrollConfirmations::Data::from(rows);
        // The hook is optional. It is given the rows as loaded, before any filter, so what the
        // user searches for does not alter the number reported.
        if (m_inputs.reportPendingCount) m_inputs.reportPendingCount(TreasuryPayrollHooks::pendingCount(rows));
    } catch (const std::exception& e) {
        if (!self || request != m_loadCounter) co_return;
        m_error = UserFacingError::message(e);
    }
    // Success and failure both come through here, but an outdated request does not. applyQuery
    // ends in a redraw, which enables the chip and the refresh button again.
    m_loading = false;
    m_toolbar->setConfig(PayrollConfirmations::toolbarConfig(m_data));
    applyQuery();
}

// Filters the rows already held, so no request is sent. The toolbar is given the query as well,
// which keeps it in step when the change comes from code and not from the user.
void TreasuryPayrollConfirmationsTab::setQuery(const TreasuryListQuery& query) {
    m_query = query;
    m_toolbar->setQuery(query);
    applyQuery();
}

void TreasuryPayrollConfirmationsTab::setIncludeSettled(bool include) {
    if (include == m_includeSettled) return;
    m_includeSettled = include;
    {
        // setChecked would emit toggled and lead back into this method. Blocking it keeps a change
        // made by code from passing for one made by the user.
        const QSignalBlocker block(m_includeChip);
        m_includeChip->setChecked(include);
    }
    // Unlike the filters, this choice is an argument of the request: settled periods are not among
    // the rows held when it is off, so they have to be fetched.
    reload();
}

// m_visible stores positions in m_data, not copies, so it must be computed again each time m_data
// is replaced and before anything is drawn from it. The counts are taken from the same pair, so
// the toolbar and the cards tell the same story.
void TreasuryPayrollConfirmationsTab::applyQuery() {
    m_visible = PayrollConfirmations::visibleRows(m_data, m_query);
    const PayrollConfirmations::Counts counts = PayrollConfirmations::counts(m_data, m_visible);
    m_toolbar->setCounts(counts.shown, m_data.totalAgents, counts.summary);
    rebuildList();
}

void TreasuryPayrollConfirmationsTab::snack(const QString& message, bool error) {
    if (error)
        SnackBar::error(this, message, 6000);
    else
        SnackBar::show(this, message, SnackBar::Kind::Success, 5000);
}

// Three families of keys exist: confirm|period|destination, notify|period|destination (with * for
// the whole period) and settle|disbursement. The place that sets a key and the cell that looks for
// it must spell it alike. The redraw is needed because cells read m_busy only while being built;
// without it a button would stay pressable during its own action.
void TreasuryPayrollConfirmationsTab::setBusyKey(const QString& key, bool busy) {
    if (busy)
        m_busy.insert(key);
    else
        m_busy.remove(key);
    rebuildList();
}

// Whether an agent filter is active is part of the id, so each detail remembers two states.
// Without a filter it starts closed, with one it starts open to show the matching agents; closing
// it under the filter writes the id ending in "true" and leaves the one ending in "false" alone.
QString TreasuryPayrollConfirmationsTab::detailId(const QString& periodUuid, const QString& key) const {
    return QStringLiteral("detail-%1-%2-%3")
        .arg(periodUuid, key,
             PayrollConfirmations::agentFilterActive(m_query) ? QStringLiteral("true") : QStringLiteral("false"));
}

void TreasuryPayrollConfirmationsTab::setDetailExpanded(const QString& periodUuid, const QString& destinationKey,
                                                        bool expanded) {
    // Recorded before the swap, because the replacement detail reads its state back from
    // m_expanded.
    m_expanded[detailId(periodUuid, destinationKey)] = expanded;
    // Only that detail changes: the rest of the list stays as it is.
    if (!replaceDetail(periodUuid, destinationKey)) rebuildList();
}

// Exchanges one detail inside its card and answers whether that worked. It refuses when the
// tranche page is open, when the list is not the page shown, when the detail has no live widget,
// or when its period or destination is not among the visible ones; the caller then falls back on a
// full redraw.
bool TreasuryPayrollConfirmationsTab::replaceDetail(const QString& periodUuid, const QString& key) {
    if (m_target || m_stack->currentWidget() != m_listPage) return false;
    // The map holds weak pointers: a detail deleted along with its card reads as null here and
    // does not dangle.
    QWidget* old = m_details.value(detailId(periodUuid, key)).data();
    QWidget* parent = old ? old->parentWidget() : nullptr;
    if (!parent || !parent->layout()) return false;
    for (const VisibleRow& vr : std::as_const(m_visible)) {
        const Row& row = m_data.rows[vr.row];
        if (row.periodUuid != periodUuid) continue;
        for (const VisibleDestination& vd : vr.destinations) {
            if (row.destinations[vd.destination].key != key) continue;
            // Built eagerly, without a placeholder, since the user has just pressed its header.
            // The call also stores the new box in m_details under the same id, in place of the old
            // one.
            QWidget* fresh = destinationDetail(vr.row, vd, parent, true);
            // The layout hands back the old detail's item, which is ours to delete.
            QLayoutItem* previous = parent->layout()->replaceWidget(old, fresh);
            if (!previous) {
                delete fresh;
                return false;
            }
            delete previous;
            // The old detail contains the header whose click is still being handled, so it is
            // hidden at once but deleted only when control is back in the event loop. Deleting it
            // here would destroy the sender in the middle of its signal.
            old->hide();
            old->deleteLater();
            return true;
        }
    }
    return false;
}

// --- The list -------------------------------------------------------------------------------------

void TreasuryPayrollConfirmationsTab::rebuildList() {
    m_backScope->setEnabled(m_target.has_value());
    // While a tranche page is open the cards are left as they are, even when m_data has changed
    // beneath them. They are drawn afresh when the target is cleared, because refreshTarget ends
    // in this method.
    if (m_target) {
        m_stack->setCurrentWidget(m_trancheHolder);
        return;
    }
    m_includeChip->setEnabled(!m_loading);
    m_refresh->setEnabled(!m_loading);
    // The loading page appears only when there is nothing else to show. During a later reload the
    // cards stay on screen, so the list does not blink away after each payout.
    if (m_loading && m_rows.isEmpty()) {
        m_stack->setCurrentWidget(m_loadingPage);
        return;
    }
    // In the same spirit, the error page is for a failure with no rows held; rows from an earlier
    // load take precedence over it.
    if (m_error && m_rows.isEmpty()) {
        m_errorText->setText(*m_error);
        m_stack->setCurrentWidget(m_errorPage);
        return;
    }
    m_stack->setCurrentWidget(m_listPage);
    m_cards->setUpdatesEnabled(false);
    // A rebuild (after every payout, reload or filter) keeps the list where the user left it: the
    // new cards are shown at once, so that no layout pass sees the list empty and pulls the scroll
    // back to the top, and the position is put back once the new cards have their heights.
    const int keptScroll = m_scroll->verticalScrollBar()->value();
    // Both collections refer to widgets the next step sends away. Emptying them first keeps a
    // pending fill from building content inside a discarded card and replaceDetail from finding an
    // old detail.
    m_lazy.clear();
    m_details.clear();
    LayoutClearing::hideAndDeleteLater(m_cardsLayout);
    // An empty server answer and a filter that matches nothing get different texts, so the user
    // knows whether to change the filters. The first text also depends on whether settled periods
    // were asked for.
    if (m_rows.isEmpty() || m_visible.isEmpty()) {
        auto* card = new QFrame(m_cards);
        card->setObjectName(QStringLiteral("confirmationsEmpty"));
        auto* v = new QVBoxLayout(card);
        v->addWidget(PlainLabel::create(
            m_rows.isEmpty() ? (m_includeSettled ? QStringLiteral("Aucune paie à afficher.")
                                                 : QStringLiteral("Aucune paie en attente de confirmation."))
                             : QStringLiteral("Aucun résultat pour ces filtres."),
            card, QStringLiteral("confirmationsEmptyText")));
        m_cardsLayout->addWidget(card);
    } else {
        // What the screen shows is built now; the rest as it scrolls near.
        const int viewTop = m_scroll->verticalScrollBar()->value();
        // With the list scrolled to 900 in a viewport 600 high, this gives 1600, and cards
        // overlapping the span from 500 to 1600 are built at once. The floor of 400 serves a
        // viewport that has no real height yet, as on the first drawing.
        const int eagerBottom = viewTop + std::max(m_scroll->viewport()->height(), 400) + 100;
        int y = 0;
        for (const VisibleRow& v : m_visible) {
            const int estimate = estimatedCard(v);
            QWidget* item = nullptr;
            if (y < eagerBottom && y + estimate > viewTop - 400) {
                item = periodCard(v, m_cards, eagerBottom - y);
            } else {
                // The visible row is captured by copy, so the block can be built in a later turn
                // without relying on that element of m_visible. The row index inside it still
                // refers to m_data, which is why the blocks are thrown away at each rebuild.
                auto* block = new LazyBlock(
                    [this, v](QWidget* parent, int room) { return periodCard(v, parent, room); }, estimate, m_cards);
                m_lazy << block;
                item = block;
            }
            m_cardsLayout->addWidget(item);
            item->show();
            // Positions are summed from estimates even for cards just built, since the layout has
            // not run and their real heights are not known.
            y += estimate + m_cardsLayout->spacing();
        }
    }
    m_cards->setUpdatesEnabled(true);
    if (!m_lazy.isEmpty()) scheduleFill();
    restoreScroll(keptScroll);
}

void TreasuryPayrollConfirmationsTab::restoreScroll(int value) {
    if (value <= 0) return;
    // The layout settles over the next turns (cards built lazily, tables laid out for their width,
    // the finance page reloading around the tab): the position is put back whenever the list is
    // tall enough again, until the user scrolls (or ten seconds have passed).
    m_keptScroll = value;
    // Restarted by each rebuild that keeps a position, so a chain of redraws after one payout is
    // covered as a whole and not cut off ten seconds after the first.
    m_keptScrollUntil.start();
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // A scroll bar clamps what it is given: asked for 1500 with a maximum of 900 it would settle
    // at 900. The position is therefore set only when reachable, and otherwise left to
    // holdKeptScroll, which runs as the range grows.
    if (bar->maximum() >= value) bar->setValue(value);
}

void TreasuryPayrollConfirmationsTab::holdKeptScroll() {
    if (!m_keptScroll) return;
    // Past the limit the hold is dropped for good, so that a range change much later, such as
    // opening a detail, does not pull the list back to an old place.
    if (!m_keptScrollUntil.isValid() || m_keptScrollUntil.elapsed() > 10000) {
        m_keptScroll.reset();
        return;
    }
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // Setting the value from code emits valueChanged but not actionTriggered, so this correction
    // does not pass for the user's scrolling and end the hold. It does ask for a fill, which is
    // wanted at the new position.
    if (bar->maximum() >= *m_keptScroll && bar->value() != *m_keptScroll) bar->setValue(*m_keptScroll);
}

// Three destinations, one of them open with 10 agents and 2 tranches, give 110 + 124 + 3 × (50 +
// 52) = 540 for the closed card, plus 640 for the open detail: 1180. The open state is read with
// the same id and default as in destinationDetail, otherwise the estimate would not match what
// gets built.
int TreasuryPayrollConfirmationsTab::estimatedCard(const VisibleRow& visible) const {
    const Row& row = m_data.rows[visible.row];
    int h = kCardChrome + kDestinationHeader + int(visible.destinations.size()) * (kDestinationRow + kDetailHeader);
    for (const VisibleDestination& vd : visible.destinations)
        if (m_expanded.value(detailId(row.periodUuid, row.destinations[vd.destination].key),
                             PayrollConfirmations::agentFilterActive(m_query)))
            h += estimatedDetailContent(vd);
    return h;
}

// Any number of calls within one turn lead to a single pass. Waiting for the next turn also gives
// new widgets a chance to be laid out before their positions are read.
void TreasuryPayrollConfirmationsTab::scheduleFill() {
    if (m_fillScheduled) return;
    m_fillScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the pass, so that fillVisible can itself ask for another one.
        m_fillScheduled = false;
        fillVisible();
    });
}

void TreasuryPayrollConfirmationsTab::fillVisible() {
    if (!m_scroll || !m_scroll->widget() || m_stack->currentWidget() != m_listPage) return;
    QWidget* body = m_scroll->widget();
    const int viewTop = m_scroll->verticalScrollBar()->value();
    const int viewHeight = std::max(m_scroll->viewport()->height(), 400);
    // The margin is one viewport on each side: scrolled to 1000 with a height of 600, blocks
    // touching the span from 400 to 2200 are built, while 1000 to 1600 is what is on screen.
    // Ordinary scrolling then meets content that is already there.
    const int top = viewTop - viewHeight, bottom = viewTop + 2 * viewHeight;
    bool built = false;
    QList<QPointer<QWidget>> left;
    for (const QPointer<QWidget>& w : std::as_const(m_lazy)) {
        // The cast relies on m_lazy receiving nothing but LazyBlock objects, as rebuildList and
        // destinationDetail do. Any other widget added to it would break this line.
        auto* block = static_cast<LazyBlock*>(w.data());
        if (!block || block->isBuilt()) continue;
        // A block not laid out yet waits for its turn: its place is not known.
        if (!block->isVisible()) {
            left << w;
            continue;
        }
        // Measured in the coordinates of the scrolled body, the same ones the scroll bar's value
        // uses, because a block may sit inside a card and its own y() would be relative to that
        // card.
        const int y = block->mapTo(body, QPoint(0, 0)).y();
        if (y < bottom && y + block->height() > top) {
            // The block is told how far the wanted span reaches below its own top. periodCard uses
            // that to decide which open details to build now.
            block->build(bottom - y);
            built = true;
        } else {
            left << w;
        }
    }
    m_lazy = left;
    // What was built may hold blocks of its own, or be shorter than its estimate.
    if (built) scheduleFill();
}

// The resize is only observed: the event still goes to the base class and on to the viewport. With
// no placeholders left there is nothing to do.
bool TreasuryPayrollConfirmationsTab::eventFilter(QObject* watched, QEvent* event) {
    if (m_scroll && watched == m_scroll->viewport() && event->type() == QEvent::Resize && !m_lazy.isEmpty())
        scheduleFill();
    return QWidget::eventFilter(watched, event);
}

// Puts together the title line, the totals, the destination table and one detail per visible
// destination. eagerHeight counts pixels from the top of the card; open details starting beyond it
// become placeholders. The row is read from m_data during the call, and the click handlers keep
// only its index.
QWidget* TreasuryPayrollConfirmationsTab::periodCard(const VisibleRow& visible, QWidget* parent, int eagerHeight) {
    const Row& row = m_data.rows[visible.row];
    const JsonObject& map = row.map;
    const QString symbol = row.symbol.value_or(QString());
    const JsonObject* period = PayrollRunValues::mapOf(map, "period");
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("confirmationsPeriodCard"));
    card->setStyleSheet(QStringLiteral("QFrame#confirmationsPeriodCard { border: 1px solid %1; border-radius: 12px; }")
                            .arg(AppTheme::current().divider.name()));
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(14, 12, 14, 12);
    v->setSpacing(8);
    auto* titleLine = new QHBoxLayout;
    auto* title = PlainLabel::create(row.periodName.value_or(QStringLiteral("Période")), card,
                                     QStringLiteral("confirmationsPeriodTitle"));
    title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    titleLine->addWidget(title);
    const QString statusLabel = period ? opt(*period, "status_label").value_or(QString()) : QString();
    if (!statusLabel.isEmpty()) {
        // Only two statuses have a colour of their own; anything else, a missing status included,
        // is shown in orange as still to be handled.
        const QString status = period ? opt(*period, "status").value_or(QString()) : QString();
        const QColor colour = status == QLatin1String("partially_paid") ? kBlue
                              : status == QLatin1String("paid")         ? kGreen
                                                                        : kOrange;
        titleLine->addWidget(new PcStatusBadge(statusLabel, colour, {}, card));
    }
    titleLine->addStretch(1);
    // The reminder speaks of the rest of a pay, so besides the server's permission it needs a
    // first amount already made available.
    if (isTrue(map, "can_notify_remaining") && money(map, "total_paid") > MoneyCents()) {
        // The star stands for all destinations and must match the key notifyRemaining builds when
        // it is called without one.
        const QString key = QStringLiteral("notify|%1|*").arg(row.periodUuid);
        const bool busy = m_busy.contains(key);
        auto* notify = button(QStringLiteral("Notifier le reste"), QStringLiteral("confirmationsNotifyPeriod"), card,
                              "outlined", QStringLiteral("campaign"), busy);
        // The index is copied into the handler. It stays meaningful because new data brings a
        // redraw, which replaces this button as well.
        const int r = visible.row;
        connect(notify, &QPushButton::clicked, this,
                [this, r] { QCoro::connect(notifyRemaining(r, std::nullopt), this, [] {}); });
        titleLine->addWidget(notify);
    }
    v->addLayout(titleLine);

    auto* metrics = new QWidget(card);
    auto* mf = new FlowLayout(metrics, 14);
    auto metric = [&](const QString& label, const MoneyCents& amount) {
        auto* l = PlainLabel::create(label + QStringLiteral(" : ") + amount.inCurrency(symbol), metrics,
                                     QStringLiteral("confirmationsMetric"), false);
        l->setStyleSheet(QStringLiteral("font-size: 10pt;"));
        mf->addWidget(l);
    };
    metric(QStringLiteral("Reste à payer"), either(map, "total_remaining", "total_pending"));
    metric(QStringLiteral("Mis à disposition"), either(map, "total_paid", "total_confirmed"));
    metric(QStringLiteral("Retiré / viré"), money(map, "total_withdrawn"));
    // Shown only when above zero, and the total due only when the server sent it, which keeps the
    // line short for a period where nothing is waiting.
    if (money(map, "total_pending_withdrawal") > MoneyCents())
        metric(QStringLiteral("En attente de retrait"), money(map, "total_pending_withdrawal"));
    if (has(map, "total_due")) metric(QStringLiteral("Total dû"), money(map, "total_due"));
    v->addWidget(metrics);

    // The ten columns and the ten cells appended for each row below must stay in the same order:
    // cells are matched to columns by position, so inserting one means changing both places.
    auto* table = new PcResponsiveTable(
        {PcColumn{QStringLiteral("Destination"), false, false, PcRole::title, 200, false},
         PcColumn{QStringLiteral("Reste à payer"), true, true, PcRole::value, std::nullopt, false},
         PcColumn{QStringLiteral("Mis à dispo."), true, true, PcRole::value, std::nullopt, false},
         PcColumn{QStringLiteral("Retiré"), true, true, PcRole::value, std::nullopt, false},
         PcColumn{QStringLiteral("Solde"), true, true, PcRole::value, std::nullopt, true},
         PcColumn{QStringLiteral("Réservé"), true, true, PcRole::value, std::nullopt, true},
         PcColumn{QStringLiteral("Disponible"), true, true, PcRole::value, std::nullopt, false},
         PcColumn{QStringLiteral("Agents"), true, true, PcRole::value, std::nullopt, true},
         PcColumn{QStringLiteral("Statut"), false, false, PcRole::badge, std::nullopt, false},
         PcColumn{QStringLiteral("Actions"), false, false, PcRole::action, std::nullopt, false}},
        false, 1030, 1330, card);
    table->setObjectName(QStringLiteral("confirmationsDestinationTable"));
    QList<QList<PcCell>> rows;
    // The right over the whole period. In this table it does not enable anything: it only decides
    // which explanation a disabled confirm button gives.
    const bool rowCanConfirm = isTrue(map, "can_confirm");
    for (const VisibleDestination& vd : visible.destinations) {
        const Destination& dest = row.destinations[vd.destination];
        const JsonObject& d = dest.map;
        const MoneyCents remaining = either(d, "remaining_amount", "pending_amount");
        const MoneyCents made = either(d, "paid_amount", "confirmed_amount");
        const MoneyCents shortfall = money(d, "shortfall");
        // When the server gives no available balance, the balance, reserved and available cells
        // show a dash. Printing zero would claim that the account is empty.
        const bool balanceKnown = has(d, "available_balance");
        const MoneyCents withdrawn = money(d, "withdrawn_amount");
        const MoneyCents pending = money(d, "pending_withdrawal_amount");
        const qint64 tranches = count(d, "tranches_count");
        const QString confirmKey = QStringLiteral("confirm|%1|%2").arg(row.periodUuid, dest.key);
        const QString notifyKey = QStringLiteral("notify|%1|%2").arg(row.periodUuid, dest.key);
        // The server's permission and the absence of a running action are both required, which
        // stops a second confirmation of the same destination while the first is under way.
        const bool canConfirm = isTrue(d, "can_confirm") && !m_busy.contains(confirmKey);
        const bool canNotify = isTrue(d, "can_notify_remaining") && made > MoneyCents() && !m_busy.contains(notifyKey);
        const bool cash = dest.type == QLatin1String("caisse");
        // The conversion to double serves only to choose the status word and its colour; the
        // amounts shown in the cells are formatted from the MoneyCents values.
        const auto [colour, word] =
            pcPayoutStatus(made.toDouble(), pending.toDouble(), remaining.toDouble(), opt(d, "status"));
        QList<PcCell> cells;
        PcCell place = PcCell::of(dest.label.isEmpty() && !has(d, "label") ? QStringLiteral("—") : dest.label);
        place.icon = cash ? QStringLiteral("point_of_sale") : QStringLiteral("account_balance");
        cells << place;
        PcCell rest = PcCell::of(remaining > MoneyCents() ? remaining.inCurrency(symbol) : QStringLiteral("—"));
        rest.bold = true;
        cells << rest;
        PcCell madeCell = PcCell::of(made > MoneyCents() ? made.inCurrency(symbol) : QStringLiteral("—"));
        if (made > MoneyCents()) madeCell.colour = kPurple;
        cells << madeCell;
        PcCell withdrawnCell =
            PcCell::of(withdrawn > MoneyCents() ? withdrawn.inCurrency(symbol) : QStringLiteral("—"));
        if (withdrawn > MoneyCents()) withdrawnCell.colour = kGreen;
        if (const auto progress = opt(d, "withdrawal_progress_label")) withdrawnCell.subText = *progress;
        cells << withdrawnCell;
        // The balance falls back on the available amount when the server sends only that one.
        cells << PcCell::of(
            balanceKnown ? (has(d, "balance") ? money(d, "balance") : money(d, "available_balance")).inCurrency(symbol)
                         : QStringLiteral("—"));
        const MoneyCents reserved = money(d, "reserved_amount");
        PcCell reservedCell =
            PcCell::of(balanceKnown && reserved > MoneyCents() ? reserved.inCurrency(symbol) : QStringLiteral("—"));
        if (reserved > MoneyCents()) reservedCell.colour = kPurple;
        reservedCell.toolTip = QStringLiteral("Mis à disposition, en attente de retrait / virement (toutes périodes)");
        cells << reservedCell;
        PcCell availableCell =
            PcCell::of(balanceKnown ? money(d, "available_balance").inCurrency(symbol) : QStringLiteral("—"));
        availableCell.bold = balanceKnown;
        if (balanceKnown && shortfall > MoneyCents()) {
            availableCell.subText = QStringLiteral("Manque ") + shortfall.inCurrency(symbol);
            availableCell.subColour = AppTheme::current().error;
        }
        cells << availableCell;
        // While something remains, "3 / 12" reads as 3 agents still waiting out of 12. Once
        // nothing remains the first number would say nothing, so the total stands alone.
        cells << PcCell::of(
            remaining > MoneyCents()
                ? QStringLiteral("%1 / %2").arg(count(d, "pending_agents_count")).arg(count(d, "agents_count"))
                : QString::number(count(d, "agents_count")));
        PcCell badge;
        const QString statusTip = opt(d, "status_label").value_or(QString());
        // The function may run after this loop has moved on, so it takes its values by copy. The
        // colour and the word are renamed in the capture because they come from a structured
        // binding, which C++ before C++20 does not let a lambda capture directly.
        badge.widget = [tint = colour, label = word, statusTip, tranches](QWidget* parent) -> QWidget* {
            auto* box = new QWidget(parent);
            auto* bv = new QVBoxLayout(box);
            bv->setContentsMargins(0, 0, 0, 0);
            bv->addWidget(new PcStatusBadge(label, tint, statusTip, box));
            if (tranches > 0)
                bv->addWidget(PlainLabel::create(QStringLiteral("%1 tranche(s)").arg(tranches), box, {}, false));
            return box;
        };
        cells << badge;
        PcCell actions;
        const int r = visible.row, di = vd.destination;
        const bool confirmBusy = m_busy.contains(confirmKey);
        const bool offerNotify = remaining > MoneyCents() && isTrue(d, "can_notify_remaining") && made > MoneyCents();
        // Three states, tested in order: nothing left and nothing pending gives the green tick;
        // nothing left but 200 pending gives the hourglass; 300 left gives the confirm button,
        // whatever is pending.
        actions.widget = [this, r, di, remaining, pending, canConfirm, confirmBusy, shortfall, rowCanConfirm,
                          offerNotify, canNotify](QWidget* parent) -> QWidget* {
            auto* box = new QWidget(parent);
            auto* h = new QHBoxLayout(box);
            h->setContentsMargins(0, 0, 0, 0);
            if (remaining <= MoneyCents() && pending <= MoneyCents()) {
                auto* done = new QLabel(box);
                done->setObjectName(QStringLiteral("confirmationsDone"));
                done->setPixmap(AppIcons::pixmap(QStringLiteral("check_circle"), 20, kGreen));
                done->setToolTip(QStringLiteral("Tout est mis à disposition et retiré"));
                h->addWidget(done);
            } else if (remaining <= MoneyCents()) {
                auto* wait = new QLabel(box);
                wait->setObjectName(QStringLiteral("confirmationsWaiting"));
                wait->setPixmap(AppIcons::pixmap(QStringLiteral("hourglass_empty"), 20, kPurple));
                wait->setToolTip(
                    QStringLiteral("Validez chaque sortie (onglet Sorties ou détail ci-dessous) au "
                                   "retrait / une fois le virement effectué."));
                h->addWidget(wait);
            } else {
                auto* confirmButton = button(QStringLiteral("Confirmer"), QStringLiteral("confirmationsConfirm"), box,
                                             nullptr, QStringLiteral("check"), confirmBusy);
                // button() has already disabled a busy button, and setEnabled would undo that, so
                // the condition has to include the busy state again.
                confirmButton->setEnabled(canConfirm && !confirmBusy);
                // A shortfall changes the explanation, not the permission: a tranche may still fit
                // within the balance, so the button stays usable.
                confirmButton->setToolTip(
                    canConfirm
                        ? (shortfall > MoneyCents()
                               ? QStringLiteral("Solde insuffisant pour tout payer : vous pouvez payer une tranche")
                               : QStringLiteral("Mettre à disposition tout ou une tranche pour cette destination"))
                        : (rowCanConfirm ? QStringLiteral("Solde nul : approvisionnez d’abord")
                                         : QStringLiteral("Réservé au caissier / responsable trésorerie")));
                connect(confirmButton, &QPushButton::clicked, this, [this, r, di] { confirm(r, di); });
                h->addWidget(confirmButton);
                if (offerNotify) {
                    auto* notify = new QToolButton(box);
                    notify->setObjectName(QStringLiteral("confirmationsNotifyDestination"));
                    notify->setIcon(AppIcons::icon(QStringLiteral("campaign")));
                    notify->setToolTip(QStringLiteral("Notifier le reste aux agents"));
                    // Visibility and usability are kept apart: during the request the button stays
                    // in its place but is disabled, so the row does not shift under the pointer.
                    notify->setEnabled(canNotify);
                    connect(notify, &QToolButton::clicked, this,
                            [this, r, di] { QCoro::connect(notifyRemaining(r, di), this, [] {}); });
                    h->addWidget(notify);
                }
            }
            return box;
        };
        cells << actions;
        rows << cells;
    }
    table->setRows(rows);
    v->addWidget(table);
    // Open details below the eager height hold their place until they scroll near.
    int y = kCardChrome + kDestinationHeader + int(visible.destinations.size()) * kDestinationRow;
    for (const VisibleDestination& vd : visible.destinations) {
        // Two destinations start at 110 + 124 + 2 × 50 = 334, and the first header brings that to
        // 386. With an eager height of 700 this detail is built now; if it is open at 640, the
        // next one lies at 386 + 640 + 52 = 1078 and becomes a placeholder. Only open details add
        // their content's height.
        y += kDetailHeader;
        const bool eager = y < eagerHeight;
        v->addWidget(destinationDetail(visible.row, vd, card, eager));
        if (m_expanded.value(detailId(row.periodUuid, row.destinations[vd.destination].key),
                             PayrollConfirmations::agentFilterActive(m_query)))
            y += estimatedDetailContent(vd);
    }
    return card;
}

// Makes the header and the subtitle in every case and adds the content only when the detail is
// open: directly if eager, otherwise behind a placeholder. Toggling replaces the whole box, so
// nothing in here has to react to a change of state.
QWidget* TreasuryPayrollConfirmationsTab::destinationDetail(int rowIndex, const VisibleDestination& visible,
                                                            QWidget* parent, bool eager) {
    const Row& row = m_data.rows[rowIndex];
    const Destination& dest = row.destinations[visible.destination];
    const JsonObject& d = dest.map;
    const QString symbol = row.symbol.value_or(QString());
    const bool cash = dest.type == QLatin1String("caisse");
    const QString id = detailId(row.periodUuid, dest.key);
    // A detail the user has not touched follows the filter: open while agents are being searched
    // for, closed otherwise.
    const bool expanded = m_expanded.value(id, PayrollConfirmations::agentFilterActive(m_query));
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("confirmationsDetail"));
    // Registered so that replaceDetail can later find this box by period and destination.
    m_details.insert(id, box);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    auto* header = new QToolButton(box);
    header->setObjectName(QStringLiteral("confirmationsDetailHeader"));
    header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header->setAutoRaise(true);
    header->setIcon(AppIcons::icon(expanded ? QStringLiteral("expand_more") : QStringLiteral("chevron_right")));
    header->setProperty("expanded", expanded);
    header->setStyleSheet(QStringLiteral("font-weight: 600; text-align: left;"));
    // A long destination (a cash register's name) is cut to what a phone's card holds beside
    // "Détail — ", whole in the tooltip: on one line it made the card, and the page, as wide as it.
    QFont semiBold = header->font();
    semiBold.setWeight(QFont::DemiBold);
    constexpr int kPlaceWidth = 150;
    const QString place = TextFit::fitted(QFontMetrics(semiBold), dest.label, kPlaceWidth);
    header->setText(QStringLiteral("Détail — ") + place);
    header->setToolTip(TextFit::toolTipFor(dest.label, place));
    v->addWidget(header);
    QString subtitle =
        QStringLiteral("Dû %1 · Mis à disposition %2 · %3 %4 · Reste %5 · %6 tranche(s)")
            .arg(money(d, "due_amount").inCurrency(symbol), money(d, "paid_amount").inCurrency(symbol),
                 cash ? QStringLiteral("Retiré") : QStringLiteral("Viré"),
                 money(d, "withdrawn_amount").inCurrency(symbol), money(d, "remaining_amount").inCurrency(symbol))
            .arg(visible.tranches.size());
    if (const auto progress = opt(d, "withdrawal_progress_label")) subtitle += QStringLiteral(" · ") + *progress;
    auto* sub = PlainLabel::create(subtitle, box, QStringLiteral("confirmationsDetailSubtitle"));
    sub->setStyleSheet(QStringLiteral("font-size: 10pt;"));
    v->addWidget(sub);
    // The handler keeps the two identifiers, not positions, since setDetailExpanded looks the
    // detail up by them. The captured state cannot go stale, because each toggle makes a new
    // header.
    const QString periodUuid = row.periodUuid, key = dest.key;
    connect(header, &QToolButton::clicked, this,
            [this, periodUuid, key, expanded] { setDetailExpanded(periodUuid, key, !expanded); });
    // Built only when opened: a period of hundreds of agents costs nothing until then.
    if (expanded && eager) {
        v->addWidget(buildDetailContent(rowIndex, visible, box));
    } else if (expanded) {
        auto* block = new LazyBlock(
            [this, rowIndex, visible](QWidget* parent, int) { return buildDetailContent(rowIndex, visible, parent); },
            estimatedDetailContent(visible), box);
        // Adding the block to m_lazy is what gets it built later; one left out would remain an
        // empty space of the estimated height.
        m_lazy << block;
        v->addWidget(block);
    }
    return box;
}

// Builds the inside of an open detail: the agents with their buttons, the history of tranches and
// the date of the last reminder. It runs at once or when a placeholder comes near, and reads
// m_data by index at that moment.
QWidget* TreasuryPayrollConfirmationsTab::buildDetailContent(int rowIndex, const VisibleDestination& visible,
                                                             QWidget* parent) {
    const Row& row = m_data.rows[rowIndex];
    const Destination& dest = row.destinations[visible.destination];
    const JsonObject& d = dest.map;
    const QString symbol = row.symbol.value_or(QString());
    const bool cash = dest.type == QLatin1String("caisse");
    const bool rowCanConfirm = isTrue(row.map, "can_confirm");
    auto* content = new QWidget(parent);
    content->setObjectName(QStringLiteral("confirmationsDetailContent"));
    auto* v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    QList<PcColumn> columns{PcColumn{QStringLiteral("Agent"), false, false, PcRole::title, 200, false}};
    // A cash destination has no account to show. The matching cell below is added under the same
    // test; changing one without the other would shift every later cell by a column.
    if (!cash) columns << PcColumn{QStringLiteral("N° compte"), false, false, PcRole::value, 140, true};
    columns << PcColumn{QStringLiteral("Dû"), true, true, PcRole::value, std::nullopt, false}
            << PcColumn{QStringLiteral("Mis à dispo."), true, true, PcRole::value, std::nullopt, true}
            << PcColumn{cash ? QStringLiteral("Retiré") : QStringLiteral("Viré"),
                        true,
                        true,
                        PcRole::value,
                        std::nullopt,
                        false}
            << PcColumn{QStringLiteral("Reste"), true, true, PcRole::value, std::nullopt, false}
            << PcColumn{QStringLiteral("Tranches"), true, true, PcRole::value, std::nullopt, true}
            << PcColumn{QStringLiteral("Statut"), false, false, PcRole::badge, std::nullopt, false}
            << PcColumn{QStringLiteral("Action"), false, false, PcRole::action, std::nullopt, false};
    auto* agents = new PcResponsiveTable(columns, true, 980, 1250, content);
    agents->setObjectName(QStringLiteral("confirmationsAgentTable"));
    QList<QList<PcCell>> rows;
    for (int ai : visible.agents) {
        const JsonObject& a = dest.agents[ai].map;
        const MoneyCents remaining = money(a, "remaining_amount");
        const MoneyCents pending = money(a, "pending_withdrawal_amount");
        const MoneyCents made = either(a, "made_available_amount", "paid_amount");
        const MoneyCents withdrawn = money(a, "withdrawn_amount");
        // Spelled as in agentPayments, whose key is the one marked busy while a payment is settled
        // or reverted.
        const QString settleKey = QStringLiteral("settle|") + opt(a, "disbursement_id").value_or(QString());
        const bool settleBusy = m_busy.contains(settleKey);
        // The permission belongs to the destination, while the pending ids and the amount belong
        // to the agent. Without an id there would be nothing to send to the server, so a positive
        // amount alone does not enable the button.
        const bool canSettle =
            isTrue(d, "can_settle") && !pendingPaymentIds(a).isEmpty() && pending > MoneyCents() && !settleBusy;
        // A slip is offered once some money has actually been withdrawn; an amount merely made
        // available is not enough.
        const bool canPrint = rowCanConfirm && withdrawn > MoneyCents();
        QList<PcCell> cells;
        cells << PcCell::of(opt(a, "agent_name").value_or(QStringLiteral("Agent")));
        if (!cash) cells << PcCell::of(opt(a, "agent_account_number").value_or(QStringLiteral("—")));
        cells << PcCell::of(either(a, "due_amount", "amount").inCurrency(symbol));
        cells << PcCell::of(made > MoneyCents() ? made.inCurrency(symbol) : QStringLiteral("—"));
        PcCell withdrawnCell =
            PcCell::of(withdrawn > MoneyCents() ? withdrawn.inCurrency(symbol) : QStringLiteral("—"));
        if (withdrawn > MoneyCents()) withdrawnCell.colour = kGreen;
        QString last;
        // The latest withdrawal is found by comparing texts, which gives the right order as long
        // as the times are written year first, in one format and one time zone. Payments without a
        // withdrawal time are passed over.
        for (const JsonObject& p : JsonRecords::lenientList<JsonObject>(a, "payments"))
            if (const auto at = opt(p, "withdrawn_at"); at && *at > last) last = *at;
        if (!last.isEmpty())
            withdrawnCell.toolTip =
                QStringLiteral("Dernier %1 : %2")
                    .arg(cash ? QStringLiteral("retrait") : QStringLiteral("virement"),
                         DateTimeFormat::format(last).isEmpty() ? QStringLiteral("—") : DateTimeFormat::format(last));
        cells << withdrawnCell;
        PcCell rest = PcCell::of(remaining.inCurrency(symbol));
        rest.bold = true;
        if (remaining > MoneyCents()) rest.colour = kOrange;
        cells << rest;
        cells << PcCell::of(QString::number(count(a, "tranches_count")));
        const auto [colour, word] =
            pcPayoutStatus(made.toDouble(), pending.toDouble(), remaining.toDouble(), opt(a, "status"));
        // The settlement's own wording is preferred, then the general status label, and an empty
        // tip when neither was sent.
        const QString tip = opt(a, "settlement_label").value_or(opt(a, "status_label").value_or(QString()));
        PcCell badge;
        badge.badge = PcBadge{word, colour, tip};
        cells << badge;
        // The row's buttons are painted by the table's view and pressed through it (a card makes them
        // real buttons): 150 agents cost one view, not 150 rows of widgets.
        PcCell action;
        const int di = visible.destination;
        // The dash appears only when no button follows; a row with at least one action needs no
        // text.
        if (pending <= MoneyCents() && !canPrint) action.text = QStringLiteral("—");
        if (pending > MoneyCents()) {
            PcAction settle;
            settle.text = QStringLiteral("Valider ") + pending.inCurrency(symbol);
            settle.busy = settleBusy;
            settle.objectName = QStringLiteral("confirmationsSettle");
            settle.toolTip = PayrollPlainTip::of(
                (cash ? QStringLiteral("Valider le retrait de ") : QStringLiteral("Valider la sortie (virement) de ")) +
                pending.inCurrency(symbol));
            settle.enabled = canSettle;
            // The table keeps this function, and it is not a signal connection that ends with the
            // tab. The weak pointer is therefore tested when the button is pressed.
            settle.onClick = [self = QPointer(this), rowIndex, di, ai] {
                if (self) QCoro::connect(self->settleAgent(rowIndex, di, ai), self.data(), [] {});
            };
            action.actions << settle;
            PcAction revert;
            revert.icon = QStringLiteral("undo");
            revert.objectName = QStringLiteral("confirmationsRevert");
            revert.toolTip = QStringLiteral("Annuler la mise à disposition (retour au reste à payer)");
            // Shares the condition of the settle button. Both act on the same pending payments, so
            // while one action runs the other must be locked too.
            revert.enabled = canSettle;
            revert.toolButton = true;
            revert.onClick = [self = QPointer(this), rowIndex, di, ai] {
                if (self) QCoro::connect(self->revertAgent(rowIndex, di, ai), self.data(), [] {});
            };
            action.actions << revert;
        }
        if (canPrint) {
            PcAction print;
            print.icon = QStringLiteral("print");
            print.objectName = QStringLiteral("confirmationsPrint");
            print.toolTip = PayrollPlainTip::of(QStringLiteral("Imprimer la fiche de retrait (part %1 : %2 %3)")
                                                    .arg(cash ? QStringLiteral("caisse") : QStringLiteral("compte"),
                                                         cash ? QStringLiteral("retiré") : QStringLiteral("viré"),
                                                         withdrawn.inCurrency(symbol)));
            print.toolButton = true;
            // The name and the disbursement are copied now, so printing does not depend on m_data
            // still holding this row. The slip is requested for the disbursement, whereas the
            // print action offered after a settlement asks for a single payment.
            print.onClick = [self = QPointer(this), name = opt(a, "agent_name"),
                             disbursement = opt(a, "disbursement_id")] {
                if (self) self->printSlip(name, disbursement, std::nullopt);
            };
            action.actions << print;
        }
        cells << action;
        rows << cells;
    }
    // The rows are handed over once, after the loop, so the table is filled a single time however
    // many agents there are.
    agents->setRows(rows);
    v->addWidget(agents);
    auto* historyTitle = PlainLabel::create(QStringLiteral("Historique des tranches"), content);
    historyTitle->setStyleSheet(QStringLiteral("font-weight: 600;"));
    v->addWidget(historyTitle);
    if (visible.tranches.isEmpty()) {
        v->addWidget(PlainLabel::create(QStringLiteral("Aucune tranche mise à disposition pour l’instant."), content,
                                        QStringLiteral("confirmationsNoTranche")));
    } else {
        auto* history = new PcResponsiveTable(
            {PcColumn{QStringLiteral("Tranche"), false, false, PcRole::title, std::nullopt, false},
             PcColumn{QStringLiteral("Date"), false, false, PcRole::value, std::nullopt, false},
             PcColumn{QStringLiteral("Mode"), false, false, PcRole::value, 140, false},
             PcColumn{QStringLiteral("Montant"), true, false, PcRole::value, std::nullopt, false},
             PcColumn{QStringLiteral("Agents"), true, false, PcRole::value, std::nullopt, false},
             PcColumn{QStringLiteral("Retraits"), false, false, PcRole::value, 140, false},
             PcColumn{QStringLiteral("Motif"), false, false, PcRole::value, 220, false},
             PcColumn{QStringLiteral("Confirmé par"), false, false, PcRole::value, 140, true}},
            true, 920, 1060, content);
        history->setObjectName(QStringLiteral("confirmationsTrancheTable"));
        QList<QList<PcCell>> trancheRows;
        for (int ti : visible.tranches) {
            const JsonObject& t = dest.history[ti].map;
            // With 4 withdrawn, 2 available and 1 reverted, the cell reads "4/6 retiré(s) · 1
            // annulé(s)": the second number is 4 + 2, and reverted payments are counted apart from
            // it.
            const qint64 withdrawnCount = count(t, "withdrawn_count");
            QString retraits = QStringLiteral("%1/%2 %3")
                                   .arg(withdrawnCount)
                                   .arg(withdrawnCount + count(t, "available_count"))
                                   .arg(cash ? QStringLiteral("retiré(s)") : QStringLiteral("viré(s)"));
            if (count(t, "reverted_count") >= 1)
                retraits += QStringLiteral(" · %1 annulé(s)").arg(count(t, "reverted_count"));
            const QString motif = opt(t, "motif").value_or(QString()).trimmed();
            PcCell amount = PcCell::of(money(t, "amount").inCurrency(symbol));
            amount.bold = true;
            trancheRows << QList<PcCell>{PcCell::of(QStringLiteral("n°%1").arg(count(t, "number"))),
                                         PcCell::of(dateTime(t, "confirmed_at")),
                                         PcCell::of(opt(t, "mode_label").value_or(QStringLiteral("—"))),
                                         amount,
                                         PcCell::of(QString::number(count(t, "agents_count"))),
                                         PcCell::of(retraits),
                                         PcCell::of(motif.isEmpty() ? QStringLiteral("—") : motif),
                                         PcCell::of(opt(t, "confirmed_by_name").value_or(QStringLiteral("—")))};
        }
        history->setRows(trancheRows);
        v->addWidget(history);
    }
    if (has(d, "last_remaining_notified_at"))
        v->addWidget(PlainLabel::create(
            QStringLiteral("Dernier rappel « reste » envoyé le ") + dateTime(d, "last_remaining_notified_at"), content,
            QStringLiteral("confirmationsLastReminder")));
    return content;
}

// --- Actions --------------------------------------------------------------------------------------

void TreasuryPayrollConfirmationsTab::confirm(int row, int destination) {
    // An index past the end of the present data is ignored, and no tranche page opens.
    if (row < 0 || row >= m_data.rows.size() || destination >= m_data.rows[row].destinations.size()) return;
    const Row& r = m_data.rows[row];
    const Destination& d = r.destinations[destination];
    // The target holds its own copy of the row and of the destination with its agents. A load may
    // replace m_data while the tranche page is open, and the page must keep the figures it was
    // given.
    m_target = Target{r.map, d.withAgents(), r.symbol.value_or(QString()), r.periodUuid, d.key};
    refreshTarget();
}

// Brings the tranche page in line with m_target. No target removes the page; the same period and
// destination keep it and refresh its figures; another one gets a new page. Each path ends in
// rebuildList, which switches the stack, so m_target should be changed before calling this.
void TreasuryPayrollConfirmationsTab::refreshTarget() {
    if (!m_target) {
        if (m_tranche) {
            // This can run from the page's own cancel or submit callback, so the page is hidden
            // now and deleted later, once its code has returned.
            m_tranche->hide();
            m_tranche->deleteLater();
            m_tranche = nullptr;
            m_trancheKey.clear();
        }
        rebuildList();
        return;
    }
    const QString key = QStringLiteral("confirm-%1-%2").arg(m_target->periodUuid, m_target->key);
    // The page is kept when the key matches. After a refused confirmation this is what preserves
    // the mode, the value and the motif the cashier typed.
    if (m_tranche && key == m_trancheKey) {
        m_tranche->setDestination(m_target->destination);
    } else {
        if (m_tranche) m_tranche->deleteLater();
        const JsonObject* period = PayrollRunValues::mapOf(m_target->row, "period");
        // Both callbacks live in the page, so they hold the tab through a weak pointer and do
        // nothing once it is gone.
        QPointer self(this);
        m_tranche = new PayrollTrancheConfirmPage(
            period ? opt(*period, "name").value_or(QString()) : QString(), m_target->destination, m_target->symbol,
            [self] {
                if (self) self->closeConfirm();
            },
            [self](PayrollTrancheChoice choice) -> QCoro::Task<bool> {
                if (!self) co_return false;
                co_return co_await self->submitTranche(std::move(choice));
            },
            m_trancheHolder);
        m_trancheHolder->layout()->addWidget(m_tranche);
        m_trancheKey = key;
    }
    rebuildList();
}

// Shared by the back gesture and the page's cancel button. Clearing the target also makes the list
// redraw with whatever was loaded while the page covered it.
void TreasuryPayrollConfirmationsTab::closeConfirm() {
    m_target.reset();
    refreshTarget();
}

// Confirms a tranche in four steps: mark the destination busy, read its figures again and compare
// them with those shown, send the choice, then load the list anew. A success closes the page
// before that load; a refusal keeps it open and gives it fresh figures. The busy key is released
// on each path on which the tab still exists.
QCoro::Task<bool> TreasuryPayrollConfirmationsTab::submitTranche(PayrollTrancheChoice choice) {
    if (!m_target) co_return false;
    QPointer self(this);
    // A copy, because m_target can be replaced or reset during the waits below. The id pointer
    // taken from it stays valid, since the copy lives in the coroutine as long as the pointer
    // does.
    const Target target = *m_target;
    const std::optional<QString> destinationType = opt(target.destination, "destination_type");
    const Json* destinationId = target.destination.if_contains("destination_id");
    // Refused before the busy key is set, so there is nothing to release on this path.
    if (target.periodUuid.isEmpty() || !destinationType || !destinationId || destinationId->is_null()) co_return false;
    const QString busyKey = QStringLiteral("confirm|%1|%2").arg(target.periodUuid, target.key);
    setBusyKey(busyKey, true);
    // The balance and the amount due the confirmation rests on, read again: never an old figure.
    const auto figures = [](const JsonObject& destination) {
        // Only these two figures are compared, so a change elsewhere, such as a status label, does
        // not interrupt the cashier. A key that is absent stays absent in the result and is not
        // turned into a null.
        JsonObject out;
        for (const char* key : {"available_balance", "remaining_amount"})
            if (const Json* v = destination.if_contains(key)) out[key] = *v;
        return out;
    };
    const QString targetPeriod = target.periodUuid, targetKey = target.key;
    // Loads the list and looks the destination up again by its identifiers, because positions may
    // have moved. When the tab disappears there is no snapshot to give, so the function leaves by
    // an exception.
    const EditedRecord::Reread reread = [self, targetPeriod, targetKey, figures]() -> QCoro::Task<EditedRecord::Snapshot> {
        if (!self) throw ApiException(QStringLiteral("Onglet fermé"));
        co_await self->load();
        if (!self) throw ApiException(QStringLiteral("Onglet fermé"));
        for (const PayrollConfirmations::Row& row : self->m_data.rows)
            if (row.periodUuid == targetPeriod)
                for (const PayrollConfirmations::Destination& d : row.destinations)
                    if (d.key == targetKey) co_return EditedRecord::Snapshot{figures(d.withAgents()), {}, std::nullopt};
        // A destination that has left the list gives empty figures and a sentence to show in their
        // place.
        co_return EditedRecord::Snapshot{{}, {}, QStringLiteral("Cette paie n'est plus à confirmer : la liste est à jour")};
    };
    const QString symbol = target.symbol;
    // Amounts are written with the period's symbol. A value that is not a number yields an empty
    // text.
    const EditedRecord::Describe describe = [symbol](const QString&, const Json& value) {
        return value.is_number() ? MoneyFormat::withSymbol(value.to_number<double>(), symbol) : QString();
    };
    try {
        const EditedRecord::Snapshot shown{figures(target.destination), {}, std::nullopt};
        const QHash<QString, QString> labels{{QStringLiteral("available_balance"), QStringLiteral("Disponible")},
                                             {QStringLiteral("remaining_amount"), QStringLiteral("Reste à payer")}};
        const std::optional<EditedRecord::Snapshot> fresh = co_await EditedRecord::recheck(this, shown, reread, labels, describe);
        if (!self) co_return true;
        // No snapshot means that the confirmation must not go on: the key is released and nothing
        // has been sent. The target is untouched, so the tranche page stays open.
        if (!fresh) {
            setBusyKey(busyKey, false);
            co_return false;
        }
    } catch (const std::exception& e) {
        if (!self) co_return true;
        setBusyKey(busyKey, false);
        snack(UserFacingError::message(e), true);
        co_return false;
    }
    const PayrollRemoteDataSource remote = m_ds;
    const QString period = target.periodUuid;
    const Json id = *destinationId;
    const QString type = *destinationType;
    const QString mode = choice.mode;
    const QString motif = choice.motif.value_or(QString());
    const std::optional<double> value = choice.value;
    bool ok = false;
    try {
        const JsonObject answer = co_await remote.confirmDestination(period, id, type, mode, motif, value);
        if (!self) co_return true;
        const QString message = PayrollRunValues::text(answer, "message");
        // The server's own message is preferred; the built-in sentence with the destination's
        // label serves when it is empty.
        snack(message.isEmpty()
                  ? QStringLiteral("Paiement confirmé — ") + opt(target.destination, "label").value_or(QString())
                  : message);
        // The target is cleared before the load that follows. The page closes at once, and the
        // load then redraws the list in view and not hidden behind the page.
        m_target.reset();
        refreshTarget();
        ok = true;
    } catch (const std::exception& e) {
        if (!self) co_return false;
        snack(UserFacingError::message(e), true);
    }
    // Loaded after a refusal as well, since the figures behind the refusal may have moved and the
    // page is about to show them.
    co_await load();
    if (!self) co_return ok;
    if (ok) {
        if (m_inputs.reloadPage) m_inputs.reloadPage();
    } else {
        refreshConfirmTarget(period, target.key);
    }
    // reloadPage may have replaced the tab, hence one more test before touching a member.
    if (self) setBusyKey(busyKey, false);
    co_return ok;
}

// Points the target at the same destination in the data just loaded. The period and key are
// unchanged, so refreshTarget updates the open page and does not make a new one. If the
// destination is not in the data any more, the target is left as it is.
void TreasuryPayrollConfirmationsTab::refreshConfirmTarget(const QString& periodUuid, const QString& key) {
    if (!m_target) return;
    for (const Row& r : m_data.rows) {
        if (r.periodUuid != periodUuid) continue;
        for (const Destination& d : r.destinations)
            if (d.key == key) {
                m_target = Target{r.map, d.withAgents(), r.symbol.value_or(QString()), r.periodUuid, d.key};
                refreshTarget();
                return;
            }
        return;
    }
}

// Reminds agents of what they are still owed, for one destination or, without one, for the whole
// period. A dialog shows how many are concerned and takes an optional message; the request is sent
// only once it is accepted.
QCoro::Task<> TreasuryPayrollConfirmationsTab::notifyRemaining(int rowIndex, std::optional<int> destination) {
    if (rowIndex < 0 || rowIndex >= m_data.rows.size()) co_return;
    QPointer self(this);
    // The whole row is copied because the pointers collected next lead into it. The dialog can
    // stay open across a load that replaces m_data, and pointers into m_data would then dangle.
    const Row row = m_data.rows[rowIndex];
    if (row.periodUuid.isEmpty()) co_return;
    QList<const Destination*> destinations;
    if (destination)
        destinations << &row.destinations[*destination];
    else
        for (const Destination& d : row.destinations) destinations << &d;
    // An agent paid through several destinations is counted once, with the sum of the rests.
    QHash<QString, MoneyCents> sums;
    MoneyCents total;
    for (const Destination* d : destinations)
        for (const auto& a : d->agents) {
            const MoneyCents rest = money(a.map, "remaining_amount");
            // Agents with nothing left are skipped, so neither the count nor the total includes
            // someone already paid in full.
            if (rest <= MoneyCents()) continue;
            // The first identifier present is used: the user, then the payroll, then the name. The
            // same person must yield the same one in each destination for the amounts to be
            // joined.
            const QString identity =
                opt(a.map, "user_id")
                    .value_or(opt(a.map, "payroll_id").value_or(opt(a.map, "agent_name").value_or(QString())));
            // An agent owed 100 at a cash register and 50 at a bank ends as one entry of 150; the
            // dialog then says 1 agent and a total of 150.
            sums[identity] += rest;
            total += rest;
        }
    if (sums.isEmpty()) {
        snack(QStringLiteral("Aucun agent n’a de reste à percevoir."));
        co_return;
    }
    const QString periodName = row.periodName.value_or(QString());
    const QString title = QStringLiteral("Notifier le reste — ") +
                          (destination ? opt(destinations.first()->map, "label").value_or(QString()) : periodName);
    auto* dialog = new QDialog(this);
    QVBoxLayout* v = titledDialog(dialog, QStringLiteral("notifyRemainingDialog"), title, 480);
    auto* countLine = PlainLabel::create(QStringLiteral("%1 agent(s) avec un reste à percevoir · total %2")
                                             .arg(sums.size())
                                             .arg(total.inCurrency(row.symbol)),
                                         dialog, QStringLiteral("notifyRemainingCount"));
    countLine->setStyleSheet(QStringLiteral("font-weight: 600;"));
    v->addWidget(countLine);
    v->addWidget(
        PlainLabel::create(QStringLiteral("Chaque agent recevra : « Le reste de votre paie de %1 (montant) sera "
                                          "payé prochainement. » suivi de votre message. Aucun mouvement "
                                          "d’argent.")
                               .arg(periodName),
                           dialog));
    v->addWidget(PlainLabel::create(QStringLiteral("Message / motif (facultatif)"), dialog));
    QPlainTextEdit* field = noteField(dialog, QStringLiteral("notifyRemainingMessage"), 3);
    field->setPlaceholderText(QStringLiteral("Ex. Fonds insuffisants ce mois, solde attendu fin du mois."));
    connect(field, &QPlainTextEdit::textChanged, field, [field] {
        // Replacing the text emits textChanged again, but it then has exactly 500 characters, the
        // test fails and the recursion stops there. The limit holds for pasted text as well as
        // typing.
        if (field->toPlainText().size() > 500) field->setPlainText(field->toPlainText().left(500));
    });
    v->addWidget(field);
    auto* buttons =
        DialogButtons::rejectAndAccept(dialog, {QStringLiteral("Annuler"), QStringLiteral("notifyRemainingCancel")},
                                       {QStringLiteral("Notifier"), QStringLiteral("notifyRemainingSend"),
                                        QStringLiteral("campaign")});
    v->addWidget(buttons);
    // The dialog can be destroyed while it is awaited, for instance together with the tab, so the
    // field is reached afterwards only through this guard.
    QPointer<QPlainTextEdit> fieldGuard(field);
    const int result = co_await Dialogs::open(dialog);
    if (!self || result != QDialog::Accepted || !fieldGuard) co_return;
    const QString message = fieldGuard->toPlainText().trimmed();
    const QString key = QStringLiteral("notify|%1|%2")
                            .arg(row.periodUuid, destination ? destinations.first()->key : QStringLiteral("*"));
    setBusyKey(key, true);
    const PayrollRemoteDataSource remote = m_ds;
    const QString period = row.periodUuid;
    // Both stay unset for a whole period, which is how the request differs from one aimed at a
    // single destination.
    std::optional<Json> destinationId;
    std::optional<QString> destinationType;
    if (destination) {
        if (const Json* id = destinations.first()->map.if_contains("destination_id")) destinationId = *id;
        destinationType = opt(destinations.first()->map, "destination_type");
    }
    try {
        const JsonObject answer = co_await remote.notifyRemaining(period, destinationId, destinationType, message);
        if (!self) co_return;
        const QString text = PayrollRunValues::text(answer, "message");
        snack(text.isEmpty() ? QStringLiteral("Agents notifiés.") : text);
        // Loaded again so that the open details show the new reminder date.
        co_await load();
    } catch (const std::exception& e) {
        if (self) snack(UserFacingError::message(e), true);
    }
    if (self) setBusyKey(key, false);
}

// Gathers what settling and reverting have in common, or nothing when no payment is pending. The
// three indexes must belong to the list as currently drawn. One key for both actions means that a
// running settlement also locks the revert button of the same disbursement, and the other way
// round.
std::optional<TreasuryPayrollConfirmationsTab::AgentPayments> TreasuryPayrollConfirmationsTab::agentPayments(
    int rowIndex, int destination, int agent) const {
    const Row& row = m_data.rows[rowIndex];
    const Destination& dest = row.destinations[destination];
    const JsonObject& a = dest.agents[agent].map;
    QStringList ids = pendingPaymentIds(a);
    if (ids.isEmpty()) return std::nullopt;
    return AgentPayments{dest,
                         a,
                         std::move(ids),
                         opt(a, "agent_name").value_or(QStringLiteral("Agent")),
                         money(a, "pending_withdrawal_amount").inCurrency(row.symbol),
                         QStringLiteral("settle|") + opt(a, "disbursement_id").value_or(QString())};
}

// Asks for confirmation, then leaves the work to applyToPayments, giving it the call to make for
// each payment and what to say at the end. The question differs by destination: for cash the money
// is about to be handed over, for an account the transfer has already been made.
QCoro::Task<> TreasuryPayrollConfirmationsTab::settleAgent(int rowIndex, int destination, int agent) {
    QPointer self(this);
    const std::optional<AgentPayments> payments = agentPayments(rowIndex, destination, agent);
    if (!payments) co_return;
    // Taken before the dialog is awaited, so the payments settled are those the user was asked
    // about, even if the list is loaded again in the meantime.
    const QStringList ids = payments->ids;
    const bool cash = payments->destination.type == QLatin1String("caisse");
    const QString name = payments->name;
    const QString amount = payments->amount;
    const QString label = opt(payments->destination.map, "label").value_or(QString());
    // One co_await on named texts: GCC 12 mishandles temporaries of a conditional around co_await.
    const QString confirmTitle =
        cash ? QStringLiteral("Valider le retrait") : QStringLiteral("Valider la sortie (virement)");
    const QString confirmText = cash ? QStringLiteral(
                                           "%1 retire %2 à la caisse « %3 ».\nLa sortie caisse sera validée "
                                           "et le solde diminuera.")
                                           .arg(name, amount, label)
                                     : QStringLiteral(
                                           "Le virement de %1 à %2 depuis « %3 » a été effectué.\nLa sortie "
                                           "sera validée et le compte « %3 » débité (pas la caisse).")
                                           .arg(amount, name, label);
    const QString confirmButton = cash ? QStringLiteral("Valider retrait") : QStringLiteral("Valider la sortie");
    const bool yes = co_await Dialogs::confirm(this, confirmTitle, confirmText, confirmButton);
    if (!self || !yes) co_return;
    const QString key = payments->key;
    // The slip offered afterwards is that of the last payment in the list. last() needs at least
    // one id, which agentPayments guarantees by returning nothing for an empty list.
    const QString paymentId = ids.last();
    // Kept optional, unlike the name shown in the texts, so that the slip printer applies its own
    // fallback when the agent has no name.
    const std::optional<QString> agentName = opt(payments->agent, "agent_name");
    // Named before the co_await: GCC 12 destroys temporaries inside one twice.
    const PaymentStep step = [](const PayrollRemoteDataSource& remote, const QString& id) {
        return remote.settlePayment(id);
    };
    // Captures the tab itself, which is sound because applyToPayments tests that the tab still
    // exists just before calling it.
    const std::function<void(QString)> done = [this, agentName, paymentId, cash, name](const QString& lastMessage) {
        // The bar stays until dismissed: its print action must stay usable, also once the tab is made
        // anew. It speaks of this page's payouts: it leaves with the page (the finance page that
        // holds the tab, which outlives its reloads).
        QPointer<QWidget> window = this->window();
        // Starts from the tab, so the bar still has an owner when no ancestor carries the page's
        // name.
        QWidget* page = this;
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (w->objectName() == QLatin1String("financialTreasuryPage")) page = w;
        SnackBar::showWithAction(
            this,
            lastMessage.isEmpty()
                ? (cash ? QStringLiteral("Retrait validé — ") : QStringLiteral("Sortie validée — ")) + name
                : lastMessage,
            SnackBar::Action{QStringLiteral("Imprimer la fiche"),
                             [window, agentName, paymentId] {
                                 if (window)
                                     QCoro::connect(PayrollWithdrawalSlipPrinter::open(window, agentName, std::nullopt,
                                                                                       std::nullopt, paymentId),
                                                    window.data(), [] {});
                             },
                             true, page},
            SnackBar::Kind::Success, 10000);
    };
    co_await applyToPayments(key, ids, step, done);
}

// Applies one step to each payment in turn under a single busy key. The first failure stops the
// rest; done runs once, with the last message, only when all have succeeded. The arguments are
// taken by value because the coroutine uses them after its caller's variables may be gone.
QCoro::Task<> TreasuryPayrollConfirmationsTab::applyToPayments(QString key, QStringList ids, PaymentStep step,
                                                               std::function<void(QString)> done) {
    QPointer self(this);
    setBusyKey(key, true);
    const PayrollRemoteDataSource remote = m_ds;
    QString lastMessage;
    bool applied = false;
    try {
        for (const QString& id : ids) {
            // One request at a time, in list order: the next payment is not sent until the
            // previous one has been answered.
            const JsonObject answer = co_await step(remote, id);
            lastMessage = PayrollRunValues::text(answer, "message");
        }
        if (!self) co_return;
        done(lastMessage);
        applied = true;
    } catch (const std::exception& e) {
        if (!self) co_return;
        snack(UserFacingError::message(e), true);
    }
    // Loaded after a failure too, because some payments may have gone through before the one that
    // was refused, and the list must show them.
    co_await load();
    // The surrounding page is reloaded only after a complete success. That may remove the tab, so
    // the next line tests it again.
    if (self && applied && m_inputs.reloadPage) m_inputs.reloadPage();
    if (self) setBusyKey(key, false);
}

// Sends the pending payments of one agent back to the rest to pay, after a dialog that states the
// amount and takes an optional reason. Like a settlement, it handles all of the agent's pending
// payments together.
QCoro::Task<> TreasuryPayrollConfirmationsTab::revertAgent(int rowIndex, int destination, int agent) {
    QPointer self(this);
    const std::optional<AgentPayments> payments = agentPayments(rowIndex, destination, agent);
    if (!payments) co_return;
    const QStringList ids = payments->ids;
    const QString key = payments->key;
    auto* dialog = new QDialog(this);
    QVBoxLayout* v =
        titledDialog(dialog, QStringLiteral("revertDialog"), QStringLiteral("Annuler la mise à disposition"), 420);
    v->addWidget(PlainLabel::create(
        QStringLiteral("%1 : %2 non retiré(s) reviendront au reste à payer.").arg(payments->name, payments->amount),
        dialog, QStringLiteral("revertText")));
    v->addWidget(PlainLabel::create(QStringLiteral("Motif (facultatif)"), dialog));
    QPlainTextEdit* field = noteField(dialog, QStringLiteral("revertReason"), 2);
    v->addWidget(field);
    auto* buttons = DialogButtons::rejectAndAccept(
        dialog, {QStringLiteral("Fermer"), QStringLiteral("revertClose")},
        {QStringLiteral("Annuler la mise à disposition"), QStringLiteral("revertConfirm")});
    v->addWidget(buttons);
    QPointer<QPlainTextEdit> fieldGuard(field);
    const int result = co_await Dialogs::open(dialog);
    if (!self || result != QDialog::Accepted || !fieldGuard) co_return;
    // Cut to 500 characters and then trimmed, so the result may be shorter but not longer. The
    // limit is applied here because this field, unlike that of the reminder, accepts longer text
    // while typing.
    const QString reason = fieldGuard->toPlainText().left(500).trimmed();
    // The reason is copied into the step, which runs once per payment; each reverted payment
    // therefore carries the same text.
    const PaymentStep step = [reason](const PayrollRemoteDataSource& remote, const QString& id) {
        return remote.revertPayment(id, reason);
    };
    const std::function<void(QString)> done = [this](const QString& lastMessage) {
        snack(lastMessage.isEmpty() ? QStringLiteral("Mise à disposition annulée.") : lastMessage);
    };
    co_await applyToPayments(key, ids, step, done);
}

// Opens the slip from the agents' table without waiting for it. The treasury cash-out id is left
// out here: the slip is found by its disbursement or by its payment.
void TreasuryPayrollConfirmationsTab::printSlip(const std::optional<QString>& agentName,
                                                std::optional<QString> disbursementId,
                                                std::optional<QString> paymentId) {
    QCoro::connect(PayrollWithdrawalSlipPrinter::open(QPointer<QWidget>(this), agentName, std::nullopt,
                                                      std::move(disbursementId), std::move(paymentId)),
                   this, [] {});
}
