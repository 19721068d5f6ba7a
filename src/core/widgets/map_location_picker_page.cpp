/*
 * Lets the user choose a position on a map and pops the page with it as a result map. Camera
 * moves, taps and marker drops end in select(), while the device's position comes from coroutines
 * that resume later and first check that the page still exists. The members hold the state, and
 * refresh() derives the widgets from it, so it has to follow each change. Confirming sets
 * m_closing, which blocks further selection and leaving until finishClosing() pops the page or
 * gives up.
 */
#include "core/widgets/map_location_picker_page.h"

#include "core/navigation/navigator.h"
#include "core/navigation/snack_bar.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/log.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/location_access.h"
#include "core/widgets/widget_tones.h"

#include <qcoro/qcorotimer.h>

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

using namespace std::chrono_literals;

// The fixed pin at the centre of the map: a location icon 50 high over a dot 8 wide.
class CentrePin : public QWidget {
public:
    explicit CentrePin(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("centrePin"));
        // Clicks and drags on the pin pass through to the map under it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(50, 108);  // the icon's tip sits on the centre of the map
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const QColor primary = AppTheme::current().primary;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The icon starts at 4 and is 50 high, so it ends at 54, half of the widget's 108, where
        // the dot is centred. The widget is itself centred over the map, so changing one of these
        // numbers moves the tip off the chosen point.
        p.drawPixmap(0, 4, AppIcons::pixmap(QStringLiteral("location_on"), 50, primary));
        p.setPen(Qt::NoPen);
        p.setBrush(primary);
        p.drawEllipse(QPointF(width() / 2.0, height() / 2.0), 4, 4);
    }
};

QString describe(const QVariantMap& result) {
    const QVariant alt = result.value(QStringLiteral("altitude"));
    return QStringLiteral("{latitude: %1, longitude: %2, altitude: %3}")
        .arg(result.value(QStringLiteral("latitude")).toDouble())
        .arg(result.value(QStringLiteral("longitude")).toDouble())
        .arg(alt.isNull() ? QStringLiteral("null") : QString::number(alt.toDouble()));
}

}  // namespace

// A start position needs both coordinates: with just one of them the page opens on
// kDefaultPosition and counts as having none. m_selected reads m_hasInitial, so m_hasInitial must
// stay declared before it in the class.
MapLocationPickerPage::MapLocationPickerPage(std::optional<double> initialLatitude,
                                             std::optional<double> initialLongitude,
                                             std::optional<double> initialAltitude, QWidget* parent)
    : QWidget(parent),
      m_hasInitial(initialLatitude && initialLongitude),
      m_selected(m_hasInitial ? normalized(*initialLatitude, *initialLongitude) : kDefaultPosition),
      m_altitude(initialAltitude) {
    setObjectName(QStringLiteral("mapLocationPickerPage"));

    // Title bar.
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("appBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 8, 12, 8);
    m_back = new QToolButton(bar);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setIconSize({24, 24});
    m_back->setToolTip(QStringLiteral("Retour"));
    m_back->setAccessibleName(QStringLiteral("Retour"));
    connect(m_back, &QToolButton::clicked, this, &MapLocationPickerPage::leave);
    auto* title = new QLabel(QStringLiteral("Sélectionner une position"), bar);
    title->setObjectName(QStringLiteral("appBarTitle"));
    m_locate = new QToolButton(bar);
    m_locate->setObjectName(QStringLiteral("currentLocationButton"));
    m_locate->setIconSize({24, 24});
    m_locate->setToolTip(QStringLiteral("Utiliser ma position actuelle"));
    m_locate->setAccessibleName(m_locate->toolTip());
    // The returned task is dropped: a QCoro task starts at once and runs on without it, so the
    // coroutine may outlive the page and watches it through a QPointer.
    connect(m_locate, &QToolButton::clicked, this, [this] { getCurrentLocation(); });
    m_locateSpinner = new CircularSpinner(20, 2, bar);
    m_locateSpinner->setObjectName(QStringLiteral("currentLocationSpinner"));
    barLayout->addWidget(m_back);
    barLayout->addWidget(title, 1);
    barLayout->addWidget(m_locate);
    barLayout->addWidget(m_locateSpinner);

    // Body: the map with the centre pin and the bottom panel over it, or the closing spinner.
    m_body = new QStackedWidget(this);
    auto* mapArea = new QWidget(m_body);
    auto* grid = new QGridLayout(mapArea);
    grid->setContentsMargins(0, 0, 0, 0);
    m_map = new TileMapView(m_selected, kZoom, mapArea);
    m_map->setObjectName(QStringLiteral("locationMap"));
    m_map->setMarker(m_selected);
    grid->addWidget(m_map, 0, 0);
    // The map, the pin and the panel share one grid cell and stack in the order they are made: the
    // pin covers the map, and the panel added later covers both.
    grid->addWidget(new CentrePin(mapArea), 0, 0, Qt::AlignCenter);

    auto* panel = new QFrame(mapArea);
    m_panel = panel;
    panel->setObjectName(QStringLiteral("selectionPanel"));
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(16, 14, 16, 14);
    panelLayout->setSpacing(4);
    auto* heading = new QLabel(QStringLiteral("Position sélectionnée"), panel);
    heading->setProperty("role", "titleMedium");
    m_latitude = new QLabel(panel);
    m_latitude->setObjectName(QStringLiteral("selectedLatitude"));
    m_longitude = new QLabel(panel);
    m_longitude->setObjectName(QStringLiteral("selectedLongitude"));
    m_altitudeLabel = new QLabel(panel);
    m_altitudeLabel->setObjectName(QStringLiteral("selectedAltitude"));
    for (QLabel* l : {m_latitude, m_longitude, m_altitudeLabel}) {
        l->setProperty("role", "bodyMedium");
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    panelLayout->addWidget(heading);
    panelLayout->addWidget(m_latitude);
    panelLayout->addWidget(m_longitude);
    panelLayout->addWidget(m_altitudeLabel);
    panelLayout->addSpacing(8);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_myPosition = new CustomButton(
        QStringLiteral("Ma position"), [this] { useDevicePosition(); }, ButtonVariant::outlined, {},
        CustomButton::kFullWidth, 56, panel);
    m_myPosition->setObjectName(QStringLiteral("myPositionButton"));
    m_confirm = new CustomButton(
        QStringLiteral("Confirmer"), [this] { confirmSelection(); }, ButtonVariant::filled, QStringLiteral("check"),
        CustomButton::kFullWidth, 56, panel);
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    buttons->addWidget(m_myPosition, 1);
    // The buttons share the row one third to two thirds; while "Ma position" is hidden, this one
    // takes the whole width.
    buttons->addWidget(m_confirm, 2);
    panelLayout->addLayout(buttons);
    // The holder gives the panel its margin from the edges, and the bottom alignment keeps it at
    // its own height instead of stretching it over the map.
    auto* panelHolder = new QWidget(mapArea);
    auto* holderLayout = new QVBoxLayout(panelHolder);
    holderLayout->setContentsMargins(16, 16, 16, 16);
    holderLayout->addWidget(panel);
    grid->addWidget(panelHolder, 0, 0, Qt::AlignBottom);

    auto* closing = new LoadingIndicator(m_body);
    closing->setObjectName(QStringLiteral("closingIndicator"));
    // The order matters: refresh() picks the map as index 0 and the closing spinner as index 1.
    m_body->addWidget(mapArea);
    m_body->addWidget(closing);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_body, 1);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape acts only while the focus is in this page or one of its children, so it does not
    // leave the page from elsewhere in the window.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &MapLocationPickerPage::leave);

    connect(m_map, &TileMapView::ready, this, &MapLocationPickerPage::onMapCreated);
    connect(m_map, &TileMapView::cameraMoved, this, &MapLocationPickerPage::onCameraMove);
    connect(m_map, &TileMapView::tapped, this, &MapLocationPickerPage::onMapTap);
    connect(m_map, &TileMapView::markerDropped, this, &MapLocationPickerPage::select);

    // Both calls need all the widgets above to exist, as they write to them through the members.
    applyTheme();
    refresh();
    getCurrentLocationOnInit();  // not awaited: the page works from its start position meanwhile
}

void MapLocationPickerPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyTheme();
}

// The icons are made in a fixed colour and the panel's style holds colours as text, so neither
// follows the palette by itself; changeEvent() runs this again when it changes.
void MapLocationPickerPage::applyTheme() {
    const AppTheme& t = AppTheme::current();
    m_back->setIcon(AppIcons::icon(QStringLiteral("arrow_back"), t.appBarForeground));
    m_locate->setIcon(AppIcons::icon(QStringLiteral("my_location"), t.appBarForeground));
    // The rule names the panel by id, so the border and background do not spread to the labels
    // inside it.
    m_panel->setStyleSheet(
        QStringLiteral("#selectionPanel { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(WidgetTones::css(t.background), WidgetTones::css(WidgetTones::withOpacity(t.onSurface, 0.12))));
}

// Latitude is cut at the poles, longitude goes round into -180 up to but not including 180.
GeoPoint MapLocationPickerPage::normalized(double latitude, double longitude) {
    const double lat = std::clamp(latitude, -90.0, 90.0);
    double lon = longitude;
    // fmod keeps the sign of its first operand, hence the second round. 190 gives 370, then 10,
    // then -170; -190 gives -10, then 350, then 170; 180 itself becomes -180. Values already in
    // range skip this and keep their exact digits.
    if (lon < -180.0 || lon >= 180.0) lon = std::fmod(std::fmod(lon + 180.0, 360.0) + 360.0, 360.0) - 180.0;
    return {lat, lon};
}

// The altitude key is there even without an altitude, holding an invalid QVariant, so a reader can
// tell unknown from 0.
QVariantMap MapLocationPickerPage::resultMap(GeoPoint position, std::optional<double> altitude) {
    return {{QStringLiteral("latitude"), position.latitude},
            {QStringLiteral("longitude"), position.longitude},
            {QStringLiteral("altitude"), altitude ? QVariant(*altitude) : QVariant()}};
}

QCoro::Task<> MapLocationPickerPage::getCurrentLocationOnInit() {
    QPointer<MapLocationPickerPage> self(this);
    try {
        const LocationAccess access = co_await LocationAccessCheck::request();
        // After each co_await the page may be gone, so self is tested before any member is
        // touched. A refusal ends quietly here; getCurrentLocation(), which the user starts, is
        // the one that shows a message.
        if (!self || access != LocationAccess::granted) co_return;
        const std::optional<GeoPosition> fix = co_await LocationAccessCheck::currentPosition();
        if (!self || !fix) co_return;
        // Kept even when the page was given a start position: it is what makes the "Ma position"
        // button appear and what useDevicePosition() goes to.
        m_device = GeoPoint{fix->latitude, fix->longitude};
        m_deviceAltitude = fix->altitude;
        m_map->setDeviceLocation(m_device);
        if (!m_hasInitial) {
            m_selected = *m_device;
            m_altitude = fix->altitude;
            m_map->setMarker(m_selected);
        }
        // If the map is not ready yet, onMapCreated() makes this move later. With a given start
        // position it has nothing to catch up on, since the map was built at that place.
        if (m_mapReady) m_map->moveCamera(m_hasInitial ? m_selected : *m_device, kZoom);
        refresh();
    } catch (const std::exception&) {
        // The page goes on from its start position.
    }
}

void MapLocationPickerPage::onMapCreated() {
    if (m_closing) return;
    m_mapReady = true;
    if (m_device && !m_hasInitial) m_map->moveCamera(*m_device, kZoom);
}

void MapLocationPickerPage::onCameraMove(GeoPoint target) { select(target); }

void MapLocationPickerPage::onMapTap(GeoPoint point) { select(point); }

// Moves the marker but not the camera, as it also answers the camera's own moves.
void MapLocationPickerPage::select(GeoPoint point) {
    if (m_closing) return;
    m_selected = point;
    m_map->setMarker(point);
    refresh();
}

// Uses the fix found when the page opened and asks the plugin for nothing, so it answers at once;
// without that fix it does nothing.
void MapLocationPickerPage::useDevicePosition() {
    if (!m_device || m_closing) return;
    m_selected = *m_device;
    m_altitude = m_deviceAltitude;
    m_map->setMarker(m_selected);
    if (m_mapReady) m_map->moveCamera(m_selected, kZoom);
    refresh();
}

QCoro::Task<> MapLocationPickerPage::getCurrentLocation() {
    // One request at a time: m_locating stays set across the waits below, and refresh() shows the
    // spinner in place of the button meanwhile.
    if (m_locating) co_return;
    QPointer<MapLocationPickerPage> self(this);
    m_locating = true;
    refresh();
    const LocationAccess access = co_await LocationAccessCheck::request();
    if (!self) co_return;
    switch (access) {
        case LocationAccess::serviceOff:
            SnackBar::show(this, QStringLiteral("Les services de localisation sont désactivés."));
            break;
        case LocationAccess::denied:
            SnackBar::show(this, QStringLiteral("Permission de localisation refusée."));
            break;
        case LocationAccess::deniedForever:
            SnackBar::show(this, QStringLiteral("Les permissions de localisation sont définitivement refusées."));
            break;
        case LocationAccess::granted: {
            const std::optional<GeoPosition> fix = co_await LocationAccessCheck::currentPosition();
            // The second wait needs its own test, as the page can be destroyed during either one.
            if (!self) co_return;
            if (!fix) {
                SnackBar::show(this, QStringLiteral("Erreur lors de la récupération de la position: "
                                                    "aucune position n'a pu être obtenue."));
            } else if (!m_closing) {
                // Reached only if the page is not closing: a fix that arrives after the user
                // confirmed is dropped without a message.
                m_selected = GeoPoint{fix->latitude, fix->longitude};
                m_altitude = fix->altitude;
                m_map->setMarker(m_selected);
                if (m_mapReady) m_map->moveCamera(m_selected, kZoom);
            }
            break;
        }
    }
    // The refusals and a missing fix come through here too, which brings the button back for
    // another try.
    m_locating = false;
    refresh();
}

QCoro::Task<> MapLocationPickerPage::confirmSelection() {
    // A second press while closing runs no second confirmation.
    if (m_closing) co_return;
    QPointer<MapLocationPickerPage> self(this);
    QVariantMap result;
    try {
        // Set before the first wait, so a second press, a tap on the map or the back button
        // already finds the page closing.
        m_closing = true;
        refresh();
        // Taken before the wait, so what is returned is the position shown when the user pressed.
        result = resultMap(m_selected, m_altitude);
        Log::success(QStringLiteral("Confirmation de la position: ") + describe(result));
        m_mapReady = false;  // the map is let go: no more camera moves
        co_await QCoro::sleepFor(200ms);
        if (!self) {
            Log::warning(QStringLiteral("Widget non monté après le délai"));
            co_return;
        }
    } catch (const std::exception& e) {
        if (!self) co_return;
        Log::error(QStringLiteral("Erreur dans _confirmSelection: ") + QString::fromUtf8(e.what()));
        // Brings the map and the back button back, since refresh() shows the closing spinner as
        // long as this is set.
        m_closing = false;
        refresh();
        SnackBar::error(this, QStringLiteral("Erreur lors de la confirmation: ") + QString::fromUtf8(e.what()));
        co_return;
    }
    // Runs from the event loop once this coroutine has ended, so the page is not popped from
    // inside its own code. With the page as context the call is dropped if the page is destroyed
    // first, and the result is copied because the local one is gone by then.
    QTimer::singleShot(0, this, [this, result] { finishClosing(result); });
}

void MapLocationPickerPage::finishClosing(QVariantMap result) {
    Navigator* navigator = Navigator::of(this);
    // Pops only when this page is the top route and something lies under it. With another route
    // opened above it during the wait, the page stays, shows the error and loses the result.
    if (navigator && navigator->top() == this && navigator->canPop()) {
        navigator->popRoute(this, result);
        return;
    }
    Log::warning(QStringLiteral("Impossible de faire pop"));
    m_closing = false;
    refresh();
    SnackBar::error(this, QStringLiteral("Erreur: Impossible de fermer la page"));
}

void MapLocationPickerPage::leave() {
    if (m_closing) return;  // leaving is blocked while the page closes with its result
    Navigator* navigator = Navigator::of(this);
    // An invalid QVariant is the answer for leaving without a choice, where a confirmed one gives
    // the map of resultMap().
    if (navigator) navigator->popRoute(this, QVariant());
}

// Sets each widget from the current state and never from what was shown before, so calling it more
// than needed does no harm.
void MapLocationPickerPage::refresh() {
    m_body->setCurrentIndex(m_closing ? 1 : 0);
    m_back->setEnabled(!m_closing);
    m_locate->setVisible(!m_locating);
    m_locate->setEnabled(!m_locating && !m_closing);
    m_locateSpinner->setVisible(m_locating);
    // Six decimals are about a tenth of a metre in latitude. The rounding is for display: the
    // result keeps the full value.
    m_latitude->setText(QStringLiteral("Latitude: ") + QString::number(m_selected.latitude, 'f', 6));
    m_longitude->setText(QStringLiteral("Longitude: ") + QString::number(m_selected.longitude, 'f', 6));
    m_altitudeLabel->setVisible(m_altitude.has_value());
    if (m_altitude)
        m_altitudeLabel->setText(QStringLiteral("Altitude: ") + QString::number(*m_altitude, 'f', 2) +
                                 QStringLiteral(" m"));
    m_myPosition->setVisible(m_device.has_value());
}
