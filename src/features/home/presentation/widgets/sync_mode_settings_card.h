// The "Synchronisation" card of the profile page: the sync mode of the offline layer, one radio
// tile per mode; the selection follows SyncModeService.
#pragma once

#include "core/local/sync/sync_mode.h"

#include <qcoro/qcorotask.h>

#include <QFrame>
#include <QHash>

class SettingsRadioTile;

class SyncModeSettingsCard : public QFrame {
    Q_OBJECT
public:
    explicit SyncModeSettingsCard(QWidget* parent = nullptr);

    SettingsRadioTile* tile(SyncMode mode) const { return m_tiles.value(mode); }

private:
    void refresh();
    QCoro::Task<> choose(SyncMode mode);

    QHash<SyncMode, SettingsRadioTile*> m_tiles;
};
