/*
 * Runs the start-up steps one after the other, in two groups that fail separately: settings first,
 * then storage. An exception skips the rest of its group only.
 */
#include "core/local/local_data_module.h"

#include "core/local/app_sqlite.h"
#include "core/local/entity_cache_store.h"
#include "core/local/sync/sync_mode_service.h"
#include "core/local/sync_coordinator.h"
#include "core/network/api_base_url_service.h"
#include "core/utils/log.h"

QCoro::Task<> LocalDataModule::init() {
    try {
        ApiBaseUrlService::instance().init();
        co_await SyncModeService::instance().init();
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("[LocalDataModule] mode de synchronisation illisible : ") +
                     QString::fromUtf8(e.what()));
    }
    // The database comes first because the key-value box opened last in this group reads its rows
    // from it; if it cannot be opened, the two steps after it are not tried.
    try {
        co_await AppSqlite::initSqlite();
        co_await SyncCoordinator::instance().init();
        co_await EntityCacheStore::init();
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("[LocalDataModule] stockage local indisponible : ") + QString::fromUtf8(e.what()));
    } catch (...) {
        Log::warning(QStringLiteral("[LocalDataModule] stockage local indisponible"));
    }
    // Also without a database: a later store call may open it, and the queue then goes out
    // when the network returns.
    SyncCoordinator::instance().startConnectivityListener();
}
