// The common-core page against the fake back end: the saved groups, the teacher picker, composing
// and saving a group, editing one (its id always sent), deleting one, filters whose last answer
// wins, and the printed list read back with QtPdf.
#include "features/academic_pages/academic_pages_test_support.h"

#include "features/teacher_loads/presentation/utils/tronc_commun_colors.h"
#include "features/timetable_checks/presentation/pages/tronc_commun_view.h"
#include "features/timetable_checks/presentation/utils/tronc_commun_pdf_builder.h"

#include "core/media/app_pdf_preview_page.h"

#include <QPdfDocument>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QVBoxLayout>

using namespace AcademicPages;

namespace {

// The page gets this id as its degreeSchoolId, and the tests look for it again in the GET query,
// in the POST body and in the DELETE query.
const QString kSection = QStringLiteral("e5000000-0000-4000-8000-000000000005");

// The numeric ids are the ones the filter test passes on: levels 1 and 2, option 5.
constexpr const char* kFilters = R"({"success":true,"data":{
    "levels":[{"id":1,"uuid":"L1","title":"1ère","order":1},{"id":2,"uuid":"L2","title":"2ème","order":2}],
    "options":[{"id":5,"uuid":"O5","title":"Commerciale"}]}})";

// Awa teaches French in three classes (two still free); Ben's only course is already grouped.
QByteArray overview(const char* groupsJson = nullptr) {
    // A null argument gives the default single group g1. The text "[]" is not null, so it really
    // gives an empty list of groups while the teachers below stay the same.
    const QByteArray groups = groupsJson ? QByteArray(groupsJson) : QByteArray(R"([
        {"id":"g1","teacher_id":"t2","teacher_name":"Ben","course_title":"Chimie","color_index":10,
         "classes":[{"course_id":"c9","course_title":"Chimie","class_room_id":"k1","class_room_title":"1ère CG",
                     "study_hours":2,"group_id":"g1","in_group":true},
                    {"course_id":"c9","course_title":"Chimie","class_room_id":"k3","class_room_title":"2ème CG",
                     "study_hours":1.5,"group_id":"g1","in_group":true}]}])");
    // The teachers do not depend on the argument. Awa has five pairs: course c1 free in k1, k2 and
    // k3, and c2 and c3 both in k3 under g7. Class k3 thus comes three times for her, and only
    // course and class together tell one pair from another.
    return R"({"success":true,"data":{"teachers":[
        {"id":"t1","name":"Awa","courses":[
            {"course_id":"c1","course_title":"Français","class_room_id":"k1","class_room_title":"1ère CG","study_hours":3},
            {"course_id":"c1","course_title":"Français","class_room_id":"k2","class_room_title":"HP","study_hours":3},
            {"course_id":"c1","course_title":"Français","class_room_id":"k3","class_room_title":"2ème CG","study_hours":3},
            {"course_id":"c2","course_title":"Latin","class_room_id":"k3","class_room_title":"2ème CG",
             "group_id":"g7","in_group":true},
            {"course_id":"c3","course_title":"Grec","class_room_id":"k3","class_room_title":"2ème CG",
             "group_id":"g7","in_group":true}]},
        {"id":"t2","name":"Ben","courses":[
            {"course_id":"c9","course_title":"Chimie","class_room_id":"k1","class_room_title":"1ère CG",
             "group_id":"g1","in_group":true}]}],
      "groups":)" +
           groups + R"(,"class_rooms":[]}})";
}

// Text read back from a PDF can carry line breaks and gaps that follow the layout, so all white
// space goes. What it is compared with must be written without spaces too.
QString squeezedText(QPdfDocument* pdf) {
    QString text;
    for (int p = 0; p < pdf->pageCount(); ++p) text += pdf->getAllText(p).text();
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// SetUp lays down default routes but does not build the page. A test that needs other answers
// replaces a route first and calls open() afterwards.
class TroncCommunViewTest : public NetworkTest {
protected:
    void SetUp() override {
        // The base address must point at the fake server before the page is built, since the page
        // starts loading as soon as it opens.
        useCloud(server.baseUrl());
        // With no minimum reading time, a test that expects two messages in a row does not have to
        // sit out the first.
        SnackBar::setMinReadMs(0);
        server.onJson("GET", "/academic-structure/filters-context", kFilters);
        server.onJson("GET", "/schedules/tronc-commun", overview());
        server.onJson("POST", "/schedules/tronc-commun", R"({"success":true,"data":{"id":"g2"}})");
        // The star lets one route answer for whichever group is deleted. The delete test checks
        // the exact path itself.
        server.onJson("DELETE", "/schedules/tronc-commun/*", R"({"success":true,"data":null})");
        // A layout built with a widget as parent installs itself on that widget, which then owns
        // it. open() relies on host.layout() being there.
        new QVBoxLayout(&host);
        host.resize(1280, 900);
        host.show();
    }
    void TearDown() override {
        // The page goes before the server stops, so it cannot ask a server that is gone. If open()
        // was never called the pointer is null, and deleting null does nothing.
        delete view.data();
        server.stop();
        NetworkTest::TearDown();
    }
    // A failed ASSERT returns from open() only and not from the test that called it; it also needs
    // a function returning void, which is why the page is kept in a member and not returned.
    void open() {
        TroncCommunView::Inputs inputs;
        inputs.degreeSchoolId = kSection;
        // Counts the calls, so that a test can require exactly one after a save.
        inputs.onChanged = [this] { ++changed; };
        inputs.onClose = [] {};
        inputs.permissions = AgentPermissions::fromRoleNames({QStringLiteral("proviseur")});
        view = new TroncCommunView(std::move(inputs), &host);
        host.layout()->addWidget(view);
        // Loading and refreshing are two separate flags. Both must be down before a test reads the
        // groups or counts requests.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !view->isLoading() && !view->isRefreshing(); }));
    }
    // Finds a pair by teacher, class and course together. When nothing matches, the test is marked
    // as failed and an empty item comes back, so the caller carries on without a crash.
    TroncCommunClassItem pair(const QString& teacherId, const QString& classId, const QString& courseId) const {
        for (const TroncCommunTeacher& t : view->teachers())
            if (t.id == teacherId)
                for (const TroncCommunClassItem& c : t.courses)
                    if (c.classRoomId == classId && c.courseId == courseId) return c;
        ADD_FAILURE() << "no pair " << classId.toStdString();
        return {};
    }
    // Counts the overview reads since the server started, the opening one included. Tests compare
    // two values of it and do not rely on the number itself.
    int reads() const { return server.count("GET", "/schedules/tronc-commun"); }

    FakeApiServer server;
    QWidget host;
    // A QPointer turns null by itself when the widget is destroyed, so TearDown cannot delete the
    // page twice.
    QPointer<TroncCommunView> view;
    int changed = 0;
};

TEST_F(TroncCommunViewTest, Compose_PicksATeacherTicksTwoPairs_SavesWithoutGroupId_ThenReloads) {
    open();
    ASSERT_EQ(view->groups().size(), 1);
    ASSERT_NE(child(view, "troncGroupCard_1"), nullptr);
    // Ten is the color_index of g1 in the default overview. QColor writes hexadecimal names in
    // lower case, hence toUpper().
    EXPECT_EQ(TroncCommunColors::at(10).name(QColor::HexRgb).toUpper(), "#42A92D");
    EXPECT_EQ(server.last()->query.value("degree_school_id"), kSection);

    // The picker says what is left to group, and a teacher with nothing free cannot be picked.
    EXPECT_EQ(TroncCommunView::teacherLine(view->teachers()[0]),
              (std::pair<QString, bool>{"3 cours libres · 2 déjà regroupés", true}));
    // Ben's only pair belongs to g1, so nothing is left to group and the second value, which says
    // whether he can be picked, is false.
    EXPECT_EQ(TroncCommunView::teacherLine(view->teachers()[1]),
              (std::pair<QString, bool>{"Tous les cours sont déjà en tronc commun", false}));

    // Composing goes through two steps in a fixed order: the teacher first, then the courses of
    // that teacher.
    view->startCompose();
    EXPECT_EQ(view->mode(), TroncCommunView::Mode::teacherPicker);
    view->pickTeacher("t1");
    EXPECT_EQ(view->mode(), TroncCommunView::Mode::courses);
    EXPECT_EQ(view->pickableCourses().size(), 3);  // the grouped ones are not offered
    view->toggleCourse(pair("t1", "k1", "c1"));
    // The button is made anew with each change of the selection.
    const auto save = [&] { return child<QPushButton>(view, "troncSave"); };
    // The button is looked up again on each try, and its existence is tested before its state,
    // because a pointer kept from an earlier lookup could be left dangling by a rebuild.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return save() && !save()->isEnabled(); }));
    EXPECT_EQ(save()->text(), QStringLiteral("Sélectionnez au moins 2 classes"));
    view->toggleCourse(pair("t1", "k2", "c1"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return save() && save()->isEnabled(); }));
    EXPECT_EQ(save()->text(), QStringLiteral("Enregistrer le tronc commun (2 classes)"));

    // Taken before the click, so that the reload after saving shows up as exactly one more read.
    const int before = reads();
    click(save());
    // The message names the course once, then the classes in the order they were ticked: k1 is
    // "1ère CG" and k2 is "HP".
    ASSERT_TRUE(waitForSnack(view, QStringLiteral("Tronc commun enregistré : Français (1ère CG, HP).")));
    const QList<RecordedRequest> posts = server.requests("POST", "/schedules/tronc-commun");
    ASSERT_EQ(posts.size(), 1);
    // The body is parsed and written out again, then compared as a whole. This fixes the order of
    // the items and also proves that a new group goes out without any group_id.
    EXPECT_EQ(JsonText::toString(parse(posts.first().body)),
              QStringLiteral(R"({"degree_school_id":"%1","user_id":"t1","items":[)"
                             R"({"course_id":"c1","class_room_id":"k1"},{"course_id":"c1","class_room_id":"k2"}]})")
                  .arg(kSection));
    // The snack can show before the reload is over, so the mode and the change count are read only
    // once the new overview has arrived.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return reads() == before + 1 && !view->isRefreshing(); }));
    EXPECT_EQ(view->mode(), TroncCommunView::Mode::home);
    EXPECT_EQ(changed, 1);

    for (int width : {390, 800, 1280}) EXPECT_EQ(LayoutCheck::problemsAtWidth(&host, width), QStringList()) << width;
}

TEST_F(TroncCommunViewTest, Edit_SendsTheEditedGroupEvenWithOnlyFreePairsTicked) {
    // Replaced before open(), so that the first load already brings g7. Its two pairs match the
    // ones marked g7 in Awa's courses.
    server.onJson("GET", "/schedules/tronc-commun", overview(R"([
        {"id":"g7","teacher_id":"t1","teacher_name":"Awa","course_title":"Latin","color_index":0,
         "classes":[{"course_id":"c2","course_title":"Latin","class_room_id":"k3","group_id":"g7","in_group":true},
                    {"course_id":"c3","course_title":"Grec","class_room_id":"k3","group_id":"g7","in_group":true}]}])"));
    open();
    view->editGroup(view->groups().first());
    EXPECT_EQ(view->editedGroupId(), QStringLiteral("g7"));
    // The group's own pairs are offered with the free ones; keep none of them.
    for (const TroncCommunClassItem& c : view->pickableCourses())
        if (view->selection().contains(c.pairKey())) view->toggleCourse(c);
    // The selection is empty at this point. With only two free pairs ticked, nothing in the items
    // points to g7 any more, so group_id alone tells the server which group is being changed.
    view->toggleCourse(pair("t1", "k1", "c1"));
    view->toggleCourse(pair("t1", "k2", "c1"));
    // Awaiting the save itself, with no click, means the request has been recorded when the next
    // line reads the list.
    TestSupport::await(view->save());
    const QList<RecordedRequest> posts = server.requests("POST", "/schedules/tronc-commun");
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(text(parse(posts.first().body).at("group_id")), "g7");
}

TEST_F(TroncCommunViewTest, Delete_AsksThenDeletesInTheSection_RefusalToldInFrench) {
    open();
    click(child(view, "troncGroupDelete_1"));
    ASSERT_TRUE(answerConfirm(QStringLiteral("Supprimer ce tronc commun ?"), true));
    ASSERT_TRUE(waitForSnack(view, QStringLiteral("Tronc commun supprimé.")));
    // value(0) gives an empty request when none was recorded, so a missing deletion fails the
    // comparison below and does not read past the end of the list.
    const RecordedRequest deletion = server.requests("DELETE", "/schedules/tronc-commun/g1").value(0);
    EXPECT_EQ(deletion.query.value("degree_school_id"), kSection);

    // From here on a deletion is refused with status 422, and the server's own message is expected
    // in the snack.
    server.onJson("DELETE", "/schedules/tronc-commun/*", R"({"success":false,"message":"Groupe utilisé"})", 422);
    // The first deletion must be completely over, reload included, before its button is looked up
    // and clicked again.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !view->isRefreshing() && !view->isSaving(); }));
    click(child(view, "troncGroupDelete_1"));
    ASSERT_TRUE(answerConfirm(QStringLiteral("Supprimer ce tronc commun ?"), true));
    ASSERT_TRUE(waitForSnack(view, QStringLiteral("Groupe utilisé")));
    // The fake overview keeps answering with g1 even after the accepted deletion. That is why the
    // same card was there for the second click, and the refusal must leave it in place.
    EXPECT_EQ(view->groups().size(), 1);
}

TEST_F(TroncCommunViewTest, Filters_LevelClearsOptionAndClass_TheLastFilterAnswers) {
    open();
    // An option and a class are set first so that the level change has something to clear.
    view->setOptionFilter(5);
    view->setClassFilter(QStringLiteral("k1"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !view->isRefreshing(); }));
    // Level 1's answer comes late; level 2's first: the page ends on level 2.
    server.on("GET", "/schedules/tronc-commun", [](const RecordedRequest& r) {
        FakeResponse response;
        // The two answers differ in size: no group for level 1, one group for any other request.
        // The number of groups therefore tells which answer the page is showing.
        const bool first = r.query.value("level_id") == "1";
        response.body = first ? overview(R"([])") : overview();
        response.delayMs = first ? 400 : 0;
        return response;
    });
    // There is no wait between the two level changes, so the request for level 1, held back 400
    // ms, is still open when level 2 is chosen.
    view->setLevelFilter(1);
    EXPECT_FALSE(view->optionFilter());
    EXPECT_FALSE(view->classFilter());
    view->setLevelFilter(2);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !view->isRefreshing() && view->groups().size() == 1; }));
    // Watching for 600 ms covers the 400 ms delay, so the late empty answer arrives during the
    // watch and would bring the count down to 0 if it were used.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return view->groups().size() == 1; }, 600));
    int asked1 = 0, asked2 = 0;
    for (const RecordedRequest& r : server.requests("GET", "/schedules/tronc-commun")) {
        asked1 += r.query.value("level_id") == "1" ? 1 : 0;
        asked2 += r.query.value("level_id") == "2" ? 1 : 0;
        // The reads made before a level was chosen are left out, since those may rightly carry the
        // option.
        if (r.query.contains("level_id")) {
            EXPECT_FALSE(r.query.contains("option_id"));
        }
    }
    EXPECT_EQ(asked1, 1);  // answered last, and dropped
    EXPECT_EQ(asked2, 1);
}

TEST_F(TroncCommunViewTest, Print_WithoutGroupsSaysSo) {
    server.onJson("GET", "/schedules/tronc-commun", overview("[]"));
    open();
    TestSupport::await(view->printTroncCommun());
    EXPECT_TRUE(waitForSnack(view, QStringLiteral("Aucun tronc commun à imprimer.")));
}

TEST_F(TroncCommunViewTest, Print_PreviewHeadedTroncsCommuns_FileNamedWithTheYear_WaitingBoxClosed) {
    // The year title feeds both the heading of the list, where the slash stays, and the file name,
    // where it becomes a dash.
    server.onJson(
        "GET", "/school-years/current",
        R"({"success":true,"data":{"id":4,"uuid":"99999999-0000-4000-8000-000000000004","title":"2025/2026"}})");
    open();
    bool printed = false;
    // Connected and not awaited: the printing only ends when the preview is closed, so awaiting it
    // here would block the test before it could look at the preview.
    QCoro::connect(view->printTroncCommun(), view.data(), [&] { printed = true; });
    AppPdfPreviewDialog* preview = nullptr;
    // The preview is searched for among the top-level windows and among the children of the host,
    // so the test does not depend on how it is parented.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<AppPdfPreviewDialog*>(w); d && d->isVisible()) preview = d;
        for (auto* d : host.findChildren<AppPdfPreviewDialog*>())
            if (d->isVisible()) preview = d;
        return preview != nullptr;
    }));
    EXPECT_EQ(preview->title(), "Troncs communs");
    EXPECT_EQ(preview->fileName(), "Troncs communs 2025-2026.pdf");
    // The document may still be loading when the dialog appears, so its text is read only once the
    // page count is known.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return preview->document()->pageCount() == 1; }));
    EXPECT_TRUE(squeezedText(preview->document()).contains("LISTEDESTRONCSCOMMUNS—2025/2026"));
    // Only the preview is open over the page: the waiting box went when the list was built.
    QStringList open;
    for (QDialog* d : host.findChildren<QDialog*>())
        if (d->isVisible()) open << QString::fromLatin1(d->metaObject()->className());
    EXPECT_EQ(open, QStringList{"AppPdfPreviewDialog"});
    preview->close();
    // Waiting for the end also keeps the local flag alive until the callback has written to it.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return printed; }));
}

// Does the same for a loose string, so that the expected text and the page text lose their spaces
// in the same way.
QString squeezed(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }

TEST(TroncCommunPdfTest, ListReadBack_HeaderOnTheFirstPageOnly_RowsSortedWithHoursAndClasses) {
    QList<TroncCommunSavedGroup> groups;
    const auto item = [](const char* course, const char* klass, double hours) {
        TroncCommunClassItem c;
        c.courseTitle = QString::fromUtf8(course);
        c.classRoomTitle = QString::fromUtf8(klass);
        c.studyHours = hours;
        return c;
    };
    TroncCommunSavedGroup zoe;
    zoe.id = "g1";
    zoe.teacherName = "Zoé";
    // The three hours cover three ways of writing them: 2 gives "2H", 1.5 gives "1.5H", and 1.96
    // is rounded to one decimal and gives "2.0H".
    zoe.classes = {item("Chimie", "1ère CG", 2), item("Chimie", "2ème CG", 1.5), item("Chimie", "3ème CG", 1.96)};
    TroncCommunSavedGroup awa;
    awa.id = "g2";
    // In lower case on purpose: by plain character codes "Z" comes before "a", so a case-sensitive
    // sort would put Zoé first.
    awa.teacherName = "awa";
    awa.classes = {item("Français", "HP", 0)};
    TroncCommunSavedGroup empty;
    empty.teacherName = "Personne";
    groups = {zoe, awa, empty};
    const QList<TroncCommunPdfRow> rows = TroncCommunPdfBuilder::buildRows(groups);
    ASSERT_EQ(rows.size(), 2);  // a group without classes gives no row
    EXPECT_EQ(rows[0].teacher.toLower(), "awa");

    // Enough rows for a second page.
    QList<TroncCommunPdfRow> many = rows;
    // Sixty copies of Zoé's row, numbered 3 to 62, follow the two real rows and make 62 in all.
    for (int i = 0; i < 60; ++i) {
        TroncCommunPdfRow r = rows[1];
        r.number = 3 + i;
        many << r;
    }
    const QByteArray bytes = TestSupport::await(TroncCommunPdfBuilder::build(
        QStringLiteral("Humanités"), many, QStringLiteral("Complexe La Colline"), QStringLiteral("2024/2025")));
    // The PDF is loaded by file name, so the bytes need a real file. It is declared before the
    // document, which is therefore destroyed first and does not outlive its file.
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(bytes);
    // Without the flush, part of the bytes could still be in the write buffer when the document
    // opens the file by its name.
    file.flush();
    QPdfDocument pdf;
    pdf.load(file.fileName());
    ASSERT_EQ(pdf.status(), QPdfDocument::Status::Ready);
    ASSERT_GE(pdf.pageCount(), 2);
    // 595 by 842 points is a portrait A4 sheet; one point of tolerance absorbs rounding.
    EXPECT_NEAR(pdf.pagePointSize(0).width(), 595.0, 1.0);
    EXPECT_NEAR(pdf.pagePointSize(0).height(), 842.0, 1.0);
    const QString first = squeezed(pdf.getAllText(0).text());
    // The school name was passed as "Complexe La Colline" and is expected in capitals.
    for (const char* piece :
         {"RÉPUBLIQUE DÉMOCRATIQUE DU CONGO", "MINISTÈRE DE L'ÉDUCATION NATIONALE ET NOUVELLE CITOYENNETÉ",
          "« EDU-NC »", "COMPLEXE LA COLLINE", "LISTE DES TRONCS COMMUNS — 2024/2025",
          "NUM ENSEIGNANT COURS HEURES CLASSE", "2H", "1.5H", "2.0H", "—", "1ère CG", "Chimie"})
        EXPECT_TRUE(first.contains(squeezed(QString::fromUtf8(piece)))) << piece;
    const QString second = squeezed(pdf.getAllText(1).text());
    EXPECT_FALSE(second.contains(squeezed(QStringLiteral("RÉPUBLIQUE DÉMOCRATIQUE DU CONGO"))));
    EXPECT_FALSE(second.contains(squeezed(QStringLiteral("NUM ENSEIGNANT COURS HEURES CLASSE"))));
    // Shows that the second page really holds rows, so the two missing headers above are not just
    // the sign of an empty page.
    EXPECT_TRUE(second.contains(QStringLiteral("Chimie")));

    // A slash would be read as a folder separator in a file name, so 2024/2025 becomes 2024-2025.
    EXPECT_EQ(TroncCommunPdfBuilder::fileName(QStringLiteral("2024/2025")),
              QStringLiteral("Troncs communs 2024-2025.pdf"));
    EXPECT_EQ(TroncCommunPdfBuilder::fileName(QString()), QStringLiteral("Troncs communs.pdf"));
}

}  // namespace
