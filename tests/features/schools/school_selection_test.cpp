/*
 * Runs the school choice, the stored degree level, the organised options data source and the logo
 * cache against a fake API server. The base fixture points the address service at that server and
 * saves a token before a test body starts, and the logo fixture builds on it with an empty cache.
 * A test registers an answer, awaits the asynchronous call, then checks the result, the published
 * state or the request the server recorded. The address service, preferences and logo cache are
 * shared instances, so resets, writes and the creation of a cubit have to come in the order shown.
 */
#include "schools_test_support.h"

#include "features/schools/data/datasources/option_degree_schools_remote_datasource.h"
#include "features/academic/presentation/state/degree_cubit.h"
#include "features/schools/presentation/state/school_cubit.h"
#include "features/schools/presentation/utils/degree_school_logo_cache.h"

#include "support/fake_api_server.h"
#include "support/test_support.h"

#include "core/network/api_base_url_service.h"
#include "core/network/api_exception.h"
#include "core/storage/token_storage.h"
#include "core/utils/json_parse.h"
#include "core/utils/preferences.h"

#include <boost/json.hpp>

#include <QSignalSpy>

namespace {

// Decodes UTF-8, so accents in the tables below survive. It also takes a pointer held in a
// variable, which QStringLiteral cannot, since that macro needs a literal.
QString q(const char* s) { return QString::fromUtf8(s); }

class SchoolSelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fake server's address has to be in place before init() runs. It is the address
        // active() returns once the app is no longer in local mode.
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
        // Saving is asynchronous. Awaiting it here means the token is stored before the test body
        // sends its first request.
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton-de-test")));
    }
    // GoogleTest builds a new fixture for each test, so recorded requests and registered answers
    // do not carry over from one test to the next.
    FakeApiServer server;
};

TEST_F(SchoolSelectionTest, SelectSchool_PersistsPublishesAndLeavesLanWhenNotAllowed) {
    // Given: the app works against a school server.
    auto& base = ApiBaseUrlService::instance();
    base.setLocal(QStringLiteral("http://192.168.1.20:8000/api/v1"), QStringLiteral("S1"), QStringLiteral("École A"));
    ASSERT_TRUE(base.isLocalMode());
    SchoolCubit cubit;
    // Connected before the selection, so the count of 1 below covers the whole of selectSchool:
    // one change is published, not one per step.
    QSignalSpy published(&cubit, &StateHolder::changed);

    // When: a school that does not allow its local server is selected.
    TestSupport::await(
        cubit.selectSchool(SchoolModel::fromJson(obj(R"({"id":4,"name":"B","local_mode_enabled":false})"))));

    // Then
    EXPECT_EQ(published.count(), 1);
    EXPECT_EQ(cubit.state()->name, QStringLiteral("B"));
    EXPECT_EQ(cubit.getSelectedSchoolId(), 4);
    EXPECT_FALSE(base.isLocalMode());
    EXPECT_EQ(base.active(), server.baseUrl());
}

TEST_F(SchoolSelectionTest, SelectSchool_AllowedServerFollowedInLanMode) {
    auto& base = ApiBaseUrlService::instance();
    base.setLocal(QStringLiteral("http://192.168.1.20:8000/api/v1"), QStringLiteral("S1"), QStringLiteral("École A"));
    SchoolCubit cubit;
    // The school's address ends in a slash and is expected without it: ".../api/v1/" becomes
    // ".../api/v1". The school has both an id and a uuid, and the uuid is what replaces "S1" as
    // the local school id.
    TestSupport::await(
        cubit.selectSchool(SchoolModel::fromJson(obj(R"({"id":5,"uuid":"11111111-1111-4111-8111-111111111111",
        "local_mode_enabled":true,"local_api_base_url":"http://192.168.1.30:8000/api/v1/"})"))));
    EXPECT_TRUE(base.isLocalMode());
    EXPECT_EQ(base.active(), QStringLiteral("http://192.168.1.30:8000/api/v1"));
    EXPECT_EQ(base.localSchoolId(), q(kUuidA));

    // In the cloud the permission alone does not switch anything.
    base.setCloud();
    // The same school is selected again, with local mode still permitted and its address still
    // filled in. Only the starting mode differs from the first selection, so the mode alone
    // decides whether the address is followed.
    TestSupport::await(cubit.selectSchool(*cubit.state()));
    EXPECT_FALSE(base.isLocalMode());
}

TEST_F(SchoolSelectionTest, ClearSchool_ForgetsTheStoredId) {
    SchoolCubit cubit;
    TestSupport::await(cubit.selectSchool(SchoolModel::fromJson(obj(R"({"id":4})"))));
    TestSupport::await(cubit.clearSchool());
    // Both readings must be empty: the state the screens listen to and the id that can be asked
    // for separately.
    EXPECT_FALSE(cubit.state());
    EXPECT_FALSE(cubit.getSelectedSchoolId());
}

TEST(DegreeCubit, StoredLevel_Restored) {
    // Pairs the stored text with the level a new cubit must start with. An unknown name falls back
    // to primaire, while an absent value gives no level at all, so the two cases must not be
    // merged.
    const std::pair<std::optional<const char*>, std::optional<DegreeLevel>> cases[] = {
        {"secondaire", DegreeLevel::secondaire},
        {"maternelle", DegreeLevel::maternelle},
        {"lycée", DegreeLevel::primaire},  // an unknown name
        {std::nullopt, std::nullopt},
    };
    for (const auto& [stored, expected] : cases) {
        // Earlier rounds wrote this key, so it is removed first; otherwise the last case would
        // read "lycée" instead of nothing. The cubit is created after the write because its state
        // is checked straight away, with no later reload.
        Preferences::instance().remove(DegreeCubit::kKey);
        if (stored) Preferences::instance().setString(DegreeCubit::kKey, q(*stored));
        DegreeCubit cubit;
        EXPECT_EQ(cubit.state(), expected) << stored.value_or("(rien)");
    }
    // The text form carries the enum's name in front, unlike the bare "secondaire" or "maternelle"
    // held in the preferences.
    EXPECT_EQ(degreeLevelText(DegreeLevel::primaire), QStringLiteral("DegreeLevel.primaire"));
}

// The organised options data source, against the fake back end.
TEST_F(SchoolSelectionTest, OptionDegreeSchools_QueriesShapesAndErrors) {
    OptionDegreeSchoolsRemoteDataSource source;
    // The star stands for the last path segment, so one answer serves any id. Here option_id is an
    // object, {"id":12}, and must still read as the number 12.
    server.onJson(QStringLiteral("GET"), QStringLiteral("/option-degree-schools/degree-school/*"),
                  R"({"success":true,"data":[{"id":1,"option_id":{"id":12}}]})");
    // The blanks around the id are trimmed before the path is built: " 7 " is requested as
    // ".../degree-school/7". Without a second argument no query is sent at all.
    const auto plain = TestSupport::await(source.getByDegreeSchool(QStringLiteral(" 7 ")));
    ASSERT_EQ(plain.size(), 1);
    EXPECT_EQ(plain.front().optionId, 12);
    EXPECT_EQ(server.last()->relativePath, QStringLiteral("/option-degree-schools/degree-school/7"));
    EXPECT_TRUE(server.last()->query.isEmpty());
    TestSupport::await(source.getByDegreeSchool(QStringLiteral("7"), QStringLiteral("degree_school")));
    EXPECT_EQ(server.last()->query, (QMap<QString, QString>{{"with", "degree_school"}}));

    // getAll: a plain list and a page object read the same.
    for (const char* body :
         {R"({"success":true,"data":[{"id":3}]})", R"({"success":true,"data":{"data":[{"id":3}],"current_page":1}})"}) {
        // Registering the same method and path again replaces the answer, which lets one test go
        // through several bodies.
        server.onJson(QStringLiteral("GET"), QStringLiteral("/option-degree-schools"), body);
        const auto all = TestSupport::await(source.getAll());
        // Stops the test on an empty list, because front() on the next line needs an element.
        ASSERT_EQ(all.size(), 1) << body;
        EXPECT_EQ(all.front().id, 3);
        EXPECT_EQ(server.last()->query.value(QStringLiteral("with")), QStringLiteral("degree_school"));
    }

    // Each body with the message the user must get. The server's own message wins when there is
    // one, otherwise a general text is used. A body that reports success but has the wrong shape
    // names the field, the expected kind and the kind received.
    const std::pair<const char*, const char*> failures[] = {
        {R"({"success":false,"message":"Degree school introuvable"})", "Degree school introuvable"},
        {R"({"success":false})", "Erreur lors de la récupération"},
        {R"({"success":"true","data":[]})", "Erreur lors de la récupération"},  // only the boolean counts
        {R"({"success":true,"data":{"rows":[]}})", "Format de réponse inattendu"},
        {R"({"success":true,"data":[{"id":1,"degree_school":"A"}]})",
         "Donnée invalide pour « degree_school » : objet attendu, texte reçu."},
        {R"({"success":true,"data":[1]})", "Donnée invalide : option organisée attendue, nombre reçu."},
    };
    for (const auto& [body, message] : failures) {
        server.onJson(QStringLiteral("GET"), QStringLiteral("/option-degree-schools"), body);
        try {
            TestSupport::await(source.getAll());
            // Reached only when getAll() did not throw. ADD_FAILURE records the failure without
            // leaving the loop, so the remaining bodies are still tried.
            ADD_FAILURE() << body;
        } catch (const ApiException& e) {
            EXPECT_EQ(e.message(), q(message)) << body;
        }
    }
}

TEST_F(SchoolSelectionTest, OptionDegreeSchools_CreateSendsIdsAsTextAndPagesRead) {
    OptionDegreeSchoolsRemoteDataSource source;
    server.onJson(QStringLiteral("POST"), QStringLiteral("/option-degree-schools"),
                  R"({"success":true,"data":{"id":9,"option_id":"4"}})");
    // The arguments are the degree school, the option and the school year, in that order. The
    // three values differ, so two swapped ids would show in the body checked below; " 2 " must
    // arrive as "2".
    const auto created = TestSupport::await(
        source.createOptionDegreeSchool(QStringLiteral("7"), QStringLiteral("4"), QStringLiteral(" 2 ")));
    EXPECT_EQ(created.id, 9);
    // The parsed value is kept in a variable because sent is only a reference into it.
    const Json body = json(server.last()->body.constData());
    const JsonObject& sent = body.as_object();
    // No uuid was passed in, so the data source has to create one itself for the new record.
    EXPECT_TRUE(JsonParse::isUuid(JsonParse::asText(sent, "uuid")));
    EXPECT_EQ(sent.at("degree_school_id").as_string(), "7");
    EXPECT_EQ(sent.at("school_year_id").as_string(), "2");
    EXPECT_EQ(sent.at("option_id").as_string(), "4");

    server.onJson(
        QStringLiteral("GET"), QStringLiteral("/option-degree-schools/degree-school/*"),
        R"({"success":true,"data":{"data":[{"id":1},{"id":2}],"current_page":2,"last_page":3,"per_page":2,"total":6}})");
    // Asks for page 2 with 2 rows a page. The answer's figures agree with that: 6 rows in all make
    // 3 pages.
    const auto page =
        TestSupport::await(source.getByDegreeSchoolPaginated(QStringLiteral("7"), 2, 2, QStringLiteral("lat")));
    EXPECT_EQ(page.data.size(), 2);
    ASSERT_TRUE(page.meta);
    EXPECT_EQ(page.meta->lastPage, 3);
    // The paginated call adds its own list of relations although the caller named none, whereas
    // the plain call above sends no "with" unless told to.
    EXPECT_EQ(server.last()->query.value(QStringLiteral("with")),
              QStringLiteral("option.degree,degreeSchool,schoolYear"));
    EXPECT_EQ(server.last()->query.value(QStringLiteral("search")), QStringLiteral("lat"));

    // The refusal has no message, so the text expected is the one for deletion, not the one used
    // when reading fails.
    server.onJson(QStringLiteral("DELETE"), QStringLiteral("/option-degree-schools/*"), R"({"success":false})");
    try {
        TestSupport::await(source.deleteOptionDegreeSchool(QStringLiteral("9")));
        ADD_FAILURE() << "the refusal passed";
    } catch (const ApiException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Erreur lors de la suppression"));
    }
}

// The logo cache: what is kept, where, and how often the server is asked.
class LogoCacheTest : public SchoolSelectionTest {
protected:
    void SetUp() override {
        // This override replaces the base version, so it must call it; without that the server
        // address and the token would not be set.
        SchoolSelectionTest::SetUp();
        // The cache outlives a single test, and a logo left from the previous one would be
        // answered without a request.
        DegreeSchoolLogoCache::instance().resetForTests();
    }
    void TearDown() override {
        // Runs before the fixture's members are destroyed, so a load still under way finishes
        // while the server exists.
        EXPECT_TRUE(TestSupport::waitUntil([] { return DegreeSchoolLogoCache::instance().loadsInFlight() == 0; }));
    }
    // Builds the eight-byte PNG signature followed by filler, enough for a check on the leading
    // bytes but not a picture that can be drawn. The size includes the signature: png(64) is 8
    // bytes plus 56 of filler, so size must be at least 8.
    static QByteArray png(qsizetype size) {
        QByteArray bytes("\x89PNG\r\n\x1a\n");
        bytes.append(QByteArray(size - bytes.size(), 'x'));
        return bytes;
    }
    QString logoPath() const { return QStringLiteral("/degree-schools/") + q(kUuidA) + QStringLiteral("/logo"); }
};

TEST_F(LogoCacheTest, Prefetch_OneRequestPerKeyAndAliasesKept) {
    auto& cache = DegreeSchoolLogoCache::instance();
    FakeResponse image;
    image.body = png(64);
    image.contentType = QStringLiteral("image/png");
    // Keeps the first load open while the second prefetch arrives. An instant answer could end it
    // first, and the second call would no longer meet a load in flight.
    image.delayMs = 50;
    server.on(QStringLiteral("GET"), QStringLiteral("/degree-schools/*/logo"),
              [image](const RecordedRequest&) { return image; });

    // The blanks around the key are dropped, so this call and the next one name the same logo and
    // share one request.
    cache.prefetch(QStringLiteral("  ") + q(kUuidA) + QStringLiteral(" "), {QStringLiteral("alias-1")});
    cache.prefetch(q(kUuidA), {QStringLiteral("alias-2")});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return cache.loadsInFlight() == 0; }));

    EXPECT_EQ(server.count(QStringLiteral("GET"), logoPath()), 1);
    EXPECT_EQ(server.last()->header(QStringLiteral("Accept")), QStringLiteral("image/png, image/jpeg, image/*, */*"));
    EXPECT_EQ(cache.peek(q(kUuidA)), png(64));
    EXPECT_EQ(cache.peek(QStringLiteral("alias-1")), png(64));
    EXPECT_FALSE(cache.peek(QStringLiteral("alias-2")));  // its prefetch found a load in flight
    EXPECT_TRUE(Preferences::instance().getString(DegreeSchoolLogoCache::kKeyPrefix + q(kUuidA)));
}

TEST_F(LogoCacheTest, Put_PersistsOnlySmallRasterImages) {
    auto& cache = DegreeSchoolLogoCache::instance();
    // Exactly the limit is still written to the preferences. One byte more, on the next line,
    // stays in memory only, so it can be shown now but does not survive a restart.
    cache.put(png(DegreeSchoolLogoCache::kMaxPersistedBytes), QStringLiteral("small"));
    cache.put(png(DegreeSchoolLogoCache::kMaxPersistedBytes + 1), QStringLiteral("large"));
    cache.put(QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"/>"), QStringLiteral("svg"));
    // The length is given because the literal holds zero bytes: 4 + 4 + 4 = 12. Without it the
    // array would end after "RIFF" and the image type could not be recognised.
    cache.put(QByteArray("RIFF\0\0\0\0WEBP", 12), QStringLiteral("webp"));
    EXPECT_TRUE(Preferences::instance().contains(DegreeSchoolLogoCache::kKeyPrefix + QStringLiteral("small")));
    EXPECT_FALSE(Preferences::instance().contains(DegreeSchoolLogoCache::kKeyPrefix + QStringLiteral("large")));
    EXPECT_TRUE(cache.peek(QStringLiteral("large")));
    EXPECT_FALSE(cache.peek(QStringLiteral("svg")));
    EXPECT_TRUE(cache.peek(QStringLiteral("webp")));
}

TEST_F(LogoCacheTest, AfterRestart_PersistedLogoReadWithoutRequest) {
    auto& cache = DegreeSchoolLogoCache::instance();
    cache.put(png(32), q(kUuidA));
    cache.resetForTests();  // a new run: memory empty, preferences kept
    const auto ds = DegreeSchoolModel::fromJson(obj(R"({"id":5,"uuid":"11111111-1111-4111-8111-111111111111"})"));
    EXPECT_EQ(TestSupport::await(cache.bytesForDegreeSchool(ds)), png(32));
    EXPECT_EQ(server.count(QStringLiteral("GET"), logoPath()), 0);
    EXPECT_EQ(cache.peekForPayment(ds, std::nullopt), png(32));

    // A key that is no UUID is never asked of the server.
    const auto local = DegreeSchoolModel::fromJson(obj(R"({"id":6})"));
    // This school has only the number 6. The result is empty, and the check below covers the whole
    // test: neither school caused a request of any kind.
    EXPECT_FALSE(TestSupport::await(cache.bytesForDegreeSchool(local)));
    EXPECT_TRUE(server.requests().isEmpty());
}

// The server says it has no logo (404): the rest of the session does not ask again, another
// session does. A failure of the server is no answer: it is asked again.
TEST_F(LogoCacheTest, ErrorAnswer_NotCachedAndAskedAgainUnlessMissing) {
    // The number of requests expected after a read, a prefetch and a second read. With 404 the
    // first answer settles it. With 500 the first read asks once, and the prefetch and the read
    // right after it account for one more between them.
    const struct {
        int status;
        int requests;
    } cases[] = {{404, 1}, {500, 2}};
    for (const auto& c : cases) {
        auto& cache = DegreeSchoolLogoCache::instance();
        // Forgets the 404 of the previous round, and clearing the recorded requests starts the
        // count at zero again. Both are needed for the rounds to be independent.
        cache.resetForTests();
        server.clearRequests();
        server.onJson(QStringLiteral("GET"), QStringLiteral("/degree-schools/*/logo"), R"({"message":"Aucun logo"})",
                      c.status);
        const auto ds = DegreeSchoolModel::fromJson(obj(R"({"uuid":"11111111-1111-4111-8111-111111111111"})"));
        EXPECT_FALSE(TestSupport::await(cache.bytesForDegreeSchool(ds)));
        cache.prefetchDegreeSchool(ds);
        EXPECT_FALSE(TestSupport::await(cache.bytesForDegreeSchool(ds)));
        EXPECT_EQ(server.count(QStringLiteral("GET"), logoPath()), c.requests) << c.status;
    }
    // Another session asks again; a logo put for the school is shown at once.
    TestSupport::await(TokenStorage::saveToken(QStringLiteral("another-session")));
    auto& cache = DegreeSchoolLogoCache::instance();
    const auto ds = DegreeSchoolModel::fromJson(obj(R"({"uuid":"11111111-1111-4111-8111-111111111111"})"));
    server.clearRequests();
    server.onJson(QStringLiteral("GET"), QStringLiteral("/degree-schools/*/logo"), R"({"message":"Aucun logo"})", 404);
    EXPECT_FALSE(TestSupport::await(cache.bytesForDegreeSchool(ds)));
    EXPECT_EQ(server.count(QStringLiteral("GET"), logoPath()), 1);
    // The server has just answered 404 for this school. A logo put by hand must take precedence
    // over that remembered absence.
    cache.put(png(32), q(kUuidA));
    EXPECT_EQ(TestSupport::await(cache.bytesForDegreeSchool(ds)), png(32));
}

}  // namespace
