// The degree catalogue: identity keys and labels, ordering, and the degrees data source with its
// cache fallback, against the fake back end and an in-memory cache.
#include "schools_test_support.h"

#include "features/schools/data/datasources/degrees_cache.h"
#include "features/schools/data/datasources/degrees_remote_datasource.h"
#include "features/schools/presentation/utils/degree_school_degree_key.h"

#include "support/fake_api_server.h"
#include "support/test_support.h"

#include "core/network/api_base_url_service.h"
#include "core/network/api_exception.h"
#include "core/network/session_answers.h"
#include "core/storage/token_storage.h"

#include <boost/json.hpp>

#include <QMap>

namespace {

// A null uuid leaves the field unset, which is how the tests build a degree known by its id or its
// names alone. Title and code are read as UTF-8, so accented literals survive.
DegreeModel degree(qint64 id, const char* uuid, const char* title, const char* code = "",
                   std::optional<qint64> order = {}) {
    DegreeModel d;
    d.id = id;
    if (uuid) d.uuid = QString::fromLatin1(uuid);
    d.title = QString::fromUtf8(title);
    d.code = QString::fromUtf8(code);
    d.order = order;
    return d;
}

// The entity cache as a map, so the fallback can be seen.
struct MemoryCache {
    QMap<QString, Json> values;
    // Counts the calls of init. The tests check it as a lower bound, so opening the cache more
    // than once stays allowed.
    int opens = 0;
    // Replaces the callables of the DegreesCache singleton with lambdas over this map. They
    // capture this, so the object has to stay alive and in place as long as they are installed;
    // the fixture keeps it as a member and resets the singleton in TearDown.
    void install() {
        auto& c = DegreesCache::instance();
        c.init = [this]() -> QCoro::Task<> {
            ++opens;
            co_return;
        };
        // Key and value are taken by value so that the coroutine frame owns them. The two readers
        // below are plain functions that finish before they return, so a reference is enough
        // there.
        c.putJson = [this](QString key, Json value) -> QCoro::Task<> {
            values.insert(key, std::move(value));
            co_return;
        };
        // An absent key and a value that is not an array both give nullopt, while a stored empty
        // array gives an empty list. contains() is tested first because operator[] on a non-const
        // QMap would insert the missing key and make a later contains() check succeed.
        c.readList = [this](const QString& key) -> std::optional<QList<JsonObject>> {
            if (!values.contains(key) || !values[key].is_array()) return std::nullopt;
            QList<JsonObject> out;
            for (const Json& item : values[key].as_array()) out << item.as_object();
            return out;
        };
        c.readMap = [this](const QString& key) -> std::optional<JsonObject> {
            if (!values.contains(key) || !values[key].is_object()) return std::nullopt;
            return values[key].as_object();
        };
        c.remove = [this](QString key) -> QCoro::Task<> {
            values.remove(key);
            co_return;
        };
    }
};

TEST(DegreeKeys, IdentityKey_UuidIdOrNothing) {
    EXPECT_EQ(degreeIdentityKey(degree(3, kUuidA, "P")), QStringLiteral("deg:") + kUuidA);
    EXPECT_EQ(degreeIdentityKey(degree(7, nullptr, "P")), "deg_id:7");
    // An id of 0 counts as no id, so nothing is left to build a key from and the result is empty.
    EXPECT_EQ(degreeIdentityKey(std::nullopt, 0), "");
    EXPECT_EQ(degreeIdentityKey(std::nullopt, std::nullopt, QString::fromLatin1(kUuidB)),
              QStringLiteral("deg:") + kUuidB);
    // Text that is not a uuid is passed over and the id decides: 4 gives "deg_id:4" rather than a
    // "deg:" key made from the bad text.
    EXPECT_EQ(degreeIdentityKey(std::nullopt, 4, QStringLiteral("pas-un-uuid")), "deg_id:4");
}

TEST(DegreeKeys, UsesDegree_MatchesByKeyRefIdOrNestedNames) {
    DegreeSchoolModel byRef;
    byRef.degreeRef = QString::fromLatin1(kUuidA);
    EXPECT_TRUE(degreeSchoolUsesDegree(byRef, degree(1, kUuidA, "Primaire")));
    EXPECT_FALSE(degreeSchoolUsesDegree(byRef, degree(2, kUuidB, "Primaire")));

    DegreeSchoolModel byId;
    byId.degreeId = 5;
    EXPECT_TRUE(degreeSchoolUsesDegree(byId, degree(5, nullptr, "X")));

    DegreeSchoolModel nested;
    // The nested degree has id 0 and no uuid, so neither key nor id can match the degree 9 it is
    // compared with. That leaves the title and the code, and one of the two is enough.
    nested.degree = degree(0, nullptr, "secondaire", "SEC");
    EXPECT_TRUE(degreeSchoolUsesDegree(nested, degree(9, kUuidB, "Secondaire")));    // title, case ignored
    EXPECT_TRUE(degreeSchoolUsesDegree(nested, degree(9, kUuidB, "Autre", "sec")));  // code
    EXPECT_FALSE(degreeSchoolUsesDegree(nested, degree(9, kUuidB, "Primaire", "PRI")));
}

TEST(DegreeKeys, SectionLabel_NestedThenCatalogueThenSection) {
    DegreeSchoolModel ds;
    EXPECT_EQ(degreeSectionDisplayLabel(ds), "Section");
    ds.degreeId = 2;
    // degreeId 2 picks the second catalogue entry. Its title is a single space, which counts as
    // blank, so the label falls through to the code "SEC".
    EXPECT_EQ(degreeSectionDisplayLabel(ds, {degree(1, nullptr, "Primaire"), degree(2, nullptr, " ", "SEC")}), "SEC");
    // Once the nested degree has a title it wins without any catalogue, and the spaces around it
    // are trimmed.
    ds.degree = degree(2, nullptr, "  Secondaire  ");
    EXPECT_EQ(degreeSectionDisplayLabel(ds), "Secondaire");
}

TEST(DegreeKeys, AvailableForNew_LeavesOrganisedDegreesOut) {
    DegreeSchoolModel organised;
    organised.degreeId = 2;
    const QList<DegreeModel> all{degree(1, nullptr, "A"), degree(2, nullptr, "B"), degree(3, nullptr, "C")};
    EXPECT_EQ(filterDegreesAvailableForNewDegreeSchool(all, {}).size(), 3);
    // Degree 2 is already organised, so 1 and 3 remain, in the order of the input list.
    const auto free = filterDegreesAvailableForNewDegreeSchool(all, {organised});
    ASSERT_EQ(free.size(), 2);
    EXPECT_EQ(free[0].id, 1);
    EXPECT_EQ(free[1].id, 3);
}

TEST(DegreeKeys, ListKey_ParametersInNameOrder) {
    EXPECT_EQ(DegreesCache::degreesListKey(DegreesRemoteDataSource::degreesListQueryParams()),
              "degrees_list|paginate=false");
    EXPECT_EQ(DegreesCache::degreesListKey(DegreesRemoteDataSource::degreesListQueryParams(QStringLiteral("pri"))),
              "degrees_list|paginate=false&search=pri");
    EXPECT_EQ(DegreesCache::degreesListKey({}), "degrees_list");
}

class DegreesDataSourceTest : public ::testing::Test {
protected:
    // The base URL has to point at the fake server and a token has to be stored before a test
    // sends its first request. The cache is installed here too, so the data source works on the
    // map from its first read.
    void SetUp() override {
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton")));
        cache.install();
    }
    // Runs while the cache member still exists, since gtest destroys the fixture only after
    // TearDown. The installed lambdas point into that member.
    void TearDown() override { DegreesCache::instance().reset(); }

    FakeApiServer server;
    MemoryCache cache;
    DegreesRemoteDataSource source;
};

TEST_F(DegreesDataSourceTest, GetDegrees_Success_CachesRawListUnderQueryKey) {
    // "extra" stands for a field outside the id and title the list is read for. Finding it in the
    // cache shows that the server's own JSON was stored and not a list rebuilt from the parsed
    // models.
    server.onJson("GET", "/degrees", R"({"success":true,"data":[{"id":1,"title":"Primaire","extra":1}]})");

    const auto degrees = TestSupport::await(source.getDegrees());

    ASSERT_EQ(degrees.size(), 1);
    EXPECT_EQ(server.last()->query, (QMap<QString, QString>{{"paginate", "false"}}));
    ASSERT_TRUE(cache.values.contains("degrees_list|paginate=false"));
    EXPECT_EQ(cache.values["degrees_list|paginate=false"].as_array()[0].as_object().at("extra").as_int64(), 1);
}

TEST_F(DegreesDataSourceTest, GetDegrees_ServerDown_FallsBackToCacheElseFails) {
    server.onJson("GET", "/degrees", R"({"message":"Panne"})", 500);
    EXPECT_THROW(TestSupport::await(source.getDegrees()), ApiException);  // nothing cached yet

    // The key must be exactly the one the request parameters produce,
    // "degrees_list|paginate=false", or the fallback would find nothing and the second call would
    // throw like the first.
    cache.values.insert("degrees_list|paginate=false", json(R"([{"id":4,"title":"Cache"}])"));
    const auto degrees = TestSupport::await(source.getDegrees());
    ASSERT_EQ(degrees.size(), 1);
    EXPECT_EQ(degrees[0].title, "Cache");
    EXPECT_GE(cache.opens, 1);
}

TEST_F(DegreesDataSourceTest, GetDegrees_ShapesAndRefusals) {
    const struct {
        QByteArray body;
        QString error;  // empty: success with one degree
    } cases[] = {
        {R"({"success":true,"data":{"data":[{"id":1,"title":"A"}]}})", {}},
        {R"({"success":true,"data":{"meta":{}}})", QStringLiteral("Format de réponse inattendu")},
        {R"({"success":false,"message":"Refusé"})", QStringLiteral("Refusé")},
        {R"({"success":false})", QStringLiteral("Erreur lors de la récupération des sections")},
    };
    for (const auto& c : cases) {
        server.clearRoutes();
        SessionAnswers::clear();  // each shape is the first answer of a session
        server.onJson("GET", "/degrees", c.body);
        // Both ways out are checked. A refusal that returns normally fails on c.error.isEmpty(),
        // and a success that throws fails because its message is compared with an empty text.
        try {
            const auto degrees = TestSupport::await(source.getDegrees());
            EXPECT_TRUE(c.error.isEmpty()) << c.body.constData();
            EXPECT_EQ(degrees.size(), 1);
        } catch (const ApiException& e) {
            EXPECT_EQ(e.message(), c.error) << c.body.constData();
        }
    }
}

TEST_F(DegreesDataSourceTest, GetDegreeDetail_404_IsNotFoundEvenWithCachedCopy) {
    cache.values.insert("degree_detail|7", json(R"({"id":7,"title":"Cache"})"));
    server.onJson("GET", "/degrees/7", R"({"message":"absent"})", 404);

    try {
        // The spaces around 7 are removed before the path is built; otherwise the route
        // "/degrees/7" would not answer and the message would differ.
        TestSupport::await(source.getDegreeDetail(QStringLiteral(" 7 ")));
        ADD_FAILURE() << "no failure";
    } catch (const ApiException& e) {
        EXPECT_EQ(e.message(), "Section non trouvée");
    }

    server.clearRoutes();
    // A 404 is a definite answer and hides the cached copy, but a 500 says nothing about the
    // degree, so the copy is served. It also shows that the 404 before it left the cache entry in
    // place.
    server.onJson("GET", "/degrees/7", R"({"message":"Panne"})", 500);
    EXPECT_EQ(TestSupport::await(source.getDegreeDetail(QStringLiteral("7"))).title, "Cache");
}

TEST_F(DegreesDataSourceTest, CreateAndUpdate_BodiesFollowTheRules) {
    server.onJson("POST", "/degrees",
                  R"({"success":true,"data":{"id":10,"uuid":"11111111-1111-4111-8111-111111111111","title":"Lycée"}})");
    server.onJson("PUT", "/degrees/*", R"({"success":true,"data":{"id":10,"title":"Lycée 2"}})");

    DegreeInput input;
    input.title = QStringLiteral("Lycée");
    input.order = 3;
    // The same input, with this empty code, goes through creation and update. The POST body leaves
    // the code out and the PUT body sends it as "", so the two paths treat an empty field
    // differently.
    input.code = QString();
    input.periodsCount = 4;
    const DegreeModel created = TestSupport::await(source.createDegree(input));
    const JsonObject postBody = JsonText::parse(server.requests("POST", "/degrees").first().body)->as_object();
    EXPECT_FALSE(postBody.contains("code"));  // an empty code is not sent on creation
    EXPECT_EQ(postBody.at("order").as_int64(), 3);
    EXPECT_EQ(postBody.at("periods_count").as_int64(), 4);
    EXPECT_TRUE(postBody.contains("uuid"));
    EXPECT_TRUE(cache.values.contains(QStringLiteral("degree_detail|") + created.routeId()));

    TestSupport::await(source.updateDegree(QStringLiteral("10"), input));
    const JsonObject putBody = JsonText::parse(server.requests("PUT", "/degrees/10").first().body)->as_object();
    EXPECT_EQ(putBody.at("code").as_string(), "");  // sent empty on update: it clears the code
    EXPECT_FALSE(putBody.contains("uuid"));
    // Looks at the position as well as the content: "order" has to be the last member of the PUT
    // body.
    EXPECT_EQ(std::prev(putBody.end())->key(), "order");
}

TEST_F(DegreesDataSourceTest, Delete_SuccessDropsDetail_RefusalKeepsIt) {
    cache.values.insert("degree_detail|5", json(R"({"id":5})"));
    // The refusal is in the body, "success" being false, and not in an HTTP error status. The
    // detail entry may be dropped only after a confirmed deletion, so it must still be there after
    // this call.
    server.onJson("DELETE", "/degrees/5", R"({"success":false})");
    try {
        TestSupport::await(source.deleteDegree(QStringLiteral("5")));
        ADD_FAILURE() << "no failure";
    } catch (const ApiException& e) {
        EXPECT_EQ(e.message(), "Erreur lors de la suppression de la section");
    }
    EXPECT_TRUE(cache.values.contains("degree_detail|5"));

    server.onJson("DELETE", "/degrees/5", R"({"success":true})");
    TestSupport::await(source.deleteDegree(QStringLiteral("5")));
    EXPECT_FALSE(cache.values.contains("degree_detail|5"));
}

TEST_F(DegreesDataSourceTest, ReadCached_EmptyListCountsAsNothing) {
    EXPECT_FALSE(TestSupport::await(DegreesRemoteDataSource::readCachedDegreesList()));
    // A stored empty list reads the same as a missing entry, so a caller of readCachedDegreesList
    // gets either nothing or at least one degree.
    cache.values.insert("degrees_list|paginate=false", json("[]"));
    EXPECT_FALSE(TestSupport::await(DegreesRemoteDataSource::readCachedDegreesList()));
    cache.values.insert("degrees_list|paginate=false", json(R"([{"id":1,"title":"A"}])"));
    EXPECT_EQ(TestSupport::await(DegreesRemoteDataSource::readCachedDegreesList())->size(), 1);
}

}  // namespace
