// The full-window map on which a position is chosen. Pushed with pushForResult; the result is a
// QVariantMap with exactly "latitude", "longitude" (doubles) and "altitude" (a double, or a null
// QVariant when unknown), or an invalid QVariant when the user leaves without confirming.
//
// The selection starts at the initial position when both coordinates are given (latitude clamped
// into -90..90, longitude brought into -180..180), else at -4.3276, 15.3136; a first position fix
// taken in the background replaces it only when no initial position was given. Panning moves the
// selection with the map centre; a tap or a marker drop sets it to that point. Altitude changes
// only with a position fix ("Ma position", "Utiliser ma position actuelle", or that first fix).
//
// Children: "backButton", "currentLocationButton", "currentLocationSpinner", "locationMap",
// "selectedLatitude", "selectedLongitude", "selectedAltitude", "myPositionButton", "confirmButton",
// "closingIndicator".
#pragma once

#include "core/utils/qt_fwd.h"
#include "core/widgets/tile_map_view.h"

#include <qcoro/qcorotask.h>

#include <QVariantMap>
#include <QWidget>

#include <optional>

class CircularSpinner;
class CustomButton;

class MapLocationPickerPage : public QWidget {
    Q_OBJECT
public:
    static constexpr GeoPoint kDefaultPosition{-4.3276, 15.3136};
    static constexpr int kZoom = 15;

    MapLocationPickerPage(std::optional<double> initialLatitude = std::nullopt,
                          std::optional<double> initialLongitude = std::nullopt,
                          std::optional<double> initialAltitude = std::nullopt, QWidget* parent = nullptr);

    // The map view's coordinate rules.
    static GeoPoint normalized(double latitude, double longitude);
    static QVariantMap resultMap(GeoPoint position, std::optional<double> altitude);

    GeoPoint selectedPosition() const { return m_selected; }
    std::optional<double> altitude() const { return m_altitude; }
    std::optional<GeoPoint> devicePosition() const { return m_device; }
    bool isLocating() const { return m_locating; }
    bool isClosing() const { return m_closing; }
    TileMapView* map() const { return m_map; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyTheme();
    QCoro::Task<> getCurrentLocationOnInit();
    QCoro::Task<> getCurrentLocation();
    QCoro::Task<> confirmSelection();
    void onMapCreated();
    void onCameraMove(GeoPoint target);
    void onMapTap(GeoPoint point);
    void select(GeoPoint point);
    void useDevicePosition();
    void finishClosing(QVariantMap result);
    void leave();
    void refresh();

    bool m_hasInitial;
    GeoPoint m_selected;
    std::optional<double> m_altitude;
    std::optional<GeoPoint> m_device;
    std::optional<double> m_deviceAltitude;
    bool m_mapReady = false;  // the map is shown and not yet released
    bool m_locating = false;
    bool m_closing = false;

    QToolButton* m_back;
    QToolButton* m_locate;
    CircularSpinner* m_locateSpinner;
    QStackedWidget* m_body;
    TileMapView* m_map;
    QFrame* m_panel;
    QLabel* m_latitude;
    QLabel* m_longitude;
    QLabel* m_altitudeLabel;
    CustomButton* m_myPosition;
    CustomButton* m_confirm;
};
