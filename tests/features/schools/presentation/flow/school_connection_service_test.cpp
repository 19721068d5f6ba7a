/*
 * Checks how the app moves between the cloud and a school's own server, and how a sync job is
 * started there and followed to its end. A fake server plays the cloud, while the URL service, the
 * token store and the connection service are shared by the whole process, so the fixture sets them
 * up before each test. Sync requests go to the cloud even in LAN mode: the mode is left for the
 * request and then restored with the school's id, name and token. The job is then polled at an
 * interval the fixture cuts to one millisecond.
 */
#include "features/schools/presentation/flow/school_connection_service.h"

#include "core/network/api_base_url_service.h"
#include "core/network/api_exception.h"
#include "core/network/school_local_join.h"
#include "core/storage/token_storage.h"
#include "support/fake_api_server.h"
#include "support/silent_port.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QObject>

namespace {

// The tests that probe this address first redirect the probe with setProbeOriginForTests, so their
// result does not depend on what listens on port 8000.
const QString kSchoolApi = QStringLiteral("http://127.0.0.1:8000/api/v1");

class SchoolConnectionServiceTest : public ::testing::Test {
protected:
    // The URL service is set before the token is saved, because tokens are kept per API address.
    // Saved at this point, session-token belongs to the cloud.
    void SetUp() override {
        auto& urls = ApiBaseUrlService::instance();
        urls.resetForTests(cloud.baseUrl(), QStringLiteral("veltraschool.example"));
        urls.init();
        // One test below polls 180 times and would otherwise wait the normal interval between
        // polls.
        SchoolConnectionService::setStatusIntervalForTests(std::chrono::milliseconds(1));
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("session-token")));
    }
    // The interval and the probe origin are static and would leak into later tests. The mode watch
    // captures `this`, so it must be cut before the fixture is destroyed.
    void TearDown() override {
        QObject::disconnect(m_modeWatch);
        SchoolConnectionService::setStatusIntervalForTests(SchoolConnectionService::kStatusInterval);
        SchoolLocalJoin::setProbeOriginForTests(std::nullopt);
    }

    static SchoolConnectionService& service() { return SchoolConnectionService::instance(); }
    static std::optional<QString> token() { return TestSupport::await(TokenStorage::getToken()); }

    void joinSchoolServer() {
        ApiBaseUrlService::instance().setLocal(kSchoolApi, QStringLiteral("u-7"), QStringLiteral("Lycée du Lac"));
        // The watch is connected after setLocal, so joining is not recorded and `modes` holds only
        // what the tested call does. The connection has no context object, so it lasts until it is
        // disconnected by hand.
        m_modeWatch = QObject::connect(&ApiBaseUrlService::instance(), &ApiBaseUrlService::changed,
                                       [this] { modes << ApiBaseUrlService::instance().isLocalMode(); });
    }
    // The expected {false, true} means the call left LAN mode once and came back once. A call that
    // never left would give an empty list, and one that failed to return would give only false.
    // The id and name are checked too, since returning must restore them along with the address.
    void expectBackOnSchoolServer() {
        auto& urls = ApiBaseUrlService::instance();
        EXPECT_TRUE(urls.isLocalMode());
        EXPECT_EQ(urls.active(), kSchoolApi);
        EXPECT_EQ(urls.localSchoolId(), QStringLiteral("u-7"));
        EXPECT_EQ(urls.localSchoolName(), QStringLiteral("Lycée du Lac"));
        EXPECT_EQ(modes, QList<bool>({false, true}));
    }
    // Takes a task of any result type, drops the result and returns the text of the exception.
    // When nothing is thrown it returns a fixed text, so a comparison with an expected message
    // fails readably.
    template <typename T>
    static QString failureOf(QCoro::Task<T>&& task) {
        try {
            TestSupport::await(std::move(task));
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return QStringLiteral("(aucune erreur)");
    }

    FakeApiServer cloud{QStringLiteral("127.0.0.2")};
    QList<bool> modes;
    QMetaObject::Connection m_modeWatch;
};

// The text must be a valid JSON object, as the parse result is used without a check.
JsonObject object(const char* text) { return JsonText::parse(QByteArray(text))->as_object(); }

}  // namespace

TEST(SchoolLocalSyncProgress, FromJson_TolerantValuesAndFraction) {
    struct Case {
        const char* json;
        QString status;
        // Numbers are read leniently. The text "12" gives 12 and 40.9 is cut to 40, while "12.5",
        // true and null give 0. Out-of-range values such as 150 or -2 are kept as they are.
        int percent, current, total;
        // The percentage comes first: 150 is limited to 1.0 and 40 gives 0.40. When it is 0,
        // current over total is used, so 3 of 4 gives 0.75, and 9 of 3 yields no more than 1.0.
        // With neither, a pending job shows 0.02 and a running one 0.0.
        double fraction;
    } cases[] = {
        {"{}", "pending", 0, 0, 0, 0.02},
        {R"({"status":"running"})", "running", 0, 0, 0, 0.0},
        {R"({"status":"running","progress_percent":150})", "running", 150, 0, 0, 1.0},
        {R"({"status":"running","progress_current":3,"progress_total":4})", "running", 0, 3, 4, 0.75},
        {R"({"progress_percent":"12","progress_current":"12.5","progress_total":true})", "pending", 12, 0, 0, 0.12},
        {R"({"progress_percent":40.9,"progress_current":-2,"progress_total":null})", "pending", 40, -2, 0, 0.40},
        {R"({"status":"done","progress_current":9,"progress_total":3})", "done", 0, 9, 3, 1.0},
    };
    for (const auto& c : cases) {
        const auto p = SchoolLocalSyncProgress::fromJson(object(c.json));
        EXPECT_EQ(p.status, c.status) << c.json;
        EXPECT_EQ(p.progressPercent, c.percent) << c.json;
        EXPECT_EQ(p.progressCurrent, c.current) << c.json;
        EXPECT_EQ(p.progressTotal, c.total) << c.json;
        EXPECT_DOUBLE_EQ(p.fraction(), c.fraction) << c.json;
    }
    // Scalars of another type become text instead of being dropped: the number 12 reads as "12"
    // and false as "false".
    const auto texts = SchoolLocalSyncProgress::fromJson(object(
        R"({"uuid":12,"status":"failed","message":false,"current_step":"Élèves","error_message":"Disque plein"})"));
    EXPECT_EQ(texts.uuid, QStringLiteral("12"));
    EXPECT_EQ(texts.message, QStringLiteral("false"));
    EXPECT_EQ(texts.currentStep, QStringLiteral("Élèves"));
    EXPECT_EQ(texts.errorMessage, QStringLiteral("Disque plein"));
    EXPECT_TRUE(texts.isFailed());
    EXPECT_TRUE(texts.isTerminal());
    EXPECT_FALSE(SchoolLocalSyncProgress{}.isTerminal());
}

// The app is on the school server when the sync is asked for, yet the POST must reach the cloud,
// and the school server must be active again once the task ends.
TEST_F(SchoolConnectionServiceTest, StartSync_InLanMode_AsksTheCloudThenReturnsToSchoolServer) {
    joinSchoolServer();
    cloud.onJson(QStringLiteral("POST"), QStringLiteral("/schools/u-7/local-sync/request"),
                 R"({"success":true,"data":{"uuid":"job-1","status":"pending"}})");

    const auto progress = TestSupport::await(service().startSchoolSync(QStringLiteral("u-7")));

    EXPECT_EQ(progress.uuid, QStringLiteral("job-1"));
    ASSERT_EQ(cloud.count(QStringLiteral("POST"), QStringLiteral("/schools/u-7/local-sync/request")), 1);
    // The body is compared byte for byte, so an extra field or a space would fail here.
    EXPECT_EQ(cloud.last()->body, QByteArray(R"({"direction":"cloud_to_local"})"));
    expectBackOnSchoolServer();
}

TEST_F(SchoolConnectionServiceTest, StartSync_TokenOfTheSchoolServer_NeverSentToTheCloud) {
    // given a session opened on the school server
    joinSchoolServer();
    TestSupport::await(TokenStorage::saveToken(QStringLiteral("school-server-token")));
    cloud.onJson(QStringLiteral("POST"), QStringLiteral("/schools/u-7/local-sync/request"),
                 R"({"success":true,"data":{"uuid":"job-1","status":"pending"}})");

    // when the sync is asked of the cloud for the time of the request
    TestSupport::await(service().startSchoolSync(QStringLiteral("u-7")));

    // then the cloud did not receive the school server's token, which is kept for that server
    ASSERT_TRUE(cloud.last());
    // No token goes out at all: neither the school server's nor the session-token saved in SetUp.
    EXPECT_FALSE(cloud.last()->hasHeader(QStringLiteral("Authorization")));
    expectBackOnSchoolServer();
    EXPECT_EQ(token(), QStringLiteral("school-server-token"));
    // The token is also looked up by address, which shows that it is still filed under the school
    // server after the round trip.
    EXPECT_EQ(TokenStorage::cachedTokenFor(kSchoolApi), QStringLiteral("school-server-token"));
}

// The same body answers both the start and the status request. A refusal can come with status 200:
// `success` must be the boolean true, so the text "true" is refused, and `data` must be an object,
// so [] is refused. The server's message is used when there is one, otherwise each call has its
// own default text. In every case the school server is restored although the call throws.
TEST_F(SchoolConnectionServiceTest, StartAndStatus_RefusedAnswers_TheirTextsAndSchoolServerRestored) {
    struct Case {
        QByteArray body;
        int status;
        QString start, poll;
    } cases[] = {
        {R"({"success":false,"message":"Serveur local non configuré"})", 200, "Serveur local non configuré",
         "Serveur local non configuré"},
        {R"({"success":false})", 200, "Impossible de démarrer la sync", "Statut sync indisponible"},
        {R"({"success":true,"data":[]})", 200, "Réponse sync invalide", "Réponse statut invalide"},
        {R"({"success":"true","data":{}})", 200, "Impossible de démarrer la sync", "Statut sync indisponible"},
        {R"({"success":false,"message":"Accès refusé"})", 403, "Accès refusé", "Accès refusé"},
    };
    for (const auto& c : cases) {
        cloud.clearRoutes();
        cloud.onJson(QStringLiteral("POST"), QStringLiteral("/schools/u-7/local-sync/request"), c.body, c.status);
        cloud.onJson(QStringLiteral("GET"), QStringLiteral("/schools/u-7/local-sync/job-1"), c.body, c.status);
        joinSchoolServer();

        EXPECT_EQ(failureOf(service().startSchoolSync(QStringLiteral("u-7"))), c.start) << c.body.toStdString();
        expectBackOnSchoolServer();
        // expectBackOnSchoolServer wants exactly one departure and one return, so the changes of
        // the first call are cleared before the second.
        modes.clear();
        EXPECT_EQ(failureOf(service().fetchSyncStatus(QStringLiteral("u-7"), QStringLiteral("job-1"))), c.poll)
            << c.body.toStdString();
        expectBackOnSchoolServer();
        // joinSchoolServer connects a new watch on every pass. If the old one stayed, each later
        // change would be recorded twice.
        QObject::disconnect(m_modeWatch);
        modes.clear();
    }
}

// Both ids contain a space, so the routes match only if the ids come through the URL path
// unchanged.
TEST_F(SchoolConnectionServiceTest, SyncNow_FollowsTheJobToDone_ReportingEachProgress) {
    cloud.onJson(QStringLiteral("POST"), QStringLiteral("/schools/s 1/local-sync/request"),
                 R"({"success":true,"data":{"uuid":"job 1","status":"pending"}})");
    int polls = 0;
    cloud.on(QStringLiteral("GET"), QStringLiteral("/schools/s 1/local-sync/job 1"), [&polls](const RecordedRequest&) {
        ++polls;
        // The first poll fails with a 500. It is neither reported nor fatal, and polling goes on.
        if (polls == 1) return FakeApiServer::json("boom", 500);
        if (polls == 2)
            return FakeApiServer::json(
                R"({"success":true,"data":{"uuid":"job 1","status":"running","progress_percent":50,"current_step":"Élèves"}})");
        return FakeApiServer::json(
            R"({"success":true,"data":{"uuid":"job 1","status":"done","progress_percent":100}})");
    });
    QStringList seen;

    const auto last = TestSupport::await(service().syncNowWithProgress(
        [&seen](const SchoolLocalSyncProgress& p) { seen << p.status + u' ' + QString::number(p.progressPercent); },
        QStringLiteral("s 1")));

    EXPECT_TRUE(last.isDone());
    // The answer to the start request is reported first. Two of the three polls then add an entry
    // each, as the failed one adds none.
    EXPECT_EQ(seen, QStringList({"pending 0", "running 50", "done 100"}));
    EXPECT_EQ(polls, 3);
    EXPECT_FALSE(ApiBaseUrlService::instance().isLocalMode());
}

// A failed job ends the polling with an exception. Its text is error_message if present, then
// message, then a default.
TEST_F(SchoolConnectionServiceTest, SyncNow_JobFailed_ThrowsItsErrorText) {
    const std::pair<QByteArray, QString> cases[] = {
        {R"({"status":"failed","message":"Arrêt","error_message":"Disque plein"})", "Disque plein"},
        {R"({"status":"failed","message":"Arrêt"})", "Arrêt"},
        {R"({"status":"failed"})", "Synchronisation échouée"},
    };
    for (const auto& [data, text] : cases) {
        cloud.clearRoutes();
        cloud.onJson(QStringLiteral("POST"), QStringLiteral("/schools/u-7/local-sync/request"),
                     R"({"success":true,"data":{"uuid":"j","status":"pending"}})");
        cloud.onJson(QStringLiteral("GET"), QStringLiteral("/schools/u-7/local-sync/j"),
                     R"({"success":true,"data":)" + data + "}");

        EXPECT_EQ(failureOf(service().syncNowWithProgress({}, QStringLiteral("u-7"))), text);
    }
}

// Each status request is refused, which fetchSyncStatus alone would report as an exception. Here
// the refusals are swallowed until 180 attempts are used up. The task then returns the last known
// progress, the one from the start request, so a normal return does not mean that the job is done:
// here it is still "running" at 5.
TEST_F(SchoolConnectionServiceTest, SyncNow_EveryStatusRequestFails_EndsAfter180WithFirstProgress) {
    cloud.onJson(QStringLiteral("POST"), QStringLiteral("/schools/u-7/local-sync/request"),
                 R"({"success":true,"data":{"uuid":"j","status":"running","progress_percent":5}})");
    cloud.onJson(QStringLiteral("GET"), QStringLiteral("/schools/u-7/local-sync/j"), R"({"success":false})");
    int calls = 0;

    const auto last = TestSupport::await(service().syncNowWithProgress(
        [&calls](const SchoolLocalSyncProgress&) {
            // An exception thrown while polling would be ignored, as the next test shows, so the
            // count checked at the end is what proves there was no second call.
            if (++calls > 1) throw std::runtime_error("pas appelé après le premier");
        },
        QStringLiteral("u-7")));

    EXPECT_EQ(cloud.count(QStringLiteral("GET"), QStringLiteral("/schools/u-7/local-sync/j")), 180);
    EXPECT_EQ(last.status, QStringLiteral("running"));
    EXPECT_EQ(last.progressPercent, 5);
    EXPECT_EQ(calls, 1);
}

// The start answer has no status and so reads as pending, which lets the polling begin.
TEST_F(SchoolConnectionServiceTest, SyncNow_CallbackThrowsWhilePolling_Ignored) {
    cloud.onJson(QStringLiteral("POST"), QStringLiteral("/schools/u-7/local-sync/request"),
                 R"({"success":true,"data":{"uuid":"j"}})");
    cloud.onJson(QStringLiteral("GET"), QStringLiteral("/schools/u-7/local-sync/j"),
                 R"({"success":true,"data":{"uuid":"j","status":"done"}})");
    int calls = 0;

    const auto last = TestSupport::await(service().syncNowWithProgress(
        [&calls](const SchoolLocalSyncProgress&) {
            // The second call reports the first poll, which already says "done". The exception
            // must not lose that result, so the task still returns it.
            if (++calls == 2) throw std::runtime_error("écran fermé");
        },
        QStringLiteral("u-7")));

    EXPECT_TRUE(last.isDone());
    EXPECT_EQ(calls, 2);
}

// The probe goes to `school` instead of kSchoolApi and succeeds although the test registers no
// route there. Only the probe is redirected: the active address afterwards is kSchoolApi itself.
// The session token saved for the cloud is not carried over.
TEST_F(SchoolConnectionServiceTest, SwitchToLocal_ServerAnswers_LanModeAndTokenDropped) {
    FakeApiServer school;
    SchoolLocalJoin::setProbeOriginForTests(school.origin());

    TestSupport::await(service().switchToLocal(kSchoolApi, QStringLiteral("u-7"), QStringLiteral("Lycée")));

    EXPECT_TRUE(ApiBaseUrlService::instance().isLocalMode());
    EXPECT_EQ(ApiBaseUrlService::instance().active(), kSchoolApi);
    EXPECT_EQ(token(), std::nullopt);
    EXPECT_TRUE(TestSupport::await(service().testLocalUrl(kSchoolApi)));
}

// The probe comes before any change, so a failed one leaves both the mode and the token as they
// were. For the same unreachable server switchToLocal throws, while testLocalUrl just returns
// false.
TEST_F(SchoolConnectionServiceTest, SwitchToLocal_NoAnswer_FrenchErrorAndNothingChanged) {
    SchoolLocalJoin::setProbeOriginForTests(QStringLiteral("http://127.0.0.1:%1").arg(SilentPort::closedPort()));

    EXPECT_EQ(failureOf(service().switchToLocal(kSchoolApi, QStringLiteral("u-7"), std::nullopt)),
              QStringLiteral("Impossible de joindre l'école. Vérifiez le réseau."));

    EXPECT_FALSE(ApiBaseUrlService::instance().isLocalMode());
    EXPECT_EQ(token(), QStringLiteral("session-token"));
    EXPECT_FALSE(TestSupport::await(service().testLocalUrl(kSchoolApi)));
}

// setLocal enters LAN mode directly, without a probe. As in the other direction, the switch drops
// the token, and the active address is the cloud's again.
TEST_F(SchoolConnectionServiceTest, SwitchToCloud_LeavesLanModeAndDropsToken) {
    ApiBaseUrlService::instance().setLocal(kSchoolApi, QStringLiteral("u-7"), QStringLiteral("Lycée"));

    TestSupport::await(service().switchToCloud());

    EXPECT_FALSE(ApiBaseUrlService::instance().isLocalMode());
    EXPECT_EQ(ApiBaseUrlService::instance().active(), cloud.baseUrl());
    EXPECT_EQ(token(), std::nullopt);
}

// Each answer shape uses its own school id, so each call has a separate route.
TEST_F(SchoolConnectionServiceTest, FetchLocalConnection_AnswerShapes_SettingsNoneOrMessage) {
    cloud.onJson(QStringLiteral("GET"), QStringLiteral("/schools/s-1/local-connection"),
                 R"({"success":true,"data":{"enabled":true,"local_api_base_url":"http://192.168.1.5:8000/api/v1",
                     "local_notes":"Salle serveur"}})");
    const auto settings = TestSupport::await(service().fetchLocalConnection(QStringLiteral("s-1")));
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->localModeEnabled);
    EXPECT_EQ(settings->localServerKind, QStringLiteral("lan")) << "absent kind reads as lan";
    EXPECT_EQ(settings->localApiBaseUrl, QStringLiteral("http://192.168.1.5:8000/api/v1"));
    // A missing address is reported as no value, not as an empty text.
    EXPECT_EQ(settings->localWebBaseUrl, std::nullopt);
    EXPECT_EQ(settings->localNotes, QStringLiteral("Salle serveur"));

    cloud.onJson(QStringLiteral("GET"), QStringLiteral("/schools/s-2/local-connection"),
                 R"({"success":true,"data":{"enabled":"true","local_server_kind":"hosted"}})");
    const auto loose = TestSupport::await(service().fetchLocalConnection(QStringLiteral("s-2")));
    ASSERT_TRUE(loose);
    EXPECT_FALSE(loose->localModeEnabled) << "only the boolean true turns local mode on";
    EXPECT_EQ(loose->localServerKind, QStringLiteral("hosted"));

    // Success with a list instead of an object means that there are no settings. The sync calls
    // treat the same answer as an error.
    cloud.onJson(QStringLiteral("GET"), QStringLiteral("/schools/s-3/local-connection"), R"({"success":true,"data":[]})");
    EXPECT_FALSE(TestSupport::await(service().fetchLocalConnection(QStringLiteral("s-3"))));

    // A refusal is an exception here, not an empty result, and without a message its text is the
    // default "Erreur".
    cloud.onJson(QStringLiteral("GET"), QStringLiteral("/schools/s-4/local-connection"), R"({"success":false})");
    EXPECT_EQ(failureOf(service().fetchLocalConnection(QStringLiteral("s-4"))), QStringLiteral("Erreur"));
}
