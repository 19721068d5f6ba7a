/*
 * Checks how evaluation scores are fetched and saved, first through the remote sources alone, then
 * through the local-first source that keeps scores for offline use. Each test scripts the answers
 * of a fake server, awaits a call, and compares the returned scores with the requests the server
 * recorded. A bulk save goes out as one request and falls back to one request per row only when
 * the bulk route does not exist. Local-first reads keep what the server gave and serve it when the
 * network or the server fails, while local-first saves need a connection.
 */
#include "support/local_store_test.h"

#include "core/local/sync/sync_mode_service.h"
#include "core/network/api_exception.h"
#include "core/utils/json_parse.h"
#include "features/evaluations/data/datasources/evaluation_scores_local_first_datasource.h"

namespace {

class EvaluationScoresTest : public LocalStoreTest {
protected:
    // The base set-up must run first, as the cloud and the sync mode build on it. SyncModeService
    // is a single shared instance, so the mode is set before each test: one test below switches it
    // to offlineOnly.
    void SetUp() override {
        LocalStoreTest::SetUp();
        useCloud();
        TestSupport::await(SyncModeService::instance().setMode(SyncMode::autoMode));
    }

    // Runs the task to its end and gives the message of the ApiException it threw, or a fixed text
    // when it threw none. The task's result is dropped, and an exception of another type passes
    // through and fails the test.
    template <class T>
    QString failureOf(QCoro::Task<T> task) {
        try {
            TestSupport::await(std::move(task));
        } catch (const ApiException& e) {
            return e.message();
        }
        return QStringLiteral("(pas d'erreur)");
    }

    // Builds n rows numbered from 1, all for evaluation "ev-1": rows(2) gives student 1 with score
    // 11 and student 2 with score 12. They carry no uuid, which lets a test see where one gets
    // added.
    static QList<JsonObject> rows(int n) {
        QList<JsonObject> out;
        for (int i = 1; i <= n; ++i) {
            JsonObject row;
            row["student_id"] = i;
            row["score"] = 10 + i;
            row["period_evaluation_id"] = "ev-1";
            out << row;
        }
        return out;
    }

    template <class Score>
    static QList<double> scores(const QList<Score>& list) {
        QList<double> out;
        for (const Score& s : list) out << s.scoreObtained;
        return out;
    }

    PeriodEvaluationScoresRemoteDataSource period;
    EvaluationScoresLocalFirstDataSource localFirst;
};

}  // namespace

TEST_F(EvaluationScoresTest, Get_Query_EvaluationFirstThenClassOrNothing) {
    server.onJson(QStringLiteral("GET"), QStringLiteral("/period-evaluation-scores"), R"({"success":false})");

    // An answer with "success":false gives an empty list here, not an exception.
    EXPECT_TRUE(
        TestSupport::await(period.getPeriodEvaluationScores(QStringLiteral("cls"), QStringLiteral("ev"))).isEmpty());
    const auto items = server.last()->query;
    EXPECT_EQ(items, (QMap<QString, QString>{{"period_evaluation_id", "ev"}, {"class_room_id", "cls"}}));
    // With neither a class nor an evaluation, the request carries no query at all, not empty
    // parameters.
    TestSupport::await(period.getPeriodEvaluationScores());
    EXPECT_TRUE(server.last()->query.isEmpty());
}

TEST_F(EvaluationScoresTest, Bulk_Answer_CreatedThenUpdatedNonObjectsSkipped) {
    server.onJson(QStringLiteral("POST"), QStringLiteral("/period-evaluation-scores/bulk"),
                  R"({"success":true,"data":{"updated":[{"id":2,"score":12}],"created":[3,{"id":1,"score":11}]}})");

    const auto saved = TestSupport::await(period.bulkCreatePeriodEvaluationScores(rows(2)));

    // The answer lists "updated" before "created", yet the created score 11 comes first. The bare
    // 3 in "created" is skipped without failing the whole save.
    EXPECT_EQ(scores(saved), (QList<double>{11, 12}));
    // The body is compared byte for byte: student_id leaves as text although the row held an
    // integer, the score stays a number, and rows and keys keep their order.
    EXPECT_EQ(server.last()->body,
              QByteArray(R"({"scores":[{"student_id":"1","score":11,"period_evaluation_id":"ev-1"},)"
                         R"({"student_id":"2","score":12,"period_evaluation_id":"ev-1"}]})"));
    // Here "data" is a list instead of an object with "created" and "updated". That counts as a
    // success with nothing saved.
    server.onJson(QStringLiteral("POST"), QStringLiteral("/period-evaluation-scores/bulk"),
                  R"({"success":true,"data":[]})");
    EXPECT_TRUE(TestSupport::await(period.bulkCreatePeriodEvaluationScores(rows(1))).isEmpty());
}

// One refusal of the bulk request. The status and body are what the server answers, and oneByOne
// tells whether the rows must then be sent singly or the failure raised.
struct MissingRouteCase {
    const char* name;
    int status;
    const char* body;
    bool oneByOne;
};
inline void PrintTo(const MissingRouteCase& c, std::ostream* os) { *os << c.name; }

class BulkMissingRoute : public EvaluationScoresTest, public ::testing::WithParamInterface<MissingRouteCase> {};

TEST_P(BulkMissingRoute, Bulk_Refused_OneByOneOnlyWhenRouteMissing) {
    server.onJson(QStringLiteral("POST"), QStringLiteral("/period-evaluation-scores/bulk"), GetParam().body,
                  GetParam().status);
    // Echoes the posted row as the saved record, so each single save succeeds whatever the row
    // holds.
    server.on(QStringLiteral("POST"), QStringLiteral("/period-evaluation-scores"), [](const RecordedRequest& r) {
        return FakeApiServer::json("{\"success\":true,\"data\":" + r.body + "}");
    });

    const QString failure = failureOf(period.bulkCreatePeriodEvaluationScores(rows(3)));

    // Counts only the single-row path. The bulk request, sent first in each case, is not in this
    // list.
    const auto singles = server.requests(QStringLiteral("POST"), QStringLiteral("/period-evaluation-scores"));
    if (GetParam().oneByOne) {
        EXPECT_EQ(failure, QStringLiteral("(pas d'erreur)"));
        ASSERT_EQ(singles.size(), 3);
        EXPECT_TRUE(singles[0].body.contains("\"uuid\""));  // rows sent one by one get a uuid each
        // The third request carries the third row, so the rows go out in the order given.
        EXPECT_TRUE(singles[2].body.contains("\"student_id\":\"3\""));
    } else {
        EXPECT_NE(failure, QStringLiteral("(pas d'erreur)"));
        EXPECT_TRUE(singles.isEmpty());
    }
}

// The status decides, not the wording: 404 and 405 lead to single saves, while a 200 with
// "success":false and a 422 are raised even when their text resembles a missing route.
INSTANTIATE_TEST_SUITE_P(
    Cases, BulkMissingRoute,
    ::testing::Values(MissingRouteCase{"EndpointIntrouvable", 404, R"({"message":"Endpoint introuvable"})", true},
                      MissingRouteCase{"MethodNotAllowed", 405, R"({"message":"Method Not Allowed"})", true},
                      // A 404 on the bulk path is the missing route, whatever its text.
                      MissingRouteCase{"RessourceNonTrouvee", 404, R"({"message":"Ressource non trouvée"})", true},
                      // A refusal of the sheet is no missing route, even when it says "n'existe pas".
                      MissingRouteCase{"SuccessFalseNExistePas", 200,
                                       R"({"success":false,"message":"La route n'existe pas"})", false},
                      MissingRouteCase{"ValidationNExistePas", 422,
                                       R"({"message":"L'élève sélectionné n'existe pas"})", false},
                      MissingRouteCase{"Validation", 422, R"({"message":"La note dépasse le maximum"})", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EvaluationScoresTest, OneByOne_ThirdFails_FirstTwoKeptFailureRaised) {
    server.onJson(QStringLiteral("POST"), QStringLiteral("/period-evaluation-scores/bulk"),
                  R"({"message":"Endpoint introuvable"})", 404);
    server.on(QStringLiteral("POST"), QStringLiteral("/period-evaluation-scores"), [](const RecordedRequest& r) {
        // Refuses only student 3 and accepts the others, so the failure falls in the middle of the
        // four rows.
        if (r.body.contains("\"student_id\":\"3\"")) return FakeApiServer::json(R"({"message":"Élève inconnu"})", 422);
        return FakeApiServer::json("{\"success\":true,\"data\":" + r.body + "}");
    });

    EXPECT_EQ(failureOf(period.bulkCreatePeriodEvaluationScores(rows(4))), QStringLiteral("Élève inconnu"));
    // Two accepted rows plus the refused one make three requests. The fourth row is never sent,
    // and the caller gets the server's own message.
    EXPECT_EQ(server.count(QStringLiteral("POST"), QStringLiteral("/period-evaluation-scores")), 3);
}

TEST_F(EvaluationScoresTest, Create_RowWithUuid_SentWithThatUuid) {
    server.on(QStringLiteral("POST"), QStringLiteral("/exam-evaluation-scores"), [](const RecordedRequest& r) {
        return FakeApiServer::json("{\"success\":true,\"data\":" + r.body + "}");
    });
    const ExamEvaluationScoresRemoteDataSource exam;
    const auto saved = TestSupport::await(exam.createExamEvaluationScore(
        LocalStoreTest::object(R"({"uuid":"9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d","score":3})")));
    // The server echoes the body, so the uuid read here is the one that was sent: a row that
    // already has one does not get a new one.
    EXPECT_EQ(saved.uuid, QStringLiteral("9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d"));
}

TEST_F(EvaluationScoresTest, LocalFirst_ReadThenOffline_KeptScoresNewestFirstOnceEach) {
    // given two reads of one evaluation; the second gives score 1 again, changed
    server.onJson(
        QStringLiteral("GET"), QStringLiteral("/period-evaluation-scores"),
        R"({"success":true,"data":[{"id":1,"score":8,"period_evaluation_id":"ev-1"},{"id":2,"score":9,"period_evaluation_id":"ev-1"}]})");
    TestSupport::await(localFirst.getPeriodEvaluationScores(std::nullopt, QStringLiteral("ev-1")));
    server.onJson(QStringLiteral("GET"), QStringLiteral("/period-evaluation-scores"),
                  R"({"success":true,"data":[{"id":1,"score":15,"period_evaluation_id":"ev-1"}]})");
    TestSupport::await(localFirst.getPeriodEvaluationScores(std::nullopt, QStringLiteral("ev-1")));

    // when offline
    setNetwork(false);
    const auto kept = TestSupport::await(localFirst.getPeriodEvaluationScores(std::nullopt, QStringLiteral("ev-1")));

    // then each score once, the later JSON, newest first
    EXPECT_EQ(scores(kept), (QList<double>{15, 9}));
    // Offline, an evaluation with no kept scores gives an empty list, not an error.
    EXPECT_TRUE(
        TestSupport::await(localFirst.getPeriodEvaluationScores(std::nullopt, QStringLiteral("ev-9"))).isEmpty());
    // by class alone, every kept period score
    EXPECT_EQ(TestSupport::await(localFirst.getPeriodEvaluationScores(QStringLiteral("cls"))).size(), 2);
}

TEST_F(EvaluationScoresTest, LocalFirst_ServerFails_KeptScoresElseFailure) {
    server.onJson(QStringLiteral("GET"), QStringLiteral("/exam-evaluation-scores"),
                  R"({"success":true,"data":[{"id":4,"score":12,"exam_evaluation_id":"ex-1"}]})");
    TestSupport::await(localFirst.getExamEvaluationScores(std::nullopt, QStringLiteral("ex-1")));
    server.onJson(QStringLiteral("GET"), QStringLiteral("/exam-evaluation-scores"), R"({"message":"Panne"})", 500);

    EXPECT_EQ(TestSupport::await(localFirst.getExamEvaluationScores(std::nullopt, QStringLiteral("ex-1"))).size(), 1);
    // The network is up and the server answers 500, with nothing kept for "ex-2", so the failure
    // must reach the caller. An empty list would look like an evaluation without scores.
    EXPECT_TRUE(failureOf(localFirst.getExamEvaluationScores(std::nullopt, QStringLiteral("ex-2")))
                    .startsWith(QStringLiteral("Erreur lors de la récupération des notes: ")));
}

TEST_F(EvaluationScoresTest, LocalFirst_SaveOffline_RefusedAtOnceNothingSent) {
    // Offline by the user's mode this time, while the network itself is left up.
    TestSupport::await(SyncModeService::instance().setMode(SyncMode::offlineOnly));

    EXPECT_EQ(failureOf(localFirst.bulkCreatePeriodEvaluationScores(rows(2))),
              QStringLiteral("Connexion requise pour enregistrer les cotes."));
    EXPECT_EQ(failureOf(localFirst.bulkCreateExamEvaluationScores(rows(2))),
              QStringLiteral("Connexion requise pour enregistrer les cotes."));
    // The refusal comes before any request, so no part of a sheet can reach the server.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(EvaluationScoresTest, LocalFirst_SaveOnline_SavedScoresKept) {
    server.onJson(QStringLiteral("POST"), QStringLiteral("/period-evaluation-scores/bulk"),
                  R"({"success":true,"data":{"created":[{"id":1,"score":11,"period_evaluation_id":"ev-1"}]}})");

    EXPECT_EQ(TestSupport::await(localFirst.bulkCreatePeriodEvaluationScores(rows(1))).size(), 1);

    setNetwork(false);
    // Nothing was read from the server in this test, so the score found offline can only come from
    // the save.
    EXPECT_EQ(TestSupport::await(localFirst.getPeriodEvaluationScores(std::nullopt, QStringLiteral("ev-1"))).size(), 1);
}
