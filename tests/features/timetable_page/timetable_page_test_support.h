// What the timetable page tests share: a small section served by the fake back end (two levels,
// one option, classes with and without slots, two teachers), the degree school and user holders
// set by hand, and helpers that find the page's widgets.
#pragma once

#include "features/academic_pages/academic_pages_test_support.h"

#include "features/auth/presentation/state/user_cubit.h"
#include "features/timetable/presentation/state/schedules_cubit.h"
#include "features/timetable_page/presentation/pages/schedules_page.h"

#include "core/storage/token_storage.h"
#include "core/utils/preferences.h"

#include "shell/home_shell_slots.h"
#include "shell/shell_registry.h"
#include "shell/timetable_page_views.h"

#include <QComboBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace TimetablePageTests {

using namespace AcademicPages;

// These ids tie the fixtures together: the same constant is used in a class, its slots, its
// holders and the expected requests. Being inline, they share one definition across the test files
// that include this header.
inline const QString kSection = QStringLiteral("5ec70000-0000-4000-8000-000000000001");
inline const QString kSectionB = QStringLiteral("5ec70000-0000-4000-8000-000000000002");
inline const QString kLevel = QStringLiteral("1e000000-0000-4000-8000-000000000001");
inline const QString kOption = QStringLiteral("0b000000-0000-4000-8000-000000000001");
inline const QString kClassA = QStringLiteral("c1a50000-0000-4000-8000-00000000000a");
inline const QString kClassB = QStringLiteral("c1a50000-0000-4000-8000-00000000000b");
inline const QString kClassC = QStringLiteral("c1a50000-0000-4000-8000-00000000000c");
inline const QString kMaths = QStringLiteral("c0c00000-0000-4000-8000-000000000001");
inline const QString kFrench = QStringLiteral("c0c00000-0000-4000-8000-000000000002");
inline const QString kTeacherAna = QStringLiteral("7e000000-0000-4000-8000-000000000001");
inline const QString kTeacherBen = QStringLiteral("7e000000-0000-4000-8000-000000000002");
inline const QString kTeacherChloe = QStringLiteral("7e000000-0000-4000-8000-000000000003");

// Wraps data in the back end's success envelope without quoting or checking it, so it must already
// be valid JSON: ok("{}") gives {"success":true,"data":{}}.
inline QByteArray ok(const QByteArray& data) { return QByteArray(R"({"success":true,"data":)") + data + "}"; }

// Both levels are combined with the single option. The second level's uuid is written out because
// no constant exists for it, and it must stay identical in the list and in the combination.
inline QByteArray filtersContext() {
    return ok(QStringLiteral(R"({"levels":[{"id":1,"uuid":"%1","title":"Sixième","abbreviation":"6e","order":1},
                                          {"id":2,"uuid":"1e000000-0000-4000-8000-000000000002","title":"Cinquième","order":2}],
        "options":[{"id":1,"uuid":"%2","title":"Sciences","abbreviation":"SC"}],
        "class_combinations":[{"level_id":"%1","option_id":"%2"},{"level_id":"1e000000-0000-4000-8000-000000000002","option_id":"%2"}]})")
                  .arg(kLevel, kOption)
                  .toUtf8());
}

// Level 1 and option 1 match the ids in filtersContext(), so the classes fall under "Sixième" and
// "Sciences" when filtered. The title also serves as the code. It is inserted unescaped, so a
// quote in it would break the JSON.
inline QByteArray classRoom(const QString& uuid, int id, const char* title) {
    return QStringLiteral(R"({"id":%1,"uuid":"%2","title":"%3","code":"%3","level_id":1,"option_id":1,
        "level":{"id":1,"uuid":"%4","title":"Sixième","abbreviation":"6e"},
        "option":{"id":1,"uuid":"%5","title":"Sciences","abbreviation":"SC"}})")
        .arg(id)
        .arg(uuid, QString::fromUtf8(title), kLevel, kOption)
        .toUtf8();
}

// day and hour are ids of study days and hours, not positions: slot(2, 2, 11, ...) is Tuesday at
// the hour with id 11. The course is given twice, by uuid in course_id and as a nested object that
// also carries its numeric id. The title is substituted last, so a percent sign in it is not read
// as a marker.
inline QByteArray slot(int id, int day, int hour, const QString& classUuid, int courseId, const QString& courseUuid,
                       const char* title) {
    return QStringLiteral(R"({"id":%1,"study_day_id":%2,"study_hour_id":%3,"class_room_id":"%4","course_id":"%5",
        "course":{"id":%6,"uuid":"%5","title":"%7"}})")
        .arg(id)
        .arg(day)
        .arg(hour)
        .arg(classUuid, courseUuid)
        .arg(courseId)
        .arg(QString::fromUtf8(title))
        .toUtf8();
}

// Classes A (Maths Monday 1st hour, Français Tuesday 2nd hour), B and C without slots.
inline QByteArray schedulesContext(bool withSlots = true) {
    // Without slots only the schedule list is emptied; the classes, courses, days and hours are
    // still served, as for a section whose timetable has not been started.
    const QByteArray slotList = withSlots ? "[" + slot(1, 1, 10, kClassA, 1, kMaths, "Maths") + "," +
                                                slot(2, 2, 11, kClassA, 2, kFrench, "Français") + "]"
                                          : QByteArray("[]");
    // Classes come as B, A, C, Tuesday before Monday and the second hour before the first. A page
    // that shows them in order must therefore have sorted them itself, by the order field or the
    // start time, and not relied on the server.
    return ok("{\"class_rooms\":[" + classRoom(kClassB, 11, "6e B") + "," + classRoom(kClassA, 10, "6e A") + "," +
              classRoom(kClassC, 12, "6e C") + "]," +
              QStringLiteral(R"("courses":[{"id":1,"uuid":"%1","title":"Maths","level_id":1,"option_id":1},
                                {"id":2,"uuid":"%2","title":"Français","level_id":1,"option_id":1}],)")
                  .arg(kMaths, kFrench)
                  .toUtf8() +
              R"("study_days":[{"id":2,"title":"Mardi","order":2},{"id":1,"title":"Lundi","order":1}],
                 "study_hours":[{"id":11,"title":"2e heure","start_time":"08:20:00","end_time":"09:10:00"},
                                {"id":10,"title":"1re heure","start_time":"07:30:00","end_time":"08:20:00"}],
                 "schedules":)" +
              slotList + "}");
}

// Ana holds Maths and Ben holds Français, both in class A, which matches the two slots of
// schedulesContext(). Ana's name can be replaced to test odd names, but it goes in unescaped.
inline QByteArray holders(const QString& anaName = QStringLiteral("Ana Mbuyi")) {
    return ok(QStringLiteral(R"([{"id":1,"course_id":"%1","class_room_id":"%2","user_id":"%3","status":"active",
                                   "teacher":{"name":"%5","email":"ana@ecole.example"}},
                                  {"id":2,"course_id":"%4","class_room_id":"%2","user_id":"%6","status":"active",
                                   "teacher":{"name":"Ben Kasa"}}])")
                  .arg(kMaths, kClassA, kTeacherAna, kFrench, anaName, kTeacherBen)
                  .toUtf8());
}

// Registers answers for the reads the page and its views make. Call it before opening the page; a
// test that needs another answer for one of these paths registers it afterwards.
inline void routeSection(FakeApiServer& server) {
    server.onJson("GET", "/academic-structure/filters-context", filtersContext());
    server.onJson("GET", "/academic-structure/schedules-context", schedulesContext());
    server.onJson("GET", "/school-years/current",
                  ok(R"({"id":4,"uuid":"99999999-0000-4000-8000-000000000004","title":"2025-2026"})"));
    server.onJson("GET", "/course-holders", holders());
    // A single untaught course, Maths in 6e B, with no teacher to choose from. Tests that go as
    // far as the picker need their own answer with teachers in it.
    server.onJson(
        "GET", "/schedules/unassigned-courses",
        ok(QStringLiteral(R"({"unassigned_courses":[{"course_id":"%1","course_title":"Maths","class_room_id":"%2",
                        "class_room_title":"6e B","study_hours":4}],"class_rooms":[],"teachers":[]})")
               .arg(kMaths, kClassB)
               .toUtf8()));
    server.onJson("GET", "/academic-structure/untaught-courses", ok("{}"));
    server.onJson("GET", "/schedules/tronc-commun", ok(R"({"class_rooms":[],"teachers":[],"groups":[]})"));
}

// Only the uuid and the title vary; the numeric id stays 3 whichever section is asked for.
inline DegreeSchoolModel section(const QString& uuid = kSection, const char* title = "Secondaire") {
    return DegreeSchoolModel::fromJson(
        parse(QStringLiteral(R"({"id":3,"uuid":"%1","title":"%2"})").arg(uuid, QString::fromUtf8(title)).toUtf8())
            .as_object());
}

// A signed-in user: their record and a session token (a client without a token drops the record).
inline void signInAs(const QString& json) {
    // The token is awaited before the record is stored, so the record is not written while the
    // client still has no token.
    TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton")));
    TokenStorage::saveUserData(parse(json.toUtf8()).as_object());
}

// The page inside a host that provides the section and the signed-in user.
class PageHost {
public:
    // The cubits are provided on the host, and the section is set, before any page exists. open()
    // then creates the page as a child of that host, with its state already in place.
    explicit PageHost(int width = 1280) {
        Scope::provide<DegreeSchoolCubit>(&host, &degreeSchools);
        Scope::provide<UserCubit>(&host, &users);
        degreeSchools.set(section());
        // A layout built with a widget as its parent installs itself on that widget, which is what
        // lets open() use host.layout().
        new QVBoxLayout(&host);
        host.resize(width, 900);
    }
    // Set up the server routes and the signed-in user before calling this. The page belongs to the
    // host and is deleted with it. Showing the host matters because the tests wait for widgets
    // with isVisible(), which stays false under a hidden window.
    SchedulesPage* open() {
        page = new SchedulesPage(&host);
        host.layout()->addWidget(page);
        host.show();
        return page;
    }
    QComboBox* combo(const char* name) const { return child<QComboBox>(page, name); }
    // Picks the entry showing `text` as the user would (the combo's activated signal).
    void choose(const char* name, const QString& text) const {
        // The ASSERT macros leave this method only, not the calling test, which goes on after the
        // failure is recorded.
        QComboBox* box = combo(name);
        ASSERT_TRUE(box);
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        // setCurrentIndex() alone does not emit activated, which Qt keeps for choices made by the
        // user, so the signal is emitted by hand afterwards.
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    // The order of these members matters: they are destroyed from last to first, so the host and
    // the page inside it go before the cubits they use.
    ManualDegreeSchoolCubit degreeSchools;
    UserCubit users;
    QWidget host;
    SchedulesPage* page = nullptr;
};

inline const QString kProviseur = QStringLiteral(R"({"id":1,"uuid":"a0000000-0000-4000-8000-000000000001",
                                                   "name":"Proviseur","roles":[{"name":"proviseur"}]})");

// A proviseur signed in against `server`, with the shell's registries and the page's views empty
// until the test registers the features it opens; the dialogs left open are closed at the end.
class ProviseurPageTest : public NetworkTest {
protected:
    // The preferences, the registries and the views are shared by the whole process, so they are
    // emptied here as well as in TearDown. A test then starts clean even after one that uses
    // another fixture. The snack bar's minimum reading time is set to 0 so that messages do not
    // hold each other up.
    void SetUp() override {
        useCloud(server.baseUrl());
        Preferences::instance().clearAll();
        SnackBar::setMinReadMs(0);
        signInAs(kProviseur);
        ShellRegistry::clear();
        HomeShellSlots::instance().reset();
        TimetablePageViews::clear();
    }
    void TearDown() override {
        // Only dialogs are closed. Other top-level windows, such as the host of a PageHost, are
        // left to their owner.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w)) d->close();
        server.stop();
        TimetablePageViews::clear();
        ShellRegistry::clear();
        HomeShellSlots::instance().reset();
        NetworkTest::TearDown();
    }

    FakeApiServer server;
};

}  // namespace TimetablePageTests
