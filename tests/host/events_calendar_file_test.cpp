// "Ajouter au calendrier" of the events page through the host's real calendar entry: the page's
// event becomes a calendar file with all-day dates (the end exclusive) and its texts escaped.
#include "host_device_calendar.h"

#include "core/network/network_test_fixture.h"

#include "features/communication_pages/presentation/pages/school_year_events_page.h"

#include "core/navigation/snack_bar.h"
#include "platform/plugin_registry.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Drives the events page from a served JSON event to the bytes of the calendar file. The fake back
// end answers the school year and its events, the page is waited for until loaded, and the menu
// action of a selected day's event reaches a HostDeviceCalendar put in the plugin registry for the
// test. The file is read back once the snack bar has confirmed the addition.
class EventsCalendarFile : public NetworkTest {};

TEST_F(EventsCalendarFile, AddToCalendar_WritesAllDayDatesAndEscapedTitle) {
    FakeApiServer server;
    useCloud(server.baseUrl());
    server.onJson(
        "GET", "/school-years/current",
        R"({"success":true,"data":{"id":2,"uuid":"aaaaaaaa-0000-4000-8000-000000000002","title":"2025-2026"}})");
    // One event over three days, 10 to 12 March. The JSON \n in the description is decoded to a
    // real line break, so the calendar writer has to turn it back into a backslash and an n.
    server.onJson(
        "GET", "/school-year-events",
        R"({"success":true,"data":[{"id":5,"title":"Examens, bloc A; <b>salle</b>","description":"Ligne 1\nLigne 2",)"
        R"("start_date":"2026-03-10","end_date":"2026-03-12"}]})");
    QTemporaryDir folder;
    QList<QUrl> opened;
    // The opener records the file's URL and reports success, so no desktop program is launched.
    HostDeviceCalendar calendar(folder.path(), [&](const QUrl& file) {
        opened << file;
        return true;
    });
    DeviceCalendarPlugin* previous = Plugins::registry().deviceCalendar;
    Plugins::registry().deviceCalendar = &calendar;

    QWidget host;
    new QVBoxLayout(&host);
    auto* page = new SchoolYearEventsPage(SchoolYearEventsPage::Options{.superAdmin = false}, &host);
    host.layout()->addWidget(page);
    host.resize(900, 800);
    host.show();
    // The request is counted before its answer is necessarily shown, hence the second condition: a
    // day selected while the page still loads would have no event menu to find.
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return server.count("GET", "/school-year-events") == 1 && !page->isLoading(); }));
    page->selectDay(QDate(2026, 3, 11));
    auto* menu = page->findChild<QToolButton*>("eventMenu");
    ASSERT_TRUE(menu && menu->menu());
    menu->menu()->findChild<QAction*>("eventActionCalendar")->trigger();
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        QLabel* bar = SnackBar::current(page);
        return bar && bar->text() == "Événement ajouté au calendrier";
    }));
    // Put back before the assertions below: a failed ASSERT leaves the function at once, and
    // calendar is a local.
    Plugins::registry().deviceCalendar = previous;

    ASSERT_EQ(opened.size(), 1);
    QFile file(calendar.lastFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A long calendar line is continued after a CRLF and a space; joined again, it can be searched
    // for whole.
    QByteArray text = file.readAll();
    text.replace("\r\n ", "");  // unfold
    EXPECT_TRUE(text.contains("DTSTART;VALUE=DATE:20260310\r\n")) << text.toStdString();
    // The last day is the 12th and the written end is exclusive, hence the 13th.
    EXPECT_TRUE(text.contains("DTEND;VALUE=DATE:20260313\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("SUMMARY:Examens\\, bloc A\\; <b>salle</b>\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("DESCRIPTION:Ligne 1\\nLigne 2\r\n")) << text.toStdString();
    server.stop();
}

}  // namespace
