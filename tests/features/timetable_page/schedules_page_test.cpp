// The timetable page as its users go through it against the fake back end: what it asks the
// server when it opens and when a scope is chosen, the grids and their order, classes without a
// timetable, overlapping answers, the teacher view, a failed start and the layout at three widths.
#include "timetable_page_test_support.h"

#include "features/timetable/presentation/widgets/schedule_table.h"
#include "features/timetable/presentation/widgets/schedule_table_title.h"
#include "features/timetable_page/presentation/widgets/schedule_class_tables_list.h"
#include "features/timetable_page/timetable_page_feature.h"

#include "core/theme/app_theme.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/badged_icon_button.h"

#include "shell/home_shell_slots.h"
#include "shell/shell_registry.h"

#include <QAbstractItemView>
#include <QListWidget>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace TimetablePageTests;

namespace {

// A card without a title widget adds an empty string, so the size of the list is still the number
// of visible cards.
QStringList cardTitles(QWidget* root) {
    QStringList out;
    for (QWidget* card : root->findChildren<QWidget*>(QStringLiteral("scheduleClassCard"))) {
        // isVisibleTo() asks whether the card would show if root were shown, so the result does
        // not depend on the window being on screen.
        if (!card->isVisibleTo(root)) continue;
        auto* title = card->findChild<ScheduleTableTitle*>();
        out << (title ? title->title()->text() : QString());
    }
    return out;
}

// A null root gives an empty list, so a lookup that found nothing can be passed in directly.
QStringList labelTexts(QWidget* root) {
    QStringList out;
    if (root)
        for (QLabel* label : root->findChildren<QLabel*>()) out << label->text();
    return out;
}

// Reads the first visible grid only. An empty string can mean an empty cell, a cell outside the
// model or no visible grid at all, so a check for "" should come after one that shows the page has
// settled.
QString firstGridCell(QWidget* root, int row, int column) {
    for (auto* table : root->findChildren<ScheduleTable*>())
        if (table->isVisibleTo(root)) return table->view()->model()->index(row, column).data().toString();
    return {};
}

// Unlike a fixture that opens the page itself, this one only prepares the server and the session.
// Each test creates its own PageHost, so it can change routes or the user before the first request
// leaves.
class SchedulesPageJourney : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        routeSection(server);
        signInAs(QStringLiteral(R"({"id":1,"uuid":"a0000000-0000-4000-8000-000000000001","name":"Proviseur",
                                   "roles":[{"name":"proviseur"}]})"));
    }
    void TearDown() override {
        // Dialogs are top-level windows that could otherwise still be found by the next test.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w)) d->close();
        server.stop();
        // The selected section is static state. One test sets it, and the next would send its
        // header if it were not cleared here.
        TokenStorage::setDegreeSchoolUuid(std::nullopt);
        NetworkTest::TearDown();
    }
    // Both conditions are needed: filters may be loaded before the request for the tronc commun
    // has been recorded, and tests count requests as soon as this returns.
    bool opened(SchedulesPage* page) {
        return TestSupport::waitUntil(
            [&] { return page->filtersLoaded() && server.count("GET", "/schedules/tronc-commun") >= 1; });
    }

    // The page opened on "Sixième" and "Sciences" while the section's holders answer `delayMs`
    // late; none when it did not open.
    SchedulesPage* openScopeWithLateTeachers(PageHost& ui, int delayMs) {
        // The delay is captured by value because the server keeps the handler after this function
        // has returned.
        server.on("GET", "/course-holders", [delayMs](const RecordedRequest&) {
            FakeResponse answer = FakeApiServer::json(holders());
            answer.delayMs = delayMs;
            return answer;
        });
        SchedulesPage* page = ui.open();
        // ASSERT macros need a function returning void, so a failed opening is reported as null
        // and the caller asserts on it.
        if (!opened(page)) return nullptr;
        ui.choose("schedulesLevel", QStringLiteral("Sixième"));
        ui.choose("schedulesOption", QStringLiteral("Sciences"));
        return page;
    }

    FakeApiServer server;
};

}  // namespace

TEST_F(SchedulesPageJourney, OpenChooseLevelOptionClass_RequestsAndGridsAsTheUserSeesThem) {
    PageHost ui;
    SchedulesPage* page = ui.open();
    ASSERT_TRUE(opened(page));

    // Opening asks for the filters and the badge counts, never a timetable.
    const RecordedRequest filters = server.requests("GET", "/academic-structure/filters-context").first();
    // The section is passed as degree_school_id, here and in the later requests for the context
    // and the holders.
    EXPECT_EQ(filters.query.value("degree_school_id"), kSection);
    EXPECT_EQ(server.count("GET", "/schedules/unassigned-courses"), 1);
    EXPECT_EQ(server.requests("GET", "/schedules/unassigned-courses").first().query.value("valid_only"), "1");
    EXPECT_EQ(server.count("GET", "/academic-structure/untaught-courses"), 1);
    EXPECT_EQ(server.count("GET", "/schedules/tronc-commun"), 1);
    // The timetable of a whole section is not fetched on opening; it waits until a scope is
    // chosen.
    EXPECT_EQ(server.count("GET", "/academic-structure/schedules-context"), 0);
    EXPECT_EQ(child<QLabel>(page, "schedulesPlaceholderTitle")->text(), "Sélectionnez un niveau et une option");
    // The counts above need only the requests, while this number needs an answer, hence the wait.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->unassignedCount() == 1; }));

    // A level alone asks for nothing and asks for the option.
    ui.choose("schedulesLevel", QStringLiteral("Sixième"));
    EXPECT_EQ(child<QLabel>(page, "schedulesPlaceholderTitle")->text(), "Sélectionnez une option");
    // The class list stays closed until level and option are both known, since a class is picked
    // from what that scope has loaded.
    EXPECT_FALSE(ui.combo("schedulesClassRoom")->isEnabled());
    EXPECT_EQ(server.count("GET", "/academic-structure/schedules-context"), 0);

    // The option loads the level-and-option scope, then the section's active holders.
    ui.choose("schedulesOption", QStringLiteral("Sciences"));
    // The holders are asked after the context, so once the occupancy is there and loading is over,
    // the request counts below no longer move.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->teacherOccupancy().has_value() && !page->isLoading(); }));
    ASSERT_EQ(server.count("GET", "/academic-structure/schedules-context"), 1);
    const RecordedRequest context = server.requests("GET", "/academic-structure/schedules-context").first();
    EXPECT_EQ(context.query.value("degree_school_id"), kSection);
    EXPECT_EQ(context.query.value("level_id"), kLevel);
    EXPECT_EQ(context.query.value("option_id"), kOption);
    // Parameters that do not apply are left out of the query altogether, not sent empty.
    EXPECT_FALSE(context.query.contains("class_room_id"));
    EXPECT_FALSE(context.query.contains("teacher_id"));
    EXPECT_EQ(server.count("GET", "/school-years/current"), 1);
    const RecordedRequest holders = server.requests("GET", "/course-holders").first();
    EXPECT_EQ(holders.query.value("degree_school_id"), kSection);
    EXPECT_EQ(holders.query.value("school_year_id"), "99999999-0000-4000-8000-000000000004");
    EXPECT_EQ(holders.query.value("status"), "active");
    EXPECT_EQ(holders.query.value("with"), "course,classRoom,teacher");
    EXPECT_EQ(holders.query.value("per_page"), "500");

    // Classes without a slot first, each group by label; the grid names course and teacher.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return cardTitles(page).size() == 3; }));
    // Sorting by label alone would give A, B, C. The order B, C, A shows that classes without a
    // slot come first and that labels only order the classes within each group.
    const QStringList titles = cardTitles(page);
    EXPECT_TRUE(titles[0].contains("SC 6e B") && titles[1].contains("SC 6e C") &&
                titles[2].contains("SC 6e A"))
        << titles.join('|').toStdString();
    // The first card is that of 6e B, which has no slot: it carries a badge and a sentence.
    auto* first = page->findChildren<QWidget*>(QStringLiteral("scheduleClassCard")).first();
    EXPECT_EQ(first->findChild<QLabel*>(QStringLiteral("scheduleTitleBadge"))->text(), "Sans horaire");
    EXPECT_EQ(first->findChild<QLabel*>(QStringLiteral("scheduleClassNoSlot"))->text(),
              "Aucun créneau pour cette classe.");
    // The grid read here is that of 6e A, although its card is the last of the three, because the
    // first visible grid is the one that counts.
    EXPECT_EQ(firstGridCell(page, 0, 1), "Maths (Ana Mbuyi)");
    EXPECT_EQ(firstGridCell(page, 1, 2), "Français (Ben Kasa)");

    // The banner counts the classes without slot; the badge says the same.
    EXPECT_TRUE(child(page, "schedulesMissingBanner")->isVisible());
    // Three classes less the one with slots leaves two, and the labels follow the order of the
    // cards.
    EXPECT_EQ(child<QLabel>(page, "schedulesMissingTitle")->text(), "2 classes sans horaire");
    EXPECT_EQ(child<QLabel>(page, "schedulesMissingLabels")->text(), "SC 6e B · SC 6e C");
    EXPECT_EQ(child<BadgedIconButton>(page, "schedulesMissing")->badgeText(), "2");
    EXPECT_EQ(child<BadgedIconButton>(page, "schedulesMissing")->badgeColour(), AppTheme::current().error);

    // A class picks out what is loaded; nothing is asked.
    ui.choose("schedulesClassRoom", QStringLiteral("SC 6e A"));
    // Still the single request made for the level and option. The class works as a filter on the
    // page, and the cards go from three to one.
    EXPECT_EQ(server.count("GET", "/academic-structure/schedules-context"), 1);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return cardTitles(page).size() == 1; }));
    EXPECT_EQ(page->filterLevelId(), 1);
    EXPECT_EQ(page->filterOptionId(), 1);
    // The class chosen has its slots, so the page now reports that nothing is missing.
    EXPECT_TRUE(child(page, "schedulesAllClear")->isVisible());
}

TEST_F(SchedulesPageJourney, ClassesWithoutTimetable_SheetOverTheScopeOrTheSection_AndARowFocusesTheClass) {
    PageHost ui;
    SchedulesPage* page = ui.open();
    ASSERT_TRUE(opened(page));

    // Without a scope the sheet reads the whole section once.
    page->showClassesWithoutScheduleDialog();
    // The sheet is looked up by object name, since the page opens it without returning it.
    QDialog* sheet = dialog(QStringLiteral("bottomSheet"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(server.count("GET", "/academic-structure/schedules-context"), 1);
    const RecordedRequest whole = server.requests("GET", "/academic-structure/schedules-context").first();
    // Without a level in the query the answer covers the section, not a scope.
    EXPECT_FALSE(whole.query.contains("level_id"));
    EXPECT_EQ(child<QLabel>(sheet, "classesWithoutScheduleCount")->text(), "2 classe(s) sans aucun créneau.");
    auto* list = child<QListWidget>(sheet, "classesWithoutScheduleList");
    ASSERT_EQ(list->count(), 2);
    // An entry has two lines: the class label, then its level and option.
    EXPECT_EQ(list->item(0)->text(), "SC 6e B\n6e · SC");
    EXPECT_EQ(LayoutCheck::problemsAtWidths(sheet), QStringList());

    // A row switches to that class, its level and option.
    page->onViewModeChanged(false);
    // The signal is emitted directly in place of a mouse click. The page was put in teacher view
    // just before, so the class view awaited below can only come from this row. Item 1 is the
    // second entry, 6e C.
    emit list->itemClicked(list->item(1));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return page->isClassView() && !page->isLoading() && cardTitles(page).size() == 1; }));
    // 12 is the numeric id of 6e C. Level and option are filled in along with it, although the
    // user chose neither.
    EXPECT_EQ(page->filterClassRoomId(), 12);
    EXPECT_EQ(page->filterLevelId(), 1);
    EXPECT_EQ(page->filterOptionId(), 1);
    EXPECT_TRUE(cardTitles(page).first().contains("6e C"));
    EXPECT_EQ(ui.combo("schedulesClassRoom")->currentText(), "SC 6e C");
}

TEST_F(SchedulesPageJourney, TwoScopesInQuickSuccession_OnlyTheLastIsShown) {
    // Atomic because the handler that counts can run on another thread than the test that reads.
    std::atomic<int> calls = 0;
    server.on("GET", "/academic-structure/schedules-context", [&](const RecordedRequest& r) {
        FakeResponse answer = FakeApiServer::json(schedulesContext());
        if (r.query.value("level_id") == kLevel) {
            answer.delayMs = 1200;  // the first scope answers last
        } else {
            // The second scope answers with a single class of another name, so the title alone
            // tells which answer the page is showing.
            answer.body = ok("{\"class_rooms\":[" + classRoom(kClassC, 20, "5e Z") +
                             R"(],"courses":[],"study_days":[{"id":1,"title":"Lundi"}],
                                 "study_hours":[{"id":10,"title":"1re heure"}],"schedules":[]})");
        }
        ++calls;
        return answer;
    });
    PageHost ui;
    SchedulesPage* page = ui.open();
    ASSERT_TRUE(opened(page));
    ui.choose("schedulesLevel", QStringLiteral("Sixième"));
    ui.choose("schedulesOption", QStringLiteral("Sciences"));
    // Going on only after the first request has reached the server guarantees that the two really
    // overlap. Without this wait the first scope might be replaced before anything was asked for
    // it.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return calls == 1; }));
    ui.choose("schedulesLevel", QStringLiteral("Cinquième"));
    ui.choose("schedulesOption", QStringLiteral("Sciences"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return calls == 2 && !page->classRooms().isEmpty(); }));
    EXPECT_EQ(page->classRooms().first().title, "5e Z");
    // The first scope's late answer changes nothing.
    EXPECT_FALSE(TestSupport::waitUntil([&] { return page->classRooms().first().title != "5e Z"; }, 2500));
    // The 2500 ms watched above are longer than the 1200 ms delay, so the late answer has arrived
    // by now. It must not switch the loading state back on either.
    EXPECT_FALSE(page->isLoading());
}

TEST_F(SchedulesPageJourney, SectionSwitchWhileHoldersAreLate_NoTeacherOfTheOldSectionOnTheNew) {
    // The two flags let the test put the answers in the wrong order on purpose: section A waits
    // for B, and the test waits for A.
    std::atomic<bool> bAnswered = false;
    std::atomic<bool> aAnswered = false;
    server.on("GET", "/course-holders", [&](const RecordedRequest& r) {
        if (r.query.value("degree_school_id") == kSection) {
            // Section A's holders arrive after section B's.
            for (int i = 0; i < 400 && !bAnswered; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // The loop above waits at most 400 × 10 ms = 4 s for section B, so a page that never
            // asks for B makes the test fail and not hang. The further 200 ms let B's answer be
            // handled first.
            FakeResponse late = FakeApiServer::json(holders(QStringLiteral("Ana de A")));
            late.delayMs = 200;
            aAnswered = true;
            return late;
        }
        bAnswered = true;
        return FakeApiServer::json(holders(QStringLiteral("Ana de B")));
    });
    PageHost ui;
    SchedulesPage* page = ui.open();
    ASSERT_TRUE(opened(page));
    ui.choose("schedulesLevel", QStringLiteral("Sixième"));
    ui.choose("schedulesOption", QStringLiteral("Sciences"));
    // Section A's holders must be under way before the switch, or there would be no late answer to
    // ignore.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", "/course-holders") == 1; }));

    ui.degreeSchools.set(section(kSectionB, "Primaire"));
    // Switching the section clears the chosen level, which is how the test sees that the old scope
    // is gone.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->filtersLoaded() && !page->filterLevelId(); }));
    // filtersLoaded() alone could still speak of the old section, so the last filters request must
    // also name section B.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return server.requests("GET", "/academic-structure/filters-context").last().query.value("degree_school_id") ==
               kSectionB;
    }));
    ui.choose("schedulesLevel", QStringLiteral("Sixième"));
    ui.choose("schedulesOption", QStringLiteral("Sciences"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return firstGridCell(page, 0, 1) == "Maths (Ana de B)"; }));
    // The flag is set before the 200 ms delay has run out, so the answer is still on its way here.
    // The 1500 ms watched next leave it time to arrive.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return bool(aAnswered); }));
    EXPECT_FALSE(TestSupport::waitUntil([&] { return firstGridCell(page, 0, 1).contains("Ana de A"); }, 1500));
    ASSERT_TRUE(page->teacherOccupancy());
    // The grid is not the only place an old name could reach: the list of teachers is built from
    // the same holders and is checked as well.
    for (const ScheduleTeacherOption& o : page->teacherOccupancy()->teacherOptions()) EXPECT_NE(o.name, "Ana de A");
}

TEST_F(SchedulesPageJourney, TeacherOnlyUser_PutInTeacherViewOnTheirOwnTimetable) {
    // Replaces the head teacher signed in by SetUp; this must happen before the page opens, as the
    // view depends on the user.
    signInAs(QStringLiteral(R"({"id":7,"uuid":"%1","name":"Ana Mbuyi","actor_type":"teacher",
                               "roles":[{"name":"enseignant"}]})")
                 .arg(kTeacherAna));
    PageHost ui;
    // The same user goes into the session and into the host's user state, so both agree on the
    // uuid that becomes the teacher id.
    ui.users.updateUser(UserModel::fromJson(parse(QStringLiteral(R"({"id":7,"uuid":"%1","name":"Ana Mbuyi",
        "actor_type":"teacher","roles":[{"name":"enseignant"}]})")
                                                      .arg(kTeacherAna)
                                                      .toUtf8())
                                                .as_object()));
    SchedulesPage* page = ui.open();
    // No click is made: the page itself leaves class view and chooses the teacher.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return !page->isClassView() && page->selectedTeacherId() && !page->isLoading(); }));
    EXPECT_EQ(*page->selectedTeacherId(), kTeacherAna);
    // A user who is only a teacher gets no button leading to class view.
    EXPECT_FALSE(child(page, "schedulesModeClass")->isVisible());
    const RecordedRequest context = server.requests("GET", "/academic-structure/schedules-context").last();
    // The request is narrowed by teacher alone; level and option play no part in this view.
    EXPECT_EQ(context.query.value("teacher_id"), kTeacherAna);
    EXPECT_FALSE(context.query.contains("level_id"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child<QLabel>(page, "schedulesTeacherHeading") != nullptr; }));
    EXPECT_EQ(child<QLabel>(page, "schedulesTeacherHeading")->text(), "Vos horaires · 1 classe(s) — faites défiler");
    // the heading may come before the grid is filled
    EXPECT_TRUE(TestSupport::waitUntil([&] { return firstGridCell(page, 0, 1) == "Maths (Ana Mbuyi)"; }))
        << firstGridCell(page, 0, 1).toStdString();
    EXPECT_EQ(firstGridCell(page, 1, 2), "");  // Ben's lesson is not hers
    // Her own timetable fits a phone's width as well as a desktop's (the grid alone scrolls sideways).
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&ui.host), QStringList());
    // Class view stays refused.
    page->onViewModeChanged(true);
    // The call is the one a mode button would lead to. Hiding the button is therefore not the only
    // barrier: the page refuses the change itself.
    EXPECT_FALSE(page->isClassView());
}

// A teacher prints, from "Vos horaires", the sheet of a class she teaches: the print of its grid
// asks the server for that class's sheet and previews it.
TEST_F(SchedulesPageJourney, TeacherOnlyUser_PrintsTheSheetOfAClassSheTeaches_FromHerOwnTimetable) {
    // One text serves both the session and the user state, so the two cannot drift apart.
    const QString ana = QStringLiteral(R"({"id":7,"uuid":"%1","name":"Ana Mbuyi","actor_type":"teacher",
                                          "roles":[{"name":"enseignant"}]})")
                            .arg(kTeacherAna);
    signInAs(ana);
    FakeResponse sheet;
    sheet.contentType = QStringLiteral("application/pdf");
    sheet.body = "%PDF-1.4 classe 6e A";
    sheet.headers.insert(QStringLiteral("Content-Disposition"), QStringLiteral("attachment; filename=\"Horaire 6e A.pdf\""));
    // The answer is copied into the handler, which the server keeps.
    server.on("POST", "/schedules/class-pdf", [sheet](const RecordedRequest&) { return sheet; });
    PageHost ui;
    ui.users.updateUser(UserModel::fromJson(parse(ana.toUtf8()).as_object()));
    SchedulesPage* page = ui.open();
    QList<QString> shown;
    QObject::connect(page, &SchedulesPage::documentReady, page,
                     [&shown](const QString& title, const QString&, const QByteArray&) { shown << title; });
    // The print button belongs to a grid, so the test first waits until the grid is filled.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return firstGridCell(page, 0, 1) == "Maths (Ana Mbuyi)"; }));
    QWidget* view = child(page, "schedulesTeacherView");
    ASSERT_TRUE(view);
    // The search is limited to the teacher view, so print buttons elsewhere on the page are not
    // counted.
    const QList<QToolButton*> prints = view->findChildren<QToolButton*>("schedulePrintButton");
    ASSERT_EQ(prints.size(), 1);  // her one class, its print offered
    ASSERT_TRUE(prints.first()->isVisible());
    click(prints.first());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !shown.isEmpty(); }));
    // A single entry also shows that one click previews the sheet once.
    EXPECT_EQ(shown, QList<QString>{"SC 6e A"});  // the class's print label
    const QList<RecordedRequest> asked = server.requests("POST", "/schedules/class-pdf");
    ASSERT_EQ(asked.size(), 1);
    const JsonObject body = parse(asked.first().body).as_object();
    // The whole array is compared as text, so another class in the request would fail the test as
    // surely as a wrong one.
    EXPECT_EQ(JsonText::toBytes(body.at("class_room_ids")), QByteArray("[\"") + kClassA.toUtf8() + "\"]");
    // Done here because ui is a local variable and is gone by the time TearDown runs; the dialogs
    // are closed while their page still exists.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w)) d->close();
}

TEST_F(SchedulesPageJourney, TeacherOnlyUser_FiltersTimetableAndHoldersAskedInOneRoundTrip) {
    // The filters and the timetable answer only once the teacher's timetable and the section's
    // holders were both asked (or after 3 s): either asked after an answer would be 3 s late.
    struct Held {
        // The mutex guards the set of names, which several handlers fill at once. The counter is
        // atomic because the test reads it without taking the lock.
        std::mutex mutex;
        std::condition_variable cv;
        QSet<QString> asked;
        std::atomic<int> inVain = 0;
        // Notes the name, wakes the other handlers and waits. While it waits the mutex is free, so
        // further requests can enter. If the context comes first it waits, and the arrival of the
        // holders releases both at once. If the page asked for holders only after the context's
        // answer, the context would wait the full 3 s, wait_for would return false and inVain
        // would become 1.
        void hold(const QString& path) {
            std::unique_lock lock(mutex);
            asked.insert(path);
            cv.notify_all();
            if (!cv.wait_for(lock, std::chrono::seconds(3), [this] {
                    return asked.contains("schedules-context") && asked.contains("course-holders");
                }))
                ++inVain;
        }
    };
    // Shared because the handlers stay with the server after the test body has ended; each keeps
    // its own reference to this state.
    const auto held = std::make_shared<Held>();
    // Builds one handler per route. The name given must match the text in the waiting condition
    // exactly, or the handlers would all wait in vain.
    const auto answer = [held](QString name, QByteArray body) {
        return [held, name, body](const RecordedRequest&) {
            held->hold(name);
            return FakeApiServer::json(body);
        };
    };
    // The filters' answer is held as well, although its own name is not in the condition. A page
    // that needed the filters before asking for the rest would therefore be caught.
    server.on("GET", "/academic-structure/filters-context", answer("filters-context", filtersContext()));
    server.on("GET", "/academic-structure/schedules-context", answer("schedules-context", schedulesContext()));
    server.on("GET", "/course-holders", answer("course-holders", holders()));
    const QString ana = QStringLiteral(R"({"id":7,"uuid":"%1","name":"Ana Mbuyi","actor_type":"teacher",
                                          "roles":[{"name":"enseignant"}]})")
                            .arg(kTeacherAna);
    signInAs(ana);
    PageHost ui;
    ui.users.updateUser(UserModel::fromJson(parse(ana.toUtf8()).as_object()));
    SchedulesPage* page = ui.open();
    // Ten seconds leave room for holds of 3 s, so a page that asks one thing after another still
    // gets its grid, and the failure then shows in the count below.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return firstGridCell(page, 0, 1) == "Maths (Ana Mbuyi)"; }, 10000))
        << firstGridCell(page, 0, 1).toStdString();
    EXPECT_EQ(held->inVain.load(), 0);
    // Each read once: the filters' load does not ask the teacher's timetable again.
    EXPECT_EQ(server.count("GET", "/academic-structure/schedules-context"), 1);
    // Asking early must not lead to asking twice once the filters are in.
    EXPECT_EQ(server.count("GET", "/course-holders"), 1);
    EXPECT_EQ(server.count("GET", "/academic-structure/filters-context"), 1);
    EXPECT_EQ(server.count("GET", "/schedules/tronc-commun"), 1);
}

TEST_F(SchedulesPageJourney, TeacherKeyMatch_UserTwelveNeverSeesTeacherHundredTwelve) {
    // The lesson's holder is user 112, whose id ends in "12". A comparison by ending or by part of
    // the text would take this lesson for user 12's.
    server.onJson("GET", "/course-holders",
                  ok(QStringLiteral(R"([{"id":1,"course_id":"%1","class_room_id":"%2","user_id":"112","status":"active",
                                         "teacher":{"name":"Autre Prof"}}])")
                         .arg(kMaths, kClassA)
                         .toUtf8()));
    // This user has no uuid, so the numeric id becomes the teacher key, as the text "12".
    signInAs(R"({"id":12,"name":"Prof 12","actor_type":"teacher","roles":[{"name":"enseignant"}]})");
    PageHost ui;
    ui.users.updateUser(UserModel::fromJson(
        parse(R"({"id":12,"name":"Prof 12","actor_type":"teacher","roles":[{"name":"enseignant"}]})").as_object()));
    SchedulesPage* page = ui.open();
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return !page->isClassView() && page->selectedTeacherId() && !page->isLoading(); }));
    EXPECT_EQ(*page->selectedTeacherId(), "12");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child(page, "schedulesTeacherEmpty") != nullptr; }));
    EXPECT_EQ(labelTexts(child(page, "schedulesTeacherEmpty")).count("Aucun cours planifié pour cet enseignant."), 1);
    // With a wrong match this cell would name Maths and "Autre Prof".
    EXPECT_EQ(firstGridCell(page, 0, 1), "");
}

TEST_F(SchedulesPageJourney, ManagerPicksATeacherWithoutSlot_SaysNoLessonPlanned) {
    // Chloé holds Maths in 6e B, which has no slot.
    server.onJson("GET", "/course-holders",
                  ok(QStringLiteral(R"([{"id":1,"course_id":"%1","class_room_id":"%2","user_id":"%3","status":"active",
                                         "teacher":{"name":"Ana Mbuyi"}},
                                        {"id":3,"course_id":"%1","class_room_id":"%4","user_id":"%5","status":"active",
                                         "teacher":{"name":"Chloé Ilunga"}}])")
                         .arg(kMaths, kClassA, kTeacherAna, kClassB, kTeacherChloe)
                         .toUtf8()));
    // The head teacher from SetUp is still signed in, so both views are available.
    PageHost ui;
    SchedulesPage* page = ui.open();
    ASSERT_TRUE(opened(page));
    click(child(page, "schedulesModeTeacher"));
    // The drop-down gets its teachers from the holders' answer, so the name has to be there before
    // it can be chosen.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return ui.combo("schedulesTeacher")->findText("Chloé Ilunga") >= 0; }));
    ui.choose("schedulesTeacher", QStringLiteral("Chloé Ilunga"));
    // Waiting for the id as well keeps the state before the choice from being taken for the
    // result.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return page->selectedTeacherId() == kTeacherChloe && !page->isLoading() &&
               child(page, "schedulesTeacherEmpty") != nullptr;
    }));
    // The message is counted, so one shown twice would fail too.
    EXPECT_EQ(labelTexts(child(page, "schedulesTeacherEmpty")).count("Aucun cours planifié pour cet enseignant."), 1);
    EXPECT_EQ(firstGridCell(page, 0, 1), "");

    // Ana's lessons are hers: the message goes.
    ui.choose("schedulesTeacher", QStringLiteral("Ana Mbuyi"));
    // The grid is awaited first; the message can only be judged gone once the new teacher's
    // lessons are in place.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return firstGridCell(page, 0, 1) == "Maths (Ana Mbuyi)"; }));
    EXPECT_EQ(child(page, "schedulesTeacherEmpty"), nullptr);
}

TEST_F(SchedulesPageJourney, EveryRequestCarriesTheSessionAndTheSection_ASectionSwitchMovesTheHeader) {
    // As the section's selection does: the scope header follows the selected section.
    TokenStorage::setDegreeSchoolUuid(kSection);
    PageHost ui;
    SchedulesPage* page = ui.open();
    ASSERT_TRUE(opened(page));
    ui.choose("schedulesLevel", QStringLiteral("Sixième"));
    ui.choose("schedulesOption", QStringLiteral("Sciences"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->teacherOccupancy().has_value() && !page->isLoading(); }));
    // Read without a filter, so requests made on opening are checked along with those for the
    // scope.
    const QList<RecordedRequest> inA = server.requests();
    // Seven is the sum of the reads known from opening and choosing a scope: filters, unassigned
    // courses, untaught courses, tronc commun, context, school year and holders. The lower bound
    // keeps the loop from passing on an empty list.
    ASSERT_GE(inA.size(), 7);
    for (const RecordedRequest& r : inA) {
        EXPECT_EQ(r.header("Authorization"), "Bearer jeton") << r.relativePath.toStdString();
        EXPECT_EQ(r.header("X-Degree-School-Id"), kSection) << r.relativePath.toStdString();
        // Not every request names the section in its query, but those that do must agree with the
        // header.
        if (r.query.contains("degree_school_id")) {
            EXPECT_EQ(r.query.value("degree_school_id"), kSection) << r.relativePath.toStdString();
        }
    }

    // From here on the list holds only what follows the switch. The stored section is changed
    // before the page is told, so that the first request it sends already carries the new header.
    server.clearRequests();
    TokenStorage::setDegreeSchoolUuid(kSectionB);
    ui.degreeSchools.set(section(kSectionB, "Primaire"));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return page->filtersLoaded() && server.count("GET", "/academic-structure/filters-context") == 1; }));
    ui.choose("schedulesLevel", QStringLiteral("Sixième"));
    ui.choose("schedulesOption", QStringLiteral("Sciences"));
    // The count starts from zero again after the clearing, so one request for holders means the
    // new section's.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return server.count("GET", "/course-holders") == 1 && page->teacherOccupancy().has_value() &&
               !page->isLoading();
    }));
    const QList<RecordedRequest> inB = server.requests();
    for (const RecordedRequest& r : inB) {
        EXPECT_EQ(r.header("Authorization"), "Bearer jeton") << r.relativePath.toStdString();
        EXPECT_EQ(r.header("X-Degree-School-Id"), kSectionB) << r.relativePath.toStdString();
        if (r.query.contains("degree_school_id")) {
            EXPECT_EQ(r.query.value("degree_school_id"), kSectionB) << r.relativePath.toStdString();
        }
    }
}

TEST_F(SchedulesPageJourney, FiltersContextRefused_MessageAndRetryInsteadOfEndlessLoading) {
    // Set before the page opens, because opening is what asks for the filters.
    server.onJson("GET", "/academic-structure/filters-context", R"({"success":false,"message":"Serveur indisponible"})",
                  500);
    PageHost ui;
    SchedulesPage* page = ui.open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child(page, "schedulesRetry")->isVisible(); }));
    EXPECT_FALSE(child<QLabel>(page, "schedulesError")->text().isEmpty());
    // The loading sign has to give way to the error; both at once would leave the user waiting.
    EXPECT_FALSE(child(page, "schedulesLoading")->isVisible());
    // The route is mended before the click, so the retry meets a server that answers.
    server.onJson("GET", "/academic-structure/filters-context", filtersContext());
    click(child(page, "schedulesRetry"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->filtersLoaded(); }));
    // After the retry the page is back where a normal opening ends, inviting the user to choose a
    // scope.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child(page, "schedulesPlaceholderTitle")->isVisible(); }));
}

TEST_F(SchedulesPageJourney, BadSlotInTheAnswer_ErrorAndRetry_ServerNamesShownAsWritten) {
    // The name looks like markup, and the last check expects it in the grid with its tags.
    server.onJson("GET", "/course-holders", holders(QStringLiteral("<b>X</b>")));
    PageHost ui;
    SchedulesPage* page = ui.open();
    ASSERT_TRUE(opened(page));
    server.onJson("GET", "/academic-structure/schedules-context",
                  ok(R"({"class_rooms":[],"schedules":[{"id":1,"course":"pas un objet"}]})"));
    ui.choose("schedulesLevel", QStringLiteral("Sixième"));
    ui.choose("schedulesOption", QStringLiteral("Sciences"));
    // The slot's course is a text where an object is expected. The page treats the whole answer as
    // failed and offers the retry, where an empty timetable would be misleading.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child(page, "schedulesRetry")->isVisible(); }));
    server.onJson("GET", "/academic-structure/schedules-context", schedulesContext());
    // The retry repeats the request for the chosen scope; level and option are not picked again.
    click(child(page, "schedulesRetry"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return firstGridCell(page, 0, 1) == "Maths (<b>X</b>)"; }));
}

TEST_F(SchedulesPageJourney, Layout_PhoneShowsTheShortBar_NothingOverlapsAtThreeWidths) {
    PageHost ui;
    SchedulesPage* page = ui.open();
    ASSERT_TRUE(opened(page));
    ui.choose("schedulesLevel", QStringLiteral("Sixième"));
    ui.choose("schedulesOption", QStringLiteral("Sciences"));
    // The layout is measured with all three cards in place, since an empty page would have little
    // that could overlap.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return cardTitles(page).size() == 3 && !page->isLoading(); }));
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&ui.host), QStringList());

    ui.host.resize(390, 900);
    // The comparison includes the order, so this is also the sequence in which the bar must hold
    // its buttons.
    const QStringList phoneBar{"schedulesFilters", "schedulesRules", "schedulesMore"};
    const auto shown = [&] {
        QStringList names;
        // Only direct children count, so parts inside a button are not taken for buttons. Unnamed
        // widgets are skipped.
        for (QWidget* w :
             child(page, "schedulesActionBar")->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w->isVisibleTo(page) && !w->objectName().isEmpty()) names << w->objectName();
        return names;
    };
    // The bar may change only after the resize has been handled, hence the wait. On failure the
    // names actually shown are printed.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return ResponsiveHelper::isMobile(page) && shown() == phoneBar; }))
        << shown().join(u',').toStdString();
}

TEST(TimetablePageFeature, RegistersTheMenuPageAndTheShellSlots) {
    // Registry and slots are shared by the whole process. They are emptied first so that earlier
    // registrations cannot make the test pass, and emptied again at the end so that none are left
    // for other tests.
    ShellRegistry::clear();
    HomeShellSlots::instance().reset();
    TimetablePageFeature::registerAll();
    EXPECT_TRUE(ShellRegistry::isRegistered(MenuId::timetable));
    // Checks only that a function has been set; it is not called.
    EXPECT_TRUE(bool(HomeShellSlots::instance().timetableGenerationButton));
    EXPECT_TRUE(bool(HomeShellSlots::instance().requestOpenTeacherWeeklyHours));
    ShellRegistry::clear();
    HomeShellSlots::instance().reset();
}

TEST(SchedulesPageTime, FormatTime_PadsHoursAndMinutes_KeepsWhatItCannotRead) {
    // Seconds are dropped and both parts are padded to two digits: "8:05:00" gives "08:05" and
    // "14:3" gives "14:03". Text that is no time comes back whole: "8:xx" stays as it is, without
    // its readable hour being padded.
    const std::pair<const char*, const char*> cases[] = {
        {"8:05:00", "08:05"}, {"14:3", "14:03"}, {"matin", "matin"}, {"", ""}, {"8:xx", "8:xx"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(SchedulesPage::formatTime(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST_F(SchedulesPageJourney, MissingTimetableBanner_OneClassInTheSingular_AtMostEightLabels) {
    // (classes without a slot besides 6e A, title, labels shown)
    const std::tuple<int, const char*, int> cases[] = {{1, "1 classe sans horaire", 1},
                                                       {10, "10 classes sans horaire", 8}};
    for (const auto& [empty, title, labels] : cases) {
        // 6e A holds the only slot, so the number of classes without a timetable is exactly the
        // number added by the loop.
        QByteArray rooms = classRoom(kClassA, 10, "6e A");
        for (int i = 0; i < empty; ++i)
            rooms += "," + classRoom(QStringLiteral("c1a50000-0000-4000-8000-0000000002%1").arg(i, 2, 10, QChar(u'0')),
                                     200 + i, QStringLiteral("6e Z%1").arg(i).toUtf8().constData());
        server.onJson("GET", "/academic-structure/schedules-context",
                      ok("{\"class_rooms\":[" + rooms + R"(],"courses":[],"study_days":[{"id":1,"title":"Lundi"}],
                           "study_hours":[{"id":10,"title":"1","start_time":"07:30:00","end_time":"08:20:00"}],
                           "schedules":[)" +
                         slot(1, 1, 10, kClassA, 1, kMaths, "Maths") + "]}"));
        // Created inside the loop so that each round has a fresh page, opened after the route was
        // changed.
        PageHost ui;
        SchedulesPage* page = ui.open();
        ASSERT_TRUE(opened(page));
        ui.choose("schedulesLevel", QStringLiteral("Sixième"));
        ui.choose("schedulesOption", QStringLiteral("Sciences"));
        // One card per added class plus that of 6e A: 2 in the first round and 11 in the second.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return cardTitles(page).size() == empty + 1 && !page->isLoading(); }));
        EXPECT_TRUE(child(page, "schedulesMissingBanner")->isVisible());
        EXPECT_EQ(child<QLabel>(page, "schedulesMissingTitle")->text(), QString::fromUtf8(title));
        // Counts the pieces between separators. With ten classes the title still says 10 while
        // only eight labels are listed.
        EXPECT_EQ(child<QLabel>(page, "schedulesMissingLabels")->text().split(QStringLiteral(" · ")).size(), labels);
    }
}

TEST_F(SchedulesPageJourney, TeachersArrivingAfterTheSlots_FillTheSameGrids_NoCardRebuilt) {
    PageHost ui;
    SchedulesPage* page = openScopeWithLateTeachers(ui, 600);
    ASSERT_TRUE(page);
    // For the 600 ms in which the holders are missing, the lesson is shown with its course alone.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return firstGridCell(page, 0, 1) == "Maths"; }));
    // The cards are remembered by address while the teachers are still unknown.
    const QList<QWidget*> before = page->findChildren<QWidget*>(QStringLiteral("scheduleClassCard"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return firstGridCell(page, 0, 1) == "Maths (Ana Mbuyi)"; }));
    // Equal addresses in equal order mean the names were written into the existing cards. Rebuilt
    // cards would cost the user the scroll position and the focus.
    EXPECT_EQ(page->findChildren<QWidget*>(QStringLiteral("scheduleClassCard")), before);
}

// The teachers arrive (a state change of the page) while the user has the class drop-down open
// on a row: the drop-down keeps its items, its open list and its row, and the bar its buttons.
TEST_F(SchedulesPageJourney, StateChangeWhileADropDownIsOpen_TheDropDownAndTheBarStayAsTheyAre) {
    PageHost ui;
    SchedulesPage* page = openScopeWithLateTeachers(ui, 800);
    ASSERT_TRUE(page);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading() && cardTitles(page).size() == 3; }));
    // Makes sure the teachers are still on their way. Had they arrived already, nothing would
    // change while the list is open and the checks below would prove nothing.
    ASSERT_FALSE(page->teacherOccupancy());
    QComboBox* rooms = ui.combo("schedulesClassRoom");
    // Two buttons are remembered by address, to tell later whether the bar was rebuilt.
    QWidget* filters = child(page, "schedulesFilters");
    QWidget* missing = child(page, "schedulesMissing");
    // Row 2 is used next, so at least three entries are needed.
    ASSERT_GE(rooms->count(), 3);
    rooms->showPopup();
    // Highlights the row in the open list without choosing it, as a user does before clicking.
    rooms->view()->setCurrentIndex(rooms->model()->index(2, 0));
    // Emptying and refilling the list would give a reset or removed rows. The spies start only
    // now, so the filling done earlier is not counted.
    QSignalSpy reset(rooms->model(), &QAbstractItemModel::modelReset);
    QSignalSpy removed(rooms->model(), &QAbstractItemModel::rowsRemoved);

    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->teacherOccupancy().has_value(); }));
    // Lets work that the state change has queued run first, so a delayed rebuild would be noticed
    // too.
    QCoreApplication::processEvents();
    EXPECT_TRUE(rooms->view()->isVisible());
    EXPECT_EQ(rooms->view()->currentIndex().row(), 2);
    EXPECT_EQ(reset.count() + removed.count(), 0);
    EXPECT_EQ(child(page, "schedulesFilters"), filters);
    EXPECT_EQ(child(page, "schedulesMissing"), missing);
    // The list is its own window, so it is closed before the page goes away.
    rooms->hidePopup();
}
