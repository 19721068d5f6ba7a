/*
 * Checks how activity records turn into French texts and how the cubit that loads them moves
 * between loading, list and error. The model tests feed literal JSON straight to fromJson. The
 * cubit tests run real requests against a fake server, whose answers must be registered before a
 * load starts, since the fixture only sets the address and the token. A test then awaits the load
 * and reads either the cubit's state or the request the server recorded. The last tests cover
 * timing: overlapping loads, a closed cubit, and a cubit destroyed with answers still on the way.
 */
#include "features/communication/data/models/activity_model.h"
#include "features/communication/presentation/state/activities_cubit.h"

#include "support/fake_api_server.h"
#include "support/test_support.h"

#include "core/network/api_base_url_service.h"
#include "core/storage/token_storage.h"
#include "core/utils/json.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <stdexcept>

namespace {

// Bad fixture text is recorded as a non-fatal failure and yields an empty object, because the
// fatal ASSERT macros can't be used in a function that returns a value. The test goes on, so
// further failures may follow from that empty object.
JsonObject obj(const char* text) {
    const auto parsed = JsonText::parse(QByteArray(text));
    if (!parsed || !parsed->is_object()) ADD_FAILURE() << text;
    return parsed && parsed->is_object() ? parsed->get_object() : JsonObject();
}

// Decodes as UTF-8 explicitly so that accented expectations compare as characters rather than
// bytes.
QString q(const char* s) { return QString::fromUtf8(s); }

// Serves both as a lone record for the model tests and as an element spliced into list bodies, so
// it must stay a complete JSON object with no trailing comma.
const char* kEntry = R"({"id":1,"log_name":"degree","event":"created","created_at":"2025-03-05T14:07:00.000000Z",
    "subject":{"id":3,"title":"Primaire"},"causer":{"id":9,"name":"Awa"}})";

class ActivitiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fake server's address has to be in place before init() runs. The token save is
        // awaited so that it has finished before the test body sends a request.
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton-de-test")));
    }
    // Covers the plain route and the paths below it with one answer, so a test can load all
    // activities or one school's without caring which route is hit. Calling it again replaces the
    // answer for later requests, which the failure loop relies on.
    void answerAll(const QByteArray& body, int status = 200, int delayMs = 0) {
        FakeResponse r = FakeApiServer::json(body, status);
        r.delayMs = delayMs;
        // The response is captured by value because the handler runs long after this function has
        // returned.
        server.on(QStringLiteral("GET"), QStringLiteral("/activities/**"), [r](const RecordedRequest&) { return r; });
        server.on(QStringLiteral("GET"), QStringLiteral("/activities"), [r](const RecordedRequest&) { return r; });
    }
    FakeApiServer server{QStringLiteral("127.0.0.2")};
};

}  // namespace

TEST(ActivityModel, DerivedTexts) {
    const ActivityModel created = ActivityModel::fromJson(obj(kEntry));
    EXPECT_EQ(created.activityDescription(), q("Création de la section"));
    EXPECT_EQ(created.subjectName(), q("Primaire"));
    EXPECT_EQ(created.causerName(), q("Awa"));
    // The six fractional digits and the Z suffix must parse to 14:07 UTC, not to local time.
    EXPECT_EQ(created.createdAt, QDateTime(QDate(2025, 3, 5), QTime(14, 7), Qt::UTC));

    struct Case {
        const char* json;
        const char* subject;
        const char* causer;
        const char* description;
    };
    // The rows walk down the fallbacks. A subject is named by title, by first and last name found
    // under a nested "data", by its id ("Ressource #12"), or by plain "Ressource"; an empty
    // subject object gives "Ressource #7", using the activity's id. A causer goes from email to id
    // to "Utilisateur inconnu" when absent. An unknown log_name such as "x" reads as "la
    // ressource", and the event "archived" falls back to the record's own description.
    const Case cases[] = {
        {R"({"id":"7","event":"archived","description":"Archivé","created_at":"2025-03-05 10:00:00"})", "Ressource",
         "Utilisateur inconnu", "Archivé"},
        {R"({"id":7,"subject_id":"12","subject":{"data":{"first_name":"Jean","last_name":"Kasa"}},"causer":{"id":"4"},
             "event":"updated","log_name":"student","created_at":"2025-03-05"})",
         "Jean Kasa", "Utilisateur #4", "Modification de l'élève"},
        {R"({"id":7,"subject":{"id":12},"causer":{"email":"a@b.cd"},"event":"deleted","log_name":"x","created_at":"2025-03-05"})",
         "Ressource #12", "a@b.cd", "Suppression de la ressource"},
        {R"({"id":7,"subject":{"name":null},"causer":{},"event":"restored","log_name":"payment","created_at":"2025-03-05"})",
         "Ressource", "Utilisateur #", "Restauration du paiement"},
        {R"({"id":7,"subject":{"title":"Dessin"},"event":"deleted","log_name":"course","created_at":"2025-03-05"})",
         "Dessin", "Utilisateur inconnu", "Suppression du cours"},
        {R"({"id":7,"subject":{},"event":"created","created_at":"2025-03-05"})", "Ressource #7", "Utilisateur inconnu",
         "Création de la ressource"},
    };
    for (const Case& c : cases) {
        const ActivityModel a = ActivityModel::fromJson(obj(c.json));
        EXPECT_EQ(a.subjectName(), q(c.subject)) << c.json;
        EXPECT_EQ(a.causerName(), q(c.causer)) << c.json;
        EXPECT_EQ(a.activityDescription(), q(c.description)) << c.json;
    }
    // An id that isn't a number is not rejected: it is turned into a number by the same derivation
    // that JsonParse offers.
    EXPECT_EQ(ActivityModel::fromJson(obj(R"({"id":"abc","created_at":"2025-03-05"})")).id,
              JsonParse::derivedId(q("abc")));
}

TEST(ActivityModel, BadEntries_FailWithFrenchText) {
    // The rows separate three failures: date absent, date present but unparsable (the raw value is
    // repeated in the message), and a field of the wrong JSON type.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"id":1})", "Date manquante pour « created_at »."},
        {R"({"id":1,"created_at":"hier"})", "Date invalide pour « created_at » : hier"},
        {R"({"id":1,"event":3,"created_at":"2025-03-05"})",
         "Donnée invalide pour « event » : texte attendu, nombre reçu."},
    };
    for (const auto& [json, message] : cases) {
        try {
            // The result is dropped because only the exception matters. The line after it is
            // reached only when nothing was thrown, and marks that as a failure.
            ActivityModel::fromJson(obj(json));
            ADD_FAILURE() << json;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), q(message)) << json;
        }
    }
    // Round trip: writing the record and reading it back must give an equal one, so a field that
    // takes part in the comparison must survive toJson.
    const ActivityModel a = ActivityModel::fromJson(obj(kEntry));
    EXPECT_EQ(ActivityModel::fromJson(Json(a.toJson())), a);
}

TEST_F(ActivitiesTest, Load_AllOrOneDegreeSchool_SendsTheRightQuery) {
    // The list sits one level deeper here, under data.data; the second half of the test sends it
    // directly under data. Both must load. The leading QByteArray is needed because two C strings
    // can't be joined with +.
    answerAll(QByteArray(R"({"success":true,"data":{"data":[)") + kEntry + R"(]},"meta":{"total":1}})");
    ActivitiesCubit cubit;
    TestSupport::await(cubit.loadRecentActivities(7));
    ASSERT_EQ(cubit.state().activities.size(), 1);
    RecordedRequest r = *server.last();
    EXPECT_EQ(r.relativePath, q("/activities"));
    // Whole maps are compared, so an extra parameter fails as surely as a missing one. The school
    // route below differs in sending no page.
    EXPECT_EQ(r.query,
              (QMap<QString, QString>{{"with", "subject,causer"}, {"per_page", "100"}, {"page", "1"}, {"days", "7"}}));

    // The same entry twice, with the same id, must give two activities: the list is not
    // deduplicated.
    answerAll(QByteArray(R"({"success":true,"data":[)") + kEntry + "," + kEntry + "]}");
    TestSupport::await(cubit.loadRecentActivities(30, q("11111111-1111-4111-8111-111111111111")));
    EXPECT_EQ(cubit.state().activities.size(), 2);
    r = *server.last();
    EXPECT_EQ(r.relativePath, q("/activities/degree-school/11111111-1111-4111-8111-111111111111"));
    EXPECT_EQ(r.query, (QMap<QString, QString>{{"with", "subject,causer"}, {"days", "30"}, {"per_page", "100"}}));
}

TEST_F(ActivitiesTest, Load_PublishesLoadingThenListOrErrorKeepingTheList) {
    ActivitiesCubit cubit;
    QList<ActivitiesState> states;
    // Copies the state at each signal, since reading it after the load would show only the final
    // one.
    QObject::connect(&cubit, &StateHolder::changed, [&] { states.append(cubit.state()); });
    answerAll(QByteArray(R"({"success":true,"data":[)") + kEntry + "]}");
    TestSupport::await(cubit.loadRecentActivities(7));
    // Exactly two publications are allowed, loading then result. The assertion also guards the
    // indexing below.
    ASSERT_EQ(states.size(), 2);
    EXPECT_TRUE(states[0].isLoading);
    EXPECT_FALSE(states[1].isLoading);
    EXPECT_EQ(states[1].activities.size(), 1);

    struct Failure {
        QByteArray body;
        int status;
        const char* error;
    };
    // The first three rows are refusals or wrong shapes sent with status 200, so success can't be
    // judged by status alone. The fourth holds one good entry and one without a date: a single bad
    // entry fails the whole load instead of giving a partial list.
    const Failure failures[] = {
        {R"({"success":false,"message":"Accès refusé à ce journal"})", 200, "Accès refusé à ce journal"},
        {R"({"success":false})", 200, "Erreur lors de la récupération des activités"},
        {R"({"success":true,"data":"rien"})", 200, "Format de réponse inattendu"},
        {QByteArray(R"({"success":true,"data":[)") + kEntry + R"(,{"id":2}]})", 200,
         "Date manquante pour « created_at »."},
        {R"({"success":true,"data":[1]})", 200, "Donnée invalide : activité attendue, nombre reçu."},
    };
    for (const Failure& f : failures) {
        answerAll(f.body, f.status);
        TestSupport::await(cubit.loadRecentActivities(7));
        EXPECT_FALSE(cubit.state().isLoading);
        EXPECT_EQ(cubit.state().error, q(f.error)) << f.body.constData();
        // The one activity comes from the successful load before the loop and must survive all
        // five failures in turn.
        EXPECT_EQ(cubit.state().activities.size(), 1) << "the previous list stays";
    }

    // A server error status gives the client's French text.
    answerAll(R"({})", 500);
    TestSupport::await(cubit.loadRecentActivities(7));
    // Stops here when no error is set, because the next lines dereference it.
    ASSERT_TRUE(cubit.state().error);
    EXPECT_FALSE(cubit.state().error->isEmpty());
    EXPECT_FALSE(cubit.state().error->contains(q("500 Internal")));
}

TEST_F(ActivitiesTest, OverlappingLoads_OnlyTheLatestAnswerShows) {
    ActivitiesCubit cubit;
    // The 30-day answer is slow; the 7-day one, asked after it, comes first.
    server.on(QStringLiteral("GET"), QStringLiteral("/activities"), [](const RecordedRequest& r) {
        // The answer is chosen per request from its days parameter: three entries for 30 days and
        // one for 7, so the list size tells which answer won.
        FakeResponse out = FakeApiServer::json(r.query.value(q("days")) == q("30")
                                                   ? QByteArray(R"({"success":true,"data":[)") + kEntry + "," + kEntry +
                                                         "," + kEntry + "]}"
                                                   : QByteArray(R"({"success":true,"data":[)") + kEntry + "]}");
        if (r.query.value(q("days")) == q("30")) out.delayMs = 300;
        return out;
    });
    // Both loads are started before either is awaited; awaiting the first at once would remove the
    // overlap.
    auto slow = cubit.loadRecentActivities(30);
    auto fast = cubit.loadRecentActivities(7);
    TestSupport::await(std::move(fast));
    TestSupport::await(std::move(slow));
    // Three activities here would mean that the late 30-day answer had overwritten the newer one.
    EXPECT_EQ(cubit.state().activities.size(), 1);
    EXPECT_FALSE(cubit.state().isLoading);
}

TEST_F(ActivitiesTest, ClosedHolder_IgnoresLoads) {
    ActivitiesCubit cubit;
    cubit.close();
    TestSupport::await(cubit.loadRecentActivities(7));
    // The load must end before reaching the network, not merely have its answer dropped.
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(cubit.state().isLoading);
}

TEST_F(ActivitiesTest, HolderDestroyedWhileLoading_LoadEndsQuietly) {
    // Given a load of each kind in flight behind a slow server
    answerAll(QByteArray(R"({"success":true,"data":[)") + kEntry + "]}", 200, 150);
    // Held by pointer so the test can destroy it while both loads are waiting on the 150 ms
    // answers.
    auto cubit = std::make_unique<ActivitiesCubit>();
    QSignalSpy changes(cubit.get(), &ActivitiesCubit::changed);
    auto all = cubit->loadRecentActivities(7);
    auto one = cubit->loadRecentActivities(7, q("8d2e4f6a-1b3c-4d5e-8f7a-9b0c1d2e3f41"));
    ASSERT_GE(changes.size(), 1);  // loading published
    // Baseline taken after both loads have started. The spy outlives the cubit, so the final
    // comparison can show that nothing was emitted afterwards.
    const qsizetype published = changes.size();

    // When the holder goes before the answers
    cubit.reset();

    // Then both loads end without touching it
    TestSupport::await(std::move(all));
    // Awaiting both loads after the destruction is the heart of the test: they must complete
    // rather than hang or use the freed object.
    TestSupport::await(std::move(one));
    EXPECT_EQ(server.count(q("GET"), q("/activities")), 1);
    EXPECT_EQ(changes.size(), published);
}
