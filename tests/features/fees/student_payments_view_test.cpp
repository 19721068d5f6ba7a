// The student's own payments page and the staff's tab against the HTTP fake in its stateful mode:
// what is loaded and shown (two currencies, never added together), the receipt read back from the
// preview with its QR decoded by zxing-cpp, the error and empty states, and a quick student switch.
#include "core/media/pdf_test_helpers.h"
#include "core/network/network_test_fixture.h"

#include "features/fees/data/datasources/payments_remote_datasource.h"
#include "features/fees/fees_feature.h"
#include "features/fees/presentation/pages/student_payments_page.h"
#include "features/fees/presentation/utils/payment_amounts.h"
#include "features/fees/presentation/widgets/student_payment_summary_header.h"
#include "features/fees/presentation/widgets/student_payments_tab.h"

#include "core/media/app_pdf_preview_page.h"
#include "shell/shell_registry.h"
#include "features/students/presentation/pages/student_detail_content.h"
#include "core/utils/json.h"
#include "core/widgets/refresh_scroll_area.h"

#include <boost/json.hpp>

#include <ZXing/ReadBarcode.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPdfDocument>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

// The UUID of the dollar tranche, which the fixture lists as "Uniforme". Payment 503 names its
// tranche by this same value, so it has to match the literal in the seed rows for the later top-up
// to land on the same tranche.
constexpr const char* kUniforme = "b2b2b2b2-0000-4000-8000-000000000022";

// Takes only a well-formed JSON object: the parse result is dereferenced at once and as_object()
// throws for an array or a scalar.
JsonObject row(const char* json) { return JsonText::parse(QByteArray(json))->as_object(); }

// Three payments whose amounts come as an integer, a string and a fraction, so the totals also
// depend on each form being read. The first two add up to 150 000 FC on tranche 11. The undated
// one has to stay last, because the staff tab test picks it with last().
QList<JsonObject> seedPayments() {
    return {
        row(R"({"id":501,"uuid":"e5e5e5e5-0000-4000-8000-000000000501","amount":100000,"class_installment_id":11,
                "created_at":"2025-10-01T09:00:00Z"})"),
        row(R"({"id":502,"uuid":"e5e5e5e5-0000-4000-8000-000000000502","amount":"50000.00","class_installment_id":11,
                "created_at":"2025-11-02T10:00:00Z"})"),
        // Undated, against the tranche known only by its UUID.
        row(R"({"id":503,"uuid":"c3c3c3c3-0000-4000-8000-000000000503","amount":10.5,
                "class_installment_id":"b2b2b2b2-0000-4000-8000-000000000022",
                "student":{"id":901,"uuid":"1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c51",
                           "person":{"id":1,"first_name":"Grâce","last_name":"Mbuyi"},
                           "student_id":{"id":2,"registration_number":"MAT-0042"}}})"),
    };
}

// Returns an empty string when no code is found. The caller's split then yields a single empty
// line, so its size check fails instead of an index running past the end.
QString decodeQr(const QImage& page) {
    const QImage gray = page.convertToFormat(QImage::Format_Grayscale8);
    // The view only borrows the pixels, so the gray image has to outlive the read. The row stride
    // is passed on because QImage pads each line to a multiple of four bytes, and without it an
    // odd width would skew the picture.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    const auto result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    return result.isValid() ? QString::fromStdWString(result.text()) : QString();
}

// Text extracted from a PDF can have spaces and line breaks in other places than the layout shows,
// so both the page text and the expected text go through here before they are compared.
QString squeezed(QString text) {
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// Skips dialogs that are closed but not yet deleted. Null means that none is showing, which lets
// the tests poll it as a wait condition. It returns the first match, so a test closes one preview
// before it looks for another.
AppPdfPreviewDialog* openPreview() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<AppPdfPreviewDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

class StudentPaymentsViewTest : public NetworkTest {
protected:
    void SetUp() override {
        // The client has to point at the fake before a page is built, since the pages start
        // loading by themselves.
        useCloud(server.baseUrl());
        server.addCollection("/payments", seedPayments());
        // The context always lists what the payments collection holds now.
        server.on("GET", "/students/my-payments-context", [this](const RecordedRequest&) {
            // Only the payments are replaced. The tranches, the class and the school year still
            // come from the fixture, so the expected totals depend on that file as well as on the
            // seed.
            JsonObject context = FakeApiServer::fixtureJson("fees/student_payments_context.json").as_object();
            JsonArray payments;
            for (const JsonObject& p : server.collectionRows("/payments")) payments.push_back(p);
            context["payments"] = std::move(payments);
            JsonObject envelope{{"success", true}, {"data", context}};
            return FakeApiServer::json(JsonText::toBytes(Json(envelope)));
        });
    }
    // A failed ASSERT leaves the test before its own close(), and the dialog would then be found
    // by the next test's openPreview().
    void TearDown() override {
        if (auto* d = openPreview()) d->close();
        NetworkTest::TearDown();
    }

    // Searches the whole subtree and gives null when the name is absent. The default type serves
    // checks that only need QWidget, such as visibility.
    template <typename T = QWidget>
    static T* child(QWidget* root, const QString& name) {
        return root->findChild<T*>(name);
    }
    // Collects every label of that name, so comparing with a one-element list also proves that the
    // label exists exactly once. A missing label gives an empty list, not a crash.
    static QStringList texts(QWidget* root, const QString& name) {
        QStringList out;
        for (auto* label : root->findChildren<QLabel*>(name)) out << label->text();
        return out;
    }

    FakeApiServer server;
};

TEST_F(StudentPaymentsViewTest, OwnPage_TwoCurrencies_TilesHistoryAndTheReceiptOfAUuidOnlyTranche) {
    StudentPaymentsPage page;
    page.resize(800, 900);
    page.show();
    // The header is part of the condition because the checks below read it, and a finished load
    // alone would not prove that it has been built.
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return !page.isLoading() && page.findChild<StudentPaymentSummaryHeader*>(); }));
    // With exactly one request recorded, last() can only be the context call, and that call must
    // carry no query.
    ASSERT_EQ(server.count("GET", "/students/my-payments-context"), 1);
    EXPECT_TRUE(server.last()->query.isEmpty());

    auto* header = page.findChild<StudentPaymentSummaryHeader*>();
    ASSERT_TRUE(header);
    // The two currencies stay side by side in one label. To pay is 150 000 FC and 25,5 $; after
    // 150 000 FC and 10,5 $ paid, 0 FC and 15 $ remain.
    EXPECT_EQ(texts(header, "summaryCell_toPayValue"), QStringList{"150 000 FC · 25,5 $"});
    EXPECT_EQ(texts(header, "summaryCell_remainingValue"), QStringList{"0 FC · 15 $"});
    // Francs settled, 10,5 of 25,5 dollars: the mean of the two ratios.
    EXPECT_NEAR(header->progress(), (1.0 + 10.5 / 25.5) / 2, 1e-9);

    // Open tranches first.
    EXPECT_EQ(texts(&page, "installmentTitle"), QStringList({"Uniforme", "Tranche 1"}));
    // Newest first, the undated payment last.
    const QList<QWidget*> rows = page.findChildren<QWidget*>("studentPaymentHistoryTile");
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(texts(&page, "historyTitle"), QStringList({"Paiement", "Paiement", "Paiement"}));

    // A minimum width above the window's would mean that some content cannot shrink and gets cut
    // off. The events are processed first so that the layout has taken the new size when it is
    // measured.
    for (const int width : {390, 800, 1280}) {
        page.resize(width, 900);
        QApplication::processEvents();
        EXPECT_LE(page.minimumSizeHint().width(), width) << width;
        EXPECT_LE(header->width(), width) << width;
    }

    // The receipt of the undated 10,5 $: the tranche still lacks 15 $ of 25,5 $.
    auto* tabs = child<QTabWidget>(&page, "studentPaymentsTabs");
    ASSERT_TRUE(tabs);
    // The receipt button sits in the history tab, which has to be the current one for the button
    // to be visible and take the click.
    tabs->setCurrentIndex(1);
    auto* receiptButton = rows.last()->findChild<QAbstractButton*>("viewReceiptButton");
    ASSERT_TRUE(receiptButton);
    QTest::mouseClick(receiptButton, Qt::LeftButton);
    // The receipt is produced asynchronously after the click, so the wait gets a longer limit of
    // ten seconds.
    ASSERT_TRUE(TestSupport::waitUntil([] { return openPreview() != nullptr; }, 10000));
    AppPdfPreviewDialog* preview = openPreview();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->fileName(), "Recu_paiement.pdf");
    QPdfDocument* document = preview->document();
    ASSERT_TRUE(document);
    // The dialog can be visible before its document has loaded, and the page count, size and text
    // mean something only once the status is Ready.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return document->status() == QPdfDocument::Status::Ready; }));
    ASSERT_EQ(document->pageCount(), 1);
    // Sizes are in points, 72 to the inch: 226.77 is 80 mm wide and 850.39 is 300 mm high. Half a
    // point of tolerance absorbs rounding.
    EXPECT_NEAR(document->pagePointSize(0).width(), 226.77, 0.5);
    EXPECT_NEAR(document->pagePointSize(0).height(), 850.39, 0.5);
    const QString text = squeezed(document->getAllText(0).text());
    // Labels joined to their amounts, such as "TOTAL25,5 $", tie each figure to its own line. A
    // bare "10,5 $" could match either the amount paid or the sum already paid.
    for (const char* line : {"MONTANT PAYÉ", "10,5 $", "ÉLÈVE", "Mbuyi Grâce", "MATRICULE", "MAT-0042", "CLASSE",
                             "6e Scientifique B", "FRAIS", "TRANCHE", "TOTAL25,5 $", "DÉJÀ VERSÉ10,5 $", "RESTE15 $",
                             "N° c3c3c3c3-0000-4000-8000-000000000503", "2025-2026"})
        EXPECT_TRUE(text.contains(squeezed(QString::fromUtf8(line)))) << line;
    // The settled mark must be absent while 15 $ are still open.
    EXPECT_FALSE(text.contains(u"Soldé"));
    const QSizeF pt = document->pagePointSize(0);
    // Four pixels per point give an image of about 907 by 3401, which leaves the small QR modules
    // several pixels each for the decoder.
    const QImage image = document->render(0, QSize(int(pt.width() * 4), int(pt.height() * 4)));
    // A rendered page can have a transparent background, which would turn dark in grayscale and
    // hide the code. Painting it over white gives the QR the light ground it needs.
    QImage white(image.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    // The temporary painter ends with this statement, so the drawing is complete before the image
    // is decoded.
    QPainter(&white).drawImage(0, 0, image);
    const QString qr = decodeQr(white);
    const QStringList lines = qr.split('\n');
    // Guards the indexes 0 to 6 used below and prints the decoded text when it is too short.
    ASSERT_GE(lines.size(), 7) << qr.toStdString();
    EXPECT_EQ(lines[0], "Reçu de paiement");
    EXPECT_EQ(lines[1], "N° c3c3c3c3-0000-4000-8000-000000000503");
    EXPECT_EQ(lines[2], "Complexe scolaire Les Palmiers");
    EXPECT_EQ(lines[3].simplified(), "Élève : Mbuyi Grâce");
    EXPECT_EQ(lines[4], "Classe : 6e Scientifique B");
    EXPECT_EQ(lines[5], "Montant : 10,5 $");
    // The payment has no created_at, so the date is shown as a dash.
    EXPECT_EQ(lines[6], "Paiement : —");
    preview->close();

    // A payment recorded meanwhile shows after a pull: the dollar tranche is settled.
    TestSupport::await(PaymentsRemoteDataSource().createPayment(15, kUniforme, "3", "7", "901"));
    auto* scroll = child<RefreshScrollArea>(&page, "historyScroll");
    ASSERT_TRUE(scroll);
    scroll->refresh();
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return page.findChildren<QWidget*>("studentPaymentHistoryTile").size() == 4; }));
    // One request from the first load and one from the pull.
    EXPECT_EQ(server.count("GET", "/students/my-payments-context"), 2);
    // The header is looked up again, not reused, because a reload may have replaced the earlier
    // widget.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page.findChild<StudentPaymentSummaryHeader*>() != nullptr; }));
    EXPECT_EQ(texts(page.findChild<StudentPaymentSummaryHeader*>(), "summaryCell_remainingValue"),
              QStringList{"0 FC · 0 $"});
}

TEST_F(StudentPaymentsViewTest, OwnPage_Refused_NoDataWithRetryInBothTabsHeaderHidden) {
    // Registered after SetUp, this answer takes the place of the stateful one for the same path.
    // Here success is false in the body and no error status is given, and the page still has to
    // treat it as a failure.
    server.onJson("GET", "/students/my-payments-context", R"({"success":false,"data":null})");
    StudentPaymentsPage page;
    page.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page.isLoading(); }));
    EXPECT_EQ(texts(&page, "tranchesErrorText"), QStringList{"Aucune donnée disponible pour le moment."});
    EXPECT_EQ(texts(&page, "historyErrorText"), QStringList{"Aucune donnée disponible pour le moment."});
    EXPECT_FALSE(page.findChild<StudentPaymentSummaryHeader*>());
    auto* tabs = child<QTabWidget>(&page, "studentPaymentsTabs");
    ASSERT_TRUE(tabs);
    // The student's page keeps its tabs and shows the error inside each one, unlike the staff tab,
    // which hides them.
    EXPECT_TRUE(tabs->isVisible());

    // An empty context after "Réessayer": the empty states of both tabs.
    server.onJson("GET", "/students/my-payments-context",
                  R"({"success":true,"data":{"installments":[],"payments":[]}})");
    // The button of one tab is enough: both tabs are fed by the same request, so the retry clears
    // the error in the two of them.
    auto* retry = child<QPushButton>(&page, "tranchesErrorRetry");
    ASSERT_TRUE(retry);
    QTest::mouseClick(retry, Qt::LeftButton);
    // Right after the click the load may not have started, and isLoading() alone would then accept
    // the old error state.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page.isLoading() && !page.error(); }));
    EXPECT_EQ(texts(&page, "tranchesEmptyTitle"), QStringList{"Aucune tranche à payer"});
    EXPECT_EQ(texts(&page, "historyEmptyTitle"), QStringList{"Aucun paiement pour l’instant"});
    ASSERT_TRUE(page.findChild<StudentPaymentSummaryHeader*>());
    EXPECT_EQ(page.findChild<StudentPaymentSummaryHeader*>()->statusLabel(), "Aucun frais");
}

TEST_F(StudentPaymentsViewTest, Tab_UuidOnlyTrancheReceiptNamesTheTabsStudentAndItsTrueRemainder) {
    // The wildcard replaces the need for a handler per student; the count below checks which
    // identifier was really put in the path.
    server.on("GET", "/students/*/payments-context", [this](const RecordedRequest&) {
        JsonObject context = FakeApiServer::fixtureJson("fees/student_payments_context.json").as_object();
        JsonArray payments;
        // Without the nested student: the receipt names the tab's student.
        JsonObject undated = seedPayments().last();
        undated.erase("student");
        payments.push_back(undated);
        context["payments"] = std::move(payments);
        return FakeApiServer::json(JsonText::toBytes(Json(JsonObject{{"success", true}, {"data", context}})));
    });
    const StudentModel student = StudentModel::fromJson(row(
        R"({"id":901,"uuid":"1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c51","person":{"id":1,"first_name":"Grâce","last_name":"Mbuyi"}})"));
    StudentPaymentsTab tab(student);
    tab.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab.isLoading(); }));
    ASSERT_FALSE(tab.error()) << tab.error()->toStdString();
    // A student with a UUID is asked for by it and not by the number 901. The students of the
    // switch test have only a number, and their paths use that.
    EXPECT_EQ(server.count("GET", "/students/1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c51/payments-context"), 1);
    ASSERT_EQ(tab.payments().size(), 1);

    // Connected instead of awaited, so the test can go on and look for the dialog while the task
    // may still be running. The tab is the context object of the connection.
    QCoro::connect(tab.printReceipt(tab.payments().first()), &tab, [] {});
    ASSERT_TRUE(TestSupport::waitUntil([] { return openPreview() != nullptr; }, 10000));
    AppPdfPreviewDialog* preview = openPreview();
    ASSERT_TRUE(preview);
    // The staff receipt carries the student's name in its file name, where the student's own page
    // uses a fixed one.
    EXPECT_EQ(preview->fileName(), "Recu " + student.displayName() + ".pdf");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return preview->document()->status() == QPdfDocument::Status::Ready; }));
    const QString text = squeezed(preview->document()->getAllText(0).text());
    // The remainder has to come from the tranche found by UUID: 25.5 - 10.5 = 15. If that lookup
    // failed, the total, the fee and the tranche title would have no source either.
    for (const char* line : {"RESTE15 $", "TOTAL25,5 $", "DÉJÀ VERSÉ10,5 $", "FRAISFrais connexes", "TRANCHEUniforme"})
        EXPECT_TRUE(text.contains(squeezed(QString::fromUtf8(line)))) << line << " in " << text.toStdString();
    EXPECT_TRUE(text.contains(squeezed("ÉLÈVEMbuyiGrâce")));
    EXPECT_FALSE(text.contains(u"Soldé"));
    preview->close();
}

// The answer for the first student is held back until the second one is on screen, so the late
// reply arrives in the wrong order on purpose.
TEST_F(StudentPaymentsViewTest, Tab_FailureShowsOnlyTheErrorAndAQuickSwitchEndsOnTheRightStudent) {
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    // Atomic because the request handler raises it while the test reads it without the lock.
    std::atomic<int> firstAnswered{0};
    // Builds a context with a single tranche and no payments. The title is the marker that tells
    // which student's answer the tab is showing.
    const auto context = [](const char* title) {
        JsonObject c = FakeApiServer::fixtureJson("fees/student_payments_context.json").as_object();
        JsonArray installments;
        JsonObject t = c["installments"].as_array()[0].as_object();
        t["payment_installment"].as_object()["title"] = title;
        installments.push_back(t);
        c["installments"] = std::move(installments);
        c["payments"] = JsonArray();
        return FakeApiServer::json(JsonText::toBytes(Json(JsonObject{{"success", true}, {"data", c}})));
    };
    server.on("GET", "/students/11/payments-context", [&](const RecordedRequest&) {
        std::unique_lock lock(mutex);
        // The predicate covers both a release set before the wait begins and spurious wakeups. The
        // five-second cap keeps a failed test from blocking the server for good.
        released.wait_for(lock, std::chrono::seconds(5), [&] { return release; });
        // Counted just before the reply is returned, so a value of 1 does not yet mean that the
        // tab has received it. That is why a further load follows below.
        ++firstAnswered;
        return context("Ancien");
    });
    server.on("GET", "/students/22/payments-context", [&](const RecordedRequest&) { return context("Nouvel"); });
    server.onJson("GET", "/students/33/payments-context", R"({"message":"Erreur interne"})", 500);

    const auto studentOf = [](int id) {
        return StudentModel::fromJson(row(QByteArray("{\"id\":" + QByteArray::number(id) + "}").constData()));
    };
    StudentPaymentsTab tab(studentOf(11));
    tab.show();
    // The switch has to happen while the first request is in progress, so the test waits until the
    // server has recorded it.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", "/students/11/payments-context") == 1; }));
    tab.setStudent(studentOf(22));
    // Loading must end with the second student's answer even though the first request is still
    // open.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab.isLoading(); }));
    EXPECT_EQ(texts(&tab, "installmentTitle"), QStringList{"Nouvel"});
    {
        std::lock_guard lock(mutex);
        // Changed under the mutex so that the handler cannot check the flag, miss the notification
        // and then go to sleep.
        release = true;
    }
    released.notify_all();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return firstAnswered == 1; }));
    // A reload of the same student, answered after the late one: the tab still shows the new student.
    QCoro::connect(tab.load(), &tab, [] {});
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return server.count("GET", "/students/22/payments-context") == 2 && !tab.isLoading(); }));
    EXPECT_EQ(texts(&tab, "installmentTitle"), QStringList{"Nouvel"});

    tab.setStudent(studentOf(33));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab.isLoading(); }));
    ASSERT_TRUE(tab.error());
    // The label has to show the very text that error() holds, so the expectation follows the error
    // and not a fixed wording.
    EXPECT_EQ(texts(&tab, "paymentsErrorText"), QStringList{*tab.error()});
    auto* tabs = child<QTabWidget>(&tab, "studentPaymentsTabs");
    ASSERT_TRUE(tabs);
    EXPECT_FALSE(tabs->isVisible());
    EXPECT_TRUE(child(&tab, "paymentsErrorRetry")->isVisible());
}

TEST_F(StudentPaymentsViewTest, Feature_AStudentsPaymentsMenuIsTheirOwnPage) {
    // The registry is shared by the whole process. It is emptied before and after so that entries
    // from another test neither mix with these nor leak out.
    ShellRegistry::clear();
    FeesFeature::registerAll();
    HomeRouteContext student;
    student.isStudent = true;
    std::unique_ptr<QWidget> page(ShellRegistry::createPage(MenuId::payments, HomePageVariant::student, student));
    EXPECT_TRUE(qobject_cast<StudentPaymentsPage*>(page.get()));
    // Lets the load started by the page finish before the page is destroyed at the end of the
    // test.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !static_cast<StudentPaymentsPage*>(page.get())->isLoading(); }));
    ShellRegistry::clear();
}

TEST_F(StudentPaymentsViewTest, Feature_TheStudentDetailGainsAPaymentsTabForItsStudent) {
    ShellRegistry::clear();
    FeesFeature::registerAll();
    server.on("GET", "/students/*/payments-context", [](const RecordedRequest&) {
        return FakeApiServer::json(JsonText::toBytes(Json(JsonObject{
            {"success", true}, {"data", FakeApiServer::fixtureJson("fees/student_payments_context.json")}})));
    });
    const char* record =
        R"({"id":901,"uuid":"1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c51","person":{"id":1,"first_name":"Grâce","last_name":"Mbuyi"}})";
    // The detail view gets its own record under the same UUID, so a request for it does not fail
    // while the payments tab is being checked.
    server.onJson("GET", "/students/1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c51",
                  QByteArray(R"({"success":true,"data":)") + record + "}");
    const StudentModel student = StudentModel::fromJson(row(record));
    StudentDetailContent detail(student, {.initialTab = QStringLiteral("payments")});
    detail.resize(1280, 900);
    detail.show();

    // Only the first three titles are compared, which leaves room for further tabs after them.
    EXPECT_EQ(detail.tabTitles().mid(0, 3), (QStringList{"Informations", "Scolarité", "Paiements"}));
    EXPECT_EQ(detail.currentTabKey(), "payments");
    auto* tab = qobject_cast<StudentPaymentsTab*>(detail.tabs()->currentWidget());
    ASSERT_TRUE(tab);
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        // The request count is checked too, since isLoading() could be false before the tab has
        // asked for anything.
        return server.count("GET", "/students/1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c51/payments-context") == 1 &&
               !tab->isLoading();
    }));
    EXPECT_FALSE(tab->error());
    ShellRegistry::clear();
}

TEST(PaymentAmounts, CentsAndReceiptAmounts) {
    qint64 sum = 0;
    // Adding 0.1 ten times as a double does not give exactly 1. Converted first, each step is 10
    // whole cents and the sum is exactly 100.
    for (int i = 0; i < 10; ++i) sum += PaymentAmounts::toCents(0.1);
    EXPECT_EQ(sum, 100);
    EXPECT_EQ(PaymentAmounts::parseCents("150.00"), 15000);
    EXPECT_EQ(PaymentAmounts::parseCents("12,5"), 1250);
    // Unreadable text gives no value, which keeps it apart from an amount of zero.
    EXPECT_EQ(PaymentAmounts::parseCents("abc"), std::nullopt);

    const auto payment = [](const char* json) { return PaymentModel::fromJson(*JsonText::parse(QByteArray(json))); };
    // The first three values after the name are the input, the last two the expected remainder and
    // the sum already paid.
    struct Case {
        const char* name;
        PaymentModel payment;
        std::optional<double> trancheAmount;
        std::optional<double> trancheRemaining;
        std::optional<double> remaining;
        std::optional<double> paid;
    };
    // The payment's own remaining_amount comes first, then the tranche's, floored at 0; paid is
    // the tranche amount minus that: 200 - 120 = 80. With an amount of 0 or none, paid falls back
    // to the payment's 50. A known amount without a remainder leaves both unknown, since 50 may
    // not be the only payment.
    const QList<Case> cases{
        {"server remainder wins", payment(R"({"id":1,"amount":50,"remaining_amount":120})"), 200.0, 50.0, 120.0, 80.0},
        {"tranche remainder", payment(R"({"id":1,"amount":50})"), 200.0, 50.0, 50.0, 150.0},
        {"settled", payment(R"({"id":1,"amount":50})"), 200.0, 0.0, 0.0, 200.0},
        {"overpaid floors at 0", payment(R"({"id":1,"amount":50})"), 200.0, -20.0, 0.0, 200.0},
        {"tranche amount 0", payment(R"({"id":1,"amount":50})"), 0.0, 0.0, 0.0, 50.0},
        {"tranche unknown", payment(R"({"id":1,"amount":50})"), std::nullopt, std::nullopt, std::nullopt, 50.0},
        {"amount known, remainder unknown", payment(R"({"id":1,"amount":50})"), 200.0, std::nullopt, std::nullopt,
         std::nullopt},
    };
    for (const Case& c : cases) {
        const PaymentAmounts::ReceiptAmounts out =
            PaymentAmounts::forReceipt(c.payment, c.trancheAmount, c.trancheRemaining);
        // Exact comparison works here because the amounts are whole numbers, and an empty optional
        // equals only another empty one.
        EXPECT_EQ(out.remaining, c.remaining) << c.name;
        EXPECT_EQ(out.alreadyPaid, c.paid) << c.name;
    }
}

}  // namespace
