// The payroll personnel screens against a loopback server, in a shown window with the event loop
// running. Each figure comes with an anchor measured in the same run.
//
//   mass_entry_grid   the mass entry of 500 agents at 5 ms of server latency: the last answer
//                     (the period's runs) -> the grid painted with its amounts. Anchor: a bare
//                     QTableView of 500 x 2 items built and painted. Target <= 100 ms.
//   mass_entry_pass   a save of the 500 filled cells at 5 ms: the whole pass, its longest stall of
//                     the event loop, the progress texts shown and the requests (N + 2). Anchor:
//                     N + 2 bare requests one after the other at the same latency. Target <= 10 s,
//                     no stall over 50 ms.
//   personnel_open    the personnel tab of 500 agents (5 pages of assignments, the profiles, three
//                     catalogues): the last answer -> the table painted. Anchor: a bare QTableView of
//                     15 rows x 8 built and painted. Target <= 150 ms.
//   personnel_key     one search keystroke -> the table painted again. Target <= 30 ms.
//   bulk_500          "Aligner" on 500 selected agents at 10 ms: the pass and its reload. Anchor:
//                     500 + 9 bare requests one after the other at 10 ms. Target <= 10 s, exactly
//                     500 profile updates and one reload.
#include "core/network/api_base_url_service.h"
#include "core/theme/app_theme.h"
#include "core/widgets/tailwind_data_table.h"
#include "features/payroll/presentation/state/payroll_reference_lists.h"
#include "features/payroll/presentation/widgets/payroll_manual_mass_entry_page.h"
#include "features/payroll/presentation/widgets/payroll_personnel_tab.h"
#include "loopback_server.h"
#include "paired_measure.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSet>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// The page count, page size and total in assignmentsPage and the "500" and "509" in the printed
// texts are written out separately, so a new value here needs those changed too.
constexpr int kAgents = 500;

// The comma goes before a row, so the list has none at its end and n = 0 gives an empty array.
QByteArray listOf(int n, const std::function<QString(int)>& row) {
    QByteArray out = R"({"success":true,"data":[)";
    for (int i = 0; i < n; ++i) out += (i ? "," : "") + row(i).toUtf8();
    return out + "]}";
}

// Records every paint of a widget.
class Paints : public QObject {
public:
    // Keeps the latest paint and not the first, so a caller can note a moment and wait until last
    // passes it. The clock is held by reference and must outlive this object.
    Paints(QWidget* widget, const QElapsedTimer& clock) : m_clock(clock) { widget->installEventFilter(this); }
    qint64 last = -1;

protected:
    // The stamp is taken before the widget handles the event, so it marks the start of the paint;
    // false passes the event on.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) last = m_clock.nsecsElapsed();
        return false;
    }

private:
    const QElapsedTimer& m_clock;
};

// The longest wait between two turns of the event loop while it runs.
class StallMeter : public QObject {
public:
    // A timer with interval 0 fires whenever the loop comes round, so the gap between two ticks is
    // the time the loop was held up in between. A handler that blocks for 30 ms shows up as a gap
    // of at least 30 ms.
    explicit StallMeter(const QElapsedTimer& clock) : m_clock(clock) {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            // The first tick has nothing to be compared with, so it just sets the starting point.
            if (m_previous >= 0) longest = std::max(longest, now - m_previous);
            m_previous = now;
        });
        // Measuring begins at construction, so create the meter right before the work to be
        // watched.
        m_timer.start();
    }
    qint64 longest = 0;

private:
    const QElapsedTimer& m_clock;
    QTimer m_timer;
    qint64 m_previous = -1;
};

// Gives the cost of the network alone when nothing overlaps. The path "/bare" matches none of the
// handler's tests and gets the empty list, so reading the body costs next to nothing.
void sequentialGets(QNetworkAccessManager& manager, const QString& base, int count) {
    for (int i = 0; i < count; ++i) {
        bool done = false;
        QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(base + QStringLiteral("/bare"))));
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, &done] {
            (void)JsonText::parse(reply->readAll());
            reply->deleteLater();
            done = true;
        });
        // The handler writes to done, a local of this turn of the loop, so the reply must be
        // finished before the next turn begins.
        spinUntil([&] { return done; });
    }
}

// The clock starts before the model is filled and stops at the paint, so building counts and
// tearing down does not. The model owns the items and is declared before the view, which is
// therefore destroyed first.
double paintBareTable(int rows, int columns, const QElapsedTimer& clock) {
    const qint64 start = clock.nsecsElapsed();
    QStandardItemModel model(rows, columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) model.setItem(r, c, new QStandardItem(QStringLiteral("Agent %1").arg(r)));
    QTableView view;
    view.setModel(&model);
    view.resize(1280, 800);
    Paints paints(view.viewport(), clock);
    view.show();
    spinUntil([&] { return paints.last >= 0; });
    return double(paints.last - start) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    // The platform is read when the QApplication is constructed, so the default has to be set
    // before it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::apply(ThemeMode::light);
    const int reps = PairedMeasure::repetitions(argc, argv, 3);
    TinyHttpServer server;
    ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
    ApiBaseUrlService::instance().init();
    QElapsedTimer clock;
    clock.start();
    QNetworkAccessManager manager;
    const QString base = server.baseUrl();

    // The user_id "u-N" is the key shared by the profiles, the runs and the assignments; the three
    // must use the same numbering. Agent 7 is "Agent 007", married (7 % 3 = 1) with 3 children.
    // The zero padding makes the order of the names match the order of the numbers.
    const QByteArray profiles = listOf(kAgents, [](int i) {
        return QStringLiteral(
                   R"({"user_id":"u-%1","agent_name":"Agent %2","matricule":"M-%1","grade":{"uuid":"g1","name":"Licencié"},)"
                   R"("payroll_function":{"uuid":"f1","name":"Enseignant"},"staff_category":{"uuid":"c1","name":"Enseignants"},)"
                   R"("family_status":"%3","children_count":%4,"hire_date":"2015-03-05"})")
            .arg(i)
            .arg(i, 3, 10, QChar(u'0'))
            .arg(i % 3 ? QStringLiteral("married") : QStringLiteral("single"))
            .arg(i % 4);
    });
    const QByteArray periods =
        R"({"success":true,"data":[{"uuid":"p-1","name":"Février","status":"draft","year":2025,"month":2}]})";
    // The page is opened for code HS, and the other two items are there to be passed over. Agents
    // whose number divides by 5 have an HS amount of 0, the other 400 have 100.
    const QByteArray runs = listOf(kAgents, [](int i) {
        return QStringLiteral(
                   R"({"user_id":"u-%1","items":[{"code":"HS","amount":%2,"calculation_details":{"source":"input"}},)"
                   R"({"code":"PRIME","amount":50,"calculation_details":{"source":"input"}},)"
                   R"({"code":"BASE","amount":900,"calculation_details":{"source":"grade"}}]})")
            .arg(i)
            .arg(i % 5 ? 100 : 0);
    });
    // One fixed answer for whichever agent is calculated, so its user_id matches none of them.
    const QByteArray calculated =
        R"({"success":true,"data":{"user_id":"u-x","items":[{"code":"HS","amount":100,"calculation_details":{"source":"input"}}]}})";
    // Pages count from 1: page 1 holds agents 0 to 99 and page 5 holds 400 to 499. The first row
    // of a page has i % 100 = 0 and so gets no comma.
    const auto assignmentsPage = [](int page) {
        QByteArray out = R"({"success":true,"data":{"current_page":)" + QByteArray::number(page) +
                         R"(,"last_page":5,"per_page":100,"total":500,"data":[)";
        for (int i = (page - 1) * 100; i < page * 100; ++i)
            out +=
                (i % 100 ? "," : "") +
                QStringLiteral(
                    R"({"user":{"uuid":"u-%1","email":"a%1@e.test","person":{"full_name":"Agent %2"}},"role":{"title":"Enseignant"}})")
                    .arg(i)
                    .arg(i, 3, 10, QChar(u'0'))
                    .toUtf8();
        return out + "]}}";
    };
    // Serves the grades, functions and staff categories alike. The uuid g1 is the grade the
    // profiles name.
    const QByteArray catalogue =
        R"({"success":true,"data":[{"uuid":"g1","name":"Licencié"},{"uuid":"g2","name":"Gradué"}]})";
    const QByteArray synced = R"({"success":true,"data":{"is_aligned":true}})";
    qint64 lastAnswerAt = 0;
    int syncPosts = 0;
    int profileGets = 0;
    // The order matters at the end: the test for "/payroll/" anywhere in the path would also catch
    // the profiles, periods and runs, so it has to follow them.
    server.body = [&](const QString& path, const QUrlQuery& query) -> QByteArray {
        // The body is made when the request comes in but sent delayMs later, so the delay is
        // added: at 5 ms the stamp is moved on by 5,000,000 ns. Without it the latency would be
        // counted as the screen's own time.
        lastAnswerAt = clock.nsecsElapsed() + qint64(server.delayMs) * 1000000;
        if (path.endsWith(QLatin1String("/payroll/profiles/sync"))) {
            ++syncPosts;
            return synced;
        }
        if (path.endsWith(QLatin1String("/payroll/profiles"))) {
            ++profileGets;
            return profiles;
        }
        if (path.endsWith(QLatin1String("/payroll/periods"))) return periods;
        if (path.endsWith(QLatin1String("/payroll/runs/calculate"))) return calculated;
        if (path.endsWith(QLatin1String("/payroll/runs"))) return runs;
        // The page number comes from the query, so the client's own paging decides how many of
        // these requests are made.
        if (path.contains(QLatin1String("/user-degree-assignments/")))
            return assignmentsPage(query.queryItemValue("page").toInt());
        if (path.contains(QLatin1String("/payroll/"))) return catalogue;
        return R"({"success":true,"data":[]})";
    };

    // --- mass_entry_grid and mass_entry_pass ------------------------------------------------------
    server.delayMs = 5;
    std::vector<double> gridMs, gridAnchor;
    // One round more than reps; the first warms up fonts, styles and connections and is dropped
    // below.
    for (int r = 0; r <= reps; ++r) {
        PayrollManualMassEntryPage page(
            QStringLiteral("ds-1"), QStringLiteral("HS"), QStringLiteral("Heures sup"), PayrollRemoteDataSource(),
            [] {}, QStringLiteral("USD ($)"));
        auto* grid = page.findChild<QTableView*>(QStringLiteral("massEntryGrid"));
        // Installed before show() so that no paint of the grid goes unseen.
        Paints paints(grid->viewport(), clock);
        page.resize(1280, 800);
        page.show();
        spinUntil([&] { return page.isPeriodReady(); });
        const qint64 answered = lastAnswerAt;
        // The grid may have painted while it was still waiting for data; requiring a stamp later
        // than the last answer leaves such paints out.
        spinUntil([&] { return paints.last > answered; });
        const double ms = double(paints.last - answered) / 1e6;
        const double anchor = paintBareTable(kAgents, 2, clock);
        if (r == 0) continue;
        gridMs.push_back(ms);
        gridAnchor.push_back(anchor);
    }
    const double grid = PairedMeasure::median(gridMs);
    const double gridA = PairedMeasure::median(gridAnchor);
    std::printf(
        "mass_entry_grid: last answer -> grid painted, median %.2f ms (limit 100 ms); anchor (bare QTableView "
        "500x2 built and painted) %.2f ms; ratio %.3f %s\n",
        grid, gridA, grid / gridA, grid <= 100 ? "ok" : "OVER");

    {
        // A new page in a scope of its own, so the save starts from a freshly loaded period and
        // the page is gone before the next part.
        PayrollManualMassEntryPage page(
            QStringLiteral("ds-1"), QStringLiteral("HS"), QStringLiteral("Heures sup"), PayrollRemoteDataSource(),
            [] {}, QStringLiteral("USD ($)"));
        page.resize(1280, 800);
        page.show();
        spinUntil([&] { return page.isPeriodReady(); });
        auto* grid = page.findChild<QTableView*>(QStringLiteral("massEntryGrid"));
        // Writes through the model with the edit role, as a cell editor does, and overwrites the
        // zeros of every fifth agent, so 500 cells are filled.
        for (int i = 0; i < kAgents; ++i)
            grid->model()->setData(grid->model()->index(i, 1), QStringLiteral("100"), Qt::EditRole);
        // Taken after the page has loaded, so the count covers the save alone.
        const int before = server.requests;
        // A set, so a text seen in several samples counts once. Sampling every 20 ms can miss a
        // text shown for less, so the count is a lower bound.
        QSet<QString> progress;
        QTimer watch;
        // The lambda uses page and progress by reference; the timer is declared after both and so
        // is destroyed before them.
        QObject::connect(&watch, &QTimer::timeout, [&] { progress.insert(page.progressText()); });
        watch.start(20);
        StallMeter stalls(clock);
        const qint64 start = clock.nsecsElapsed();
        page.findChild<QPushButton*>(QStringLiteral("massEntrySave"))->click();
        // The page is idle and ready before the save begins, so the next wait alone could return
        // at once. This one makes sure the pass has started.
        spinUntil([&] { return page.isApplying(); });
        // Being ready again is part of the condition, so the reading of the period after the save
        // is timed too.
        spinUntil([&] { return !page.isApplying() && page.isPeriodReady(); }, 120000);
        const double passMs = double(clock.nsecsElapsed() - start) / 1e6;
        const int requests = server.requests - before;
        // 502 requests at 5 ms take at least about 2.5 s one after the other. A ratio under 1
        // means the page overlaps its requests.
        const double anchor = PairedMeasure::millisecondsOf([&] { sequentialGets(manager, base, kAgents + 2); });
        // The verdict needs three things at once: the time, no stall over 50'000'000 ns (50 ms),
        // and exactly 502 requests. One request too many prints OVER even when the pass is fast.
        std::printf(
            "mass_entry_pass: 500 agents at 5 ms, %.0f ms (limit 10000 ms), longest stall %.1f ms (limit 50), "
            "%d progress texts seen, %d requests (N + 2 = %d); anchor (%d sequential bare requests) %.0f ms; "
            "ratio %.3f %s\n",
            passMs, double(stalls.longest) / 1e6, int(progress.size()), requests, kAgents + 2, kAgents + 2, anchor,
            passMs / anchor,
            passMs <= 10000 && stalls.longest <= 50'000'000 && requests == kAgents + 2 ? "ok" : "OVER");
    }

    // --- personnel_open and personnel_key ---------------------------------------------------------
    server.delayMs = 0;
    std::vector<double> openMs, openAnchor, keyMs;
    for (int r = 0; r <= reps; ++r) {
        // Must outlive the tab, which works through a pointer to it.
        PayrollReferenceLists references(QStringLiteral("ds-1"), PayrollRemoteDataSource());
        PayrollPersonnelTab tab(&references);
        QWidget* viewport = tab.table()->view()->viewport();
        Paints paints(viewport, clock);
        tab.resize(1280, 800);
        tab.show();
        // Before loading starts the tab may not be loading either, but it has no rows yet; the row
        // count keeps the wait from ending there.
        spinUntil([&] { return !tab.isLoading() && tab.rows().size() == kAgents; });
        const qint64 answered = lastAnswerAt;
        spinUntil([&] { return paints.last > answered; });
        const double ms = double(paints.last - answered) / 1e6;
        auto* search = tab.findChild<QLineEdit*>(QStringLiteral("personnelSearch"));
        // Stamped before the event is sent, because sendEvent runs the field's handlers before it
        // returns and their work belongs to the figure.
        const qint64 typed = clock.nsecsElapsed();
        // The line edit inserts the text of the event, so "4" must be given as well as the key
        // code. Sent straight to the field, it needs no focus.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_4, Qt::NoModifier, QStringLiteral("4"));
        QCoreApplication::sendEvent(search, &press);
        spinUntil([&] { return paints.last > typed; });
        const double key = double(paints.last - typed) / 1e6;
        // Measured after both figures of the round, and used as the anchor for each of them.
        const double anchor = paintBareTable(15, 8, clock);
        if (r == 0) continue;
        openMs.push_back(ms);
        keyMs.push_back(key);
        openAnchor.push_back(anchor);
    }
    const double open = PairedMeasure::median(openMs);
    const double openA = PairedMeasure::median(openAnchor);
    const double key = PairedMeasure::median(keyMs);
    std::printf(
        "personnel_open: 500 agents, last answer -> table painted, median %.2f ms (limit 150 ms); anchor (bare "
        "QTableView 15x8 built and painted) %.2f ms; ratio %.3f %s\n",
        open, openA, open / openA, open <= 150 ? "ok" : "OVER");
    std::printf(
        "personnel_key: one search keystroke -> table painted, median %.2f ms (limit 30 ms); ratio to the same "
        "anchor %.3f %s\n",
        key, key / openA, key <= 30 ? "ok" : "OVER");

    // --- bulk_500 --------------------------------------------------------------------------------
    {
        // Opened while the latency is still 0, so loading the 500 agents costs little before the
        // part that counts.
        PayrollReferenceLists references(QStringLiteral("ds-1"), PayrollRemoteDataSource());
        PayrollPersonnelTab tab(&references);
        tab.resize(1280, 800);
        tab.show();
        spinUntil([&] { return !tab.isLoading() && tab.rows().size() == kAgents; });
        for (const auto& row : tab.rows()) tab.toggleSelect(row.userId, true);
        // Raised once the tab has loaded, so the delay applies to the pass and its reload.
        server.delayMs = 10;
        // Opening the tabs has already fetched profiles, so the counters start again from 0;
        // otherwise the check for exactly one reload could not hold.
        syncPosts = 0;
        profileGets = 0;
        const int before = server.requests;
        StallMeter stalls(clock);
        const qint64 start = clock.nsecsElapsed();
        tab.findChild<QPushButton*>(QStringLiteral("personnelBulkAlign"))->click();
        // Waits for the work to begin, so that the tab's idle state before the click is not taken
        // for its end.
        spinUntil([&] { return tab.isLoading(); });
        // Both conditions are needed: the reload is over and the selection has been emptied.
        spinUntil([&] { return !tab.isLoading() && tab.selected().isEmpty(); }, 120000);
        const double passMs = double(clock.nsecsElapsed() - start) / 1e6;
        const int requests = server.requests - before;
        // The 9 are the requests of one reload: 5 pages of assignments, the profiles and three
        // catalogues. At 10 ms, 509 requests in a row take at least about 5.1 s.
        const double anchor = PairedMeasure::millisecondsOf([&] { sequentialGets(manager, base, kAgents + 9); });
        // The stall is printed without a limit here. The verdict rests on the time, on 500 updates
        // and on a single fetch of the profiles, so a reload after each update would print OVER.
        std::printf(
            "bulk_500: 500 agents at 10 ms, %.0f ms (limit 10000 ms), longest stall %.1f ms, %d profile updates, "
            "%d profile reloads, %d requests in all; anchor (509 sequential bare requests) %.0f ms; ratio %.3f %s\n",
            passMs, double(stalls.longest) / 1e6, syncPosts, profileGets, requests, anchor, passMs / anchor,
            passMs <= 10000 && syncPosts == kAgents && profileGets == 1 ? "ok" : "OVER");
    }
    return 0;
}
