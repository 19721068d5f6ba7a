/*
 * Builds an address form with commune, avenue, number, a searchable city list and a GPS picker, in
 * a card or a row layout. Both layouts create the same widgets, so the logic after construction
 * rarely asks which one is in use. The full city list, the filtered list and the selection are
 * kept apart: a search or a new list passes through filterCities to rebuildDropdown, which finds
 * the selection again each time. City errors come from the server's messages first, then from the
 * check that a known city is selected.
 */
#include "features/auth/presentation/widgets/address_form_fields.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/static_text.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/form_field_support.h"
#include "core/widgets/form_row.h"
#include "core/widgets/gps_location_picker.h"
#include "core/widgets/numeric_field.h"
#include "core/widgets/widget_tones.h"
#include "features/auth/presentation/widgets/entrance_animation.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// A row field without a hint of its own shows a row of dots.
constexpr StaticText kRowHintDots = u"...................................................";

// Looks in the title, the code, the province and the country, so typing a province name lists its
// cities. A city without a province or country is simply tested on the rest.
bool matches(const CityModel& city, const QString& query) {
    if (city.title.contains(query, Qt::CaseInsensitive) || city.code.contains(query, Qt::CaseInsensitive)) return true;
    if (city.province && city.province->title.contains(query, Qt::CaseInsensitive)) return true;
    return city.country && city.country->title.contains(query, Qt::CaseInsensitive);
}

// The province tells apart cities of the same name, as in "Title (Province)"; without one the
// title stands alone.
QString entryText(const CityModel& city) {
    if (!city.province) return city.title;
    return city.title + QStringLiteral(" (") + city.province->title + u')';
}

// The numeric id as text, or the uuid when the city has one: how owners may hold a selection.
QString uuidOrId(const CityModel& city) {
    // A city with id 7 and an absent or empty uuid gives "7".
    return city.uuid && !city.uuid->isEmpty() ? *city.uuid : QString::number(city.id);
}

}  // namespace

AddressFormFields::AddressFormFields(Options options, QWidget* parent)
    : QWidget(parent),
      m_options(std::move(options)),
      m_selected(m_options.selectedCity),
      m_disabled(m_options.disabled) {
    setObjectName(QStringLiteral("addressFormFields"));
    // The layout must be built first: the calls below use the search box, the dropdown and the
    // other fields without null checks.
    if (m_options.layout == Layout::card)
        buildCardLayout();
    else
        buildFormRowLayout();
    connect(m_search, &CustomTextField::textChanged, this,
            [this](const QString& text) { filterCities(text.toLower()); });
    // No city is loaded yet, so this first fill shows the loading entry, and refreshEnabled then
    // keeps the search box closed.
    rebuildDropdown();
    refreshEnabled();
    applyTheme();
}

AddressFormFields::~AddressFormFields() = default;

// Creates one text field for either layout. The field is only parented here; placing it and naming
// it is left to the caller.
CustomTextField* AddressFormFields::makeTextField(const QString& cardLabel, const QString& hint, const QString& icon,
                                                  const QString& apiField, bool required,
                                                  const QString& requiredMessage) {
    CustomTextField::Options o;
    o.hint = hint.isEmpty() ? kRowHintDots : hint;
    o.prefixIcon = icon;
    if (required) {
        // Captures the message by copy, because the validator lives on in the field after this
        // call's arguments are gone. Text made only of spaces fails, since it is trimmed before
        // the test.
        o.validator = [requiredMessage](const QString& text) -> std::optional<QString> {
            if (text.trimmed().isEmpty()) return requiredMessage;
            return std::nullopt;
        };
    }
    // Only the card layout reports edits: the owners of the row layout hold no server messages.
    if (m_options.layout == Layout::card)
        o.onChanged = [this, apiField](const QString&) { emit fieldEdited(apiField); };
    auto* field = new CustomTextField(cardLabel, std::move(o), this);
    return field;
}

// Creates the search box, dropdown, error label and match count without placing them. Each layout
// calls this first, then moves the widgets into its own containers.
void AddressFormFields::buildCitySelector() {
    CustomTextField::Options searchOptions;
    searchOptions.hint = QStringLiteral("Tapez le nom de la ville...");
    searchOptions.prefixIcon = QStringLiteral("search");
    m_search = new CustomTextField(QStringLiteral("Rechercher une ville"), std::move(searchOptions), this);
    m_search->setObjectName(QStringLiteral("citySearchField"));
    // The clear button shows only while the box holds text; clearing restores the full list.
    m_search->lineEdit()->setClearButtonEnabled(true);

    m_dropdown = new QComboBox(this);
    m_dropdown->setObjectName(QStringLiteral("cityDropdown"));
    m_dropdown->setAccessibleName(QStringLiteral("Ville"));
    // Sizes the list by a minimum number of characters instead of its longest entry, so a long
    // city name cannot widen the form.
    m_dropdown->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_dropdown->setMinimumContentsLength(8);
    m_dropdown->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The activated signal comes from a choice by the user, not from setCurrentIndex, so refilling
    // the list is not taken for a choice.
    connect(m_dropdown, &QComboBox::activated, this, &AddressFormFields::onCityActivated);
    m_cityError = makeFieldErrorLabel(this);
    m_cityError->setObjectName(QStringLiteral("cityError"));

    m_matchCount = new QLabel(this);
    m_matchCount->setObjectName(QStringLiteral("cityMatchCount"));
    m_matchCount->setProperty("role", "bodySmall");
    m_matchCount->hide();
}

void AddressFormFields::buildCardLayout() {
    buildCitySelector();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    // The city list: a labelled field "Ville" with a location icon.
    auto* cityBlock = new QWidget(this);
    auto* cityLayout = new QVBoxLayout(cityBlock);
    cityLayout->setContentsMargins(0, 0, 0, 0);
    cityLayout->setSpacing(0);
    auto* captionRow = new QHBoxLayout;
    captionRow->setSpacing(6);
    m_cityIcon = new QLabel(cityBlock);
    m_cityIcon->setObjectName(QStringLiteral("cityIcon"));
    m_cityCaption = new QLabel(QStringLiteral("Ville"), cityBlock);
    m_cityCaption->setObjectName(QStringLiteral("cityCaption"));
    m_cityCaption->setProperty("role", "titleSmall");
    m_cityCaption->setBuddy(m_dropdown);
    captionRow->addWidget(m_cityIcon);
    captionRow->addWidget(m_cityCaption, 1);
    cityLayout->addLayout(captionRow);
    cityLayout->addSpacing(8);
    m_dropdown->setParent(cityBlock);
    cityLayout->addWidget(m_dropdown);
    cityLayout->addSpacing(4);
    m_cityError->setParent(cityBlock);
    cityLayout->addWidget(m_cityError);
    // Passes the caption along with the dropdown and its error label; the row layout has no
    // caption of its own to give.
    m_cityErrors = std::make_unique<FieldErrorSlot>(m_dropdown, m_cityError, m_cityCaption);
    // The text argument is ignored: the city check works on the stored selection, not on what the
    // dropdown displays.
    m_cityErrors->setValidator([this](const QString&) { return cityCheck(); });

    auto* selector = new QWidget(this);
    selector->setObjectName(QStringLiteral("citySelector"));
    auto* selectorLayout = new QVBoxLayout(selector);
    selectorLayout->setContentsMargins(0, 0, 0, 0);
    selectorLayout->setSpacing(16);
    m_search->setParent(selector);
    selectorLayout->addWidget(m_search);
    cityBlock->setParent(selector);
    selectorLayout->addWidget(cityBlock);
    m_matchCount->setParent(selector);
    selectorLayout->addWidget(m_matchCount);
    layout->addWidget(selector);

    m_commune = makeTextField(QStringLiteral("Commune"), QStringLiteral("Gombe"), QStringLiteral("location_city"),
                              QStringLiteral("commune"), true, QStringLiteral("La commune est requise"));
    m_avenue = makeTextField(QStringLiteral("Avenue"), QStringLiteral("Avenue de la Liberté"),
                             QStringLiteral("signpost_outlined"), QStringLiteral("avenue"), true,
                             QStringLiteral("L'avenue est requise"));
    m_number = makeTextField(QStringLiteral("Numéro (optionnel)"), QStringLiteral("123"), QStringLiteral("tag"),
                             QStringLiteral("number"), false, {});
    m_gps = new GPSLocationPicker(this);
    // The casts give the braced list a single element type, which the loop needs because the
    // fields and the picker are different classes.
    for (QWidget* w : {static_cast<QWidget*>(m_commune), static_cast<QWidget*>(m_avenue),
                       static_cast<QWidget*>(m_number), static_cast<QWidget*>(m_gps)})
        layout->addWidget(w);

    int delay = 300;
    for (QWidget* w : {selector, static_cast<QWidget*>(m_commune), static_cast<QWidget*>(m_avenue),
                       static_cast<QWidget*>(m_number), static_cast<QWidget*>(m_gps)}) {
        EntranceAnimation::play(w, 500, delay, EntranceAnimation::kFromBelow);
        // The city selector starts at 300, then the commune at 600, the avenue at 700, the number
        // at 800 and the picker at 900.
        delay = delay == 300 ? 600 : delay + 100;
    }
    m_commune->setObjectName(QStringLiteral("communeField"));
    m_avenue->setObjectName(QStringLiteral("avenueField"));
    m_number->setObjectName(QStringLiteral("numberField"));
    NumericField::markText(m_number->lineEdit());  // a house number: "12B"
    m_gps->setObjectName(QStringLiteral("gpsLocationPicker"));
}

// Wraps a field in a labelled row. All rows share the label width from the options, which lines up
// their fields.
QWidget* AddressFormFields::formRow(const QString& label, QWidget* field) {
    auto* row = new FormRow(label, field, m_options.labelWidth, this);
    row->label()->setObjectName(QStringLiteral("addressRowLabel"));
    row->colon()->setObjectName(QStringLiteral("addressRowColon"));
    m_rowLabels << row->label();
    return row;
}

void AddressFormFields::buildFormRowLayout() {
    buildCitySelector();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    m_commune = makeTextField(QString(), QStringLiteral("Gombe"), QStringLiteral("location_city"),
                              QStringLiteral("commune"), true, QStringLiteral("La commune est requise"));
    m_avenue = makeTextField(QString(), QStringLiteral("Avenue de la Liberté"), QStringLiteral("signpost_outlined"),
                             QStringLiteral("avenue"), true, QStringLiteral("L'avenue est requise"));
    m_number =
        makeTextField(QString(), QStringLiteral("123"), QStringLiteral("tag"), QStringLiteral("number"), false, {});
    // The rows carry their own labels: the fields' captions stay hidden.
    for (CustomTextField* f : {m_commune, m_avenue, m_number, m_search})
        if (auto* caption = f->findChild<QLabel*>(QStringLiteral("fieldLabel"))) caption->hide();

    auto* cityBlock = new QWidget(this);
    auto* cityLayout = new QVBoxLayout(cityBlock);
    cityLayout->setContentsMargins(0, 0, 0, 0);
    cityLayout->setSpacing(4);
    m_dropdown->setParent(cityBlock);
    cityLayout->addWidget(m_dropdown);
    m_cityError->setParent(cityBlock);
    cityLayout->addWidget(m_cityError);
    m_cityErrors = std::make_unique<FieldErrorSlot>(m_dropdown, m_cityError);
    m_cityErrors->setValidator([this](const QString&) { return cityCheck(); });

    layout->addWidget(formRow(m_options.labels.commune, m_commune));
    layout->addWidget(formRow(m_options.labels.avenue, m_avenue));
    layout->addWidget(formRow(m_options.labels.number, m_number));
    layout->addWidget(formRow(m_options.labels.search, m_search));
    layout->addWidget(formRow(m_options.labels.city, cityBlock));
    auto* countRow = new QHBoxLayout;
    // Indents the count past the label column: a label width of 120 gives a left margin of 140.
    countRow->setContentsMargins(m_options.labelWidth + 20, 0, 0, 0);
    m_matchCount->setParent(this);
    countRow->addWidget(m_matchCount);
    layout->addLayout(countRow);
    layout->addSpacing(8);
    m_gps = new GPSLocationPicker(this);
    layout->addWidget(m_gps);

    m_commune->setObjectName(QStringLiteral("communeField"));
    m_avenue->setObjectName(QStringLiteral("avenueField"));
    m_number->setObjectName(QStringLiteral("numberField"));
    NumericField::markText(m_number->lineEdit());  // a house number: "12B"
    m_gps->setObjectName(QStringLiteral("gpsLocationPicker"));
}

// Applies the text already in the search box to the new list, so a list that arrives late or is
// replaced does not drop the user's search. The enabled state follows, as an empty list closes the
// search box.
void AddressFormFields::setCities(QList<CityModel> cities) {
    m_cities = std::move(cities);
    filterCities(m_search->text().toLower());
    refreshEnabled();
}

void AddressFormFields::filterCities(const QString& query) {
    // A plain substring test on the lower-cased texts, without trimming.
    if (!query.isEmpty()) {
        // Kept as a flag of its own because the match count is shown for a search, even one that
        // matches every city.
        m_filtering = true;
        m_filtered.clear();
        for (const CityModel& city : std::as_const(m_cities))
            if (matches(city, query)) m_filtered.append(city);
    } else {
        m_filtering = false;
        m_filtered = m_cities;
    }
    rebuildDropdown();
}

// Translates the selection, in whichever form the owner holds it, into the route id used as the
// dropdown's data. For a city with id 12, a selection of "12" matches by the numeric id and comes
// back as that city's route id. The first match wins; a selection that is not in the list gives
// nothing, though it stays stored and can resolve once cities arrive.
std::optional<QString> AddressFormFields::resolvedCityValue() const {
    if (!m_selected || m_selected->isEmpty()) return std::nullopt;
    const QString& wanted = *m_selected;
    // Searches the full list, not the filtered one, so a search that hides the selected city does
    // not make it invalid.
    for (const CityModel& city : m_cities) {
        const QString idText = QString::number(city.id);
        if (wanted == city.apiRouteId() || wanted == uuidOrId(city) || (city.uuid && wanted == *city.uuid) ||
            wanted == idText)
            return city.apiRouteId();
    }
    return std::nullopt;
}

void AddressFormFields::rebuildDropdown() {
    // While this is set, onCityActivated ignores the dropdown, so refilling it cannot change the
    // selection.
    m_rebuilding = true;
    m_dropdown->clear();
    const std::optional<QString> value = resolvedCityValue();
    if (m_filtered.isEmpty()) {
        // The notice is added without data, which is how onCityActivated tells it from a city. An
        // empty full list means loading; a full list with no match means that no city was found.
        m_dropdown->addItem(m_cities.isEmpty() ? kLoadingCities : kNoCityFound);
        m_dropdown->setCurrentIndex(0);
    } else {
        int current = -1;
        for (const CityModel& city : std::as_const(m_filtered)) {
            m_dropdown->addItem(entryText(city), city.apiRouteId());
            // The entry was just appended, so its index is the count minus one: the third entry
            // gets index 2.
            if (value && city.apiRouteId() == *value) current = m_dropdown->count() - 1;
        }
        // A selection that the search hides stays the selection; the list names it in grey.
        QString placeholder = QStringLiteral("Sélectionnez une ville");
        if (value && current < 0) {
            for (const CityModel& city : std::as_const(m_cities))
                if (city.apiRouteId() == *value) placeholder = entryText(city);
        }
        m_dropdown->setPlaceholderText(placeholder);
        // An index of -1 selects no entry and lets the placeholder show. It must be set
        // explicitly, since a combo box may select its first entry by itself when filled.
        m_dropdown->setCurrentIndex(current);
    }
    m_rebuilding = false;

    // The count appears only for a search with results; when nothing matches, the dropdown's own
    // entry says so.
    const bool showCount = m_filtering && !m_filtered.isEmpty();
    m_matchCount->setText(QString::number(m_filtered.size()) + QStringLiteral(" ville(s) trouvée(s)"));
    m_matchCount->setVisible(showCount);
}

// Stores the choice before emitting, so a slot that reads this form back already sees the new
// city.
void AddressFormFields::onCityActivated(int index) {
    if (m_rebuilding) return;
    const QVariant data = m_dropdown->itemData(index);
    const QString value = data.isValid() ? data.toString() : QString();
    m_selected = value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    // The server's message concerned the previous choice. It has to go before the error slot is
    // told of the edit, because cityCheck answers with a stored message ahead of anything else.
    m_errors.remove(QStringLiteral("city_id"));
    m_cityErrors->userEdited(value);
    emit fieldEdited(QStringLiteral("city_id"));
    emit cityChanged(value);
    // The next search starts from the full list again.
    m_search->setText(QString());
}

void AddressFormFields::setSelectedCity(const std::optional<QString>& cityId) {
    // An owner that echoes cityChanged back with the same value stops here, without another
    // rebuild.
    if (cityId == m_selected) return;
    m_selected = cityId;
    rebuildDropdown();
}

// Replaces all earlier server messages: a key that is absent or empty clears the error of its
// field. The map is also kept, because cityCheck reads the city's message from it later.
void AddressFormFields::setFieldErrors(const QMap<QString, QString>& errors) {
    m_errors = errors;
    const auto messageOf = [&errors](const char* key) -> std::optional<QString> {
        const QString message = errors.value(QString::fromLatin1(key));
        if (message.isEmpty()) return std::nullopt;
        return message;
    };
    m_commune->setExternalError(messageOf("commune"));
    m_avenue->setExternalError(messageOf("avenue"));
    m_number->setExternalError(messageOf("number"));
    m_cityErrors->setExternalError(messageOf("city_id"));
}

// The server's message wins over the local check, so a city it refused stays in error until the
// user picks again or new errors are set.
std::optional<QString> AddressFormFields::cityCheck() const {
    const QString server = m_errors.value(QStringLiteral("city_id"));
    if (!server.isEmpty()) return server;
    if (resolvedCityValue()) return std::nullopt;
    return kCityRequired;
}

bool AddressFormFields::validate() {
    bool ok = m_commune->validate();
    // The field is validated before ok is tested. Written the other way round, the && would stop
    // at the first failure and the later fields would not be checked in the same pass.
    ok = m_avenue->validate() && ok;
    ok = m_number->validate() && ok;
    ok = m_cityErrors->validate(QString()) && ok;
    ok = m_gps->validate() && ok;
    return ok;
}

// Hides QWidget::setDisabled, so a call through a plain QWidget pointer bypasses this flag and
// refreshEnabled.
void AddressFormFields::setDisabled(bool disabled) {
    if (m_disabled == disabled) return;
    m_disabled = disabled;
    refreshEnabled();
}

void AddressFormFields::refreshEnabled() {
    // Searching needs a list, so this box also waits for the cities, while the other fields depend
    // only on the flag.
    m_search->setFieldEnabled(!m_disabled && !m_cities.isEmpty());
    m_dropdown->setEnabled(!m_disabled);
    m_commune->setFieldEnabled(!m_disabled);
    m_avenue->setFieldEnabled(!m_disabled);
    m_number->setFieldEnabled(!m_disabled);
    m_gps->setLoading(m_disabled);
}

// The widgets hold the only copy of the values. The required check trims for its own test, but
// nothing is trimmed here.
QString AddressFormFields::commune() const { return m_commune->text(); }
QString AddressFormFields::avenue() const { return m_avenue->text(); }
QString AddressFormFields::number() const { return m_number->text(); }
QString AddressFormFields::latitude() const { return m_gps->latitude(); }
QString AddressFormFields::longitude() const { return m_gps->longitude(); }
QString AddressFormFields::altitude() const { return m_gps->altitude(); }

// Leaves the city alone; that is set separately through setSelectedCity.
void AddressFormFields::setAddress(const QString& commune, const QString& avenue, const QString& number) {
    m_commune->setText(commune);
    m_avenue->setText(avenue);
    m_number->setText(number);
}

void AddressFormFields::setCoordinates(const QString& latitude, const QString& longitude, const QString& altitude) {
    m_gps->setCoordinates(latitude, longitude, altitude);
}

void AddressFormFields::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Colours are written into style sheets and a pixmap, which do not follow the palette by
    // themselves and must be built again.
    if (event->type() == QEvent::PaletteChange) applyTheme();
}

void AddressFormFields::applyTheme() {
    using namespace WidgetTones;
    const AppTheme& t = AppTheme::current();
    // Only the card layout creates this icon, so the pointer has to be tested.
    if (m_cityIcon) m_cityIcon->setPixmap(AppIcons::pixmap(QStringLiteral("location_on_outlined"), 20, t.icon));
    m_matchCount->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(css(t.primary)));
    if (m_options.layout == Layout::formRow) {
        // Dense, underlined fields with a faint hint, as in the rest of the row forms.
        const QString dense = QStringLiteral(
                                  "QLineEdit { padding: 4px 8px; border: none; border-bottom: 1px solid %1; "
                                  "border-radius: 0px; background: transparent; }"
                                  "QLineEdit:focus { border: none; border-bottom: 2px solid %2; }"
                                  "QLineEdit[error=\"true\"] { border: none; border-bottom: 1.5px solid %3; }")
                                  .arg(css(t.divider), css(t.focusBorder), css(t.error));
        for (CustomTextField* f : {m_commune, m_avenue, m_number, m_search}) {
            if (!f->lineEdit()) continue;
            f->lineEdit()->setStyleSheet(dense);
            QPalette p = f->lineEdit()->palette();
            p.setColor(QPalette::PlaceholderText, withOpacity(t.bodyText, 0.3));
            f->lineEdit()->setPalette(p);
        }
    }
    if (m_cityErrors) m_cityErrors->refresh();
}
