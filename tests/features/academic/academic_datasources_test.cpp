// The academic data sources against the fake back end: for each operation the method, path,
// query and body (key order, ids as trimmed text, empty versus absent fields) that reach the
// server, and the refusal texts.
#include "core/network/network_test_fixture.h"

#include "features/academic/data/datasources/levels_remote_datasource.h"
#include "features/academic/data/datasources/options_remote_datasource.h"
#include "features/academic/data/datasources/periods_remote_datasource.h"
#include "features/academic/data/datasources/regimes_remote_datasource.h"
#include "features/academic/data/datasources/school_years_remote_datasource.h"
#include "features/academic/data/datasources/study_domains_remote_datasource.h"
#include "features/academic/data/datasources/study_sub_domains_remote_datasource.h"
#include "features/academic/data/datasources/terms_remote_datasource.h"

#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <functional>

namespace {

// These macros are joined by the compiler with the literals around them, both in the expected
// paths and in the raw JSON bodies, so each expected text is one constant that can be compared
// byte for byte.
#define U1 "3f2c1a9e-8b7d-4c6e-9a1b-2d3e4f5a6b7c"
#define U2 "9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d"
// The uuid handed to the create calls. Without it a create invents a fresh one on each call, as a
// later test shows, and the body could not be compared with a fixed text.
#define CU "11111111-2222-4333-8444-555555555555"

// The smallest successful answer for calls that return one record. The models accept a row with
// only these keys, and the table looks at the request, not at this content.
const QByteArray kOneRecord = R"({"success":true,"data":{"id":1,"title":"X"}})";
// An empty list is a valid answer to a listing. The paged cases bring their own answer, with the
// page figures beside the list.
const QByteArray kNoRecord = R"({"success":true,"data":[]})";

// GoogleTest builds a new fixture object for each TEST_F, so routes and recorded requests never
// pass from one test to the next. Within a test they do accumulate, which is why the table loops
// clear what they depend on.
class AcademicDataSourcesTest : public NetworkTest {
protected:
    // The server member already exists when SetUp runs, so its address is known. The clients in
    // the tests are created afterwards and find the cloud address already pointing to the fake
    // server.
    void SetUp() override { useCloud(server.baseUrl()); }
    FakeApiServer server;
};

// One row is a complete exchange: the route and answer to install, the call to run, and what the
// server must have received. The rows are filled by position, so the field order here is part of
// the table; name, method, path and body are plain pointers and have to point to string literals
// or other text that outlives the loop.
struct WireCall {
    const char* name;
    const char* method;
    const char* path;              // relative, as the route and as the request log sees it
    // Must suit the operation, an object for one record or a list for a listing, because the call
    // also reads its answer and a wrong shape makes it fail, as the refusal table shows.
    QByteArray answer;
    // An empty map is an expectation too: it says that no parameter may be sent, not that the
    // query is ignored.
    QMap<QString, QString> query;  // exactly what was sent
    const char* body;              // exact text; nullptr: no body
    // Runs the operation to its end. Rows that also care about the parsed answer put their own
    // checks in here; the bulk row expects 2 records from a list of two objects and the text "x",
    // since items that are no object are dropped.
    std::function<void()> call;
};

// Creates and updates treat empty text differently. Creating a level with an empty abbreviation
// leaves the key out, while an update sends "" so that an existing value can be cleared, and
// std::nullopt leaves it out there too. A study domain is the exception: its create sends the
// empty abbreviation. An empty uuid in an update is left out, not sent as "".
TEST_F(AcademicDataSourcesTest, Operations_SendTheirPathQueryAndBody) {
    const ApiClient api;
    // Ids go out as trimmed text whatever they came in as: " 7 " and the number 7 both become "7".
    // The parent of a sub-domain is the exception and keeps its value and type, " 15" as text and
    // 15 as a number. A study domain without a class sends level_id and option_id as null, whereas
    // the route with sub-domains sends an empty assignments list and leaves sub_domains out when
    // there are none.
    const QList<WireCall> cases{
        {"levels, no arguments", "GET", "/levels", kNoRecord, {}, nullptr,
         [&] { TestSupport::await(LevelsRemoteDataSource(api).getLevels(QString())); }},
        {"levels, search and relations", "GET", "/levels", R"({"success":true,"data":{"data":[{"id":2}],"meta":{}}})",
         {{"with", "degree"}, {"search", "6e"}}, nullptr,
         [&] { EXPECT_EQ(TestSupport::await(LevelsRemoteDataSource(api).getLevels(QStringLiteral("6e"), QStringLiteral("degree"))).size(), 1); }},
        {"levels of a degree, trimmed uuid", "GET", "/levels/degree/" U1, kNoRecord, {{"with", "degree,options"}}, nullptr,
         [&] { TestSupport::await(LevelsRemoteDataSource(api).getLevelsByDegree(QStringLiteral("  " U1 " "), QStringLiteral("degree,options"))); }},
        {"a page of levels", "GET", "/levels/degree/" U1, R"({"success":true,"data":{"data":[{"id":3}],"current_page":2,"last_page":2,"per_page":15,"from":16,"total":16}})",
         {{"page", "2"}, {"per_page", "15"}, {"paginate", "true"}, {"with", "degree"}, {"search", "a"}}, nullptr,
         [&] {
             // The number 7 is not enough for this route, which takes the degree's UUID. The link
             // supplies it through degreeRef, and the expected path ends in that UUID rather than
             // in 7.
             DegreeLink school;
             school.degreeRef = QStringLiteral(U1);
             const auto page = TestSupport::await(LevelsRemoteDataSource(api).getLevelsByDegreePaginated(
                 QStringLiteral("7"), school, 2, 15, QStringLiteral("a")));
             // A failed ASSERT leaves only this lambda; the loop still checks the request that was
             // sent.
             ASSERT_TRUE(page.meta);
             EXPECT_EQ(page.data.size(), 1);
         }},
        {"create level, empty abbreviation left out", "POST", "/levels", kOneRecord, {},
         R"({"uuid":")" CU R"(","title":"1ère","order":3,"degree_id":"7"})",
         [&] { TestSupport::await(LevelsRemoteDataSource(api).createLevel(QStringLiteral("1ère"), QString(), 3, QStringLiteral(" 7 "), QStringLiteral(CU))); }},
        {"update level, emptied abbreviation sent", "PUT", "/levels/12", kOneRecord, {},
         R"({"title":"1ère","abbreviation":"","order":1,"degree_id":")" U1 R"("})",
         [&] { TestSupport::await(LevelsRemoteDataSource(api).updateLevel(QStringLiteral(" 12"), QStringLiteral("1ère"), QString(), 1, QStringLiteral(U1), QString())); }},
        {"update level, uuid last", "PUT", "/levels/12", kOneRecord, {},
         R"({"title":"A","order":1,"degree_id":"7","uuid":")" U2 R"("})",
         [&] { TestSupport::await(LevelsRemoteDataSource(api).updateLevel(QStringLiteral("12"), QStringLiteral("A"), std::nullopt, 1, QStringLiteral("7"), QStringLiteral(U2))); }},
        {"delete level", "DELETE", "/levels/" U1, R"({"success":true})", {}, nullptr,
         [&] { TestSupport::await(LevelsRemoteDataSource(api).deleteLevel(QStringLiteral(U1))); }},
        {"level options", "PUT", "/levels/5/options", kOneRecord, {}, R"({"option_ids":["a","7"]})",
         [&] { TestSupport::await(LevelsRemoteDataSource(api).syncLevelOptions(QStringLiteral("5"), {QStringLiteral(" a "), QStringLiteral("7")})); }},
        {"level options cleared", "PUT", "/levels/5/options", kOneRecord, {}, R"({"option_ids":[]})",
         [&] { TestSupport::await(LevelsRemoteDataSource(api).syncLevelOptions(QStringLiteral("5"), {})); }},
        {"options, empty search", "GET", "/options", kNoRecord, {}, nullptr,
         [&] { TestSupport::await(OptionsRemoteDataSource(api).getOptions(QString())); }},
        {"create option", "POST", "/options", kOneRecord, {},
         R"({"uuid":")" CU R"(","title":"Sciences","degree_id":"7","abbreviation":"Sc","section_id":"4"})",
         [&] { TestSupport::await(OptionsRemoteDataSource(api).createOption(QStringLiteral("Sciences"), QStringLiteral("Sc"), Json(7), Json(4), QStringLiteral(CU))); }},
        {"create option, no abbreviation nor section", "POST", "/options", kOneRecord, {},
         R"({"uuid":")" CU R"(","title":"L","degree_id":")" U1 R"("})",
         [&] { TestSupport::await(OptionsRemoteDataSource(api).createOption(QStringLiteral("L"), QString(), Json(" " U1), std::nullopt, QStringLiteral(CU))); }},
        {"update option", "PUT", "/options/9", kOneRecord, {},
         R"({"title":"L","abbreviation":"","degree_id":"7","uuid":")" U2 R"(","section_id":"4"})",
         [&] { TestSupport::await(OptionsRemoteDataSource(api).updateOption(Json(" 9 "), QStringLiteral("L"), QString(), Json(7), Json("4 "), QStringLiteral(U2))); }},
        {"delete option", "DELETE", "/options/9", R"({"success":true})", {}, nullptr,
         [&] { TestSupport::await(OptionsRemoteDataSource(api).deleteOption(Json(9))); }},
        {"terms", "GET", "/terms", kNoRecord, {{"with", "degree"}}, nullptr,
         [&] { TestSupport::await(TermsRemoteDataSource(api).getTerms(QStringLiteral("degree"))); }},
        {"terms of a degree", "GET", "/terms/degree/" U1, kNoRecord, {}, nullptr,
         [&] { TestSupport::await(TermsRemoteDataSource(api).getTermsByDegree(QStringLiteral(U1))); }},
        {"create term", "POST", "/terms", kOneRecord, {},
         R"({"uuid":")" CU R"(","title":"Trimestre 1","start_date":"2025-09-01","end_date":"2025-12-20","degree_id":"7"})",
         [&] { TestSupport::await(TermsRemoteDataSource(api).createTerm(QStringLiteral("7 "), QStringLiteral("2025-09-01"), QStringLiteral("2025-12-20"), QStringLiteral("Trimestre 1"), QStringLiteral(CU))); }},
        {"update term", "PUT", "/terms/" U2, kOneRecord, {},
         R"({"title":"T","start_date":"2025-09-01","end_date":"2025-12-20","degree_id":"7"})",
         [&] { TestSupport::await(TermsRemoteDataSource(api).updateTerm(QStringLiteral(" 7"), QStringLiteral("2025-09-01"), QStringLiteral("2025-12-20"), QStringLiteral(U2), QStringLiteral("T"), QString())); }},
        {"delete term", "DELETE", "/terms/3", R"({"success":true})", {}, nullptr,
         [&] { TestSupport::await(TermsRemoteDataSource(api).deleteTerm(QStringLiteral("3"))); }},
        {"every period", "GET", "/periods", kNoRecord, {{"with", "degree,term"}}, nullptr,
         [&] { TestSupport::await(PeriodsRemoteDataSource(api).getPeriods()); }},
        {"periods of a degree", "GET", "/periods/degree/" U1, kNoRecord, {{"with", "term"}}, nullptr,
         [&] { TestSupport::await(PeriodsRemoteDataSource(api).getPeriodsByDegree(QStringLiteral(U1), QStringLiteral("term"))); }},
        {"periods of a term, no query", "GET", "/periods/term/4", kNoRecord, {}, nullptr,
         [&] { TestSupport::await(PeriodsRemoteDataSource(api).getPeriodsByTerm(QStringLiteral(" 4 "))); }},
        {"create period, empty abbreviation and no count", "POST", "/periods", kOneRecord, {},
         R"({"uuid":")" CU R"(","title":"P1","start_date":"2025-09-01","end_date":"2025-10-15","degree_id":"7","term_id":"4"})",
         [&] { TestSupport::await(PeriodsRemoteDataSource(api).createPeriod({QStringLiteral("P1"), QString(), QStringLiteral("2025-09-01"), QStringLiteral("2025-10-15"), std::nullopt, QStringLiteral("7"), QStringLiteral(" 4")}, QStringLiteral(CU))); }},
        {"update period, no uuid, emptied abbreviation", "PUT", "/periods/8", kOneRecord, {},
         R"({"title":"P1","abbreviation":"","start_date":"2025-09-01","end_date":"2025-10-15","evaluations_count":3,"degree_id":"7","term_id":"4"})",
         [&] { TestSupport::await(PeriodsRemoteDataSource(api).updatePeriod(QStringLiteral("8"), {QStringLiteral("P1"), QString(), QStringLiteral("2025-09-01"), QStringLiteral("2025-10-15"), 3, QStringLiteral(" 7 "), QStringLiteral("4 ")})); }},
        {"delete period", "DELETE", "/periods/8", R"({"success":true})", {}, nullptr,
         [&] { TestSupport::await(PeriodsRemoteDataSource(api).deletePeriod(QStringLiteral("8"))); }},
        {"every school year", "GET", "/school-years", kNoRecord, {{"paginate", "false"}}, nullptr,
         [&] { TestSupport::await(SchoolYearsRemoteDataSource(api).getSchoolYears()); }},
        {"a page of school years", "GET", "/school-years", R"({"success":true,"data":{"data":[],"current_page":1,"last_page":1,"per_page":15,"total":0}})",
         {{"page", "1"}, {"per_page", "15"}, {"paginate", "true"}, {"sort_by", "title"}, {"ascending", "false"}}, nullptr,
         [&] { TestSupport::await(SchoolYearsRemoteDataSource(api).getSchoolYearsPaginated(1, 15, QString(), QStringLiteral("title"), false)); }},
        {"create school year", "POST", "/school-years", R"({"success":true,"data":{"id":1,"start_date":"2025-09-01","end_date":"2026-07-02"}})", {},
         R"({"uuid":")" CU R"(","title":"2025-2026","start_date":"2025-09-01","end_date":"2026-07-02"})",
         [&] { TestSupport::await(SchoolYearsRemoteDataSource(api).createSchoolYear(QStringLiteral("2025-2026"), QDate(2025, 9, 1), QDate(2026, 7, 2), QStringLiteral(CU))); }},
        {"update school year", "PUT", "/school-years/" U1, R"({"success":true,"data":{"id":1,"start_date":"2025-09-01","end_date":"2026-07-02"}})", {},
         R"({"title":"2025-2026","start_date":"2025-09-01","end_date":"2026-07-02"})",
         [&] { TestSupport::await(SchoolYearsRemoteDataSource(api).updateSchoolYear(QStringLiteral(U1), QStringLiteral("2025-2026"), QDate(2025, 9, 1), QDate(2026, 7, 2))); }},
        {"regimes with counts", "GET", "/regimes", kNoRecord, {{"with_counts", "true"}}, nullptr,
         [&] { TestSupport::await(RegimesRemoteDataSource(api).getRegimes()); }},
        {"create regime, empty description left out", "POST", "/regimes", kOneRecord, {},
         R"({"uuid":")" CU R"(","title":"Privé","status":"active"})",
         [&] { TestSupport::await(RegimesRemoteDataSource(api).createRegime(QStringLiteral("Privé"), QString(), QStringLiteral("active"), QStringLiteral(CU))); }},
        {"update regime, empty description sent", "PUT", "/regimes/3", kOneRecord, {},
         R"({"title":"Privé","description":"","status":"inactive"})",
         [&] { TestSupport::await(RegimesRemoteDataSource(api).updateRegime(QStringLiteral("3"), QStringLiteral("Privé"), QString(), QStringLiteral("inactive"))); }},
        {"regime chief, no phone, passwords as typed", "POST", "/regimes/3/chiefs", R"({"success":true})", {},
         R"({"uuid":")" CU R"(","name":"Awa","email":"a@b.cd","password":" s3cret ","password_confirmation":" s3cret "})",
         [&] { TestSupport::await(RegimesRemoteDataSource(api).createRegimeChief(QStringLiteral("3"), QStringLiteral("Awa"), QStringLiteral("a@b.cd"), QStringLiteral(" s3cret "), QStringLiteral(" s3cret "), QString(), QStringLiteral(CU))); }},
        {"domains of a class", "GET", "/study-domains/level/6/option/" U1, kNoRecord, {}, nullptr,
         [&] { TestSupport::await(StudyDomainsRemoteDataSource(api).getStudyDomainsByLevelAndOption(QStringLiteral(" 6"), QStringLiteral(U1))); }},
        {"domain detail", "GET", "/study-domains/15", kOneRecord,
         {{"with", "degree,level,option,assignments,assignments.level,assignments.option"}}, nullptr,
         [&] { TestSupport::await(StudyDomainsRemoteDataSource(api).getStudyDomainDetail(QStringLiteral("15"))); }},
        {"create domain without class", "POST", "/study-domains", kOneRecord, {},
         R"({"uuid":")" CU R"(","title":"Sciences","abbreviation":"SC","order":2,"level_id":null,"option_id":null})",
         [&] { TestSupport::await(StudyDomainsRemoteDataSource(api).createStudyDomain(QStringLiteral("Sciences"), QStringLiteral("SC"), 2, {}, QStringLiteral(CU))); }},
        {"create domain for two classes", "POST", "/study-domains", kOneRecord, {},
         R"({"uuid":")" CU R"(","title":"S","abbreviation":"","order":1,"assignments":[{"level_id":"6","option_id":")" U1 R"("},{"level_id":"7","option_id":"12"}]})",
         [&] { TestSupport::await(StudyDomainsRemoteDataSource(api).createStudyDomain(QStringLiteral("S"), QString(), 1, {{Json(6), Json(" " U1 " ")}, {Json("7"), Json(12)}}, QStringLiteral(CU))); }},
        {"create domain with sub-domains", "POST", "/study-domains/with-sub-domains", kOneRecord, {},
         R"({"uuid":")" CU R"(","title":"S","abbreviation":"S","order":1,"assignments":[],"sub_domains":[{"title":"Physique","abbreviation":"PHY","order":1}]})",
         [&] { TestSupport::await(StudyDomainsRemoteDataSource(api).createStudyDomainWithSubDomains(QStringLiteral("S"), QStringLiteral("S"), 1, {}, {{QStringLiteral("Physique"), QStringLiteral("PHY"), 1}}, QStringLiteral(CU))); }},
        {"create domain with no sub-domain", "POST", "/study-domains/with-sub-domains", kOneRecord, {},
         R"({"uuid":")" CU R"(","title":"S","abbreviation":"S","order":1,"assignments":[]})",
         [&] { TestSupport::await(StudyDomainsRemoteDataSource(api).createStudyDomainWithSubDomains(QStringLiteral("S"), QStringLiteral("S"), 1, {}, {}, QStringLiteral(CU))); }},
        {"update domain, uuid last", "PUT", "/study-domains/15", kOneRecord, {},
         R"({"title":"S","abbreviation":"S","order":1,"assignments":[{"level_id":"6","option_id":"12"}],"uuid":")" U2 R"("})",
         [&] { TestSupport::await(StudyDomainsRemoteDataSource(api).updateStudyDomain(QStringLiteral("15"), QStringLiteral("S"), QStringLiteral("S"), 1, {{Json(6), Json(12)}}, QStringLiteral(U2))); }},
        {"create sub-domain, parent id unchanged", "POST", "/study-sub-domains", kOneRecord, {},
         R"({"uuid":")" CU R"(","study_domain_id":" 15","title":"Physique","abbreviation":"PHY","order":3})",
         [&] { TestSupport::await(StudySubDomainsRemoteDataSource(api).createStudySubDomain(Json(" 15"), QStringLiteral("Physique"), QStringLiteral("PHY"), 3, QStringLiteral(CU))); }},
        {"sub-domains in bulk", "POST", "/study-sub-domains/bulk", R"({"success":true,"data":[{"id":1},{"id":2},"x"]})", {},
         R"({"study_domain_id":15,"sub_domains":[{"title":"A","abbreviation":"a","order":1}]})",
         [&] { EXPECT_EQ(TestSupport::await(StudySubDomainsRemoteDataSource(api).createStudySubDomainsBulk(Json(15), {{QStringLiteral("A"), QStringLiteral("a"), 1}})).size(), 2); }},
        {"update sub-domain, never the order", "PUT", "/study-sub-domains/25", kOneRecord, {},
         R"({"title":"Physique","abbreviation":"PHY"})",
         [&] { TestSupport::await(StudySubDomainsRemoteDataSource(api).updateStudySubDomain(QStringLiteral("25"), QStringLiteral("Physique"), QStringLiteral("PHY"))); }},
        {"sub-domains of a class", "GET", "/study-sub-domains/level/6/option/12", R"({"success":true,"data":[{"title":"A"},3]})",
         {{"with", "studyDomain"}}, nullptr,
         [&] { EXPECT_EQ(TestSupport::await(StudySubDomainsRemoteDataSource(api).getByLevelAndOption(QStringLiteral("6"), QStringLiteral("12"), QStringLiteral("studyDomain"))).size(), 1); }},
    };
    // Order matters in each round: clear, install the route, call, then read back the last
    // request. The call waits for its answer, so the request has been recorded by the time last()
    // is asked.
    for (const WireCall& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a fresh start a case could be answered by the route of an earlier one. Several
        // rows share a method and path, such as the two PUT rows for /levels/12.
        server.clearRoutes();
        // Otherwise a call that sends nothing would be judged by the request of the previous case.
        server.clearRequests();
        server.onJson(c.method, c.path, c.answer);
        c.call();
        const auto sent = server.last();
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->method, c.method);
        EXPECT_EQ(sent->relativePath, c.path);
        // The whole map is compared, so an extra parameter fails just like a missing or changed
        // one.
        EXPECT_EQ(sent->query, c.query);
        if (c.body) {
            // Bytes are compared, not parsed JSON: key order counts, and so does 7 against "7". An
            // update that put uuid before title would fail here. Non-ASCII titles must arrive as
            // plain UTF-8, not as escapes.
            EXPECT_EQ(sent->body, QByteArray(c.body));
        } else {
            // A null body in the table means that nothing may be sent; an empty JSON object would
            // fail too.
            EXPECT_TRUE(sent->body.isEmpty()) << sent->body.constData();
        }
    }
}

// The uuid argument is left out here, unlike in the table above, so the data source has to make
// one itself. Two identical calls must give two different ids, or the second record would carry
// the identity of the first.
TEST_F(AcademicDataSourcesTest, Creates_NameEveryNewRecordWithAFreshUuid) {
    server.onJson("POST", "/study-domains", kOneRecord);
    // The braces matter: with round brackets the line would declare a function taking a function
    // that returns an ApiClient, not an object.
    const StudyDomainsRemoteDataSource source{ApiClient()};
    TestSupport::await(source.createStudyDomain(QStringLiteral("S"), QString(), 1, {}));
    TestSupport::await(source.createStudyDomain(QStringLiteral("S"), QString(), 1, {}));
    const auto posts = server.requests("POST", "/study-domains");
    ASSERT_EQ(posts.size(), 2);
    // A missing uuid turns into empty text, which the isUuid check below rejects.
    const QString first = JsonParse::asText(JsonText::parse(posts[0].body)->as_object(), "uuid").value_or(QString());
    const QString second = JsonParse::asText(JsonText::parse(posts[1].body)->as_object(), "uuid").value_or(QString());
    EXPECT_TRUE(JsonParse::isUuid(first));
    EXPECT_NE(first, second);
}

// The degree route needs a UUID, and a bare number cannot be turned into one. The call therefore
// fails on the client side with a text that tells the user what to do, instead of sending a
// request for /levels/degree/7.
TEST_F(AcademicDataSourcesTest, LevelsOfANumericDegree_FailBeforeAnythingIsSent) {
    const ApiException e = failureOf(LevelsRemoteDataSource(ApiClient()).getLevelsByDegree(QStringLiteral("7")));
    EXPECT_EQ(e.message(), "UUID du diplôme introuvable. Resélectionnez la section.");
    // No route was installed; the empty list shows that nothing left the client, not merely that
    // the server refused it.
    EXPECT_TRUE(server.requests().isEmpty());
}

// One row is either a failure or a success, and expected decides which function the loop runs. The
// other one stays an empty std::function, and calling it would throw std::bad_function_call; so a
// row with an expected text must fill failure, and a row without one must fill success.
struct Refusal {
    const char* name;
    const char* method;
    const char* path;
    QByteArray answer;
    // The refusals come with 200 except for the validation one: the body signals them, so the HTTP
    // status alone must not be taken for success.
    int status;
    QString expected;  // empty: the call succeeds
    std::function<ApiException()> failure;
    std::function<void()> success;
};

// A server message takes precedence and the call's own French text is the fallback: the same
// delete gives "Sous-domaine utilisé par des cours" with a message and "Erreur lors de la
// suppression du sous-domaine" without one. Reading sub-domains by level and option is the
// exception and discards the server's message. A body is not needed for success: a delete answered
// 204 with no content passes.
TEST_F(AcademicDataSourcesTest, RefusedAnswers_FailWithTheServersMessageElseTheCallsText) {
    const ApiClient api;
    // The flag has to be the boolean true: for the terms, "true" as text is a refusal. A true flag
    // does not suffice either when the data has the wrong shape: null for a created option, an
    // object where the bulk call expects a list, or a paged object where every period is asked for
    // as a plain list.
    const QList<Refusal> cases{
        {"sub-domain delete refused", "DELETE", "/study-sub-domains/4", R"({"success":false})", 200,
         QStringLiteral("Erreur lors de la suppression du sous-domaine"),
         [&] { return failureOf(StudySubDomainsRemoteDataSource(api).deleteStudySubDomain(QStringLiteral("4"))); }, {}},
        {"sub-domain delete refused with its message", "DELETE", "/study-sub-domains/4",
         R"({"success":false,"message":"Sous-domaine utilisé par des cours"})", 200,
         QStringLiteral("Sous-domaine utilisé par des cours"),
         [&] { return failureOf(StudySubDomainsRemoteDataSource(api).deleteStudySubDomain(QStringLiteral("4"))); }, {}},
        {"sub-domain delete answered 204", "DELETE", "/study-sub-domains/4", QByteArray(), 204, QString(), {},
         [&] { TestSupport::await(StudySubDomainsRemoteDataSource(api).deleteStudySubDomain(QStringLiteral("4"))); }},
        {"domain delete refused", "DELETE", "/study-domains/4", R"({"success":false})", 200,
         QStringLiteral("Erreur lors de la suppression du domaine"),
         [&] { return failureOf(StudyDomainsRemoteDataSource(api).deleteStudyDomain(QStringLiteral("4"))); }, {}},
        {"level delete refused", "DELETE", "/levels/4", R"({"success":false})", 200,
         QStringLiteral("Erreur lors de la suppression du niveau"),
         [&] { return failureOf(LevelsRemoteDataSource(api).deleteLevel(QStringLiteral("4"))); }, {}},
        {"period delete refused", "DELETE", "/periods/4", R"({"success":false})", 200,
         QStringLiteral("Erreur lors de la suppression de la période"),
         [&] { return failureOf(PeriodsRemoteDataSource(api).deletePeriod(QStringLiteral("4"))); }, {}},
        {"option create without data", "POST", "/options", R"({"success":true,"data":null,"message":"Déjà existante"})", 200,
         QStringLiteral("Déjà existante"),
         [&] { return failureOf(OptionsRemoteDataSource(api).createOption(QStringLiteral("A"), QString(), Json(1))); }, {}},
        {"option create without data nor message", "POST", "/options", R"({"success":true,"data":null})", 200,
         QStringLiteral("Erreur lors de la création de l'option"),
         [&] { return failureOf(OptionsRemoteDataSource(api).createOption(QStringLiteral("A"), QString(), Json(1))); }, {}},
        {"option create refused by validation", "POST", "/options",
         R"({"success":false,"message":"Le titre est déjà utilisé.","errors":{"title":["Le titre est déjà utilisé."]}})", 422,
         QStringLiteral("Le titre est déjà utilisé."),
         [&] { return failureOf(OptionsRemoteDataSource(api).createOption(QStringLiteral("A"), QString(), Json(1))); }, {}},
        {"levels whose data is null", "GET", "/levels", R"({"success":true,"data":null})", 200,
         QStringLiteral("Format de réponse inattendu"),
         [&] { return failureOf(LevelsRemoteDataSource(api).getLevels()); }, {}},
        {"every period, paged answer", "GET", "/periods", R"({"success":true,"data":{"data":[]}})", 200,
         QStringLiteral("Format de réponse inattendu"),
         [&] { return failureOf(PeriodsRemoteDataSource(api).getPeriods()); }, {}},
        {"every term refused", "GET", "/terms", R"({"success":"true","data":[]})", 200,
         QStringLiteral("Erreur lors de la récupération des trimestres"),
         [&] { return failureOf(TermsRemoteDataSource(api).getTerms()); }, {}},
        {"school year create without data", "POST", "/school-years", R"({"success":true})", 200,
         QStringLiteral("Erreur lors de la création de l'année scolaire"),
         [&] { return failureOf(SchoolYearsRemoteDataSource(api).createSchoolYear(QStringLiteral("A"), QDate(2025, 9, 1), QDate(2026, 7, 2))); }, {}},
        {"regimes whose data is no list", "GET", "/regimes", R"({"success":true,"data":{}})", 200,
         QStringLiteral("Erreur lors de la récupération des régimes"),
         [&] { return failureOf(RegimesRemoteDataSource(api).getRegimes()); }, {}},
        {"sub-domains refused keep no server text", "GET", "/study-sub-domains/level/1/option/2",
         R"({"success":false,"message":"Accès refusé"})", 200, QStringLiteral("Réponse inattendue"),
         [&] { return failureOf(StudySubDomainsRemoteDataSource(api).getByLevelAndOption(QStringLiteral("1"), QStringLiteral("2"))); }, {}},
        {"domain create refused", "POST", "/study-domains", R"({"success":false})", 200,
         QStringLiteral("Erreur lors de la création du domaine"),
         [&] { return failureOf(StudyDomainsRemoteDataSource(api).createStudyDomain(QStringLiteral("A"), QString(), 1, {})); }, {}},
        {"bulk answered with an object", "POST", "/study-sub-domains/bulk", R"({"success":true,"data":{}})", 200,
         QStringLiteral("Erreur lors de la création"),
         [&] { return failureOf(StudySubDomainsRemoteDataSource(api).createStudySubDomainsBulk(Json(1), {})); }, {}},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        // Three rows delete the same sub-domain with different answers, so the old route has to go
        // first. The recorded requests are not cleared, because this test never looks at them.
        server.clearRoutes();
        // Captures the row by value: the handler stays with the server after this round, and its
        // copy of the answer and status does not depend on the table.
        server.on(c.method, c.path, [c](const RecordedRequest&) {
            FakeResponse r = FakeApiServer::json(c.answer, c.status);
            return r;
        });
        if (c.expected.isEmpty()) {
            c.success();
        } else {
            // The whole message is compared, so a prefix or a status code added to it would fail.
            EXPECT_EQ(c.failure().message(), c.expected);
        }
    }
}

// Log capture starts before the request so that the lines written for it are included. The answer
// is a 422, which takes the call through its failure path, and the message check shows that the
// server's answer was really received before the log is searched.
TEST_F(AcademicDataSourcesTest, RegimeChief_PasswordNeverReachesTheLog) {
    captureLog();
    server.onJson("POST", "/regimes/3/chiefs", R"({"success":false,"message":"Le mot de passe est trop court."})", 422);
    // The password and its confirmation are the same text, so the one search below covers both
    // fields. The text is distinctive enough not to appear in a log line by chance.
    const ApiException e = failureOf(RegimesRemoteDataSource(ApiClient()).createRegimeChief(
        QStringLiteral("3"), QStringLiteral("Awa"), QStringLiteral("a@b.cd"), QStringLiteral("Tr3sS3cret!"),
        QStringLiteral("Tr3sS3cret!")));
    EXPECT_EQ(e.message(), "Le mot de passe est trop court.");
    for (const QString& line : logLines()) EXPECT_FALSE(line.contains(QStringLiteral("Tr3sS3cret!"))) << line.toStdString();
}

}  // namespace
