/*
 * Times how long a page takes from click to steady content, and turns the recorded traffic into a
 * cost and a printable report. The walk opens a menu entry, then its details, then their tabs,
 * since each step starts from what the previous one left on screen. Before each opening it waits
 * for the server to be quiet, then restarts the shared recorder, so one page's requests aren't
 * charged to the next. The remaining functions work on the finished results: a baseline request, a
 * target time, the table and the repeated 404s.
 */
#include "support/page_openings.h"

#include "support/page_details.h"
#include "support/test_support.h"

#include "core/network/api_client.h"

#include <QCoreApplication>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The content is there once this has held for so long: an answer that leads to another request
// leads to it at once, a search or a paint waits less than this.
constexpr double kQuietMs = 400;

// The widths must match those of the header in table(). A negative width aligns left, and names
// are cut at 46 characters so that a long one doesn't shift the columns.
QString line(const PageOpening& o, double target, const QStringList& notes) {
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7  %8")
        .arg(o.name.left(46), -46)
        .arg(o.cost.requests, 4)
        .arg(o.cost.waves, 5)
        .arg(int(o.cost.repeatedGets.size()), 3)
        .arg(qRound(o.contentMs), 8)
        .arg(qRound(o.anchorMs), 7)
        .arg(qRound(target), 7)
        .arg(notes.join(QStringLiteral("; ")));
}

}  // namespace

namespace PageOpenings {

// Turns the event loop by hand until the page has stayed ready for kQuietMs or the time is up. The
// limit counts from before the click, so time spent inside `click` uses it up too. With a null
// page nothing can become ready, and the wait runs to its full length.
PageOpening measure(const QString& name, WireRecorder& wire, const std::function<QWidget*()>& click, int timeoutMs) {
    PageOpening out;
    out.name = name;
    wire.restart();
    const double clicked = wire.now();
    // Guarded, because the events processed below may delete the page; the pointer then turns null
    // and the page counts as not ready.
    QPointer<QWidget> page = click();
    double readySince = -1;
    const double deadline = clicked + timeoutMs;
    while (wire.now() < deadline) {
        // The page's widgets are looked through last, only once no answer is awaited: on a page of
        // thousands of widgets, looking on every turn took the main thread from the page itself.
        const bool ready = page && wire.pending() == 0 && ApiClient::inFlightCount() == 0 && !ScreenState::busy(page);
        // Any new request or spinner starts the quiet period over, so a chain of requests is timed
        // to its last answer.
        if (!ready) {
            readySince = -1;
        } else if (readySince < 0) {
            readySince = wire.now();
        } else if (wire.now() - readySince >= kQuietMs) {
            out.settled = true;
            break;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Deferred deletions aren't handled by processEvents in a hand-made loop like this one, so
        // they are sent explicitly; otherwise widgets released with deleteLater would linger.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qSleep(1);
    }
    // The quiet period itself isn't counted: clicked at 1000, ready from 1350 and confirmed at
    // 1750 gives 350 ms. Without settling, the whole wait is reported.
    out.contentMs = (out.settled ? readySince : wire.now()) - clicked;
    out.exchanges = wire.exchanges();
    out.cost = PageCost::of(out.exchanges);
    if (!page) out.settled = false;
    return out;
}

QList<PageOpening> walkEveryPage(DemoMenuWalk& walk, WireRecorder& wire, DemoServerProcess& server,
                                 DemoAccount::Role role) {
    QList<PageOpening> openings;
    for (const MenuEntry& entry : walk.entries(MenuSurface::sidebar)) {
        waitUntilQuiet(server);
        openings << measure(QStringLiteral("menu %1 %2").arg(entry.menuIndex).arg(entry.label), wire,
                            [&] { return walk.open(entry); });
        for (const PageDetail& detail : PageDetails::of(role, entry.menuIndex)) {
            waitUntilQuiet(server);
            openings << measure(QStringLiteral("  %1").arg(detail.name), wire, [&] { return detail.open(walk); });
            // Evaluated once, after the detail was opened and before any tab is clicked: otherTabs
            // reads the bar on screen and leaves out the tab current at that moment.
            for (const PageDetail& tab : PageDetails::otherTabs(detail)) {
                waitUntilQuiet(server);
                openings << measure(QStringLiteral("    %1").arg(tab.name), wire, [&] { return tab.open(walk); });
            }
        }
    }
    return openings;
}

double bareGetMs(const WireExchange& exchange) {
    if (exchange.key.isEmpty() || exchange.method != "GET") return 0;
    // One manager for all calls, owned by the application, so later requests can reuse its open
    // connections.
    static QNetworkAccessManager* manager = new QNetworkAccessManager(QCoreApplication::instance());
    std::vector<double> times;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<QNetworkReply> reply(manager->get(exchange.request));
        TestSupport::waitUntil([&] { return reply->isFinished(); }, 30'000);
        reply->readAll();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    // The median drops a single outlier such as the first connection's set-up: 90, 40 and 42 ms
    // give 42.
    return times[1];
}

// For example, 3 waves at 100 ms latency: 3 × 150 + 100 = 550 ms.
double targetMs(int waves, int latencyMs) { return waves * (latencyMs + 50.0) + 100.0; }

QString table(const QString& title, const QList<PageOpening>& openings, int latencyMs, bool verbose) {
    QStringList lines;
    lines << QStringLiteral("== %1 (latency %2 ms) ==").arg(title).arg(latencyMs);
    lines << QStringLiteral("%1 %2 %3 %4 %5 %6 %7  %8")
                 .arg(QStringLiteral("page"), -46)
                 .arg(QStringLiteral("req"), 4)
                 .arg(QStringLiteral("waves"), 5)
                 .arg(QStringLiteral("rep"), 3)
                 .arg(QStringLiteral("content"), 8)
                 .arg(QStringLiteral("anchor"), 7)
                 .arg(QStringLiteral("target"), 7)
                 .arg(QStringLiteral("over / repeated"));
    for (const PageOpening& o : openings) {
        QStringList notes;
        if (!o.settled) notes << QStringLiteral("NOT SETTLED");
        // Noted apart from the time, because the target grows with the waves: at 100 ms latency 5
        // waves are allowed 850 ms, so a long chain can still be within its target.
        if (o.cost.waves > 3) notes << QStringLiteral("WAVES>3");
        const double target = targetMs(o.cost.waves, latencyMs);
        if (o.contentMs > target) notes << QStringLiteral("TIME>TARGET");
        notes << o.cost.repeatedGets;
        lines << line(o, target, notes);
        if (verbose)
            for (const WireExchange& e : o.exchanges)
                // The key is put last: its percent signs are no markers of arg().
                lines << QStringLiteral("      w%1 %2-%3 ms %4 %5 B %6 ")
                                 .arg(e.wave)
                                 .arg(qRound(e.startedMs - o.exchanges.first().startedMs), 5)
                                 .arg(qRound(e.answeredMs - o.exchanges.first().startedMs), 5)
                                 .arg(e.status)
                                 .arg(e.bytes, 6)
                                 .arg(QString::fromLatin1(e.method)) +
                             e.key;
    }
    return lines.join(u'\n');
}

QStringList notFoundTwice(const QList<WireExchange>& exchanges) {
    QStringList order;
    QHash<QString, int> counts;
    for (const WireExchange& e : exchanges) {
        if (e.method != "GET" || e.status != 404) continue;
        // QHash keeps no order, so `order` records each key at its first 404. Answers for /a, /b,
        // /a give the single line "GET /a ×2".
        if (counts[e.key]++ == 0) order << e.key;
    }
    QStringList out;
    for (const QString& key : order)
        if (counts.value(key) > 1) out << QStringLiteral("GET %1 ×%2").arg(key).arg(counts.value(key));
    return out;
}

}  // namespace PageOpenings
