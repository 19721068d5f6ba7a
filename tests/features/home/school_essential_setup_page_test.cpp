// The essential set-up wizard: where it opens, the checks of each step, the drafts prepared from
// what the server has, and the one save at "Terminer" with its requests in order.
#include "school_flow_fixture.h"

#include "features/schools/presentation/pages/school_essential_setup_page.h"

#include "core/widgets/custom_text_field.h"

#include <boost/json.hpp>

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace FlowData;

namespace {

// Any value that is not a JSON string comes back empty, so a field sent as null or as a number
// shows up as a failed comparison and as_string() is never called on the wrong kind. A missing key
// is different: at() throws before this function is reached.
QString text(const Json& value) { return value.is_string() ? QString::fromUtf8(value.as_string().c_str()) : QString(); }

// These uuids appear both in the fake server's answers and in the widget names or request paths
// the tests look for, so the two sides stay in step. kNewDsUuid is the one the bulk creation
// answers with; the later requests of the save must carry it in their paths.
const QByteArray kSecUuid = "f0f0f0f0-2222-4222-8222-222222222222";
const QByteArray kNewDsUuid = "d3d3d3d3-3333-4333-8333-333333333333";
const QByteArray kOptSci = "0a0a0a0a-1111-4111-8111-111111111111";
const QByteArray kOptLit = "0b0b0b0b-2222-4222-8222-222222222222";
const QByteArray kMonday = "5d5d5d5d-1111-4111-8111-111111111111";
const QByteArray kTuesday = "5e5e5e5e-2222-4222-8222-222222222222";
// A section's tick box is named after its degree's key. A degree that has a uuid gives "deg:" plus
// that uuid; one without gives "deg_id:" plus its number. Secondaire is served with a uuid and
// Primaire with only id 110, so the two constants cover both forms.
const QString kSecKey = QStringLiteral("deg:") + QString::fromLatin1(kSecUuid);
const QString kPrimaireKey = QStringLiteral("deg_id:110");

// SetUp registers a full set of answers, a test replaces the few it cares about, then open() shows
// the wizard and waits for its data. From there the tests act through widget names only, with
// primary(), check() and tap(), and judge by the snack bar, page->step() and the server's request
// log.
class SchoolEssentialSetupPageTest : public SchoolFlowTest {
protected:
    // The base SetUp has to run first: it points the API address at the fake server and creates
    // the root holders, and signIn() writes into the user holder. The e-mail is the owner address
    // that school() puts in its JSON by default, so the signed-in user owns the school being set
    // up.
    void SetUp() override {
        SchoolFlowTest::SetUp();
        signIn(R"({"id":900,"email":"owner@ecole.cd"})");  // the wizard is the school owner's
        server.onJson("GET", "/school-years/current",
                      envelope(R"({"id":4,"uuid":"9a9a9a9a-1111-4111-8111-111111111111","title":"2025-2026"})"));
        server.onJson("GET", "/degrees",
                      envelope(R"([{"id":112,"uuid":")" + kSecUuid + R"(","title":"Secondaire","code":"SEC","order":3},)"
                               R"({"id":110,"title":"Primaire","order":1}])"));
        // The wildcard gives the same two options whatever degree is asked for, by uuid or by
        // number.
        server.onJson("GET", "/options/degree/*",
                      envelope(R"([{"id":7,"uuid":")" + kOptSci + R"(","title":"Scientifique"},)"
                               R"({"id":8,"uuid":")" + kOptLit + R"(","title":"Littéraire"}])"));
        // Tuesday is listed before Monday although its order is higher. The first test expects
        // Monday first in the saved list, so an order simply copied from this answer would be
        // noticed.
        server.onJson("GET", "/study-days",
                      envelope(R"([{"id":2,"uuid":")" + kTuesday + R"(","title":"Mardi","order":2},)"
                               R"({"id":1,"uuid":")" + kMonday + R"(","title":"Lundi","order":1}])"));
        // The answer ties the new section to its degree through degree_id and the nested degree.
        // Its title stays "Lycée Umoja" whatever was posted, which is why the tests check titles
        // in the request bodies and not in what comes back.
        server.onJson("POST", "/degree-schools/bulk",
                      envelope(R"([{"id":30,"uuid":")" + kNewDsUuid + R"(","title":"Lycée Umoja","school_id":1,)"
                               R"("degree_id":")" + kSecUuid + R"(","degree":{"id":112,"uuid":")" + kSecUuid +
                               R"(","title":"Secondaire"}}])"));
        server.onJson("PUT", "/degree-schools/*", envelope(R"({"id":30,"uuid":")" + kNewDsUuid + R"(","title":"Lycée Umoja"})"));
        server.onJson("DELETE", "/degree-schools/*", R"({"success":true})");
        server.onJson("POST", "/option-degree-schools", envelope(R"({"id":50,"option_id":7})"));
        server.onJson("PUT", "/study-days/degree-school/*",
                      envelope(R"({"catalog":[],"study_days":[],"selected_ids":["1"]})"));
        server.onJson("POST", "/study-hours", envelope(R"({"id":60,"title":"X"})"));
    }
    // The stack is first emptied down to a blank widget, so a test can call this several times
    // without an earlier wizard staying underneath. An empty list means a school with no section
    // yet. The wait ends once the page has finished loading, so step() can be read straight after
    // the call.
    void open(QList<DegreeSchoolModel> degreeSchools = {}, int width = 1280) {
        navigator->replaceAll(new QWidget);
        const auto parsed = JsonText::parse(school(1, kSchoolUuidA, "Lycée Umoja"));
        page = new SchoolEssentialSetupPage(SchoolModel::fromJson(*parsed), std::move(degreeSchools), [this] { ++done; });
        navigator->push(page);
        stack->resize(width, 800);
        stack->show();
        ASSERT_TRUE(TestSupport::waitUntil([this] { return page && !page->isLoading(); }));
    }
    // degreeSchool() numbers the degree as the section's id plus 100, so section 10 belongs to
    // degree 110. That is Primaire's id in the /degrees answer, and it is how this section matches
    // the tick box named by kPrimaireKey.
    static DegreeSchoolModel primaire() {
        return DegreeSchoolModel::fromJson(*JsonText::parse(degreeSchool(10, kDsUuid1, "EP Umoja", 1, "Primaire")));
    }
    bool primary() { return tap("essentialSetupPrimaryButton"); }
    // Also waits for isSaving() to be false, so the next tap does not land on a page that is still
    // busy. The page pointer is tested on each turn because the page may be deleted meanwhile.
    bool waitStep(int step) {
        return TestSupport::waitUntil([this, step] { return page && page->step() == step && !page->isSaving(); });
    }
    // Clicks only when the box is not yet in the wanted state, so asking for a state it already
    // has changes nothing. The result is read back from the box: false means it never became
    // visible or did not take the click.
    bool check(const QString& name, bool on) {
        if (!TestSupport::waitUntil([&] { return find<QCheckBox>(name) && find<QCheckBox>(name)->isVisible(); }))
            return false;
        QCheckBox* box = find<QCheckBox>(name);
        if (box->isChecked() != on) box->click();
        return box->isChecked() == on;
    }
    // The requests since the last clear, as "METHOD /path".
    QStringList log() const {
        QStringList out;
        for (const auto& r : server.requests()) out.append(r.method + ' ' + r.relativePath);
        return out;
    }
    CustomTextField* field(const QString& name) { return find<CustomTextField>(name); }
    // The confirmation on screen now (an answered one may linger until deleted).
    QDialog* confirmDialog() {
        QDialog* shown = nullptr;
        // The result of the wait is not used: if no visible dialog turns up in time, shown stays
        // null and the caller's ASSERT_NE reports it. Hidden dialogs are skipped, so the second
        // question of a test is not confused with the first.
        TestSupport::waitUntil([&] {
            for (QDialog* d : page->findChildren<QDialog*>("confirmDialog"))
                if (d->isVisible()) shown = d;
            return shown != nullptr;
        });
        return shown;
    }

    // Becomes null by itself when the navigator or the stack deletes the page, which is why the
    // waiting lambdas test it before each use.
    QPointer<SchoolEssentialSetupPage> page;
    // Counts the calls of the callback given to the page. Comparing it with 1 shows that the save
    // finished and reported so once; 0 shows that it never did.
    int done = 0;
};

// Walks all five steps, 0 to 4. On the first four it tries to go on with nothing valid entered,
// sees the refusal, then fills in the step; at the end it compares the save with an exact list of
// requests.
TEST_F(SchoolEssentialSetupPageTest, NewSchool_EachStepChecked_TerminerSendsEverythingInOrder) {
    // The fixture's defaults already hold one option and one hour for every section. Empty lists
    // replace them here, since the test expects the chosen option and all seven hours to be posted
    // for the new section.
    server.onJson("GET", "/study-hours/degree-school/*", envelope("[]"));
    server.onJson("GET", "/option-degree-schools/degree-school/*", envelope("[]"));
    open();
    EXPECT_EQ(page->step(), 0);
    EXPECT_FALSE(find<QCheckBox>("essentialSetupDegree_" + kSecKey)->isChecked());

    ASSERT_TRUE(primary());
    EXPECT_EQ(snack(), "Sélectionnez au moins une section organisée.");
    ASSERT_TRUE(check("essentialSetupDegree_" + kSecKey, true));
    ASSERT_TRUE(primary());
    ASSERT_TRUE(waitStep(1));

    // Details: the title defaults to the school's name and is required.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return field("essentialSetupTitleField") != nullptr; }));
    EXPECT_EQ(field("essentialSetupTitleField")->text(), "Lycée Umoja");
    // The field is left holding a single space, not nothing, so the refusal below shows that a
    // title made of blanks counts as missing.
    field("essentialSetupTitleField")->lineEdit()->clear();
    QTest::keyClicks(field("essentialSetupTitleField")->lineEdit(), " ");
    ASSERT_TRUE(primary());
    EXPECT_EQ(snack(), "Indiquez un titre pour « Secondaire ».");
    EXPECT_EQ(page->step(), 1);
    // The text is typed after that space, so the field now holds " Institut Umoja". The request
    // checked further down must carry "Institut Umoja", which shows that the title is trimmed.
    QTest::keyClicks(field("essentialSetupTitleField")->lineEdit(), "Institut Umoja");
    QTest::keyClicks(field("essentialSetupMottoField")->lineEdit(), "Justice");
    ASSERT_TRUE(primary());
    ASSERT_TRUE(waitStep(2));

    // Options: at least one.
    ASSERT_TRUE(primary());
    EXPECT_EQ(snack(), "Sélectionnez au moins une option pour « Secondaire ».");
    ASSERT_TRUE(check("essentialSetupOption_" + QString::fromLatin1(kOptSci), true));
    ASSERT_TRUE(primary());
    ASSERT_TRUE(waitStep(3));

    // Days: all ticked by default; none ticked is refused.
    ASSERT_TRUE(check("essentialSetupDay_" + QString::fromLatin1(kMonday), false));
    ASSERT_TRUE(check("essentialSetupDay_" + QString::fromLatin1(kTuesday), false));
    ASSERT_TRUE(primary());
    EXPECT_EQ(snack(), "Cochez au moins un jour pour « Secondaire ».");
    ASSERT_TRUE(check("essentialSetupDay_" + QString::fromLatin1(kMonday), true));
    ASSERT_TRUE(check("essentialSetupDay_" + QString::fromLatin1(kTuesday), true));
    ASSERT_TRUE(primary());
    ASSERT_TRUE(waitStep(4));

    // Hours: the seven defaults, then an eighth after the last.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return field("essentialSetupHourTitle_6") != nullptr; }));
    EXPECT_EQ(field("essentialSetupHourTitle_0")->text(), "PREMIERE HEURE");
    // Rows are named from 0, so index 7 is the eighth hour and takes the number 8 in its title and
    // abbreviation. The expected slot, 13:55 to 14:45, lasts 50 minutes.
    ASSERT_TRUE(tap("essentialSetupAddHourButton"));
    ASSERT_TRUE(TestSupport::waitUntil([this] { return field("essentialSetupHourTitle_7") != nullptr; }));
    EXPECT_EQ(field("essentialSetupHourTitle_7")->text(), "8EME HEURE");
    EXPECT_EQ(field("essentialSetupHourAbbr_7")->text(), "8H");
    EXPECT_EQ(find<QPushButton>("essentialSetupHourStart_7")->text(), "13:55");
    EXPECT_EQ(find<QPushButton>("essentialSetupHourEnd_7")->text(), "14:45");
    // Back to seven rows, the number of hour requests expected below. The wait matters because the
    // row goes away when the list is rebuilt, not necessarily during the click.
    ASSERT_TRUE(tap("essentialSetupHourDelete_7"));
    ASSERT_TRUE(TestSupport::waitUntil([this] { return field("essentialSetupHourTitle_7") == nullptr; }));

    // Everything asked while loading and moving between steps is dropped here, so the log compared
    // below holds the save alone.
    server.clearRequests();
    ASSERT_TRUE(primary());
    ASSERT_TRUE(TestSupport::waitUntil([this] { return done == 1; }));
    EXPECT_EQ(snack(), "Configuration enregistrée.");

    const QString ds = QString::fromLatin1(kNewDsUuid);
    // Creation has to come first because its answer supplies the uuid used in every later path.
    // The update follows with what the creation does not settle, such as the motto. The links and
    // hours already on the server are read before new ones are posted.
    QStringList expected = {"POST /degree-schools/bulk",
                            "PUT /degree-schools/" + ds,
                            "GET /option-degree-schools/degree-school/" + ds,
                            "POST /option-degree-schools",
                            "PUT /study-days/degree-school/" + ds,
                            "GET /study-hours/degree-school/" + ds};
    // One request for each default hour, which makes 6 + 7 = 13 lines in all.
    for (int i = 0; i < 7; ++i) expected.append("POST /study-hours");
    QStringList writes = log();
    // Logo loads and re-reads of sections are left out, as they are not part of the save's order.
    // The second test matches only paths that begin with "/degree-schools/", so the GET on
    // "/option-degree-schools/" stays in the comparison, as do the POST and PUT on sections.
    writes.removeIf([](const QString& line) { return line.endsWith("/logo") || line.startsWith("GET /degree-schools/"); });
    EXPECT_EQ(writes, expected);

    const auto bulk = JsonText::parse(server.requests("POST", "/degree-schools/bulk").first().body);
    EXPECT_EQ(text(bulk->at("school_id")), QString::fromLatin1(kSchoolUuidA));
    const auto& item = bulk->at("items").as_array().at(0).as_object();
    EXPECT_EQ(text(item.at("degree_id")), QString::fromLatin1(kSecUuid));
    EXPECT_EQ(text(item.at("title")), "Institut Umoja");
    EXPECT_EQ(text(item.at("city_id")), "c1c1c1c1-1111-4111-8111-111111111111");
    // The section and its address are created by the same item, each under its own uuid; sharing
    // one would mix up two records.
    EXPECT_NE(item.at("uuid"), item.at("address_uuid"));
    const auto update = JsonText::parse(server.requests("PUT", "/degree-schools/" + ds).first().body);
    EXPECT_EQ(text(update->at("motto")), "Justice");
    const auto option = JsonText::parse(server.requests("POST", "/option-degree-schools").first().body);
    EXPECT_EQ(text(option->at("option_id")), QString::fromLatin1(kOptSci));
    // The year comes from the /school-years/current answer and is sent as its uuid, not as its
    // number 4.
    EXPECT_EQ(text(option->at("school_year_id")), "9a9a9a9a-1111-4111-8111-111111111111");
    const auto days = JsonText::parse(server.requests("PUT", "/study-days/degree-school/" + ds).first().body);
    // Both days were unticked and ticked again, and both must be sent, Monday first in spite of
    // the server's listing.
    ASSERT_EQ(days->at("study_day_ids").as_array().size(), 2u);
    EXPECT_EQ(text(days->at("study_day_ids").as_array().at(0)), QString::fromLatin1(kMonday));
    // The first hour request is the first row. The time goes out with seconds, "07:45:00", while
    // the buttons on the page show the short form, as in "13:55".
    const auto hour = JsonText::parse(server.requests("POST", "/study-hours").first().body);
    EXPECT_EQ(text(hour->at("title")), "PREMIERE HEURE");
    EXPECT_EQ(text(hour->at("start_datetime")), "07:45:00");
    EXPECT_EQ(text(hour->at("degree_school_id")), ds);
    // The created section now counts as an existing one of the page, and the app-wide holder below
    // moves to it: id 30 is the one given by the bulk answer.
    EXPECT_EQ(page->existingDegreeSchools().size(), 1);
    ASSERT_TRUE(TestSupport::waitUntil([this] { return rootDegreeSchool()->state().has_value(); }));
    EXPECT_EQ(rootDegreeSchool()->state()->id, 30);
}

// The section has a linked option and a chosen day but no hour, so the wizard skips what is
// complete and opens on step 4. Going back one step at a time then shows that each earlier draft
// was filled from the server's answers.
TEST_F(SchoolEssentialSetupPageTest, ExistingSectionMissingOnlyHours_OpensOnHours_DraftsFromServer) {
    server.onJson("GET", "/study-hours/degree-school/*", envelope("[]"));
    server.onJson("GET", "/option-degree-schools/degree-school/*",
                  envelope(R"([{"id":1,"option_id":8,"option":{"id":8,"uuid":")" + kOptLit + R"(","title":"Littéraire"}}])"));
    // This catalogue holds Monday alone, while the general /study-days answer has two days. The
    // missing Tuesday box below tells which of the two the page used.
    server.onJson("GET", "/study-days/degree-school/*",
                  envelope(R"({"catalog":[{"id":1,"uuid":")" + kMonday + R"(","title":"Lundi"}],"study_days":[],)"
                           R"("selected_ids":[")" + kMonday + R"("]})"));
    open({primaire()});
    EXPECT_EQ(page->step(), 4);
    ASSERT_TRUE(tap("essentialSetupBackButton"));  // to the days
    ASSERT_TRUE(waitStep(3));
    ASSERT_TRUE(TestSupport::waitUntil([this] { return find<QCheckBox>("essentialSetupDay_" + QString::fromLatin1(kMonday)); }));
    EXPECT_TRUE(find<QCheckBox>("essentialSetupDay_" + QString::fromLatin1(kMonday))->isChecked());
    EXPECT_EQ(find<QCheckBox>("essentialSetupDay_" + QString::fromLatin1(kTuesday)), nullptr);  // the answer's catalogue
    ASSERT_TRUE(tap("essentialSetupBackButton"));
    ASSERT_TRUE(waitStep(2));
    ASSERT_TRUE(TestSupport::waitUntil([this] { return find<QCheckBox>("essentialSetupOption_" + QString::fromLatin1(kOptLit)); }));
    EXPECT_TRUE(find<QCheckBox>("essentialSetupOption_" + QString::fromLatin1(kOptLit))->isChecked());
    // Still offered although not linked: the list comes from the degree's options, and the
    // section's links only decide which are ticked.
    EXPECT_FALSE(find<QCheckBox>("essentialSetupOption_" + QString::fromLatin1(kOptSci))->isChecked());
    ASSERT_TRUE(tap("essentialSetupBackButton"));
    ASSERT_TRUE(waitStep(1));
    ASSERT_TRUE(TestSupport::waitUntil([this] { return field("essentialSetupTitleField") != nullptr; }));
    // An existing section keeps its own title; the school's name, "Lycée Umoja", is the default
    // for new ones only.
    EXPECT_EQ(field("essentialSetupTitleField")->text(), "EP Umoja");
}

// Options and days come from the fixture's defaults and two hours exist, so the wizard finds
// nothing missing and the test can walk to step 4 without filling anything in.
TEST_F(SchoolEssentialSetupPageTest, InvalidOrMissingHours_RefusedBeforeAnyRequest) {
    server.onJson("GET", "/study-hours/degree-school/*",
                  envelope(R"([{"id":1,"title":"1H","start_time":"25:00","end_time":"08:50:00"},)"
                           R"({"id":2,"title":"2H","start_time":"10:00:00","end_time":"09:30:00"}])"));
    open({primaire()});
    ASSERT_EQ(page->step(), 1);  // nothing missing: the details
    ASSERT_TRUE(primary());
    ASSERT_TRUE(waitStep(2));
    ASSERT_TRUE(primary());
    ASSERT_TRUE(waitStep(3));
    ASSERT_TRUE(primary());
    ASSERT_TRUE(waitStep(4));
    server.clearRequests();
    ASSERT_TRUE(primary());
    EXPECT_EQ(snack(), "Horaires invalides pour « Primaire ».");
    // Rows are renumbered after a deletion: the second hour becomes row 0 and the name ending in 1
    // disappears. That is why the same button name is tapped again further down to delete the
    // other hour.
    ASSERT_TRUE(tap("essentialSetupHourDelete_0"));
    ASSERT_TRUE(TestSupport::waitUntil([this] { return field("essentialSetupHourTitle_1") == nullptr; }));
    // An hour that ends before it starts is refused too.
    ASSERT_TRUE(primary());
    EXPECT_EQ(snack(), "Horaires invalides pour « Primaire ».");
    ASSERT_TRUE(tap("essentialSetupHourDelete_0"));
    ASSERT_TRUE(TestSupport::waitUntil([this] { return field("essentialSetupHourTitle_0") == nullptr; }));
    ASSERT_TRUE(primary());
    EXPECT_EQ(snack(), "Ajoutez des heures pour « Primaire ».");
    // Three attempts at saving were refused since the log was cleared, and none of them may have
    // sent anything, not even a read.
    EXPECT_EQ(log(), QStringList());
    EXPECT_EQ(done, 0);
}

// Replaces Primaire by Secondaire and makes the save fail halfway, after the deletion and the
// creation. The second attempt must resume from there, because repeating the finished requests
// would delete a section already gone or create a second one.
TEST_F(SchoolEssentialSetupPageTest, UntickedSectionRemovedFirst_FailingStepKeepsInput_RetryCreatesNothingTwice) {
    server.onJson("GET", "/study-hours/degree-school/*", envelope("[]"));
    server.onJson("GET", "/option-degree-schools/degree-school/*", envelope("[]"));
    server.onJson("POST", "/option-degree-schools", R"({"message":"Serveur indisponible"})", 500);
    open({primaire()});
    // The wizard opens on a later step because options and hours are missing. The starting step is
    // read once, then each turn goes back by one until the choice of sections, step 0.
    for (int step = page->step(); step > 0; --step) {
        ASSERT_TRUE(tap("essentialSetupBackButton"));
        ASSERT_TRUE(waitStep(step - 1));
    }
    ASSERT_TRUE(check("essentialSetupDegree_" + kPrimaireKey, false));
    ASSERT_TRUE(check("essentialSetupDegree_" + kSecKey, true));
    ASSERT_TRUE(primary());
    ASSERT_TRUE(waitStep(1));
    ASSERT_TRUE(primary());
    ASSERT_TRUE(waitStep(2));
    ASSERT_TRUE(check("essentialSetupOption_" + QString::fromLatin1(kOptSci), true));
    ASSERT_TRUE(primary());
    ASSERT_TRUE(waitStep(3));
    // Nothing is ticked on the days step because a new section starts with all its days chosen.
    ASSERT_TRUE(primary());
    ASSERT_TRUE(waitStep(4));
    ASSERT_TRUE(TestSupport::waitUntil([this] { return field("essentialSetupHourTitle_0") != nullptr; }));
    // A value unlike the default title, so that it can be recognised after the failure and again
    // in the request finally sent.
    field("essentialSetupHourTitle_0")->lineEdit()->clear();
    QTest::keyClicks(field("essentialSetupHourTitle_0")->lineEdit(), "MATIN");

    server.clearRequests();
    ASSERT_TRUE(primary());
    // Asked first, naming the section to delete; "Annuler" sends nothing at all.
    QDialog* question = confirmDialog();
    ASSERT_NE(question, nullptr);
    bool named = false;
    for (QLabel* label : question->findChildren<QLabel*>()) named = named || label->text().contains("« Primaire »");
    EXPECT_TRUE(named);
    QTest::mouseClick(question->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
    // Watches for a while instead of looking once, since a request started by mistake could reach
    // the server a little after the click.
    EXPECT_TRUE(TestSupport::staysTrue([this] { return log().isEmpty() && !page->isSaving(); }));
    ASSERT_TRUE(primary());
    question = confirmDialog();
    ASSERT_NE(question, nullptr);
    QTest::mouseClick(question->findChild<QPushButton*>("confirmButton"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([this] { return !snack().isEmpty() && page && !page->isSaving(); }));
    EXPECT_EQ(snack(), "Serveur indisponible");
    EXPECT_EQ(done, 0);
    const QStringList first = log();
    ASSERT_FALSE(first.isEmpty());
    // The removal comes before the creation. The failure then comes from the option request, so
    // both of these had already succeeded when the save stopped.
    EXPECT_EQ(first.first(), "DELETE /degree-schools/" + QString::fromLatin1(kDsUuid1));
    EXPECT_EQ(first.at(1), "POST /degree-schools/bulk");
    EXPECT_EQ(page->step(), 4);
    EXPECT_EQ(field("essentialSetupHourTitle_0")->text(), "MATIN");

    // Registering the same method and path again replaces the failing answer, as if the server had
    // recovered.
    server.onJson("POST", "/option-degree-schools", envelope(R"({"id":50,"option_id":7})"));
    server.clearRequests();
    // No question is answered this time: Primaire is already deleted, so the save has nothing left
    // to confirm and runs to its end.
    ASSERT_TRUE(primary());
    ASSERT_TRUE(TestSupport::waitUntil([this] { return done == 1; }));
    // Zero deletions and zero creations since the log was cleared; only the option that failed is
    // sent again, once, followed by the hours with the title typed before the failure.
    EXPECT_EQ(server.count("DELETE", "/degree-schools/" + QString::fromLatin1(kDsUuid1)), 0);
    EXPECT_EQ(server.count("POST", "/degree-schools/bulk"), 0);
    EXPECT_EQ(server.count("POST", "/option-degree-schools"), 1);
    const auto hour = JsonText::parse(server.requests("POST", "/study-hours").first().body);
    EXPECT_EQ(text(hour->at("title")), "MATIN");
}

TEST_F(SchoolEssentialSetupPageTest, LaidOutCleanlyAtEveryWidth) {
    server.onJson("GET", "/study-hours/degree-school/*", envelope("[]"));
    // One phone-like width and two wider ones. The hours are missing, so each opening starts on
    // step 4; the wait for the first hour field makes sure that filled rows are measured, not an
    // empty page. The details are measured after going back to step 1.
    for (const int width : {390, 800, 1280}) {
        open({primaire()}, width);
        ASSERT_TRUE(waitStep(4));
        ASSERT_TRUE(TestSupport::waitUntil([this] { return field("essentialSetupHourTitle_0") != nullptr; }));
        EXPECT_EQ(LayoutCheck::problemsAtWidth(stack.get(), width, 800), QStringList()) << width;
        ASSERT_TRUE(tap("essentialSetupBackButton"));
        ASSERT_TRUE(waitStep(3));
        ASSERT_TRUE(tap("essentialSetupBackButton"));
        ASSERT_TRUE(waitStep(2));
        ASSERT_TRUE(tap("essentialSetupBackButton"));
        ASSERT_TRUE(waitStep(1));
        EXPECT_EQ(LayoutCheck::problemsAtWidth(stack.get(), width, 800), QStringList()) << width;
    }
}

}  // namespace
