/*
 * Keeps the current mode in memory and mirrors it to the preferences; SyncCoordinator listens to
 * changed() to start a flush. Until init has run, mode() answers autoMode.
 */
#include "core/local/sync/sync_mode_service.h"

#include "core/utils/preferences.h"

#include <stdexcept>

SyncModeService& SyncModeService::instance() {
    static SyncModeService service;
    return service;
}

QCoro::Task<> SyncModeService::init() {
    // A second init neither reads the preference again nor emits changed().
    if (m_loaded) co_return;
    const std::optional<QString> stored = Preferences::instance().getString(kPreferenceKey);
    m_mode = SyncModes::fromStoredText(stored.value_or(QString()));
    m_loaded = true;
    emit changed();
}

QCoro::Task<> SyncModeService::setMode(SyncMode mode) {
    // Set before the write, so a failed write still leaves the new mode in force until restart.
    m_mode = mode;
    if (!Preferences::instance().setString(kPreferenceKey, SyncModes::storedText(mode)))
        throw std::runtime_error("Impossible d'enregistrer le mode de synchronisation.");
    emit changed();
    co_return;
}

void SyncModeService::resetForTests() {
    m_mode = SyncMode::autoMode;
    m_loaded = false;
}
