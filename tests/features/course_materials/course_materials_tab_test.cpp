// The materials tab driven as a user would, against a fake back end that keeps the materials it
// is sent: PDF upload through the file picker, video link dialog, deletion, PDF preview from
// Base64, the student's read-only view and the error view.
#include "features/course_materials/presentation/widgets/course_materials_tab.h"

#include "support/fake_api_server.h"
#include "support/fake_plugins.h"
#include "support/layout_check.h"
#include "support/test_support.h"

#include "core/media/app_pdf_preview_page.h"
#include "core/media/network_image_cache.h"
#include "core/media/pdf_document.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_base_url_service.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// The fake routes and the request counts in these tests are built from this uuid, so a tab that
// addressed the course by its numeric id 7 would miss them.
const char* kCourse = "c1a2b3c4-d5e6-4f70-8192-a3b4c5d6e7f8";
// Sent as degree_school_id. The expected video payload in the first test spells the same value
// out, so the two have to change together.
const char* kSchool = "7e6d5c4b-3a29-4817-a6b5-c4d3e2f1a0b9";

// The preview test waits for a page count of exactly 1, so the text has to stay short enough for a
// single page.
QByteArray onePagePdf() {
    PdfDocument doc;
    doc.add(PdfParagraph::text(QStringLiteral("Chapitre 1")));
    return doc.build();
}

// Default course of show(). It has both a numeric id and a uuid, so materials load directly; the
// error view test passes its own course without a uuid.
CourseModel course() {
    CourseModel c;
    c.id = 7;
    c.uuid = QString::fromLatin1(kCourse);
    c.title = QStringLiteral("Mathématiques");
    return c;
}

// Searches all widgets of the application, because a dialog is not necessarily a child of the tab.
// The visibility check skips dialogs that are already closed but not yet destroyed, which matters
// when the same dialog is opened twice in one test.
QDialog* visibleDialog(const QString& name) {
    for (QWidget* w : QApplication::allWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == name) return d;
    return nullptr;
}

// The predicate stores what it finds, so the last poll decides the result. It is null when the
// wait runs out, which is why callers assert the pointer before using it.
QDialog* waitDialog(const QString& name) {
    QDialog* found = nullptr;
    TestSupport::waitUntil([&] { return (found = visibleDialog(name)) != nullptr; });
    return found;
}

// Gives an empty string when no bar is shown, so it can be polled inside a wait without a null
// check.
QString snackText(QWidget* anchor) {
    QLabel* bar = SnackBar::current(anchor);
    return bar ? bar->text() : QString();
}

// Serves a small in-memory back end to a real tab. GET lists the two row lists, POST and DELETE
// change schoolRows, and the tab sees such a change when it reloads. Tests alter the rows first,
// then call show(), then act on the widgets and look at both the tab and the recorded requests.
class CourseMaterialsTabTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The base address has to lead to the fake server before a tab exists, since the tab
        // starts loading as soon as show() creates it.
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
        seedVideoPicture();
        // The PDF row has a uuid and the video row just a numeric id, so their tiles are found
        // under different names: courseMaterialTile_0b7a6f4e-… and courseMaterialTile_12. The
        // markup in the PDF title is there for the plain text check.
        JsonObject global = boost::json::parse(R"({"id": 11, "uuid": "0b7a6f4e-2c1d-4e5f-9a8b-7c6d5e4f3a21",
            "media_type": "pdf", "title": "<b>Chapitre 1</b>", "file_name": "chapitre1.pdf"})").as_object();
        JsonObject video = boost::json::parse(R"({"id": 12, "media_type": "youtube", "title": "Fractions en vidéo",
            "external_url": "https://www.youtube.com/watch?v=dQw4w9WgXcQ"})").as_object();
        globalRows = {global, video};
        const QString path = QStringLiteral("/courses/%1/materials").arg(QLatin1String(kCourse));
        // Rows are read when the request arrives, so a change made after SetUp shows in the next
        // load. The category in the request is ignored: the same rows come back for plan, content
        // and exercise.
        server.on(QStringLiteral("GET"), path, [this](const RecordedRequest& r) {
            JsonArray g, s;
            for (const auto& row : globalRows) g.push_back(row);
            // School rows are returned just for a request that names a degree school; otherwise
            // the list is present but empty.
            if (!r.query.value(QStringLiteral("degree_school_id")).isEmpty())
                for (const auto& row : schoolRows) s.push_back(row);
            JsonObject data{{"global", g}, {"school", s}};
            return FakeApiServer::json(QByteArray::fromStdString(
                boost::json::serialize(JsonObject{{"success", true}, {"data", data}})));
        });
        server.on(QStringLiteral("POST"), path, [this](const RecordedRequest& r) {
            JsonObject row;
            // Incremented before use, so the first added row gets 101 and the second 102. The
            // deletion step relies on this when it looks for courseMaterialTile_101.
            row["id"] = ++nextId;
            // A request with parts is a PDF upload, one without is the JSON of a video link. Parts
            // without a file name are form fields and become keys of the row; of the file part
            // just the name is kept, not its bytes.
            if (!r.files.isEmpty()) {
                for (const auto& part : r.files)
                    if (part.filename.isEmpty()) row[part.name.toStdString()] = part.content.toStdString();
                    else row["file_name"] = part.filename.toStdString();
            } else {
                // The parsed body replaces the whole row, including the id set above, so the id is
                // written again without a second increment.
                row = boost::json::parse(r.body.toStdString()).as_object();
                row["id"] = nextId;
            }
            // Storing the row is what makes the new material appear in the tab's next GET.
            schoolRows << row;
            return FakeApiServer::json(QByteArray::fromStdString(
                boost::json::serialize(JsonObject{{"success", true}, {"data", row}})), 201);
        });
        server.on(QStringLiteral("DELETE"), path + QStringLiteral("/*"), [this](const RecordedRequest& r) {
            // The last path segment is the identifier the tab chose: /courses/…/materials/101
            // gives "101".
            const QString key = r.relativePath.section(QLatin1Char('/'), -1);
            // Compared through routeId so that a row without a uuid, such as an uploaded one, is
            // matched by its numeric id. An unknown key removes nothing and still answers success.
            schoolRows.removeIf([&](const JsonObject& row) { return JsonParse::routeId(row) == key; });
            return FakeApiServer::json(R"({"success": true, "data": null})");
        });
    }

    // The preview picture of the fixture's video, as a previous run would have stored it.
    void seedVideoPicture() {
        auto& cache = NetworkImageCache::instance();
        // The cache is a single shared instance, so its directory is set before a file path is
        // asked of it and before the tab looks for the picture.
        cache.setDirectory(TestSupport::tempDir() + QStringLiteral("/thumbs"));
        // QImage::save does not create missing folders.
        QDir().mkpath(cache.directory());
        QImage image(16, 9, QImage::Format_RGB32);
        image.fill(Qt::blue);
        // The address has to equal the one the tab derives from the video link, or the lookup
        // misses and a download starts. Naming the format keeps the save independent of the suffix
        // of the cache file.
        image.save(cache.filePathFor(QUrl(QStringLiteral("https://img.youtube.com/vi/dQw4w9WgXcQ/hqdefault.jpg"))),
                   "PNG");
    }

    // Builds the tab, shows it and returns once its first load has ended, whether that load
    // succeeded or failed. The window owns the tab, and a second call replaces and deletes the
    // previous one, so an earlier pointer must not be used after it.
    CourseMaterialsTab* show(CourseMaterialCategory category, std::optional<QString> school, bool manageSchool,
                             bool readOnly, CourseModel c = course()) {
        auto* tab = new CourseMaterialsTab(c, category, school, false, manageSchool, readOnly, &window);
        window.setCentralWidget(tab);
        window.resize(1000, 800);
        window.show();
        // EXPECT rather than ASSERT, because ASSERT macros need a function that returns void.
        EXPECT_TRUE(TestSupport::waitUntil([tab] { return !tab->isLoading(); }));
        return tab;
    }

    // Visibility is judged relative to root, so a label counts when nothing between it and root
    // hides it, even if root itself is not on screen.
    QStringList visibleTexts(QWidget* root) const {
        QStringList out;
        for (auto* label : root->findChildren<QLabel*>())
            if (label->isVisibleTo(root) && !label->text().isEmpty()) out << label->text();
        return out;
    }

    // Looks for QAbstractButton so that push buttons and tool buttons are both found. A missing
    // button ends this helper and marks the test failed, but the calling test carries on with its
    // next line.
    void click(QWidget* root, const QString& name) {
        auto* button = root->findChild<QAbstractButton*>(name);
        ASSERT_TRUE(button) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Members are destroyed in reverse order, so the window and its tab go first, while the server
    // and the rows its handlers read through this still exist.
    FakeApiServer server;
    QList<JsonObject> globalRows;
    QList<JsonObject> schoolRows;
    int nextId = 100;
    QMainWindow window;
};

TEST_F(CourseMaterialsTabTest, SchoolManager_AddsPdfVideoAndDeletes_EachSentOnceAndListed) {
    auto* tab = show(CourseMaterialCategory::content, QString::fromLatin1(kSchool), true, false);
    ASSERT_FALSE(tab->error()) << tab->error()->toStdString();
    // show() passes false for the right placed before manageSchool, so the shared section has no
    // add button although the school section does.
    EXPECT_EQ(tab->findChild<QAbstractButton*>(QStringLiteral("courseMaterialsAddPdfGlobal")), nullptr);
    EXPECT_TRUE(visibleTexts(tab).contains(QStringLiteral("Aucune ressource locale. Ajoutez un PDF ou un lien.")));

    // PDF through the file picker: one multipart request, titled with the file name.
    FakePlugins::get().fileSelection.nextFile = PickedFile{QStringLiteral("/tmp/lecon.pdf"),
                                                           QStringLiteral("lecon.pdf"), onePagePdf()};
    // The picker's answer has to be in place before this click, because the click itself opens the
    // picker.
    click(tab, QStringLiteral("courseMaterialsAddPdfSchool"));
    // The size comes from the reloaded list, not from the POST answer, so both the stored row and
    // the end of the reload are awaited.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->grouped().school.size() == 1 && !tab->isLoading(); }));
    EXPECT_EQ(snackText(tab), QStringLiteral("Fichier PDF ajouté avec succès"));
    const auto posts = server.requests(QStringLiteral("POST"), QStringLiteral("/courses/%1/materials").arg(kCourse));
    ASSERT_EQ(posts.size(), 1);
    QMap<QString, QString> fields;
    for (const auto& part : posts[0].files)
        if (part.filename.isEmpty()) fields.insert(part.name, QString::fromUtf8(part.content));
    EXPECT_EQ(fields.value(QStringLiteral("title")), QStringLiteral("lecon.pdf"));
    EXPECT_EQ(fields.value(QStringLiteral("category")), QStringLiteral("content"));
    EXPECT_EQ(fields.value(QStringLiteral("degree_school_id")), QString::fromLatin1(kSchool));

    // Video dialog with an empty link: refused without a request.
    click(tab, QStringLiteral("courseMaterialsAddYoutubeSchool"));
    QDialog* dialog = waitDialog(QStringLiteral("addYoutubeDialog"));
    ASSERT_TRUE(dialog);
    click(dialog, QStringLiteral("confirmButton"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackText(tab) == QStringLiteral("Le lien YouTube est obligatoire"); }));
    // The one request counted here is the earlier PDF upload.
    EXPECT_EQ(server.count(QStringLiteral("POST"), QStringLiteral("/courses/%1/materials").arg(kCourse)), 1);

    click(tab, QStringLiteral("courseMaterialsAddYoutubeSchool"));
    dialog = waitDialog(QStringLiteral("addYoutubeDialog"));
    ASSERT_TRUE(dialog);
    auto* link = dialog->findChild<QLineEdit*>(QStringLiteral("youtubeLinkField"));
    ASSERT_TRUE(link);
    // Typed with a space on both sides; the payload expected below has none, which covers the
    // trimming.
    QTest::keyClicks(link, QStringLiteral(" https://youtu.be/dQw4w9WgXcQ "));
    click(dialog, QStringLiteral("confirmButton"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->grouped().school.size() == 2 && !tab->isLoading(); }));
    // Index 1 is the video request; index 0 is the PDF upload, whose body is not JSON.
    const auto video = boost::json::parse(server.requests(QStringLiteral("POST"),
                                                          QStringLiteral("/courses/%1/materials").arg(kCourse))[1]
                                              .body.toStdString());
    // Compares JSON values, so key order does not matter but a missing or additional key fails.
    // The title field was left untouched and no title key is sent.
    EXPECT_EQ(video, boost::json::parse(R"({"category": "content", "media_type": "youtube",
        "external_url": "https://youtu.be/dQw4w9WgXcQ", "is_published": true,
        "degree_school_id": "7e6d5c4b-3a29-4817-a6b5-c4d3e2f1a0b9"})"));

    // Delete the uploaded PDF after confirming.
    auto* tile = tab->findChild<QWidget*>(QStringLiteral("courseMaterialTile_101"));
    ASSERT_TRUE(tile);
    click(tile, QStringLiteral("courseMaterialDelete"));
    QDialog* confirm = waitDialog(QStringLiteral("confirmDialog"));
    ASSERT_TRUE(confirm);
    EXPECT_TRUE(visibleTexts(confirm).contains(QStringLiteral("« lecon.pdf » sera supprimé définitivement.")));
    click(confirm, QStringLiteral("confirmButton"));
    // Of the two school rows, 101 and 102, the video is left.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->grouped().school.size() == 1 && !tab->isLoading(); }));
    EXPECT_EQ(server.count(QStringLiteral("DELETE"), QStringLiteral("/courses/%1/materials/101").arg(kCourse)), 1);
    EXPECT_EQ(snackText(tab), QStringLiteral("Ressource supprimée"));
}

TEST_F(CourseMaterialsTabTest, Categories_VideoButtonOnlyUnderContents) {
    // Each round replaces the previous tab. That the video button does exist under contents is
    // shown by the first test, which clicks it.
    for (auto category : {CourseMaterialCategory::plan, CourseMaterialCategory::exercise}) {
        auto* tab = show(category, QString::fromLatin1(kSchool), true, false);
        EXPECT_TRUE(tab->findChild<QAbstractButton*>(QStringLiteral("courseMaterialsAddPdfSchool")));
        EXPECT_EQ(tab->findChild<QAbstractButton*>(QStringLiteral("courseMaterialsAddYoutubeSchool")), nullptr);
    }
}

TEST_F(CourseMaterialsTabTest, StudentView_NoActionsAndTheHintsOfAnEmptyCategory) {
    // Has to come before show(), since the tab reads the rows while loading.
    globalRows.clear();
    // Both the school right and the read-only flag are set: read-only has to win, so no add button
    // may appear.
    auto* tab = show(CourseMaterialCategory::exercise, QString::fromLatin1(kSchool), true, true);
    const QStringList texts = visibleTexts(tab);
    EXPECT_TRUE(texts.contains(QStringLiteral("Ressources de l'établissement")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Aucune ressource locale disponible.")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Exercices (catalogue)")));
    EXPECT_TRUE(tab->findChildren<QPushButton*>(QStringLiteral("courseMaterialsAddPdfSchool")).isEmpty());

    // Without a degree school the school section is hidden, whatever the rights.
    auto* noSchool = show(CourseMaterialCategory::exercise, std::nullopt, false, false);
    EXPECT_TRUE(visibleTexts(noSchool).contains(QStringLiteral("Aucun exercice disponible pour le moment.")));
    EXPECT_FALSE(visibleTexts(noSchool).contains(QStringLiteral("Ressources de l'établissement")));
}

TEST_F(CourseMaterialsTabTest, StudentView_ServerTitlesArePlainTextAndNoDeleteButtons) {
    auto* tab = show(CourseMaterialCategory::content, QString::fromLatin1(kSchool), false, true);
    auto* tile = tab->findChild<QWidget*>(QStringLiteral("courseMaterialTile_0b7a6f4e-2c1d-4e5f-9a8b-7c6d5e4f3a21"));
    ASSERT_TRUE(tile);
    auto* title = tile->findChild<QLabel*>(QStringLiteral("courseMaterialTitle"));
    ASSERT_TRUE(title);
    // This is the decisive check: text() would return the same string for a label that renders
    // markup, while Qt's default automatic format would draw the title in bold.
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_EQ(title->text(), QStringLiteral("<b>Chapitre 1</b>"));
    EXPECT_TRUE(tab->findChildren<QToolButton*>(QStringLiteral("courseMaterialDelete")).isEmpty());
    EXPECT_EQ(tile->findChild<QToolButton*>(QStringLiteral("courseMaterialDownload"))->toolTip(),
              QStringLiteral("Télécharger le PDF"));
}

TEST_F(CourseMaterialsTabTest, VideoPreview_StoredPicture_DrawnWithoutDownload) {
    // The counter belongs to the shared cache and may already be above zero from another test, so
    // the comparison is with its value before the tab was built.
    const int before = NetworkImageCache::instance().downloads();
    auto* tab = show(CourseMaterialCategory::content, std::nullopt, false, false);
    auto* tile = tab->findChild<QWidget*>(QStringLiteral("courseMaterialTile_12"));
    ASSERT_TRUE(tile);
    EXPECT_TRUE(visibleTexts(tile).contains(QStringLiteral("Vidéo YouTube")));
    EXPECT_EQ(NetworkImageCache::instance().downloads(), before);
}

TEST_F(CourseMaterialsTabTest, OpenPdf_Base64Answer_PreviewShowsItsPageOrTheRefusal) {
    const QString download =
        QStringLiteral("/courses/%1/materials/0b7a6f4e-2c1d-4e5f-9a8b-7c6d5e4f3a21/download").arg(kCourse);
    server.onJson(QStringLiteral("GET"), download,
                  R"({"success": true, "data": {"content_base64": ")" + onePagePdf().toBase64() + R"("}})");
    auto* tab = show(CourseMaterialCategory::content, std::nullopt, false, false);
    auto* tile = tab->findChild<QWidget*>(QStringLiteral("courseMaterialTile_0b7a6f4e-2c1d-4e5f-9a8b-7c6d5e4f3a21"));
    ASSERT_TRUE(tile);
    // The click goes to the tile itself, not to its download button.
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(5, 5));
    AppPdfPreviewDialog* preview = nullptr;
    // A visible dialog is not enough: its document may still be loading, so the page count is part
    // of the condition. Once this passes, preview is not null.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* d = qobject_cast<AppPdfPreviewDialog*>(w); d && d->isVisible()) preview = d;
        return preview && preview->document()->pageCount() == 1;
    }));
    EXPECT_EQ(preview->fileName(), QStringLiteral("chapitre1.pdf"));
    // The tab stays busy for as long as the preview is open and is released by closing it.
    EXPECT_TRUE(tab->isBusy());
    preview->close();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isBusy(); }));

    // Registering the same route again replaces the earlier answer. The percent sign is outside
    // the Base64 alphabet, so decoding has to fail although the server reports success.
    server.onJson(QStringLiteral("GET"), download, R"({"success": true, "data": {"content_base64": "%%pas-base64%%"}})");
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackText(tab) == QStringLiteral("Le PDF reçu est invalide."); }));
    // The failure path has to release the tab as well, or the next click on a tile would find it
    // busy.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !tab->isBusy(); }));
}

TEST_F(CourseMaterialsTabTest, CourseWithoutUuid_ErrorViewThenRetry) {
    CourseModel noUuid;
    noUuid.id = 55;
    noUuid.title = QStringLiteral("Chimie");
    // Without a uuid the tab first asks for the course by its numeric id, and this refusal is what
    // leads to the error view.
    server.onJson(QStringLiteral("GET"), QStringLiteral("/courses/55"), R"({"success": false})", 404);
    auto* tab = show(CourseMaterialCategory::plan, std::nullopt, false, false, noUuid);
    ASSERT_TRUE(tab->error());
    EXPECT_EQ(*tab->error(), QStringLiteral("UUID du cours « Chimie » introuvable. Rechargez la classe."));
    auto* message = tab->findChild<QLabel*>(QStringLiteral("courseMaterialsError"));
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->isVisible());

    // The answer now supplies kCourse as uuid, which leads the tab on to the materials route
    // registered in SetUp.
    server.onJson(QStringLiteral("GET"), QStringLiteral("/courses/55"),
                  QByteArray(R"({"success": true, "data": {"id": 55, "uuid": ")") + kCourse + R"(", "title": "Chimie"}})");
    click(tab, QStringLiteral("courseMaterialsRetry"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isLoading() && !tab->error(); }));
    // Both seeded rows arrive although the tab shows plans, because the fake back end does not
    // filter by category.
    EXPECT_EQ(tab->grouped().global.size(), 2);
}

TEST_F(CourseMaterialsTabTest, Layout_FitsPhoneTabletAndDesktop) {
    show(CourseMaterialCategory::content, QString::fromLatin1(kSchool), true, false);
    // The call returns a list of problems, and comparing it with an empty list makes a failure
    // print them. The tab shown has two shared tiles, an empty school section and its add buttons.
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&window), QStringList());
}

}  // namespace
