// How the offline layer treats the network, as the user chose it.
#pragma once

#include <QList>
#include <QString>

enum class SyncMode { autoMode, offlineOnly, onlineOnly };

namespace SyncModes {

// In the order the settings card lists them.
const QList<SyncMode>& all();
// "auto", "offline_only", "online_only".
QString storedText(SyncMode mode);
// Exact comparison; anything else is auto.
SyncMode fromStoredText(const QString& text);
QString label(SyncMode mode);
QString description(SyncMode mode);

}  // namespace SyncModes
