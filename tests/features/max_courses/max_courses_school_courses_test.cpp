// Courses a degree school adds itself, inside the maximum-points grid: added through the form
// above the grid, edited and deleted from their title cell, against a back end that keeps the
// catalogue; who sees these actions; and the class chips' placeholder while a teacher's classes
// load.
#include "features/max_courses/max_courses_journey.h"

#include "features/courses/presentation/widgets/create_course_form.h"
#include "features/max_courses/presentation/pages/max_courses_page.h"
#include "features/max_courses/presentation/widgets/class_chips_shimmer.h"
#include "features/max_courses/presentation/widgets/max_courses_table_model.h"
#include "features/max_courses/presentation/widgets/max_courses_title_delegate.h"

#include "core/theme/app_icons.h"
#include "core/utils/animations.h"
#include "core/widgets/custom_text_field.h"

#include <httplib.h>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace MaxCoursesFake;

namespace {

// Plays a user's clicks and keystrokes on the page and compares what the grid shows with what the
// fake server received and stored. The fixture seeds four courses over two options and makes the
// bulk route write into the same catalogue, so a reload after an add brings the new course back.
// Helpers find a row by its title, click the buttons drawn in its cell and answer the confirmation
// dialog. Answers arrive asynchronously, so tests wait for a visible state before checking.
// Handlers that hold a request share a gate with the test and must be finished before that gate
// goes out of scope.
class SchoolCoursesJourney : public Journey {
protected:
    void SetUp() override {
        Journey::SetUp();
        signIn(R"({"id":1,"uuid":"u-admin","role":"admin"})");
        FakeCollectionOptions options;
        // Runs ahead of the catalogue's own handling of a write: a response returned here replaces
        // it, while nullopt lets the write go through.
        options.beforeWrite = [this](const RecordedRequest& r) -> std::optional<FakeResponse> {
            // A refused deletion answers HTTP 200 with an explicit failure.
            if (r.method == "DELETE" && m_refuseDelete)
                return FakeApiServer::json(R"({"success":false,"message":"Ce cours a déjà des notes"})", 200);
            return std::nullopt;
        };
        m_school = std::make_unique<School>(
            m_server,
            QList<JsonObject>{course(1, "Maths", kOptionA), course(2, "Éveil", kOptionA, true),
                              course(3, "Dessin", kOptionA, true), course(4, "Latin", kOptionB, true)},
            options);
        // The bulk route creates each course in the catalogue collection, as the back end does.
        const int port = m_server.port();
        // The port is captured by value because the handler runs long after SetUp has returned.
        m_server.on("POST", "/courses/bulk", [port](const RecordedRequest& r) {
            const JsonObject body = bodyOf(r);
            // A request made from inside a handler: the server has to answer this second one while
            // the bulk request is still open.
            httplib::Client client("127.0.0.1", port);
            JsonArray created;
            for (const Json& entry : body.at("courses").as_array()) {
                JsonObject c = entry.as_object();
                // The level, option and school stand once at the top of the body and are copied
                // into each course. A key missing there stays missing, since if_contains then
                // gives null.
                for (const char* key : {"level_id", "option_id", "degree_school_id"})
                    if (const Json* v = body.if_contains(key)) c[key] = *v;
                // Without this mark the reloaded course would count as a catalogue course and its
                // title cell would offer no actions.
                c["is_school_course"] = true;
                const auto answer =
                    client.Post("/api/v1/courses", JsonText::toBytes(Json(c)).toStdString(), "application/json");
                // An empty answer means the connection itself failed, so it is tested before the
                // status is read.
                if (!answer || answer->status != 201)
                    return FakeApiServer::json(R"({"success":false,"message":"échec"})", 500);
                created.push_back(JsonText::parse(QByteArray::fromStdString(answer->body))->at("data"));
            }
            return FakeApiServer::json(envelope(created), 201);
        });
    }
    // Gives -1 when no row has this title; tests use that to wait for a row to appear or go.
    int rowOf(const QString& title) const {
        for (int r = 0; r < m_page->model()->rowCount(); ++r)
            if (m_page->model()->index(r, 0).data().toString() == title) return r;
        return -1;
    }
    // A missing title gives an invalid index, whose data reads as false for a flag. Checks that
    // expect false therefore also confirm that the row exists.
    QModelIndex titleCell(const QString& title) const { return m_page->model()->index(rowOf(title), 0); }
    // Clicks one of the title cell's buttons where the user sees it.
    void clickTitleButton(const QString& title, bool edit) {
        const QModelIndex index = titleCell(title);
        ASSERT_TRUE(index.isValid()) << title.toStdString();
        // Scrolled first, because the rectangle taken next depends on the scroll position.
        m_page->table()->scrollTo(index);
        const QRect cell = m_page->table()->visualRect(index);
        const QRect button =
            edit ? MaxCoursesTitleDelegate::editButtonRect(cell) : MaxCoursesTitleDelegate::deleteButtonRect(cell);
        // The buttons are painted by the delegate and aren't widgets, so the click goes to the
        // viewport, in whose coordinates visualRect answers.
        QTest::mouseClick(m_page->table()->viewport(), Qt::LeftButton, {}, button.center());
    }
    QPushButton* addButton() const { return m_page->findChild<QPushButton*>("maxCoursesAddCourseButton"); }
    // Picks the visible form, since a closed one can still be a child of the page until it is
    // deleted. Null means that no form is open.
    CreateCourseForm* form() const {
        CreateCourseForm* found = nullptr;
        for (CreateCourseForm* f : m_page->findChildren<CreateCourseForm*>("maxCoursesCourseForm"))
            if (f->isVisible()) found = f;
        return found;
    }
    QDialog* confirmDialog() const {
        QDialog* found = nullptr;
        for (QDialog* d : m_page->findChildren<QDialog*>("confirmDialog"))
            if (d->isVisible()) found = d;
        return found;
    }
    // Waits for the dialog to open and, after the click, for it to go, so a caller can check
    // straight away what the answer led to.
    void answerConfirm(bool yes) {
        QDialog* dialog = nullptr;
        ASSERT_TRUE(TestSupport::waitUntil([&] { return (dialog = confirmDialog()) != nullptr; }));
        auto* button = dialog->findChild<QPushButton*>(yes ? "confirmButton" : "cancelButton");
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return confirmDialog() == nullptr; }));
    }
    // A running total, so tests compare it before and after an action.
    int contextLoads() const { return m_server.count("GET", "/academic-structure/max-courses/context"); }

    // Atomic because the test sets it while the server's handlers read it from another thread.
    std::atomic<bool> m_refuseDelete{false};
};

TEST_F(SchoolCoursesJourney, Add_EmbeddedFormSendsSchoolAndPair_ClosesAndGridShowsTheNewCourse) {
    openSchool();
    choose("Sciences");
    QPushButton* add = addButton();
    ASSERT_TRUE(add && add->isVisible() && add->isEnabled());
    EXPECT_EQ(add->text(), "Ajouter cours (école)");
    // Cancelled: the form goes, nothing is sent, the button comes back.
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return form() != nullptr; }));
    EXPECT_FALSE(add->isEnabled());  // one form at a time
    auto* cancel = form()->findChild<QPushButton*>("courseFormCancel");
    ASSERT_TRUE(cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return form() == nullptr && add->isEnabled(); }));

    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return form() != nullptr; }));

    // The suffix 0 is the first row of the form, which takes several courses at once when adding.
    auto* title = form()->findChild<QLineEdit*>("bulkTitle_0");
    auto* max = form()->findChild<QLineEdit*>("bulkMax_0");
    ASSERT_TRUE(title && max);
    QTest::keyClicks(title, "Chimie");
    QTest::keyClicks(max, "10");
    // Taken just before the save, so that a later increase can come only from the reload it
    // causes.
    const int loadsBefore = contextLoads();
    auto* save = form()->findChild<QPushButton*>("courseFormSave");
    ASSERT_TRUE(save);
    QTest::mouseClick(save, Qt::LeftButton);

    // Both conditions are needed: the closed form shows that the save ended, the row that the
    // reloaded grid has arrived.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return form() == nullptr && rowOf("Chimie") >= 0; }));
    const auto bulk = m_server.requests("POST", "/courses/bulk");
    // Exactly one request also proves that the form cancelled earlier sent nothing.
    ASSERT_EQ(bulk.size(), 1);
    const JsonObject body = bodyOf(bulk[0]);
    EXPECT_EQ(textOf(body, "degree_school_id"), kDegreeSchool);
    EXPECT_EQ(textOf(body, "level_id"), kLevel);
    EXPECT_EQ(textOf(body, "option_id"), kOptionA);
    const JsonArray& sent = body.at("courses").as_array();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(textOf(sent[0].as_object(), "title"), "Chimie");
    EXPECT_EQ(textOf(sent[0].as_object(), "period_max"), "10");
    // The grid was asked again although its pair was cached, and the new course is the school's own.
    EXPECT_GT(contextLoads(), loadsBefore);
    EXPECT_TRUE(titleCell("Chimie").data(MaxCoursesTableModel::ManageableRole).toBool());
    // Asked of the server's catalogue, not the grid: the course was stored, and once.
    EXPECT_EQ(m_school->courseTitles().count("Chimie"), 1);
    EXPECT_TRUE(add->isEnabled());
}

// Courses added for a level and option the grid did not show (none yet, or another): after the
// save the grid shows that pair, the new course in it, as the page chose it in the form.
TEST_F(SchoolCoursesJourney, Add_ForAnotherPairThanTheGrids_TheGridShowsThatPairAfterTheSave) {
    openSchool();
    choose("Sciences");
    QPushButton* add = addButton();
    ASSERT_TRUE(add && add->isVisible());
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return form() != nullptr; }));
    const MaxCoursesGridData& d = m_page->state()->data();
    // The form is given the option's numeric id, so it is looked up by title in the page's own
    // list.
    std::optional<qint64> letters;
    for (const OptionModel& o : d.options)
        if (o.title == "Lettres") letters = o.id;
    ASSERT_TRUE(letters && d.selectedLevelId);
    // Copied now, because the page's state changes with the save and the final check needs the
    // value from before it.
    const qint64 level = *d.selectedLevelId;
    form()->chooseLevel(level);
    form()->chooseOption(*letters);
    QTest::keyClicks(form()->findChild<QLineEdit*>("bulkTitle_0"), "Grec");
    QTest::mouseClick(form()->findChild<QPushButton*>("courseFormSave"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        // The new pair may be selected before its courses are in, so the wait also covers the end
        // of loading and the row itself.
        return form() == nullptr && m_page->state()->data().selectedOptionId == letters && !m_page->state()->data().loading &&
               rowOf("Grec") >= 0;
    }));
    EXPECT_EQ(textOf(bodyOf(m_server.requests("POST", "/courses/bulk").at(0)), "option_id"), kOptionB);
    EXPECT_EQ(m_page->state()->data().selectedLevelId, level);
    EXPECT_EQ(m_page->findChild<QComboBox*>("maxCoursesOptionFilter")->currentText(), "Lettres");
    // Latin was seeded under this option, so its row shows that the whole pair was loaded and not
    // just the added course put in.
    EXPECT_GE(rowOf("Latin"), 0);  // the pair's own courses with it
}

TEST_F(SchoolCoursesJourney, Edit_FormOpensOnTheCourse_AnotherCourseGetsAFreshForm_SaveRenames) {
    openSchool();
    choose("Sciences");
    // Only the school's own courses carry the actions.
    EXPECT_FALSE(titleCell("Maths").data(MaxCoursesTableModel::ManageableRole).toBool());
    ASSERT_TRUE(titleCell("Éveil").data(MaxCoursesTableModel::ManageableRole).toBool());

    clickTitleButton("Éveil", true);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return form() != nullptr; }));
    // Kept so that its address can be compared with that of the form opened next.
    CreateCourseForm* first = form();
    auto* field = first->findChild<CustomTextField*>("courseTitleField");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->lineEdit()->text(), "Éveil");
    // Editing concerns one course, so the form shows its single title field instead of the
    // numbered rows used for adding.
    EXPECT_FALSE(first->isBulkMode());
    EXPECT_FALSE(addButton()->isEnabled());

    QTest::keyClicks(field->lineEdit(), "x");  // typed, then abandoned for another course
    clickTitleButton("Dessin", true);
    // A different address proves that a new form was built, so the "x" typed for Éveil can't reach
    // Dessin.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return form() != nullptr && form() != first; }));
    field = form()->findChild<CustomTextField*>("courseTitleField");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->lineEdit()->text(), "Dessin");

    // Selected first so that the keys replace the old title; otherwise they would be added to
    // "Dessin".
    field->lineEdit()->selectAll();
    QTest::keyClicks(field->lineEdit(), "Dessin technique");
    auto* save = form()->findChild<QPushButton*>("courseFormSave");
    ASSERT_TRUE(save);
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return form() == nullptr && rowOf("Dessin technique") >= 0; }));
    const auto puts = m_server.requests("PUT", "/courses/" + uuid(3));
    ASSERT_EQ(puts.size(), 1);
    EXPECT_EQ(textOf(bodyOf(puts[0]), "title"), "Dessin technique");
    // The abandoned edit of Éveil, course 2, must not have been sent along with the save of course
    // 3.
    EXPECT_TRUE(m_server.requests("PUT", "/courses/" + uuid(2)).isEmpty());
    // The whole list is compared: one title changed, the others and their order did not.
    EXPECT_EQ(m_school->courseTitles(), (QStringList{"Maths", "Éveil", "Dessin technique", "Latin"}));
    EXPECT_TRUE(addButton()->isEnabled());
}

TEST_F(SchoolCoursesJourney, Delete_CancelSendsNothing_ConfirmDeletesRow_RefusalKeepsRowWithMessage) {
    openSchool();
    choose("Sciences");
    clickTitleButton("Dessin", false);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return confirmDialog() != nullptr; }));
    QStringList texts;
    for (QLabel* l : confirmDialog()->findChildren<QLabel*>()) texts << l->text();
    // QStringList::contains compares whole entries, so one label must hold exactly this sentence.
    EXPECT_TRUE(texts.contains("Supprimer le cours « Dessin » ajouté par votre établissement ?"))
        << texts.join("|").toStdString();
    answerConfirm(false);
    // The dialog has already closed here, so the refusal has been handled when the requests are
    // counted.
    EXPECT_EQ(m_server.count("DELETE", "/courses/" + uuid(3)), 0);

    clickTitleButton("Dessin", false);
    answerConfirm(true);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return rowOf("Dessin") < 0; }));
    EXPECT_EQ(m_server.count("DELETE", "/courses/" + uuid(3)), 1);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack() == "Cours « Dessin » supprimé"; }));
    // The first deletion must have ended completely, or its entry could be mistaken for that of
    // the refused one below.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return m_page->state()->data().deletingCourseIds.isEmpty(); }));
    EXPECT_FALSE(m_school->courseTitles().contains("Dessin"));

    // Refused with an explicit failure: the message shows, the row and its button come back.
    m_refuseDelete = true;
    clickTitleButton("Éveil", false);
    answerConfirm(true);
    // The status was 200, so this message can show only if the page reads the success flag in the
    // body.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack() == "Ce cours a déjà des notes"; }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return m_page->state()->data().deletingCourseIds.isEmpty(); }));
    // The row is checked before its flag, since a missing row would also read as not being
    // deleted.
    EXPECT_GE(rowOf("Éveil"), 0);
    EXPECT_FALSE(titleCell("Éveil").data(MaxCoursesTableModel::DeletingRole).toBool());
    EXPECT_TRUE(m_school->courseTitles().contains("Éveil"));
}

TEST_F(SchoolCoursesJourney, Delete_ReloadFailsAfterwards_NoSpinnerStays) {
    openSchool();
    choose("Sciences");
    // The deletion is held on the server so the spinner can be seen, then the reload fails.
    Gate gate;
    gate.hold();
    // Replaces the catalogue's deletion for any course: it waits at the gate, then reports success
    // without removing anything from the store.
    m_server.on("DELETE", "/courses/*", [&gate](const RecordedRequest&) {
        gate.pass();
        return FakeApiServer::json(R"({"success":true,"data":null})");
    });
    // Set once the grid is loaded, so the first load succeeds and the reload after the deletion
    // fails.
    m_school->failContext = true;
    clickTitleButton("Éveil", false);
    answerConfirm(true);
    // The answer is still held, so the spinner must show now; releasing the gate earlier could let
    // it pass unseen.
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return titleCell("Éveil").data(MaxCoursesTableModel::DeletingRole).toBool(); }));
    gate.release();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return m_page->state()->data().deletingCourseIds.isEmpty(); }));
    EXPECT_FALSE(m_page->state()->data().loading);
    // Shows that the reload did fail, so the spinner was cleared on the error path and not by a
    // fresh grid.
    EXPECT_TRUE(m_page->state()->data().errorMessage.has_value());
    m_server.stop();  // the held handler refers to the gate on this stack
}

TEST_F(SchoolCoursesJourney, Titles_CatalogueCourseOpensWithPairRefs_SchoolCourseIsNeverALink) {
    QStringList opened;
    QString levelRef, optionRef;
    MaxCoursesConfig config;
    config.degreeSchoolId = kDegreeSchool;
    // Opened with its own configuration because the callback must be in place before the page is
    // built.
    config.onOpenCourse = [&](const CourseModel& c, const std::optional<ClassRoomModel>&, const QString& level,
                              const QString& option) {
        opened << c.title;
        levelRef = level;
        optionRef = option;
    };
    open(config);
    choose("Sciences");
    EXPECT_TRUE(titleCell("Maths").data(MaxCoursesTableModel::LinkedRole).toBool());
    EXPECT_FALSE(titleCell("Éveil").data(MaxCoursesTableModel::LinkedRole).toBool());
    for (const QString& title : {QStringLiteral("Maths"), QStringLiteral("Éveil")}) {
        const QModelIndex index = titleCell(title);
        ASSERT_TRUE(index.isValid());
        const QRect cell = m_page->table()->visualRect(index);
        // Aims near the left edge at mid-height, at the title itself and not at a button as
        // clickTitleButton does.
        QTest::mouseClick(m_page->table()->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 20, cell.center().y()));
    }
    // Both titles were clicked; comparing the whole list shows that Éveil opened nothing and Maths
    // opened once.
    EXPECT_EQ(opened, QStringList{"Maths"});
    // The callback receives the text references that the server's requests carry, not the numeric
    // ids held in the page's state.
    EXPECT_EQ(levelRef, kLevel);
    EXPECT_EQ(optionRef, kOptionA);
    m_page.reset();  // the callback refers to this test's locals
}

// One way of losing the right to manage courses: the signed-in user as JSON, and whether the page
// is opened for a degree school and read-only.
struct AbsentCase {
    const char* name;
    const char* user;
    bool withDegreeSchool;
    bool readOnly;
};

// Each case takes away one condition and keeps the other two: a visitor in a writable school, an
// administrator in read-only mode, a super-admin with a degree but no school.
TEST_F(SchoolCoursesJourney, AddAndActions_AbsentWithoutRightReadOnlyOrDegreeSchool) {
    const AbsentCase cases[] = {
        {"sans droit de création", R"({"id":2,"uuid":"u-v","role":"visiteur"})", true, false},
        {"lecture seule", R"({"id":1,"uuid":"u-admin","role":"admin"})", true, true},
        {"sans école", R"({"id":1,"roles":[{"name":"super-admin"}]})", false, false},
    };
    for (const AbsentCase& c : cases) {
        SCOPED_TRACE(c.name);
        signIn(c.user);
        MaxCoursesConfig config;
        if (c.withDegreeSchool)
            config.degreeSchoolId = kDegreeSchool;
        else
            config.degree = DegreeModel::fromJson(degreeJson());
        config.readOnly = c.readOnly;
        open(config);
        choose("Sciences");
        // The button exists in all three cases and is merely hidden, so the pointer is checked
        // before its visibility.
        ASSERT_TRUE(addButton());
        EXPECT_FALSE(addButton()->isVisible());
        const QModelIndex eveil = titleCell("Éveil");
        // Without this the next check would also pass for a course missing from the grid.
        ASSERT_TRUE(eveil.isValid());
        EXPECT_FALSE(eveil.data(MaxCoursesTableModel::ManageableRole).toBool());
        // A click where the buttons would be opens nothing.
        clickTitleButton("Éveil", true);
        clickTitleButton("Éveil", false);
        EXPECT_EQ(form(), nullptr);
        EXPECT_EQ(confirmDialog(), nullptr);
        // The page goes before the next case signs in as someone else.
        m_page.reset();
    }
}

TEST_F(SchoolCoursesJourney, TeacherClasses_PlaceholderWhileTheyLoad_ChipsAfter) {
    signIn(R"({"id":5,"uuid":"t-1","roles":["teacher"]})");
    Gate gate;
    gate.hold();
    m_school->classRooms = [&gate](const RecordedRequest& r) {
        // Holds back just the teacher's own classes; a request without user_id is answered at
        // once.
        if (r.query.contains("user_id")) gate.pass();
        return JsonArray{classRoom(1, kOptionA, 5)};
    };
    MaxCoursesConfig config;
    config.degreeSchoolId = kDegreeSchool;
    show(config);
    // Once the request is recorded its answer is waiting at the gate, so the checks below see the
    // page while it loads.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        for (const RecordedRequest& r : m_server.requests("GET", "/class-rooms"))
            if (r.query.contains("user_id")) return true;
        return false;
    }));
    auto* shimmer = m_page->findChild<ClassChipsShimmer*>("maxCoursesClassChipsShimmer");
    ASSERT_TRUE(shimmer);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shimmer->isVisible(); }));
    EXPECT_TRUE(m_page->findChildren<QPushButton*>("maxCoursesClassChip").isEmpty());
    // Loading must not be taken for having no class: neither a chip nor the empty message may show
    // yet.
    EXPECT_FALSE(m_page->findChild<QLabel*>("maxCoursesNoClass")->isVisible());

    gate.release();
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return m_page->findChildren<QPushButton*>("maxCoursesClassChip").size() == 1; }));
    EXPECT_FALSE(shimmer->isVisible());
    waitGrid();
    // The page goes first, then the server, because the class handler refers to the gate on this
    // stack.
    m_page.reset();
    m_server.stop();
}

// Tests the widget alone, without page or server. Its animation runs from show to hide, with the
// opacity swinging between 0.45 and 0.85.
TEST(ClassChipsShimmer, SwingsWhileShown_StopsWhenHidden) {
    // A switch shared by the whole program, turned off again at the end so that later tests run
    // without animations.
    Animations::setEnabled(true);
    ClassChipsShimmer shimmer;
    // Three bars and the two gaps between them: 244 + 12 = 256 wide, 30 high.
    EXPECT_EQ(shimmer.sizeHint(), QSize(78 + 96 + 70 + 2 * 6, 30));
    EXPECT_DOUBLE_EQ(shimmer.barOpacity(), 0.45);
    shimmer.show();
    EXPECT_TRUE(shimmer.isAnimating());
    // It starts at 0.45, so passing 0.5 proves that time moves the opacity and not just that the
    // animation is flagged as running.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return shimmer.barOpacity() > 0.5; }));
    EXPECT_LE(shimmer.barOpacity(), 0.85);
    shimmer.hide();
    EXPECT_FALSE(shimmer.isAnimating());
    Animations::setEnabled(false);
}

}  // namespace

namespace {

// A misspelt icon name paints nothing: every icon the grid's cells and header draw must exist.
TEST(MaxCoursesGridIcons, EveryIconTheGridPaintsExists) {
    // EXPECT lets the loop go on after a failure, so one run names all the missing icons.
    for (const char* name : {"edit", "delete", "open_in_new", "lock", "block", "school", "assignment", "add", "print",
                             "class", "star_outline"})
        EXPECT_TRUE(AppIcons::exists(QString::fromLatin1(name))) << name;
}

}  // namespace

TEST_F(SchoolCoursesJourney, GridBuiltAnew_OpensOnTheLevelAndOptionChosenBefore_UnknownLevelLeavesTheChoice) {
    // Back from a course workspace the grid is built anew: it opens on the pair the user had chosen.
    MaxCoursesConfig config;
    config.degreeSchoolId = kDegreeSchool;
    // Numeric ids, as the page's state holds them: level 1 is shown as "6e/A" and option 2 as
    // "Lettres".
    config.initialLevelId = 1;
    config.initialOptionId = 2;
    open(config);
    // The option is read only after checking that it is set; the wait ends once the pair is
    // resolved, loaded and on screen.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        const auto& d = m_page->state()->data();
        return !d.loading && d.selectedClassOption && d.selectedClassOption->option.title == "Lettres" &&
               m_page->table()->isVisible();
    }));
    EXPECT_EQ(m_page->findChild<QComboBox*>("maxCoursesLevelFilter")->currentText(), "6e/A");
    EXPECT_EQ(m_page->findChild<QComboBox*>("maxCoursesOptionFilter")->currentText(), "Lettres");
    // Latin belongs to Lettres alone, so its cell proves that the rows match what the two filters
    // show.
    EXPECT_TRUE(cell("Latin", "P1").isValid());

    // A level the section no longer has: the grid waits for the user's choice as on a first visit.
    config.initialLevelId = 99;
    open(config);
    // Watched for a while instead of read once, since a level could still be selected when the
    // data arrives.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return !m_page->state()->data().selectedLevelId.has_value(); }));
}
