// Complete recorded answers of the class-room routes, read by the real data source and records.
#include "features/classes/data/datasources/class_rooms_remote_datasource.h"
#include "features/classes/data/models/class_room_model.h"

#include "support/fake_api_server.h"
#include "support/test_support.h"

#include "core/network/api_base_url_service.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

namespace {

// This UUID is both an argument of the list call and the expected value of degreeSchoolRef, so it
// has to stay equal to the one in the recorded answer. The derived-id check further down spells
// the same text out again as a literal; change the two together.
const QString kDegreeSchool = QStringLiteral("8d2e4f6a-1b3c-4d5e-8f7a-9b0c1d2e3f41");
const QString kLevel = QStringLiteral("b7c8d9e0-1f2a-4b3c-8d4e-5f6a7b8c9d01");

class ClassRoomFixturesTest : public ::testing::Test {
protected:
    // The fixture's members are built before SetUp runs, so the fake server already has a base URL
    // to give. The address service is process-wide: it is reset to this test's server, then
    // initialised, before a data source sends anything.
    void SetUp() override {
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
    }
    FakeApiServer server;
};

}  // namespace

// The call asks for page 1 with 2 rows a page. With 3 classes in total that makes 2 pages, and
// this one covers rows 1 to 2, which is what the meta checks spell out.
TEST_F(ClassRoomFixturesTest, PagedList_EveryFieldOfTheAnswerLandsInTheRecords) {
    server.routeFixture("GET", "/class-rooms", "classes/classrooms_page1.json");

    const PaginatedResult<ClassRoomModel> page = TestSupport::await(
        ClassRoomsRemoteDataSource().getClassRoomsPaginated(kDegreeSchool, std::nullopt, std::nullopt, 1, 2,
                                                            std::nullopt, std::nullopt));

    // The ASSERT forms guard what is dereferenced or indexed next: a missing meta or a short page
    // ends the test here instead of reading an empty optional or past the list.
    ASSERT_TRUE(page.meta);
    EXPECT_EQ(page.meta->currentPage, 1);
    EXPECT_EQ(page.meta->lastPage, 2);
    EXPECT_EQ(page.meta->perPage, 2);
    EXPECT_EQ(page.meta->from, 1);
    EXPECT_EQ(page.meta->to, 2);
    EXPECT_EQ(page.meta->total, 3);
    ASSERT_EQ(page.data.size(), 2);

    const ClassRoomModel& full = page.data[0];
    EXPECT_EQ(full.id, 41);
    EXPECT_EQ(full.uuid, QStringLiteral("3f1c2b7a-5d4e-4a8b-9c6d-1e2f3a4b5c61"));
    EXPECT_EQ(full.code, "6A");
    EXPECT_EQ(full.title, "A");
    EXPECT_EQ(full.degreeSchoolRef, kDegreeSchool);
    // The reference is a UUID: the id is the one derived from it, as for every relation.
    EXPECT_EQ(full.degreeSchoolId, JsonParse::derivedId(u"8d2e4f6a-1b3c-4d5e-8f7a-9b0c1d2e3f41"));
    EXPECT_EQ(full.levelRef, kLevel);
    // A relation known by a number fills both forms: the id as 12 and the reference as the text
    // "12". The level above is known by a UUID, so its reference is that UUID.
    EXPECT_EQ(full.optionId, 12);
    EXPECT_EQ(full.optionRef, "12");
    EXPECT_EQ(full.userId, 77);
    EXPECT_EQ(full.userRef, "77");
    EXPECT_EQ(full.createdAt, "2025-09-01T08:00:00.000000Z");
    EXPECT_EQ(full.updatedAt, "2025-09-15T10:30:00.000000Z");
    EXPECT_EQ(full.deletedAt, std::nullopt);
    ASSERT_TRUE(full.degreeSchool);
    EXPECT_EQ(full.degreeSchool->title, QStringLiteral("Humanités"));
    EXPECT_EQ(full.degreeSchool->apiUuid(), kDegreeSchool);
    ASSERT_TRUE(full.level);
    EXPECT_EQ(full.level->title, QStringLiteral("6e année"));
    EXPECT_EQ(full.level->abbreviation, "6e");
    EXPECT_EQ(full.level->order, 6);
    ASSERT_TRUE(full.option);
    EXPECT_EQ(full.option->title, "Scientifique");
    EXPECT_EQ(full.option->sectionId, 4);
    ASSERT_TRUE(full.teacher);
    EXPECT_EQ(full.teacher->at("email"), Json("m.kabila@ecole.cd"));
    EXPECT_TRUE(full.teacherDisplayName());
    ASSERT_TRUE(full.registrations);
    ASSERT_EQ(full.registrations->size(), 1);
    EXPECT_EQ(full.registrations->at(0).at("status"), Json("active"));
    ASSERT_TRUE(full.registrationsMeta);
    // One registration row came with the class, yet the total is 3 over 3 pages.
    // registrationsCount must follow that total and not the size of the list, which would give 1.
    EXPECT_EQ(full.registrationsMeta->total, 3);
    EXPECT_EQ(full.registrationsMeta->lastPage, 3);
    EXPECT_EQ(full.registrationsCount, 3);
    ASSERT_TRUE(full.courses);
    EXPECT_EQ(full.courses->size(), 2);
    EXPECT_EQ(full.coursesCount, 2);
    ASSERT_TRUE(full.classInstallments);
    EXPECT_EQ(full.classInstallments->at(0).at("amount"), Json(150.0));
    EXPECT_EQ(full.classInstallmentsCount, 1);
    EXPECT_TRUE(full.canLoadProgramCourses());

    // nulls where the server sends them read as absent
    const ClassRoomModel& bare = page.data[1];
    // The second row has no teacher and no nested relations. They must read as empty optionals,
    // not as zero ids or blank records, because callers test them for presence.
    EXPECT_EQ(bare.code, "6B");
    EXPECT_EQ(bare.userId, std::nullopt);
    EXPECT_EQ(bare.userRef, std::nullopt);
    EXPECT_FALSE(bare.degreeSchool);
    EXPECT_FALSE(bare.level);
    EXPECT_FALSE(bare.option);
    EXPECT_FALSE(bare.teacher);
    EXPECT_EQ(bare.registrationsCount, 0);  // from "students_count"
}

// The fake collection starts with the recorded rows and keeps its state between calls, so create,
// update and delete are each checked by reading the list again. The steps depend on each other and
// must stay in this order.
TEST_F(ClassRoomFixturesTest, Journey_CreateUpdateDelete_TheListFollows) {
    const Json recorded = FakeApiServer::fixtureJson("classes/classrooms_page1.json");
    QList<JsonObject> seed;
    // The outer "data" is the page and the inner "data" holds its rows. Each row is copied into
    // the seed as an object.
    for (const Json& row : recorded.at("data").at("data").as_array()) seed << row.as_object();
    server.addCollection("/class-rooms", seed);
    const ClassRoomsRemoteDataSource source;
    // Each call sends a new request, so it shows the server's rows as they are at that moment.
    // With 2 seeded rows and 2 a page, page 2 holds just what this test adds.
    const auto secondPage = [&] {
        return TestSupport::await(source.getClassRoomsPaginated(kDegreeSchool, std::nullopt, std::nullopt, 2, 2,
                                                                std::nullopt, std::nullopt));
    };

    // a created class is the next page's row, with the uuid the app chose
    const ClassRoomModel created =
        TestSupport::await(source.createClassRoom("6C", kDegreeSchool, kLevel, "12", "C"));
    EXPECT_EQ(created.id, 43);
    // The uuid is dereferenced by the update below, so the test stops here if the record came back
    // without one.
    ASSERT_TRUE(created.uuid);
    PaginatedResult<ClassRoomModel> page = secondPage();
    ASSERT_TRUE(page.meta);
    EXPECT_EQ(page.meta->total, 3);
    ASSERT_EQ(page.data.size(), 1);
    EXPECT_EQ(page.data[0].uuid, created.uuid);
    EXPECT_EQ(page.data[0].code, "6C");

    // an update shows in the list
    ClassRoomUpdate update;
    // The title is the one field set on the update, and the row is still found on page 2
    // afterwards.
    update.title = QStringLiteral("C bis");
    TestSupport::await(source.updateClassRoom(created.apiRouteId(), *created.uuid, update));
    page = secondPage();
    ASSERT_EQ(page.data.size(), 1);
    EXPECT_EQ(page.data[0].title, "C bis");

    // a delete takes it out
    TestSupport::await(source.deleteClassRoom(created.apiRouteId()));
    // Two rows fill page 1 exactly, so page 2 comes back empty while its meta still reports the
    // total of 2.
    page = secondPage();
    EXPECT_TRUE(page.data.isEmpty());
    EXPECT_EQ(page.meta->total, 2);
}
