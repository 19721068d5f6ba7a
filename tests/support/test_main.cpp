// Test main: a QApplication on the offscreen platform, isolated folders, no animations, and a
// clean app state (preferences, secrets, session, root holders) before every test.
#include "support/fake_plugins.h"
#include "support/numeric_audit.h"
#include "support/served_text_audit.h"
#include "support/test_support.h"
#include "support/edit_form_audit.h"
#include "support/write_hold_audit.h"

#include "core/constants/build_config.h"
#include "core/local/app_sqlite.h"
#include "core/local/local_database.h"
#include "core/media/pdf_module.h"
#include "core/media/qr_camera_module.h"
#include "core/navigation/app_back_dispatcher.h"
#include "core/navigation/dialog_fit.h"
#include "core/navigation/navigator.h"
#include "core/navigation/snack_bar.h"
#include "core/navigation/write_in_flight.h"
#include "core/network/api_base_url_service.h"
#include "core/network/api_client.h"
#include "core/local/structure_prefetch.h"
#include "core/network/server_reachability.h"
#include "core/network/session_answers.h"
#include "core/state/scope.h"
#include "core/storage/token_storage.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/animations.h"
#include "core/utils/log.h"
#include "core/utils/preferences.h"
#include "core/utils/secret_store.h"
#include "core/widgets/map_tile_cache.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace {
// The pages of a finished test are gone: what they still had on the wire or waiting to retry is
// ended, so that it cannot answer into the next test, and the run exits with no coroutine waiting.
void endRequestsInFlight() {
    if (ApiClient::inFlightCount() == 0) return;
    ApiClient::endEverythingInFlight();
    TestSupport::waitUntil([] { return ApiClient::inFlightCount() == 0; }, 5000);
}

// What the local database still had queued runs, and the callers awaiting it resume, while the
// test's event loop is there to resume them (past the end of main they would stay suspended).
void settleLocalDatabase(LocalDatabase& db) {
    const auto done = std::make_shared<bool>(false);
    auto after = [](LocalDatabase* database, std::shared_ptr<bool> flag) -> QCoro::Task<> {
        // Jobs run in order: this one ends after every job queued before it.
        std::function<void(SqliteConnection&)> nothing = [](SqliteConnection&) {};
        co_await database->run(std::move(nothing));
        *flag = true;
    };
    QCoro::connect(after(&db, done), QCoreApplication::instance(), [] {});
    TestSupport::waitUntil([&] { return *done; }, 10'000);
}

// Each can start the other's work: a written answer is followed by the next request (the next
// page of a background copy of a list), an answer by its write. Rounds go on until neither has
// anything left, so that such a chain ends however many pages it has.
void settleEverything() {
    for (int round = 0; round < 100; ++round) {
        LocalDatabase& db = AppSqlite::handle();
        settleLocalDatabase(db);
        endRequestsInFlight();
        if (ApiClient::inFlightCount() == 0 && db.waitingCount() == 0) return;
    }
}

class ResetListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        ServedTextAudit::resetForTest();
        NumericAudit::resetForTest();
        // A screen that asks for an icon the pack does not hold shows an empty gap.
        AppIcons::setOnMissing([](const QString& name) {
            ADD_FAILURE() << "Icône absente du jeu d'icônes : « " << name.toStdString() << " »";
        });
        SessionAnswers::clear();
        Log::setSink({});
        Preferences::instance().setFilePath(TestSupport::tempDir() + QStringLiteral("/preferences.ini"));
        SecretStore::setInstance(std::make_unique<MemorySecretStore>());
        TokenStorage::resetForTests();
        FakePlugins::reinstall();
        // The tests link the modules' code: no data/*.so beside them to open.
        PdfModule::setBuiltIn(veltra_pdf_tools());
        QrCameraModule::setBuiltIn(veltra_qr_camera());
        ApiBaseUrlService::instance().resetForTests(QString::fromUtf8(BuildConfig::kCloudApiBaseUrl),
                                                    QString::fromUtf8(BuildConfig::kCloudDomain));
        ApiClient::setTimeoutScaleForTests(1.0);
        // Off unless a test of the server's return turns it on.
        ServerReachability::instance().resetForTests();
        StructurePrefetch::resetForTests();
        AppBackDispatcher::instance().clear();
        MapTileCache::setUrlTemplate(QString());  // no test ever fetches real map tiles
        Scope::resetRoot();
        TestSupport::runResets();
        WriteHoldAudit::beginTest();
        EditFormAudit::beginTest();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        WriteHoldAudit::endTest();
        settleEverything();
        // Widgets deleted with deleteLater() go before the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Scope::resetRoot();
    }
};
// Once every test of the executable has run: each writing dialog and form of the screens it holds
// was driven by the write audit at least once (Esc, close, back, the window's close...). A run of
// some tests only (a filter) checks nothing.
class EveryWritingDialogDriven : public ::testing::Environment {
public:
    void TearDown() override {
        if (GTEST_FLAG_GET(filter) != "*") return;
        const QStringList folders = WriteHoldAudit::foldersOf(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        if (folders.isEmpty()) return;
        const QStringList missed = WriteHoldAudit::undriven(folders);
        EXPECT_TRUE(missed.isEmpty()) << "Dialogues et formulaires qui écrivent sans qu'aucun test ne les ait tenus "
                                         "pendant leur écriture :\n  "
                                      << missed.join(QStringLiteral("\n  ")).toStdString();
    }
};
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        static QTemporaryDir runtime;
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veltra SCHOOL Tests"));
    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, false);
    QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false);
    QApplication::setEffectEnabled(Qt::UI_AnimateToolBox, false);
    Animations::setEnabled(false);
    // Snack bars take each other's place at once; the tests of their turns ask for them.
    SnackBar::setMinReadMs(0);
    // As the app does at start: every dialog keeps within its window and shows its whole content.
    DialogFit::watch();
    AppTheme::loadFonts();
    ServedTextAudit::install();
    WriteHoldAudit::install();
    EditFormAudit::install();
    // As the app does at start: a write sent from a form inside a page holds that form.
    WriteInFlight::install();
    NumericAudit::install();
    // The local database of a test run never lands in the user's documents folder.
    AppSqlite::setPathForTests(TestSupport::tempDir() + QStringLiteral("/veltra_local.db"));

    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetListener);
    ::testing::AddGlobalTestEnvironment(new EveryWritingDialogDriven);
    const int code = RUN_ALL_TESTS();
    settleEverything();
    Scope::resetRoot();
    return code;
}
