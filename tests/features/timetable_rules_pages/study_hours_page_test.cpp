// The study hours of a section as a manager and a reader use them: the bulk card sending its rows
// in order with one client id each and keeping the refused ones, times picked on the clock, the
// edit of one hour, the sheet, deletion, and a list that always answers the last search.
#include "features/academic_pages/academic_pages_test_support.h"

#include "features/timetable_rules/presentation/state/study_hours_cubit.h"
#include "features/timetable_rules_pages/presentation/pages/study_hours_page.h"
#include "features/timetable_rules_pages/presentation/widgets/create_study_hour_form.h"

#include "core/widgets/search_bar.h"
#include "shell/agent_permissions.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMutex>
#include <QPointer>

#include <QTimeEdit>
#include <QVBoxLayout>
#include <atomic>

using namespace AcademicPages;

namespace {

// The section's uuid, held by the cubit that the page reads. Requests are expected to carry this
// uuid and not the section's numeric id, which is 1.
const QString kSection = QStringLiteral("a1000000-0000-4000-8000-000000000001");

// Pads the id with zeros to the twelve digits of a uuid's last group, so 5 ends in 000000000005. A
// test can then work out a row's request path from its id alone.
QString hourUuid(int id) { return QStringLiteral("e1000000-0000-4000-8000-%1").arg(id, 12, 10, QLatin1Char('0')); }

JsonObject hourRow(int id, const QString& title, const QString& start, const QString& end, bool isBreak = false,
                   const QString& abbreviation = {}) {
    JsonObject o;
    o["id"] = id;
    o["uuid"] = JsonValue::fromQString(hourUuid(id));
    o["title"] = JsonValue::fromQString(title);
    o["start_datetime"] = JsonValue::fromQString(start);
    o["end_datetime"] = JsonValue::fromQString(end);
    o["slot_kind"] = isBreak ? "break" : "instruction";
    // The key is spelt with a single b, as in the bodies the page sends. With an empty
    // abbreviation the key is left out altogether, and the sheet then shows "N/A".
    if (!abbreviation.isEmpty()) o["abreviation"] = JsonValue::fromQString(abbreviation);
    return o;
}

// Picks `time` in the clock dialog that a click on `field` opens.
void pickTime(QLineEdit* field, const QTime& time) {
    // A failed ASSERT leaves only this helper, not the test that called it, so later checks of
    // that test still run.
    ASSERT_TRUE(field);
    QTest::mouseClick(field, Qt::LeftButton);
    const QPointer<QDialog> picker = dialog(QStringLiteral("timePickerDialog"));  // gone once closed
    ASSERT_TRUE(picker);
    child<QTimeEdit>(picker, "timePickerEdit")->setTime(time);
    click(child(picker, "timePickerOk"));
    // The pointer is tested before isVisible() because closing may delete the dialog as well as
    // hide it, and either one ends the wait.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !picker || !picker->isVisible(); }));
}

// Fixture with one list handler that answers from `rows`. SetUp only prepares the server, the
// section and the window; the page is built by open(), so a test that needs other rows must
// replace them before calling it.
class StudyHoursPageTest : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        // The rows are out of start order and mix three notations: with seconds, with a date, and
        // hours and minutes only. Hour 1 is second here but first once sorted, so the list test
        // sees both the sorting and the formatting at work.
        rows << hourRow(2, "2e heure", "08:20:00", "09:10:00")
             << hourRow(1, "1re heure", "2024-09-02T07:30:00", "08:20") << hourRow(3, "Récré", "10:00", "10:15", true);
        server.on("GET", "/study-hours", [this](const RecordedRequest& r) {
            // Handlers run on the server's threads while the test may be replacing `rows`, so both
            // sides take this mutex.
            QMutexLocker lock(&mutex);
            // The body is built before any delay is set, so a delayed answer carries the rows as
            // they were when its request was handled, not those a test put there since.
            FakeResponse answer = FakeApiServer::json(paginated(rows, r));
            if (r.query.value("search") == "sl") answer.delayMs = 700;  // an earlier search answers late
            return answer;
        });
        // Provided on the host before open() builds the page as its child, so the section is
        // already there when the page first loads.
        Scope::provide<DegreeSchoolCubit>(&host, &degreeSchools);
        degreeSchools.set(DegreeSchoolModel::fromJson(
            parse(QStringLiteral(R"({"id":1,"uuid":"%1","title":"Primaire"})").arg(kSection).toUtf8()).as_object()));
        new QVBoxLayout(&host);
        host.resize(1100, 900);
        // A child widget counts as visible only when its window is shown, and the tests rely on
        // isVisible() and on real clicks.
        host.show();
    }
    // Opens the page with an admin's rights or a teacher's, and returns once the first load is
    // done. The wait needs at least one hour in the list, so with empty `rows` it would time out.
    void open(bool manager) {
        const AgentPermissions rights = manager ? AgentPermissions::fromRoleNames({QStringLiteral("admin")})
                                                : AgentPermissions::fromRoleNames({QStringLiteral("enseignant")});
        page = new StudyHoursPage(rights, &host);
        host.layout()->addWidget(page);
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] { return !page->cubit()->state().isLoading && !page->cubit()->state().studyHours.isEmpty(); }));
    }
    TailwindDataTable* table() const { return child<TailwindDataTable>(page, "studyHoursTable"); }
    // Rows are numbered from 1 by their present place in the card: once the first row has been
    // saved and removed, the next one answers to number 1.
    QWidget* row(int n) const { return child(page->form(), QStringLiteral("studyHourRow_%1").arg(n)); }
    // Types a row as a user would, with the times picked on the clock. Without `end` the field is
    // left untouched, which makes an incomplete row; without `isBreak` the kind keeps its default,
    // sent as "instruction".
    void fillRow(int n, const QString& title, const QTime& start, std::optional<QTime> end, bool isBreak = false,
                 const QString& abbreviation = {}) {
        QWidget* r = row(n);
        ASSERT_TRUE(r);
        typeText(child(r, "rowTitle"), title);
        if (!abbreviation.isEmpty()) typeText(child(r, "rowAbbreviation"), abbreviation);
        pickTime(child<QLineEdit>(r, "rowStart"), start);
        if (end) pickTime(child<QLineEdit>(r, "rowEnd"), *end);
        if (isBreak) child<QComboBox>(r, "rowKind")->setCurrentIndex(1);
    }

    // What the server's handlers read, declared first: the server stops (its threads joined)
    // before they go.
    QMutex mutex;
    QList<JsonObject> rows;
    FakeApiServer server;
    ManualDegreeSchoolCubit degreeSchools;
    // Declared after the cubit and the server, so it is destroyed before them and takes the page,
    // its child, along while both still exist.
    QWidget host;
    StudyHoursPage* page = nullptr;
};

}  // namespace

// Only the time of day counts: a dated 08:00 against a plain 08:00 gives 0 minutes. From 07:30 to
// 09:00 is 90 minutes, written "1 h 30 min", and a whole number of hours drops its minutes. A
// missing time, an unreadable one or an end before the start gives "N/A", while equal times are
// still a valid range.
TEST(CreateStudyHourForm, Duration_WholeHoursMinutesOrNA) {
    const struct {
        std::optional<QString> start, end;
        const char* text;
    } cases[] = {{"08:00", "08:45", "45 min"},    {"07:30", "09:00", "1 h 30 min"},
                 {"10:00:00", "12:00:00", "2 h"}, {"2024-09-02T08:00:00", "08:00", "0 min"},
                 {"09:00", "08:00", "N/A"},       {std::nullopt, "08:00", "N/A"},
                 {"midi", "13:00", "N/A"}};
    for (const auto& c : cases) EXPECT_EQ(CreateStudyHourForm::duration(c.start, c.end), c.text) << c.text;
}

TEST_F(StudyHoursPageTest, List_SortedByStartWithSectionAndSheet) {
    open(false);
    const RecordedRequest first = server.requests("GET", "/study-hours").first();
    EXPECT_EQ(first.query.value("degree_school_id"), kSection);
    EXPECT_EQ(columnTexts(table(), 1), QStringList({"1re heure", "2e heure", "Récré"}));
    EXPECT_EQ(columnTexts(table(), 2), QStringList({"07:30", "08:20", "10:00"}));
    EXPECT_EQ(columnTexts(table(), 4), QStringList({"Cours", "Cours", "Pause"}));
    // The durations come from the two times, whatever their notation: 07:30 to 08:20 is 50
    // minutes, 10:00 to 10:15 is 15.
    EXPECT_EQ(columnTexts(table(), 5), QStringList({"50 min", "50 min", "15 min"}));
    EXPECT_EQ(table()->model()->columnCount(), 6);  // a reader gets no actions
    // A static call that reaches the open page without a pointer to it. With a reader's rights it
    // must leave the page without a form.
    StudyHoursPage::showAddForm();
    EXPECT_FALSE(page->form());

    // Rows count from 0 in sorted order, so this is the break that starts at 10:00.
    clickRow(table(), 2);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child(page, "studyHourSheet")->isVisible(); }));
    EXPECT_EQ(child<QLabel>(page, "studyHourSheetTitle")->text(), "Récré");
    EXPECT_EQ(child<QLabel>(page, "sheetValue_TYPE")->text(), "Pause / récré");
    EXPECT_EQ(child<QLabel>(page, "sheetValue_ABRÉVIATION")->text(), "N/A");
    EXPECT_EQ(child<QLabel>(page, "sheetValue_DURÉE")->text(), "15 min");
    EXPECT_FALSE(child(page, "studyHourSheetEdit")->isVisible());
    click(child(page, "studyHourSheetBack"));
    EXPECT_TRUE(table()->isVisible());
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host), QStringList());
}

TEST_F(StudyHoursPageTest, Search_TheLastQueryWinsOverALateAnswer) {
    open(false);
    auto* search = child<CustomSearchBar>(page, "studyHoursSearch");
    typeText(search->field(), QStringLiteral("sl"));
    // Waiting until "sl" has reached the server makes sure there is a slow answer in flight. Typed
    // without a pause, the two texts could end up in a single request.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return server.requests("GET", "/study-hours").last().query.value("search") == "sl"; }));
    {
        QMutexLocker lock(&mutex);
        rows = {hourRow(9, "Slot final", "13:00", "13:50")};
    }
    // Typed after what the field already holds, so the search becomes "slo".
    typeText(search->field(), QStringLiteral("o"));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return server.requests("GET", "/study-hours").last().query.value("search") == "slo"; }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return columnTexts(table(), 1) == QStringList{"Slot final"}; }));
    EXPECT_EQ(server.requests("GET", "/study-hours").last().query.value("page"), "1");
    // The "sl" answer is held for 700 ms and was asked for before this watch began, so it falls
    // due within these 900 ms. If the page applied it, the three earlier rows would replace "Slot
    // final".
    EXPECT_TRUE(TestSupport::staysTrue([&] { return columnTexts(table(), 1) == QStringList{"Slot final"}; }, 900));
}

TEST_F(StudyHoursPageTest, BulkRows_SentInOrder_RefusedRowStaysWithItsClientId) {
    open(true);
    // Counted on the server's threads and read by the test, hence atomic.
    std::atomic<int> posts = 0;
    server.on("POST", "/study-hours", [&](const RecordedRequest& r) {
        ++posts;
        const Json body = parse(r.body);
        // Refuses the break only when it is the second request. Its retry comes third and is
        // accepted, so one handler serves both saves.
        if (text(body.at("title")) == "Récré" && posts == 2)
            return FakeApiServer::json(R"({"success":false,"message":"Chevauchement"})", 422);
        return FakeApiServer::json(envelope(body), 201);
    });
    StudyHoursPage::showAddForm();
    ASSERT_TRUE(page->form());
    click(child(page->form(), "studyHourFormSave"));  // nothing typed
    EXPECT_EQ(child<QLabel>(page->form(), "studyHourRowsError")->text(), "Au moins une heure est requise");
    EXPECT_EQ(posts, 0);

    fillRow(1, "1re heure", QTime(7, 30), QTime(8, 20), false, "1H");
    click(child(page->form(), "studyHourAddRow"));
    fillRow(2, "Récré", QTime(10, 0), QTime(10, 15), true);
    click(child(page->form(), "studyHourAddRow"));
    // With no end this row is incomplete: it is neither counted nor sent, but it stays in the
    // card.
    fillRow(3, "Incomplète", QTime(11, 0), std::nullopt);
    click(child(page->form(), "studyHourAddRow"));
    fillRow(4, "1RE HEURE", QTime(12, 0), QTime(12, 50));  // a repeated title counts once
    // Of four rows two count: the third lacks its end, and the fourth repeats the first one's
    // title, case aside.
    EXPECT_EQ(child<QPushButton>(page->form(), "studyHourFormSave")->text(), "Enregistrer 2 heures");
    EXPECT_EQ(child<QLabel>(page->form(), "studyHourCounter")->text(), "2 heures à enregistrer");
    EXPECT_EQ(child<QLineEdit>(row(1), "rowStart")->text(), "07:30");  // sent with its seconds

    click(child(page->form(), "studyHourFormSave"));
    ASSERT_TRUE(waitForSnack(page, "1 heure(s) enregistrée(s), 1 erreur(s)"));
    const auto sent = server.requests("POST", "/study-hours");
    ASSERT_EQ(sent.size(), 2);
    const Json first = parse(sent[0].body), second = parse(sent[1].body);
    EXPECT_EQ(text(first.at("title")), "1re heure");
    EXPECT_EQ(text(first.at("start_datetime")), "07:30:00");
    EXPECT_EQ(text(first.at("end_datetime")), "08:20:00");
    EXPECT_EQ(text(first.at("slot_kind")), "instruction");
    EXPECT_EQ(text(first.at("degree_school_id")), kSection);
    EXPECT_EQ(text(first.at("abreviation")), "1H");
    EXPECT_EQ(text(second.at("slot_kind")), "break");
    EXPECT_FALSE(second.as_object().contains("abreviation"));

    // The created row left the card; the refused one is still there, and a retry reuses its id.
    ASSERT_TRUE(page->form());
    // Four rows less the one created: the refused, the incomplete and the repeated row remain.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->form()->rowCount() == 3; }));
    EXPECT_EQ(child<QLineEdit>(row(1), "rowTitle")->text(), "Récré");
    click(child(page->form(), "studyHourFormSave"));
    // Two requests from the first save and two from this one. With "1re heure" gone from the card,
    // "1RE HEURE" no longer repeats a title and is sent as well.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("POST", "/study-hours") == 4; }));
    const auto again = server.requests("POST", "/study-hours");
    // Index 2 is the third request, the retry of the refused break. Keeping its uuid lets the
    // server recognise the same hour instead of taking it for a new one.
    EXPECT_EQ(text(parse(again[2].body).at("uuid")), text(second.at("uuid")));
    EXPECT_EQ(text(parse(again[3].body).at("title")), "1RE HEURE");
    ASSERT_TRUE(waitForSnack(page, "2 heures d'étude créées avec succès"));
    // The card closes although the incomplete row was never sent: it does not hold the form open
    // once the complete rows are saved.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->form(); }));
}

// On a phone the form shows its count whole beside (or under) "Ajouter une heure".
TEST_F(StudyHoursPageTest, BulkRows_AtPhoneWidth_TheCountAndTheFormFitTheWindow) {
    const TestSupport::AppThemeForTest theme;  // the app's fields and buttons, as large as they are drawn
    open(true);
    StudyHoursPage::showAddForm();
    fillRow(1, "1re heure", QTime(7, 30), QTime(8, 20));
    EXPECT_EQ(child<QLabel>(page->form(), "studyHourCounter")->text(), "1 heure à enregistrer");
    for (int width : {390, 1100}) {
        LayoutCheck::problemsAtWidth(&host, width);  // laid out at that width
        QWidget* form = page->form();
        EXPECT_EQ(LayoutCheck::problems(form), QStringList()) << width;
        auto* counter = child<QLabel>(form, "studyHourCounter");
        EXPECT_LE(form->width(), width - 30) << width;  // within the page's margins and scroll bar
        // A label narrower than its size hint would have its text cut.
        EXPECT_GE(counter->width(), counter->sizeHint().width()) << width;
    }
}

// An end before its start is never sent, and the message names the fault (not the format).
TEST_F(StudyHoursPageTest, BulkRows_AllRefused_ReversedRangeNeverSent_SaysTheEndMustFollowTheStart) {
    open(true);
    StudyHoursPage::showAddForm();
    // The row is complete, so it passes the check for at least one hour and is refused later, for
    // its range.
    fillRow(1, "Inversée", QTime(10, 30), QTime(10, 20));
    click(child(page->form(), "studyHourFormSave"));
    ASSERT_TRUE(waitForSnack(page, "Erreur lors de l'enregistrement: L'heure de fin doit suivre l'heure de début."));
    EXPECT_EQ(server.count("POST", "/study-hours"), 0);
    ASSERT_TRUE(page->form());
    // The refused row stays in the card so that its times can be corrected.
    EXPECT_EQ(page->form()->rowCount(), 1);
}

TEST_F(StudyHoursPageTest, Edit_EndBeforeStart_ShownUnderTheEndAndNothingSent) {
    {
        QMutexLocker lock(&mutex);
        rows = {hourRow(5, "Matin", "08:00:00", "08:45:00", false, "M1")};
    }
    open(true);
    clickAction(table(), 0, QStringLiteral("edit"));
    ASSERT_TRUE(page->form());
    // Only the end changes: 07:50 is compared with the 08:00 the start field already holds.
    pickTime(child<QLineEdit>(page->form(), "studyHourEndField"), QTime(7, 50));
    click(child(page->form(), "studyHourFormSave"));
    auto* error = child<QLabel>(page->form(), "studyHourEndFieldError");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return error && error->isVisible(); }));
    EXPECT_EQ(error->text(), "L'heure de fin doit suivre l'heure de début.");
    // Watched for a moment rather than read once, so that a request sent just after the message
    // would still be caught.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return server.count("PUT", "/study-hours/" + hourUuid(5)) == 0; }, 100));
}

TEST_F(StudyHoursPageTest, Edit_ShowsHoursAndMinutes_SendsSecondsAndAClearedAbbreviation) {
    {
        QMutexLocker lock(&mutex);
        rows = {hourRow(5, "Matin", "08:00:00", "08:45:00", false, "M1")};
    }
    open(true);
    server.on("PUT", "/study-hours/*",
              [](const RecordedRequest& r) { return FakeApiServer::json(envelope(parse(r.body))); });
    clickAction(table(), 0, QStringLiteral("edit"));
    ASSERT_TRUE(page->form());
    EXPECT_EQ(child<QLineEdit>(page->form(), "studyHourStartField")->text(), "08:00");
    child<QLineEdit>(page->form(), "studyHourStartField")->setText(QStringLiteral("08:05"));
    child<QLineEdit>(page->form(), "studyHourAbbreviationField")->clear();
    click(child(page->form(), "studyHourFormSave"));
    ASSERT_TRUE(waitForSnack(page, "Heure d'étude mise à jour avec succès"));
    const auto puts = server.requests("PUT", "/study-hours/" + hourUuid(5));
    ASSERT_EQ(puts.size(), 1);
    const Json body = parse(puts[0].body);
    EXPECT_EQ(text(body.at("start_datetime")), "08:05:00");
    EXPECT_FALSE(body.as_object().contains("end_datetime"));  // untouched
    // A cleared abbreviation is sent as an empty string. Leaving the key out would mean
    // "unchanged", as it does for the end time, and the old "M1" would stay.
    EXPECT_EQ(text(body.at("abreviation")), "");
    EXPECT_FALSE(body.as_object().contains("degree_school_id"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->form(); }));
}

TEST_F(StudyHoursPageTest, Delete_RemovesTheRowKeepsTheFooter) {
    open(true);
    server.onJson("DELETE", "/study-hours/*", R"({"success":true,"data":null})");
    // Read before the deletion, to be compared with the footer's total afterwards.
    const qint64 total = page->cubit()->state().pagination->total;
    clickAction(table(), 0, QStringLiteral("delete"));
    ASSERT_TRUE(answerConfirm(QStringLiteral("Supprimer l'heure d'étude"), true));
    ASSERT_TRUE(waitForSnack(page, "Heure d'étude supprimée avec succès"));
    // Row 0 of the sorted table is hour 1, the 07:30 one, although it was seeded second.
    EXPECT_EQ(server.count("DELETE", "/study-hours/" + hourUuid(1)), 1);
    EXPECT_EQ(columnTexts(table(), 1), QStringList({"2e heure", "Récré"}));
    // The row goes but the pagination must survive with the total it had, since the footer is
    // drawn from it.
    EXPECT_EQ(page->cubit()->state().pagination->total, total);
}
