// The report-cards tab as a user meets it: ticking students across pages, the export in chunks of
// 20 assembled by the server or merged here, the file saved and read back, the viewer and its late
// answers, the kindergarten notice and the search shared with the students tab.
#include "class_workspace_test_support.h"

#include "features/class_workspace/presentation/widgets/class_bulletins_tab.h"
#include "features/class_workspace/presentation/widgets/class_students_tab.h"
#include "features/classes/data/datasources/class_rooms_remote_datasource.h"

#include "support/layout_check.h"

#include "core/navigation/app_back_dispatcher.h"
#include "core/navigation/nested_back_scope.h"
#include "core/utils/app_file_saver_io.h"
#include "core/widgets/busy_button_ring.h"
#include "core/widgets/search_bar.h"
#include "core/widgets/tailwind_data_table.h"

#include <QBuffer>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace ClassWorkspaceTests;

namespace {

// Runs the tab's real widgets against a fake HTTP server whose PDF routes answer with one page per
// student, so a page count read back tells how many students went in. The fixture registers the
// direct chunk route, the assembly part route and the finish route; their handlers read its fields
// when a request arrives, so a test changes an answer by setting a field before the click. Tests
// tick rows, click, wait for the tab to settle, then check the recorded requests, the saved file
// or the viewer. The downloads folder and the assembly switch outlive a test, so SetUp sets them
// and TearDown puts them back.
QByteArray pdfWithPages(int pages) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    for (int p = 0; p < pages; ++p) {
        // The writer starts on its first page, so a new one is asked for only from the second on:
        // 21 pages take 20 calls. A call at p = 0 would leave a blank page in front and every
        // count one too high.
        if (p > 0) writer.newPage();
        painter.drawText(100, 100, QStringLiteral("Bulletin %1").arg(p + 1));
    }
    // Ending the painter makes the writer put the closing part of the PDF into `bytes`. Left to
    // the destructors, that would happen only after the return value had been formed, and the
    // caller could get a cut-off document.
    painter.end();
    return bytes;
}

// Reads the count by loading the bytes as a real PDF, so a merged file must also be well formed to
// pass. The buffer is declared before the document and therefore outlives it, as the document
// reads from it. Bytes that don't load give 0 pages.
int pageCount(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    return document.pageCount();
}

FakeResponse pdfAnswer(const QByteArray& bytes, int delayMs = 0) {
    FakeResponse response;
    response.body = bytes;
    response.contentType = QStringLiteral("application/pdf");
    response.delayMs = delayMs;
    return response;
}

// `assembled` and `parts` add up over a whole test and are never reset, so a second assembled
// export in one test would be answered with the pages of both. gtest builds a new fixture for each
// test, which starts them at 0 again.
class ClassBulletinsTabTest : public WorkspaceFixture {
protected:
    void SetUp() override {
        WorkspaceFixture::SetUp();
        // A refused assembly keeps the switch off for later exports, so it is put back before each
        // test. Otherwise a test run after the refusal would see no assembly request at all.
        ClassRoomsRemoteDataSource::resetBulletinAssemblyForTests();
        // A fatal failure here makes gtest skip the test body, so no export runs without the
        // redirected folder.
        ASSERT_TRUE(downloads.isValid());
        AppFileSaverIo::setDownloadsFolderForTests(downloads.path());
        // Each chunk: one page per student; assembly: one page per student of every part.
        server.on("POST", "/class-rooms/*/bulletins/pdf", [this](const RecordedRequest& request) {
            // The page count comes from the request itself: a chunk of 20 ids gives 20 pages, the
            // last chunk of 41 students gives 1.
            const int n = int(parseObject(request.body).at("student_ids").as_array().size());
            return pdfAnswer(pdfWithPages(n), chunkDelayMs);
        });
        server.on("POST", "/class-rooms/*/bulletins/pdf/assemble", [this](const RecordedRequest& request) {
            // The refusal comes before the counters are touched, so a refused part adds no pages
            // and uses up no token number.
            if (!assembly) return FakeApiServer::json(R"({"success":false,"message":"Not Found"})", 404);
            std::lock_guard guard(lock);
            assembled += int(parseObject(request.body).at("student_ids").as_array().size());
            ++parts;  // each accepted part gets a token of its own
            // Numbered tokens show which answer a later request was built on: the first part gets
            // "jeton-1", the second "jeton-2".
            const std::string token = "jeton-" + std::to_string(parts);
            FakeResponse answer = FakeApiServer::json(jsonText(
                JsonObject{{"success", true}, {"data", JsonObject{{"token", token}, {"received_parts", parts}}}}));
            answer.delayMs = partDelayMs;
            return answer;
        });
        server.on("POST", "/class-rooms/*/bulletins/pdf/assemble/finish", [this](const RecordedRequest&) {
            if (finishAsZip) {
                FakeResponse zip;
                // The length is passed because the bytes are binary: four for the ZIP signature
                // and three for "zip" make 7. The \x04 escape ends at the "z", which is not a
                // hexadecimal digit.
                zip.body = QByteArray("PK\x03\x04zip", 7);
                zip.contentType = QStringLiteral("application/zip");
                return zip;
            }
            std::lock_guard guard(lock);
            // Parts of 20 and 1 students have brought `assembled` to 21, so the single PDF has 21
            // pages.
            return pdfAnswer(pdfWithPages(assembled));
        });
    }
    void TearDown() override {
        // Lifted while `downloads` still exists; the folder is deleted with the fixture, and a
        // redirect left behind would point the next user of the saver at a missing path.
        AppFileSaverIo::setDownloadsFolderForTests(std::nullopt);
        WorkspaceFixture::TearDown();
        ClassRoomsRemoteDataSource::resetBulletinAssemblyForTests();
    }

    // Shows the pane before waiting, then looks it up by its key; the cast gives null if the pane
    // is of another type. The wait is an EXPECT because gtest's ASSERT macros need a function
    // returning void, so a failed wait is recorded and the test goes on.
    ClassBulletinsTab* openTab(int width = 1280) {
        open({}, width);
        workspace->showTab(QStringLiteral("bulletins"));
        EXPECT_TRUE(waitForStudents());
        return qobject_cast<ClassBulletinsTab*>(workspace->pane(QStringLiteral("bulletins")));
    }
    // Waits for both conditions: the state could be idle on the old page, or already carry the new
    // page number while its rows are loading. Pressing row boxes at either moment could tick the
    // wrong students.
    void goToPage(int page) {
        workspace->state()->loadClassRoomDetail(page);
        EXPECT_TRUE(TestSupport::waitUntil([&] {
            return !workspace->state()->isLoadingClassRoomDetail() && workspace->state()->registrationsPage() == page;
        }));
    }
    // Page 1 with "Page", then `more` rows of page 2 ticked one by one.
    void selectAcrossPages(ClassBulletinsTab* tab, int more) {
        // Page 1 lists 15 students, so `more` = 6 gives 15 + 6 = 21 ticks, one more than a chunk
        // holds.
        QTest::mouseClick(child<QPushButton>("bulletinsSelectPage"), Qt::LeftButton);
        goToPage(2);
        for (int row = 0; row < more; ++row) tab->table()->pressRowBox(row);
    }
    // Returns the first file by name, or an empty string when nothing was saved. The folder is new
    // for each test, so the first file is the one that test exported, as long as it is read before
    // a second export.
    QString savedFile() const {
        const QStringList files = QDir(downloads.path()).entryList(QDir::Files);
        return files.isEmpty() ? QString() : QDir(downloads.path()).filePath(files.first());
    }
    // Keeps the order in which the ids were sent, since tests compare whole lists and not only
    // sizes.
    QStringList sentIds(const RecordedRequest& request) {
        QStringList ids;
        // Held in a local because the loop below walks an array inside it by reference.
        const JsonObject body = parseObject(request.body);
        for (const Json& id : body.at("student_ids").as_array())
            ids << QString::fromStdString(std::string(id.as_string()));
        return ids;
    }

    QTemporaryDir downloads;
    // Taken by the handlers around `assembled` and `parts`, which one request writes and another
    // reads.
    std::mutex lock;
    // False makes the part route answer 404, which sends the tab to plain chunks merged on this
    // side.
    bool assembly = true;
    bool finishAsZip = false;
    int assembled = 0;
    int parts = 0;
    // Delay of each accepted part in milliseconds; it holds a progress label on screen long enough
    // to be sampled.
    int partDelayMs = 0;
    // Delay of the direct chunk route, used to keep a viewer request running while the viewer is
    // closed.
    int chunkDelayMs = 0;
};

TEST_F(ClassBulletinsTabTest, TwentyOneAcrossPages_ServerAssembly_TwoPartsAndFinish_OnePdfSaved) {
    SnackBarTurns turns;
    ClassBulletinsTab* tab = openTab();
    selectAcrossPages(tab, 6);
    EXPECT_EQ(child<QLabel>("bulletinsSelectionCount")->text(), "21 sélectionnés");

    QStringList progress;
    auto* download = child<QPushButton>("bulletinsDownload");
    // Taken before the click, as the ring replaces the icon during the export; the last check
    // compares against this picture.
    const QImage downloadIcon = download->icon().pixmap(download->iconSize()).toImage();
    bool ringWhileExporting = true;
    // Adds a label only when it differs from the previous one, so `progress` is the sequence of
    // labels shown, without the repeats of a 1 ms poll.
    const auto sample = [&] {
        const QString text = download->text();
        if (progress.isEmpty() || progress.last() != text) progress << text;
        // While a chunk is worked on, the icon's place holds the 14 px ring, drawn in its colour.
        if (text.contains('/')) {
            auto* ring = download->findChild<BusyButtonRing*>();
            const QImage drawn = download->icon().pixmap(QSize(14, 14)).toImage();
            bool coloured = false;
            // Stops at the first nearly opaque pixel whose red, green and blue are each within 7
            // of the ring's colour. The margin allows for rounding in the drawing; an exact match
            // would be brittle.
            for (int y = 0; y < drawn.height() && !coloured; ++y)
                for (int x = 0; x < drawn.width() && !coloured; ++x)
                    coloured = qAlpha(drawn.pixel(x, y)) > 200 &&
                               std::abs(qRed(drawn.pixel(x, y)) - ring->colour().red()) < 8 &&
                               std::abs(qGreen(drawn.pixel(x, y)) - ring->colour().green()) < 8 &&
                               std::abs(qBlue(drawn.pixel(x, y)) - ring->colour().blue()) < 8;
            // One bad sample turns the flag false for good. It starts true and would stay so if no
            // "n/m" label were sampled, which is why the test also requires "1/2" and "2/2" in
            // `progress`.
            ringWhileExporting = ringWhileExporting && ring->isBusy() && download->iconSize() == QSize(14, 14) &&
                                 coloured && !download->isEnabled();
        }
    };
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, sample);
    // The timer fires only while events are processed, which the wait below has to do for the
    // replies as well.
    poll.start(1);
    partDelayMs = 300;  // each label stays long enough to be seen
    QTest::mouseClick(child<QPushButton>("bulletinsDownload"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isExporting(); }, 15000));
    poll.stop();
    sample();  // the label put back when the export ended, which the timer may not have seen yet

    const auto parts = server.requests("POST", "/class-rooms/" + kClass + "/bulletins/pdf/assemble");
    // Fatal because the lines below index both entries. This local `parts` hides the fixture's
    // counter of the same name.
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(sentIds(parts[0]).size(), 20);
    EXPECT_EQ(sentIds(parts[0]).first(), "s0000000-0000-4000-8000-000000000001");
    // The first part has no token to send, as the server gives one only in its answer; the second
    // part must then carry "jeton-1".
    EXPECT_FALSE(parseObject(parts[0].body).contains("token"));
    EXPECT_EQ(sentIds(parts[1]), QStringList{"s0000000-0000-4000-8000-000000000021"});
    const JsonObject second = parseObject(parts[1].body);
    EXPECT_EQ(QString::fromStdString(std::string(second.at("token").as_string())), "jeton-1");
    const auto finish = server.requests("POST", "/class-rooms/" + kClass + "/bulletins/pdf/assemble/finish");
    ASSERT_EQ(finish.size(), 1);
    const JsonObject finishBody = parseObject(finish[0].body);
    EXPECT_EQ(finishBody.at("token").as_string(), "jeton-2");  // the latest token
    // With the server assembling, the direct route must stay unused; a request there would mean
    // the same students were rendered twice.
    EXPECT_EQ(server.count("POST", "/class-rooms/" + kClass + "/bulletins/pdf"), 0);
    EXPECT_TRUE(progress.contains("1/2") && progress.contains("2/2")) << progress.join(",").toStdString();
    EXPECT_EQ(progress.last(), "Télécharger");
    EXPECT_TRUE(ringWhileExporting);
    EXPECT_EQ(download->icon().pixmap(download->iconSize()).toImage(), downloadIcon);  // the icon is back

    const QString file = savedFile();
    EXPECT_TRUE(file.endsWith("Bulletins 6e A.pdf")) << file.toStdString();  // "6e/A" loses its slash
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(pageCount(saved.readAll()), 21);
    // the message says where the file went
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack(tab) == "PDF unique (21 élèves) téléchargé : " + file; }, 10000))
        << snack(tab).toStdString();
}

TEST_F(ClassBulletinsTabTest, FortyOne_AssemblyNotFound_ThreeChunksMerged_PageCountIsTheSum_LaterNoAssembly) {
    assembly = false;
    // Forty registrations are seeded already, so these five bring the class to 45, the size
    // awaited below.
    for (int n = 41; n <= 45; ++n) {
        // A copy of a seeded row keeps every other field valid; the ids of both the registration
        // and its student are then changed, since repeated ones could not be ticked as separate
        // students. Number 41 is padded to 000000000041.
        JsonObject r = backEnd.registrations[0];
        r["id"] = n;
        r["uuid"] = registrationUuid(n).toStdString();
        JsonObject student = r.at("student").as_object();
        student["id"] = 500 + n;
        student["uuid"] = QStringLiteral("s0000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')).toStdString();
        r["student"] = student;
        backEnd.registrations << r;
    }
    ClassBulletinsTab* tab = openTab();
    // Fifty rows a page puts all 45 on one page, so 41 boxes can be pressed without paging.
    workspace->state()->loadClassRoomDetail(1, 50);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return workspace->state()->registrations().size() == 45; }));
    for (int row = 0; row < 41; ++row) tab->table()->pressRowBox(row);
    ASSERT_EQ(tab->selection().size(), 41);
    QTest::mouseClick(child<QPushButton>("bulletinsDownload"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isExporting(); }, 20000));
    EXPECT_EQ(server.count("POST", "/class-rooms/" + kClass + "/bulletins/pdf/assemble"), 1);  // the refused part
    const auto chunks = server.requests("POST", "/class-rooms/" + kClass + "/bulletins/pdf");
    // 41 students make chunks of 20, 20 and 1. They are sent again from the start, because the
    // refused part produced nothing.
    ASSERT_EQ(chunks.size(), 3);
    EXPECT_EQ(sentIds(chunks[2]).size(), 1);
    QFile saved(savedFile());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(pageCount(saved.readAll()), 20 + 20 + 1);

    // The switch stays off for the run: the next export goes straight to the chunks.
    server.clearRequests();
    // The ticks are still those 41, so three chunk requests are expected once more, counted from
    // the cleared list.
    QTest::mouseClick(child<QPushButton>("bulletinsDownload"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isExporting(); }, 20000));
    EXPECT_EQ(server.count("POST", "/class-rooms/" + kClass + "/bulletins/pdf/assemble"), 0);
    EXPECT_EQ(server.count("POST", "/class-rooms/" + kClass + "/bulletins/pdf"), 3);
}

TEST_F(ClassBulletinsTabTest, FinishAnswersAZip_SaidInTheViewer_WithRetryAndBackToList) {
    // The zip comes with the same default status as the PDF answers, so the error has to come from
    // looking at the content and not from a failed request.
    finishAsZip = true;
    ClassBulletinsTab* tab = openTab();
    selectAcrossPages(tab, 6);
    QTest::mouseClick(child<QPushButton>("bulletinsVisualize"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child("bulletinsViewerError")->isVisible(); }, 15000));
    EXPECT_EQ(child<QLabel>("bulletinsViewerError")->text(), "Le serveur n'a pas renvoyé un PDF unique.");
    EXPECT_EQ(child<QLabel>("bulletinsViewerTitle")->text(), "21 bulletins — un seul PDF");
    // No PDF was received, so there is nothing to print, while the title still gives the 21
    // students asked for.
    EXPECT_FALSE(child("bulletinsViewerPrint")->isEnabled());
    QTest::mouseClick(child<QPushButton>("bulletinsViewerBackToList"), Qt::LeftButton);
    EXPECT_FALSE(tab->isViewerOpen());
    EXPECT_EQ(tab->selection().size(), 21);  // the list and its ticks come back as they were
}

TEST_F(ClassBulletinsTabTest, Viewer_ShowsOnePdf_ClosedViewersLateAnswerNeverShows) {
    ClassBulletinsTab* tab = openTab();
    tab->table()->pressRowBox(0);
    tab->table()->pressRowBox(1);
    QTest::mouseClick(child<QPushButton>("bulletinsVisualize"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->viewerPdf().isEmpty(); }, 10000));
    EXPECT_EQ(pageCount(tab->viewerPdf()), 2);
    EXPECT_TRUE(child("pdfPreviewPane")->isVisible());
    EXPECT_TRUE(child("bulletinsViewerDownload")->isEnabled());

    // Set only now, so the first opening was quick and the refresh alone is slow enough to be left
    // behind.
    chunkDelayMs = 800;
    const TestSupport::NetworkWatch watch;
    QTest::mouseClick(child<QToolButton>("bulletinsViewerRefresh"), Qt::LeftButton);
    EXPECT_TRUE(tab->isViewerLoading());
    QTest::mouseClick(child<QToolButton>("bulletinsViewerBack"), Qt::LeftButton);
    EXPECT_FALSE(tab->isViewerOpen());
    EXPECT_TRUE(child<QPushButton>("bulletinsVisualize")->isEnabled());
    // Waiting for the late answer is the point of the test: checked earlier, the two lines below
    // would pass just because nothing had arrived yet.
    ASSERT_TRUE(watch.waitForFinished("/bulletins/pdf", 1, 10000));  // the abandoned answer arrives
    EXPECT_FALSE(tab->isViewerOpen());
    EXPECT_TRUE(tab->viewerPdf().isEmpty());
}

TEST_F(ClassBulletinsTabTest, SearchShared_TypedInStudentsTab_ShownAndAppliedHere_NoRowPageDisabled) {
    open();
    ASSERT_TRUE(waitForStudents());
    auto* students = qobject_cast<ClassStudentsTab*>(workspace->pane(QStringLiteral("eleves")));
    students->setSearchText(QStringLiteral("Nom0"));
    workspace->showTab(QStringLiteral("bulletins"));
    auto* tab = qobject_cast<ClassBulletinsTab*>(workspace->pane(QStringLiteral("bulletins")));
    EXPECT_EQ(child<CustomSearchBar>("bulletinsSearch")->text(), "Nom0");
    // "Nom0" matches Nom01 to Nom09, nine of the fifteen students on the page; Nom10 to Nom15
    // don't contain it.
    EXPECT_EQ(tab->visibleRows().size(), 9);
    tab->selectVisible();
    child<CustomSearchBar>("bulletinsSearch")->field()->setText(QStringLiteral("personne"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child("bulletinsNoStudent")->isVisible(); }));
    EXPECT_FALSE(child("bulletinsSelectPage")->isEnabled());
    // The buttons depend on different things: "Page" needs a visible row, the viewer needs a
    // selection, and the nine ticks remain although the search hides their rows.
    EXPECT_TRUE(child("bulletinsVisualize")->isEnabled());
    EXPECT_EQ(child<QLabel>("bulletinsSelectionCount")->text(), "9 sélectionnés");
    // The search goes both ways: text typed here also reaches the students tab's filter.
    EXPECT_EQ(students->filter().search, "personne");
}

// The students tab's gender filter and sort shape this list: the boys are neither listed, nor
// ticked by "Page", nor sent with the export.
TEST_F(ClassBulletinsTabTest, GenderFilterAndSortOfTheStudentsTab_ListTickAndExportOnlyThoseRows) {
    open();
    ASSERT_TRUE(waitForStudents());
    auto* students = qobject_cast<ClassStudentsTab*>(workspace->pane(QStringLiteral("eleves")));
    // Set before the report-cards pane is first shown, so the pane has to read the filter already
    // in force.
    students->setGenderAndMatricule(QStringLiteral("female"), QString());
    students->setSort(QStringLiteral("name"), false);
    workspace->showTab(QStringLiteral("bulletins"));
    auto* tab = qobject_cast<ClassBulletinsTab*>(workspace->pane(QStringLiteral("bulletins")));
    ASSERT_TRUE(tab);
    ASSERT_EQ(tab->visibleRows().size(), 7);  // the girls of page 1: Nom02 … Nom14
    auto* model = tab->table()->model();
    EXPECT_EQ(model->index(0, 2).data().toString(), "NOM14 PRÉNOM");
    EXPECT_EQ(model->index(6, 2).data().toString(), "NOM02 PRÉNOM");
    for (int row = 0; row < 7; ++row) EXPECT_EQ(model->index(row, 4).data().toString(), "F");

    QTest::mouseClick(child<QPushButton>("bulletinsSelectPage"), Qt::LeftButton);
    EXPECT_EQ(child<QLabel>("bulletinsSelectionCount")->text(), "7 sélectionnés");
    QTest::mouseClick(child<QPushButton>("bulletinsDownload"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isExporting(); }, 15000));
    // Seven students fit in one chunk, which goes to the direct route; assembly is used when there
    // are several.
    const auto parts = server.requests("POST", "/class-rooms/" + kClass + "/bulletins/pdf");
    ASSERT_EQ(parts.size(), 1);  // one chunk: one request
    QStringList expected;
    // The girls are the even numbers, and the name sort is descending, so the ids expected are 14,
    // 12 and so on down to 2. The export must follow the order shown, not the order stored.
    for (int n = 14; n >= 2; n -= 2)
        expected << QStringLiteral("s0000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
    EXPECT_EQ(sentIds(parts[0]), expected);

    // Clearing the filter in the students tab brings the boys back here.
    students->setGenderAndMatricule(std::nullopt, QString());
    EXPECT_EQ(tab->visibleRows().size(), 15);
}

// Back (mouse button, Alt+Left) closes the report-card viewer first, then the opener has it.
TEST_F(ClassBulletinsTabTest, BackWithTheViewerOpen_ClosesTheViewerNotTheClass) {
    // The dispatcher is shared by the process; a handler left by another test could answer the
    // back presses counted here.
    AppBackDispatcher::instance().clear();
    QObject opener;
    int openerBacks = 0;
    // Registered before the tab opens, so the viewer's handler comes later and is asked first. The
    // lambda counts the press and returns true, meaning handled.
    NestedBackScope openerScope(
        &opener, [&] { return ++openerBacks, true; }, true);
    ClassBulletinsTab* tab = openTab();
    tab->table()->pressRowBox(0);
    QTest::mouseClick(child<QPushButton>("bulletinsVisualize"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->viewerPdf().isEmpty(); }, 10000));
    EXPECT_TRUE(AppBackDispatcher::instance().handle());
    EXPECT_FALSE(tab->isViewerOpen());
    EXPECT_EQ(openerBacks, 0);
    EXPECT_EQ(child<QLabel>("bulletinsSelectionCount")->text(), "1 sélectionné");  // the list as it was
    // The viewer closed, back goes on to the opener, as it does from another tab.
    EXPECT_TRUE(AppBackDispatcher::instance().handle());
    EXPECT_EQ(openerBacks, 1);
    // The opener's handler captures locals of this test, so it must not stay in the shared
    // dispatcher.
    AppBackDispatcher::instance().clear();
}

TEST_F(ClassBulletinsTabTest, ExportFails_ServerMessageShownAsWritten_NothingSaved_ButtonsBack) {
    // Registered again on the same pattern, this handler takes the place of the fixture's. One
    // ticked student means one chunk, so the export goes to this route.
    server.on("POST", "/class-rooms/*/bulletins/pdf", [](const RecordedRequest&) {
        return FakeApiServer::json(R"({"success":false,"message":"<b>Bulletins non publiés</b>"})", 422);
    });
    ClassBulletinsTab* tab = openTab();
    tab->table()->pressRowBox(0);
    QTest::mouseClick(child<QPushButton>("bulletinsDownload"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isExporting(); }, 10000));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack(tab).contains("Bulletins non publiés"); }, 10000));
    EXPECT_EQ(snack(tab), "<b>Bulletins non publiés</b>");
    // As rich text the tags would turn into bold type instead of being shown as the server wrote
    // them.
    EXPECT_EQ(SnackBar::current(tab)->textFormat(), Qt::PlainText);
    EXPECT_TRUE(savedFile().isEmpty());
    EXPECT_EQ(child<QPushButton>("bulletinsDownload")->text(), "Télécharger");
    EXPECT_TRUE(child("bulletinsVisualize")->isEnabled());
}

TEST_F(ClassBulletinsTabTest, KindergartenClass_NoticeOnly) {
    // Changed before the tab opens, because the class detail is read from the back end during the
    // load.
    backEnd.classRoom["degree_school"] =
        JsonObject{{"id", 7},
                   {"uuid", kDegreeSchool.toStdString()},
                   {"title", "Maternelle"},
                   {"degree", JsonObject{{"id", 1}, {"code", "MAT"}, {"title", "Maternelle"}}}};
    openTab();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child("bulletinsMaternelle")->isVisible(); }));
    EXPECT_EQ(child<QLabel>("bulletinsMaternelleText")->text(),
              "Le bulletin pour l'école maternelle sera bientôt disponible. Prière de patienter.");
    EXPECT_FALSE(child("bulletinsTable")->isVisible());
}

TEST_F(ClassBulletinsTabTest, Layout_ListAndViewer_FitAt390_800_1280) {
    ClassBulletinsTab* tab = openTab();
    for (int width : {390, 800, 1280}) {
        EXPECT_EQ(LayoutCheck::problemsAtWidth(workspace.get(), width), QStringList()) << "bulletins at " << width;
        // The list changes form at 600 px: 390 shows cards, 800 and 1280 show the table, never
        // both.
        EXPECT_EQ(child("bulletinsCards")->isVisible(), width < 600);
        EXPECT_EQ(child("bulletinsTable")->isVisible(), width >= 600);
    }
    // Ticked after the loop, so the list is measured without a selection and the viewer then has
    // students to show.
    tab->selectVisible();
    QTest::mouseClick(child<QPushButton>("bulletinsVisualize"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->viewerPdf().isEmpty(); }, 10000));
    for (int width : {390, 800, 1280})
        EXPECT_EQ(LayoutCheck::problemsAtWidth(workspace.get(), width), QStringList()) << "viewer at " << width;
}

}  // namespace
