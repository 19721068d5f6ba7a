/*
 * Runs DegreeSchoolCubit against a fake HTTP server and checks how the UUID of a selected degree
 * school is found, stored and sent as a request header. A table of cases drives one parameterised
 * test, where each entry names the answers the server gives and the UUID expected; separate tests
 * then cover the order of requests, switching, stored values, large ids and later resolution. The
 * fixture points the API base URL at its server and signs in before a cubit is built. Preferences,
 * token storage and the logo cache are reached through shared instances or static calls, so a
 * value one step stores is what a later step or request reads.
 */
#include "schools_test_support.h"

#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/presentation/utils/degree_school_logo_cache.h"

#include "support/fake_api_server.h"
#include "support/test_support.h"

#include "core/network/api_base_url_service.h"
#include "core/network/api_client.h"
#include "core/storage/token_storage.h"
#include "core/utils/api_context_ids.h"
#include "core/utils/preferences.h"
#include "core/utils/stored_id.h"

#include <boost/json.hpp>

#include <QSignalSpy>

#include <vector>

namespace {

// A null pointer becomes a null QString, so optional const char* fields of a case can be passed
// without a check.
QString q(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

// Parses a JSON array of objects; null gives an empty list, which is how a case without a profile
// is passed on. The text must hold an array with nothing but objects in it.
QList<JsonObject> objects(const char* list) {
    QList<JsonObject> out;
    if (!list) return out;
    const Json parsed = json(list);
    for (const Json& item : parsed.as_array()) out.append(item.as_object());
    return out;
}

// The server is a member, so it exists before SetUp reads its base URL and is destroyed after
// TearDown has waited for the logo loads.
class DegreeSchoolCubitTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The address has to be in place before a client sends anything, or requests would not
        // reach the fake server.
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
        // The cache is one instance for the whole process; without a reset, logos from an earlier
        // test could change which loads this one starts.
        DegreeSchoolLogoCache::instance().resetForTests();
        // Signed in: a client made without a session token drops the whole session, scope included.
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton-de-test")));
        server.onJson(QStringLiteral("GET"), QStringLiteral("/degree-schools/*/logo"), R"({"success":false})", 404);
        server.onJson(QStringLiteral("GET"), QStringLiteral("/probe"), R"({"success":true})");
    }
    void TearDown() override {
        // A logo load still running would outlive the server.
        EXPECT_TRUE(TestSupport::waitUntil([] { return DegreeSchoolLogoCache::instance().loadsInFlight() == 0; }));
    }

    // The requests of the resolution (logo loads and probes left out).
    QStringList resolutionPaths() const {
        // Keeps the order in which the server recorded the requests. The tests rely on it: the
        // last path is taken as the one that ended the search.
        QStringList out;
        for (const RecordedRequest& r : server.requests())
            if (!r.relativePath.endsWith(QLatin1String("/logo")) && r.relativePath != QLatin1String("/probe"))
                out << r.relativePath;
        return out;
    }

    // Sends a real request and reads back what arrived. No header gives nullopt, which differs
    // from a header with an empty value, so tests can tell "not sent" from "sent empty".
    std::optional<QString> headerOfNextRequest() {
        ApiClient client;
        TestSupport::await(client.get(QStringLiteral("/probe")));
        // A test may probe more than once, and earlier probes stay recorded; the last one is the
        // request just awaited.
        const RecordedRequest r = server.requests(QStringLiteral("GET"), QStringLiteral("/probe")).last();
        if (!r.hasHeader(QStringLiteral("X-Degree-School-Id"))) return std::nullopt;
        return r.header(QStringLiteral("X-Degree-School-Id"));
    }

    FakeApiServer server;
};

// One GET answer of the server. The pointers refer to string literals, so copying a case copies no
// text and leaves nothing dangling.
struct Route {
    const char* path;
    const char* body;
};

// One row of the table. Fields left out keep their defaults, and designated initialisers must
// follow the order of declaration here.
struct ResolutionCase {
    const char* name;
    const char* subject;
    bool hideUuid = false;  // the subject carries a "uuid" that is no UUID (built in the app)
    // A JSON array of records handed to the cubit as its profile sources; null means none.
    const char* profile = nullptr;
    std::optional<QString> schoolRouteId;
    std::vector<Route> routes;
    // Counts only together with storedUuid: when that is null nothing is written and this value is
    // ignored.
    qint64 storedId = 0;
    const char* storedUuid = nullptr;
    // Null is an expectation too: the selection must end up without a UUID.
    const char* expectedUuid = nullptr;
    const char* decisivePath = nullptr;  // the request that found the UUID; none when no request was needed
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ResolutionCase. Without it, a failure would show the case as raw bytes instead of its name.
void PrintTo(const ResolutionCase& c, std::ostream* out) { *out << c.name; }

const std::vector<ResolutionCase>& resolutionCases() {
    // Each row sets up one source that can supply the UUID, and sources not set up have nothing to
    // offer. For example, with id 5 stored next to UUID A, selecting id 6 must ask
    // /degree-schools/6 and end with UUID B, because a stored UUID belongs to its id alone.
    static const std::vector<ResolutionCase> cases = {
        {.name = "known UUID, no request",
         .subject = R"({"id":5,"uuid":"11111111-1111-4111-8111-111111111111","school_id":17})",
         .expectedUuid = kUuidA},
        {.name = "stored UUID of the same id, no request",
         .subject = R"({"id":5,"school_id":17})",
         .storedId = 5,
         .storedUuid = kUuidA,
         .expectedUuid = kUuidA},
        {.name = "stored UUID of another degree school is not attached",
         .subject = R"({"id":6,"school_id":17})",
         .routes = {{"/degree-schools/6",
                     R"({"success":true,"data":{"id":6,"uuid":"22222222-2222-4222-8222-222222222222"}})"}},
         .storedId = 5,
         .storedUuid = kUuidA,
         .expectedUuid = kUuidB,
         .decisivePath = "/degree-schools/6"},
        {.name = "profile source matching by id",
         .subject = R"({"id":5,"school_id":17})",
         .profile =
             R"([{"id":9,"uuid":"22222222-2222-4222-8222-222222222222"},{"id":5,"uuid":"11111111-1111-4111-8111-111111111111"}])",
         .expectedUuid = kUuidA},
        {.name = "profile source by raw match on the school",
         .subject = R"({"id":5,"school_id":17})",
         .profile = R"([{"id":99,"school_id":17,"legacy_uuid":"11111111-1111-4111-8111-111111111111"}])",
         .expectedUuid = kUuidA},
        {.name = "degree-school detail",
         .subject = R"({"id":5,"school_id":17})",
         .routes = {{"/degree-schools/5",
                     R"({"success":true,"data":{"id":5,"uuid":"11111111-1111-4111-8111-111111111111"}})"}},
         .expectedUuid = kUuidA,
         .decisivePath = "/degree-schools/5"},
        {.name = "school's degree schools, matched by title and school",
         .subject = R"({"id":5,"title":"Primaire","school_id":17})",
         .routes =
             {{"/schools/17/degrees",
               R"({"success":true,"data":[{"id":8,"uuid":"22222222-2222-4222-8222-222222222222","title":"Maternelle","school_id":17},
                                                {"id":9,"uuid":"11111111-1111-4111-8111-111111111111","title":"Primaire","school_id":17}]})"}},
         .expectedUuid = kUuidA,
         .decisivePath = "/schools/17/degrees"},
        {.name = "lone degree school of a school the subject does not know",
         .subject = R"({"id":5,"title":"X"})",
         .schoolRouteId = QStringLiteral("S-17"),
         .routes =
             {{"/schools/S-17/degrees",
               R"({"success":true,"data":[{"id":9,"uuid":"11111111-1111-4111-8111-111111111111","title":"Y","school_id":17}]})"}},
         .expectedUuid = kUuidA,
         .decisivePath = "/schools/S-17/degrees"},
        {.name = "all organised options",
         .subject = R"({"id":5,"school_id":17})",
         .routes =
             {{"/option-degree-schools",
               R"({"success":true,"data":{"data":[{"id":1,"degree_school_id":"11111111-1111-4111-8111-111111111111","degree_school":{"id":5}}]}})"}},
         .expectedUuid = kUuidA,
         .decisivePath = "/option-degree-schools"},
        {.name = "organised options of the degree school, taken without comparison",
         .subject = R"({"id":5,"degree_school_id":"22222222-2222-4222-8222-222222222222","school_id":17})",
         .hideUuid = true,
         .routes =
             {{"/option-degree-schools/degree-school/22222222-2222-4222-8222-222222222222",
               R"({"success":true,"data":[{"id":1,"degree_school_id":"11111111-1111-4111-8111-111111111111"}]})"}},
         .expectedUuid = kUuidA,
         .decisivePath = "/option-degree-schools/degree-school/22222222-2222-4222-8222-222222222222"},
        {.name = "the user's degree assignments",
         .subject = R"({"id":5,"school_id":17})",
         .routes =
             {{"/user-degree-assignments",
               R"({"success":true,"data":[{"degree_school_id":"11111111-1111-4111-8111-111111111111","degree_school":{"id":5}}]})"}},
         .expectedUuid = kUuidA,
         .decisivePath = "/user-degree-assignments"},
        {.name = "the user's profile",
         .subject = R"({"id":5,"school_id":17})",
         .routes =
             {{"/auth/me",
               R"({"success":true,"data":{"id":1,"primary_degree_school":{"id":5,"uuid":"11111111-1111-4111-8111-111111111111"}}})"}},
         .expectedUuid = kUuidA,
         .decisivePath = "/auth/me"},
        {.name = "route id that is a UUID, last",
         .subject = R"({"id":5,"degree_school_id":"22222222-2222-4222-8222-222222222222","school_id":17})",
         .hideUuid = true,
         .expectedUuid = kUuidB},
        {.name = "no source knows it", .subject = R"({"id":5,"school_id":17})"},
    };
    return cases;
}

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class DegreeSchoolResolutionTest : public DegreeSchoolCubitTest,
                                   public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(DegreeSchoolResolutionTest, SelectDegreeSchool_ResolvesPersistsAndScopes) {
    const ResolutionCase& c = GetParam();
    // Given: the server answers the case's routes (every other one with 404) and the stored selection.
    for (const Route& r : c.routes) server.onJson(QStringLiteral("GET"), q(r.path), r.body);
    if (c.storedUuid) {
        StoredId::write(DegreeSchoolCubit::kIdKey, c.storedId);
        Preferences::instance().setString(DegreeSchoolCubit::kUuidKey, q(c.storedUuid));
    }
    DegreeSchoolModel subject = DegreeSchoolModel::fromJson(obj(c.subject));
    // Applied to the parsed model, so it replaces whatever uuid the parsing produced. "x1" is no
    // UUID, which forces the search to run although degree_school_id in the JSON holds one.
    if (c.hideUuid) {
        DegreeSchoolModel::Changes changes;
        changes.uuid = QStringLiteral("x1");
        subject = subject.copyWith(changes);
    }
    DegreeSchoolCubit cubit;
    // Attached before the selection starts, so an intermediate publication, such as one without
    // the UUID followed by one with it, would raise the count to 2.
    QSignalSpy published(&cubit, &StateHolder::changed);

    // When
    TestSupport::await(cubit.selectDegreeSchool(subject, objects(c.profile), std::nullopt, c.schoolRouteId));

    // Then: published once, with the UUID found (or without one), which is stored and sent.
    const std::optional<QString> expected = c.expectedUuid ? std::optional<QString>(q(c.expectedUuid)) : std::nullopt;
    // Fatal on failure, since the lines below dereference the state.
    ASSERT_TRUE(cubit.state());
    EXPECT_EQ(published.count(), 1);
    // The id stays that of the subject even when another record supplied the UUID: in the case
    // matched by title the server's record has id 9, yet 5 is published and stored.
    EXPECT_EQ(cubit.state()->id, subject.id);
    EXPECT_EQ(cubit.state()->apiUuid(), expected);
    EXPECT_EQ(StoredId::read(DegreeSchoolCubit::kIdKey), subject.id);
    // An empty optional on both sides also passes, so for the case no source knows, this proves
    // that nothing is stored.
    EXPECT_EQ(Preferences::instance().getString(DegreeSchoolCubit::kUuidKey), expected);
    EXPECT_EQ(TokenStorage::degreeSchoolUuid(), expected);
    EXPECT_EQ(headerOfNextRequest(), expected);
    const QStringList paths = resolutionPaths();
    // A search that went on after its find would leave a later path at the end of the list. When a
    // UUID is expected without a decisive path, there must be no request at all, so stored values
    // and profile sources have to come before the network. Cases with hideUuid and the one without
    // a result are left out here, as they may send requests that lead to nothing.
    if (c.decisivePath) {
        ASSERT_FALSE(paths.isEmpty());
        EXPECT_EQ(paths.last(), q(c.decisivePath)) << paths.join(u' ').toStdString();
    } else if (c.expectedUuid && !c.hideUuid) {
        EXPECT_TRUE(paths.isEmpty()) << paths.join(u' ').toStdString();
    }
}

// Makes one test per row, numbered by its position, so inserting a row in the middle renumbers
// those after it.
INSTANTIATE_TEST_SUITE_P(Sources, DegreeSchoolResolutionTest, ::testing::ValuesIn(resolutionCases()));

// School 17 is given as school_id, nested id, number and text, yet must produce one request; the
// nested UUID is a different reference and produces a second. Nothing is registered on the server
// for these paths, so the search runs to its end.
TEST_F(DegreeSchoolCubitTest, FailingChain_TriesEachSourceOnceInOrder) {
    // Given: a subject the server knows nowhere, with a nested school.
    const auto subject = DegreeSchoolModel::fromJson(
        obj(R"({"id":5,"school_id":17,"school":{"id":17,"uuid":"22222222-2222-4222-8222-222222222222"}})"));
    DegreeSchoolCubit cubit;
    // When
    TestSupport::await(cubit.selectDegreeSchool(subject, {}, 17, QStringLiteral("17")));
    // Then: one detail request (the numeric id and its text are one request), then the school by
    // each reference, then organised options, assignments and the profile.
    EXPECT_EQ(resolutionPaths(), QStringList({"/degree-schools/5", "/schools/17/degrees",
                                              "/schools/22222222-2222-4222-8222-222222222222/degrees",
                                              "/option-degree-schools", "/user-degree-assignments", "/auth/me"}));
    // The paths compared above carry no query, so the relations requested with the detail are
    // checked separately.
    const RecordedRequest detail = server.requests(QStringLiteral("GET"), QStringLiteral("/degree-schools/5")).first();
    EXPECT_EQ(detail.query.value(QStringLiteral("with")), QStringLiteral("degree,school,addresses"));
    EXPECT_FALSE(cubit.state()->apiUuid());
}

// Guards the scope of requests: data of B must not be asked for under the UUID of A.
TEST_F(DegreeSchoolCubitTest, SwitchToDegreeSchoolWithoutUuid_StopsSendingThePreviousOne) {
    DegreeSchoolCubit cubit;
    // Given: A selected with its UUID.
    TestSupport::await(cubit.selectDegreeSchool(
        DegreeSchoolModel::fromJson(obj(R"({"id":5,"uuid":"11111111-1111-4111-8111-111111111111"})"))));
    // Shows that the header is really sent at first; without this, its absence further down would
    // prove nothing.
    EXPECT_EQ(headerOfNextRequest(), q(kUuidA));
    // When: B, whose UUID no source knows, is selected.
    TestSupport::await(cubit.selectDegreeSchool(DegreeSchoolModel::fromJson(obj(R"({"id":6,"title":"B"})"))));
    // Then: B is published, and A's UUID is neither stored for it nor sent.
    EXPECT_EQ(cubit.state()->id, 6);
    EXPECT_EQ(cubit.getSelectedDegreeSchoolId(), 6);
    EXPECT_FALSE(Preferences::instance().getString(DegreeSchoolCubit::kUuidKey));
    // The header must be missing altogether; an empty one would fail here.
    EXPECT_EQ(headerOfNextRequest(), std::nullopt);
    // And selecting A again by id alone does not bring A's UUID back from nowhere.
    TestSupport::await(cubit.selectDegreeSchool(DegreeSchoolModel::fromJson(obj(R"({"id":5})"))));
    EXPECT_FALSE(cubit.state()->apiUuid());
}

// The two readers differ on purpose: the cubit returns the stored text as it is, while
// TokenStorage yields a value only if it is a UUID. The cubit exists before both writes, so its
// getter has to read the storage at the time of the call.
TEST_F(DegreeSchoolCubitTest, StoredUuid_InvalidValueReturnedButNotSent) {
    DegreeSchoolCubit cubit;
    Preferences::instance().setString(DegreeSchoolCubit::kUuidKey, QStringLiteral("abc"));
    EXPECT_EQ(cubit.getSelectedDegreeSchoolUuid(), QStringLiteral("abc"));
    EXPECT_FALSE(TokenStorage::degreeSchoolUuid());
    Preferences::instance().setString(DegreeSchoolCubit::kUuidKey, q(kUuidB));
    EXPECT_EQ(cubit.getSelectedDegreeSchoolUuid(), q(kUuidB));
    EXPECT_EQ(TokenStorage::degreeSchoolUuid(), q(kUuidB));
}

TEST_F(DegreeSchoolCubitTest, LargeDerivedId_StoredWithoutTruncation) {
    DegreeSchoolCubit cubit;
    // The JSON has no id, so the model derives one itself.
    const auto ds = DegreeSchoolModel::fromJson(obj(R"({"uuid":"11111111-1111-4111-8111-111111111111"})"));
    // Secures the premise: an id that fits in an int would survive a narrowing conversion, and the
    // test would pass without showing anything.
    ASSERT_GT(ds.id, qint64(std::numeric_limits<int>::max()));
    TestSupport::await(cubit.selectDegreeSchool(ds));
    EXPECT_EQ(cubit.getSelectedDegreeSchoolId(), ds.id);
}

TEST_F(DegreeSchoolCubitTest, EnsureApiRouteId_EmptyWithoutSelectionElseBestId) {
    DegreeSchoolCubit cubit;
    // QString() compares equal to any empty string. With nothing selected there is nothing to look
    // up, hence no request either.
    EXPECT_EQ(TestSupport::await(cubit.ensureApiRouteId()), QString());
    EXPECT_TRUE(resolutionPaths().isEmpty());

    TestSupport::await(cubit.selectDegreeSchool(DegreeSchoolModel::fromJson(obj(R"({"id":5})"))));
    // With no UUID to be found, the numeric id as text is the fallback.
    EXPECT_EQ(TestSupport::await(cubit.ensureApiRouteId()), QStringLiteral("5"));

    // Once the server knows it, the UUID is found, stored and published.
    server.onJson(
        QStringLiteral("GET"), QStringLiteral("/degree-schools/5"),
        R"({"success":true,"data":{"id":5,"uuid":"11111111-1111-4111-8111-111111111111","title":"Primaire"}})");
    // The selection and the previous call both searched in vain, so a failed search must not be
    // remembered as final. The title was not in the selected record and shows that the detail
    // answer was merged into the published state.
    EXPECT_EQ(TestSupport::await(cubit.ensureApiRouteId()), q(kUuidA));
    EXPECT_EQ(cubit.state()->title, QStringLiteral("Primaire"));
    EXPECT_EQ(TokenStorage::degreeSchoolUuid(), q(kUuidA));
}

// The list of the school is registered after the selection has already failed to find a UUID, so
// the value can come only from a new search started by this call. The entry matches by id 5.
TEST_F(DegreeSchoolCubitTest, ApiContextIds_UsesTheSelection) {
    DegreeSchoolCubit cubit;
    EXPECT_EQ(TestSupport::await(ApiContextIds::degreeSchoolUuid(cubit.selection())), std::nullopt);
    TestSupport::await(cubit.selectDegreeSchool(DegreeSchoolModel::fromJson(obj(R"({"id":5,"school_id":17})"))));
    server.onJson(QStringLiteral("GET"), QStringLiteral("/schools/17/degrees"),
                  R"({"success":true,"data":[{"id":5,"uuid":"11111111-1111-4111-8111-111111111111","school_id":17}]})");
    EXPECT_EQ(TestSupport::await(ApiContextIds::degreeSchoolUuid(cubit.selection())), q(kUuidA));
}

TEST_F(DegreeSchoolCubitTest, ApplyDegreeSchool_RepublishesTheFullerRecord) {
    DegreeSchoolCubit cubit;
    TestSupport::await(cubit.selectDegreeSchool(
        DegreeSchoolModel::fromJson(obj(R"({"id":5,"uuid":"11111111-1111-4111-8111-111111111111"})"))));
    // The fuller record arrives without its UUID; the one stored for it completes it.
    TestSupport::await(cubit.applyDegreeSchool(
        DegreeSchoolModel::fromJson(obj(R"({"id":5,"title":"Primaire","degree":{"id":2,"title":"Primaire"}})"))));
    EXPECT_EQ(cubit.state()->apiUuid(), q(kUuidA));
    // The nested degree exists in the second record alone, so its presence shows that the fuller
    // record replaced the first.
    ASSERT_TRUE(cubit.state()->degree);
    // Covers both calls: the first record brought its UUID along, and the second takes it from
    // storage because the id is the same.
    EXPECT_TRUE(resolutionPaths().isEmpty());
}

// Needs no server, hence no fixture. Of the five candidates three remain: the primary one, then
// the assignments with a nested degree_school object, in their order. The entry with just
// degree_school_id 3 and the bare number 7 are passed over.
TEST(DegreeSchoolProfileSources, FromUser_PrimaryThenAssignments) {
    const auto sources = DegreeSchoolProfileSources::fromUser(obj(R"({
        "primary_degree_school": {"id": 1},
        "degree_assignments": [{"degree_school": {"id": 2}}, {"degree_school_id": 3}, 7, {"degree_school": {"id": 4}}]})"));
    // Fatal on failure, because the next lines index up to 2.
    ASSERT_EQ(sources.size(), 3);
    EXPECT_EQ(sources[1].at("id").as_int64(), 2);
    EXPECT_EQ(sources[2].at("id").as_int64(), 4);
    EXPECT_TRUE(DegreeSchoolProfileSources::fromContext(nullptr).isEmpty());
}

}  // namespace
