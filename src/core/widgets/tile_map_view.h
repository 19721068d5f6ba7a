// A small slippy map: XYZ tiles (MapTileCache) drawn with QPainter in Web Mercator, one draggable
// marker (a red pin whose tip is the point), the device position as a dot, zoom buttons and a
// button that centres the map on the device position.
//
// The user pans by dragging (each move emits cameraMoved with the new centre), zooms with the
// wheel, the buttons or +/-, pans with the arrow keys, taps a point (tapped) and drags the marker
// (markerDropped on release). Tiles that cannot be fetched leave the plain background.
//
// Children: "zoomInButton", "zoomOutButton", "myLocationLayerButton".
#pragma once

#include "core/utils/qt_fwd.h"

#include <QPointF>
#include <QWidget>

#include <optional>

struct GeoPoint {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const GeoPoint&) const = default;
};

class TileMapView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTileSize = 256;
    static constexpr int kMinZoom = 2;
    static constexpr int kMaxZoom = 19;
    static constexpr double kMaxLatitude = 85.05112878;  // the square Mercator world

    explicit TileMapView(GeoPoint center, int zoom = 15, QWidget* parent = nullptr);

    GeoPoint center() const { return m_center; }
    int zoom() const { return m_zoom; }
    // Moves the camera (the centre and the zoom); emits cameraMoved.
    void moveCamera(GeoPoint target, int zoom);
    void setMarker(std::optional<GeoPoint> marker);
    std::optional<GeoPoint> marker() const { return m_marker; }
    void setDeviceLocation(std::optional<GeoPoint> location);
    std::optional<GeoPoint> deviceLocation() const { return m_device; }
    // Ready once shown for the first time (ready() is emitted then).
    bool isReady() const { return m_ready; }

    // Widget coordinates of a point, and the point under a widget position.
    QPointF pointFor(GeoPoint point) const;
    GeoPoint geoAt(QPointF position) const;
    // Where the user presses to drag the marker (the pin picture).
    QRectF markerHitRect() const;
    // Tiles drawn in the last paint (those not fetched are left out).
    int tilesDrawn() const { return m_tilesDrawn; }

    // Web Mercator: the world is kTileSize * 2^zoom pixels wide.
    static QPointF worldPixel(GeoPoint point, int zoom);
    static GeoPoint fromWorldPixel(QPointF pixel, int zoom);

signals:
    void ready();
    void cameraMoved(GeoPoint target);
    void tapped(GeoPoint point);
    void markerDropped(GeoPoint point);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyTheme();
    enum class Gesture { none, pressed, panning, draggingMarker };
    void setCenterFromWorld(QPointF world);
    void placeButtons();
    void panBy(QPointF delta);

    GeoPoint m_center;
    int m_zoom;
    std::optional<GeoPoint> m_marker;
    std::optional<GeoPoint> m_device;
    bool m_ready = false;
    bool m_readyScheduled = false;
    int m_tilesDrawn = 0;

    Gesture m_gesture = Gesture::none;
    QPointF m_pressPos;
    QPointF m_pressWorldCenter;
    QPointF m_markerOffset;  // from the press to the marker's tip
    QPointF m_markerDragTip;

    QToolButton* m_zoomIn;
    QToolButton* m_zoomOut;
    QToolButton* m_myLocation;
};
