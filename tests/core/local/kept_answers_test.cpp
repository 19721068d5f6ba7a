// The session's structure reads kept on this device: a kept read that our server does not answer
// gives its last answer, for the same user, server and section only; a read that is not kept, or a
// refusal of the server, is not replaced; and a section's structure is asked ahead as soon as it is
// chosen, again when the server returns.
#include "support/local_store_test.h"

#include "core/local/kept_answer_store.h"
#include "core/local/structure_prefetch.h"
#include "core/network/api_base_url_service.h"
#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/network/server_reachability.h"
#include "core/storage/token_storage.h"

#include <gtest/gtest.h>

namespace {

const QString kLevels = QStringLiteral(R"({"success":true,"data":[{"id":1,"title":"Sixième"}]})");

class KeptAnswersTest : public LocalStoreTest {
protected:
    void SetUp() override {
        LocalStoreTest::SetUp();
        useCloud();
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton-de-test")));
        signedIn(QStringLiteral("user-a"));
        TokenStorage::setDegreeSchoolUuid(QStringLiteral("11111111-0000-4000-8000-000000000001"));
        server.onJson(QStringLiteral("GET"), QStringLiteral("/levels"), kLevels.toUtf8());
        server.onJson(QStringLiteral("GET"), QStringLiteral("/school-years/current"),
                      R"({"success":true,"data":{"id":3,"title":"2025-2026"}})");
        server.onJson(QStringLiteral("GET"), QStringLiteral("/classes"), R"({"success":true,"data":[]})");
    }
    void TearDown() override {
        ServerReachability::instance().resetForTests();
        TokenStorage::setDegreeSchoolUuid(std::nullopt);
        LocalStoreTest::TearDown();
    }
    static void signedIn(const QString& uuid) { TokenStorage::saveUserData(JsonObject{{"uuid", uuid.toStdString()}}); }
    static ApiResponse get(const QString& path, const ApiQuery& query = {}) {
        return TestSupport::await(ApiClient().get(path, query));
    }
    // The read as the client ends it: its answer, or the failure it throws.
    static std::optional<ApiException> failureOf(const QString& path) {
        try {
            TestSupport::await(ApiClient().get(path));
        } catch (const ApiException& e) {
            return e;
        }
        return std::nullopt;
    }
    // What the client kept of the answer is written beside it, without the read waiting.
    void readOnlineThenStop(const QString& path) {
        ASSERT_FALSE(get(path).fromDevice);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return count(QStringLiteral("list_cache")) > 0; }));
        server.setDown(true);
    }
};

TEST(KeptAnswerStoreTest, Keeps_TheSessionAndStructureReadsOnly) {
    struct Case {
        const char* path;
        bool kept;
    };
    const Case cases[] = {
        {"/school-years/current", true},
        {"/schools/my-schools", true},
        {"/schools/42/degrees", true},
        {"/degree-schools/abc", true},
        {"/degree-schools/abc/timetable-rules", false},
        {"/academic-structure/filters-context", true},
        {"/levels", true},
        {"/levels/", true},
        {"/options/degree/7", true},
        {"/class-rooms/degree-school/abc", true},
        {"/class-rooms/abc", false},
        {"/currencies/degree-school/abc", true},
        {"/fee-types", true},
        {"/students", false},
        {"/payments", false},
        {"/auth/me", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeptAnswerStore::keeps(QString::fromLatin1(c.path)), c.kept) << c.path;
}

TEST_F(KeptAnswersTest, KeptRead_ServerStopped_GivesTheLastAnswerFromTheDevice) {
    ASSERT_NO_FATAL_FAILURE(readOnlineThenStop(QStringLiteral("/levels")));

    const ApiResponse offline = get(QStringLiteral("/levels"));

    EXPECT_TRUE(offline.fromDevice);
    EXPECT_EQ(offline.statusCode, 200);
    EXPECT_EQ(JsonText::serialize(offline.data), JsonText::serialize(parse(kLevels.toUtf8().constData())));
    // Another query of the same path was never answered here.
    const ApiQuery other{{"page", 2}};
    EXPECT_THROW(get(QStringLiteral("/levels"), other), ApiException);
}

TEST_F(KeptAnswersTest, ReadNotKept_ServerStopped_OfflineFailure) {
    get(QStringLiteral("/classes"));  // answered, but not one of the reads kept
    ASSERT_NO_FATAL_FAILURE(readOnlineThenStop(QStringLiteral("/levels")));

    const std::optional<ApiException> failure = failureOf(QStringLiteral("/classes"));

    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->isOffline());
}

TEST_F(KeptAnswersTest, ServerRefuses_ItsRefusalStands) {
    get(QStringLiteral("/levels"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return count(QStringLiteral("list_cache")) > 0; }));
    server.onJson(QStringLiteral("GET"), QStringLiteral("/levels"), R"({"message":"Accès refusé"})", 403);

    const std::optional<ApiException> failure = failureOf(QStringLiteral("/levels"));

    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->statusCode(), 403);
    EXPECT_FALSE(failure->isOffline());
}

TEST_F(KeptAnswersTest, AnotherUserOrSection_NeverGivenWhatWasKeptForTheFirst) {
    get(QStringLiteral("/levels"));
    get(QStringLiteral("/school-years/current"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return count(QStringLiteral("list_cache")) >= 2; }));
    server.setDown(true);

    // Another section: the levels are its own; the current year is the same in every section.
    TokenStorage::setDegreeSchoolUuid(QStringLiteral("22222222-0000-4000-8000-000000000002"));
    EXPECT_THROW(get(QStringLiteral("/levels")), ApiException);
    EXPECT_TRUE(get(QStringLiteral("/school-years/current")).fromDevice);

    // Another user signed in on this device gets nothing of the first one's.
    signedIn(QStringLiteral("user-b"));
    EXPECT_THROW(get(QStringLiteral("/school-years/current")), ApiException);
}

TEST_F(KeptAnswersTest, SectionChosen_ItsStructureReadAtOnce_AgainWhenTheServerReturns) {
    ServerReachability::instance().enableForTests(0);  // no probe: the test says when the server answers
    QStringList read;
    StructurePrefetch::add(QStringLiteral("test"), [&read](QString section) -> QCoro::Task<> {
        read << section;
        co_await ApiClient().get(QStringLiteral("/levels"));
    });

    StructurePrefetch::sectionChosen(QStringLiteral("A"));
    StructurePrefetch::sectionChosen(QStringLiteral("A"));  // the same section: nothing more
    EXPECT_EQ(read, QStringList{QStringLiteral("A")});

    // The server gone, a new section waits for it.
    ServerReachability::instance().noteNoAnswer(ApiBaseUrlService::instance().active());
    StructurePrefetch::sectionChosen(QStringLiteral("B"));
    EXPECT_EQ(read, QStringList{QStringLiteral("A")});
    ServerReachability::instance().noteAnswer(ApiBaseUrlService::instance().active());
    EXPECT_EQ(read, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    StructurePrefetch::add(QStringLiteral("test"), [](QString) -> QCoro::Task<> { co_return; });
}

}  // namespace
