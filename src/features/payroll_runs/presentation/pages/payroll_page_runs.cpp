// The "Bulletins / Calcul" view of the payroll page: the toolbar of the selected period, the bar
// of the ticked runs, the runs table, the row menus, the run detail and the one-run actions.
#include "features/payroll_runs/presentation/pages/payroll_page.h"

#include "features/payroll_runs/domain/payroll_run_values.h"
#include "features/payroll/domain/payroll_status.h"
#include "features/payroll_runs/presentation/widgets/payroll_plain_tip.h"
#include "features/payroll_runs/presentation/widgets/payroll_runs_table.h"

#include "core/media/pdf_preview_actions.h"
#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"
#include "core/utils/money_format.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/plain_label.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using PayrollRunValues::text;

namespace {

// A button of the toolbar or of the selection bar, added to `flow`, in the style sheet's
// `variant` when one is given.
// A toolbar button with its icon from the app's pack (tinted for a filled button).
QPushButton* barButton(const QString& label, const QString& name, const char* variant, const QString& icon,
                       FlowLayout* flow, QWidget* bar) {
    // The bar is the parent and so owns the button; the flow layout only places it.
    auto* button = new QPushButton(label, bar);
    button->setObjectName(name);
    // The variant is a dynamic property that style sheet rules can select on. A null one leaves
    // the default filled look, which is why the icon is then taken from onFilled.
    if (variant) button->setProperty("variant", variant);
    if (!icon.isEmpty()) button->setIcon(variant ? AppIcons::icon(icon) : AppIcons::onFilled(icon));
    flow->addWidget(button);
    return button;
}

}  // namespace

// Builds the view once, with its signals connected but its texts mostly empty. refreshRuns later
// fills it and decides what is visible and enabled. The tab is returned without a parent, so the
// caller must take it.
QWidget* PayrollPage::buildRunsTab() {
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("payrollRunsTab"));
    auto* outer = new QVBoxLayout(tab);
    outer->setContentsMargins(16, 16, 16, 16);
    m_runsStack = new QStackedWidget(tab);
    outer->addWidget(m_runsStack);
    // This message must stay the first page of the stack: refreshRuns shows it through index 0
    // when no month is selected.
    m_runsStack->addWidget(PlainLabel::create(QStringLiteral("Sélectionnez d’abord une période."), m_runsStack,
                                              QStringLiteral("payrollRunsNoPeriod")));
    m_runsBody = new QWidget(m_runsStack);
    auto* layout = new QVBoxLayout(m_runsBody);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // This row must remain the first item of the body's layout, because refreshRuns finds it with
    // itemAt(0) and casts it to a QHBoxLayout to add the status chip.
    auto* header = new QHBoxLayout;
    m_runsHeader = PlainLabel::create(QString(), m_runsBody, QStringLiteral("payrollRunsHeader"));
    m_runsHeader->setStyleSheet(QStringLiteral("font-weight: 600; font-size: 13pt;"));
    // The stretch of 1 gives the title the free width and pushes the chip to the right edge.
    header->addWidget(m_runsHeader, 1);
    layout->addLayout(header);

    auto* toolbar = new QWidget(m_runsBody);
    // A flow layout lets the buttons wrap onto further lines on a narrow page.
    auto* flow = new FlowLayout(toolbar, 8);
    m_calculateButton = barButton(QStringLiteral("Calculer tous les agents"), QStringLiteral("payrollCalculateAll"),
                                  nullptr, QStringLiteral("play_arrow"), flow, toolbar);
    m_validateButton = barButton(QStringLiteral("Valider la paie"), QStringLiteral("payrollValidatePeriod"), "tonal",
                                 QStringLiteral("verified"), flow, toolbar);
    m_refreshButton = barButton(QStringLiteral("Actualiser"), QStringLiteral("payrollRunsRefresh"), "outlined",
                                QStringLiteral("refresh"), flow, toolbar);
    m_statePdfButton = barButton(QStringLiteral("État PDF"), QStringLiteral("payrollStatePdf"), "outlined",
                                 QStringLiteral("table_chart"), flow, toolbar);
    m_justificationButton = barButton(QStringLiteral("PJ Paie PDF"), QStringLiteral("payrollJustificationPdf"),
                                      "outlined", QStringLiteral("description"), flow, toolbar);
    layout->addWidget(toolbar);
    // A click handler cannot await, so the task is handed to QCoro::connect with the page as
    // context. The empty callback is there because the action reports its own outcome.
    connect(m_calculateButton, &QPushButton::clicked, this, [this] { QCoro::connect(calculateAll(), this, [] {}); });
    connect(m_validateButton, &QPushButton::clicked, this, [this] {
        // The optional is tested before it is read, as a click must not dereference an empty
        // period.
        if (m_selectedPeriod) QCoro::connect(validatePeriod(*m_selectedPeriod), this, [] {});
    });
    connect(m_refreshButton, &QPushButton::clicked, this, [this] {
        QPointer self(this);
        QCoro::connect(loadRuns(), this, [] {});
    });
    connect(m_statePdfButton, &QPushButton::clicked, this,
            [this] { QCoro::connect(downloadGeneralState(), this, [] {}); });
    connect(m_justificationButton, &QPushButton::clicked, this,
            [this] { QCoro::connect(downloadPaymentJustification(), this, [] {}); });

    // This bar exists from the start and is only shown or hidden, depending on whether at least
    // one run is ticked.
    m_selectionBar = new QFrame(m_runsBody);
    m_selectionBar->setObjectName(QStringLiteral("payrollSelectionBar"));
    auto* sel = new FlowLayout(m_selectionBar, 8);
    m_selectionCount = PlainLabel::create(QString(), m_selectionBar, QStringLiteral("payrollSelectionCount"), false);
    m_selectionCount->setStyleSheet(QStringLiteral("font-weight: 600;"));
    sel->addWidget(m_selectionCount);
    m_validateSelection = barButton(QStringLiteral("Valider la sélection"), QStringLiteral("payrollValidateSelection"),
                                    "tonal", QString(), sel, m_selectionBar);
    m_pdfSelection = barButton(QStringLiteral("PDF sélection"), QStringLiteral("payrollPdfSelection"), "outlined",
                               QStringLiteral("picture_as_pdf"), sel, m_selectionBar);
    QPushButton* clear = barButton(QStringLiteral("Tout désélectionner"), QStringLiteral("payrollClearSelection"),
                                   "text", QString(), sel, m_selectionBar);
    layout->addWidget(m_selectionBar);
    connect(m_validateSelection, &QPushButton::clicked, this,
            [this] { QCoro::connect(validateSelectedRuns(), this, [] {}); });
    connect(m_pdfSelection, &QPushButton::clicked, this,
            [this] { QCoro::connect(downloadSelectedPayslips(), this, [] {}); });
    // Clearing goes through toggleSelectAll, so the table, the bar and the count are updated
    // together.
    connect(clear, &QPushButton::clicked, this, [this] { toggleSelectAll(false); });

    // The load error has its own box with a retry, apart from the "no runs" box below, so that a
    // failed load is not read as an empty month.
    m_runsErrorBox = new QFrame(m_runsBody);
    m_runsErrorBox->setObjectName(QStringLiteral("payrollRunsError"));
    auto* errorLayout = new QHBoxLayout(m_runsErrorBox);
    m_runsErrorText = PlainLabel::create(QString(), m_runsErrorBox, QStringLiteral("payrollRunsErrorText"));
    errorLayout->addWidget(m_runsErrorText, 1);
    auto* retry = new QPushButton(QStringLiteral("Réessayer"), m_runsErrorBox);
    retry->setObjectName(QStringLiteral("payrollRunsRetry"));
    connect(retry, &QPushButton::clicked, this, [this] { QCoro::connect(loadRuns(), this, [] {}); });
    errorLayout->addWidget(retry);
    layout->addWidget(m_runsErrorBox);

    m_noRuns = new QFrame(m_runsBody);
    m_noRuns->setObjectName(QStringLiteral("payrollNoRuns"));
    auto* nr = new QVBoxLayout(m_noRuns);
    auto* title = PlainLabel::create(QStringLiteral("Aucun bulletin pour cette période"), m_noRuns);
    title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    nr->addWidget(title);
    nr->addWidget(PlainLabel::create(
        QStringLiteral("Procédure pour voir les bulletins :\n"
                       "1. Onglet Personnel — compléter le profil et activer « Inclus dans la paie » (aligné).\n"
                       "2. Onglet Configuration — composants / grades ; saisie manuelle si besoin.\n"
                       "3. Ici — créer le mois, puis « Calculer tous les agents ».\n"
                       "4. Les bulletins apparaissent dans le tableau ci-dessous."),
        m_noRuns));
    layout->addWidget(m_noRuns);

    m_table = new PayrollRunsTable(m_runsBody);
    // The table reports user actions through these callbacks. The page holds the selection in
    // m_selectedRuns and sends it back with setSelected.
    m_table->onToggle = [this](const QString& id, bool ticked) { toggleRunSelected(id, ticked); };
    m_table->onToggleAll = [this](bool ticked) { toggleSelectAll(ticked); };
    m_table->onOpen = [this](const JsonObject& run) { QCoro::connect(openRun(run), this, [] {}); };
    m_table->onMenu = [this](const JsonObject& run, const QPoint& at) {
        auto* popup = new QMenu(this);
        popup->setObjectName(QStringLiteral("payrollRunActions"));
        // A new menu is created for each request and its parent is the page, so without this
        // attribute closed menus would pile up until the page goes.
        popup->setAttribute(Qt::WA_DeleteOnClose);
        // Each action carries its code as data. The choice is thus made on a fixed code such as
        // "pdf" and not on the displayed French label.
        for (const auto& [value, label] : runMenuEntries(run)) popup->addAction(label)->setData(value);
        // The run is captured by value, because the reference received by the callback may not
        // outlive it while the menu is open.
        connect(popup, &QMenu::triggered, this,
                [this, run](QAction* chosen) { runRunAction(run, chosen->data().toString()); });
        // popup returns at once, unlike exec, so no nested event loop runs. The position must be
        // in global coordinates.
        popup->popup(at);
    };
    layout->addWidget(m_table, 1);
    m_runsStack->addWidget(m_runsBody);
    return tab;
}

// Without a selected month this is false, so callers that need a month must test for it
// themselves.
bool PayrollPage::isSelectedPeriodLocked() const {
    return m_selectedPeriod && PayrollRunValues::isPeriodLocked(text(*m_selectedPeriod, "status"));
}

// Brings the whole view in line with the page's state: header, chip, buttons, boxes and table. It
// can be called repeatedly, and must be called after a change to m_busy, m_runs or m_runsCurrent
// for the buttons to follow.
void PayrollPage::refreshRuns() {
    // The state may change before the tab is built; there is then nothing to refresh yet.
    if (!m_runsStack) return;
    if (!m_selectedPeriod) {
        m_runsStack->setCurrentIndex(0);
        return;
    }
    m_runsStack->setCurrentWidget(m_runsBody);
    const JsonObject& period = *m_selectedPeriod;
    m_runsHeader->setText(QStringLiteral("Période : ") + PayrollRunValues::periodName(period));
    // The chip is replaced at each refresh because its colours depend on the status. deleteLater
    // leaves the old one alive until the event loop runs, in case one of its own events led here.
    if (m_runsStatusChip) m_runsStatusChip->deleteLater();
    const std::optional<QString> status = JsonParse::asText(period, "status");
    {
        const QString shown = PayrollStatus::label(status);
        const QColor colour = PayrollStatus::colour(status);
        // Background and border are the status colour made translucent, at 12 % and 50 %. The
        // alpha survives only because the names are written as HexArgb below; the default format
        // would drop it.
        QColor bg = colour, border = colour;
        bg.setAlphaF(0.12);
        border.setAlphaF(0.5);
        m_runsStatusChip = PlainLabel::create(shown, m_runsBody, QStringLiteral("payrollPeriodChip"), false);
        m_runsStatusChip->setStyleSheet(
            QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3; border-radius: 12px; "
                           "padding: 2px 10px; font-size: 12pt; font-weight: 600; }")
                .arg(colour.name(QColor::HexArgb), bg.name(QColor::HexArgb), border.name(QColor::HexArgb)));
        m_runsStatusChip->setToolTip(PayrollPlainTip::of(PayrollStatus::periodLabel(status)));
        m_runsStatusChip->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        // Relies on the header being the first item of the layout, as set in buildRunsTab. The
        // chip lands after the stretched title.
        static_cast<QHBoxLayout*>(m_runsBody->layout()->itemAt(0)->layout())->addWidget(m_runsStatusChip);
    }
    const bool locked = isSelectedPeriodLocked();
    const bool ready = m_runsCurrent;  // the runs shown are this period's
    // One calculated run is enough to make the month's validation useful; with none,
    // validatePeriod would only answer that there is nothing to validate.
    const bool anyCalculated = std::any_of(m_runs.begin(), m_runs.end(), [](const JsonObject& r) {
        return text(r, "status") == QLatin1String("calculated");
    });
    // A month validated by HR keeps its pay as validated: nothing to calculate again, and the button
    // says why instead of sending a request the server refuses.
    const bool calculable = !locked && !PayrollRunValues::isPeriodValidated(text(period, "status"));
    // Calculation also waits for current rows: while they load or after a failed load the button
    // stays off.
    m_calculateButton->setEnabled(!m_busy && calculable && ready);
    m_calculateButton->setToolTip(calculable ? QString() : QStringLiteral("Ce mois n’est plus modifiable."));
    // This does not test isPeriodValidated as the calculation does. What counts is a calculated
    // run in a month that is not locked, so a run whose validation was undone can be validated
    // again.
    m_validateButton->setEnabled(!m_busy && !locked && ready && anyCalculated);
    // Refreshing stays possible even when busy or after an error, as it is a way back to current
    // rows.
    m_refreshButton->setEnabled(true);
    const int ticked = int(m_selectedRuns.size());
    m_selectionBar->setVisible(ticked > 0);
    m_selectionCount->setText(QStringLiteral("%1 sélectionné(s)").arg(ticked));
    m_validateSelection->setEnabled(!m_busy && !locked && ready);
    // Payslips only need to be read, so a locked month does not disable their download, unlike the
    // validation of the selection.
    m_pdfSelection->setEnabled(!m_busy && ready);
    // The text is replaced only when there is an error; otherwise the box is hidden and its old
    // text does not matter.
    m_runsErrorBox->setVisible(m_runsError.has_value());
    if (m_runsError) m_runsErrorText->setText(*m_runsError);
    // Needs a finished load without error. An empty list alone could just mean that the rows are
    // still on their way, and the procedure would flash at each change of month.
    m_noRuns->setVisible(m_runs.isEmpty() && ready && !m_runsError);
    // Rows already held stay visible even if they are no longer current; it is the buttons that
    // are disabled in that case.
    m_table->setVisible(!m_runs.isEmpty());
    // A set, because the table needs membership and not the order of the ticks.
    const QSet<QString> selected(m_selectedRuns.begin(), m_selectedRuns.end());
    // The model is filled again only when the runs, the symbol or the channels changed.
    const QString shape = m_symbol + u'|' + QString::number(m_channels.size());
    // The runs are compared by the address of their storage, not by content: QList shares its data
    // between copies, so an unchanged list keeps its address and costs no comparison of rows. The
    // shape adds the symbol and the number of channels, such as "$|3".
    if (m_runs.constData() != m_tableData || shape != m_tableShape) {
        m_tableData = m_runs.constData();
        m_tableShape = shape;
        m_table->setRuns(m_runs, PayrollRunValues::distributionColumns(m_channels), m_symbol, selected);
    } else {
        // With the same rows only the ticks are passed on, which spares the refill.
        m_table->setSelected(selected);
    }
}

// Updates one tick, then the table, the bar and its count. It does not go through refreshRuns, so
// a tick does not rebuild the chip.
void PayrollPage::toggleRunSelected(const QString& runId, bool ticked) {
    // A run without an id could not be found again by selectedRuns, so it is not ticked.
    if (runId.isEmpty()) return;
    // Removing first keeps each id at most once, even if the table reports the same tick twice.
    // With a and b ticked, ticking a again gives b, a, and the count stays at 2.
    m_selectedRuns.removeAll(runId);
    if (ticked) m_selectedRuns << runId;
    m_table->setSelected(QSet<QString>(m_selectedRuns.begin(), m_selectedRuns.end()));
    const int count = int(m_selectedRuns.size());
    m_selectionBar->setVisible(count > 0);
    m_selectionCount->setText(QStringLiteral("%1 sélectionné(s)").arg(count));
}

// Replaces the selection instead of adding to it, so ids left from rows no longer present
// disappear too.
void PayrollPage::toggleSelectAll(bool ticked) {
    m_selectedRuns.clear();
    // Runs with an empty uuid are skipped, so the count can be lower than the number of rows.
    if (ticked)
        for (const JsonObject& r : m_runs)
            if (!text(r, "uuid").isEmpty()) m_selectedRuns << text(r, "uuid");
    m_table->setSelected(QSet<QString>(m_selectedRuns.begin(), m_selectedRuns.end()));
    const int count = int(m_selectedRuns.size());
    m_selectionBar->setVisible(count > 0);
    m_selectionCount->setText(QStringLiteral("%1 sélectionné(s)").arg(count));
}

// Walks the rows and not the ticks: the result follows the order of the table, and a ticked id
// that no longer has a row is left out. Copies are returned, so callers can keep them across a
// co_await.
QList<JsonObject> PayrollPage::selectedRuns() const {
    QList<JsonObject> out;
    for (const JsonObject& r : m_runs)
        if (m_selectedRuns.contains(text(r, "uuid"))) out << r;
    return out;
}

// Each entry pairs a code with its label. The codes must match those tested in runRunAction,
// otherwise the choice does nothing.
QList<std::pair<QString, QString>> PayrollPage::runMenuEntries(const JsonObject& run) const {
    QList<std::pair<QString, QString>> out{{QStringLiteral("open"), QStringLiteral("Voir le détail")},
                                           {QStringLiteral("pdf"), QStringLiteral("Bulletin PDF")}};
    // Validation is offered only for a calculated run in a month that is not locked. The two
    // reading entries above do not depend on the status.
    if (text(run, "status") == QLatin1String("calculated") && !isSelectedPeriodLocked())
        out.append({QStringLiteral("validate"), QStringLiteral("Valider (RH)")});
    if (PayrollRunValues::canUnvalidateRun(run))
        out.append({QStringLiteral("unvalidate"), QStringLiteral("Annuler la validation RH")});
    return out;
}

// Starts the action chosen in the row menu. The two actions that change the run also need
// m_runsCurrent at the time of the click, since the rows may have become outdated while the menu
// was open. Opening and the PDF only read, so they go through.
void PayrollPage::runRunAction(const JsonObject& run, const QString& value) {
    if (value == QLatin1String("open"))
        QCoro::connect(openRun(run), this, [] {});
    else if (value == QLatin1String("pdf"))
        QCoro::connect(downloadRunPayslip(run), this, [] {});
    else if (value == QLatin1String("validate") && m_runsCurrent)
        QCoro::connect(validateRun(run), this, [] {});
    else if (value == QLatin1String("unvalidate") && m_runsCurrent)
        QCoro::connect(unvalidateRun(run), this, [] {});
}

// Fetches the full run and shows it in a bottom sheet with its pay lines and actions. The run
// comes by value since the coroutine outlives the callback that started it.
QCoro::Task<> PayrollPage::openRun(JsonObject run) {
    const QString id = text(run, "uuid");
    const PayrollRemoteDataSource remote = m_ds;
    auto request = remote.getRun(id);
    const std::optional<JsonObject> answer = co_await answerOf(std::move(request));
    // Without a detail no sheet is built; the row alone lacks the data to fill it.
    if (!answer) co_return;
    const JsonObject& detail = *answer;
    // Created without a parent, then given to the sheet by makeBottomSheet once the main content
    // is in place.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("payrollRunDetail"));
    auto* v = new QVBoxLayout(content);
    v->setContentsMargins(16, 16, 16, 16);
    const QString agent = text(detail, "agent_name_snapshot");
    auto* title = PlainLabel::create(agent.isEmpty() ? QStringLiteral("Bulletin") : agent, content,
                                     QStringLiteral("payrollRunDetailTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: 600;"));
    v->addWidget(title);
    // Both amounts in the payroll's currency, as every other amount of the page.
    v->addWidget(
        PlainLabel::create(QStringLiteral("Net : %1  ·  Brut : %2")
                               .arg(PayrollRunValues::money(detail, "net_pay").inCurrency(m_symbol),
                                    PayrollRunValues::money(detail, "gross_salary").inCurrency(m_symbol)),
                           content, QStringLiteral("payrollRunDetailNet")));
    // Three conditions must hold for "Oui": the field exists, is a boolean and is true. A missing
    // field or another type reads "Non" instead of throwing.
    const Json* aligned = detail.if_contains("is_aligned_snapshot");
    v->addWidget(PlainLabel::create(
        QStringLiteral("Aligné : ") +
            ((aligned && aligned->is_bool() && aligned->get_bool()) ? QStringLiteral("Oui") : QStringLiteral("Non")),
        content));
    // One row per pay line: its label and amount, its formula under them; opened, how the server
    // calculated it, field by field.
    auto* items = new QTreeWidget(content);
    items->setObjectName(QStringLiteral("payrollRunItems"));
    items->setHeaderHidden(true);
    items->setColumnCount(1);
    // Rows differ in height, because a line with a formula takes at least two lines of text.
    // Uniform heights would size them all on the first.
    items->setUniformRowHeights(false);
    items->setWordWrap(true);
    for (const JsonObject& item : JsonRecords::lenientList<JsonObject>(detail, "items")) {
        // Passing the tree or the parent item to the constructor also inserts the new item and
        // gives it its owner.
        auto* top = new QTreeWidgetItem(items);
        QString line = PayrollRunValues::itemTitle(item, m_symbol);
        const QString formula = text(item, "formula_snapshot");
        if (!formula.isEmpty()) line += u'\n' + formula;
        top->setText(0, line);
        const QStringList details = PayrollRunValues::calculationDetailLines(JsonParse::field(item, "calculation_details"));
        // A line without details gets a dash as its only child, so it can still be opened and
        // shows that there is nothing more.
        if (details.isEmpty()) new QTreeWidgetItem(top, QStringList{QStringLiteral("—")});
        for (const QString& d : details) new QTreeWidgetItem(top, QStringList{d});
    }
    v->addWidget(items, 1);
    auto* buttons = new QHBoxLayout;
    auto* pdf = new QPushButton(QStringLiteral("Bulletin PDF"), content);
    pdf->setObjectName(QStringLiteral("payrollRunDetailPdf"));
    pdf->setProperty("variant", "outlined");
    buttons->addWidget(pdf);
    // The sheet is made before the remaining buttons because their handlers need it in order to
    // close it.
    QDialog* sheet = Dialogs::makeBottomSheet(this, content);
    sheet->setObjectName(QStringLiteral("payrollRunDetailSheet"));
    // The detail is captured by copy, so the handler does not depend on this coroutine's frame.
    // The sheet stays open during the download.
    connect(pdf, &QPushButton::clicked, this, [this, detail] { QCoro::connect(downloadPayslip(detail), this, [] {}); });
    // The status tested is that of the detail just fetched, which may be newer than the table row.
    if (text(detail, "status") == QLatin1String("calculated")) {
        auto* validate = new QPushButton(QStringLiteral("Valider cette paie (RH)"), content);
        validate->setObjectName(QStringLiteral("payrollRunDetailValidate"));
        buttons->addWidget(validate);
        connect(validate, &QPushButton::clicked, this, [this, sheet, run] {
            // The sheet is closed before the request starts, so its outcome is seen on the page
            // and a second click is not possible. Accepted has no further effect, as the result of
            // the sheet is not read.
            sheet->done(QDialog::Accepted);
            QCoro::connect(validateRun(run), this, [] {});
        });
    }
    // Here the row passed in decides, by the same test as in the row menu, so both places offer
    // the action for the same run.
    if (PayrollRunValues::canUnvalidateRun(run)) {
        auto* unvalidate = new QPushButton(QStringLiteral("Annuler la validation RH"), content);
        unvalidate->setObjectName(QStringLiteral("payrollRunDetailUnvalidate"));
        unvalidate->setProperty("variant", "outlined");
        buttons->addWidget(unvalidate);
        connect(unvalidate, &QPushButton::clicked, this, [this, sheet, run] {
            sheet->done(QDialog::Accepted);
            QCoro::connect(unvalidateRun(run), this, [] {});
        });
    }
    buttons->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Fermer"), content);
    close->setObjectName(QStringLiteral("payrollRunDetailClose"));
    close->setProperty("variant", "text");
    connect(close, &QPushButton::clicked, sheet, &QDialog::reject);
    buttons->addWidget(close);
    v->addLayout(buttons);
    // The sheet rises to 85 % of the window: the lines have room, the table behind stays out of reach.
    if (QWidget* win = window()) {
        // For a window 1000 high the sheet becomes 850 high, unless it was already taller, in
        // which case it keeps its height. It is then moved so that it rests on the bottom edge,
        // without changing its width or horizontal position.
        const QRect area = win->geometry();
        const int height = std::max(sheet->height(), int(area.height() * 0.85));
        sheet->resize(sheet->width(), height);
        sheet->move(sheet->x(), area.bottom() - height);
    }
    // Sized and placed before it opens, so it does not jump on screen. The wait keeps the
    // coroutine alive until the sheet closes.
    co_await Dialogs::open(sheet);
}

// The final true reloads the periods as well as the runs, since validating a run can bear on its
// month.
QCoro::Task<> PayrollPage::validateRun(JsonObject run) {
    co_await applyRunHrStep(run, &PayrollRemoteDataSource::validateRun,
                            QStringLiteral("Paie validée RH — en attente de confirmation caisse."), true);
}

// Reverse step, through the same path. It passes false, so the reload is not asked to include the
// periods.
QCoro::Task<> PayrollPage::unvalidateRun(JsonObject run) {
    co_await applyRunHrStep(run, &PayrollRemoteDataSource::unvalidateRun,
                            QStringLiteral("Validation RH annulée — paie remise en « Calculée »"), false);
}

// Shared course of the one-run steps: send the request given as a member pointer, then announce
// the success and reload. The texts are taken by value because they are used after a suspension.
QCoro::Task<> PayrollPage::applyRunHrStep(JsonObject run, RunHrStep step, QString successText, bool periodsToo) {
    const PayrollRemoteDataSource remote = m_ds;
    const QString id = text(run, "uuid");
    auto request = (remote.*step)(id);
    // When the request does not succeed, the method ends without a success message or a reload,
    // and the rows stay as they were.
    if (!co_await succeeded(std::move(request), 5000)) co_return;
    co_await reloadAfterSuccess(successText, 5000, periodsToo);
}

// For a row of the table: the detail is fetched first, because downloadPayslip takes the uuid and
// the agent's name from it.
QCoro::Task<> PayrollPage::downloadRunPayslip(JsonObject run) {
    const PayrollRemoteDataSource remote = m_ds;
    const QString id = text(run, "uuid");
    auto request = remote.getRun(id);
    const std::optional<JsonObject> detail = co_await answerOf(std::move(request));
    if (!detail) co_return;
    co_await downloadPayslip(*detail);
}

// Works from a detail already fetched, which lets the sheet's button call it without asking the
// server for the run again.
QCoro::Task<> PayrollPage::downloadPayslip(JsonObject detail) {
    const PayrollRemoteDataSource remote = m_ds;
    const QString id = text(detail, "uuid");
    auto request = remote.downloadPayslipPdf(id);
    const std::optional<QByteArray> bytes = co_await answerOf(std::move(request));
    if (!bytes) co_return;
    // An empty name falls back to "agent", so the file is then called "Bulletin-paie-agent.pdf".
    const QString agent = text(detail, "agent_name_snapshot");
    // Named before the co_await: GCC 12 destroys a conditional's temporary twice inside one.
    const QString fileName =
        QStringLiteral("Bulletin-paie-") + (agent.isEmpty() ? QStringLiteral("agent") : agent) + QStringLiteral(".pdf");
    co_await saveDocument(*bytes, QStringLiteral("Télécharger le bulletin"), fileName);
}

// Common last step of the single payslip and of the month's documents. The ticked payslips do not
// come through here: they are written straight into one folder, which avoids a save step per file.
// The bytes are taken by value so that they last as long as the save does.
QCoro::Task<> PayrollPage::saveDocument(QByteArray bytes, QString title, QString fileName) {
    co_await PdfPreviewActions::downloadPdf(this, title, fileName, bytes);
}
