// The courses tab driven as a user does, against a back end that keeps what is written: the
// first-period entry filling its row (five writes one after another, the section's own record
// updated, catalogue records overridden once), a lost answer retried without a duplicate, the
// switches sending the class's flags whole with one course changed, the holder created before
// the old one is let go, the courses-only class change, and the courses list print.
#include "class_teaching_test_support.h"

#include "core/widgets/numeric_field.h"
#include "features/courses/data/models/max_courses_context_model.h"
#include "features/max_courses/presentation/widgets/max_courses_table_model.h"

#include "shell/agent_permissions.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDialog>
#include <QPdfDocument>
#include <QPushButton>
#include <QTest>

#include <atomic>

using namespace ClassWorkspaceTests;

namespace {

// Model columns: name, Enseigné, Bulletin, P1, P2, P3, EX1, EX2, H, PROF.
constexpr int kTaught = 1, kBulletin = 2, kP1 = 3, kP2 = 4, kHours = 8, kHolder = 9;

// Signs in as a proviseur, who sees and may change every course. Tests about a teacher sign in
// again before they open the workspace, because the user decides what is loaded and which rows are
// locked.
class ClassCoursesTabJourney : public TeachingFixture {
protected:
    void SetUp() override {
        TeachingFixture::SetUp();
        signIn(R"({"id":1,"uuid":"u-prov","role":"proviseur"})");
    }
    // Turns requests into lines such as "POST /max-periods {...}", printed when a count of writes
    // is wrong so that the failure shows what was sent.
    QStringList bodies(const QList<RecordedRequest>& requests) {
        QStringList out;
        for (const RecordedRequest& r : requests)
            out << r.method + " " + r.relativePath + " " + QString::fromUtf8(r.body);
        return out;
    }
    // Looks at the Maths row only (course 11), columns 3 to 7, which are P1, P2, P3, EX1 and EX2.
    // The hours cell in column 8 is not covered, so tests on hours wait for it themselves.
    bool idle(ClassCoursesTab* tab) {
        for (int c = kP1; c <= kP1 + 4; ++c)
            if (cellOf(tab, 11, c).data(MaxCoursesTableModel::PendingRole).toBool()) return false;
        return true;
    }
};

TEST_F(ClassCoursesTabJourney, GridShowsCoursesByFirstPeriodMaxima_HeadersHoldersAndAModelThatHolds) {
    ClassCoursesTab* tab = openCourses();
    // Stays attached for the whole test and checks the model's signals and indexes as rows load.
    // In this mode a broken rule is logged as a warning and doesn't fail the test by itself.
    QAbstractItemModelTester tester(tab->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    auto* model = tab->model();
    QStringList headers;
    for (int c = 0; c < model->columnCount(); ++c)
        headers << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(headers, (QStringList{"COURS", "Enseigné", "Bulletin", "P1", "P2", "P3", "EX1", "EX2", "H", "PROF"}));
    // One domain bar, then Physique & Chimie (no maximum), Maths (10), Français (20).
    EXPECT_EQ(model->index(0, 0).data().toString(), "SCIENCES (SC)");
    EXPECT_EQ(model->index(1, 0).data().toString(), "Physique & Chimie");
    EXPECT_EQ(model->index(2, 0).data().toString(), "Maths");
    EXPECT_EQ(model->index(3, 0).data().toString(), "Français");
    // Cells are looked up by the course's local id (11 Maths, 12 Français, 13 Physique & Chimie),
    // so these checks hold wherever the sort puts the row.
    EXPECT_EQ(cellOf(tab, 11, kP1).data().toString(), "10");
    EXPECT_EQ(cellOf(tab, 13, kP1).data().toString(), "-");
    EXPECT_EQ(cellOf(tab, 11, kHolder).data().toString(), "M. Alpha");
    // A missing holder shows a long dash and a missing maximum a plain hyphen; the two are
    // different characters.
    EXPECT_EQ(cellOf(tab, 12, kHolder).data().toString(), "—");
    // The domain bar in row 0 has to cover all ten columns, otherwise its title would be confined
    // to the first one.
    EXPECT_EQ(tab->table()->columnSpan(0, 0), model->columnCount());
    // Requests of the load: the context, the flags, the holders; nothing else.
    const auto context = server.requests("GET", "/academic-structure/max-courses/context").first();
    EXPECT_EQ(context.query.value("level_id"), kLevel);
    EXPECT_EQ(context.query.value("option_id"), kOption);
    EXPECT_EQ(context.query.value("degree_school_id"), kDegreeSchool);
    // This user sees the whole class, so the context must not be narrowed to one teacher.
    EXPECT_FALSE(context.query.contains("teacher_id"));
    EXPECT_EQ(server.count("GET", "/class-rooms/" + kClass + "/untaught-courses"), 1);
    // The badge counts the untaught courses the class has (none of the three).
    EXPECT_FALSE(workspace->findChild<QLabel*>("coursesBadge"));
}

TEST_F(ClassCoursesTabJourney, FirstPeriodEntry_FiveWritesInColumnOrder_OwnRecordUpdated_ALostAnswerFoundByItsUuid) {
    // The first creation of an exam maximum is done but its answer never comes back.
    int examPosts = 0;
    FakeApiServer::CollectionOptions options;
    // With the uuid as identity, a creation whose answer was lost can be found again under the
    // uuid the client chose.
    options.uuidIsIdentity = true;
    // The method is tested first, so only POSTs are counted and only the first loses its answer.
    // The record is stored all the same, and the GET that looks for it is answered normally.
    options.loseAnswer = [&examPosts](const RecordedRequest& r) { return r.method == "POST" && ++examPosts == 1; };
    server.addCollection("/max-exams", {}, options);
    ClassCoursesTab* tab = openCourses();
    // Drops the requests of the load, so what is counted below comes from the typing alone.
    server.clearRequests();

    typeInCell(tab, cellOf(tab, 11, kP1), "15");
    // Shown at once, orange until the server confirms (the last of the five is sent last).
    EXPECT_TRUE(cellOf(tab, 11, kP1 + 4).data(MaxCoursesTableModel::PendingRole).toBool());
    // An exam takes twice the period's maximum: 15 typed in P1 gives 15 for P2 and P3 and 30 for
    // EX1 and EX2.
    EXPECT_EQ(cellOf(tab, 11, kP1 + 4).data().toString(), "30");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return idle(tab); }, 15000));
    const QList<RecordedRequest> sent = writes();
    // Fatal because the entries are indexed below: one write for each of P1, P2, P3, EX1 and EX2.
    ASSERT_EQ(sent.size(), 5) << bodies(sent).join("\n").toStdString();
    // The section's own record of P1 is changed in place; P2's catalogue record gets the
    // section's override; P3 and the exams are created; in column order, one after another.
    EXPECT_EQ(sent[0].method, "PUT");
    EXPECT_EQ(sent[0].relativePath, "/max-periods/" + kOwnRecord);
    EXPECT_EQ(parseObject(sent[0].body).at("max").to_number<int>(), 15);
    QList<int> values;
    for (const RecordedRequest& r : sent) values << parseObject(r.body).at("max").to_number<int>();
    EXPECT_EQ(values, (QList<int>{15, 15, 15, 30, 30}));
    for (int i = 1; i < 5; ++i) {
        EXPECT_EQ(sent[i].method, "POST");
        const JsonObject body = parseObject(sent[i].body);
        EXPECT_EQ(JsonParse::asText(body, "degree_school_id"), kDegreeSchool);
        EXPECT_EQ(JsonParse::asText(body, "course_id"), kMaths);
        // The client sends a uuid of its own with each creation; without it a lost answer could
        // not be told from a write that never happened.
        EXPECT_TRUE(JsonParse::isUuid(JsonParse::asText(body, "uuid")));
    }
    EXPECT_EQ(sent[1].relativePath, "/max-periods");
    EXPECT_EQ(sent[3].relativePath, "/max-exams");
    // The lost answer is checked before anything is said: the exam maximum is found by its uuid.
    const QString lostUuid = JsonParse::asText(parseObject(sent[3].body), "uuid").value_or(QString());
    // Entry 3 is EX1, the first exam POST and so the one whose answer was dropped. One GET settles
    // it.
    EXPECT_EQ(server.count("GET", "/max-exams/" + lostUuid), 1);
    EXPECT_EQ(cellOf(tab, 11, kP1 + 3).data().toString(), "30");
    EXPECT_FALSE(cellOf(tab, 11, kP1 + 3).data(MaxCoursesTableModel::PendingRole).toBool());
    EXPECT_EQ(cellOf(tab, 11, kP1).data().toString(), "15");
    // EX1 and EX2 only: a blind second POST after the lost answer would have left three rows.
    EXPECT_EQ(server.collectionRows("/max-exams").size(), 2);

    // Typed again: every record is known now and changed in place, none created a second time.
    server.clearRequests();
    typeInCell(tab, cellOf(tab, 11, kP1), "15");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return idle(tab); }, 15000));
    const QList<RecordedRequest> again = writes();
    ASSERT_EQ(again.size(), 5) << bodies(again).join("\n").toStdString();
    // P2, P3 and the exams were created the first time; a POST now would mean their new records
    // had not been kept.
    for (const RecordedRequest& r : again) EXPECT_EQ(r.method, "PUT") << r.relativePath.toStdString();
    EXPECT_EQ(server.collectionRows("/max-exams").size(), 2);
    EXPECT_EQ(server.collectionRows("/max-periods").size(), 4);  // 2 seeded + the P2 override + P3
    EXPECT_EQ(cellOf(tab, 11, kP1 + 3).data().toString(), "30");
}

TEST_F(ClassCoursesTabJourney, OneCellTypedTwiceWhileItsSaveRuns_SentInTurn_LatestValueWins) {
    ClassCoursesTab* tab = openCourses();
    // P2's record is the catalogue's: its first save creates the section's override (slowly).
    std::atomic<int> inFlight{0}, overlap{0};
    // Answers both the creation and the update with the same record, number 900, carrying whatever
    // maximum was sent. The cell thus ends on the value of the last write.
    auto answer = [&inFlight, &overlap](const RecordedRequest& r) {
        if (++inFlight > 1) ++overlap;
        JsonObject record =
            TeachingBackEnd::maxPeriod(900, QStringLiteral("a1000000-0000-4000-8000-000000000900"), kMaths, 2,
                                       parseObject(r.body).at("max").to_number<qint64>(), true);
        // Ties the record to the second period, so that the grid places the answer under P2.
        record["period_id"] = s(QStringLiteral("9e000000-0000-4000-8000-000000000002"));
        FakeResponse out = FakeApiServer::json(jsonText(JsonObject{{"success", true}, {"data", record}}));
        // Long enough for the second and third values to be typed while the first save is still
        // running.
        out.delayMs = 400;
        --inFlight;
        return out;
    };
    server.on("POST", "/max-periods", answer);
    server.on("PUT", "/max-periods/*", answer);
    server.clearRequests();
    // Typed without waiting in between: 12 goes out at once, 14 waits and is replaced by 16 before
    // it can be sent.
    typeInCell(tab, cellOf(tab, 11, kP2), "12");
    typeInCell(tab, cellOf(tab, 11, kP2), "14");
    typeInCell(tab, cellOf(tab, 11, kP2), "16");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return idle(tab); }, 15000));
    const QList<RecordedRequest> sent = writes();
    // The create, then only the latest value, on the record just created.
    ASSERT_EQ(sent.size(), 2) << bodies(sent).join("\n").toStdString();
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(parseObject(sent[0].body).at("max").to_number<int>(), 12);
    EXPECT_EQ(sent[1].method, "PUT");
    // This uuid comes from the server's answer to the creation, so the second write could not be
    // addressed before the first had finished. Sent early, it would have been a second POST and a
    // duplicate override.
    EXPECT_EQ(sent[1].relativePath, "/max-periods/a1000000-0000-4000-8000-000000000900");
    EXPECT_EQ(parseObject(sent[1].body).at("max").to_number<int>(), 16);
    EXPECT_EQ(overlap, 0);
    EXPECT_EQ(cellOf(tab, 11, kP2).data().toString(), "16");
}

TEST_F(ClassCoursesTabJourney, CommaInAMaximumSendsNothing_CommaInTheHoursSendsTheOverride) {
    ClassCoursesTab* tab = openCourses();
    server.clearRequests();
    // A maximum refuses the comma, while the hours below read the same text as 12.5.
    typeInCell(tab, cellOf(tab, 11, kP2), "12,5");
    // Nothing being sent can only be shown over time, so the list of writes is watched for 300 ms.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return writes().isEmpty(); }, 300));
    // Kept as typed, with its message.
    EXPECT_EQ(cellOf(tab, 11, kP2).data().toString(), "12,5");
    EXPECT_FALSE(cellOf(tab, 11, kP2).data(NumericField::ErrorRole).toString().isEmpty());

    typeInCell(tab, cellOf(tab, 11, kHours), "12,5");
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return server.count("PUT", "/academic-structure/course-study-hours/overrides") == 1; }));
    const JsonObject body =
        parseObject(server.requests("PUT", "/academic-structure/course-study-hours/overrides").first().body);
    const JsonArray& items = body.at("items").as_array();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(JsonParse::asText(items[0].as_object(), "course_id"), kMaths);
    // The comma is turned into a number before sending: "12,5" leaves as 12.5, not as text.
    EXPECT_EQ(items[0].at("study_hours").to_number<double>(), 12.5);
    // Compared as a JSON boolean, so a 1 or the text "true" would not pass.
    EXPECT_EQ(items[0].at("is_override"), Json(true));
    EXPECT_EQ(JsonParse::asText(body, "level_id"), kLevel);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return !cellOf(tab, 11, kHours).data(MaxCoursesTableModel::PendingRole).toBool(); }));
    // Once confirmed, the cell shows the stored number with a point and no longer the text as
    // typed.
    EXPECT_EQ(cellOf(tab, 11, kHours).data().toString(), "12.5");
}

TEST_F(ClassCoursesTabJourney, HoursRefused_RedMessage_TheTypedValueStaysMarked) {
    server.onJson("PUT", "/academic-structure/course-study-hours/overrides",
                  R"({"success":false,"message":"Heures hors limites"})", 422);
    ClassCoursesTab* tab = openCourses();
    typeInCell(tab, cellOf(tab, 11, kHours), "7");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack(workspace.get()) == "Heures hors limites"; }));
    // The message can appear while the save is still being closed. Waiting for its end makes the
    // mark checked below that of a refused value, not of a running request.
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return !tab->data()->isSavingStudyHours(*tab->data()->courseByLocalId(11)); }));
    EXPECT_TRUE(cellOf(tab, 11, kHours).data(MaxCoursesTableModel::PendingRole).toBool());
    EXPECT_EQ(cellOf(tab, 11, kHours).data().toString(), "7");
    // One request only: a refusal is not sent again by itself, and the marked value is left to the
    // user.
    EXPECT_EQ(server.count("PUT", "/academic-structure/course-study-hours/overrides"), 1);
}

// The grid never loads without a school year; the courses' data holder, fed a context without
// one, keeps what is typed, marked, sends nothing and says why.
TEST_F(ClassCoursesTabJourney, NoSchoolYear_TypedValuesStayMarked_NothingSent_TheUserIsTold) {
    ClassWorkspaceState state(ClassRoomModel::fromJson(givenClass()));
    state.applyPermissions(AgentPermissions::fromRoleNames({QStringLiteral("proviseur")}));
    QWidget anchor;
    anchor.resize(800, 600);
    anchor.show();
    ClassCoursesData data(&state, false, &anchor, nullptr);
    JsonObject context = teaching.context();
    // The class state takes its school year from this context, so removing the key leaves it
    // without one; the assertion below makes sure of that before anything is typed.
    context.erase("school_year");
    data.applyMaxCoursesContext(MaxCoursesContextModel::fromJson(context));
    ASSERT_FALSE(state.currentSchoolYear().has_value());
    // A copy, so the course stays usable whatever the calls below do to the holder's own list.
    const CourseModel maths = *data.courseByLocalId(11);
    data.submitStudyHoursInput(maths, QStringLiteral("3"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack(&anchor) == ClassCoursesData::kMissingContextForHours; }));
    EXPECT_TRUE(data.hasPendingStudyHours(maths));
    EXPECT_EQ(data.studyHoursShown(maths), 3.0);
    // `columns()` lists only periods and exams, without the grid's fixed columns, so index 1 is
    // P2.
    data.commitCellValue(maths, data.columns().at(1), 12);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack(&anchor) == ClassCoursesData::kNoYearForMaximum; }));
    EXPECT_TRUE(TestSupport::staysTrue([&] { return writes().isEmpty(); }, 300));
    EXPECT_EQ(server.count("PUT", "/academic-structure/course-study-hours/overrides"), 0);
}

// One user for the flags test: the JSON he signs in with, and whether he sees only the courses he
// holds.
struct FlagsCase {
    const char* user;
    bool restricted;
};

class ClassCoursesFlags : public TeachingFixture, public ::testing::WithParamInterface<FlagsCase> {};

TEST_P(ClassCoursesFlags, BulletinOff_SendsTheServerListsWithThisCourseAdded) {
    // Comes before the tab opens, because the list of courses loaded depends on the user.
    signIn(GetParam().user);
    ClassCoursesTab* tab = openCourses();
    if (GetParam().restricted) {
        // The teacher sees the course he holds only, and still keeps the others' flags.
        ASSERT_EQ(tab->data()->courses().size(), 1);
        ASSERT_EQ(tab->data()->courses().first().id, 11);
    }
    ASSERT_TRUE(tab->model()->flags(cellOf(tab, 11, kBulletin)) & Qt::ItemIsEnabled);
    // Taking a course off the bulletin also marks it as not taught, so one click changes both
    // switches and both lists.
    toggle(tab, cellOf(tab, 11, kBulletin));
    // Applied at once, both switches of every row off while it is sent.
    EXPECT_EQ(cellOf(tab, 11, kTaught).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_FALSE(tab->model()->flags(cellOf(tab, 11, kTaught)) & Qt::ItemIsEnabled);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return server.count("PUT", "/class-rooms/" + kClass + "/untaught-courses") == 1; }));
    const JsonObject body =
        parseObject(server.requests("PUT", "/class-rooms/" + kClass + "/untaught-courses").first().body);
    // The lists replace those on the server, so what was there is sent back with Maths added: one
    // id becomes two. Building them from the visible rows would drop the other course's flag,
    // above all for a teacher who sees Maths alone.
    EXPECT_EQ(jsonText(body.at("course_ids")), jsonText(JsonArray{s(kOtherUntaught), s(kMaths)}));
    EXPECT_EQ(jsonText(body.at("hidden_course_ids")), jsonText(JsonArray{s(kOtherHidden), s(kMaths)}));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return snack(workspace.get()).contains("est masqué du bulletin et non enseigné"); }));
    EXPECT_EQ(snack(workspace.get()), "« Maths » est masqué du bulletin et non enseigné");
    // Shown again: off the hidden list only, still untaught, its "Enseigné" switch open again.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->data()->isSavingCourseTeachingFlags(); }));
    toggle(tab, cellOf(tab, 11, kBulletin));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return server.count("PUT", "/class-rooms/" + kClass + "/untaught-courses") == 2; }));
    const JsonObject second =
        parseObject(server.requests("PUT", "/class-rooms/" + kClass + "/untaught-courses").last().body);
    // The way back is not symmetrical: showing the course again takes Maths out of the hidden list
    // only, and it stays untaught until its own switch is used.
    EXPECT_EQ(jsonText(second.at("course_ids")), jsonText(JsonArray{s(kOtherUntaught), s(kMaths)}));
    EXPECT_EQ(jsonText(second.at("hidden_course_ids")), jsonText(JsonArray{s(kOtherHidden)}));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->data()->isSavingCourseTeachingFlags(); }));
    // "Enseigné" is closed while a course is hidden from the bulletin, so it opens only now.
    EXPECT_TRUE(tab->model()->flags(cellOf(tab, 11, kTaught)) & Qt::ItemIsEnabled);
}

// The teacher's uuid must be that of the holder of Maths, because his list of courses is drawn
// from the holders.
INSTANTIATE_TEST_SUITE_P(
    Users, ClassCoursesFlags,
    ::testing::Values(FlagsCase{R"({"id":1,"uuid":"u-prov","role":"proviseur"})", false},
                      FlagsCase{R"({"id":9,"uuid":"7e000000-0000-4000-8000-00000000000a","role":"enseignant"})",
                                true}));

TEST_F(ClassCoursesTabJourney, RefusedFlags_RolledBackShownAndReadAgain) {
    ClassCoursesTab* tab = openCourses();
    // Set after the tab has opened, so the load succeeds and only the write is refused.
    teaching.flagsPutStatus = 422;
    // Taken before the click, so the extra read made after the refusal can be counted exactly.
    const int reads = server.count("GET", "/class-rooms/" + kClass + "/untaught-courses");
    toggle(tab, cellOf(tab, 11, kTaught));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack(workspace.get()) == "Modification refusée"; }));
    // The switch went off at the click and is back on: after a refusal the grid shows the server's
    // state again.
    EXPECT_EQ(cellOf(tab, 11, kTaught).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return server.count("GET", "/class-rooms/" + kClass + "/untaught-courses") == reads + 1; }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->data()->isSavingCourseTeachingFlags(); }));
    EXPECT_TRUE(tab->model()->flags(cellOf(tab, 11, kTaught)) & Qt::ItemIsEnabled);
}

TEST_F(ClassCoursesTabJourney, SwitchesWaitForTheFlags_AFailureIsShownAndKeepsThemOff) {
    // Must be set before opening, as the flags are read while the tab loads.
    teaching.flagsStatus = 500;
    open();
    workspace->showTab(QStringLiteral("cours"));
    auto* tab = workspace->findChild<ClassCoursesTab*>();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->data()->coursesLoaded(); }));
    auto* error = workspace->findChild<QLabel*>("coursesFlagsError");
    EXPECT_TRUE(error->isVisible());
    EXPECT_TRUE(error->text().contains("Erreur interne du serveur"));
    EXPECT_FALSE(tab->model()->flags(cellOf(tab, 11, kBulletin)) & Qt::ItemIsEnabled);
    // The switches are off, so this click must change nothing. A write now would replace lists the
    // tab has never read and wipe the flags of other courses.
    toggle(tab, cellOf(tab, 11, kBulletin));
    EXPECT_EQ(server.count("PUT", "/class-rooms/" + kClass + "/untaught-courses"), 0);
    // Read again on demand: the switches open.
    teaching.flagsStatus = 200;
    QTest::mouseClick(workspace->findChild<QPushButton*>("coursesFlagsRetry"), Qt::LeftButton);
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return tab->model()->flags(cellOf(tab, 11, kBulletin)) & Qt::ItemIsEnabled; }));
    EXPECT_FALSE(error->isVisible());
}

TEST_F(ClassCoursesTabJourney, HolderAssigned_CreatedFirstThenTheOldOneLetGo_OpenerReloaded) {
    int reloads = 0;
    ClassCoursesTab* tab = openCourses({.onReload = [&reloads] { ++reloads; }});
    server.clearRequests();
    QDialog* dialog = nullptr;
    tab->showAssignCourseHolderDialog(*tab->model()->courseAt(tab->model()->rowOfCourse(11)));
    // The dialog is searched for at each turn of the wait, as it may not exist yet right after the
    // call.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        dialog = workspace->findChild<QDialog*>("courseHolderDialog");
        return dialog && dialog->isVisible();
    }));
    auto* teacher = dialog->findChild<QComboBox*>("courseHolderTeacher");
    EXPECT_EQ(teacher->currentText(), "M. Alpha");  // the holder in place
    teacher->setCurrentIndex(teacher->findText("Mme Beta"));
    QTest::mouseClick(dialog->findChild<QPushButton*>("courseHolderAssign"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack(workspace.get()) == "Titulaire attribué : Mme Beta"; }));
    const QList<RecordedRequest> sent = writes();
    // The new holder is created before the old one is set inactive, so a failure at the first step
    // leaves the course with its holder.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].relativePath, "/course-holders");
    const JsonObject created = parseObject(sent[0].body);
    EXPECT_EQ(JsonParse::asText(created, "status"), "active");
    EXPECT_EQ(JsonParse::asText(created, "user_id"), kTeacherB);
    EXPECT_TRUE(JsonParse::isUuid(JsonParse::asText(created, "uuid")));
    EXPECT_EQ(sent[1].method, "PUT");
    EXPECT_EQ(sent[1].relativePath, "/course-holders/h0000000-0000-4000-8000-000000000301");
    // The whole body is compared: letting a holder go changes his status and must not rewrite the
    // rest of the record.
    EXPECT_EQ(parseObject(sent[1].body), (JsonObject{{"status", "inactive"}}));
    // Two writes make one assignment, and the opener is told once, at the end.
    EXPECT_EQ(reloads, 1);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return cellOf(tab, 11, kHolder).data().toString() == "Mme Beta"; }));
}

TEST_F(ClassCoursesTabJourney, HolderCreationRefused_TheOldHolderStays_NothingLetGo) {
    FakeApiServer::CollectionOptions refuse;
    // A response returned here refuses the write; nullopt lets it through. Only creations are
    // refused, so a wrong update of the old holder would go through and be counted.
    refuse.beforeWrite = [](const RecordedRequest& r) -> std::optional<FakeResponse> {
        if (r.method == "POST")
            return FakeApiServer::json(R"({"success":false,"message":"Enseignant indisponible"})", 422);
        return std::nullopt;
    };
    ClassCoursesTab* tab = openCourses();
    // Replaced after the tab has loaded and filled with the same rows, so M. Alpha is still there
    // to be kept.
    server.addCollection("/course-holders", server.collectionRows("/course-holders"), refuse);
    // The list route is set again after the collection so that it answers with active holders
    // only; a released one would otherwise come back as current.
    server.on("GET", "/course-holders", [this](const RecordedRequest&) {
        JsonArray rows;
        for (const JsonObject& h : server.collectionRows("/course-holders"))
            if (JsonParse::asText(h, "status") == QStringLiteral("active")) rows.push_back(h);
        return FakeApiServer::json(jsonText(JsonObject{{"success", true}, {"data", rows}}));
    });
    server.clearRequests();
    // Calls the data holder directly; the dialog has its own test above.
    tab->data()->assignCourseHolder(*tab->model()->courseAt(tab->model()->rowOfCourse(11)), kTeacherB, "Mme Beta");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack(workspace.get()) == "Enseignant indisponible"; }));
    EXPECT_EQ(server.count("PUT", "/course-holders/h0000000-0000-4000-8000-000000000301"), 0);
    EXPECT_EQ(cellOf(tab, 11, kHolder).data().toString(), "M. Alpha");
}

TEST_F(ClassCoursesTabJourney, RestrictedTitular_ColleaguesCoursesLocked_OwnCourseOpen) {
    signIn(QString::fromUtf8(R"({"id":9,"uuid":"%1","role":"enseignant"})").arg(kTeacherA).toUtf8().constData());
    // The class detail names him as titular.
    backEnd.classRoom["user_id"] = s(kTeacherA);
    backEnd.classRoom["teacher"] = JsonObject{{"uuid", s(kTeacherA)}, {"name", "M. Alpha"}};
    open();
    ASSERT_TRUE(waitForStudents());
    workspace->showTab(QStringLiteral("cours"));
    auto* tab = workspace->findChild<ClassCoursesTab*>();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab && tab->data()->coursesLoaded(); }));
    // As titular he sees all three courses, though he is a teacher with rights on his own only.
    // Locking is therefore done row by row and not by shortening the list.
    ASSERT_EQ(tab->data()->courses().size(), 3);
    EXPECT_FALSE(tab->data()->isInactiveColleagueCourse(*tab->data()->courseByLocalId(11)));
    EXPECT_TRUE(tab->data()->isInactiveColleagueCourse(*tab->data()->courseByLocalId(13)));  // Mme Beta's
    EXPECT_TRUE(tab->data()->isInactiveColleagueCourse(*tab->data()->courseByLocalId(12)));  // nobody's
    // The lock shows in the model's flags, which is what keeps the view from toggling the cell.
    EXPECT_FALSE(tab->model()->flags(cellOf(tab, 13, kTaught)) & Qt::ItemIsEnabled);
    EXPECT_TRUE(tab->model()->flags(cellOf(tab, 11, kTaught)) & Qt::ItemIsEnabled);
    // Asking for his courses alone would have hidden his colleagues' rows from the titular.
    EXPECT_FALSE(
        server.requests("GET", "/academic-structure/max-courses/context").first().query.contains("teacher_id"));
}

TEST_F(ClassCoursesTabJourney, HoldersUnreadable_SaidAsSuch_NeverAsAClassWithoutCourses_RetryReadsThemOnly) {
    // A teacher of one course: his list comes from the holders, which fail first.
    teaching.holdersStatus = 503;
    signIn(QString::fromUtf8(R"({"id":9,"uuid":"%1","role":"enseignant"})").arg(kTeacherB).toUtf8().constData());
    open();
    ASSERT_TRUE(waitForStudents());
    workspace->showTab(QStringLiteral("cours"));
    auto* error = workspace->findChild<QLabel*>("coursesError");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return error && error->isVisible(); }));
    // The server's reason is added to a sentence naming what could not be read.
    EXPECT_EQ(error->text(), "Impossible de charger les titulaires des cours : Service indisponible");
    // Without holders his list is empty too, and the "no course" message would pass a failure off
    // as a fact.
    EXPECT_FALSE(workspace->findChild<QWidget*>("coursesEmpty")->isVisible());
    // Counted before the retry: the context was read correctly, so the count must be the same
    // afterwards.
    const int contexts = server.count("GET", "/academic-structure/max-courses/context");
    teaching.holdersStatus = 200;
    QTest::mouseClick(workspace->findChild<QPushButton*>("coursesRetry"), Qt::LeftButton);
    auto* tab = workspace->findChild<ClassCoursesTab*>();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->data()->filteredCourses().size() == 1; }));
    EXPECT_EQ(tab->data()->filteredCourses().first().title, "Physique & Chimie");
    EXPECT_TRUE(workspace->findChild<QTableView*>("classCoursesTable")->isVisible());
    EXPECT_EQ(server.count("GET", "/academic-structure/max-courses/context"), contexts);
}

TEST_F(ClassCoursesTabJourney, HoldersUnreadable_TheGridStaysWithTheErrorAndItsRetry) {
    // For this user the courses don't depend on the holders, so the failure costs the PROF column
    // and not the grid. It has a label and a retry button of its own.
    teaching.holdersStatus = 500;
    ClassCoursesTab* tab = openCourses();
    auto* error = workspace->findChild<QLabel*>("coursesHoldersError");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return error->isVisible(); }));
    EXPECT_TRUE(error->text().startsWith("Impossible de charger les titulaires des cours : "));
    EXPECT_EQ(tab->data()->filteredCourses().size(), 3);
    teaching.holdersStatus = 200;
    QTest::mouseClick(workspace->findChild<QPushButton*>("coursesHoldersRetry"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !error->isVisible(); }));
    // Checked on the data and not just on the label, so the retry has to have brought the holder
    // of Maths back.
    EXPECT_TRUE(tab->data()->holderForCourseInThisClass(*tab->data()->courseByLocalId(11)).has_value());
}

TEST_F(ClassCoursesTabJourney, CoursesOnly_ClassChangedDuringTheFirstLoad_EndsOnTheNewClass_SwitchWritesIt) {
    // Slows only the first class's level, so its answer is still on the way when the second class
    // has loaded.
    teaching.contextDelayByLevel.insert(kLevel, 700);
    ClassRoomDetailContent::Options options;
    options.coursesOnly = true;
    open(std::move(options));
    auto* tab = workspace->findChild<ClassCoursesTab*>();
    // The class is changed only once the first request has left; earlier, there might be no old
    // answer to drop.
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return server.count("GET", "/academic-structure/max-courses/context") == 1; }));
    // A copy of the first class with another id, uuid, title and level. The level matters most,
    // because the context is requested by level.
    JsonObject other = backEnd.classRoom;
    other["id"] = 2;
    other["uuid"] = s(kClassB);
    other["title"] = "7e/B";
    other["level"] = JsonObject{{"id", 8}, {"uuid", s(kLevelB)}, {"title", "7e"}};
    other["level_id"] = s(kLevelB);
    workspace->setClassRoom(ClassRoomModel::fromJson(other));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->data()->coursesLoaded(); }, 8000));
    // The old class's answer lands later and is dropped.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return tab->data()->courses().size() == 1; }, 1000));
    EXPECT_EQ(tab->data()->courses().first().title, "Physique & Chimie");
    EXPECT_EQ(server.count("GET", "/class-rooms/" + kClassB + "/untaught-courses"), 1);
    toggle(tab, cellOf(tab, 13, kTaught));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return server.count("PUT", "/class-rooms/" + kClassB + "/untaught-courses") == 1; }));
    // The write must follow the class on screen; sent to the first one, it would change flags the
    // user can't see.
    EXPECT_EQ(server.count("PUT", "/class-rooms/" + kClass + "/untaught-courses"), 0);
}

TEST_F(ClassCoursesTabJourney, PrintCoursesList_ServerPdfPreviewedUnderTheClassLevelAndOption) {
    const QByteArray pdf = samplePdf(QStringLiteral("Points max 6e"), PdfPageFormat::a4());
    // The handler keeps its own copy of the bytes, so it doesn't depend on this test's local
    // variable.
    server.on("GET", "/academic-structure/max-courses/pdf", [pdf](const RecordedRequest&) {
        FakeResponse r;
        r.body = pdf;
        r.contentType = QStringLiteral("application/pdf");
        return r;
    });
    ClassCoursesTab* tab = openCourses();
    QTest::mouseClick(workspace->findChild<QToolButton*>("printCoursesButton"), Qt::LeftButton);
    AppPdfPreviewDialog* preview = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return (preview = openPreview()) != nullptr; }));
    EXPECT_EQ(preview->fileName(), "Cours 6e Latin-Philo.pdf");
    EXPECT_EQ(preview->title(), "Points max des cours");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return preview->document()->pageCount() == 1; }));
    const QSizeF page = preview->document()->pagePointSize(0);
    // A4 is 210 by 297 mm; at 72 points to 25.4 mm that gives 595.28 by 841.89 points, checked to
    // within one point.
    EXPECT_NEAR(page.width(), 595.28, 1);
    EXPECT_NEAR(page.height(), 841.89, 1);
    // This text exists only in the server's PDF, so finding it shows that the preview displays
    // that document and not one drawn here.
    EXPECT_TRUE(preview->document()->getAllText(0).text().contains("Points max 6e"));  // the server's document
    const auto asked = server.requests("GET", "/academic-structure/max-courses/pdf").first();
    EXPECT_EQ(asked.query.value("level_id"), kLevel);
    EXPECT_EQ(asked.query.value("option_id"), kOption);
    EXPECT_EQ(asked.query.value("degree_school_id"), kDegreeSchool);
    // The school year is part of the request as well, since maxima belong to a year.
    EXPECT_EQ(asked.query.value("school_year_id"), kYear);
    preview->close();
    (void)tab;
}

TEST_F(ClassCoursesTabJourney, ContextFailure_ErrorAndRetry_ThenTheGrid) {
    // Fails the first read of the context, without which there are no courses or columns, so the
    // error takes the place of the whole grid.
    teaching.contextStatus = 500;
    open();
    workspace->showTab(QStringLiteral("cours"));
    auto* error = workspace->findChild<QLabel*>("coursesError");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return error->isVisible(); }));
    EXPECT_EQ(error->text(), "Erreur interne du serveur");
    // Restored before the click, so the retry alone has to bring the grid back without the tab
    // being opened again.
    teaching.contextStatus = 200;
    QTest::mouseClick(workspace->findChild<QPushButton*>("coursesRetry"), Qt::LeftButton);
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return workspace->findChild<QTableView*>("classCoursesTable")->isVisible(); }));
}

TEST_F(ClassCoursesTabJourney, MarkupInACourseTitle_ShownAsTyped) {
    teaching.flagsPutStatus = 200;
    // Takes the place of the fixture's context route and keeps all of its data but the courses,
    // replaced by one whose title holds tags.
    server.on("GET", "/academic-structure/max-courses/context", [this](const RecordedRequest&) {
        JsonObject data = teaching.context();
        data["courses"] = JsonArray{TeachingBackEnd::course(11, kMaths, "<b>Gras</b>")};
        return FakeApiServer::json(jsonText(JsonObject{{"success", true}, {"data", data}}));
    });
    ClassCoursesTab* tab = openCourses();
    toggle(tab, cellOf(tab, 11, kTaught));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack(workspace.get()).startsWith("« <b>Gras</b> »"); }));
    // The title is put into the message as it stands; with automatic format detection Qt could
    // read the tags as bold type and hide them.
    EXPECT_EQ(SnackBar::current(workspace.get())->textFormat(), Qt::PlainText);
}

}  // namespace
