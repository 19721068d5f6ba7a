/*
 * Shows a Web Mercator tile map that can be panned and zoomed, with a draggable marker and a dot
 * for the device. The centre is held in degrees; painting, hit tests and gestures project it to
 * world pixels at the current zoom and back. Buttons, wheel, keys and drags all change that centre
 * or zoom, then repaint and emit cameraMoved. Painting asks the shared tile cache for what is in
 * view, and its tileLoaded signal brings the repaint that shows late tiles. Press, move and
 * release share m_gesture, which tells a tap from a pan or a marker drag.
 */
#include "core/widgets/tile_map_view.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/map_tile_cache.h"
#include "core/widgets/widget_tones.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>
#include <numbers>

namespace {
constexpr int kPinSize = 44;
constexpr double kKeyPanStep = 64;
const QColor kMarkerRed(0xE5, 0x39, 0x35);

// 256 * 2^zoom: 1024 pixels at zoom 2, 8388608 at zoom 15.
double worldSize(int zoom) { return TileMapView::kTileSize * std::ldexp(1.0, zoom); }

QToolButton* mapButton(const QString& name, const QString& icon, const QString& tip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setIcon(AppIcons::icon(icon));
    b->setIconSize({20, 20});
    b->setFixedSize(36, 36);
    b->setCursor(Qt::PointingHandCursor);
    // A click on a button doesn't take the focus, so the arrow keys go on working on the map if it
    // had it.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}
}  // namespace

TileMapView::TileMapView(GeoPoint center, int zoom, QWidget* parent)
    : QWidget(parent),
      m_zoom(std::clamp(zoom, kMinZoom, kMaxZoom)),
      m_zoomIn(mapButton(QStringLiteral("zoomInButton"), QStringLiteral("add"), QStringLiteral("Zoom avant"), this)),
      m_zoomOut(
          mapButton(QStringLiteral("zoomOutButton"), QStringLiteral("remove"), QStringLiteral("Zoom arrière"), this)),
      m_myLocation(mapButton(QStringLiteral("myLocationLayerButton"), QStringLiteral("my_location"),
                             QStringLiteral("Centrer sur ma position"), this)) {
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(120, 120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(QStringLiteral("Carte"));
    // The round trip through pixels clamps the latitude and wraps the longitude, as moveCamera
    // does, but without emitting a signal.
    m_center = fromWorldPixel(worldPixel(center, m_zoom), m_zoom);
    m_myLocation->hide();
    applyTheme();
    connect(m_zoomIn, &QToolButton::clicked, this, [this] { moveCamera(m_center, m_zoom + 1); });
    connect(m_zoomOut, &QToolButton::clicked, this, [this] { moveCamera(m_center, m_zoom - 1); });
    connect(m_myLocation, &QToolButton::clicked, this, [this] {
        if (m_device) moveCamera(*m_device, m_zoom);
    });
    auto& cache = MapTileCache::instance();
    // Tiles of another zoom are not on screen, so their arrival needs no repaint. With this as
    // context, the connection ends with the view although the cache is shared.
    connect(&cache, &MapTileCache::tileLoaded, this, [this](int z) {
        if (z == m_zoom) update();
    });
}

// x grows eastwards from longitude -180, y southwards from kMaxLatitude; latitude 0, longitude 0
// at zoom 2 is (512, 512). The clamp keeps the tangent and the logarithm finite at the poles.
// Longitude is not clamped, so 190 lands beyond the right edge.
QPointF TileMapView::worldPixel(GeoPoint point, int zoom) {
    const double size = worldSize(zoom);
    const double lat = std::clamp(point.latitude, -kMaxLatitude, kMaxLatitude) * std::numbers::pi / 180.0;
    const double x = (point.longitude + 180.0) / 360.0 * size;
    const double y = (1.0 - std::log(std::tan(lat) + 1.0 / std::cos(lat)) / std::numbers::pi) / 2.0 * size;
    return {x, y};
}

// Inverse of worldPixel for any x. The double fmod is needed because fmod keeps the sign of its
// argument: -190 becomes -10, then 350, then 170, while 190 becomes -170. Exactly 180 comes back
// as -180.
GeoPoint TileMapView::fromWorldPixel(QPointF pixel, int zoom) {
    const double size = worldSize(zoom);
    double lon = pixel.x() / size * 360.0 - 180.0;
    // The world repeats sideways: longitudes come back into -180 .. 180.
    lon = std::fmod(std::fmod(lon + 180.0, 360.0) + 360.0, 360.0) - 180.0;
    // A centre dragged beyond the top or bottom stops at the edge of the world.
    const double y = std::clamp(pixel.y(), 0.0, size);
    const double n = std::numbers::pi * (1.0 - 2.0 * y / size);
    const double lat = std::atan(std::sinh(n)) * 180.0 / std::numbers::pi;
    return {lat, lon};
}

QPointF TileMapView::pointFor(GeoPoint point) const {
    const double size = worldSize(m_zoom);
    const QPointF c = worldPixel(m_center, m_zoom);
    QPointF p = worldPixel(point, m_zoom);
    // The copy of the world nearest to the centre.
    if (p.x() - c.x() > size / 2) p.rx() -= size;
    // With the centre at longitude 179 and the point at -179, zoom 2, x is about 1021 and 3. The
    // gap exceeds 512, so the point moves to about 1027, some 6 pixels right of the centre instead
    // of far to the left.
    if (c.x() - p.x() > size / 2) p.rx() += size;
    return p - c + QPointF(width() / 2.0, height() / 2.0);
}

GeoPoint TileMapView::geoAt(QPointF position) const {
    const QPointF c = worldPixel(m_center, m_zoom);
    return fromWorldPixel(c + position - QPointF(width() / 2.0, height() / 2.0), m_zoom);
}

// The tip is the middle of the bottom edge: a tip at (100, 100) gives a square from (78, 56) to
// (122, 100). During a drag the rectangle follows m_markerDragTip, as m_marker keeps its old place
// until release. Painting uses the same rectangle, so the pin is grabbed where it is drawn.
QRectF TileMapView::markerHitRect() const {
    if (!m_marker) return {};
    const QPointF tip = m_gesture == Gesture::draggingMarker ? m_markerDragTip : pointFor(*m_marker);
    return {tip.x() - kPinSize / 2.0, tip.y() - kPinSize, double(kPinSize), double(kPinSize)};
}

void TileMapView::setCenterFromWorld(QPointF world) { m_center = fromWorldPixel(world, m_zoom); }

void TileMapView::moveCamera(GeoPoint target, int zoom) {
    // The zoom must change first: setCenterFromWorld reads m_zoom to turn back the pixels computed
    // on the next line.
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    setCenterFromWorld(worldPixel(target, m_zoom));
    update();
    emit cameraMoved(m_center);
}

// The delta is how far the picture moves, so the centre goes the other way: (64, 0) moves it 64
// pixels west.
void TileMapView::panBy(QPointF delta) {
    setCenterFromWorld(worldPixel(m_center, m_zoom) - delta);
    update();
    emit cameraMoved(m_center);
}

// During a marker drag the pin stays with the pointer, and the release replaces what is set here.
void TileMapView::setMarker(std::optional<GeoPoint> marker) {
    m_marker = marker;
    update();
}

void TileMapView::setDeviceLocation(std::optional<GeoPoint> location) {
    m_device = location;
    m_myLocation->setVisible(location.has_value());
    placeButtons();
    update();
}

void TileMapView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    placeButtons();
    // Set before the call is queued, so hiding and showing again can't queue a second one. m_ready
    // turns true later, just before the signal.
    if (!m_readyScheduled) {
        m_readyScheduled = true;
        // After the first show, once the owner had the chance to connect.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_ready = true;
                emit ready();
            },
            Qt::QueuedConnection);
    }
}

void TileMapView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeButtons();
}

void TileMapView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyTheme();
}

void TileMapView::applyTheme() {
    const AppTheme& t = AppTheme::current();
    const QString sheet =
        QStringLiteral("QToolButton { background: %1; border: 1px solid %2; border-radius: 8px; }")
            .arg(WidgetTones::css(t.background), WidgetTones::css(WidgetTones::withOpacity(t.onSurface, 0.18)));
    m_zoomIn->setIcon(AppIcons::icon(QStringLiteral("add")));
    m_zoomOut->setIcon(AppIcons::icon(QStringLiteral("remove")));
    m_myLocation->setIcon(AppIcons::icon(QStringLiteral("my_location")));
    for (QToolButton* b : {m_zoomIn, m_zoomOut, m_myLocation}) {
        // Setting a style sheet makes Qt polish the button again, so an equal one is skipped.
        if (b->styleSheet() != sheet) b->setStyleSheet(sheet);
    }
    update();
}

// The 36 repeats the fixed size given in mapButton. The tops fall at 12, 54 and 102, which leaves
// a wider gap above the location button.
void TileMapView::placeButtons() {
    const int x = width() - 36 - 12;
    m_zoomIn->move(x, 12);
    m_zoomOut->move(x, 12 + 36 + 6);
    m_myLocation->move(x, 12 + 2 * (36 + 6) + 6);
}

void TileMapView::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::current();
    QPainter p(this);
    p.fillRect(rect(), theme.surface);

    // Tiles: the ones in memory are drawn, the others are asked for and leave the background.
    auto& cache = MapTileCache::instance();
    const int n = 1 << m_zoom;
    const QPointF topLeft = worldPixel(m_center, m_zoom) - QPointF(width() / 2.0, height() / 2.0);
    // Floor, not a plain cast: left of the world's edge -0.3 must give column -1, where a cast
    // would give 0 and leave a strip undrawn.
    const int tx0 = int(std::floor(topLeft.x() / kTileSize));
    const int ty0 = std::max(0, int(std::floor(topLeft.y() / kTileSize)));
    const int tx1 = int(std::floor((topLeft.x() + width()) / kTileSize));
    // Rows stop at the world's top and bottom, while columns run on because the world repeats
    // sideways.
    const int ty1 = std::min(n - 1, int(std::floor((topLeft.y() + height()) / kTileSize)));
    m_tilesDrawn = 0;
    for (int ty = ty0; ty <= ty1; ++ty) {
        for (int tx = tx0; tx <= tx1; ++tx) {
            // C++ keeps the sign in a remainder, hence the added n: with n = 4, column -1 becomes
            // 3. The drawing position below uses the unwrapped tx, so a wide view at low zoom can
            // show the same tile twice.
            const int wrapped = ((tx % n) + n) % n;
            const QImage tile = cache.tile(m_zoom, wrapped, ty);
            if (tile.isNull()) continue;
            const QPointF at(tx * double(kTileSize) - topLeft.x(), ty * double(kTileSize) - topLeft.y());
            p.drawImage(QRectF(at, QSizeF(kTileSize, kTileSize)), tile);
            ++m_tilesDrawn;
        }
    }

    // Turned on after the tiles, whose edges at fractional positions could otherwise blend and
    // show seams.
    p.setRenderHint(QPainter::Antialiasing);
    if (m_device) {
        const QPointF d = pointFor(*m_device);
        p.setPen(QPen(Qt::white, 3));
        p.setBrush(theme.primary);
        p.drawEllipse(d, 8, 8);
    }
    if (m_marker) {
        const QRectF pin = markerHitRect();
        p.drawPixmap(pin.topLeft(), AppIcons::pixmap(QStringLiteral("location_on"), kPinSize, kMarkerRed));
    }
    // Licence of the public tile server.
    if (m_tilesDrawn > 0 && MapTileCache::urlTemplate().contains(QLatin1String("openstreetmap.org"))) {
        const QString credit = QStringLiteral("© les contributeurs d’OpenStreetMap");
        QFont f = font();
        f.setPixelSize(11);
        p.setFont(f);
        const QRectF box = QFontMetricsF(f).boundingRect(credit).adjusted(-4, -2, 4, 2);
        // Just the size of the measured box is used; it is placed in the bottom right corner.
        const QRectF at(width() - box.width() - 2, height() - box.height() - 2, box.width(), box.height());
        p.fillRect(at, QColor(255, 255, 255, 200));
        p.setPen(QColor(0x33, 0x33, 0x33));
        p.drawText(at, Qt::AlignCenter, credit);
    }
    if (hasFocus()) {
        p.setPen(QPen(theme.focusBorder, 2));
        p.setBrush(Qt::NoBrush);
        // The 2-wide pen is centred on its line, so an inset of 1 keeps the whole ring inside the
        // widget.
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void TileMapView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    m_pressPos = event->position();
    // The pin is tested first, so a press on it drags the marker and not the map.
    if (m_marker && markerHitRect().contains(m_pressPos)) {
        m_gesture = Gesture::draggingMarker;
        const QPointF tip = pointFor(*m_marker);
        // Keeps the pin from jumping to the pointer: pressed at (100, 80) with the tip at (105,
        // 98), the offset is (5, 18), and a move to (130, 90) puts the tip at (135, 108).
        m_markerOffset = tip - m_pressPos;
        m_markerDragTip = tip;
    } else {
        m_gesture = Gesture::pressed;
        // Each move is measured from this start and not from the previous move, so rounding
        // doesn't add up.
        m_pressWorldCenter = worldPixel(m_center, m_zoom);
    }
    event->accept();
}

void TileMapView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF pos = event->position();
    switch (m_gesture) {
        case Gesture::draggingMarker:
            m_markerDragTip = pos + m_markerOffset;
            update();
            break;
        case Gesture::pressed:
            // A small tremor stays a press, and its release still counts as a tap. Once the
            // distance is reached, the same event falls through and pans by the whole way since
            // the press.
            if ((pos - m_pressPos).manhattanLength() < QApplication::startDragDistance()) break;
            m_gesture = Gesture::panning;
            [[fallthrough]];
        case Gesture::panning:
            setCenterFromWorld(m_pressWorldCenter - (pos - m_pressPos));
            update();
            emit cameraMoved(m_center);
            break;
        case Gesture::none:
            return QWidget::mouseMoveEvent(event);
    }
    event->accept();
}

void TileMapView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    const Gesture gesture = m_gesture;
    // Cleared before the signals, so a slot that asks for markerHitRect gets the place of the
    // stored marker. The end of a pan emits nothing, as each move has already told the new centre.
    m_gesture = Gesture::none;
    if (gesture == Gesture::draggingMarker) {
        m_markerDragTip = event->position() + m_markerOffset;
        // geoAt brings a pin dropped past the world's edge back into range. A press and release
        // without moving also ends here and emits markerDropped.
        m_marker = geoAt(m_markerDragTip);
        update();
        emit markerDropped(*m_marker);
    } else if (gesture == Gesture::pressed) {
        emit tapped(geoAt(event->position()));
    }
    event->accept();
}

void TileMapView::wheelEvent(QWheelEvent* event) {
    // A common wheel reports 120 per notch, so 240 changes the zoom by two levels, about the
    // centre and not the pointer.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0) moveCamera(m_center, m_zoom + steps);
    // Accepted at the zoom limits too, so a scroll area around the map doesn't start scrolling.
    event->accept();
}

void TileMapView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Left:
            panBy({kKeyPanStep, 0});
            break;
        case Qt::Key_Right:
            panBy({-kKeyPanStep, 0});
            break;
        case Qt::Key_Up:
            panBy({0, kKeyPanStep});
            break;
        case Qt::Key_Down:
            panBy({0, -kKeyPanStep});
            break;
        case Qt::Key_Plus:
        // On many keyboards plus is the shifted equals key, so zooming in works without Shift.
        case Qt::Key_Equal:
            moveCamera(m_center, m_zoom + 1);
            break;
        case Qt::Key_Minus:
            moveCamera(m_center, m_zoom - 1);
            break;
        default:
            return QWidget::keyPressEvent(event);
    }
    event->accept();
}
