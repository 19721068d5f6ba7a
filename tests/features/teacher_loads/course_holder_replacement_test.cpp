// Making a teacher the holder of a course in a class against the fake back end: the former holders
// are ended, never the new one, even when a retried creation already sits in the listing; a former
// holder the server will not end is reported while the others still are.
#include "core/network/network_test_fixture.h"

#include "features/courses/data/datasources/course_holders_remote_datasource.h"
#include "features/teacher_loads/domain/course_holder_replacement.h"

#include "core/utils/json.h"
#include "core/utils/json_parse.h"

namespace {

const QString kCourse = QStringLiteral("c0000000-0000-4000-8000-000000000001");
const QString kClass = QStringLiteral("c1000000-0000-4000-8000-000000000001");
const QString kSection = QStringLiteral("d0000000-0000-4000-8000-000000000001");
const QString kYear = QStringLiteral("e0000000-0000-4000-8000-000000000001");
const QString kNewUuid = QStringLiteral("40000000-0000-4000-8000-0000000000aa");

JsonObject holder(int id, const QString& uuid, const QString& user) {
    return JsonText::parse(QStringLiteral(R"({"id":%1,"uuid":"%2","course_id":"%3","class_room_id":"%4",
                                               "user_id":"%5","status":"active"})")
                               .arg(id)
                               .arg(uuid, kCourse, kClass, user)
                               .toUtf8())
        ->get_object();
}

QString uuidOf(int n) { return QStringLiteral("40000000-0000-4000-8000-00000000000%1").arg(n); }

QStringList statuses(const FakeApiServer& server) {
    QStringList out;
    for (const JsonObject& row : server.collectionRows("/course-holders"))
        out << JsonParse::asText(row, "status").value_or(QString());
    return out;
}

class CourseHolderReplacementTest : public NetworkTest {
protected:
    void SetUp() override { useCloud(server.baseUrl()); }
    void TearDown() override {
        server.stop();
        NetworkTest::TearDown();
    }
    CourseHolderReplacement::Outcome replace() {
        const CourseHolderReplacement::Request request{kClass,  kCourse, kSection, kYear, QStringLiteral("teacher-new"),
                                                       kNewUuid};
        return TestSupport::await(
            CourseHolderReplacement::replace(CourseHoldersRemoteDataSource(ApiClient()), request));
    }
    FakeApiServer server;
};

TEST_F(CourseHolderReplacementTest, RetriedCreationAlreadyListed_KeepsTheNewHolderAndEndsTheFormerOne) {
    // The first attempt's creation landed but its answer was lost: the listing already holds it.
    FakeCollectionOptions options;
    options.uuidIsIdentity = true;
    server.addCollection(
        "/course-holders",
        {holder(1, uuidOf(1), QStringLiteral("teacher-old")), holder(2, kNewUuid, QStringLiteral("teacher-new"))},
        options);

    const CourseHolderReplacement::Outcome outcome = replace();

    EXPECT_EQ(outcome.created.uuid.value_or(QString()), kNewUuid);
    EXPECT_TRUE(outcome.notEnded.isEmpty());
    ASSERT_EQ(server.count("PUT", "/course-holders/" + uuidOf(1)), 1);
    EXPECT_EQ(server.count("PUT", "/course-holders/" + kNewUuid), 0);
    EXPECT_EQ(statuses(server), QStringList({"inactive", "active"}));
}

TEST_F(CourseHolderReplacementTest, FormerHolderRefusesToEnd_IsReportedAndTheOthersStillEnd) {
    FakeCollectionOptions options;
    options.beforeWrite = [](const RecordedRequest& r) -> std::optional<FakeResponse> {
        if (r.method == "PUT" && r.relativePath.endsWith(uuidOf(1)))
            return FakeApiServer::json(R"({"success":false,"message":"Refusé"})", 500);
        return std::nullopt;
    };
    server.addCollection(
        "/course-holders",
        {holder(1, uuidOf(1), QStringLiteral("teacher-a")), holder(2, uuidOf(2), QStringLiteral("teacher-b"))},
        options);

    const CourseHolderReplacement::Outcome outcome = replace();

    EXPECT_EQ(outcome.notEnded, QStringList({uuidOf(1)}));
    EXPECT_EQ(server.count("POST", "/course-holders"), 1);
    EXPECT_EQ(statuses(server), QStringList({"active", "inactive", "active"}));
}

}  // namespace
