// The notifications list scrolled to 1,000 items, page after page of 20 (each page's answer
// served at once by a loopback back end):
//   - a further page: from the scroll near the end to its 20 rows laid out, beside the bare GET
//     of the same page through the app's client (the anchor, timed in the same run);
//   - a screenful painted, with 20 items loaded and with 1,000.
// Targets: the rows of a page within 16 ms of its answer, a screenful painted within 8 ms.
#include "features/notifications/presentation/pages/notifications_page.h"
#include "paired_measure.h"
#include "support/fake_api_server.h"
#include "support/test_support.h"

#include "core/network/api_base_url_service.h"
#include "core/network/api_client.h"
#include "core/storage/token_storage.h"

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QStandardPaths>

#include <cstdio>

namespace {

// Both the served bodies and the first wait in main use this count, so the two stay in step.
constexpr int kPerPage = 20;
constexpr int kPages = 50;

// Numbers run on across pages, so no uuid repeats: page 1 holds n0 to n19, page 2 starts at (2 -
// 1) * 20 = n20. The remainders mix types and body lengths: n12 is a payroll row with the long
// text, n13 an announcement with the short one.
QByteArray pageBody(int page) {
    QByteArray body = R"({"success":true,"data":[)";
    for (int i = 0; i < kPerPage; ++i) {
        const int n = (page - 1) * kPerPage + i;
        body += QStringLiteral(R"(%1{"uuid":"n%2","type":"%3","title":"Notification %2","body":"%4",)"
                               R"("created_at":"2026-03-05T10:00:00Z","read_at":%5})")
                    .arg(i ? "," : "")
                    .arg(n)
                    .arg(n % 3 ? QStringLiteral("announcement_published") : QStringLiteral("payroll_payment"))
                    .arg(n % 4 ? QStringLiteral("Réunion des parents samedi à 9 h.")
                               : QStringLiteral("Le conseil informe les parents que les examens du deuxième trimestre "
                                                "commenceront lundi. Les élèves doivent être en ordre de paiement et "
                                                "présenter leur carte d'élève à l'entrée de la salle."))
                    .arg(n < 5 ? QStringLiteral("null") : QStringLiteral("\"2026-03-05T11:00:00Z\""))
                    .toUtf8();
    }
    // The unread count of 5 matches the rows with a null read_at, n0 to n4, all on page 1.
    body += QStringLiteral(R"(],"meta":{"current_page":%1,"last_page":%2,"unread_count":5}})")
                .arg(page)
                .arg(kPages)
                .toUtf8();
    return body;
}

// repaint() paints before it returns, where update() would only queue the work and leave nothing
// to time. The window must be visible, since a hidden widget is not painted.
double paintMs(QWidget* window, int times) {
    std::vector<double> ms;
    for (int i = 0; i < times; ++i) ms.push_back(PairedMeasure::millisecondsOf([&] { window->repaint(); }));
    return PairedMeasure::median(ms);
}

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin when QApplication is constructed, so this has to come first; a
    // value already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);

    FakeApiServer server;
    ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
    ApiBaseUrlService::instance().init();
    TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton")));
    QList<QByteArray> pages;
    // Built ahead of the loop so that composing the JSON is not counted in the request times.
    for (int p = 1; p <= kPages; ++p) pages << pageBody(p);
    // The query's page counts from 1 and the list from 0: page=2 reads index 1, and a request
    // without the parameter gets page 1.
    server.on(QStringLiteral("GET"), QStringLiteral("/notifications"), [pages](const RecordedRequest& r) {
        return FakeApiServer::json(pages.value(r.query.value(QStringLiteral("page"), QStringLiteral("1")).toInt() - 1));
    });

    auto* page = new NotificationsPage;
    page->resize(800, 900);
    page->show();
    if (!TestSupport::waitUntil([&] { return page->items().size() == kPerPage; }, 10'000)) return 2;
    // Handles what the first rows left pending, so it does not fall into the first paint measure.
    QApplication::processEvents();
    const double paintFirst = paintMs(page, 30);
    QScrollBar* bar = page->listView()->verticalScrollBar();

    std::vector<double> appendMs;
    std::vector<double> anchorMs;
    const ApiClient client;
    // Showing the widget already loaded page 1, so 49 further pages are timed.
    for (int p = 2; p <= kPages; ++p) {
        // The anchor: the same page's GET alone.
        const QString path = QStringLiteral("/notifications");
        const ApiQuery query{{"page", p}};
        anchorMs.push_back(PairedMeasure::millisecondsOf([&] { TestSupport::await(client.get(path, query)); }));
        const qsizetype before = page->items().size();
        // The timed span covers the scroll, the request, its answer and the layout. Each append
        // lengthens the list, which lets the next jump to the maximum move the bar again.
        appendMs.push_back(PairedMeasure::millisecondsOf([&] {
            bar->setValue(bar->maximum());
            // Growth alone is not enough: loading must also have ended before the next turn
            // scrolls. For page 2, the count must pass 20.
            TestSupport::waitUntil([&] { return page->items().size() > before && !page->isLoadingMore(); }, 10'000);
            QApplication::processEvents();  // the rows laid out
        }));
    }
    const double paintLast = paintMs(page, 30);
    std::printf("further page: %.2f ms for page 2, %.2f ms for page %d\n", appendMs.front(), appendMs.back(), kPages);
    const double append = PairedMeasure::median(appendMs);
    const double anchor = PairedMeasure::median(anchorMs);
    std::printf(
        "further page of %d rows: median %.2f ms (the bare GET of the page %.2f ms), rows after the answer "
        "%.2f ms, ratio %.2f; %lld items loaded\n",
        kPerPage, append, anchor, append - anchor, append / anchor, static_cast<long long>(page->items().size()));
    // This is a difference of two medians: 12 ms per append against a 3 ms GET would give 9 ms and
    // "ok".
    std::printf("rows of a page after its answer: %.2f ms, target <= 16 ms %s\n", append - anchor,
                append - anchor <= 16 ? "ok" : "OVER");
    // Only the paint with the full list decides the verdict; the first figure shows how the cost
    // grows with the list.
    std::printf("screenful painted: %.2f ms with %d items, %.2f ms with %lld items, target <= 8 ms %s\n", paintFirst,
                kPerPage, paintLast, static_cast<long long>(page->items().size()), paintLast <= 8 ? "ok" : "OVER");
    // The page has no parent to free it, and widgets must be gone before the QApplication is
    // destroyed.
    delete page;
    // A missed target shows only in the printed text; the exit code stays 0.
    return 0;
}
