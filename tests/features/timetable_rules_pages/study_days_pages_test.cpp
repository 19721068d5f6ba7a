// The study-day catalogue and a section's own study days, driven as a user does against the fake
// back end: paging, search after the pause, on-screen sort, the inline card with one client id per
// submission, deletion, and a section's ticks that follow the selected section.
#include "features/academic_pages/academic_pages_test_support.h"

#include "features/timetable_rules_pages/presentation/pages/all_study_days_page.h"
#include "features/timetable_rules_pages/presentation/pages/school_study_days_page.h"
#include "features/timetable_rules_pages/presentation/widgets/create_study_day_form.h"

#include "core/widgets/catalogue_sort_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/search_bar.h"
#include "shell/agent_permissions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMutex>

#include <QVBoxLayout>
#include <atomic>

using namespace AcademicPages;

namespace {

// Builds a day as the server would send it. Without an order the key is missing rather than null,
// and the abbreviation is the first three letters of the title.
JsonObject dayRow(qint64 id, const QString& title, std::optional<qint64> order, qint64 schedules = 0) {
    JsonObject o;
    o["id"] = id;
    // The id is padded with zeros to twelve digits: 3 ends the uuid with 000000000003.
    o["uuid"] = JsonValue::fromQString(QStringLiteral("d1000000-0000-4000-8000-%1").arg(id, 12, 10, QLatin1Char('0')));
    o["title"] = JsonValue::fromQString(title);
    o["abbreviation"] = JsonValue::fromQString(title.left(3));
    if (order) o["order"] = *order;
    o["schedules_count"] = schedules;
    return o;
}

// Must give the same text as dayRow for the same id, because the tests look up requests by this
// uuid in their path.
QString uuidOf(qint64 id) { return QStringLiteral("d1000000-0000-4000-8000-%1").arg(id, 12, 10, QLatin1Char('0')); }

// Opens the page on four days. Samedi has no order, and the schedule counts are 4, 9, 0 and 0, so
// that sorting by order and sorting by schedules give different rows.
class AllStudyDaysPageTest : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        rows << dayRow(1, "Lundi", 1, 4) << dayRow(2, "Mardi", 2, 9) << dayRow(3, "Samedi", std::nullopt, 0)
             << dayRow(4, "Jeudi", 5);
        server.on("GET", "/study-days", [this](const RecordedRequest& r) {
            // The rows are shared between this handler and the test that replaces them, so both
            // sides take the lock.
            QMutexLocker lock(&mutex);
            QList<JsonObject> shown;
            const QString search = r.query.value(QStringLiteral("search"));
            for (const JsonObject& row : rows)
                if (search.isEmpty() || text(row, "title").contains(search)) shown << row;
            return FakeApiServer::json(paginated(shown, r));
        });
        new QVBoxLayout(&host);
        host.resize(1100, 900);
        // The host becomes the parent and deletes the page with itself, so the pointer must not be
        // deleted by hand.
        page = new AllStudyDaysPage(&host);
        host.layout()->addWidget(page);
        // isVisible is false for a child of a hidden window, so the visibility checks in the tests
        // need the host on screen.
        host.show();
        // Each test starts with the first load finished. If it never finishes, the fatal failure
        // in SetUp keeps the test body from running.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading() && !page->days().isEmpty(); }));
    }
    TailwindDataTable* table() const { return child<TailwindDataTable>(page, "studyDaysTable"); }
    // Tests compare this count before and after an action to tell whether it went to the server.
    int loads() const { return server.count("GET", "/study-days"); }

    FakeApiServer server;
    QMutex mutex;
    QList<JsonObject> rows;
    // Declared after the server, so it is destroyed first and the page inside it goes while the
    // server still exists.
    QWidget host;
    AllStudyDaysPage* page = nullptr;
};

}  // namespace

// An empty list gives 1. With orders 2, none and 5 the result is 6: the day without an order is
// passed over and the gap at 3 and 4 is not filled.
TEST(AllStudyDaysPage, SuggestedOrder_OneMoreThanTheLargest) {
    EXPECT_EQ(AllStudyDaysPage::suggestedOrder({}), 1);
    const QList<StudyDayModel> days{StudyDayModel::fromJson(dayRow(1, "a", 2)),
                                    StudyDayModel::fromJson(dayRow(2, "b", {})),
                                    StudyDayModel::fromJson(dayRow(3, "c", 5))};
    EXPECT_EQ(AllStudyDaysPage::suggestedOrder(days), 6);
}

TEST(CreateStudyDayForm, Order_MustBeAWholeNumberFromZero) {
    const struct {
        const char* text;
        std::optional<QString> error;
    } cases[] = {{"", QStringLiteral("L'ordre est requis")},
                 {"  ", QStringLiteral("L'ordre est requis")},
                 {"-1", QStringLiteral("Doit être un entier >= 0")},
                 {"1,5", QStringLiteral("Doit être un entier >= 0")},
                 {"1.5", QStringLiteral("Doit être un entier >= 0")},
                 {" 3 ", std::nullopt},
                 {"0", std::nullopt}};
    // Surrounding spaces are ignored, so "  " counts as missing rather than malformed and " 3 " is
    // accepted. Both decimal marks are refused, and 0 is the lowest valid order.
    for (const auto& c : cases) EXPECT_EQ(CreateStudyDayForm::checkOrder(c.text), c.error) << c.text;
}

TEST_F(AllStudyDaysPageTest, ListSearchAndSortOnScreen) {
    EXPECT_EQ(server.requests("GET", "/study-days").last().query.value("per_page"), "15");
    EXPECT_EQ(child<QLabel>(page, "studyDaysCount")->text(), "4 jours d'étude");
    // The order sort puts the day without order first.
    EXPECT_EQ(columnTexts(table(), 1), QStringList({"Samedi", "Lundi", "Mardi", "Jeudi"}));
    // The first column numbers the rows on screen: Samedi, whose id is 3, is shown as 1.
    EXPECT_EQ(columnTexts(table(), 0), QStringList({"1", "2", "3", "4"}));

    auto* sort = child<CatalogueSortButton>(page, "catalogueSortButton");
    const int before = loads();
    trigger(sort->sortMenu(), QStringLiteral("sortKey_schedules_count"));
    trigger(sort->sortMenu(), QStringLiteral("sortDescending"));
    // The counts are 9, 4, 0 and 0. Samedi and Jeudi tie, and stay in the order in which they were
    // received.
    EXPECT_EQ(columnTexts(table(), 1), QStringList({"Mardi", "Lundi", "Samedi", "Jeudi"}));
    EXPECT_EQ(loads(), before);  // sorted on screen only

    typeText(child<CustomSearchBar>(page, "studyDaysSearch")->field(), QStringLiteral("Lun"));
    // Three typed letters must cause a single request, sent once the typing has stopped.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return loads() == before + 1 && !page->isLoading(); }));
    // Watches for longer than the search pause, so that a second delayed request would have time
    // to appear and fail the check.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return loads() == before + 1; }, AllStudyDaysPage::kSearchPauseMs + 100));
    const RecordedRequest search = server.requests("GET", "/study-days").last();
    EXPECT_EQ(search.query.value("search"), "Lun");
    EXPECT_EQ(search.query.value("page"), "1");
    // The label counts the results of the search, and takes the singular for one day.
    EXPECT_EQ(child<QLabel>(page, "studyDaysCount")->text(), "1 jour d'étude");

    typeText(child<CustomSearchBar>(page, "studyDaysSearch")->field(), QStringLiteral("xyz"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child<QLabel>(page, "studyDaysEmpty")->isVisible(); }));
    EXPECT_EQ(child<QLabel>(page, "studyDaysEmpty")->text(), "Aucun jour d'étude trouvé");
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host), QStringList());
}

// Days kept per section: the same weekday comes once for each section, and the section tells them
// apart, in the table and on a phone's cards. Without a section named there is no such column.
TEST_F(AllStudyDaysPageTest, DaysOfSeveralSections_EachRowNamesItsSection) {
    EXPECT_EQ(table()->model()->columnCount(), 4);  // N°, NOM, ABBRÉVIATION, ACTIONS
    {
        // The lock ends with this block, before the page is reloaded. Held any longer, it would
        // block the handler and the wait for the reload could not finish.
        QMutexLocker lock(&mutex);
        rows.clear();
        // Gives a day one of two kinds of section: one with its own title, or, when a degree is
        // named, one with an empty title whose degree has to supply the name.
        const auto inSection = [](JsonObject day, const char* title, const char* degree) {
            JsonObject section{{"id", 1}, {"title", title}};
            if (degree) section = JsonObject{{"id", 2}, {"title", ""}, {"degree", JsonObject{{"title", degree}}}};
            day["degree_school"] = section;
            return day;
        };
        rows << inSection(dayRow(1, "Lundi", 1), "École primaire La Colline", nullptr)
             << inSection(dayRow(2, "Lundi", 1), "", "Secondaire") << dayRow(3, "Mardi", 2);
    }
    // Reloads directly, since the rows changed on the server and nothing on the page tells it so.
    TestSupport::await(page->loadPage());
    // One row with a section is enough for the fifth column to appear.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading() && table()->model()->columnCount() == 5; }));
    EXPECT_EQ(table()->model()->headerData(3, Qt::Horizontal).toString(), "SECTION");
    EXPECT_EQ(columnTexts(table(), 1), QStringList({"Lundi", "Lundi", "Mardi"}));
    // The three rows show the section's own title, the degree's title in place of an empty one,
    // and a dash for the day without a section.
    EXPECT_EQ(columnTexts(table(), 3), QStringList({"École primaire La Colline", "Secondaire", "—"}));

    // At this width the page replaces the table with cards, and the section must still be readable
    // there.
    host.resize(390, 900);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return child(page, "studyDaysCards") && child(page, "studyDaysCards")->isVisible(); }));
    QStringList shown;
    for (QLabel* label : child(page, "studyDaysCards")->findChildren<QLabel*>()) shown << label->text();
    EXPECT_TRUE(shown.contains("Secondaire")) << shown.join(" | ").toStdString();
}

TEST_F(AllStudyDaysPageTest, PageSize_LoadsPageOneWithThatSize) {
    auto* size = child<QComboBox>(page, "studyDaysPageSize");
    ASSERT_TRUE(size);
    const int index = size->findData(50);
    size->setCurrentIndex(index);
    // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the signal is
    // sent by hand.
    emit size->activated(index);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->perPage() == 50 && !page->isLoading(); }));
    EXPECT_EQ(server.requests("GET", "/study-days").last().query.value("per_page"), "50");
    EXPECT_EQ(page->currentPage(), 1);
}

TEST_F(AllStudyDaysPageTest, Create_SameClientIdOnRetry_BodyKeysExactly) {
    // Counted in the server's handler and read by the test while it waits, hence atomic.
    std::atomic<int> posts = 0;
    server.on("POST", "/study-days", [&](const RecordedRequest& r) {
        // The first attempt fails with a 500 and later ones succeed, echoing the body they
        // received as the created day.
        if (++posts == 1) return FakeApiServer::json(R"({"success":false,"message":"Serveur occupé"})", 500);
        return FakeApiServer::json(envelope(parse(r.body)), 201);
    });
    click(child(page, "studyDaysAddButton"));
    ASSERT_TRUE(page->form());
    EXPECT_FALSE(child(page, "studyDaysAddButton")->isVisible());
    // The proposed order is one more than Jeudi's 5, the largest in the list.
    EXPECT_EQ(child<CustomTextField>(page->form(), "studyDayOrderField")->text(), "6");
    // With title and abbreviation still empty, one click must report both errors together and send
    // nothing.
    click(child(page->form(), "studyDayFormSave"));
    EXPECT_EQ(child<CustomTextField>(page->form(), "studyDayTitleField")->errorText(), "Le titre est requis");
    EXPECT_EQ(child<CustomTextField>(page->form(), "studyDayAbbreviationField")->errorText(),
              "L'abréviation est requise");
    EXPECT_EQ(posts, 0);

    typeText(child<CustomTextField>(page->form(), "studyDayTitleField")->lineEdit(), QStringLiteral(" Vendredi "));
    typeText(child<CustomTextField>(page->form(), "studyDayAbbreviationField")->lineEdit(), QStringLiteral("Ven"));
    click(child(page->form(), "studyDayFormSave"));
    // Also waits for the form to stop saving: the server counts the request before the page has
    // handled the answer, and a click in between could be lost.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return posts == 1 && !page->form()->isSaving(); }));
    ASSERT_TRUE(page->form());  // the refused save keeps the card with what was typed
    click(child(page->form(), "studyDayFormSave"));
    ASSERT_TRUE(waitForSnack(page, "Jour d'étude créé avec succès"));
    const auto bodies = server.requests("POST", "/study-days");
    ASSERT_EQ(bodies.size(), 2);
    const Json first = parse(bodies[0].body), second = parse(bodies[1].body);
    // The keys are checked as an exact list: nothing else from the day record may be sent when
    // creating.
    EXPECT_EQ(keysOf(second), QStringList({"uuid", "title", "abbreviation", "order"}));
    // The retry must carry the same uuid, so that both requests speak of one day. A new id for
    // each click could create the day twice if the first request had gone through.
    EXPECT_EQ(text(first.at("uuid")), text(second.at("uuid")));
    // The title was typed as " Vendredi " and is trimmed before sending.
    EXPECT_EQ(text(second.at("title")), "Vendredi");
    // The order field holds text, so this makes sure that it leaves as a number and not as "6".
    EXPECT_TRUE(second.at("order").is_int64());
    EXPECT_EQ(second.at("order").as_int64(), 6);
    // The card closes by itself after a successful save, whereas the refusal above left it open.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->form(); }));
}

TEST_F(AllStudyDaysPageTest, RowTapEditsThatDay_DeleteRefusedRestoresActions) {
    server.on("PUT", "/study-days/*",
              [](const RecordedRequest& r) { return FakeApiServer::json(envelope(parse(r.body))); });
    // Row 1 is Lundi because Samedi, which has no order, takes row 0.
    clickRow(table(), 1);  // Lundi
    ASSERT_TRUE(page->form());
    EXPECT_EQ(child<CustomTextField>(page->form(), "studyDayTitleField")->text(), "Lundi");
    // The card is still open on Lundi at this point. The save that follows must go to Mardi's
    // uuid, not to that of the day opened first.
    clickRow(table(), 2);  // another day replaces the card's values
    EXPECT_EQ(child<CustomTextField>(page->form(), "studyDayTitleField")->text(), "Mardi");
    child<CustomTextField>(page->form(), "studyDayTitleField")->setText(QStringLiteral("Mardi matin"));
    click(child(page->form(), "studyDayFormSave"));
    ASSERT_TRUE(waitForSnack(page, "Jour d'étude modifié avec succès"));
    const auto puts = server.requests("PUT", "/study-days/" + uuidOf(2));
    ASSERT_EQ(puts.size(), 1);
    // An edit sends just the field that changed. The abbreviation and the order, left alone, are
    // not in the body.
    EXPECT_EQ(keysOf(parse(puts[0].body)), QStringList({"title"}));

    // Refuses the deletion through "success": false in the body.
    server.on("DELETE", "/study-days/*",
              [](const RecordedRequest&) { return FakeApiServer::json(R"({"success":false,"message":"Utilisé"})"); });
    clickAction(table(), 0, QStringLiteral("delete"));  // Samedi
    QString question;
    ASSERT_TRUE(answerConfirm(QStringLiteral("Supprimer le jour d'étude"), true, &question));
    EXPECT_EQ(question, "Êtes-vous sûr de vouloir supprimer le jour d'étude \"Samedi\" ?");
    // The message shown is the page's own, not the server's "Utilisé".
    ASSERT_TRUE(waitForSnack(page, "Impossible de supprimer le jour d'étude"));
    EXPECT_EQ(server.count("DELETE", "/study-days/" + uuidOf(3)), 1);
    // An empty rectangle would mean that the row has no delete button. It must come back after the
    // refusal, so that the user can try again.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !table()->actionRect(0, QStringLiteral("delete")).isEmpty(); }));
}

// ---- the section's own days --------------------------------------------------------------

namespace {

// Goes through fromJson, so the section is built in the same way as one that comes from the
// server.
DegreeSchoolModel section(int id, const QString& uuid) {
    return DegreeSchoolModel::fromJson(
        parse(QStringLiteral(R"({"id":%1,"uuid":"%2","title":"S"})").arg(id).arg(uuid).toUtf8()).as_object());
}

// Both arguments are pasted between brackets as raw JSON: a uuid must come with its quotes, and ""
// gives an empty list. The catalogue is sent as Mercredi, Lundi, Mardi, so the page has to sort it
// by order.
QByteArray selectionAnswer(const QString& selected, const QString& locked) {
    return QStringLiteral(R"({"success":true,"data":{"catalog":[
        {"id":3,"uuid":"%3","title":"Mercredi","order":3},{"id":1,"uuid":"%1","title":"Lundi","abbreviation":"Lun","order":1},
        {"id":2,"uuid":"%2","title":"Mardi","order":2}],"selected_ids":[%4],"locked_ids":[%5]}})")
        .arg(uuidOf(1), uuidOf(2), uuidOf(3), selected, locked)
        .toUtf8();
}

// The page is not created in SetUp: each test first chooses the section and the server's answers,
// then calls open.
class SchoolStudyDaysPageTest : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        // The cubit is provided on the host, the page's parent, and must be there before the page
        // is created.
        Scope::provide<DegreeSchoolCubit>(&host, &degreeSchools);
        new QVBoxLayout(&host);
        host.resize(800, 700);
        host.show();
    }
    // The role "proviseur" gives the right to edit; an empty list of roles leaves the page
    // read-only.
    void open(bool canEdit) {
        const AgentPermissions rights = canEdit ? AgentPermissions::fromRoleNames({QStringLiteral("proviseur")})
                                                : AgentPermissions::fromRoleNames({});
        page = new SchoolStudyDaysPage(rights, &host);
        host.layout()->addWidget(page);
    }
    // Gives null when the box does not exist, which the tests use to wait for the list or to check
    // that it is absent.
    QCheckBox* check(int n) const { return child<QCheckBox>(page, QStringLiteral("studyDayCheck_%1").arg(n)); }

    FakeApiServer server;
    ManualDegreeSchoolCubit degreeSchools;
    QWidget host;
    SchoolStudyDaysPage* page = nullptr;
};

}  // namespace

TEST_F(SchoolStudyDaysPageTest, NoSection_SaysSoAndShowsNothing) {
    open(true);
    // No answer is set up on the server here: without a section the page must finish loading with
    // this message.
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return !page->isLoading() && child(page, "schoolStudyDaysError")->isVisible(); }));
    EXPECT_EQ(child<QLabel>(page, "schoolStudyDaysError")->text(),
              "Sélectionnez une section pour valider les jours d'étude.");
    EXPECT_FALSE(check(1));
    // The button is hidden rather than disabled, as there is no section to save to.
    EXPECT_FALSE(child(page, "schoolStudyDaysSave")->isVisible());
}

TEST_F(SchoolStudyDaysPageTest, LockedDayAndSaveInCatalogueOrder) {
    const QString a = "a1000000-0000-4000-8000-000000000001";
    degreeSchools.set(section(1, "a1000000-0000-4000-8000-000000000001"));
    // Mardi is both selected and locked, the state of a day already in use in the timetable.
    server.onJson("GET", "/study-days/degree-school/*",
                  selectionAnswer("\"" + uuidOf(2) + "\"", "\"" + uuidOf(2) + "\""));
    server.on("PUT", "/study-days/degree-school/*",
              [](const RecordedRequest&) { return FakeApiServer::json(selectionAnswer("", "")); });
    open(true);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading() && check(3); }));
    // Catalogue order: Lundi, Mardi, Mercredi.
    EXPECT_EQ(check(1)->text(), "Lundi");
    EXPECT_EQ(child<QLabel>(page, "studyDaySubtitle_1")->text(), "Lun");
    EXPECT_TRUE(check(2)->isChecked());
    // A locked day stays ticked but cannot be clicked, so the user has no way to remove it.
    EXPECT_FALSE(check(2)->isEnabled());
    // The reason for the lock takes the place of the abbreviation in the line under the title.
    EXPECT_EQ(child<QLabel>(page, "studyDaySubtitle_2")->text(), "Déjà utilisé dans l'emploi du temps");

    // Clicked in the order 3 then 1, so that the body can match 1, 2, 3 only if it follows the
    // catalogue and not the clicks.
    click(check(3));
    click(check(1));
    click(child(page, "schoolStudyDaysSave"));
    ASSERT_TRUE(waitForSnack(page, "Jours d'étude enregistrés."));
    const auto puts = server.requests("PUT", "/study-days/degree-school/" + a);
    ASSERT_EQ(puts.size(), 1);
    // The body holds the full selection, including the locked Mardi that the user did not touch,
    // and not just the two new ticks.
    EXPECT_EQ(JsonText::toString(parse(puts[0].body)),
              QStringLiteral(R"({"study_day_ids":["%1","%2","%3"]})").arg(uuidOf(1), uuidOf(2), uuidOf(3)));
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host), QStringList());
}

TEST_F(SchoolStudyDaysPageTest, SectionSwitchWithLateAnswer_EndsOnTheNewSection) {
    const QString a = "a1000000-0000-4000-8000-000000000001", b = "b2000000-0000-4000-8000-000000000002";
    degreeSchools.set(section(1, "a1000000-0000-4000-8000-000000000001"));
    // The two sections answer with different ticks, Lundi for A and Mercredi for B, so the boxes
    // show whose answer is on screen. The uuid of A is captured by value, as the handler runs
    // later.
    server.on("GET", "/study-days/degree-school/*", [a](const RecordedRequest& r) {
        FakeResponse answer =
            FakeApiServer::json(selectionAnswer("\"" + uuidOf(r.path.endsWith(a) ? 1 : 3) + "\"", ""));
        if (r.path.endsWith(a)) answer.delayMs = 600;  // section A answers late
        return answer;
    });
    server.on("PUT", "/study-days/degree-school/*",
              [](const RecordedRequest&) { return FakeApiServer::json(selectionAnswer("", "")); });
    open(true);
    // Waits for A's request to reach the server, not for its answer, so that the section changes
    // while that answer is still on its way.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", "/study-days/degree-school/" + a) == 1; }));
    EXPECT_TRUE(page->isLoading());
    EXPECT_FALSE(child(page, "schoolStudyDaysSave")->isEnabled());  // nothing to save while A loads
    degreeSchools.set(section(2, "b2000000-0000-4000-8000-000000000002"));
    // B answers without delay, so loading must end without waiting for A.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading() && check(3); }));
    // A's late answer must not replace B's ticks.
    EXPECT_TRUE(
        TestSupport::staysTrue([&] { return check(3) && check(3)->isChecked() && !check(1)->isChecked(); }, 900));
    click(check(1));
    click(child(page, "schoolStudyDaysSave"));
    ASSERT_TRUE(waitForSnack(page, "Jours d'étude enregistrés."));
    // The save must go to the section now selected, even though the page was opened on A.
    EXPECT_EQ(server.count("PUT", "/study-days/degree-school/" + a), 0);
    const auto puts = server.requests("PUT", "/study-days/degree-school/" + b);
    ASSERT_EQ(puts.size(), 1);
    // Lundi was ticked by hand and Mercredi came from B's answer, so the body has ids 1 and 3.
    EXPECT_EQ(JsonText::toString(parse(puts[0].body)),
              QStringLiteral(R"({"study_day_ids":["%1","%2"]})").arg(uuidOf(1), uuidOf(3)));
}

TEST_F(SchoolStudyDaysPageTest, WithoutRole_ReadOnly) {
    degreeSchools.set(section(1, "a1000000-0000-4000-8000-000000000001"));
    server.onJson("GET", "/study-days/degree-school/*", selectionAnswer("", ""));
    open(false);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading() && check(1); }));
    EXPECT_EQ(
        child<QLabel>(page, "schoolStudyDaysDescription")->text(),
        "Jours d'étude de cette section. Seuls l'administrateur, le proviseur et le préfet peuvent les modifier.");
    // The day is neither selected nor locked in the answer, so the box is disabled for lack of the
    // role alone.
    EXPECT_FALSE(check(1)->isEnabled());
    EXPECT_FALSE(child(page, "schoolStudyDaysSave")->isVisible());
    EXPECT_FALSE(child(page, "schoolStudyDaysHint")->isVisible());
}
