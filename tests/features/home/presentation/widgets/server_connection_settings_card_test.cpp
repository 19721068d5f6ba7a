/*
 * Drives the server connection card against fake HTTP servers, from the cloud and local mode tiles
 * to the copy of school data with its progress. The fixture points the base URL service at a fake
 * server and provides a school cubit on the window; open() then emits a school and builds the card
 * under that window. Rights come from a replaceable hook, so a test sets the hook, the server's
 * replies and any local mode before it opens the card. Results arrive asynchronously, which is why
 * many tests wait for a condition before reading labels. The static text helpers are tested
 * separately, without a card.
 */
#include "features/home/presentation/widgets/server_connection_settings_card.h"

#include "core/local/app_sqlite.h"
#include "core/network/api_base_url_service.h"
#include "core/network/school_local_join.h"
#include "core/state/scope.h"
#include "core/widgets/custom_button.h"
#include "features/schools/presentation/flow/school_connection_service.h"
#include "features/home/presentation/widgets/settings_radio_tile.h"
#include "features/schools/presentation/state/school_cubit.h"
#include "shell/home_content_hooks.h"
#include "support/fake_api_server.h"
#include "support/layout_check.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

const QString kSchoolUuid = QStringLiteral("3f2b1c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d");
const QString kSchoolApi = QStringLiteral("http://127.0.0.1:8000/api/v1");

// Makes the inherited emitState public, so a test can push a school directly without going through
// the cubit's own loading.
class TestSchoolCubit : public SchoolCubit {
public:
    using SchoolCubit::emitState;
};

// The flag and the address are separate on purpose: tests combine a school that forbids local mode
// with an address obtained elsewhere.
SchoolModel school(bool localMode, std::optional<QString> api) {
    SchoolModel s;
    s.id = 7;
    s.uuid = kSchoolUuid;
    s.name = QStringLiteral("Lycée du Lac");
    s.localModeEnabled = localMode;
    s.localApiBaseUrl = std::move(api);
    return s;
}

// Members are destroyed in reverse order, so the window and its card go before the cubit and the
// server they use. Keep the window declared after both.
class ServerConnectionSettingsCardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The copy's requests may reach the offline store; it stays in this test's folder.
        AppSqlite::setPathForTests(TestSupport::tempDir() + QStringLiteral("/veltra_local.db"));
        // The cloud address is the fake server, so the card's cloud requests are recorded there.
        // The reset comes before init() so that a mode set by an earlier test does not carry over.
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
        // Makes the copy ask for its status almost without delay, so tests do not wait for the
        // normal interval.
        SchoolConnectionService::setStatusIntervalForTests(std::chrono::milliseconds(1));
        // Must happen before open(), because the card is built as a child of this window and finds
        // the cubit through its scope.
        Scope::provide<SchoolCubit>(&window, &cubit);
        window.resize(800, 900);
    }
    // The hook, the interval, the probe origin and the store belong to the whole process and not
    // to the fixture. Left as they are, they would change the tests that run next.
    void TearDown() override {
        HomeContentHooks::instance().loadMayManageDegreeSchools = {};
        SchoolConnectionService::setStatusIntervalForTests(SchoolConnectionService::kStatusInterval);
        SchoolLocalJoin::setProbeOriginForTests(std::nullopt);
        TestSupport::await(AppSqlite::closeForTests());
    }

    void allowManaging(bool allowed) {
        // The captured flag lives in the lambda object and not in the coroutine's frame, so the
        // stored hook must stay in place until the coroutine has read it.
        HomeContentHooks::instance().loadMayManageDegreeSchools = [allowed]() -> QCoro::Task<bool> {
            co_return allowed;
        };
    }
    // The school is emitted before the card exists, so the card starts with it instead of seeing a
    // change. The few rounds of events at the end let queued work run; replies from the server may
    // need longer, and tests wait for those themselves. Call it once per test, since it installs
    // the window's layout.
    void open(std::optional<SchoolModel> active) {
        cubit.emitState(std::move(active));
        auto* layout = new QVBoxLayout(&window);
        card = new ServerConnectionSettingsCard(&window);
        layout->addWidget(card);
        layout->addStretch();
        window.show();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    // Visibility is measured relative to the card, so the state of the window does not matter. A
    // name without a widget counts as not shown.
    bool shown(const char* name) const {
        auto* w = card->findChild<QWidget*>(QLatin1String(name));
        return w && w->isVisibleTo(card);
    }
    // The label must exist under this name, as its pointer is used directly. For a part that may
    // be absent, ask shown() first.
    QString label(const char* name) const { return card->findChild<QLabel*>(QLatin1String(name))->text(); }
    SettingsRadioTile* tile(const char* name) const { return card->findChild<SettingsRadioTile*>(QLatin1String(name)); }
    QString connectionPath() const {
        return QStringLiteral("/schools/") + kSchoolUuid + QStringLiteral("/local-connection");
    }

    // Listens on a different loopback host from the one in kSchoolApi, which keeps the cloud and
    // the school's server distinct.
    FakeApiServer server{QStringLiteral("127.0.0.2")};
    TestSchoolCubit cubit;
    QWidget window;
    // Owned by the window, which is its parent; the fixture does not delete it.
    ServerConnectionSettingsCard* card = nullptr;
};

}  // namespace

TEST(ServerConnectionSanitizer, ServerTexts_AddressesAndCloudNamesRemoved) {
    // The second argument sets the cloud domain whose names the sanitizer must remove, so it has
    // to be set before the cases run.
    ApiBaseUrlService::instance().resetForTests(QStringLiteral("https://api.veltraschool.example/api/v1"),
                                                QStringLiteral("veltraschool.example"));
    // Removing an address leaves traces that must go too. In the third case the URL goes first,
    // then the empty brackets, then the space before them. A comma ends a URL and is kept, a port
    // goes with its host, and cloud names match in any letter case, even inside a hyphenated word.
    // Text without an address stays unchanged.
    const std::pair<std::optional<QString>, QString> cases[] = {
        {std::nullopt, QString()},
        {QStringLiteral("   "), QString()},
        {QStringLiteral("Serveur injoignable (http://192.168.1.20:8000/api/v1)"),
         QStringLiteral("Serveur injoignable")},
        {QStringLiteral("Échec vers https://api.veltraschool.example/x, réessayez"),
         QStringLiteral("Échec vers , réessayez")},
        {QStringLiteral("Hôte 10.0.0.5:8080 muet"), QStringLiteral("Hôte muet")},
        {QStringLiteral("Adresse 192.168.1.20 refusée"), QStringLiteral("Adresse refusée")},
        {QStringLiteral("Contactez api.VeltraSchool.example ou veltraschool-support"), QStringLiteral("Contactez ou")},
        {QStringLiteral("Erreur ( ) puis   fin"), QStringLiteral("Erreur puis fin")},
        {QStringLiteral("Disque plein"), QStringLiteral("Disque plein")},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ServerConnectionSettingsCard::sanitizeForDisplay(text), expected)
            << text.value_or("<none>").toStdString();
}

TEST(ServerConnectionSanitizer, ProgressDetail_CountsElsePercentThenStep) {
    SchoolLocalSyncProgress counted;
    counted.progressCurrent = 3;
    counted.progressTotal = 10;
    counted.progressPercent = 30;
    counted.currentStep = QStringLiteral("Élèves (http://10.0.0.2)");
    SchoolLocalSyncProgress percent;
    percent.progressPercent = 40;
    EXPECT_EQ(ServerConnectionSettingsCard::progressDetail(std::nullopt), std::nullopt);
    EXPECT_EQ(ServerConnectionSettingsCard::progressDetail(SchoolLocalSyncProgress{}), std::nullopt);
    // Counts win over the percentage: 3 of 10 is shown although 30 percent is set as well. The
    // step follows after a dot and is sanitised, which removes its address and brackets.
    EXPECT_EQ(ServerConnectionSettingsCard::progressDetail(counted), QStringLiteral("3 / 10 · Élèves"));
    EXPECT_EQ(ServerConnectionSettingsCard::progressDetail(percent), QStringLiteral("40 %"));
}

TEST_F(ServerConnectionSettingsCardTest, WithoutRightToManage_ModeLinesTilesTestAndScanOnly_NoSettingsAsked) {
    allowManaging(false);
    open(school(true, kSchoolApi));
    // Extra rounds of events give an unwanted request time to leave, so that the empty request
    // list at the end means something.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();

    EXPECT_EQ(label("serverConnectionCurrent"), QStringLiteral("Actuel : En ligne (cloud)"));
    EXPECT_EQ(label("serverConnectionSchoolLine"), QStringLiteral("École « Lycée du Lac » : mode local autorisé"));
    EXPECT_TRUE(tile("serverCloudTile")->isSelected());
    EXPECT_FALSE(tile("serverCloudTile")->isEnabled());  // already online
    EXPECT_TRUE(tile("serverLocalTile")->isEnabled());
    EXPECT_TRUE(shown("serverTestButton"));
    EXPECT_TRUE(shown("serverScanButton"));
    // The code to show, the copy and the footnote need the right to manage, while testing and
    // scanning do not.
    EXPECT_FALSE(shown("serverShowQrButton"));
    EXPECT_FALSE(shown("serverSyncButton"));
    EXPECT_FALSE(shown("serverConnectionFootnote"));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(ServerConnectionSettingsCardTest, CloudWithoutLocalSchool_LocalTileDisabledAndOnlyScanner) {
    allowManaging(true);
    server.onJson(QStringLiteral("GET"), connectionPath(), R"({"success":true,"data":{"enabled":false}})");
    open(school(false, std::nullopt));
    // Waits for the settings request, then the loop below lets its answer reach the card. Reading
    // earlier would test the state before the answer.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count(QStringLiteral("GET"), connectionPath()) == 1; }));
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();

    EXPECT_FALSE(tile("serverLocalTile")->isEnabled());
    EXPECT_EQ(tile("serverLocalTile")->subtitle(), QStringLiteral("Non autorisé ou non configuré pour cette école"));
    EXPECT_EQ(label("serverConnectionSchoolLine"), QStringLiteral("École « Lycée du Lac » : mode local non configuré"));
    EXPECT_TRUE(shown("serverScanButton"));
    EXPECT_FALSE(shown("serverTestButton"));
    EXPECT_FALSE(shown("serverShowQrButton"));
    EXPECT_FALSE(shown("serverSyncButton"));
    // Asked once per opening, whatever redraws followed.
    EXPECT_EQ(server.count(QStringLiteral("GET"), connectionPath()), 1);

    // The working school now allows its server: the card follows at once.
    cubit.emitState(school(true, kSchoolApi));
    // No events are processed between the new state and these checks, so the card must update
    // within the emit itself.
    EXPECT_TRUE(tile("serverLocalTile")->isEnabled());
    EXPECT_TRUE(shown("serverTestButton"));
    EXPECT_EQ(label("serverConnectionSchoolLine"), QStringLiteral("École « Lycée du Lac » : mode local autorisé"));
}

TEST_F(ServerConnectionSettingsCardTest, SchoolSettingsFromServer_AllowLocalAndAdminActions) {
    allowManaging(true);
    server.onJson(QStringLiteral("GET"), connectionPath(),
                  R"({"success":true,"data":{"enabled":true,"local_api_base_url":" http://192.168.1.20/api/v1 "}})");
    // The school itself forbids local mode and has no address; both come from the settings reply.
    // This proves that the reply alone can enable the local tile.
    open(school(false, std::nullopt));

    // The copy button appears after both the right and the settings are known, which makes it a
    // good sign that loading has ended.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shown("serverSyncButton"); }));
    EXPECT_TRUE(tile("serverLocalTile")->isEnabled());
    EXPECT_EQ(tile("serverLocalTile")->subtitle(),
              QStringLiteral("Serveur installé dans l'établissement (Wi\u2011Fi requis)"));
    EXPECT_TRUE(shown("serverShowQrButton"));
    EXPECT_TRUE(shown("serverTestButton"));
    EXPECT_TRUE(shown("serverConnectionFootnote"));
    // The address is kept as received, with its outer spaces, so code that uses it must not assume
    // it is trimmed.
    EXPECT_EQ(card->localConfiguration()->localApiBaseUrl, QStringLiteral(" http://192.168.1.20/api/v1 "));
}

TEST_F(ServerConnectionSettingsCardTest, LanMode_SchoolWithoutAddress_FallsBackToTheAddressInUse) {
    // Set before open(), so the card starts in local mode and takes the address from the service,
    // as the school has none.
    ApiBaseUrlService::instance().setLocal(kSchoolApi, kSchoolUuid, QStringLiteral("Lycée du Lac"));
    allowManaging(false);
    open(school(false, std::nullopt));

    EXPECT_EQ(label("serverConnectionCurrent"), QStringLiteral("Actuel : Local (école)"));
    EXPECT_TRUE(tile("serverLocalTile")->isSelected());
    EXPECT_TRUE(tile("serverLocalTile")->isEnabled());
    EXPECT_TRUE(tile("serverCloudTile")->isEnabled());
    EXPECT_TRUE(shown("serverTestButton"));
    EXPECT_FALSE(shown("serverScanButton"));

    // "Tester" probes the address in use.
    FakeApiServer school;
    // Sends the probe to the second fake server instead of the address in use; TearDown clears
    // this again.
    SchoolLocalJoin::setProbeOriginForTests(school.origin());
    QTest::mouseClick(card->findChild<CustomButton*>(QStringLiteral("serverTestButton")), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !card->isBusy(); }));
    EXPECT_EQ(label("serverStatusMessage"), QStringLiteral("Serveur de l'école joignable."));
}

TEST_F(ServerConnectionSettingsCardTest, CloudTile_InLanMode_SwitchesBackWithStatus) {
    ApiBaseUrlService::instance().setLocal(kSchoolApi, kSchoolUuid, QStringLiteral("Lycée du Lac"));
    // No school is active and no rights hook is set, yet switching back to the cloud must still
    // work.
    open(std::nullopt);

    QTest::mouseClick(tile("serverCloudTile")->radio(), Qt::LeftButton);

    // Both conditions are needed: the card may also be idle before the switch has begun, and the
    // message shows that it has finished.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !card->isBusy() && card->statusMessage().has_value(); }));
    EXPECT_FALSE(ApiBaseUrlService::instance().isLocalMode());
    EXPECT_EQ(label("serverStatusMessage"), QStringLiteral("Mode en ligne activé."));
    EXPECT_EQ(label("serverConnectionCurrent"), QStringLiteral("Actuel : En ligne (cloud)"));
}

TEST_F(ServerConnectionSettingsCardTest, Copy_ProgressUpdatesBarPercentDetail_ThenEndsDone) {
    // Slower than the fixture's interval, so the running state lasts long enough to be observed.
    SchoolConnectionService::setStatusIntervalForTests(std::chrono::milliseconds(150));
    allowManaging(true);
    server.onJson(QStringLiteral("GET"), connectionPath(), R"({"success":true,"data":{"enabled":true}})");
    const QString jobs = QStringLiteral("/schools/") + kSchoolUuid + QStringLiteral("/local-sync/");
    server.onJson(QStringLiteral("POST"), jobs + QStringLiteral("request"),
                  R"({"success":true,"data":{"uuid":"job-1","status":"pending"}})");
    int polls = 0;
    server.on(QStringLiteral("GET"), jobs + QStringLiteral("job-1"), [&polls](const RecordedRequest&) {
        // The first three polls report a running job and the fourth reports it done. The counter
        // is held by reference and is valid until the test body returns.
        if (++polls < 4)
            return FakeApiServer::json(
                R"({"success":true,"data":{"uuid":"job-1","status":"running","progress_percent":40,"progress_current":4,"progress_total":10,"current_step":"Élèves"}})");
        return FakeApiServer::json(
            R"({"success":true,"data":{"uuid":"job-1","status":"done","progress_percent":100}})");
    });
    open(school(true, kSchoolApi));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shown("serverSyncButton"); }));

    QTest::mouseClick(card->findChild<CustomButton*>(QStringLiteral("serverSyncButton")), Qt::LeftButton);

    auto* bar = card->findChild<QProgressBar*>(QStringLiteral("serverSyncProgressBar"));
    // Checked right after the click, without waiting: the card must lock itself at once, so that a
    // second copy or a change of mode cannot start meanwhile.
    EXPECT_TRUE(card->isBusy());
    EXPECT_TRUE(bar->isVisibleTo(card));
    EXPECT_FALSE(card->findChild<CustomButton*>(QStringLiteral("serverSyncButton"))->isEnabled());
    EXPECT_FALSE(tile("serverLocalTile")->isEnabled());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shown("serverSyncDetail"); }));
    EXPECT_EQ(label("serverSyncDetail"), QStringLiteral("4 / 10 · Élèves"));
    EXPECT_EQ(label("serverSyncPercent"), QStringLiteral("40 %"));
    EXPECT_EQ(label("serverStatusMessage"), QStringLiteral("Élèves"));
    // The bar counts in thousandths, so 40 percent is 400 and the finished copy is 1000.
    EXPECT_EQ(bar->maximum(), 1000);
    EXPECT_EQ(bar->value(), 400);
    // Measured during the copy, when the bar, percentage and detail take up their space too.
    for (int width : {390, 800, 1280}) EXPECT_EQ(LayoutCheck::problemsAtWidth(&window, width), QStringList()) << width;

    ASSERT_TRUE(TestSupport::waitUntil([&] { return !card->isBusy(); }, 10000));
    EXPECT_FALSE(card->isCopying());
    EXPECT_EQ(label("serverStatusMessage"), QStringLiteral("Synchronisation terminée."));
    EXPECT_EQ(bar->value(), 1000);
    // The full bar stays visible after the end, while the button is enabled again for another
    // copy.
    EXPECT_TRUE(bar->isVisibleTo(card));
    EXPECT_EQ(label("serverSyncPercent"), QStringLiteral("100 %"));
    EXPECT_TRUE(card->findChild<CustomButton*>(QStringLiteral("serverSyncButton"))->isEnabled());
}

TEST_F(ServerConnectionSettingsCardTest, Copy_JobFails_ShowsItsSanitisedError) {
    allowManaging(true);
    server.onJson(QStringLiteral("GET"), connectionPath(), R"({"success":true,"data":{"enabled":true}})");
    const QString jobs = QStringLiteral("/schools/") + kSchoolUuid + QStringLiteral("/local-sync/");
    server.onJson(QStringLiteral("POST"), jobs + QStringLiteral("request"),
                  R"({"success":true,"data":{"uuid":"j","status":"pending"}})");
    server.onJson(
        QStringLiteral("GET"), jobs + QStringLiteral("j"),
        R"js({"success":true,"data":{"status":"failed","error_message":"Serveur muet (http://192.168.1.20:8000)"}})js");
    open(school(true, kSchoolApi));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shown("serverSyncButton"); }));

    QTest::mouseClick(card->findChild<CustomButton*>(QStringLiteral("serverSyncButton")), Qt::LeftButton);

    ASSERT_TRUE(TestSupport::waitUntil([&] { return !card->isBusy(); }));
    // The job's own message is shown, but without the address and its brackets.
    EXPECT_EQ(label("serverStatusMessage"), QStringLiteral("Serveur muet"));
    EXPECT_TRUE(card->findChild<CustomButton*>(QStringLiteral("serverSyncButton"))->isEnabled());
}

TEST_F(ServerConnectionSettingsCardTest, Layout_EveryLookFitsEveryWidth) {
    open(school(false, std::nullopt));
    for (int width : {390, 800, 1280}) EXPECT_EQ(LayoutCheck::problemsAtWidth(&window, width), QStringList()) << width;
    // The mode changes while the card is open, so the second round measures the same card in its
    // local look.
    ApiBaseUrlService::instance().setLocal(kSchoolApi, kSchoolUuid, QStringLiteral("Lycée du Lac"));
    for (int width : {390, 800, 1280}) EXPECT_EQ(LayoutCheck::problemsAtWidth(&window, width), QStringList()) << width;
}
