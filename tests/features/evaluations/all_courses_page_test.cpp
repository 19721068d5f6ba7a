// The super admin's course catalogue against the HTTP fake: a level then an option list the class's
// courses numbered in study-domain order with their class labels, rows of another class or section
// dropped; the last of two quick option changes wins; "Supprimer" only on catalogue courses, a
// refusal gives the actions back and a failed reload after a deletion leaves no spinner; the
// weighting detail opens in place and comes back without a request; the layout holds at three widths.
#include "features/academic_pages/academic_pages_test_support.h"

#include "features/courses/presentation/widgets/create_course_form.h"
#include "features/evaluations/evaluations_feature.h"
#include "features/evaluations/presentation/pages/all_courses_page.h"
#include "features/evaluations/presentation/widgets/course_max_detail_content.h"

#include "shell/shell_registry.h"

#include <QComboBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <atomic>
#include <memory>
#include <chrono>
#include <thread>

using namespace AcademicPages;

namespace {

// kSection is the section selected in SetUp. kOther marks a level that must not be offered, and is
// later the section switched to.
constexpr const char* kSection = "d5000000-0000-4000-8000-000000000001";
constexpr const char* kOther = "99000000-0000-4000-8000-000000000099";
constexpr const char* kL1 = "a1000000-0000-4000-8000-000000000001";
constexpr const char* kL2 = "a1000000-0000-4000-8000-000000000002";
constexpr const char* kO1 = "b1000000-0000-4000-8000-000000000001";
constexpr const char* kO2 = "b1000000-0000-4000-8000-000000000002";

// A null abbreviation leaves the key out instead of storing an empty text. The order equals the
// id, so records rank in the order of their ids.
JsonObject record(qint64 id, const char* uuid, const char* title, const char* abbreviation, const char* degree) {
    JsonObject o;
    o["id"] = id;
    o["uuid"] = uuid;
    o["title"] = title;
    if (abbreviation) o["abbreviation"] = abbreviation;
    o["degree_id"] = degree;
    o["order"] = id;
    return o;
}

// One pair says that the option exists at that level; the option filter is narrowed by these
// pairs.
JsonObject combination(const char* level, const char* option) {
    JsonObject o;
    o["level_id"] = level;
    o["option_id"] = option;
    return o;
}

// Fixture that registers the catalogue's endpoints, builds the page inside a host widget for one
// section and waits until the filters are filled. Tests then drive the combo boxes and steer the
// courses answer through the flags: failCourses makes it fail, slowSecondClass delays the answer
// for 8e, and slowServed reports that this answer is about to leave.
class AllCoursesPageTest : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        // The level "1re" belongs to the other section. The wait at the end of SetUp expects two
        // levels in the filter, so this one has to be dropped.
        JsonArray levels{Json(record(1, kL1, "7e", nullptr, kSection)), Json(record(2, kL2, "8e", nullptr, kSection)),
                         Json(record(9, "a1000000-0000-4000-8000-000000000009", "1re", nullptr, kOther))};
        JsonArray options{Json(record(1, kO1, "Sciences", "Sc", kSection)),
                          Json(record(2, kO2, "Littéraire", "Lit", kSection))};
        server.onJson("GET", "/levels", envelope(Json(levels)));
        server.onJson("GET", "/options", envelope(Json(options)));
        server.onJson("GET", "/degrees", envelope(Json(JsonArray{})));
        JsonObject context;
        // 7e exists with one option and 8e with two, so the length of the option list shows
        // whether it follows the chosen level.
        context["class_combinations"] =
            JsonArray{Json(combination(kL1, kO1)), Json(combination(kL2, kO1)), Json(combination(kL2, kO2))};
        server.onJson("GET", "/academic-structure/class-combinations", envelope(Json(context)));
        JsonObject domain;
        domain["id"] = 5;
        domain["uuid"] = "d1000000-0000-4000-8000-000000000005";
        domain["title"] = "Sciences";
        domain["abbreviation"] = "SC";
        domain["order"] = 1;
        // Domains are answered here for 7e with Sciences, and openClass7Sc() counts the requests
        // to this exact path.
        server.onJson("GET", QStringLiteral("/study-domains/level/%1/option/%2").arg(kL1, kO1),
                      envelope(Json(JsonArray{Json(domain)})));
        // 8e gets a single course, "Dessin", while other levels get the stored catalogue. The
        // different sizes, one against six shown rows, let a test tell whose answer is on screen.
        server.on("GET", "/courses", [this](const RecordedRequest& r) {
            if (r.query.value("level_id") == kL2) {
                JsonObject c;
                c["id"] = 21;
                c["uuid"] = "c2000000-0000-4000-8000-000000000021";
                c["title"] = "Dessin";
                c["level_id"] = kL2;
                c["option_id"] = kO1;
                if (slowSecondClass) std::this_thread::sleep_for(std::chrono::milliseconds(600));
                // Set after the delay and just before the answer is returned, so a test can wait
                // for the moment the late answer leaves.
                slowServed = true;
                return FakeApiServer::json(envelope(Json(JsonArray{Json(c)})));
            }
            // The flag is read at each request, so a test can make one load succeed and the next
            // one fail.
            if (failCourses) return FakeApiServer::json(R"({"success":false,"message":"Serveur indisponible"})", 500);
            return FakeApiServer::json(FakeApiServer::fixture(QStringLiteral("courses/catalogue_courses.json")));
        });
        new QVBoxLayout(&host);
        host.resize(1280, 900);
        // The cubit is provided on the host and given its section before the page is created, so a
        // section is already selected when the page is built.
        Scope::provide<SectionCubit>(&host, &sections);
        JsonObject s;
        s["id"] = 1;
        s["uuid"] = kSection;
        s["title"] = "Secondaire";
        sections.set(DegreeModel::fromJson(s));
        page = new AllCoursesPage(&host);
        host.layout()->addWidget(page);
        host.show();
        // The three answers arrive separately, so all of them are awaited before a test touches
        // the filters. A failure here stops the test body from running.
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            return page->hasLevelsAndOptions() && level()->count() == 2 && page->classCombinations().has_value();
        }));
    }

    QComboBox* level() const { return child<QComboBox>(page, "coursesLevelFilter"); }
    QComboBox* option() const { return child<QComboBox>(page, "coursesOptionFilter"); }
    // Qt emits activated for a user's choice, not for setCurrentIndex, so the signal is emitted by
    // hand to act like a user. A failed ASSERT leaves this function but not the test that called
    // it.
    static void choose(QComboBox* combo, const QString& text) {
        ASSERT_TRUE(combo);
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // The level is chosen first because the option list depends on it. The wait asks for more than
    // six rows: the domains must have been requested and "Physique" must be first, so callers can
    // rely on row numbers in the final order.
    void openClass7Sc() {
        choose(level(), QStringLiteral("7e"));
        choose(option(), QStringLiteral("Sciences"));
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            return !page->isLoading() && page->table()->model()->rowCount() == 6 &&
                   server.count("GET", QStringLiteral("/study-domains/level/%1/option/%2").arg(kL1, kO1)) == 1 &&
                   cell(page->table(), 0, 1) == "Physique";
        }));
    }

    // Members are destroyed in reverse order, so the host, and with it the page it owns, goes
    // before the cubit and the server they use.
    FakeApiServer server;
    ManualSectionCubit sections;
    QWidget host;
    AllCoursesPage* page = nullptr;
    std::atomic<bool> failCourses{false};
    std::atomic<bool> slowSecondClass{false};
    std::atomic<bool> slowServed{false};
};

TEST_F(AllCoursesPageTest, ChosenClass_ListsItsCoursesByDomainWithLabels_DropsForeignRows) {
    ASSERT_TRUE(child<QLabel>(page, "coursesEmpty"));
    EXPECT_EQ(child<QLabel>(page, "coursesEmpty")->text(), "Sélectionnez un niveau puis une option pour afficher les cours");
    EXPECT_EQ(server.requests("GET", "/levels").value(0).query.value("with"), "degree");
    // The pairs are asked for the selected section, not for the whole school.
    EXPECT_EQ(server.requests("GET", "/academic-structure/class-combinations").value(0).query.value("degree_id"),
              kSection);
    choose(level(), QStringLiteral("7e"));
    EXPECT_EQ(child<QLabel>(page, "coursesEmpty")->text(), "Sélectionnez une option pour afficher les cours");
    // A level alone must not start a request; courses are asked for once both filters are set.
    EXPECT_EQ(server.count("GET", "/courses"), 0);
    EXPECT_EQ(option()->count(), 1);  // 7e exists only with Sciences
    openClass7Sc();

    const RecordedRequest asked = server.requests("GET", "/courses").value(0);
    EXPECT_EQ(asked.query.value("level_id"), kL1);
    EXPECT_EQ(asked.query.value("option_id"), kO1);
    EXPECT_EQ(asked.query.value("with"), "level.degree,option.degree,studyDomain,studySubDomain.studyDomain");
    // Domain by sub-domain, by UUID, as an object and as a number: one group; then no domain.
    EXPECT_EQ(columnTexts(page->table(), 1),
              QStringList({"Physique", "Algèbre", "Biologie", "Géométrie", "Arts & Ateliers", "Zoologie"}));
    // The numbers run on through the domains and do not restart at each group.
    EXPECT_EQ(columnTexts(page->table(), 0), QStringList({"1", "2", "3", "4", "5", "6"}));
    // The label joins the level's title and the option's abbreviation: "7e" has no abbreviation,
    // and "Sciences" gives "Sc".
    EXPECT_EQ(cell(page->table(), 0, 2), "7e Sc");
    EXPECT_EQ(child<QLabel>(page, "coursesCount")->text(), "6 cours");
    // The school's own course can be opened and edited, not deleted.
    const TailwindTableModel* model = page->table()->model();
    // Table rows count from 0, so row 4 is "Arts & Ateliers" and row 5 is "Zoologie"; column 3
    // holds the actions.
    EXPECT_EQ(model->cellAt(4, 3)->actions.size(), 2);
    EXPECT_EQ(model->cellAt(5, 3)->actions.size(), 3);

    // Narrow window: the same courses as cards under their group headers.
    host.resize(390, 800);
    // The change to cards follows the resize through the event loop, so the new widgets have to be
    // awaited.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child(page, "courseMenu_1") && child(page, "courseGroup_1"); }));
    QStringList groups;
    // The loop stops at the first number without a label, so it relies on the headers being
    // numbered from 1 without gaps.
    for (int i = 1; auto* label = child<QLabel>(page, QStringLiteral("courseGroup_%1").arg(i)); ++i) groups << label->text();
    EXPECT_EQ(groups, QStringList({"Sciences (SC)", "Sciences physiques (SP)"}));
    // Cards count from 1, so card 5 is the course of table row 4, the one that cannot be deleted.
    auto* schoolMenu = child<QToolButton>(page, "courseMenu_5");
    ASSERT_TRUE(schoolMenu && schoolMenu->menu());
    EXPECT_FALSE(schoolMenu->menu()->findChild<QAction*>(QStringLiteral("cardDelete")));
    ASSERT_TRUE(child<QToolButton>(page, "courseMenu_6"));
    EXPECT_TRUE(child<QToolButton>(page, "courseMenu_6")->menu()->findChild<QAction*>(QStringLiteral("cardDelete")));
}

TEST_F(AllCoursesPageTest, TwoQuickClassChanges_OnlyTheLastAnswerIsShown) {
    // Must be set before 8e is chosen: its request then takes 600 ms, long enough for the one for
    // 7e to overtake it.
    slowSecondClass = true;
    choose(level(), QStringLiteral("8e"));
    choose(option(), QStringLiteral("Sciences"));  // answered late
    choose(level(), QStringLiteral("7e"));
    choose(option(), QStringLiteral("Sciences"));
    // Two requests show that the first choice really went out; if it had never been sent, the test
    // would prove nothing about late answers.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", "/courses") == 2 && !page->isLoading(); }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->courses().size() == 6; }));
    // Without this wait the last checks could run before the late answer has even left the server.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return slowServed.load(); }));
    // The late answer of 8e is on its way: a stale answer must not replace the list.
    TestSupport::waitUntil([] { return false; }, 300);
    // Had the answer for 8e replaced the list, there would be one course, "Dessin", instead of
    // six.
    EXPECT_EQ(page->courses().size(), 6);
    EXPECT_EQ(cell(page->table(), 0, 1), "Physique");
}

TEST_F(AllCoursesPageTest, FailedLoad_ShowsMessageWithRetry_ThatLoadsAgain) {
    failCourses = true;
    choose(level(), QStringLiteral("7e"));
    choose(option(), QStringLiteral("Sciences"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child(page, "coursesRetryButton") && child(page, "coursesRetryButton")->isVisible(); }));
    // The text comes from the body of the 500 answer, so the server's own message is shown.
    EXPECT_EQ(child<QLabel>(page, "coursesError")->text(), "Serveur indisponible");
    // The flag is cleared before the click, because the retry sends its request with whatever the
    // flag says at that moment.
    failCourses = false;
    click(child(page, "coursesRetryButton"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->courses().size() == 6; }));
}

TEST_F(AllCoursesPageTest, Delete_RefusedGivesActionsBack_SucceededWithFailingReloadLeavesNoSpinner) {
    openClass7Sc();
    // The path carries the course's uuid, while isDeleting() below takes its numeric id, 11; both
    // mean "Physique", the course in row 0.
    server.onJson("DELETE", QStringLiteral("/courses/c1000000-0000-4000-8000-000000000011"),
                  R"({"success":false,"message":"Ce cours a des notes"})", 422);
    clickAction(page->table(), 0, QStringLiteral("delete"));
    QString question;
    ASSERT_TRUE(answerConfirm(QStringLiteral("Supprimer le cours"), true, &question));
    EXPECT_EQ(question, "Êtes-vous sûr de vouloir supprimer le cours \"Physique\" ?");
    ASSERT_TRUE(waitForSnack(page, "Ce cours a des notes"));
    // The message and the end of the deleting state are awaited separately, so the test does not
    // depend on which comes first.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isDeleting(11); }));
    // The three actions are back, so the deletion can be tried again, as the next step does on the
    // same row.
    EXPECT_EQ(page->table()->model()->cellAt(0, 3)->actions.size(), 3);

    server.onJson("DELETE", QStringLiteral("/courses/c1000000-0000-4000-8000-000000000011"),
                  R"({"success":true,"data":null})");
    failCourses = true;  // the reload after the deletion fails
    clickAction(page->table(), 0, QStringLiteral("delete"));
    ASSERT_TRUE(answerConfirm(QStringLiteral("Supprimer le cours"), true));
    ASSERT_TRUE(waitForSnack(page, "Cours \"Physique\" supprimé avec succès"));
    // The deletion succeeds but the reload gets a 500. Both states must still end, otherwise the
    // row would keep its spinner.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isDeleting(11) && !page->isLoading(); }));
    EXPECT_FALSE(child(page, "courseDeleting"));
}

TEST_F(AllCoursesPageTest, Detail_ShowsWeighting_BackKeepsListWithoutRequest) {
    // The current year supplies the school_year_id sent with the weighting requests, which is
    // checked by its uuid below.
    JsonObject year;
    year["id"] = 3;
    year["uuid"] = "5e000000-0000-4000-8000-000000000003";
    year["title"] = "2025-2026";
    server.onJson("GET", "/school-years/current", envelope(Json(year)));
    JsonObject p1;
    p1["id"] = 1;
    p1["max"] = 20;
    p1["period_id"] = 7;
    JsonObject period;
    period["id"] = 7;
    period["title"] = "Première période";
    period["abbreviation"] = "P1";
    period["start_date"] = "2025-09-01";
    p1["period"] = period;
    // This exam has an id but no exam object, hence no title and no date. Its column is therefore
    // headed "Examen 8" and placed after the dated P1.
    JsonObject e1;
    e1["id"] = 2;
    e1["max"] = 40.0;  // a decimal on the wire, shown as a whole number
    e1["exam_id"] = 8;
    server.onJson("GET", "/max-periods", envelope(Json(JsonArray{Json(p1)})));
    server.onJson("GET", "/max-exams", envelope(Json(JsonArray{Json(e1)})));
    openClass7Sc();
    // Remembered before the detail opens, to show that going back sends no new request for
    // courses.
    const int coursesAsked = server.count("GET", "/courses");
    clickRow(page->table(), 5);
    ASSERT_TRUE(page->detail());
    // The table is looked up once, so it must exist as soon as the detail opens; the wait that
    // follows is for it to become visible.
    auto* table = child<QTableWidget>(page->detail(), "weightingTable");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return table && table->isVisible(); }));
    EXPECT_EQ(child<QLabel>(page->detail(), "courseDetailTitle")->text(), "Zoologie");
    // One column for the course name, one for P1 and one for the exam. Row 0 holds the headings as
    // ordinary cells and row 1 the maxima, 20 and 40.
    ASSERT_EQ(table->columnCount(), 3);
    EXPECT_EQ(table->item(0, 0)->text(), "COURS");
    EXPECT_EQ(table->item(0, 1)->text(), "P1");
    EXPECT_EQ(table->item(0, 2)->text(), "Examen 8");  // undated, last
    EXPECT_EQ(table->item(1, 1)->text(), "20");
    EXPECT_EQ(table->item(1, 2)->text(), "40");
    const RecordedRequest asked = server.requests("GET", "/max-periods").value(0);
    EXPECT_EQ(asked.query.value("course_id"), "c1000000-0000-4000-8000-000000000014");
    EXPECT_EQ(asked.query.value("school_year_id"), "5e000000-0000-4000-8000-000000000003");

    click(child(page->detail(), "courseDetailBack"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->detail() && page->table()->isVisible(); }));
    EXPECT_EQ(server.count("GET", "/courses"), coursesAsked);
    EXPECT_EQ(page->courses().size(), 6);
    EXPECT_EQ(level()->currentText(), "7e");
}

TEST_F(AllCoursesPageTest, AddAction_TogglesTheEmptyForm_SectionChangeKeepsItAndClearsFilters) {
    // The registry is static and outlives the test, so it is cleared at both ends. The first call
    // also removes what an earlier test left behind if it stopped early.
    ShellRegistry::clear();
    EvaluationsFeature::registerAll();
    openClass7Sc();
    clickAction(page->table(), 0, QStringLiteral("edit"));
    ASSERT_TRUE(page->form());
    EXPECT_EQ(child<QLabel>(page->form(), "courseFormTitle")->text(), "Modifier le cours");
    // The same action opens and closes the form. Run while a course is being edited, it closes
    // that form; run again, it opens an empty one, as the changed title shows.
    ASSERT_TRUE(ShellRegistry::runCreateAction(MenuId::courses, HomePageVariant::superAdmin));
    EXPECT_FALSE(page->isFormShown());
    ASSERT_TRUE(ShellRegistry::runCreateAction(MenuId::courses, HomePageVariant::superAdmin));
    ASSERT_TRUE(page->form());
    EXPECT_EQ(child<QLabel>(page->form(), "courseFormTitle")->text(), "Ajouter plusieurs cours");

    JsonObject s;
    s["id"] = 2;
    s["uuid"] = kOther;
    s["title"] = "Primaire";
    sections.set(DegreeModel::fromJson(s));
    // SetUp caused the first request for combinations, so a count of two means that the new
    // section has been asked for. The value is checked too, since the request is counted before
    // its answer is in place.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return server.count("GET", "/academic-structure/class-combinations") == 2 && page->classCombinations();
    }));
    // The open form survives the change of section, while the courses and the filters of the old
    // section are cleared.
    EXPECT_TRUE(page->isFormShown());
    EXPECT_TRUE(page->courses().isEmpty());
    EXPECT_EQ(child<QLabel>(page, "coursesEmpty")->text(), "Sélectionnez un niveau puis une option pour afficher les cours");

    // The super admin's menu "Cours" and everyone's "Examens" are these pages.
    std::unique_ptr<QWidget> catalogue(
        ShellRegistry::createPage(MenuId::courses, HomePageVariant::superAdmin, {.isSuperAdmin = true}));
    EXPECT_TRUE(qobject_cast<AllCoursesPage*>(catalogue.get()));
    std::unique_ptr<QWidget> exams(ShellRegistry::createPage(MenuId::exams, HomePageVariant::standard, {}));
    ASSERT_TRUE(exams);
    EXPECT_EQ(exams->objectName(), "allExamsPage");
    EXPECT_FALSE(ShellRegistry::isRegistered(MenuId::courses, HomePageVariant::standard));
    ShellRegistry::clear();
}

TEST_F(AllCoursesPageTest, Layout_HoldsAtPhoneTabletAndDesktopWidths) {
    openClass7Sc();
    // The form is opened on a real course, so the layout is measured with its fields filled in.
    page->startEdit(page->courses().value(0));
    ASSERT_TRUE(page->form());
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host), QStringList());
    // Returns to the desktop size of SetUp after the check at several widths, so the detail opens
    // from a known layout.
    host.resize(1280, 900);
    page->openDetail(page->courses().value(0));
    ASSERT_TRUE(page->detail());
    // No weighting endpoints are registered in this test, so it waits for loading to end and does
    // not look at the figures.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->detail()->isLoading(); }));
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host), QStringList());
}

}  // namespace
