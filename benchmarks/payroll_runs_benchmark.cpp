// The payroll month and cashier screens in a shown window with the event loop running. Each figure
// comes with an anchor measured in the same run (interleaved medians) and its absolute target.
//
//   runs_paint        the runs table of 400 runs x 6 destinations: rows set -> table painted.
//                     Anchor: a bare QTableView of 400 x 11 items built and painted. Target <= 150 ms.
//   runs_tick         one more run ticked -> table painted. Anchor: a bare view's check changed and
//                     painted. Target <= 5 ms.
//   deductions_page   a deductions page of 100 agents x 25 columns: page asked -> answer -> grid
//                     painted (loopback server, no latency). Anchor: a bare QTableView of 100 x 27
//                     built and painted. Target <= 100 ms.
//   confirm_query     the confirmations of 12 periods x 6 destinations x 150 agents (10,800 lines):
//                     one search and sort change -> list rebuilt. Anchor: the same 10,800 names
//                     folded, filtered and sorted by hand. Target <= 30 ms.
//   confirm_first     the same confirmations: answer received -> first paint of the list, details
//                     collapsed. Anchor: a bare QTableView of 72 rows x 6 built and painted.
//                     Target <= 200 ms.
//   confirm_expand    the same confirmations: one destination's detail of 150 agents opened ->
//                     painted. Anchor: a bare QTableView of 150 x 9 built and painted. Target < 50 ms.
//   tranche_key       the tranche page of 300 agents: one keystroke in the value field -> figures,
//                     table and bar repainted. Anchor: a bare QTableView of 300 x 5 reset and
//                     painted. Target <= 16 ms.
#include "core/network/api_base_url_service.h"
#include "core/storage/token_storage.h"
#include "core/theme/app_theme.h"
#include "features/payroll/data/datasources/payroll_remote_datasource.h"
#include "features/payroll_runs/presentation/widgets/payroll_deductions_tab.h"
#include "features/payroll_runs/presentation/widgets/payroll_runs_table.h"
#include "features/payroll_runs/presentation/widgets/payroll_tranche_confirm_page.h"
#include "features/payroll_runs/presentation/widgets/treasury_payroll_confirmations_tab.h"
#include "features/treasury/presentation/utils/treasury_list_query.h"
#include "loopback_server.h"
#include "paint_wait.h"
#include "paired_measure.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>
#include <cstdio>

namespace {

struct Result {
    const char* name;
    double project = 0, anchor = 0, target = 0;
};
QList<Result> results;

// Both series are reduced to their medians, so one slow pass hardly moves the figure. The ratio
// falls back to 0 when the anchor median is 0, which avoids a division by zero. Example: medians
// of 30 ms and 20 ms against a target of 150 print "ok" and a ratio of 1.50. The verdict is only
// text: nothing is returned to the caller.
void report(const char* name, const char* anchorName, std::vector<double> project, std::vector<double> anchor,
            double targetMs) {
    const double p = PairedMeasure::median(project);
    const double a = PairedMeasure::median(anchor);
    std::printf("%s: median %.2f ms (target <= %.0f ms %s), anchor %.2f ms (%s), ratio %.2f\n", name, p, targetMs,
                p <= targetMs ? "ok" : "OVER", a, anchorName, a > 0 ? p / a : 0.0);
    // Flushed after each line, because stdout is usually buffered when it goes to a pipe or a
    // file: figures already measured then survive a later measure that hangs or crashes.
    std::fflush(stdout);
}

// Turns the event loop until the confirmations list has built what it builds on its own (its
// count of built tables stays the same over several turns).
void settleList(QWidget& tab) {
    // last starts at -1, a count that can't occur, so the first turn never passes for a still one.
    // Five equal counts in a row are needed, which makes six turns the minimum. The cap of 500
    // turns ends the wait even if the list keeps growing, so a return does not prove that it
    // settled.
    int still = 0, last = -1;
    for (int turn = 0; turn < 500 && still < 5; ++turn) {
        QApplication::processEvents();
        // Two kinds of widget are added into one count, so a new one of either kind changes the
        // sum and starts the run of still turns again.
        const int built = int(tab.findChildren<QWidget*>(QStringLiteral("pcResponsiveTable")).size() +
                              tab.findChildren<QWidget*>(QStringLiteral("confirmationsDestinationTable")).size());
        still = built == last ? still + 1 : 0;
        last = built;
    }
}

// The common anchor: a plain model and view filled, shown and painted once. Model, view and wait
// are all locals of the timed lambda, so building and tearing them down both count. They are
// destroyed in reverse order, so the view goes before the model it points to.
double bareTable(int rows, int columns) {
    return PairedMeasure::millisecondsOf([&] {
        QStandardItemModel model(rows, columns);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) model.setItem(r, c, new QStandardItem(QStringLiteral("Agent %1").arg(r)));
        // setItem gives the model ownership of the items, so nothing has to be deleted here.
        QTableView view;
        view.setModel(&model);
        view.resize(1280, 800);
        // An item view draws on its viewport, not on the outer widget, so the viewport is what
        // gets watched. The wait is set up before show() so that the first paint can't be missed.
        PaintWait wait(view.viewport());
        view.show();
        wait.run(false);
    });
}

// Run i carries the uuid "run-i", which the tick measure relies on. Every third run is paid in
// full (100 of 100, nothing left) and the others are half paid, while the status alternates, so
// the table has several kinds of row to draw. The six shares of 100 add up to the net pay of 600.
QList<JsonObject> runs(int n) {
    QList<JsonObject> out;
    for (int i = 0; i < n; ++i) {
        JsonArray destinations;
        JsonArray split;
        for (int d = 0; d < 6; ++d) {
            // The first destination is the cash desk and the rest are "ch-1" to "ch-5". columns()
            // must produce the same six keys, otherwise the amounts and the column headings no
            // longer refer to the same destinations.
            const QString key = d == 0 ? QStringLiteral("caisse") : QStringLiteral("ch-%1").arg(d);
            destinations.push_back(JsonObject{{"key", JsonValue::fromQString(key)},
                                              {"amount", 100},
                                              {"paid_amount", i % 3 ? 50 : 100},
                                              {"withdrawn_amount", 20},
                                              {"remaining_amount", i % 3 ? 50 : 0}});
            split.push_back(JsonObject{{"key", JsonValue::fromQString(key)}, {"amount", 100}});
        }
        out << JsonObject{{"uuid", JsonValue::fromQString(QStringLiteral("run-%1").arg(i))},
                          {"agent_name_snapshot", JsonValue::fromQString(QStringLiteral("Agent %1").arg(i))},
                          {"status", i % 2 ? "validated" : "calculated"},
                          {"net_pay", 600},
                          {"payment_distribution", split},
                          {"disbursement_summary", JsonObject{{"destinations", destinations}}}};
    }
    return out;
}

QList<PayrollRunValues::DestinationColumn> columns() {
    QList<PayrollRunValues::DestinationColumn> out{{QStringLiteral("caisse"), QStringLiteral("Caisse")}};
    for (int d = 1; d < 6; ++d)
        out << PayrollRunValues::DestinationColumn{QStringLiteral("ch-%1").arg(d), QStringLiteral("Compte %1").arg(d)};
    return out;
}

// Builds one page of an answer of 5 pages and 500 rows. Pages count from 1: page 3 numbers its
// rows from 201 to 300, and its meta block gives the same bounds.
QByteArray deductionsPage(int page) {
    JsonArray cols;
    JsonObject amounts;
    for (int c = 0; c < 25; ++c) {
        const QString code = QStringLiteral("R%1").arg(c);
        cols.push_back(JsonObject{
            {"code", JsonValue::fromQString(code)}, {"label", JsonValue::fromQString(code)}, {"color", "#1E88E5"}});
        // The key is the code used for the column above, which ties an amount to its column. The
        // values run from 10 for R0 to 34 for R24, and each row of the page gets the same set.
        amounts[code.toStdString()] = 10 + c;
    }
    JsonArray rows;
    for (int i = 0; i < 100; ++i)
        rows.push_back(JsonObject{{"no", (page - 1) * 100 + i + 1},
                                  {"agent_name", JsonValue::fromQString(QStringLiteral("Agent %1").arg(i))},
                                  {"amounts", amounts}});
    JsonObject meta{{"current_page", page},         {"last_page", 5},  {"per_page", 100}, {"total", 500},
                    {"from", (page - 1) * 100 + 1}, {"to", page * 100}};
    return JsonText::toBytes(JsonObject{
        {"success", true},
        {"data",
         JsonObject{{"columns", cols}, {"rows", rows}, {"totals", JsonObject{{"amounts", amounts}}}, {"meta", meta}}}});
}

// Agent numbers restart in each destination, so the same user_id occurs 72 times (12 x 6) and does
// not identify a line by itself. The accented capital in the names gives the search something to
// fold.
QByteArray confirmations() {
    JsonArray rows;
    for (int p = 0; p < 12; ++p) {
        JsonArray dests;
        for (int d = 0; d < 6; ++d) {
            JsonArray agents;
            for (int a = 0; a < 150; ++a)
                agents.push_back(
                    JsonObject{{"agent_name", JsonValue::fromQString(QStringLiteral("Agent É%1 %2").arg(a).arg(p))},
                               {"user_id", JsonValue::fromQString(QStringLiteral("u%1").arg(a))},
                               {"matricule", JsonValue::fromQString(QStringLiteral("M-%1").arg(a))},
                               {"due_amount", 100 + a},
                               {"remaining_amount", (a * 7) % 100},
                               {"paid_amount", 10},
                               {"pending_withdrawal_amount", a % 5 ? 0 : 10}});
            dests.push_back(JsonObject{{"key", JsonValue::fromQString(QStringLiteral("d%1").arg(d))},
                                       {"label", JsonValue::fromQString(QStringLiteral("Compte %1").arg(d))},
                                       {"destination_type", d == 0 ? "caisse" : "treasury_account"},
                                       {"destination_id", d},
                                       {"can_confirm", true},
                                       {"available_balance", 1000000},
                                       {"due_amount", 30000},
                                       {"remaining_amount", 20000},
                                       {"agents", agents}});
        }
        rows.push_back(
            JsonObject{{"period", JsonObject{{"uuid", JsonValue::fromQString(QStringLiteral("p%1").arg(p))},
                                             {"name", JsonValue::fromQString(QStringLiteral("Mois %1").arg(p))}}},
                       {"currency_symbol", "FC"},
                       {"pending_destinations_count", 6},
                       {"destinations", dests}});
    }
    return JsonText::toBytes(JsonObject{{"success", true}, {"data", rows}});
}

}  // namespace

int main(int argc, char** argv) {
    // The platform plugin is chosen when QApplication is constructed, so the variable has to be
    // set before that. A value already in the environment is kept, which allows a run on a real
    // screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::apply(ThemeMode::light);
    const int reps = PairedMeasure::repetitions(argc, argv, 5);
    // "--only=tranche_key" (a prefix) runs only the matching measures.
    QString only;
    for (int i = 1; i < argc; ++i)
        if (qstrncmp(argv[i], "--only=", 7) == 0) only = QString::fromLatin1(argv[i] + 7);
    const auto wanted = [&only](const char* name) {
        return only.isEmpty() || QString::fromLatin1(name).startsWith(only);
    };
    TinyHttpServer server;
    // The address is pointed at the loopback server before any page is built, so the requests made
    // further down go there.
    ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
    ApiBaseUrlService::instance().init();
    // Serialised once, up front, so that building the 10,800 lines does not weigh on each request.
    const QByteArray confirmationsBody = confirmations();
    // Picks the answer by path. The deductions page is built anew for the page number in the
    // query, the confirmations come from the ready body, and anything else gets a successful empty
    // list, so a side request does not fail.
    server.body = [&](const QString& path, const QUrlQuery& query) -> QByteArray {
        if (path.contains(QLatin1String("/deductions-state")))
            return deductionsPage(query.queryItemValue("page").toInt());
        if (path.endsWith(QLatin1String("/payroll/confirmations"))) return confirmationsBody;
        return R"({"success":true,"data":[]})";
    };

    // --- runs_paint and runs_tick ----------------------------------------------------------------
    if (wanted("runs")) {
        // The runs and columns are made outside the loop, so the clock covers what the table does
        // with them and not their creation.
        const QList<JsonObject> data = runs(400);
        const auto cols = columns();
        std::vector<double> paint, paintAnchor, tick, tickAnchor;
        // Goes from 0 to reps inclusive because pass 0 is thrown away: 5 repetitions mean 6 passes
        // and 5 samples. Each pass has a new table, so setRuns is always timed on a first fill.
        for (int r = 0; r <= reps; ++r) {
            PayrollRunsTable table;
            table.resize(1280, 800);
            table.show();
            // Lets the empty table paint before the wait is created. Otherwise the paint caused by
            // show() could be taken for the one caused by setRuns.
            QApplication::processEvents();
            PaintWait wait(table.view()->viewport());
            const double ms = PairedMeasure::millisecondsOf([&] {
                table.setRuns(data, cols, QStringLiteral("FC"), {});
                wait.run(false);
            });
            QSet<QString> ticked;
            const double tickMs = PairedMeasure::millisecondsOf([&] {
                // The fourth run made by runs(). The anchor changes row 3 of its own model, so
                // both sides touch a row near the start of their data. setSelected receives the
                // whole set of ticked runs, not just the new one.
                ticked.insert(QStringLiteral("run-3"));
                table.setSelected(ticked);
                wait.run(false);
            });
            // Measured inside the same pass as the table, so a slowdown of the machine falls on
            // both series and largely cancels out in the ratio.
            const double anchorMs = bareTable(400, 11);
            // This model and view belong to the tick anchor only. They are built and painted
            // before its clock starts, which leaves just the change of one cell to measure.
            QStandardItemModel model(400, 11);
            QTableView bare;
            bare.setModel(&model);
            bare.resize(1280, 800);
            bare.show();
            QApplication::processEvents();
            PaintWait bareWait(bare.viewport());
            const double tickAnchorMs = PairedMeasure::millisecondsOf([&] {
                // A new checked item replaces the empty cell. The model takes ownership of it and
                // announces the change, which is what makes the view repaint.
                auto* item = new QStandardItem;
                item->setCheckable(true);
                item->setCheckState(Qt::Checked);
                model.setItem(3, 0, item);
                bareWait.run(false);
            });
            if (r == 0) continue;  // warm-up
            paint.push_back(ms);
            tick.push_back(tickMs);
            paintAnchor.push_back(anchorMs);
            tickAnchor.push_back(tickAnchorMs);
        }
        report("runs_paint", "bare QTableView 400x11", paint, paintAnchor, 150);
        report("runs_tick", "bare view check changed", tick, tickAnchor, 5);
    }

    // --- deductions_page ---------------------------------------------------------------------------
    if (wanted("deductions")) {
        PayrollDeductionsTab tab{PayrollRemoteDataSource{ApiClient()}};
        tab.resize(1280, 800);
        tab.show();
        const QList<JsonObject> periods{JsonObject{{"uuid", "p-1"}, {"name", "Janvier"}}};
        tab.setPeriods(periods, periods[0], QStringLiteral("FC"));
        // Both conditions are needed: before the first request starts nothing is loading either,
        // so only a filled state shows that the first page has arrived. Without this wait the
        // first pass would overlap the initial load.
        spinUntil([&] { return tab.state().has_value() && !tab.isLoading(); });
        std::vector<double> page, anchor;
        for (int r = 0; r <= reps; ++r) {
            // Cycles through pages 2, 3 and 4, all within the 5 that are served. Neighbouring
            // passes have different targets, and page 1 is the fallback if the tab already shows
            // the target, so each pass asks for a real change of page.
            const int target = 2 + r % 3;
            PaintWait wait(tab.grid()->viewport());
            // Up to the first paint after the answer is in the grid (an extra paint is asked for, so
            // this is an upper bound).
            const double ms = PairedMeasure::millisecondsOf([&] {
                tab.goToPage(target == tab.currentPage() ? 1 : target);
                // Relies on goToPage having raised the loading flag by the time it returns; if it
                // were raised later, this wait could end before the answer came.
                spinUntil([&] { return !tab.isLoading(); });
                wait.run(true);
            });
            // 27 columns stand for the 25 deduction codes plus the row number and the agent name.
            const double anchorMs = bareTable(100, 27);
            if (r == 0) continue;
            page.push_back(ms);
            anchor.push_back(anchorMs);
        }
        report("deductions_page", "bare QTableView 100x27", page, anchor, 100);
    }

    // --- confirm_first and confirm_query ------------------------------------------------------------
    if (wanted("confirm")) {
        std::vector<double> first, firstAnchor, query, queryAnchor;
        for (int r = 0; r <= reps; ++r) {
            TreasuryPayrollTabInputs inputs;
            inputs.degreeSchoolUuid = QStringLiteral("ds-1");
            TreasuryPayrollConfirmationsTab tab(inputs);
            tab.resize(1280, 800);
            // The answer arrives before the clock starts: the figure is what the app does with it.
            tab.show();
            spinUntil([&] { return !tab.isLoading(); });
            PaintWait wait(&tab);
            // The clock covers a load() on a tab that is already shown and filled, up to the paint
            // that follows. waitFor keeps an event loop turning until the coroutine ends, so the
            // answer can be received meanwhile.
            const double firstMs = PairedMeasure::millisecondsOf([&] {
                QCoro::waitFor(tab.load());
                wait.run(false);
            });
            // 72 rows are the 12 periods x 6 destinations, one row for each destination while the
            // details are closed.
            const double firstAnchorMs = bareTable(72, 6);
            TreasuryListQuery q;
            // Odd passes search without the accent and sort upwards, even ones search with it and
            // sort downwards. Each pass has a new tab, so the query always differs from the one
            // before it and can't be skipped as unchanged.
            q.search = r % 2 ? QStringLiteral("agent e1") : QStringLiteral("agent é2");
            q.sort = QStringLiteral("remaining");
            q.ascending = r % 2;
            // Only the call is timed and no paint is awaited, which matches the anchor: that one
            // draws nothing either.
            const double queryMs = PairedMeasure::millisecondsOf([&] { tab.setQuery(q); });
            QStringList names;
            // Rebuilds the names of confirmations() in the same quantity. One period holds 900
            // lines (6 x 150), so i = 1000 gives agent 100 of period 1. The list is filled before
            // the clock starts.
            for (int i = 0; i < 10800; ++i) names << QStringLiteral("Agent É%1 %2").arg(i % 150).arg(i / 900);
            const double queryAnchorMs = PairedMeasure::millisecondsOf([&] {
                // The index travels with the folded name. Each name occurs six times, once for
                // each destination, and the pair comparison then falls back on the index, so the
                // order is fully determined.
                QList<std::pair<QString, int>> kept;
                for (int i = 0; i < names.size(); ++i) {
                    const QString folded = tlNormalize(names[i]);
                    if (folded.contains(QStringLiteral("agent e1"))) kept.append({folded, i});
                }
                std::sort(kept.begin(), kept.end());
            });
            if (r == 0) continue;
            first.push_back(firstMs);
            firstAnchor.push_back(firstAnchorMs);
            query.push_back(queryMs);
            queryAnchor.push_back(queryAnchorMs);
        }
        report("confirm_first", "bare QTableView 72x6 (load, parse and paint)", first, firstAnchor, 200);
        report("confirm_query", "10,800 names folded, filtered, sorted", query, queryAnchor, 30);

        std::vector<double> expand, expandAnchor;
        // Uses new tabs instead of those above, so that no search or sort is active and the detail
        // to be opened starts out closed.
        for (int r = 0; r <= reps; ++r) {
            TreasuryPayrollTabInputs inputs;
            inputs.degreeSchoolUuid = QStringLiteral("ds-1");
            TreasuryPayrollConfirmationsTab tab(inputs);
            tab.resize(1280, 800);
            tab.show();
            spinUntil([&] { return !tab.isLoading(); });
            // The list builds what comes near the screen in steps after the answer: a cashier opens
            // a detail once those are done, so the measure starts when the list is still.
            settleList(tab);
            PaintWait wait(&tab);
            // Steps through d0 to d5, the keys given by confirmations(), so the samples cover
            // destinations at different heights in the list and not just the first.
            const QString destination = QStringLiteral("d%1").arg(r % 6);
            // Opening builds that detail only: the tab is asked to paint whole (the detail may lie
            // below the visible area, where nothing else would be painted).
            const double ms = PairedMeasure::millisecondsOf([&] {
                tab.setDetailExpanded(QStringLiteral("p0"), destination, true);
                wait.run(true);
            });
            // Guards the figure: if no agent table exists, the time just taken measured nothing
            // and would look excellent. The program then stops with exit code 1, before this
            // measure is reported. The warm-up pass is checked as well.
            if (!tab.findChild<QWidget*>(QStringLiteral("confirmationsAgentTable"))) {
                std::fprintf(stderr, "confirm_expand: the detail was not built\n");
                return 1;
            }
            const double anchorMs = bareTable(150, 9);
            if (r == 0) continue;
            expand.push_back(ms);
            expandAnchor.push_back(anchorMs);
        }
        report("confirm_expand", "bare QTableView 150x9", expand, expandAnchor, 50);
    }

    // --- tranche_key ----------------------------------------------------------------------------------
    if (wanted("tranche")) {
        JsonArray agents;
        // Nothing has been paid, so the remaining amount equals the due amount for each agent,
        // from 300 to 599. Together they owe 134,850, far below the available balance of 1e7, so
        // the balance never limits a typed value.
        for (int a = 0; a < 300; ++a)
            agents.push_back(JsonObject{{"agent_name", JsonValue::fromQString(QStringLiteral("Agent %1").arg(a))},
                                        {"due_amount", 300 + a},
                                        {"paid_amount", 0},
                                        {"remaining_amount", 300 + a}});
        const JsonObject destination{{"label", "Caisse"},
                                     {"destination_type", "caisse"},
                                     {"available_balance", 1e7},
                                     {"paid_amount", 0},
                                     {"agents", agents}};
        // Both callbacks are stubs, since the measure only types and never confirms. The second
        // must be a coroutine to fit the expected type; it captures nothing, so it has no captured
        // state that could expire while it runs.
        PayrollTrancheConfirmPage page(
            QStringLiteral("Mars"), destination, QStringLiteral("FC"), [] {},
            [](PayrollTrancheChoice) -> QCoro::Task<bool> { co_return true; });
        page.resize(1280, 900);
        page.show();
        page.setMode(QStringLiteral("percent"));
        QApplication::processEvents();
        auto* field = page.findChild<QLineEdit*>(QStringLiteral("trancheValue"));
        field->setFocus();
        std::vector<double> key, anchor;
        // Unlike the other measures, the page and this view live through all passes. What is timed
        // is an update of something already on screen, not its construction.
        QStandardItemModel model(300, 5);
        QTableView bare;
        bare.setModel(&model);
        bare.resize(1280, 800);
        bare.show();
        QApplication::processEvents();
        // Four times as many passes as elsewhere, because one key is a very short event: 5
        // repetitions give 20 samples after the warm-up.
        for (int r = 0; r <= reps * 4; ++r) {
            PaintWait wait(&page);
            // Digits go from 1 to 9 and start over, never 0, so a key typed into an empty field
            // always gives a value above zero.
            const QChar typed = QChar(u'1' + r % 9);
            const double ms = PairedMeasure::millisecondsOf([&] {
                // Keeps the percentage at two digits, so it never goes past 99. From an empty
                // field the texts run "1", "12", "3", "34". The clearing is inside the clock, so
                // about every second sample includes it.
                if (field->text().size() >= 2) field->clear();
                // The Qt key codes for the digits are consecutive, so adding 3 to Key_0 gives
                // Key_3. The text argument matters too, as it is what a line edit inserts.
                // sendEvent delivers at once and does not take ownership, which is why the event
                // can live on the stack.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + typed.digitValue(), Qt::NoModifier, QString(typed));
                QApplication::sendEvent(field, &press);
                wait.run();
            });
            PaintWait bareWait(bare.viewport());
            const double anchorMs = PairedMeasure::millisecondsOf([&] {
                // The factor r + 1 gives new texts on each pass: row 5 shows "5 FC", then "10 FC".
                // Without a real change there might be nothing to repaint. The 300 separate
                // changes are made before the event loop turns again, so their repaints can be
                // merged.
                for (int i = 0; i < 300; ++i)
                    model.setData(model.index(i, 3), QStringLiteral("%1 FC").arg(i * (r + 1)));
                bareWait.run(false);
            });
            if (r == 0) continue;
            key.push_back(ms);
            anchor.push_back(anchorMs);
        }
        report("tranche_key", "bare QTableView 300x5 cells changed and painted", key, anchor, 16);
    }
    // Reached even when a target was exceeded: that shows only as "OVER" in the printed lines, so
    // a script has to read the output and not just the exit code.
    return 0;
}
