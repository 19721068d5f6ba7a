// The maximum-points, exam and evaluation clients against the fake back end: the exact requests,
// every answer shape and the French failures.
#include "features/evaluations/data/datasources/evaluations_remote_datasource.h"
#include "features/evaluations/data/datasources/exam_evaluation_scores_remote_datasource.h"
#include "features/evaluations/data/datasources/exam_evaluations_remote_datasource.h"
#include "features/evaluations/data/datasources/exams_remote_datasource.h"
#include "features/evaluations/data/datasources/max_exams_remote_datasource.h"
#include "features/evaluations/data/datasources/max_periods_remote_datasource.h"
#include "features/evaluations/data/datasources/period_evaluations_remote_datasource.h"

#include "support/fake_api_server.h"
#include "support/test_support.h"

#include "core/network/api_base_url_service.h"
#include "core/network/api_exception.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

namespace {

// Calls the remote data sources for maxima, exams and evaluations against a fake server owned by
// the fixture. SetUp points the shared base-URL service at that server, which is how sources built
// without arguments reach it. A test registers a fixed or echoing answer, awaits the returned
// task, then checks the model or the failure text and the path, query and body the server
// recorded. Two parameterised suites run one test body over a table of answers.
class EvaluationDataSourcesTest : public ::testing::Test {
protected:
    // The service is a single shared instance that outlives each test, while the server belongs to
    // one fixture. The reset therefore has to happen for each test, and before the first request.
    void SetUp() override {
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
    }

    template <class T>
    static QString failureOf(QCoro::Task<T> task) {
        // The task is awaited to its end and only ApiException is turned into text; another
        // exception type leaves the helper and fails the test. When nothing is thrown, the marker
        // text comes back, so a missing failure shows up as a readable mismatch.
        try {
            TestSupport::await(std::move(task));
        } catch (const ApiException& e) {
            return e.message();
        }
        return QStringLiteral("(pas d'erreur)");
    }

    // Parsing throws on a body that is not valid JSON, so a malformed request fails the test here.
    static Json body(const RecordedRequest& r) { return boost::json::parse(r.body.toStdString()); }

    FakeApiServer server;
};

struct ListShapeCase {
    const char* name;
    const char* answer;
    int count;  // -1: refused
};
// Makes the test framework print a case by its name instead of by its raw content.
inline void PrintTo(const ListShapeCase& c, std::ostream* os) { *os << c.name; }

// Joins the fixture, with its server and helpers, to the parameter access that TEST_P needs.
class MaxPeriodsListShape : public EvaluationDataSourcesTest, public ::testing::WithParamInterface<ListShapeCase> {};

}  // namespace

TEST_P(MaxPeriodsListShape, GetMaxPeriods_AnswerShape_ListOrRefusal) {
    server.onJson(QStringLiteral("GET"), QStringLiteral("/max-periods"), GetParam().answer);

    const MaxPeriodsRemoteDataSource remote;
    if (GetParam().count < 0) {
        // The text is the client's own for all the refusals. The SuccessFalse case sends the
        // message "Non", which is not the one expected here.
        EXPECT_EQ(failureOf(remote.getMaxPeriods(QStringLiteral("c"), QStringLiteral("y"))),
                  QStringLiteral("Impossible de récupérer les notes maximales de période"));
        return;
    }
    // The ids are given with spaces around them and must reach the query trimmed: " crs " becomes
    // "crs".
    const auto records = TestSupport::await(remote.getMaxPeriods(QStringLiteral(" crs "), QStringLiteral(" yr ")));
    EXPECT_EQ(records.size(), GetParam().count);
    const auto query = server.last()->query;
    // The whole map is compared, so an extra parameter fails the test as much as a missing one
    // does.
    EXPECT_EQ(query, (QMap<QString, QString>{{"school_year_id", "yr"},
                                             {"course_id", "crs"},
                                             {"with", "schoolYear,course,period.term"}}));
}

// The list may sit directly in data or one level deeper, in data.data. An object without a list,
// or a number, counts as an empty list, while a null data, a false success or a missing success is
// refused. The case name becomes part of the test name, so it must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, MaxPeriodsListShape,
    ::testing::Values(ListShapeCase{"List", R"({"success":true,"data":[{"id":1,"max":20},{"id":2,"max":"10"}]})", 2},
                      ListShapeCase{"Paged", R"({"success":true,"data":{"data":[{"id":1}],"last_page":1}})", 1},
                      ListShapeCase{"ObjectWithoutData", R"({"success":true,"data":{"total":0}})", 0},
                      ListShapeCase{"Number", R"({"success":true,"data":3})", 0},
                      ListShapeCase{"SuccessFalse", R"({"success":false,"message":"Non"})", -1},
                      ListShapeCase{"DataNull", R"({"success":true,"data":null})", -1},
                      ListShapeCase{"NoSuccess", R"({"data":[]})", -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EvaluationDataSourcesTest, CreateMax_BodyOrder_UuidThenMaxDegreeSchoolLast) {
    for (const char* path : {"/max-periods", "/max-exams"})
        server.on(QStringLiteral("POST"), QString::fromLatin1(path), [](const RecordedRequest& r) {
            return FakeApiServer::json("{\"success\":true,\"data\":" + r.body + "}");
        });

    const MaxPeriodsRemoteDataSource periods;
    TestSupport::await(periods.createMaxPeriod(QStringLiteral(" crs "), 20, QStringLiteral("p1"), QStringLiteral("yr"),
                                               QStringLiteral("ds")));
    // Parsed into its own value at once, because the next call replaces the server's last request.
    const Json first = body(*server.last());
    TestSupport::await(periods.createMaxPeriod(QStringLiteral("crs"), 20, QStringLiteral("p1"), QStringLiteral("yr")));
    const Json second = body(*server.last());
    const MaxExamsRemoteDataSource exams;
    const auto exam = TestSupport::await(
        exams.createMaxExam(QStringLiteral("crs"), QStringLiteral("e1"), 40, QStringLiteral("yr"), std::nullopt,
                            QStringLiteral("0b5c7e52-4f7e-4c3e-9c1d-2a6f8e9b1c99")));

    // A Boost.JSON object keeps its keys in insertion order, so this list checks the order in
    // which the body was written as well as its content. The later contains check shows that the
    // last key disappears when its argument is not given.
    QStringList keys;
    for (const auto& kv : first.as_object()) keys << QString::fromStdString(std::string(kv.key()));
    EXPECT_EQ(keys, (QStringList{"uuid", "max", "school_year_id", "course_id", "period_id", "degree_school_id"}));
    EXPECT_EQ(first.at("course_id"), Json("crs"));
    EXPECT_EQ(first.at("max"), Json(20));
    EXPECT_FALSE(second.as_object().contains("degree_school_id"));
    EXPECT_NE(first.at("uuid"), second.at("uuid"));  // a new record each time unless the caller keeps one
    EXPECT_EQ(server.last()->relativePath, QStringLiteral("/max-exams"));
    EXPECT_EQ(body(*server.last()).at("exam_id"), Json("e1"));
    EXPECT_EQ(exam.uuid, QStringLiteral("0b5c7e52-4f7e-4c3e-9c1d-2a6f8e9b1c99"));
}

TEST_F(EvaluationDataSourcesTest, UpdateMax_NoMaximum_EmptyBodyRefusalText) {
    // The answer depends on the body: an empty object is refused, anything else succeeds. This
    // ties the refusal below to the missing maximum.
    server.on(QStringLiteral("PUT"), QStringLiteral("/max-exams/*"), [](const RecordedRequest& r) {
        if (r.body == "{}") return FakeApiServer::json(R"({"success":false})");
        return FakeApiServer::json(R"({"success":true,"data":{"id":4,"max":30}})");
    });
    const MaxExamsRemoteDataSource remote;

    // The id is trimmed before it enters the path: " 4 " gives /max-exams/4.
    EXPECT_EQ(TestSupport::await(remote.updateMaxExam(QStringLiteral(" 4 "), 30)).max, 30);
    EXPECT_EQ(server.last()->relativePath, QStringLiteral("/max-exams/4"));
    // A missing maximum is not stopped in the client. The request goes out with an empty object,
    // and the failure comes from the server's answer.
    EXPECT_EQ(failureOf(remote.updateMaxExam(QStringLiteral("4"), std::nullopt)),
              QStringLiteral("Impossible de mettre à jour la note maximale d'examen"));
    EXPECT_EQ(server.last()->body, QByteArray("{}"));
}

TEST_F(EvaluationDataSourcesTest, Exams_ListShapesQueriesAndFailures) {
    server.onJson(QStringLiteral("GET"), QStringLiteral("/exams"), R"({"success":true,"data":{"id":1}})");
    server.onJson(QStringLiteral("GET"), QStringLiteral("/exams/term/*"),
                  R"({"success":true,"data":[{"id":1,"title":"Examen 1","start_date":"2025-12-01"}]})");
    server.onJson(QStringLiteral("GET"), QStringLiteral("/exams/degree/*"), R"({"success":false,"message":"Refusé"})");
    const ExamsRemoteDataSource remote;

    // An object in place of the list is an error here, whereas the maximum-points client above
    // reads {"total":0} as an empty list. Keep the two behaviours apart when sharing code.
    EXPECT_EQ(failureOf(remote.getExams()), QStringLiteral("Format de réponse inattendu"));
    EXPECT_EQ(server.last()->query.value("with"), QStringLiteral("degree,term"));
    const auto byTerm = TestSupport::await(remote.getExamsByTerm(QStringLiteral(" t-1 ")));
    ASSERT_EQ(byTerm.size(), 1);
    EXPECT_EQ(byTerm[0].title, QStringLiteral("Examen 1"));
    EXPECT_EQ(server.last()->relativePath, QStringLiteral("/exams/term/t-1"));
    // The call by term sends no query at all, unlike the other two exam lists, which send a "with"
    // parameter.
    EXPECT_TRUE(server.last()->query.isEmpty());
    // The second argument takes the place of the default relations. Here the server's own message
    // reaches the caller; the last check below shows the fixed French text used when the answer
    // has none.
    EXPECT_EQ(failureOf(remote.getExamsByDegree(QStringLiteral("d"), QStringLiteral("term,degree"))),
              QStringLiteral("Refusé"));
    EXPECT_EQ(server.last()->query.value("with"), QStringLiteral("term,degree"));
    // Registering the same route again replaces the earlier answer for the calls that follow.
    server.onJson(QStringLiteral("GET"), QStringLiteral("/exams"), R"({"success":false})");
    EXPECT_EQ(failureOf(remote.getExams()), QStringLiteral("Erreur lors de la récupération des examens"));
}

TEST_F(EvaluationDataSourcesTest, ExamWrites_BodiesAndDeleteRefusal) {
    server.on(QStringLiteral("POST"), QStringLiteral("/exams"), [](const RecordedRequest& r) {
        return FakeApiServer::json("{\"success\":true,\"data\":" + r.body + "}");
    });
    server.on(QStringLiteral("PUT"), QStringLiteral("/exams/*"), [](const RecordedRequest& r) {
        return FakeApiServer::json("{\"success\":true,\"data\":" + r.body + "}");
    });
    server.onJson(QStringLiteral("DELETE"), QStringLiteral("/exams/*"), R"({"success":false})");
    const ExamsRemoteDataSource remote;

    // Designated initialisers must follow the order in which the fields are declared, so the
    // draft's order here says nothing about the order of the body.
    TestSupport::await(remote.createExam(ExamDraft{.abbreviation = QStringLiteral("EX1"),
                                                   .degreeId = QStringLiteral(" deg "),
                                                   .termId = QStringLiteral("term")}));
    const Json created = body(*server.last());
    QStringList keys;
    for (const auto& kv : created.as_object()) keys << QString::fromStdString(std::string(kv.key()));
    // A create sends both dates even when they are unset, as null, but leaves out a title or an
    // evaluation count that was not given.
    EXPECT_EQ(keys, (QStringList{"uuid", "abbreviation", "start_date", "end_date", "degree_id", "term_id"}));
    EXPECT_TRUE(created.at("start_date").is_null());
    EXPECT_EQ(created.at("degree_id"), Json("deg"));

    TestSupport::await(remote.updateExam(QStringLiteral("ex-1"),
                                         ExamDraft{.degreeId = QStringLiteral("deg"),
                                                   .endDate = QStringLiteral("2025-12-12"),
                                                   .evaluationsCount = 2,
                                                   .startDate = QStringLiteral("2025-12-01"),
                                                   .termId = QStringLiteral(" term "),
                                                   .title = QStringLiteral("Examen")}));
    // Compared byte for byte, so both the order and the number format are fixed. An update carries
    // no uuid key and leaves out the abbreviation that was not given; the term id is trimmed as in
    // a create.
    EXPECT_EQ(server.last()->body, QByteArray(R"({"title":"Examen","start_date":"2025-12-01","end_date":"2025-12-12",)"
                                              R"("evaluations_count":2,"degree_id":"deg","term_id":"term"})"));
    EXPECT_EQ(failureOf(remote.deleteExam(QStringLiteral("ex-1"))),
              QStringLiteral("Erreur lors de la suppression de l'examen"));
}

TEST_F(EvaluationDataSourcesTest, GetEvaluations_TreeReadAndShapes) {
    // The evaluation's maximum and its score are written as strings, "10" and "7.5", and must be
    // read as the numbers 10 and 7.5.
    server.onJson(QStringLiteral("GET"), QStringLiteral("/evaluations"), R"({"success":true,"data":[
        {"id":1,"title":"T1","periods":[{"id":11,"title":"P1","max_periods":[{"id":21,"max":20,
          "period_evaluations":[{"id":31,"title":"Interro","max":"10","scores":[{"id":41,"score":"7.5"}]}]}]}],
         "exams":[{"id":12,"title":"Examen","max_exams":[{"id":22,"max":40}]}]}]})");
    const EvaluationsRemoteDataSource remote;

    const auto terms = TestSupport::await(remote.getEvaluations(QStringLiteral("cls"), QStringLiteral("crs"),
                                                                QStringLiteral("yr")));
    ASSERT_EQ(terms.size(), 1);
    // Each optional list is tested before its size is read, and the assertion stops the test
    // before a missing list could be dereferenced below.
    ASSERT_TRUE(terms[0].periods && terms[0].periods->size() == 1);
    const PeriodModel& period = terms[0].periods->at(0);
    ASSERT_TRUE(period.maxPeriods && period.maxPeriods->size() == 1);
    ASSERT_TRUE(period.maxPeriods->at(0).periodEvaluations);
    // The evaluations nested under a maximum are still JSON at this point, so they need their own
    // fromJson before the typed fields can be checked.
    const auto evaluation = PeriodEvaluationModel::fromJson(period.maxPeriods->at(0).periodEvaluations->at(0));
    EXPECT_EQ(evaluation.max, 10.0);
    ASSERT_TRUE(evaluation.scores);
    EXPECT_EQ(evaluation.scores->at(0).scoreObtained, 7.5);
    EXPECT_EQ(server.last()->query, (QMap<QString, QString>{{"school_year_id", "yr"},
                                                            {"class_room_id", "cls"},
                                                            {"course_id", "crs"}}));

    // An object without a list gives no terms, but a null data is a failure: the two must not be
    // merged into one "nothing there" case.
    server.onJson(QStringLiteral("GET"), QStringLiteral("/evaluations"), R"({"success":true,"data":{}})");
    EXPECT_TRUE(TestSupport::await(remote.getEvaluations("c", "c", "y")).isEmpty());
    server.onJson(QStringLiteral("GET"), QStringLiteral("/evaluations"), R"({"success":true,"data":null})");
    EXPECT_EQ(failureOf(remote.getEvaluations("c", "c", "y")), QStringLiteral("Impossible de récupérer les évaluations"));
}

TEST_F(EvaluationDataSourcesTest, PeriodEvaluations_ListFailuresArePrefixed) {
    const PeriodEvaluationsRemoteDataSource remote;
    server.onJson(QStringLiteral("GET"), QStringLiteral("/period-evaluations"), R"({"success":false})");
    // A false success gives an empty list here, not an exception, and so does a null data. A
    // caller of this client cannot tell a refusal of this kind from a course without evaluations.
    EXPECT_TRUE(TestSupport::await(remote.getPeriodEvaluations("c", "c", "y")).isEmpty());
    EXPECT_EQ(server.last()->query, (QMap<QString, QString>{{"class_room_id", "c"}, {"course_id", "c"},
                                                            {"school_year_id", "y"}}));
    server.onJson(QStringLiteral("GET"), QStringLiteral("/period-evaluations"), R"({"success":true,"data":null})");
    EXPECT_TRUE(TestSupport::await(remote.getPeriodEvaluations("c", "c", "y")).isEmpty());
    server.onJson(QStringLiteral("GET"), QStringLiteral("/period-evaluations"), R"({"success":true,"data":{}})");
    // Only the prefix is fixed, since the rest is the text of the inner error. The 404 case below
    // checks the full message, prefix and cause together.
    EXPECT_TRUE(failureOf(remote.getPeriodEvaluations("c", "c", "y"))
                    .startsWith(QStringLiteral("Erreur lors de la récupération des évaluations périodiques: ")));
    server.onJson(QStringLiteral("GET"), QStringLiteral("/period-evaluations"), "", 404);
    EXPECT_EQ(failureOf(remote.getPeriodEvaluations("c", "c", "y")),
              QStringLiteral("Erreur lors de la récupération des évaluations périodiques: Ressource non trouvée"));
}

TEST_F(EvaluationDataSourcesTest, EvaluationCreate_GivenUuidKeptElseNew) {
    server.on(QStringLiteral("POST"), QStringLiteral("/exam-evaluations"), [](const RecordedRequest& r) {
        return FakeApiServer::json("{\"success\":true,\"data\":" + r.body + "}");
    });
    const ExamEvaluationsRemoteDataSource remote;
    JsonObject fields;
    fields["title"] = "Interro";
    // The reference is trimmed to "9" in the body, and the model built from the echoed answer
    // gives the same text.
    fields["max_exam_id"] = " 9 ";
    fields["uuid"] = "ma-cle";

    const auto kept = TestSupport::await(remote.createExamEvaluation(fields));
    // The caller's key goes out unchanged although it does not have the form of a uuid; its form
    // is not checked before sending.
    EXPECT_EQ(body(*server.last()).at("uuid"), Json("ma-cle"));
    EXPECT_EQ(body(*server.last()).at("max_exam_id"), Json("9"));
    EXPECT_EQ(kept.maxExamRef(), QStringLiteral("9"));
    fields["uuid"] = "";
    TestSupport::await(remote.createExamEvaluation(fields));
    // The value cannot be known in advance, so only its form is tested. "ma-cle" would not pass,
    // which shows that the earlier key is not sent again.
    EXPECT_TRUE(JsonParse::isUuid(JsonParse::asText(body(*server.last()).at("uuid"))));
}

struct DeleteCase {
    const char* name;
    int status;
    const char* answer;
    const char* failure;  // empty: deleted
};
inline void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

class EvaluationDelete : public EvaluationDataSourcesTest, public ::testing::WithParamInterface<DeleteCase> {};

// Each case is served to two clients at once, one for an evaluation and one for a score. They must
// judge the answer alike and differ only in the prefix of the failure text.
TEST_P(EvaluationDelete, Delete_Answer_DeletedOrRefusedWithMessage) {
    server.onJson(QStringLiteral("DELETE"), QStringLiteral("/period-evaluations/*"), GetParam().answer,
                  GetParam().status);
    server.onJson(QStringLiteral("DELETE"), QStringLiteral("/exam-evaluation-scores/*"), GetParam().answer,
                  GetParam().status);

    // The data source is a temporary, which lives until the end of the full expression. failureOf
    // awaits the task within that expression, so the coroutine never outlives the object it was
    // called on.
    const QString evaluation = failureOf(PeriodEvaluationsRemoteDataSource().deletePeriodEvaluation("ev-1"));
    const QString score = failureOf(ExamEvaluationScoresRemoteDataSource().deleteExamEvaluationScore("sc-1"));

    const QString expected = QString::fromUtf8(GetParam().failure);
    if (expected.isEmpty()) {
        EXPECT_EQ(evaluation, QStringLiteral("(pas d'erreur)"));
        EXPECT_EQ(score, QStringLiteral("(pas d'erreur)"));
    } else {
        // The prefix names what was being deleted; the server's message, or the default refusal
        // text, follows it.
        EXPECT_EQ(evaluation, QStringLiteral("Erreur lors de la suppression de l'évaluation: ") + expected);
        EXPECT_EQ(score, QStringLiteral("Erreur lors de la suppression de la note: ") + expected);
    }
}

// A missing success key counts as deleted, the opposite of the list of maximum points, where it is
// a refusal. Only an explicit false refuses: with a message, that text is passed on, as in "Des
// notes sont liées"; without one, the client supplies its own sentence.
INSTANTIATE_TEST_SUITE_P(
    Cases, EvaluationDelete,
    ::testing::Values(DeleteCase{"SuccessTrue", 200, R"({"success":true})", ""},
                      DeleteCase{"EmptyBody", 204, "", ""},
                      DeleteCase{"NoSuccessKey", 200, R"({"data":null})", ""},
                      DeleteCase{"SuccessFalseMessage", 200,
                                 R"({"success":false,"message":"Des notes sont liées"})", "Des notes sont liées"},
                      DeleteCase{"SuccessFalseBare", 200, R"({"success":false})",
                                 "Suppression refusée par le serveur"}),
    [](const auto& info) { return std::string(info.param.name); });
