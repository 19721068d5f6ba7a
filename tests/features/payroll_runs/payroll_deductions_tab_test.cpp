// The deductions tab against a back end that pages 73 agents' deductions per period: the columns
// the server gives (its own total hidden, TOTAL added last), the range and the pager, a page asked
// past the end (the last page asked once), a period change while a load is on its way, the PDF
// saved as served, and the layout.
#include "core/network/network_test_fixture.h"

#include "features/payroll_runs/presentation/widgets/payroll_deductions_tab.h"

#include "core/storage/token_storage.h"
#include "core/utils/app_file_saver_io.h"
#include "core/utils/json.h"
#include "support/layout_check.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTableView>
#include <QToolButton>

#include <mutex>

namespace {

// The parse result is dereferenced without a check, so this is only for literals known to hold a
// valid JSON object.
JsonObject obj(const char* json) { return JsonText::parse(QByteArray(json))->as_object(); }

const QByteArray kPdf = "%PDF-1.4\n% retenues\ntrailer<<>>\n%%EOF\n";

// Rows are made up on each request from total and the page asked, so a test changes what the
// server holds just by setting total.
struct DeductionsBackend {
    std::mutex mutex;
    int total = 73;
    QMap<QString, int> delay;  // period -> answer delay (ms)

    FakeResponse page(const QString& period, int page, int perPage) {
        std::lock_guard lock(mutex);
        // Rounds up: 73 rows at 25 a page give (73 + 24) / 25 = 3 pages. With no rows the last
        // page is still 1, not 0.
        const int last = std::max(1, (total + perPage - 1) / perPage);
        JsonArray rows;
        // Row numbers count from 1 across pages: page 2 at 25 a page is 26 to 50, page 3 is 51 to
        // 73. Past the end from is greater than to, so the loop adds nothing and the page comes
        // back empty.
        const int from = (page - 1) * perPage + 1;
        const int to = std::min(total, page * perPage);
        for (int n = from; n <= to; ++n)
            rows.push_back(
                JsonObject{{"no", n},
                           {"agent_name", JsonValue::fromQString(QStringLiteral("%1 agent %2").arg(period).arg(n))},
                           {"amounts", JsonObject{{"CNSS", 10}, {"IPR", 5}}}});
        JsonObject meta{{"current_page", page}, {"last_page", last}, {"per_page", perPage}, {"total", total}};
        // An empty page carries no from or to, but still gives last_page, which says how far the
        // pages really go.
        if (from <= to) {
            meta["from"] = from;
            meta["to"] = to;
        }
        JsonObject data{{"columns", JsonText::parse(QByteArray(R"([{"code":"CNSS","label":"CNSS","color":"#1E88E5"},
                            {"code":"IPR","label":"IPR"},{"code":"total_retenues","label":"Total"},
                            {"code":"TOTAL","label":"Total serveur"}])"))
                                        ->as_array()},
                        {"rows", rows},
                        {"totals", JsonObject{{"amounts", JsonObject{{"CNSS", 730}, {"IPR", 365}}}}},
                        {"meta", meta}};
        FakeResponse answer = FakeApiServer::json(JsonText::toBytes(JsonObject{{"success", true}, {"data", data}}));
        // A period with no entry in delay gets 0 and is answered without waiting.
        answer.delayMs = delay.value(period);
        return answer;
    }
};

class PayrollDeductionsTabTest : public NetworkTest {
protected:
    void SetUp() override {
        // The client is pointed at the fake server and given a token before the tab exists, so its
        // requests have both from the start.
        useCloud(server.baseUrl());
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton")));
        downloads = TestSupport::tempDir();
        AppFileSaverIo::setDownloadsFolderForTests(downloads);
        server.on("GET", "/payroll/periods/*/deductions-state", [this](const RecordedRequest& r) {
            // The period is the path segment before the last:
            // "/payroll/periods/p-a/deductions-state" gives "p-a". It ends up in each agent's
            // name, which lets a test tell whose rows are shown.
            return backend.page(r.relativePath.section(u'/', -2, -2), r.query.value("page").toInt(),
                                r.query.value("per_page").toInt());
        });
        server.on("GET", "/payroll/periods/*/deductions-state.pdf", [](const RecordedRequest&) {
            FakeResponse pdf;
            pdf.body = kPdf;
            pdf.contentType = QStringLiteral("application/pdf");
            return pdf;
        });
        periods = {obj(R"({"uuid":"p-a","name":"Janvier"})"), obj(R"({"uuid":"p-b","name":"Février"})"),
                   obj(R"({"uuid":"p-c","name":"Mars"})")};
        tab = std::make_unique<PayrollDeductionsTab>(PayrollRemoteDataSource{ApiClient()});
        tab->resize(1000, 800);
        tab->show();
    }
    void TearDown() override {
        // The tab goes first, while the server it loads from is still up. The downloads folder is
        // a static setting, so it must be put back or later tests would inherit it.
        tab.reset();
        server.stop();
        AppFileSaverIo::setDownloadsFolderForTests(std::nullopt);
        NetworkTest::TearDown();
    }
    // Not loading is not enough: that could also hold before a first answer, so a state is
    // required too. It doesn't tell which page or period is shown; tests that move on check that
    // themselves.
    bool settled() const {
        return TestSupport::waitUntil([&] { return !tab->isLoading() && tab->state().has_value(); }, 10000);
    }
    // Reads the titles from the grid's own model, so the test sees what the table shows and not
    // just what the state holds.
    QStringList headers() const {
        QStringList out;
        auto* model = tab->grid()->model();
        for (int c = 0; c < model->columnCount(); ++c)
            out << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        return out;
    }

    // Members are destroyed in reverse order, so backend goes before server, whose route reads it.
    // TearDown stops the server while both still exist.
    FakeApiServer server;
    DeductionsBackend backend;
    QString downloads;
    QList<JsonObject> periods;
    std::unique_ptr<PayrollDeductionsTab> tab;
};

}  // namespace

TEST_F(PayrollDeductionsTabTest, ColumnsRangeAndPager) {
    tab->setPeriods(periods, periods[0], QStringLiteral("FC"));
    ASSERT_TRUE(settled());
    const RecordedRequest first = server.requests("GET", "/payroll/periods/p-a/deductions-state").value(0);
    EXPECT_EQ(first.query.value("page"), "1");
    EXPECT_EQ(first.query.value("per_page"), "25");
    // The server's TOTAL column is hidden; its "Total retenues" kept; TOTAL added last.
    const auto& columns = tab->state()->columns;
    // Four columns come in and four remain: CNSS, IPR, total_retenues, and the added TOTAL in
    // place of the server's.
    ASSERT_EQ(columns.size(), 4);
    EXPECT_EQ(columns.last().code, "TOTAL");
    EXPECT_EQ(columns[2].label, "Total");
    EXPECT_TRUE(headers().join(u'|').contains("TOTAL"));
    EXPECT_EQ(tab->findChild<QLabel*>("deductionsPageLabel")->text(), "Page 1 / 3");
    // Nothing comes before page 1: a missing button is accepted as well as a disabled one.
    EXPECT_FALSE(tab->findChild<QToolButton*>("deductionsPrevious") &&
                 tab->findChild<QToolButton*>("deductionsPrevious")->isEnabled());

    tab->goToPage(2);
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return tab->state() && tab->state()->currentPage == 2 && !tab->isLoading(); }));
    EXPECT_EQ(tab->state()->rangeLabel, QStringLiteral("26–50 sur 73 agent(s)"));
    bool rangeShown = false;
    for (QLabel* l : tab->findChildren<QLabel*>()) rangeShown |= l->text() == QStringLiteral("26–50 sur 73 agent(s)");
    EXPECT_TRUE(rangeShown);

    // Rows removed meanwhile: page 3 is past the end; the last page is asked once.
    backend.total = 40;
    // Drops the requests for pages 1 and 2 made above, so the list below holds only what
    // goToPage(3) causes.
    server.clearRequests();
    tab->goToPage(3);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->currentPage() == 2 && !tab->isLoading(); }, 10000));
    QStringList pages;
    for (const RecordedRequest& r : server.requests("GET", "/payroll/periods/p-a/deductions-state"))
        pages << r.query.value("page");
    // The exact list checks order and count: with 40 rows the last page is 2, and a repeated
    // request for either page would fail here.
    EXPECT_EQ(pages, (QStringList{"3", "2"}));
    // Page 2 of 40 rows holds 26 to 40, which is 15.
    EXPECT_EQ(tab->state()->rows.size(), 15);
}

TEST_F(PayrollDeductionsTabTest, APeriodChangeDuringALoadEndsOnTheLastAsked) {
    // Only p-a is slow; p-c is answered at once, so the older request is the one still pending
    // when the newer answer is ready.
    backend.delay["p-a"] = 1200;
    tab->setPeriods(periods, periods[0], QStringLiteral("FC"));
    // The period may change only once the server has received the p-a request; otherwise there
    // might be no load under way to overtake.
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return server.count("GET", "/payroll/periods/p-a/deductions-state") == 1; }));
    tab->setPeriods(periods, periods[2], QStringLiteral("FC"));
    TestSupport::NetworkWatch watch;
    // The p-a request must be over before the rows are checked, or the test could pass before a
    // late answer had its chance to replace p-c's rows.
    ASSERT_TRUE(watch.waitForFinished("/payroll/periods/p-a/deductions-state", 1, 10000));
    ASSERT_TRUE(settled());
    ASSERT_FALSE(tab->state()->rows.isEmpty());
    EXPECT_TRUE(tab->state()->rows[0].agentName.startsWith("p-c"));
}

TEST_F(PayrollDeductionsTabTest, LayoutHoldsAndThePdfIsSavedAsServed) {
    tab->setPeriods(periods, periods[1], QStringLiteral("FC"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(LayoutCheck::problemsAtWidths(tab.get()), QStringList());

    TestSupport::await(tab->downloadPdf());
    EXPECT_EQ(server.count("GET", "/payroll/periods/p-b/deductions-state.pdf"), 1);
    const QStringList files = QDir(downloads).entryList(QDir::Files);
    // Just one file is expected, whatever its name; the fresh temporary folder makes the count
    // meaningful.
    ASSERT_EQ(files.size(), 1);
    QFile saved(QDir(downloads).filePath(files.first()));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), kPdf);
}
