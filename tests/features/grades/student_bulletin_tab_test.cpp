// The report-card tab against the HTTP fake: the server's PDF in the tab, only the latest load's
// answer shown, kindergarten students never asked for, refused answers in French, the download name.
#include "core/media/pdf_test_helpers.h"
#include "core/network/network_test_fixture.h"

#include "features/grades/presentation/widgets/student_bulletin_tab.h"

#include "core/media/pdf_document.h"
#include "core/utils/app_file_saver_io.h"
#include "core/utils/pdf_fonts.h"
#include "support/layout_check.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPdfDocument>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// The same uuid goes into the student's JSON and into the fake's route; if the two differed, the
// tab's request would miss the handler.
constexpr const char* kStudent = "5e5e5e5e-0000-4000-8000-000000000901";

// Breaks go between paragraphs only, so the document has as many pages as asked for, provided each
// paragraph fits its page; a break after the last one could add a blank page. Tests tell answers
// apart by this count or by the bytes.
QByteArray pdfOfPages(int pages) {
    PdfFonts::loadAll();
    PdfDocument doc(PdfPageFormat::a4Landscape());
    for (int p = 1; p <= pages; ++p) {
        doc.add(PdfParagraph::text(QStringLiteral("Bulletin page %1").arg(p)));
        if (p < pages) doc.add(PdfPageBreak{});
    }
    return doc.build();
}

// A student whose first active registration is in a class of the given degree.
StudentModel student(const char* degreeJson, const char* name = "Grâce Mbuyi") {
    // Both arguments are pasted in as they are: degreeJson must be a complete JSON value, and
    // quotes or backslashes in the name must already be escaped for JSON. The inactive
    // registration comes first and is always secondary, so a tab that took the first registration
    // without looking at its status would miss a kindergarten degree in the second.
    const QByteArray json = QByteArray(R"({"id":901,"uuid":")") + kStudent + R"(","person":{"id":1,"first_name":")" +
                            name + R"(","last_name":""},"registrations":[
        {"id":1,"status":"inactive","class_room":{"id":2,"title":"B","level":{"id":3,"title":"6e","degree":{"id":9,"code":"SEC","title":"Secondaire"}}}},
        {"id":2,"status":"active","class_room":{"id":4,"title":"A","level":{"id":5,"title":"1re","degree":)" +
                            degreeJson + "}}}]}";
    return StudentModel::fromJson(JsonText::parse(json)->as_object());
}

class StudentBulletinTabTest : public NetworkTest {
protected:
    // The server's address and the downloads folder are set before a test builds its tab, since
    // showing the tab is enough to send a request. Saved files land in a temporary folder, where a
    // test can look for them by name.
    void SetUp() override {
        useCloud(server.baseUrl());
        root = TestSupport::tempDir();
        AppFileSaverIo::setDownloadsFolderForTests(root);
    }
    void TearDown() override {
        // The folder is set through a static call and so outlives this fixture object; it is reset
        // here to keep the next test from writing into this test's folder.
        AppFileSaverIo::setDownloadsFolderForTests(std::nullopt);
        NetworkTest::TearDown();
    }

    // Sets what the card's route answers from now on; tests call it again midway to change the
    // answer. The handler runs after this method has returned, so it captures the bytes, type and
    // status by value.
    void servePdf(const QByteArray& bytes, const QString& type = QStringLiteral("application/pdf"), int status = 200) {
        server.on("GET", QStringLiteral("/students/%1/bulletin/pdf").arg(kStudent), [=](const RecordedRequest&) {
            FakeResponse r;
            r.status = status;
            r.body = bytes;
            r.contentType = type;
            return r;
        });
    }
    // A button that is not found counts as disabled, so only a true result also proves that the
    // name exists.
    static bool enabled(StudentBulletinTab& tab, const char* name) {
        auto* button = tab.findChild<QToolButton*>(QString::fromLatin1(name));
        return button && button->isEnabled();
    }

    // GoogleTest builds a new fixture object for each test, so handlers and request counts start
    // empty. As a member, the server also outlives the tabs, which are locals of the test bodies.
    FakeApiServer server;
    QString root;
};

}  // namespace

TEST_F(StudentBulletinTabTest, Load_PdfShownInTheTab_DownloadSavesUnderTheStudentsName) {
    servePdf(pdfOfPages(2));
    // After the C++ and JSON escapes are resolved, the name holds a colon, two double quotes and a
    // slash. All four must vanish from the file name expected below, which is why the last letter
    // sticks to the word before it.
    StudentBulletinTab tab(student(R"({"id":9,"code":"SEC","title":"Secondaire"})", "Grâce: \\\"Mbuyi\\\"/A"));
    tab.resize(800, 700);
    tab.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab.isLoading() && tab.pdfBytes(); }));
    // Having the bytes is not enough: the page count can be relied on only once the document
    // reports Ready.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab.document()->status() == QPdfDocument::Status::Ready; }));
    EXPECT_EQ(tab.document()->pageCount(), 2);
    auto* view = tab.findChild<QWidget*>("bulletinPdfView");
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(enabled(tab, "bulletinPrint"));
    EXPECT_TRUE(enabled(tab, "bulletinDownload"));
    // Showing the tab must cost one request, not one for the show and another for the student.
    EXPECT_EQ(server.count("GET", QStringLiteral("/students/%1/bulletin/pdf").arg(kStudent)), 1);

    EXPECT_EQ(LayoutCheck::problemsAtWidths(&tab), QStringList());

    auto* download = tab.findChild<QToolButton*>("bulletinDownload");
    ASSERT_TRUE(download);
    QTest::mouseClick(download, Qt::LeftButton);
    const QString saved = QDir(root).absoluteFilePath(QStringLiteral("Bulletin Grâce MbuyiA.pdf"));
    // The file is polled for, so the test does not depend on the save being finished when the
    // click returns.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return QFileInfo::exists(saved); })) << saved.toStdString();
}

TEST_F(StudentBulletinTabTest, InADetailOpenedOnAnotherTab_AskedOnlyWhenFirstShown_ThenKept) {
    servePdf(pdfOfPages(1));
    const QString route = QStringLiteral("/students/%1/bulletin/pdf").arg(kStudent);
    QTabWidget tabs;
    tabs.addTab(new QLabel(QStringLiteral("Informations")), QStringLiteral("Informations"));
    // addTab takes ownership of the page, so the tab is created with new and deleted together with
    // the tab widget.
    auto* tab = new StudentBulletinTab(student(R"({"id":9,"code":"SEC","title":"Secondaire"})"));
    tabs.addTab(tab, QStringLiteral("Bulletin"));
    tabs.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));
    // the detail refreshes its student while the report card's tab is not shown
    tab->setStudent(student(R"({"id":9,"code":"SEC","title":"Secondaire"})", "Grâce Mbuyi Kabila"));
    // A new student on a hidden tab must not start a load. An absence can't be waited for, so the
    // count has to stay at zero for 300 ms.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return server.count("GET", route) == 0; }, 300));

    tabs.setCurrentWidget(tab);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->pdfBytes().has_value(); }));
    // Leaving and coming back shows the tab a second time; the count must stay at one because the
    // card already loaded is kept.
    tabs.setCurrentIndex(0);
    tabs.setCurrentWidget(tab);
    EXPECT_TRUE(TestSupport::staysTrue([&] { return server.count("GET", route) == 1; }, 300));
}

TEST_F(StudentBulletinTabTest, TwoLoads_FirstAnswerLate_OnlyTheSecondShown) {
    const QByteArray onePage = pdfOfPages(1);
    const QByteArray threePages = pdfOfPages(3);
    int calls = 0;
    // The first call gets one page after 700 ms, the second gets three pages at once, so the
    // answers arrive in reverse order. The handler refers to locals of this test, so both calls
    // must be over before the test returns.
    server.on("GET", QStringLiteral("/students/%1/bulletin/pdf").arg(kStudent), [&](const RecordedRequest&) {
        FakeResponse r;
        r.contentType = QStringLiteral("application/pdf");
        const bool first = ++calls == 1;
        r.body = first ? onePage : threePages;
        r.delayMs = first ? 700 : 0;
        return r;
    });
    // Created before the tab, so that it sees both requests from their start.
    TestSupport::NetworkWatch watch;
    StudentBulletinTab tab(student(R"({"id":9,"code":"SEC","title":"Secondaire"})"));
    tab.show();
    // the first load, asked by the first show, has reached the server and waits there
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return server.count("GET", QStringLiteral("/students/%1/bulletin/pdf").arg(kStudent)) == 1; }));
    TestSupport::await(tab.loadBulletinPdf());  // the second load ends first
    // Without waiting for both requests to finish, the check below could pass before the late
    // answer had its chance to replace the three pages.
    ASSERT_TRUE(watch.waitForFinished(QStringLiteral("/bulletin/pdf"), 2, 8000));
    EXPECT_EQ(calls, 2);
    ASSERT_TRUE(TestSupport::staysTrue([&] { return tab.pdfBytes() == threePages; }));
}

TEST_F(StudentBulletinTabTest, Kindergarten_NoticeAndNoRequest) {
    // Each degree has one sign of kindergarten only: the first its code, in lower case with spaces
    // around it, the second its title, in mixed case. Either must be enough by itself.
    for (const char* degree :
         {R"({"id":9,"code":" mat ","title":"Section"})", R"({"id":9,"code":"X","title":"École MATERNELLE"})"}) {
        // Forgets the requests of the round before, so the empty list checked at the end speaks
        // for this tab alone.
        server.clearRequests();
        StudentBulletinTab tab(student(degree));
        tab.show();
        auto* notice = tab.findChild<QLabel*>("bulletinMaternelleNotice");
        ASSERT_TRUE(notice);
        EXPECT_TRUE(notice->isVisible());
        EXPECT_EQ(notice->text(), QStringLiteral("Le bulletin pour l'école maternelle sera bientôt disponible. "
                                                 "Prière de patienter."));
        EXPECT_FALSE(enabled(tab, "bulletinRefresh"));
        EXPECT_FALSE(enabled(tab, "bulletinPrint"));
        EXPECT_FALSE(enabled(tab, "bulletinDownload"));
        EXPECT_TRUE(TestSupport::staysTrue([&] { return server.requests().isEmpty(); }, 150));
    }
    // A student without registration is not in kindergarten: the card is asked for.
    servePdf(pdfOfPages(1));
    StudentBulletinTab tab(
        StudentModel::fromJson(JsonText::parse(QByteArray(R"({"id":901,"uuid":")") + kStudent + "\"}")->as_object()));
    tab.show();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return tab.pdfBytes().has_value(); }));
}

TEST_F(StudentBulletinTabTest, RefusedAnswers_ErrorStateInFrenchWithRetry) {
    // Three of the four answers come with status 200, so the tab has to judge the content too: an
    // empty body is refused even when typed as PDF, with a message of its own. The 422 shows that
    // the server's own message is displayed word for word.
    const struct {
        const char* name;
        QByteArray body;
        QString type;
        int status;
        QString message;
    } cases[] = {
        {"empty body", QByteArray(), "application/pdf", 200, "Le fichier reçu est vide."},
        {"HTML page", "<html><body>Bienvenue</body></html>", "text/html", 200,
         "Le serveur n'a pas renvoyé un PDF valide pour cette requête."},
        {"short non-PDF", "abc", "application/octet-stream", 200,
         "Le serveur n'a pas renvoyé un PDF valide pour cette requête."},
        {"server message", R"({"success":false,"message":"Bulletin non encore délibéré"})", "application/json", 422,
         "Bulletin non encore délibéré"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        servePdf(c.body, c.type, c.status);
        StudentBulletinTab tab(student(R"({"id":9,"code":"SEC","title":"Secondaire"})"));
        tab.show();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab.isLoading(); }));
        auto* text = tab.findChild<QLabel*>("bulletinErrorText");
        ASSERT_TRUE(text);
        EXPECT_TRUE(text->isVisible());
        EXPECT_EQ(text->text(), c.message);
        EXPECT_FALSE(enabled(tab, "bulletinDownload"));
        // Refresh stays enabled after a failure so the user can ask again, while there is nothing
        // to download.
        EXPECT_TRUE(enabled(tab, "bulletinRefresh"));
    }
    // From here one tab goes through success, failure and retry, with the route's answer changed
    // before each load. An earlier success must not hide the later error.
    servePdf(pdfOfPages(1));
    StudentBulletinTab tab(student(R"({"id":9,"code":"SEC","title":"Secondaire"})"));
    tab.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab.isLoading(); }));
    servePdf("oops", "text/plain");
    TestSupport::await(tab.loadBulletinPdf());
    ASSERT_TRUE(tab.error());
    servePdf(pdfOfPages(1));
    auto* retry = tab.findChild<QPushButton*>("bulletinRetryButton");
    ASSERT_TRUE(retry);
    QTest::mouseClick(retry, Qt::LeftButton);
    // Both conditions matter: the retry has to bring the card back and also clear the error.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return tab.pdfBytes().has_value() && !tab.error(); }));
}

TEST(StudentBulletinTab, FileName_ForbiddenCharactersRemoved_BlankNameFallsBack) {
    // Surrounding spaces are trimmed and the nine forbidden characters are dropped without a
    // substitute, so ten letters parted by them close up into one word. A name of spaces only
    // leaves nothing to print and gets the fixed name.
    const std::pair<QString, QString> cases[] = {
        {"  Grâce Mbuyi ", "Bulletin Grâce Mbuyi.pdf"},
        {"A/B\\C:D*E?F\"G<H>I|J", "Bulletin ABCDEFGHIJ.pdf"},
        {"   ", "bulletin_eleve.pdf"},
    };
    for (const auto& [name, file] : cases) EXPECT_EQ(StudentBulletinTab::bulletinPdfFileName(name), file);
}
