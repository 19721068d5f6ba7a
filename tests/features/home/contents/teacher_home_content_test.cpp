// The teacher's home against the fake back end: the teacher's classes and courses from the
// holders and classes answers, today's slots of those courses and classes, the fallbacks when an
// answer is empty, the scope the signed-in user's roles decide, failures, the taps and the page at
// three widths.
#include "home_test_support.h"
#include "support/tap_check.h"

#include "core/widgets/home_stats_card.h"
#include "features/communication/data/datasources/announcements_remote_datasource.h"
#include "features/home/presentation/pages/teacher_home_content.h"
#include "features/home/presentation/widgets/home_list_entry.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using HomeSample::envelope;
using HomeSample::refusal;

namespace {

// Kept as UTF-8 bytes so it can be spliced with + into the raw JSON literals below.
const QByteArray kTeacher = HomeSample::kTeacherUuid.toUtf8();
// The sample names courses in two ways: Maths by id 1 together with this uuid, History by its uuid
// alone, placed in course_id. Matching on the numeric id alone would lose History.
const QByteArray kCourseMaths = "c0000001-0000-4000-8000-000000000001";
const QByteArray kCourseHistory = "c0000002-0000-4000-8000-000000000002";

// Each test starts from the answers routed in SetUp, replaces those it wants to differ, then calls
// showPage, which builds the page and waits for its load. The helpers read the finished page by
// object name, and taps end up in opened.
class TeacherHomeTest : public HomeContentTest {
protected:
    void SetUp() override {
        // The base goes first: it sets up the session and the current year that the user and
        // section below are added to.
        HomeContentTest::SetUp();
        // A plain teacher: limited to their own courses and classes.
        cacheUser(R"({"id":42,"uuid":")" + kTeacher + R"(","name":"Paul Ilunga","roles":["enseignant"]})");
        selectDegreeSchool(HomeSample::kDegreeSchoolUuid);
        // The day titles come from the clock, so the slots fall on today and tomorrow whatever the
        // weekday of the run.
        const QByteArray today = HomeSample::dayTitle(QDate::currentDate()).toUtf8();
        const QByteArray tomorrow = HomeSample::dayTitle(QDate::currentDate().addDays(1)).toUtf8();
        // Four rows make two classes. r1 is owned through user_id, r2 through the nested teacher,
        // the second r1 repeats an id already seen, and r3 belongs to user 99. The head count also
        // comes under two names, registrations_count and students_count. This list sits in an
        // inner "data" object, while the other answers are bare arrays.
        route("/class-rooms", envelope(R"({"data":[
            {"id":1,"uuid":"r1","title":"6e A","user_id":")" +
                                       kTeacher + R"(","registrations_count":30},
            {"id":2,"uuid":"r2","title":"7e B","teacher":{"uuid":")" +
                                       kTeacher + R"("},"students_count":25},
            {"id":1,"uuid":"r1","title":"6e A bis","user_id":")" +
                                       kTeacher + R"("},
            {"id":3,"uuid":"r3","title":"8e","user_id":"99"}]})"));
        // Maths is held twice and must count once. History has no course object and names its
        // holder by the numeric id 42 instead of the uuid, so both forms have to match the
        // signed-in user. Anglais is held by user 99 and counts in the unrestricted scope alone.
        route("/course-holders", envelope(R"([
            {"course_id":1,"user_id":")" + kTeacher +
                                          R"(","course":{"id":1,"uuid":")" + kCourseMaths + R"(","title":"Maths"}},
            {"course_id":1,"user_id":")" + kTeacher +
                                          R"(","course":{"id":1,"uuid":")" + kCourseMaths + R"(","title":"Maths"}},
            {"course_id":")" + kCourseHistory +
                                          R"(","user_id":42},
            {"course_id":5,"user_id":99,"course":{"id":5,"title":"Anglais"}}])"));
        // Three of the six slots belong to today's list: Maths and History as the teacher's
        // courses, Anglais because its class room names the teacher. Latin has neither link, the
        // fifth slot is tomorrow's, and the last has a study_day_id but no day title, so it is not
        // taken as today's.
        route("/schedules",
              envelope(
                  R"([
            {"course":{"id":1,"uuid":")" +
                  kCourseMaths + R"(","title":"Maths"},"study_day":{"title":")" + today +
                  R"("},"study_hour":{"start_time":"10:00","end_time":"11:00"},"class_room":{"title":"6e A"}},
            {"course_id":")" +
                  kCourseHistory + R"(","study_day":{"title":")" + today +
                  R"("},"study_hour":{"start_time":"08:00","end_time":"09:00"},"class_room":{"title":" ","code":"7B"}},
            {"course":{"id":5,"title":"Anglais"},"study_day":{"title":")" +
                  today + R"("},"study_hour":{"start_time":"12:00"},"class_room":{"title":"6e A","user_id":")" +
                  kTeacher + R"("}},
            {"course":{"id":6,"title":"Latin"},"study_day":{"title":")" +
                  today + R"("},"class_room":{"user_id":"99"}},
            {"course":{"id":1,"uuid":")" +
                  kCourseMaths + R"(","title":"Maths"},"study_day":{"title":")" + tomorrow + R"("}},
            {"course":{"id":1,"uuid":")" +
                  kCourseMaths + R"(","title":"Maths"},"study_day_id":1}])"));
        route("/announcements", envelope(R"([{"title":"Conseil de classe","created_at":"2025-03-05"}])"));
    }

    // Answers GET only. Routing a path a second time has to replace its earlier answer, which the
    // single-course case below relies on.
    void route(const char* path, const QByteArray& body, int status = 200) {
        server.onJson(QStringLiteral("GET"), QString::fromLatin1(path), body, status);
    }

    // The page has no parent, so the returned pointer owns it and it goes at the end of the
    // caller's scope. It must not outlive the fixture, because its tap callback writes to opened
    // through this.
    std::unique_ptr<TeacherHomeContent> showPage(int width = 1280) {
        auto page = std::make_unique<TeacherHomeContent>([this](int i) { opened << i; });
        // The spy is attached before the page is shown, so a load that ends early cannot slip past
        // it.
        QSignalSpy loaded(page.get(), &TeacherHomeContent::loaded);
        HomeSample::showAt(page.get(), width);
        // QSignalSpy::wait sees new emissions only, so isLoading is asked first: a load already
        // over would otherwise cost five seconds and fail. EXPECT is used because the ASSERT
        // macros need a function returning void.
        EXPECT_TRUE(!page->isLoading() || loaded.wait(5000));
        // Runs the events still queued after the load, such as posted layout requests, before
        // anything is read.
        QApplication::processEvents();
        return page;
    }
    // Searches the whole subtree and gives the first match, or null when there is none. Where
    // several widgets share a name, as today's entries do, use findChildren.
    template <typename T = QWidget>
    static T* child(QWidget* page, const char* name) {
        return page->findChild<T*>(QString::fromLatin1(name));
    }
    // A missing label gives a marker text, so the comparison fails with a readable message instead
    // of crashing on null.
    static QString text(QWidget* page, const char* name) {
        auto* label = child<QLabel>(page, name);
        return label ? label->text() : QStringLiteral("(absent)");
    }
    // The order is fixed: courses, classes, students, today's slots. Expected lists must follow
    // it.
    static QStringList figures(QWidget* page) {
        QStringList out;
        for (const char* name :
             {"teacherCard_courses", "teacherCard_classes", "teacherCard_students", "teacherCard_today"}) {
            auto* card = child<HomeStatsCard>(page, name);
            out << (card ? card->value() : QStringLiteral("(absente)"));
        }
        return out;
    }
    // Rows keep the order in which findChildren meets them, so comparing the list checks their
    // order as well as their texts.
    static QStringList today(QWidget* page) {
        QStringList out;
        for (auto* e : page->findChildren<HomeListEntry*>(QStringLiteral("teacherTodayEntry")))
            out << e->title() + QStringLiteral(" | ") + e->subtitle();
        return out;
    }

    // Menu indexes in the order of the taps. It is not emptied between pages of one test, so read
    // the last entry or the growth, not the total.
    QList<int> opened;
};

}  // namespace

TEST_F(TeacherHomeTest, OwnClassesCoursesAndToday) {
    const auto page = showPage();

    EXPECT_EQ(text(page.get(), "teacherClassesHeading"), QStringLiteral("MES CLASSES"));
    EXPECT_EQ(text(page.get(), "teacherClassesLine"), QStringLiteral("6e A · 7e B"));
    // Two courses (Maths twice counts once, History by its course_id), two classes, 30 + 25 students.
    EXPECT_EQ(figures(page.get()), (QStringList{"2", "2", "55", "3"}));
    // Maths is sent first but starts at 10:00, so it comes after History at 08:00. History has no
    // course title and falls back to "Cours", and its blank class title gives way to the code 7B.
    // Anglais has no end time, so its start stands alone without a dash.
    EXPECT_EQ(today(page.get()),
              (QStringList{QStringLiteral("Cours | 08:00 – 09:00 · 7B"), QStringLiteral("Maths | 10:00 – 11:00 · 6e A"),
                           QStringLiteral("Anglais | 12:00 · 6e A")}));
    auto* news = child<HomeListEntry>(page.get(), "teacherAnnouncementEntry");
    ASSERT_NE(news, nullptr);
    EXPECT_EQ(news->title(), QStringLiteral("Conseil de classe"));
    EXPECT_EQ(news->subtitle(), QStringLiteral("05/03/2025"));

    // The requests name the teacher, the section and the year.
    const RecordedRequest classes = server.requests(QStringLiteral("GET"), QStringLiteral("/class-rooms")).first();
    // The filter carries the teacher's uuid, not the numeric id 42 that the cached user also has.
    EXPECT_EQ(classes.query.value(QStringLiteral("user_id")), HomeSample::kTeacherUuid);
    EXPECT_EQ(classes.query.value(QStringLiteral("with")), QStringLiteral("level,option,teacher"));
    EXPECT_EQ(classes.query.value(QStringLiteral("per_page")), QStringLiteral("100"));
    const RecordedRequest holders = server.requests(QStringLiteral("GET"), QStringLiteral("/course-holders")).first();
    EXPECT_EQ(holders.query.value(QStringLiteral("degree_school_id")), HomeSample::kDegreeSchoolUuid);
    EXPECT_EQ(holders.query.value(QStringLiteral("school_year_id")), HomeSample::kSchoolYearUuid);
    EXPECT_EQ(holders.query.value(QStringLiteral("user_id")), HomeSample::kTeacherUuid);
    EXPECT_EQ(holders.query.value(QStringLiteral("status")), QStringLiteral("active"));
    EXPECT_EQ(holders.query.value(QStringLiteral("per_page")), QStringLiteral("300"));
    const RecordedRequest announcements =
        server.requests(QStringLiteral("GET"), QStringLiteral("/announcements")).first();
    EXPECT_EQ(announcements.query.value(QStringLiteral("per_page")), QStringLiteral("3"));
    EXPECT_EQ(announcements.query.value(QStringLiteral("paginate")), QStringLiteral("false"));
    // Compared with the data source's own constant, so a change to the relations there needs no
    // edit here.
    EXPECT_EQ(announcements.query.value(QStringLiteral("with")), AnnouncementsRemoteDataSource::kShortRelations);
}

// Both handlers replace the SetUp routes and answer by the query they get: empty while the narrow
// filter is present, filled once it is gone. Two calls on each path therefore mean one narrow
// request followed by one wide one.
TEST_F(TeacherHomeTest, EmptyAnswers_FallBackToAnyYearAndAllClasses) {
    // Given: nothing for this year, and no class filtered by the teacher.
    server.on(QStringLiteral("GET"), QStringLiteral("/course-holders"), [](const RecordedRequest& r) {
        if (r.query.contains(QStringLiteral("school_year_id"))) return FakeApiServer::json(envelope("[]"));
        return FakeApiServer::json(envelope(R"([{"course_id":9,"user_id":42,"course":{"id":9,"title":"Physique"}}])"));
    });
    server.on(QStringLiteral("GET"), QStringLiteral("/class-rooms"), [](const RecordedRequest& r) {
        if (r.query.contains(QStringLiteral("user_id"))) return FakeApiServer::json(envelope("[]"));
        // The wide answer is not limited to the teacher, so the page must sort out the owner
        // itself: user 42 keeps 6e A, user 7 drops "Autre". With no count field, the three entries
        // of registrations give the 3 students.
        return FakeApiServer::json(envelope(R"([{"id":1,"title":"6e A","user_id":42,"registrations":[{},{},{}]},
                                                 {"id":2,"title":"Autre","user_id":7}])"));
    });
    const auto page = showPage();

    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/course-holders")), 2);
    EXPECT_FALSE(server.requests(QStringLiteral("GET"), QStringLiteral("/course-holders"))
                     .last()
                     .query.contains(QStringLiteral("school_year_id")));
    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/class-rooms")), 2);
    EXPECT_FALSE(server.requests(QStringLiteral("GET"), QStringLiteral("/class-rooms"))
                     .last()
                     .query.contains(QStringLiteral("user_id")));
    EXPECT_EQ(text(page.get(), "teacherClassesLine"), QStringLiteral("6e A"));
    // Today's figure is left out of the comparison, since the slots still come from SetUp and were
    // written for other courses.
    EXPECT_EQ(figures(page.get()).mid(0, 3), (QStringList{"1", "1", "3"}));
}

TEST_F(TeacherHomeTest, UnrestrictedScope_AllHoldersCount_HeaderCountsCourses) {
    // A teacher with another staff role, a director, a user without roles: none is limited to
    // their own courses, so no holder or class is "theirs".
    for (const char* roles : {R"(["enseignant","secretaire_receptioniste"])", R"(["directeur"])", "[]"}) {
        // The user is cached before the page is built, so each pass loads under its own roles.
        cacheUser(R"({"id":42,"uuid":")" + kTeacher + R"(","roles":)" + roles + "}");
        const auto page = showPage();

        // No class is the teacher's; every holder counts: Maths, History and English.
        EXPECT_EQ(text(page.get(), "teacherClassesHeading"), QStringLiteral("MES COURS")) << roles;
        // Four holder rows give three courses, as the repeated Maths counts once here too.
        EXPECT_EQ(text(page.get(), "teacherClassesLine"), QStringLiteral("3 cours attribués")) << roles;
        // The classes figure is 0 although the sample rooms name this teacher, and without a class
        // the students card shows a dash, not 0. Today still gives 3, now through the held
        // courses; Latin stays out because no holder row has it.
        EXPECT_EQ(figures(page.get()), (QStringList{"3", "0", "—", "3"})) << roles;
    }

    // One course only: singular.
    const auto page = showPage();
    route("/course-holders", envelope(R"([{"course_id":1,"course":{"id":1,"title":"Maths"}}])"));
    QSignalSpy loaded(page.get(), &TeacherHomeContent::loaded);
    page->load();
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_EQ(text(page.get(), "teacherClassesLine"), QStringLiteral("1 cours attribué"));
}

// A failed request must read on this page like an empty answer: both passes expect the same texts
// and figures, and no error card.
TEST_F(TeacherHomeTest, NothingAssigned_AndEveryRequestFailing) {
    for (const bool failing : {false, true}) {
        server.clearRoutes();
        // clearRoutes has also removed what the base had routed. The qualified call puts that back
        // without running this class's SetUp, which would bring the sample classes and courses
        // back.
        HomeContentTest::SetUp();  // the current year and the session again
        if (failing)
            server.onJson(QStringLiteral("GET"), QStringLiteral("/**"), refusal("Panne"), 500);
        else
            for (const char* path : {"/class-rooms", "/course-holders", "/schedules", "/announcements"})
                route(path, envelope("[]"));
        const auto page = showPage();
        EXPECT_EQ(child(page.get(), "homeErrorCard"), nullptr) << failing;
        EXPECT_EQ(
            child(page.get(), "teacherClassesHeader")->findChild<QLabel*>(QStringLiteral("homeMessageText"))->text(),
            QStringLiteral("Vous n'êtes titulaire d'aucune classe pour cette année, et aucun cours ne vous est "
                           "encore attribué."))
            << failing;
        EXPECT_EQ(figures(page.get()), (QStringList{"0", "0", "—", "0"})) << failing;
        EXPECT_EQ(
            child(page.get(), "teacherTodaySection")->findChild<QLabel*>(QStringLiteral("homeMessageText"))->text(),
            QStringLiteral("Aucun cours prévu aujourd'hui."));
        EXPECT_EQ(child(page.get(), "teacherAnnouncementEntry"), nullptr);
    }
}

TEST_F(TeacherHomeTest, Taps_OpenClassesCoursesTimetablesAnnouncements) {
    // The hook returns a widget for the teacher strip and null for the others. The label is given
    // the parent, which then owns it.
    HomeContentHooks::instance().quickShortcuts = [](HomeShortcutStrip strip, QWidget* parent) -> QWidget* {
        return strip == HomeShortcutStrip::teacherHome ? new QLabel(QStringLiteral("Accès rapide"), parent) : nullptr;
    };
    const auto page = showPage();
    EXPECT_NE(child(page.get(), "teacherShortcuts"), nullptr);
    // Object name and the menu index its tap must open. Classes and students share 4, and today's
    // card and its entries share 7.
    const std::pair<const char*, int> targets[] = {{"teacherCard_courses", 5},  {"teacherCard_classes", 4},
                                                   {"teacherCard_students", 4}, {"teacherCard_today", 7},
                                                   {"teacherTodayEntry", 7},    {"teacherAnnouncementEntry", 14}};
    for (const auto& [name, menu] : targets) {
        QWidget* w = child(page.get(), name);
        // The growing size of opened is what tells a tap that worked from one that was missed.
        ASSERT_NE(w, nullptr) << name;
        // from anywhere on it, as the user clicks (its value, its label, its side)
        EXPECT_EQ(TapCheck::missedPoints(w, [&] { return int(opened.size()); }), QStringList()) << name;
        // When nothing was opened the index is -1 and value() returns its default 0, which matches
        // none of the targets.
        EXPECT_EQ(opened.value(opened.size() - 1, 0), menu) << name;
    }
}

TEST_F(TeacherHomeTest, Layout_SoundAtThreeWidths) {
    for (int width : {390, 800, 1280}) {
        const auto page = showPage(width);
        // The year title is waited for on its own, then the page is shown again at the width so
        // that the measured layout includes it.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return child(page.get(), "academicYearTitle") != nullptr; }));
        HomeSample::showAt(page.get(), width);
        // A page whose minimum width exceeds the one asked for would come out wider, so this
        // catches content that cannot shrink to 390.
        EXPECT_EQ(page->width(), width);
        EXPECT_EQ(HomeSample::layoutProblems(page.get()), QStringList()) << width;
    }
}
