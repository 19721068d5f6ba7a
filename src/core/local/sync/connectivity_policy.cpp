#include "core/local/sync/connectivity_policy.h"

#include "core/local/sync/sync_mode_service.h"
#include "core/utils/log.h"
#include "platform/plugin_registry.h"

#include <algorithm>

bool ConnectivityPolicy::hasNetworkNow() {
    ConnectivityPlugin* plugin = Plugins::registry().connectivity;
    if (!plugin) {
        // Without the host's plugin nothing can tell; the server is tried and its failure reported.
        static bool warned = false;
        if (!warned) Log::warning(QStringLiteral("[ConnectivityPolicy] état du réseau inconnu (module absent)"));
        warned = true;
        return true;
    }
    const QList<ConnectivityStatus> links = plugin->currentStatus();
    return std::any_of(links.cbegin(), links.cend(),
                       [](ConnectivityStatus s) { return s != ConnectivityStatus::none; });
}

QCoro::Task<bool> ConnectivityPolicy::hasNetwork() { co_return hasNetworkNow(); }

QCoro::Task<bool> ConnectivityPolicy::shouldUseRemote() {
    switch (SyncModeService::instance().mode()) {
        case SyncMode::onlineOnly:
            co_return true;
        case SyncMode::offlineOnly:
            co_return false;
        case SyncMode::autoMode:
            break;
    }
    co_return hasNetworkNow();
}

QCoro::Task<bool> ConnectivityPolicy::shouldSyncNow() {
    if (SyncModeService::instance().mode() != SyncMode::autoMode) co_return false;
    co_return hasNetworkNow();
}

bool ConnectivityPolicy::shouldEnqueuePending() { return SyncModeService::instance().mode() != SyncMode::onlineOnly; }
