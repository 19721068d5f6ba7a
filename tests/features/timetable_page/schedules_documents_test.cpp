// The timetable page's documents as a user gets them: the class sheet from the server or, when the
// server has no such route, laid out by the app (read back with QtPdf), the institution sheet with
// its recommended paper and its saved name, and the course attributions with their two server
// routes and the app's own document.
#include "timetable_page_test_support.h"

#include "core/media/pdf_test_helpers.h"
#include "core/utils/app_file_saver_io.h"

#include "features/timetable_page/domain/course_attributions_pdf_builder.h"
#include "features/timetable_page/presentation/widgets/schedule_print_target_picker_dialog.h"

#include "core/widgets/multi_pick_dialog.h"

#include <QDir>
#include <QFileInfo>

using namespace TimetablePageTests;

namespace {

// Classes A and B have slots, C none; ten more classes for the institution sheet when asked.
QByteArray sectionContext(int extraClasses = 0) {
    // Every class gets the same three facts: uuid, numeric id and label. The later tests refer to
    // these classes through both the uuid and the number.
    QByteArray rooms =
        classRoom(kClassA, 10, "6e A") + "," + classRoom(kClassB, 11, "6e B") + "," + classRoom(kClassC, 12, "6e C");
    // For i = 3 the uuid ends in 000000000103, the id is 103 and the label is "6e X3". The index
    // is padded to two digits so that the uuid keeps its length. Seven extra classes give 3 + 7 =
    // 10 in all.
    for (int i = 0; i < extraClasses; ++i)
        rooms += "," + classRoom(QStringLiteral("c1a50000-0000-4000-8000-0000000001%1").arg(i, 2, 10, QChar(u'0')),
                                 100 + i, QStringLiteral("6e X%1").arg(i).toUtf8().constData());
    // The day and hour numbers in these slots (1 and 2, 10 and 11) are the ids listed under
    // study_days and study_hours below, so changing one side means changing the other.
    const QByteArray slotList = "[" + slot(1, 1, 10, kClassA, 1, kMaths, "Maths") + "," +
                                slot(2, 2, 11, kClassA, 2, kFrench, "Français") + "," +
                                slot(3, 1, 11, kClassB, 1, kMaths, "Maths") + "]";
    // Days and hours are listed out of order: Mardi comes before Lundi and the second hour before
    // the first.
    return ok("{\"class_rooms\":[" + rooms + "]," +
              QStringLiteral(R"("courses":[{"id":1,"uuid":"%1","title":"Maths","level_id":1,"option_id":1},
                                {"id":2,"uuid":"%2","title":"Français","level_id":1,"option_id":1}],)")
                  .arg(kMaths, kFrench)
                  .toUtf8() +
              R"("study_days":[{"id":2,"title":"Mardi","order":2},{"id":1,"title":"Lundi","order":1}],
                 "study_hours":[{"id":11,"title":"2e heure","start_time":"08:20:00","end_time":"09:10:00"},
                                {"id":10,"title":"1re heure","start_time":"07:30:00","end_time":"08:20:00"}],
                 "schedules":)" +
              slotList + "}");
}

// Ana carries 4 hours of Maths and Ben 3 hours of Français, both in 6e A. The attributions test
// looks for these figures as "4h" and "3h" in the document the app builds.
QByteArray weeklyHours() {
    return ok(QStringLiteral(R"({"teachers":[
        {"user_id":"%1","name":"Ana Mbuyi","total_weekly_hours":4,"assignments":[
            {"course_id":"%3","course_title":"Maths","class_room_id":"%4","class_room_title":"6e A","study_hours":4}]},
        {"user_id":"%2","name":"Ben Kasa","total_weekly_hours":3,"assignments":[
            {"course_id":"%5","course_title":"Français","class_room_id":"%4","class_room_title":"6e A","study_hours":3}]}]})")
                  .arg(kTeacherAna, kTeacherBen, kMaths, kClassA, kFrench)
                  .toUtf8());
}

// The body has only the opening mark of a PDF, which is enough where the bytes are merely
// compared. Without a file name no Content-Disposition header is sent, so the page must come up
// with a name itself.
FakeResponse pdfAnswer(const QByteArray& marker, const QString& fileName = {}) {
    FakeResponse answer;
    answer.contentType = QStringLiteral("application/pdf");
    answer.body = "%PDF-1.4 " + marker;
    if (!fileName.isEmpty())
        answer.headers.insert(QStringLiteral("Content-Disposition"),
                              QStringLiteral("attachment; filename=\"%1\"").arg(fileName));
    return answer;
}

// The message is pasted into the JSON as it is, so it must hold no quote or backslash.
FakeResponse refused(int status, const char* message) {
    return FakeApiServer::json(QByteArray(R"({"success":false,"message":")") + message + "\"}", status);
}

// The visible picker, once it shows.
MultiPickDialog* picker() {
    // Null comes back when no picker shows before the wait ends, so callers must check the result
    // before using it.
    MultiPickDialog* found = nullptr;
    TestSupport::waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<MultiPickDialog*>(w); d && d->isVisible()) found = d;
        return found != nullptr;
    });
    return found;
}

// Looks once and does not wait, so call it only when the flow under test has already come to its
// end.
bool busyShown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("schedulesBusy") && w->isVisible()) return true;
    return false;
}

// Every test starts with the page open for a head teacher and no scope chosen. Documents reach the
// test through the documentReady signal, which fills the list that documentArrived() waits on.
class SchedulesDocuments : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        // The shared routes go in first, so that the section context set just after takes the
        // place of the common one.
        routeSection(server);
        server.onJson("GET", "/academic-structure/schedules-context", sectionContext());
        server.onJson("GET", "/academic-structure/teachers-weekly-hours", weeklyHours());
        server.onJson("GET", "/teacher-availabilities", ok("[]"));
        server.onJson("GET", "/teacher-availabilities/**", ok("[]"));
        signInAs(QStringLiteral(R"({"id":1,"uuid":"a0000000-0000-4000-8000-000000000001","name":"Proviseur",
                                   "roles":[{"name":"proviseur"}]})"));
        downloads = TestSupport::tempDir();
        // Set before any test can save something, so that downloads land in a temporary folder
        // instead of the user's own.
        AppFileSaverIo::setDownloadsFolderForTests(downloads);
        page = ui.open();
        // A fatal failure here makes GoogleTest skip the test body, so the tests can use the page
        // without checking it again. TearDown still runs.
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] { return page->filtersLoaded() && server.count("GET", "/schedules/tronc-commun") >= 1; }));
        // The page is also the context object, so the connection ends with it. Only documents
        // announced after opening are recorded.
        QObject::connect(page, &SchedulesPage::documentReady, page,
                         [this](const QString& title, const QString& name, const QByteArray& bytes) {
                             documents.append({title, name, bytes});
                         });
    }
    void TearDown() override {
        // Previews and pickers are top-level windows; one left open could be taken by picker() for
        // the next test's dialog.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w)) d->close();
        AppFileSaverIo::setDownloadsFolderForTests(std::nullopt);
        server.stop();
        NetworkTest::TearDown();
    }
    // Clicks a bar button and confirms the picker that follows with everything chosen.
    void runAndConfirm(const char* button) {
        // A failed ASSERT leaves only this helper, not the test that called it, so callers still
        // assert afterwards that the document came.
        click(child(page, button));
        MultiPickDialog* d = picker();
        ASSERT_TRUE(d) << button;
        // The ids are read before the confirming click, while the picker is still there to ask.
        pickerSeen = d->shownIds();
        click(child(d, "multiPickConfirm"));
    }
    bool documentArrived() {
        return TestSupport::waitUntil([&] { return !documents.isEmpty(); });
    }

    struct Document {
        QString title, fileName;
        QByteArray bytes;
    };
    // Members are destroyed in reverse order, so ui goes before the server object it talks to.
    FakeApiServer server;
    PageHost ui;
    SchedulesPage* page = nullptr;
    QString downloads;
    QList<Document> documents;
    QStringList pickerSeen;
};

}  // namespace

TEST_F(SchedulesDocuments, ClassSheetWithoutServerRoute_TheAppLaysOutOnePagePerClassWithSlots) {
    // Both ways a server says it has no such route: 405, and a 500 naming a missing endpoint.
    const std::pair<int, const char*> missing[] = {{405, "Method Not Allowed"}, {500, "Endpoint introuvable"}};
    for (const auto& [status, message] : missing) {
        // Emptied for each round; otherwise documentArrived() would be satisfied at once by the
        // previous round's document.
        documents.clear();
        // The handler is kept by the server beyond this statement, so status and message are
        // copied into it. Naming them again in the capture is needed because structured bindings
        // could not be captured directly before C++20.
        server.on("POST", "/schedules/class-pdf",
                  [status = status, message = message](const RecordedRequest&) { return refused(status, message); });
        runAndConfirm("schedulesPrintClass");
        ASSERT_TRUE(documentArrived()) << status;
        // The picker offers 6e C too, although it has no slot; the class is left out only when the
        // pages are laid out.
        EXPECT_EQ(pickerSeen.size(), 3);
        EXPECT_FALSE(busyShown());

        // The second round posts to the same path again, so the last request is the one that
        // belongs to this round.
        const RecordedRequest post = server.requests("POST", "/schedules/class-pdf").last();
        EXPECT_EQ(text(parse(post.body).as_object(), "degree_school_id"), kSection);
        EXPECT_EQ(parse(post.body).as_object().at("class_room_ids").as_array().size(), 3u);

        // Three classes chosen, one without a slot: two pages.
        EXPECT_EQ(documents.first().title, "Horaires des classes");
        // The refusal carries no file name, so the name is built from the title: "Horaire " +
        // "Horaires des classes" + ".pdf".
        EXPECT_EQ(documents.first().fileName, "Horaire Horaires des classes.pdf");
        LoadedPdf pdf(documents.first().bytes);
        ASSERT_TRUE(pdf.isValid());
        ASSERT_EQ(pdf.pageCount(), 2);
        // A4 landscape in points: 297 mm × 72 / 25.4 = 841.89 and 210 mm × 72 / 25.4 = 595.28.
        EXPECT_NEAR(pdf.pageSize(0).width(), 841.89, 0.5);
        EXPECT_NEAR(pdf.pageSize(0).height(), 595.28, 0.5);
        const QString first = pdf.text(0);
        // The hour column keeps its fixed width: a range goes over two lines, broken after its dash.
        for (const char* expected : {"SECONDAIRE", "6e A", "LUNDI", "MARDI", "7h30-", "8h20", "9h10", "Maths",
                                     "Français", "(Ana Mbuyi)", "(Ben Kasa)"})
            EXPECT_TRUE(first.contains(QString::fromUtf8(expected))) << expected << "\n" << first.toStdString();
        EXPECT_TRUE(pdf.text(1).contains("6e B"));
        // Français is taught only in 6e A, so finding it on the second page would mean that slots
        // leak from one class to another.
        EXPECT_FALSE(pdf.text(1).contains("Français"));
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->close();
    }
}

TEST_F(SchedulesDocuments, ClassSheetFromTheServer_PreviewedAsSent_AndAFailureClosesOnlyItsOwnIndicator) {
    server.on("POST", "/schedules/class-pdf", [](const RecordedRequest&) { return pdfAnswer("serveur", "6e.pdf"); });
    runAndConfirm("schedulesPrintClass");
    ASSERT_TRUE(documentArrived());
    // These bytes are no readable PDF, so finding them unchanged shows that the server's document
    // was passed on and not laid out again by the app.
    EXPECT_EQ(documents.first().bytes, "%PDF-1.4 serveur");
    EXPECT_EQ(documents.first().fileName, "6e.pdf");
    EXPECT_TRUE(dialog(QStringLiteral("pdfPreviewDialog")));
    dialog(QStringLiteral("pdfPreviewDialog"))->close();

    // A dialog of someone else's stays open when this flow fails.
    QDialog other(&ui.host);
    // The dialog lives on the stack and is destroyed at the end of the test, before the fixture's
    // ui and therefore before its parent.
    other.setObjectName(QStringLiteral("otherDialog"));
    other.show();
    // Also a 500, but its message names no missing endpoint, so it counts as a real failure: the
    // user sees the message and the app lays out nothing in its place.
    server.on("POST", "/schedules/class-pdf", [](const RecordedRequest&) { return refused(500, "Panne du moteur"); });
    runAndConfirm("schedulesPrintClass");
    ASSERT_TRUE(waitForSnack(&ui.host, QStringLiteral("Erreur lors de l'impression: Panne du moteur")))
        << snackText(&ui.host).toStdString();
    EXPECT_FALSE(busyShown());
    EXPECT_TRUE(other.isVisible());
    // The one document is still that of the first half.
    EXPECT_EQ(documents.size(), 1);
}

TEST_F(SchedulesDocuments, InstitutionSheet_RecommendedPaperSent_SavedUnderASafeName) {
    // The route is changed after the page has opened. No scope has been chosen, so the section's
    // classes are read when the button is clicked.
    server.onJson("GET", "/academic-structure/schedules-context", sectionContext(7));  // 10 classes
    server.on("POST", "/schedules/institution-pdf", [](const RecordedRequest&) { return pdfAnswer("institution"); });

    click(child(page, "schedulesDownloadInstitution"));
    // The picker is handled step by step here, because the paper format has to be read before it
    // is confirmed.
    MultiPickDialog* d = picker();
    ASSERT_TRUE(d);
    auto* format = child<QComboBox>(d, "institutionFormat");
    ASSERT_TRUE(format);
    EXPECT_EQ(format->currentText(), QStringLiteral("A2 (594 × 420 mm) — conseillé"));
    EXPECT_EQ(format->currentData().toString(), "a2");
    click(child(d, "multiPickConfirm"));

    ASSERT_TRUE(documentArrived());
    const RecordedRequest post = server.requests("POST", "/schedules/institution-pdf").last();
    const JsonObject body = parse(post.body).as_object();
    EXPECT_EQ(text(body, "page_format"), "a2");
    EXPECT_EQ(body.at("class_room_ids").as_array().size(), 10u);
    // The server sent no name, so the page's own is used. The file itself is waited for
    // separately, as it may reach the disk after the signal.
    EXPECT_EQ(documents.first().fileName, "Horaire-institution.pdf");
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] { return QFileInfo::exists(QDir(downloads).absoluteFilePath("Horaire-institution.pdf")); }));

    // A name given by the server that climbs out of the folder is saved inside it.
    documents.clear();
    server.on("POST", "/schedules/institution-pdf",
              [](const RecordedRequest&) { return pdfAnswer("institution", QStringLiteral("../x.pdf")); });
    runAndConfirm("schedulesDownloadInstitution");
    ASSERT_TRUE(documentArrived());
    // The pattern accepts whatever the leading "../" was turned into, as long as the name still
    // ends in x.pdf. Without QDir::Hidden, a name starting with a dot would not be listed on Unix.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return !QDir(downloads).entryList({QStringLiteral("*x.pdf")}, QDir::Files).isEmpty(); }));
    // Checked only once the file has been found inside the folder, when the save has taken place.
    EXPECT_FALSE(QFileInfo::exists(QDir(downloads).absoluteFilePath("../x.pdf")));
}

TEST_F(SchedulesDocuments, Attributions_SecondServerRoute_ThenTheAppsOwnDocument_ThenNothingToPrint) {
    // The first route missing, the second answers: its document is previewed.
    server.on("POST", "/academic-structure/teachers-weekly-hours/pdf",
              [](const RecordedRequest&) { return refused(404, "Not Found"); });
    // This route is tried only after the first has answered 404.
    server.on("POST", "/schedules/attributions-pdf", [](const RecordedRequest&) { return pdfAnswer("attributions"); });
    runAndConfirm("schedulesPrintAttributions");
    ASSERT_TRUE(documentArrived());
    EXPECT_EQ(pickerSeen.size(), 2);
    EXPECT_EQ(documents.first().bytes, "%PDF-1.4 attributions");
    const JsonObject body = parse(server.requests("POST", "/schedules/attributions-pdf").last().body).as_object();
    EXPECT_EQ(body.at("teacher_ids").as_array().size(), 2u);
    dialog(QStringLiteral("pdfPreviewDialog"))->close();

    // Both missing: the app builds it from the section's context and the teachers' loads.
    documents.clear();
    // The 404 of the first route is still in place from the step before, so now neither route
    // exists.
    server.on("POST", "/schedules/attributions-pdf", [](const RecordedRequest&) { return refused(404, "Not Found"); });
    runAndConfirm("schedulesPrintAttributions");
    ASSERT_TRUE(documentArrived());
    EXPECT_EQ(documents.first().fileName, CourseAttributionsPdfBuilder::kFileName);
    LoadedPdf pdf(documents.first().bytes);
    ASSERT_TRUE(pdf.isValid());
    EXPECT_NEAR(pdf.pageSize(0).width(), 841.89, 0.5);
    const QString all = pdf.allText();
    // Teachers' names are printed in capitals, while courses and classes keep their spelling.
    for (const char* expected : {"ATTRIBUTIONS DES COURS : ANNÉE SCOLAIRE 2025-2026", "ANA MBUYI", "BEN KASA", "Maths",
                                 "Français", "6e A", "4h", "3h", "Page 1 / 1"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected << "\n" << all.toStdString();
    dialog(QStringLiteral("pdfPreviewDialog"))->close();

    // Nothing to attribute: the error, no document.
    documents.clear();
    // Ana is still listed, so the picker has someone to confirm, but she has no assignments. The
    // context and the holders are emptied as well, so that they give the document no rows either.
    server.onJson(
        "GET", "/academic-structure/teachers-weekly-hours",
        ok(QStringLiteral(R"({"teachers":[{"user_id":"%1","name":"Ana Mbuyi"}]})").arg(kTeacherAna).toUtf8()));
    server.onJson("GET", "/academic-structure/schedules-context",
                  ok(R"({"class_rooms":[],"courses":[],"study_days":[],"study_hours":[],"schedules":[]})"));
    server.onJson("GET", "/course-holders", ok("[]"));
    runAndConfirm("schedulesPrintAttributions");
    // Both PDF routes still answer 404, so the message comes from the app's own builder.
    EXPECT_TRUE(
        waitForSnack(&ui.host, QStringLiteral("Erreur lors de l'impression: ") + CourseAttributionsPdfBuilder::kNoRows))
        << snackText(&ui.host).toStdString();
    EXPECT_TRUE(documents.isEmpty());
    EXPECT_FALSE(busyShown());
}
