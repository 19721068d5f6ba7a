/*
 * Checks the map widget in two ways: its static projection and the tile URL builder are called
 * directly with plain values, while the camera is driven through a shown widget. In the widget
 * test the steps build on each other: zoom, key and device position all act on the same map, and
 * one signal spy counts the moves of the first three.
 */
#include "core/widgets/tile_map_view.h"
#include "core/widgets/map_tile_cache.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

TEST(TileMapViewTest, Projection_RoundTripsAndKnownPixels) {
    // zoom 0: the whole world in one 256 px tile, (0, 0) at its centre
    const QPointF origin = TileMapView::worldPixel({0, 0}, 0);
    EXPECT_NEAR(origin.x(), 128, 1e-9);
    EXPECT_NEAR(origin.y(), 128, 1e-9);
    // The top left corner of the square world: the latitude limit lies on y = 0.
    EXPECT_NEAR(TileMapView::worldPixel({TileMapView::kMaxLatitude, -180}, 0).y(), 0, 1e-6);
    for (const GeoPoint p : {GeoPoint{-4.3276, 15.3136}, GeoPoint{60.1, -150.2}, GeoPoint{-33.9, 18.4}}) {
        const GeoPoint back = TileMapView::fromWorldPixel(TileMapView::worldPixel(p, 15), 15);
        EXPECT_NEAR(back.latitude, p.latitude, 1e-9);
        EXPECT_NEAR(back.longitude, p.longitude, 1e-9);
    }
    // past the date line the longitude comes back into -180 .. 180
    EXPECT_NEAR(TileMapView::fromWorldPixel({256 + 64, 128}, 0).longitude, -90, 1e-9);
}

TEST(TileMapViewTest, TileUrl_FilledFromTheTemplate) {
    EXPECT_EQ(MapTileCache::urlFor(QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png"), 15, 17760, 16780),
              QUrl(QStringLiteral("https://tile.openstreetmap.org/15/17760/16780.png")));
    EXPECT_FALSE(MapTileCache::urlFor(QString(), 1, 2, 3).isValid());
    // Complete placeholders are not enough: a file scheme gives an invalid URL.
    EXPECT_FALSE(MapTileCache::urlFor(QStringLiteral("file:///tmp/{z}/{x}/{y}.png"), 1, 2, 3).isValid());
}

TEST(TileMapViewTest, KeysButtonsAndDeviceLayer_MoveTheCamera) {
    TileMapView map({-4.3276, 15.3136}, 15);
    map.resize(400, 300);
    map.show();
    // Attached after resize and show, so the count starts with the first click.
    QSignalSpy moves(&map, &TileMapView::cameraMoved);

    QTest::mouseClick(map.findChild<QToolButton*>(QStringLiteral("zoomInButton")), Qt::LeftButton);
    EXPECT_EQ(map.zoom(), 16);
    QTest::mouseClick(map.findChild<QToolButton*>(QStringLiteral("zoomOutButton")), Qt::LeftButton);
    EXPECT_EQ(map.zoom(), 15);
    map.setFocus();
    const double before = map.center().longitude;
    QTest::keyClick(&map, Qt::Key_Right);
    EXPECT_GT(map.center().longitude, before);
    // Zoom in, zoom out and the right key: one signal each.
    EXPECT_EQ(moves.count(), 3);

    // the device layer's button shows once a device position is known, and centres on it
    auto* mine = map.findChild<QToolButton*>(QStringLiteral("myLocationLayerButton"));
    EXPECT_FALSE(mine->isVisible());
    map.setDeviceLocation(GeoPoint{-4.5, 15.0});
    // isVisible() also needs the parent shown, hence map.show() earlier.
    ASSERT_TRUE(mine->isVisible());
    QTest::mouseClick(mine, Qt::LeftButton);
    EXPECT_NEAR(map.center().latitude, -4.5, 1e-9);
    EXPECT_NEAR(map.center().longitude, 15.0, 1e-9);

    // no tile server: nothing is asked for, nothing drawn
    map.repaint();
    EXPECT_EQ(map.tilesDrawn(), 0);
    EXPECT_EQ(MapTileCache::instance().fetchesInFlight(), 0);
}
