// The sync mode in force, kept under the preference "sync_mode_v1"; changed() after init and
// after every setMode (also when the mode did not change).
#pragma once

#include "core/local/sync/sync_mode.h"

#include <qcoro/qcorotask.h>

#include <QObject>

class SyncModeService : public QObject {
    Q_OBJECT
public:
    static SyncModeService& instance();
    static inline const QString kPreferenceKey = QStringLiteral("sync_mode_v1");

    // Reads the stored mode once.
    QCoro::Task<> init();
    // In force at once; throws when the preference cannot be written (then no changed()).
    QCoro::Task<> setMode(SyncMode mode);
    SyncMode mode() const { return m_mode; }
    bool isLoaded() const { return m_loaded; }

    void resetForTests();

signals:
    void changed();

private:
    SyncModeService() = default;
    SyncMode m_mode = SyncMode::autoMode;
    bool m_loaded = false;
};
