/*
 * Builds a fresh address block and carries the typed values over from the block it replaces,
 * because the layout is passed in the options at construction.
 */
#include "features/staff/presentation/widgets/agent_address_fields.h"

#include "features/auth/presentation/widgets/address_form_fields.h"

#include "core/widgets/layout_clearing.h"

AddressFormFields* AgentAddressFields::rebuild(AddressFormFields* previous, bool mobile,
                                               const std::optional<QString>& city, const QList<CityModel>& cities,
                                               const QString& name, QWidget* parent) {
    QString commune, avenue, number, latitude, longitude, altitude;
    // Without a previous block the texts stay empty and the new block starts blank. The chosen
    // city is not read from the old block: the caller must pass the current one in city.
    if (previous) {
        commune = previous->commune();
        avenue = previous->avenue();
        number = previous->number();
        latitude = previous->latitude();
        longitude = previous->longitude();
        altitude = previous->altitude();
        // Discarding comes after the last read, since previous must not be used from here on.
        LayoutClearing::discard(previous);
    }
    AddressFormFields::Options options;
    options.layout = mobile ? AddressFormFields::Layout::card : AddressFormFields::Layout::formRow;
    options.selectedCity = city;
    options.labels.commune = QStringLiteral("9. COMMUNE");
    options.labels.avenue = QStringLiteral("10. AVENUE");
    options.labels.number = QStringLiteral("11. NUMÉRO");
    options.labels.search = QStringLiteral("RECHERCHER UNE VILLE");
    options.labels.city = QStringLiteral("12. VILLE / CITÉ");
    auto* fields = new AddressFormFields(options, parent);
    fields->setObjectName(name);
    fields->setAddress(commune, avenue, number);
    fields->setCoordinates(latitude, longitude, altitude);
    fields->setCities(cities);
    return fields;
}
