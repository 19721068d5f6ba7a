// The class-rooms gateway against the fake back end: the section's untaught courses in every answer
// shape the server has used, the report-card assembly switched off for the run by its first 404,
// course ids refused before anything is sent, and the class's titular cleared on update.
#include "support/fake_api_server.h"
#include "support/test_support.h"

#include "features/classes/data/datasources/class_rooms_remote_datasource.h"

#include "core/network/api_base_url_service.h"
#include "core/network/api_exception.h"
#include "core/storage/token_storage.h"
#include "core/utils/json.h"

#include <gtest/gtest.h>

namespace {

// Runs the data source against a fake server that is new for each test. The switch for the
// assembly route is static, so it outlives both the source and the server and has to be reset by
// hand.
class ClassRoomsRemoteDataSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
        // The token is stored and awaited before the test body runs, so the requests that follow
        // find a saved session.
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton")));
        ClassRoomsRemoteDataSource::resetBulletinAssemblyForTests();
    }
    // Resetting again afterwards keeps a test that turned the route off from affecting other
    // suites in the same process.
    void TearDown() override { ClassRoomsRemoteDataSource::resetBulletinAssemblyForTests(); }
    FakeApiServer server;
    ClassRoomsRemoteDataSource source;
};

const char* const kUuidA = "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa";

TEST_F(ClassRoomsRemoteDataSourceTest, UntaughtByDegreeSchool_EveryAnswerShape_SameMap) {
    // All four shapes must reduce to c1 with k1 and k2. The class id comes from "class_room_id",
    // from "id" or from the object's key. A course is either a plain text or an object with
    // "course_id", "uuid" or "id". The blank entry in the first shape is dropped.
    const struct {
        const char* name;
        const char* data;
    } shapes[] = {
        {"liste de lignes", R"([{"class_room_id":"c1","course_ids":["k1",{"course_id":"k2"}," "]}])"},
        {"objet items", R"({"items":[{"id":"c1","untaught_course_ids":["k1","k2"]}]})"},
        {"objet par clé de classe (listes)", R"({"c1":["k1",{"uuid":"k2"}]})"},
        {"objet par clé de classe (objets)", R"({"c1":{"course_ids":[{"id":"k1"},"k2"]}})"},
    };
    for (const auto& shape : shapes) {
        server.onJson("GET", "/academic-structure/untaught-courses",
                      QByteArray(R"({"success":true,"data":)") + shape.data + "}");
        const auto map = TestSupport::await(source.getUntaughtCourseIdsByDegreeSchool(QStringLiteral("ds-1")));
        EXPECT_EQ(map.value(QStringLiteral("c1")), (QStringList{"k1", "k2"})) << shape.name;
        // The size check catches a wrapper key such as "items" being taken for a class id, which
        // the lookup of c1 alone would not show.
        EXPECT_EQ(map.size(), 1) << shape.name;
        EXPECT_EQ(server.last()->query.value("degree_school_id"), "ds-1");
    }
}

TEST_F(ClassRoomsRemoteDataSourceTest, Assembly_First404_TurnsTheRouteOffForTheRun) {
    server.onJson("POST", "/class-rooms/*/bulletins/pdf/assemble", R"({"message":"Not found"})", 404);

    EXPECT_THROW(TestSupport::await(source.assembleBulletinsPdfPart(QStringLiteral("c1"), {QStringLiteral("s1")})),
                 ApiException);
    // The first 404 flips a static switch, so the route now reads as unavailable for any instance,
    // not just this one.
    EXPECT_FALSE(ClassRoomsRemoteDataSource::bulletinAssemblyAvailable());
    // The local refusal throws the same type as the server's failure, so callers need one catch.
    // Only the request count below tells the two apart.
    EXPECT_THROW(TestSupport::await(source.assembleBulletinsPdfPart(QStringLiteral("c1"), {QStringLiteral("s1")})),
                 ApiException);

    // The second call was refused without a request.
    EXPECT_EQ(server.count("POST", "/class-rooms/c1/bulletins/pdf/assemble"), 1);
}

// A 500 may pass, so it must not switch the route off; only the exception reaches the caller.
TEST_F(ClassRoomsRemoteDataSourceTest, Assembly_OtherFailure_KeepsTheRoute) {
    server.onJson("POST", "/class-rooms/*/bulletins/pdf/assemble", R"({"message":"Panne"})", 500);
    EXPECT_THROW(TestSupport::await(source.assembleBulletinsPdfPart(QStringLiteral("c1"), {QStringLiteral("s1")})),
                 ApiException);
    EXPECT_TRUE(ClassRoomsRemoteDataSource::bulletinAssemblyAvailable());
}

TEST_F(ClassRoomsRemoteDataSourceTest, SyncUntaught_NumericCourseId_RefusedBeforeAnyRequest) {
    try {
        TestSupport::await(source.syncUntaughtCourseIds(QStringLiteral("c1"), {QString::fromLatin1(kUuidA)},
                                                        {QStringLiteral("12")}));
        // Without this line a call that accepted "12" would leave the try block without any
        // failure being recorded here.
        ADD_FAILURE() << "refus attendu";
    } catch (const ApiException& e) {
        EXPECT_TRUE(e.message().contains("UUID"));
    }
    // The first list holds a valid UUID, yet nothing at all was sent: the ids are checked before
    // the first request, so a bad one cannot leave the sync half done.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(ClassRoomsRemoteDataSourceTest, Update_ClearUserId_SendsNull) {
    server.onJson("PUT", "/class-rooms/*", R"({"success":true,"data":{"id":3,"title":"A"}})");
    ClassRoomUpdate update;
    update.title = QStringLiteral("A");
    update.userRouteId = QStringLiteral("u-1");
    // Both a new titular and the clear flag are set on purpose: the flag wins, and "u-1" is not
    // sent.
    update.clearUserId = true;

    TestSupport::await(source.updateClassRoom(QStringLiteral("c1"), QString(), update));

    const Json body = Json(boost::json::parse(server.last()->body.toStdString()));
    // Presence is checked before the value, because an explicit null and a missing key are
    // different things in the body. The empty uuid argument, by contrast, leaves its key out
    // altogether.
    ASSERT_TRUE(body.as_object().contains("user_id"));
    EXPECT_TRUE(body.at("user_id").is_null());
    EXPECT_FALSE(body.as_object().contains("uuid"));
}

}  // namespace
