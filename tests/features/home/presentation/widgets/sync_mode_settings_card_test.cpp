/*
 * Checks that the sync mode card and the shared mode service stay in step in both directions.
 * Clicking a tile must change the service, and a mode set on the service must move the selection
 * in the card. Changes started by a click are asynchronous, so the tests wait for the service
 * before they read the tiles.
 */
#include "features/home/presentation/widgets/sync_mode_settings_card.h"

#include "core/local/sync/sync_mode_service.h"
#include "features/home/presentation/widgets/settings_radio_tile.h"
#include "support/layout_check.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

class SyncModeSettingsCardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The service is shared by the whole process, so its mode is reset before the card is
        // built and reads it.
        SyncModeService::instance().resetForTests();
        auto* layout = new QVBoxLayout(&window);
        card = new SyncModeSettingsCard(&window);
        layout->addWidget(card);
        layout->addStretch();
        window.resize(800, 600);
        window.show();
    }
    // Gives one flag per mode, in the order of SyncModes::all(). Comparing the full list also
    // shows that the previous tile was deselected.
    QList<bool> selection() const {
        QList<bool> out;
        for (SyncMode mode : SyncModes::all()) out << card->tile(mode)->isSelected();
        return out;
    }

    QWidget window;
    SyncModeSettingsCard* card = nullptr;
};

}  // namespace

TEST_F(SyncModeSettingsCardTest, Tiles_InOrderWithTheirTexts_CurrentModeSelected) {
    const QStringList titles{QStringLiteral("Automatique"), QStringLiteral("Hors ligne uniquement"),
                             QStringLiteral("En ligne uniquement")};
    const QStringList subtitles{
        QStringLiteral("Données locales en priorité, synchronisation quand le réseau est disponible"),
        QStringLiteral("Travail 100 % local, aucune requête réseau"),
        QStringLiteral("Toujours via le serveur (nécessite Internet)")};
    QStringList seenTitles, seenSubtitles;
    // findChildren returns siblings in child order, so comparing the lists checks the order of the
    // tiles as well as their texts.
    for (auto* tile : card->findChildren<SettingsRadioTile*>()) {
        seenTitles << tile->title();
        seenSubtitles << tile->subtitle();
    }
    EXPECT_EQ(seenTitles, titles);
    EXPECT_EQ(seenSubtitles, subtitles);
    EXPECT_EQ(selection(), QList<bool>({true, false, false}));
}

TEST_F(SyncModeSettingsCardTest, ChoosingATile_SetsTheModeAndShowsIt) {
    // Clicks the radio button inside the tile, the usual way to choose a mode.
    QTest::mouseClick(card->findChild<QRadioButton*>(QStringLiteral("syncModeOfflineTileRadio")), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([] { return SyncModeService::instance().mode() == SyncMode::offlineOnly; }));
    EXPECT_EQ(selection(), QList<bool>({false, true, false}));

    // A click on the subtitle chooses the tile too.
    QTest::mouseClick(card->findChild<QLabel*>(QStringLiteral("syncModeOnlineTileSubtitle")), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([] { return SyncModeService::instance().mode() == SyncMode::onlineOnly; }));
    EXPECT_EQ(selection(), QList<bool>({false, false, true}));

    // A change made elsewhere shows too.
    TestSupport::await(SyncModeService::instance().setMode(SyncMode::autoMode));
    EXPECT_EQ(selection(), QList<bool>({true, false, false}));
}

TEST_F(SyncModeSettingsCardTest, Layout_FitsEveryWidth) {
    for (int width : {390, 800, 1280}) EXPECT_EQ(LayoutCheck::problemsAtWidth(&window, width), QStringList()) << width;
}
