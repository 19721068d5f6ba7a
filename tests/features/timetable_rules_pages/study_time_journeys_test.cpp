// The study-time screens as users go through them against a back end that keeps what they write
// (the fake server's stateful collections): the super admin's day catalogue paged, created with an
// answer lost on the way back and saved again, edited and deleted; a section's study hours created
// in bulk and listed again; the shell's menus and create action that lead there; and every screen
// laid out at a phone's, a tablet's and a desktop's width.
#include "features/academic_pages/academic_pages_test_support.h"

#include "features/home/presentation/widgets/home_agent_navigation.h"
#include "features/timetable_rules/presentation/state/study_hours_cubit.h"
#include "features/timetable_rules_pages/presentation/pages/all_study_days_page.h"
#include "features/timetable_rules_pages/presentation/pages/study_hours_page.h"
#include "features/timetable_rules_pages/presentation/widgets/create_study_day_form.h"
#include "features/timetable_rules_pages/presentation/widgets/create_study_hour_form.h"
#include "features/timetable_rules_pages/timetable_rules_pages_feature.h"

#include "core/widgets/custom_text_field.h"
#include "shell/agent_permissions.h"
#include "shell/menu_id.h"
#include "shell/shell_registry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <atomic>

using namespace AcademicPages;

namespace {

// Day 16 ends in 000000000016, so the path of an update or a deletion can be written from the
// day's number.
QString dayUuid(int n) { return QStringLiteral("d2000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')); }

// The order equals the day's number, which makes the order suggested for a new day predictable.
// The abbreviation is the title's first three letters, so the "Jour n" days all share "Jou".
JsonObject day(int n, const QString& title) {
    return JsonObject{{"id", n},
                      {"uuid", JsonValue::fromQString(dayUuid(n))},
                      {"title", JsonValue::fromQString(title)},
                      {"abbreviation", JsonValue::fromQString(title.left(3))},
                      {"order", n},
                      {"schedules_count", 0}};
}

// Fixture over a collection that keeps what is written to it, so a test can check the request, the
// rows stored on the server and the list reloaded from them. Each test calls open() itself, with
// its own seed and options.
class StudyDayCatalogueJourney : public NetworkTest {
protected:
    void open(const QList<JsonObject>& seed, FakeCollectionOptions options = {}) {
        useCloud(server.baseUrl());
        server.addCollection("/study-days", seed, std::move(options));
        new QVBoxLayout(&host);
        host.resize(1280, 900);
        page = new AllStudyDaysPage(&host);
        host.layout()->addWidget(page);
        host.show();
        // Waits for the request and the end of loading, not for rows, so an empty catalogue opens
        // too. Exactly one list request has been made at this point, and later counts build on
        // that.
        ASSERT_TRUE(
            TestSupport::waitUntil([&] { return server.count("GET", "/study-days") == 1 && !page->isLoading(); }));
    }
    TailwindDataTable* table() const { return child<TailwindDataTable>(page, "studyDaysTable"); }
    // Looks inside the open card, so it may be called only while page->form() exists.
    CustomTextField* field(const char* name) const { return child<CustomTextField>(page->form(), name); }

    FakeApiServer server;
    // Destroyed before the server, as it is declared after it, so the page never outlives the
    // server it talks to.
    QWidget host;
    AllStudyDaysPage* page = nullptr;
};

}  // namespace

TEST_F(StudyDayCatalogueJourney, PagedNumberedCreatedOnceAfterALostAnswerEditedDeleted) {
    QList<JsonObject> seed;
    for (int n = 1; n <= 17; ++n) seed << day(n, QStringLiteral("Jour %1").arg(n));
    // Raised on the server's threads, hence atomic.
    std::atomic<int> posts = 0;
    // The method is tested first, so other requests never raise the counter. Only the first POST
    // loses its answer; the lookup that follows it is answered normally.
    open(seed, {.uuidIsIdentity = true, .loseAnswer = [&posts](const RecordedRequest& r) {
                    return r.method == "POST" && ++posts == 1;  // the first create's answer never arrives
                }});
    EXPECT_EQ(child<QLabel>(page, "studyDaysCount")->text(), "17 jours d'étude");
    EXPECT_EQ(columnTexts(table(), 0).first(), "1");
    // Fifteen days to a page, which leaves two of the seventeen for the second.
    EXPECT_EQ(columnTexts(table(), 0).size(), 15);

    // Page 2 is numbered from the server's "from".
    click(child(table(), "nextPageButton"));
    // The page number alone would not do, as it may change before the rows arrive; the two days
    // are what show that the second page is loaded.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return page->currentPage() == 2 && !page->isLoading() && page->days().size() == 2; }));
    EXPECT_EQ(server.requests("GET", "/study-days").last().query.value("page"), "2");
    EXPECT_EQ(columnTexts(table(), 0), QStringList({"16", "17"}));
    EXPECT_EQ(columnTexts(table(), 1), QStringList({"Jour 16", "Jour 17"}));

    // A new day: the order suggested follows the page's largest.
    click(child(page, "studyDaysAddButton"));
    ASSERT_TRUE(page->form());
    // The page shown holds orders 16 and 17, so 18 is suggested.
    EXPECT_EQ(field("studyDayOrderField")->text(), "18");
    typeText(field("studyDayTitleField")->lineEdit(), QStringLiteral("Dimanche"));
    typeText(field("studyDayAbbreviationField")->lineEdit(), QStringLiteral("Dim"));
    EXPECT_EQ(child<QLabel>(page->form(), "studyDayAbbreviationCounter")->text(), "3/10");
    // The answer never arrives: the client looks the day up by its uuid before saying anything,
    // finds it, and the save succeeds, written once; the list reloads without its loading state.
    const int loadsBefore = server.count("GET", "/study-days");
    click(child(page->form(), "studyDayFormSave"));
    ASSERT_TRUE(waitForSnack(page, "Jour d'étude créé avec succès"));
    // One list request more, and no other: the lookup of a single day has its own path and is not
    // part of this count.
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return server.count("GET", "/study-days") == loadsBefore + 1 && !page->form(); }));
    const auto creates = server.requests("POST", "/study-days");
    // A second POST would mean that the client had repeated the save blindly instead of looking
    // the day up.
    ASSERT_EQ(creates.size(), 1);
    // The uuid comes from the body that was sent. The client chose it before the request, which is
    // why it can ask for the day without having seen any answer.
    EXPECT_EQ(server.count("GET", "/study-days/" + text(parse(creates[0].body).at("uuid"))), 1);
    EXPECT_EQ(keysOf(parse(creates[0].body)), QStringList({"uuid", "title", "abbreviation", "order"}));
    // Seventeen seeded and one created, so the lost answer did not leave a duplicate behind.
    EXPECT_EQ(server.collectionRows("/study-days").size(), 18);
    // The reload stays on page 2, which now holds three of the eighteen days.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return columnTexts(table(), 1) == QStringList({"Jour 16", "Jour 17", "Dimanche"});
    }));
    EXPECT_FALSE(page->isLoading());
    EXPECT_EQ(child<QLabel>(page, "studyDaysCount")->text(), "18 jours d'étude");

    // A row tap edits that day on the server.
    clickRow(table(), 0);
    // The first row of page 2 is day 16, the one whose path is checked below.
    ASSERT_TRUE(page->form());
    EXPECT_EQ(child<QLabel>(page->form(), "studyDayFormTitle")->text(), "Modifier le jour d'étude");
    field("studyDayTitleField")->setText(QStringLiteral("Samedi"));
    click(child(page->form(), "studyDayFormSave"));
    ASSERT_TRUE(waitForSnack(page, "Jour d'étude modifié avec succès"));
    const auto updates = server.requests("PUT", "/study-days/" + dayUuid(16));
    ASSERT_EQ(updates.size(), 1);
    // Only the changed field is sent; the abbreviation and the order were left alone and stay out
    // of the body.
    EXPECT_EQ(keysOf(parse(updates[0].body)), QStringList({"title"}));
    // value(0) gives an empty string while the table has no rows, where first() would fail in the
    // middle of a reload.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return columnTexts(table(), 1).value(0) == "Samedi"; }));

    // Deleted after its confirmation, gone from the list.
    clickAction(table(), 0, QStringLiteral("delete"));
    QString question;
    // Confirms the dialog with that title and hands back its question, which must name the day by
    // its new title and not by the seeded one.
    ASSERT_TRUE(answerConfirm(QStringLiteral("Supprimer le jour d'étude"), true, &question));
    EXPECT_EQ(question, "Êtes-vous sûr de vouloir supprimer le jour d'étude \"Samedi\" ?");
    ASSERT_TRUE(waitForSnack(page, "Jour d'étude \"Samedi\" supprimé avec succès"));
    EXPECT_EQ(server.count("DELETE", "/study-days/" + dayUuid(16)), 1);
    // Back to seventeen: the eighteen after the creation less this one.
    EXPECT_EQ(server.collectionRows("/study-days").size(), 17);
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return columnTexts(table(), 1) == QStringList({"Jour 17", "Dimanche"});
    }));
}

TEST_F(StudyDayCatalogueJourney, EmptyCatalogue_SaysSoAndSuggestsOrderOne) {
    open({});
    EXPECT_TRUE(child(page, "studyDaysEmpty")->isVisible());
    EXPECT_EQ(child<QLabel>(page, "studyDaysEmpty")->text(), "Aucun jour d'étude");
    click(child(page, "studyDaysAddButton"));
    ASSERT_TRUE(page->form());
    // With no day to follow, the suggested order starts at 1.
    EXPECT_EQ(field("studyDayOrderField")->text(), "1");
    field("studyDayOrderField")->setText(QStringLiteral("1,5"));
    click(child(page->form(), "studyDayFormSave"));
    // "1,5" is not a whole number, so the field itself shows the fault and the save stops before
    // any request.
    EXPECT_EQ(field("studyDayOrderField")->errorText(), "Doit être un entier >= 0");
    EXPECT_EQ(server.count("POST", "/study-days"), 0);
}

// Twelve long titles fit on one page of fifteen. The layout is checked with the list and the add
// card open together, then the window is narrowed and widened to see the table give way to cards
// and come back.
TEST_F(StudyDayCatalogueJourney, Layout_ListAndCardAtEveryWidth_CardsOnAPhone) {
    QList<JsonObject> seed;
    for (int n = 1; n <= 12; ++n) seed << day(n, QStringLiteral("Jour d'étude numéro %1").arg(n));
    open(seed);
    EXPECT_EQ(child<QLabel>(page, "studyDaysCount")->text(), "12 jours d'étude");
    click(child(page, "studyDaysAddButton"));
    ASSERT_TRUE(page->form());
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host), QStringList());
    host.resize(390, 900);
    // Waited for, as the switch between table and cards may come a little after the resize.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child(page, "studyDaysCards")->isVisible(); }));
    EXPECT_TRUE(child(page, "studyDayMenu_1"));
    // The column keeps to 800 on a tablet's width and to 1500 on a wide screen.
    host.resize(1000, 900);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child(page, "studyDaysTable")->isVisible(); }));
    // The window is 1000 wide here, so a search bar that simply filled it would go past 800.
    EXPECT_LE(child(page, "studyDaysSearch")->width(), 800);
}

// ---- a section's study hours -------------------------------------------------------------

namespace {

// The seeded hours, the cubit's section and the bodies sent must all carry this same uuid.
const QString kSection = QStringLiteral("a1000000-0000-4000-8000-000000000001");

// Always a lesson, with no abbreviation. The only break in these tests is the one created through
// the form.
JsonObject hour(int n, const QString& title, const QString& start, const QString& end) {
    return JsonObject{
        {"id", n},
        {"uuid", JsonValue::fromQString(QStringLiteral("e2000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')))},
        {"title", JsonValue::fromQString(title)},
        {"start_datetime", JsonValue::fromQString(start)},
        {"end_datetime", JsonValue::fromQString(end)},
        {"slot_kind", "instruction"},
        {"degree_school_id", JsonValue::fromQString(kSection)}};
}

// Fixture like the day catalogue's, with a section provided on the host before any page is built.
// The rights are passed to open(), because what the page offers depends on them.
class StudyHoursJourney : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        // The later hour is seeded first, so a list in the right order must have been sorted by
        // start time and not by id.
        server.addCollection(
            "/study-hours", {hour(1, "2e heure", "08:20:00", "09:10:00"), hour(2, "1re heure", "07:30:00", "08:20:00")},
            {.uuidIsIdentity = true});
        Scope::provide<DegreeSchoolCubit>(&host, &degreeSchools);
        degreeSchools.set(DegreeSchoolModel::fromJson(
            parse(QStringLiteral(R"({"id":1,"uuid":"%1","title":"Primaire"})").arg(kSection).toUtf8()).as_object()));
        new QVBoxLayout(&host);
        host.resize(1280, 900);
        host.show();
    }
    void open(const AgentPermissions& rights) {
        page = new StudyHoursPage(rights, &host);
        host.layout()->addWidget(page);
        // Returns once the seeded hours are listed, so a test can click a row straight away.
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] { return !page->cubit()->state().isLoading && !page->cubit()->state().studyHours.isEmpty(); }));
    }
    TailwindDataTable* table() const { return child<TailwindDataTable>(page, "studyHoursTable"); }
    QWidget* row(int n) const { return child(page->form(), QStringLiteral("studyHourRow_%1").arg(n)); }
    // Opens the clock of `field`; gives the time it starts at, then picks `time`.
    QTime pick(QLineEdit* field, const QTime& time) {
        QTest::mouseClick(field, Qt::LeftButton);
        const QPointer<QDialog> picker = dialog(QStringLiteral("timePickerDialog"));  // gone once closed
        // When no dialog opened, the invalid time returned makes a comparison in the caller fail,
        // instead of the next lines using a null pointer.
        if (!picker) return {};
        // Read before the new time is set, as it would otherwise give back the time just picked.
        const QTime startsAt = child<QTimeEdit>(picker, "timePickerEdit")->time();
        child<QTimeEdit>(picker, "timePickerEdit")->setTime(time);
        click(child(picker, "timePickerOk"));
        TestSupport::waitUntil([&] { return !picker || !picker->isVisible(); });
        return startsAt;
    }

    FakeApiServer server;
    ManualDegreeSchoolCubit degreeSchools;
    // Destroyed before the cubit and the server, and the page goes with it as its child.
    QWidget host;
    StudyHoursPage* page = nullptr;
};

}  // namespace

TEST_F(StudyHoursJourney, BulkCreate_RowsSentInOrder_ListedAgainByStartTime) {
    open(AgentPermissions::fromRoleNames({QStringLiteral("admin")}));
    // The create action must be in the registry before it can be run by its menu id.
    TimetableRulesPagesFeature::registerAll();
    ASSERT_TRUE(ShellRegistry::runCreateAction(MenuId::studyHours));  // the app bar's "+"
    ASSERT_TRUE(page->form());
    typeText(child(row(1), "rowTitle"), QStringLiteral("3e heure"));
    // An empty field's clock starts at 08:00; the time picked is shown without seconds (sent with them).
    EXPECT_EQ(pick(child<QLineEdit>(row(1), "rowStart"), QTime(9, 10)), QTime(8, 0));
    // The end's clock does not follow the start: 09:10 has just been picked above, yet it still
    // opens at 08:00.
    EXPECT_EQ(pick(child<QLineEdit>(row(1), "rowEnd"), QTime(10, 0)), QTime(8, 0));
    EXPECT_EQ(child<QLineEdit>(row(1), "rowEnd")->text(), "10:00");
    click(child(page->form(), "studyHourAddRow"));
    typeText(child(row(2), "rowTitle"), QStringLiteral("Récré"));
    pick(child<QLineEdit>(row(2), "rowStart"), QTime(10, 0));
    // The end's clock starts at the time the field holds.
    pick(child<QLineEdit>(row(2), "rowEnd"), QTime(10, 15));
    // The same time is picked again only to read where the clock starts: at 10:15, which the field
    // now holds.
    EXPECT_EQ(pick(child<QLineEdit>(row(2), "rowEnd"), QTime(10, 15)), QTime(10, 15));
    // Index 1 is the break, sent as "break" in the second body.
    child<QComboBox>(row(2), "rowKind")->setCurrentIndex(1);
    // Checked with two rows filled, when the card is taller than at its opening.
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host), QStringList());

    // Taken just before the save, so that the wait below can tell the reload from the first load.
    const int loadsBefore = server.count("GET", "/study-hours");
    click(child(page->form(), "studyHourFormSave"));
    ASSERT_TRUE(waitForSnack(page, "2 heures d'étude créées avec succès"));
    const auto creates = server.requests("POST", "/study-hours");
    ASSERT_EQ(creates.size(), 2);
    EXPECT_EQ(text(parse(creates[0].body).at("title")), "3e heure");
    EXPECT_EQ(text(parse(creates[0].body).at("start_datetime")), "09:10:00");
    EXPECT_EQ(text(parse(creates[0].body).at("end_datetime")), "10:00:00");
    EXPECT_EQ(text(parse(creates[1].body).at("slot_kind")), "break");
    EXPECT_EQ(text(parse(creates[1].body).at("degree_school_id")), kSection);
    // The card must be closed and the list asked for again; the rows may still be on their way, so
    // the table has a wait of its own.
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return !page->form() && server.count("GET", "/study-hours") > loadsBefore; }));
    // The new hours start at 09:10 and 10:00, after both seeded ones, so they come last in the
    // sorted list.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return columnTexts(table(), 1) == QStringList({"1re heure", "2e heure", "3e heure", "Récré"});
    }));
    EXPECT_EQ(columnTexts(table(), 5), QStringList({"50 min", "50 min", "50 min", "15 min"}));
    // Two seeded and two created, each stored once.
    EXPECT_EQ(server.collectionRows("/study-hours").size(), 4);
}

TEST_F(StudyHoursJourney, Reader_NoCreateAction_OnlyVoirOnAPhone) {
    open(AgentPermissions::fromRoleNames({QStringLiteral("enseignant")}));
    TimetableRulesPagesFeature::registerAll();
    // The result is left aside: what matters is that no form opens with a reader's rights.
    ShellRegistry::runCreateAction(MenuId::studyHours);
    EXPECT_FALSE(page->form());
    host.resize(390, 900);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child(page, "studyHoursCards")->isVisible(); }));
    auto* menuButton = child<QToolButton>(page, "studyHourMenu_1");
    ASSERT_TRUE(menuButton);
    QStringList entries;
    // The menu's entries are read without opening it. A reader gets the one that shows the hour,
    // and none to edit or delete it.
    for (QAction* action : menuButton->menu()->actions()) entries << action->text();
    EXPECT_EQ(entries, QStringList{"Voir"});
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host), QStringList());
}

TEST_F(StudyHoursJourney, EditCard_LaidOutAtEveryWidth) {
    open(AgentPermissions::fromRoleNames({QStringLiteral("admin")}));
    // Row 0 is the hour seeded second, as 07:30 comes first once sorted.
    clickAction(table(), 0, QStringLiteral("edit"));
    ASSERT_TRUE(page->form());
    EXPECT_EQ(child<QLineEdit>(page->form(), "studyHourStartField")->text(), "07:30");
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host), QStringList());
}

// ---- the shell's way in -------------------------------------------------------------------

TEST(TimetableRulesPagesFeature, MenusOfTheSidebarLeadToRegisteredPages) {
    // Called here as well, so the test does not depend on another one having filled the registry.
    TimetableRulesPagesFeature::registerAll();
    // Keeps the items of kind `entry` and maps each menu index to its label. Should an index come
    // twice, the last label wins.
    const auto entries = [](const HomeMenuItems& items) {
        QMap<int, QString> out;
        for (const HomeMenuItem& item : items)
            if (item.kind == HomeMenuItem::Kind::entry) out.insert(item.menuIndex, item.label);
        return out;
    };
    const QMap<int, QString> school =
        entries(HomeAgentNavigation::buildSections(AgentPermissions::schoolOwnerAdmin({QStringLiteral("admin")})));
    // value() gives an empty string for an absent index, so a missing entry shows up as a failed
    // comparison.
    EXPECT_EQ(school.value(int(MenuId::studyHours)), "Heures d'étude");
    EXPECT_EQ(school.value(int(MenuId::studyDays)), "Jours d'étude");
    const QMap<int, QString> platform = entries(HomeAgentNavigation::superAdminMenu(QStringLiteral("Termes")));
    EXPECT_EQ(platform.value(int(MenuId::allStudyDays)), "Jours d'étude");
    EXPECT_EQ(platform.value(int(MenuId::timetableRules)), "Règles d'horaire");
    // Each of these ids was found in a sidebar above; one without a registered page would be an
    // entry that leads nowhere.
    for (MenuId id : {MenuId::studyHours, MenuId::studyDays, MenuId::allStudyDays, MenuId::timetableRules})
        EXPECT_TRUE(ShellRegistry::isRegistered(id)) << int(id);
}
