// The rules card of a section against the fake back end: rules merged and switched with immediate
// saves that roll back when refused, the seventh-hour days with their local copy, limits refused
// before a request, a section switch that reloads, and the course timings with their selection.
#include "features/academic_pages/academic_pages_test_support.h"

#include "features/timetable_rules_pages/presentation/pages/timetable_rules_page.h"
#include "features/timetable_rules_pages/presentation/widgets/course_timings_section.h"
#include "features/timetable_rules_pages/presentation/widgets/timetable_rules_card.h"

#include "core/utils/preferences.h"

#include "core/widgets/switch_control.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMutex>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <atomic>

using namespace AcademicPages;

namespace {

// Request paths carry a section's uuid, so these values, and not the numeric ids given to
// select(), tell the requests of one section from those of another.
const QString kA = QStringLiteral("a1000000-0000-4000-8000-000000000001");
const QString kB = QStringLiteral("b2000000-0000-4000-8000-000000000002");
// These are the values the card sends in seventh_hour_day_ids, while its widgets for Monday are
// found by the suffix 1.
const QString kMonday = QStringLiteral("d1000000-0000-4000-8000-000000000001");
const QString kTuesday = QStringLiteral("d1000000-0000-4000-8000-000000000002");

// Tuesday is listed before Monday although its order is 2, so the answer is not already sorted.
// The empty quarter of an hour between 10:15 and 10:30 is what the breaks label is computed from,
// and the fifth slot is marked as a break so that the hour chooser has something to leave out. The
// three strings are filled in by one arg() call, so a percent sign inside the settings would not
// be taken for a placeholder.
QByteArray rulesAnswer(const QString& settings = QStringLiteral("{}")) {
    return QStringLiteral(R"({"success":true,"data":{"settings":%1,
        "study_days":[{"id":2,"uuid":"%3","title":"Mardi","order":2},{"id":1,"uuid":"%2","title":"Lundi","order":1}],
        "study_hours":[{"id":1,"title":"1re heure","start_datetime":"07:45:00","end_datetime":"08:35:00"},
                       {"id":2,"title":"2e heure","start_datetime":"08:35:00","end_datetime":"09:25:00"},
                       {"id":3,"title":"3e heure","start_datetime":"09:25:00","end_datetime":"10:15:00"},
                       {"id":4,"title":"4e heure","start_datetime":"10:30:00","end_datetime":"11:20:00"},
                       {"id":5,"title":"Pause midi","start_datetime":"11:20:00","end_datetime":"12:00:00","slot_kind":"break"}],
        "classes":[{"id":"k1","title":"8e A"},{"id":"k2","title":"8e B"},{"id":"k3","title":"9e C"}]}})")
        .arg(settings, kMonday, kTuesday)
        .toUtf8();
}

// Course n gets the id "c" followed by n. The class label follows the class id: "k1" gives "8e A"
// and another id gives "8e B", so a row for a third class would need its own label here. The
// last_n field exists just for the preset of that name, which lets a test check that it disappears
// when the preset changes.
JsonObject courseRow(int n, const QString& klass, const QString& preset = QStringLiteral("all")) {
    JsonObject o;
    o["course_id"] = JsonValue::fromQString(QStringLiteral("c%1").arg(n));
    o["class_room_id"] = JsonValue::fromQString(klass);
    o["title"] = JsonValue::fromQString(QStringLiteral("Cours %1").arg(n));
    o["class_label"] = JsonValue::fromQString(klass == "k1" ? QStringLiteral("8e A") : QStringLiteral("8e B"));
    o["preset"] = JsonValue::fromQString(preset);
    if (preset == "last_n") o["last_n"] = 2;
    return o;
}

// Members are destroyed in reverse order of declaration: the host goes first and takes the view,
// its child, with it, while the cubits and the server it works with are still alive. Keep the host
// declared after them.
class TimetableRulesCardTest : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        server.onJson("GET", "/degree-schools/*/timetable-rules", rulesAnswer());
        // An accepted save is answered with the body that was sent, so the card reads back its own
        // change. The refusal flag is looked up at each request, which lets a test refuse one save
        // and accept the next without registering another handler.
        server.on("PUT", "/degree-schools/*/timetable-rules", [this](const RecordedRequest& r) {
            if (refuseSettings) return FakeApiServer::json(R"({"success":false,"message":"Règles verrouillées"})", 422);
            return FakeApiServer::json(envelope(parse(r.body)));
        });
        // Odd courses belong to k1 and even ones to k2, which makes 21 in each class and none in
        // k3. Course 1 alone holds the last_n preset. The tests below count on these numbers.
        for (int i = 1; i <= 42; ++i) courses << courseRow(i, i % 2 ? "k1" : "k2", i == 1 ? "last_n" : "all");
        server.on("GET", "/degree-schools/*/timetable-rules/courses", [this](const RecordedRequest& r) {
            QMutexLocker lock(&mutex);
            // A page that is missing, not a number or below 1 becomes page 1, since toInt() gives
            // 0 for text it cannot read.
            const int page = std::max(1, r.query.value("page", "1").toInt());
            const QString klass = r.query.value("class_room_id");
            QList<JsonObject> shown;
            for (const JsonObject& c : std::as_const(courses))
                if (klass.isEmpty() || text(c, "class_room_id") == klass) shown << c;
            JsonArray data;
            // Page 2 covers the indexes 15 to 29, that is c16 to c30, and page 3 stops at index 41
            // with 12 rows. A page beyond the end gives an empty list.
            for (int i = (page - 1) * 15; i < std::min<int>(shown.size(), page * 15); ++i)
                data.push_back(Json(shown[i]));
            const int total = int(shown.size());
            // The page count is rounded up: 42 courses give 56 / 15 = 3, and 21 give 35 / 15 = 2.
            // An empty result gives 14 / 15 = 0, which is raised to 1 so that page 1 still exists.
            // The total counts the courses after the class filter.
            JsonObject p{{"data", data},
                         {"current_page", page},
                         {"last_page", std::max(1, (total + 14) / 15)},
                         {"total", total}};
            return FakeApiServer::json(envelope(Json(p)));
        });
        // The cubit is provided on the host before a view exists, because open() builds the view
        // as a child of this host. Section A is then already selected when the card makes its
        // first request.
        Scope::provide<DegreeSchoolCubit>(&host, &degreeSchools);
        select(1, kA);
        // open() adds the view through host.layout(), which would be null without this line.
        new QVBoxLayout(&host);
        host.resize(1100, 900);
        // A child widget is visible only when its window is shown, so the isVisible() checks and
        // the wait for a laid-out row need this.
        host.show();
    }
    // Selecting another school is what makes an open card reload. The id also fills the title, so
    // id 2 gives "S2".
    void select(int id, const QString& uuid) {
        degreeSchools.set(DegreeSchoolModel::fromJson(
            parse(QStringLiteral(R"({"id":%1,"uuid":"%2","title":"S%1"})").arg(id).arg(uuid).toUtf8()).as_object()));
    }
    // Answers and cubits that the first load depends on must be in place before this call. It
    // returns void because ASSERT_TRUE can be used only in functions that do.
    void open(bool superAdmin = false) {
        view = new TimetableRulesView({.editable = true, .superAdmin = superAdmin}, &host);
        host.layout()->addWidget(view);
        card = view->card();
        // Rules and courses are loaded by separate requests, so both are waited for. The course
        // list must not be empty either: a test that opened on a class without courses would time
        // out here.
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            return !card->isLoading() && card->rules() && !card->courseSection()->isLoading() &&
                   !card->courseSection()->courses().isEmpty();
        }));
        // Clicks go where the user sees the rows once they are laid out.
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            QWidget* preset = child(courseRowWidget(1), "rowPreset");
            return preset && preset->height() > 0;
        }));
    }
    QList<RecordedRequest> puts(const QString& section) const {
        return server.requests("PUT", "/degree-schools/" + section + "/timetable-rules");
    }
    // At least one save must have reached the section before this is called, as last() needs a
    // list that is not empty. Tests wait on puts() first.
    Json lastPutBody(const QString& section) const { return parse(puts(section).last().body); }
    CourseTimingsSection* section() const { return card->courseSection(); }
    // The number is the row's place on the page shown, counted from 1, and not the course's
    // number: on page 2, row 1 is c16.
    QWidget* courseRowWidget(int n) const { return child(card, QStringLiteral("courseRow_%1").arg(n)); }
    // The old text is selected first so that typing replaces it instead of adding to it, and
    // Return then commits the field.
    void submit(QLineEdit* field, const QString& text) {
        ASSERT_TRUE(field);
        field->setFocus();
        field->selectAll();
        typeText(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    FakeApiServer server;
    QMutex mutex;
    QList<JsonObject> courses;
    // Read by the PUT handler of the rules when a request arrives, so it may be switched in the
    // middle of a test. It does not touch the saves of course rows.
    bool refuseSettings = false;
    ManualDegreeSchoolCubit degreeSchools;
    // Provided on the host just by the test of the super administrator; elsewhere the section
    // comes from the school cubit.
    ManualSectionCubit sections;
    QWidget host;
    // The host owns the view, so nothing here deletes it. Both pointers stay null until open() has
    // run.
    TimetableRulesView* view = nullptr;
    TimetableRulesCard* card = nullptr;
};

}  // namespace

TEST_F(TimetableRulesCardTest, Rules_MergedInOrderFirstToggleSendsTheWholeMap) {
    open();
    EXPECT_EQ(server.count("GET", "/degree-schools/" + kA + "/timetable-rules"), 1);
    // Hour 3 ends at 10:15 and hour 4 starts at 10:30, hence 15 minutes. The midday slot follows
    // hour 4 without a gap and is not named in the label.
    EXPECT_EQ(child<QLabel>(card, "rulesBreaks")->text(), "Entre 3e heure (10:15) et 4e heure (10:30) · 15 min");
    // This rule is set through its day boxes and has no switch of its own.
    EXPECT_FALSE(child(card, "ruleSwitch_seventh_hour_days"));
    EXPECT_FALSE(child(card, "ruleEdit_no_holes"));
    auto* noHoles = child<SwitchControl>(card, "ruleSwitch_no_holes");
    ASSERT_TRUE(noHoles);
    // The settings of section A are empty, so the checked state comes from the rule's default.
    EXPECT_TRUE(noHoles->isChecked());

    // The page does not move under the user: the switch, disabled while its change is saved,
    // hands the focus to no other control.
    auto* scroll = child<QScrollArea>(view, "timetableRulesScroll");
    // The switch is brought into view before the position is recorded; otherwise a scroll needed
    // to reach it could be mistaken for the page moving after the click.
    scroll->ensureWidgetVisible(noHoles);
    const int scrolled = scroll->verticalScrollBar()->value();
    click(noHoles);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return puts(kA).size() == 1 && !card->isBusy(); }));
    EXPECT_EQ(scroll->verticalScrollBar()->value(), scrolled);
    // Focus may be nowhere, outside the card or still on the switch. The check fails just when
    // another control inside the card has received it.
    EXPECT_FALSE(QApplication::focusWidget() && card->isAncestorOf(QApplication::focusWidget()) &&
                 QApplication::focusWidget() != noHoles);
    const JsonObject body = lastPutBody(kA).as_object();
    const JsonObject& rules = body.at("hard_rules").as_object();
    // One rule was changed, yet the whole map is sent, with the defaults of the other 17 written
    // out.
    EXPECT_EQ(rules.size(), 18u);
    EXPECT_FALSE(rules.at("no_holes").as_bool());
    EXPECT_TRUE(rules.at("exact_hours").as_bool());
    EXPECT_FALSE(body.contains("hard_rule_texts"));  // only the super admin sends texts
    EXPECT_FALSE(noHoles->isChecked());
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host), QStringList());
}

TEST_F(TimetableRulesCardTest, SeventhHourDay_UntickSendsTheOthers_RefusalRollsBackScreenAndCopy) {
    open();
    // Section A has no stored list of days, and a missing list means that each day is allowed, not
    // that none is.
    EXPECT_EQ(child<QLabel>(card, "seventhHourDayState_1")->text(), "7e heure autorisée");
    // How the days are ticked is told once, by the rule's own text above them.
    int told = 0;
    for (const QLabel* label : card->findChildren<QLabel*>())
        if (label->text().startsWith(QStringLiteral("Tous les jours sont cochés"))) ++told;
    EXPECT_EQ(told, 1);
    auto* monday = child<QCheckBox>(card, "seventhHourDay_1");
    ASSERT_TRUE(monday);
    const QString key = TimetableRulesCard::seventhHourDaysCacheKey(kA);

    // The refused save comes first, while no copy has been stored yet, so the check on the
    // preferences below can tell that the refusal wrote nothing. It needs a key that no earlier
    // run has filled.
    refuseSettings = true;
    click(monday);
    ASSERT_TRUE(waitForSnack(card, "Règles verrouillées"));
    const JsonObject refused = lastPutBody(kA).as_object();
    // Unticking Monday sends the days that remain, here Tuesday alone, by uuid and not by numeric
    // id.
    EXPECT_EQ(JsonText::toString(refused.at("seventh_hour_day_ids")), QStringLiteral(R"(["%1"])").arg(kTuesday));
    EXPECT_TRUE(refused.at("hard_rules").as_object().at("seventh_hour_days").as_bool());
    // The click has already unticked the box, so finding it ticked again after the refusal message
    // shows the rollback.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return monday->isChecked(); }));
    EXPECT_EQ(child<QLabel>(card, "seventhHourDayState_1")->text(), "7e heure autorisée");
    EXPECT_FALSE(Preferences::instance().getStringList(key).has_value());

    refuseSettings = false;
    click(monday);
    // The refused request was recorded by the server as well, so the accepted one is the second.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return puts(kA).size() == 2 && !card->isBusy(); }));
    EXPECT_FALSE(monday->isChecked());
    EXPECT_EQ(child<QLabel>(card, "seventhHourDayState_1")->text(), "Pas de 7e heure ce jour-là");
    // The local copy follows the accepted save and holds the same list as the request: the days
    // still allowed.
    EXPECT_EQ(Preferences::instance().getStringList(key), QStringList{kTuesday});
}

TEST_F(TimetableRulesCardTest, Limits_RefusedWithoutARequest_ValidOnesSent) {
    open();
    submit(child<QLineEdit>(card, "rulesMaxCourse"), "-3");
    ASSERT_TRUE(waitForSnack(card, "La valeur ne peut pas être négative"));
    submit(child<QLineEdit>(card, "rulesMaxTeacherClass"), "0");
    ASSERT_TRUE(waitForSnack(card, "Valeur trop petite (minimum 1)"));
    // This number does not fit in 32 bits. It must still be reported as too high, not as
    // unreadable or as some wrapped value.
    submit(child<QLineEdit>(card, "rulesHebdoDays"), "123456789012");
    ASSERT_TRUE(waitForSnack(card, "Valeur trop élevée (maximum 7)"));
    // A valid value replaces the refused one so that it cannot hold back the save further down. No
    // Return is pressed here, and the count on the next line confirms that nothing has been sent
    // so far.
    child<QLineEdit>(card, "rulesHebdoDays")->setText("1");
    EXPECT_EQ(puts(kA).size(), 0);
    child<QLineEdit>(card, "rulesMaxCourse")->setText("3");
    // One Return is enough for this save; the other two limits were merely set in their fields.
    submit(child<QLineEdit>(card, "rulesMaxTeacherClass"), "4");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return puts(kA).size() == 1 && !card->isBusy(); }));
    EXPECT_EQ(lastPutBody(kA).as_object().at("max_teacher_periods_per_class_per_day").as_int64(), 4);
    // A course row without its own limit shows the school's new default as its hint.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !section()->isLoading() && courseRowWidget(2); }));
    EXPECT_EQ(child<QLineEdit>(courseRowWidget(2), "rowMax")->placeholderText(), "3");
}

TEST_F(TimetableRulesCardTest, SectionSwitch_ReloadsAndSavesIntoTheNewSection) {
    open();
    // Registered before the switch, because select() starts the reload at once. Both settings
    // differ from what section A shows, so values left over from A would be noticed.
    server.onJson("GET", "/degree-schools/" + kB + "/timetable-rules",
                  rulesAnswer(QStringLiteral(R"({"max_course_periods_per_day":5,"hard_rules":{"no_holes":false}})")));
    select(2, kB);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return server.count("GET", "/degree-schools/" + kB + "/timetable-rules") == 1 && !card->isLoading(); }));
    EXPECT_EQ(child<QLineEdit>(card, "rulesMaxCourse")->text(), "5");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !section()->isLoading(); }));
    // The switch must load the courses once, not once for the section and again for its rules.
    EXPECT_EQ(server.requests("GET", "/degree-schools/" + kB + "/timetable-rules/courses").size(), 1);
    click(child(card, "ruleSwitch_exact_hours"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return puts(kB).size() == 1 && !card->isBusy(); }));
    EXPECT_TRUE(puts(kA).isEmpty());
    const JsonObject body = lastPutBody(kB).as_object();
    EXPECT_FALSE(body.contains("max_course_periods_per_day"));  // B's own, unchanged
    // B had no_holes switched off already, whereas A has it on by default. Finding it false shows
    // that the map sent was built from B's rules, with just exact_hours changed by the click.
    EXPECT_FALSE(body.at("hard_rules").as_object().at("no_holes").as_bool());
    EXPECT_FALSE(body.at("hard_rules").as_object().at("exact_hours").as_bool());
}

TEST_F(TimetableRulesCardTest, SuperAdminEditsARuleText_SentWithTheTexts) {
    open(true);
    auto* pencil = child<QToolButton>(card, "ruleEdit_no_holes");
    ASSERT_TRUE(pencil);
    EXPECT_FALSE(pencil->icon().isNull());  // the app's pencil icon, not a character
    EXPECT_TRUE(pencil->text().isEmpty());
    click(pencil);
    // The qualified name is needed: inside its own initializer, an unqualified "dialog" would mean
    // the variable being declared and not the helper.
    QDialog* dialog = AcademicPages::dialog(QStringLiteral("ruleTextDialog"));
    ASSERT_TRUE(dialog);
    // The spaces around the title are there to be trimmed: "  Aucun trou " must be sent as "Aucun
    // trou". The emptied description is sent as an empty string and not left out.
    child<QLineEdit>(dialog, "ruleTextTitle")->setText(QStringLiteral("  Aucun trou "));
    child<QPlainTextEdit>(dialog, "ruleTextDescription")->setPlainText(QString());
    click(child(dialog, "ruleTextSave"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return puts(kA).size() == 1 && !card->isBusy(); }));
    const JsonObject texts = lastPutBody(kA).as_object().at("hard_rule_texts").as_object();
    EXPECT_EQ(JsonText::toString(texts.at("no_holes")), R"({"label":"Aucun trou","description":""})");
    // As with the switches, editing one text sends the texts of all 18 rules.
    EXPECT_EQ(texts.size(), 18u);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child<QLabel>(card, "ruleTitle_no_holes"); }));
    EXPECT_EQ(child<QLabel>(card, "ruleTitle_no_holes")->text(), "Aucun trou");
}

// The super administrator works in no school: the section chosen in the menu's header is the one
// whose rules the card reads and saves, and a switch there reloads it.
TEST_F(TimetableRulesCardTest, SuperAdministrator_SectionOfTheHeader_ItsRulesShownAndSaved) {
    const QString secondary = QStringLiteral("5ec00000-0000-4000-8000-000000000005");
    const QString primary = QStringLiteral("9a100000-0000-4000-8000-000000000009");
    // SetUp() has selected section A; clearing it leaves the header's section as the only one the
    // card can take.
    degreeSchools.set(std::nullopt);
    Scope::provide<SectionCubit>(&host, &sections);
    sections.set(DegreeModel::fromJson(
        parse(QStringLiteral(R"({"id":7,"uuid":"%1","title":"Secondaire","code":"SEC"})").arg(secondary).toUtf8())
            .as_object()));
    server.onJson("GET", "/degree-schools/" + secondary + "/timetable-rules",
                  rulesAnswer(QStringLiteral(R"({"max_course_periods_per_day":4})")));
    open(true);
    // The error widget may be absent or merely hidden; both are fine.
    EXPECT_FALSE(child(card, "rulesError") && child(card, "rulesError")->isVisible());
    EXPECT_EQ(server.count("GET", "/degree-schools/" + secondary + "/timetable-rules"), 1);
    EXPECT_EQ(child<QLineEdit>(card, "rulesMaxCourse")->text(), "4");
    ASSERT_TRUE(child(card, "ruleTitle_no_holes"));

    click(child(card, "ruleSwitch_exact_hours"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return puts(secondary).size() == 1 && !card->isBusy(); }));
    EXPECT_FALSE(lastPutBody(secondary).as_object().at("hard_rules").as_object().at("exact_hours").as_bool());

    sections.set(DegreeModel::fromJson(
        parse(QStringLiteral(R"({"id":6,"uuid":"%1","title":"Primaire"})").arg(primary).toUtf8()).as_object()));
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return server.count("GET", "/degree-schools/" + primary + "/timetable-rules") == 1 && !card->isLoading();
    }));
    // No answer was registered for this section, so the general one with empty settings applies
    // and the field goes from 4 to the default of 3.
    EXPECT_EQ(child<QLineEdit>(card, "rulesMaxCourse")->text(), "3");
}

TEST_F(TimetableRulesCardTest, Courses_SearchPauseRowEditsAndRollback) {
    open();
    const RecordedRequest first = server.requests("GET", "/degree-schools/" + kA + "/timetable-rules/courses").first();
    EXPECT_EQ(first.query.value("per_page"), "15");
    EXPECT_FALSE(first.query.contains("search"));
    EXPECT_EQ(child<QLabel>(card, "coursesTotal")->text(), "42 cours · page 1 / 3");
    EXPECT_FALSE(child(card, "coursesPrevious")->isEnabled());
    EXPECT_TRUE(child(card, "coursesNext")->isEnabled());

    // Counting from here keeps the check independent of how many loads came with opening the page.
    const int before = server.count("GET", "/degree-schools/" + kA + "/timetable-rules/courses");
    // Four keystrokes must end in a single request, sent once typing pauses. The fake handler
    // ignores the search text, so c1 and c2 are still on the page for the edits that follow.
    typeText(child(card, "courseSearch"), QStringLiteral("math"));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return server.count("GET", "/degree-schools/" + kA + "/timetable-rules/courses") == before + 1; }));
    // Watching for longer than the search pause gives a late second request the time to show up.
    EXPECT_TRUE(TestSupport::staysTrue(
        [&] { return server.count("GET", "/degree-schools/" + kA + "/timetable-rules/courses") == before + 1; },
        CourseTimingsSection::kSearchPauseMs + 100));
    EXPECT_EQ(server.requests("GET", "/degree-schools/" + kA + "/timetable-rules/courses").last().query.value("search"),
              "math");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !section()->isLoading(); }));

    // "last_n" to "all": saved at once, without "last_n".
    server.on("PUT", "/degree-schools/*/timetable-rules/courses/*",
              [](const RecordedRequest& r) { return FakeApiServer::json(envelope(parse(r.body))); });
    click(child(courseRowWidget(1), "rowPreset"));
    QDialog* sheet = nullptr;
    // The sheet is a window of its own and not a child to be found in the card, so the visible
    // top-level dialogs are searched for the one that contains it.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->findChild<QWidget*>("presetSheet"))
                sheet = d;
        return sheet != nullptr;
    }));
    EXPECT_TRUE(child(sheet, "preset_last_n"));  // the row's own value is offered
    click(child(sheet, "preset_all"));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return server.count("PUT", "/degree-schools/" + kA + "/timetable-rules/courses/c1") == 1; }));
    const JsonObject saved =
        parse(server.requests("PUT", "/degree-schools/" + kA + "/timetable-rules/courses/c1").last().body).as_object();
    // The whole text is compared, so the order of the fields counts too. Having no limit is sent
    // as an explicit null and having no chosen hours as an empty list.
    EXPECT_EQ(JsonText::toString(Json(saved)),
              R"({"class_room_id":"k1","preset":"all","study_hour_ids":[],"max_periods_per_day":null})");

    // "0" in a row's limit sends nothing and says why; an empty one clears it; a refusal puts the row back.
    submit(child<QLineEdit>(courseRowWidget(2), "rowMax"), "0");
    ASSERT_TRUE(waitForSnack(card, "Valeur trop petite (minimum 1)"));
    EXPECT_EQ(server.count("PUT", "/degree-schools/" + kA + "/timetable-rules/courses/c2"), 0);
    // This replaces the echoing handler for the same path. No status is passed here, unlike the
    // 422 of the rules, so the refusal has to be read from the success field in the body.
    server.on("PUT", "/degree-schools/*/timetable-rules/courses/*",
              [](const RecordedRequest&) { return FakeApiServer::json(R"({"success":false,"message":"Refusé"})"); });
    submit(child<QLineEdit>(courseRowWidget(2), "rowMax"), "4");
    ASSERT_TRUE(waitForSnack(card, "Refusé"));
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return child<QLineEdit>(courseRowWidget(2), "rowMax")->text().isEmpty(); }));
    // Index 1 is row 2. The stored course must be rolled back as well as the text on screen, or
    // the next redraw would bring the refused 4 back.
    EXPECT_FALSE(section()->courses()[1].maxPeriodsPerDay.has_value());
}

TEST_F(TimetableRulesCardTest, Bulk_AllResultsOrEveryPairTickedOnAnyPage) {
    open();
    std::atomic<int> bulk = 0;
    server.on("PUT", "/degree-schools/*/timetable-rules/courses/bulk", [&](const RecordedRequest&) {
        ++bulk;
        return FakeApiServer::json(R"({"success":true,"data":{"updated":3}})");
    });
    click(child(courseRowWidget(1), "rowCheck"));
    click(child(courseRowWidget(2), "rowCheck"));
    EXPECT_EQ(child<QLabel>(card, "coursesSelectionLabel")->text(), "2 sélectionné(s)");
    click(child(card, "coursesNext"));
    // Waiting for c16, the first course of page 2, makes sure that the rows of page 1 are gone;
    // otherwise the next click could tick c1 again.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return !section()->isLoading() && section()->courses().first().courseId == "c16"; }));
    click(child(courseRowWidget(1), "rowCheck"));
    // Ticks from page 1 are kept after the page changes, which is why the label says 3 while a
    // single row is ticked on this page.
    EXPECT_EQ(child<QLabel>(card, "coursesSelectionLabel")->text(), "3 sélectionné(s)");
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host), QStringList());  // with the bulk controls shown
    // Brings back the size given in SetUp() once the layout has been checked at other widths.
    host.resize(1100, 900);

    submit(child<QLineEdit>(card, "bulkMax"), "0");
    click(child(card, "bulkApply"));
    ASSERT_TRUE(waitForSnack(card, "Valeur trop petite (minimum 1)"));
    EXPECT_EQ(bulk, 0);
    // An empty bulk limit is valid, unlike 0, and goes out as null.
    child<QLineEdit>(card, "bulkMax")->clear();
    click(child(card, "bulkApply"));
    ASSERT_TRUE(waitForSnack(card, "3 cours mis à jour."));
    const JsonObject body =
        parse(server.requests("PUT", "/degree-schools/" + kA + "/timetable-rules/courses/bulk").last().body)
            .as_object();
    EXPECT_FALSE(body.at("apply_to_filtered").as_bool());
    QStringList pairs;
    for (const Json& item : body.at("items").as_array())
        pairs << text(item.as_object(), "class_room_id") + "|" + text(item.as_object(), "course_id");
    // Sorting makes the check independent of the order in which the items are sent. The order is
    // that of text, so "k2|c16" comes before "k2|c2".
    pairs.sort();
    EXPECT_EQ(pairs, QStringList({"k1|c1", "k2|c16", "k2|c2"}));
    EXPECT_TRUE(body.at("max_periods_per_day").is_null());
    // A successful bulk save clears the ticks, and without ticks the scope falls back to the whole
    // page.
    EXPECT_EQ(child<QLabel>(card, "coursesSelectionLabel")->text(), "Page entière");

    click(child(card, "coursesAllResults"));
    EXPECT_EQ(child<QLabel>(card, "coursesSelectionLabel")->text(), "Tous les résultats (42)");
    click(child(card, "bulkApply"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return bulk == 2 && !card->isBusy(); }));
    const JsonObject all =
        parse(server.requests("PUT", "/degree-schools/" + kA + "/timetable-rules/courses/bulk").last().body)
            .as_object();
    EXPECT_TRUE(all.at("apply_to_filtered").as_bool());
    // With all results chosen, the server finds the courses through the filter, so no list of
    // pairs goes along, not even the 15 rows on the page.
    EXPECT_FALSE(all.contains("items"));
}

TEST_F(TimetableRulesCardTest, Courses_ClassDialogFiltersTheList) {
    open();
    const QString path = "/degree-schools/" + kA + "/timetable-rules/courses";
    // Opens the dialog, types the query, clicks the entry whose text matches exactly, then waits
    // for the dialog to close and the list to reload. Callers can therefore check the last request
    // and the labels straight away.
    const auto chooseClass = [&](const QString& query, const QString& entry) {
        click(child(card, "courseClassFilter"));
        const QPointer<QDialog> d = AcademicPages::dialog(QStringLiteral("classSearchDialog"));  // gone once closed
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), "Choisir une classe");
        typeText(child(d, "classSearchField"), query);
        auto* list = child<QListWidget>(d, "classSearchList");
        QListWidgetItem* item = nullptr;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == entry) item = list->item(i);
        ASSERT_TRUE(item) << entry.toStdString();
        list->scrollToItem(item);
        // List entries are not widgets, so the click goes to the viewport at the centre of the
        // entry's rectangle. Scrolling comes first, because that rectangle may otherwise lie
        // outside the visible part.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        ASSERT_TRUE(TestSupport::waitUntil([&] { return (!d || !d->isVisible()) && !section()->isLoading(); }));
    };

    click(child(card, "courseClassFilter"));
    const QPointer<QDialog> d = AcademicPages::dialog(QStringLiteral("classSearchDialog"));
    ASSERT_TRUE(d);
    auto* list = child<QListWidget>(d, "classSearchList");
    QStringList entries;
    for (int i = 0; i < list->count(); ++i) entries << list->item(i)->text();
    EXPECT_EQ(entries, QStringList({"Toutes les classes", "8e A", "8e B", "9e C"}));
    EXPECT_FALSE(child(d, "classSearchNone")->isVisible());
    typeText(child(d, "classSearchField"), QStringLiteral("zz"));
    // No class matches "zz", yet one entry stays in the list, so an empty search result has to be
    // told by the message and not by a count of 0.
    EXPECT_EQ(list->count(), 1);
    EXPECT_TRUE(child(d, "classSearchNone")->isVisible());
    EXPECT_EQ(child<QLabel>(d, "classSearchNone")->text(), "Aucune classe pour cette recherche.");
    click(child(d, "classSearchCancel"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !d || !d->isVisible(); }));

    // The query differs from the title in the case of both letters, so finding the entry shows
    // that the search ignores case.
    chooseClass(QStringLiteral("8E b"), QStringLiteral("8e B"));
    EXPECT_EQ(server.requests("GET", path).last().query.value("class_room_id"), "k2");
    EXPECT_EQ(server.requests("GET", path).last().query.value("page"), "1");
    EXPECT_EQ(child<QPushButton>(card, "courseClassFilter")->text(), "8e B");
    // k2 holds the 21 even courses, which fill one page of 15 and leave 6 for the second.
    EXPECT_EQ(child<QLabel>(card, "coursesTotal")->text(), "21 cours · page 1 / 2");

    // k3 is offered as a class but has no course, which leads to the empty message.
    chooseClass(QStringLiteral("9e"), QStringLiteral("9e C"));
    EXPECT_EQ(child<QLabel>(card, "coursesEmpty")->text(), "Aucun cours enseigné dans cette classe.");

    chooseClass(QString(), QStringLiteral("Toutes les classes"));
    // Choosing all classes drops the parameter altogether instead of sending it empty.
    EXPECT_FALSE(server.requests("GET", path).last().query.contains("class_room_id"));
    EXPECT_EQ(child<QPushButton>(card, "courseClassFilter")->text(), "Toutes les classes");
    EXPECT_EQ(child<QLabel>(card, "coursesTotal")->text(), "42 cours · page 1 / 3");
}

TEST_F(TimetableRulesCardTest, Courses_ChosenHoursWithoutBreaks_LatestOfTwoQuickEditsStored) {
    open();
    std::atomic<int> saves = 0;
    server.on("PUT", "/degree-schools/*/timetable-rules/courses/*", [&](const RecordedRequest& r) {
        ++saves;
        FakeResponse answer = FakeApiServer::json(envelope(parse(r.body)));
        // The delay keeps the first save unanswered long enough for a second edit of the same row
        // to arrive in between.
        answer.delayMs = 300;
        return answer;
    });
    const QString c3 = "/degree-schools/" + kA + "/timetable-rules/courses/c3";

    // "Heures précises" asks for the hours first: lessons only, ticked ones sent in their order.
    click(child(courseRowWidget(3), "rowPreset"));
    QDialog* sheet = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->findChild<QWidget*>("presetSheet"))
                sheet = d;
        return sheet != nullptr;
    }));
    EXPECT_FALSE(child(sheet, "preset_last_n"));  // offered only to a row that holds it
    click(child(sheet, "preset_specific"));
    QDialog* chooser = AcademicPages::dialog(QStringLiteral("hourChooser"));
    ASSERT_TRUE(chooser);
    EXPECT_EQ(child<QLabel>(chooser, "hourChooserTitle")->text(), "Heures précises — Cours 3");
    EXPECT_TRUE(child(chooser, "hour_1"));
    EXPECT_TRUE(child(chooser, "hour_4"));
    EXPECT_FALSE(child(chooser, "hour_5"));  // the break is no hour to teach in
    // Hour 3 is ticked before hour 2 on purpose: the request must list them as "3", "2", in the
    // order of the clicks and not of the day. The ids go out as strings although the rules answer
    // gives them as numbers.
    click(child(chooser, "hour_3"));
    click(child(chooser, "hour_2"));
    click(child(chooser, "hourChooserSave"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("PUT", c3) == 1; }));
    // The request is counted before its delayed answer is back, so the course itself is waited for
    // too. Index 2 is c3.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return saves == 1 && section()->courses()[2].preset == "specific"; }));
    EXPECT_EQ(JsonText::toString(parse(server.requests("PUT", c3).last().body).as_object().at("study_hour_ids")),
              R"(["3","2"])");

    // Two edits of one row before the first answer: both shown at once, the second sent after.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !section()->isLoading(); }));
    const QString c4 = "/degree-schools/" + kA + "/timetable-rules/courses/c4";
    submit(child<QLineEdit>(courseRowWidget(4), "rowMax"), "4");
    submit(child<QLineEdit>(courseRowWidget(4), "rowMax"), "5");
    EXPECT_EQ(child<QLineEdit>(courseRowWidget(4), "rowMax")->text(), "5");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("PUT", c4) == 2; }));
    const auto edits = server.requests("PUT", c4);
    EXPECT_EQ(parse(edits[0].body).as_object().at("max_periods_per_day").as_int64(), 4);
    EXPECT_EQ(parse(edits[1].body).as_object().at("max_periods_per_day").as_int64(), 5);
    // Both answers need 300 ms each, so 700 ms covers them and would reveal a third request.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return server.count("PUT", c4) == 2; }, 700));
    // The answer to the first edit carries 4 and arrives after 5 was typed. It must not overwrite
    // the newer value, neither in the stored course nor in the field.
    EXPECT_EQ(section()->courses()[3].maxPeriodsPerDay, 5);
    EXPECT_EQ(child<QLineEdit>(courseRowWidget(4), "rowMax")->text(), "5");
    // An emptied limit asks the server to drop the course's own.
    child<QLineEdit>(courseRowWidget(4), "rowMax")->clear();
    QTest::keyClick(child<QLineEdit>(courseRowWidget(4), "rowMax"), Qt::Key_Return);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("PUT", c4) == 3; }));
    EXPECT_TRUE(parse(server.requests("PUT", c4).last().body).as_object().at("max_periods_per_day").is_null());

    // A ticked row stands out.
    click(child(courseRowWidget(4), "rowCheck"));
    // The highlight is read from a dynamic property of the row widget, and the neighbouring row is
    // checked to show that the tick marks one row alone.
    EXPECT_TRUE(courseRowWidget(4)->property("selected").toBool());
    EXPECT_FALSE(courseRowWidget(5)->property("selected").toBool());
}
