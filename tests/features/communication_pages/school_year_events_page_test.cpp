// The events page as the platform administrator and as another user meet it, against a stateful
// fake back end: the year choice, calendar dots and the day's cards, the form (one POST for a
// double click, the bodies of create and update), deletion with its ring, the device calendar,
// a year change overtaking a slow load, plain-text server texts and the layout at three widths.
#include "core/network/network_test_fixture.h"
#include "support/fake_plugins.h"
#include "support/layout_check.h"
#include "support/markup_audit.h"

#include "features/communication_pages/presentation/pages/school_year_events_page.h"

#include "core/navigation/snack_bar.h"
#include "core/utils/json.h"
#include "core/utils/json_parse.h"
#include "core/widgets/event_calendar.h"

#include <boost/json.hpp>

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Listed first by the fake /school-years answer, so it sits at index 0 of the year choice, while
// kYear2 is the current year and comes second. A page that simply took the first entry would
// therefore fail the checks on the starting year.
constexpr const char* kYear1 = "aaaaaaaa-0000-4000-8000-000000000001";
constexpr const char* kYear2 = "aaaaaaaa-0000-4000-8000-000000000002";

// Dereferences the parse result unchecked, so it takes only literals that are valid JSON objects.
JsonObject row(const QByteArray& json) { return JsonText::parse(json)->as_object(); }

// With no bar on screen this gives an empty string, so a poll that compares it with an expected
// text just stays false until the bar appears.
QString snackText(QWidget* anchor) {
    QLabel* bar = SnackBar::current(anchor);
    return bar ? bar->text() : QString();
}

// Looks through the widgets of the whole application, because a dialog need not be a child of the
// page under test. The loop does not stop at the first match, so the last visible one wins. A
// timeout shows only as a null result, which callers must assert on before using the dialog.
template <typename T = QDialog>
T* openDialog(const QString& name) {
    T* found = nullptr;
    TestSupport::waitUntil([&] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* d = qobject_cast<T*>(w); d && d->isVisible() && d->objectName() == name) found = d;
        return found != nullptr;
    });
    return found;
}

// isHidden() is true only for a label that was itself hidden, so one inside a hidden parent still
// counts here. Texts come in findChildren order.
QStringList labels(QWidget* root, const QString& name) {
    QStringList out;
    for (QLabel* l : root->findChildren<QLabel*>(name))
        if (!l->isHidden()) out << l->text();
    return out;
}

// Null means no menu button, no menu on it, or no action of that name; the read-only tests use
// this to prove that an action was never offered. The card itself must not be null, and a caller
// that triggers the action needs it to exist.
QAction* menuAction(QWidget* card, const QString& name) {
    auto* button = card->findChild<QToolButton*>("eventMenu");
    return button && button->menu() ? button->menu()->findChild<QAction*>(name) : nullptr;
}

// Googletest builds a new fixture for each test, so events created or deleted in one never reach
// the next. SetUp only prepares the server and the empty window; a test adjusts the window size if
// it needs to and then calls open().
class EventsPageJourney : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        server.onJson("GET", "/school-years/current",
                      QByteArray(R"({"success":true,"data":{"id":2,"uuid":")") + kYear2 + R"(","title":"2025-2026"}})");
        server.onJson("GET", "/school-years",
                      QByteArray(R"({"success":true,"data":[{"id":1,"uuid":")") + kYear1 +
                          R"(","title":"2024-2025"},)" + R"({"id":2,"uuid":")" + kYear2 +
                          R"(","title":"2025-2026"}]})");
        // Four entries, two usable sections: id 3 comes twice and the last entry has no
        // degree_school. The form tests expect exactly two check boxes, so both the duplicate and
        // the malformed entry have to be dropped.
        server.onJson(
            "GET", "/option-degree-schools/school-year/*",
            R"({"success":true,"data":[{"degree_school":{"id":3,"uuid":"dddddddd-0000-4000-8000-000000000003","title":"Primaire","school":{"name":"Lumière"}}},)"
            R"({"degree_school":{"id":3,"uuid":"dddddddd-0000-4000-8000-000000000003","title":"Primaire"}},)"
            R"({"degree_school":{"id":4,"uuid":"dddddddd-0000-4000-8000-000000000004","title":"Secondaire"}},{"x":1}]})");
        FakeCollectionOptions options;
        options.bareList = true;
        // Runs ahead of a write to the collection: a response given here is sent instead of
        // performing the write, and nullopt lets it go through. It reads the two fields below at
        // request time, so a test changes them before the click that sends the request.
        options.beforeWrite = [this](const RecordedRequest& r) -> std::optional<FakeResponse> {
            if (r.method == "DELETE") QThread::msleep(deleteDelayMs);  // the server's own thread, not the window's
            if (r.method == "POST" && refuseCreate)
                return FakeApiServer::json(R"({"success":false,"message":"Serveur indisponible"})", 503);
            return std::nullopt;
        };
        // The first event covers 5 to 9 March and names no section; the second has no end date,
        // one section and markup in its title. The dots, date labels, section line and plain-text
        // checks all rest on these differences.
        server.addCollection(
            "/school-year-events",
            {row(R"({"id":1,"uuid":"eeeeeeee-0000-4000-8000-000000000001","title":"Congé de carnaval","start_date":"2026-03-05","end_date":"2026-03-09"})"),
             row(R"({"id":2,"uuid":"eeeeeeee-0000-4000-8000-000000000002","title":"Réunion <b>parents</b>","description":"Salle polyvalente","start_date":"2026-03-10","degree_schools":[{"id":3,"title":"Primaire"}]})")},
            options);
        // Constructing the layout with the window as parent installs it there and gives the window
        // ownership; open() then reaches it through host.layout().
        new QVBoxLayout(&host);
        host.resize(1280, 900);
    }
    void TearDown() override {
        server.stop();
        NetworkTest::TearDown();
    }

    // Both variants end with page pointing at an events page, so the tests run the same steps on
    // either. A failed ASSERT here leaves only this function, which has to be void for the macro
    // to compile.
    void open(bool superAdmin, bool calendarPage = false) {
        if (calendarPage) {
            auto* calendar = new CalendarPage(&host, superAdmin);
            host.layout()->addWidget(calendar);
            page = calendar->eventsPage();
        } else {
            page = new SchoolYearEventsPage(SchoolYearEventsPage::Options{.superAdmin = superAdmin}, &host);
            host.layout()->addWidget(page);
        }
        host.show();
        // Both conditions are needed: isLoading() could also be false before the first load has
        // begun, and a counted request does not yet mean that its answer has been applied.
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] { return server.count("GET", "/school-year-events") >= 1 && !page->isLoading(); }));
        // Fixes the calendar's idea of today in the month of the seeded events, so the result does
        // not follow the machine's clock.
        page->calendar()->setToday(QDate(2026, 3, 1));
    }
    // Searches again on each call, since cards are replaced when the day or the list changes; a
    // pointer kept across such a change could dangle. An index past the end gives null.
    QWidget* card(int index) const { return page->findChildren<QWidget*>("eventCard").value(index); }
    // Read before and after a write, this shows whether the page fetched the list again.
    int eventGets() const { return server.count("GET", "/school-year-events"); }

    FakeApiServer server;
    // Milliseconds the server holds a DELETE before handling it; zero answers at once.
    int deleteDelayMs = 0;
    bool refuseCreate = false;
    QWidget host;
    // Not owned by the fixture: the widget tree under host deletes it, directly or through the
    // CalendarPage around it.
    SchoolYearEventsPage* page = nullptr;
};

TEST_F(EventsPageJourney, SuperAdmin_YearChoiceDotsAndDayCards) {
    open(true);
    auto* year = page->findChild<QComboBox*>("eventsYear");
    ASSERT_TRUE(year->isVisible());
    EXPECT_EQ(year->count(), 2);
    EXPECT_EQ(year->currentText(), "2025-2026");
    // The request carries the year's uuid, not its numeric id 2.
    EXPECT_EQ(server.requests("GET", "/school-year-events").last().query.value("school_year_id"), kYear2);
    // The page's own title; its one add action is the home app bar's, which opens the form.
    EXPECT_EQ(page->findChild<QWidget*>("eventsAppBar")->findChild<QLabel*>("appBarTitle")->text(),
              "Événements & congés");
    QStringList adds;
    for (QAbstractButton* button : page->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->toolTip() == "Ajouter un événement") adds << button->objectName();
    EXPECT_EQ(adds, QStringList()) << adds.join(", ").toStdString();
    // Static and called without a page, yet it is the open page whose form() then reports the
    // dialog.
    SchoolYearEventsPage::showAddForm();
    QPointer<QDialog> opened = openDialog("eventFormDialog");
    ASSERT_TRUE(opened);
    QTest::mouseClick(opened->findChild<QPushButton*>("eventFormCancel"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->form(); }));

    const auto& markers = page->calendar()->markers();
    // Both ends of the range count: 5 to 9 March gives five marked days with one entry each. The
    // event without an end date marks the 10th alone, which leaves the 11th without a key.
    for (int day : {5, 6, 7, 8, 9}) EXPECT_EQ(markers.value(QDate(2026, 3, day)).size(), 1) << day;
    EXPECT_EQ(markers.value(QDate(2026, 3, 10)).size(), 1);
    EXPECT_FALSE(markers.contains(QDate(2026, 3, 11)));

    // The 6th is neither the first nor the last day of the event, so its card shows that a day is
    // matched against the whole range and not just against the start date.
    page->selectDay(QDate(2026, 3, 6));
    EXPECT_EQ(page->findChild<QLabel*>("eventsDayHeading")->text(), "vendredi 6 mars 2026");
    EXPECT_EQ(labels(page, "eventDates"), QStringList{"5 mars 2026 → 9 mars 2026"});
    EXPECT_TRUE(menuAction(card(0), "eventActionEdit"));

    // A tap on a day of the grid selects it.
    EventCalendar* calendar = page->calendar();
    // Goes through the grid's own mouse handling, at the centre of the cell, where selectDay()
    // would bypass it. The cards are polled for because they may be rebuilt after the click
    // returns.
    QTest::mouseClick(calendar->grid(), Qt::LeftButton, {}, calendar->cellRect(QDate(2026, 3, 10)).center());
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return labels(page, "eventTitle") == QStringList{"Réunion <b>parents</b>"}; }));
    EXPECT_EQ(labels(page, "eventDates"), QStringList{"Journée entière"});
    EXPECT_EQ(labels(page, "eventSections"), QStringList{"Sections : Primaire"});
    EXPECT_EQ(labels(page, "eventDescription"), QStringList{"Salle polyvalente"});
    // A QLabel left on automatic format would draw the <b> in this event's title as bold. The
    // title check above compares the raw string and would not notice, hence this separate audit.
    EXPECT_EQ(MarkupAudit::labelsRenderingMarkup(page), QStringList());

    QTest::mouseClick(calendar->grid(), Qt::LeftButton, {}, calendar->cellRect(QDate(2026, 3, 12)).center());
    EXPECT_TRUE(TestSupport::waitUntil([&] { return page->findChild<QLabel*>("eventsDayEmpty")->isVisible(); }));
    EXPECT_EQ(page->findChild<QLabel*>("eventsDayEmpty")->text(), "Aucun événement ce jour");
}

TEST_F(EventsPageJourney, Create_DoubleClickSendsOnePost_ThenUpdateSendsEveryKey) {
    open(true);
    // The selected day becomes the new event's start: the body checked further down carries
    // 2026-03-10 although the test never touches the start field.
    page->selectDay(QDate(2026, 3, 10));
    SchoolYearEventsPage::showAddForm();
    QPointer<QDialog> form = openDialog("eventFormDialog");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Nouvel événement");
    // A blank title is refused with nothing sent.
    form->findChild<QLineEdit*>("eventFormTitle")->setText("   ");
    QTest::mouseClick(form->findChild<QPushButton*>("eventFormSave"), Qt::LeftButton);
    EXPECT_EQ(snackText(page), "Le titre est requis");
    EXPECT_EQ(server.count("POST", "/school-year-events"), 0);

    form->findChild<QLineEdit*>("eventFormTitle")->setText(" Examens du trimestre ");
    QTest::mouseClick(form->findChild<QPushButton*>("eventFormEnd"), Qt::LeftButton);
    auto* picker = openDialog("datePickerDialog");
    ASSERT_TRUE(picker);
    auto* days = picker->findChild<QCalendarWidget*>("datePickerCalendar");
    EXPECT_EQ(days->minimumDate(), QDate(2026, 3, 10));  // never before the start
    days->setSelectedDate(QDate(2026, 3, 12));
    QTest::mouseClick(picker->findChild<QPushButton*>("datePickerOk"), Qt::LeftButton);
    // Waits for the chosen date to reach the form's button, so the save below cannot be sent with
    // the old end date.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return form->findChild<QPushButton*>("eventFormEnd")->text().contains("12 mars 2026"); }));

    form->findChild<QCheckBox*>("eventFormAllSections")->setChecked(false);
    // The boxes come from a request to the server, so they are not there as soon as the option is
    // cleared. The second one is the section with id 4, whose uuid is expected in the body.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return form->findChildren<QCheckBox*>("eventFormSection").size() == 2; }));
    form->findChildren<QCheckBox*>("eventFormSection").value(1)->setChecked(true);

    const int gets = eventGets();
    auto* save = form->findChild<QPushButton*>("eventFormSave");
    // The two clicks follow each other with no wait for the answer, so the second lands while the
    // first save is still running. Without the busy state there would be two POSTs and two events.
    QTest::mouseClick(save, Qt::LeftButton);
    QTest::mouseClick(save, Qt::LeftButton);  // busy: ignored
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackText(page) == "Événement enregistré"; }));
    ASSERT_EQ(server.count("POST", "/school-year-events"), 1);
    EXPECT_GT(eventGets(), gets);
    const RecordedRequest post = server.requests("POST", "/school-year-events").value(0);
    const JsonObject body = JsonText::parse(post.body)->as_object();
    QStringList keys;
    // The key is a string view with no promised terminator, hence the explicit length. Boost.JSON
    // keeps insertion order, so the comparison pins the order of the keys as well as their names;
    // description is absent because it was left empty.
    for (const auto& kv : body) keys << QString::fromUtf8(kv.key().data(), int(kv.key().size()));
    EXPECT_EQ(keys, (QStringList{"uuid", "school_year_id", "title", "start_date", "end_date", "degree_school_ids"}));
    EXPECT_TRUE(JsonParse::isUuid(JsonParse::asText(body, "uuid")));
    EXPECT_EQ(JsonParse::asText(body, "school_year_id"), QString(kYear2));
    EXPECT_EQ(JsonParse::asText(body, "title"), QString("Examens du trimestre"));
    EXPECT_EQ(JsonParse::asText(body, "start_date"), QString("2026-03-10"));
    EXPECT_EQ(JsonParse::asText(body, "end_date"), QString("2026-03-12"));
    EXPECT_EQ(JsonText::toString(body.at("degree_school_ids")), R"(["dddddddd-0000-4000-8000-000000000004"])");
    // Either outcome is a closed form: the dialog may already be deleted, which clears the
    // QPointer, or merely hidden.
    EXPECT_TRUE(!form || !form->isVisible());
    // Of all the events only the new one, 10 to 12 March, covers the 11th, so a marker there
    // proves that the reloaded list reached the calendar.
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return page->calendar()->markers().value(QDate(2026, 3, 11)).size() == 1; }));

    // Edit the one-day meeting: the description emptied and every section chosen go, alone.
    page->selectDay(QDate(2026, 3, 10));
    // The 10th now holds two cards, the meeting and the event just created, so the card is picked
    // by its routeId property instead of its position.
    QWidget* meeting = nullptr;
    for (QWidget* c : page->findChildren<QWidget*>("eventCard"))
        if (c->property("routeId").toString() == "eeeeeeee-0000-4000-8000-000000000002") meeting = c;
    ASSERT_TRUE(meeting);
    menuAction(meeting, "eventActionEdit")->trigger();
    form = openDialog("eventFormDialog");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Modifier l'événement");
    EXPECT_EQ(form->findChild<QPushButton*>("eventFormSave")->text(), "Mettre à jour");
    form->findChild<QPlainTextEdit*>("eventFormDescription")->setPlainText("  ");
    form->findChild<QCheckBox*>("eventFormAllSections")->setChecked(true);
    QTest::mouseClick(form->findChild<QPushButton*>("eventFormSave"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackText(page) == "Événement mis à jour"; }));
    // Only what changed is sent. The blank description is trimmed to an empty string that clears
    // the stored text, and an empty list stands for all sections; the untouched title and dates
    // stay out of the body.
    const RecordedRequest put =
        server.requests("PUT", "/school-year-events/eeeeeeee-0000-4000-8000-000000000002").value(0);
    EXPECT_EQ(put.body.toStdString(), R"({"description":"","degree_school_ids":[]})");
}

TEST_F(EventsPageJourney, Delete_RingWhileItRunsThenReloaded_DeviceCalendarEntryAndItsFailure) {
    open(true);
    page->selectDay(QDate(2026, 3, 7));
    // Keeps the deletion running long enough for a poll to catch the ring; an immediate answer
    // could remove it between two looks.
    deleteDelayMs = 400;
    menuAction(card(0), "eventActionDelete")->trigger();
    QPointer<QDialog> confirm = openDialog("confirmDialog");
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->findChild<QLabel*>("dialogTitle")->text(), "Supprimer l'événement");
    QStringList texts;
    for (QLabel* l : confirm->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains("Supprimer « Congé de carnaval » ?")) << texts.join('|').toStdString();
    QTest::mouseClick(confirm->findChild<QPushButton*>("confirmButton"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->findChild<QWidget*>("eventDeleting") != nullptr; }));
    // The deleted event was the only one on the 7th, so the day ends with no card at all.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->findChildren<QWidget*>("eventCard").isEmpty(); }, 8000));
    EXPECT_EQ(server.count("DELETE", "/school-year-events/eeeeeeee-0000-4000-8000-000000000001"), 1);
    EXPECT_FALSE(page->calendar()->markers().contains(QDate(2026, 3, 7)));

    page->selectDay(QDate(2026, 3, 10));
    menuAction(card(0), "eventActionCalendar")->trigger();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackText(page) == "Événement ajouté au calendrier"; }));
    const auto& added = FakePlugins::get().deviceCalendar.added;
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added[0].title, "Réunion <b>parents</b>");
    EXPECT_EQ(added[0].description, "Salle polyvalente");
    // An event without an end date is handed over as a whole day that starts and ends on the same
    // date, and its title goes out exactly as stored, markup included.
    EXPECT_TRUE(added[0].allDay);
    EXPECT_EQ(added[0].start.date(), QDate(2026, 3, 10));
    EXPECT_EQ(added[0].end.date(), QDate(2026, 3, 10));

    FakePlugins::get().deviceCalendar.failure = QStringLiteral("Aucune application de calendrier n'est installée.");
    menuAction(card(0), "eventActionCalendar")->trigger();
    // Polls on the prefix alone and compares the full text afterwards, so a wrong reason shows up
    // as a readable difference and not as a timeout.
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return snackText(page).startsWith("Impossible d'ajouter au calendrier: "); }));
    EXPECT_EQ(snackText(page), "Impossible d'ajouter au calendrier: Aucune application de calendrier n'est installée.");
}

TEST_F(EventsPageJourney, RefusedCreate_FormStaysAndTheRetrySendsTheSameUuid) {
    open(true);
    page->selectDay(QDate(2026, 3, 20));
    SchoolYearEventsPage::showAddForm();
    QPointer<QDialog> form = openDialog("eventFormDialog");
    ASSERT_TRUE(form);
    form->findChild<QLineEdit*>("eventFormTitle")->setText("Fête de l'école");
    refuseCreate = true;
    QTest::mouseClick(form->findChild<QPushButton*>("eventFormSave"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackText(page) == "Serveur indisponible"; }));
    ASSERT_TRUE(form && form->isVisible());
    EXPECT_EQ(form->findChild<QLineEdit*>("eventFormTitle")->text(), "Fête de l'école");
    EXPECT_TRUE(form->findChild<QPushButton*>("eventFormSave")->isEnabled());
    refuseCreate = false;
    QTest::mouseClick(form->findChild<QPushButton*>("eventFormSave"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackText(page) == "Événement enregistré"; }));
    // Both attempts come from one form and must carry one uuid. If it were made anew for each
    // click, a back end could not tell a retry from a second event.
    const QList<RecordedRequest> posts = server.requests("POST", "/school-year-events");
    ASSERT_EQ(posts.size(), 2);
    EXPECT_EQ(JsonParse::asText(JsonText::parse(posts[0].body)->as_object(), "uuid"),
              JsonParse::asText(JsonText::parse(posts[1].body)->as_object(), "uuid"));
}

TEST_F(EventsPageJourney, YearChange_OvertakingASlowLoad_EndsOnTheNewYear) {
    open(true);
    // Takes over the list's answers once the first load is done. The current year is held for 500
    // ms and the other answered at once, so the older request finishes last, which is the order
    // that could overwrite the newer list.
    server.on("GET", "/school-year-events", [](const RecordedRequest& r) {
        FakeResponse answer = FakeApiServer::json(
            r.query.value("school_year_id") == kYear2
                ? R"({"success":true,"data":[{"id":9,"title":"Ancienne liste","start_date":"2026-03-02"}]})"
                : R"({"success":true,"data":[{"id":8,"title":"Année précédente","start_date":"2025-03-02"}]})");
        if (r.query.value("school_year_id") == kYear2) answer.delayMs = 500;
        return answer;
    });
    // Created before either load starts so that both are counted. Waiting for two finished
    // requests matters: checking after the first would pass before the late answer had its chance
    // to do damage.
    TestSupport::NetworkWatch watch;
    page->loadEvents();  // the current year, answered late
    auto* year = page->findChild<QComboBox*>("eventsYear");
    year->setCurrentIndex(0);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex(), so the signal
    // is raised by hand.
    emit year->activated(0);
    ASSERT_TRUE(watch.waitForFinished(2, 8000));
    ASSERT_EQ(page->events().size(), 1);
    EXPECT_EQ(page->events()[0].title, "Année précédente");
}

TEST_F(EventsPageJourney, OtherUserAndCalendarPage_ReadOnly) {
    open(false);
    EXPECT_FALSE(page->findChild<QComboBox*>("eventsYear")->isVisible());
    EXPECT_EQ(page->findChild<QLabel*>("appBarTitle")->text(), "Événements & congés");
    page->selectDay(QDate(2026, 3, 5));
    EXPECT_TRUE(menuAction(card(0), "eventActionCalendar"));
    EXPECT_FALSE(menuAction(card(0), "eventActionEdit"));
    EXPECT_FALSE(menuAction(card(0), "eventActionDelete"));
    SchoolYearEventsPage::showAddForm();
    // Something that must not happen cannot be waited for, so the condition has to hold for the
    // whole 200 ms.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return !page->form(); }, 200));
    // Counts the exact path, so the separate request for the current year is not included: with
    // the choice hidden, the list of years is never fetched.
    EXPECT_EQ(server.count("GET", "/school-years"), 0);
}

TEST_F(EventsPageJourney, CalendarPage_NeverEditableEvenForTheSuperAdmin) {
    // Administrator rights are passed on purpose, to show that the calendar page overrides them.
    open(true, true);
    EXPECT_FALSE(page->mayEdit());
    EXPECT_EQ(host.findChild<QLabel*>("calendarPageTitle")->text(), "Congés & événements");
    page->selectDay(QDate(2026, 3, 5));
    EXPECT_FALSE(menuAction(card(0), "eventActionEdit"));
}

TEST_F(EventsPageJourney, Layout_At390_800_1280) {
    open(true);
    page->selectDay(QDate(2026, 3, 10));
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host), QStringList());
    SchoolYearEventsPage::showAddForm();
    QPointer<QDialog> form = openDialog("eventFormDialog");
    ASSERT_TRUE(form);
    // The sections' list, once shown, fits in the dialog: it grows with it rather than being cut.
    form->findChild<QCheckBox*>("eventFormAllSections")->setChecked(false);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return form->findChildren<QCheckBox*>("eventFormSection").size() == 2; }));
    auto* scroll = form->findChild<QScrollArea*>("eventFormScroll");
    // The dialog grows after the boxes are added, so the fit is polled for. On failure the
    // measured heights are printed, which tells content that is too tall from a dialog that did
    // not grow.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return scroll->widget()->sizeHint().height() <= scroll->viewport()->height(); }, 3000))
        << scroll->widget()->sizeHint().height() << " > " << scroll->viewport()->height() << " dialog "
        << form->height() << " window " << host.height();
    EXPECT_LE(form->height(), host.height());
    EXPECT_EQ(LayoutCheck::problems(form), QStringList());
    form->reject();
}

TEST_F(EventsPageJourney, EventForm_OnAPhoneFitsTheWindow) {
    // Has to come before open(), so that the form is sized against the narrow window from the
    // start.
    host.resize(390, 800);
    open(true);
    SchoolYearEventsPage::showAddForm();
    QPointer<QDialog> form = openDialog("eventFormDialog");
    ASSERT_TRUE(form);
    // Opened 480 wide, "Enregistrer" lay past the right edge of a 390 px window.
    EXPECT_LE(form->width(), host.width());
    // The result is dropped on purpose: this only gives the layout time to settle, and the check
    // after it lists whatever problems remain.
    TestSupport::waitUntil([&] { return LayoutCheck::problems(form).isEmpty(); }, 2000);
    EXPECT_EQ(LayoutCheck::problems(form), QStringList());
    form->reject();
}

TEST_F(EventsPageJourney, CalendarPageLayout_At390_800_1280) {
    open(false, true);
    page->selectDay(QDate(2026, 3, 6));
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host), QStringList());
}

TEST(EventCalendarTest, Formats_RowsTitleAndPaging) {
    EventCalendar calendar;
    // 1 March 2026 is a Sunday, so the first row begins on Monday 23 February; the 31st is a
    // Tuesday and needs a sixth row, which gives 42 days.
    calendar.setFocusedDay(QDate(2026, 3, 18));
    EXPECT_EQ(calendar.visibleDays().first(), QDate(2026, 2, 23));  // Monday first
    EXPECT_EQ(calendar.visibleDays().size(), 6 * 7);                // March 2026 spans six weeks
    EXPECT_EQ(calendar.findChild<QLabel*>("eventCalendarTitle")->text(), "mars 2026");
    // Each click moves to the next format: month, two weeks, one week. The focused 18th is a
    // Wednesday, so the two-week view starts on Monday the 16th.
    QTest::mouseClick(calendar.findChild<QPushButton*>("eventCalendarFormat"), Qt::LeftButton);
    EXPECT_EQ(calendar.format(), EventCalendar::Format::twoWeeks);
    EXPECT_EQ(calendar.visibleDays().first(), QDate(2026, 3, 16));
    EXPECT_EQ(calendar.visibleDays().size(), 14);
    QTest::mouseClick(calendar.findChild<QPushButton*>("eventCalendarFormat"), Qt::LeftButton);
    EXPECT_EQ(calendar.visibleDays().size(), 7);
    // In the one-week format a page is seven days, which takes the focus from the 18th to the
    // 25th.
    QTest::mouseClick(calendar.findChild<QToolButton*>("eventCalendarNext"), Qt::LeftButton);
    EXPECT_EQ(calendar.focusedDay(), QDate(2026, 3, 25));
    EXPECT_EQ(calendar.selectedDay(), QDate::currentDate());  // turning the page selects nothing

    // Back to months, because the clicks above left the one-week format. January 2020 has no page
    // before it, and a day past the upper end is pulled back to 31 December 2100 instead of being
    // refused.
    calendar.setFormat(EventCalendar::Format::month);
    calendar.setFocusedDay(QDate(2020, 1, 15));
    EXPECT_FALSE(calendar.findChild<QToolButton*>("eventCalendarPrevious")->isEnabled());
    calendar.setFocusedDay(QDate(2101, 5, 1));
    EXPECT_EQ(calendar.focusedDay(), QDate(2100, 12, 31));
    EXPECT_FALSE(calendar.findChild<QToolButton*>("eventCalendarNext")->isEnabled());
}

}  // namespace
