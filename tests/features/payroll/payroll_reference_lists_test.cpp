// The lists the RH page's tabs share, against a fake back end whose grades answer late or fail:
// loads that overlap share one read, a load after a write never takes an older read's answer,
// and a failure reaches every load that shared the read while what is held stays.
#include "core/network/network_test_fixture.h"

#include "features/payroll/presentation/state/payroll_reference_lists.h"

#include "core/storage/token_storage.h"
#include "core/utils/json.h"
#include "core/utils/json_parse.h"

#include <QSignalSpy>

#include <atomic>

namespace {

const QString kSchool = QStringLiteral("ds-1");

FakeResponse list(const char* json, int delayMs = 0) {
    FakeResponse answer = FakeApiServer::json(QByteArray(R"({"success":true,"data":)") + json + '}');
    answer.delayMs = delayMs;
    return answer;
}

QStringList codes(const QList<JsonObject>& records) {
    QStringList out;
    for (const JsonObject& r : records) out << JsonParse::asText(r, "code").value_or(QString());
    return out;
}

class PayrollReferenceListsTest : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton")));
        // The first grades read answers late with the list before the write; later ones at once.
        server.on("GET", "/payroll/grades", [this](const RecordedRequest&) {
            if (failGrades) return FakeApiServer::json(R"({"success":false,"message":"Paie indisponible"})", 500);
            return ++gradeReads == 1 ? list(R"([{"code":"A1"}])", 400) : list(R"([{"code":"A1"},{"code":"B2"}])");
        });
        server.on("GET", "/payroll/functions", [](const RecordedRequest&) { return list("[]"); });
        server.on("GET", "/payroll/staff-categories",
                  [](const RecordedRequest&) { return list(R"([{"code":"ENS"}])"); });
    }
    void TearDown() override {
        server.stop();
        NetworkTest::TearDown();
    }

    FakeApiServer server;
    std::atomic<int> gradeReads = 0;
    std::atomic<bool> failGrades = false;
    PayrollReferenceLists lists{kSchool, PayrollRemoteDataSource()};
};

TEST_F(PayrollReferenceListsTest, OverlappingLoads_ShareOneRead) {
    QSignalSpy changed(&lists, &PayrollReferenceLists::changed);
    auto first = lists.load();
    auto second = lists.load();
    TestSupport::await(std::move(first));
    TestSupport::await(std::move(second));
    EXPECT_EQ(server.count("GET", "/payroll/grades"), 1);
    EXPECT_EQ(server.count("GET", "/payroll/staff-categories"), 1);
    EXPECT_EQ(codes(lists.grades()), QStringList{"A1"});
    EXPECT_EQ(codes(lists.staffCategories()), QStringList{"ENS"});
    EXPECT_EQ(changed.size(), 1);
}

TEST_F(PayrollReferenceListsTest, LoadAfterAWrite_AsksAgain_TheOlderLateAnswerNeverReplacesIt) {
    auto opening = lists.load();
    // the opening read is at the server (the late one) before the read after the write leaves
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gradeReads == 1; }));
    auto afterWrite = lists.load(true);
    TestSupport::await(std::move(afterWrite));
    EXPECT_EQ(codes(lists.grades()), (QStringList{"A1", "B2"}));
    // The load that began first ends with the newer outcome too.
    TestSupport::await(std::move(opening));
    EXPECT_EQ(server.count("GET", "/payroll/grades"), 2);
    EXPECT_EQ(codes(lists.grades()), (QStringList{"A1", "B2"}));
}

TEST_F(PayrollReferenceListsTest, FailedRead_EveryLoadThatSharedItFails_WhatIsHeldStays) {
    TestSupport::await(lists.load());
    TestSupport::await(lists.load(true));
    ASSERT_EQ(codes(lists.grades()), (QStringList{"A1", "B2"}));
    failGrades = true;
    auto first = lists.load();
    auto second = lists.load();
    for (auto* load : {&first, &second}) {
        const ApiException failure = failureOf(std::move(*load));
        EXPECT_EQ(failure.message(), "Paie indisponible");
    }
    EXPECT_EQ(server.count("GET", "/payroll/grades"), 3);
    EXPECT_EQ(codes(lists.grades()), (QStringList{"A1", "B2"}));
}

}  // namespace
