/*
 * Maps each sync mode to the code kept in the preferences and to the French label and description
 * shown to the user. storedText and fromStoredText are inverses over the three modes, so a mode
 * that is written and read back stays the same.
 */
#include "core/local/sync/sync_mode.h"

namespace SyncModes {

const QList<SyncMode>& all() {
    static const QList<SyncMode> modes{SyncMode::autoMode, SyncMode::offlineOnly, SyncMode::onlineOnly};
    return modes;
}

QString storedText(SyncMode mode) {
    switch (mode) {
        case SyncMode::offlineOnly:
            return QStringLiteral("offline_only");
        case SyncMode::onlineOnly:
            return QStringLiteral("online_only");
        case SyncMode::autoMode:
            // Leaving by break instead of a default lets the compiler warn when a new mode is not
            // handled here.
            break;
    }
    return QStringLiteral("auto");
}

// "auto" needs no test of its own: it falls through to the last return, as do "Offline_only" and a
// missing value.
SyncMode fromStoredText(const QString& text) {
    if (text == QLatin1String("offline_only")) return SyncMode::offlineOnly;
    if (text == QLatin1String("online_only")) return SyncMode::onlineOnly;
    return SyncMode::autoMode;
}

QString label(SyncMode mode) {
    switch (mode) {
        case SyncMode::offlineOnly:
            return QStringLiteral("Hors ligne uniquement");
        case SyncMode::onlineOnly:
            return QStringLiteral("En ligne uniquement");
        case SyncMode::autoMode:
            break;
    }
    return QStringLiteral("Automatique");
}

QString description(SyncMode mode) {
    switch (mode) {
        case SyncMode::offlineOnly:
            return QStringLiteral("Travail 100 % local, aucune requête réseau");
        case SyncMode::onlineOnly:
            return QStringLiteral("Toujours via le serveur (nécessite Internet)");
        case SyncMode::autoMode:
            break;
    }
    return QStringLiteral("Données locales en priorité, synchronisation quand le réseau est disponible");
}

}  // namespace SyncModes
