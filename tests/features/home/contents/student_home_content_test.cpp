// The student's home against the fake back end: the class, the four figures, today's courses and
// the to-do list from the two waves of requests; requests failing one by one; a failure while
// the answers are read; the taps; the page at three window widths.
#include "home_test_support.h"
#include "support/tap_check.h"

#include "core/widgets/home_stats_card.h"
#include "core/widgets/home_text_labels.h"
#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/auth/data/repositories/auth_repository_impl.h"
#include "features/auth/presentation/state/auth_bloc.h"
#include "features/home/presentation/pages/student_home_content.h"
#include "features/home/presentation/widgets/fixed_ratio_grid.h"
#include "features/home/presentation/widgets/home_list_entry.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using HomeSample::envelope;
using HomeSample::refusal;

namespace {

// The payloads are byte arrays, so a QString must be encoded before it is spliced into one; JSON
// text is UTF-8.
QByteArray utf8(const QString& s) { return s.toUtf8(); }

// Adds the answers of a full school day to the signed-in session of the base fixture. A test
// changes the picture by calling route() again for one path, and must do so before showPage(),
// which starts the loading.
class StudentHomeTest : public HomeContentTest {
protected:
    // The base goes first: it points the API at the fake server and stores the token that the
    // page's requests need.
    void SetUp() override {
        HomeContentTest::SetUp();
        // The page works with the real current date, so the payloads are built from it. Fixed day
        // names would make "today's courses" depend on the day the tests run, and a fixed due date
        // would one day be overdue.
        const QDate today = QDate::currentDate();
        dueDate = today.addDays(10);
        // This class and the one in the timetable context have different ids and titles, so a test
        // can tell which of the two the page shows.
        route("/students/my-class", envelope(R"({"class_room":{"id":3,"title":"6e A",
            "teacher":{"person":{"first_name":"Jean","last_name":"Kabila"}}},"level":{"id":1,"title":"6e"}})"));
        // Day 1 bears today's name and day 2 tomorrow's, so two of the three slots count for
        // today. Chimie comes first in the list but starts at 10:00. Only Mathématiques carries
        // its own nested hour; Chimie just points to hour 20 of the context.
        route("/students/my-schedules-context", envelope(R"({
            "class_room":{"id":4,"title":"Classe du contexte"},
            "study_days":[{"id":1,"title":")" + utf8(HomeSample::dayTitle(today)) +
                                                         R"("},
                          {"id":2,"title":")" + utf8(HomeSample::dayTitle(today.addDays(1))) +
                                                         R"("}],
            "study_hours":[{"id":10,"title":"H1","start_time":"08:00","end_time":"09:00"},
                           {"id":20,"title":"H3","start_time":"10:00","end_time":"11:00"}],
            "schedules":[{"study_day_id":1,"study_hour_id":20,"course":{"id":1,"title":"Chimie"}},
                         {"study_day_id":1,"study_hour_id":10,"course":{"id":2,"title":"Mathématiques"},
                          "study_hour":{"id":10,"start_time":"08:00","end_time":"09:00"}},
                         {"study_day_id":2,"study_hour_id":10,"course":{"id":3,"title":"Histoire"}}]})"));
        // The amount is sent as text here and as a number in another test; the page must read
        // both.
        route("/students/my-payments-context",
              envelope(R"({"installments":[{"id":11,"amount":"150000",
            "payment_installment":{"title":"Tranche 2","end_date":")" +
                       utf8(dueDate.toString(Qt::ISODate)) +
                       R"(","currency":{"code":"CDF","symbol":"FC"}}}],"payments":[]})"));
        // The uuid given here is the one the page puts into the paths of the second wave, which
        // the starred routes below answer.
        route("/students/me", envelope(R"({"id":5,"uuid":")" + utf8(HomeSample::kStudentUuid) + R"("})"));
        route("/students/*/attendance-context",
              envelope(R"({"summary":{"total_records":4,"present_count":3,"absent_count":1,"sick_count":0}})"));
        // The two courses give 8/10 and 15/20, so 23/30 and an average of 76.7 %.
        route("/students/*/evaluations", envelope(R"({"terms":[{"periods":[{"id":1,"courses":[
            {"id":1,"title":"Maths","max_period":10,"evaluations":[{"max":10,"score":{"score_obtained":8}}]},
            {"id":2,"title":"Français","max_period":20,"evaluations":[{"max":20,"score":{"score_obtained":15}}]}]}]}]})"));
        route("/announcements/student/*",
              envelope(R"([{"title":"Réunion des parents","created_at":"2025-03-01 10:00:00"},{"title":"Autre"}])"));
    }

    // Registers the answer to a GET. The path may contain "*" for a part that varies. The HTTP
    // status is separate from the body, so a refusal can also be sent with status 200.
    void route(const char* path, const QByteArray& body, int status = 200) {
        server.onJson(QStringLiteral("GET"), QString::fromLatin1(path), body, status);
    }

    // Shows the page, waits until its requests are done and returns it to the caller, who owns it.
    // Both callbacks write into "opened" of this fixture, so the page must not outlive the test.
    std::unique_ptr<StudentHomeContent> showPage(int width = 1280) {
        // The situation page's tabs are told apart from the menus: -30 attendance, -31 announcements.
        auto page = std::make_unique<StudentHomeContent>([this](int i) { opened << i; }, [this](HomeNavAction tab) {
            // Any tab action other than the announcements one is recorded as -30.
            opened << (tab == HomeNavAction::openStudentAnnouncementsTab ? -31 : -30);
        });
        // The spy has to exist before showAt(), which runs the event loop and may already let the
        // signal through.
        QSignalSpy loaded(page.get(), &StudentHomeContent::loaded);
        HomeSample::showAt(page.get(), width);
        // isLoading() is asked first because wait() sees only signals still to come: a load that
        // is already over would otherwise run into the five-second timeout. This is an EXPECT
        // because gtest's ASSERT macros can't be used in a function that returns a value.
        EXPECT_TRUE(!page->isLoading() || loaded.wait(5000));
        QApplication::processEvents();
        return page;
    }
    // Looks through all descendants by object name. The result is null when the name is absent or
    // belongs to a widget of another type, so callers check it before use where absence is
    // possible.
    template <typename T = QWidget>
    static T* child(QWidget* page, const char* name) {
        return page->findChild<T*>(QString::fromLatin1(name));
    }
    // A missing card gives a marker text instead of a null access, so the comparison fails with a
    // readable message and the test goes on.
    static QString cardValue(QWidget* page, const char* name) {
        auto* card = child<HomeStatsCard>(page, name);
        return card ? card->value() : QStringLiteral("(absente)");
    }
    // The marker stands both for a missing header and for a header without a message, as when a
    // class is shown.
    static QString headerMessage(QWidget* page) {
        QWidget* header = child(page, "studentClassHeader");
        auto* text = header ? header->findChild<QLabel*>(QStringLiteral("homeMessageText")) : nullptr;
        return text ? text->text() : QStringLiteral("(aucun message)");
    }
    // All entries of one list share an object name. The titles come back in the order of the child
    // widgets, which the tests compare with the expected order of display.
    static QStringList entryTitles(QWidget* page, const char* name) {
        QStringList out;
        for (auto* e : page->findChildren<HomeListEntry*>(QString::fromLatin1(name))) out << e->title();
        return out;
    }

    // Kept from SetUp() so that the payload and the expected subtitle use the same date.
    QDate dueDate;
    // One number per page opened, in order: menus are positive, tabs negative.
    QList<int> opened;
};

}  // namespace

// Takes the default answers unchanged and follows them to each part of the page. The class title
// "6e A" is displayed in capitals.
TEST_F(StudentHomeTest, FullDay_ClassFiguresTodayAndToDo) {
    const auto page = showPage();

    // The class with its titular.
    EXPECT_EQ(child<QLabel>(page.get(), "studentClassLabel")->text(), QStringLiteral("6E A"));
    EXPECT_EQ(child<QLabel>(page.get(), "studentClassTitular")->text(), QStringLiteral("Titulaire : Jean Kabila"));
    // Figures.
    EXPECT_EQ(cardValue(page.get(), "studentCard_today"), QStringLiteral("2"));
    // The four numbers are total, present, absent and sick, as in the summary of the payload.
    EXPECT_EQ(child<QLabel>(page.get(), "studentAttendanceValue")->text(),
              StudentHomeContent::attendanceValueHtml({4, 3, 1, 0}));
    // The accent depends on the attendance: 3 present out of 4 gives this colour, while a page
    // without attendance data has another one.
    EXPECT_EQ(child<HomeStatsCard>(page.get(), "studentCard_attendance")->accent(), QColor(0xEF, 0x6C, 0x00));
    // The text "150000" is grouped by thousands and followed by the currency's symbol, not by its
    // code CDF.
    EXPECT_EQ(cardValue(page.get(), "studentCard_remaining"), QStringLiteral("150 000 FC"));
    EXPECT_EQ(cardValue(page.get(), "studentCard_average"), QStringLiteral("76.7 %"));
    // Today's courses by start time, with their hours.
    EXPECT_EQ(entryTitles(page.get(), "studentTodayEntry"),
              (QStringList{QStringLiteral("Mathématiques"), QStringLiteral("Chimie")}));
    // Only a schedule's own hour gives its time; the context's hours only order the list.
    const auto todayEntries = page->findChildren<HomeListEntry*>(QStringLiteral("studentTodayEntry"));
    // Has to stop the test on a wrong count, as both entries are indexed below.
    ASSERT_EQ(todayEntries.size(), 2);
    EXPECT_EQ(todayEntries[0]->subtitle(), QStringLiteral("08:00 – 09:00"));
    EXPECT_EQ(todayEntries[1]->subtitle(), QStringLiteral("Horaire non précisé"));
    // To do: the next installment and the latest announcement.
    auto* due = child<HomeListEntry>(page.get(), "studentNextDueEntry");
    ASSERT_NE(due, nullptr);
    EXPECT_EQ(due->title(), QStringLiteral("Tranche 2"));
    EXPECT_EQ(due->subtitle(),
              QStringLiteral("150 000 FC · Avant le ") + dueDate.toString(QStringLiteral("dd/MM/yyyy")));
    // A due date still ahead gets the payment icon; an overdue one gets a warning icon instead.
    EXPECT_EQ(due->iconName(), QStringLiteral("payments_outlined"));
    auto* news = child<HomeListEntry>(page.get(), "studentAnnouncementEntry");
    ASSERT_NE(news, nullptr);
    EXPECT_EQ(news->title(), QStringLiteral("Réunion des parents"));
    // The time of "created_at" is dropped and the date is written day first.
    EXPECT_EQ(news->subtitle(), QStringLiteral("01/03/2025"));

    // The week asked for runs from Monday to Saturday.
    const RecordedRequest week =
        server
            .requests(QStringLiteral("GET"),
                      QStringLiteral("/students/") + HomeSample::kStudentUuid + QStringLiteral("/attendance-context"))
            .first();
    // The start is read back from the request itself. On Wednesday 5 March 2025, for example, the
    // range would be 3 March to 8 March.
    const QDate monday = QDate::fromString(week.query.value(QStringLiteral("from_date")), Qt::ISODate);
    EXPECT_EQ(monday.dayOfWeek(), 1);
    EXPECT_EQ(QDate::fromString(week.query.value(QStringLiteral("to_date")), Qt::ISODate), monday.addDays(5));
    // Together with the check for a Monday, this rules out a range that starts next week.
    EXPECT_LE(monday, QDate::currentDate());
}

// A request that fails counts as an answer not received, not as an error of the page: each part
// falls back to its initial value, and "loaded" is still emitted, or showPage() would time out.
TEST_F(StudentHomeTest, EveryRequestFailing_LeavesInitialValuesWithoutError) {
    // The routes of SetUp() must go first, so that the catch-all below answers every GET, the
    // school year included.
    server.clearRoutes();
    server.onJson(QStringLiteral("GET"), QStringLiteral("/**"), refusal("Panne"), 500);
    const auto page = showPage();

    EXPECT_EQ(child(page.get(), "homeErrorCard"), nullptr);
    EXPECT_EQ(headerMessage(page.get()),
              QStringLiteral("Vous n'êtes pas encore inscrit dans une classe pour cette année scolaire."));
    EXPECT_EQ(cardValue(page.get(), "studentCard_today"), QStringLiteral("0"));
    // A dash means that nothing is known, whereas the number of courses and the remaining amount
    // fall back to 0.
    EXPECT_EQ(child<QLabel>(page.get(), "studentAttendanceValue")->text(), QStringLiteral("—"));
    EXPECT_EQ(child<HomeStatsCard>(page.get(), "studentCard_attendance")->accent(), QColor(0x38, 0x8E, 0x3C));
    EXPECT_EQ(cardValue(page.get(), "studentCard_remaining"), QStringLiteral("0"));
    EXPECT_EQ(cardValue(page.get(), "studentCard_average"), QStringLiteral("—"));
    EXPECT_TRUE(entryTitles(page.get(), "studentTodayEntry").isEmpty());
    // An empty list keeps its section and puts a message inside it.
    EXPECT_EQ(child(page.get(), "studentTodaySection")->findChild<QLabel*>(QStringLiteral("homeMessageText"))->text(),
              QStringLiteral("Aucun cours prévu aujourd'hui."));
    EXPECT_EQ(child(page.get(), "studentNextDueEntry"), nullptr);
    EXPECT_EQ(child(page.get(), "studentAnnouncementEntry"), nullptr);
    // Without the student, the second wave is not sent.
    EXPECT_EQ(
        server.requests(QStringLiteral("GET"), QStringLiteral("/announcements/student/") + HomeSample::kStudentUuid)
            .size(),
        0);
}

// Attendance, average and announcements are asked for by the student's uuid, so all three depend
// on the answer of "/students/me".
TEST_F(StudentHomeTest, NoStudentProfile_NoAttendanceAverageOrAnnouncement) {
    // The status stays 200 here: "success": false in the body is enough for the page to treat the
    // request as failed.
    route("/students/me", R"({"success":false,"message":"Profil introuvable"})");
    const auto page = showPage();
    EXPECT_EQ(cardValue(page.get(), "studentCard_average"), QStringLiteral("—"));
    EXPECT_EQ(child<QLabel>(page.get(), "studentAttendanceValue")->text(), QStringLiteral("—"));
    EXPECT_EQ(child(page.get(), "studentAnnouncementEntry"), nullptr);
    // The first wave still shows.
    EXPECT_EQ(cardValue(page.get(), "studentCard_remaining"), QStringLiteral("150 000 FC"));
    EXPECT_NE(child(page.get(), "studentNextDueEntry"), nullptr);
}

// The timetable context also names a class, which steps in when the class request fails.
TEST_F(StudentHomeTest, MyClassFailing_ClassOfTheTimetableContextShows) {
    route("/students/my-class", refusal("Erreur"), 500);
    const auto page = showPage();
    EXPECT_EQ(child<QLabel>(page.get(), "studentClassLabel")->text(), QStringLiteral("CLASSE DU CONTEXTE"));
    // The context's class has no teacher, so the line for the titular is left out instead of
    // showing an empty name.
    EXPECT_EQ(child(page.get(), "studentClassTitular"), nullptr);
}

// An id alone does not make a class: with a title of spaces and an empty code there is nothing to
// show, and the page gives the same message as without a class.
TEST_F(StudentHomeTest, BlankClass_CountsAsNoClass_OverdueAndUntitledEntries) {
    route("/students/my-class", envelope(R"({"class_room":{"id":3,"title":"  ","code":""}})"));
    // The context must be emptied as well, or its own class would stand in for the blank one.
    route("/students/my-schedules-context", envelope("{}"));
    // The first tranche is long past its date and the second has none. The dated one is chosen as
    // the next due.
    route("/students/my-payments-context", envelope(R"({"installments":[{"id":11,"amount":500,
        "payment_installment":{"title":"Tranche 1","end_date":"2020-01-31","currency":{"symbol":"$"}}},
        {"id":12,"amount":50,"payment_installment":{"title":"Sans date"}}]})"));
    route("/students/*/attendance-context",
          envelope(R"({"summary":{"total_records":5,"present_count":3,"absent_count":1,"sick_count":1}})"));
    route("/announcements/student/*", envelope(R"([{"title":"   "}])"));
    const auto page = showPage();

    EXPECT_EQ(headerMessage(page.get()),
              QStringLiteral("Vous n'êtes pas encore inscrit dans une classe pour cette année scolaire."));
    auto* due = child<HomeListEntry>(page.get(), "studentNextDueEntry");
    EXPECT_EQ(due->title(), QStringLiteral("Tranche 1"));
    // A past date changes the wording from "Avant le" to "Échue le", and the icon along with it.
    EXPECT_EQ(due->subtitle(), QStringLiteral("500 $ · Échue le 31/01/2020"));
    EXPECT_EQ(due->iconName(), QStringLiteral("warning_amber_outlined"));
    auto* news = child<HomeListEntry>(page.get(), "studentAnnouncementEntry");
    // A title made of spaces counts as missing and gets a general word; the missing date is
    // replaced in the same way on the next line.
    EXPECT_EQ(news->title(), QStringLiteral("Annonce"));
    EXPECT_EQ(news->subtitle(), QStringLiteral("Nouvelle annonce"));
    EXPECT_EQ(child<QLabel>(page.get(), "studentAttendanceValue")->text(),
              StudentHomeContent::attendanceValueHtml({5, 3, 1, 1}));
    // The check before this one uses the same helper on both sides and would hold whatever the
    // helper wrote. This line pins a piece of the text itself: the one sick day.
    EXPECT_TRUE(StudentHomeContent::attendanceValueHtml({5, 3, 1, 1}).contains(QStringLiteral("1M")));
}

// Unlike a failed request, an answer that arrives but can't be read does raise the error card,
// even though the other answers are good.
TEST_F(StudentHomeTest, UnreadableFinanceContext_ShowsErrorCard_RetryLoadsAgain) {
    // Given: a tranche whose level is not an object cannot be read while the answers are processed.
    route("/students/my-payments-context", envelope(R"({"installments":[{"id":11,"level":"6e"}]})"));
    const auto page = showPage();

    auto* error = child<QLabel>(page.get(), "homeErrorText");
    // Stops here when the card is missing, since its text is read on the next line.
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->text().contains(QStringLiteral("level"))) << error->text().toStdString();
    // The error takes the place of the figures, so no stale or half-filled grid stays on the page.
    EXPECT_EQ(child(page.get(), "studentStatsGrid"), nullptr);

    // When: the answer is sound again and the student retries.
    route("/students/my-payments-context", envelope(R"({"installments":[]})"));
    // A new spy is needed because the one in showPage() is gone. It is set up before the click, so
    // it can't miss the signal of the second load.
    QSignalSpy loaded(page.get(), &StudentHomeContent::loaded);
    QTest::mouseClick(child<QPushButton>(page.get(), "homeRetryButton"), Qt::LeftButton);
    ASSERT_TRUE(loaded.wait(5000));
    QApplication::processEvents();

    // Then
    EXPECT_EQ(child(page.get(), "homeErrorCard"), nullptr);
    // With no installment there is no currency either, so the amount is a bare 0.
    EXPECT_EQ(cardValue(page.get(), "studentCard_remaining"), QStringLiteral("0"));
}

TEST_F(StudentHomeTest, Taps_OpenTheStudentsOwnPages) {
    const auto page = showPage();
    // Neighbouring targets must differ in number. Only the last opened page is checked, so a tap
    // that does nothing is noticed because the previous number is still there; two 18s in a row
    // would hide it.
    const std::pair<const char*, int> targets[] = {{"studentCard_today", 18},       {"studentCard_attendance", -30},
                                                   {"studentCard_remaining", 12},   {"studentCard_average", 19},
                                                   {"studentTodayEntry", 18},       {"studentNextDueEntry", 12},
                                                   {"studentAnnouncementEntry", -31}};  // never menu 14
    for (const auto& [name, menu] : targets) {
        QWidget* w = child(page.get(), name);
        ASSERT_NE(w, nullptr) << name;
        QTest::mouseClick(w, Qt::LeftButton);
        // With nothing opened yet the index is -1 and value() returns the default 0, which is no
        // target, so the check fails cleanly instead of reading out of range.
        EXPECT_EQ(opened.value(opened.size() - 1, 0), menu) << name;
    }
    // The keyboard opens them too.
    auto* today = child(page.get(), "studentCard_today");
    // The last page recorded before this is -31, so the 18 below can only come from the Return
    // key.
    today->setFocus();
    QTest::keyClick(today, Qt::Key_Return);
    EXPECT_EQ(opened.last(), 18);
}

// The user clicks where the figure is, not where the test's centre would be: every card and entry
// opens its page from anywhere on it (its value, its label, its icon, its right side).
TEST_F(StudentHomeTest, CardsAndEntries_OpenTheirPageFromAnywhereOnThem) {
    // The two widths lie on either side of the point where the grid changes its number of columns,
    // so the cards are tapped in both arrangements.
    for (const int width : {1280, 390}) {
        const auto page = showPage(width);
        for (const char* name :
             {"studentCard_today", "studentCard_attendance", "studentCard_remaining", "studentCard_average",
              "studentTodayEntry", "studentNextDueEntry", "studentAnnouncementEntry"}) {
            QWidget* w = child(page.get(), name);
            ASSERT_NE(w, nullptr) << name;
            // The lambda hands over the current number of opened pages, by which a tap that opened
            // something can be told from one that did not. An empty result means that no point was
            // missed. Of the entries sharing a name, one is tried.
            EXPECT_EQ(TapCheck::missedPoints(w, [&] { return int(opened.size()); }), QStringList())
                << name << " à " << width;
        }
    }
}

// The newest date wins over the position in the list, an undated announcement loses to a dated
// one, and of two with the same time the one created later (id 4) is chosen.
TEST_F(StudentHomeTest, LatestAnnouncement_TheNewestWhateverTheServersOrder) {
    // Oldest first, as the back end lists a student's announcements; two of them at the same time.
    route("/announcements/student/*", envelope(R"([{"id":1,"title":"Ancienne","created_at":"2025-01-10 08:00:00"},
        {"id":2,"title":"Sans date"},
        {"id":3,"title":"Récente","created_at":"2025-03-01 10:00:00"},
        {"id":4,"title":"Récente aussi, créée après","created_at":"2025-03-01 10:00:00"}])"));
    const auto page = showPage();
    auto* news = child<HomeListEntry>(page.get(), "studentAnnouncementEntry");
    ASSERT_NE(news, nullptr);
    EXPECT_EQ(news->title(), QStringLiteral("Récente aussi, créée après"));
}

// Without a session holder in reach, the page greets with the general word "Élève".
TEST_F(StudentHomeTest, Greeting_FollowsTheSession) {
    const auto page = showPage();
    EXPECT_EQ(child<QLabel>(page.get(), "greetingTitle")->text(), QStringLiteral("Bonjour Élève"));

    // A signed-in user's name appears once the session holder publishes it.
    auto remote = std::make_shared<AuthRemoteDataSource>(ApiClient());
    // One repository serves the holder and its three sign-in and sign-up use cases, which share it
    // by shared_ptr.
    auto repository = std::make_shared<AuthRepositoryImpl>(remote);
    AuthBloc bloc(repository, std::make_shared<SignInWithEmailUseCase>(repository),
                  std::make_shared<SignUpWithEmailUseCase>(repository),
                  std::make_shared<SignInWithMatriculeUseCase>(repository));
    // Declared after the bloc and so destroyed before it; the holder, provided here by address,
    // stays alive as long as the host does.
    QWidget host;
    Scope::provide<AuthBloc>(&host, &bloc);
    auto page2 = std::make_unique<StudentHomeContent>();
    // The holder is provided on the host alone, so the page has to be placed under it before it is
    // shown.
    page2->setParent(&host);
    HomeSample::showAt(&host, 800);
    // Sent once the page is on screen, so the name can appear only if the page follows the
    // holder's later changes.
    bloc.add(UserRefreshedEvent{UserModel::fromJson(HomeSample::obj(R"({"id":5,"name":"Grâce Mbuyi"})"))});
    // The label is looked up anew on each turn and checked for null, so the wait holds even if the
    // header is rebuilt meanwhile.
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        auto* title = child<QLabel>(page2.get(), "greetingTitle");
        return title && title->text() == QStringLiteral("Bonjour Grâce Mbuyi");
    }));
    // The page belongs both to this pointer and to its Qt parent. Deleting it first takes it off
    // the host's list of children, so the host does not delete it a second time.
    page2.reset();
}

// Amounts in different currencies can't be added up, so the card shows both, which makes its
// longest text on the narrowest window.
TEST_F(StudentHomeTest, Layout_AmountInTwoCurrenciesStaysReadableOnAPhone) {
    route("/students/my-payments-context", envelope(R"({"installments":[
        {"id":11,"amount":"1250000","payment_installment":{"title":"Tranche 2","currency":{"code":"CDF","symbol":"FC"}}},
        {"id":12,"amount":"150","payment_installment":{"title":"Tranche 3","currency":{"code":"USD","symbol":"$"}}}],
        "payments":[]})"));
    const auto page = showPage(390);
    // The first layout ran before the answers were in; this one settles the page with the two
    // amounts filled in.
    HomeSample::showAt(page.get(), 390);
    auto* card = child<HomeStatsCard>(page.get(), "studentCard_remaining");
    ASSERT_NE(card, nullptr);
    auto* value = card->findChild<FitTextLabel*>(QStringLiteral("statsCardValue"));
    ASSERT_NE(value, nullptr);
    // The label shrinks its font to fit, but a size under 12 pixels would no longer be readable.
    EXPECT_GE(value->fittedPixelSize(), 12);
    // Nothing of the amount is cut: each currency keeps its whole figure.
    EXPECT_EQ(value->fittedLines().join(QStringLiteral(" · ")), card->value());
    EXPECT_LE(value->y() + value->height(), card->height());
    EXPECT_EQ(HomeSample::layoutProblems(page.get()), QStringList());
}

TEST_F(StudentHomeTest, Layout_SoundAtThreeWidths_GridColumnsFollowTheWindow) {
    for (int width : {390, 800, 1280}) {
        const auto page = showPage(width);
        // The school year title may come after the "loaded" signal, and the layout should be
        // judged with it in place.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return child(page.get(), "academicYearTitle") != nullptr; }));
        HomeSample::showAt(page.get(), width);
        // A window can't get narrower than its layout's minimum, so a page with too wide a part
        // would end up wider than asked.
        EXPECT_EQ(page->width(), width);
        EXPECT_EQ(HomeSample::layoutProblems(page.get()), QStringList()) << width;
    }
    const auto page = showPage(900);
    EXPECT_EQ(child<FixedRatioGrid>(page.get(), "studentStatsGrid")->columns(), 4);
    // Resizes the same page by one pixel: 900 is the first width with four columns, and 899 falls
    // back to two without a reload.
    HomeSample::showAt(page.get(), 899);
    EXPECT_EQ(child<FixedRatioGrid>(page.get(), "studentStatsGrid")->columns(), 2);
}
