/*
 * Drives the coordinate picker block and the map page it opens, using a real navigator, a faked
 * device position and a fake tile server. A press on the picker's map button looks up the
 * position, pushes the page, and after confirmation writes the result into the picker's three
 * fields. Some tests push the page themselves and read its state or its QVariant result directly.
 * The work is asynchronous, so tests wait for an outcome such as the navigator's depth, a snack
 * bar text or a ready map before they check values. The faked position and the tile URL template
 * live outside the fixture, which itself resets only the root navigator.
 */
#include "support/fake_api_server.h"
#include "support/fake_plugins.h"
#include "support/test_support.h"

#include "core/navigation/navigator.h"
#include "core/navigation/snack_bar.h"
#include "core/theme/app_theme.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/gps_location_picker.h"
#include "core/widgets/map_location_picker_page.h"
#include "core/widgets/map_tile_cache.h"
#include "core/widgets/tile_map_view.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using TestSupport::waitUntil;

// The tolerance is in degrees, and the default matches the six decimals the picker writes.
// Longitudes are compared as plain numbers, so 180 and -180 count as different.
void expectNear(GeoPoint actual, GeoPoint expected, double tolerance = 1e-6) {
    EXPECT_NEAR(actual.latitude, expected.latitude, tolerance);
    EXPECT_NEAR(actual.longitude, expected.longitude, tolerance);
}

// With nullopt the service and the permission are in order but no position can be had, which is a
// different failure from a refused permission.
void grantLocation(std::optional<GeoPosition> fix) {
    auto& geo = FakePlugins::get().geolocation;
    geo.serviceEnabled = true;
    geo.permission = GeoPermission::whileInUse;
    geo.position = fix;
}

void sendMouse(QWidget* target, QEvent::Type type, QPointF pos) {
    // Follows Qt's convention: a move has no button of its own but reports the left one as held,
    // while a release names the left button and reports none as held. A drag handler that reads
    // buttons() depends on this.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, pos, target->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    // sendEvent() delivers before it returns, so a test can check the result of a drag on the very
    // next line.
    QApplication::sendEvent(target, &e);
}

// A window with a root navigator: the form page at the bottom holds the picker block.
class NavigatorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        stack = new QStackedWidget(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(stack);
        navigator = new Navigator(stack, &window);
        // The picker is not handed a navigator, so the root has to be set before its map button is
        // pressed.
        Navigator::setRoot(navigator);
        auto* form = new QWidget;
        auto* formLayout = new QVBoxLayout(form);
        picker = new GPSLocationPicker;
        formLayout->addWidget(picker);
        formLayout->addStretch();
        // The form is the first page, which is why a depth of 1 means that no map is open.
        navigator->push(form);
        window.resize(800, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // The navigator is a child of the window and dies with it after this call, so the root pointer
    // is cleared first and does not dangle.
    void TearDown() override { Navigator::setRoot(nullptr); }

    // Null as long as the form is on top, so it also tells whether the map page has arrived.
    MapLocationPickerPage* mapPage() const { return qobject_cast<MapLocationPickerPage*>(navigator->top()); }
    QString snack() const {
        QLabel* bar = SnackBar::current(const_cast<QWidget*>(&window));
        // Without a snack bar this is an empty string, so a wait for some message simply goes on.
        return bar ? bar->text() : QString();
    }
    void clickPick() {
        QTest::mouseClick(picker->findChild<QPushButton*>(QStringLiteral("mapPickButton")), Qt::LeftButton);
    }
    // Needs the map page on top, since mapPage() is dereferenced without a check.
    void confirm() {
        QTest::mouseClick(mapPage()->findChild<QPushButton*>(QStringLiteral("confirmButton")), Qt::LeftButton);
    }
    // The page may be pushed some time after the click, and its map becomes ready separately, so
    // both are awaited.
    bool waitForPage() {
        return waitUntil([this] { return mapPage() && mapPage()->map()->isReady(); });
    }

    QWidget window;
    QStackedWidget* stack = nullptr;
    Navigator* navigator = nullptr;
    GPSLocationPicker* picker = nullptr;
};

}  // namespace

TEST_F(NavigatorFixture, Picker_LocationUnavailable_SaysSoAndOpensNoMap) {
    struct Case {
        bool service;
        GeoPermission permission;
        QString message;
    };
    const QList<Case> cases = {
        {false, GeoPermission::whileInUse,
         QStringLiteral("Les services de localisation sont désactivés. Veuillez les activer.")},
        {true, GeoPermission::denied, QStringLiteral("Permission de localisation refusée.")},
        {true, GeoPermission::deniedForever,
         QStringLiteral("Les permissions de localisation sont définitivement refusées. Veuillez les activer dans les "
                        "paramètres.")},
    };
    // The cases share one window, and a snack bar from the previous round may still be up. The
    // three messages differ, so an old one cannot satisfy the wait for the next.
    for (const Case& c : cases) {
        auto& geo = FakePlugins::get().geolocation;
        geo.serviceEnabled = c.service;
        geo.permission = c.permission;
        clickPick();
        ASSERT_TRUE(waitUntil([&] { return snack() == c.message; })) << snack().toStdString();
        EXPECT_EQ(navigator->depth(), 1);
    }
}

TEST_F(NavigatorFixture, Picker_GrantedFix_OpensTheMapThereAndConfirmWritesTheFields) {
    grantLocation(GeoPosition{-4.40, 15.25, 5, 312.5});
    clickPick();
    ASSERT_TRUE(waitForPage());
    // Kept in a variable because mapPage() returns null once the form is on top again.
    MapLocationPickerPage* page = mapPage();
    expectNear(page->selectedPosition(), {-4.40, 15.25});
    ASSERT_TRUE(page->map()->marker().has_value());
    expectNear(*page->map()->marker(), {-4.40, 15.25});
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("selectedAltitude"))->text(),
              QStringLiteral("Altitude: 312.50 m"));

    confirm();
    // Checked straight after the press, while the page still exists. After the depth is back to 1
    // the pointer is no longer used.
    EXPECT_TRUE(page->isClosing());
    ASSERT_TRUE(waitUntil([this] { return navigator->depth() == 1; }));
    // Coordinates are written with six decimals and the altitude with two, whatever precision the
    // position came with.
    EXPECT_EQ(picker->latitude(), QStringLiteral("-4.400000"));
    EXPECT_EQ(picker->longitude(), QStringLiteral("15.250000"));
    EXPECT_EQ(picker->altitude(), QStringLiteral("312.50"));
    // Once coordinates are set, the button offers to change them instead of selecting them.
    EXPECT_EQ(picker->findChild<QPushButton*>(QStringLiteral("mapPickButton"))->accessibleName(),
              QStringLiteral("Modifier les coordonnées sur la carte"));
    EXPECT_TRUE(picker->findChild<QWidget*>(QStringLiteral("coordinatesSummary"))->isVisible());
}

TEST_F(NavigatorFixture, Picker_TypedCoordinates_PlaceTheMarkerAndWinOverTheFix) {
    // This position lies far from the typed one, so a mix-up of the two would show clearly. It
    // also has no altitude.
    grantLocation(GeoPosition{1.0, 2.0, 5, std::nullopt});
    QTest::mouseClick(picker->findChild<QPushButton*>(QStringLiteral("manualEntryToggle")), Qt::LeftButton);
    ASSERT_TRUE(picker->latitudeField()->isVisible());
    QTest::keyClicks(picker->latitudeField()->lineEdit(), QStringLiteral("-4.5"));
    QTest::keyClicks(picker->longitudeField()->lineEdit(), QStringLiteral("15.3"));

    clickPick();
    ASSERT_TRUE(waitForPage());
    MapLocationPickerPage* page = mapPage();
    expectNear(page->selectedPosition(), {-4.5, 15.3});
    expectNear(*page->map()->marker(), {-4.5, 15.3});
    EXPECT_NEAR(page->map()->center().latitude, -4.5, 1e-6);
    // the first fix arrived but moved neither the selection nor the camera
    ASSERT_TRUE(page->devicePosition().has_value());
    // The device position is known but differs from the selection, so the page offers a button for
    // it.
    EXPECT_TRUE(page->findChild<QPushButton*>(QStringLiteral("myPositionButton"))->isVisible());

    confirm();
    ASSERT_TRUE(waitUntil([this] { return navigator->depth() == 1; }));
    // The fields come back reformatted: the typed -4.5 returns as -4.500000, although the marker
    // was not moved.
    EXPECT_EQ(picker->latitude(), QStringLiteral("-4.500000"));
    EXPECT_EQ(picker->longitude(), QStringLiteral("15.300000"));
    EXPECT_EQ(picker->altitude(), QString());  // no altitude anywhere: the field is emptied
}

TEST_F(NavigatorFixture, Picker_UnreadableTypedLatitude_ReportsAndOpensNothing) {
    grantLocation(std::nullopt);
    // The decimal comma makes the latitude unreadable as a number, and setCoordinates() puts the
    // text in without any typing.
    picker->setCoordinates(QStringLiteral("4,5"), QStringLiteral("15.3"), QString());
    clickPick();
    // Only the beginning is compared, because the message goes on with the details of the error.
    ASSERT_TRUE(waitUntil(
        [this] { return snack().startsWith(QStringLiteral("Erreur lors de la sélection de la position: ")); }));
    EXPECT_EQ(navigator->depth(), 1);
    // The typed text is left as it was, so the user can correct it.
    EXPECT_EQ(picker->latitude(), QStringLiteral("4,5"));
}

TEST_F(NavigatorFixture, Picker_ClearAndLoading) {
    picker->setCoordinates(QStringLiteral("-4.3"), QStringLiteral("15.3"), QStringLiteral("300"));
    auto* summary = picker->findChild<QLabel*>(QStringLiteral("coordinatesSummaryText"));
    // The summary shows the stored texts as they are: -4.3 is not padded to six decimals here.
    EXPECT_EQ(summary->text(), QStringLiteral("Latitude: -4.3\nLongitude: 15.3\nAltitude: 300 m"));

    picker->setLoading(true);
    EXPECT_FALSE(picker->findChild<QPushButton*>(QStringLiteral("mapPickButton"))->isEnabled());
    EXPECT_FALSE(picker->findChild<QToolButton*>(QStringLiteral("clearCoordinatesButton"))->isEnabled());
    EXPECT_FALSE(picker->findChild<QPushButton*>(QStringLiteral("manualEntryToggle"))->isEnabled());
    // Loading has to end first, since a disabled button ignores the click that follows.
    picker->setLoading(false);

    QTest::mouseClick(picker->findChild<QToolButton*>(QStringLiteral("clearCoordinatesButton")), Qt::LeftButton);
    // One press empties all three fields, which also hides the summary and gives the map button
    // its first name back.
    EXPECT_TRUE(picker->latitude().isEmpty() && picker->longitude().isEmpty() && picker->altitude().isEmpty());
    EXPECT_FALSE(picker->findChild<QWidget*>(QStringLiteral("coordinatesSummary"))->isVisible());
    EXPECT_EQ(picker->findChild<QPushButton*>(QStringLiteral("mapPickButton"))->accessibleName(),
              QStringLiteral("Sélectionner les coordonnées sur la carte"));
}

TEST_F(NavigatorFixture, Page_NoPositionAnywhere_StartsAtTheDefaultAndConfirmsItOnce) {
    // location off: the page is opened directly and works from its default position
    auto* page = new MapLocationPickerPage;
    QVariant result;
    int results = 0;
    // The callback runs when the page's result arrives. Passing the navigator as context ties the
    // connection to its lifetime.
    QCoro::connect(navigator->pushForResult(page), navigator, [&](const QVariant& r) {
        result = r;
        ++results;
    });
    ASSERT_TRUE(waitUntil([&] { return page->map()->isReady(); }));
    expectNear(page->selectedPosition(), MapLocationPickerPage::kDefaultPosition);
    EXPECT_FALSE(page->findChild<QLabel*>(QStringLiteral("selectedAltitude"))->isVisible());
    EXPECT_FALSE(page->findChild<QPushButton*>(QStringLiteral("myPositionButton"))->isVisible());
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("selectedLatitude"))->text(),
              QStringLiteral("Latitude: -4.327600"));

    // two quick presses give one result; back is blocked meanwhile
    confirm();
    // The page is still on top while it closes, so the second press reaches the same button. It
    // must not produce another result, nor may the press on back replace the first one.
    confirm();
    QTest::mouseClick(page->findChild<QToolButton*>(QStringLiteral("backButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return results == 1; }));
    // Keeps the event loop running a little longer, so that a late second result would still be
    // counted.
    TestSupport::staysTrue([&] { return results == 1; }, 50);
    EXPECT_EQ(results, 1);
    const QVariantMap map = result.toMap();
    // QVariantMap keeps its keys sorted, so this order does not depend on how the page fills the
    // map.
    EXPECT_EQ(map.keys(), (QStringList{"altitude", "latitude", "longitude"}));
    EXPECT_DOUBLE_EQ(map.value(QStringLiteral("latitude")).toDouble(), -4.3276);
    EXPECT_DOUBLE_EQ(map.value(QStringLiteral("longitude")).toDouble(), 15.3136);
    // The altitude key is present even without a value, so a caller finds a null rather than a
    // missing key.
    EXPECT_TRUE(map.value(QStringLiteral("altitude")).isNull());
}

TEST_F(NavigatorFixture, Page_BackReturnsNothing) {
    auto* page = new MapLocationPickerPage(-4.4, 15.2, 100);
    // Starts as a valid value, so an invalid QVariant afterwards proves that the callback ran and
    // delivered nothing.
    QVariant result = QStringLiteral("pas encore");
    QCoro::connect(navigator->pushForResult(page), navigator, [&](const QVariant& r) { result = r; });
    QTest::keyClick(page, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return navigator->depth() == 1; }));
    EXPECT_FALSE(result.isValid());
}

TEST(MapLocationPickerPageTest, InitialValues_FollowTheMapCoordinateRules) {
    struct Case {
        double lat, lon;
        GeoPoint expected;
    };
    // Latitude is clamped to the range -90 to 90, while longitude wraps into -180 up to but not
    // including 180. So 95 becomes 90, 190 becomes 190 - 360 = -170, -190 becomes 170, and both
    // 180 and 540 end at -180.
    for (const Case& c : {Case{95, 190, {90, -170}}, Case{-91, -190, {-90, 170}}, Case{10, 180, {10, -180}},
                          Case{10, -180, {10, -180}}, Case{-4.5, 15.3, {-4.5, 15.3}}, Case{0, 540, {0, -180}}}) {
        MapLocationPickerPage page(c.lat, c.lon);
        expectNear(page.selectedPosition(), c.expected);
    }
    // only one coordinate given: the default position, the altitude kept
    MapLocationPickerPage half(12.0, std::nullopt, 250.0);
    // Half a position is not used: the given latitude of 12 is dropped along with the missing
    // longitude.
    expectNear(half.selectedPosition(), MapLocationPickerPage::kDefaultPosition);
    EXPECT_EQ(half.altitude(), 250.0);
}

TEST_F(NavigatorFixture, Page_GrantedFix_MovesTheMarkerAndTheCamera) {
    grantLocation(GeoPosition{-11.66, 27.48, 5, 1200});
    // No initial coordinates are given, which is what lets the first position move the marker and
    // the camera. With typed coordinates it moves neither.
    auto* page = new MapLocationPickerPage;
    navigator->push(page);
    ASSERT_TRUE(waitUntil([&] { return page->map()->isReady() && page->devicePosition(); }));
    expectNear(*page->map()->marker(), {-11.66, 27.48});
    expectNear(page->map()->center(), {-11.66, 27.48}, 1e-4);
    EXPECT_EQ(page->altitude(), 1200.0);
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("selectedLongitude"))->text(),
              QStringLiteral("Longitude: 27.480000"));
}

TEST_F(NavigatorFixture, Page_MarkerDragAndTapSetTheSelectionAndKeepTheAltitude) {
    auto* page = new MapLocationPickerPage(-4.4, 15.2, 300);
    navigator->push(page);
    ASSERT_TRUE(waitUntil([&] { return page->map()->isReady(); }));
    TileMapView* map = page->map();

    // drag the pin by its head 120 px right and 80 px down
    const QPointF tip = map->pointFor(*map->marker());
    // The marker's tip stands on its coordinates, so the press goes 20 px above it to hit the head
    // of the pin.
    const QPointF grab = tip - QPointF(0, 20);
    sendMouse(map, QEvent::MouseButtonPress, grab);
    sendMouse(map, QEvent::MouseMove, grab + QPointF(60, 40));
    sendMouse(map, QEvent::MouseMove, grab + QPointF(120, 80));
    sendMouse(map, QEvent::MouseButtonRelease, grab + QPointF(120, 80));
    // The tip must keep its distance from the cursor: the drop point is the old tip plus (120,
    // 80), not the place of the release. Asking the map after the drag works because the camera
    // has not moved.
    const GeoPoint dropped = map->geoAt(tip + QPointF(120, 80));
    expectNear(page->selectedPosition(), dropped, 1e-9);
    // Right on the screen is east and down is south, so longitude grows and latitude falls.
    EXPECT_GT(dropped.longitude, 15.2);
    EXPECT_LT(dropped.latitude, -4.4);
    expectNear(map->center(), {-4.4, 15.2}, 1e-6);  // the camera stayed
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("selectedLatitude"))->text(),
              QStringLiteral("Latitude: ") + QString::number(dropped.latitude, 'f', 6));
    EXPECT_EQ(page->altitude(), 300.0);

    // a tap elsewhere selects that point
    const QPointF spot(40, map->height() / 2.0);
    QTest::mouseClick(map, Qt::LeftButton, {}, spot.toPoint());
    // The click lands on a whole pixel, so the expected point is taken from the same rounded
    // position.
    expectNear(page->selectedPosition(), map->geoAt(spot.toPoint()), 1e-9);

    // panning the map makes the selection follow its centre
    const QPointF from(map->width() / 2.0 + 50, map->height() / 2.0 - 100);
    // The press starts away from the pin, so it moves the map instead of the marker. Dragging 200
    // px to the left brings the east into view, which is why the centre's longitude must grow.
    sendMouse(map, QEvent::MouseButtonPress, from);
    sendMouse(map, QEvent::MouseMove, from - QPointF(30, 0));
    sendMouse(map, QEvent::MouseMove, from - QPointF(200, 0));
    sendMouse(map, QEvent::MouseButtonRelease, from - QPointF(200, 0));
    expectNear(page->selectedPosition(), map->center(), 1e-9);
    EXPECT_GT(map->center().longitude, 15.2);
    EXPECT_EQ(page->altitude(), 300.0);
}

TEST_F(NavigatorFixture, Page_CurrentLocationAction_MessagesAndFix) {
    auto* page = new MapLocationPickerPage(-4.4, 15.2);
    navigator->push(page);
    auto* locate = page->findChild<QToolButton*>(QStringLiteral("currentLocationButton"));
    EXPECT_EQ(locate->toolTip(), QStringLiteral("Utiliser ma position actuelle"));
    QTest::mouseClick(locate, Qt::LeftButton);
    // Nothing was granted before this point, so the test relies on the faked location service
    // being off at its start.
    ASSERT_TRUE(waitUntil([&] { return snack() == QStringLiteral("Les services de localisation sont désactivés."); }));
    EXPECT_FALSE(page->isLocating());

    // granted, but no fix comes
    grantLocation(std::nullopt);
    QTest::mouseClick(locate, Qt::LeftButton);
    ASSERT_TRUE(waitUntil(
        [&] { return snack().startsWith(QStringLiteral("Erreur lors de la récupération de la position: ")); }));

    // a fix: selection and altitude move there, "Ma position" stays hidden (the first fix found nothing)
    grantLocation(GeoPosition{-1.68, 29.22, 5, 1550});
    QTest::mouseClick(locate, Qt::LeftButton);
    // The page began without an altitude, so this value can only have come with the new position.
    // That makes it a reliable sign that the lookup has finished.
    ASSERT_TRUE(waitUntil([&] { return page->altitude() == 1550.0; }));
    expectNear(page->selectedPosition(), {-1.68, 29.22}, 1e-4);
    expectNear(*page->map()->marker(), {-1.68, 29.22}, 1e-4);
    EXPECT_FALSE(page->devicePosition().has_value());
    EXPECT_TRUE(locate->isVisible());
}

TEST_F(NavigatorFixture, Map_FailingTilesLeaveThePlainBackground) {
    FakeApiServer server;
    server.on(QStringLiteral("GET"), QStringLiteral("/api/tiles/**"), [](const RecordedRequest&) {
        return FakeResponse{404, "not found", QStringLiteral("text/plain")};
    });
    MapTileCache::setUrlTemplate(server.origin() + QStringLiteral("/api/tiles/{z}/{x}/{y}.png"));
    auto* page = new MapLocationPickerPage(-4.4, 15.2);
    navigator->push(page);
    TileMapView* map = page->map();
    // Having no fetch in flight is also true before the first one starts, so the wait asks for at
    // least one recorded request as well.
    ASSERT_TRUE(waitUntil([&] {
        return map->isReady() && !server.requests().isEmpty() && MapTileCache::instance().fetchesInFlight() == 0;
    }));
    // repaint() paints before it returns, so the count read next belongs to a paint made after the
    // fetches ended.
    map->repaint();
    EXPECT_EQ(map->tilesDrawn(), 0);
    const QImage image = map->grab().toImage();
    // A pixel near the corner shows the map's own background, away from the pin in the middle.
    EXPECT_EQ(image.pixelColor(5, 5), AppTheme::current().surface);
    // The zoom level is fixed at 15 in this pattern, while any tile column and row are accepted.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^/api/tiles/15/\\d+/\\d+\\.png$"))
                    .match(server.requests().first().path)
                    .hasMatch())
        << server.requests().first().path.toStdString();
    // Tile requests must not carry the user's credentials, even though the path here looks like
    // one of the API's.
    EXPECT_FALSE(server.requests().first().hasHeader(QStringLiteral("Authorization")));

    // the coordinates stay usable: a tap still selects
    QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(30, 30));
    expectNear(page->selectedPosition(), map->geoAt(QPoint(30, 30)), 1e-9);
}

TEST_F(NavigatorFixture, Map_FetchedTilesAreDrawnAndKept) {
    QImage red(256, 256, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    FakeApiServer server;
    // The image bytes are captured by value, so the handler keeps its own copy for as long as the
    // server uses it.
    server.on(QStringLiteral("GET"), QStringLiteral("/api/tiles/**"), [png](const RecordedRequest&) {
        return FakeResponse{200, png, QStringLiteral("image/png")};
    });
    MapTileCache::setUrlTemplate(server.origin() + QStringLiteral("/api/tiles/{z}/{x}/{y}.png"));
    auto* page = new MapLocationPickerPage(-4.4, 15.2);
    navigator->push(page);
    TileMapView* map = page->map();
    ASSERT_TRUE(waitUntil([&] {
        return map->isReady() && !server.requests().isEmpty() && MapTileCache::instance().fetchesInFlight() == 0;
    }));
    map->repaint();
    EXPECT_GT(map->tilesDrawn(), 0);
    // The tile is plain red, so any pixel not covered by the pin or a control shows whether it was
    // really drawn.
    EXPECT_EQ(map->grab().toImage().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_TRUE(
        server.requests().first().header(QStringLiteral("User-Agent")).startsWith(QStringLiteral("VeltraSCHOOL/")));

    // the same tiles again come from memory
    const int asked = int(server.requests().size());
    map->repaint();
    // A second paint of the same view must not ask the server again.
    EXPECT_EQ(int(server.requests().size()), asked);
}
