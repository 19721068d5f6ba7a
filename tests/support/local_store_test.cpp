#include "support/local_store_test.h"

#include "core/local/app_sqlite.h"
#include "core/local/box_store.h"
#include "core/local/entity_cache_store.h"
#include "core/local/local_database.h"
#include "core/local/sync/sync_mode_service.h"
#include "core/local/sync_coordinator.h"
#include "core/network/api_base_url_service.h"
#include "features/features.h"

void LocalStoreTest::SetUp() {
    m_dbPath = TestSupport::tempDir() + QStringLiteral("/veltra_local.db");
    AppSqlite::setPathForTests(m_dbPath);
    SyncCoordinator::instance().resetForTests();
    SyncModeService::instance().resetForTests();
    EntityCacheStore::resetForTests();
    BoxStore::closeAllForTests();
    Features::registerAll();
    Log::setSink([this](Log::Level, const QString& line) { m_log << line; });
}

void LocalStoreTest::TearDown() {
    // Flushes started in the background finish before the file changes hands.
    TestSupport::waitUntil([] { return !SyncCoordinator::instance().isBusy(); }, 10000);
    TestSupport::await(AppSqlite::closeForTests());
    SyncCoordinator::instance().resetForTests();
    Log::setSink({});
}

SqlRows LocalStoreTest::query(const QString& sql, const SqlArgs& args) {
    LocalDatabase* db = TestSupport::await(AppSqlite::open());
    return TestSupport::await(db->run<SqlRows>([sql, args](SqliteConnection& c) { return c.query(sql, args); }));
}

int LocalStoreTest::count(const QString& table) {
    const SqlRows rows = query(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    return int(std::get<qint64>(rows.rows.at(0).at(0)));
}

void LocalStoreTest::useCloud() {
    auto& service = ApiBaseUrlService::instance();
    service.resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
    service.init();
}

void LocalStoreTest::setNetwork(bool up) {
    FakePlugins::get().connectivity.setStatus({up ? ConnectivityStatus::wifi : ConnectivityStatus::none});
}

bool LocalStoreTest::logged(const QString& fragment) const { return loggedCount(fragment) > 0; }

int LocalStoreTest::loggedCount(const QString& fragment) const {
    int n = 0;
    for (const QString& line : m_log) n += line.contains(fragment) ? 1 : 0;
    return n;
}

Json LocalStoreTest::parse(const char* text) {
    auto value = JsonText::parse(QByteArray(text));
    if (!value) ADD_FAILURE() << "bad JSON in test: " << text;
    return value.value_or(Json());
}

JsonObject LocalStoreTest::object(const char* text) { return parse(text).as_object(); }
