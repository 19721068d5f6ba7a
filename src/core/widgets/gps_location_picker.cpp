/*
 * Keeps three coordinate texts in step with the controls around them: typing, clearing and a
 * confirmed map pick all change the text fields, and refresh() then derives the summary, labels
 * and visibility from those texts and the m_loading and m_showManual flags. A map pick runs as a
 * coroutine: it asks for location access, reads the position, opens the map page and writes the
 * confirmed result back through setCoordinates(). The widget may be destroyed at each wait, so the
 * coroutine checks a guarded pointer before touching members again. m_picking spans the whole pick
 * and has to be lowered on each way out while the widget lives.
 */
#include "core/widgets/gps_location_picker.h"

#include "core/navigation/navigator.h"
#include "core/navigation/snack_bar.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/location_access.h"
#include "core/widgets/map_location_picker_page.h"
#include "core/widgets/widget_tones.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <stdexcept>

namespace {

// A typed coordinate (a full stop before the decimals); nothing when empty, an error when unreadable.
std::optional<double> parseCoordinate(const QString& text) {
    // Blank text is a missing value, not an error, so the caller can fall back on the device's
    // position for that one coordinate.
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    // The C locale keeps the reading independent of the user's regional settings, where a comma
    // may be the decimal sign; "-4.321" reads the same everywhere.
    const double value = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(value)) {
        throw std::invalid_argument(QStringLiteral("nombre invalide « %1 »").arg(t).toStdString());
    }
    return value;
}

// Separates a value that is absent or null, which gives nothing, from one that is present but not
// numeric, which throws with the key in the message.
std::optional<double> numberAt(const QVariantMap& map, const QString& key) {
    const QVariant v = map.value(key);
    if (v.isNull() || !v.isValid()) return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok) throw std::invalid_argument(QStringLiteral("valeur « %1 » illisible").arg(key).toStdString());
    return d;
}

}  // namespace

GPSLocationPicker::GPSLocationPicker(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("gpsLocationPicker"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto* title = new QLabel(QStringLiteral("Coordonnées GPS (optionnel)"), this);
    title->setProperty("role", "titleSmall");
    layout->addWidget(title);

    // The label starts empty because refresh(), at the end of the constructor, chooses it from the
    // state of the fields.
    m_pick = new CustomButton(
        QString(), [this] { pickLocationOnMap(); }, ButtonVariant::filled, QStringLiteral("map"),
        CustomButton::kFullWidth, 48, this);
    m_pick->setObjectName(QStringLiteral("mapPickButton"));
    layout->addWidget(m_pick);

    auto* summary = new QFrame(this);
    summary->setObjectName(QStringLiteral("coordinatesSummary"));
    auto* summaryLayout = new QHBoxLayout(summary);
    summaryLayout->setContentsMargins(12, 10, 8, 10);
    summaryLayout->setSpacing(10);
    m_check = new QLabel(summary);
    m_summaryText = new QLabel(summary);
    m_summaryText->setObjectName(QStringLiteral("coordinatesSummaryText"));
    m_summaryText->setProperty("role", "bodyMedium");
    m_summaryText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_clear = new QToolButton(summary);
    m_clear->setObjectName(QStringLiteral("clearCoordinatesButton"));
    m_clear->setToolTip(QStringLiteral("Effacer les coordonnées"));
    m_clear->setAccessibleName(m_clear->toolTip());
    connect(m_clear, &QToolButton::clicked, this, [this] { setCoordinates({}, {}, {}); });
    summaryLayout->addWidget(m_check, 0, Qt::AlignTop);
    summaryLayout->addWidget(m_summaryText, 1);
    summaryLayout->addWidget(m_clear, 0, Qt::AlignTop);
    m_summary = summary;
    layout->addWidget(summary);

    // The press only flips the flag; refresh() applies it to the fields' visibility, the label and
    // the arrow.
    m_toggle = new CustomButton(
        QString(),
        [this] {
            m_showManual = !m_showManual;
            refresh();
        },
        ButtonVariant::text, QStringLiteral("keyboard_arrow_down"), std::nullopt, 48, this);
    m_toggle->setObjectName(QStringLiteral("manualEntryToggle"));
    layout->addWidget(m_toggle, 0, Qt::AlignLeft);

    m_manual = new QWidget(this);
    m_manual->setObjectName(QStringLiteral("manualFields"));
    auto* manual = new QVBoxLayout(m_manual);
    manual->setContentsMargins(0, 0, 0, 0);
    manual->setSpacing(12);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    m_latitude =
        new CustomTextField(QStringLiteral("Latitude"),
                            {.hint = QStringLiteral("-4.321"),
                             .keyboardType = KeyboardType::decimal,
                             .numeric = NumericSpec::decimal(-90, 90, 12)},
                            m_manual);
    m_latitude->setObjectName(QStringLiteral("latitudeField"));
    m_longitude =
        new CustomTextField(QStringLiteral("Longitude"),
                            {.hint = QStringLiteral("15.307"),
                             .keyboardType = KeyboardType::decimal,
                             .numeric = NumericSpec::decimal(-180, 180, 12)},
                            m_manual);
    m_longitude->setObjectName(QStringLiteral("longitudeField"));
    m_altitude = new CustomTextField(QStringLiteral("Altitude (optionnel)"),
                                     {.hint = QStringLiteral("300"),
                                      .keyboardType = KeyboardType::decimal,
                                      .numeric = NumericSpec::decimal(-1000, 10'000, 4)},
                                     m_manual);
    m_altitude->setObjectName(QStringLiteral("altitudeField"));
    row->addWidget(m_latitude, 1);
    row->addWidget(m_longitude, 1);
    manual->addLayout(row);
    manual->addWidget(m_altitude);
    layout->addWidget(m_manual);

    // Connected once all the widgets exist, since refresh() touches nearly every one of them. Each
    // keystroke updates the summary this way.
    for (CustomTextField* f : {m_latitude, m_longitude, m_altitude}) {
        connect(f, &CustomTextField::textChanged, this, [this] { refresh(); });
    }
    applyTheme();
    refresh();
}

void GPSLocationPicker::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyTheme();
}

// Colours are baked into the style sheet and the pixmap when this runs, so changeEvent() runs it
// again on a palette change; otherwise the old tones would stay. It needs m_summary, m_check and
// m_clear to exist.
void GPSLocationPicker::applyTheme() {
    using namespace WidgetTones;
    const AppTheme& t = AppTheme::current();
    // The id selector keeps the border and background on the frame itself; a bare rule would also
    // reach the labels inside it.
    m_summary->setStyleSheet(
        QStringLiteral("#coordinatesSummary { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(css(withOpacity(t.primary, 0.06)), css(withOpacity(t.primary, 0.25))));
    m_check->setPixmap(AppIcons::pixmap(QStringLiteral("check_circle"), 20, t.primary));
    m_clear->setIcon(AppIcons::icon(QStringLiteral("clear")));
}

bool GPSLocationPicker::validate() {
    bool ok = true;
    // validate() stands on the left of && so that each field is checked and can show its message;
    // with ok first, the checks would stop at the first refusal.
    for (CustomTextField* f : {m_latitude, m_longitude, m_altitude}) ok = f->validate() && ok;
    // A refused coordinate typed by hand is shown even when the manual entry was folded away.
    if (!ok && !m_showManual) {
        m_showManual = true;
        refresh();
    }
    return ok;
}

QString GPSLocationPicker::latitude() const { return m_latitude->text(); }
QString GPSLocationPicker::longitude() const { return m_longitude->text(); }
QString GPSLocationPicker::altitude() const { return m_altitude->text(); }

// Empty strings clear the fields, which is how the clear button works. The texts are stored as
// given, without a range check.
void GPSLocationPicker::setCoordinates(const QString& latitude, const QString& longitude, const QString& altitude) {
    m_latitude->setText(latitude);
    m_longitude->setText(longitude);
    m_altitude->setText(altitude);
    refresh();
}

void GPSLocationPicker::setLoading(bool loading) {
    m_loading = loading;
    refresh();
}

// Recomputes everything shown from the texts and flags, so it can be called at any time and in any
// order. It runs from the fields' textChanged signal and therefore must not set their text, or it
// would call itself again.
void GPSLocationPicker::refresh() {
    const QString lat = latitude(), lon = longitude(), alt = altitude();
    // One of the two is enough: with latitude "-4.321" and no longitude, the summary shows the
    // single line "Latitude: -4.321". An altitude alone does not bring it up.
    const bool hasCoordinates = !lat.isEmpty() || !lon.isEmpty();
    m_pick->setLabel(hasCoordinates ? QStringLiteral("Modifier les coordonnées sur la carte")
                                    : QStringLiteral("Sélectionner les coordonnées sur la carte"));
    m_pick->setEnabled(!m_loading);
    m_summary->setVisible(hasCoordinates);
    QStringList lines;
    if (!lat.isEmpty()) lines << QStringLiteral("Latitude: ") + lat;
    if (!lon.isEmpty()) lines << QStringLiteral("Longitude: ") + lon;
    if (!alt.isEmpty()) lines << QStringLiteral("Altitude: ") + alt + QStringLiteral(" m");
    m_summaryText->setText(lines.join(u'\n'));
    m_clear->setEnabled(!m_loading);
    m_toggle->setLabel(m_showManual ? QStringLiteral("Masquer la saisie manuelle")
                                    : QStringLiteral("Saisie manuelle des coordonnées"));
    m_toggle->setIconName(m_showManual ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down"));
    m_toggle->setEnabled(!m_loading);
    m_manual->setVisible(m_showManual);
    for (CustomTextField* f : {m_latitude, m_longitude, m_altitude}) f->setFieldEnabled(!m_loading);
}

QCoro::Task<> GPSLocationPicker::pickLocationOnMap() {
    // One pick at a time: a second press while the first asks for the position opens nothing more.
    if (m_picking || m_loading) co_return;
    // Becomes null when the widget is destroyed, which can happen during each co_await below;
    // `this` must not be used after a wait until it has been tested.
    QPointer<GPSLocationPicker> self(this);
    m_picking = true;
    const LocationAccess access = co_await LocationAccessCheck::request();
    if (!self) co_return;
    switch (access) {
        case LocationAccess::serviceOff:
            SnackBar::show(this, QStringLiteral("Les services de localisation sont désactivés. Veuillez les activer."));
            // Lowered before leaving, as in the other refusals; left raised, it would make each
            // later press return at the first check.
            m_picking = false;
            co_return;
        case LocationAccess::denied:
            SnackBar::show(this, QStringLiteral("Permission de localisation refusée."));
            m_picking = false;
            co_return;
        case LocationAccess::deniedForever:
            SnackBar::show(this, QStringLiteral("Les permissions de localisation sont définitivement refusées. "
                                                "Veuillez les activer dans les paramètres."));
            m_picking = false;
            co_return;
        case LocationAccess::granted:
            break;
    }
    const std::optional<GeoPosition> fix = co_await LocationAccessCheck::currentPosition();
    if (!self) co_return;

    QVariant result;
    try {
        // Parsed inside the try block because an unreadable text throws; the pick then ends with
        // the error message and no map.
        const std::optional<double> typedLat = parseCoordinate(latitude());
        const std::optional<double> typedLon = parseCoordinate(longitude());
        const std::optional<double> typedAlt = parseCoordinate(altitude());
        // Typed values win over the device's, one coordinate at a time: with "-4.5" typed,
        // longitude empty and a fix at (-4.3, 15.3), the map gets -4.5 and 15.3. With neither
        // source the value stays empty.
        const std::optional<double> lat = typedLat ? typedLat : (fix ? std::optional(fix->latitude) : std::nullopt);
        const std::optional<double> lon = typedLon ? typedLon : (fix ? std::optional(fix->longitude) : std::nullopt);
        const std::optional<double> alt = typedAlt ? typedAlt : (fix ? fix->altitude : std::nullopt);
        Navigator* navigator = Navigator::of(this);
        // Tested before the page is created, so this failure leaves no parentless page behind.
        if (!navigator) throw std::runtime_error("aucune page ne peut être ouverte");
        auto* page = new MapLocationPickerPage(lat, lon, alt);
        result = co_await navigator->pushForResult(page);
    } catch (const std::exception& e) {
        // The exception may come out of the wait on the page, so the widget can be gone here too.
        if (!self) co_return;
        m_picking = false;
        SnackBar::error(this,
                        QStringLiteral("Erreur lors de la sélection de la position: ") + QString::fromUtf8(e.what()));
        co_return;
    }
    if (!self) co_return;
    m_picking = false;
    if (!result.isValid()) co_return;  // left without confirming
    try {
        const QVariantMap map = result.toMap();
        // All three values are read before a field is changed, so an unreadable one leaves the
        // previous coordinates intact.
        const auto lat = numberAt(map, QStringLiteral("latitude"));
        const auto lon = numberAt(map, QStringLiteral("longitude"));
        const auto alt = numberAt(map, QStringLiteral("altitude"));
        // QString::number() writes a full stop whatever the locale, so parseCoordinate() can read
        // the text back on the next pick. For example -4.3215678 becomes "-4.321568" and an
        // altitude of 300 becomes "300.00"; a value absent from the result empties its field.
        setCoordinates(lat ? QString::number(*lat, 'f', 6) : QString(), lon ? QString::number(*lon, 'f', 6) : QString(),
                       alt ? QString::number(*alt, 'f', 2) : QString());
    } catch (const std::exception& e) {
        SnackBar::error(
            this, QStringLiteral("Erreur lors de la mise à jour des coordonnées: ") + QString::fromUtf8(e.what()));
    }
}
