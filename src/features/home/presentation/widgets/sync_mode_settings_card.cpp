#include "features/home/presentation/widgets/sync_mode_settings_card.h"

#include "core/local/sync/sync_mode_service.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "features/home/presentation/widgets/settings_radio_tile.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

struct ModeTexts {
    SyncMode mode;
    const char* objectName;
    QString title;
    QString subtitle;
};

const QList<ModeTexts>& modeTexts() {
    static const QList<ModeTexts> texts{
        {SyncMode::autoMode, "syncModeAutoTile", QStringLiteral("Automatique"),
         QStringLiteral("Données locales en priorité, synchronisation quand le réseau est disponible")},
        {SyncMode::offlineOnly, "syncModeOfflineTile", QStringLiteral("Hors ligne uniquement"),
         QStringLiteral("Travail 100 % local, aucune requête réseau")},
        {SyncMode::onlineOnly, "syncModeOnlineTile", QStringLiteral("En ligne uniquement"),
         QStringLiteral("Toujours via le serveur (nécessite Internet)")},
    };
    return texts;
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setProperty("divider", true);
    line->setFixedHeight(1);
    return line;
}

}  // namespace

SyncModeSettingsCard::SyncModeSettingsCard(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("syncModeSettingsCard"));
    setProperty("card", true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(0);
    for (const ModeTexts& texts : modeTexts()) {
        if (!m_tiles.isEmpty()) layout->addWidget(divider(this));
        auto* tile = new SettingsRadioTile(QString::fromLatin1(texts.objectName), texts.title, texts.subtitle, this);
        connect(tile, &SettingsRadioTile::chosen, this, [this, mode = texts.mode] { choose(mode); });
        layout->addWidget(tile);
        m_tiles.insert(texts.mode, tile);
    }
    connect(&SyncModeService::instance(), &SyncModeService::changed, this, [this] { refresh(); });
    refresh();
}

void SyncModeSettingsCard::refresh() {
    const SyncMode current = SyncModeService::instance().mode();
    for (auto it = m_tiles.cbegin(); it != m_tiles.cend(); ++it) it.value()->setSelected(it.key() == current);
}

QCoro::Task<> SyncModeSettingsCard::choose(SyncMode mode) {
    QPointer self(this);
    try {
        co_await SyncModeService::instance().setMode(mode);
    } catch (const std::exception& e) {
        // The preference could not be written: the mode stays as it was, and the user is told.
        if (self) SnackBar::error(this, UserFacingError::message(e));
    }
}
