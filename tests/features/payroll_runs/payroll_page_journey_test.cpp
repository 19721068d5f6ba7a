// The "RH" payroll page as HR uses it, against a back end that keeps the months and their pay runs:
// creating a month, calculating it, the runs table, the month's validation with its summary per
// destination, the period menu per status, deletion rights, a period change while the previous
// month's runs are still on their way, and the documents saved from the server's PDFs.
#include "core/network/network_test_fixture.h"

#include "features/payroll/presentation/widgets/payroll_catalog_tab.h"
#include "features/payroll/presentation/widgets/payroll_personnel_tab.h"
#include "features/payroll/presentation/widgets/payroll_simple_form_dialog.h"
#include "features/payroll_runs/presentation/pages/payroll_page.h"
#include "features/payroll_runs/presentation/widgets/payroll_runs_table.h"
#include "features/schools/presentation/state/degree_school_cubit.h"

#include "core/navigation/snack_bar.h"
#include "core/state/scope.h"
#include "core/storage/token_storage.h"
#include "core/utils/app_file_saver_io.h"
#include "core/utils/json.h"
#include "core/utils/json_parse.h"
#include "support/fake_plugins.h"
#include "support/layout_check.h"
#include "support/request_repeats.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <utility>

#include <mutex>

namespace {

// Selected as the working degree school in SetUp, then expected in the body of a month's creation
// and in the X-Degree-School-Id header of each request.
const QString kSchool = QStringLiteral("dddddddd-dddd-4ddd-8ddd-dddddddddddd");

// For the JSON literals of this file: the parse result is used unchecked, so the text has to be
// valid JSON with an object at its top. Request bodies go through body() instead.
JsonObject obj(const char* json) { return JsonText::parse(QByteArray(json))->as_object(); }
// An empty or non-JSON body, or one that holds something other than an object, gives an empty
// object. A comparison in a test then fails with readable values.
JsonObject body(const RecordedRequest& r) {
    const auto parsed = JsonText::parse(r.body);
    return parsed && parsed->is_object() ? parsed->as_object() : JsonObject{};
}
// A missing key reads as an empty string, so lookups by uuid or status simply don't match instead
// of needing a check at each call.
QString str(const JsonObject& map, std::string_view key) { return JsonParse::asText(map, key).value_or(QString()); }

// Wraps an answer as success and data. The message key is left out when empty; where it is given,
// as for the month's validation, the page shows that text in its snack bar.
FakeResponse envelope(const Json& data, const QString& message = {}) {
    JsonObject out{{"success", true}, {"data", data}};
    if (!message.isEmpty()) out["message"] = JsonValue::fromQString(message);
    return FakeApiServer::json(JsonText::toBytes(out));
}

// The tag sits in a PDF comment line, so each document has its own bytes and a test can tell which
// one was saved by comparing whole files.
QByteArray pdfBytes(const QString& tag) {
    return "%PDF-1.4\n% " + tag.toUtf8() + "\n1 0 obj<<>>endobj\ntrailer<<>>\n%%EOF\n";
}

// The months of the degree school and their runs, as the payroll server keeps them.
struct PayrollBackend {
    // Held by each handler that touches the fields below, and by the tests when they seed or
    // change them. It is not recursive: a handler must not call something that locks it again.
    std::mutex mutex;
    // The order counts: the page selects the first month when it opens and after a deletion, and
    // the tests address months by their index.
    QList<JsonObject> periods;
    QMap<QString, QList<JsonObject>> runs;  // period uuid -> runs
    // A month without an entry is answered with no delay, since the lookup falls back to 0.
    QMap<QString, int> runsDelay;           // period uuid -> delay of its runs answer (ms)
    // The failure is a 500 with a message, and any delay set for the month still applies to it.
    QSet<QString> runsFailing;              // periods whose runs answer fails
    QSet<QString> payslipFailing;           // runs whose payslip answers HTML
    // Numbers the new months from 1, so the first one created in a test is "p-new-1".
    int created = 0;
    bool loseNextCreateAnswer = false;  // the next month is recorded but its answer never comes

    // The index counts from 0 and the uuid from 1: index 0 of "p-a" is "p-a-run-1". The three
    // shapes repeat after index 2. Over one set the net is 100 + 50 + 70 = 220, the cash 60 + 50 =
    // 110 because a run without a split counts as cash, and Banque 40.
    static JsonObject calculatedRuns(int index, const QString& period) {
        // net 100 split 60 cash / 40 Banque; net 50 without split; net 70 with a zero entry.
        static const char* shapes[] = {
            R"({"net_pay":100,"payment_distribution":[{"key":"caisse","label":"Caisse","amount":60},
                 {"key":"ch-b","label":"Banque","amount":40}]})",
            R"({"net_pay":50})",
            R"({"net_pay":70,"payment_distribution":[{"key":"ch-a","label":"Airtel","amount":0}]})"};
        JsonObject run = obj(shapes[index % 3]);
        run["uuid"] = JsonValue::fromQString(QStringLiteral("%1-run-%2").arg(period).arg(index + 1));
        run["status"] = "calculated";
        run["agent_name_snapshot"] = JsonValue::fromQString(QStringLiteral("Agent %1").arg(index + 1));
        run["payroll_period_id"] = JsonValue::fromQString(period);
        return run;
    }

    // The handlers keep a pointer to this object, so it has to stay alive as long as the server
    // answers. A route must be registered before the page is built, because the page starts
    // reading as it opens.
    void install(FakeApiServer& server) {
        // The channels come with Banque before Airtel on purpose of the columns check: a table
        // that merely kept this order would not show Airtel first. The symbol "FC" is the one
        // expected after the amounts.
        server.on("POST", "/payroll/bootstrap/*", [](const RecordedRequest&) {
            return envelope(obj(R"({"payroll_currency_id":"cur-1","payroll_currency":{"code":"CDF","symbol":"FC"},
                "payment_channels":[{"uuid":"ch-b","name":"Banque"},{"uuid":"ch-a","name":"Airtel"}]})"));
        });
        server.on("GET", "/payroll/periods", [this](const RecordedRequest&) {
            std::lock_guard lock(mutex);
            JsonArray list;
            for (const JsonObject& p : periods) list.push_back(p);
            return envelope(list);
        });
        server.on("POST", "/payroll/periods", [this](const RecordedRequest& r) {
            std::lock_guard lock(mutex);
            const JsonObject b = body(r);
            JsonObject p;
            // The uuid is made here because the request carries none; without one from the client,
            // a repeated request would record a second month.
            p["uuid"] = JsonValue::fromQString(QStringLiteral("p-new-%1").arg(++created));
            p["name"] = JsonValue::fromQString(QLocale(QLocale::French).monthName(int(b.at("month").as_int64())) +
                                               u' ' + QString::number(b.at("year").as_int64()));
            p["status"] = "draft";
            p["month"] = b.at("month");
            p["year"] = b.at("year");
            // Recorded before the answer is chosen, so a month whose answer is lost is still found
            // when the list is read again. It goes first in the list, ahead of the older months.
            periods.prepend(p);
            // The exchange clears the flag as it reads it, so one creation loses its answer and
            // the next one is answered normally.
            if (std::exchange(loseNextCreateAnswer, false)) {
                FakeResponse lost;
                lost.dropConnection = true;
                return lost;
            }
            return envelope(p);
        });
        server.on("DELETE", "/payroll/periods/*", [this](const RecordedRequest& r) {
            std::lock_guard lock(mutex);
            // The last path segment: "/payroll/periods/p-v" gives "p-v".
            const QString id = r.relativePath.section(u'/', -1);
            periods.erase(std::remove_if(periods.begin(), periods.end(),
                                         [&](const JsonObject& p) { return str(p, "uuid") == id; }),
                          periods.end());
            return envelope(nullptr);
        });
        server.on("POST", "/payroll/runs/calculate-all", [this](const RecordedRequest& r) {
            std::lock_guard lock(mutex);
            const QString period = str(body(r), "payroll_period_id");
            QList<JsonObject> list;
            for (int i = 0; i < 3; ++i) list << calculatedRuns(i, period);
            // Replaces the month's runs instead of adding to them, so calculating twice would
            // still leave three.
            runs[period] = list;
            return envelope(obj(R"({"success_count":3,"failed_count":0})"));
        });
        server.on("GET", "/payroll/runs", [this](const RecordedRequest& r) {
            std::lock_guard lock(mutex);
            // The month comes from the query. One that was never calculated has no entry and
            // answers an empty list, not an error.
            const QString period = r.query.value("payroll_period_id");
            FakeResponse answer;
            if (runsFailing.contains(period)) {
                answer = FakeApiServer::json(R"({"success":false,"message":"Serveur de paie indisponible"})", 500);
            } else {
                JsonArray list;
                for (const JsonObject& run : runs.value(period)) list.push_back(run);
                answer = envelope(list);
            }
            // Set on success and failure alike. The delay travels with the answer instead of being
            // slept here, which would hold the mutex and block the other months' answers.
            answer.delayMs = runsDelay.value(period);
            return answer;
        });
        server.on("GET", "/payroll/runs/*", [this](const RecordedRequest& r) {
            std::lock_guard lock(mutex);
            const QString id = r.relativePath.section(u'/', -1);
            // Runs are stored by month and the path names only the run, so all the lists are
            // searched. An unknown uuid falls through to the 404.
            for (const auto& list : runs)
                for (const JsonObject& run : list)
                    if (str(run, "uuid") == id) return envelope(run);
            return FakeApiServer::json(R"({"success":false,"message":"Introuvable"})", 404);
        });
        server.on("POST", "/payroll/runs/*/validate", [this](const RecordedRequest& r) {
            std::lock_guard lock(mutex);
            // The segment before the last: "/payroll/runs/p-b-run-1/validate" gives "p-b-run-1".
            const QString id = r.relativePath.section(u'/', -2, -2);
            // Taken by reference so that the stored run changes and the next read of the month
            // shows it as validated.
            for (auto& list : runs)
                for (JsonObject& run : list)
                    if (str(run, "uuid") == id) run["status"] = "validated";
            return envelope(JsonObject{{"uuid", JsonValue::fromQString(id)}, {"status", "validated"}});
        });
        server.on("POST", "/payroll/periods/*/validate", [this](const RecordedRequest& r) {
            std::lock_guard lock(mutex);
            const QString id = r.relativePath.section(u'/', -2, -2);
            // The month and its runs change together under one lock, so a read that follows can't
            // find a validated month with runs still calculated.
            for (JsonObject& p : periods)
                if (str(p, "uuid") == id) p["status"] = "validated";
            for (JsonObject& run : runs[id]) run["status"] = "validated";
            return envelope(JsonObject{{"uuid", JsonValue::fromQString(id)}},
                            QStringLiteral("3 bulletin(s) validé(s) — en attente de la caisse"));
        });
        server.on("GET", "/payroll/runs/*/payslip.pdf", [this](const RecordedRequest& r) {
            std::lock_guard lock(mutex);
            const QString id = r.relativePath.section(u'/', -2, -2);
            if (payslipFailing.contains(id)) {
                // No error status is set: what tells this answer from a payslip is its content
                // type and its body, and the page has to count it as a failure from those.
                FakeResponse html;
                html.body = "<html><body>Erreur</body></html>";
                html.contentType = QStringLiteral("text/html");
                return html;
            }
            FakeResponse pdf;
            pdf.body = pdfBytes(id);
            pdf.contentType = QStringLiteral("application/pdf");
            return pdf;
        });
        // The name is captured by value: it points to a string literal, which outlives the loop,
        // while the loop variable itself does not.
        for (const char* doc : {"general-state.pdf", "payment-justification.pdf"})
            server.on("GET", QStringLiteral("/payroll/periods/*/") + QLatin1String(doc), [doc](const RecordedRequest&) {
                FakeResponse pdf;
                pdf.body = pdfBytes(QString::fromLatin1(doc));
                pdf.contentType = QStringLiteral("application/pdf");
                return pdf;
            });
        server.on("GET", "/payroll/periods/*/deductions-state", [](const RecordedRequest&) {
            return envelope(obj(R"({"columns":[],"rows":[],"meta":{"current_page":1,"last_page":1,"total":0}})"));
        });
        // What the hosted personnel and configuration tabs read.
        for (const char* path :
             {"/payroll/profiles", "/payroll/grades", "/payroll/functions", "/payroll/staff-categories",
              "/payroll/component-categories", "/payroll/components", "/payroll/advances", "/payroll/loans",
              "/treasury-accounts", "/user-degree-assignments/degree-school/*", "/currencies/degree-school/*"})
            server.on("GET", path, [](const RecordedRequest&) { return envelope(JsonArray{}); });
        // An object, unlike the lists answered just above.
        server.on("GET", "/payroll/settings", [](const RecordedRequest&) { return envelope(JsonObject{}); });
    }
};

// Each test gets its own server, back end, download folder and page. The usual course is to seed
// the back end, open the page, act on its widgets by object name, then wait for a visible result
// before checking what the server received.
class PayrollPageJourney : public NetworkTest {
protected:
    // The session, the user and the degree school have to be in place before a page exists, since
    // its first requests already carry the token and the school. The role is "rh", not an
    // administrator, which the deletion test relies on.
    void SetUp() override {
        useCloud(server.baseUrl());
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton-rh")));
        TokenStorage::saveUserData(obj(R"({"id":1,"uuid":"u-rh","role":"rh"})"));
        // Provided at the root before it is looked up: the selection below finds it through a null
        // context.
        Scope::provideRoot<DegreeSchoolCubit>([] { return new DegreeSchoolCubit; });
        DegreeSchoolModel ds;
        ds.id = 7;
        ds.uuid = kSchool;
        ds.title = QStringLiteral("Secondaire");
        TestSupport::await(Scope::of<DegreeSchoolCubit>(nullptr)->selectDegreeSchool(ds));
        // A fresh folder, so the number of files in it is the number of documents the test saved.
        downloads = TestSupport::tempDir();
        AppFileSaverIo::setDownloadsFolderForTests(downloads);
        backend.install(server);
    }
    void TearDown() override {
        // The page goes first, while the server and the scope it works with still exist.
        page.reset();
        // Stopped here because the handlers point into the back end, which is declared after the
        // server and therefore destroyed before it.
        server.stop();
        // The folder is a setting shared by the whole process; left in place it would reach the
        // tests that follow.
        AppFileSaverIo::setDownloadsFolderForTests(std::nullopt);
        NetworkTest::TearDown();
    }

    // The end of booting doesn't mean that the month's runs are there, so tests that need them
    // also wait for runsCurrent(). An assertion that fails here leaves only this helper, and the
    // test goes on.
    void open(int width = 1280) {
        page = std::make_unique<PayrollPage>();
        page->resize(width, 900);
        page->show();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isBooting(); }, 10000));
    }
    QString snack() const {
        QLabel* label = SnackBar::current(page.get());
        return label ? label->text() : QString();
    }
    // The text must match in full. On a timeout it reports what the bar shows and lists the
    // requests received, which tells a request never sent from an unexpected answer. That failure
    // doesn't stop the test, so callers assert the result.
    bool waitSnack(const QString& text) const {
        const bool seen = TestSupport::waitUntil([&] { return snack() == text; }, 10000);
        if (!seen) {
            QStringList log;
            for (const RecordedRequest& r : server.requests()) log << r.method + u' ' + r.relativePath;
            ADD_FAILURE() << "snack bar shows: " << snack().toStdString() << "\n" << log.join("\n").toStdString();
        }
        return seen;
    }
    // Looks through the visible top-level windows for up to ten seconds and returns null if none
    // has the name, so callers assert the pointer before using it.
    static QDialog* waitDialog(const QString& name) {
        QDialog* found = nullptr;
        TestSupport::waitUntil(
            [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == name) found = d;
                return found != nullptr;
            },
            10000);
        return found;
    }
    // A click on a disabled button does nothing in Qt, so without the wait a button still waiting
    // for data would make the test fail later, at a place that doesn't show why.
    void click(const char* name) {
        auto* button = page->findChild<QPushButton*>(name);
        ASSERT_TRUE(button) << name;
        ASSERT_TRUE(TestSupport::waitUntil([&] { return button->isEnabled(); })) << name;
        button->click();
    }
    QStringList columnLabels() const {
        PayrollRunsModel* model = page->findChild<PayrollRunsTable*>()->model();
        QStringList out;
        for (int c = 0; c < model->columnCount(); ++c)
            out << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        return out;
    }
    // Both months get the same three shapes, so only the uuid prefix tells their rows apart. It
    // takes the mutex itself and must be called outside a locked block.
    void seedTwoMonths() {
        std::lock_guard lock(backend.mutex);
        backend.periods = {obj(R"({"uuid":"p-a","name":"Janvier 2026","status":"draft"})"),
                           obj(R"({"uuid":"p-b","name":"Février 2026","status":"draft"})")};
        for (const QString& p : {QStringLiteral("p-a"), QStringLiteral("p-b")})
            for (int i = 0; i < 3; ++i) backend.runs[p] << PayrollBackend::calculatedRuns(i, p);
    }
    // In the page's own order, so comparing the list checks the order as well as the content.
    QStringList shownRunIds() const {
        QStringList ids;
        for (const JsonObject& r : page->runs()) ids << str(r, "uuid");
        return ids;
    }

    FakeApiServer server;
    PayrollBackend backend;
    QString downloads;
    // Made by open(), or by the test itself when it has to act before booting ends.
    std::unique_ptr<PayrollPage> page;
};

}  // namespace

TEST_F(PayrollPageJourney, CreateCalculateAndValidateAMonth) {
    open();
    auto* tabs = page->mainTabs();
    ASSERT_EQ(tabs->tabText(1), "Paie du mois");
    tabs->setCurrentIndex(1);
    // Nothing was seeded, so the page starts without months.
    EXPECT_TRUE(page->findChild<QLabel*>("payrollPeriodsEmpty")->isVisible());

    click("payrollCreatePeriod");
    QDialog* dialog = waitDialog("payrollCreatePeriodDialog");
    ASSERT_TRUE(dialog);
    auto* month = dialog->findChild<QComboBox*>("payrollPeriodMonth");
    // Only the month is chosen. The year stays at the dialog's default, which is why the current
    // year is expected in the request below.
    month->setCurrentIndex(month->findText("Mars"));
    dialog->findChild<QPushButton*>("payrollPeriodCreate")->click();
    ASSERT_TRUE(waitSnack("Mois de paie créé — vous pouvez calculer"));
    // The message alone doesn't show that the new month is selected and its runs read; calculating
    // needs both.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->selectedPeriodUuid() == "p-new-1" && page->runsCurrent(); }));
    // When no such request was made, value(0) gives an empty one and the comparisons below fail
    // instead of reading past the end.
    const RecordedRequest create = server.requests("POST", "/payroll/periods").value(0);
    const JsonObject sent = body(create);
    EXPECT_EQ(str(sent, "degree_school_id"), kSchool);
    EXPECT_EQ(sent.at("month").as_int64(), 3);
    EXPECT_EQ(sent.at("year").as_int64(), QDate::currentDate().year());

    page->monthTabs()->setCurrentIndex(1);
    click("payrollCalculateAll");
    ASSERT_TRUE(waitSnack("Calcul terminé : 3 ok, 0 échec(s)"));
    // The whole body is compared, so an extra field would fail too.
    EXPECT_EQ(body(server.requests("POST", "/payroll/runs/calculate-all").value(0)),
              obj(R"({"payroll_period_id":"p-new-1"})"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->runs().size() == 3; }));
    // Cash first, then the channels by name.
    EXPECT_EQ(columnLabels().mid(1, 5), (QStringList{"Noms", "Caisse", "Airtel", "Banque", "Net"}));

    click("payrollValidatePeriod");
    QDialog* summary = waitDialog("payrollValidationDialog");
    ASSERT_TRUE(summary);
    QStringList rows;
    for (QWidget* row : summary->findChildren<QWidget*>("payrollValidationRow")) {
        QStringList texts;
        for (QLabel* l : row->findChildren<QLabel*>()) texts << l->text();
        rows << texts.join(" | ");
    }
    // Two destinations for three runs: the cash with 60 + 50 = 110 for two agents, and Banque with
    // 40 for one. Airtel's only entry is 0 and gets no row.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].contains("Caisse principale") && rows[0].contains("2 agent") && rows[0].contains("110"))
        << rows[0].toStdString();
    EXPECT_TRUE(rows[1].contains("Banque") && rows[1].contains("1 agent") && rows[1].contains("40"))
        << rows[1].toStdString();
    bool netShown = false;
    // The total is recognised by its text among all the labels. It is the sum of the nets, 100 +
    // 50 + 70 = 220, and not that of the two rows, which is 150.
    for (QLabel* l : summary->findChildren<QLabel*>()) netShown |= l->text() == "Net total : 220 FC";
    EXPECT_TRUE(netShown);
    summary->findChild<QPushButton*>("payrollValidationConfirm")->click();
    ASSERT_TRUE(waitSnack("3 bulletin(s) validé(s) — en attente de la caisse"));
    const RecordedRequest validate = server.requests("POST", "/payroll/periods/p-new-1/validate").value(0);
    // The path alone names the month.
    EXPECT_TRUE(validate.body.isEmpty());

    // The month validated by HR is not calculated again: the button is off and says why.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        // The status and the runs are both read again after the validation; checking the button
        // earlier could catch it in a passing state.
        return page->selectedPeriod() && str(*page->selectedPeriod(), "status") == "validated" && page->runsCurrent();
    }));
    auto* calculate = page->findChild<QPushButton*>("payrollCalculateAll");
    EXPECT_FALSE(calculate->isEnabled());
    EXPECT_EQ(calculate->toolTip(), "Ce mois n’est plus modifiable.");
    EXPECT_EQ(server.count("POST", "/payroll/runs/calculate-all"), 1);

    // Every request carried the session and the working degree school.
    for (const RecordedRequest& r : server.requests()) {
        EXPECT_EQ(r.header("Authorization"), "Bearer jeton-rh") << r.relativePath.toStdString();
        EXPECT_EQ(r.header("X-Degree-School-Id"), kSchool) << r.relativePath.toStdString();
    }
}

TEST_F(PayrollPageJourney, PeriodMenuPerStatusAndDeletionRights) {
    {
        std::lock_guard lock(backend.mutex);
        // One month per case: a draft whose run is partly paid, a paid month, and a cancelled one
        // without a name, which is shown as "Période".
        backend.periods = {obj(R"({"uuid":"p-v","name":"Mars 2026","status":"draft"})"),
                           obj(R"({"uuid":"p-paid","name":"Février 2026","status":"paid"})"),
                           obj(R"({"uuid":"p-x","status":"cancelled"})")};
        backend.runs["p-v"] = {obj(R"({"uuid":"r1","status":"partially_paid","net_pay":10})")};
    }
    open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->runsCurrent(); }));
    // Each entry is an action value with its label; only the labels are kept, in menu order.
    const auto labels = [&](const JsonObject& period) {
        QStringList out;
        for (const auto& [value, label] : page->periodMenuEntries(period)) out << label;
        return out;
    };
    // This month is neither in the back end nor selected, so its menu follows from its status
    // alone.
    const JsonObject validated = obj(R"({"uuid":"other","status":"validated"})");
    EXPECT_EQ(labels(validated),
              (QStringList{"Ouvrir / calculer", "Valider la paie", "Annuler la validation RH",
                           "Suivi caisse / trésorerie", "Clôturer", "Annuler le mois", "Supprimer (reconfigurer)"}));
    // A paid month offers no deletion here; the same month does once the user is an administrator,
    // further down.
    EXPECT_EQ(labels(page->periods()[1]), (QStringList{"Ouvrir / calculer", "Suivi caisse / trésorerie"}));
    EXPECT_EQ(labels(page->periods()[2]), (QStringList{"Ouvrir / calculer", "Supprimer (reconfigurer)"}));
    // "partially_paid" is no validated pay for the menu, but the deletion counts it.
    EXPECT_EQ(labels(page->periods()[0]).last(), "Supprimer (reconfigurer)");
    EXPECT_EQ(page->findChildren<QWidget*>("payrollPeriodTitle").size(), 3);
    QStringList titles;
    for (auto* l : page->findChildren<QLabel*>("payrollPeriodTitle")) titles << l->text();
    EXPECT_TRUE(titles.contains("Période"));

    page->runPeriodAction(page->periods()[0], "delete");
    ASSERT_TRUE(waitSnack("Des paies sont déjà validées. Seul un administrateur peut supprimer ce mois."));
    // The refusal comes from the page itself: no request was sent.
    EXPECT_EQ(server.count("DELETE", "/payroll/periods/p-v"), 0);

    page->setAdminForTests(true);
    EXPECT_EQ(labels(page->periods()[1]).last(), "Supprimer (admin)");
    page->runPeriodAction(page->periods()[0], "delete");
    QDialog* confirm = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        // Takes whichever dialog is visible, without checking its name; the text looked for below
        // shows that it is the administrator's question.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) confirm = d;
        return confirm != nullptr;
    }));
    bool adminText = false;
    for (QLabel* l : confirm->findChildren<QLabel*>()) adminText |= l->text().contains("a des paies validées");
    EXPECT_TRUE(adminText);
    for (QPushButton* b : confirm->findChildren<QPushButton*>())
        if (b->text() == "Supprimer") b->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("DELETE", "/payroll/periods/p-v") == 1; }));
    // The first remaining month becomes the selected one; the deleted month's runs are gone.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->selectedPeriodUuid() == "p-paid" && page->runsCurrent(); }));
    // "p-paid" has no runs in the back end, so a row here could only be the deleted month's "r1".
    EXPECT_TRUE(page->runs().isEmpty());
}

TEST_F(PayrollPageJourney, APeriodChangeNeverShowsTheOtherMonthsRuns) {
    seedTwoMonths();
    // B has no delay, so its answer overtakes A's: A's runs arrive about a second and a half after
    // they were asked for, when B is already shown.
    backend.runsDelay["p-a"] = 1500;
    // Built by hand because open() waits for booting to end, while this test has to change the
    // month with A's answer still pending.
    page = std::make_unique<PayrollPage>();
    page->resize(1280, 900);
    page->show();
    // A's runs are on their way when B is chosen.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", "/payroll/runs") == 1; }, 10000));
    ASSERT_EQ(page->selectedPeriodUuid(), "p-a");
    TestSupport::NetworkWatch watch;
    page->selectPeriod(page->periods()[1], true);
    // Checked right after the call, with no wait: from the moment of the change the runs held no
    // longer count as the month's, and the validation is off until B's arrive.
    EXPECT_FALSE(page->runsCurrent());
    EXPECT_FALSE(page->findChild<QPushButton*>("payrollValidatePeriod")->isEnabled());
    // Both reads have to be finished. Checking after B's alone would pass even if A's late answer
    // then replaced the rows.
    ASSERT_TRUE(watch.waitForFinished("/payroll/runs", 2, 10000));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->runsCurrent(); }));
    EXPECT_EQ(shownRunIds(), (QStringList{"p-b-run-1", "p-b-run-2", "p-b-run-3"}));

    // Selects the rows now held, B's three. Each is then validated by its own request.
    page->toggleSelectAll(true);
    page->mainTabs()->setCurrentIndex(1);
    page->monthTabs()->setCurrentIndex(1);
    click("payrollValidateSelection");
    ASSERT_TRUE(waitSnack("Validation RH : 3 ok, 0 échec(s) — en attente de confirmation caisse"));
    QStringList validated;
    for (const RecordedRequest& r : server.requests())
        if (r.method == "POST" && r.relativePath.endsWith("/validate"))
            validated << r.relativePath.section(u'/', -2, -2);
    EXPECT_EQ(validated, (QStringList{"p-b-run-1", "p-b-run-2", "p-b-run-3"}));

    // Back to A, whose runs now fail: the error, never B's rows under A's header.
    backend.runsFailing.insert("p-a");
    // Without the delay the failure comes at once.
    backend.runsDelay.remove("p-a");
    page->selectPeriod(page->periods()[0], true);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->runsError().has_value(); }));
    EXPECT_TRUE(page->runs().isEmpty());
    EXPECT_TRUE(page->findChild<QWidget*>("payrollRunsError")->isVisible());
    // A failure of the runs shows in the table's own place and does not raise the page-wide error.
    EXPECT_EQ(page->findChild<QLabel*>("payrollHubErrorText")->isVisible(), false);
    EXPECT_FALSE(page->findChild<QPushButton*>("payrollValidatePeriod")->isEnabled());
}

TEST_F(PayrollPageJourney, DocumentsAreTheServedPdfs) {
    seedTwoMonths();
    // One payslip out of three fails, so the summary has to count both outcomes.
    backend.payslipFailing.insert("p-a-run-2");
    open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->runsCurrent() && page->runs().size() == 3; }));
    page->monthTabs()->setCurrentIndex(1);

    click("payrollStatePdf");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return QDir(downloads).entryList(QDir::Files).size() == 1; }, 10000));
    // The file's name is not checked, only its content: it is the single file in the folder at
    // this point.
    QFile state(QDir(downloads).filePath(QDir(downloads).entryList(QDir::Files).first()));
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    EXPECT_EQ(state.readAll(), pdfBytes("general-state.pdf"));
    EXPECT_EQ(server.count("GET", "/payroll/periods/p-a/general-state.pdf"), 1);

    click("payrollJustificationPdf");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return QDir(downloads).entryList(QDir::Files).size() == 2; }, 10000));
    EXPECT_EQ(server.count("GET", "/payroll/periods/p-a/payment-justification.pdf"), 1);

    // The selection's payslips: one folder, each saved and counted by its real outcome, one reveal.
    const int revealsBefore = int(FakePlugins::get().sharing.revealed.size());
    // Three runs are selected: 1 and 3 are saved and 2 answers HTML, hence "2 ok, 1 échec(s)".
    page->toggleSelectAll(true);
    click("payrollPdfSelection");
    // the summary says where the bulletins went
    ASSERT_TRUE(waitSnack("PDF : 2 ok, 1 échec(s) — enregistrés dans " + QDir::toNativeSeparators(downloads)));
    EXPECT_EQ(FakePlugins::get().sharing.revealed.size() - revealsBefore, 1);
    // The prefix leaves out the two month documents in the same folder, and the sort by name puts
    // the first agent's payslip first.
    QStringList payslips = QDir(downloads).entryList({"Bulletin-paie-*"}, QDir::Files, QDir::Name);
    ASSERT_EQ(payslips.size(), 2);
    QFile first(QDir(downloads).filePath(payslips.first()));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), pdfBytes("p-a-run-1"));
}

TEST_F(PayrollPageJourney, ServerTextsStayPlainAndTheLayoutHolds) {
    seedTwoMonths();
    {
        std::lock_guard lock(backend.mutex);
        // Markup is put in a month's name and in an agent's name, the two server texts followed
        // here into the labels, the table and its tool tips.
        backend.periods[0]["name"] = "<b>Janvier</b>";
        backend.runs["p-a"][0]["agent_name_snapshot"] = "<b>X</b>";
    }
    open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->runsCurrent() && page->runs().size() == 3; }));
    for (QLabel* l : page->findChildren<QLabel*>())
        if (l->text().contains("<b>")) {
            // A QLabel guesses its format by default and would draw this text in bold; plain text
            // shows the characters as they were sent.
            EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->objectName().toStdString();
        }
    PayrollRunsModel* model = page->findChild<PayrollRunsTable*>()->model();
    EXPECT_EQ(model->data(model->index(0, PayrollRunsModel::kNameColumn), Qt::DisplayRole).toString(), "<b>X</b>");
    // Qt shows a tool tip that looks like HTML as rich text, so the raw tag must not reach it,
    // whereas the cell keeps the name as it is.
    EXPECT_FALSE(
        model->data(model->index(0, PayrollRunsModel::kNameColumn), Qt::ToolTipRole).toString().contains("<b>"));

    page->mainTabs()->setCurrentIndex(1);
    // Each of the three month tabs is shown before it is measured, and an empty list means that no
    // width gave a problem.
    for (int tab : {0, 1, 2}) {
        page->monthTabs()->setCurrentIndex(tab);
        EXPECT_EQ(LayoutCheck::problemsAtWidths(page.get()), QStringList()) << tab;
    }
}

TEST_F(PayrollPageJourney, Opening_EachListReadOnce_ACategoryCreatedInTheConfigurationReachesThePersonnelFilter) {
    FakeCollectionOptions bare;
    bare.bareList = true;
    // Takes the place of the empty list install() gave for this path. Unlike that fixed answer,
    // the collection keeps what is posted to it, so the category created below is found by the
    // next read.
    server.addCollection("/payroll/staff-categories", {obj(R"({"uuid":"c-1","code":"ENS","name":"Enseignants"})")},
                         bare);
    open();
    auto* personnel = page->findChild<PayrollPersonnelTab*>();
    auto* catalog = page->findChild<PayrollCatalogTab*>();
    ASSERT_TRUE(personnel && catalog);
    auto* filter = personnel->findChild<QComboBox*>("personnelCategory");
    ASSERT_TRUE(filter);
    // Both tabs must have finished loading, or a second read still to come would be missed by the
    // count below.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return !personnel->isLoading() && !catalog->isLoading() && filter->findText("Enseignants") >= 0; }));
    // The personnel and configuration tabs show the same grades, functions and categories: one
    // read of each for the page.
    EXPECT_EQ(RequestRepeats::repeated(RequestRepeats::settledReads(server)), QStringList());

    // A category created in the configuration is offered by the personnel filter, read once.
    page->mainTabs()->setCurrentIndex(2);
    catalog->findChild<QTabWidget*>("payrollCatalogSubTabs")->setCurrentIndex(2);
    // Marks where the log stands now, so that the last check counts only the reads made after this
    // point.
    const int before = int(server.requests().size());
    click("categoriesAdd");
    PayrollSimpleFormDialog* dialog = nullptr;
    // The assignment inside the condition is meant: the wait ends when the dialog exists and
    // leaves the pointer set.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return (dialog = catalog->findChild<PayrollSimpleFormDialog*>()); }));
    QTest::keyClicks(dialog->findChild<QLineEdit*>("field_code"), "ADM");
    QTest::keyClicks(dialog->findChild<QLineEdit*>("field_name"), "Administratifs");
    dialog->findChild<QPushButton*>("payrollSimpleFormSave")->click();
    ASSERT_TRUE(waitSnack(QStringLiteral("Catégorie créée")));
    page->mainTabs()->setCurrentIndex(0);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return filter->findText("Administratifs") >= 0; }));
    // The question mark keeps only the reads of the list. One read has to serve both the
    // configuration and the personnel filter.
    EXPECT_EQ(RequestRepeats::settledReads(server, before).filter("/payroll/staff-categories?").size(), 1);
}

TEST_F(PayrollPageJourney, MonthDialogsNamesValidationFromTheMenuAndAPayslipsDetail) {
    {
        std::lock_guard lock(backend.mutex);
        backend.periods = {obj(R"({"uuid":"p-a","name":"Janvier 2026","status":"calculated"})"),
                           obj(R"({"uuid":"p-b","status":"draft"})")};
        // The first line's details are an object and the second's a string holding JSON, the two
        // forms that the payslip's detail has to read.
        backend.runs["p-a"] = {obj(R"({"uuid":"r-1","status":"calculated","agent_name_snapshot":"Awa Mbuyi",
            "net_pay":475,"gross_salary":500,"is_aligned_snapshot":true,
            "items":[{"label_snapshot":"Salaire de base","amount":450,"formula_snapshot":"Barème du grade L2",
                      "calculation_details":{"source":"grade","grade":"L2","montant":450}},
                     {"label_snapshot":"Cotisation sociale","amount":25,"formula_snapshot":"BASE * 0.05",
                      "calculation_details":"{\"base\":450,\"taux\":0.05}"}]})")};
        backend.runsFailing.insert("p-a");
    }
    open();
    page->mainTabs()->setCurrentIndex(1);

    // "Valider la paie" from a month's menu when its runs failed to load: it asks them again and
    // says why it cannot, never nothing.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->runsCurrent() && !page->isBooting(); }));
    QApplication::processEvents();
    page->runPeriodAction(page->periods()[0], "validate");
    // The text is the message of the server's 500, so it comes from the read the action made
    // again.
    EXPECT_TRUE(waitSnack("Serveur de paie indisponible"));
    // While they are on their way: it waits for them and shows the summary.
    {
        std::lock_guard lock(backend.mutex);
        backend.runsFailing.clear();
        // Long enough for the action below to start while the runs are still on their way, and
        // well within the time waitDialog() allows.
        backend.runsDelay["p-a"] = 800;
    }
    click("payrollRunsRefresh");
    page->runPeriodAction(page->periods()[0], "validate");
    QDialog* summary = waitDialog("payrollValidationDialog");
    ASSERT_TRUE(summary);
    // Closed without confirming, so the month stays "calculated" for the steps that follow.
    summary->reject();
    backend.runsDelay.clear();

    // "Nouveau mois de paie": "Annuler" first, then the filled "Créer".
    click("payrollCreatePeriod");
    QDialog* create = waitDialog("payrollCreatePeriodDialog");
    ASSERT_TRUE(create);
    auto* cancel = create->findChild<QPushButton*>("payrollPeriodCancel");
    auto* confirm = create->findChild<QPushButton*>("payrollPeriodCreate");
    ASSERT_TRUE(cancel && confirm);
    // Both positions are mapped to the dialog, since x() alone is relative to each button's parent
    // and the parents may differ.
    EXPECT_LT(cancel->mapTo(create, QPoint()).x(), confirm->mapTo(create, QPoint()).x());
    EXPECT_EQ(cancel->property("variant").toString(), "text");
    EXPECT_TRUE(confirm->isDefault());
    cancel->click();

    // A month without a name is "Période" in its row and in the deletion's question.
    page->runPeriodAction(page->periods()[1], "delete");
    QDialog* question = waitDialog("confirmDialog");
    ASSERT_TRUE(question);
    bool named = false;
    for (QLabel* l : question->findChildren<QLabel*>()) named |= l->text().startsWith("« Période » et ses bulletins");
    EXPECT_TRUE(named);
    // The question is refused and both months stay; the first is still the selected one, whose
    // single run is opened next.
    question->reject();

    // The payslip's detail: amounts in the payroll currency, each line's formula under it, how it
    // was calculated field by field (a JSON text read as the JSON it holds).
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->runsCurrent() && page->runs().size() == 1; }));
    page->runRunAction(page->runs().first(), "open");
    QDialog* sheet = waitDialog("payrollRunDetailSheet");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->findChild<QLabel*>("payrollRunDetailNet")->text(), "Net : 475 FC  ·  Brut : 500 FC");
    auto* items = sheet->findChild<QTreeWidget*>("payrollRunItems");
    ASSERT_EQ(items->topLevelItemCount(), 2);
    // The amount and the formula share the first column, separated by a line break.
    EXPECT_EQ(items->topLevelItem(0)->text(0), "Salaire de base : 450 FC\nBarème du grade L2");
    QStringList details;
    for (int i = 0; i < items->topLevelItem(0)->childCount(); ++i) details << items->topLevelItem(0)->child(i)->text(0);
    // The fields keep the order they have in the JSON and are not sorted.
    EXPECT_EQ(details, (QStringList{"source : grade", "grade : L2", "montant : 450"}));
    EXPECT_EQ(items->topLevelItem(1)->child(0)->text(0), "base : 450");
    // At least 85% of the window's height: for a window 900 high that is 765, with one pixel
    // allowed for rounding.
    EXPECT_GE(sheet->height(), int(page->window()->height() * 0.85) - 1);
    sheet->reject();
}

// A month carries no client uuid: when the answer to its creation is lost, the months are read
// again and the new one is taken as created; pressing "Nouveau mois de paie" again is not needed
// and no second month is sent.
TEST_F(PayrollPageJourney, CreateMonth_AnswerLost_FoundInTheReadList_NotSentTwice) {
    open();
    page->mainTabs()->setCurrentIndex(1);
    {
        std::lock_guard lock(backend.mutex);
        // Set after the page has opened and under the lock, just before the only creation of this
        // test.
        backend.loseNextCreateAnswer = true;
    }
    click("payrollCreatePeriod");
    QDialog* dialog = waitDialog("payrollCreatePeriodDialog");
    ASSERT_TRUE(dialog);
    auto* month = dialog->findChild<QComboBox*>("payrollPeriodMonth");
    month->setCurrentIndex(month->findText("Mars"));
    dialog->findChild<QPushButton*>("payrollPeriodCreate")->click();
    // The same message as for a normal creation: the user isn't told of the lost answer.
    ASSERT_TRUE(waitSnack("Mois de paie créé — vous pouvez calculer"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->selectedPeriodUuid() == "p-new-1"; }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->periods().size() == 1; }));
    // The month was recorded before the connection dropped, so a second request would have made a
    // "p-new-2".
    EXPECT_EQ(server.count("POST", "/payroll/periods"), 1);
    // Keeps watching for a while, because a second month added late would escape a single check.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return page->periods().size() == 1; }));
}
