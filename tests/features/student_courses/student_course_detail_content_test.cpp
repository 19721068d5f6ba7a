// The student's course page against the fake back end: which context it asks for, the holder
// request and cards, the fixed texts of an incomplete context, and the read-only material tabs.
#include "features/student_courses/presentation/pages/student_course_detail_content.h"

#include "support/fake_api_server.h"
#include "support/layout_check.h"
#include "support/test_support.h"

#include "core/network/api_base_url_service.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Opens the course page with or without a class and a school year, then checks which requests it
// makes and which texts it ends up showing. The fixture points the network layer at a local fake
// server and registers empty default answers, which a test replaces before it opens the page or
// retries. open builds the page, waits until it has settled and leaves it owned by the fixture.
// The expectations then read labels by object name and query parameters from the recorded
// requests.
const char* kCourse = "c1a2b3c4-d5e6-4f70-8192-a3b4c5d6e7f8";
// degree_school_id is a uuid string here, as the holder request needs; one test passes a number
// instead.
const char* kClassJson = R"({"id": 5, "uuid": "5c1a2b3c-0000-4000-8000-000000000005", "title": "6e A",
    "degree_school_id": "7e6d5c4b-3a29-4817-a6b5-c4d3e2f1a0b9"})";
const char* kYearJson = R"({"id": 3, "uuid": "3a3a3a3a-0000-4000-8000-000000000003", "title": "2024-2025"})";

class StudentCourseDetailTest : public ::testing::Test {
protected:
    // The base URL has to be set before a page is built, because opening one starts its requests.
    // /students/my-class has no default answer: the tests that need it register their own.
    void SetUp() override {
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
        server.onJson(QStringLiteral("GET"), QStringLiteral("/courses/*/materials"),
                      R"({"success": true, "data": {"global": [], "school": []}})");
        server.onJson(QStringLiteral("GET"), QStringLiteral("/courses/*/ai/conversations"), R"({"success": true, "data": []})");
        serveHolders(R"([])");
    }

    // `rows` is the text of a JSON array, spliced into a single-page answer. A later call replaces
    // the empty list from SetUp, so it has to come before open.
    void serveHolders(const QByteArray& rows) {
        server.onJson(QStringLiteral("GET"), QStringLiteral("/course-holders"),
                      R"({"success": true, "data": {"current_page": 1, "last_page": 1, "data": )" + rows + "}}");
    }

    // Uses EXPECT because ASSERT cannot leave a function that returns a value: a timeout is
    // recorded as a failure and the test goes on. The pointer belongs to `detail`, so opening a
    // second page would destroy the first.
    StudentCourseDetailContent* open(std::optional<ClassRoomModel> classRoom, std::optional<SchoolYearModel> year) {
        CourseModel course = CourseModel::fromJson(boost::json::parse(
            QByteArray(R"({"id": 9, "uuid": ")") .append(kCourse).append(R"(", "title": "Mathématiques",
              "level": {"id": 1, "title": "6e"}})").toStdString()));
        detail = std::make_unique<StudentCourseDetailContent>(course, [this] { ++backs; }, classRoom, year);
        detail->resize(900, 700);
        detail->show();
        // Both loads have to be over, since the holders are asked for with the class and year that
        // the context load settles.
        EXPECT_TRUE(TestSupport::waitUntil([&] { return !detail->isLoading() && !detail->isLoadingHolders(); }));
        return detail.get();
    }

    static ClassRoomModel classRoom(const char* json = kClassJson) {
        return ClassRoomModel::fromJson(boost::json::parse(json));
    }
    static SchoolYearModel year() { return SchoolYearModel::fromJson(boost::json::parse(kYearJson)); }

    // isVisibleTo tells whether a label would show if `root` were shown, so labels on a tab in the
    // background are left out and the root's own state does not matter.
    QStringList visibleTexts(QWidget* root, const QString& name) const {
        QStringList out;
        for (auto* label : root->findChildren<QLabel*>(name))
            if (label->isVisibleTo(root)) out << label->text();
        return out;
    }

    // Declared before the page and therefore destroyed after it, so the page does not outlive the
    // server it talks to.
    FakeApiServer server;
    std::unique_ptr<StudentCourseDetailContent> detail;
    int backs = 0;
};

TEST_F(StudentCourseDetailTest, ClassAndYearGiven_NoContextRequest_ActiveHoldersAsCards) {
    // The second holder spells its status "Active" and has no contact details. It still has to
    // read "Actif", and the four info lines expected below all come from the first holder.
    serveHolders(R"([{"id": 1, "status": "active", "teacher": {"name": "Mme Kabila", "email": "k@ecole.example",
        "phone": "+243 81 000 0000"}, "school_year": {"id": 3, "title": "2024-2025"}, "class_room": {"id": 5, "title": "6e A"}},
        {"id": 2, "status": "Active", "teacher": {"name": "M. Ilunga"}}])");
    auto* page = open(classRoom(), year());

    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/students/my-class")), 0);
    const auto holders = server.requests(QStringLiteral("GET"), QStringLiteral("/course-holders"));
    ASSERT_EQ(holders.size(), 1);
    // Class, school and year go out as uuids, not as the numeric ids 5 and 3 of the same records.
    const QMap<QString, QString> expected{{QStringLiteral("course_id"), QString::fromLatin1(kCourse)},
                                          {QStringLiteral("school_year_id"), QStringLiteral("3a3a3a3a-0000-4000-8000-000000000003")},
                                          {QStringLiteral("degree_school_id"), QStringLiteral("7e6d5c4b-3a29-4817-a6b5-c4d3e2f1a0b9")},
                                          {QStringLiteral("class_room_id"), QStringLiteral("5c1a2b3c-0000-4000-8000-000000000005")},
                                          {QStringLiteral("status"), QStringLiteral("active")},
                                          {QStringLiteral("with"), QStringLiteral("course,schoolYear,teacher,degreeSchool,classRoom")}};
    // Compares these six parameters one by one and prints the key on a failure; a further
    // parameter in the request would not fail the test.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(holders[0].query.value(it.key()), it.value()) << it.key().toStdString();

    EXPECT_EQ(visibleTexts(page, QStringLiteral("holderName")),
              (QStringList{QStringLiteral("Mme Kabila"), QStringLiteral("M. Ilunga")}));
    EXPECT_EQ(visibleTexts(page, QStringLiteral("holderStatus")), (QStringList{QStringLiteral("Actif"), QStringLiteral("Actif")}));
    EXPECT_EQ(visibleTexts(page, QStringLiteral("holderInfoText")),
              (QStringList{QStringLiteral("k@ecole.example"), QStringLiteral("+243 81 000 0000"),
                           QStringLiteral("Année : 2024-2025"), QStringLiteral("Classe : 6e A")}));
    EXPECT_EQ(visibleTexts(page, QStringLiteral("studentCourseSubtitle")), QStringList{QStringLiteral("6e")});

    // Read-only materials: the student's school section, no add button anywhere.
    QTabWidget* tabs = page->tabs();
    // Guards the fixed tab indexes 4 and 2 used below.
    ASSERT_EQ(tabs->count(), 5);
    EXPECT_EQ(tabs->tabText(4), QStringLiteral("Prof IA"));
    tabs->setCurrentIndex(2);
    // This hint answers the empty school list served by SetUp.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return visibleTexts(tabs->currentWidget(), QStringLiteral("courseMaterialsEmptyHint")) ==
               QStringList{QStringLiteral("Aucune ressource locale disponible.")};
    }));
    EXPECT_TRUE(page->findChildren<QPushButton*>(QStringLiteral("courseMaterialsAddPdfSchool")).isEmpty());
    const auto materials = server.requests(QStringLiteral("GET"), QStringLiteral("/courses/%1/materials").arg(kCourse));
    ASSERT_EQ(materials.size(), 3);  // one per category, with the class's school
    EXPECT_EQ(materials[0].query.value(QStringLiteral("degree_school_id")), QStringLiteral("7e6d5c4b-3a29-4817-a6b5-c4d3e2f1a0b9"));

    QTest::mouseClick(page->findChild<QWidget*>(QStringLiteral("studentCourseBack")), Qt::LeftButton);
    EXPECT_EQ(backs, 1);
}

// A class alone is not enough: without the year the page asks for its context and takes the class
// from that answer too. The given 6e A gives way to 6e B, whose uuid the holder request then
// carries.
TEST_F(StudentCourseDetailTest, YearMissing_ContextRequestReplacesTheGivenClass) {
    server.onJson(QStringLiteral("GET"), QStringLiteral("/students/my-class"),
                  QByteArray(R"({"success": true, "data": {"class_room": {"id": 6, "uuid": "6c1a2b3c-0000-4000-8000-000000000006",
                      "title": "6e B", "degree_school_id": "7e6d5c4b-3a29-4817-a6b5-c4d3e2f1a0b9"}, "school_year": )") +
                      kYearJson + "}}");
    auto* page = open(classRoom(), std::nullopt);
    ASSERT_TRUE(page->classRoom());
    EXPECT_EQ(page->classRoom()->title, QStringLiteral("6e B"));
    EXPECT_EQ(server.requests(QStringLiteral("GET"), QStringLiteral("/course-holders")).last().query.value(QStringLiteral("class_room_id")),
              QStringLiteral("6c1a2b3c-0000-4000-8000-000000000006"));
    EXPECT_EQ(visibleTexts(page, QStringLiteral("studentCourseNoHolder")),
              QStringList{QStringLiteral("Aucun titulaire assigné à ce cours")});
}

// When the context is refused the page can still turn to the current school year, so both have to
// fail for this error. The retry then gets the year alone: the page error goes away, but without a
// class the holder part reports an incomplete context.
TEST_F(StudentCourseDetailTest, ContextRefusedAndNoCurrentYear_ErrorDisplayWithRetry) {
    server.onJson(QStringLiteral("GET"), QStringLiteral("/students/my-class"), R"({"success": false})");
    server.onJson(QStringLiteral("GET"), QStringLiteral("/school-years/current"), R"({"success": false, "message": "Aucune année active"})");
    auto* page = open(std::nullopt, std::nullopt);
    ASSERT_TRUE(page->error());
    EXPECT_EQ(visibleTexts(page, QStringLiteral("studentCourseHolderError")), QStringList{*page->error()});
    // Without a year the page has to stop before it asks for holders.
    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/course-holders")), 0);

    server.onJson(QStringLiteral("GET"), QStringLiteral("/school-years/current"),
                  QByteArray(R"({"success": true, "data": )") + kYearJson + "}");
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("studentCourseHolderRetry")), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading() && !page->error(); }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->holdersError().has_value(); }));
    EXPECT_EQ(*page->holdersError(), QStringLiteral("Contexte scolaire incomplet pour charger le titulaire."));
}

// The year is valid and the school is the number 12. Holders are asked for by school uuid, so the
// page has to notice this before it sends anything.
TEST_F(StudentCourseDetailTest, DegreeSchoolNotAUuid_FixedTextAndNoHolderRequest) {
    auto* page = open(classRoom(R"({"id": 5, "title": "6e A", "degree_school_id": 12})"), year());
    ASSERT_TRUE(page->holdersError());
    EXPECT_EQ(*page->holdersError(), QStringLiteral("Programme scolaire introuvable (identifiant UUID manquant)."));
    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/course-holders")), 0);
}

TEST_F(StudentCourseDetailTest, Layout_FitsPhoneTabletAndDesktop) {
    // The fake server returns these rows whatever status is asked for, so an inactive holder
    // reaches the page and its label can be checked along with the layout.
    serveHolders(R"([{"id": 1, "status": "inactive", "teacher": {"name": "Mme Kabila", "email": "k@ecole.example"}}])");
    auto* page = open(classRoom(), year());
    EXPECT_EQ(visibleTexts(page, QStringLiteral("holderStatus")), QStringList{QStringLiteral("Inactif")});
    EXPECT_EQ(LayoutCheck::problemsAtWidths(page), QStringList());
}

}  // namespace
