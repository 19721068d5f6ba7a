// The "Cours" page: a teacher's own course list read over every page of holders, and a course
// opened in the workspace that the shell provides.
#include "core/network/network_test_fixture.h"
#include "support/layout_check.h"

#include "features/max_courses/presentation/pages/courses_page.h"
#include "features/max_courses/presentation/pages/max_courses_page.h"
#include "features/max_courses/presentation/widgets/teacher_courses_list.h"

#include "shell/shell_registry.h"

#include "core/storage/token_storage.h"
#include "core/utils/json.h"
#include "core/utils/json_parse.h"
#include "core/widgets/mobile_list_card.h"

#include <boost/json.hpp>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <mutex>

namespace {

// Drives a real CoursesPage against a fake HTTP server, checking the list a teacher sees and what
// happens when loading fails. The fixture signs in user 5 and fills m_holders, which the
// /course-holders route cuts into pages; the page under test must gather those pages itself. Ids,
// titles and uuids all derive from small integers, so a test can tell which entity a value came
// from. The workspace builder lives in a global registry, so it is registered before the page is
// built and cleared after the page is gone.
QString uuid(int n) { return QStringLiteral("22222222-2222-4222-8222-%1").arg(n, 12, 10, QLatin1Char('0')); }

QByteArray envelope(const Json& data) {
    JsonObject o;
    o["success"] = true;
    o["data"] = data;
    return JsonText::toBytes(Json(o));
}

// The course's own level_id (9000) deliberately differs from the level inside its class (7000 plus
// the class number), so a test can tell which of the two the page passed on. Class 2, for example,
// gets room id 500 + 2 = 502 and level uuid(7002).
JsonObject holder(int n, int courseId, const QString& title, int classNumber) {
    JsonObject c;
    c["id"] = courseId;
    c["uuid"] = JsonValue::fromQString(uuid(courseId));
    c["title"] = JsonValue::fromQString(title);
    c["level_id"] = JsonValue::fromQString(uuid(9000));
    c["option_id"] = JsonValue::fromQString(uuid(9001));
    JsonObject level;
    level["id"] = 3;
    level["uuid"] = JsonValue::fromQString(uuid(7000 + classNumber));
    level["title"] = "6e";
    JsonObject room;
    room["id"] = 500 + classNumber;
    room["uuid"] = JsonValue::fromQString(uuid(500 + classNumber));
    room["title"] = JsonValue::fromQString(QStringLiteral("Classe %1").arg(classNumber, 2, 10, QLatin1Char('0')));
    room["level"] = level;
    JsonObject h;
    h["id"] = n;
    h["uuid"] = JsonValue::fromQString(uuid(20000 + n));
    h["course_id"] = courseId;
    h["user_id"] = 5;
    h["class_room_id"] = 500 + classNumber;
    h["status"] = "active";
    h["course"] = c;
    h["class_room"] = room;
    return h;
}

class CoursesPageJourney : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(m_server.baseUrl());
        // Awaited so the token is stored before a test builds a page that sends requests.
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton")));
        // Id 5 matches the user_id that holder() writes in each row.
        TokenStorage::saveUserData(boost::json::parse(R"({"id":5,"uuid":"t-1","roles":["teacher"]})").as_object());
        // 40 lines to show, one repeated holder and one blank title, served 15 to a page.
        for (int i = 1; i <= 40; ++i) m_holders << holder(i, 100 + i, QStringLiteral("Cours %1").arg(i), (i * 7) % 5);
        // Same course and class as the first row (course 101, class 7 % 5 = 2) but holder id 41,
        // so dropping duplicates by holder id alone would still show it twice.
        m_holders << holder(41, 101, "Cours 1", (1 * 7) % 5);
        m_holders << holder(42, 999, "   ", 1);
        m_server.on("GET", "/course-holders", [this](const RecordedRequest& r) {
            // A missing, unreadable or zero page becomes 1, which keeps the start index below from
            // going negative.
            const int page = std::max(1, r.query.value("page", "1").toInt());
            const int perPage = 15;
            JsonArray rows;
            // With 42 rows, page 3 covers indexes 30 to 41 and carries 12 rows; a page beyond the
            // last gives an empty array.
            for (int i = (page - 1) * perPage; i < std::min<int>(page * perPage, m_holders.size()); ++i) rows.push_back(m_holders[i]);
            JsonObject paginator;
            paginator["current_page"] = page;
            paginator["data"] = rows;
            paginator["per_page"] = perPage;
            // Rounds up: (42 + 14) / 15 = 3 pages.
            paginator["last_page"] = (int(m_holders.size()) + perPage - 1) / perPage;
            paginator["total"] = int(m_holders.size());
            return FakeApiServer::json(envelope(paginator));
        });
        m_server.on("GET", "/school-years/current", [](const RecordedRequest&) {
            JsonObject y;
            y["id"] = 1;
            y["uuid"] = JsonValue::fromQString(uuid(1));
            y["title"] = "2025-2026";
            return FakeApiServer::json(envelope(y));
        });
    }
    void TearDown() override {
        m_page.reset();
        // A test's builder may capture its local variables by reference, so it must not stay
        // registered once that test has ended.
        ShellRegistry::registerCourseWorkspace({});
        NetworkTest::TearDown();
    }

    FakeApiServer m_server;
    QList<JsonObject> m_holders;
    std::unique_ptr<CoursesPage> m_page;
};

TEST_F(CoursesPageJourney, Teacher_SeesEveryHeldCourseOnce_OrderedByClass_OpensWorkspaceWithClassLevel) {
    std::optional<ShellRegistry::CourseWorkspaceRequest> opened;
    // The request is copied out for the checks after the click; the label's object name is how the
    // test recognises the opened workspace.
    ShellRegistry::registerCourseWorkspace([&](const ShellRegistry::CourseWorkspaceRequest& request, QWidget* parent) {
        opened = request;
        auto* w = new QLabel(QStringLiteral("workspace"), parent);
        w->setObjectName("fakeWorkspace");
        return w;
    });
    m_page = std::make_unique<CoursesPage>();
    m_page->resize(800, 900);
    m_page->show();
    TeacherCoursesList* list = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        // Looked up again at each poll, since the list and its cards may appear only after the
        // answers arrive.
        list = m_page->findChild<TeacherCoursesList*>();
        return list && list->findChildren<MobileListCard*>("teacherCourseCard").size() == 40;
    }));
    QStringList keys;
    QSet<QString> distinct;
    for (const TaughtCourseItem& item : list->items()) {
        // Plain text order, so within one class "cours 10" comes before "cours 5".
        keys << item.classRoom->classTitleLabel().toLower() + "|" + item.course.title.toLower();
        distinct.insert(item.course.title + item.classRoom->routeId());
    }
    EXPECT_EQ(distinct.size(), 40);
    QStringList sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(keys, sorted);
    // At least one request for each of the three pages.
    EXPECT_GE(m_server.count("GET", "/course-holders"), 3);
    // On a phone every card stays inside the window, drawn in the app's style.
    const TestSupport::AppThemeForTest theme;
    EXPECT_EQ(LayoutCheck::problemsAtWidth(m_page.get(), 390), QStringList());
    for (MobileListCard* card : list->findChildren<MobileListCard*>("teacherCourseCard"))
        ASSERT_LE(card->mapTo(m_page.get(), QPoint(card->width(), 0)).x(), 390) << card->shownTitle().toStdString();
    m_page->resize(800, 900);

    MobileListCard* first = list->findChildren<MobileListCard*>("teacherCourseCard").value(0);
    ASSERT_TRUE(first);
    QTest::mouseClick(first, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return m_page->findChild<QLabel*>("fakeWorkspace") != nullptr; }));
    ASSERT_TRUE(opened);
    // Assumes the first card found shows the first item, so both must keep the same order.
    const TaughtCourseItem item = list->items().value(0);
    // The level expected is the class's, not the course's level_id.
    EXPECT_EQ(opened->fallbackLevelId, item.classRoom->level->apiUuid().value_or(QString()));
    EXPECT_TRUE(opened->initialClassRoom.contains(item.classRoom->uuid->toUtf8()));
}

TEST_F(CoursesPageJourney, Teacher_ServerFailure_ShowsMessageAndRetryLoadsAgain) {
    // Set before the page is built, so its very first load meets the failure.
    m_server.onJson("GET", "/course-holders", R"({"success":false,"message":"Serveur indisponible"})", 500);
    m_page = std::make_unique<CoursesPage>();
    m_page->show();
    QLabel* error = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        error = m_page->findChild<QLabel*>("teacherCoursesError");
        return error && error->isVisible();
    }));
    EXPECT_FALSE(error->text().isEmpty());
    // Only an increase over this count is checked, because the route goes on answering 500 and the
    // retry cannot be seen through loaded courses.
    const int before = m_server.count("GET", "/course-holders");
    auto* retry = m_page->findChild<QPushButton*>("teacherCoursesRetry");
    ASSERT_TRUE(retry);
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return m_server.count("GET", "/course-holders") > before; }));
}

}  // namespace
